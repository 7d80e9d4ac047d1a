/*
 * Gives a kernel curve the library's curve interface by putting two optional-looking but distinct
 * layers around it: a parameter map from the library's t to the kernel's s, and a scaled placement
 * from kernel space to library space. A query maps its input inward, calls one of the virtual
 * kernel operations, and maps the answer outward again. The map is required, and most work stops
 * with kGxOutOfMemory without it; a missing placement means identity. The kernel operations at the
 * end of the file are defaults that subclasses replace, and several queries fall back on the
 * library's generic algorithms when they fail. Changes to the map or placement made by the editing
 * methods run inside GxNotifyAroundChange.
 */
#include "geomlib/adapters/GxQmCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/adapters/GxQmSubTrimCurve.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxChangeEvents.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxSortPairsByKey.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The highest derivative order EvaluateWithTolerance accepts; a caller's array then holds ten
// vectors, the point included.
constexpr uint32_t kMaxOrder = 9;
const GxScaledPlacement kIdentity{};

// Unit scales give sqrt(3) and not 1, which is why the callers divide by sqrt(3): for a uniform
// scale of 2 the norm is 3.464, and 3.464 / sqrt(3) is 2 again.
double stNorm(const double scales[3]) {
  return std::sqrt(scales[0] * scales[0] + scales[1] * scales[1] + scales[2] * scales[2]);
}

}  // namespace

// Makes deep copies of the map and the placement, so the two curves can be edited and destroyed
// independently. A constructor has no status to return, so a failed copy is recorded in
// m_bCopyFailed.
GxQmCurve::GxQmCurve(const GxQmCurve& source) : GxCurve(source) {
  if (source.m_pMap != nullptr && source.m_pMap->Copy(&m_pMap) != kGxSuccess) m_pMap = nullptr;
  if (source.m_pTransformation != nullptr &&
      GxScaledPlacement::Clone(*source.m_pTransformation, &m_pTransformation) != kGxSuccess)
    m_bCopyFailed = true;
  // Catches a map that was present in the source but could not be copied; a source without a map
  // is not a failure.
  if (source.m_pMap != nullptr && m_pMap == nullptr) m_bCopyFailed = true;
}

GxQmCurve::~GxQmCurve() {
  delete m_pMap;
  // The placement comes from GxScaledPlacement::Clone and is released with GxFree, while the map
  // is released with delete; the two must not be exchanged.
  GxFree(m_pTransformation);
}

// The reference points into the curve's own placement when there is one, so it is no longer valid
// after SetTransformation has replaced that placement.
const GxScaledPlacement& GxQmCurve::GetTransformation() const {
  return m_pTransformation != nullptr ? *m_pTransformation : kIdentity;
}

GxStatus GxQmCurve::SetTransformation(const GxScaledPlacement& transformation) {
  GxScaledPlacement* copy = nullptr;
  // The clone is made before the old placement is freed. A failure therefore leaves the curve
  // unchanged, and the argument may even be the curve's own placement.
  if (GxScaledPlacement::Clone(transformation, &copy) != kGxSuccess || copy == nullptr) return kGxOutOfMemory;
  GxFree(m_pTransformation);
  m_pTransformation = copy;
  return kGxSuccess;
}

// The map is copied, so the caller keeps its own. The old one is deleted only once the copy has
// succeeded.
GxStatus GxQmCurve::SetParamMap(const GxQmParam1d& map) {
  GxQmParam1d* copy = nullptr;
  const GxStatus status = map.Copy(&copy);
  if (status != kGxSuccess) return status;
  delete m_pMap;
  m_pMap = copy;
  return kGxSuccess;
}

GxStatus GxQmCurve::SetParamInterval(const GxExtent1d& interval) {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  return GxNotifyAroundChange(*this, [&] { return m_pMap->SetInterval(interval); });
}

GxStatus GxQmCurve::TrimToInterval(const GxExtent1d& interval) {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  return GxNotifyAroundChange(*this, [&] { return m_pMap->RestrictInterval(interval); });
}

GxStatus GxQmCurve::GetAngularUnitFactor(double halfTurn, double* factor) const {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  return m_pMap->GetAngularUnitFactor(halfTurn, factor);
}

// The codes are replaced, not appended to: one gap entry for each of the two knots that GetKnots
// reports, with C2 as the overall code.
GxStatus GxQmCurve::GetContinuityInfo(uint32_t* code, GxTA<GxContinuityType>& codes) const {
  codes.SetSize(0);
  codes.Add(kGxContinuityGap);
  codes.Add(kGxContinuityGap);
  if (code != nullptr) *code = kGxContinuityC2;
  return kGxSuccess;
}

