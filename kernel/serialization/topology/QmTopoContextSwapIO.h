#pragma once
// The PRC side of the out-of-core store: writing one topology context into
// its swap file and reading it back. The topology serialization provides
// these; the store (core/QmTopoContextStore.cpp) calls them.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBody;
class QmTopoContext;
class QmSchemaInMemory;
class QmSerialization;
class QmPRCFileReadData;
class QmgCountedObject;

// Writes the context (its bodies and their B-rep data) as PRC at the
// sibling library's current version into the open file, through a file
// output stream and a layered stream with a buffer of 1,000,000 bytes,
// the writer holding the context as its current topology context. On
// success serialData and schema receive (owned by the caller) the writer's
// record about the context and its schema, and the result is 0; -1 when
// the writer does not hold this context or writing fails.
QM_KERNEL_API int32_t WriteTopoContextToSwapFile(QmTopoContext& context, std::FILE* file,
                                                 QmgCountedObject*& serialData,
                                                 QmSchemaInMemory*& schema);

// Reads one topology context back from the open file of the given size,
// with read data for the current version and the context's header,
// applying the context's kept serial data and schema. 0 and the read
// context in out, or -1 (out null) when the file cannot be read.
QM_KERNEL_API int32_t ReadTopoContextFromSwapFile(const QmTopoContext& context, std::FILE* file,
                                                  uint64_t fileSize, QmCstPtr<QmTopoContext>& out);

// Copies the PRC bits kept in the open swap file into the writer: reads
// the bit count stored at its start and copies that many bits, 32 at a
// time (WriteBitField). 1, or 0 on a read failure.
QM_KERNEL_API int32_t CopySwapFileBitsToWriter(std::FILE* file, QmSerialization& writer);

// Old-version swap files (PRC versions below 6300) hold the context in the
// kernel's native form at the writer's version: a mark of four bytes, the
// version and the byte count (little-endian, 4 and 8 bytes), then the
// native unit of the context and all its bodies.
//
// Writes the context's unit at the writer's version (its file write
// data's options taken over) through a writer of its own, whose stream's
// bytes are then copied into the open file. 1, or 0 on failure (also for a
// version of 6300 and above).
QM_KERNEL_API int32_t WriteTopoContextToOldVersionSwapFile(QmTopoContext& context, QmSerialization& writer,
                                                           std::FILE* file);

// Whether the open file starts with the mark of an old-version swap file.
QM_KERNEL_API bool IsOldVersionSwapFile(std::FILE* file);

// Reads back the unit of an old-version swap file of the given size, with
// the read data given (its context registry is used for the duration):
// 0 and the bodies read, in the context's order; -1 (bodies empty) when
// the file is not such a file, is cut short or its unit does not read.
QM_KERNEL_API int32_t ReadTopoContextFromOldVersionSwapFile(std::FILE* file, uint64_t fileSize,
                                                            QmPRCFileReadData& readData,
                                                            std::vector<QmCstPtr<QmBody>>& bodies);

// The graphics of the faces are not part of a swap file: they stay with the
// context while its bodies' content is released.
//
// Keeps the layer, style and behaviour of the graphics of the context's
// faces (numbered in the context's face order) in the context, replacing
// what it kept before; nothing is kept when no face has graphics.
QM_KERNEL_API void KeepFaceGraphics(QmTopoContext& context);

// Gives the faces of the context's content back the graphics kept for them
// and frees what was kept: a face that had graphics gets a block (made when
// it has none) with the kept layer, style and behaviour. When the faces no
// longer number as when they were kept, nothing is applied (traced).
QM_KERNEL_API void RestoreFaceGraphics(QmTopoContext& context);
