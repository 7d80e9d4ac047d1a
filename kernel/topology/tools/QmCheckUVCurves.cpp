/*
 * Moves UV curves by whole periods on faces whose surface closes in u or v. Loop by loop,
 * stBuildUVChains joins consecutive co-edges into chains, then stPlaceUVChains shifts each chain
 * as one piece into the domain and onto a seam side; the chains of the first step are the input of
 * the second. A loop of seam co-edges only goes to stSeparateSeamPairs instead and ends the walk
 * over the faces. A snapshot taken before the first move gives the old curves back when a step
 * returns a failure.
 */
#include "topology/tools/QmCheckUVCurves.h"

#include <cmath>
#include <vector>

#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kBrepDataToolsUnit, line); }

bool stFinite(const QmgVector2d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY); }

// A loop made of seam co-edges only: a ring neighbour whose start lies
// within a tenth of a period of the co-edge's end goes one period up. 7
// when a curve moved.
uint32_t stSeparateSeamPairs(QmLoop& loop, const QmgSurface& surface, bool closedU, bool closedV) {
  if ((closedU && closedV) || loop.GetCoEdgeCount() == 0) return 0;
  const QmgDomain d = surface.GetDomain();
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  bool moved = false;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    QmCoEdge* c = loop.GetCoEdge(i);
    QmCountedPtrArray<QmCoEdge> ring;
    c->GetNeighbours(ring);
    for (uint32_t k = 0; k < ring.GetCount(); ++k) {
      QmCoEdge* m = ring.GetAt(k);
      // The first neighbour found in another loop ends the ring; those after it are not compared.
      if (m->GetLoop() != &loop) break;
      QmgVector2d e, s;
      if (uint32_t r = c->GetUVEndPoint(e); r != 0) return Trace(r, __LINE__);
      if (uint32_t r = m->GetUVStartPoint(s); r != 0) return Trace(r, __LINE__);
      // With u running from 0 to 10 the limit is 1: an end at u = 0.2 and a neighbour's start at u
      // = 0 count as the same side, so the neighbour is moved to start at 10. The points are read
      // anew for each pair, so a curve moved earlier is compared where it now lies.
      if (closedU && std::fabs(e.m_dX - s.m_dX) < du / 10) {
        if (uint32_t r = TranslateUVCurve(*m, du, 0.0); r != 0) return r;
        moved = true;
      }
      if (closedV && std::fabs(e.m_dY - s.m_dY) < dv / 10) {
        if (uint32_t r = TranslateUVCurve(*m, 0.0, dv); r != 0) return r;
        moved = true;
      }
    }
  }
  return moved ? kQmToolChanged : 0;
}

// The whole-period shift that brings a onto b in a closed direction.
double stWholePeriodShift(double a, double b, double period) {
  const double delta = a - b;
  // Rounds to the nearest period count and puts the sign back. For a = 20.1, b = 0.2 and period
  // 10, delta is 19.9, k is 2 and the shift is -20, which takes a to 0.1. A gap under half a
  // period gives no shift.
  const double k = std::round(std::fabs(delta) / period) * (delta > 0 ? 1.0 : -1.0);
  return -k * period;
}

// Adds points from inside the curve only; the caller adds the two ends. Over 50 points, 48 evenly
// spaced parameters (1/49 to 48/49 of the interval) bound the work; otherwise the curve's own
// parameters are used without the first and last. The box thus covers samples, not exact bounds,
// and a sample that cannot be evaluated is left out.
void stExtendWithCurve(QmgDomain& box, const QmgCurve& curve) {
  const uint32_t m = curve.GetPointArraySize();
  QmgVector3d p;
  if (m > 50) {
    const QmgInterval iv = curve.GetInterval();
    for (uint32_t i = 1; i <= 48; ++i) {
      const double f = i / 49.0;
      if (curve.EvaluatePoint((1 - f) * iv.m_dMin + f * iv.m_dMax, &p) == 0)
        ExtendDomain(box, QmgVector2d(p.m_dX, p.m_dY));
    }
  } else if (m > 2) {
    QmgArray<double> parameters;
    if (curve.GetPointArray(&parameters) != 0) return;
    for (uint32_t i = 1; i + 1 < parameters.Count(); ++i)
      if (curve.EvaluatePoint(parameters[i], &p) == 0) ExtendDomain(box, QmgVector2d(p.m_dX, p.m_dY));
  }
}

