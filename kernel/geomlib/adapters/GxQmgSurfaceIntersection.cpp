// The adapter's plane section through the sibling library, and the two
// intersections the library may ask of this library while it runs: a
// kernel curve with a kernel surface and two kernel surfaces, each solved
// on converted geometry and handed back in the kernel's records.
#include <algorithm>
#include <cmath>
#include <memory>

#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "qmkgeom/QmKGeomIntersectSurfaceWithPlane.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr const char16_t* kSource = u"QmEvaluators/src/gxqmgsurface";
constexpr const wchar_t* kLibrarySource = L"QmEvaluators/src/gxqmgsurface";

int32_t Traced(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return static_cast<int32_t>(status);
}

// A library failure in the kernel's answers: 300 when interrupted, else -1.
int32_t LibraryFailure(GxStatus status, int line) {
  GxReportError(status, kLibrarySource, line, L"library intersection");
  return status == kGxInterrupted ? static_cast<int32_t>(kGxConvInterrupted) : -1;
}

int32_t ConvertSurface(QmgSurface* surface, std::unique_ptr<GxSurface>& out, int line) {
  GxSurface* converted = nullptr;
  if (const uint32_t status = ConvertKernelSurfaceToGx(QmgCountedPtr<QmgSurface>(surface), true, true, &converted);
      status != kGxConvOk)
    return Traced(status, line);
  out.reset(converted);
  return 0;
}

int32_t ConvertCurve(QmgCurve* curve, std::unique_ptr<GxCurve>& out, int line) {
  GxCurve* converted = nullptr;
  if (const uint32_t status = ConvertKernelCurveToGx(QmgCountedPtr<QmgCurve>(curve), true, &converted);
      status != kGxConvOk)
    return Traced(status, line);
  out.reset(converted);
  return 0;
}

// The kernel's output arrays of one section, released on every path.
struct KernelSection {
  QmgArray<QmgCurve*> curves;
  QmgArray<QmgVector3d> points;
  QmgArray<uint8_t> flags;
  QmgArray<double> tolerances;
  ~KernelSection() {
    for (uint32_t i = 0; i < curves.Count(); ++i) QmgCountedObject::Release(curves[i]);
  }
};

// The placement and radius of a kernel cylinder or sphere without scale:
// the kinds whose line hits have a closed form here.
bool GetRoundDefinition(const QmgSurface& surface, QmgAxis2Placement* placement, double* radius, bool* cylinder) {
  *cylinder = surface.IsKindOf(kQmgTypeCylinder);
  if (*cylinder)
    static_cast<const QmgCylinder&>(surface).GetDefinition(placement, radius, nullptr);
  else if (surface.IsKindOf(kQmgTypeSphere))
    static_cast<const QmgSphere&>(surface).GetDefinition(placement, radius, nullptr);
  else
    return false;
  const QmgVector3d& sc = placement->m_scale;
  return sc.m_dX == 1.0 && sc.m_dY == 1.0 && sc.m_dZ == 1.0 && *radius > 0.0;
}

// The line parameters where q + t e meets the kernel cylinder or sphere
// (kernel space), in increasing order: false where no closed form is taken
// (another kind, a scaled placement, a line on the cylinder along its
// axis, a graze).
bool KernelLineRoots(const QmgSurface& surface, const GxVector3d& q, const GxVector3d& e, double roots[2],
                     uint32_t* count) {
  QmgAxis2Placement placement;
  double radius = 0.0;
  bool cylinder = false;
  if (!GetRoundDefinition(surface, &placement, &radius, &cylinder)) return false;
  const GxVector3d c{placement.m_origin.m_dX, placement.m_origin.m_dY, placement.m_origin.m_dZ};
  GxVector3d w = q - c, d = e;
  if (cylinder) {
    GxVector3d axis{placement.m_zAxis.m_dX, placement.m_zAxis.m_dY, placement.m_zAxis.m_dZ};
    if (axis.Normalize() != kGxSuccess) return false;
    w = w - Dot(w, axis) * axis;
    d = d - Dot(d, axis) * axis;
  }
  const double a = d.SquaredLength();
  const double k = w.SquaredLength() - radius * radius;
  *count = 0;
  if (!(a > 1e-12 * e.SquaredLength())) {
    // Along the axis: no hit off the surface, the general solve on it.
    return cylinder && std::fabs(std::sqrt(w.SquaredLength()) - radius) > 1e-6 * radius;
  }
  const double b = Dot(w, d);
  const double disc = b * b - a * k;
  // Near a graze the roots are ill-conditioned: the general solve decides.
  if (std::fabs(disc) <= 1e-8 * (b * b + std::fabs(a * k))) return false;
  if (disc < 0.0) return true;
  const double s = std::sqrt(disc);
  // The root without cancellation, then its partner from the product.
  const double big = b > 0.0 ? -b - s : -b + s;
  double t0 = big / a, t1 = big != 0.0 ? k / big : t0;
  if (t0 > t1) std::swap(t0, t1);
  roots[0] = t0;
  roots[1] = t1;
  *count = 2;
  return true;
}

}  // namespace

