/*
 * Pulls apart two loop corners that meet at one vertex, so that they end up about a given distance
 * from each other on the surface. Each corner is formed by a given co-edge and its neighbour in
 * the loop, whose UV tangents give a bisector. The bisectors become two opposed directions, the
 * surface derivatives turn the wanted distance into a UV step, and the two target points are
 * evaluated. Only then are the corners moved, first a's and then b's, each with the curve ends of
 * its whole fan and a vertex rebuilt from them.
 */
#include "topology/tools/QmLoopSeparationAtVertex.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmCurveEndEditing.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/healingtools";
constexpr double kPrecision = 5e-9;
// Compared with squared lengths, so it stands for a length of 1e-12.
constexpr double kTinySquared = 1e-24;

using QmBrepDataTools::Healing::EdgeSideOf;
using QmBrepDataTools::Healing::UVEndOf;

struct UV {
  double u = 0.0, v = 0.0;
  UV operator+(const UV& o) const { return {u + o.u, v + o.v}; }
  UV operator-(const UV& o) const { return {u - o.u, v - o.v}; }
  UV operator*(double s) const { return {u * s, v * s}; }
  double Dot(const UV& o) const { return u * o.u + v * o.v; }
};

// The vector scaled to length 1; a vector of (almost) no length stays.
UV Normalised(const UV& x) {
  const double squared = x.Dot(x);
  // Avoids a division by zero. The two tangents of a straight corner cancel out, and their sum
  // passes through here as a vector of almost no length.
  if (squared <= kTinySquared) return x;
  return x * (1.0 / std::sqrt(squared));
}

double Length(const QmgVector3d& x) { return std::sqrt(x.m_dX * x.m_dX + x.m_dY * x.m_dY + x.m_dZ * x.m_dZ); }

// The co-edge of the same loop that meets the co-edge at its edge side,
// and that neighbour's own edge side there.
uint32_t stGetAdjacentCoEdge(const QmCoEdge& coEdge, uint8_t edgeSide, QmCstPtr<QmCoEdge>& out, uint8_t& outSide) {
  const QmLoop* loop = coEdge.GetLoop();
  if (loop == nullptr || loop->GetCoEdgeCount() == 0 || coEdge.GetEdge() == nullptr) return kQmToolMissing;
  // Signed and wider than the index, so that stepping back from 0 gives -1 and can be wrapped.
  const int64_t count = loop->GetCoEdgeCount();
  uint32_t found = 0;
  const int64_t i = loop->FindCoEdgeIndex(&coEdge, found) ? static_cast<int64_t>(found) : -1;
  // Edge sides follow the edge (1 is its end vertex), while the neighbour is sought in loop order,
  // so a reversed co-edge swaps them. Example: for a reversed co-edge at index 0 of 4, edge side 1
  // becomes loop side 0, the step back gives -1, and the neighbour is co-edge 3.
  const uint8_t loopSide = coEdge.GetOrientation() == 1 ? edgeSide : static_cast<uint8_t>(1 - edgeSide);
  int64_t j = loopSide == 1 ? i + 1 : i - 1;
  if (j >= count) j = 0;
  if (j < 0) j = count - 1;
  out = loop->GetCoEdge(static_cast<uint32_t>(j));
  if (!out || out->GetEdge() == nullptr) return kQmToolMissing;
  const QmVertex* v = edgeSide == 1 ? coEdge.GetEdge()->GetEndVertex() : coEdge.GetEdge()->GetStartVertex();
  outSide = out->GetEdge()->GetStartVertex() != v ? 1 : 0;
  return 0;
}