// Chains cut at singular points; the gaps inside a chain are closed by
// whole periods. 7 when a curve moved.
uint32_t stBuildUVChains(QmLoop& loop, const QmgSurface& surface, const QmTopoContext* context, bool closedU,
                         bool closedV, QmTArray<UVChain>& chains) {
  if (!closedU && !closedV) return 0;
  if (context == nullptr) {
    Trace(kQmToolMissing, __LINE__);
    return kQmToolRefused;
  }
  const uint32_t n = loop.GetCoEdgeCount();
  if (n == 0) return 0;
  const QmgDomain d = surface.GetDomain();
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  std::vector<QmgVector2d> start(n), end(n);
  std::vector<uint32_t> breaks;
  for (uint32_t i = 0; i < n; ++i) {
    QmCoEdge* c = loop.GetCoEdge(i);
    if (uint32_t r = c->GetUVStartPoint(start[i]); r != 0) return Trace(r, __LINE__);
    if (uint32_t r = c->GetUVEndPoint(end[i]); r != 0) return Trace(r, __LINE__);
    // A NaN or infinite point would give a shift that is not finite either, and that would be
    // carried on to the following co-edges of the chain.
    if (!stFinite(start[i]) || !stFinite(end[i])) return Trace(kQmToolBadArgument, __LINE__);
    QmCstPtr<QmVertex> vertex;
    c->GetEdgeStartVertex(vertex);
    double t = vertex ? vertex->GetTolerance() : c->GetEdgeTolerance();
    // The vertex tolerance, or the edge's without a vertex, is never taken smaller than the
    // context's.
    if (t < context->GetTolerance()) t = context->GetTolerance();
    // At a singular point many parameters share one surface point, so the UV gap before this
    // co-edge need not be a whole number of periods. The co-edge opens a new chain and that gap is
    // left alone.
    if (surface.IsSingularAt(start[i], t)) breaks.push_back(i);
  }
  // Without a break the loop is one chain from co-edge 0. The gap from its last co-edge back to
  // the first is not closed: a circle round a cylinder rightly ends one period away from its
  // start.
  if (breaks.empty()) {
    UVChain chain;
    chain.first = 0;
    chain.last = n - 1;
    chains.Append(chain);
  } else {
    const size_t k = breaks.size();
    for (size_t j = 0; j < k; ++j) {
      UVChain chain;
      chain.first = breaks[j];
      // A chain ends just before the next break, round the loop. With n = 5 and breaks 1 and 3,
      // the chains are 1 to 2 and 3 to 0, the second passing over 4. A single break at 2 gives 2
      // to 1, the whole loop.
      chain.last = (breaks[(j + 1) % k] + n - 1) % n;
      chains.Append(chain);
    }
  }
  bool moved = false;
  for (uint32_t ci = 0; ci < chains.GetCount(); ++ci) {
    UVChain& chain = chains[ci];
    chain.start = start[chain.first];
    chain.end = end[chain.last];
    // Adding n before subtracting keeps the unsigned value from wrapping: for n = 5, first 3 and
    // last 0 the count is 3 (co-edges 3, 4 and 0).
    const uint32_t count = (chain.last + n - chain.first) % n + 1;
    for (uint32_t w = 0; w < count; ++w) {
      const uint32_t j = (chain.first + w) % n;
      // The chain's first co-edge stays put and is the reference for the rest.
      if (w > 0) {
        const uint32_t p = (j + n - 1) % n;
        // end[p] already holds the predecessor's shifted position, so each correction carries on
        // along the chain. Comparing with the unshifted end would open the join just closed.
        const double su = closedU ? stWholePeriodShift(start[j].m_dX, end[p].m_dX, du) : 0.0;
        const double sv = closedV ? stWholePeriodShift(start[j].m_dY, end[p].m_dY, dv) : 0.0;
        if (su != 0.0 || sv != 0.0) {
          if (uint32_t r = TranslateUVCurve(*loop.GetCoEdge(j), su, sv); r != 0) return r;
          start[j] = QmgVector2d(start[j].m_dX + su, start[j].m_dY + sv);
          end[j] = QmgVector2d(end[j].m_dX + su, end[j].m_dY + sv);
          moved = true;
        }
      }
      ExtendDomain(chain.box, start[j]);
      ExtendDomain(chain.box, end[j]);
      // The curve is fetched only after the move, since the translation replaces it and the box
      // has to cover its new place.
      stExtendWithCurve(chain.box, *loop.GetCoEdge(j)->GetUVCurve());
    }
  }
  return moved ? kQmToolChanged : 0;
}

