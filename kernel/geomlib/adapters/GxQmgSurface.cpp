/*
 * Answers the queries of an adapter surface from a counted kernel surface, converting points,
 * domains and result codes between the two libraries. The constructor turns the kernel's two
 * parametrizations into the adapter's maps, and Create gives out an adapter only when those maps
 * are there. Methods with kernel in their name work directly in kernel parameters. Projection with
 * a tolerance and the closedness test receive library parameters, so they look at the maps first
 * and leave to GxQmSurface the cases the kernel cannot answer directly.
 */
#include "geomlib/adapters/GxQmgSurface.h"

#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/adapters/GxQmParam1d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

GxVector3d stVector(const QmgVector3d& v) { return GxVector3d{v.m_dX, v.m_dY, v.m_dZ}; }

// The kernel domain takes both minima first and then both maxima: a box of [0, 1] by [2, 3]
// becomes (0, 2, 1, 3).
QmgDomain stDomain(const GxQmKernelBox& box) {
  return QmgDomain(box.first.m_dMin, box.second.m_dMin, box.first.m_dMax, box.second.m_dMax);
}

}  // namespace

GxQmgSurface::~GxQmgSurface() = default;

// A constructor has no status to return, so a null surface or a parametrization that does not
// convert simply leaves the adapter without maps, which Create then detects.
GxQmgSurface::GxQmgSurface(const QmgCountedPtr<QmgSurface>& surface) : m_pSurface(surface) {
  if (!surface) return;
  GxQmParam1d* u = nullptr;
  GxQmParam1d* v = nullptr;
  if (ConvertKernelParamMap(surface->GetUParameterization(), &u) == kGxConvOk &&
      ConvertKernelParamMap(surface->GetVParameterization(), &v) == kGxConvOk)
    SetParamMaps(*u, *v);
  // The converted maps belong to this constructor and are deleted on either outcome. If the first
  // conversion failed, v is still null and its delete does nothing.
  delete u;
  delete v;
}

GxStatus GxQmgSurface::Create(GxContext*, const QmgCountedPtr<QmgSurface>& surface, GxQmgSurface** out) {
  if (out == nullptr) return kGxBadArgument;
  *out = nullptr;
  if (!surface) return kGxBadArgument;
  auto* made = new (GxBridgeContext()) GxQmgSurface(surface);
  if (made == nullptr) return kGxOutOfMemory;
  // Missing maps are the sign that the constructor could not convert or set them.
  if (!made->GetParamMap().HasMaps()) {
    delete made;
    return kGxBadArgument;
  }
  *out = made;
  return kGxSuccess;
}

// Compares scales, offsets and domain in turn and answers true whenever one of them cannot be
// obtained, so false means that library and kernel parameters were found to agree.
bool GxQmgSurface::NeedsReparametrization() const {
  const GxQmParam2d& map = GetParamMap();
  GxVector2d scales, offsets;
  if (!m_pSurface || map.GetScales(&scales, false) != kGxSuccess || map.GetOffsets(&offsets, false) != kGxSuccess)
    return true;
  // Near 1 the allowance is about 2e-12. A scale of -1 is 2 away from 1 and so counts as
  // different, as it reverses the direction.
  const auto unit = [](double a) { return std::fabs(a - 1.0) <= (std::max(std::fabs(a), 1.0) + 1.0) * 1e-12; };
  // The offset tests are written as negated comparisons so that a NaN also counts as a difference.
  if (!unit(scales.x) || !unit(scales.y) || !(std::fabs(offsets.x) < 1e-12) || !(std::fabs(offsets.y) < 1e-12))
    return true;
  const GxExtent2d kernel = ConvertKernelDomain(m_pSurface->GetDomain());
  const GxExtent2d natural = GetNaturalUVDomain();
  const auto same = [](double a, double b) { return std::fabs(a - b) < (std::fabs(a) + 1.0) * 1e-12; };
  // Equal scales and offsets are not enough: an adapter over [0, 0.5] of a kernel domain [0, 1]
  // still differs at its upper end.
  return !(same(kernel.UMin(), natural.UMin()) && same(kernel.VMin(), natural.VMin()) &&
           same(kernel.UMax(), natural.UMax()) && same(kernel.VMax(), natural.VMax()));
}

