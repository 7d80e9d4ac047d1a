/*
 * Shrinks vertex balls by moving the curve ends that lie farthest out, and uses this to part the
 * two vertices of an edge whose balls touch. ReduceVertexTolerance collects the co-edges around
 * one vertex, measures where their UV curves end in space, and pulls the worst ends towards the
 * centre of the others, pass by pass, as long as the largest distance falls.
 * SeparateEdgeVertexTolerances picks the edges that need it, tries one end and then the other, and
 * finally has the vertices of the whole body rebuilt from the moved ends.
 */
#include "topology/tools/QmVertexToleranceReduction.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmCurveEndEditing.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmVertexRebuild.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/healingtools";
constexpr double kPrecision = 5e-9;

using QmBrepDataTools::Healing::EdgeSideOf;
using QmBrepDataTools::Healing::UVEndOf;

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const double dx = a.m_dX - b.m_dX, dy = a.m_dY - b.m_dY, dz = a.m_dZ - b.m_dZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One fan co-edge with a UV curve: its end's distance, its place in the fan
// and whether it was moved; the end on the surface, and the solution of
// the pass that moves it.
struct EndRecord {
  double distance = 0.0;
  uint32_t index = 0;
  bool moved = false;
  QmgVector3d point;
  QmgSurfacePointResult solution;
};

// The UV point at the end of the co-edge's UV curve.
uint32_t UVEndPoint(const QmCoEdge& coEdge, uint8_t uvEnd, QmgVector2d& out) {
  const QmgCurve& uv = *coEdge.GetUVCurve();
  const QmgInterval interval = uv.GetInterval();
  QmgVector3d p;
  if (const uint32_t r = uv.EvaluatePoint(uvEnd == 0 ? interval.m_dMin : interval.m_dMax, &p, kPrecision); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  out = QmgVector2d(p.m_dX, p.m_dY);
  return 0;
}

// Averages only the first count records, so the caller's ordering decides which ends take part;
// count must not be 0.
QmgVector3d Centroid(const std::vector<EndRecord>& records, size_t count) {
  QmgVector3d c(0.0, 0.0, 0.0);
  for (size_t i = 0; i < count; ++i)
    c = QmgVector3d(c.m_dX + records[i].point.m_dX, c.m_dY + records[i].point.m_dY, c.m_dZ + records[i].point.m_dZ);
  const double n = static_cast<double>(count);
  return QmgVector3d(c.m_dX / n, c.m_dY / n, c.m_dZ / n);
}

// Brings the parameter within half a period of the reference.
double ShiftIntoPeriod(double value, double reference, double period) {
  // A period of zero would keep the loops below from ending. For value 6.2, reference 0.1 and
  // period 6.28, the difference 6.1 exceeds 3.14, so one period is taken off and the result is
  // -0.08.
  if (period <= 0.0) return value;
  while (value - reference > period / 2) value -= period;
  while (reference - value > period / 2) value += period;
  return value;
}

// The solution for one end: the surface point nearest the centroid, seeded
// at the end (or the vertex's own point when the centroid does not
// project). False when nothing projects.
bool SolveEnd(const QmgSurface& surface, const QmgVector3d& centroid, const QmgVector3d& vertexPoint,
              double vertexTolerance, double contextTolerance, const QmgVector2d& start, QmgSurfacePointResult& out) {
  const QmgDomain domain = surface.GetDomain();
  uint8_t found = 0;
  const double fine = contextTolerance / 100.0;
  // Tried first with a hundredth of the context tolerance, then with the full one, then from the
  // vertex's point. A failed call counts as not found, whatever the flag says.
  if (surface.ProjectPointLocal(&domain, centroid, start, &fine, 0, 0, &found, &out) != 0) found = 0;
  if (found == 0 && surface.ProjectPointLocal(&domain, centroid, start, &contextTolerance, 0, 0, &found, &out) != 0)
    found = 0;
  if (found == 0 &&
      surface.ProjectPointLocal(&domain, vertexPoint, start, &contextTolerance, 0, 0, &found, &out) != 0)
    found = 0;
  if (found == 0) return false;
  // A solution farther away than the vertex's tolerance is replaced by a global projection of the
  // vertex's point, but only if that one lies within the tolerance; otherwise the local solution
  // stands.
  if (out.m_dDistance > vertexTolerance) {
    QmgSurfacePointResult global;
    if (surface.ProjectPointGlobal(vertexPoint, &contextTolerance, &global) == 0 &&
        global.m_dDistance < vertexTolerance) {
      out = global;
    } else {
      return true;
    }
  }
  // A projection may answer one period away on a closed surface. Shifting it next to the old end
  // keeps the UV curve from being stretched across the whole period.
  if (surface.IsPeriodicInDirection(true)) out.m_dU = ShiftIntoPeriod(out.m_dU, start.m_dX, surface.GetPeriod(true));
  if (surface.IsPeriodicInDirection(false)) out.m_dV = ShiftIntoPeriod(out.m_dV, start.m_dY, surface.GetPeriod(false));
  return true;
}

}  // namespace