// The work is turned over to the surface, over its whole natural domain, with this curve as the
// argument.
GxStatus GxQmCurve::IntersectSurface(const GxExtent1d& interval, const GxSurface& surface, double tolerance,
                                     GxSolutionArray& solutions) const {
  return surface.IntersectCurve(surface.GetNaturalUVDomain(), *this, ResolveInterval(interval), tolerance, solutions);
}

double GxQmCurve::ScaleLength() const { return stNorm(GetTransformation().m_adScales); }

// The point and derivatives come from the kernel in terms of s and are converted in two steps:
// first to derivatives by t, then into library space. The array must hold order + 1 vectors.
GxStatus GxQmCurve::EvaluateWithTolerance(double t, uint32_t order, bool side, double tolerance, bool skipClamping,
                                          GxVector3d* out) const {
  if (out == nullptr || !std::isfinite(t) || order > kMaxOrder) return kGxBadArgument;
  if (m_pMap == nullptr) return kGxOutOfMemory;
  // A parameter outside the map's interval is pulled back unless the caller asked for the
  // extension of the curve; it must happen before ToKernel, because the clamp works on t.
  if (!skipClamping && !m_pMap->ContainsParameter(t, false)) t = m_pMap->ClampParameter(t, true);
  const double s = m_pMap->ToKernel(t);
  const GxStatus status = EvaluateKernelDerivatives(s, order, side, tolerance, skipClamping, out);
  if (status != kGxSuccess) return status;
  const double a = m_pMap->GetScale();
  // Chain rule for a linear map: the k-th derivative by t is the k-th by s times the k-th power of
  // the scale. With scale -2 the first derivative is multiplied by -2 and the second by 4; the
  // point in out[0] is unaffected.
  if (a != 1.0) {
    double factor = 1.0;
    for (uint32_t k = 1; k <= order; ++k) {
      factor *= a;
      out[k] = factor * out[k];
    }
  }
  if (m_pTransformation != nullptr) {
    const GxScaledPlacement& placement = *m_pTransformation;
    const double* sc = placement.m_adScales;
    // Derivatives are directions, so they are scaled along the axes and turned by the frame as
    // vectors; only the point goes through MapPoint.
    for (uint32_t k = 1; k <= order; ++k)
      out[k] = placement.m_oFrame.TransformVector(GxVector3d{sc[0] * out[k].x, sc[1] * out[k].y, sc[2] * out[k].z});
    GxVector3d placed;
    placement.MapPoint(out[0], &placed);
    out[0] = placed;
  }
  return kGxSuccess;
}

// Takes a kernel parameter, not a library one, and returns a point in library space.
// SolvePointDistanceEx uses it to evaluate candidates without a round trip through the map.
GxStatus GxQmCurve::LibraryPointAt(double s, double tolerance, bool skipClamping, GxVector3d* point) const {
  const GxStatus status = EvaluateKernelPoint(s, tolerance, skipClamping, point);
  if (status != kGxSuccess) return status;
  if (m_pTransformation != nullptr) {
    GxVector3d placed;
    m_pTransformation->MapPoint(*point, &placed);
    *point = placed;
  }
  return kGxSuccess;
}

GxStatus GxQmCurve::EvaluatePointWithTolerance(double t, double tolerance, bool skipClamping, GxVector3d* out) const {
  if (out == nullptr || !std::isfinite(t)) return kGxBadArgument;
  if (m_pMap == nullptr) return kGxOutOfMemory;
  if (!skipClamping && !m_pMap->ContainsParameter(t, false)) t = m_pMap->ClampParameter(t, true);
  return LibraryPointAt(m_pMap->ToKernel(t), tolerance, skipClamping, out);
}

GxStatus GxQmCurve::Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const {
  return EvaluateWithTolerance(t, derivatives, side, kGxQmEvaluationTolerance, false, out);
}

GxStatus GxQmCurve::EvaluatePoint(double t, GxVector3d* point) const {
  return EvaluatePointWithTolerance(t, kGxQmEvaluationTolerance, false, point);
}

GxStatus GxQmCurve::EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                                     GxVector3d* out, bool) const {
  return EvaluateWithTolerance(t, derivatives, side, tolerance, allowOutside, out);
}

GxStatus GxQmCurve::EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                          bool) const {
  return EvaluatePointWithTolerance(t, tolerance, allowOutside, out);
}

// Without a map the result is a default interval, not an error.
GxExtent1d* GxQmCurve::GetNaturalInterval(GxExtent1d* interval) const {
  *interval = m_pMap != nullptr ? m_pMap->GetInterval() : GxExtent1d{};
  return interval;
}

