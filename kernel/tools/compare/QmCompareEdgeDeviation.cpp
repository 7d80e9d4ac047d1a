/*
 * Measures how far an edge's polyline strays from its exact curve and keeps the result in the edge
 * record. Each segment midpoint is projected onto the curve, and the largest accepted distance is
 * scaled and stored for later calls.
 */
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "representation/QmBrepModel.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceTessellation.h"

namespace QmKernelTools::Compare {

namespace {

double Length(const QmgVector3d& v) { return std::sqrt(v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ); }

}  // namespace

double QmCompareEdgeData::GetDeviation() {
  // The negated test also recomputes a NaN, which a plain check for a negative value would let
  // through.
  if (!(m_dDeviation >= 0.0)) ComputeDeviation();
  return m_dDeviation;
}

void QmCompareEdgeData::ComputeDeviation() {
  if (m_pCoEdge.Get() == nullptr || m_pFace == nullptr || m_pFace->m_pItem == nullptr) ThrowStrongAssertFailed();
  QmCstPtr<QmgCurve> curve;
  QmgInterval interval;
  m_pCoEdge->Get3DCurveAndInterval(curve, interval);
  if (curve.Get() == nullptr) ThrowStrongAssertFailed();
  const QmBrepModel& model = *m_pFace->m_pItem;
  const double s = model.GetScale();
  // The tolerance is divided by the model scale just as the midpoints are, because the projection
  // works in the unscaled units of the curve.
  const double tolerance = 0.001 / s;
  const double allowance = m_pFace->m_dDistanceAllowance;
  const QmCompareFaceTessellation tessellation(*m_pFace);

  double deviation = m_dDeviation;
  bool started = false;
  double start = 0.0;
  const auto poolPoint = [&](int index) {
    const QmTArray<float>* xyz = tessellation.GetPool() != nullptr ? tessellation.GetPool()->GetCoordinates() : nullptr;
    // The index addresses the x coordinate directly, with y and z in the next two floats; it is
    // not a point number to be multiplied by 3.
    if (xyz == nullptr || index < 0 || uint64_t(index) + 2 >= xyz->GetCount()) return QmgVector3d(0.0, 0.0, 0.0);
    const uint32_t k = static_cast<uint32_t>(index);
    return QmgVector3d((*xyz)[k], (*xyz)[k + 1], (*xyz)[k + 2]);
  };
  const auto consider = [&](double distance, double parameter) {
    // With an allowance of 0.1, distances 0.02, 0.3 and 0.05 leave 0.05. The rejected 0.3 does not
    // move the start parameter either.
    if (deviation < distance && distance < allowance) {
      deviation = distance;
      start = parameter;
      started = true;
    }
  };
  const QmTArray<int>* indexes = m_pPolyline != nullptr ? &m_pPolyline->m_aIndexes : nullptr;
  const uint32_t count = indexes != nullptr ? indexes->GetCount() : 0;
  for (uint32_t i = 1; i < count; ++i) {
    const QmgVector3d a = poolPoint((*indexes)[i - 1]), b = poolPoint((*indexes)[i]);
    // A chord over 60 degrees of a unit circle has its midpoint 0.866 from the centre, which gives
    // a distance of 0.134.
    const QmgVector3d m((a.m_dX + b.m_dX) / 2 / s, (a.m_dY + b.m_dY) / 2 / s, (a.m_dZ + b.m_dZ) / 2 / s);
    bool local = false;
    // The local search starts from the parameter of the largest distance so far, not from the
    // previous segment. If it fails or does not converge, the search over the whole interval below
    // takes over.
    if (started) {
      bool converged = false;
      double parameter = start;
      QmgVector3d foot;
      if (curve->ProjectPointLocal(m, start, &interval, &tolerance, &converged, &parameter) == 0 && converged &&
          curve->EvaluatePoint(parameter, &foot) == 0) {
        local = true;
        consider(Length(foot - m), parameter);
      }
    }
    if (!local) {
      QmgArray<QmgCurvePointResult> results;
      if (curve->ProjectPointAll(m, &interval, &tolerance, &results) == 0 && results.Count() != 0)
        consider(results.Data()[0].m_dValue, results.Data()[0].m_dParameter);
    }
  }
  if (deviation < 0.0) deviation = allowance;
  bool placed = false;
  QmgAxis2Placement placement;
  double largestScale = 1.0;
  GetCompareFacePlacement(*m_pFace, false, placed, placement, largestScale);
  // The distance leaves curve units here: 0.02 with a model scale of 10 and a largest placement
  // scale of 2 is stored as 0.4.
  m_dDeviation = deviation * s * largestScale;
}

}  // namespace QmKernelTools::Compare