// Replaces the periodic map of one direction by a plain one over the given finite, increasing
// range. Swapped maps are refused, and so is a direction that is not periodic, which includes one
// already opened.
GxStatus GxQmgSurface::OpenPeriodicDirection(uint32_t direction, const GxExtent1d& range) {
  const GxQmParam2d& map = GetParamMap();
  // HasMaps has to come before GetUMap and GetVMap, whose results are dereferenced below without a
  // further test.
  if (!m_pSurface || !map.HasMaps() || map.IsSwapped()) return kGxBadArgument;
  if (!std::isfinite(range.m_dMin) || !std::isfinite(range.m_dMax) || !(range.m_dMin < range.m_dMax))
    return kGxBadArgument;
  const GxQmParam1d* periodic = direction == 0 ? map.GetUMap() : map.GetVMap();
  if (!periodic->IsPeriodic()) return kGxBadArgument;
  // Scale and offset are carried over, so only the periodicity and the range change; the map of
  // the other direction is passed on as it is.
  GxQmParam1d open(range, periodic->GetScale(), periodic->GetOffset());
  return direction == 0 ? SetParamMaps(open, *map.GetVMap()) : SetParamMaps(*map.GetUMap(), open);
}

bool GxQmgSurface::IsOpenedPeriodicDirection(uint32_t direction) const {
  const GxQmParam2d& map = GetParamMap();
  if (!m_pSurface || !map.HasMaps()) return false;
  const GxQmParam1d* library = direction == 0 ? map.GetUMap() : map.GetVMap();
  // Swapped maps exchange the two directions: direction 0 means the first kernel parameter
  // normally and the second when they are swapped. IsClosedInDirection uses the same rule.
  const bool kernelFirst = (direction == 0) != map.IsSwapped();
  // An opened direction is recognised by the contrast alone, a plain library map over a kernel
  // direction that is still periodic; no flag is kept for it.
  return !library->IsPeriodic() && m_pSurface->IsPeriodicInDirection(kernelFirst);
}

GxStatus GxQmgSurface::Copy(GxContext* context, GxSurface** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  auto* made = new (context) GxQmgSurface(*this);
  if (made == nullptr) return kGxOutOfMemory;
  // Copy construction cannot return a status, so an incomplete copy is found here and deleted
  // before the caller sees it.
  if (!made->IsComplete()) {
    delete made;
    return kGxOutOfMemory;
  }
  *copy = made;
  return kGxSuccess;
}

// Decides in three steps: a direction the kernel calls open is never closed, an extent one period
// wide is closed at once, and the remaining ones are tested by GxQmSurface with the caller's
// tolerance.
uint32_t GxQmgSurface::IsClosedInDirection(const GxExtent2d& extent, uint32_t direction,
                                           const double* tolerance) const {
  if (!m_pSurface) return 0;
  const bool kernelFirst = (direction == 0) != GetParamMap().IsSwapped();
  if (!m_pSurface->IsClosedInDirection(kernelFirst, 0)) return 0;
  // The kernel surface closes over its own domain: so does an extent
  // spanning the whole period; a narrower one is tested as it is.
  double period = 0.0;
  const double width = direction == 0 ? extent.UMax() - extent.UMin() : extent.VMax() - extent.VMin();
  // The allowance is relative to the period: for a period of 9 it is 1e-8, so a width of
  // 9.000000005 still counts as the full turn.
  if (GetPeriodInDirection(direction, &period) && std::fabs(width - period) <= (std::fabs(period) + 1.0) * 1e-9)
    return 1;
  return GxQmSurface::IsClosedInDirection(extent, direction, tolerance);
}

