#include "tessellation/iterativetessellation/IterativeDegenerateTriangles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/iterativetessellation/iterativetessellation";
constexpr double kShortest = 1e-12;
// A triangle whose third corner lies nearer to its longest side than this
// fraction of the side is a sliver.
constexpr double kSliver = 1e-6;

uint32_t Trace(int line) {
  QmKGeomTraceError(kIterativeFaceOutputFailed, kSource, line, 0);
  return kIterativeFaceOutputFailed;
}

double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// The loop segment along edge k of the triangle, in either direction.
int SegmentAlong(const IterativePreparedFace& face, int t, int k) {
  const int id = face.BoundarySegment(t, k);
  if (id >= 0) return id;
  const IterativeMeshTriangle& T = face.mesh.Triangles()[static_cast<size_t>(t)];
  const auto it = face.segmentOf.find({T.v[(k + 2) % 3], T.v[(k + 1) % 3]});
  return it == face.segmentOf.end() ? -1 : static_cast<int>(it->second);
}

// The loop segment runs through the flat corner c (model-space point at
// fraction r of the way): its halves replace it, and on an edge the point
// joins the chain between the segment's two points.
bool SegmentThroughCorner(IterativePreparedFace& face, int t, int k, uint32_t id,
                          double r, bool mayEditEdges) {
  IterativeBoundarySegment seg = face.segments[id];
  const int c = face.mesh.Triangles()[static_cast<size_t>(t)].v[k];
  const uint32_t point = face.mesh.Vertices()[static_cast<size_t>(c)].point;
  double tc = 0.0;
  IterativeEdgeTess* edge = seg.edge;
  std::vector<IterativeEdgePoint>::iterator pos;
  if (seg.windowSide < 0) {
    // Only an edge this face uses once, with the segment's two points next
    // to each other in its chain.
    if (!mayEditEdges || edge == nullptr || !edge->curve || edge->failed ||
        edge->points.size() >= kIterativeMaxEdgePoints)
      return false;
    const auto uses = face.uses.find(edge);
    if (uses == face.uses.end() || uses->second != 1) return false;
    const double lo = std::min(seg.ta, seg.tb), hi = std::max(seg.ta, seg.tb);
    pos = std::lower_bound(edge->points.begin(), edge->points.end(), hi,
                           [](const IterativeEdgePoint& p, double x) { return p.t < x; });
    if (pos == edge->points.begin() || pos == edge->points.end() || pos->t != hi || (pos - 1)->t != lo) return false;
    // The segment's a end is the triangle's corner after k when the
    // triangle lies on the segment's left.
    const bool along = face.mesh.Triangles()[static_cast<size_t>(t)].v[(k + 1) % 3] == seg.a;
    const double ra = along ? r : 1.0 - r;
    tc = seg.ta + ra * (seg.tb - seg.ta);
    if (!(tc > lo && tc < hi)) return false;
  }
  if (!face.mesh.MoveConstraintAcross(t, k)) return false;
  if (seg.windowSide < 0) {
    edge->points.insert(pos, IterativeEdgePoint{tc, point, kIterativeEdgePointOnChord});
    ++edge->version;
  }
  face.segmentOf.erase({seg.a, seg.b});
  IterativeBoundarySegment first = seg, second = seg;
  first.b = c, first.tb = tc;
  second.a = c, second.ta = tc;
  face.segments[id] = first;
  face.segmentOf[{first.a, first.b}] = id;
  face.segmentOf[{second.a, second.b}] = static_cast<uint32_t>(face.segments.size());
  face.segments.push_back(second);
  return true;
}

