#pragma once
// The built-in PRC reader (format id 24): the reader environment takes
// these entries directly instead of loading a reader module.
//
//   PrcLoadFunctions  fills a reader handler: its check entry (slot 0) with
//                     PrcFastCheck, its callback entry (slot 1) with
//                     PrcSetCallbacks and its load entry (slot 4) with
//                     PrcLoad (through CallReaderLoadFile); the first
//                     time, the message resource library the handler
//                     names (when it names one) is loaded.
//   PrcFastCheck      the quick header check of the file at a fast-check
//                     record's path.
//   PrcLoad           reads the file named by a load record into a model
//                     file.
//
// Statuses (both PrcFastCheck, in its record, and PrcLoad): -1002 the file
// cannot be opened or read (missing, a directory), -1003 too short or no
// valid header (an empty file, a text file), -1004 no memory for the probe,
// -1016 a file of 2 GiB or more; PrcLoad also -1006 read failure (damaged
// content), -1007 newer than the library, and kQmKernelNotStarted
// (product/QmKernelStart.h) without a kernel start. PrcLoad puts its status
// into the load record (a failure's more precise cause, as -1011, when the
// reader recorded one) with its text in the record's message; nothing
// thrown inside the read leaves it. The layout of a
// file (header, file-structure table, each file structure's header) is
// read and checked; the model file's content is read by the model file's
// own read, and while no such read is registered PrcLoad stops after the
// layout with kPrcLoadContentNotSupported.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "readers/QmReaderHandler.h"
#include "serialization/native/QmReferencedFileReader.h"

class QmInfoFastCheck;
class QmInfoLoadFile;
class QmModelFile;
class QmPRCWriteOptions;
class QmDeserialization;
class TPrintFunctions;

// The status of a load whose layout was read but whose content has no
// reader yet (the kernel's "not supported").
inline constexpr int32_t kPrcLoadContentNotSupported = 22;
// The probes of the quick check: the 6300 header up to its identifier,
// and the fields of the older header.
inline constexpr uint32_t kPrcProbeBytes = 27;
inline constexpr uint32_t kPrcLegacyProbeBytes = 21;

// Calls the load entry of a handler: 0 when it holds the default entry
// ("done"), else its answer.
QM_KERNEL_API int32_t CallReaderLoadFile(const QmReaderHandler& handler, QmInfoLoadFile* loadInfo,
                                         QmModelFile* modelFile);

// -2 for a null handler, else 0.
QM_KERNEL_API int32_t PrcLoadFunctions(QmReaderHandler* handler);
// Hands the callback table (a TPrintFunctions) to the session. Returns 0.
QM_KERNEL_API int32_t PrcSetCallbacks(void* table);
// FastCheckHeader with a fresh options record; fastCheck is a
// QmInfoFastCheck. 0 for a PRC file, else -1 (the record holds the status).
QM_KERNEL_API int32_t PrcFastCheck(void* fastCheck);
// The quick check: the record receives its status, options the versions
// (and below 6300 the legacy authoring version and compressed-B-rep bit).
QM_KERNEL_API int32_t FastCheckHeader(QmInfoFastCheck& fastCheck, QmPRCWriteOptions& options);
// Reads the file of the load record into the model file: 0 or a status.
// When the loading level of the read parameters left geometry unread, the
// model file keeps what QmDeferredGeometry::Load(modelFile) needs to read
// it later.
QM_KERNEL_API int32_t PrcLoad(QmInfoLoadFile& context, QmModelFile& modelFile);
