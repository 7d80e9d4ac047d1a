/*
 * Turns surfaces of the kernel (Qmg types) into library surfaces (Gx types) and back.
 * ConvertKernelSurfaceToGx picks a library plane, a B-spline copy or an adapter sharing the kernel
 * surface, while ConvertGxSurfaceToKernel rebuilds a B-spline or plane in the kernel or takes the
 * kernel surface back out of an adapter. Much of the work is parameter bookkeeping: scales,
 * offsets, reversed directions and exchanged u and v have to give the same (u, v) on both sides.
 * The converters refuse a null out pointer and clear the result before anything else, so a failure
 * leaves it null.
 */
#include "geomlib/adapters/GxQmgSurfaceConversion.h"

#include "geomlib/adapters/GxQmgSurface.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxErrorReport.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr const char16_t* kSource = u"geomlib/adapters/GxQmgSurfaceConversion";

// Hands the status back unchanged so that a caller can trace and return in one statement. The two
// dispatchers trace a failure again on their way out, so one failure can show up once per level.
uint32_t stTrace(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// Reports the library's own status first, because the returned code keeps only one distinction: an
// interruption stays an interruption, and everything else, running out of memory included, becomes
// kGxConvLibraryFailure.
uint32_t stLibraryFailure(GxStatus status, int32_t line) {
  GxReportError(status, L"geomlib/adapters/GxQmgSurfaceConversion", line, L"surface conversion");
  return stTrace(status == kGxInterrupted ? kGxConvInterrupted : kGxConvLibraryFailure, line);
}

// The tolerance is relative to the first value, with an absolute floor near zero: from a = 0 a
// span under 1e-12 is tiny, from a = 999 one under 1e-9.
bool stTinySpan(double a, double b) { return std::fabs(a - b) < (std::fabs(a) + 1.0) * 1e-12; }

// The knots of one own direction in the kernel's parameters t, own =
// scale t + offset: increasing, with the multiplicities following them;
// *reversed tells the net's order along the direction must be turned.
// false for a map that makes no parameters.
bool stMapKnots(const QmgParam1d* map, QmgArray<double>& knots, QmgArray<uint32_t>& multiplicities, bool* reversed) {
  *reversed = false;
  // No map means the own parameters already are t, so the knots stay untouched.
  if (map == nullptr) return true;
  const double scale = map->GetScale();
  // A zero scale has no inverse. NaN gets past the comparison with zero and is caught by isfinite.
  if (!(scale != 0.0) || !std::isfinite(scale) || !std::isfinite(map->GetOffset())) return false;
  // An identity map leaves before the loops, so the knots keep their exact values and are not
  // checked for order here.
  if (scale == 1.0 && map->GetOffset() == 0.0) return true;
  const uint32_t n = knots.Count();
  for (uint32_t i = 0; i < n; ++i) knots[i] = map->Unmap(knots[i]);
  // A negative scale turns the order round. With scale -2 and offset 10, own knots 0, 4, 10 unmap
  // to 5, 3, 0 and are turned to 0, 3, 5; multiplicities 3, 1, 2 become 2, 1, 3. The control net
  // is not touched here, which is why the caller is told through *reversed.
  if (scale < 0.0) {
    *reversed = true;
    // Exchanging pairs up to n / 2 leaves the middle knot of an odd count in place. There must be
    // one multiplicity per knot, since both arrays are indexed by the knot count.
    for (uint32_t i = 0; i < n / 2; ++i) {
      std::swap(knots[i], knots[n - 1 - i]);
      std::swap(multiplicities[i], multiplicities[n - 1 - i]);
    }
  }
  // Unmapping can round two close knots to the same value or overflow to infinity. The negated
  // comparison refuses equal knots as well as decreasing ones.
  for (uint32_t i = 0; i < n; ++i) {
    if (!std::isfinite(knots[i]) || (i > 0 && !(knots[i - 1] < knots[i]))) return false;
  }
  return true;
}

// The number of control points in one direction is the sum of the multiplicities less degree + 1:
// degree 3 with multiplicities 4, 1, 4 gives 9 - 4 = 5. Too small a sum gives 0 instead of
// wrapping round below zero.
uint32_t stNetCount(const QmgArray<uint32_t>& multiplicities, uint32_t degree) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < multiplicities.Count(); ++i) sum += multiplicities[i];
  return sum > degree + 1 ? sum - degree - 1 : 0;
}

}  // namespace