GxStatus GxQmCurve::GetKnots(GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  const GxExtent1d natural = m_pMap->GetInterval();
  knots.Add(natural.m_dMin);
  knots.Add(natural.m_dMax);
  if (multiplicities != nullptr) {
    multiplicities->Add(1);
    multiplicities->Add(1);
  }
  return kGxSuccess;
}

// The new placement is composed on a local copy, so a failed Compose leaves the curve as it was.
GxStatus GxQmCurve::Transform(const GxAxis2Placement& frame, const double* scale) {
  return GxNotifyAroundChange(*this, [&] {
    GxScaledPlacement composed = GetTransformation();
    const GxStatus status = composed.Compose(frame, scale);
    if (status != kGxSuccess) return status;
    return SetTransformation(composed);
  });
}

// Kernel volumes are gathered in kernel space and placed once at the end. An interval on a
// periodic curve can map to more than one kernel piece, and the volume has to cover them all.
GxStatus GxQmCurve::ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box,
                                          GxParallelepiped* volume) const {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  const GxExtent1d range = ResolveInterval(interval);
  GxExtent1d buffer[2];
  GxTA<GxExtent1d> pieces(buffer, 2);
  GxStatus status = m_pMap->IntervalToKernel(range, pieces);
  if (status != kGxSuccess) return status;
  if (pieces.GetCount() == 0) return kGxBadArgument;
  GxParallelepiped total;
  for (uint32_t i = 0; i < pieces.GetCount(); ++i) {
    GxParallelepiped piece;
    if ((status = ComputeKernelBoundingVolume(pieces[i], &piece)) != kGxSuccess) return status;
    if (i == 0) {
      total = piece;
      continue;
    }
    GxVector3d corners[8];
    if ((status = piece.GetCorners(corners)) != kGxSuccess) return status;
    // The first piece's volume is the start, and it grows by the eight corners of each later one,
    // so it encloses both.
    for (const GxVector3d& corner : corners) total.AddPoint(corner);
  }
  // The placement also produces the box, from the mapped volume; the code below serves only curves
  // without a placement.
  if (m_pTransformation != nullptr) return m_pTransformation->MapBoundingVolume(total, box, volume);
  if (box != nullptr) {
    GxVector3d corners[8];
    if ((status = total.GetCorners(corners)) != kGxSuccess) return status;
    *box = GxExtent3d{};
    for (const GxVector3d& corner : corners) box->Add(corner);
  }
  if (volume != nullptr) *volume = total;
  return kGxSuccess;
}

// Only the dimension is changed; the map, the placement and the kernel geometry stay as they are.
// ConvertToBSpline reads the dimension later to decide whether its result is to be made 2D.
GxStatus GxQmCurve::ConvertTo2d() {
  SetDimension(2);
  return kGxSuccess;
}

GxStatus GxQmCurve::ConvertTo3d() {
  SetDimension(3);
  return kGxSuccess;
}

// A concrete curve has to override this; CreateUnscaledCopy depends on it and passes this status
// on otherwise.
GxStatus GxQmCurve::Copy(GxContext*, GxCurve**) const { return kGxNotAvailable; }

// Turns kernel candidates into matching lists of s and t, sorted by t. The map must exist, which
// the caller has checked. A candidate at the seam of a periodic curve yields two entries, so that
// a foot there can be found from either end of the interval.
GxStatus GxQmCurve::MapKernelParameters(const GxTA<double>& kernel, GxTA<double>& s, GxTA<double>& t,
                                        double tolerance) const {
  s.SetSize(0);
  t.SetSize(0);
  const GxQmPeriodicParam1d* periodic =
      m_pMap->IsPeriodic() ? static_cast<const GxQmPeriodicParam1d*>(m_pMap) : nullptr;
  // The seam is recognised by distance in space rather than by parameter: a candidate whose point
  // lies within the tolerance of the seam point counts as being on it.
  GxVector3d seam{};
  GxStatus status = kGxSuccess;
  if (periodic != nullptr &&
      (status = EvaluateKernelPoint(periodic->GetImageStart(), tolerance / 2, false, &seam)) != kGxSuccess)
    return status;
  for (uint32_t i = 0; i < kernel.GetCount(); ++i) {
    double si = kernel[i];
    if (periodic == nullptr) {
      s.Add(si);
      t.Add(m_pMap->FromKernel(si, nullptr, nullptr));
      continue;
    }
    GxVector3d p;
    if ((status = EvaluateKernelPoint(si, tolerance / 2, false, &p)) != kGxSuccess) return status;
    if ((p - seam).Length() > tolerance) {
      s.Add(si);
      t.Add(m_pMap->FromKernel(si, nullptr, nullptr));
      continue;
    }
    // On the seam: both ends of the period.
    si = periodic->ShiftKernelParameter(si, false);
    s.Add(si);
    t.Add(m_pMap->FromKernel(si, nullptr, nullptr));
    const double A = periodic->GetOrigin(), P = periodic->GetKernelPeriod();
    double B = periodic->GetImageStart();
    // Brings the image start into the period that begins at the origin. With origin 0 and period
    // 6, an image start of -1 becomes 5.
    if (P > 0.0) B -= std::floor((B - A) / P) * P;
    // Picks the opposite end. With image start 0 and period 6, a candidate at 0 gets the partner
    // 6, and one at 6 gets the partner 0.
    const double other = si < periodic->GetImageStart() + P / 2 ? B + P : B;
    s.Add(other);
    t.Add(m_pMap->FromKernel(other, nullptr, nullptr));
  }
  // In t order, each s moving with its t.
  return GxSortByKey(t, s);
}

