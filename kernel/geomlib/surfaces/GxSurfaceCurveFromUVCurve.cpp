// The model-space curve of a parameter-space curve: an iso-curve for a
// straight segment along an iso-line, otherwise the curve on the surface
// cut where it crosses the surface's knot lines of low continuity, each
// piece approximated by a B-spline and the pieces merged into one.
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCompositeCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// Split values closer than this in the curve parameter count once.
constexpr double kSplitGap = 1e-6;

void DeleteCurve(GxCurve* curve) { delete curve; }

// The pieces are released on every exit.
struct PieceList {
  GxTA<GxBSplineCurve*> curves;
  ~PieceList() {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) DeleteCurve(curves[i]);
  }
};

// Inserts the value in the sorted list unless one lies within the gap.
void InsertSplit(GxTA<double>& splits, double value) {
  uint32_t i = 0;
  while (i < splits.GetCount() && splits[i] < value) ++i;
  if (i < splits.GetCount() && std::fabs(splits[i] - value) < kSplitGap) return;
  if (i > 0 && std::fabs(splits[i - 1] - value) < kSplitGap) return;
  splits.InsertAt(i, value);
}

// The values within [a, b], with a and b as the first and last (each
// replacing a value within the gap of it).
void RestrictSplits(const GxTA<double>& splits, double a, double b, GxTA<double>& out) {
  out.SetSize(0);
  out.Add(a);
  for (uint32_t i = 0; i < splits.GetCount(); ++i) {
    const double x = splits[i];
    if (x - a >= kSplitGap && b - x >= kSplitGap) out.Add(x);
  }
  if (b - a >= kSplitGap) out.Add(b);
}

// The iso-curve of a straight segment that runs along an iso-line of the
// surface; null when the segment is no such line or the road fails.
GxBSplineCurve* IsoLineImage(const GxSurface& surface, GxContext* context, const GxExtent2d& domain,
                             const GxCurve& uvCurve, const GxExtent1d& interval, double tolerance) {
  if (!uvCurve.IsKindOf(kGxClassBSplineCurve)) return nullptr;
  const auto& line = static_cast<const GxBSplineCurve&>(uvCurve);
  if (line.GetDegree() >= 2 || line.GetControlPointCount() >= 3) return nullptr;
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  if (line.GetControlPointsAndWeights(points, weights) != kGxSuccess || points.GetCount() != 2) return nullptr;
  const GxVector3d p0 = points[0], p1 = points[1];
  const double tu = (domain.UMax() - domain.UMin() + 1.0) * 1e-12;
  const double tv = (domain.VMax() - domain.VMin() + 1.0) * 1e-12;
  uint32_t direction = 0;
  double fixed = 0.0, from = 0.0, to = 0.0, lo = 0.0, hi = 0.0;
  if (std::fabs(p0.x - p1.x) < tu && std::fabs(p0.y - p1.y) > tv) {
    direction = 0;
    fixed = std::fmin(std::fmax(p0.x, domain.UMin()), domain.UMax());
    from = p0.y, to = p1.y, lo = domain.VMin(), hi = domain.VMax();
  } else if (std::fabs(p0.y - p1.y) < tv && std::fabs(p0.x - p1.x) > tu) {
    direction = 1;
    fixed = std::fmin(std::fmax(p0.y, domain.VMin()), domain.VMax());
    from = p0.x, to = p1.x, lo = domain.UMin(), hi = domain.UMax();
  } else {
    return nullptr;
  }
  const double a = std::fmin(std::fmax(std::fmin(from, to), lo), hi);
  const double b = std::fmin(std::fmax(std::fmax(from, to), lo), hi);
  if (!(b > a)) return nullptr;
  GxBSplineCurve* iso = nullptr;
  if (surface.CreateIsoCurveApproximation(context, direction, fixed, tolerance / 3.0, &iso, nullptr) != kGxSuccess ||
      iso == nullptr)
    return nullptr;
  GxExtent1d whole;
  iso->GetNaturalInterval(&whole);
  GxExtent1d reversed;
  const bool ok = !iso->IsClosed(whole, tolerance) && iso->Trim({a, b}) == kGxSuccess &&
                  (!(from > to) || iso->Reverse({a, b}, &reversed) == kGxSuccess) &&
                  iso->Reparametrize(interval) == kGxSuccess;
  if (!ok) {
    DeleteCurve(iso);
    return nullptr;
  }
  return iso;
}