// Moves all co-edges of the chain by the same amount, which keeps the joins between them, and
// takes box, start and end along so that the next tests in stPlaceUVChains need no new sampling.
uint32_t stShiftUVChain(bool& changed, QmLoop& loop, UVChain& chain, double su, double sv) {
  changed = true;
  const uint32_t n = loop.GetCoEdgeCount();
  const uint32_t count = (chain.last + n - chain.first) % n + 1;
  for (uint32_t w = 0; w < count; ++w)
    if (uint32_t r = TranslateUVCurve(*loop.GetCoEdge((chain.first + w) % n), su, sv); r != 0) return r;
  const QmgVector2d a(chain.box.m_min.m_dX + su, chain.box.m_min.m_dY + sv);
  const QmgVector2d b(chain.box.m_max.m_dX + su, chain.box.m_max.m_dY + sv);
  // Extending only grows a box, so it starts empty again; otherwise it would still cover the old
  // place.
  chain.box = QmgDomain();
  ExtendDomain(chain.box, a);
  ExtendDomain(chain.box, b);
  chain.start = QmgVector2d(chain.start.m_dX + su, chain.start.m_dY + sv);
  chain.end = QmgVector2d(chain.end.m_dX + su, chain.end.m_dY + sv);
  return 0;
}

// The whole periods that bring a box sticking out on one side back in.
double stPeriodsIntoRange(double lo, double hi, double dlo, double dhi, double period) {
  // Only a box past one border and short of the other is a candidate; one that covers the range or
  // touches a border exactly is left. The middle decides: in the range 0 to 10, a box from 12 to
  // 15 has its middle at 13.5 and gets -1 period (2 to 5), while one from -1 to 3 stays. The box
  // may still stick out afterwards: -3 to 1 becomes 7 to 11.
  if (!((lo < dlo && hi < dhi) || (lo > dlo && hi > dhi))) return 0.0;
  const double mid = (lo + hi) / 2;
  if (mid < dlo) return std::ceil((dlo - mid) / period);
  if (mid > dhi) return -std::ceil((mid - dhi) / period);
  return 0.0;
}

uint32_t stPlaceUVChains(QmLoop& loop, const QmgSurface& surface, bool closedU, bool closedV,
                         QmTArray<UVChain>& chains) {
  const QmgDomain d = surface.GetDomain();
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  bool changed = false;
  for (uint32_t ci = 0; ci < chains.GetCount(); ++ci) {
    UVChain& chain = chains[ci];
    if (!IsDomainInside(chain.box, d)) {
      if (closedU) {
        const double k = stPeriodsIntoRange(chain.box.m_min.m_dX, chain.box.m_max.m_dX, d.m_min.m_dX, d.m_max.m_dX, du);
        if (k != 0.0)
          if (uint32_t r = stShiftUVChain(changed, loop, chain, k * du, 0.0); r != 0) return r;
      }
      if (closedV) {
        const double k = stPeriodsIntoRange(chain.box.m_min.m_dY, chain.box.m_max.m_dY, d.m_min.m_dY, d.m_max.m_dY, dv);
        if (k != 0.0)
          if (uint32_t r = stShiftUVChain(changed, loop, chain, 0.0, k * dv); r != 0) return r;
      }
    }
    // A chain lying on a seam line goes to the side its direction calls for.
    // A side of the domain is a seam only where the surface closes: a
    // circle bounding a cylinder band at the end of its v range (a B-spline
    // cylinder shrunk to the face) stays there, since the other end holds
    // other points of the surface.
    const bool reversed = loop.GetOrientation() == 0;
    // A box this flat is a line of constant v. dd is the run in u, negated for a loop of
    // orientation 0. The tests keep the domain on the left of the chain, or on the right in a
    // reversed loop. With v closed from 0 to 5 in a loop that is not reversed, a chain at v = 0
    // running from u = 10 to 0 has dd = -10 and goes to v = 5; running from 0 to 10 it stays.
    if (std::fabs(chain.box.m_min.m_dY - chain.box.m_max.m_dY) < 1e-12) {
      const double dd = (chain.end.m_dX - chain.start.m_dX) * (reversed ? -1.0 : 1.0);
      if (!closedV) {
      } else if (std::fabs(chain.box.m_min.m_dY - d.m_min.m_dY) < 1e-12 && dd < 0) {
        if (uint32_t r = stShiftUVChain(changed, loop, chain, 0.0, dv); r != 0) return r;
      } else if (std::fabs(chain.box.m_min.m_dY - d.m_max.m_dY) < 1e-12 && dd > 0) {
        if (uint32_t r = stShiftUVChain(changed, loop, chain, 0.0, -dv); r != 0) return r;
      }
    } else if (std::fabs(chain.box.m_min.m_dX - chain.box.m_max.m_dX) < 1e-12) {
      // The same rule for a line of constant u, with the signs turned: upwards along the lower u
      // border the domain lies on the right, so a positive dd moves the chain to the upper border.
      const double dd = (chain.end.m_dY - chain.start.m_dY) * (reversed ? -1.0 : 1.0);
      if (!closedU) {
      } else if (std::fabs(chain.box.m_min.m_dX - d.m_min.m_dX) < 1e-12 && dd > 0) {
        if (uint32_t r = stShiftUVChain(changed, loop, chain, du, 0.0); r != 0) return r;
      } else if (std::fabs(chain.box.m_min.m_dX - d.m_max.m_dX) < 1e-12 && dd < 0) {
        if (uint32_t r = stShiftUVChain(changed, loop, chain, -du, 0.0); r != 0) return r;
      }
    }
  }
  return changed ? kQmToolChanged : 0;
}

