// The curves of a traced branch: the piecewise cubic Hermite interpolants
// of its points in 3D and in uv written as B-splines (knots at the points'
// parameters, interior knots of multiplicity 3), so that both pass through
// every trace point with its traced tangent and are C1 there.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/solvers/GxSurfaceTracer.h"

namespace {

// The cubic B-spline of the Hermite control points over the knots
// (multiplicity 4 at the ends, 3 inside), appended to the curves.
GxStatus CreateHermiteBSpline(GxContext* context, uint32_t dimension, const GxTA<GxVector3d>& points,
                              const GxTA<double>& knots, GxTA<GxCurve*>& curves) {
  if (knots.GetCount() < 2) return kGxSuccess;
  GxTA<unsigned long> multiplicities;
  for (uint32_t i = 0; i < knots.GetCount(); ++i)
    multiplicities.Add(i == 0 || i + 1 == knots.GetCount() ? 4ul : 3ul);
  GxBSplineCurve* curve = nullptr;
  const GxStatus status = GxBSplineCurve::CreateWithMultiplicities(
      context, dimension, 3, points, kGxCurveFormGeneral, multiplicities, knots, 0, nullptr, nullptr, curve);
  if (status != kGxSuccess) return status;
  if (GxAppendTo<GxCurve*>(curves, curve)) return kGxSuccess;
  delete curve;
  return kGxOutOfMemory;
}

// An isolated point as two curves of degree 1 standing still over [0, 1].
GxStatus CreateDegeneratePair(GxContext* context, const GxTracePnt& p, GxTA<GxCurve*>& curves3d,
                              GxTA<GxCurve*>& uvCurves, GxTA<double>& values) {
  GxBSplineCurve* curve = nullptr;
  GxStatus status = GxBSplineCurve::CreatePointCurve(context, 3, p.m_oPoint, curve);
  if (status != kGxSuccess) return status;
  if (!GxAppendTo<GxCurve*>(curves3d, curve)) {
    delete curve;
    return kGxOutOfMemory;
  }
  curve = nullptr;
  if ((status = GxBSplineCurve::CreatePointCurve(context, 2, {p.m_aUV[0], p.m_aUV[1], 0.0}, curve)) != kGxSuccess)
    return status;
  if (!GxAppendTo<GxCurve*>(uvCurves, curve)) {
    delete curve;
    return kGxOutOfMemory;
  }
  return GxAppendTo(values, p.m_dValue) ? kGxSuccess : kGxOutOfMemory;
}

}  // namespace

GxStatus GxSurfaceTracer::CreateCurvesFromTrace(GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves,
                                                GxTA<double>& values) {
  GxTA<GxTracePnt*> points = m_aBranch;
  m_aBranch.SetSize(0);
  const uint32_t n = points.GetCount();
  if (n == 0) return kGxSuccess;
  if (n == 1) {
    return points[0]->m_uiKind == kGxTraceIsolated
               ? CreateDegeneratePair(m_pContext, *points[0], curves3d, uvCurves, values)
               : kGxSuccess;
  }
  if (n == 2 && (points[0]->m_oPoint - points[1]->m_oPoint).Length() < m_dLengthTolerance) return kGxSuccess;
  GxTA<double> knots;
  GxTA<GxVector3d> net, uvNet;
  double value = 0.0;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const GxTracePnt& p = *points[i];
    value = std::max(value, p.m_dValue);
    const GxVector3d uv{p.m_aUV[0], p.m_aUV[1], 0.0};
    if (i == 0) {
      knots.Add(p.m_dParam);
      net.Add(p.m_oPoint);
      uvNet.Add(uv);
      continue;
    }
    const GxTracePnt& q = *points[kept];
    const double h = p.m_dParam - q.m_dParam;
    // Knots must increase; a point that does not move the parameter on
    // adds nothing to the curves.
    if (!(h > 1e-12 * (1.0 + std::max(std::fabs(p.m_dParam), std::fabs(q.m_dParam))))) continue;
    const GxVector3d quv{q.m_aUV[0], q.m_aUV[1], 0.0};
    knots.Add(p.m_dParam);
    net.Add(q.m_oPoint + (h / 3.0) * q.m_oTangent);
    net.Add(p.m_oPoint - (h / 3.0) * p.m_oTangent);
    net.Add(p.m_oPoint);
    uvNet.Add(quv + (h / 3.0) * GxVector3d{q.m_aUVTangent[0], q.m_aUVTangent[1], 0.0});
    uvNet.Add(uv - (h / 3.0) * GxVector3d{p.m_aUVTangent[0], p.m_aUVTangent[1], 0.0});
    uvNet.Add(uv);
    kept = i;
  }
  if (knots.GetCount() < 2) return kGxSuccess;
  if (net.GetCount() != 3 * knots.GetCount() - 2 || uvNet.GetCount() != net.GetCount()) return kGxOutOfMemory;
  GxStatus status = CreateHermiteBSpline(m_pContext, 3, net, knots, curves3d);
  if (status == kGxSuccess) status = CreateHermiteBSpline(m_pContext, 2, uvNet, knots, uvCurves);
  if (status == kGxSuccess && !GxAppendTo(values, value)) status = kGxOutOfMemory;
  return status;
}
