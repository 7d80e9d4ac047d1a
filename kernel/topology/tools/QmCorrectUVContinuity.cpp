/*
 * Closes the UV loops of faces on periodic surfaces by whole-period translations, so the surface
 * points the curves describe stay the same. For each loop passing the filter, a junction pass
 * first pulls every co-edge towards the end of the one before it. The period pass then measures
 * the box of the mended loop and moves all its curves together. That order matters, because the
 * box of a loop still torn by a period would give a misleading centre. Both passes report through
 * one shared moved flag, which becomes the changed status when no step fails.
 */
#include "topology/tools/QmCorrectUVContinuity.h"

#include <algorithm>
#include <cmath>

#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kBrepDataToolsUnit, line); }

// The period of a periodic direction (0 otherwise).
double stPeriod(const QmgSurface& surface, bool u) {
  if (!surface.IsPeriodicInDirection(u)) return 0.0;
  const double p = surface.GetPeriod(u);
  // Zero doubles as "not periodic", so callers compare against 0.0 and never divide by a missing,
  // negative or infinite period.
  return p > 0.0 && std::isfinite(p) ? p : 0.0;
}

// The tolerance of the junction after co-edge c: the larger of the body
// tolerance and that of the vertex where c ends in loop direction.
double stJunctionTolerance(const QmCoEdge& c, double bodyTolerance) {
  const QmEdge* edge = c.GetEdge();
  if (edge == nullptr) return bodyTolerance;
  // Orientation 1 walks the edge from start to end, so the co-edge finishes at the end vertex;
  // otherwise it finishes at the start vertex.
  const QmVertex* vertex = c.GetOrientation() == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
  return vertex != nullptr ? std::max(bodyTolerance, vertex->GetTolerance()) : bodyTolerance;
}

// The UV curve must exist, as it is dereferenced unchecked; stJunctionPass tests both curves
// first.
uint32_t stLoopPoint(const QmCoEdge& c, bool atEnd, QmgVector2d& out) {
  const QmgCurve* uv = c.GetUVCurve();
  const QmgInterval iv = uv->GetInterval();
  // True when the wanted loop end is at the curve's upper parameter. UV orientation 1 takes the
  // maximum for the end and the minimum for the start; a reversed curve swaps them, so its loop
  // end is at the minimum.
  const bool maximum = (c.GetUVOrientation() == 1) == atEnd;
  QmgVector3d p;
  if (uint32_t r = uv->EvaluatePoint(maximum ? iv.m_dMax : iv.m_dMin, &p, 5e-9); r != 0) return Trace(r, __LINE__);
  out = QmgVector2d(p.m_dX, p.m_dY);
  return 0;
}

// The whole-period shift of s that lands within half a period of e, kept
// only when the surface maps both to one point within t.
uint32_t stJunctionShift(const QmgSurface& surface, const QmgVector2d& s, double e, double period, bool u, double t,
                         double& shift) {
  shift = 0.0;
  const double sv = u ? s.m_dX : s.m_dY;
  // A gap of half a period or less is already the nearest representative and costs no surface
  // evaluation; a period of 0 leaves here too.
  if (!(period > 0.0) || !(std::fabs(e - sv) > period / 2)) return 0;
  // The floor puts moved in [e, e + period), and the next test takes off one more period when that
  // is the farther side. With period 4, e = 0.5 and s = 4.25, k is 0, moved goes from 4.25 to 0.25
  // and the shift is -4. With e = 4 and s = 0.25, k is -1, moved is 4.25 and the shift is +4.
  const double k = std::floor((sv - e) / period);
  double moved = sv - k * period;
  if (moved - e > period / 2) moved -= period;
  QmgVector3d a, b;
  if (uint32_t r = surface.Evaluate(s, &a); r != 0) return Trace(r, __LINE__);
  const QmgVector2d other = u ? QmgVector2d(moved, s.m_dY) : QmgVector2d(s.m_dX, moved);
  if (uint32_t r = surface.Evaluate(other, &b); r != 0) return Trace(r, __LINE__);
  if (std::sqrt((a - b).SquaredLength()) < t) shift = moved - sv;
  return 0;
}

