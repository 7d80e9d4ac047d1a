// Iso-curves of surfaces as B-spline curves: the approximation every kind
// has, and the exact extraction from a B-spline net.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwSurfaceSegments.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

// The general surface has no knots to give: the lists come back empty with an error, which the
// general approximation below passes on to its caller.
GxStatus GxSurface::GetKnots(uint32_t, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const {
  knots.SetSize(0);
  if (multiplicities != nullptr) multiplicities->SetSize(0);
  return kGxBadArgument;
}

namespace {

// Fits the break list to [lo, hi]: breaks at or beyond the ends give way to
// the ends themselves, unless one already lies on them.
void FitBreaks(GxTA<double>& breaks, double lo, double hi) {
  while (breaks.GetCount() > 1 && breaks[0] <= lo + 1e-12) breaks.RemoveAt(0, 1);
  // With breaks 0, 1, 2, 3 and the range [0.5, 2.5], the 0 is dropped and 0.5 put in front, then
  // the 3 is dropped and 2.5 appended: 0.5, 1, 2, 2.5. The loops stop at one remaining break, so
  // the list is never indexed while empty.
  if (!(breaks.GetCount() >= 2 && std::fabs(breaks[0] - lo) < 1e-12)) breaks.InsertAt(0, lo);
  while (breaks.GetCount() > 1 && breaks[breaks.GetCount() - 1] >= hi) breaks.RemoveAt(breaks.GetCount() - 1, 1);
  if (!(breaks.GetCount() >= 2 && std::fabs(breaks[breaks.GetCount() - 1] - hi) < 1e-12)) breaks.Add(hi);
}

}  // namespace

// Wraps the iso-line as a curve and fits a B-spline to it, with the knots of the running direction
// as breaks. Direction 0 holds u at the value and runs along v; direction 1 does the opposite.
GxStatus GxSurface::CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value,
                                                double tolerance, GxBSplineCurve** curve,
                                                const GxExtent2d* extent) const {
  if (curve == nullptr || !std::isfinite(value) || !std::isfinite(tolerance) || tolerance < 0.0)
    return kGxBadArgument;
  const GxExtent2d domain = GetNaturalUVDomain();
  // The degeneracy test is made at the middle of the running direction, with the fixed parameter
  // at the value.
  double u = 0.5 * (domain.UMin() + domain.UMax()), v = 0.5 * (domain.VMin() + domain.VMax());
  (direction == 0 ? u : v) = value;
  uint32_t collapsed = 0;
  // When the running direction is the collapsed one, the iso-line shrinks to a point and there is
  // no curve to fit.
  if (IsDegenerateAt(u, v, &collapsed, nullptr, false) == 1 && collapsed != direction) return kGxBadArgument;

  const GxIsoCurve iso(this, direction, value, 1);
  GxExtent1d interval;
  iso.GetNaturalInterval(&interval);
  // A tolerance of zero asks for one scaled to the curve: 1e-4 of its approximate length, so 0.005
  // for a length of 50.
  if (tolerance == 0.0) tolerance = iso.ApproximateLength(interval, 5) * 1e-6 * 100.0;
  if (!(tolerance > 0.0)) return kGxBadArgument;  // a curve without length

  GxTA<double> breaks;
  // The curve runs along the direction that is not fixed, so the breaks come from that one.
  GxStatus status = GetKnots(direction == 0 ? 1 : 0, breaks, nullptr);
  if (status != kGxSuccess) return status;
  if (extent != nullptr) {
    const double lo = direction == 0 ? extent->VMin() : extent->UMin();
    const double hi = direction == 0 ? extent->VMax() : extent->UMax();
    if (!(lo <= hi)) return kGxBadArgument;
    // Breaks are cut to the extent's running direction, which also limits the fitted curve; a span
    // below 1e-12 is refused afterwards.
    FitBreaks(breaks, lo, hi);
    if (!(breaks[breaks.GetCount() - 1] - breaks[0] >= 1e-12))
      return kGxBadArgument;
  }
  double deviation = 0.0;
  return iso.ApproximateByBSpline(context, nullptr, breaks, tolerance, &deviation, curve);
}

