// Edge curves of a face from its UV curves, UV curves of periodic surfaces
// moved back into the surface domain (or replaced by 3D curves where they
// cross a seam in a way that matters in space), and the orientation and
// outer loop of a face's loops from their tessellation in parameter space.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveIntersection.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmTopologyStatus.h"

namespace {

constexpr char16_t kSource[] = u"topology/face";

uint32_t Trace(uint32_t status, int32_t line) { return QmTopoTrace(status, kSource, line); }

double FaceTolerance(const QmFace& face, const QmTopoContext& context) {
  return std::max(face.GetTolerance(), context.GetTolerance());
}

// Both bounds of [lo, hi] lie in [smin - e, smax + e], e relative to the
// size of the bounds.
bool InsideDirection(double lo, double hi, double smin, double smax) {
  const double e = (std::fabs(smin) + std::fabs(smax) + 1.0) * 1e-12;
  QmgInterval s(smin, smax);
  return s.IsValueInside(lo, false, e) && s.IsValueInside(hi, false, e);
}

// The integer part of the quotient, lowered by one when it is negative.
// Only the cells next to the base cell matter: a quotient beyond them (or
// not a number) gives 2, a cell with no seam line.
int CellIndex(double q) {
  if (!(q > -2.0 && q < 2.0)) return 2;
  int k = static_cast<int>(q);
  if (q < 0.0) k -= 1;
  return k;
}

// The seam walk takes one step per period that a UV curve spans; curves
// spanning more periods than this, or lying farther than this many periods
// from the domain (where a period is lost in the precision of the
// coordinates), are refused.
constexpr double kMaxSeamPeriods = 1e6;
constexpr double kMaxSeamLines = 4096.0;

// Whether the box [lo, hi] of one direction can be walked period by period
// from the domain [smin, smin + period].
bool IsWalkableDirection(double lo, double hi, double smin, double period) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(smin) || !std::isfinite(period)) return false;
  if (!(std::fabs(lo - smin) <= kMaxSeamPeriods * period) || !(std::fabs(hi - smin) <= kMaxSeamPeriods * period))
    return false;
  return (hi - lo) / period <= kMaxSeamLines;
}

// Prepares the process-wide tessellation settings and the loop
// tessellation parameters of the face (chord height 100 times the face
// tolerance, angle 10 degrees).
void PrepareLoopTessellation(QmFace& face, QmTopoContext& context, QmGraphicParameters& parameters) {
  if (!context.AreTolerancesSet()) context.SetTolerancesFromSession();
  SetTessGranularity(context.GetScaledGranularity());
  SetTessSmallestFaceThickness(context.GetScaledSmallestFaceThickness());
  parameters.m_dChordHeight = FaceTolerance(face, context) * 100.0;
  parameters.m_dAngle = 10.0;
}

}  // namespace

