#pragma once
// The adaptive tessellator of one curve over a parameter interval: a first
// pass places samples with a step that follows the curvature, the samples
// are stretched to end exactly at the interval's end and evaluated, and a
// work list then bisects every segment whose chord height or tangent turn
// is too large.
//
// Bounds: a request whose values are not finite, whose chord height is not
// positive or whose angle is not positive is refused with 20; the first
// pass stops after kMaxAdaptiveCurveSamples samples and the refinement
// after kMaxAdaptiveCurvePoints points (both -1, traced); a segment shorter
// in parameter than 1e-12 of the interval is not bisected any more (a
// corner of the tangent keeps its last segment).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;

namespace kernel::tessellation::curve {

inline constexpr size_t kMaxAdaptiveCurveSamples = 100000;
inline constexpr size_t kMaxAdaptiveCurvePoints = 200000;

struct AdaptiveCurveInput {
  double t0 = 0.0;
  double t1 = 0.0;
  const QmgCurve* curve = nullptr;
};

struct AdaptiveCurveTessellationParameters {
  double chordHeight = 0.0;
  double angle = 0.0;  // radians
  double curvatureWeight = 2.5;
  double curvatureVariationWeight = 0.0;
  double minimumDensity = 0.001;
  double maximumStepRatio = 99999999.0;
};

// A sample: the parameter, the point and the first derivative (zeros when
// only the parameter is known).
struct CurvePoint {
  double t = 0.0;
  double x = 0.0, y = 0.0, z = 0.0;
  double dx = 0.0, dy = 0.0, dz = 0.0;

  QmgVector3d Point() const { return {x, y, z}; }
  QmgVector3d Tangent() const { return {dx, dy, dz}; }
};

// The whole tessellation: the samples and every inserted midpoint in
// increasing parameter order, from t0 to t1. 0, 20 for a bad request, the
// evaluation's status or -1 past a bound; out keeps what was built.
QM_KERNEL_API int32_t TessellateCurveAdaptively(const AdaptiveCurveInput& input,
                                                const AdaptiveCurveTessellationParameters& parameters,
                                                std::vector<CurvePoint>& out);

// The steps (precision: the evaluation tolerance).
QM_KERNEL_API int32_t SampleCurveByCurvature(const AdaptiveCurveInput& input,
                                             const AdaptiveCurveTessellationParameters& parameters,
                                             std::vector<CurvePoint>& out, double precision);
QM_KERNEL_API int32_t RescaleAndEvaluateSamples(const AdaptiveCurveInput& input, std::vector<CurvePoint>& points,
                                                double precision);
QM_KERNEL_API int32_t RefineCurveSamples(const AdaptiveCurveInput& input,
                                         const AdaptiveCurveTessellationParameters& parameters,
                                         std::vector<CurvePoint>& points, double precision);
// (kappa(t + h) - kappa) / h.
QM_KERNEL_API int32_t ComputeCurvatureRate(const AdaptiveCurveInput& input, double t, double kappa, double& rate,
                                           double h);
// 1 / (curvatureWeight |kappa| + curvatureVariationWeight |rate| +
// minimumDensity); 20 when that denominator is 0 (or not finite).
QM_KERNEL_API int32_t ComputeCurvatureStep(double kappa, double rate,
                                           const AdaptiveCurveTessellationParameters& parameters, double& step);
// |C' x C''| / |C'|^3 from the point and its two derivatives; 0 when C' is
// 0.
QM_KERNEL_API double ComputeCurveCurvature(const QmgVector3d derivatives[3]);

}  // namespace kernel::tessellation::curve
