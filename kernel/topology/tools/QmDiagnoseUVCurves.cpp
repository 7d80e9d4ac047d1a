/*
 * Finds faults in the UV curves of faces without changing the body: findings are or-ed into a flag
 * word, while a returned status means the check itself could not be carried out. A face passes
 * cheap tests first (loops present, UV curves present, surface present), and then its loops are
 * handled one by one. The co-edges of a loop are joined into chains wherever their UV ends meet,
 * and the chains, not the single co-edges, are held against the surface domain and against the
 * chain that follows. The body walk runs the face check with the body's tolerance and keeps only
 * faces that have flags.
 */
#include "topology/tools/QmDiagnoseUVCurves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kBrepDataToolsUnit, line); }

// The widths of the surface domain, filled for open directions too, where they serve only as a
// length scale.
struct Periods {
  double du = 0.0, dv = 0.0;
};

// Expects a loop already known to consist of seam co-edges on a surface closed in at least one
// direction. Each co-edge's UV end is compared with the UV start of its ring partners, since
// partners on a seam run in opposite senses.
void stCheckSeamOnlyLoop(const QmLoop& loop, bool closedU, bool closedV, const Periods& p, uint32_t& flags) {
  if (closedU && closedV) {
    flags |= kUVSeamOnlyLoopClosedBoth;
    return;
  }
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmCoEdge* c = loop.GetCoEdge(i);
    QmgVector2d e;
    if (c->GetUVEndPoint(e) != 0) {
      flags |= kUVEvaluationFailed;
      return;
    }
    QmCountedPtrArray<QmCoEdge> ring;
    c->GetNeighbours(ring);
    // The walk stops at the first neighbour belonging to another loop, so later ring members are
    // not looked at even if they are in this loop.
    for (uint32_t k = 0; k < ring.GetCount() && ring.GetAt(k)->GetLoop() == &loop; ++k) {
      QmgVector2d s;
      if (ring.GetAt(k)->GetUVStartPoint(s) != 0) {
        flags |= kUVEvaluationFailed;
        return;
      }
      // With a period of 10 the limit is 11: ends at 0 and 10 raise the flag, ends at 0 and 20 do
      // not.
      if ((closedU && std::fabs(e.m_dX - s.m_dX) < p.du + p.du / 10) ||
          (closedV && std::fabs(e.m_dY - s.m_dY) < p.dv + p.dv / 10)) {
        flags |= kUVSeamPartnersClose;
        break;
      }
    }
  }
}

// Samples interior points only, as the caller adds the curve ends itself; 9 intervals give 8
// points. Samples that fail to evaluate are skipped without a flag, so the box may then be too
// small.
void stExtendBoxWithCurveSamples(const QmCoEdge& coEdge, QmgDomain& box, uint32_t intervals) {
  const QmgCurve* curve = coEdge.GetUVCurve();
  if (curve == nullptr) return;
  const QmgInterval iv = curve->GetInterval();
  QmgVector3d p;
  for (uint32_t i = 1; i < intervals; ++i)
    if (curve->EvaluatePoint(iv.m_dMin + i * (iv.m_dMax - iv.m_dMin) / intervals, &p) == 0)
      ExtendDomain(box, QmgVector2d(p.m_dX, p.m_dY));
}