namespace QmBrepDataTools::Healing {

uint32_t ReduceVertexTolerance(QmBrepData& body, const QmCstPtr<QmCoEdge>& coEdge, uint8_t edgeEnd, double target,
                               bool& reduced, double& reached) {
  reduced = false;
  // Having nothing to do is a success with reduced false. The value of reached is written only
  // when something was reduced.
  if (!coEdge || coEdge->GetEdge() == nullptr) return 0;
  QmCstPtr<QmVertex> vertex(edgeEnd == 0 ? coEdge->GetEdge()->GetStartVertex() : coEdge->GetEdge()->GetEndVertex());
  if (!vertex) return 0;
  QmgVector3d p0;
  vertex->GetPoint(p0);
  const double contextTolerance = body.GetTolerance();

  QmCountedPtrArray<QmCoEdge> fan;
  QmTArray<uint8_t> atEnd;
  if (const uint32_t r = GetCoEdgesAroundVertex(coEdge, edgeEnd, fan, atEnd); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  if (fan.GetCount() < 3) return 0;
  QmTArray<uint8_t> uvEnds;
  std::vector<EndRecord> records;
  for (uint32_t i = 0; i < fan.GetCount(); ++i) {
    const QmCoEdge& c = *fan.GetAt(i);
    // Appended for co-edges without a UV curve too, so that one index fits fan, atEnd and uvEnds.
    // The records skip those co-edges and therefore carry their own index.
    uvEnds.Append(UVEndOf(c, atEnd[i]));
    if (c.GetUVCurve() == nullptr) continue;
    if (c.GetSurface() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    QmgVector2d uv;
    if (const uint32_t r = UVEndPoint(c, uvEnds[i], uv); r != 0) return r;
    EndRecord record;
    if (const uint32_t r = c.GetSurface()->Evaluate(uv, &record.point); r != 0) return QmToolTrace(r, kUnit, __LINE__);
    record.distance = Distance(p0, record.point);
    record.index = i;
    records.push_back(record);
  }
  if (records.empty()) return 0;

  double lastReached = 0.0;
  // Each pass moves at least the farthest end, which stops the passes once
  // it is met again: at most one pass per record.
  for (size_t pass = 0; pass <= records.size(); ++pass) {
    std::stable_sort(records.begin(), records.end(),
                     [](const EndRecord& a, const EndRecord& b) { return a.distance < b.distance; });
    // A copy and not a reference, since the partition below reorders the records.
    const EndRecord farthestRecord = records.back();
    const double farthest = farthestRecord.distance;
    if (target > farthest || farthestRecord.moved) break;
    const QmLoop* loop = fan.GetAt(farthestRecord.index)->GetLoop();
    // The ends that belong to the farthest one's loop move together, so they are gathered at the
    // back of the list.
    const auto groupBegin = std::stable_partition(records.begin(), records.end(), [&](const EndRecord& r) {
      return fan.GetAt(r.index)->GetLoop() != loop;
    });
    size_t m = static_cast<size_t>(groupBegin - records.begin());
    // The centre comes from the ends of the other loops if there are at least three. With five
    // records and two in the group it is the mean of the first three; with four records and two in
    // the group, the mean of all four.
    if (m <= 2) m = records.size();
    const QmgVector3d centroid = Centroid(records, m);

    bool solved = true;
    // Solves the group without touching a curve yet, so a pass given up here or at the comparison
    // below leaves the geometry as the previous pass left it.
    for (auto it = records.end(); it != groupBegin && solved;) {
      --it;
      const QmCoEdge& c = *fan.GetAt(it->index);
      QmgVector2d start;
      if (const uint32_t r = UVEndPoint(c, uvEnds[it->index], start); r != 0) return r;
      solved = SolveEnd(*c.GetSurface(), centroid, p0, vertex->GetTolerance(), contextTolerance, start, it->solution);
      if (solved) it->point = it->solution.m_point;
    }
    if (!solved) break;
    // Tries out the new state: the centre of all ends with the group at its solved points, and the
    // largest distance from it.
    const QmgVector3d moved = Centroid(records, records.size());
    double largest = 0.0;
    for (EndRecord& r : records) {
      r.distance = Distance(moved, r.point);
      largest = std::max(largest, r.distance);
    }
    for (auto it = groupBegin; it != records.end(); ++it) it->moved = true;
    // The pass counts only if the largest distance really falls: from 0.4 to 0.25 it is carried
    // out, while 0.4 again ends the search.
    if (!(farthest > largest)) break;
    for (auto it = groupBegin; it != records.end(); ++it) {
      QmCoEdge& c = *fan.GetAt(it->index);
      if (const uint32_t r = MoveUVCurveEnd(c, uvEnds[it->index], it->solution.m_dU, it->solution.m_dV); r != 0)
        return r;
      // The edge's own curve has to follow the UV curve to the same point; an edge without a curve
      // has nothing to move.
      if (QmEdge* edge = c.GetEdge(); edge != nullptr && edge->GetCurve() != nullptr) {
        bool changed = false;
        if (const uint32_t r = MoveEdgeCurveEnd(*edge, EdgeSideOf(c, atEnd[it->index]), it->solution.m_point, changed);
            r != 0)
          return r;
      }
    }
    reduced = true;
    lastReached = largest;
  }
  if (!reduced) return 0;
  QmCstPtr<QmVertex> rebuilt;
  // If no vertex can be built from the moved ends, the fan keeps the old one.
  if (BuildVertexFromCurveEnds(fan, uvEnds, atEnd, false, rebuilt) == 0 && rebuilt) {
    AssignVertexToFan(fan, atEnd, rebuilt.Get());
    body.ClearEdgeCoEdgeMap();
  }
  reached = lastReached;
  return 0;
}

}  // namespace QmBrepDataTools::Healing

namespace QmKernelTools {

uint32_t SeparateEdgeVertexTolerances(QmBrepData* body) {
  if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  if (body->GetTopoContext()->GetNumberOfBodies() > 1) return kQmToolRefused;
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (const uint32_t r = body->GetCoEdges(coEdges, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  const double contextTolerance = body->GetTolerance();
  std::unordered_set<const QmEdge*> visited;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCstPtr<QmCoEdge> coEdge(coEdges.GetAt(i));
    const QmEdge* edge = coEdge->GetEdge();
    // Several co-edges can share an edge; it is treated at the first one only.
    if (edge == nullptr || !visited.insert(edge).second) continue;
    const QmVertex* start = edge->GetStartVertex();
    const QmVertex* end = edge->GetEndVertex();
    if (start == nullptr || end == nullptr || start == end) continue;
    const double t1 = std::max(start->GetTolerance(), contextTolerance);
    const double t2 = std::max(end->GetTolerance(), contextTolerance);
    QmgVector3d ps, pe;
    start->GetPoint(ps);
    end->GetPoint(pe);
    const double d = Distance(ps, pe);
    // Handles edges whose balls touch or overlap although their points are far enough apart. As
    // neither radius counts as less than the context tolerance, points closer than twice that
    // could not be separated at all. With a context tolerance of 0.01, radii of 0.02 and 0.015 and
    // d = 0.03, both tests hold: 0.03 <= 0.035 and 0.03 >= 0.021.
    if (!(d <= t1 + t2 && d >= 2.1 * contextTolerance)) continue;
    // The larger ball first (the end vertex on a tie), then the other one
    // when the first did not separate them.
    const uint8_t firstEnd = t1 > t2 ? 0 : 1;
    // Copied values are used from here on, because the first reduction may put another vertex at
    // that end.
    const double tFirst = firstEnd == 0 ? t1 : t2, tSecond = firstEnd == 0 ? t2 : t1;
    bool reduced = false;
    double reached = 0.0;
    // The target is the room the other ball leaves: 0.03 - 0.015 = 0.015 in the example above. If
    // only 0.018 is reached, the second call aims at 0.03 - 0.018 = 0.012; if nothing was reduced,
    // at 0.03 - 0.02 = 0.01.
    QmBrepDataTools::Healing::ReduceVertexTolerance(*body, coEdge, firstEnd, d - tSecond, reduced, reached);
    if (reduced && reached + tSecond <= d) continue;
    bool ignored = false;
    double ignoredReached = 0.0;
    QmBrepDataTools::Healing::ReduceVertexTolerance(*body, coEdge, static_cast<uint8_t>(1 - firstEnd),
                                                    reduced ? d - reached : d - tFirst, ignored, ignoredReached);
  }
  QmBrepDataTools::RecomputeVertices(body, 1);
  body->ClearEdgeCoEdgeMap();
  return 0;
}

}  // namespace QmKernelTools
