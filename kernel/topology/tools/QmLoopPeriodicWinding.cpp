// The winding of a loop: the loop is sampled co-edge by co-edge into a
// polyline in the surface's parameters, each point moved by whole periods
// next to the one before; the loop winds in a closed direction when the
// polyline's ends lie more than half a period apart there.
#include "topology/tools/QmLoopPeriodicWinding.h"

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolGuard.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/loopwinding";
constexpr double kEvaluationTolerance = 5e-9;
constexpr double kDefaultSingularTolerance = 1e-9;
// Samples per co-edge: its start and the tenths before its end.
constexpr int kSamples = 10;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// The singular directions of the point: bit 1 when the u iso line
// collapses there (u is then arbitrary), bit 2 for the v iso line.
uint8_t SingularDirections(const QmgSurface& surface, const QmgVector2d& uv, double tolerance) {
  bool singular = false;
  int collapsing = -1;
  if (surface.GetSingularity(uv, tolerance, &singular, &collapsing) != 0 || !singular) return 0;
  return collapsing == 1 ? QmKernelTools::kQmLoopWindsInV : QmKernelTools::kQmLoopWindsInU;
}

uint32_t PointLoopWinding(const QmLoop& loop, const QmgSurface& surface, double tolerance, uint8_t& winding) {
  QmgVector3d point;
  loop.IsVertexLoop(&point);
  QmgArray<QmgSurfacePointResult> results;
  const double precision = kEvaluationTolerance;
  if (const uint32_t status = surface.ProjectPointAll(point, &precision, &results); status != 0)
    return Fail(status, __LINE__);
  if (results.Count() == 0) {
    Fail(kQmToolMissing, __LINE__);
    return kQmToolRefused;
  }
  const uint8_t singular = SingularDirections(surface, QmgVector2d(results[0].m_dU, results[0].m_dV), tolerance);
  winding = singular != 0 ? singular : QmKernelTools::kQmLoopWindsInU | QmKernelTools::kQmLoopWindsInV;
  return 0;
}

class WindingWalk {
 public:
  WindingWalk(const QmgSurface& surface, double tolerance, bool closedU, bool closedV)
      : m_surface(surface), m_domain(surface.GetDomain()), m_dTolerance(tolerance) {
    m_adPeriod[0] = closedU ? m_domain.m_max.m_dX - m_domain.m_min.m_dX : 0.0;
    m_adPeriod[1] = closedV ? m_domain.m_max.m_dY - m_domain.m_min.m_dY : 0.0;
  }

  uint32_t WalkCoEdge(const QmCoEdge& coEdge) {
    QmCstPtr<QmgCurve> curve(coEdge.GetUVCurve());
    bool forward = coEdge.GetUVOrientation() == 1;
    m_bOnSurface = curve.Get() != nullptr;
    QmgInterval interval;
    if (m_bOnSurface) {
      interval = curve->GetInterval();
    } else {
      coEdge.GetEdgeCurve(curve);
      if (!curve || coEdge.GetEdge() == nullptr) return Fail(kQmToolMissing, __LINE__);
      interval = coEdge.GetEdge()->GetInterval();
      forward = coEdge.GetOrientation() == 1;
    }
    const double start = forward ? interval.m_dMin : interval.m_dMax;
    const double end = forward ? interval.m_dMax : interval.m_dMin;
    const double length = std::fabs(end - start);
    double last = start;
    for (int k = 0; k < kSamples; ++k) {
      const double target = start + (end - start) * k / kSamples;
      double p = target;
      // Steps too long to be unwrapped safely are halved towards the last
      // accepted sample, then the target is tried again.
      while (true) {
        QmgVector2d uv;
        if (const uint32_t status = Sample(*curve, p, uv); status != 0) return status;
        if (k == 0) MarkSingular(uv);
        if (Accept(uv)) {
          last = p;
          if (p == target) break;
          p = target;
          continue;
        }
        p = 0.5 * (last + p);
        if (std::fabs(p - last) < length / 1000.0) return Fail(kQmToolRefused, __LINE__);
      }
    }
    QmgVector2d uv;
    if (Sample(*curve, end, uv) == 0) MarkSingular(uv);
    return 0;
  }

  uint8_t Winding() const {
    uint8_t winding = 0;
    if (m_points.size() < 2) return 0;
    // The polyline unwrapped once more from its first point.
    double u = m_points.front().m_dX;
    double v = m_points.front().m_dY;
    for (size_t i = 1; i < m_points.size(); ++i) {
      u = Unwrap(m_points[i].m_dX, u, m_adPeriod[0]);
      v = Unwrap(m_points[i].m_dY, v, m_adPeriod[1]);
    }
    if (m_adPeriod[0] > 0.0 && (m_ucSingular & 1) == 0 && std::fabs(u - m_points.front().m_dX) > m_adPeriod[0] / 2)
      winding |= QmKernelTools::kQmLoopWindsInU;
    if (m_adPeriod[1] > 0.0 && (m_ucSingular & 2) == 0 && std::fabs(v - m_points.front().m_dY) > m_adPeriod[1] / 2)
      winding |= QmKernelTools::kQmLoopWindsInV;
    return winding;
  }