// Asks the kernel directly only when library and kernel parameters and positions coincide, because
// extent, start, point and the resulting pair are then passed across without conversion. In other
// cases GxQmSurface does the work.
GxStatus GxQmgSurface::ProjectPointWithTolerance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                                 const GxVector2d& start, double tolerance, bool allowOutside,
                                                 uint32_t* count, GxSolution* record, bool noHint) const {
  const GxQmParam2d& map = GetParamMap();
  GxVector2d scales, offsets;
  // The comparisons are exact, without the tolerance of NeedsReparametrization, since even a small
  // difference would go uncorrected into the result.
  const bool trivialMaps = map.GetScales(&scales, false) == kGxSuccess &&
                           map.GetOffsets(&offsets, false) == kGxSuccess && scales.x == 1.0 && scales.y == 1.0 &&
                           offsets.x == 0.0 && offsets.y == 0.0 && !map.IsSwapped();
  // Unit scales too: a scaled placement moves points off the kernel's.
  const bool trivialPlacement = IsIdentityPlacement(GetTransformation());
  if (!m_pSurface || !trivialMaps || !trivialPlacement)
    return GxQmSurface::ProjectPointWithTolerance(extent, type, point, start, tolerance, allowOutside, count, record,
                                                  noHint);
  if (count == nullptr || record == nullptr) return kGxBadArgument;
  *count = 0;
  const QmgDomain domain = ConvertGxExtent2d(extent);
  uint8_t found = 0;
  QmgSurfacePointResult result;
  // Finding no foot is a success with *count 0. With a tolerance of 0.01 and a foot 0.5 away,
  // kGxProblemNearest0 gives *count 0 and any other type gives 1 with the distance in the record.
  if (m_pSurface->ProjectPointLocal(&domain, QmgVector3d(point.x, point.y, point.z), QmgVector2d(start.x, start.y),
                                    &tolerance, type == kGxProblemNearest0 ? 1 : 0, allowOutside ? 1 : 0, &found,
                                    &result, noHint ? 1 : 0) != kQmgSurfaceOk)
    return kGxBadArgument;
  // Type 0 asks for a foot within the tolerance; the kernel's solve
  // answers the nearest whatever its distance.
  if (found == 0 || (type == kGxProblemNearest0 && result.m_dDistance > tolerance)) return kGxSuccess;
  *record = PointSolution(result.m_dDistance, {result.m_dU, result.m_dV});
  *count = 1;
  return kGxSuccess;
}

// Runs the kernel's local solve from start within the box and answers in kernel parameters. The
// distance is not compared with the tolerance here, unlike in ProjectPointWithTolerance.
GxStatus GxQmgSurface::ProjectPointKernel(const GxVector3d& point, const GxVector2d& start, const GxQmKernelBox& box,
                                          double tolerance1, double, bool flag, uint32_t* found, GxVector2d* st,
                                          bool noWrap) const {
  if (found == nullptr || st == nullptr) return kGxBadArgument;
  *found = 0;
  if (!m_pSurface) return kGxOutOfMemory;
  const QmgDomain domain = stDomain(box);
  uint8_t byte = 0;
  QmgSurfacePointResult result;
  if (m_pSurface->ProjectPointLocal(&domain, QmgVector3d(point.x, point.y, point.z), QmgVector2d(start.x, start.y),
                                    &tolerance1, 0, flag ? 1 : 0, &byte, &result, noWrap ? 1 : 0) != kQmgSurfaceOk)
    return kGxBadArgument;
  *found = byte != 0 ? 1 : 0;
  // *st is written only when a foot was found, so the caller has to look at *found first.
  if (*found != 0) *st = GxVector2d{result.m_dU, result.m_dV};
  return kGxSuccess;
}

GxStatus GxQmgSurface::EvaluateKernelPoint(const GxVector2d& st, double, bool, GxVector3d* point) const {
  if (point == nullptr) return kGxBadArgument;
  if (!m_pSurface) return kGxOutOfMemory;
  QmgVector3d p;
  if (m_pSurface->EvaluatePoint(QmgVector2d(st.x, st.y), &p) != kQmgSurfaceOk) return kGxBadArgument;
  *point = stVector(p);
  return kGxSuccess;
}

