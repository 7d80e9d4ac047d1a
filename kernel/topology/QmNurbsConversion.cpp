// The geometric steps of the conversion of topology to NURBS: a new face's
// converted surface and UV domain, a new co-edge with its edge and a UV
// curve valid on the converted surface, a new edge with converted vertices
// and curve on a matching parameter interval.
//
// Whether a conversion kept the parametrization is asked of the request
// and checked on the result: a result whose points at sample parameters
// are not those of the source counts as re-parametrized (exact rational
// forms of arcs are), so that its UV curves and intervals are derived
// again instead of being taken over unchanged.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomStraightCurve.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmos/Env.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmSurfaceOverFaceLoops.h"

namespace {

constexpr const char16_t* kSource = u"topology/convtonurb";
constexpr uint32_t kFaceType = 1000009;
constexpr uint32_t kCoEdgeType = 1000007;
constexpr uint32_t kEdgeType = 1000006;
constexpr uint32_t kNotAvailable = 22;
constexpr double kEvaluationTolerance = 5e-9;

uint32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

void Record(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = a - b;
  return std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
}

bool Near(double a, double b) { return std::fabs(a - b) <= (std::fabs(a) + 1.0) * 1e-12; }

bool InList(const QmgTypeList* list, uint32_t type) { return list != nullptr && list->Contains(type); }

double ContextTolerance(const QmNurbConverter& converter) {
  return converter.m_pContext != nullptr ? converter.m_pContext->GetTolerance() : 0.0;
}

// Working tolerances: the local tolerance, the context's and the settings'
// (when not 0), the largest.
double WorkingTolerance(const QmNurbConverter& converter, double local) {
  double tolerance = std::max(local, ContextTolerance(converter));
  if (converter.m_settings.m_dTolerance != 0.0) tolerance = std::max(tolerance, converter.m_settings.m_dTolerance);
  return tolerance;
}

QmgApproximation Request(const QmNurbConverter& converter, double workingTolerance, bool keep) {
  QmgApproximation request = converter.m_settings;
  request.m_dTolerance = workingTolerance / 2.0;
  request.m_bKeepParametrization = keep ? 1 : 0;
  return request;
}

template <class T>
T* LookupIn(const QmMapPtrToPtr& map, const void* key) {
  void* value = nullptr;
  return map.Lookup(const_cast<void*>(key), value) ? static_cast<T*>(value) : nullptr;
}

// ---- parametrization checks ---------------------------------------------------------------

// The fractions of a range the checks sample at. The exact rational form
// of an arc or a turn of equal pieces meets the angle parametrization at
// the pieces' ends and middles, the fractions j / 2n: besides the ends and
// middle, the samples include fractions that lie at least a quarter of a
// piece's length from those points for every n up to 16, so that such a
// form is never taken for one that keeps the parameters.
constexpr double kParameterSamples[] = {0.0, 0.17, 0.3, 0.43, 0.5, 0.69, 0.8, 1.0};

// The converted surface gives the source's points at sample parameters of
// the domain (both evaluations must succeed).
bool KeepsSurfaceParameters(const QmgSurface& source, const QmgSurface& converted, const QmgDomain& domain,
                            double tolerance) {
  if (domain.IsEmpty()) return false;
  for (double fu : kParameterSamples) {
    for (double fv : kParameterSamples) {
      const QmgVector2d uv(domain.m_min.m_dX + fu * (domain.m_max.m_dX - domain.m_min.m_dX),
                           domain.m_min.m_dY + fv * (domain.m_max.m_dY - domain.m_min.m_dY));
      QmgVector3d a, b;
      if (source.Evaluate(uv, &a) != 0 || converted.Evaluate(uv, &b) != 0) return false;
      if (Distance(a, b) > tolerance) return false;
    }
  }
  return true;
}

bool KeepsCurveParameters(const QmgCurve& source, const QmgCurve& converted, const QmgInterval& interval,
                          double tolerance) {
  if (interval.IsEmpty() || !std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax)) return false;
  for (double f : kParameterSamples) {
    const double t = interval.m_dMin + f * (interval.m_dMax - interval.m_dMin);
    QmgVector3d a, b;
    if (source.EvaluatePoint(t, &a, kEvaluationTolerance) != 0 || converted.EvaluatePoint(t, &b, kEvaluationTolerance) != 0)
      return false;
    if (Distance(a, b) > tolerance) return false;
  }
  return true;
}

// ---- coincident control points -----------------------------------------------------------------

// The switch asks for coincident control points to be removed from
// converted B-spline surfaces; its companion gives the tolerance (-1: the
// library's own).
bool RemovalRequested(double& tolerance) {
  if (!qmos::GetEnv("NQJW_REMOVE_NURBS_COINCIDENT_CONTROL_POINTS_FOR_ACIS_CHECKER").has_value()) return false;
  tolerance = -1.0;
  if (std::optional<std::string> text = qmos::GetEnv("NQJW_REMOVE_NURBS_COINCIDENT_CONTROL_POINTS_FOR_ACIS_CHECKER_TOL"))
    tolerance = std::strtod(text->c_str(), nullptr);
  return true;
}

// Coincident control points removed by the sibling library (tolerance
// -1: the library's own).
uint32_t RemoveCoincidentControlPoints(QmgBSplineSurface& surface, double tolerance) {
  if (const uint32_t status = surface.RemoveCoincidentControlPoints(tolerance); status != 0)
    return Fail(status, __LINE__);
  return 0;
}

// The sub-geometry conversion of a surface: the copy is replaced by the
// sibling library's copy of it whose parts are converted.
uint32_t ConvertSurfaceSubGeometries(QmCstPtr<QmgSurface>& surface, const QmgApproximation& request) {
  QmgCountedPtr<QmgSurface> converted;
  if (const uint32_t status = surface->ConvertSubGeometries(&request, &converted); status != 0)
    return Fail(status, __LINE__);
  surface = converted.Get();
  return 0;
}

// ---- UV images -----------------------------------------------------------------------------------

