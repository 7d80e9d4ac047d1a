/*
 * Evaluates and edits a surface through two layers around a kernel geometry: m_oMap turns the
 * library's (u, v) into kernel (s, t), possibly swapped or reversed, and m_pTransformation places
 * kernel results in model space. Queries map the parameters, call a kernel hook, then undo the
 * map's effect on the result and apply the placement. Domain edits go to the map and Transform
 * goes to the placement, inside GxNotifyAroundChange. The hooks at the end are defaults, many of
 * which answer kGxNotAvailable. A null m_pTransformation stands for the identity throughout.
 */
#include "geomlib/surfaces/GxQmSurface.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <utility>

#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxChangeEvents.h"

namespace {

// Has static storage, so GetTransformation can return a reference to it when no placement is
// stored.
const GxScaledPlacement kIdentity{};
// Derivative vectors the evaluation transposes without allocating.
constexpr uint32_t kFixedVectors = 16;

}  // namespace

// A constructor cannot return a status, so a failed allocation is recorded in m_bCopyFailed and
// whoever makes the copy has to check it. The placement is cloned, not shared, because each
// surface frees its own.
GxQmSurface::GxQmSurface(const GxQmSurface& source) : GxSurface(source), m_oMap(source.m_oMap) {
  if (source.m_pTransformation != nullptr &&
      GxScaledPlacement::Clone(*source.m_pTransformation, &m_pTransformation) != kGxSuccess)
    m_bCopyFailed = true;
  // The source had maps and the copy has none: copying them failed.
  if (source.m_oMap.HasMaps() && !m_oMap.HasMaps()) m_bCopyFailed = true;
}

GxQmSurface::~GxQmSurface() { GxFree(m_pTransformation); }

const GxScaledPlacement& GxQmSurface::GetTransformation() const {
  return m_pTransformation != nullptr ? *m_pTransformation : kIdentity;
}

GxStatus GxQmSurface::SetTransformation(const GxScaledPlacement& transformation) {
  // The identity is stored as null, which lets evaluation skip the placement entirely.
  if (IsIdentityPlacement(transformation)) {
    GxFree(m_pTransformation);
    m_pTransformation = nullptr;
    return kGxSuccess;
  }
  // Clone before freeing: a failure then leaves the old placement in force, and the argument may
  // be the reference that GetTransformation returned to this very object.
  GxScaledPlacement* copy = nullptr;
  if (GxScaledPlacement::Clone(transformation, &copy) != kGxSuccess || copy == nullptr) return kGxOutOfMemory;
  GxFree(m_pTransformation);
  m_pTransformation = copy;
  return kGxSuccess;
}

double GxQmSurface::ModelToKernelFactor() const {
  if (m_pTransformation == nullptr) return 1.0;
  const double* s = m_pTransformation->m_adScales;
  const double norm = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  return norm > 0.0 ? std::numbers::sqrt3 / norm : 1.0;
}

GxVector3d GxQmSurface::PlacePoint(const GxVector3d& kernel) const {
  if (m_pTransformation == nullptr) return kernel;
  GxVector3d placed;
  m_pTransformation->MapPoint(kernel, &placed);
  return placed;
}

GxStatus GxQmSurface::ReplaceUVDomain(const GxExtent2d& extent) {
  return GxNotifyAroundChange(*this, [&] { return m_oMap.SetDomain(extent); });
}

// The comparison is exact on purpose of keeping geometry: a placement that differs from the
// identity by rounding still moves points, so it does not count as one.
bool GxQmSurface::IsIdentityPlacement(const GxScaledPlacement& p) {
  const GxAxis2Placement& f = p.m_oFrame;
  return f.m_oOrigin.x == 0.0 && f.m_oOrigin.y == 0.0 && f.m_oOrigin.z == 0.0 && f.m_oX.x == 1.0 &&
         f.m_oX.y == 0.0 && f.m_oX.z == 0.0 && f.m_oY.x == 0.0 && f.m_oY.y == 1.0 && f.m_oY.z == 0.0 &&
         p.m_adScales[0] == 1.0 && p.m_adScales[1] == 1.0 && p.m_adScales[2] == 1.0;
}

