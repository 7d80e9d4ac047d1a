#pragma once
// One B-rep entry of a model file stored as a byte block, and the decoding
// of the stored body back into the model so that the model holds what the
// block holds.
//
// Block: a PRC bit stream of the library's current version holding the
// entry index (Integer), the value (Double) and the body compressed as the
// geometry section holds it (UnsignedInteger 156, base content, compressed
// content; QmVJCompressedBrep.h). When the body cannot be compressed or its
// compressed form does not decode back, the block holds the index and the
// body's native unit record (its topology context with the one body) in
// the plain form instead.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmBrepData;

// The model file's B-rep entries (each a counted body, null for none).
struct QmVJModelFileEntries {
  std::vector<QmCstPtr<QmBrepData>> m_aBodies;
};

// Appends the block of entry index to block and returns its byte count.
// When the body belongs to a B-rep model and its compressed block decodes,
// the decoded body takes its place in the entry and in the model (the old
// body loses its owner, the model rebuilds its pure faces). 0 (nothing
// appended) for an index out of range, an entry without body, a body that
// is not a B-rep model's, or a body that cannot be written at all.
QM_KERNEL_API uint32_t SerializeVJModelFileEntry(QmVJModelFileEntries& holder, uint32_t index, double value,
                                                 QmTArray<uint8_t>& block);