bool GxQmgSurface::AnswersLinesInClosedForm() const {
  if (!m_pSurface || !GetParamMap().HasMaps()) return false;
  if (HasTransformation())
    for (const double scale : GetTransformation().m_adScales)
      if (!(std::fabs(scale) >= 1e-12)) return false;
  QmgAxis2Placement placement;
  double radius = 0.0;
  bool cylinder = false;
  return GetRoundDefinition(*m_pSurface, &placement, &radius, &cylinder);
}

bool GxQmgSurface::GetSphere(GxVector3d* centre, double* radius) const {
  if (!m_pSurface) return false;
  QmgAxis2Placement placement;
  bool cylinder = false;
  if (!GetRoundDefinition(*m_pSurface, &placement, radius, &cylinder) || cylinder) return false;
  *centre = {placement.m_origin.m_dX, placement.m_origin.m_dY, placement.m_origin.m_dZ};
  if (!HasTransformation()) return true;
  for (const double scale : GetTransformation().m_adScales)
    if (!(std::fabs(std::fabs(scale) - 1.0) <= 1e-12)) return false;
  const GxVector3d local = *centre;
  GetTransformation().MapPoint(local, centre);
  return true;
}

GxStatus GxQmgSurface::IntersectLine(const GxVector3d& point, const GxVector3d& direction,
                                     const GxExtent1d* interval, bool firstHit, const GxExtent2d& extent,
                                     double tolerance, GxSolutionArray& solutions) const {
  const auto general = [&] {
    return GxQmSurface::IntersectLine(point, direction, interval, firstHit, extent, tolerance, solutions);
  };
  if (!m_pSurface || !GetParamMap().HasMaps() || !(direction.SquaredLength() >= 1e-24) ||
      !std::isfinite(point.x + point.y + point.z + direction.x + direction.y + direction.z) ||
      !GxIsUsableExtent(extent))
    return general();
  if (!AnswersLinesInClosedForm()) return general();
  // The placement is affine: the line keeps its parameter in kernel space.
  GxVector3d q = point, e = point + direction;
  if (HasTransformation()) {
    GetTransformation().MapPointToLocal(point, &q);
    GetTransformation().MapPointToLocal(point + direction, &e);
  }
  double roots[2];
  uint32_t count = 0;
  if (!KernelLineRoots(*m_pSurface, q, e - q, roots, &count)) return general();
  const double lo = interval != nullptr ? interval->m_dMin : -kGxUnboundedLineEnd;
  const double hi = interval != nullptr ? interval->m_dMax : kGxUnboundedLineEnd;
  if (!(lo <= hi)) return general();
  const double tol = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 1e-9;
  const GxVector2d start{0.5 * (extent.UMin() + extent.UMax()), 0.5 * (extent.VMin() + extent.VMax())};
  const double slackU = 1e-9 * (1.0 + extent.UMax() - extent.UMin());
  const double slackV = 1e-9 * (1.0 + extent.VMax() - extent.VMin());
  solutions.Empty();
  for (uint32_t i = 0; i < count; ++i) {
    const double t = roots[i];
    if (t < lo || t > hi) continue;
    // The foot's parameters: the kernel's closed-form candidate where it
    // gives back the root's point (the root lies on the surface), else the
    // projection, which is local: from the middle of the extent, then from
    // the middles of its halves across u (a start opposite the point
    // settles on no foot of it).
    uint32_t found = 0;
    GxSolution foot{};
    bool placed = false;
    const GxVector3d local = q + t * (e - q);
    const QmgVector3d at(local.x, local.y, local.z);
    QmgArray<QmgVector2d> own;
    double ku = 0.0, kv = 0.0;
    QmgVector3d back;
    if (m_pSurface->IsSimilarityPlacement() && m_pSurface->GetAnalyticProjections(m_pSurface->UnplacePoint(at), &own) &&
        own.Count() != 0) {
      m_pSurface->FromOwn(own[0].m_dX, own[0].m_dY, &ku, &kv);
      if (m_pSurface->Evaluate(QmgVector2d(ku, kv), &back) == 0 &&
          (back - at).SquaredLength() <= 1e-18 * (1.0 + local.SquaredLength())) {
        const GxVector2d uv = GetParamMap().FromKernel(GxVector2d{ku, kv}, true, &start, nullptr);
        foot.a.t1 = uv.x;
        foot.a.t2 = uv.y;
        placed = true;
      }
    }
    for (const double fraction : {0.5, 0.25, 0.75}) {
      if (placed) break;
      const GxVector2d from{extent.UMin() + fraction * (extent.UMax() - extent.UMin()), start.y};
      found = 0;
      if (ProjectPointWithTolerance(extent, kGxProblemNearest, point + t * direction, from, kGxQmEvaluationTolerance,
                                    true, &found, &foot, false) != kGxSuccess)
        break;
      placed = found != 0 && foot.a.value <= 10.0 * tol;
    }
    // A root the projection cannot place: the general solve answers.
    if (!placed) return general();
    double u = foot.a.t1, v = foot.a.t2;
    // A periodic parameter is taken into the extent where a period does.
    for (uint32_t side = 0; side < 2; ++side) {
      double period = 0.0;
      if (!GetPeriod(side, &period, nullptr) || !(period > 0.0)) continue;
      double& p = side == 0 ? u : v;
      const double low = side == 0 ? extent.UMin() : extent.VMin();
      const double slack = side == 0 ? slackU : slackV;
      if (p < low - slack || p > low + period + slack) p -= std::floor((p - low) / period) * period;
    }
    if (u < extent.UMin() - slackU || u > extent.UMax() + slackU || v < extent.VMin() - slackV ||
        v > extent.VMax() + slackV)
      continue;
    GxSolution s = GxCurveSurfacePoint(foot.a.value, t, u, v);
    s.curve2 = this;
    solutions.Add(s);
    if (firstHit) break;
  }
  return kGxSuccess;
}