// The parameters of the point on the surface, Newton from the guess; false
// when it does not converge within the tolerance.
bool LocalParameters(const QmgSurface& surface, const QmgVector3d& point, const QmgVector2d& guess, double tolerance,
                     QmgVector2d& out) {
  uint8_t found = 0;
  QmgSurfacePointResult result;
  const double precision = std::min(tolerance, 1e-9);
  if (surface.ProjectPointLocal(nullptr, point, guess, &precision, 0, 0, &found, &result) != 0 || !found) {
    QmgArray<QmgSurfacePointResult> all;
    if (surface.ProjectPoint(point, true, nullptr, &precision, 0, &all) != 0 || all.Count() == 0) return false;
    result = all[0];
  }
  if (!(result.m_dDistance <= tolerance)) return false;
  out = QmgVector2d(result.m_dU, result.m_dV);
  return true;
}

// The largest distance, at samples of the UV curve, between its image on
// the surface and the 3D curve.
bool MeasureDistance(const QmgSurface& surface, const QmgCurve& uvCurve, const QmgCurve& curve, uint32_t samples,
                     double& distance) {
  distance = 0.0;
  const QmgInterval interval = uvCurve.GetInterval();
  const QmgInterval range = curve.GetInterval();
  for (uint32_t i = 0; i <= samples; ++i) {
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / samples;
    QmgVector3d uv, point;
    if (uvCurve.EvaluatePoint(t, &uv, kEvaluationTolerance) != 0) return false;
    if (surface.Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &point) != 0) return false;
    QmgArray<QmgCurvePointResult> results;
    if (curve.ProjectPoint(&range, point, true, nullptr, nullptr, 0, &results) != 0 || results.Count() == 0)
      return false;
    distance = std::max(distance, results[0].m_dValue);
  }
  return true;
}

// The UV curve on the converted surface of a straight source UV curve: the
// segment between the parameters of its end points on the converted
// surface, taken when its image stays within the tolerance of the source
// image. 22 for a UV curve that is not straight or whose image on the
// converted surface is not (the general computation of UV curves belongs
// to the kernel-NURBS bridge).
uint32_t ComputeUVImage(const QmgSurface& source, const QmgSurface& converted, const QmgCurve& uvCurve,
                        const QmgCurve& image3D, double tolerance, QmCstPtr<QmgCurve>& out, double& deviation) {
  QmgVector3d a, b;
  if (!QmKGeomIsStraightCurve(uvCurve, 1e-12, &a, &b)) return kNotAvailable;
  QmgVector3d pa, pb;
  if (source.Evaluate(QmgVector2d(a.m_dX, a.m_dY), &pa) != 0 || source.Evaluate(QmgVector2d(b.m_dX, b.m_dY), &pb) != 0)
    return kNotAvailable;
  QmgVector2d ua, ub;
  if (!LocalParameters(converted, pa, QmgVector2d(a.m_dX, a.m_dY), tolerance, ua) ||
      !LocalParameters(converted, pb, QmgVector2d(b.m_dX, b.m_dY), tolerance, ub))
    return kNotAvailable;
  QmgCountedPtr<QmgCurve> line;
  if (QmKGeomCreateLineCurve(QmgVector3d(ua.m_dX, ua.m_dY, 0.0), QmgVector3d(ub.m_dX, ub.m_dY, 0.0), 2, &line) != 0)
    return kNotAvailable;
  if (!MeasureDistance(converted, *line, image3D, 20, deviation) || deviation > tolerance) return kNotAvailable;
  // UV curves of the result are B-spline curves.
  QmgCountedPtr<QmgBSplineCurve> spline;
  if (line->ConvertToBSpline(nullptr, nullptr, &spline) != 0 || !spline) return kNotAvailable;
  out = spline.Get();
  return 0;
}

// The curve as a B-spline curve (itself when it is one): null when it has
// no B-spline form.
QmCstPtr<QmgCurve> AsBSpline(const QmgCurve& curve, const QmgApproximation* settings) {
  if (curve.GetType() == kQmgTypeBSplineCurve) return QmCstPtr<QmgCurve>(const_cast<QmgCurve*>(&curve));
  QmgCountedPtr<QmgBSplineCurve> spline;
  if (curve.ConvertToBSpline(nullptr, settings, &spline) != 0 || !spline) return QmCstPtr<QmgCurve>();
  return QmCstPtr<QmgCurve>(spline.Get());
}

// The images of the 3D curve (over its interval) on the converted surface
// through the kernel-NURBS bridge: 0 with the one image in out, or with
// none and several set when more than one came; the bridge's code, or 22
// when it is not there or gave no usable image.
uint32_t ProjectOntoConverted(const QmgSurface& surface, const QmgCurve& curve, double tolerance, bool open,
                              bool wrapClosed, const double* cap, QmCstPtr<QmgCurve>& out, bool& several) {
  out = nullptr;
  several = false;
  auto* project = FaceGeometryServices().computeUVCurves;
  if (project == nullptr) return kNotAvailable;
  QmCountedPtrArray<QmgCurve> images;
  if (const uint32_t status = project(surface, curve, curve.GetInterval(), tolerance, images, open, wrapClosed, cap);
      status != 0)
    return status;
  if (images.GetCount() > 1) {
    several = true;
    return 0;
  }
  if (images.GetCount() == 0 || images.GetAt(0) == nullptr) return kNotAvailable;
  out = AsBSpline(*images.GetAt(0), nullptr);
  return out ? 0 : kNotAvailable;
}