// Smallest single box around the given ones, gaps included: first ranges [0, 1] and [5, 6] give
// [0, 6]. An empty list returns the box as default-constructed.
GxQmKernelBox GxQmSurface::KernelHull(const GxTA<GxQmKernelBox>& boxes) {
  GxQmKernelBox hull;
  for (uint32_t i = 0; i < boxes.GetCount(); ++i) {
    hull.first.Add(boxes[i].first.m_dMin);
    hull.first.Add(boxes[i].first.m_dMax);
    hull.second.Add(boxes[i].second.m_dMin);
    hull.second.Add(boxes[i].second.m_dMax);
  }
  return hull;
}

GxSolution GxQmSurface::PointSolution(double distance, const GxVector2d& uv) {
  // Value initialisation zeroes the fields that are not set below.
  GxSolution record{};
  record.kind = kGxSolutionPoint;
  record.paramCount = 2;
  record.a.value = distance;
  record.a.t1 = uv.x;
  record.a.t2 = uv.y;
  return record;
}

GxStatus GxQmSurface::GetKernelBoxes(GxTA<GxQmKernelBox>& boxes) const {
  boxes.SetSize(0);
  return m_oMap.DomainToKernel(m_oMap.GetDomain(), boxes, true, nullptr);
}

GxStatus GxQmSurface::ReverseDirection(uint32_t direction) {
  // Tested before the notification starts, so a bad direction announces no change.
  if (direction > 1) return kGxBadArgument;
  return GxNotifyAroundChange(*this, [&] { return m_oMap.Reverse(direction); });
}

GxStatus GxQmSurface::Reparametrize(const GxExtent2d& extent) {
  return GxNotifyAroundChange(*this, [&] { return m_oMap.Reparametrize(extent); });
}

GxStatus GxQmSurface::SwapUV() {
  return GxNotifyAroundChange(*this, [&] { return m_oMap.SwapUV(); });
}

GxStatus GxQmSurface::TrimToUVDomain(const GxExtent2d& extent) {
  return GxNotifyAroundChange(*this, [&] { return m_oMap.RestrictDomain(extent); });
}

GxStatus GxQmSurface::TrimWithKernelBoxes(const GxExtent2d& extent) {
  TrimToUVDomain(extent);
  GxTA<GxQmKernelBox> boxes;
  const GxStatus status = m_oMap.DomainToKernel(extent, boxes, true, nullptr);
  if (status != kGxSuccess) return status;
  // The default of this hook does nothing and succeeds; for such a class the trim shows only in
  // the map.
  return TrimKernelToBoxes(boxes);
}