uint32_t ComputeSeamCrossingEdgeCurve(const QmgSurface& surface, bool periodicU, bool periodicV, const QmgCurve& c,
                                      double t, double& error, QmCstPtr<QmgCurve>& out) {
  out = nullptr;
  const QmgInterval ci = c.GetInterval();
  QmgBox b;
  uint32_t status = c.ComputeBox(&ci, &b);
  if (status != 0) return Trace(status, __LINE__);
  const QmgDomain s = surface.GetDomain();
  const double sMin[2] = {s.m_min.m_dX, s.m_min.m_dY}, sMax[2] = {s.m_max.m_dX, s.m_max.m_dY};
  const double bMin[2] = {b.m_min.m_dX, b.m_min.m_dY}, bMax[2] = {b.m_max.m_dX, b.m_max.m_dY};
  const double period[2] = {sMax[0] - sMin[0], sMax[1] - sMin[1]};
  const bool periodic[2] = {periodicU, periodicV};
  if (!(period[0] > 0.0) || !(period[1] > 0.0)) return Trace(kQmTopoRefused, __LINE__);
  for (int d = 0; d < 2; ++d) {
    if (!std::isfinite(bMin[d]) || !std::isfinite(bMax[d])) return Trace(kQmTopoRefused, __LINE__);
    if (periodic[d] && !IsWalkableDirection(bMin[d], bMax[d], sMin[d], period[d]))
      return Trace(kQmTopoRefused, __LINE__);
  }

  // 1. Split parameters: where the curve crosses the seams of the cells.
  std::vector<double> params;
  auto addParam = [&params](double p) {
    if (std::find(params.begin(), params.end(), p) == params.end()) params.push_back(p);
  };
  for (int d = 0; d < 2; ++d) {
    const double x0 = sMin[d] - std::floor((sMin[d] - bMin[d]) / period[d]) * period[d];
    const double m = std::fabs(bMin[d] - bMax[d]) / 10.0;
    // Counted steps: an addition of the period always moves on.
    for (double k = 0.0, x = x0; x < bMax[d] && k <= kMaxSeamLines + 1.0; ++k, x = x0 + k * period[d]) {
      QmgVector3d p0 = d == 0 ? QmgVector3d(x, b.m_min.m_dY - m, 0) : QmgVector3d(b.m_min.m_dX - m, x, 0);
      QmgVector3d p1 = d == 0 ? QmgVector3d(x, b.m_max.m_dY + m, 0) : QmgVector3d(b.m_max.m_dX + m, x, 0);
      if ((p1 - p0).SquaredLength() > 0.0) {
        QmgCountedPtr<QmgCurve> segment;
        status = QmKGeomCreateLineCurve(p0, p1, 2, &segment);
        if (status != 0) return Trace(status, __LINE__);
        QmgArray<QmgCurveIntersection> hits;
        status = QmKGeomIntersectCurves(c, &ci, *segment, nullptr, t / 10.0, &hits);
        if (status != 0) return Trace(status, __LINE__);
        for (uint32_t i = 0; i < hits.Count(); ++i) addParam(hits[i].m_dParameter);
        hits.Clear();
      }
      if (!periodic[d]) break;
    }
  }
  addParam(ci.m_dMin);
  addParam(ci.m_dMax);
  std::sort(params.begin(), params.end());
  bool merged = false;
  for (size_t i = 1; i < params.size(); ++i) {
    if (params[i] - params[i - 1] < 1e-12) {
      params[i] = params[i - 1];
      params[i - 1] = DBL_MAX;
      merged = true;
    }
  }
  if (merged) {
    std::sort(params.begin(), params.end());
    while (!params.empty() && params.back() == DBL_MAX) params.pop_back();
  }

  // 2. Pieces outside the base cell: harmless when they only touch the
  // seam where the surface gives the same point on both sides.
  bool build = false;
  for (size_t i = 0; i + 1 < params.size() && !build; ++i) {
    const double a = params[i], e = params[i + 1];
    QmgVector3d p;
    status = c.EvaluatePoint(0.5 * (a + e), &p, t / 10.0);
    if (status != 0) return Trace(status, __LINE__);
    const int ku = CellIndex((p.m_dX - sMin[0]) / period[0]);
    const int kv = CellIndex((p.m_dY - sMin[1]) / period[1]);
    if (ku == 0 && kv == 0) continue;
    int lineDir = -1;
    double at = 0.0;
    if (ku == -1 || ku == 1) {
      lineDir = 0;
      at = periodicU ? (ku < 0 ? sMin[0] - period[0] / 2 : sMax[0] + period[0] / 2) : (ku < 0 ? sMin[0] : sMax[0]);
    } else if (kv == -1 || kv == 1) {
      lineDir = 1;
      at = periodicV ? (kv < 0 ? sMin[1] - period[1] / 2 : sMax[1] + period[1] / 2) : (kv < 0 ? sMin[1] : sMax[1]);
    }
    if (lineDir < 0) {
      build = true;
      break;
    }
    // The seam line and the piece's range along it.
    const QmgVector3d l0 = lineDir == 0 ? QmgVector3d(at, sMin[1], 0) : QmgVector3d(sMin[0], at, 0);
    const QmgVector3d l1 = lineDir == 0 ? QmgVector3d(at, sMax[1], 0) : QmgVector3d(sMax[0], at, 0);
    QmgCountedPtr<QmgCurve> line;
    status = QmKGeomCreateLineCurve(l0, l1, 2, &line);
    if (status != 0) return Trace(status, __LINE__);
    QmgVector3d pa, pe;
    status = c.EvaluatePoint(a, &pa, t / 10.0);
    if (status == 0) status = c.EvaluatePoint(e, &pe, t / 10.0);
    if (status != 0) return Trace(status, __LINE__);
    const double base = lineDir == 0 ? sMin[1] : sMin[0];
    const double ca = (lineDir == 0 ? pa.m_dY : pa.m_dX) - base, ce = (lineDir == 0 ? pe.m_dY : pe.m_dX) - base;
    const QmgInterval whole = line->GetInterval();
    const double slack = t / 10.0;
    QmgInterval along(std::clamp(std::min(ca, ce) - slack, whole.m_dMin, whole.m_dMax),
                      std::clamp(std::max(ca, ce) + slack, whole.m_dMin, whole.m_dMax));
    const QmgInterval piece(a, e);
    QmgArray<QmgCurveIntersection> hits;
    status = QmKGeomIntersectCurves(c, &piece, *line, &along, t / 10.0, &hits);
    if (status != 0) {
      hits.Clear();
      return Trace(status, __LINE__);
    }
    if (hits.Count() == 0) {
      build = true;
      break;
    }
    QmgVector3d x;
    status = c.EvaluatePoint(hits[0].m_dParameter, &x, t / 10.0);
    hits.Clear();
    if (status != 0) return Trace(status, __LINE__);
    QmgVector2d uv(x.m_dX, x.m_dY);
    QmgVector2d clamped(std::clamp(uv.m_dX, sMin[0], sMax[0]), std::clamp(uv.m_dY, sMin[1], sMax[1]));
    QmgVector3d q0, q1;
    status = surface.Evaluate(uv, &q0);
    if (status == 0) status = surface.Evaluate(clamped, &q1);
    if (status != 0) return Trace(status, __LINE__);
    if (!(std::sqrt((q0 - q1).SquaredLength()) <= t / 2.0)) build = true;
  }
  if (!build) return 0;

  // 3. The 3D curve of the whole UV curve.
  double half = t / 2.0;
  QmgCountedPtr<QmgCurve> image;
  status = surface.ComputeCurveOnSurface(&c, &ci, &half, &image);
  if (status != 0 || !image) return Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
  QmgApproximation settings;
  settings.m_dTolerance = t;
  QmgCountedPtr<QmgCurve> approximated;
  double approximationError = 0.0;
  status = image->Approximate(nullptr, &settings, t, &approximated, &approximationError);
  if (status == 0 && approximated) {
    out = approximated.Get();
    error = approximationError;
  } else {
    // Fitting is not available for this curve: the exact image is kept.
    Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
    out = image.Get();
    error = 0.0;
  }
  return 0;
}

