/*
 * Files each segment under its lower vertex index, so both directions of an edge reach one record,
 * which AddSegment fills and Find looks up by walking that index's list.
 */
#include "tools/projectpointcloud/TessEdgeSegmentMap.h"

#include <cstddef>
#include <utility>

namespace QmKernelTools::ProjectPointCloud {

TessEdgeSegmentMap::TessEdgeSegmentMap(uint32_t heads) : m_aHeads(heads, nullptr) {}

TessEdgeSegmentMap::~TessEdgeSegmentMap() {
  for (TessEdgeSegment* block : m_aBlocks) delete[] block;
}

void TessEdgeSegmentMap::AddSegment(uint32_t a, uint32_t b, uint32_t face, uint32_t wire) {
  if (b < a) std::swap(a, b);
  // Growing must come before the link is taken, since the link points into this vector. Segment
  // (7, 3) is swapped to (3, 7) and needs at least 4 heads.
  if (m_aHeads.size() < static_cast<size_t>(a) + 1) m_aHeads.resize(static_cast<size_t>(a) + 1, nullptr);
  TessEdgeSegment** link = &m_aHeads[a];
  for (; *link != nullptr; link = &(*link)->m_pNext) {
    TessEdgeSegment* s = *link;
    if (s->m_uiHigh != b) continue;
    if (s->m_uiFaceA != 0xFFFFFFFFu || s->m_uiWireA != 0xFFFFFFFFu) {
      s->m_uiFaceB = face;
      s->m_uiWireB = wire;
    } else {
      s->m_uiFaceA = face;
      s->m_uiWireA = wire;
    }
    return;
  }
  if (m_uiFreeLeft == 0) {
    m_pFree = new TessEdgeSegment[kBlockSize];
    m_aBlocks.push_back(m_pFree);
    m_uiFreeLeft = kBlockSize;
  }
  // Blocks are never moved or freed early, so pointers from Find stay valid until the map is
  // destroyed.
  TessEdgeSegment* s = m_pFree++;
  --m_uiFreeLeft;
  s->m_uiHigh = b;
  s->m_uiFaceA = face;
  s->m_uiWireA = wire;
  *link = s;
}

const TessEdgeSegment* TessEdgeSegmentMap::Find(uint32_t a, uint32_t b) const {
  if (b < a) std::swap(a, b);
  if (a >= m_aHeads.size()) return nullptr;
  for (const TessEdgeSegment* s = m_aHeads[a]; s != nullptr; s = s->m_pNext)
    if (s->m_uiHigh == b) return s;
  return nullptr;
}

}  // namespace QmKernelTools::ProjectPointCloud