GxStatus GxQmSurface::EvaluatePointWithTolerance(double u, double v, double tolerance, bool flag,
                                                 GxVector3d* point) const {
  if (point == nullptr || !std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  GxVector3d kernel;
  // Any failure of the hook comes out as kGxBadArgument, even kGxNotAvailable from the default.
  // The result goes to a local first, so *point is not written on failure.
  if (EvaluateKernelPoint(m_oMap.ToKernel({u, v}, true), tolerance, flag, &kernel) != kGxSuccess)
    return kGxBadArgument;
  *point = PlacePoint(kernel);
  return kGxSuccess;
}

// Fills out with (nu + 1) * (nv + 1) vectors, which the caller must provide: the derivative of
// order i in u and j in v is at i * (nv + 1) + j, the point itself at 0. After a failure the
// contents of out are not to be used, since it also serves as the work array.
GxStatus GxQmSurface::EvaluateWithTolerance(double u, double v, uint32_t nu, uint32_t nv, uint32_t sideU,
                                            uint32_t sideV, uint16_t option, double tolerance, bool flag,
                                            GxVector3d* out) const {
  if (out == nullptr || !std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  const bool swapped = m_oMap.IsSwapped();
  // With swapped parameters s runs along v, so the orders and sides change places for the kernel
  // call.
  const uint32_t ns = swapped ? nv : nu, nt = swapped ? nu : nv;
  const uint32_t count = (nu + 1) * (nv + 1);
  // Entries that the kernel does not write then read as zero.
  for (uint32_t k = 0; k < count; ++k) out[k] = GxVector3d{0, 0, 0};
  if (EvaluateKernelDerivatives(m_oMap.ToKernel({u, v}, true), ns, nt, swapped ? sideV : sideU,
                                swapped ? sideU : sideV, option, tolerance, flag, out) != kGxSuccess)
    return kGxBadArgument;
  // The point takes the full placement with its translation, which is why the loop below skips
  // entry (0, 0).
  out[0] = PlacePoint(out[0]);
  GxVector2d scales;
  GxStatus status = m_oMap.GetScales(&scales, true);
  if (status != kGxSuccess) return status;
  // Chain rule for the linear maps, then the placement's scales and
  // rotation (no translation for a derivative).
  double powerS = 1.0;
  // Entry (i, j) is multiplied by scales.x to the power i times scales.y to the power j. For
  // scales (2, 3), entry (1, 2) starts its row at 2 and is multiplied by 3 twice, giving 18.
  for (uint32_t i = 0; i <= ns; ++i, powerS *= scales.x) {
    double factor = powerS;
    for (uint32_t j = 0; j <= nt; ++j, factor *= scales.y) {
      if (i == 0 && j == 0) continue;
      GxVector3d& d = out[i * (nt + 1) + j];
      d = factor * d;
      if (m_pTransformation != nullptr) {
        const double* sc = m_pTransformation->m_adScales;
        // The scales act along the kernel's axes, so they come before the rotation; the other
        // order would stretch along the wrong directions when they differ.
        d = m_pTransformation->m_oFrame.TransformVector(GxVector3d{sc[0] * d.x, sc[1] * d.y, sc[2] * d.z});
      }
    }
  }
  if (!swapped || count == 1) return kGxSuccess;
  // Kernel entry (i, j) is library entry (j, i).
  GxVector3d fixed[kFixedVectors];
  // The transpose needs a second array because out is both source and target. Orders 2 and 4 make
  // 15 vectors and stay in the fixed array; 3 and 3 make 16 and go to the heap.
  std::unique_ptr<GxVector3d[]> heap;
  GxVector3d* copy = fixed;
  if (count >= kFixedVectors) {
    heap.reset(new (std::nothrow) GxVector3d[count]);
    if (heap == nullptr) return kGxOutOfMemory;
    copy = heap.get();
  }
  for (uint32_t k = 0; k < count; ++k) copy[k] = out[k];
  // For nu = 1, nv = 2 the kernel orders are ns = 2, nt = 1: the second s derivative, copy[4],
  // moves to out[2], the second derivative in v.
  for (uint32_t i = 0; i <= ns; ++i)
    for (uint32_t j = 0; j <= nt; ++j) out[j * (nv + 1) + i] = copy[i * (nt + 1) + j];
  return kGxSuccess;
}

GxStatus GxQmSurface::ComputeUnitNormalWithTolerance(double u, double v, uint32_t sideU, uint32_t sideV,
                                                     double tolerance, bool flag, GxVector3d* normal) const {
  if (normal == nullptr || !std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  GxStatus status = ComputeKernelNormal(m_oMap.ToKernel({u, v}, true), sideU, sideV, tolerance, flag, normal);
  if (status != kGxSuccess) return status;
  GxVector2d scales;
  if ((status = m_oMap.GetScales(&scales, false)) != kGxSuccess) return status;
  // Only the sign of the product matters. Swapped with scales (2, 3) it is positive and the normal
  // flips; swapped with (2, -3) the two reversals cancel and the normal stays.
  const double product = scales.x * scales.y;
  // A swap or a single reversed direction turns the orientation over.
  if (m_oMap.IsSwapped() ? product > 0.0 : product < 0.0) *normal = -1.0 * *normal;
  if (m_pTransformation != nullptr) *normal = m_pTransformation->m_oFrame.TransformVector(*normal);
  return kGxSuccess;
}

GxStatus GxQmSurface::Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                               uint16_t totalOrder, GxVector3d* out) const {
  return EvaluateWithTolerance(u, v, ou, ov, sideU, sideV, totalOrder, kGxQmEvaluationTolerance, false, out);
}

GxStatus GxQmSurface::EvaluatePoint(double u, double v, GxVector3d* point) const {
  return EvaluatePointWithTolerance(u, v, kGxQmEvaluationTolerance, false, point);
}

GxStatus GxQmSurface::ComputeUnitNormal(double u, double v, uint32_t sideU, uint32_t sideV,
                                        GxVector3d* normal) const {
  return ComputeUnitNormalWithTolerance(u, v, sideU, sideV, kGxQmEvaluationTolerance, false, normal);
}

GxExtent2d GxQmSurface::GetNaturalUVDomain() const { return m_oMap.GetDomain(); }

// The ends of the domain serve as the only knots. They are appended to whatever the array already
// holds, the multiplicities are not filled in, and a direction above 1 adds nothing but still
// succeeds.
GxStatus GxQmSurface::GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>*) const {
  const GxExtent2d domain = GetNaturalUVDomain();
  if (direction == 0) {
    knots.Add(domain.UMin());
    knots.Add(domain.UMax());
  } else if (direction == 1) {
    knots.Add(domain.VMin());
    knots.Add(domain.VMax());
  }
  return kGxSuccess;
}

GxStatus GxQmSurface::Copy(GxContext*, GxSurface**) const { return kGxNotAvailable; }

GxStatus GxQmSurface::Transform(const GxAxis2Placement& frame, const double* scale) {
  return GxNotifyAroundChange(*this, [&] {
    // Composition works on a copy, so a failure here or in Clone leaves the current placement
    // untouched. Unlike SetTransformation, a result equal to the identity is stored, not turned
    // into null.
    GxScaledPlacement composed = GetTransformation();
    const GxStatus status = composed.Compose(frame, scale);
    if (status != kGxSuccess) return status;
    GxScaledPlacement* copy = nullptr;
    if (GxScaledPlacement::Clone(composed, &copy) != kGxSuccess || copy == nullptr) return kGxOutOfMemory;
    GxFree(m_pTransformation);
    m_pTransformation = copy;
    return kGxSuccess;
  });
}

uint32_t GxQmSurface::IsDegenerateAt(double u, double v, uint32_t* direction, const double* tolerance,
                                     bool quick) const {
  if (!m_oMap.HasMaps() || !std::isfinite(u) || !std::isfinite(v)) return 0;
  // The caller's tolerance is a model length, while the hook measures in kernel space.
  const double kernelTolerance = (tolerance != nullptr ? *tolerance : 1e-12) * ModelToKernelFactor();
  uint32_t kernelDirection = 0;
  bool degenerate = false;
  const GxStatus status =
      IsKernelDegenerateAt(m_oMap.ToKernel({u, v}, true), kernelTolerance, &kernelDirection, &degenerate);
  // Only kGxNotAvailable leads to the base class's test, which gets the original parameters and
  // model tolerance. Other failures count as not degenerate.
  if (status == kGxNotAvailable) return GxSurface::IsDegenerateAt(u, v, direction, tolerance, quick);
  if (status != kGxSuccess || !degenerate) return 0;
  // Under a swap, kernel direction 0 is library direction 1 and the reverse.
  if (direction != nullptr) *direction = m_oMap.IsSwapped() ? 1 - kernelDirection : kernelDirection;
  return 1;
}

bool GxQmSurface::GetPeriodInDirection(uint32_t direction, double* length) const {
  const GxQmParam1d* map = direction == 0 ? m_oMap.GetUMap() : m_oMap.GetVMap();
  if (map == nullptr) return false;
  // A map that is not periodic still reports its interval's length: [2, 5] sets 3 and returns
  // false. Callers must therefore go by the return value, not by length.
  if (!map->IsPeriodic()) {
    if (length != nullptr) *length = map->GetInterval().m_dMax - map->GetInterval().m_dMin;
    return false;
  }
  double period = 0.0;
  map->GetPeriod(&period);
  if (length != nullptr) *length = period;
  return true;
}

GxStatus GxQmSurface::HasStraightIsoCurves(bool* straightU, bool* straightV) const {
  bool s = false, t = false;
  const GxStatus status = HasStraightKernelIsoCurves(&s, &t);
  if (status != kGxSuccess) return status;
  // The hook answers for s and t; under a swap these lie along v and u.
  if (m_oMap.IsSwapped()) std::swap(s, t);
  if (straightU != nullptr) *straightU = s;
  if (straightV != nullptr) *straightV = t;
  return kGxSuccess;
}

// The kernel side left open.
bool GxQmSurface::UseLibraryLocalSolver(const GxExtent2d&, uint32_t, const GxVector3d&) const { return false; }

GxStatus GxQmSurface::EvaluateKernelPoint(const GxVector2d&, double, bool, GxVector3d*) const {
  return kGxNotAvailable;
}

// While this default stands, the default ComputeKernelNormal fails as well, since it is built on
// these derivatives.
GxStatus GxQmSurface::EvaluateKernelDerivatives(const GxVector2d&, uint32_t, uint32_t, uint32_t, uint32_t, uint16_t,
                                                double, bool, GxVector3d*) const {
  return kGxNotAvailable;
}

GxStatus GxQmSurface::ComputeKernelNormal(const GxVector2d& st, uint32_t sideS, uint32_t sideT, double tolerance,
                                          bool flag, GxVector3d* normal) const {
  if (normal == nullptr) return kGxBadArgument;
  // Orders 1 and 1 lay the array out as point, t derivative, s derivative, mixed derivative; hence
  // d[2] and d[1] below.
  GxVector3d d[4] = {};
  GxStatus status = EvaluateKernelDerivatives(st, 1, 1, sideS, sideT, 1, tolerance, flag, d);
  if (status != kGxSuccess) return status;
  GxVector3d ss = d[2], st1 = d[1];
  // Unit tangents make the length of the cross product depend on their angle alone, not on the
  // speed of the parameters. If either cannot be normalised, that status is returned and *normal
  // is not written.
  if ((status = ss.Normalize()) != kGxSuccess || (status = st1.Normalize()) != kGxSuccess) return status;
  GxVector3d n = Cross(ss, st1);
  if ((status = n.Normalize()) != kGxSuccess) return status;
  *normal = n;
  return kGxSuccess;
}

GxStatus GxQmSurface::ProjectPointToKernelCandidates(const GxQmKernelBox&, uint32_t, const GxVector3d&, double,
                                                     double, bool, uint32_t, GxTA<GxVector2d>&,
                                                     const double*) const {
  return kGxNotAvailable;
}

// This particular status is what sends IsDegenerateAt to the base class's test; an override that
// returns another failure suppresses that test.
GxStatus GxQmSurface::IsKernelDegenerateAt(const GxVector2d&, double, uint32_t*, bool*) const {
  return kGxNotAvailable;
}

GxStatus GxQmSurface::ComputeKernelBoundingVolume(const GxQmKernelBox&, GxParallelepiped*) const {
  return kGxNotAvailable;
}

// Answers no with success, so HasStraightIsoCurves reports false for both directions, not an
// error.
GxStatus GxQmSurface::HasStraightKernelIsoCurves(bool* straightS, bool* straightT) const {
  if (straightS != nullptr) *straightS = false;
  if (straightT != nullptr) *straightT = false;
  return kGxSuccess;
}

// Reports success without changing anything, so the status does not tell a caller whether geometry
// was scaled.
GxStatus GxQmSurface::ScaleKernelGeometry(double) { return kGxSuccess; }

GxStatus GxQmSurface::TrimKernelToBoxes(const GxTA<GxQmKernelBox>&) { return kGxSuccess; }

// Refused, unlike trimming: an untrimmed kernel surface still covers a smaller domain, but a
// larger one would need geometry that is not there.
GxStatus GxQmSurface::ExtendKernelDomain(const GxQmKernelBox&) { return kGxNotAvailable; }

const GxVector2d* GxQmSurface::GetKernelUVTolerance(double, GxVector2d*, const GxVector2d&) const { return nullptr; }

// The output is cleared even though the call fails, so the caller is not left holding a stale
// pointer.
GxStatus GxQmSurface::CreateKernelIsoCurve(GxContext*, uint32_t, double, double, GxCurve** curve) const {
  if (curve != nullptr) *curve = nullptr;
  return kGxNotAvailable;
}

GxStatus GxQmSurface::CreateKernelOffsetSurface(GxContext*, double, GxSurface** surface) const {
  if (surface != nullptr) *surface = nullptr;
  return kGxNotAvailable;
}

GxStatus GxQmSurface::ConvertKernelToBSpline(GxContext*, const GxQmKernelBox&, const GxQmApproximationParams&,
                                             GxBSplineSurface** surface, double*) const {
  if (surface != nullptr) *surface = nullptr;
  return kGxNotAvailable;
}

// Sets notHandled as well as returning a failure status; the result arrays are left as they came
// in.
GxStatus GxQmSurface::IntersectKernelWithPlane(const GxQmKernelBox&, const GxPlane&, const double*, uint32_t,
                                               uint32_t* notHandled, GxTA<GxCurve*>&, GxTA<GxVector3d>&,
                                               GxTA<uint8_t>&, GxTA<GxTsectCurveType>*, GxTA<double>*) const {
  if (notHandled != nullptr) *notHandled = 1;
  return kGxNotAvailable;
}