// Reads the definition in the surface's own directions, cuts off tiny end spans if there are any,
// takes the knots through the maps, reorders the net to match and builds the library surface. The
// u/v exchange comes last, on the finished surface, so everything before it is indexed by own
// direction d. The caller owns *out.
uint32_t ConvertKernelBSplineSurface(const QmgBSplineSurface* surface, GxBSplineSurface** out, GxContext* context) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (surface == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots[2];
  QmgArray<uint32_t> multiplicities[2];
  uint32_t degree[2] = {0, 0};
  uint32_t status = surface->GetDefinition(&points, &weights, &knots[0], &knots[1], &multiplicities[0],
                                           &multiplicities[1], &degree[0], &degree[1]);
  // A failure of the kernel is passed on with the kernel's own code, not translated.
  if (status != 0) return stTrace(status, __LINE__);
  // Tiny end spans: the surface is trimmed off them and converted again.
  bool tiny = false;
  double ends[2][2];
  for (int d = 0; d < 2; ++d) {
    const uint32_t n = knots[d].Count();
    if (n == 0) return stTrace(kGxConvMissingArgument, __LINE__);
    ends[d][0] = knots[d][0];
    ends[d][1] = knots[d][n - 1];
    // With two knots the only span is the whole direction, so there is nothing to cut off.
    if (n < 3) continue;
    // Knots 0, 1e-13, 1 move the start to 1e-13; the last span is treated the same way from the
    // other end.
    if (stTinySpan(knots[d][0], knots[d][1])) ends[d][0] = knots[d][1], tiny = true;
    if (stTinySpan(knots[d][n - 2], knots[d][n - 1])) ends[d][1] = knots[d][n - 2], tiny = true;
  }
  if (tiny) {
    // The trim is asked in the surface's (u, v), whose order the exchange
    // flag and the maps give; the own ends go through the maps.
    const bool swapped = surface->HasReversedOrientation();
    double bounds[2][2];
    for (int d = 0; d < 2; ++d) {
      // Own direction d belongs to the surface's u or v depending on the exchange: when swapped,
      // own direction 0 is bounded by v's map and fills bounds[1].
      const QmgParam1d* map = surface->GetParameterization(swapped ? 1 - d : d);
      double a = ends[d][0], b = ends[d][1];
      if (map != nullptr) a = map->Unmap(a), b = map->Unmap(b);
      // A map of negative scale returns the ends in falling order, so they are sorted before they
      // make a domain.
      bounds[swapped ? 1 - d : d][0] = std::fmin(a, b);
      bounds[swapped ? 1 - d : d][1] = std::fmax(a, b);
    }
    const QmgDomain domainWithoutTinySpans(bounds[0][0], bounds[1][0], bounds[0][1], bounds[1][1]);
    // The surface's exact form over the domain without the tiny spans,
    // converted in turn; one that keeps them is left to an adapter.
    QmgCountedPtr<QmgBSplineSurface> cut;
    const QmgApproximation exact;
    status = surface->ConvertToNurbs(&domainWithoutTinySpans, &exact, &cut);
    QmgArray<double> cutKnots[2];
    if (status == 0 && cut)
      status = cut->GetDefinition(nullptr, nullptr, &cutKnots[0], &cutKnots[1], nullptr, nullptr, nullptr, nullptr);
    // The cut must have fewer knots in total than its source. This is also what ends the recursion
    // below, as each level works on a strictly smaller knot count.
    if (status != 0 || !cut || cutKnots[0].Count() + cutKnots[1].Count() >= knots[0].Count() + knots[1].Count())
      return stTrace(kGxConvUnsupportedKind, __LINE__);
    return ConvertKernelBSplineSurface(cut.Get(), out, context);
  }
  // The kernel's (u, v) in the library's order: own directions first
  // through their maps, then the exchange.
  const bool swapped = surface->HasReversedOrientation();
  bool reversed[2] = {false, false};
  for (int d = 0; d < 2; ++d) {
    if (!stMapKnots(surface->GetParameterization(swapped ? 1 - d : d), knots[d], multiplicities[d], &reversed[d]))
      return stTrace(kGxConvUnsupportedKind, __LINE__);
  }
  const uint32_t nu = stNetCount(multiplicities[0], degree[0]), nv = stNetCount(multiplicities[1], degree[1]);
  const bool rational = surface->IsRational() && weights.Count() == points.Count();
  // The net must match the knots before it is indexed. The product is taken in 64 bits because
  // 65536 by 65536 would wrap to 0 in 32.
  if (static_cast<uint64_t>(nu) * nv != points.Count()) return stTrace(kGxConvMissingArgument, __LINE__);
  GxTA<GxVector3d> gxPoints;
  GxTA<unsigned long> gxMultiplicities[2];
  GxTA<double> gxKnots[2], gxWeights;
  for (uint32_t i = 0; i < nu; ++i) {
    for (uint32_t j = 0; j < nv; ++j) {
      // The net is stored with v running fastest. A reversed direction is read from its far end so
      // that the points follow the turned knots: with nu = 3, nv = 4 and u reversed, the point (0,
      // 1) comes from index 2 * 4 + 1 = 9. The weights use the same index and stay with their
      // points.
      const uint32_t k = (reversed[0] ? nu - 1 - i : i) * nv + (reversed[1] ? nv - 1 - j : j);
      gxPoints.Add(GxVector3d{points[k].m_dX, points[k].m_dY, points[k].m_dZ});
      if (rational) gxWeights.Add(weights[k]);
    }
  }
  for (int d = 0; d < 2; ++d) {
    for (uint32_t i = 0; i < knots[d].Count(); ++i) gxKnots[d].Add(knots[d][i]);
    for (uint32_t i = 0; i < multiplicities[d].Count(); ++i) gxMultiplicities[d].Add(multiplicities[d][i]);
  }
  // The results of Add are not looked at in the loops; an array that came out short is taken as
  // memory having run out.
  if (gxPoints.GetCount() != points.Count() || (rational && gxWeights.GetCount() != points.Count()) ||
      gxKnots[0].GetCount() != knots[0].Count() || gxKnots[1].GetCount() != knots[1].Count() ||
      gxMultiplicities[0].GetCount() != multiplicities[0].Count() ||
      gxMultiplicities[1].GetCount() != multiplicities[1].Count())
    return stLibraryFailure(kGxOutOfMemory, __LINE__);
  GxBSplineSurface* made = nullptr;
  GxStatus madeStatus = GxBSplineSurface::CreateWithMultiplicities(
      context != nullptr ? context : GxBridgeContext(), degree[0], degree[1], gxPoints, gxMultiplicities[0],
      gxMultiplicities[1], gxKnots[0], gxKnots[1], rational ? &gxWeights : nullptr, made);
  // Success without a surface counts as out of memory, which also keeps SwapUV from being called
  // on null.
  if (madeStatus == kGxSuccess && made == nullptr) madeStatus = kGxOutOfMemory;
  if (madeStatus == kGxSuccess && swapped) madeStatus = made->SwapUV();
  if (madeStatus != kGxSuccess) {
    delete made;
    return stLibraryFailure(madeStatus, __LINE__);
  }
  *out = made;
  return kGxConvOk;
}

