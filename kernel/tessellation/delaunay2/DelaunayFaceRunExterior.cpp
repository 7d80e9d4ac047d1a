// Which triangles lie outside the face: flood fills from the boundary
// constraints, the outer side of each constraint taken from the direction
// it was inserted in (guided) or from the parity of the constraints a walk
// to the outside of the domain crosses; checked, with fallbacks.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/TriangulateBooleanPolygon.h"

namespace qmdelaunay {
namespace {

// A segment whose m_sides is 3 or 0 does not tell its two sides apart, so no fill starts from it.
bool OneSided(const DelaunaySegment* s) { return s->m_sides == 1 || s->m_sides == 2; }

// Compares each axis by itself, not the length: with tolerance 1, ends that differ by 0.9 on all
// three axes count as short although they lie about 1.56 apart.
bool Short(const DelaunaySegment* s, double tolerance) {
  const DelaunayVertex* a = s->m_end[0];
  const DelaunayVertex* b = s->m_end[1];
  return std::fabs(a->x - b->x) < tolerance && std::fabs(a->y - b->y) < tolerance && std::fabs(a->z - b->z) < tolerance;
}

double Length2(const DelaunaySegment* s) {
  const double dx = s->m_end[0]->x - s->m_end[1]->x, dy = s->m_end[0]->y - s->m_end[1]->y,
               dz = s->m_end[0]->z - s->m_end[1]->z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

std::vector<DelaunaySegment*> DelaunayFaceRun::Segments() {
  std::vector<DelaunaySegment*> out;
  m_mesh.ForEachSegment([&](DelaunaySegment* s) {
    if (s->m_end[0] != nullptr && s->m_end[1] != nullptr) out.push_back(s);
  });
  return out;
}

// Spreads breadth first from start and stops at constraints, the mesh's border and triangles
// already marked. A regionValue of 0 sets m_bRegion, 1 clears it, and -1 leaves it alone. The map
// is filled only for 1.
void DelaunayFaceRun::FloodFill(DelaunayTriangle* start, int regionValue,
                                std::vector<std::pair<DelaunayTriangle*, uint32_t>>* map, uint32_t number,
                                bool stopAtDegenerate) {
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  auto mark = [&](DelaunayTriangle* t) {
    // m_bExterior is also the visited mark. It is set before a triangle is queued, so none is
    // queued twice.
    t->m_bExterior = true;
    if (regionValue == 0) t->m_bRegion = true;
    if (regionValue == 1) t->m_bRegion = false;
    if (map != nullptr && regionValue == 1) map->push_back({t, number});
  };
  std::vector<DelaunayTriangle*> queue{start};
  mark(start);
  // Indexed because push_back may reallocate the queue during the loop.
  for (size_t head = 0; head < queue.size(); ++head) {
    DelaunayTriangle* t = queue[head];
    for (int e = 0; e < 3; ++e) {
      DelaunayTriangle* n = t->m_neighbour[e];
      if (t->m_segment[e] != nullptr || m_mesh.IsDummy(n) || n->m_bExterior) continue;
      // A degenerate neighbour is left unmarked, so BuildRegionMap later starts a region of its
      // own from it.
      if (stopAtDegenerate && pool != nullptr &&
          IsDegenerateTriangle3d(n->m_corner[0]->m_pointIndex, n->m_corner[1]->m_pointIndex,
                                 n->m_corner[2]->m_pointIndex, pool))
        continue;
      mark(n);
      queue.push_back(n);
    }
  }
}

// Walks from the triangle's centroid to a point beyond the domain and counts the constraints
// crossed: an even count means outside, an odd one inside. The result means something only when
// found is true.
bool DelaunayFaceRun::ClassifyTriangleByWalk(DelaunayTriangle* t, double tolerance, bool& found) {
  found = false;
  double corner[3][2];
  for (int i = 0; i < 3; ++i) m_mesh.CornerUV(t, i, corner[i]);
  const double c[2] = {m_mesh.WrapCoordinate((corner[0][0] + corner[1][0] + corner[2][0]) / 3.0, 0),
                       m_mesh.WrapCoordinate((corner[0][1] + corner[1][1] + corner[2][1]) / 3.0, 1)};
  const double lo[2] = {stDomain[0], stDomain[1]}, hi[2] = {stDomain[2], stDomain[3]};
  // A periodic direction has no side to leave the domain by.
  const bool closed[2] = {m_mesh.stClosedU, m_mesh.stClosedV};
  if (closed[0] && closed[1]) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    double d[2], target[2];
    for (int a = 0; a < 2; ++a) {
      const double extent = hi[a] - lo[a];
      d[a] = c[a] - lo[a];
      // The attempts differ only for a centroid exactly midway: the first then leaves by the low
      // side, the second by the high side.
      if (attempt == 0 ? d[a] > extent / 2 : d[a] >= extent / 2) d[a] = c[a] - hi[a];
    }
    for (int a = 0; a < 2; ++a) {
      const double extent = hi[a] - lo[a];
      const double sign = d[a] < 0 ? -1.0 : 1.0;
      // The target lies a fifth of the extent beyond the nearer side. In a domain from 0 to 10, a
      // centroid at 3 gives d = 3 and target -2; one at 8 gives d = -2 and target 12.
      target[a] = c[a] - d[a] - sign * 0.2 * (extent > 0 ? extent : 1.0);
    }
    // Leave the domain across its nearest side only.
    if (closed[0] || (!closed[1] && std::fabs(d[0]) > std::fabs(d[1])))
      target[0] = c[0];
    else
      target[1] = c[1];
    OrientedTriangle start{t, 0};
    int rotations = 0;
    for (;;) {
      double o[2], e[2], a[2];
      m_mesh.OrgUV(start, o);
      m_mesh.DestUV(start, e);
      m_mesh.ApexUV(start, a);
      if (!(Orientation2d(o, e, a) < 0.0)) break;
      // A triangle that stays negative from every starting edge gives no answer, and found stays
      // false.
      if (++rotations > 3) return false;
      start = DelaunayMesh::Lnext(start);
    }
    int count = 0;
    const int where = m_mesh.DelaunayLocate(target, start, &count, tolerance >= 0 ? &tolerance : nullptr);
    if (where == LocOutside && count >= 0) {
      found = true;
      return count % 2 == 0;
    }
  }
  return false;
}

// Picks the outer triangle of a one-sided segment and floods from it. Guided, the choice comes
// from m_sides; otherwise the walk decides, and a walk without an answer marks nothing.
void DelaunayFaceRun::MarkExteriorFromSegment(DelaunaySegment* s, int side, bool guided, bool keepShort,
                                              double tolerance, bool regionMarks) {
  if (!OneSided(s)) return;
  if (!keepShort && Short(s, tolerance)) return;
  DelaunayTriangle* t = s->m_tri[side].tri;
  DelaunayTriangle* t2 = s->m_tri[1 - side].tri;
  auto marked = [&](DelaunayTriangle* x) { return m_mesh.IsDummy(x) || x->m_bExterior; };
  // A plain fill needs both sides present and untouched. With region marks, one free side is
  // enough, because the inner side may still need its own fill.
  if (regionMarks ? (marked(t) && marked(t2)) : (marked(t) || marked(t2))) return;
  DelaunayTriangle* chosen;
  if (guided) {
    chosen = s->m_sides == 2 ? t2 : t;
  } else {
    DelaunayTriangle* probe = m_mesh.IsDummy(t) ? t2 : t;
    bool found = false;
    const bool outside = ClassifyTriangleByWalk(probe, tolerance, found);
    if (!found) return;
    chosen = outside ? probe : (probe == t ? t2 : t);
  }
  if (m_mesh.IsDummy(chosen) || chosen->m_bExterior) return;
  FloodFill(chosen, regionMarks ? 0 : -1, nullptr, 0, false);
  // The inner side is flooded too, with m_bRegion cleared. Later segments then cannot claim it as
  // exterior, and MarkExteriorLongestFirst can tell the two kinds apart.
  if (regionMarks) {
    DelaunayTriangle* other = chosen == t ? t2 : t;
    if (!m_mesh.IsDummy(other) && !other->m_bExterior) FloodFill(other, 1, nullptr, 0, false);
  }
}

void DelaunayFaceRun::ClearExteriorMarks() {
  m_mesh.ForEachLiveTriangle([](DelaunayTriangle* t) { t->m_bExterior = false; });
}

// Signs of a bad marking are a segment longer than ten tolerances on some axis with no kept
// triangle beside it, no kept triangle at all, or a kept triangle on the mesh's border without a
// constraint there. The last two are not tested on a face closed both ways or with a singular
// boundary.
bool DelaunayFaceRun::ExteriorMarkingLooksWrong(double tolerance) {
  for (DelaunaySegment* s : Segments()) {
    const bool keptA = !m_mesh.IsDummy(s->m_tri[0].tri) && !s->m_tri[0].tri->m_bExterior;
    const bool keptB = !m_mesh.IsDummy(s->m_tri[1].tri) && !s->m_tri[1].tri->m_bExterior;
    if (!keptA && !keptB && !Short(s, 10 * tolerance)) return true;
  }
  if ((stClosedU && stClosedV) || (m_analyser && m_analyser->HasSingularBoundary())) return false;
  bool anyKept = false, keptOnHull = false;
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (t->m_bExterior) return;
    anyKept = true;
    for (int e = 0; e < 3; ++e)
      if (m_mesh.IsDummy(t->m_neighbour[e]) && t->m_segment[e] == nullptr) keptOnHull = true;
  });
  return !anyKept || keptOnHull;
}

