// Two polygon faces in one plane cut each other along their loop edges.
#include <cfloat>
#include <cmath>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/FacePolygonDump.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_face_polygon";

// Writes the interval under its parameter, replacing an entry of that key.
void Put(LineClassification& c, const LineInterval& interval) { c.m_mIntervals[interval.m_dParam] = interval; }
}  // namespace

// Two passes are needed because CutByEdges only follows the edges of its first face. When the
// other face is a small square wholly within this one, no edge of this face meets it, and only the
// second pass yields segments. Cutting lines added before a failure are not taken back.
int32_t FacePolygon::ComputeCoplanarIntersection(FacePolygon& other, double tolerance) {
  if (const int32_t status = CutByEdges(tolerance, *this, other); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = CutByEdges(tolerance, other, *this); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  // DumpFaceIntersection writes a classification only when it has more than one interval, so these
  // empty ones leave just the two faces in the dump.
  const LineClassification none(LineFrame{}, true, false, 1e-8);
  DumpFaceIntersection(*this, none, other, none, "ComputeCoplanarIntersection", false);
  return 0;
}

int32_t FacePolygon::CutByEdges(double tolerance, FacePolygon& a, FacePolygon& b) {
  QmPoolOfPointsFastFind* pool = a.GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  const QmgVector3d& na = a.m_sPlaneNormal;
  const QmgVector3d& nb = b.m_sPlaneNormal;
  for (uint64_t l = 0; l < a.m_sLoops.Size(); ++l) {
    const PolygonLoop& loop = a.m_sLoops.At(l);
    if (loop.m_aVertices.size() < 2) continue;
    const uint64_t segments = loop.GetSegmentCount();
    for (uint64_t j = 0; j < segments; ++j) {
      QmgVector3d p1, p2, a1, a2;
      if (!ReadPoolPoint(*pool, loop.m_aVertices[j].uiPool, p1) || !ReadPoolPoint(*pool, loop.m_aVertices[j + 1].uiPool, p2))
        return TraceBoolean(200, kUnit, __LINE__);
      // The edge of a may lie slightly off b's plane, so both ends are projected first and the
      // line runs within that plane.
      for (const auto& [from, to] : {std::pair{&p1, &a1}, std::pair{&p2, &a2}})
        if (const uint32_t status = QmKGeomProjectPointOnPlane(b.m_sPlaneOrigin, nb, *from, to); status != 0)
          return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
      const double squared = (a2 - a1).SquaredLength();
      double length = 1.0;
      QmgVector3d u;
      if (squared > 1e-24) {
        length = std::sqrt(squared);
        u = (a2 - a1) * (1.0 / length);
      }
      // Both classifications use a1 as origin and u as direction, so a parameter means the same
      // place in ca and cb. MergeClassifications compares them on that footing.
      const LineFrame frameB{a1, u, nb, u.Cross(na)};
      LineClassification cb(frameB, true, true, 1e-8);
      b.ComputeIntersectionLoopLine(cb, frameB, tolerance);
      cb.m_bCoplanar = true;
      if (cb.m_mIntervals.size() < 2) continue;
      // Along its own face the edge is known: on it from its start to its
      // end, outside elsewhere.
      LineClassification ca(LineFrame{a1, u, na, u.Cross(nb)}, true, true, 1e-8);
      Put(ca, LineInterval(kNoParam, QmgVector3d(), {}, eOut));
      // A status holds from its parameter up to the next entry. For an edge of length 5, the line
      // is On from 0 and Out from 5.
      LineInterval start(0.0, a1, {PointOnSegment{l, j, 0.0}}, eOn);
      start.m_uiIndexInPool = loop.m_aVertices[j].uiPool;
      Put(ca, start);
      // The end of an edge is the start of the next segment, at parameter 0. With four segments,
      // the end of j = 3 is recorded on segment (3 + 1) % 4 = 0.
      LineInterval end(length, a2, {PointOnSegment{l, (j + 1) % segments, 0.0}}, eOut);
      end.m_uiIndexInPool = loop.m_aVertices[j + 1].uiPool;
      Put(ca, end);
      // Crossings come without a status unless they run along a loop edge, so this has to precede
      // the merge.
      if (const int32_t status = b.UpdateStatus(frameB, cb); status != 0) return TraceBoolean(status, kUnit, __LINE__);
      CuttingLine la, lb;
      if (const int32_t status = MergeClassifications(a, b, ca, cb, la, lb, tolerance); status != 0)
        return TraceBoolean(status, kUnit, __LINE__);
      // Each line takes the other face's normal here, before the move hands its content over.
      lb.m_sLineFrame.m_sOtherBinormal = na;
      b.AddCuttingLine(std::move(lb), a);
      la.m_sLineFrame.m_sOtherBinormal = nb;
      a.AddCuttingLine(std::move(la), b);
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