// The 3D curve of the UV curve on the surface: seam-aware where it crosses
// a seam, else its image, as a B-spline curve within the tolerance.
uint32_t RebuildCurve(const QmgSurface& surface, const QmgCurve& uv, double tolerance,
                      const QmgApproximation& settings, QmCstPtr<QmgCurve>& out) {
  out = nullptr;
  double error = 0.0;
  QmCstPtr<QmgCurve> made;
  if (ComputeSeamCrossingEdgeCurve(surface, surface.IsPeriodic(true), surface.IsPeriodic(false), uv, tolerance, error,
                                   made) != 0)
    made = nullptr;
  if (!made) {
    QmgCountedPtr<QmgCurve> image;
    double given = tolerance;
    if (surface.ComputeCurveOnSurface(&uv, nullptr, &given, &image) != 0 || !image) return kNotAvailable;
    made = image.Get();
  }
  if (made->GetType() != kQmgTypeBSplineCurve) {
    QmgApproximation request = settings;
    request.m_dTolerance = tolerance;
    QmgCountedPtr<QmgCurve> spline;
    double reached = 0.0;
    if (made->Approximate(nullptr, &request, tolerance, &spline, &reached) != 0 || !spline ||
        spline->GetType() != kQmgTypeBSplineCurve)
      return kNotAvailable;
    made = spline.Get();
  }
  out = made;
  return 0;
}

// The UV curve of the kept parametrization: B-spline, within the degree
// limit, non-rational when rational results are refused; null when it
// cannot be had (no failure).
QmCstPtr<QmgCurve> KeptUVCurve(const QmNurbConverter& converter, const QmgCurve& uv) {
  const QmgApproximation& settings = converter.m_settings;
  QmgCountedPtr<QmgCurve> result;
  if (uv.GetType() == kQmgTypeBSplineCurve) {
    const auto& spline = static_cast<const QmgBSplineCurve&>(uv);
    if (spline.GetDegree() > settings.m_uiMaxDegree) return QmCstPtr<QmgCurve>();
    if (spline.IsRational() && settings.m_bNoRational) {
      double error = 0.0;
      if (uv.ApproximateNonRational(nullptr, 1e-6, &result, &error) != 0) return QmCstPtr<QmgCurve>();
    } else {
      result = uv.Clone();
    }
  } else {
    // A UV curve of another kind (a line, an arc) takes its exact B-spline
    // form, under the same limits.
    QmgCountedPtr<QmgBSplineCurve> spline;
    if (uv.ConvertToBSpline(nullptr, &settings, &spline) != 0 || !spline) return QmCstPtr<QmgCurve>();
    if (spline->GetDegree() > settings.m_uiMaxDegree) return QmCstPtr<QmgCurve>();
    result = spline.Get();
  }
  if (!result || result->GetType() != kQmgTypeBSplineCurve) return QmCstPtr<QmgCurve>();
  return QmCstPtr<QmgCurve>(result.Get());
}

// The control points of a B-spline UV curve without placement, to move
// them; false for any other curve.
bool ControlPointsOf(const QmgCurve& uv, QmgArray<double>& coefficients) {
  if (uv.GetType() != kQmgTypeBSplineCurve || uv.HasPlacement()) return false;
  const auto& spline = static_cast<const QmgBSplineCurve&>(uv);
  coefficients = spline.GetCoefficients();
  return coefficients.Count() == spline.GetControlPointCount() * spline.Stride();
}

// Whether the curve keeps coordinate k within [lo, hi]: it is sampled
// densely (eight samples a control point), and where a sample rises above
// its neighbours (or falls below them) the extreme between them is found
// by a golden-section search, as a sharp turn (by a pole) may peak between
// samples. False when the curve cannot be evaluated.
bool StaysWithin(const QmgBSplineCurve& spline, uint32_t k, double lo, double hi) {
  const QmgInterval range = spline.GetInterval();
  const uint32_t samples = std::clamp(8u * spline.GetControlPointCount(), 16u, 4096u);
  const auto at = [&](uint32_t i) { return range.m_dMin + (range.m_dMax - range.m_dMin) * i / samples; };
  bool failed = false;
  const auto coordinate = [&](double t) {
    QmgVector3d p;
    if (spline.EvaluatePoint(t, &p, kEvaluationTolerance) != 0) failed = true;
    return k == 0 ? p.m_dX : p.m_dY;
  };
  std::vector<double> x(samples + 1);
  for (uint32_t i = 0; i <= samples; ++i) {
    x[i] = coordinate(at(i));
    if (failed || x[i] < lo || x[i] > hi) return false;
  }
  // The extreme of sign * x between the neighbours of sample i.
  const auto peak = [&](uint32_t i, double sign) {
    constexpr double kGolden = 0.6180339887498949;
    double a = at(i - 1), b = at(i + 1);
    double c = b - kGolden * (b - a), d = a + kGolden * (b - a);
    double fc = sign * coordinate(c), fd = sign * coordinate(d);
    for (int step = 0; step < 40 && !failed; ++step) {
      if (fc > fd) {
        b = d, d = c, fd = fc;
        c = b - kGolden * (b - a), fc = sign * coordinate(c);
      } else {
        a = c, c = d, fc = fd;
        d = a + kGolden * (b - a), fd = sign * coordinate(d);
      }
    }
    return sign * std::max(fc, fd);
  };
  for (uint32_t i = 1; i < samples; ++i) {
    if (x[i] > x[i - 1] && x[i] >= x[i + 1] && peak(i, 1.0) > hi) return false;
    if (x[i] < x[i - 1] && x[i] <= x[i + 1] && peak(i, -1.0) < lo) return false;
    if (failed) return false;
  }
  return true;
}

// Coordinate k of every control point moved by the shift and held to
// [lo, hi] (rational points through their weights).
void MoveControlPoints(const QmgBSplineCurve& spline, QmgArray<double>& coefficients, uint32_t k, double shift,
                       double lo, double hi) {
  const uint32_t stride = spline.Stride(), n = spline.GetControlPointCount();
  const bool rational = spline.IsRational();
  const uint32_t weightAt = spline.GetDimension();
  for (uint32_t i = 0; i < n; ++i) {
    double* c = coefficients.Data() + i * stride;
    const double w = rational ? c[weightAt] : 1.0;
    c[k] = std::clamp(c[k] / w + shift, lo, hi) * w;
  }
}