// Flips the ordinary longest side of every sliver whose neighbour across it
// is inside and has three points. Its facing would be lost when its corners
// are written in single precision. A flip can leave a sliver among points
// that lie nearly on one line (a row of points along a line from a pole):
// the two triangles of each flip are looked at again, within a budget of
// flips proportional to the mesh.
void FlipSlivers(const IterativeTessContext& context, IterativeFaceMesh& mesh, IterativeDegenerateCounts& n) {
  const size_t points = context.points.size();
  // The corner points of an inside triangle without super vertex: false
  // for any other, or when two corners are one point.
  const auto corners = [&](int t, uint32_t (&index)[3]) {
    const IterativeMeshTriangle& T = mesh.Triangles()[static_cast<size_t>(t)];
    if (!T.alive || !T.inside) return false;
    for (int k = 0; k < 3; ++k) {
      if (mesh.IsSuperVertex(T.v[k])) return false;
      index[k] = mesh.Vertices()[static_cast<size_t>(T.v[k])].point;
      if (index[k] >= points) return false;
    }
    return index[0] != index[1] && index[1] != index[2] && index[0] != index[2];
  };
  std::vector<int> work;
  for (size_t t = mesh.Triangles().size(); t-- > 0;) work.push_back(static_cast<int>(t));
  size_t budget = 4 * work.size() + 64;
  while (!work.empty() && budget > 0) {
    const int t = work.back();
    work.pop_back();
    uint32_t index[3], other[3];
    if (!corners(t, index)) continue;
    int longest = 0;
    double longestLength = -1.0;
    for (int i = 0; i < 3; ++i) {
      const double length = Length(context.points[index[(i + 2) % 3]] - context.points[index[(i + 1) % 3]]);
      if (length > longestLength) longestLength = length, longest = i;
    }
    const IterativeMeshTriangle& T = mesh.Triangles()[static_cast<size_t>(t)];
    const int o = T.n[longest];
    if (T.c[longest] || o < 0 || !corners(o, other) || !(longestLength > kShortest)) continue;
    const QmgVector3d& A = context.points[index[(longest + 1) % 3]];
    const QmgVector3d unit = (context.points[index[(longest + 2) % 3]] - A) * (1.0 / longestLength);
    const QmgVector3d ac = context.points[index[longest]] - A;
    const double distance = Length(ac - unit * ac.Dot(unit));
    if (!(distance < kSliver * longestLength) || !mesh.FlipEdge(t, longest)) continue;
    ++n.flipped;
    --budget;
    work.push_back(t);
    work.push_back(o);
  }
}

}  // namespace

uint32_t RemoveDegenerateTriangles(IterativeTessContext& context, IterativePreparedFace& face, bool mayEditEdges,
                                   IterativeDegenerateCounts* counts) {
  IterativeDegenerateCounts local;
  IterativeDegenerateCounts& n = counts != nullptr ? *counts : local;
  IterativeFaceMesh& mesh = face.mesh;
  const size_t points = context.points.size();
  for (size_t t = 0; t < mesh.Triangles().size(); ++t) {
    const IterativeMeshTriangle T = mesh.Triangles()[t];
    if (!T.alive || !T.inside) continue;
    uint32_t index[3];
    bool readable = true;
    for (int k = 0; k < 3; ++k) {
      readable = readable && !mesh.IsSuperVertex(T.v[k]);
      index[k] = readable ? mesh.Vertices()[static_cast<size_t>(T.v[k])].point : 0;
      readable = readable && index[k] < points;
    }
    if (!readable) return Trace(__LINE__);
    // Side i runs between the corners after i; the longest is kept (the
    // first on ties).
    bool outside = false, collapsed = false;
    int longest = 0;
    double longestLength = -1.0;
    for (int i = 0; i < 3 && !collapsed; ++i) {
      const uint32_t a = index[(i + 1) % 3], b = index[(i + 2) % 3];
      if (a == b) {
        collapsed = true;
        break;
      }
      const double length = Length(context.points[b] - context.points[a]);
      if (length > longestLength) longestLength = length, longest = i;
      if (length < kShortest) outside = true;
    }
    if (collapsed || outside) {
      mesh.SetOutside(static_cast<int>(t));
      ++n.collapsed;
      continue;
    }
    const QmgVector3d& A = context.points[index[(longest + 1) % 3]];
    const QmgVector3d& B = context.points[index[(longest + 2) % 3]];
    const QmgVector3d& C = context.points[index[longest]];
    const QmgVector3d ab = B - A;
    const double ab2 = ab.SquaredLength();
    if (!(ab2 > 1e-24)) return Trace(__LINE__);
    const QmgVector3d unit = ab * (1.0 / std::sqrt(ab2));
    const QmgVector3d ac = C - A;
    const double along = ac.Dot(unit);
    const double distance = Length(ac - unit * along);
    if (!std::isfinite(distance)) return Trace(__LINE__);
    if (distance >= kShortest) continue;
    if (!T.c[longest]) {
      if (!mesh.FlipEdge(static_cast<int>(t), longest)) return Trace(__LINE__);
      ++n.flipped;
      continue;
    }
    const int id = SegmentAlong(face, static_cast<int>(t), longest);
    const double r = along / std::sqrt(ab2);
    if (id >= 0 && r > 0.0 && r < 1.0 &&
        SegmentThroughCorner(face, static_cast<int>(t), longest, static_cast<uint32_t>(id), r,
                             mayEditEdges))
      ++n.throughCorner;
    else
      ++n.kept;
  }
  FlipSlivers(context, mesh, n);
  return 0;
}