uint32_t QmFace::MoveUVCurvesIntoDomain(QmTopoContext& context) {
  QmgSurface* surface = GetSurface();
  if (surface == nullptr) return Trace(kQmTopoMissing, __LINE__);
  const bool periodicU = surface->IsPeriodic(true), periodicV = surface->IsPeriodic(false);
  if (!periodicU && !periodicV) return 0;
  const QmgDomain s = surface->GetDomain();
  const double pu = s.m_max.m_dX - s.m_min.m_dX, pv = s.m_max.m_dY - s.m_min.m_dY;
  const double tFace = FaceTolerance(*this, context);
  QmTArray<QmCoEdge*> coEdges;
  GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* coEdge = coEdges[i];
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmgCurve> uv(coEdge->GetUVCurve());
    if (!uv) continue;
    const QmgInterval interval = uv->GetInterval();
    QmgBox box;
    uint32_t status = uv->ComputeBox(&interval, &box);
    if (status != 0) return Trace(status, __LINE__);
    if (InsideDirection(box.m_min.m_dX, box.m_max.m_dX, s.m_min.m_dX, s.m_max.m_dX) &&
        InsideDirection(box.m_min.m_dY, box.m_max.m_dY, s.m_min.m_dY, s.m_max.m_dY))
      continue;
    QmEdge* edge = coEdge->GetEdge();
    if (edge != nullptr && edge->GetCurve() != nullptr) {
      // The edge's own curve makes the UV curve redundant.
      coEdge->SetUVCurve(nullptr);
      continue;
    }
    double error = 0.0;
    QmCstPtr<QmgCurve> curve;
    status = ComputeSeamCrossingEdgeCurve(*surface, periodicU, periodicV, *uv, tFace, error, curve);
    if (status != 0) return Trace(kQmTopoRefused, __LINE__);
    if (curve && edge != nullptr) {
      if (coEdge->GetUVOrientation() != coEdge->GetOrientation() && curve->Reverse() != 0)
        return Trace(kQmTopoRefused, __LINE__);
      coEdge->SetUVCurve(nullptr);
      edge->SetCurve(curve.Get());
      edge->SetInterval(curve->GetInterval());
      edge->SetTolerance(std::max(edge->GetTolerance() + error, context.GetTolerance()));
      continue;
    }
    // Moved by whole periods into the base cell.
    const double mu = 0.5 * (box.m_min.m_dX + box.m_max.m_dX), mv = 0.5 * (box.m_min.m_dY + box.m_max.m_dY);
    const double ku = periodicU ? -std::floor((mu - s.m_min.m_dX) / pu) : 0.0;
    const double kv = periodicV ? -std::floor((mv - s.m_min.m_dY) / pv) : 0.0;
    if (std::fabs(ku) > 1e-12 || std::fabs(kv) > 1e-12) {
      QmCstPtr<QmgCurve> moved(uv->Clone());
      if (!moved) return Trace(kQmTopoMissing, __LINE__);
      QmgAxis2Placement shift;
      shift.m_origin = QmgVector3d(ku * pu, kv * pv, 0.0);
      status = moved->Transform(shift, nullptr);
      if (status != 0) {
        // A curve that cannot be moved stays where it is.
        Trace(status, __LINE__);
        continue;
      }
      coEdge->SetUVCurve(moved.Get());
    }
  }
  return 0;
}