// The UV point of the co-edge's curve at its edge side, and the unit
// tangent there turned to point from the vertex into the curve.
uint32_t stGetCoEdgeUVEnd(const QmCoEdge& coEdge, uint8_t edgeSide, UV& point, UV& tangent) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  if (uv == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  // The UV curve runs along the edge when both orientations agree, and then edge side 1 is the
  // interval's maximum. When they differ the curve runs against the edge, and side 1 is the
  // minimum.
  const bool atMaximum = (coEdge.GetUVOrientation() != coEdge.GetOrientation()) != (edgeSide == 1);
  const QmgInterval interval = uv->GetInterval();
  QmgVector3d d[2];
  if (const uint32_t r = uv->Evaluate(atMaximum ? interval.m_dMax : interval.m_dMin, kPrecision, 1, d); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  point = {d[0].m_dX, d[0].m_dY};
  // The derivative points towards growing parameters, which at the maximum leads out of the curve,
  // hence the change of sign there.
  tangent = Normalised(atMaximum ? UV{-d[1].m_dX, -d[1].m_dY} : UV{d[1].m_dX, d[1].m_dY});
  return 0;
}

// Brings x within half a period of the reference.
double IntoPeriodOf(double x, double reference, double period) {
  // The result lies from half a period below the reference up to, but not including, half a period
  // above. Example: x 1, reference 9 and period 10 give floor(-0.3) = -1, so x becomes 11. The
  // period must be positive.
  return x - std::floor((x - (reference - period / 2)) / period) * period;
}

// Projects the point on the fan co-edge's surface seeded at its UV end:
// locally with growing tolerances, then over the whole surface. False when
// nothing projects.
uint32_t stProject(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& point, const QmgVector2d& seed,
                   double contextTolerance, QmgVector2d& out, bool& projected) {
  projected = false;
  // A tight tolerance is tried first and widened only when nothing is found: a context tolerance
  // of 0.01 gives 0.0001, 0.01 and 0.1. An error status ends the search at once, whereas a failed
  // global projection below is reported only through projected.
  for (const double tolerance : {contextTolerance / 100, contextTolerance, 10 * contextTolerance}) {
    uint8_t found = 0;
    QmgSurfacePointResult result;
    if (const uint32_t r = surface.ProjectPointLocal(&domain, point, seed, &tolerance, 0, 0, &found, &result); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    if (found != 0) {
      out = QmgVector2d(result.m_dU, result.m_dV);
      projected = true;
      return 0;
    }
  }
  QmgSurfacePointResult global;
  if (surface.ProjectPointGlobal(point, &contextTolerance, &global) == 0) {
    out = QmgVector2d(global.m_dU, global.m_dV);
    projected = true;
  }
  return 0;
}

// Moves the vertex at the co-edge's edge side to the point: the 3D curve
// ends (each edge once) and the UV curve ends of the whole fan, then the
// fan gets the vertex rebuilt from them.
uint32_t stMoveLoopCornerTo(QmBrepData& body, const QmCstPtr<QmCoEdge>& coEdge, uint8_t edgeSide,
                            const QmgVector3d& point, bool& changed) {
  changed = false;
  QmCountedPtrArray<QmCoEdge> fan;
  QmTArray<uint8_t> atEnd;
  if (const uint32_t r = QmBrepDataTools::GetCoEdgesAroundVertex(coEdge, edgeSide, fan, atEnd); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  QmTArray<uint8_t> uvEnds;
  // The three arrays run in parallel: entry i of atEnd and uvEnds belongs to co-edge i of the fan.
  // The UV ends are worked out before any curve is moved.
  for (uint32_t i = 0; i < fan.GetCount(); ++i) uvEnds.Append(UVEndOf(*fan.GetAt(i), atEnd[i]));
  const double contextTolerance = body.GetTolerance();
  std::unordered_set<const QmEdge*> visited;
  for (uint32_t i = 0; i < fan.GetCount(); ++i) {
    QmCoEdge& k = *fan.GetAt(i);
    QmEdge* edge = k.GetEdge();
    // Two co-edges of the fan can share an edge; the set lets the first one move the 3D curve and
    // the others go straight to their own UV curves.
    if (edge != nullptr && edge->GetCurve() != nullptr && visited.insert(edge).second) {
      bool moved = false;
      if (const uint32_t r = QmBrepDataTools::Healing::MoveEdgeCurveEnd(*edge, EdgeSideOf(k, atEnd[i]), point, moved);
          r != 0)
        return QmToolTrace(r, kUnit, __LINE__);
      changed = changed || moved;
    }
    const QmgCurve* uv = k.GetUVCurve();
    if (uv == nullptr) continue;
    const QmgSurface* surface = k.GetLoop() != nullptr ? k.GetLoop()->GetSurface() : nullptr;
    if (surface == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    const QmgDomain domain = surface->GetDomain();
    const QmgInterval interval = uv->GetInterval();
    QmgVector3d end;
    if (const uint32_t r = uv->EvaluatePoint(uvEnds[i] == 0 ? interval.m_dMin : interval.m_dMax, &end, kPrecision);
        r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    const QmgVector2d u0(end.m_dX, end.m_dY);
    bool closedU = false, closedV = false;
    // A UV end outside the domain lies in another period of a closed surface. Closure is looked up
    // only then, and the projected point is shifted next to the old end so that the curve is not
    // stretched across a whole period.
    if (u0.m_dX < domain.m_min.m_dX || u0.m_dX > domain.m_max.m_dX || u0.m_dY < domain.m_min.m_dY ||
        u0.m_dY > domain.m_max.m_dY) {
      closedU = surface->IsClosedInDirection(true);
      closedV = surface->IsClosedInDirection(false);
    }
    QmgVector2d projected;
    bool found = false;
    if (const uint32_t r = stProject(*surface, domain, point, u0, contextTolerance, projected, found); r != 0) return r;
    if (!found) continue;
    if (closedU) projected.m_dX = IntoPeriodOf(projected.m_dX, u0.m_dX, domain.m_max.m_dX - domain.m_min.m_dX);
    if (closedV) projected.m_dY = IntoPeriodOf(projected.m_dY, u0.m_dY, domain.m_max.m_dY - domain.m_min.m_dY);
    if (const uint32_t r = QmBrepDataTools::Healing::MoveUVCurveEnd(k, uvEnds[i], projected.m_dX, projected.m_dY);
        r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    changed = true;
  }
  // With no curve end moved, the present vertex still fits and is kept.
  if (!changed) return 0;
  QmCstPtr<QmVertex> rebuilt;
  if (const uint32_t r = QmBrepDataTools::Healing::BuildVertexFromCurveEnds(fan, uvEnds, atEnd, false, rebuilt); r != 0)
    return r;
  if (rebuilt) QmBrepDataTools::Healing::AssignVertexToFan(fan, atEnd, rebuilt.Get());
  return 0;
}

}  // namespace

namespace QmBrepDataTools::Healing {

uint32_t SeparateLoopsAtVertex(QmBrepData& body, const QmCstPtr<QmCoEdge>& a, uint8_t sideA,
                               const QmCstPtr<QmCoEdge>& b, uint8_t sideB, double separation, bool& changed) {
  changed = false;
  if (!a || !b) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  QmCstPtr<QmCoEdge> a2, b2;
  uint8_t sideA2 = 0, sideB2 = 0;
  if (const uint32_t r = stGetAdjacentCoEdge(*a, sideA, a2, sideA2); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  if (const uint32_t r = stGetAdjacentCoEdge(*b, sideB, b2, sideB2); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  UV uA, tA, uA2, tA2, uB, tB, uB2, tB2;
  if (const uint32_t r = stGetCoEdgeUVEnd(*a, sideA, uA, tA); r != 0) return r;
  if (const uint32_t r = stGetCoEdgeUVEnd(*a2, sideA2, uA2, tA2); r != 0) return r;
  if (const uint32_t r = stGetCoEdgeUVEnd(*b, sideB, uB, tB); r != 0) return r;
  if (const uint32_t r = stGetCoEdgeUVEnd(*b2, sideB2, uB2, tB2); r != 0) return r;

  // Both tangents point away from the vertex, so their sum points into the corner's opening.
  UV bA = Normalised(tA + tA2), bB = Normalised(tB + tB2);
  double dot = bA.Dot(bB);
  const bool same = dot > 0.0;
  // For unit vectors this means more than 60 degrees away from parallel. It also catches a
  // straight corner: with tangents (1,0) and (-1,0) bA is zero, and with bB = (0,1) the common
  // direction is (0,-1), so A moves along (0,-1) and B along (0,1).
  if (std::fabs(dot) < 0.5) {
    // Bisectors far from parallel: both corners move along one direction.
    const UV w = Normalised(same ? bA + bB : bA - bB);
    bA = w;
    bB = same ? w : w * -1.0;
    dot = 1.0;
  }
  if (same) {
    // One corner nested in the other: the wider one moves the other way.
    const double angleA = std::acos(std::clamp(tA.Dot(tA2), -1.0, 1.0));
    // The clamp keeps a dot product that rounding has pushed just past 1 from turning the angle
    // into NaN. On equal angles B is the one reversed.
    const double angleB = std::acos(std::clamp(tB.Dot(tB2), -1.0, 1.0));
    if (angleA > angleB)
      bA = bA * -1.0;
    else
      bB = bB * -1.0;
  }
  // Both corners start from the mean of the four UV ends, which evens out small differences
  // between the curves.
  const UV c = (uA + uA2 + uB + uB2) * 0.25;

  // Only a's surface is used, although b's UV ends went into the mean, so both loops must lie on
  // the same surface.
  const QmgSurface* surface = a->GetLoop() != nullptr ? a->GetLoop()->GetSurface() : nullptr;
  if (surface == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  QmgVector3d d[4];
  if (const uint32_t r = surface->EvaluateDerivatives(QmgVector2d(c.u, c.v), 1, &kPrecision, d); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  // The v derivative stands at index 1 and the u derivative at index 2.
  const QmgVector3d& su = d[2];
  const QmgVector3d& sv = d[1];
  // The 3D length of a small UV step, to first order, from the surface derivatives at the common
  // start.
  const auto mapped = [&](const UV& x) {
    return Length(QmgVector3d(su.m_dX * x.u + sv.m_dX * x.v, su.m_dY * x.u + sv.m_dY * x.v,
                              su.m_dZ * x.u + sv.m_dZ * x.v));
  };
  const double length = mapped(bA) + mapped(bB);
  // Reached when both corners are straight and no direction is left. Written as a negated
  // comparison, so that NaN is refused too.
  if (!(length >= 1e-12)) {
    QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return kQmToolRefused;
  }
  // The dot product is at least 0.5 in size here, so the division holds. Example: separation 0.02,
  // dot 1 and mapped lengths 1 and 3 give s = 0.005; A moves by about 0.005 and B by about 0.015,
  // together 0.02.
  const double s = separation / (std::fabs(dot) * length);
  const UV targetA = c + bA * s, targetB = c + bB * s;
  // Both points are evaluated before either corner moves, so a failure up to here leaves the body
  // unchanged.
  QmgVector3d pA, pB;
  if (const uint32_t r = surface->Evaluate(QmgVector2d(targetA.u, targetA.v), &pA); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  if (const uint32_t r = surface->Evaluate(QmgVector2d(targetB.u, targetB.v), &pB); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  bool movedA = false, movedB = false;
  if (const uint32_t r = stMoveLoopCornerTo(body, a, sideA, pA, movedA); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  if (const uint32_t r = stMoveLoopCornerTo(body, b, sideB, pB, movedB); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  changed = movedA || movedB;
  return 0;
}

}  // namespace QmBrepDataTools::Healing
