// The adapter's plane section through the sibling library, and the two
// intersections the library may ask of this library while it runs: a
// kernel curve with a kernel surface and two kernel surfaces, each solved
// on converted geometry and handed back in the kernel's records.
#include <memory>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "qmkgeom/QmKGeomIntersectSurfaceWithPlane.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPlane.h"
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

}  // namespace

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