// A copy of the UV curve with the control points given; the curve itself
// when it cannot be copied.
QmCstPtr<QmgCurve> WithControlPoints(const QmCstPtr<QmgCurve>& uv, const QmgArray<double>& coefficients) {
  QmgCountedPtr<QmgCurve> copy;
  copy = uv->Clone();
  if (!copy || copy->GetType() != kQmgTypeBSplineCurve) return uv;
  // The copy keeps its knots, weights and parameter map: only the points move.
  static_cast<QmgBSplineCurve&>(*copy).m_points = coefficients;
  return QmCstPtr<QmgCurve>(copy.Get());
}

// The bounds of the domain in direction k; false when it is unbounded or
// empty there.
bool BoundsOf(const QmgDomain& domain, uint32_t k, double& lo, double& hi) {
  lo = k == 0 ? domain.m_min.m_dX : domain.m_min.m_dY;
  hi = k == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
  return lo > -kQmgUnboundedParameter && hi < kQmgUnboundedParameter && hi > lo;
}

// The side of the domain, in a closed direction, that the UV curve runs
// along: -1 the lower bound, 1 the upper, 0 neither (the curve leaves the
// seam, or the direction is not closed). Within a billionth of the
// period, a curve lies on the seam.
int SeamSide(const QmgSurface& surface, const QmgCurve& uv, uint32_t k) {
  double lo = 0.0, hi = 0.0;
  if (!surface.IsClosedInDirection(k == 0) || !BoundsOf(surface.GetDomain(), k, lo, hi)) return 0;
  const double slack = 1e-9 * (hi - lo);
  const QmgInterval range = uv.GetInterval();
  bool atLow = true, atHigh = true;
  constexpr int kSamples = 16;
  for (int i = 0; i <= kSamples && (atLow || atHigh); ++i) {
    QmgVector3d p;
    if (uv.EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / kSamples, &p, kEvaluationTolerance) != 0)
      return 0;
    const double x = k == 0 ? p.m_dX : p.m_dY;
    atLow = atLow && std::fabs(x - lo) <= slack;
    atHigh = atHigh && std::fabs(x - hi) <= slack;
  }
  return atLow == atHigh ? 0 : atLow ? -1 : 1;
}

}  // namespace

// A B-spline curve lies in the hull of its control points: they are held
// to the domain in each bounded direction. In a closed direction a curve
// that lies a whole period beyond is moved back by it first, one within
// the slack of a side lies on the seam there and is held at that side,
// and one across the seam is left as it is.
QmCstPtr<QmgCurve> HoldUVCurveInDomain(const QmgSurface& surface, const QmCstPtr<QmgCurve>& uv) {
  QmgArray<double> coefficients;
  if (!uv || !ControlPointsOf(*uv, coefficients)) return uv;
  const auto& spline = static_cast<const QmgBSplineCurve&>(*uv);
  const QmgDomain domain = surface.GetDomain();
  if (domain.IsEmpty()) return uv;
  const uint32_t stride = spline.Stride(), n = spline.GetControlPointCount();
  const bool rational = spline.IsRational();
  const uint32_t weightAt = spline.GetDimension();
  bool moved = false;
  for (uint32_t k = 0; k < 2; ++k) {
    double lo = 0.0, hi = 0.0;
    if (!BoundsOf(domain, k, lo, hi)) continue;
    const double width = hi - lo;
    double least = HUGE_VAL, most = -HUGE_VAL;
    for (uint32_t i = 0; i < n; ++i) {
      const double* c = coefficients.Data() + i * stride;
      const double x = c[k] / (rational ? c[weightAt] : 1.0);
      least = std::min(least, x);
      most = std::max(most, x);
    }
    if (!std::isfinite(least) || !std::isfinite(most)) return uv;
    if (least >= lo && most <= hi) continue;
    double shift = 0.0;
    if (surface.IsClosedInDirection(k == 0)) {
      const double slack = 1e-9 * width;
      if (least > hi + slack) shift = -width * std::floor((least - lo + slack) / width);
      else if (most < lo - slack) shift = width * std::floor((hi - most + slack) / width);
      else if (least < lo - slack || most > hi + slack) continue;
    }
    // Only the hull may pass the side while the curve stays within it:
    // holding the points would then move a curve that needs no move.
    if (shift == 0.0 && StaysWithin(spline, k, lo, hi)) continue;
    MoveControlPoints(spline, coefficients, k, shift, lo, hi);
    moved = true;
  }
  return moved ? WithControlPoints(uv, coefficients) : uv;
}

QmCstPtr<QmgCurve> KeepSeamSide(const QmgSurface& source, const QmgCurve& sourceUV, const QmgSurface& converted,
                                bool swapped, const QmCstPtr<QmgCurve>& uv) {
  QmgArray<double> coefficients;
  if (!uv || !ControlPointsOf(*uv, coefficients)) return uv;
  const QmgDomain domain = converted.GetDomain();
  bool moved = false;
  for (uint32_t k = 0; k < 2; ++k) {
    const int wanted = SeamSide(source, sourceUV, swapped ? 1 - k : k);
    if (wanted == 0) continue;
    const int side = SeamSide(converted, *uv, k);
    if (side == 0 || side == wanted) continue;
    double lo = 0.0, hi = 0.0;
    BoundsOf(domain, k, lo, hi);
    MoveControlPoints(static_cast<const QmgBSplineCurve&>(*uv), coefficients, k, wanted < 0 ? lo - hi : hi - lo, lo,
                      hi);
    moved = true;
  }
  return moved ? WithControlPoints(uv, coefficients) : uv;
}

bool IsOpenForUVImages(const QmgSurface& surface) {
  if (surface.IsPeriodicInDirection(true) || surface.IsPeriodicInDirection(false)) return false;
  for (const QmgParam1d* map : {surface.GetUParameterization(), surface.GetVParameterization()})
    if (map != nullptr && map->IsKindOf(kQmgTypePeriodicParam1d)) return false;
  return true;
}

// ---- surfaces -----------------------------------------------------------------------------------