 private:
  // The value moved by the whole number of periods nearest to its distance
  // from the previous one (halves round up).
  static double Unwrap(double value, double previous, double period) {
    if (period <= 0.0) return value;
    return value - std::floor((value - previous) / period + 0.5) * period;
  }

  uint32_t Sample(const QmgCurve& curve, double p, QmgVector2d& uv) const {
    QmgVector3d point;
    if (const uint32_t status = curve.EvaluatePoint(p, &point, kEvaluationTolerance); status != 0)
      return Fail(status, __LINE__);
    if (m_bOnSurface) {
      uv = QmgVector2d(point.m_dX, point.m_dY);
      return 0;
    }
    const double precision = kEvaluationTolerance;
    QmgSurfacePointResult result;
    uint8_t found = 0;
    // Near the last point (brought back into the domain), else anywhere: a
    // local projection from a point far off may end on the far side.
    if (m_points.empty() || m_surface.ProjectPointLocal(&m_domain, point, InDomain(m_points.back()), &precision, 0, 0,
                                                        &found, &result) != 0 || found != 1) {
      if (m_surface.ProjectPointGlobal(point, &precision, &result) != 0) return Fail(kQmToolMissing, __LINE__);
    }
    uv = QmgVector2d(result.m_dU, result.m_dV);
    return 0;
  }

  QmgVector2d InDomain(const QmgVector2d& uv) const {
    double values[2] = {uv.m_dX, uv.m_dY};
    const double minimum[2] = {m_domain.m_min.m_dX, m_domain.m_min.m_dY};
    for (int d = 0; d < 2; ++d)
      if (m_adPeriod[d] > 0.0) values[d] -= std::floor((values[d] - minimum[d]) / m_adPeriod[d]) * m_adPeriod[d];
    return QmgVector2d(values[0], values[1]);
  }

  void MarkSingular(const QmgVector2d& uv) {
    m_ucSingular |= SingularDirections(m_surface, uv, m_dTolerance);
    if (m_ucSingular == 3 && !m_bBothReported) {
      m_bBothReported = true;
      Fail(kQmToolMissing, __LINE__);
    }
  }

  // Appends the sample when its unwrapped step stays below a quarter of the
  // period (a fifth when walked on a 3D curve) in every closed direction
  // that is not singular.
  bool Accept(const QmgVector2d& uv) {
    if (m_points.empty()) {
      m_points.push_back(uv);
      return true;
    }
    const QmgVector2d& previous = m_points.back();
    const QmgVector2d unwrapped(Unwrap(uv.m_dX, previous.m_dX, m_adPeriod[0]),
                                Unwrap(uv.m_dY, previous.m_dY, m_adPeriod[1]));
    const double share = m_bOnSurface ? 0.25 : 0.2;
    const double steps[2] = {unwrapped.m_dX - previous.m_dX, unwrapped.m_dY - previous.m_dY};
    for (int d = 0; d < 2; ++d) {
      if (m_adPeriod[d] <= 0.0 || (m_ucSingular & (1 << d)) != 0) continue;
      if (!(std::fabs(steps[d]) < share * m_adPeriod[d])) return false;
    }
    m_points.push_back(unwrapped);
    return true;
  }

  const QmgSurface& m_surface;
  QmgDomain m_domain;
  double m_dTolerance;
  double m_adPeriod[2] = {0.0, 0.0};
  bool m_bOnSurface = true;
  uint8_t m_ucSingular = 0;
  bool m_bBothReported = false;
  std::vector<QmgVector2d> m_points;
};

}  // namespace

namespace QmKernelTools {

uint32_t ComputeLoopPeriodicWinding(const QmLoop* loop, const double* tolerance, uint8_t* winding,
                                    const bool* closedInU, const bool* closedInV) {
  if (winding == nullptr) return Fail(kQmToolBadArgument, __LINE__);
  *winding = 0;
  if (loop == nullptr || loop->GetSurface() == nullptr) return Fail(kQmToolMissing, __LINE__);
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    const QmgSurface& surface = *loop->GetSurface();
    const double singularTolerance = tolerance != nullptr ? *tolerance : kDefaultSingularTolerance;
    if (loop->IsVertexLoop()) return PointLoopWinding(*loop, surface, singularTolerance, *winding);
    const bool closedU = closedInU != nullptr ? *closedInU : surface.IsClosedInDirection(true);
    const bool closedV = closedInV != nullptr ? *closedInV : surface.IsClosedInDirection(false);
    if (!closedU && !closedV) return 0;
    WindingWalk walk(surface, singularTolerance, closedU, closedV);
    for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
      const QmCoEdge* coEdge = loop->GetCoEdge(i);
      if (coEdge == nullptr) return Fail(kQmToolMissing, __LINE__);
      if (const uint32_t status = walk.WalkCoEdge(*coEdge); status != 0) return status;
    }
    *winding = walk.Winding();
    return 0;
  });
}

}  // namespace QmKernelTools