// Cuts the curve straight out of the net. The tolerance is used just by the power-basis branch,
// which falls back to the general approximation.
GxStatus GxBSplineSurface::CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value,
                                                       double tolerance, GxBSplineCurve** curve,
                                                       const GxExtent2d* extent) const {
  if (curve == nullptr || !std::isfinite(value) || direction > 1) return kGxBadArgument;
  // The net of a power-basis patch holds coefficients, from which no iso
  // net is cut: the curve is approximated from the evaluated patch.
  if (IsPowerBasis()) return GxSurface::CreateIsoCurveApproximation(context, direction, value, tolerance, curve, extent);
  const GwSurface* data = GetSurfaceData();
  if (data == nullptr || data->net == nullptr || data->knotsU == nullptr || data->knotsV == nullptr)
    return kGxBadArgument;
  const GxExtent2d natural = GetNaturalUVDomain();
  // The extent bounds the fixed value here and does not shorten the curve, which keeps the whole
  // running direction of the net. A caller that wants a piece has to trim it, as
  // CreateIsoCurveToBoundary does.
  const GxExtent2d range = extent != nullptr ? *extent : natural;
  const double lo = direction == 0 ? range.UMin() : range.VMin();
  const double hi = direction == 0 ? range.UMax() : range.VMax();
  if (!(lo <= hi)) return kGxBadArgument;
  if (value < lo || value > hi) {
    // A value just outside is taken on the bound; farther out the curve
    // would need an extension of the surface.
    if (std::fabs(value - lo) >= 1e-6 && std::fabs(value - hi) >= 1e-6) return kGxBadArgument;
    // Over [0, 1] a value of 1.0000005 becomes 1, while 1.00001 has already been refused.
    value = std::fabs(value - lo) < std::fabs(value - hi) ? lo : hi;
  }
  // The net holds only the natural domain.
  const double nlo = direction == 0 ? natural.UMin() : natural.VMin();
  const double nhi = direction == 0 ? natural.UMax() : natural.VMax();
  // A given extent may be wider than the net: with an extent up to 2 and a natural domain up to 1,
  // the value 1.5 is taken at 1.
  value = std::clamp(value, nlo, nhi);

  const bool fixedU = direction == 0;
  // With u fixed the curve runs along v and so takes the column count, the degree q and the v
  // knots; with v fixed, their counterparts in u.
  const uint32_t last = fixedU ? data->net->lastColumn : data->net->lastRow;
  const uint16_t degree = fixedU ? data->q : data->p;
  const uint32_t lastKnot = fixedU ? data->knotsV->m : data->knotsU->m;
  // The record belongs to this method until the curve is made from it, so both failures in between
  // must free it.
  GwCurve* record = GwAllocCurve(last, degree, lastKnot, context);
  if (record == nullptr) return kGxOutOfMemory;
  if (GwExtractIsoCurve(data, value, fixedU ? 2 : 1, record) != 0) {
    GxFree(record);
    return kGxBadArgument;
  }
  GxBSplineCurve* made = new (context) GxBSplineCurve(record, 3, 0);
  if (made == nullptr) {
    GxFree(record);
    return kGxOutOfMemory;
  }
  *curve = made;
  return kGxSuccess;
}

// Builds the piece from (a, b) to the upper or lower bound of the running direction, either as a
// straight line in the parameter plane or as a curve in space. Both forms start at (a, b) and end
// on the bound.
GxStatus GxSurface::CreateIsoCurveToBoundary(GxContext* context, const GxExtent2d& extent, double a, double b,
                                             bool parameterLine, bool towardUpper, uint32_t direction,
                                             double tolerance, GxCurve** curve) const {
  if (curve == nullptr || !std::isfinite(a) || !std::isfinite(b)) return kGxBadArgument;
  *curve = nullptr;
  const double lo = direction == 0 ? extent.VMin() : extent.UMin();
  const double hi = direction == 0 ? extent.VMax() : extent.UMax();
  const double bound = towardUpper ? hi : lo;
  if (parameterLine) {
    const GxVector3d start{a, b, 0.0};
    // For direction 0, (0.3, 0.2) and an upper v of 1 the line runs to (0.3, 1). The start is used
    // as given here, whereas the space curve clamps it.
    const GxVector3d end = direction == 0 ? GxVector3d{a, bound, 0.0} : GxVector3d{bound, b, 0.0};
    GxBSplineCurve* line = nullptr;
    const GxStatus status = GxBSplineCurve::CreateLine(context, 2, start, end, line);
    if (status != kGxSuccess) return status;
    if (line == nullptr) return kGxOutOfMemory;
    *curve = line;
    return kGxSuccess;
  }
  const double u = std::clamp(a, extent.UMin(), extent.UMax()), v = std::clamp(b, extent.VMin(), extent.VMax());
  const double from = direction == 0 ? v : u;
  GxExtent1d range;
  range.Add(from);
  range.Add(bound);
  // A start already on the bound leaves no length for a curve.
  if (!(range.m_dMax > range.m_dMin)) return kGxDegenerate;
  GxBSplineCurve* iso = nullptr;
  GxStatus status = CreateIsoCurveApproximation(context, direction, direction == 0 ? u : v, tolerance, &iso, &extent);
  if (status != kGxSuccess) return status;
  if (iso == nullptr) return kGxOutOfMemory;
  GxExtent1d reversed;
  status = iso->Trim(range);
  // The iso-curve runs towards growing parameters, so a piece meant for the lower bound is turned
  // round to begin at the start point.
  if (status == kGxSuccess && !towardUpper) status = iso->Reverse(range, &reversed);
  if (status != kGxSuccess) {
    delete iso;
    return status;
  }
  *curve = iso;
  return kGxSuccess;
}
