#pragma once
// The compressed B-rep encoding of a body (PRC type 156): the entries of
// the PRC writers and readers.
//
// WriteCompressedBrepData writes the body compressed: from version 6300
// the UnsignedInteger 156, the body's base content and the compressed
// content; below 6300 the Boolean true then the content. The base
// tolerance T is the body's tolerance times the factor that keeps T
// within the writer's requested compression tolerance (1 for a body read
// from compressed data). A body with edges of more than two co-edges or
// vertices shared by connexes is split on a copy first
// (QmBrepDataTools::MakeEdgesManifold) and tested again: the copy is
// written, the body itself is left as it is. 1 when written; 0 when the body cannot be
// compressed: nothing is written from 6300 on, the Boolean false below,
// the message "Corresponding item will be stored uncompressed\n" is
// reported, and the caller writes the plain form. Below version 3098 a
// body that fails the legacy acceptance test (QmVJWriterHelpers.h) is
// refused without the message. Progress is reported per face through the
// writer's callback table, and a stop requested there refuses the body
// (QmVJProgress.h). With the writer's verification on
// (QmVJDecodedItems.h), a body of a legacy pure B-rep item is read back
// from a trial write first; one that does not read back is refused, one
// that does is kept with its decoded twin.
//
// ReadCompressedBrepData reads a type-156 body after its type code (from
// 6300 its base content first) into an empty body that is already in its
// topology context; the context takes the stream's tolerance and is marked
// compressed. 1 on success; 0 with the stream error set (1 bad data, 2 no
// memory, 4 end of data): the body is partly built and must be dropped.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmSerialization;
class QmDeserialization;
class QmgSerialization;
class QmgDeserialization;

QM_KERNEL_API int32_t WriteCompressedBrepData(QmSerialization& writer, QmBrepData& body);
QM_KERNEL_API int32_t ReadCompressedBrepData(QmDeserialization& reader, QmBrepData& body);

// The same over the bit streams alone, for the given stream version and
// authoring version (the PRC writer's and reader's), with the requested
// compression tolerance (0 or less: 0.1).
QM_KERNEL_API int32_t WriteCompressedBrepDataToStream(QmgSerialization& stream, uint32_t version, QmBrepData& body,
                                                      double requestedTolerance);
QM_KERNEL_API int32_t ReadCompressedBrepDataFromStream(QmgDeserialization& stream, uint32_t version,
                                                       uint32_t authoringVersion, QmBrepData& body);

// The message of a body written in the plain form.
inline constexpr const char16_t* kQmVJUncompressedMessage = u"Corresponding item will be stored uncompressed\n";