// The curve parameters where the uv curve crosses the line u = value
// (direction 0) or v = value, within the gap, inserted into the splits.
GxStatus AddCrossings(const GxCurve& uvCurve, const GxExtent1d& interval, uint32_t direction, double value,
                      GxTA<double>& splits) {
  GxExtent3d box;
  GxStatus status = uvCurve.ComputeBoundingVolume(interval, &box, nullptr);
  if (status != kGxSuccess) return status;
  if (box.IsEmpty()) return kGxSuccess;
  const double crossLo = direction == 0 ? box.m_oMin.x : box.m_oMin.y;
  const double crossHi = direction == 0 ? box.m_oMax.x : box.m_oMax.y;
  if (value < crossLo - kSplitGap || value > crossHi + kSplitGap) return kGxSuccess;
  // A segment across the whole box, one unit beyond it either way.
  const double runLo = (direction == 0 ? box.m_oMin.y : box.m_oMin.x) - 1.0;
  const double runHi = (direction == 0 ? box.m_oMax.y : box.m_oMax.x) + 1.0;
  const GxVector3d origin = direction == 0 ? GxVector3d{value, runLo, 0.0} : GxVector3d{runLo, value, 0.0};
  const GxVector3d along = direction == 0 ? GxVector3d{0.0, 1.0, 0.0} : GxVector3d{1.0, 0.0, 0.0};
  const GxLine line(origin, along, {0.0, 1.0}, runHi - runLo, uvCurve.GetDimension());
  GxSolutionArray solutions;
  if ((status = uvCurve.IntersectCurve(interval, line, {0.0, 1.0}, kSplitGap, solutions)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    InsertSplit(splits, solutions[i].a.t1);
    if (solutions[i].kind == kGxSolutionRange) InsertSplit(splits, solutions[i].b.t1);
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurface::CollectUVCurveSplits(const GxCurve& uvCurve, const GxExtent1d& interval,
                                         GxTA<double>& splits) const {
  if (!IsKindOf(kGxClassKernelSurface)) {
    for (uint32_t direction = 0; direction < 2; ++direction) {
      GxTA<double> knots;
      GxTA<GxContinuityType> codes;
      uint32_t least = 0;
      GxStatus status = GetKnots(direction, knots, nullptr);
      if (status != kGxSuccess) return status;
      if (knots.GetCount() <= 2) continue;
      if ((status = ComputeContinuity(direction, &least, codes)) != kGxSuccess) return status;
      for (uint32_t i = 1; i + 1 < knots.GetCount() && i < codes.GetCount(); ++i) {
        if (static_cast<uint32_t>(codes[i]) >= kGxContinuityC1) continue;
        if ((status = AddCrossings(uvCurve, interval, direction, knots[i], splits)) != kGxSuccess) return status;
      }
    }
    return kGxSuccess;
  }
  // Surfaces evaluated elsewhere: the uv curve's own breaks.
  if (!uvCurve.IsKindOf(kGxClassBSplineCurve)) return kGxSuccess;
  const auto& spline = static_cast<const GxBSplineCurve&>(uvCurve);
  GxTA<double> knots;
  GxTA<GxContinuityType> codes;
  uint32_t least = 0;
  GxStatus status = spline.GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  if ((status = spline.ComputeKnotContinuity(&least, codes)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < knots.GetCount() && i < codes.GetCount(); ++i) {
    if (static_cast<uint32_t>(codes[i]) < kGxContinuityC1) InsertSplit(splits, knots[i]);
  }
  return kGxSuccess;
}

GxStatus GxSurface::CreateCurveFromUVCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& uvCurve,
                                           const GxExtent1d& interval, double tolerance, double* deviation,
                                           GxBSplineCurve** curve, bool noSplit) const {
  if (curve == nullptr || deviation == nullptr) return kGxBadArgument;
  *curve = nullptr;
  *deviation = 0.0;
  if (interval.IsEmpty() || !std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax) ||
      !(tolerance > 0.0) || !std::isfinite(tolerance))
    return kGxBadArgument;

  if (GxBSplineCurve* iso = IsoLineImage(*this, context, domain, uvCurve, interval, tolerance)) {
    *curve = iso;
    return kGxSuccess;
  }

  GxTA<double> splits;
  splits.Add(interval.m_dMin);
  splits.Add(interval.m_dMax);
  GxStatus status = kGxSuccess;
  if (!noSplit && (status = CollectUVCurveSplits(uvCurve, interval, splits)) != kGxSuccess) return status;
  GxTA<double> bounded;
  RestrictSplits(splits, interval.m_dMin, interval.m_dMax, bounded);
  if (bounded.GetCount() < 2) bounded.Add(interval.m_dMax);

  // The wrappers evaluate through the two objects without owning them.
  auto* uv = const_cast<GxCurve*>(&uvCurve);
  auto* self = const_cast<GxSurface*>(this);
  GxTA<double> uvKnots;
  if ((status = uvCurve.GetKnots(uvKnots, nullptr)) != kGxSuccess) return status;
  PieceList pieces;
  for (uint32_t i = 1; i < bounded.GetCount(); ++i) {
    const double a = bounded[i - 1], b = bounded[i];
    if (!(b - a >= kSplitGap)) continue;  // a piece too short to approximate
    GxVector3d at[2];
    if ((status = uvCurve.Evaluate(a + kSplitGap, 1, true, at)) != kGxSuccess) return status;
    GxExtent2d smooth = GetSmoothSubdomainAt(kGxContinuityC1, at[0].x, at[0].y, at[1].x, at[1].y);
    if (smooth.UMin() == smooth.UMax()) smooth = GetNaturalUVDomain();
    const double du = smooth.UMax() - smooth.UMin(), dv = smooth.VMax() - smooth.VMin();
    if (!(du * du + dv * dv >= 1e-24)) return kGxBadArgument;
    const GxCrvOnSurf onSurface(uv, self, &smooth, false);
    GxTA<double> breaks;
    breaks.Add(a);
    for (uint32_t k = 0; k < uvKnots.GetCount(); ++k) {
      if (uvKnots[k] - a >= kSplitGap && b - uvKnots[k] >= kSplitGap) breaks.Add(uvKnots[k]);
    }
    breaks.Add(b);
    GxBSplineCurve* piece = nullptr;
    double reached = 0.0;
    status = onSurface.ApproximateByBSpline(context, nullptr, breaks, tolerance, &reached, &piece);
    if (status != kGxSuccess) {
      DeleteCurve(piece);
      return status;
    }
    if (piece == nullptr) return kGxOutOfMemory;
    const uint32_t before = pieces.curves.GetCount();
    pieces.curves.Add(piece);
    if (pieces.curves.GetCount() == before) {
      DeleteCurve(piece);
      return kGxOutOfMemory;
    }
    if (reached > *deviation) *deviation = reached;
  }

  if (pieces.curves.GetCount() == 0) {
    // Every piece too short: the curve is one surface point.
    GxVector3d uvPoint, point;
    const double middle =
        std::fmin(std::fmax(0.5 * (interval.m_dMin + interval.m_dMax), interval.m_dMin), interval.m_dMax);
    if ((status = uvCurve.EvaluatePoint(middle, &uvPoint)) != kGxSuccess) return status;
    if ((status = EvaluatePoint(uvPoint.x, uvPoint.y, &point)) != kGxSuccess) return status;
    GxBSplineCurve* made = nullptr;
    if ((status = GxBSplineCurve::CreatePointCurve(context, 3, point, made)) != kGxSuccess) return status;
    if ((status = made->Reparametrize(interval)) != kGxSuccess) {
      DeleteCurve(made);
      return status;
    }
    *curve = made;
    return kGxSuccess;
  }
  if (pieces.curves.GetCount() == 1) {
    *curve = pieces.curves[0];
    pieces.curves.SetSize(0);
    return kGxSuccess;
  }
  // The composite takes the pieces and releases them with itself.
  GxTA<const GxCurve*> members;
  for (uint32_t i = 0; i < pieces.curves.GetCount(); ++i) members.Add(pieces.curves[i]);
  if (members.GetCount() != pieces.curves.GetCount()) return kGxOutOfMemory;
  const uint32_t closed = uvCurve.IsClosed(interval, tolerance) ? 1u : 0u;
  auto* chain = new (context) GxCompositeCurve(3, members, closed, nullptr, nullptr);
  if (chain == nullptr) return kGxOutOfMemory;
  if (!chain->IsValid()) {
    delete chain;
    return kGxOutOfMemory;
  }
  pieces.curves.SetSize(0);
  GxBSplineCurve* joined = nullptr;
  status = chain->ConvertToBSpline(context, joined);
  delete chain;
  if (status != kGxSuccess) {
    DeleteCurve(joined);
    return status;
  }
  *curve = joined;
  return kGxSuccess;
}
