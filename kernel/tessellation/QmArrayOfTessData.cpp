/*
 * Keeps the tessellations of a body and derives their common box and bounding sphere; a separate
 * function gives the curvature of a curve. Boxes are six doubles, the minimum and then the
 * maximum, and a minimum above its maximum marks an empty box. The box and the sphere are both
 * built by merging item boxes into one that starts empty. The sphere pass also stores a sphere in
 * each face item whose box it computes, and a lone face's stored sphere can be reused later.
 */
#include "tessellation/QmArrayOfTessData.h"

#include <cmath>

#include "qmkgeom/QmgBox.h"
#include "tessellation/QmSolidFaceTessData.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmTessData.h"

QmArrayOfTessData::~QmArrayOfTessData() {
  ReleaseCountedPtr(m_pPoolOfPoints);
  ClearCountedPtrArray(m_aTessData);
}

QmTessData* QmArrayOfTessData::GetAt(uint32_t index) const {
  if (index >= m_aTessData.m_uiCount) ThrowStrongAssertFailed();
  return m_aTessData.m_pData[index].Get();
}

uint32_t QmArrayOfTessData::Add(QmTessData* tessData) { return AddToCountedPtrArray(m_aTessData, tessData); }

void QmArrayOfTessData::SetPoolOfPoints(QmPoolOfPoints* pool) { m_pPoolOfPoints = pool; }

namespace {

// Only x is inverted (1 above -1), which is enough for IsValid to fail. Merge then replaces this
// box instead of widening it, so the origin does not slip into the union.
void SetEmpty(double box[6]) {
  box[0] = 1.0, box[1] = 0.0, box[2] = 0.0, box[3] = -1.0, box[4] = 0.0, box[5] = 0.0;
}

bool IsValid(const double box[6]) { return box[0] <= box[3] && box[1] <= box[4] && box[2] <= box[5]; }

// Widens box by the other box (an empty one changes nothing).
void Merge(double box[6], const QmgBox& other) {
  if (!other.IsValid()) return;
  const double o[6] = {other.m_min.m_dX, other.m_min.m_dY, other.m_min.m_dZ,
                       other.m_max.m_dX, other.m_max.m_dY, other.m_max.m_dZ};
  if (!IsValid(box)) {
    for (int k = 0; k < 6; ++k) box[k] = o[k];
    return;
  }
  for (int k = 0; k < 3; ++k) {
    if (o[k] < box[k]) box[k] = o[k];
    if (o[k + 3] > box[k + 3]) box[k + 3] = o[k + 3];
  }
}

bool BoxOf(QmTessData& item, double box[6]) {
  QmgBox b;
  if (item.ComputeBoundingBox(b, nullptr) != 0) return false;
  SetEmpty(box);
  Merge(box, b);
  return true;
}

}  // namespace

int32_t QmArrayOfTessData::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  SetEmpty(box);
  for (uint32_t i = 0; i < m_aTessData.m_uiCount; ++i) {
    QmTessData* item = m_aTessData.m_pData[i].Get();
    if (item == nullptr) continue;
    QmgBox b;
    if (item->ComputeBoundingBox(b, matrix) != 0) return -1;
    Merge(box, b);
  }
  return 0;
}

int32_t QmArrayOfTessData::ComputeBoundingSphere(bool force) {
  if (!force && m_oBoundingSphere.m_fRadius > 0.0f) return 0;
  const uint32_t n = m_aTessData.m_uiCount;
  if (n == 1) {
    QmTessData* item = m_aTessData.m_pData[0].Get();
    if (item == nullptr) return 1;
    auto* face = dynamic_cast<QmSolidFaceTessData*>(item);
    // A face's sphere counts as known from radius 0 upwards, while the array's own is kept only
    // when its radius is above 0.
    if (face != nullptr && !force && face->m_sBoundingSphere.m_fRadius >= 0.0f) {
      m_oBoundingSphere = face->m_sBoundingSphere;
      return 0;
    }
    double box[6];
    if (!BoxOf(*item, box)) return 1;
    if (face != nullptr) {
      face->m_sBoundingSphere.SetFromBox(box);
      m_oBoundingSphere = face->m_sBoundingSphere;
    } else {
      m_oBoundingSphere.SetFromBox(box);
    }
    return 0;
  }
  double total[6];
  SetEmpty(total);
  for (uint32_t i = 0; i < n; ++i) {
    QmTessData* item = m_aTessData.m_pData[i].Get();
    double box[6];
    // A null item or one whose box fails is passed over and the result is still 0, unlike in
    // ComputeBoundingBox, where a failed box ends the loop with -1.
    if (item == nullptr || !BoxOf(*item, box)) continue;
    // Items of other types still widen the union but get no sphere of their own here.
    if (auto* face = dynamic_cast<QmSolidFaceTessData*>(item)) face->m_sBoundingSphere.SetFromBox(box);
    Merge(total, QmgBox(box[0], box[1], box[2], box[3], box[4], box[5]));
  }
  m_oBoundingSphere.SetFromBox(total);
  return 0;
}

int32_t CurveCurvature(const double d[9], double* curvature) {
  // The point in d[0] to d[2] plays no part in the curvature.
  const double a[3] = {d[3], d[4], d[5]};
  const double b[3] = {d[6], d[7], d[8]};
  const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  // Guards the division by the cubed length below.
  if (length == 0.0) {
    *curvature = 0.0;
    return 0;
  }
  // For a circle of radius 2 with derivatives (0, 2, 0) and (-2, 0, 0), the cross product is (0,
  // 0, 4) and the curvature 4 / 8 = 0.5.
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  *curvature = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (length * length * length);
  return 0;
}