// Chains cut at the jumps between co-edges (more than a hundredth of a
// period in a checked direction). UV points that are not finite leave the
// loop without chains and set the evaluation flag.
uint32_t stBuildUVChainsForCheck(const QmLoop& loop, double tolerance, const Periods& p, bool checkU, bool checkV,
                                 QmTArray<UVChain>& chains, uint32_t& flags) {
  const uint32_t n = loop.GetCoEdgeCount();
  if (n == 0) return 0;
  const double gapU = p.du / 100, gapV = p.dv / 100;
  std::vector<QmgVector2d> start(n), end(n);
  for (uint32_t i = 0; i < n; ++i) {
    if (uint32_t r = loop.GetCoEdge(i)->GetUVStartPoint(start[i]); r != 0) return Trace(r, __LINE__);
    if (uint32_t r = loop.GetCoEdge(i)->GetUVEndPoint(end[i]); r != 0) return Trace(r, __LINE__);
    // One sum tests four coordinates: a NaN or infinity survives the addition, and opposite
    // infinities give NaN.
    if (!std::isfinite(start[i].m_dX + start[i].m_dY + end[i].m_dX + end[i].m_dY)) {
      flags |= kUVEvaluationFailed;
      return 0;
    }
  }
  const auto jump = [&](uint32_t a, uint32_t b) {
    return (checkU && std::fabs(start[b].m_dX - end[a].m_dX) > gapU) ||
           (checkV && std::fabs(start[b].m_dY - end[a].m_dY) > gapV);
  };
  std::vector<bool> taken(n, false);
  uint32_t next = 0;
  // Ends when the co-edge after the newest chain is already taken. With four co-edges and jumps
  // after 0 and 2, the first chain grows back from 0 to 3 and becomes 3..0, the next is 1..2, and
  // then 3 is taken. So first may be greater than last, and chains are stored in loop order.
  while (!taken[next]) {
    UVChain chain;
    chain.first = chain.last = next;
    const auto take = [&](uint32_t i) {
      taken[i] = true;
      ExtendDomain(chain.box, start[i]);
      ExtendDomain(chain.box, end[i]);
      stExtendBoxWithCurveSamples(*loop.GetCoEdge(i), chain.box, 9);
    };
    take(next);
    for (uint32_t j = (chain.last + 1) % n; !taken[j] && !jump(chain.last, j); j = (j + 1) % n) {
      chain.last = j;
      take(j);
    }
    // Only the chain begun at co-edge 0 can grow here; for later ones the preceding co-edge is
    // already taken. Adding n - 1 steps back without unsigned underflow.
    for (uint32_t j = (chain.first + n - 1) % n; !taken[j] && !jump(j, chain.first); j = (j + n - 1) % n) {
      chain.first = j;
      take(j);
    }
    // Ninths of the interval never hit its middle, so a loop of one co-edge gets that point as
    // well. The curve is used without a null test, which relies on the caller having checked that
    // all UV curves exist.
    if (n == 1) {
      QmgVector3d mid;
      const QmgCurve* curve = loop.GetCoEdge(0)->GetUVCurve();
      const QmgInterval iv = curve->GetInterval();
      if (curve->EvaluatePoint(0.5 * (iv.m_dMin + iv.m_dMax), &mid, 0.001) == 0)
        ExtendDomain(chain.box, QmgVector2d(mid.m_dX, mid.m_dY));
    }
    // The edge tolerance comes from the last co-edge because the chain's end is where the gap to
    // the next chain is judged.
    chain.tolerance = std::max(tolerance, loop.GetCoEdge(chain.last)->GetEdgeTolerance());
    chain.start = start[chain.first];
    chain.end = end[chain.last];
    chains.Append(chain);
    next = (chain.last + 1) % n;
  }
  return 0;
}

bool stInDomain(const QmgDomain& d, double u, double v) {
  return u >= d.m_min.m_dX && u <= d.m_max.m_dX && v >= d.m_min.m_dY && v <= d.m_max.m_dY;
}

// One direction of a chain against the widened range; false ends the
// check of the loop.
bool stCheckDirection(double lo, double hi, double wlo, double whi, bool closed, double period, bool midInDomain,
                      uint32_t& flags) {
  // The chain spans the whole widened range, so no shift could bring it inside.
  if (hi >= whi && lo <= wlo) {
    flags |= kUVChainOutsideDomain;
    if (closed) flags |= kUVChainMovableByPeriods;
  }
  // The chain sticks out on one side only. For range 0 to 10 and period 10, a chain from -8 to -4
  // has its middle at -6, k becomes 1 and the loop's check ends; one from -1 to 5 has its middle
  // inside, so k stays 0 and at most the movable flag is set.
  if ((lo < wlo && hi < whi) || (lo > wlo && hi > whi)) {
    if (closed) flags |= kUVChainMovableByPeriods;
    if (!midInDomain) {
      const double mid = (lo + hi) / 2;
      double k = 0.0;
      if (mid < wlo) k = std::ceil((wlo - mid) / period);
      if (mid > whi) k = -std::ceil((mid - whi) / period);
      if (k != 0.0) {
        flags |= kUVChainOutsideDomain;
        return false;
      }
    }
  }
  return true;
}