// Builds a library plane from the kernel plane's placement, parameter scales and domain. Parameter
// offsets are not carried over, so a plane that has them must be kept away from here, as
// ConvertKernelSurfaceToGx does. From the creation on, each step runs only if the one before
// succeeded, and a single exit deletes the unfinished plane.
uint32_t ConvertKernelPlane(const QmgSurface* plane, GxPlane** out, GxContext* context) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (plane == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  if (!plane->IsKindOf(kQmgTypePlane)) return stTrace(kGxConvUnsupportedKind, __LINE__);
  const QmgAxis2Placement& placement = plane->GetPlacement();
  const GxAxis2Placement frame = ConvertKernelPlacement(placement);
  const double definition[9] = {frame.m_oOrigin.x, frame.m_oOrigin.y, frame.m_oOrigin.z,
                                frame.m_oX.x,      frame.m_oX.y,      frame.m_oX.z,
                                frame.m_oY.x,      frame.m_oY.y,      frame.m_oY.z};
  GxPlane* made = nullptr;
  if (GxPlane::CreateFromOriginAndAxes(context != nullptr ? context : GxBridgeContext(), definition, made) !=
          kGxSuccess ||
      made == nullptr) {
    delete made;
    return kGxConvLibraryFailure;
  }
  GxStatus status = kGxSuccess;
  const bool swapped = plane->HasReversedOrientation();
  if (swapped) status = made->SwapUV();
  // The kernel plane's point is origin + sx s X + sy t Y with its own
  // (s, t) = (scale_u u, scale_v v), exchanged when the plane is; the
  // placement's axis scales go into the library plane's parameter scales.
  double su = 1.0, sv = 1.0;
  plane->GetParameterScales(&su, &sv);
  const double sx = placement.m_scale.m_dX, sy = placement.m_scale.m_dY;
  // With su = 2, sv = 1, sx = 3, sy = 5 the scales are 6 and 5; for an exchanged plane u runs
  // along Y, which gives 2 * 5 = 10 and 1 * 3 = 3.
  if (status == kGxSuccess) status = made->SetParameterScales(su * (swapped ? sy : sx), sv * (swapped ? sx : sy));
  const GxExtent2d domain = ConvertKernelDomain(plane->GetDomain());
  // Extending first makes the plane reach over the whole domain; trimming then cuts away what lies
  // beyond it. Both read the domain in the parameters set just above, so the exchange and the
  // scales must already be in place.
  if (status == kGxSuccess) status = made->ExtendToUVDomain(domain);
  if (status == kGxSuccess) status = made->TrimToUVDomain(domain);
  if (status != kGxSuccess) {
    delete made;
    return stLibraryFailure(status, __LINE__);
  }
  *out = made;
  return kGxConvOk;
}