// The kernel computes a square table up to the larger of the two orders, from which the rectangle
// asked for is copied; out needs room for (ns + 1)(nt + 1) vectors.
GxStatus GxQmgSurface::EvaluateKernelDerivatives(const GxVector2d& st, uint32_t ns, uint32_t nt, uint32_t sideS,
                                                 uint32_t sideT, uint16_t, double tolerance, bool flag,
                                                 GxVector3d* out) const {
  if (out == nullptr) return kGxBadArgument;
  if (!m_pSurface) return kGxOutOfMemory;
  const uint32_t m = std::max(ns, nt);
  // Tested before the call because the local table is sized for the highest order the kernel
  // supports.
  if (m > kQmgSurfaceMaxDerivativeOrder) return kGxBadArgument;
  QmgVector3d partials[kQmgSurfaceMaxDerivativeCount];
  if (m_pSurface->EvaluateDerivativesAt(QmgVector2d(st.x, st.y), m, &tolerance, flag ? 1 : 0, partials, sideS != 0,
                                        sideT != 0) != kQmgSurfaceOk)
    return kGxBadArgument;
  // The rows of the two tables differ in length. For ns = 2 and nt = 1 the kernel's rows hold 3
  // entries and those of out hold 2, so the partial with i = 2 and j = 1 goes from partials[7] to
  // out[5]. Using one index for both would mix up the derivatives.
  for (uint32_t i = 0; i <= ns; ++i)
    for (uint32_t j = 0; j <= nt; ++j) out[i * (nt + 1) + j] = stVector(partials[i * (m + 1) + j]);
  return kGxSuccess;
}

GxStatus GxQmgSurface::ComputeKernelNormal(const GxVector2d& st, uint32_t, uint32_t, double tolerance, bool flag,
                                           GxVector3d* normal) const {
  if (normal == nullptr) return kGxBadArgument;
  if (!m_pSurface) return kGxOutOfMemory;
  QmgVector3d n;
  if (m_pSurface->EvaluateNormalAt(QmgVector2d(st.x, st.y), &tolerance, flag ? 1 : 0, &n) != kQmgSurfaceOk)
    return kGxBadArgument;
  *normal = stVector(n);
  return kGxSuccess;
}

GxStatus GxQmgSurface::ProjectPointToKernelCandidates(const GxQmKernelBox&, uint32_t type, const GxVector3d& point,
                                                      double tolerance1, double, bool flag, uint32_t mode,
                                                      GxTA<GxVector2d>& candidates, const double* bound) const {
  candidates.SetSize(0);
  if (!m_pSurface) return kGxOutOfMemory;
  // Type 0 asks for the feet on the surface: those within the tolerance.
  const double onSurface = 0.0;
  // Both nearest types ask the kernel for nearest feet and differ in the bound: kGxProblemNearest0
  // puts 0 in place of the caller's, the others pass the caller's on, null included.
  const bool nearest = type == kGxProblemNearest || type == kGxProblemNearest0;
  QmgArray<QmgSurfacePointResult> results;
  if (m_pSurface->ProjectPoint(QmgVector3d(point.x, point.y, point.z), nearest,
                               type == kGxProblemNearest0 ? &onSurface : bound, &tolerance1, flag ? 1 : 0,
                               &results) != kQmgSurfaceOk)
    return kGxBadArgument;
  // Mode 0 passes on the first result only, other modes all of them; with no result the array
  // stays empty and the answer is still success.
  const uint32_t count = mode == 0 && results.Count() > 1 ? 1 : results.Count();
  for (uint32_t i = 0; i < count; ++i) candidates.Add(GxVector2d{results[i].m_dU, results[i].m_dV});
  return kGxSuccess;
}

// *direction is optional and is written only at a degenerate point, so it means nothing while
// *degenerate is false.
GxStatus GxQmgSurface::IsKernelDegenerateAt(const GxVector2d& st, double tolerance, uint32_t* direction,
                                            bool* degenerate) const {
  if (degenerate == nullptr) return kGxBadArgument;
  *degenerate = false;
  if (!m_pSurface) return kGxOutOfMemory;
  int collapsing = 0;
  bool found = false;
  if (m_pSurface->IsDegenerateAt(QmgVector2d(st.x, st.y), &tolerance, &collapsing, &found) != kQmgSurfaceOk)
    return kGxBadArgument;
  *degenerate = found;
  // The kernel names the vanishing partial as the library does: 0 for
  // the first parameter's.
  if (found && direction != nullptr) *direction = collapsing == 0 ? 0 : 1;
  return kGxSuccess;
}