// Returning early from a direction test also skips the remaining chains and gap tests of this
// loop, but not the face's other loops.
void stCheckUVChains(const QmgSurface& surface, bool closedU, bool closedV, const QmTArray<UVChain>& chains,
                     UVCheckSettings settings, uint32_t& flags) {
  const QmgDomain d = surface.GetDomain();
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  const double size = std::max(du, dv);
  const double margin = settings.marginRelative ? settings.domainMargin * size : settings.domainMargin;
  const double gap = settings.gapRelative ? settings.gapTolerance * size : settings.gapTolerance;
  const double loU = d.m_min.m_dX - margin, hiU = d.m_max.m_dX + margin;
  const double loV = d.m_min.m_dY - margin, hiV = d.m_max.m_dY + margin;
  const uint32_t count = chains.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    const UVChain& c = chains[i];
    if (!IsDomainInside(c.box, d)) {
      const double midU = (c.box.m_min.m_dX + c.box.m_max.m_dX) / 2;
      const double midV = (c.box.m_min.m_dY + c.box.m_max.m_dY) / 2;
      if (!stCheckDirection(c.box.m_min.m_dX, c.box.m_max.m_dX, loU, hiU, closedU, du, stInDomain(d, midU, loV), flags))
        return;
      if (!stCheckDirection(c.box.m_min.m_dY, c.box.m_max.m_dY, loV, hiV, closedV, dv, stInDomain(d, loU, midV), flags))
        return;
    }
    // The last chain is followed by the first; a lone chain is compared with itself, which tests
    // whether the loop closes.
    const UVChain& n = chains[(i + 1) % count];
    bool endSingular = false, startSingular = false;
    if (surface.GetSingularity(c.end, c.tolerance, &endSingular, nullptr) != 0 ||
        surface.GetSingularity(n.start, c.tolerance, &startSingular, nullptr) != 0) {
      flags |= kUVEvaluationFailed;
      continue;
    }
    // The gap is measured per coordinate, not as a distance. At a singular point, such as a
    // sphere's pole, many UV points share one 3D point, so a UV jump there is no gap. Jumps of up
    // to a hundredth of the domain width were already absorbed while joining chains and are not
    // seen here, apart from the closing one of a lone chain.
    if ((std::fabs(n.start.m_dX - c.end.m_dX) > gap || std::fabs(n.start.m_dY - c.end.m_dY) > gap) && !endSingular &&
        !startSingular)
      flags |= kUVGapBetweenChains;
  }
}

uint32_t stDiagnoseFaceUVCurves(QmFace* face, uint32_t& flags, const UVCheckSettings& settings, double tolerance) {
  if (face == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  if (face->GetNumberOfLoops() == 0) {
    flags |= kUVNoLoop;
    return 0;
  }
  // Tested before the surface is fetched, so a face lacking curves is reported by flag even if it
  // has no surface.
  if (!face->HasAllUVCurves(true)) {
    flags |= kUVMissingCurve;
    return 0;
  }
  const QmgSurface* surface = face->GetSurface();
  if (surface == nullptr) return Trace(kQmToolMissing, __LINE__);
  const bool closedU = IsClosedDirection(*surface, true, tolerance);
  const bool closedV = IsClosedDirection(*surface, false, tolerance);
  const QmgDomain d = surface->GetDomain();
  const Periods periods{d.m_max.m_dX - d.m_min.m_dX, d.m_max.m_dY - d.m_min.m_dY};
  for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face->GetLoop(l);
    if (loop == nullptr) continue;
    if (loop->IsVertexLoop()) {
      flags |= kUVPointLoop;
      continue;
    }
    if ((closedU || closedV) && IsSeamOnlyLoop(*loop, closedU, closedV))
      stCheckSeamOnlyLoop(*loop, closedU, closedV, periods, flags);
    QmTArray<UVChain> chains;
    // Both directions are checked, so chains are cut at jumps in open directions too. On failure
    // the flags gathered so far remain set.
    if (uint32_t r = stBuildUVChainsForCheck(*loop, tolerance, periods, true, true, chains, flags); r != 0) return r;
    if (chains.GetCount() != 0) stCheckUVChains(*surface, closedU, closedV, chains, settings, flags);
  }
  return 0;
}

}  // namespace

uint32_t DiagnoseFaceUVCurves(QmFace* face, uint32_t& flags, const UVCheckSettings& settings, double tolerance) {
  return RunGuarded([&] { return stDiagnoseFaceUVCurves(face, flags, settings, tolerance); });
}

namespace {

uint32_t stDiagnoseUVCurves(QmBrepData* body, QmTArray<UVFaceDiagnosis>& result, const UVCheckSettings& settings) {
  QmTArray<QmFace*> faces;
  // Has to come first, because a null body must be rejected here before the tolerance is read from
  // it.
  if (uint32_t r = ListFaces(body, faces); r != 0) return r;
  const double tol = body->GetTolerance();
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    // Reset for each face, since the face check only adds bits. If that check fails, the flags of
    // the failing face are dropped.
    uint32_t flags = 0;
    if (uint32_t r = DiagnoseFaceUVCurves(faces[i], flags, settings, tol); r != 0) return r;
    if (flags != 0) result.Append(UVFaceDiagnosis{flags, i});
  }
  return 0;
}

}  // namespace

uint32_t DiagnoseUVCurves(QmBrepData* body, QmTArray<UVFaceDiagnosis>& result, const UVCheckSettings& settings) {
  return RunGuarded([&] { return stDiagnoseUVCurves(body, result, settings); });
}

}  // namespace QmBrepDataTools