// The adapter shares the kernel surface instead of copying it, so later changes to that surface
// show through the adapter. It is handed out with count 0.
uint32_t WrapKernelSurface(const QmgCountedPtr<QmgSurface>& surface, GxSurface** out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (!surface) return stTrace(kGxConvMissingArgument, __LINE__);
  GxQmgSurface* adapter = nullptr;
  if (const GxStatus status = GxQmgSurface::Create(GxBridgeContext(), surface, &adapter);
      status != kGxSuccess || adapter == nullptr)
    return stLibraryFailure(status != kGxSuccess ? status : kGxOutOfMemory, __LINE__);
  *out = adapter;
  return kGxConvOk;
}

uint32_t ConvertGxBSplineSurface(const GxBSplineSurface* surface, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  out->Reset();
  if (surface == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  // A library plane is also a B-spline surface, so it is picked out first and stays a plane in the
  // kernel instead of becoming a control net.
  if (surface->IsKindOf(kGxClassPlane)) {
    const GxPlane& plane = static_cast<const GxPlane&>(*surface);
    if (plane.GetFrameStatus() != kGxSuccess) return stLibraryFailure(plane.GetFrameStatus(), __LINE__);
    const GxExtent2d domain = plane.GetNaturalUVDomain();
    double su = 1.0, sv = 1.0;
    plane.GetParameterScales(&su, &sv);
    QmgCountedPtr<QmgSurface> made;
    uint32_t status = QmgPlane::Create(ConvertGxPlacement(plane.GetFrame()), &made);
    if (status != 0 || !made) return stTrace(status != 0 ? status : kGxConvMissingArgument, __LINE__);
    if (domain.UMin() > domain.UMax() || domain.VMin() > domain.VMax())
      return stTrace(kGxConvMissingArgument, __LINE__);
    // The kernel plane's own parameters are lengths: its domain is the
    // library's scaled, then mapped back onto the library's parameters.
    const double u[2] = {domain.UMin() * su, domain.UMax() * su};
    const double v[2] = {domain.VMin() * sv, domain.VMax() * sv};
    status = made->SetDomain(QmgDomain(std::fmin(u[0], u[1]), std::fmin(v[0], v[1]), std::fmax(u[0], u[1]),
                                       std::fmax(v[0], v[1])));
    if (status != 0) return stTrace(status, __LINE__);
    if (su != 1.0 || sv != 1.0) {
      // The maps come after SetDomain because the domain above is given in lengths, the plane's
      // parameters while it has no maps. With own = 2 u, the domain 0 to 6 then reads as 0 to 3
      // again.
      status = made->SetParameterMaps(su, 0.0, sv, 0.0);
      if (status != 0) return stTrace(status, __LINE__);
    }
    *out = made;
    return kGxConvOk;
  }
  uint32_t degree[2] = {0, 0};
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities[2];
  GxTA<double> knots[2], weights;
  const GxStatus status = surface->GetDefinition(&degree[0], &degree[1], points, multiplicities[0], multiplicities[1],
                                                 knots[0], knots[1], weights);
  if (status != kGxSuccess) return stLibraryFailure(status, __LINE__);
  QmgArray<QmgVector3d> kernelPoints;
  QmgArray<double> kernelWeights, kernelKnots[2];
  QmgArray<uint32_t> kernelMultiplicities[2];
  for (uint32_t i = 0; i < points.GetCount(); ++i) kernelPoints.Append(QmgVector3d(points[i].x, points[i].y, points[i].z));
  for (uint32_t i = 0; i < weights.GetCount(); ++i) kernelWeights.Append(weights[i]);
  for (int d = 0; d < 2; ++d) {
    for (uint32_t i = 0; i < knots[d].GetCount(); ++i) kernelKnots[d].Append(knots[d][i]);
    for (uint32_t i = 0; i < multiplicities[d].GetCount(); ++i)
      kernelMultiplicities[d].Append(static_cast<uint32_t>(multiplicities[d][i]));
  }
  // As in the other direction, a short array is how a failed append is noticed.
  if (kernelPoints.Count() != points.GetCount() || kernelWeights.Count() != weights.GetCount() ||
      kernelKnots[0].Count() != knots[0].GetCount() || kernelKnots[1].Count() != knots[1].GetCount() ||
      kernelMultiplicities[0].Count() != multiplicities[0].GetCount() ||
      kernelMultiplicities[1].Count() != multiplicities[1].GetCount())
    return stTrace(kGxConvMissingArgument, __LINE__);
  QmgCountedPtr<QmgBSplineSurface> made;
  // An empty weight list is passed as null, so that the surface is made without weights.
  const uint32_t created = QmgBSplineSurface::Create(
      kernelPoints, kernelWeights.Count() != 0 ? &kernelWeights : nullptr, kernelKnots[0], kernelKnots[1],
      kernelMultiplicities[0], kernelMultiplicities[1], degree[0], degree[1], 0, 0, &made);
  if (created != 0 || !made) return stTrace(created != 0 ? created : kGxConvMissingArgument, __LINE__);
  *out = QmgCountedPtr<QmgSurface>(made.Get());
  return kGxConvOk;
}

// Gives the adapter's kernel surface with the adapter's transformation and parameter maps worked
// into it. When there are neither, the kernel surface itself is returned, shared with the adapter,
// so changing the result would change the adapter's geometry too.
uint32_t UnwrapGxQmgSurface(const GxSurface* surface, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  out->Reset();
  if (surface == nullptr || !surface->IsKindOf(kGxClassQmgSurface)) return stTrace(kGxConvMissingArgument, __LINE__);
  const auto* adapter = static_cast<const GxQmgSurface*>(surface);
  if (adapter->GetKernelSurface() == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  const bool reparametrize = adapter->NeedsReparametrization();
  if (!adapter->HasTransformation() && !reparametrize) {
    *out = QmgCountedPtr<QmgSurface>(const_cast<QmgSurface*>(adapter->GetKernelSurface()));
    return kGxConvOk;
  }
  QmgCountedPtr<QmgSurface> clone;
  // The steps below change placement, maps and domain, so they work on a clone; the adapter's
  // surface may have other holders.
  uint32_t status = adapter->GetKernelSurface()->Clone(&clone);
  if (status != 0 || !clone) return stTrace(status != 0 ? status : kGxConvMissingArgument, __LINE__);
  if (adapter->HasTransformation()) {
    // The adapter maps the kernel's points through its frame after scaling
    // them per axis; the clone's own placement is composed with it.
    const GxScaledPlacement& transformation = adapter->GetTransformation();
    const QmgVector3d scale(transformation.m_adScales[0], transformation.m_adScales[1], transformation.m_adScales[2]);
    status = clone->Transform(ConvertGxPlacement(transformation.m_oFrame), &scale);
    if (status != 0) return stTrace(status, __LINE__);
  }
  // An adapter that has only a transformation skips this block and keeps the maps and domain its
  // clone came with.
  if (reparametrize) {
    const GxQmParam2d& map = adapter->GetParamMap();
    GxVector2d scales, offsets;
    if (!map.HasMaps() || map.GetScales(&scales, true) != kGxSuccess || map.GetOffsets(&offsets, true) != kGxSuccess)
      return stTrace(kGxConvMissingArgument, __LINE__);
    // Kernel parameter k = s l + o of the library parameter l; the clone's
    // own parameter S k + O becomes (S s) l + (S o + O), a reversed
    // direction (s < 0) included. A swapped map then exchanges u and v.
    double ownScale[2] = {1.0, 1.0}, ownOffset[2] = {0.0, 0.0};
    clone->GetParameterScales(&ownScale[0], &ownScale[1]);
    clone->GetParameterOffsets(&ownOffset[0], &ownOffset[1]);
    const double s[2] = {scales.x, scales.y}, o[2] = {offsets.x, offsets.y};
    // With S = 2, O = 1, s = 3, o = 4 the new map is 6 l + 9. For l = 1, k is 7 and the own
    // parameter 2 * 7 + 1 = 15, the same as 6 + 9.
    status = clone->SetParameterMaps(ownScale[0] * s[0], ownScale[0] * o[0] + ownOffset[0], ownScale[1] * s[1],
                                     ownScale[1] * o[1] + ownOffset[1]);
    if (status != 0) return stTrace(status, __LINE__);
    // The composed maps are in the kernel's direction order, so the exchange follows them. The
    // natural domain read next is in the library's order and fits the clone only after this step.
    if (map.IsSwapped()) clone->SwapParameters();
    const GxExtent2d natural = adapter->GetNaturalUVDomain();
    QmgDomain domain(natural.UMin(), natural.VMin(), natural.UMax(), natural.VMax());
    // A periodic direction the adapter took as open over more than a
    // period (a face winding round twice) stays periodic: its domain is
    // the period from the range's start, the face keeping its own range.
    for (const bool u : {true, false}) {
      // Both sides must agree: the adapter opened the direction, and the clone, now in the
      // library's order, is periodic in it.
      if (!adapter->IsOpenedPeriodicDirection(u ? 0 : 1) || !clone->IsPeriodicInDirection(u)) continue;
      const double period = clone->GetPeriod(u);
      double& low = u ? domain.m_min.m_dX : domain.m_min.m_dY;
      double& high = u ? domain.m_max.m_dX : domain.m_max.m_dY;
      // With period 6, an opened range 1 to 13 becomes 1 to 7; a range within one period is kept.
      // low and high refer into domain, so this changes it in place.
      if (period > 0.0 && high - low > period) high = low + period;
    }
    // A reversed natural extent gives no usable domain, and the clone then keeps its own.
    if (natural.UMin() <= natural.UMax() && natural.VMin() <= natural.VMax()) {
      const QmgDomain current = clone->GetDomain();
      const auto same = [](double a, double b) { return std::fabs(a - b) < (std::fabs(a) + 1.0) * 1e-12; };
      // The domain is set only where a bound really differs, so that rounding in the composed maps
      // alone does not cause a new one.
      if (!same(current.m_min.m_dX, domain.m_min.m_dX) || !same(current.m_max.m_dX, domain.m_max.m_dX) ||
          !same(current.m_min.m_dY, domain.m_min.m_dY) || !same(current.m_max.m_dY, domain.m_max.m_dY)) {
        status = clone->SetDomain(domain);
        if (status != 0) return stTrace(status, __LINE__);
      }
    }
  }
  *out = clone;
  return kGxConvOk;
}

// Chooses the form of the result: a plane when asked for and possible, else a B-spline copy when
// asked for, else an adapter. With both flags false the surface is simply wrapped. A plane that
// fails its conversion goes straight to the adapter, not to the B-spline branch.
uint32_t ConvertKernelSurfaceToGx(const QmgCountedPtr<QmgSurface>& surface, bool copyBSpline, bool convertPlane,
                                  GxSurface** out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (!surface) return stTrace(kGxConvMissingArgument, __LINE__);
  uint32_t status = kGxConvOk;
  bool wrap = true;
  if (convertPlane && surface->IsKindOf(kQmgTypePlane)) {
    double ou = 0.0, ov = 0.0;
    surface->GetParameterOffsets(&ou, &ov);
    // ConvertKernelPlane carries scales but no offsets, so a plane with offsets is wrapped to keep
    // its parameters.
    if (ou == 0.0 && ov == 0.0) {
      GxPlane* plane = nullptr;
      // A plane that cannot be made is wrapped instead.
      if (ConvertKernelPlane(surface.Get(), &plane) == kGxConvOk) {
        *out = plane;
        wrap = false;
      }
    }
  } else if (copyBSpline && surface->IsKindOf(kQmgTypeBSplineSurface)) {
    GxBSplineSurface* copy = nullptr;
    // Only kGxConvUnsupportedKind falls back to the adapter. Any other failure is returned to the
    // caller, with *out still null because the converter cleared copy.
    status = ConvertKernelBSplineSurface(static_cast<const QmgBSplineSurface*>(surface.Get()), &copy);
    // Maps that make no parameters of a B-spline copy leave the surface to
    // an adapter, which evaluates through them.
    wrap = status == kGxConvUnsupportedKind;
    if (!wrap) *out = copy;
  }
  if (wrap) status = WrapKernelSurface(surface, out);
  return status == kGxConvOk ? status : stTrace(status, __LINE__);
}

uint32_t ConvertGxSurfaceToKernel(const GxSurface* surface, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  out->Reset();
  if (surface == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  uint32_t status = kGxConvOk;
  // Library planes take this branch too, and ConvertGxBSplineSurface tells them apart. A surface
  // that is neither a B-spline nor an adapter has no kernel form here and is refused.
  if (surface->IsKindOf(kGxClassBSplineSurface)) {
    status = ConvertGxBSplineSurface(static_cast<const GxBSplineSurface*>(surface), out);
  } else if (surface->IsKindOf(kGxClassQmgSurface)) {
    status = UnwrapGxQmgSurface(surface, out);
  } else {
    return stTrace(kGxConvUnsupportedKind, __LINE__);
  }
  return status == kGxConvOk ? status : stTrace(status, __LINE__);
}