// Candidates are found in kernel space, then measured in library space, fitted into the interval,
// cut by the rules of the problem type and returned in parameter order. Problem types other than
// the three handled here go to the library.
GxStatus GxQmCurve::SolvePointDistanceEx(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                         double tolerance, const double* bound, uint32_t maxSolutions,
                                         bool allowOutside, GxSolutionArray& solutions) const {
  solutions.Empty();
  if (m_pMap == nullptr) return kGxOutOfMemory;
  // The comparison is negated so that a NaN tolerance is refused along with a negative one.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !(tolerance >= 0.0) ||
      !std::isfinite(tolerance) || (bound != nullptr && !std::isfinite(*bound)))
    return kGxBadArgument;
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return kGxBadArgument;
  // maxSolutions serves as a switch here: 0 keeps at most the nearest record, and any other value
  // sets no limit of its own.
  const uint32_t mode = maxSolutions == 0 ? 0 : 1;
  if (type != kGxProblemNearest0 && type != kGxProblemNearest && type != kGxProblemAllFeet)
    return GxCurve::SolvePointDistance(range, type, point, tolerance, bound, nullptr, maxSolutions, solutions);
  if (type == kGxProblemNearest0) tolerance /= std::numbers::sqrt2;

  GxVector3d local = point;
  double kernelTolerance = tolerance;
  double kernelBound = bound != nullptr ? *bound : 0.0;
  if (m_pTransformation != nullptr) {
    m_pTransformation->MapPointToLocal(point, &local);
    const double norm = ScaleLength();
    // The tolerance and the bound are divided by this scale below, so a placement that shrinks the
    // curve to nothing is refused.
    if (!(norm > 1e-12)) return kGxDegenerate;
    // Lengths are brought to kernel size: with a uniform scale of 2 the norm is 2 sqrt(3), so a
    // tolerance of 0.01 becomes 0.005 and a bound of 4 becomes 2.
    kernelTolerance = std::numbers::sqrt3 * tolerance / norm;
    kernelBound /= norm / std::numbers::sqrt3;
  }
  double buffer[8];
  GxTA<double> kernel(buffer, 8);
  GxStatus status = ProjectPointToKernelCandidates(type, local, kernelTolerance / 2, allowOutside, mode, kernel,
                                                   bound != nullptr ? &kernelBound : nullptr);
  // A failure here, including the default kGxNotAvailable of a subclass without its own
  // projection, is not reported; the library's solver takes over in library space.
  if (status != kGxSuccess)
    return GxCurve::SolvePointDistance(range, type, point, tolerance / 2, bound, nullptr, maxSolutions, solutions);
  if (kernel.GetCount() == 0) return kGxSuccess;

  GxTA<double> s, t, distances;
  if ((status = MapKernelParameters(kernel, s, t, kernelTolerance)) != kGxSuccess) return status;
  const double a = range.m_dMin, b = range.m_dMax;
  double period = 0.0;
  // The period is used as a divisor below, so a map without a positive one is treated as not
  // periodic.
  const bool periodic = m_pMap->IsPeriodic() && m_pMap->GetPeriod(&period) == kGxSuccess && period > 0.0;
  uint32_t i = 0;
  // After each turn distances has exactly i entries, matching the first i of t. An entry that is
  // removed leaves i where it is, so the one that moves into its place is examined next.
  while (i < t.GetCount()) {
    GxVector3d p;
    if ((status = LibraryPointAt(s[i], kernelTolerance / 2, allowOutside, &p)) != kGxSuccess) return status;
    if (allowOutside || (a <= t[i] && t[i] <= b)) {
      // The distance is measured to the original point in library space, not to local, because the
      // placement may scale the axes differently.
      distances.Add((p - point).Length());
      ++i;
      continue;
    }
    if (type == kGxProblemAllFeet) {
      t.SetSize(i);
      s.SetSize(i);
      break;
    }
    double moved = t[i];
    if (!periodic) {
      moved = std::clamp(moved, a, b);
    } else {
      // Shifts by whole periods into the period starting at a. For the interval [0, 2] and period
      // 6, a parameter of -1 becomes 5.
      moved -= std::floor((moved - a) / period) * period;
      const bool whole = std::fabs((b - a) - period) < (std::fabs(b - a) + 1.0) * 1e-12;
      // Still outside, so the nearer end around the circle is taken: 5 is 1 away from 0 through
      // the seam and 3 away from 2, which gives 0. An interval that spans the whole period needs
      // no such choice.
      if (!whole && !(a <= moved && moved <= b)) moved = period - (moved - a) < std::fabs(moved - b) ? a : b;
    }
    t[i] = moved;
    // The parameter has moved and no longer belongs to s[i], so the point is evaluated afresh from
    // t.
    if ((status = EvaluatePointWithTolerance(moved, tolerance / 2, false, &p)) != kGxSuccess) return status;
    // Two candidates, such as the pair from a seam, can be moved onto the same parameter; one is
    // removed before its distance is added, which keeps the lists in step.
    if (t.GetCount() == 2 && t[0] == t[1]) {
      t.RemoveAt(i, 1);
      s.RemoveAt(i, 1);
      continue;
    }
    distances.Add((p - point).Length());
    ++i;
  }
  // Nearest first, each t moving with its distance.
  if ((status = GxSortByKey(distances, t)) != kGxSuccess) return status;
  uint32_t keep = distances.GetCount();
  if (mode == 0 && keep > 1) keep = 1;
  if (type == kGxProblemNearest) {
    // The distances ascend, so the first that fails ends the list. With tolerance 0.1, distances
    // 1.0, 1.05 and 1.3 keep two records; a nearest distance above the bound plus the tolerance
    // keeps none.
    for (uint32_t k = 0; k < keep; ++k)
      if ((bound != nullptr && distances[k] > *bound + tolerance) || distances[k] - distances[0] > tolerance) {
        keep = k;
        break;
      }
  } else if (type == kGxProblemNearest0) {
    // This type accepts only points that lie on the curve within the tolerance, which was reduced
    // by sqrt(2) at the start.
    for (uint32_t k = 0; k < keep; ++k)
      if (distances[k] > tolerance) {
        keep = k;
        break;
      }
  }
  // The records in parameter order (equal parameters nearest first).
  distances.SetSize(keep);
  t.SetSize(keep);
  if ((status = GxSortByKey(t, distances)) != kGxSuccess) return status;
  for (uint32_t k = 0; k < keep; ++k) {
    GxSolution record{};
    record.kind = kGxSolutionPoint;
    record.a.value = distances[k];
    record.a.t1 = t[k];
    record.curveCount = 1;
    record.curve1 = this;
    record.paramCount = 1;
    solutions.Add(record);
  }
  return kGxSuccess;
}

