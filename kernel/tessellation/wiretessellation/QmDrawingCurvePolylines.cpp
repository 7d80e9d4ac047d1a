/*
 * Turns one curve into floats at the end of a context's coordinate array and reports how many
 * points were added. WriteCurvePolyline picks the route by curve type: polylines give their own
 * points, composites are sampled member by member, and other curves are sampled into the context's
 * point buffer. All routes end in WritePointList, which alone decides between two and three floats
 * a point, checks the values and appends. The point buffer is refilled by every sampling, so its
 * points must be written or copied before the next curve is sampled.
 */
#include "tessellation/wiretessellation/QmDrawingCurvePolylines.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgTransformation.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/wiretessellation/QmWireTessContext.h"

namespace {
constexpr char16_t kSource[] = u"tessellation/wiretessellation";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// The tolerance grows with the larger bound but does not fall below 1e-12: near 0 a gap of 5e-13
// counts as equal, and at 1000 the limit is about 1.0e-9. Two infinite bounds differ by NaN and so
// compare as not the same.
bool SameBound(double a, double b) { return std::fabs(a - b) < (std::fmax(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12; }
}  // namespace

uint32_t WritePointList(QmWireTessContext& context, const QmgVector3d* points, uint32_t n,
                        const QmgTransformation* transformation, bool is2D, bool forward, uint32_t& count) {
  count = 0;
  if (n == 0) return 0;
  // A transformation wins over both switches. Without one, a 2D curve takes two floats unless
  // m_ucThreeCoordinates is set, and a 3D curve takes three unless m_ucTwoCoordinates is set.
  const bool two = transformation != nullptr || (is2D ? context.m_ucThreeCoordinates == 0 : context.m_ucTwoCoordinates != 0);
  const uint32_t per = two ? 2u : 3u;
  // A curve with non-finite coordinates gives no points rather than NaN
  // floats that every later box and fill would carry.
  for (uint32_t k = 0; k < n; ++k)
    if (!std::isfinite(points[k].m_dX) || !std::isfinite(points[k].m_dY) || !std::isfinite(points[k].m_dZ))
      return Traced(200, __LINE__);
  QmTArray<float>& xyz = *context.m_pCoordinates;
  // Added up in 64 bits, because the array's count is 32 bits wide and a wrapped sum would pass
  // the check. The test stands before the first append, so a refused list leaves the array as it
  // was.
  const uint64_t wanted = static_cast<uint64_t>(xyz.GetCount()) + static_cast<uint64_t>(per) * n;
  if (wanted > 0xFFFFFFFFull) return Traced(200, __LINE__);
  if (wanted > xyz.GetCapacity()) xyz.SetCapacity(static_cast<uint32_t>(wanted));
  for (uint32_t k = 0; k < n; ++k) {
    // Works on a copy, so the caller's points stay untransformed. Backward with n = 3 reads the
    // indices 2, 1, 0.
    QmgVector3d p = points[forward ? k : n - 1 - k];
    if (transformation != nullptr) {
      if (const uint32_t s = QmgTransformation::TransformPoint(transformation->GetPlacement(), p, &p, 1); s != 0)
        return Traced(s, __LINE__);
    }
    xyz.Append(static_cast<float>(p.m_dX));
    xyz.Append(static_cast<float>(p.m_dY));
    if (!two) xyz.Append(static_cast<float>(p.m_dZ));
  }
  count = n;
  return 0;
}

uint32_t WriteContextPoints(QmWireTessContext& context, const QmgTransformation* transformation, bool is2D,
                            bool forward, uint32_t& count) {
  std::vector<QmgVector3d> points;
  points.reserve(context.m_aPoints.m_uiCount);
  // Only the positions are taken over from the buffer; WritePointList expects them as one
  // contiguous run.
  for (uint32_t k = 0; k < context.m_aPoints.m_uiCount; ++k) points.push_back(context.m_aPoints.m_pData[k].m_oPoint);
  return WritePointList(context, points.data(), static_cast<uint32_t>(points.size()), transformation, is2D, forward,
                        count);
}

uint32_t SampleCurveIntoContext(const QmgCurve& curve, const QmgInterval& interval, QmWireTessContext& context) {
  // Resetting the count drops the points of the curve sampled before, while the buffer itself
  // stays with the context for reuse.
  context.m_aPoints.m_uiCount = 0;
  const uint32_t status = TessellateCurveWithTolerances(&curve, &interval, context.m_pParameters->m_dChordHeight,
                                                        context.m_pParameters->m_dAngle, context.m_aPoints);
  if (status != 0) return Traced(status, __LINE__);
  if (context.m_aPoints.m_uiCount == 0) {
    Traced(200, __LINE__);
    return 0xFFFFFFFFu;
  }
  return 0;
}

uint32_t WritePolylineCurve(const QmgCurve* curve, const QmgInterval& interval,
                            const QmgTransformation* transformation, QmWireTessContext& context, uint32_t& count) {
  count = 0;
  if (curve == nullptr || curve->GetType() != kQmgTypePolyline) return Traced(200, __LINE__);
  const auto& polyline = static_cast<const QmgPolyline&>(*curve);
  const bool is2D = curve->GetDimension() == 2;
  const QmgInterval natural = curve->GetNaturalInterval();
  QmgArray<QmgVector3d> points;
  // When the interval is the whole natural one, the defining points are taken as they are; a
  // partial interval goes through GetPointsInInterval.
  const uint32_t got = SameBound(natural.m_dMin, interval.m_dMin) && SameBound(natural.m_dMax, interval.m_dMax)
                           ? polyline.GetDefinition(&points)
                           : polyline.GetPointsInInterval(&interval, &points);
  if (got != 0) return Traced(got, __LINE__);
  const uint32_t s = WritePointList(context, points.Data(), points.Count(), transformation, is2D, true, count);
  return s != 0 ? Traced(s, __LINE__) : 0;
}

uint32_t WriteCompositeCurve(const QmgCurve* curve, const QmgTransformation* transformation,
                             QmWireTessContext& context, uint32_t& count) {
  count = 0;
  if (curve == nullptr || curve->GetType() != kQmgTypeCompositeCurve) return Traced(200, __LINE__);
  const auto& composite = static_cast<const QmgCompositeCurve&>(*curve);
  const bool is2D = curve->GetDimension() == 2;
  // The members lie in the composite's own frame: their points are taken
  // by its placement, the chord height shrunk by the placement's largest
  // scale so that the moved points keep it.
  const QmgAxis2Placement* placement = composite.HasPlacement() ? &composite.GetPlacement() : nullptr;
  // The tightened chord height goes into a local copy, so the request the context came with is not
  // changed. With a largest scale of 4, a chord height of 0.2 becomes 0.05; a scale of 1 or less
  // leaves it alone.
  QmGraphicParameters own = *context.m_pParameters;
  if (placement != nullptr) {
    const QmgVector3d& s = placement->m_scale;
    const double largest = std::fmax(std::fabs(s.m_dX), std::fmax(std::fabs(s.m_dY), std::fabs(s.m_dZ)));
    if (largest > 1.0) own.m_dChordHeight /= largest;
  }
  const QmGraphicParameters* given = context.m_pParameters;
  // The context points to a local object from here on. The loop therefore ends through its status
  // test instead of returning, so that the given request is put back on the way out.
  context.m_pParameters = &own;
  uint32_t total = 0, status = 0;
  std::vector<QmgVector3d> points;
  for (uint32_t i = 0; i < composite.GetCount() && status == 0; ++i) {
    const QmgCurve* member = composite.GetCurve(i);
    // The member's own interval: the natural one of a line is unbounded.
    if (member == nullptr || SampleCurveIntoContext(*member, member->GetInterval(), context) != 0) continue;
    // Members are written one after the other with nothing merged: where two of them touch, the
    // joint appears twice, as the end of one and the start of the next.
    points.clear();
    for (uint32_t k = 0; k < context.m_aPoints.m_uiCount; ++k) {
      QmgVector3d p = context.m_aPoints.m_pData[k].m_oPoint;
      if (placement != nullptr) QmKGeomTransformPoint(*placement, &p);
      points.push_back(p);
    }
    uint32_t written = 0;
    // The dimension is the composite's, not the member's, so that all members use the same number
    // of floats a point.
    status = WritePointList(context, points.data(), static_cast<uint32_t>(points.size()), transformation, is2D,
                            composite.GetSense(i), written);
    total += written;
  }
  context.m_pParameters = given;
  if (status != 0) return Traced(status, __LINE__);
  // Set only after every member has gone through, so a failed write leaves the caller's count at
  // 0.
  count = total;
  return 0;
}

uint32_t WriteCurvePolyline(const QmgCurve& curve, const QmgInterval& interval,
                            const QmgTransformation* transformation, QmWireTessContext& context, uint32_t& count) {
  count = 0;
  uint32_t status = 0;
  if (curve.GetType() == kQmgTypeCompositeCurve) {
    // The interval is not passed on: a composite is written whole, each member over its own
    // interval.
    status = WriteCompositeCurve(&curve, transformation, context, count);
  } else if (curve.GetType() == kQmgTypePolyline) {
    status = WritePolylineCurve(&curve, interval, transformation, context, count);
  } else {
    status = SampleCurveIntoContext(curve, interval, context);
    if (status == 0) status = WriteContextPoints(context, transformation, curve.GetDimension() == 2, true, count);
  }
  return status != 0 ? Traced(status, __LINE__) : 0;
}