GxStatus GxQmgSurface::ComputeKernelBoundingVolume(const GxQmKernelBox& box, GxParallelepiped* volume) const {
  if (volume == nullptr) return kGxBadArgument;
  if (!m_pSurface) return kGxOutOfMemory;
  const QmgDomain domain = stDomain(box);
  QmgBox kernel;
  // A box marked invalid has no usable corners, so it is refused before any interval is made from
  // them.
  if (m_pSurface->ComputeBox(&domain, &kernel) != kQmgSurfaceOk || !kernel.IsValid()) return kGxBadArgument;
  *volume = GxParallelepiped();
  volume->SetIntervals(GxExtent1d{kernel.m_min.m_dX, kernel.m_max.m_dX},
                       GxExtent1d{kernel.m_min.m_dY, kernel.m_max.m_dY},
                       GxExtent1d{kernel.m_min.m_dZ, kernel.m_max.m_dZ});
  return kGxSuccess;
}

// Direction 0 is passed to the kernel as true. The value is a kernel parameter and goes through
// without mapping.
GxStatus GxQmgSurface::CreateKernelIsoCurve(GxContext*, uint32_t direction, double value, double tolerance,
                                            GxCurve** curve) const {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  if (!m_pSurface) return kGxOutOfMemory;
  QmgCountedPtr<QmgCurve> iso;
  if (m_pSurface->CreateIsoCurve(value, tolerance, direction == 0, &iso) != kQmgSurfaceOk || !iso)
    return kGxBadArgument;
  GxCurve* wrapped = nullptr;
  // With false even a B-spline iso-curve is wrapped rather than copied, so it runs with the kernel
  // curve's own parameter. The adapter holds its own count on the curve, which keeps it alive when
  // iso goes out of scope.
  if (ConvertKernelCurveToGx(iso, false, &wrapped) != kGxConvOk || wrapped == nullptr) return kGxBadArgument;
  *curve = wrapped;
  return kGxSuccess;
}

GxStatus GxQmgSurface::ConvertKernelToBSpline(GxContext* context, const GxQmKernelBox& box,
                                              const GxQmApproximationParams& options, GxBSplineSurface** surface,
                                              double* error) const {
  if (surface == nullptr) return kGxBadArgument;
  *surface = nullptr;
  if (!m_pSurface) return kGxOutOfMemory;
  // Non-rational, so that the form runs with the kernel parameters (a
  // rational sphere or torus would not).
  QmgApproximation settings;
  settings.m_bNoRational = 1;
  settings.m_dTolerance = options.m_dTolerance;
  const QmgDomain domain = stDomain(box);
  QmgCountedPtr<QmgSurface> approximation;
  // Kept locally so that *error is touched only once the library surface has been made.
  double reached = 0.0;
  // The type is part of the test because the result is cast to a B-spline surface just below.
  if (m_pSurface->Approximate(&domain, &settings, &approximation, &reached) != 0 || !approximation ||
      approximation->GetType() != kQmgTypeBSplineSurface)
    return kGxBadArgument;
  GxBSplineSurface* made = nullptr;
  if (ConvertKernelBSplineSurface(static_cast<const QmgBSplineSurface*>(approximation.Get()), &made, context) !=
          kGxConvOk ||
      made == nullptr)
    return kGxBadArgument;
  *surface = made;
  if (error != nullptr) *error = reached;
  return kGxSuccess;
}

// Neither flag is written, so the caller must go by the status and not read them.
GxStatus GxQmgSurface::HasStraightKernelIsoCurves(bool*, bool*) const { return kGxNotAvailable; }

// The kernel surface is held by count and may have other holders, so it is not changed in place.
// The answer is kGxNotAvailable, where GxQmgCurve gives kGxBadArgument for the same request.
GxStatus GxQmgSurface::ScaleKernelGeometry(double) { return kGxNotAvailable; }

// Refused whatever the boxes are, an empty array included; the kernel surface keeps its domain.
GxStatus GxQmgSurface::TrimKernelToBoxes(const GxTA<GxQmKernelBox>&) { return kGxNotAvailable; }
