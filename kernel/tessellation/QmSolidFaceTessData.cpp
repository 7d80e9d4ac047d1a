#include "tessellation/QmSolidFaceTessData.h"

#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"

QM_CHECK_IDENTITY(QmSolidFaceTessData, QmTessData);

QmSolidFaceTessData::QmSolidFaceTessData() = default;

QmSolidFaceTessData::QmSolidFaceTessData(QmPoolOfPoints* pool, uint8_t sameSense, uint16_t style,
                                         uint16_t backStyle)
    : m_ucSameSense(sameSense), m_usStyle(style), m_usBackStyle(backStyle) {
  SetPoolOfPoints(pool);
}

QmSolidFaceTessData::~QmSolidFaceTessData() {
  ClearCountedPtrArray(m_aWorkLoops);
  ClearCountedPtrArray(m_aLoops);
  ClearCountedPtrArray(m_aThirdStripeSets);
  ClearCountedPtrArray(m_aFourthStripeSets);
  ClearCountedPtrArray(m_aInteriorStripeSets);
}

namespace {
// Per thread, like the other values the tessellator keeps between calls.
thread_local uint16_t g_usProcessMaximum = 0;
}  // namespace

uint16_t QmSolidFaceTessData::GetProcessMaximum() { return g_usProcessMaximum; }
void QmSolidFaceTessData::SetProcessMaximum(uint16_t value) { g_usProcessMaximum = value; }

uint32_t QmSolidFaceTessData::AddLoop(QmArrayOfStripes* loop) { return AddToCountedPtrArray(m_aLoops, loop); }

uint32_t QmSolidFaceTessData::AddTriangleStrip(const QmFaceVertex* vertices, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) m_aStripVertices.Append(vertices[i]);
  return m_aStripLengths.Append(count);
}

uint32_t QmSolidFaceTessData::CollectPointIndexes(QmTArray<uint32_t>& out) const {
  out.SetCapacity(0);
  std::unordered_set<uint32_t> seen;
  auto add = [&](uint32_t point) {
    if (seen.insert(point).second) out.Append(point);
  };
  for (uint32_t t = 0; t < m_aTriangles.GetCount(); ++t)
    for (const QmFaceVertex& v : m_aTriangles[t].m_aVertices) add(v.m_uiPoint);
  for (uint32_t i = 0; i < m_aStripVertices.GetCount(); ++i) add(m_aStripVertices[i].m_uiPoint);
  return 0;
}

uint32_t QmSolidFaceTessData::GetStyleIndexes(QmTArray<uint16_t>& out) const {
  out.m_uiCount = 0;
  if (m_usStyle != kNoStyle) out.Append(m_usStyle);
  return 0;
}

int32_t QmSolidFaceTessData::GetLoopIndex(uint32_t position) const {
  if (position >= m_aLoopIndexes.GetCount()) ThrowStrongAssertFailed();
  return m_aLoopIndexes[position];
}
