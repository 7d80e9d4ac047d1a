/*
 * Maps points and bounding volumes through a scaling along the local axes followed by a rigid
 * frame, and composes that mapping with a further one. Points are scaled first and then placed, so
 * the inverse undoes the frame before it divides by the scales. Composition works on 4 by 4
 * matrices and splits the product back into a frame and three scales.
 */
#include "geomlib/surfaces/GxScaledPlacement.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geomlib/base/GxAlloc.h"

namespace {
constexpr double kSmallScale = 1e-12;

GxVector3d stColumn(const GxMatrix4 m, int k) { return {m[0][k], m[1][k], m[2][k]}; }
}  // namespace

GxStatus GxScaledPlacement::Clone(const GxScaledPlacement& placement, GxScaledPlacement** out) {
  if (out == nullptr) return kGxBadArgument;
  *out = nullptr;
  void* block = GxCalloc(1, sizeof(GxScaledPlacement), nullptr);
  if (block == nullptr) return kGxOutOfMemory;
  *out = new (block) GxScaledPlacement(placement);
  return kGxSuccess;
}

void GxScaledPlacement::GetScaleMatrix(const double scales[3], GxMatrix4 out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = 0;
  for (int k = 0; k < 3; ++k) out[k][k] = scales[k];
  out[3][3] = 1;
}

void GxScaledPlacement::MapPoint(const GxVector3d& p, GxVector3d* q) const {
  *q = m_oFrame.TransformPoint({m_adScales[0] * p.x, m_adScales[1] * p.y, m_adScales[2] * p.z});
}

void GxScaledPlacement::MapPointToLocal(const GxVector3d& q, GxVector3d* p) const {
  // All three scales are tested before anything is written, and the negated comparison turns away
  // a NaN scale too.
  for (double s : m_adScales)
    if (!(std::fabs(s) >= kSmallScale)) return;
  GxAxis2Placement inverse;
  m_oFrame.Inverse(&inverse);
  const GxVector3d r = inverse.TransformPoint(q);
  *p = {r.x / m_adScales[0], r.y / m_adScales[1], r.z / m_adScales[2]};
}

GxStatus GxScaledPlacement::Compose(const GxAxis2Placement& frame, const double* scales) {
  GxMatrix4 f, s, ta, tb, r;
  m_oFrame.GetMatrix(f);
  GetScaleMatrix(m_adScales, s);
  GxMatrix4Multiply(f, s, ta);
  frame.GetMatrix(tb);
  if (scales != nullptr) {
    GetScaleMatrix(scales, s);
    GxMatrix4Multiply(tb, s, tb);
  }
  // The old mapping is the right factor, so it acts on a point first and the new frame, with its
  // scales, afterwards.
  GxMatrix4Multiply(tb, ta, r);
  GxVector3d x = stColumn(r, 0), z = stColumn(r, 2);
  // The lengths must be read before the columns are normalised below. Scales of 2 followed by
  // scales of 3 give columns of length 6.
  const double newScales[3] = {x.Length(), stColumn(r, 1).Length(), z.Length()};
  GxStatus status = x.Normalize();
  if (status == kGxSuccess) status = z.Normalize();
  if (status != kGxSuccess) return status;
  GxVector3d y = Cross(z, x);
  status = y.Normalize();
  if (status != kGxSuccess) return status;
  GxAxis2Placement composed;
  status = composed.SetOriginAndAxes(stColumn(r, 3), x, y);
  if (status != kGxSuccess) return status;
  // The members change after the last check that can fail, so an error leaves the mapping as it
  // was.
  m_oFrame = composed;
  std::copy(newScales, newScales + 3, m_adScales);
  return kGxSuccess;
}

GxStatus GxScaledPlacement::MapBoundingVolume(const GxParallelepiped& volume, GxExtent3d* box,
                                              GxParallelepiped* slab) const {
  GxExtent1d intervals[3];
  volume.GetIntervals(&intervals[0], &intervals[1], &intervals[2]);
  const bool empty = intervals[0].IsEmpty() || intervals[1].IsEmpty() || intervals[2].IsEmpty();
  if (box != nullptr) {
    GxExtent3d result;
    if (!empty) {
      GxVector3d corners[8];
      const GxStatus status = volume.GetCorners(corners);
      if (status != kGxSuccess) return status;
      for (const GxVector3d& corner : corners) {
        GxVector3d mapped;
        MapPoint(corner, &mapped);
        result.Add(mapped);
      }
    }
    *box = result;
  }
  if (slab != nullptr) {
    GxVector3d d[3];
    volume.GetDirections(&d[0], &d[1], &d[2]);
    for (GxVector3d& direction : d) {
      direction = m_oFrame.TransformVector(direction);
      const GxStatus status = direction.Normalize();
      if (status != kGxSuccess) return status;
    }
    slab->SetDirections(d[0], d[1], d[2]);
    for (int k = 0; k < 3; ++k) {
      GxExtent1d& e = intervals[k];
      // The ends of an empty interval are not scaled, since the min and max below could turn it
      // into a real one.
      if (e.IsEmpty()) continue;
      const double shift = Dot(m_oFrame.m_oOrigin, d[k]);
      // A mapped point's coordinate along the turned direction is the scaled local one plus the
      // origin's. The interval 1 to 3 with scale -2 and shift 0 gives -2 and -6, stored as -6 to
      // -2.
      const double a = m_adScales[k] * e.m_dMin + shift, b = m_adScales[k] * e.m_dMax + shift;
      e.m_dMin = std::min(a, b);
      e.m_dMax = std::max(a, b);
    }
    slab->SetIntervals(intervals[0], intervals[1], intervals[2]);
  }
  return kGxSuccess;
}