uint32_t ConvertFaceSurface(QmNurbConverter& converter, const QmFace& source, uint8_t& orientation,
                            const QmSurfaceUVBoxMap* boxes, QmFace& newFace) {
  const QmgApproximation& settings = converter.m_settings;
  const QmgSurface* surface = source.GetSurface();
  if (surface == nullptr) ThrowStrongAssertFailed();
  const double working = WorkingTolerance(converter, source.GetTolerance());

  QmgSurface* converted = LookupIn<QmgSurface>(converter.m_geometryMap, surface);
  uint32_t flags = 0;
  bool keep;
  bool hasUV;
  bool reuse = false;
  if (converter.GetSurfaceFlags(surface, flags)) {
    keep = (flags & kQmNurbParametrizationKept) != 0;
    hasUV = (flags & kQmNurbHasUVCurves) != 0;
    reuse = converted != nullptr && !(!keep && source.HasUVCurves());
  } else {
    keep = settings.m_bKeepParametrization != 0;
    hasUV = source.HasUVCurves();
  }
  bool swapped = false;
  QmCstPtr<QmgSurface> result;
  uint32_t status = 0;
  if (reuse) {
    result = converted;
    swapped = InList(settings.m_pSurfaceKindsBySubGeometry, surface->GetType()) &&
              InList(settings.m_pReversedMarkKinds, surface->GetType()) &&
              InList(settings.m_pReversedMarkKinds, surface->GetType()) != surface->HasReversedOrientation();
  } else {
    const uint32_t type = surface->GetType();
    if (type == kQmgTypePlane) {
      result = surface->Clone();
      keep = true;
    } else if (type == kQmgTypeBSplineSurface) {
      const auto* spline = static_cast<const QmgBSplineSurface*>(surface);
      if (spline->GetDegree(true) <= settings.m_uiMaxDegree && spline->GetDegree(false) <= settings.m_uiMaxDegree &&
          (!spline->IsRational() || !settings.m_bNoRational)) {
        // Loops running a little past the knots keep their place on the
        // surface continued under them: the UV curves are held to the
        // converted surface's domain below.
        QmgCountedPtr<QmgSurface> continued;
        if (converter.m_pContext != nullptr &&
            QmBrepDataTools::SurfaceOverFaceLoops(const_cast<QmFace&>(source), *converter.m_pContext, continued) == 0 &&
            continued)
          result = continued.Get();
        else
          result = surface->Clone();
        keep = true;
      } else {
        QmgCountedPtr<QmgSurface> approximation;
        double error = 0.0;
        const QmgDomain domain = surface->GetDomain();
        status = surface->Approximate(&domain, &settings, &approximation, &error);
        if (status == 0 && approximation) result = approximation.Get();
        keep = false;
      }
      double removalTolerance = -1.0;
      if (result && result->GetType() == kQmgTypeBSplineSurface && RemovalRequested(removalTolerance))
        RemoveCoincidentControlPoints(static_cast<QmgBSplineSurface&>(*result), removalTolerance);
      if (!result) status = status != 0 ? status : kQmNurbSurfaceNotConverted;
    } else {
      if (InList(settings.m_pSurfaceKindsBySubGeometry, type)) {
        QmCstPtr<QmgSurface> clone(surface->Clone());
        uint32_t subStatus = clone ? ConvertSurfaceSubGeometries(clone, Request(converter, working, keep)) : 200;
        // The parts keep their parameters: so does the surface.
        if (subStatus == 0) keep = true;
        if (subStatus != 0) {
          Record("QMKERNEL_COPYANDCONVERT_FACE_SURFACE_CONVERTONURBSSUBGEOMETRY_FAILURE");
          if (keep && subStatus == 200) {
            clone = surface->Clone();
            subStatus = clone ? ConvertSurfaceSubGeometries(clone, Request(converter, working, false)) : 200;
            if (subStatus == 0)
              keep = false;
            else
              Record("QMKERNEL_COPYANDCONVERT_FACE_SURFACE_CONVERTONURBSSUBGEOMETRY_FAILURE_2");
          }
        }
        if (subStatus == 0) result = clone;
      }
      if (!result) {
        // The whole surface to NURBS, over the used part when known.
        keep = hasUV || settings.m_bKeepParametrization != 0;
        QmgDomain domain = surface->GetDomain();
        // An unbounded surface (a plane-like direction of a cylinder, a
        // cone or an extrusion) is converted over the part its faces use.
        const QmSurfaceUVBoxMap* parts = boxes != nullptr ? boxes
                                         : surface->IsUnbounded() ? converter.m_pUsedParts
                                                                  : nullptr;
        if (parts != nullptr) {
          auto it = parts->find(surface);
          if (it != parts->end()) domain = it->second;
        }
        QmgCountedPtr<QmgBSplineSurface> spline;
        QmgApproximation request = Request(converter, working, keep);
        status = surface->ConvertToNurbs(&domain, &request, &spline);
        if (status != 0) {
          Record("QMKERNEL_COPYANDCONVERT_FACE_SURFACE_MAKEQMNURB_SECOND_PASS_ON_SURFACE");
          request = Request(converter, working, !keep);
          status = surface->ConvertToNurbs(&domain, &request, &spline);
          if (status == 0) keep = !keep;
        }
        if (status == 0 && spline) {
          result = spline.Get();
          QmgDomain common = domain;
          IntersectUVDomain(common, result->GetDomain());
          if (keep && !KeepsSurfaceParameters(*surface, *result, common, working / 2.0)) keep = false;
        }
      }
    }
  }
  if (!result || status != 0) {
    converter.AddProblem(kFaceType, kQmNurbSurfaceNotConverted);
    return Fail(kQmNurbSurfaceNotConverted, __LINE__);
  }
  converter.Hold(result.Get());
  converter.SetSurfaceFlags(surface, (keep ? kQmNurbParametrizationKept : 0u) | (hasUV ? kQmNurbHasUVCurves : 0u) |
                                         (swapped ? kQmNurbSwapped : 0u));
  converter.m_geometryMap.SetAt(const_cast<QmgSurface*>(surface), result.Get());
  if (swapped && orientation != 2) orientation = orientation == 1 ? 0 : 1;
  newFace.SetSurface(result.Get());

  // The UV domain of the new face.
  QmgDomain stored = source.GetStoredUVDomain();
  if (converter.m_pContext != nullptr)
    WidenBoxAcrossSeams(const_cast<QmFace&>(source), *converter.m_pContext, stored);
  if (swapped && !stored.IsEmpty()) {
    std::swap(stored.m_min.m_dX, stored.m_min.m_dY);
    std::swap(stored.m_max.m_dX, stored.m_max.m_dY);
  }
  if (source.UsesSurfaceDomain()) {
    newFace.m_oUVDomain = QmgDomain();
    return 0;
  }
  const QmgDomain convertedDomain = result->GetDomain();
  QmgDomain domain = stored;
  if (stored.IsEmpty() || IntersectUVDomain(domain, convertedDomain) != 0) domain = convertedDomain;
  if (!keep) {
    // The corners through the source surface onto the converted one.
    QmgVector3d lower, upper;
    QmgVector2d lowerUV, upperUV;
    if (surface->Evaluate(domain.m_min, &lower) == 0 && surface->Evaluate(domain.m_max, &upper) == 0 &&
        LocalParameters(*result, lower, domain.m_min, working, lowerUV) &&
        LocalParameters(*result, upper, domain.m_max, working, upperUV)) {
      QmgDomain projected(std::min(lowerUV.m_dX, upperUV.m_dX), std::min(lowerUV.m_dY, upperUV.m_dY),
                          std::max(lowerUV.m_dX, upperUV.m_dX), std::max(lowerUV.m_dY, upperUV.m_dY));
      const QmgDomain sourceDomain = surface->GetDomain();
      for (int d = 0; d < 2; ++d) {
        if (!result->IsPeriodicInDirection(d == 0)) continue;
        double& low = d == 0 ? projected.m_min.m_dX : projected.m_min.m_dY;
        double& high = d == 0 ? projected.m_max.m_dX : projected.m_max.m_dY;
        const double oldLow = d == 0 ? domain.m_min.m_dX : domain.m_min.m_dY;
        const double oldHigh = d == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
        if (Near(oldLow, d == 0 ? sourceDomain.m_min.m_dX : sourceDomain.m_min.m_dY))
          low = d == 0 ? convertedDomain.m_min.m_dX : convertedDomain.m_min.m_dY;
        if (Near(oldHigh, d == 0 ? sourceDomain.m_max.m_dX : sourceDomain.m_max.m_dY))
          high = d == 0 ? convertedDomain.m_max.m_dX : convertedDomain.m_max.m_dY;
      }
      if (!projected.IsEmpty()) domain = projected;
    }
  }
  newFace.SetUVDomain(domain);
  return 0;
}