GxStatus GxQmgSurface::IntersectKernelWithPlane(const GxQmKernelBox& box, const GxPlane& plane,
                                                const double* tolerance, uint32_t option, uint32_t* notHandled,
                                                GxTA<GxCurve*>& curves, GxTA<GxVector3d>& seeds,
                                                GxTA<uint8_t>& seedFlags, GxTA<GxTsectCurveType>*,
                                                GxTA<double>* tolerances) const {
  if (notHandled != nullptr) *notHandled = 0;
  if (!m_pSurface) return kGxOutOfMemory;
  QmgCountedPtr<QmgSurface> kernelPlane;
  if (QmgPlane::Create(ConvertGxPlacement(plane.GetFrame()), &kernelPlane) != 0 || !kernelPlane)
    return kGxBadArgument;
  // The section over the box asked for: taken over the whole kernel
  // domain, the section of a piece of the surface, or of one of the boxes
  // either side of a seam, would bring back the other pieces' curves too.
  const QmgDomain domain(box.first.m_dMin, box.second.m_dMin, box.first.m_dMax, box.second.m_dMax);
  KernelSection kernel;
  uint8_t kernelNotHandled = 0;
  uint32_t word = 0;
  if (QmKGeomIntersectSurfaceWithPlane(m_pSurface.Get(), domain, kernelPlane.Get(), tolerance, option,
                                       &GxQmgSurface::IntersectKernelCurveWithSurface,
                                       &GxQmgSurface::IntersectKernelSurfaces, &kernelNotHandled, &word,
                                       &kernel.curves, &kernel.points, &kernel.flags,
                                       tolerances != nullptr ? &kernel.tolerances : nullptr) != 0)
    return kGxBadArgument;
  const uint32_t n = kernel.curves.Count();
  curves.SetSize(n);
  if (curves.GetCount() != n) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) {
    QmgCurve* entry = kernel.curves[i];
    const QmgCountedPtr<QmgCurve> held(entry != nullptr && entry->IsKindOf(kQmgTypeParametricCurve) ? entry
                                                                                                  : nullptr);
    // A curve that does not convert is no failure: its entry stays null.
    GxCurve* converted = nullptr;
    ConvertKernelCurveToGx(held, true, &converted);
    curves[i] = converted;
    // The kernel's point of such a curve is where the library traces it.
    if (converted == nullptr && i < kernel.points.Count()) {
      const QmgVector3d& p = kernel.points[i];
      seeds.Add(GxVector3d{p.m_dX, p.m_dY, p.m_dZ});
      seedFlags.Add(i < kernel.flags.Count() ? kernel.flags[i] : 0);
    }
  }
  if (tolerances != nullptr) {
    tolerances->SetSize(kernel.tolerances.Count());
    for (uint32_t i = 0; i < tolerances->GetCount(); ++i) (*tolerances)[i] = kernel.tolerances[i];
  }
  return kGxSuccess;
}

