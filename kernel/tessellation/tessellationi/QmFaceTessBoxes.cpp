/*
 * Computes one 3D box per entry of a tessellation array, stored at the entry's own index. A first
 * pass looks for a single point pool behind the entries, and a second pass fills the boxes. Over
 * one shared pool, a face is measured from the points it refers to, since the pool also holds the
 * points of other faces; otherwise each entry measures itself.
 */
#include "tessellation/tessellationi/QmFaceTessBoxes.h"

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "transformation/QmMatrix.h"

namespace {
QmSolidFaceTessData* AsFaceTess(QmTessData* t) {
  return t != nullptr && t->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>())
             ? static_cast<QmSolidFaceTessData*>(t)
             : nullptr;
}

// v holds the three minimum coordinates first, then the three maximum ones.
QmgBox FromValues(const double v[6]) { return QmgBox(v[0], v[1], v[2], v[3], v[4], v[5]); }

void AddStripeSets(const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& sets, QmPoolOfPoints* pool, const double* m,
                   QmgBox& box) {
  for (uint32_t i = 0; i < sets.m_uiCount; ++i) {
    const QmArrayOfStripes* set = sets.m_pData[i].Get();
    if (set == nullptr) continue;
    double values[6];
    set->ComputeBoundingBox(values, pool, m);
    box.Extend(FromValues(values));
  }
}
}  // namespace

void ComputeFaceTessBoxes(const QmArrayOfTessData& faces, QmTArray<QmgBox>& boxes, const QmMatrix* matrix) {
  const uint32_t n = faces.GetCount();
  if (boxes.GetCapacity() < n) boxes.SetCapacity(n);
  // Resetting the count discards the boxes of an earlier call; an entry that is null or fails to
  // measure itself then keeps its empty box.
  boxes.m_uiCount = 0;
  for (uint32_t i = 0; i < n; ++i) boxes.Append(QmgBox());

  QmPoolOfPoints* shared = nullptr;
  bool isShared = true;
  for (uint32_t i = 0; i < n; ++i) {
    const QmTessData* t = faces.GetAt(i);
    if (t == nullptr) continue;
    if (shared == nullptr) shared = t->GetPoolOfPoints();
    else if (t->GetPoolOfPoints() != shared) isShared = false;
  }
  const double* m = matrix != nullptr ? matrix->m_ad : nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    QmTessData* t = faces.GetAt(i);
    if (t == nullptr) continue;
    if (!isShared || shared == nullptr) {
      QmgBox box;
      if (t->ComputeBoundingBox(box, matrix) == 0) boxes[i] = box;
      continue;
    }
    QmSolidFaceTessData* face = AsFaceTess(t);
    // The shared path reads members of a face tessellation, so any other kind of entry stops here.
    if (face == nullptr) ThrowStrongAssertFailed();
    QmgBox box;
    if (face->m_aTriangles.GetCount() == 0 && face->m_aStripLengths.GetCount() == 0) {
      AddStripeSets(face->m_aLoops, shared, m, box);
      AddStripeSets(face->m_aIsoULines, shared, m, box);
      AddStripeSets(face->m_aIsoVLines, shared, m, box);
      AddStripeSets(face->m_aWorkLoops, shared, m, box);
      AddStripeSets(face->m_aInnerWires, shared, m, box);
    } else {
      QmTArray<uint32_t> used;
      // The collected values are offsets into the flat coordinate array, not point numbers: 6
      // reads floats 6, 7 and 8, the third point. An offset whose z would lie past the end is
      // skipped.
      face->CollectPointIndexes(used);
      const QmTArray<float>* xyz = shared->GetCoordinates();
      for (uint32_t k = 0; k < used.GetCount(); ++k) {
        const uint32_t at = used[k];
        if (xyz == nullptr || at + 2 >= xyz->GetCount()) continue;
        const double x = (*xyz)[at];
        const double y = (*xyz)[at + 1];
        const double z = (*xyz)[at + 2];
        if (m == nullptr) {
          box.Extend(QmgVector3d(x, y, z));
        } else {
          box.Extend(QmgVector3d(x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                                 x * m[2] + y * m[6] + z * m[10] + m[14]));
        }
      }
    }
    boxes[i] = box;
  }
}
