#pragma once
// The files that an older PRC file (below 6300, from 6003) refers to: its
// header names them (QmDeserialization::ReadHeader makes one entry of the
// read data's external-file table for each), and before the file's own
// model file is read each of them that is found is read into its entry,
// with a model file and a read data of its own, so that the file's
// definitions held by a referenced file take over the content read from
// it and links to its entities resolve by key.
//
//   ReadReferencedFiles  for each entry: a sub-entry of the status record's
//                        read log under the entry's name; the path
//                        resolved next to the file being read, in the base
//                        name's directory or in a search directory of the
//                        read parameters (QmExternalFileTable.h; a name that
//                        leaves its directory is never resolved); a file
//                        not found closes the sub-entry with kFileNotFound
//                        and the next entry follows. The path (1 to 770
//                        characters) goes to the callback table's entry 12;
//                        the entry gets its read data (and model file) when
//                        it has none; then the read callback (null:
//                        ReadReferencedFile). An entry whose file an
//                        earlier entry read (the same path, separators and
//                        "." components aside) shares that entry's model
//                        file, entity and log state instead.
//                        The sub-entry closes with kFileRead, or with
//                        kFileNotRead and the callback's answer; a stop asked
//                        by the host ends the loop. 0; nothing for a 6300
//                        data stream.
//   ReadReferencedFile   the default callback: the entry's entity is
//                        released; the file is opened after the quick header
//                        check (failure: the parent's stream error becomes
//                        3, system error, and the answer -1002); a reader
//                        over it with the parent's password, callback table
//                        and status record reads its header (-1006) and its
//                        model file into the entry's model file with the
//                        entry's read data, while the session's current
//                        model file is the entry's. The product definitions
//                        read stay as they are (no occurrence tree is built
//                        from them): the entry's entity becomes the file's
//                        only root occurrence or, without root occurrences,
//                        its only root product definition. A version newer
//                        than the library's answers -1007, a failed read
//                        -1006; the file is closed after its read. 0 on
//                        success.
//
// A referenced file is read with a read data of its own and its own header:
// the files it refers to in turn are listed in its read data but not read,
// so a file that refers back to the one reading it, or to itself, is read
// once and never recursively.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDeserialization;
class QmDeserializationHelper;
class QmModelFile;
struct QmExternalFileEntry;

// The reader's spare value while it reads a referenced file.
inline constexpr uint64_t kQmReferencedFileReader = 1;
// The longest path handed to the file-name callback.
inline constexpr uint32_t kQmReferencedFilePathLimit = 770;

using QmReadReferencedFileFunction = int32_t (*)(QmDeserialization& parentReader, QmExternalFileEntry& entry,
                                                 QmDeserializationHelper& entryReadData);

QM_KERNEL_API int32_t ReadReferencedFiles(QmReadReferencedFileFunction readCallback, QmDeserialization& reader,
                                          QmModelFile& modelFile);
QM_KERNEL_API int32_t ReadReferencedFile(QmDeserialization& parentReader, QmExternalFileEntry& entry,
                                         QmDeserializationHelper& entryReadData);