int32_t GxQmgSurface::IntersectKernelCurveWithSurface(QmgSurface* surface, QmgCurve* curve,
                                                      const QmgInterval* interval, const double* tolerance,
                                                      void* records) {
  if (records == nullptr) return Traced(kGxConvMissingArgument, __LINE__);
  auto& out = *static_cast<GxQmIntersectionRecords*>(records);
  out.m_uiCount = 0;
  if (surface == nullptr || curve == nullptr || interval == nullptr || tolerance == nullptr)
    return Traced(kGxConvMissingArgument, __LINE__);
  const QmgCountedPtr<QmgSurface> heldSurface(surface);
  const QmgCountedPtr<QmgCurve> heldCurve(curve);
  std::unique_ptr<GxSurface> gxSurface;
  std::unique_ptr<GxCurve> gxCurve;
  if (const int32_t status = ConvertSurface(surface, gxSurface, __LINE__); status != 0) return status;
  if (const int32_t status = ConvertCurve(curve, gxCurve, __LINE__); status != 0) return status;
  GxSolutionArray solutions;
  const GxStatus status = gxSurface->IntersectCurve(gxSurface->GetNaturalUVDomain(), *gxCurve,
                                                    ConvertKernelInterval(*interval), *tolerance, solutions);
  if (status != kGxSuccess) return LibraryFailure(status, __LINE__);
  ConvertSolutions(solutions, out);
  return 0;
}

void GxQmgSurface::ConvertSolutions(const GxSolutionArray& solutions, GxQmIntersectionRecords& records) {
  records.Reserve(records.Count() + solutions.GetCount());
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    GxQmIntersectionRecord record;
    record.m_dValue = s.a.value;
    record.m_first.m_dCurveParameter = s.a.t1;
    record.m_first.m_dU = s.a.t2;
    record.m_first.m_dV = s.a.extra[0];
    if (s.kind == kGxSolutionRange) {
      record.m_uiPointCount = 2;
      record.m_second.m_dCurveParameter = s.b.t1;
      record.m_second.m_dU = s.b.t2;
      record.m_second.m_dV = s.b.extra[0];
    }
    records.Append(record);
  }
}

int32_t GxQmgSurface::IntersectKernelSurfaces(QmgSurface* surfaceA, const QmgDomain* domainA, QmgSurface* surfaceB,
                                              const QmgDomain* domainB, const uint8_t* options,
                                              const double* tolerance, uint32_t, QmgArray<QmgCurve*>* curves,
                                              QmgArray<double>* tolerances) {
  if (surfaceA == nullptr || surfaceB == nullptr || curves == nullptr)
    return Traced(kGxConvMissingArgument, __LINE__);
  const QmgCountedPtr<QmgSurface> heldA(surfaceA), heldB(surfaceB);
  std::unique_ptr<GxSurface> a, b;
  if (const int32_t status = ConvertSurface(surfaceA, a, __LINE__); status != 0) return status;
  if (const int32_t status = ConvertSurface(surfaceB, b, __LINE__); status != 0) return status;
  const GxExtent2d extentA = domainA != nullptr ? ConvertKernelDomain(*domainA) : a->GetNaturalUVDomain();
  const GxExtent2d extentB = domainB != nullptr ? ConvertKernelDomain(*domainB) : b->GetNaturalUVDomain();
  const uint32_t flags[2] = {options != nullptr ? options[0] : 0u, options != nullptr ? options[1] : 0u};
  GxTA<GxCurve*> found;
  GxTA<double> foundTolerances;
  const GxStatus status =
      a->IntersectSurface(a->GetContext(), extentA, *b, extentB, flags, tolerance, nullptr, &found, nullptr, nullptr,
                          nullptr, tolerances != nullptr ? &foundTolerances : nullptr);
  // The library's curves are deleted on every path.
  const auto drop = [&found] {
    for (uint32_t i = 0; i < found.GetCount(); ++i) delete found[i];
  };
  if (status != kGxSuccess) {
    drop();
    return LibraryFailure(status, __LINE__);
  }
  const uint32_t first = curves->Count();
  if (!curves->SetSize(first + found.GetCount())) {
    drop();
    return Traced(kGxConvMissingArgument, __LINE__);
  }
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    QmgCountedPtr<QmgCurve> kernelCurve;
    if (const uint32_t converted = ConvertGxCurveToKernel(found[i], &kernelCurve); converted != kGxConvOk) {
      curves->SetSize(first + i);
      drop();
      return Traced(converted, __LINE__);
    }
    (*curves)[first + i] = kernelCurve.Detach();
  }
  drop();
  if (tolerances != nullptr)
    for (uint32_t i = 0; i < foundTolerances.GetCount(); ++i) tolerances->Append(foundTolerances[i]);
  return 0;
}
