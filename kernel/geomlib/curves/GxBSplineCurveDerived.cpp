// Curves made from a B-spline curve: moved by a frame, mirrored in a
// frame's plane, projected onto a plane, and the part over an interval.
#include <cmath>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwConstruction.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwCurveSegments.h"

namespace {

// A copy of the data in the context, mapped by the matrix; null on failure.
GwCurve* MappedCopy(const GwCurve* data, const GxMatrix4 matrix, GxContext* context) {
  GwCurve* copy = GwDuplicateCurve(data, context);
  if (copy == nullptr) return nullptr;
  if (GwTransformCurve(copy, matrix) != 0) {
    GxFree(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

GxStatus GxBSplineCurve::Transform(const GxAxis2Placement& frame, const double* scale) {
  if (EnsureBuilt() != kGxSuccess || m_pCurve == nullptr) return kGxBadArgument;
  GxMatrix4 matrix;
  frame.GetMatrix(matrix);
  if (scale != nullptr) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) matrix[r][c] *= scale[c];
    }
  }
  GwCurve* moved = MappedCopy(m_pCurve, matrix, GetContext());
  if (moved == nullptr) return kGxBadArgument;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  if (m_iBorrowed == 0) GxFree(m_pCurve);
  m_pCurve = moved;
  m_iBorrowed = 0;
  m_uiClosureFlags = 0;
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::CreateTransformedCopy(GxContext* context, const GxAxis2Placement& frame,
                                               GxCurve** curve) const {
  *curve = nullptr;
  const GwCurve* data = GetCurveData();
  if (data == nullptr) return kGxBadArgument;
  GxMatrix4 mirror;
  frame.GetMirrorMatrix(mirror);
  GwCurve* mirrored = MappedCopy(data, mirror, context);
  if (mirrored == nullptr) return kGxBadArgument;
  GxBSplineCurve* made = new (context) GxBSplineCurve(mirrored, GetDimension(), 0);
  if (made == nullptr) {
    GxFree(mirrored);
    return kGxOutOfMemory;
  }
  *curve = made;
  return kGxSuccess;
}

GxStatus GxBSplineCurve::ProjectOntoPlane(GxContext* context, uint32_t kind, const GxVector3d& planePoint,
                                          const GxVector3d& planeNormal, const GxVector3d& directionOrEye,
                                          GxCurve** curve) const {
  *curve = nullptr;
  if (kind > 1) return kGxBadArgument;
  const GwCurve* data = GetCurveData();
  if (data == nullptr) return kGxBadArgument;
  GwCurve* copy = GwDuplicateCurve(data, context);
  if (copy == nullptr) return kGxOutOfMemory;
  const double point[3] = {planePoint.x, planePoint.y, planePoint.z};
  const double normal[3] = {planeNormal.x, planeNormal.y, planeNormal.z};
  const double along[3] = {directionOrEye.x, directionOrEye.y, directionOrEye.z};
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve projected;
  GwInitCurve(&projected);
  const int failed = GwProjectCurveOnPlane(copy, point, normal, along, kind == 0 ? kGwProjectParallel : kGwProjectCentral,
                                           &projected, &work);
  GwCurve* result = failed == 0 ? GwDuplicateCurve(&projected, context) : nullptr;
  GwFreeWorkMemory(&work);
  GxFree(copy);
  if (result == nullptr) return failed != 0 ? kGxDegenerate : kGxOutOfMemory;
  GxBSplineCurve* made = new (context) GxBSplineCurve(result, 3, 0);
  if (made == nullptr) {
    GxFree(result);
    return kGxOutOfMemory;
  }
  *curve = made;
  return kGxSuccess;
}

GxStatus GxBSplineCurve::CreateSubCurve(GxContext* context, const GxExtent1d* interval, uint32_t,
                                        GxCurve** curve) const {
  *curve = nullptr;
  const GwCurve* data = GetCurveData();
  if (data == nullptr) return kGxBadArgument;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  GwCurve* part = nullptr;
  if (interval == nullptr || (interval->m_dMin <= natural.m_dMin && interval->m_dMax >= natural.m_dMax)) {
    part = GwDuplicateCurve(data, context);
  } else {
    const double a = std::fmax(interval->m_dMin, natural.m_dMin), b = std::fmin(interval->m_dMax, natural.m_dMax);
    if (!(a < b) || GwExtractCurveSegmentCopy(data, a, b, &part, context, nullptr) != 0) return kGxBadArgument;
  }
  if (part == nullptr) return kGxOutOfMemory;
  GxBSplineCurve* made = new (context) GxBSplineCurve(part, GetDimension(), 0);
  if (made == nullptr) {
    GxFree(part);
    return kGxOutOfMemory;
  }
  *curve = made;
  return kGxSuccess;
}
