/*
 * Manages the storage behind one face's tessellation: it builds the face on a point pool, appends
 * loops and strips, reports the point and style indexes in use, and makes deep copies. Clone
 * builds a bare face on the same pool and leaves the rest to CopyContentInto, which derived
 * classes can reuse for their own clones. Triangles and strips refer to points by index, so a copy
 * stays valid by sharing the pool while its loops are rebuilt.
 */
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
  ClearCountedPtrArray(m_aIsoULines);
  ClearCountedPtrArray(m_aIsoVLines);
  ClearCountedPtrArray(m_aInnerWires);
}

namespace {

// Rebuilds the loop list from clones of the stripes of each loop; a null
// loop stays null.
void CloneLoopList(const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& from,
                   QmArrayBase<QmCstPtr<QmArrayOfStripes>>& to) {
  // This appends without clearing, so the target list has to start empty. A null loop still takes
  // a slot, which keeps positions equal in source and clone; the outer loop index and the loop
  // flags are copied unchanged and depend on that.
  for (uint32_t i = 0; i < from.m_uiCount; ++i) {
    const QmArrayOfStripes* loop = from.m_pData[i].Get();
    AddToCountedPtrArray(to, loop != nullptr ? loop->CloneStripes() : static_cast<QmArrayOfStripes*>(nullptr));
  }
}

}  // namespace

QmTessData* QmSolidFaceTessData::Clone() const {
  // The styles passed here are placeholders that CopyContentInto overwrites.
  QmSolidFaceTessData* copy = new QmSolidFaceTessData(m_pPoolOfPoints.Get(), m_ucSameSense, kNoStyle, kNoStyle);
  if (copy == nullptr) return nullptr;
  try {
    CopyContentInto(*copy);
  } catch (...) {
    // No reference to the new face has been handed out yet, so a failed copy is deleted directly.
    delete copy;
    throw;
  }
  return copy;
}

// The pool and the same-sense byte are not copied here. The caller has to set both, as the two
// Clone methods do.
void QmSolidFaceTessData::CopyContentInto(QmSolidFaceTessData& copy) const {
  copy.m_usOuterLoop = m_usOuterLoop;
  copy.m_usStyle = m_usStyle;
  copy.m_usBackStyle = m_usBackStyle;
  copy.m_usBehaviour = m_usBehaviour;
  for (uint32_t i = 0; i < 3; ++i) copy.m_auiIdentifiers[i] = m_auiIdentifiers[i];
  copy.m_ucOnClosedSurface = m_ucOnClosedSurface;
  copy.m_sBoundingSphere = m_sBoundingSphere;
  CloneLoopList(m_aLoops, copy.m_aLoops);
  CloneLoopList(m_aIsoULines, copy.m_aIsoULines);
  CloneLoopList(m_aIsoVLines, copy.m_aIsoVLines);
  CloneLoopList(m_aInnerWires, copy.m_aInnerWires);
  copy.m_aLoopFlags = m_aLoopFlags;
  copy.m_aLoopIndexes = m_aLoopIndexes;
  copy.m_aTriangles = m_aTriangles;
  copy.m_uiTriangleCount = m_uiTriangleCount;
  copy.m_aEdgeVisibility = m_aEdgeVisibility;
  copy.m_aStripVertices = m_aStripVertices;
  copy.m_aStripLengths = m_aStripLengths;
  copy.m_uiStripCount = m_uiStripCount;
}

namespace {
// Per thread, like the other values the tessellator keeps between calls.
thread_local uint16_t g_usProcessMaximum = 0;
}  // namespace

// The value is thread-local: a new thread reads 0 until it sets its own, and a value set on one
// thread is not seen on another.
uint16_t QmSolidFaceTessData::GetProcessMaximum() { return g_usProcessMaximum; }
void QmSolidFaceTessData::SetProcessMaximum(uint16_t value) { g_usProcessMaximum = value; }

uint32_t QmSolidFaceTessData::AddLoop(QmArrayOfStripes* loop) { return AddToCountedPtrArray(m_aLoops, loop); }

// Strips lie end to end with no start offsets, so a strip's start is the sum of the lengths before
// it. After adding strips of 4 and 3 vertices the lengths are {4, 3} and the second strip starts
// at vertex 4.
uint32_t QmSolidFaceTessData::AddTriangleStrip(const QmFaceVertex* vertices, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) m_aStripVertices.Append(vertices[i]);
  return m_aStripLengths.Append(count);
}

uint32_t QmSolidFaceTessData::CollectPointIndexes(QmTArray<uint32_t>& out) const {
  out.SetCapacity(0);
  std::unordered_set<uint32_t> seen;
  auto add = [&](uint32_t point) {
    // The set decides whether a point is new while the array keeps the order. Triangles over
    // points 0, 3, 6 and 6, 3, 9 give 0, 3, 6, 9.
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