void DelaunayFaceRun::MarkExteriorLongestFirst(bool guided, double tolerance) {
  std::vector<DelaunaySegment*> list = Segments();
  // Fills never overwrite earlier marks, so the longest segments decide first. The stable sort
  // keeps insertion order among equal lengths.
  std::stable_sort(list.begin(), list.end(),
                   [](const DelaunaySegment* a, const DelaunaySegment* b) { return Length2(a) > Length2(b); });
  for (DelaunaySegment* s : list) MarkExteriorFromSegment(s, 0, guided, false, tolerance, true);
  // Triangles reached only as the inner side of a fill are kept.
  m_mesh.ForEachLiveTriangle([](DelaunayTriangle* t) {
    if (t->m_bExterior && !t->m_bRegion) {
      t->m_bExterior = false;
      t->m_bRegion = true;
    }
  });
}

// Tries the requested marking first. If a guided result looks wrong, it clears the marks and tries
// the walk, then falls back to longest first, whose result is not checked again. An unguided call
// makes one round only, so the recursion ends there.
void DelaunayFaceRun::RemoveExteriorTriangles(bool guided, double tolerance, double secondTolerance,
                                              uint8_t& wholeSurface) {
  wholeSurface = 0;
  const std::vector<DelaunaySegment*> segments = Segments();
  const bool both = stClosedU && stClosedV;
  if (both || (stClosedU != stClosedV && m_analyser && m_analyser->IsWholeSurface())) {
    bool allTwoSided = !segments.empty();
    for (const DelaunaySegment* s : segments)
      if (s->m_sides != 3) allTwoSided = false;
    // Every segment has the face on both sides, so nothing is exterior and no triangle is marked.
    if (allTwoSided) {
      wholeSurface = 1;
      return;
    }
  }
  if (!guided) {
    // With both directions periodic the walk has no outside to reach.
    if (both) return;
    for (DelaunaySegment* s : segments) MarkExteriorFromSegment(s, 0, false, true, tolerance, false);
    return;
  }
  double used = tolerance;
  if (!m_mesh.stSegmentCrossed) {
    for (DelaunaySegment* s : segments) MarkExteriorFromSegment(s, 0, true, true, tolerance, false);
  } else {
    // Where constraints crossed, short segments are less reliable guides, so a tolerance is chosen
    // to skip them: secondTolerance if some segment is longer than it, else a hundredth of the
    // largest z difference (0.5 gives 0.005).
    double h = 0.0;
    bool exceeds = false;
    for (const DelaunaySegment* s : segments) {
      h = std::max(h, std::fabs(s->m_end[0]->z - s->m_end[1]->z));
      if (std::sqrt(Length2(s)) > secondTolerance) exceeds = true;
    }
    bool keepShort = false;
    if (exceeds) {
      used = secondTolerance;
    } else if (h > 0.0) {
      used = h / 100.0;
    } else {
      used = secondTolerance;
      // No segment exceeds secondTolerance here, so skipping short ones would leave almost nothing
      // to fill from.
      keepShort = true;
    }
    std::vector<DelaunaySegment*> sorted = segments;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DelaunaySegment* a, const DelaunaySegment* b) { return Length2(a) > Length2(b); });
    for (DelaunaySegment* s : sorted) MarkExteriorFromSegment(s, 0, true, keepShort, used, false);
  }
  if (!ExteriorMarkingLooksWrong(used)) return;
  // Old marks must go first, since fills stop at marked triangles.
  ClearExteriorMarks();
  if (!both) {
    RemoveExteriorTriangles(false, used, secondTolerance, wholeSurface);
    if (!ExteriorMarkingLooksWrong(used)) return;
    ClearExteriorMarks();
  }
  MarkExteriorLongestFirst(true, used);
}

