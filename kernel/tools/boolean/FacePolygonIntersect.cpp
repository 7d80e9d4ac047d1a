// The intersection of two polygon faces along the line common to their
// planes, and the point and ray tests that share its line classification.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "graphic/ComputeAngleBetweenVectors.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/FacePolygonDump.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// Finds the stretches of the line common to two planes that lie in both faces, and stores them on
// each face as a cutting line. Intersect first sorts out parallel and coplanar planes, then
// collects the breakpoints where the line meets the loops of each face, marks the stretches
// between them as in, out or on, and sweeps both lists together to form segments. The marking
// walks the breakpoints in order of their parameter, so they must be complete before it starts.
// ClassifyPoint uses the same two steps on a line through the point, and IntersectRay builds on
// it.
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_face_polygon";
constexpr double kParallelAngle = 1.7453292519943295e-8;  // a millionth of a degree

QmgBox Grown(const QmgBox& box, double tolerance) {
  if (box.IsEmpty()) return box;
  const QmgVector3d d(tolerance, tolerance, tolerance);
  QmgBox grown;
  grown.m_min = box.m_min - d;
  grown.m_max = box.m_max + d;
  return grown;
}

bool InOrOn(IntervalStatus s) { return s == eIn || s == eOn; }
}  // namespace

// Removes from the X axis its part along n, or from the Y axis when n is close to X, so that what
// is left keeps a clear length. For n = (0, 0, 1) the answer is (1, 0, 0). n must have unit
// length.
QmgVector3d FacePolygon::AxisAcross(const QmgVector3d& n) {
  const QmgVector3d other = std::fabs(n.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
  return UnitOrZero(other - n * other.Dot(n));
}

// Parallel planes are either coplanar or separated, by their distance. Planes that cross can still
// count as coplanar when the angle is too small to matter over the common region. Both flags false
// with status 0 means that Intersect goes on to the common line.
int32_t FacePolygon::ComputeRelativePosition(const FacePolygon& other, double tolerance, bool& coplanar,
                                             bool& separated) const {
  coplanar = separated = false;
  double angle = 0.0;
  if (const int32_t status = ComputeAngleBetweenVectors(m_sPlaneNormal, other.m_sPlaneNormal, angle); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  // Folded into 0 to pi, so that opposite normals count as parallel too; an angle just below pi is
  // caught by the second half of the test.
  const double a = angle - std::floor(angle / M_PI) * M_PI;
  if (a < kParallelAngle || M_PI - a < kParallelAngle) {
    QmgVector3d projected;
    if (const uint32_t status = QmKGeomProjectPointOnPlane(m_sPlaneOrigin, m_sPlaneNormal, other.m_sPlaneOrigin,
                                                           &projected);
        status != 0)
      return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
    coplanar = std::sqrt((other.m_sPlaneOrigin - projected).SquaredLength()) <= tolerance;
    separated = !coplanar;
    return 0;
  }
  QmgBox region = Grown(m_sWorkBox, tolerance);
  if (IntersectBoxes(region, other.m_sWorkBox) != 0) return 0;
  const QmgVector3d d = UnitOrZero(m_sPlaneNormal.Cross(other.m_sPlaneNormal));
  if (d.SquaredLength() == 0.0) return TraceBoolean(-1, kUnit, __LINE__);
  const QmgVector3d w = m_sPlaneNormal.Cross(d);
  double lowest = DBL_MAX, highest = -DBL_MAX;
  for (int k = 0; k < 8; ++k) {
    const QmgVector3d corner(k & 1 ? region.m_max.m_dX : region.m_min.m_dX, k & 2 ? region.m_max.m_dY : region.m_min.m_dY,
                             k & 4 ? region.m_max.m_dZ : region.m_min.m_dZ);
    double t = 0.0;
    if (const uint32_t status = QmKGeomProjectPointOnLine(m_sPlaneOrigin, w, corner, &t); status != 0)
      return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
  }
  // The right side is how far the planes drift apart across the region. With a tolerance of 0.01,
  // a width of 10 and a sine of 0.004 the drift is 0.04, below 0.05, so the vertices of both faces
  // are measured instead of trusting the angle.
  if (5.0 * tolerance > std::fabs(std::sin(a)) * (highest - lowest)) {
    const bool p = IsWithinPlaneOf(tolerance, *this, other);
    const bool q = IsWithinPlaneOf(tolerance, other, *this);
    if (p != q && AreDebugStatisticsEnabled())
      RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, "BOOLOP_COPLANAR_INCONSISTENCY", nullptr,
                           nullptr);
    coplanar = p && q;
  }
  return 0;
}

// One vertex of a outside the tolerance or unreadable in the pool gives false; a face without
// vertices gives true.
bool FacePolygon::IsWithinPlaneOf(double tolerance, const FacePolygon& a, const FacePolygon& b) {
  QmPoolOfPointsFastFind* pool = a.GetOwnerPool();
  if (pool == nullptr) return false;
  for (const PolygonLoop& loop : a.m_sLoops.m_aLoops)
    for (const LoopVertex& v : loop.m_aVertices) {
      QmgVector3d p;
      double distance = 0.0;
      if (!ReadPoolPoint(*pool, v.uiPool, p)) return false;
      QmKGeomDistancePointToPlane(b.m_sPlaneOrigin, b.m_sPlaneNormal, p, &distance);
      if (distance > tolerance) return false;
    }
  return true;
}

// Adds a breakpoint to out for each place where the line meets a loop edge, at a vertex or inside
// the edge, and marks the stretches that run along an edge. The other stretches stay unknown until
// UpdateStatus. Edges whose points cannot be read or projected are passed over.
void FacePolygon::ComputeIntersectionLoopLine(LineClassification& out, const LineFrame& frame,
                                              double tolerance) const {
  out = LineClassification(frame, false, true, 1e-8);
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return;
  const QmgVector3d& o = frame.m_sOrigin;
  const QmgVector3d& d = frame.m_sDirection;
  const double squaredTolerance = tolerance * tolerance;
  for (uint64_t l = 0; l < m_sLoops.Size(); ++l) {
    const PolygonLoop& loop = m_sLoops.At(l);
    if (loop.m_aVertices.size() < 2) continue;
    const uint64_t segments = loop.GetSegmentCount();
    for (uint64_t j = 0; j < segments; ++j) {
      QmgVector3d a, b;
      double ta = 0.0, tb = 0.0;
      if (!ReadPoolPoint(*pool, loop.m_aVertices[j].uiPool, a) || !ReadPoolPoint(*pool, loop.m_aVertices[j + 1].uiPool, b) ||
          QmKGeomProjectPointOnLine(o, d, a, &ta) != 0 || QmKGeomProjectPointOnLine(o, d, b, &tb) != 0)
        continue;
      const QmgVector3d qa = o + d * ta, qb = o + d * tb;
      const bool aOn = squaredTolerance >= (a - qa).SquaredLength();
      const bool bOn = squaredTolerance >= (b - qb).SquaredLength();
      if (!aOn && !bOn) {
        double t = 0.0, s = 0.0;
        // A crossing counts only within the edge. Neither end is on the line here, so crossings at
        // a vertex are left to the branch below.
        if (QmKGeomClosestPointsOfLines(o, d, a, b - a, &t, &s) != 0 || s < 0.0 || s >= 1.0) continue;
        const QmgVector3d x = o + d * t, y = a + (b - a) * s;
        if (squaredTolerance >= (x - y).SquaredLength())
          out.AddPoint(LineInterval(t, x, {PointOnSegment{l, j, s}}, eUnknown));
        continue;
      }
      LineClassification::Intervals::iterator first, second;
      if (aOn) first = out.AddPoint(LineInterval(ta, qa, {PointOnSegment{l, j, 0.0}}, eUnknown));
      // The end of edge j is named as the start of the next one, so both edges at a vertex give
      // the same position. In a loop of four segments, edge 3 ends at (3 + 1) % 4 = 0.
      if (bOn) second = out.AddPoint(LineInterval(tb, qb, {PointOnSegment{l, (j + 1) % segments, 0.0}}, eUnknown));
      if (aOn && bOn) out.SetOn(first, second);
    }
  }
}

// Both directions follow the run of the loop: incoming points towards the vertex, not away from
// it, and the callers' sign tests depend on that. An edge without length has no direction and
// gives -1.
int32_t FacePolygon::GetVertexEdges(const PointOnSegment& position, QmgVector3d& outgoing, QmgVector3d& incoming) {
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (position.uiLoop >= m_sLoops.Size() || m_sLoops.At(position.uiLoop).GetSegmentCount() == 0)
    return TraceBoolean(20, kUnit, __LINE__);
  PolygonLoop& loop = m_sLoops.At(position.uiLoop);
  QmgVector3d p, v, n;
  if (!ReadPoolPoint(*pool, loop.Previous(position.uiSeg).uiPool, p) ||
      !ReadPoolPoint(*pool, loop.At(position.uiSeg).uiPool, v) || !ReadPoolPoint(*pool, loop.Next(position.uiSeg).uiPool, n))
    return TraceBoolean(200, kUnit, __LINE__);
  outgoing = UnitOrZero(n - v);
  incoming = UnitOrZero(v - p);
  if (outgoing.SquaredLength() == 0.0 || incoming.SquaredLength() == 0.0) return TraceBoolean(-1, kUnit, __LINE__);
  return 0;
}

int32_t FacePolygon::CountCrossing(const LineFrame& frame, const PointOnSegment& position, uint32_t& count) {
  if (position.dSegParam != 0.0) {
    ++count;
    return 0;
  }
  // At a vertex the loop may cross the line or only touch it. For a line along x, edges that both
  // run towards +y cross it and are counted; one going up and the next going down form a tip and
  // are not. An edge parallel to the line has no side and gives -1.
  QmgVector3d e1, e2;
  if (const int32_t status = GetVertexEdges(position, e1, e2); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  const QmgVector3d c1 = UnitOrZero(frame.m_sDirection.Cross(e1)), c2 = UnitOrZero(frame.m_sDirection.Cross(e2));
  if (c1.SquaredLength() == 0.0 || c2.SquaredLength() == 0.0) return TraceBoolean(-1, kUnit, __LINE__);
  // The loop passes from one side of the line to the other there.
  if (c1.Dot(m_sPlaneNormal) * c2.Dot(m_sPlaneNormal) > 0.0) ++count;
  return 0;
}

// An entry's status holds from its parameter up to the next entry. The first is taken as out, and
// each unknown one inherits the status before it, which an odd number of loop crossings turns
// over. Entries already marked by ComputeIntersectionLoopLine are kept.
int32_t FacePolygon::UpdateStatus(const LineFrame& frame, LineClassification& classification) {
  if (GetOwnerPool() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (classification.m_mIntervals.empty()) return classification.Check();
  auto it = classification.m_mIntervals.begin();
  it->second.m_eStatus = eOut;
  const LineInterval* previous = &it->second;
  for (++it; it != classification.m_mIntervals.end(); previous = &it->second, ++it) {
    LineInterval& e = it->second;
    if (e.m_eStatus != eUnknown) continue;
    e.m_eStatus = previous->m_eStatus;
    uint32_t count = 0;
    for (const PointOnSegment& p : e.m_aPositions) {
      bool leavesEdge = false;
      if (p.dSegParam == 0.0 && previous->m_eStatus == eOn && p.uiLoop < m_sLoops.Size()) {
        const uint64_t m = m_sLoops.At(p.uiLoop).GetSegmentCount();
        // The stretch ran along an edge if the two entries are neighbouring vertices of one loop,
        // in either direction. The remainder closes the loop: with m = 4, vertices 3 and 0 are
        // neighbours.
        for (const PointOnSegment& q : previous->m_aPositions)
          if (m > 0 && q.dSegParam == 0.0 && q.uiLoop == p.uiLoop &&
              ((q.uiSeg + 1) % m == p.uiSeg || (p.uiSeg + 1) % m == q.uiSeg))
            leavesEdge = true;
      }
      if (leavesEdge) {
        // The line leaves a loop edge at this vertex: the turn of the loop
        // there tells which side it goes on.
        QmgVector3d e1, e2;
        if (const int32_t status = GetVertexEdges(p, e1, e2); status != 0) return TraceBoolean(status, kUnit, __LINE__);
        // On a square running counterclockwise about the normal, incoming (1, 0, 0) and outgoing
        // (0, 1, 0) give +1, so the line goes out at the corner. A turn the other way gives a
        // negative value and the line goes in.
        e.m_eStatus = e2.Cross(e1).Dot(m_sPlaneNormal) >= 0.0 ? eOut : eIn;
      } else if (const int32_t status = CountCrossing(frame, p, count); status != 0) {
        return TraceBoolean(status, kUnit, __LINE__);
      }
    }
    // An even count cancels out, as where two loops touch the line's point together. An on status
    // cannot be turned over, so an odd count there is an error.
    if (count % 2 == 1) {
      if (e.m_eStatus == eIn)
        e.m_eStatus = eOut;
      else if (e.m_eStatus == eOut)
        e.m_eStatus = eIn;
      else
        return TraceBoolean(-1, kUnit, __LINE__);
    }
  }
  return classification.Check();
}

int32_t FacePolygon::ProjectOnLoopSegment(const QmgVector3d& point, uint64_t loop, uint64_t segment,
                                          double& parameter, double& distance) const {
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (loop >= m_sLoops.Size() || segment >= m_sLoops.At(loop).GetSegmentCount())
    return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  const PolygonLoop& l = m_sLoops.At(loop);
  QmgVector3d a, b;
  if (!ReadPoolPoint(*pool, l.m_aVertices[segment].uiPool, a) || !ReadPoolPoint(*pool, l.m_aVertices[segment + 1].uiPool, b))
    return TraceBoolean(200, kUnit, __LINE__);
  return static_cast<int32_t>(QmKGeomDistancePointToLine(a, b, point, &distance, &parameter, nullptr));
}

// Sets end at the later of the two breakpoints, because only from there do both statuses hold. The
// end must come in without positions: an old one would be kept when the breakpoint is the other
// face's.
int32_t FacePolygon::SetSegmentEnd(double tolerance, LineInterval& end, const LineInterval& own,
                                   const LineInterval& other, IntervalStatus status) const {
  if (own.m_dParam >= other.m_dParam) {
    end = own;
  } else {
    // Only the place is taken over, since the positions in other refer to the loops of the other
    // face.
    end.m_dParam = other.m_dParam;
    end.m_sPoint = other.m_sPoint;
  }
  if (end.m_aPositions.empty() && own.m_eStatus == eOn && !own.m_aPositions.empty()) {
    // The breakpoint lies inside an edge of this face.
    const PointOnSegment& p = own.m_aPositions.front();
    double t = 0.0, d = 0.0;
    uint64_t segment = p.uiSeg;
    if (ProjectOnLoopSegment(end.m_sPoint, p.uiLoop, p.uiSeg, t, d) == 0) {
      // At a vertex the line may run along the edge that leaves it or the one that arrives. The
      // nearer one is taken; for segment 0 of a loop of five, the edge before is segment 4.
      if (d != 0.0 && p.dSegParam == 0.0) {
        const uint64_t m = m_sLoops.At(p.uiLoop).GetSegmentCount();
        const uint64_t before = p.uiSeg == 0 ? m - 1 : p.uiSeg - 1;
        double t2 = 0.0, d2 = 0.0;
        if (ProjectOnLoopSegment(end.m_sPoint, p.uiLoop, before, t2, d2) == 0 && d2 < d) {
          t = t2;
          d = d2;
          segment = before;
        }
      }
      if (d >= tolerance) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
      end.m_aPositions.push_back(PointOnSegment{p.uiLoop, segment, t});
    }
  }
  end.m_eStatus = status;
  return 0;
}

// Sweeps both lists by parameter, with ia and ib at the entries in force. While both faces are in
// or on, a segment is open on each; a new breakpoint of either closes the pair and may open the
// next. A common stretch with one breakpoint inside it thus gives two segments on both faces, cut
// at the same place.
int32_t FacePolygon::MergeClassifications(FacePolygon& a, FacePolygon& b, const LineClassification& ca,
                                          const LineClassification& cb, CuttingLine& la, CuttingLine& lb,
                                          double tolerance) {
  la.m_sLineFrame = ca.m_sLineFrame;
  la.m_bCoplanar = ca.m_bCoplanar;
  lb.m_sLineFrame = cb.m_sLineFrame;
  lb.m_bCoplanar = cb.m_bCoplanar;
  CuttingSegment sa, sb;
  bool openA = false, openB = false;
  auto close = [&](FacePolygon& face, CuttingSegment& s, bool& open, CuttingLine& line, const LineInterval& own,
                   const LineInterval& other) -> int32_t {
    if (!open) return 0;
    if (const int32_t status = face.SetSegmentEnd(tolerance, s.m_sEnd, own, other, eOut); status != 0) return status;
    line.m_aSegments.push_back(s);
    s.Reset();
    open = false;
    return 0;
  };
  auto ia = ca.m_mIntervals.begin(), ib = cb.m_mIntervals.begin();
  bool snap = false;
  while (ia != ca.m_mIntervals.end() && ib != cb.m_mIntervals.end()) {
    LineInterval ea = ia->second, eb = ib->second;
    // Two breakpoints closer than the tolerance become one. With equal parameters SetSegmentEnd
    // takes the own entry for both faces, so each keeps its positions on its own loops.
    if (snap) ea.m_dParam = eb.m_dParam = std::min(ea.m_dParam, eb.m_dParam);
    if (InOrOn(ea.m_eStatus) && InOrOn(eb.m_eStatus)) {
      for (const int32_t status : {close(a, sa, openA, la, ea, eb), close(b, sb, openB, lb, eb, ea)})
        if (status != 0) return TraceBoolean(status, kUnit, __LINE__);
      if (const int32_t status = a.SetSegmentEnd(tolerance, sa.m_sStart, ea, eb, eToInsert); status != 0)
        return TraceBoolean(status, kUnit, __LINE__);
      if (const int32_t status = b.SetSegmentEnd(tolerance, sb.m_sStart, eb, ea, eToInsert); status != 0)
        return TraceBoolean(status, kUnit, __LINE__);
      openA = openB = true;
    } else {
      for (const int32_t status : {close(a, sa, openA, la, ea, eb), close(b, sb, openB, lb, eb, ea)})
        if (status != 0) return TraceBoolean(status, kUnit, __LINE__);
    }
    const auto na = std::next(ia), nb = std::next(ib);
    snap = false;
    // A list at its last entry stays there, as that status holds to the end of the line, while the
    // other one moves on. When both are at their last, the sweep ends.
    if (na == ca.m_mIntervals.end()) {
      ++ib;
      if (nb == cb.m_mIntervals.end()) ++ia;
    } else if (nb == cb.m_mIntervals.end()) {
      ++ia;
    } else if (na->second.m_dParam == nb->second.m_dParam) {
      ++ia;
      ++ib;
    } else {
      // The list whose next breakpoint comes first moves on. With a tolerance of 0.01 and next
      // points 0.004 apart both move, and snap then gives them the smaller parameter.
      const bool close_ = (na->second.m_sPoint - nb->second.m_sPoint).SquaredLength() < tolerance * tolerance;
      if (nb->second.m_dParam <= na->second.m_dParam) {
        ++ib;
        if (close_) ++ia;
      } else {
        ++ia;
        if (close_) ++ib;
      }
      snap = close_;
    }
  }
  if (const int32_t status = la.Check(a.m_sLoops, a.GetOwnerPool(), tolerance); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = lb.Check(b.m_sLoops, b.GetOwnerPool(), tolerance); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

// The index stored here is what MergeCuttingSegment later enters in the face sets of the segments.
void FacePolygon::AddCuttingLine(CuttingLine&& line, const Face& other) {
  line.m_uiOtherFace = static_cast<uint32_t>(other.m_iIndex);
  m_aCuttingLines.push_back(std::move(line));
}

// Both faces receive their cutting line in this one call, so a pair must not be intersected again
// with the roles exchanged. Separated planes give status 0 and no line.
int32_t FacePolygon::Intersect(Face& other, double tolerance) {
  auto* b = dynamic_cast<FacePolygon*>(&other);
  if (b == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  bool coplanar = false, separated = false;
  if (const int32_t status = ComputeRelativePosition(*b, tolerance, coplanar, separated); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  if (coplanar) {
    if (const int32_t status = ComputeCoplanarIntersection(*b, tolerance); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
    return 0;
  }
  if (separated) return 0;
  QmgVector3d o, d;
  // Planes without a common line are no error when they lie further apart than the tolerance; the
  // faces simply do not meet.
  if (QmKGeomIntersectPlanes(m_sPlaneOrigin, m_sPlaneNormal, b->m_sPlaneOrigin, b->m_sPlaneNormal, &o, &d) != 0) {
    double distance = 0.0;
    if (const uint32_t status = QmKGeomDistancePointToPlane(m_sPlaneOrigin, m_sPlaneNormal, b->m_sPlaneOrigin, &distance);
        status != 0)
      return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
    if (distance > tolerance) return 0;
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  }
  // Both frames share origin and direction, so parameters of the two classifications can be
  // compared directly in MergeClassifications; only the normals change places.
  const LineFrame frameA{o, d, m_sPlaneNormal, b->m_sPlaneNormal};
  const LineFrame frameB{o, d, b->m_sPlaneNormal, m_sPlaneNormal};
  LineClassification ca(frameA, false, true, 1e-8), cb(frameB, false, true, 1e-8);
  ComputeIntersectionLoopLine(ca, frameA, tolerance);
  b->ComputeIntersectionLoopLine(cb, frameB, tolerance);
  DumpFaceIntersection(*this, ca, *b, cb, "classification_after_compute_intersection", false);
  if (const int32_t status = UpdateStatus(frameA, ca); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = b->UpdateStatus(frameB, cb); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  DumpFaceIntersection(*this, ca, *b, cb, "classification_after_update_status", false);
  CuttingLine la, lb;
  if (const int32_t status = MergeClassifications(*this, *b, ca, cb, la, lb, tolerance); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  DumpFaceIntersection(*this, ca, *b, cb, "classification_after_merge", false);
  if (!ca.m_mIntervals.empty()) AddCuttingLine(std::move(la), *b);
  if (!cb.m_mIntervals.empty()) b->AddCuttingLine(std::move(lb), *this);
  for (FacePolygon* face : {this, b})
    for (const CuttingLine& line : face->m_aCuttingLines)
      if (const int32_t status = line.Check(face->m_sLoops, face->GetOwnerPool(), tolerance); status != 0)
        return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

// Lays a line in the plane through the foot of the point, which gets parameter 0, and reads the
// status of the stretch around 0. A point within the tolerance of a breakpoint is on the boundary:
// it counts as inside, or gives 303 when strict is set.
int32_t FacePolygon::ClassifyPoint(const QmgVector3d& point, double tolerance, bool strict, bool& inside) {
  inside = false;
  QmgVector3d x;
  if (const uint32_t status = QmKGeomProjectPointOnPlane(m_sPlaneOrigin, m_sPlaneNormal, point, &x); status != 0)
    return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
  if (std::sqrt((point - x).SquaredLength()) >= tolerance) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  QmgVector3d d = UnitOrZero(x - m_sPlaneOrigin);
  if (d.SquaredLength() == 0.0) d = AxisAcross(m_sPlaneNormal);
  const LineFrame frame{x, d, m_sPlaneNormal, m_sPlaneNormal.Cross(d)};
  LineClassification c(frame, false, true, 1e-8);
  ComputeIntersectionLoopLine(c, frame, tolerance);
  if (const int32_t status = UpdateStatus(frame, c); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  // The pieces around the point's parameter 0; a point at an entry is on
  // the boundary.
  const LineInterval* e = &c.m_mIntervals.rbegin()->second;
  double fParam = c.m_mIntervals.size() == 1 ? DBL_MAX : e->m_dParam;
  // Looks for the stretch that begins before 0 and ends at or after it. With entries at -2, 3 and
  // 7 it is the one from -2 to 3, so e is the first entry and fParam is 3.
  for (auto it = c.m_mIntervals.begin(); std::next(it) != c.m_mIntervals.end(); ++it)
    if (it->second.m_dParam < 0.0 && std::next(it)->second.m_dParam >= 0.0) {
      e = &it->second;
      fParam = std::next(it)->second.m_dParam;
      break;
    }
  if (std::fabs(e->m_dParam) <= tolerance || std::fabs(fParam) <= tolerance) {
    if (strict) return 303;
    inside = true;
    return 0;
  }
  if (e->m_eStatus == eIn || e->m_eStatus == eOut) {
    inside = e->m_eStatus == eIn;
    return 0;
  }
  return -1;
}

// The box only rules out faces that the whole line misses. A line parallel to the plane gives 302
// when it lies within the tolerance of it, and otherwise 0 without a hit.
int32_t FacePolygon::IntersectRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                  bool& hit, double& parameter) {
  hit = false;
  if (!Grown(m_sBox, tolerance).IntersectsLine(origin, direction)) return 0;
  const uint32_t status = QmKGeomIntersectLinePlane(origin, direction, m_sPlaneOrigin, m_sPlaneNormal, &parameter);
  if (status == 303) {
    double distance = 0.0;
    QmKGeomDistancePointToPlane(m_sPlaneOrigin, m_sPlaneNormal, origin, &distance);
    return distance <= tolerance ? 302 : 0;
  }
  if (status != 0) return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
  // The plane was met by the full line, so places behind the origin are dropped here, with the
  // tolerance allowed for an origin on the face.
  if (parameter < -tolerance) return 0;
  // The test is not strict, so a ray through the boundary counts as a hit.
  if (ClassifyPoint(origin + direction * parameter, tolerance, false, hit) != 0) {
    hit = false;
    return -1;
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