GxStatus GxQmCurve::SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                       double tolerance, const double* value, const void* vectorData,
                                       uint32_t maxSolutions, GxSolutionArray& solutions) const {
  return SolvePointDistanceExtended(interval, type, point, tolerance, value, vectorData, maxSolutions, solutions,
                                    false);
}

GxStatus GxQmCurve::SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                               double tolerance, const double* value, const void* vectorData,
                                               uint32_t maxSolutions, GxSolutionArray& solutions,
                                               bool extend) const {
  if (type != kGxProblemNearest0 && type != kGxProblemNearest && type != kGxProblemAllFeet) {
    if (!extend)
      return GxCurve::SolvePointDistance(interval, type, point, tolerance, value, vectorData, maxSolutions,
                                         solutions);
    return GxCurve::SolvePointDistanceExtended(interval, type, point, tolerance, value, vectorData, maxSolutions,
                                               solutions, extend);
  }
  return SolvePointDistanceEx(interval, type, point, tolerance, value, maxSolutions, extend, solutions);
}

// Asks for the single nearest record over the interval. When none is found the outputs are left
// unwritten and the status is kGxBadArgument.
GxStatus GxQmCurve::FindNearestPoint(const GxExtent1d& interval, const GxVector3d& point, double tolerance,
                                     uint32_t* found, double* t, double* distance) const {
  GxSolutionArray solutions;
  const GxStatus status =
      SolvePointDistanceEx(interval, kGxProblemNearest, point, tolerance, nullptr, 0, false, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() != 1) return kGxBadArgument;
  if (found != nullptr) *found = 1;
  if (t != nullptr) *t = solutions[0].a.t1;
  if (distance != nullptr) *distance = solutions[0].a.value;
  return kGxSuccess;
}

