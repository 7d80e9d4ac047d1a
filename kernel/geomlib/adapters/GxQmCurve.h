#pragma once
// GxQmCurve: a library curve whose shape lives in kernel geometry. It has no
// control net of its own: every question is answered by mapping the library
// parameter t to the kernel parameter s through the curve's parameter map
// (GxQmParam1d, or GxQmPeriodicParam1d for a periodic kernel parameter),
// asking one of the kernel-side operations, and placing the answer in
// library space through the curve's scaled placement (none: identity).
//
// GxQmCurve leaves the kernel-side operations open (kGxNotAvailable); a
// subclass implements them over one kernel curve (GxQmgCurve over a curve
// of the sibling library). Kernel parameters and kernel points are those
// before the placement.
//
// Operations that change the geometry or its parameters send
// kGxEventAboutToChange before and kGxEventChanged after the change, so
// that the curve's cache entries are dropped; a failure after the first
// event sends no second one.
#include <cstdint>

#include "geomlib/adapters/GxQmParam1d.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxScaledPlacement.h"

class GxBSplineCurve;
class GxSurface;

inline constexpr uint32_t kGxClassQmCurve = 14300;
// The evaluation tolerance the adapters pass to the kernel.
inline constexpr double kGxQmEvaluationTolerance = 5e-9;

class QM_GEOMLIB_API GxQmCurve : public GxCurve {
 public:
  ~GxQmCurve() override;
  GxQmCurve& operator=(const GxQmCurve&) = delete;

  uint32_t GetTypeId() const override { return kGxClassQmCurve; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassQmCurve || GxCurve::IsKindOf(classId); }

  // The curve's placement, or the identity when it has none.
  const GxScaledPlacement& GetTransformation() const;
  bool HasTransformation() const { return m_pTransformation != nullptr; }
  GxStatus SetTransformation(const GxScaledPlacement& transformation);
  const GxQmParam1d* GetParamMap() const { return m_pMap; }
  // Keeps a copy of the map; the map's status when it cannot be copied.
  GxStatus SetParamMap(const GxQmParam1d& map);
  // The map's SetInterval; kGxOutOfMemory without a map.
  GxStatus SetParamInterval(const GxExtent1d& interval);
  // Restricts the curve to the interval (the map's RestrictInterval:
  // kGxBadArgument when the interval leaves the current one); kGxOutOfMemory
  // without a map.
  GxStatus TrimToInterval(const GxExtent1d& interval);
  bool IsReversed() const { return m_pMap != nullptr && m_pMap->GetScale() < 0.0; }
  GxStatus GetAngularUnitFactor(double halfTurn, double* factor) const;
  GxStatus GetDegreeFactor(double* factor) const { return GetAngularUnitFactor(180.0, factor); }
  GxStatus GetRadianFactor(double* factor) const { return GetAngularUnitFactor(3.14159265358979323846, factor); }
  // No interior breaks: the two ends carry a gap code, the code is the
  // highest continuity.
  GxStatus GetContinuityInfo(uint32_t* code, GxTA<GxContinuityType>& codes) const;
  int32_t GetControlPointCount() const { return 3; }
  // The surface's intersection with this curve over the surface's natural
  // domain.
  GxStatus IntersectSurface(const GxExtent1d& interval, const GxSurface& surface, double tolerance,
                            GxSolutionArray& solutions) const;

  // Point and derivatives (order + 1 vectors) at t: outside the natural
  // interval t is clamped (a periodic map wraps it) unless skipClamping.
  GxStatus EvaluateWithTolerance(double t, uint32_t order, bool side, double tolerance, bool skipClamping,
                                 GxVector3d* out) const;
  GxStatus EvaluatePointWithTolerance(double t, double tolerance, bool skipClamping, GxVector3d* out) const;
  // The point problems of types 0 (within the tolerance), 3 (nearest) and
  // 5 (every foot) solved by the kernel, in library space and units; bound
  // (may be null) is the largest distance of a type-3 answer. maxSolutions
  // 0 keeps the nearest only. Other types, and a kernel that cannot
  // project, go to the generic solver. Solutions are in parameter order.
  GxStatus SolvePointDistanceEx(const GxExtent1d& interval, uint32_t type, const GxVector3d& point, double tolerance,
                                const double* bound, uint32_t maxSolutions, bool allowOutside,
                                GxSolutionArray& solutions) const;
  // The unique nearest point: kGxBadArgument when there is none or several.
  GxStatus FindNearestPoint(const GxExtent1d& interval, const GxVector3d& point, double tolerance, uint32_t* found,
                            double* t, double* distance) const;
  // A B-spline curve of the part over the interval (null: the whole
  // curve) that runs with the library parameter, within the tolerance: the
  // kernel's form joined over the kernel intervals, else (allowGeneric)
  // the library's cubic approximation; kGxBadArgument otherwise.
  GxStatus ConvertToBSpline(GxContext* context, const GxExtent1d* interval, double tolerance, bool allowGeneric,
                            double* error, GxBSplineCurve** curve) const;
  // Whether eleven evenly spaced points lie within the tolerance of the
  // plane; the deviation is the largest distance found.
  GxStatus IsOnPlane(const GxVector3d& planePoint, const GxVector3d& normal, double tolerance, uint32_t* result,
                     double* deviation) const;
  // A copy whose placement has unit scales and whose kernel geometry is
  // scaled by the placement's x scale instead; folded (with the factor)
  // when the kind folds the scale into the parameter too.
  GxStatus CreateUnscaledCopy(GxQmCurve** copy, bool* folded, double* factor) const;

