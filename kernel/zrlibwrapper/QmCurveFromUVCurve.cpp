// The 3D curve of a face's UV curve, computed by the NURBS library: the
// kernel surface is seen through the library's adapter, the UV B-spline
// becomes a library B-spline at the same parameters, and the library's
// curve comes back as a kernel B-spline curve.
//
// Answers 0 with the curve, 200 for an argument the computation cannot
// take (no output, a tolerance that is not positive, a UV curve that is
// not a B-spline curve, an empty interval), and the
// library's status (GxStatusText) when the computation fails.
#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmPureFaceCurveServices.h"

namespace {

constexpr uint32_t kBadArgument = 200;

struct CurveDrop {
  GxBSplineCurve* curve = nullptr;
  ~CurveDrop() { delete curve; }
};

// The library B-spline of the kernel's UV curve, its points (u, v, 0) at
// the kernel curve's own parameters.
uint32_t ToLibraryCurve(GxContext* context, const QmgBSplineCurve& uv, GxBSplineCurve*& out) {
  out = nullptr;
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots;
  QmgArray<uint32_t> multiplicities;
  uint32_t degree = 0, dimension = 0;
  bool rational = false;
  if (uv.GetDefinition(&points, &weights, &knots, &multiplicities, &degree, &dimension, &rational) != 0)
    return kBadArgument;
  GxTA<GxVector3d> gxPoints;
  GxTA<double> gxKnots, gxWeights;
  GxTA<unsigned long> gxMultiplicities;
  for (uint32_t i = 0; i < points.Count(); ++i) gxPoints.Add({points[i].m_dX, points[i].m_dY, 0.0});
  for (uint32_t i = 0; i < knots.Count(); ++i) gxKnots.Add(knots[i]);
  for (uint32_t i = 0; i < multiplicities.Count(); ++i) gxMultiplicities.Add(multiplicities[i]);
  for (uint32_t i = 0; rational && i < weights.Count(); ++i) gxWeights.Add(weights[i]);
  if (gxPoints.GetCount() != points.Count() || gxKnots.GetCount() != knots.Count() ||
      gxMultiplicities.GetCount() != multiplicities.Count() || gxKnots.GetCount() < 2)
    return kGxOutOfMemory;
  GxStatus status = GxBSplineCurve::CreateWithMultiplicities(context, 3, degree, gxPoints, kGxCurveFormGeneral,
                                                             gxMultiplicities, gxKnots, 1,
                                                             rational ? &gxWeights : nullptr, nullptr, out);
  if (status != kGxSuccess) return status;
  // The kernel curve's parameter t maps onto its own by s = scale t + offset.
  const QmgParam1d* map = uv.GetParameterization();
  if (map == nullptr) return 0;
  const double s0 = gxKnots[0], s1 = gxKnots[gxKnots.GetCount() - 1];
  const double t0 = map->FromOwn(s0), t1 = map->FromOwn(s1);
  if (!std::isfinite(t0) || !std::isfinite(t1) || t0 == t1) return kBadArgument;
  if (t0 == s0 && t1 == s1) return 0;
  if (t1 < t0) {
    GxExtent1d reversed;
    if ((status = out->Reverse({s0, s1}, &reversed)) != kGxSuccess) return status;
  }
  status = out->Reparametrize({std::fmin(t0, t1), std::fmax(t0, t1)});
  return status == kGxSuccess ? 0 : status;
}

uint32_t ToKernelCurve(const GxBSplineCurve& curve, QmgCountedPtr<QmgCurve>* out) {
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  GxStatus status = curve.GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights);
  if (status != kGxSuccess) return status;
  QmgArray<QmgVector3d> qPoints;
  QmgArray<uint32_t> qMultiplicities;
  if (!qPoints.Reserve(points.GetCount()) || !qMultiplicities.Reserve(multiplicities.GetCount()))
    return kGxOutOfMemory;
  for (uint32_t i = 0; i < points.GetCount(); ++i) qPoints.Append(QmgVector3d(points[i].x, points[i].y, points[i].z));
  for (uint32_t i = 0; i < multiplicities.GetCount(); ++i)
    qMultiplicities.Append(static_cast<uint32_t>(multiplicities[i]));
  QmgCountedPtr<QmgBSplineCurve> made;
  const uint32_t created = QmgBSplineCurve::Create(
      qPoints.Data(), qPoints.Count(), weights.GetCount() != 0 ? weights.GetData() : nullptr, knots.GetData(),
      qMultiplicities.Data(), knots.GetCount(), degree, 3, 0, &made);
  if (created != 0) return created;
  *out = QmgCountedPtr<QmgCurve>(made.Get());
  return 0;
}

uint32_t ComputeCurveFromUVCurve(const QmgSurface& surface, const QmgCurve& uvCurve, const QmgInterval& interval,
                                 const double* tolerance, double* value, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr || tolerance == nullptr || !(*tolerance > 0.0) || !std::isfinite(*tolerance) ||
      interval.IsEmpty() || !uvCurve.IsKindOf(kQmgTypeBSplineCurve))
    return kBadArgument;
  // A context of the call's own: nothing of it outlives the call, and
  // calls on several threads share nothing.
  GxContext local(0, 0, 0, 0);
  GxContext* context = &local;
  CurveDrop uv;
  if (const uint32_t status = ToLibraryCurve(context, static_cast<const QmgBSplineCurve&>(uvCurve), uv.curve);
      status != 0)
    return status;
  // The adapter holds its kernel surface counted: it gets a copy of its
  // own, so that the caller's surface is never released here.
  QmgCountedPtr<QmgSurface> kernel;
  if (surface.Clone(&kernel) != 0 || !kernel) return kBadArgument;
  const GxQmgSurface adapter(kernel);
  if (!adapter.GetParamMap().HasMaps()) return kBadArgument;
  CurveDrop image;
  double deviation = 0.0;
  const GxStatus status =
      adapter.CreateCurveFromUVCurve(context, adapter.GetNaturalUVDomain(), *uv.curve,
                                     {interval.m_dMin, interval.m_dMax}, *tolerance, &deviation, &image.curve, false);
  if (status != kGxSuccess) return status;
  if (image.curve == nullptr) return kGxOutOfMemory;
  if (const uint32_t converted = ToKernelCurve(*image.curve, out); converted != 0) return converted;
  if (value != nullptr) *value = deviation;
  return 0;
}

}  // namespace

// Registers when the library loads.
const bool g_bCurveFromUVCurveRegistered =
    (PureFaceCurveServices().computeCurveFromUVCurve = &ComputeCurveFromUVCurve, true);
