#pragma once
// GxQmgCurve: the adapter curve over a curve of the sibling geometry
// library. It shares the kernel curve (counted) and answers the kernel-side
// operations of GxQmCurve with the kernel curve's own evaluation, box,
// projection and conversion; the kernel parameter is the kernel curve's
// parameter, mapped one to one from the library parameter over the kernel
// curve's interval (periodically for a periodic kernel curve). The library
// never changes the kernel curve: scaling or extending it is refused.
#include <cstdint>

#include "geomlib/adapters/GxQmCurve.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"

inline constexpr uint32_t kGxClassQmgCurve = 14336;

class QM_GEOMLIB_API GxQmgCurve : public GxQmCurve {
 public:
  GxQmgCurve(const GxQmgCurve& source) : GxQmCurve(source), m_pCurve(source.m_pCurve) {}
  ~GxQmgCurve() override;

  // A new adapter of the kernel curve in the context: kGxOutOfMemory when
  // it cannot be made, kGxBadArgument for a null curve or one whose
  // interval makes no map (empty, unbounded or not finite).
  static GxStatus Create(GxContext* context, const QmgCountedPtr<QmgCurve>& curve, GxQmgCurve** out);

  uint32_t GetTypeId() const override { return kGxClassQmgCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmgCurve || GxQmCurve::IsKindOf(classId);
  }
  const QmgCurve* GetKernelCurve() const { return m_pCurve.Get(); }
  // Whether the library parameter differs from the kernel curve's.
  bool NeedsReparametrization() const;

  GxStatus Copy(GxContext* context, GxCurve** copy) const override;

  GxStatus ProjectPointToKernelCandidates(uint32_t type, const GxVector3d& point, double tolerance,
                                          bool allowOutside, uint32_t mode, GxTA<double>& parameters,
                                          const double* bound) const override;
  GxStatus EvaluateKernelPoint(double s, double tolerance, bool skipClamping, GxVector3d* point) const override;
  GxStatus EvaluateKernelDerivatives(double s, uint32_t order, bool side, double tolerance, bool skipClamping,
                                     GxVector3d* out) const override;
  GxStatus ComputeKernelBoundingVolume(const GxExtent1d& kernelInterval, GxParallelepiped* volume) const override;
  // The kernel curve's non-rational B-spline form over the interval, in
  // its own parameter: exact where it has one, else fitted within the
  // tolerance.
  GxStatus ConvertKernelToBSpline(GxContext* context, const GxExtent1d& kernelInterval, double tolerance,
                                  double* error, GxBSplineCurve** curve) const override;
  GxStatus ScaleKernelGeometry(double factor) override;
  GxStatus ExtendKernelDomain(const GxExtent1d& kernelInterval) override;

 private:
  explicit GxQmgCurve(const QmgCountedPtr<QmgCurve>& curve);
  QmgCountedPtr<QmgCurve> m_pCurve;
};