  GxStatus Transform(const GxAxis2Placement& frame, const double* scale) override;
  GxStatus Trim(const GxExtent1d& interval) override { return TrimToInterval(interval); }
  GxStatus ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const override;
  GxStatus ConvertTo2d() override;
  GxStatus ConvertTo3d() override;
  // Abstract here: kGxNotAvailable.
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  GxStatus EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                 bool polynomialExtension) const override;
  int32_t GetDegree() const override { return 1; }
  // The two ends of the natural interval, once each.
  GxStatus GetKnots(GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  GxStatus SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point, double tolerance,
                              const double* value, const void* vectorData, uint32_t maxSolutions,
                              GxSolutionArray& solutions) const override;
  // Types 0, 3 and 5 through SolvePointDistanceEx, feet beyond the natural
  // interval kept when extending; the other types the generic way.
  GxStatus SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                      double tolerance, const double* value, const void* vectorData,
                                      uint32_t maxSolutions, GxSolutionArray& solutions, bool extend) const override;
  // A periodic map spanning its period is smoothly closed.
  bool IsSmoothlyClosed(const GxExtent1d& interval) const override;
  GxStatus Reverse(const GxExtent1d& interval, GxExtent1d* reversed) override;
  GxStatus Reparametrize(const GxExtent1d& interval) override;
  void GetEndPoints(GxVector3d* start, GxVector3d* end, double* startParameter, double* endParameter) const override;
  GxStatus ExtendToInterval(const GxExtent1d& interval, const uint8_t* periodicity) override;

  // Kernel side, in kernel parameters and kernel model space.
  // The kernel parameters of the projections of the point (mode 0: at
  // most one); bound may be null.
  virtual GxStatus ProjectPointToKernelCandidates(uint32_t type, const GxVector3d& point, double tolerance,
                                                  bool allowOutside, uint32_t mode, GxTA<double>& parameters,
                                                  const double* bound) const;
  virtual GxStatus EvaluateKernelPoint(double s, double tolerance, bool skipClamping, GxVector3d* point) const;
  // Point and d^k/ds^k, k = 0..order.
  virtual GxStatus EvaluateKernelDerivatives(double s, uint32_t order, bool side, double tolerance, bool skipClamping,
                                             GxVector3d* out) const;
  virtual GxStatus ComputeKernelBoundingVolume(const GxExtent1d& kernelInterval, GxParallelepiped* volume) const;
  // A B-spline curve of the kernel curve over the kernel interval, in
  // kernel parameters and space.
  virtual GxStatus ConvertKernelToBSpline(GxContext* context, const GxExtent1d& kernelInterval, double tolerance,
                                          double* error, GxBSplineCurve** curve) const;
  virtual GxStatus ScaleKernelGeometry(double factor);
  virtual GxStatus ExtendKernelDomain(const GxExtent1d& kernelInterval);
  virtual bool CanFoldScaleIntoParameter() const { return false; }

 protected:
  explicit GxQmCurve(uint32_t dimension) : GxCurve(dimension) {}
  // Copies the map and the placement; a copy that could not take them has
  // none (IsComplete answers false).
  GxQmCurve(const GxQmCurve& source);
  bool IsComplete() const { return m_pMap != nullptr && !m_bCopyFailed; }

 private:
  // The (s, t) pairs of the kernel parameters, in t order; a projection on
  // a periodic map's seam gives the other end of the period too.
  GxStatus MapKernelParameters(const GxTA<double>& kernel, GxTA<double>& s, GxTA<double>& t, double tolerance) const;
  // The kernel point placed in library space.
  GxStatus LibraryPointAt(double s, double tolerance, bool skipClamping, GxVector3d* point) const;
  double ScaleLength() const;

  GxScaledPlacement* m_pTransformation = nullptr;
  GxQmParam1d* m_pMap = nullptr;
  bool m_bCopyFailed = false;
};