// ---- edges ----------------------------------------------------------------------------------------

uint32_t ConvertEdge(QmNurbConverter& converter, const QmEdge& source, QmCstPtr<QmEdge>& out) {
  const QmgApproximation& settings = converter.m_settings;
  QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, nullptr, source.GetStoredInterval(), source.GetTolerance()));
  if (!edge) return Fail(200, __LINE__);
  edge->CopyGraphicsAndAttributes(source);

  // Tags relating the new edge to the source.
  if (converter.m_bTagEdgeIndex) {
    if (void* index = LookupIn<void>(converter.m_edgeIndexMap, &source)) {
      auto* tag = new QmgAdditionalDataBaseTypes(kQmNurbIndexTagKind);
      if (tag == nullptr) return Fail(200, __LINE__);
      tag->m_aiIntegers.Append(static_cast<int32_t>(reinterpret_cast<uintptr_t>(index) - 1));
      edge->AddAdditionalData(tag);
    }
  }
  if (converter.m_bTagEdgeIdentity) {
    auto* tag = new QmgAdditionalDataBaseTypes(kQmNurbIdentityTagKind);
    if (tag == nullptr) return Fail(200, __LINE__);
    const uint64_t identity = reinterpret_cast<uintptr_t>(&source);
    tag->m_aiIntegers.Append(static_cast<int32_t>(identity & 0xFFFFFFFFu));
    tag->m_aiIntegers.Append(static_cast<int32_t>(identity >> 32));
    edge->AddAdditionalData(tag);
  }

  // Vertices, once per source vertex.
  for (int end = 0; end < 2; ++end) {
    const QmVertex* vertex = end == 0 ? source.GetStartVertex() : source.GetEndVertex();
    if (vertex == nullptr) continue;
    QmVertex* converted = LookupIn<QmVertex>(converter.m_itemMap, vertex);
    if (converted == nullptr) {
      const uint32_t status = vertex->Clone(converted);
      if (status != 0 || converted == nullptr) return Fail(status != 0 ? status : 200, __LINE__);
      converter.Hold(converted);
      converter.m_itemMap.SetAt(const_cast<QmVertex*>(vertex), converted);
    }
    if (end == 0)
      edge->SetStartVertex(converted);
    else
      edge->SetEndVertex(converted);
  }

  const QmgCurve* curve = source.GetCurve();
  if (curve != nullptr) {
    double working = std::max(source.GetTolerance(), ContextTolerance(converter));
    if (settings.m_dTolerance != 0.0 && settings.m_dTolerance > working) working = settings.m_dTolerance;
    QmgCurve* converted = LookupIn<QmgCurve>(converter.m_geometryMap, curve);
    bool keep = settings.m_bKeepParametrization != 0;
    double deviation = 0.0;
    if (converted == nullptr) {
      QmgCountedPtr<QmgCurve> result;
      uint32_t status = 0;
      for (int attempt = 0; attempt < 2 && !result; ++attempt) {
        const bool tryKeep = attempt == 0 ? keep : !keep;
        if (!InList(settings.m_pCurveKindsBySubGeometry, curve->GetType())) {
          const QmgApproximation request = Request(converter, working, tryKeep);
          status = curve->Approximate(nullptr, &request, request.m_dTolerance, &result, &deviation);
        } else {
          QmgApproximation request = Request(converter, working, tryKeep);
          request.m_dTolerance = working / 4.0;
          status = curve->ConvertSubGeometries(&request, &result);
        }
        if (status != 0) result = QmgCountedPtr<QmgCurve>();
        if (result) keep = tryKeep;
      }
      if (!result) {
        converter.AddProblem(kEdgeType, kQmNurbEdgeCurveNotConverted);
        return Fail(status != 0 ? status : kQmNurbEdgeCurveNotConverted, __LINE__);
      }
      converted = result.Get();
      converter.Hold(converted);
      if (keep && !KeepsCurveParameters(*curve, *converted, source.GetInterval(), working / 2.0)) keep = false;
    } else {
      keep = KeepsCurveParameters(*curve, *converted, source.GetInterval(), working / 2.0);
    }
    // A sub-interval of a re-parametrized curve is found again through its
    // points.
    if (!keep && !source.IsCurveInterval()) {
      const QmgInterval interval = source.GetInterval();
      const QmgInterval range = converted->GetInterval();
      double parameters[3];
      bool found = true;
      for (int i = 0; i < 3 && found; ++i) {
        const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * 0.5 * i;
        QmgVector3d point;
        found = curve->EvaluatePoint(t, &point, kEvaluationTolerance) == 0;
        if (!found) break;
        bool converged = false;
        double parameter = t;
        const double precision = working / 2.0;
        QmgVector3d at;
        if (converted->ProjectPointLocal(point, std::clamp(t, range.m_dMin, range.m_dMax), &range, &precision,
                                         &converged, &parameter) == 0 &&
            converged && converted->EvaluatePoint(parameter, &at, kEvaluationTolerance) == 0 &&
            Distance(at, point) <= precision) {
          parameters[i] = parameter;
          continue;
        }
        QmgArray<QmgCurvePointResult> results;
        found = converted->ProjectPoint(&range, point, true, nullptr, &precision, 0, &results) == 0 &&
                results.Count() != 0;
        if (found) parameters[i] = results[0].m_dParameter;
      }
      if (found) {
        QmgInterval derived(std::min(parameters[0], parameters[2]), std::max(parameters[0], parameters[2]));
        if ((parameters[1] < derived.m_dMin || parameters[1] > derived.m_dMax) && converted->IsClosed()) {
          if (Near(derived.m_dMin, range.m_dMin))
            derived = QmgInterval(derived.m_dMax, range.m_dMax);
          else if (Near(derived.m_dMax, range.m_dMax))
            derived = QmgInterval(range.m_dMin, derived.m_dMin);
        }
        edge->m_interval = QmgInterval();
        edge->SetCurve(converted);
        edge->SetInterval(derived);
      }
    }
    converter.m_geometryMap.SetAt(const_cast<QmgCurve*>(curve), converted);
    edge->SetCurve(converted);
    const double ownWorking = std::max(source.GetTolerance(), ContextTolerance(converter));
    if (deviation > ownWorking) edge->SetTolerance(deviation);
  }
  out = edge;
  return 0;
}