uint32_t stJunctionPass(QmLoop& loop, const QmgSurface& surface, double bodyTolerance, bool& moved) {
  const uint32_t n = loop.GetCoEdgeCount();
  for (uint32_t i = 0; i < n; ++i) {
    QmCoEdge& ci = *loop.GetCoEdge(i);
    // The modulo makes the last junction run from the final co-edge back to co-edge 0.
    QmCoEdge& cj = *loop.GetCoEdge((i + 1) % n);
    if (ci.GetUVCurve() == nullptr || cj.GetUVCurve() == nullptr) continue;
    const double t = stJunctionTolerance(ci, bodyTolerance);
    const double pu = stPeriod(surface, true), pv = stPeriod(surface, false);
    if (pu == 0.0 && pv == 0.0) continue;
    QmgVector2d e, s;
    if (uint32_t r = stLoopPoint(ci, true, e); r != 0) return r;
    if (uint32_t r = stLoopPoint(cj, false, s); r != 0) return r;
    // A jump at a singular point (a pole) joins one point: nothing to mend.
    if (surface.IsSingularAt(s, t)) continue;
    double su = 0.0, sv = 0.0;
    if (uint32_t r = stJunctionShift(surface, s, e.m_dX, pu, true, t, su); r != 0) return r;
    if (uint32_t r = stJunctionShift(surface, s, e.m_dY, pv, false, t, sv); r != 0) return r;
    if (su == 0.0 && sv == 0.0) continue;
    // Moved at once, so the next round reads this co-edge's end in its new place and a correction
    // carries on along the loop.
    if (uint32_t r = TranslateUVCurve(cj, su, sv); r != 0) return r;
    moved = true;
  }
  return 0;
}

uint32_t stPeriodPass(QmLoop& loop, const QmgSurface& surface, bool& moved) {
  const double pu = stPeriod(surface, true), pv = stPeriod(surface, false);
  if (pu == 0.0 && pv == 0.0) return 0;
  QmgBox box;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmgCurve* uv = loop.GetCoEdge(i)->GetUVCurve();
    if (uv == nullptr) continue;
    const QmgInterval iv = uv->GetInterval();
    QmgBox curveBox;
    if (uint32_t r = uv->GetBox(&iv, &curveBox); r != 0) return Trace(r, __LINE__);
    if (curveBox.IsValid()) box.Extend(curveBox);
  }
  if (!box.IsValid()) return 0;
  const QmgDomain d = surface.GetDomain();
  const double cu = (box.m_min.m_dX + box.m_max.m_dX) / 2, cv = (box.m_min.m_dY + box.m_max.m_dY) / 2;
  // The box centre decides, so a loop lying across the seam stays put while its middle is in the
  // base period. With a domain from 0 and period 4, a box 5..7 has centre 6 and moves by -4 to
  // 1..3, while -0.5..1.5 has centre 0.5 and stays.
  const double mu = pu > 0.0 ? -std::floor((cu - d.m_min.m_dX) / pu) * pu : 0.0;
  const double mv = pv > 0.0 ? -std::floor((cv - d.m_min.m_dY) / pv) * pv : 0.0;
  if (mu == 0.0 && mv == 0.0) return 0;
  // Every curve gets the same shift, which keeps the junctions mended before.
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i)
    if (loop.GetCoEdge(i)->GetUVCurve() != nullptr)
      if (uint32_t r = TranslateUVCurve(*loop.GetCoEdge(i), mu, mv); r != 0) return r;
  moved = true;
  return 0;
}

uint32_t stCorrectUVContinuity(QmBrepData* body) {
  bool moved = false;
  const uint32_t r = ForEachSurfaceFace(body, false, [&](QmFace& face, const QmgSurface& surface, bool&) {
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      QmLoop* loop = face.GetLoop(l);
      if (loop == nullptr || !loop->IsNotOuterLoop()) continue;
      if (loop->GetCoEdgeCount() >= 2)
        if (uint32_t s = stJunctionPass(*loop, surface, body->GetTolerance(), moved); s != 0) return s;
      if (uint32_t s = stPeriodPass(*loop, surface, moved); s != 0) return s;
    }
    return 0u;
  });
  // A failure outranks the changed status, even when curves have already moved.
  if (r != 0) return r;
  return moved ? kQmToolChanged : 0;
}

}  // namespace

uint32_t CorrectUVContinuity(QmBrepData* body) {
  return RunGuarded([&] { return stCorrectUVContinuity(body); });
}

}  // namespace QmBrepDataTools