bool GxQmCurve::IsSmoothlyClosed(const GxExtent1d& interval) const {
  if (m_pMap == nullptr) return false;
  double period = 0.0;
  // A periodic curve is closed when the interval is one period long, within 1e-5 of the period:
  // for period 6 a length of 5.99995 passes and 5.9999 does not. Other curves are judged by the
  // library.
  if (m_pMap->IsPeriodic() && m_pMap->GetPeriod(&period) == kGxSuccess)
    return std::fabs(ResolveInterval(interval).Length() - period) < period * 1e-5;
  return GxCurve::IsSmoothlyClosed(interval);
}

// The interval argument is ignored: the map as a whole is reversed, and the kernel geometry is
// untouched. The caller receives the map's interval after the reversal.
GxStatus GxQmCurve::Reverse(const GxExtent1d&, GxExtent1d* reversed) {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  const GxStatus status = GxNotifyAroundChange(*this, [&] { return m_pMap->Reverse(); });
  if (status == kGxSuccess && reversed != nullptr) *reversed = m_pMap->GetInterval();
  return status;
}

GxStatus GxQmCurve::Reparametrize(const GxExtent1d& interval) {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  return GxNotifyAroundChange(*this, [&] { return m_pMap->Reparametrize(interval); });
}

void GxQmCurve::GetEndPoints(GxVector3d* start, GxVector3d* end, double* startParameter,
                             double* endParameter) const {
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  if (start != nullptr) EvaluatePoint(natural.m_dMin, start);
  if (end != nullptr) EvaluatePoint(natural.m_dMax, end);
  if (startParameter != nullptr) *startParameter = natural.m_dMin;
  if (endParameter != nullptr) *endParameter = natural.m_dMax;
}

// Grows the curve to cover the union of its present interval and the requested one; a request
// already inside returns without a change to the interval.
GxStatus GxQmCurve::ExtendToInterval(const GxExtent1d& interval, const uint8_t* periodicity) {
  if (m_pMap == nullptr) return kGxOutOfMemory;
  if (interval.IsEmpty()) return kGxBadArgument;
  GxStatus status = kGxSuccess;
  // Done first so that the interval and the periodicity read below already reflect it.
  if (periodicity != nullptr && (status = SetPeriodicity(*periodicity)) != kGxSuccess) return status;
  const GxExtent1d natural = m_pMap->GetInterval();
  const double a = natural.m_dMin, b = natural.m_dMax;
  const double tolerance = (std::fabs(a) + 1.0 + std::fabs(b)) * 1e-12;
  if (interval.m_dMin >= a - tolerance && interval.m_dMax <= b + tolerance) return kGxSuccess;
  GxExtent1d target{std::min(a, interval.m_dMin), std::max(b, interval.m_dMax)};
  double period = 0.0;
  // A union longer than the period is not used. With natural interval [0, 2], period 4 and request
  // [1, 5], the union [0, 5] is too long, so the target is the request itself, which is one whole
  // period.
  if (m_pMap->IsPeriodic() && m_pMap->GetPeriod(&period) == kGxSuccess &&
      target.Length() > period + (std::fabs(period) + 1.0) * 1e-12) {
    target = interval;
    if (std::fabs(interval.Length() - period) >= (std::fabs(b - a) + 1.0) * 1e-12) target.Add(a + period);
  }
  GxExtent1d buffer[2];
  GxTA<GxExtent1d> pieces(buffer, 2);
  if ((status = m_pMap->IntervalToKernel(target, pieces)) != kGxSuccess) return status;
  GxExtent1d hull;
  for (uint32_t i = 0; i < pieces.GetCount(); ++i) {
    hull.Add(pieces[i].m_dMin);
    hull.Add(pieces[i].m_dMax);
  }
  return GxNotifyAroundChange(*this, [&] {
    // The kernel curve has to cover the range before the map is allowed to refer to it; if it
    // cannot be extended, the map keeps its interval.
    const GxStatus extended = ExtendKernelDomain(hull);
    if (extended != kGxSuccess) return extended;
    return m_pMap->SetInterval(target);
  });
}