// ---- co-edges -------------------------------------------------------------------------------------

namespace {

bool InSameRing(const QmCoEdge& a, const QmCoEdge* b) {
  if (&a == b) return true;
  for (const QmCoEdge* n = a.GetNextNeighbour(); n != nullptr && n != &a; n = n->GetNextNeighbour())
    if (n == b) return true;
  return false;
}

}  // namespace

uint32_t ConvertCoEdge(QmNurbConverter& converter, const QmCoEdge& source, const QmgSurface* sourceSurface,
                       QmCstPtr<QmCoEdge>& out) {
  const QmEdge* sourceEdge = source.GetEdge();
  if (sourceEdge == nullptr) {
    converter.AddProblem(kCoEdgeType, kQmNurbCoEdgeWithoutEdge);
    return Fail(kQmNurbCoEdgeWithoutEdge, __LINE__);
  }
  QmCstPtr<QmCoEdge> coEdge(LookupIn<QmCoEdge>(converter.m_itemMap, &source));
  if (!coEdge) {
    coEdge = new QmCoEdge();
    if (!coEdge) return Fail(200, __LINE__);
    converter.Hold(coEdge.Get());
    converter.m_itemMap.SetAt(const_cast<QmCoEdge*>(&source), coEdge.Get());
    coEdge->CopyGraphicsAndAttributes(source);
  }
  coEdge->SetOrientation(source.GetOrientation());
  coEdge->SetUVOrientation(source.GetUVOrientation());

  if (QmCoEdge* first = LookupIn<QmCoEdge>(converter.m_edgeMap, sourceEdge)) {
    if (!InSameRing(*first, coEdge.Get())) first->SetNeighbour(coEdge.Get());
  } else {
    QmCstPtr<QmEdge> edge;
    const uint32_t status = ConvertEdge(converter, *sourceEdge, edge);
    if (status != 0) return Fail(status, __LINE__);
    coEdge->SetEdge(edge.Get());
    converter.m_edgeMap.SetAt(const_cast<QmEdge*>(sourceEdge), coEdge.Get());
  }

  const QmgCurve* uv = source.GetUVCurve();
  if (uv == nullptr) {
    out = coEdge;
    return 0;
  }
  QmEdge* edge = coEdge->GetEdge();
  uint32_t flags = 0;
  converter.GetSurfaceFlags(sourceSurface, flags);
  if ((flags & kQmNurbParametrizationKept) != 0) {
    QmCstPtr<QmgCurve> result = KeptUVCurve(converter, *uv);
    if (!result && (edge == nullptr || edge->GetCurve() == nullptr)) {
      converter.AddProblem(kCoEdgeType, kQmNurbUVCurveNotConverted);
      return Fail(kQmNurbUVCurveNotConverted, __LINE__);
    }
    if (result && (flags & kQmNurbSwapped) != 0) {
      QmgAxis2Placement swap;
      swap.m_xAxis = QmgVector3d(0.0, 1.0, 0.0);
      swap.m_yAxis = QmgVector3d(1.0, 0.0, 0.0);
      swap.m_zAxis = QmgVector3d(0.0, 0.0, -1.0);
      const uint32_t status = result->Transform(swap, nullptr);
      if (status != 0) return Fail(status, __LINE__);
    }
    // The kept curve may run a little past the side of the converted
    // surface's domain (a source UV curve off its face's box within the
    // tolerance): held to the domain, its edge's tolerance covers the move.
    if (const QmgSurface* converted = LookupIn<QmgSurface>(converter.m_geometryMap, sourceSurface);
        result && converted != nullptr) {
      const QmCstPtr<QmgCurve> held = HoldUVCurveInDomain(*converted, result);
      double deviation = 0.0;
      if (held.Get() != result.Get() && edge != nullptr && edge->GetCurve() != nullptr &&
          MeasureDistance(*converted, *held, *edge->GetCurve(), 20, deviation) &&
          deviation > std::max(edge->GetTolerance(), ContextTolerance(converter)))
        edge->SetTolerance(deviation);
      result = held;
    }
    coEdge->SetUVCurve(result.Get());
    out = coEdge;
    return 0;
  }

  // The parametrization changed: the UV curve is found again on the
  // converted surface from the co-edge's 3D image.
  QmgSurface* converted = LookupIn<QmgSurface>(converter.m_geometryMap, sourceSurface);
  if (converted == nullptr || sourceSurface == nullptr) return Fail(200, __LINE__);
  const double working = WorkingTolerance(converter, source.GetEdgeTolerance());
  const double cap = std::max(sourceEdge->GetTolerance(), ContextTolerance(converter));
  QmgCountedPtr<QmgCurve> image3D;
  QmCstPtr<QmgCurve> newUV;
  double deviation = 0.0;
  bool measured = true;
  bool several = false;
  uint32_t status = sourceSurface->ComputeCurveOnSurface(uv, nullptr, nullptr, &image3D);
  if (status != 0 || !image3D)
    status = QmKGeomCombineCountedGeometries(const_cast<QmgSurface*>(sourceSurface), uv, &image3D);
  if (status == 0 && image3D) {
    // The new UV curve follows the source's image of the face's boundary
    // within the evaluation's tolerance, not within the edge's or the
    // working one, which may be far looser: the image lies on the
    // converted surface (an exact form of the source, or one within the
    // conversion's tolerance, which the projection follows at its offset),
    // and a looser curve would move the face's boundary and change its
    // area by as much. A straight UV curve has a segment for image when
    // its end points' parameters bound it and the segment follows the
    // image so closely; any other is projected. On a surface converted with
    // other parameters a straight source UV curve is seldom straight (a
    // helix on a cylinder's rational form). A projection that cannot be had
    // so close is made at the working tolerance.
    const double close = std::min(working, kEvaluationTolerance);
    if (ComputeUVImage(*sourceSurface, *converted, *uv, *image3D, close, newUV, deviation) != 0) {
      newUV = nullptr;
      const bool open = IsOpenForUVImages(*converted);
      status = ProjectOntoConverted(*converted, *image3D, close, open, true, &cap, newUV, several);
      if ((status != 0 || (!newUV && !several)) && close < working)
        status = ProjectOntoConverted(*converted, *image3D, working, open, true, &cap, newUV, several);
      if (status == 0 && newUV) newUV = HoldUVCurveInDomain(*converted, newUV);
      if (status == 0 && newUV) measured = MeasureDistance(*converted, *newUV, *image3D, 20, deviation);
    }
  }
  if (!newUV && !several) {
    // Fallback: a 3D curve made again from the source UV curve, seam-aware,
    // and its images; it becomes the new edge's curve.
    Record("QMKERNEL_COPYANDCONVERT_COEDGE_CURVEDROP_FAILURE_FALLBACK");
    QmCstPtr<QmgCurve> rebuilt;
    if (uint32_t made = RebuildCurve(*sourceSurface, *uv, working / 2.0, converter.m_settings, rebuilt);
        made != 0 || !rebuilt) {
      converter.AddProblem(kCoEdgeType, kQmNurbUVCurveNotConverted);
      return Fail(kQmNurbUVCurveNotConverted, __LINE__);
    }
    status = ProjectOntoConverted(*converted, *rebuilt, working / 2.0, false, false, nullptr, newUV, several);
    if (status == 0 && newUV) newUV = HoldUVCurveInDomain(*converted, newUV);
    if (status != 0 || (!newUV && !several)) {
      converter.AddProblem(kCoEdgeType, kQmNurbUVCurveNotConverted);
      return Fail(kQmNurbUVCurveNotConverted, __LINE__);
    }
    if (newUV) measured = MeasureDistance(*converted, *newUV, *rebuilt, 20, deviation);
    if (edge != nullptr) {
      if (coEdge->GetOrientation() != coEdge->GetUVOrientation())
        if (const uint32_t reversed = rebuilt->Reverse(); reversed != 0) return Fail(reversed, __LINE__);
      // The made curve runs over the whole co-edge.
      edge->m_interval = QmgInterval();
      edge->SetCurve(rebuilt.Get());
    }
  }
  if (!measured) Record("QMKERNEL_COPYANDCONVERT_COEDGE_CurvesMaxDistance_FAILURE");
  if (!newUV) {
    // Several images: the co-edge is left without UV curve.
    out = coEdge;
    return 0;
  }
  if (edge != nullptr && measured && deviation > std::max(edge->GetTolerance(), ContextTolerance(converter)))
    edge->SetTolerance(deviation);
  newUV = KeepSeamSide(*sourceSurface, *uv, *converted, (flags & kQmNurbSwapped) != 0, newUV);
  converter.Hold(newUV.Get());
  coEdge->SetUVCurve(newUV.Get());
  out = coEdge;
  return 0;
}