// The UV curve of every co-edge of the body as it stands, so that a check
// that fails can give each back: the moves replace curves, never edit them.
class UVCurveSnapshot {
 public:
  explicit UVCurveSnapshot(QmBrepData& body) {
    body.GetCoEdges(m_aCoEdges, nullptr);
    m_aCurves.reserve(m_aCoEdges.GetCount());
    for (uint32_t i = 0; i < m_aCoEdges.GetCount(); ++i) m_aCurves.emplace_back(m_aCoEdges.GetAt(i)->GetUVCurve());
  }
  void Restore() {
    // Comparing pointers is enough to find the moved curves, and untouched co-edges are not set
    // again.
    for (uint32_t i = 0; i < m_aCoEdges.GetCount(); ++i)
      if (m_aCoEdges.GetAt(i)->GetUVCurve() != m_aCurves[i].Get()) m_aCoEdges.GetAt(i)->SetUVCurve(m_aCurves[i].Get());
  }

 private:
  QmCountedPtrArray<QmCoEdge> m_aCoEdges;
  // Entry i belongs to co-edge i of m_aCoEdges. Holding the curve keeps it alive after its co-edge
  // has been given another.
  std::vector<QmCstPtr<QmgCurve>> m_aCurves;
};

uint32_t stCheckUVCurves(QmBrepData* body) {
  if (body == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  UVCurveSnapshot before(*body);
  bool moved = false;
  uint32_t separated = 0;
  const uint32_t r = ForEachSurfaceFace(body, true, [&](QmFace& face, const QmgSurface& surface, bool& stop) {
    const double tol = body->GetTolerance();
    const bool closedU = IsClosedDirection(surface, true, tol);
    const bool closedV = IsClosedDirection(surface, false, tol);
    if (!closedU && !closedV) return 0u;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      QmLoop* loop = face.GetLoop(l);
      if (loop == nullptr) continue;
      // A loop of seams only ends the check with the result of its
      // separation.
      if (IsSeamOnlyLoop(*loop, closedU, closedV)) {
        stop = true;
        // The result is kept outside the lambda, which returns 0, and is judged after the walk.
        separated = stSeparateSeamPairs(*loop, surface, closedU, closedV);
        return 0u;
      }
      QmTArray<UVChain> chains;
      for (uint32_t step = 0; step < 2; ++step) {
        const uint32_t s = step == 0 ? stBuildUVChains(*loop, surface, body->GetTopoContext(), closedU, closedV, chains)
                                     : stPlaceUVChains(*loop, surface, closedU, closedV, chains);
        // Status 7 reports a move, not a failure, so it must not end the walk.
        if (s == kQmToolChanged)
          moved = true;
        else if (s != 0)
          return s;
      }
    }
    return 0u;
  });
  // A failing check leaves the body as it was.
  if (r != 0) {
    before.Restore();
    return r;
  }
  if (separated != 0 && separated != kQmToolChanged) {
    before.Restore();
    return separated;
  }
  // Moves made before a seam-only loop stopped the walk count too, even when the separation itself
  // moved nothing.
  return moved || separated == kQmToolChanged ? kQmToolChanged : 0;
}

}  // namespace

uint32_t CheckUVCurves(QmBrepData* body) {
  return RunGuarded([&] { return stCheckUVCurves(body); });
}

}  // namespace QmBrepDataTools