// Numbers the connected regions of the kept triangles from 1, after adding the extra lines listed
// behind the first -10 in m_loopVertexIds.
void DelaunayFaceRun::BuildRegionMap(std::vector<std::pair<DelaunayTriangle*, uint32_t>>& map) {
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  const auto marker = std::find(m_loopVertexIds.begin(), m_loopVertexIds.end(), int64_t{-10});
  if (marker != m_loopVertexIds.end()) {
    for (auto it = marker + 1; it + 1 < m_loopVertexIds.end(); ++it) {
      const int64_t a = *it, b = *(it + 1);
      // A negative id breaks the line: after the marker, 4, 7, -1, 9 inserts only 4-7, in both
      // directions.
      if (a < 0 || b < 0 || a == b) continue;
      m_mesh.InsertConstraintSegment(uint32_t(a), uint32_t(b), pool, nullptr);
      m_mesh.InsertConstraintSegment(uint32_t(b), uint32_t(a), pool, nullptr);
    }
  }
  uint32_t number = 0;
  std::vector<DelaunayTriangle*> starts;
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) { starts.push_back(t); });
  for (DelaunayTriangle* t : starts)
    if (!t->m_bExterior) FloodFill(t, 1, &map, ++number, true);
  // Only triangles in the map lose the mark, which served here as visited; the real exterior ones
  // were never entered and keep theirs.
  for (const auto& entry : map) entry.first->m_bExterior = false;
}

}  // namespace qmdelaunay