// Converts the kernel pieces of the interval, joins them, and carries the result back to library
// parameter and space. If a piece cannot be converted or joined, the whole interval is
// approximated generically instead, when allowGeneric permits it. The caller owns the curve that
// is returned.
GxStatus GxQmCurve::ConvertToBSpline(GxContext* context, const GxExtent1d* interval, double tolerance,
                                     bool allowGeneric, double* error, GxBSplineCurve** curve) const {
  if (curve == nullptr || !(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  *curve = nullptr;
  if (m_pMap == nullptr) return kGxOutOfMemory;
  const GxExtent1d range = interval != nullptr ? *interval : m_pMap->GetInterval();
  if (range.IsEmpty()) return kGxBadArgument;
  GxExtent1d buffer[2];
  GxTA<GxExtent1d> pieces(buffer, 2);
  GxStatus status = m_pMap->IntervalToKernel(range, pieces);
  if (status != kGxSuccess) return status;
  // A whole period that starts away from the origin maps to the canonical
  // period as one interval; the form must start where the interval does.
  if (m_pMap->IsPeriodic() && pieces.GetCount() == 1) {
    const auto* periodic = static_cast<const GxQmPeriodicParam1d*>(m_pMap);
    const double A = periodic->GetOrigin(), P = periodic->GetKernelPeriod();
    const double start = periodic->WrapKernelParameter(m_pMap->ToKernel(range.m_dMin), true);
    // With origin 0 and period 6, a whole period starting at 2 arrives as [0, 6] and is replaced
    // by [2, 6] followed by [0, 2]. A start at the origin itself needs no split.
    if (std::fabs(pieces[0].Length() - P) < (std::fabs(P) + 1.0) * 1e-12 &&
        std::fabs(start - A) > (std::fabs(A) + 1.0) * 1e-12 && start < A + P) {
      pieces.SetSize(0);
      pieces.Add(GxExtent1d{start, A + P});
      pieces.Add(GxExtent1d{A, start});
    }
  }
  const double norm = ScaleLength();
  // For a uniform scale of 2 the kernel form must be twice as accurate, because placing it doubles
  // its error. A vanishing scale keeps the tolerance as given, which avoids a division by zero.
  const double kernelTolerance = norm > 1e-12 ? std::numbers::sqrt3 * tolerance / norm : tolerance;
  GxBSplineCurve* result = nullptr;
  double reached = 0.0;
  bool kernelForm = pieces.GetCount() != 0;
  for (uint32_t i = 0; kernelForm && i < pieces.GetCount(); ++i) {
    GxBSplineCurve* piece = nullptr;
    double pieceError = 0.0;
    if (ConvertKernelToBSpline(context, pieces[i], kernelTolerance, &pieceError, &piece) != kGxSuccess ||
        piece == nullptr) {
      delete piece;
      kernelForm = false;
      break;
    }
    reached = std::max(reached, pieceError);
    if (result == nullptr) {
      result = piece;
      continue;
    }
    const GxStatus joined = result->JoinWith(1, *piece, 0);
    // The piece is freed whether or not the join worked; after a failed join the partial result is
    // dropped below.
    delete piece;
    if (joined != kGxSuccess) kernelForm = false;
  }
  if (!kernelForm) {
    delete result;
    result = nullptr;
    if (!allowGeneric) return kGxBadArgument;
    // The approximation samples this curve through its library interface, so its result already
    // has the right parameter and placement and returns without the steps that follow.
    const GxQmSubTrimCurve part(*this, range);
    GxTA<double> breaks;
    breaks.Add(range.m_dMin);
    breaks.Add(range.m_dMax);
    double deviation = 0.0;
    if ((status = part.ApproximateByBSpline(context, nullptr, breaks, tolerance, &deviation, &result)) != kGxSuccess) {
      delete result;
      return status;
    }
    if (result == nullptr) return kGxBadArgument;
    if (error != nullptr) *error = deviation;
    *curve = result;
    return kGxSuccess;
  }
  // Back to the library parameter and space.
  GxExtent1d natural;
  result->GetNaturalInterval(&natural);
  // The kernel form runs with ascending s, which is descending t when the scale is negative. It
  // must be turned before Reparametrize, or its ends would be assigned to the wrong ends of the
  // range.
  if (m_pMap->GetScale() < 0.0 && (status = result->Reverse(natural, nullptr)) != kGxSuccess) {
    delete result;
    return status;
  }
  // The steps run in this order and stop at the first failure, which also frees the result.
  if ((status = result->Reparametrize(range)) != kGxSuccess ||
      (m_pTransformation != nullptr &&
       (status = result->Transform(m_pTransformation->m_oFrame, m_pTransformation->m_adScales)) != kGxSuccess) ||
      (GetDimension() == 2 && (status = result->ConvertTo2d()) != kGxSuccess)) {
    delete result;
    return status;
  }
  // The reverse of the tolerance conversion above: a kernel error of 0.001 under a uniform scale
  // of 2 is reported as 0.002.
  if (error != nullptr) *error = reached * norm / std::numbers::sqrt3;
  *curve = result;
  return kGxSuccess;
}

// Tests eleven evenly spaced points, both ends included, so it is a sampled answer and not a proof
// for the points between them.
GxStatus GxQmCurve::IsOnPlane(const GxVector3d& planePoint, const GxVector3d& normal, double tolerance,
                              uint32_t* result, double* deviation) const {
  if (result == nullptr || deviation == nullptr) return kGxBadArgument;
  if (m_pMap == nullptr) return kGxOutOfMemory;
  const GxExtent1d natural = m_pMap->GetInterval();
  const double step = natural.Length() / 10.0;
  double largest = 0.0;
  for (uint32_t i = 0; i <= 10; ++i) {
    GxVector3d p, foot;
    GxStatus status = EvaluatePoint(natural.m_dMin + i * step, &p);
    if (status != kGxSuccess) return status;
    if ((status = GxProjectPointOnPlane(p, planePoint, normal, &foot)) != kGxSuccess) return status;
    const double distance = (p - foot).Length();
    // The first point beyond the tolerance settles the answer; deviation is then left unwritten,
    // so it may be read only when this exit was not taken.
    if (distance > tolerance) {
      *result = 0;
      return kGxSuccess;
    }
    largest = std::max(largest, distance);
  }
  *deviation = largest;
  *result = tolerance > largest ? 1 : 0;
  return kGxSuccess;
}

// Makes a copy whose placement has unit scales, with the scale moved into the kernel geometry
// instead. Where the curve type allows it, the parameter is stretched by the same factor, and
// folded reports that.
GxStatus GxQmCurve::CreateUnscaledCopy(GxQmCurve** copy, bool* folded, double* factor) const {
  if (copy == nullptr || folded == nullptr || factor == nullptr) return kGxBadArgument;
  *copy = nullptr;
  *folded = false;
  GxCurve* made = nullptr;
  GxStatus status = Copy(GetContext(), &made);
  if (status != kGxSuccess) return status;
  if (made == nullptr) return kGxSuccess;
  auto* unscaled = static_cast<GxQmCurve*>(made);
  *copy = unscaled;
  GxScaledPlacement placement = unscaled->GetTransformation();
  const double f = placement.m_adScales[0];
  placement.m_adScales[0] = placement.m_adScales[1] = placement.m_adScales[2] = 1.0;
  if ((status = unscaled->SetTransformation(placement)) != kGxSuccess) return status;
  if (f == 1.0) return kGxSuccess;
  if ((status = unscaled->ScaleKernelGeometry(f)) != kGxSuccess) return status;
  *factor = 1.0;
  if (!CanFoldScaleIntoParameter()) return kGxSuccess;
  *factor = f;
  *folded = true;
  GxQmParam1d* map = unscaled->m_pMap;
  if (map == nullptr) return kGxOutOfMemory;
  // The map's offset and interval grow with the kernel parameter: a factor of 2 turns offset 1
  // into 2 and the interval [0, 3] into [0, 6].
  map->SetOffset(map->GetOffset() * f);
  const GxExtent1d natural = map->GetInterval();
  const GxExtent1d scaled{f * natural.m_dMin, f * natural.m_dMax};
  if (scaled.m_dMin <= scaled.m_dMax) return unscaled->SetParamInterval(scaled);
  return kGxSuccess;
}

// This default is what sends SolvePointDistanceEx to the library's solver for curves without their
// own projection.
GxStatus GxQmCurve::ProjectPointToKernelCandidates(uint32_t, const GxVector3d&, double, bool, uint32_t,
                                                   GxTA<double>&, const double*) const {
  return kGxNotAvailable;
}

GxStatus GxQmCurve::EvaluateKernelPoint(double, double, bool, GxVector3d*) const { return kGxNotAvailable; }

GxStatus GxQmCurve::EvaluateKernelDerivatives(double, uint32_t, bool, double, bool, GxVector3d*) const {
  return kGxNotAvailable;
}

GxStatus GxQmCurve::ComputeKernelBoundingVolume(const GxExtent1d&, GxParallelepiped*) const {
  return kGxNotAvailable;
}

// This default makes ConvertToBSpline use the generic approximation, or fail with kGxBadArgument
// when that is not allowed.
GxStatus GxQmCurve::ConvertKernelToBSpline(GxContext*, const GxExtent1d&, double, double*, GxBSplineCurve**) const {
  return kGxNotAvailable;
}

GxStatus GxQmCurve::ScaleKernelGeometry(double) { return kGxSuccess; }

// With this default ExtendToInterval succeeds only for requests that already lie inside the
// present interval.
GxStatus GxQmCurve::ExtendKernelDomain(const GxExtent1d&) { return kGxNotAvailable; }
