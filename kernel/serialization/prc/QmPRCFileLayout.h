#pragma once
// The outer layout of a PRC file, for both families of versions.
//
// From version 6300 (all integers are U32, little-endian, byte aligned):
//   "PRC", minimal version for read, authoring version, the identifier of
//   the model file's own file-structure information, the application
//   identifier (43 bytes); the number N of file structures; N times the
//   file structure's identifier, an external mark, the offset count K and K
//   section offsets; the start of the model-file data; the end-of-file
//   offset; the uncompressed files (count, then size and bytes of each).
//   Each file structure starts with its own header: "PRC", both versions,
//   its identifier, the application identifier and its uncompressed files.
//
// Below 6300 the stream is one bit stream: the magic number 9121966, the
// key (the time), the version, from 3094 the compressed-B-rep flag (and the
// library version when set), the option character; then, from 3136 and
// with the compressed-stream option, everything after is deflated.
//
// Read failures store their status in the reader's status record: -1006
// for a bad signature or magic, a minimal version below 6300, an authoring
// version below the minimal one or short data; -1007 for a minimal version
// newer than the library's.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "serialization/prc/QmPRCIdentifier.h"

class QmSerialization;
class QmDeserialization;
class QmDeserializationHelper;
class QmSerializationHelper;
class QmFileStructureInfo;

inline constexpr uint32_t kQmPRCLegacyMagic = 9121966;
inline constexpr uint32_t kQmPRCFileHeaderBytes = 43;
// The header of one file structure, without its uncompressed files.
inline constexpr uint32_t kQmPRCFileStructureHeaderBytes = 47;

// The header of the writer's file write data (version 6300 and later):
// its options, the identifier of its own file-structure information and
// the application identifier of that file structure. The key of the
// header record becomes word 3 of the identifier.
QM_KERNEL_API bool WriteFileHeader(QmSerialization& writer);
// Reads the 43-byte header into the reader's read data (versions: version
// = kernel version = authoring version; minimal version; the identifier
// into the model file's information). The application identifier is
// handed out.
QM_KERNEL_API bool ReadFileHeader(QmDeserialization& reader, QmPRCIdentifier* application = nullptr);
// ReadFileHeader, then the foreign-file flag (any application identifier
// but the kernel's) and the file-structure index of the identifier.
QM_KERNEL_API bool ReadFileHeaderAndApplication(QmDeserialization& reader);

// One entry of the file-structure table: identifier, external mark, offset
// count and offsets. The mark is written 2 for a structure in state 4, 5 or
// 6 (its content lies in another file), else 0; reading a 2 sets the
// information's state to 3.
QM_KERNEL_API void WriteFileStructureInformation(const QmFileStructureInfo& info, QmSerialization& writer);
QM_KERNEL_API bool ReadFileStructureInformation(QmFileStructureInfo& info, QmDeserialization& reader);

// The header of one file structure at its first offset: "PRC", the
// versions, its identifier, the application identifier and its
// uncompressed files. ReadFileStructureHeader moves the reader to the
// offset; identifier and application receive the words read.
// With files, their uncompressed files follow (else none).
QM_KERNEL_API bool WriteFileStructureHeader(QmSerialization& writer, const QmPRCIdentifier& id,
                                            const QmPRCIdentifier& application,
                                            QmSerializationHelper* files = nullptr);
QM_KERNEL_API bool ReadFileStructureHeader(QmDeserialization& reader, uint32_t offset, QmPRCIdentifier& id,
                                           QmPRCIdentifier& application, uint32_t& uncompressedFiles);

// An identifier inside bit data (references to file structures): four
// UnsignedIntegers.
QM_KERNEL_API void WriteIdentifier(const QmPRCIdentifier& id, QmSerialization& writer);
QM_KERNEL_API bool ReadIdentifier(QmPRCIdentifier& id, QmDeserialization& reader);

// Checks the header of every file structure of the reader's read data
// (read by ReadModelFileHeader): it must be there, name the file structure
// of the table and leave room for its uncompressed files. Leaves the reader
// at the start of the model-file data. False with the stream error set.
QM_KERNEL_API bool CheckFileStructureHeaders(QmDeserialization& reader);

// The header below 6300; the writer skips it in stream mode below 4195.
// With fieldsOnly the reader reads the fields and builds nothing (no
// descrambler, no compressed part): the quick check of a file.
QM_KERNEL_API void WriteLegacyHeader(QmSerialization& writer);
QM_KERNEL_API bool ReadLegacyHeader(QmDeserialization& reader, bool fieldsOnly = false);