uint32_t QmFace::ComputeEdgeCurvesFromUVCurves(QmTopoContext& context) {
  if (context.IsNoClamp()) {
    uint32_t status = MoveUVCurvesIntoDomain(context);
    if (status != 0) return Trace(status, __LINE__);
  }
  QmgSurface* surface = GetSurface();
  if (surface == nullptr) return Trace(kQmTopoMissing, __LINE__);
  double tol = FaceTolerance(*this, context);
  uint32_t failed = 0;
  QmTArray<QmCoEdge*> coEdges;
  GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* coEdge = coEdges[i];
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    QmEdge* edge = coEdge->GetEdge();
    if (edge == nullptr || edge->GetCurve() != nullptr) continue;
    const QmgCurve* uv = coEdge->GetUVCurve();
    if (uv == nullptr) {
      // A point loop (an apex, a pole) has neither curve and needs none.
      if (coEdge->GetLoop() != nullptr && coEdge->GetLoop()->IsVertexLoop()) continue;
      return Trace(kQmTopoMissing, __LINE__);
    }
    const QmgInterval interval = uv->GetInterval();
    QmgCountedPtr<QmgCurve> curve;
    if (surface->ComputeCurveOnSurface(uv, &interval, &tol, &curve) != 0 || !curve) {
      ++failed;
      continue;
    }
    if (coEdge->GetUVOrientation() != coEdge->GetOrientation() && curve->Reverse() != 0) {
      ++failed;
      continue;
    }
    edge->SetCurve(curve.Get());
    edge->SetInterval(curve->GetInterval());
    edge->SetTolerance(std::min(edge->GetTolerance(), tol));
  }
  if (failed == 0) return 0;
  return HasAllEdgeCurvesOutsidePointLoops() ? 0 : Trace(kQmTopoRefused, __LINE__);
}

uint32_t QmFace::ComputeLoopOrientations(QmTopoContext& context, uint8_t& changed, uint32_t tessellationOption,
                                         double* smallestArea) {
  (void)tessellationOption;
  changed = 0;
  QmGraphicParameters parameters;
  PrepareLoopTessellation(*this, context, parameters);
  if (!context.IsOuterLoopFirst()) {
    if (auto* iterative = FaceGeometryServices().computeLoopOrientationsIterative) {
      uint8_t reported = 2;
      iterative(*this, context, reported);
    } else {
      Trace(kQmFaceGeometryNotAvailable, __LINE__);
    }
    return 0;
  }
  QmgSurface* surface = GetSurface();
  if (surface == nullptr) return Trace(kQmTopoMissing, __LINE__);
  if (smallestArea != nullptr) *smallestArea = std::numeric_limits<double>::max();
  QmgDomain domain;
  GetUVDomain(domain);
  for (uint32_t i = 0; i < m_aLoops.m_uiCount; ++i) {
    QmLoop* loop = m_aLoops.m_pData[i].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    const uint8_t before = loop->GetOrientation();
    loop->SetOrientation(2);
    uint8_t orientation = 2;
    double area = 0.0;
    const uint32_t status = loop->TessellateLoop(context, *surface, domain, parameters, i == GetOuterLoopIndex(),
                                                 orientation, area);
    if (status != 0) {
      // Nothing was learnt about the loop: it keeps what it had.
      loop->SetOrientation(before);
      continue;
    }
    if (orientation != 2) loop->SetOrientation(orientation);
    if (smallestArea != nullptr) *smallestArea = std::min(*smallestArea, std::fabs(area));
    if (before != loop->GetOrientation()) changed = 1;
  }
  return 0;
}

uint32_t QmFace::FindOuterLoopIndex(QmTopoContext& context, int16_t& index) {
  index = -1;
  QmGraphicParameters parameters;
  PrepareLoopTessellation(*this, context, parameters);
  QmgSurface* surface = GetSurface();
  if (surface == nullptr) return Trace(kQmTopoMissing, __LINE__);
  if (surface->IsPeriodic(true) || surface->IsPeriodic(false)) return Trace(4, __LINE__);
  QmgDomain domain;
  GetUVDomain(domain);
  double largest = -1.0;
  int16_t found = -1;
  for (uint32_t i = 0; i < m_aLoops.m_uiCount; ++i) {
    QmLoop* loop = m_aLoops.m_pData[i].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    const uint8_t before = loop->GetOrientation();
    loop->SetOrientation(2);
    uint8_t orientation = 2;
    double area = -1.0;
    const uint32_t status = loop->TessellateLoop(context, *surface, domain, parameters, false, orientation, area);
    loop->SetOrientation(status == 0 && orientation != 2 ? orientation : before);
    if (status != 0) return Trace(kQmTopoRefused, __LINE__);
    if (std::fabs(area) > largest) {
      largest = std::fabs(area);
      found = static_cast<int16_t>(i);
    }
  }
  index = found;
  return 0;
}
