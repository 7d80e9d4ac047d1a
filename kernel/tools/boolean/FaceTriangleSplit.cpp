// The re-triangulation of the cut triangles of a triangle face.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/delaunay2/TriangulateBooleanPolygon.h"
#include "tools/boolean/CandidateBoxIndex.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/map/TessEdgeMap.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_facetriangle";
constexpr double kZero = 1e-24;
// Edge masks of the corners: C0 on edges 1 and 4, C1 on 1 and 2, C2 on 2
// and 4.
constexpr uint8_t kCornerMask[3] = {5, 3, 6};
constexpr uint8_t kEdgeMask[3] = {1, 2, 4};

// Three a thin-triangle test, which the classification makes for every
// triangle it takes: inlined there.
[[gnu::always_inline]] inline double SquaredDistanceToLine(const QmgVector3d& p, const QmgVector3d& a,
                                                           const QmgVector3d& b) {
  const QmgVector3d d = b - a;
  const double dd = d.SquaredLength();
  if (dd <= kZero) return (p - a).SquaredLength();
  return d.Cross(p - a).SquaredLength() / dd;
}

// The working lists of the splitting, kept by each thread from one cut
// triangle to the next and from one face to the next, so that a cut
// triangle costs no allocation once they have grown.
struct SplitLists {
  std::vector<uint8_t> mask, usedMask;
  std::vector<double> parameter;
  std::vector<std::pair<double, QmgVector3d>> onEdge[3];
  QmTArray<QmgVector3d> outline, segments;
  std::vector<uint32_t> usedFaces, sortedSegmentPoints;
  QmTArray<QmFaceTriangle> created;
  QmTArray<uint32_t> segmentPoints;
  // The pieces' points, sorted, and the sides of the cut triangle each
  // lies on (bit k: side k), for the wires of the pieces.
  std::vector<uint32_t> piecePoints;
  std::vector<uint8_t> pieceSides;
  // By face of the other solid, in order, the wire id of its cuts.
  std::vector<std::pair<uint32_t, uint32_t>> cutWires;
  // The face's split points by their x, once they are many (see
  // kIndexedSegments), and those near a cut triangle's segments.
  std::multimap<double, uint32_t> splitByX;
  std::vector<uint32_t> nearSplitPoints;
  // The boxes of a cut triangle's segments and their index, and the
  // segments near a point.
  std::vector<QmgBox> segmentBoxes;
  CandidateBoxIndex segmentIndex;
  std::vector<uint32_t> nearSegments;
};

// A cut triangle of this many segments or more, with this many split
// points or more in its face, finds the segments near each of them
// through an index of their boxes. Below it, the index's build and the
// nodes of the points by x cost more than the look along every segment
// (a triangle crossed by the fifty sides of a prism).
constexpr size_t kIndexedSegments = 128;

// The cut points of a side in the order of their parameter, those of one
// parameter in their order: a few (the most) by insertion, without the
// buffer the library's stable sort takes.
void SortByParameter(std::vector<std::pair<double, QmgVector3d>>& onEdge) {
  constexpr size_t kInserted = 16;
  if (onEdge.size() > kInserted) {
    std::stable_sort(onEdge.begin(), onEdge.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    return;
  }
  for (size_t i = 1; i < onEdge.size(); ++i)
    for (size_t j = i; j > 0 && onEdge[j].first < onEdge[j - 1].first; --j) std::swap(onEdge[j], onEdge[j - 1]);
}

// Whether the value was not in the list.
bool InsertSorted(std::vector<uint32_t>& list, uint32_t value) {
  const auto at = std::lower_bound(list.begin(), list.end(), value,
                                   [](uint32_t l, uint32_t r) { return static_cast<int32_t>(l) < static_cast<int32_t>(r); });
  if (at != list.end() && *at == value) return false;
  list.insert(at, value);
  return true;
}

}  // namespace

void FaceTriangle::AddPieceWires(const QmgVector3d corners[3], const TriangleVertexIndices& source, size_t firstPiece,
                                 const QmTArray<uint32_t>& segmentPoints, const std::vector<uint32_t>& segmentFaces,
                                 double tol, std::vector<std::pair<uint32_t, uint32_t>>& cutWires) {
  Map::TessEdgeMap& edgeMap = *m_pOwner->m_pEdgeMap;
  // The pieces' sides along a side of the cut triangle that lies on a wire
  // take that wire's id.
  uint32_t sideIds[3];
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    sideIds[k] = Map::TessEdgeMap::kNoId;
    any |= edgeMap.FindSegment(source.Point(k), source.Point(kNextCorner[k]), &sideIds[k]);
  }
  const QmgVector3d sides[3] = {corners[1] - corners[0], corners[2] - corners[1], corners[0] - corners[2]};
  auto onSide = [&](uint32_t offset, int k) {
    if (offset == source.Point(k) || offset == source.Point(kNextCorner[k])) return true;
    QmgVector3d p;
    m_pOwner->GetPoint(offset, p);
    // Clearly off the side's line by the cross product, as in the
    // splitting's measure of the cut points.
    if (sides[k].Cross(p - corners[k]).SquaredLength() > 4.0 * tol * tol * sides[k].SquaredLength()) return false;
    double d = 0.0, f = 0.0;
    return QmKGeomDistancePointToLine(corners[k], corners[kNextCorner[k]], p, &d, &f, nullptr) == 0 && d < tol &&
           f > 0.0 && f < 1.0;
  };
  if (any) {
    // Each point measured once against the sides on a wire, rather than
    // at every side of every piece it is a corner of.
    SplitLists& lists = ThreadScratch<SplitLists>();
    std::vector<uint32_t>& points = lists.piecePoints;
    std::vector<uint8_t>& sides = lists.pieceSides;
    points.clear();
    for (size_t t = firstPiece; t < m_aTriangles.size(); ++t)
      for (int j = 0; j < 3; ++j) points.push_back(m_aTriangles[t].Point(j));
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    sides.assign(points.size(), 0);
    for (size_t i = 0; i < points.size(); ++i)
      for (int k = 0; k < 3; ++k)
        if (sideIds[k] != Map::TessEdgeMap::kNoId && onSide(points[i], k)) sides[i] |= kEdgeMask[k];
    auto sidesOf = [&](uint32_t offset) {
      return sides[static_cast<size_t>(std::lower_bound(points.begin(), points.end(), offset) - points.begin())];
    };
    for (size_t t = firstPiece; t < m_aTriangles.size(); ++t) {
      const uint8_t corner[3] = {sidesOf(m_aTriangles[t].Point(0)), sidesOf(m_aTriangles[t].Point(1)),
                                 sidesOf(m_aTriangles[t].Point(2))};
      for (int j = 0; j < 3; ++j) {
        const uint32_t u = m_aTriangles[t].Point(j), v = m_aTriangles[t].Point(kNextCorner[j]);
        const uint8_t shared = corner[j] & corner[kNextCorner[j]];
        for (int k = 0; k < 3; ++k)
          if ((shared & kEdgeMask[k]) != 0) {
            uint32_t id = sideIds[k];
            edgeMap.AddSegment(u, v, &id);
            break;
          }
      }
    }
  }
  // The cuts: one new wire per face of the other solid.
  for (size_t s = 0; 2 * s + 1 < segmentPoints.GetCount() && s < segmentFaces.size(); ++s) {
    const uint32_t a = segmentPoints[2 * static_cast<uint32_t>(s)];
    const uint32_t b = segmentPoints[2 * static_cast<uint32_t>(s) + 1];
    if (a == b) continue;
    const uint32_t face = segmentFaces[s];
    auto at = std::lower_bound(cutWires.begin(), cutWires.end(), face,
                               [](const std::pair<uint32_t, uint32_t>& e, uint32_t f) { return e.first < f; });
    const bool fresh = at == cutWires.end() || at->first != face;
    if (fresh) at = cutWires.insert(at, {face, Map::TessEdgeMap::kNoId});
    uint32_t id = at->second;
    edgeMap.AddSegment(a, b, &id);
    if (fresh) at->second = id;
  }
}

bool FaceTriangle::IsTooThinToCut(const QmgVector3d c[3], double tol) {
  // Corners 2 and 1 measured from the sides to them from corner 0 share
  // one cross product of those sides (turned round, the same squares):
  // SquaredDistanceToLine(c[2], c[0], c[1]) and (c[1], c[0], c[2]).
  const QmgVector3d to1 = c[1] - c[0], to2 = c[2] - c[0];
  const double along1 = to1.SquaredLength(), along2 = to2.SquaredLength();
  const double cross = to1.Cross(to2).SquaredLength();
  const double thin = std::min({along1 <= kZero ? along2 : cross / along1, along2 <= kZero ? along1 : cross / along2,
                                SquaredDistanceToLine(c[0], c[1], c[2])});
  return thin < kZero || thin < tol * tol;
}

int32_t FaceTriangle::SplitTriangles(double tol, std::vector<uint8_t>& pointClasses,
                                     std::vector<SplitPointRecord>& splitPoints) {
  m_dSplitTolerance = tol;
  m_aTriangles.clear();
  m_aCutSides.clear();
  for (uint32_t i = 0; i < m_aCandidates.size(); ++i)
    if (i >= m_aSegIntersects.size() || m_aSegIntersects[i] == nullptr)
      m_aTriangles.push_back(m_aSourceTriangles[m_aCandidates[i]]);
  const size_t unchanged = m_aTriangles.size();
  // The lists grown by each cut triangle, sized once for the cut points
  // (a cut triangle mostly gives a few pieces a cut point pair).
  size_t cutTriangles = 0, cutPoints = 0;
  for (const SegIntersect* record : m_aSegIntersects)
    if (record != nullptr) {
      ++cutTriangles;
      cutPoints += record->m_aPoints.size();
    }
  m_aTriangles.reserve(unchanged + cutTriangles + cutPoints);
  m_aPieceOf.reserve(unchanged + cutTriangles + cutPoints);
  m_aPieceOf.assign(unchanged, kNoPiece);
  m_aPieceCuts.clear();
  m_aPieceCuts.reserve(cutPoints);
  m_aPieceCutStarts.reserve(cutTriangles + 1);
  m_aPieceCutStarts.assign(1, 0);
  m_aCutSides.reserve(cutPoints / 2);
  Solid& solid = *m_pOwner;
  // The lists of one cut triangle, kept from one to the next.
  SplitLists& lists = ThreadScratch<SplitLists>();
  bool splitIndexed = false;
  lists.splitByX.clear();
  struct ClearedSplitPoints {
    SplitLists& lists;
    ~ClearedSplitPoints() { lists.splitByX.clear(); }
  } clearedSplitPoints{lists};
  // The wire id of the cut by each face of the other solid.
  std::vector<std::pair<uint32_t, uint32_t>>& cutWires = lists.cutWires;
  cutWires.clear();
  std::vector<uint8_t>& mask = lists.mask;
  std::vector<uint8_t>& usedMask = lists.usedMask;
  std::vector<double>& parameter = lists.parameter;
  std::vector<std::pair<double, QmgVector3d>>* onEdge = lists.onEdge;
  QmTArray<QmgVector3d>& outline = lists.outline;
  QmTArray<QmgVector3d>& segments = lists.segments;
  std::vector<uint32_t>& usedFaces = lists.usedFaces;
  std::vector<uint32_t>& sortedSegmentPoints = lists.sortedSegmentPoints;
  QmTArray<QmFaceTriangle>& created = lists.created;
  QmTArray<uint32_t>& segmentPoints = lists.segmentPoints;
  int32_t result = 0;
  for (uint32_t i = 0; i < m_aSegIntersects.size() && result == 0; ++i) {
    SegIntersect* record = m_aSegIntersects[i];
    if (record == nullptr) continue;
    const TriangleVertexIndices& source = m_aSourceTriangles[m_aCandidates[i]];
    QmgVector3d c[3];
    for (int k = 0; k < 3; ++k) m_pOwner->GetPoint(source.Point(k), c[k]);
    std::vector<QmgVector3d>& points = record->m_aPoints;
    const size_t n = points.size() & ~size_t{1};
    if (IsTooThinToCut(c, tol) || n == 0) {
      // Too thin to cut: kept whole, so that its neighbours stay joined.
      m_aTriangles.push_back(source);
      m_aPieceOf.push_back(kNoPiece);
      SegIntersect::GiveBack(record);
      m_aSegIntersects[i] = nullptr;
      continue;
    }
    mask.assign(n, 0);
    parameter.assign(n, 0.0);
    size_t snapped = 0;
    // The sides and their squared lengths, for the quick test that leaves
    // out the sides a point is clearly off.
    const QmgVector3d sides[3] = {c[1] - c[0], c[2] - c[1], c[0] - c[2]};
    const double sideLengths[3] = {sides[0].SquaredLength(), sides[1].SquaredLength(), sides[2].SquaredLength()};
    for (size_t p = 0; p < n; ++p) {
      int nearest = 0;
      double best = (points[p] - c[0]).SquaredLength();
      for (int k = 1; k < 3; ++k)
        if (const double d = (points[p] - c[k]).SquaredLength(); d < best) {
          best = d;
          nearest = k;
        }
      if (best < tol * tol) {
        points[p] = c[nearest];
        mask[p] = kCornerMask[nearest];
        if (source.Point(nearest) / 3 < pointClasses.size()) pointClasses[source.Point(nearest) / 3] = kClassOn;
        ++snapped;
        continue;
      }
      int edge = -1;
      double edgeDistance = tol, edgeParameter = 0.0;
      QmgVector3d foot;
      for (int k = 0; k < 3; ++k) {
        // Farther than twice the distance to beat from the side's line by
        // the cross product: the measure below would not take the side
        // either (the tolerance is at least a ten-millionth of the common
        // region's coordinates, the rounding of either measure some 1e-16
        // of them). A side or a point not finite fails the test and is
        // measured.
        if (sides[k].Cross(points[p] - c[k]).SquaredLength() > 4.0 * edgeDistance * edgeDistance * sideLengths[k])
          continue;
        double d = 0.0, f = 0.0;
        QmgVector3d x;
        if (QmKGeomDistancePointToLine(c[k], c[kNextCorner[k]], points[p], &d, &f, &x) == 0 && d < edgeDistance) {
          edgeDistance = d;
          edgeParameter = f;
          foot = x;
          edge = k;
        }
      }
      if (edge >= 0) {
        points[p] = foot;
        mask[p] = kEdgeMask[edge];
        parameter[p] = edgeParameter;
        ++snapped;
      }
    }
    // The outline: the corners with the cut points on each side between,
    // those of cuts along a side too (the faces beyond that side get the
    // same points, so that no corner of one face lies inside an edge of
    // another).
    for (int k = 0; k < 3; ++k) onEdge[k].clear();
    for (size_t s = 0; s + 1 < n; s += 2) {
      for (size_t p : {s, s + 1})
        for (int k = 0; k < 3; ++k)
          if (mask[p] == kEdgeMask[k]) onEdge[k].emplace_back(parameter[p], points[p]);
    }
    outline.m_uiCount = 0;
    uint32_t cornerPositions[3];
    for (int k = 0; k < 3; ++k) {
      cornerPositions[k] = outline.GetCount();
      outline.Append(c[k]);
      SortByParameter(onEdge[k]);
      for (const auto& [f, point] : onEdge[k])
        if ((point - outline[outline.GetCount() - 1]).SquaredLength() >= tol * tol &&
            (point - c[kNextCorner[k]]).SquaredLength() >= tol * tol)
          outline.Append(point);
    }
    // Constraints: the segments, without those along a side of the triangle.
    segments.m_uiCount = 0;
    usedMask.clear();
    usedFaces.clear();
    for (size_t s = 0; s + 1 < n; s += 2) {
      if (snapped >= 2 && (mask[s] & mask[s + 1]) != 0) continue;
      if ((points[s] - points[s + 1]).SquaredLength() < tol * tol) continue;
      segments.Append(points[s]);
      segments.Append(points[s + 1]);
      usedMask.push_back(mask[s]);
      usedMask.push_back(mask[s + 1]);
      usedFaces.push_back(record->m_aFaces[s / 2]);
    }
    // Every cut point pair as measured, those left out of the constraints
    // too, for the classification of the pieces.
    const auto piece = static_cast<uint32_t>(m_aPieceCutStarts.size() - 1);
    m_aPieceCuts.insert(m_aPieceCuts.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
    m_aPieceCutStarts.push_back(static_cast<uint32_t>(m_aPieceCuts.size()));
    const QmgVector3d normal = (c[1] - c[0]).Cross(c[2] - c[0]);
    const double normalArray[3] = {normal.m_dX, normal.m_dY, normal.m_dZ};
    created.m_uiCount = 0;
    segmentPoints.m_uiCount = 0;
    QmPoolOfPoints* pool = solid.m_pPool.Get();
    // The solid's pool holds no two points at one place (its points are
    // merged when it is made, and a point is added only where a search
    // within the tolerance found none): the corners are their own points.
    const uint32_t cornerPoints[3] = {source.Point(0), source.Point(1), source.Point(2)};
    const int status = segments.GetCount() == 0
                           ? 0
                           : TriangulateBooleanPolygon(&pool, normalArray, nullptr, cornerPositions, &tol, outline,
                                                       segments, created, &segmentPoints, cornerPoints);
    if (status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
      result = -1;
      break;
    }
    if (created.GetCount() == 0 && outline.GetCount() > 3) {
      // Cut points on the sides alone: a fan from the triangle's centroid
      // over the outline (convex, so every piece keeps the orientation).
      const uint32_t centre = solid.FindOrAddPoint((c[0] + c[1] + c[2]) * (1.0 / 3.0), tol);
      for (uint32_t k = 0; k < outline.GetCount(); ++k) {
        QmFaceTriangle piece;
        piece.m_aVertices[0].m_uiPoint = centre;
        piece.m_aVertices[1].m_uiPoint = solid.FindOrAddPoint(outline[k], tol);
        piece.m_aVertices[2].m_uiPoint = solid.FindOrAddPoint(outline[(k + 1) % outline.GetCount()], tol);
        created.Append(piece);
      }
    }
    const size_t firstPiece = m_aTriangles.size();
    if (created.GetCount() == 0) {
      m_aTriangles.push_back(source);
    } else {
      // The segment points a piece corner is looked for among: a few in
      // their order, more sorted.
      constexpr uint32_t kScannedSegmentPoints = 16;
      const bool scanned = segmentPoints.GetCount() <= kScannedSegmentPoints;
      sortedSegmentPoints.assign(segmentPoints.GetData(), segmentPoints.GetData() + segmentPoints.GetCount());
      if (!scanned) std::sort(sortedSegmentPoints.begin(), sortedSegmentPoints.end());
      for (uint32_t t = 0; t < created.GetCount(); ++t) {
        TriangleVertexIndices piece;
        for (int k = 0; k < 3; ++k) piece.Point(k) = created[t].m_aVertices[k].m_uiPoint;
        // Zero-area pieces along a side: two corners of the cut triangle on
        // one side and a cut point on that side.
        uint8_t cornerBits[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
          for (int m = 0; m < 3; ++m)
            if (piece.Point(k) == source.Point(m)) cornerBits[k] = kCornerMask[m];
        bool flat = false;
        // Only a piece with two corners of the cut triangle can be one.
        const bool twoCorners = (cornerBits[0] != 0) + (cornerBits[1] != 0) + (cornerBits[2] != 0) == 2;
        for (int k = 0; k < 3 && !flat && twoCorners; ++k) {
          const int a = kNextCorner[k], b = kPreviousCorner[k];
          const uint8_t shared = cornerBits[a] & cornerBits[b];
          if (cornerBits[a] == 0 || cornerBits[b] == 0 || shared == 0 || cornerBits[k] != 0) continue;
          for (uint32_t s = 0; s < segmentPoints.GetCount() && !flat; ++s)
            flat = segmentPoints[s] == piece.Point(k) && s < usedMask.size() && usedMask[s] == shared;
        }
        if (flat) continue;
        QmgVector3d q[3];
        for (int k = 0; k < 3; ++k) m_pOwner->GetPoint(piece.Point(k), q[k]);
        if ((q[1] - q[0]).Cross(q[2] - q[0]).Dot(normal) < 0.0) std::swap(piece.Point(1), piece.Point(2));
        m_aTriangles.push_back(piece);
        // Points the triangulator made where cuts cross.
        for (int k = 0; k < 3; ++k) {
          const uint32_t o = piece.Point(k);
          const bool known =
              o == source.Point(0) || o == source.Point(1) || o == source.Point(2) ||
              (scanned ? std::find(sortedSegmentPoints.begin(), sortedSegmentPoints.end(), o) != sortedSegmentPoints.end()
                       : std::binary_search(sortedSegmentPoints.begin(), sortedSegmentPoints.end(), o));
          if (!known && InsertSorted(m_aSplitPoints, o) && splitIndexed) {
            QmgVector3d p;
            m_pOwner->GetPoint(o, p);
            if (o < 0x80000000u && std::isfinite(p.m_dX)) {
              lists.splitByX.emplace(p.m_dX, o);
            } else {
              splitIndexed = false;
              lists.splitByX.clear();
            }
          }
        }
      }
      // The face's split points against the record's segments: among those
      // whose box, grown by the tolerance, may hold the point when both are
      // many (a triangle cut by a fan of many faces), instead of all.
      const size_t recordSegments = record->m_aPoints.size() / 2;
      bool indexed = recordSegments >= kIndexedSegments && m_aSplitPoints.size() >= kIndexedSegments;
      if (indexed) {
        std::vector<QmgBox>& boxes = lists.segmentBoxes;
        boxes.clear();
        for (size_t k = 0; k < recordSegments; ++k) {
          const QmgVector3d& a = record->m_aPoints[2 * k];
          const QmgVector3d& b = record->m_aPoints[2 * k + 1];
          boxes.push_back(QmgBox(std::min(a.m_dX, b.m_dX), std::min(a.m_dY, b.m_dY), std::min(a.m_dZ, b.m_dZ),
                                 std::max(a.m_dX, b.m_dX), std::max(a.m_dY, b.m_dY), std::max(a.m_dZ, b.m_dZ)));
        }
        indexed = lists.segmentIndex.Build(boxes, tol, QmgBox(c[0].m_dX, c[0].m_dY, c[0].m_dZ, c[0].m_dX,
                                                              c[0].m_dY, c[0].m_dZ));
      }
      // Once the face's split points are many (a face cut by a fan of many
      // faces), the record's segments take those whose x lies within twice
      // the tolerance of the segments' x, in the list's order (ascending),
      // instead of every one: the segment search takes no other.
      if (!splitIndexed && m_aSplitPoints.size() >= kIndexedSegments && m_aSplitPoints.back() < 0x80000000u &&
          std::is_sorted(m_aSplitPoints.begin(), m_aSplitPoints.end())) {
        splitIndexed = true;
        lists.splitByX.clear();
        for (const uint32_t o : m_aSplitPoints) {
          QmgVector3d p;
          m_pOwner->GetPoint(o, p);
          if (!std::isfinite(p.m_dX)) splitIndexed = false;
          if (splitIndexed) lists.splitByX.emplace(p.m_dX, o);
        }
        if (!splitIndexed) lists.splitByX.clear();
      }
      const std::vector<uint32_t>* nearSplit = &m_aSplitPoints;
      double low = HUGE_VAL, high = -HUGE_VAL;
      if (splitIndexed)
        for (const QmgVector3d& point : record->m_aPoints) {
          low = std::min(low, point.m_dX);
          high = std::max(high, point.m_dX);
        }
      if (splitIndexed && std::isfinite(low) && std::isfinite(high) && low <= high &&
          lists.splitByX.size() == m_aSplitPoints.size()) {
        const double margin = 2.0 * tol + 1e-9 * (std::fabs(low) + std::fabs(high));
        lists.nearSplitPoints.clear();
        for (auto it = lists.splitByX.lower_bound(low - margin); it != lists.splitByX.end() && it->first <= high + margin;
             ++it)
          lists.nearSplitPoints.push_back(it->second);
        std::sort(lists.nearSplitPoints.begin(), lists.nearSplitPoints.end());
        nearSplit = &lists.nearSplitPoints;
      }
      for (const uint32_t o : *nearSplit) {
        QmgVector3d p;
        m_pOwner->GetPoint(o, p);
        uint32_t segment = 0;
        double distance = 0.0, f = 0.0;
        bool near = false;
        if (indexed && std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ)) {
          lists.segmentIndex.CollectNear(QmgBox(p.m_dX, p.m_dY, p.m_dZ, p.m_dX, p.m_dY, p.m_dZ), lists.nearSegments);
          near = record->FindSegmentNearAmong(lists.nearSegments, p, tol, segment, distance, f);
        } else {
          near = record->FindSegmentNear(p, tol, segment, distance, f);
        }
        if (near) splitPoints.push_back({p, o, static_cast<uint32_t>(m_iIndex), record->m_aFaces[segment]});
      }
    }
    if (created.GetCount() != 0)
      for (uint32_t s = 0; s + 1 < segmentPoints.GetCount(); s += 2) {
        const uint32_t a = segmentPoints[s], b = segmentPoints[s + 1];
        if (a != b && a != 0xFFFFFFFFu && b != 0xFFFFFFFFu)
          m_aCutSides.push_back((uint64_t{std::min(a, b)} << 32) | std::max(a, b));
      }
    if (created.GetCount() != 0 && solid.m_pEdgeMap != nullptr)
      AddPieceWires(c, source, firstPiece, segmentPoints, usedFaces, tol, cutWires);
    m_aPieceOf.resize(m_aTriangles.size(), piece);
    SegIntersect::GiveBack(record);
    m_aSegIntersects[i] = nullptr;
  }
  if (result != 0) {
    m_aPieceOf.clear();
    return result;
  }
  std::sort(m_aCutSides.begin(), m_aCutSides.end());
  m_aCutSides.erase(std::unique(m_aCutSides.begin(), m_aCutSides.end()), m_aCutSides.end());
  m_aClasses.assign(m_aTriangles.size(), kClassPending);
  std::fill(m_aClasses.begin(), m_aClasses.begin() + static_cast<std::ptrdiff_t>(unchanged), kClassNone);
  m_aCandidates.clear();
  m_aCandidateBoxes.clear();
  for (SegIntersect* record : m_aSegIntersects) SegIntersect::GiveBack(record);
  m_aSegIntersects.clear();
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated

namespace QmKernelTools::Boolean::Tessellated {

namespace {

// One edge of pending triangles with its users (triangle, corner the edge
// starts at) and the points inserted on it by parameter from m_uiFirst.
struct EdgePointRecord {
  uint32_t m_uiFirst = 0;
  uint32_t m_uiSecond = 0;
  int64_t m_aUsers[2][2] = {{-1, -1}, {-1, -1}};
  std::map<double, uint32_t> m_mPoints;
};

using Corner = std::pair<int64_t, int64_t>;

// pieceOf, when given, is the list of the cut candidate of each triangle:
// a triangle's fans take its entry.
void SplitTrianglesAtEdgePoints(const EdgePointRecord& record, std::vector<TriangleVertexIndices>& triangles,
                                std::vector<uint8_t>& classes, std::vector<uint32_t>* pieceOf,
                                std::map<Corner, Corner>& renames) {
  for (const auto& user : record.m_aUsers) {
    if (user[0] < 0) continue;
    Corner at(user[0], user[1]);
    for (size_t guard = 0; guard <= renames.size(); ++guard) {
      const auto found = renames.find(at);
      if (found == renames.end() || found->second == at) break;
      at = found->second;
    }
    const auto t = static_cast<uint32_t>(at.first);
    const int c = static_cast<int>(at.second), nx = (c + 1) % 3, pv = (c + 2) % 3;
    const uint32_t p[3] = {triangles[t].Point(0), triangles[t].Point(1), triangles[t].Point(2)};
    if (std::minmax(p[c], p[nx]) != std::minmax(record.m_uiFirst, record.m_uiSecond)) continue;
    std::vector<uint32_t> q;
    for (const auto& [f, offset] : record.m_mPoints) q.push_back(offset);
    if (p[c] != record.m_uiFirst) std::reverse(q.begin(), q.end());
    const auto firstNew = static_cast<int64_t>(triangles.size());
    uint32_t previous = p[c];
    for (const uint32_t point : q) {
      TriangleVertexIndices piece = triangles[t];
      piece.Point(0) = previous;
      piece.Point(1) = point;
      piece.Point(2) = p[pv];
      triangles.push_back(piece);
      classes.push_back(classes[t]);
      if (pieceOf != nullptr) pieceOf->push_back((*pieceOf)[t]);
      previous = point;
    }
    triangles[t].Point(0) = q.back();
    triangles[t].Point(1) = p[nx];
    triangles[t].Point(2) = p[pv];
    renames[Corner(at.first, nx)] = Corner(at.first, 1);
    renames[Corner(at.first, pv)] = Corner(firstNew, 2);
  }
}

}  // namespace

bool FaceTriangle::IsVertexOfPendingTriangle(uint32_t offset) const {
  for (size_t t = 0; t < m_aTriangles.size(); ++t)
    if (t < m_aClasses.size() && m_aClasses[t] == kClassPending)
      for (int c = 0; c < 3; ++c)
        if (m_aTriangles[t].Point(c) == offset) return true;
  return false;
}

void FaceTriangle::InsertEdgePoints(const std::vector<QmgVector3d>& points, double tol) {
  std::vector<std::pair<uint32_t, QmgVector3d>> taken;
  // Whether a point the pool holds is a corner of a pending triangle: for
  // a few points the triangles are looked through, for more their corners
  // are sorted once (when a point is first found).
  constexpr size_t kLookedThrough = 8;
  std::vector<uint32_t> pendingCorners;
  bool gathered = false;
  auto isPendingCorner = [&](uint32_t offset) {
    const auto pending = [&](size_t t) { return t < m_aClasses.size() && m_aClasses[t] == kClassPending; };
    if (points.size() <= kLookedThrough) {
      for (size_t t = 0; t < m_aTriangles.size(); ++t)
        if (pending(t) && (m_aTriangles[t].Point(0) == offset || m_aTriangles[t].Point(1) == offset ||
                           m_aTriangles[t].Point(2) == offset))
          return true;
      return false;
    }
    if (!gathered) {
      gathered = true;
      for (size_t t = 0; t < m_aTriangles.size(); ++t)
        if (pending(t))
          for (int c = 0; c < 3; ++c) pendingCorners.push_back(m_aTriangles[t].Point(c));
      std::sort(pendingCorners.begin(), pendingCorners.end());
    }
    return std::binary_search(pendingCorners.begin(), pendingCorners.end(), offset);
  };
  for (const QmgVector3d& point : points) {
    uint32_t offset = 0;
    if (m_pOwner->m_pPool->FindPoint(point, tol, offset)) {
      if (isPendingCorner(offset)) continue;
    } else {
      offset = m_pOwner->m_pPool->AddPoint(point);
    }
    taken.emplace_back(offset, point);
  }
  if (taken.empty()) return;
  m_aClasses.resize(m_aTriangles.size(), kClassNone);
  std::vector<EdgePointRecord> records;
  std::map<std::pair<uint32_t, uint32_t>, size_t> byEdge;
  for (uint32_t t = 0; t < m_aTriangles.size(); ++t) {
    if (m_aClasses[t] != kClassPending) continue;
    for (int j = 0; j < 3; ++j) {
      const auto edge = std::minmax(m_aTriangles[t].Point(j), m_aTriangles[t].Point(kNextCorner[j]));
      const auto [at, fresh] = byEdge.emplace(edge, records.size());
      if (fresh) {
        records.emplace_back();
        records.back().m_uiFirst = edge.first;
        records.back().m_uiSecond = edge.second;
        records.back().m_aUsers[0][0] = t;
        records.back().m_aUsers[0][1] = j;
      } else if (records[at->second].m_aUsers[1][0] < 0) {
        records[at->second].m_aUsers[1][0] = t;
        records[at->second].m_aUsers[1][1] = j;
      }
    }
  }
  std::vector<bool> used(taken.size(), false);
  for (EdgePointRecord& record : records) {
    QmgVector3d a, b;
    m_pOwner->GetPoint(record.m_uiFirst, a);
    m_pOwner->GetPoint(record.m_uiSecond, b);
    for (size_t i = 0; i < taken.size(); ++i) {
      if (used[i]) continue;
      const QmgVector3d& p = taken[i].second;
      if (p.m_dX < std::min(a.m_dX, b.m_dX) - tol || p.m_dX > std::max(a.m_dX, b.m_dX) + tol ||
          p.m_dY < std::min(a.m_dY, b.m_dY) - tol || p.m_dY > std::max(a.m_dY, b.m_dY) + tol ||
          p.m_dZ < std::min(a.m_dZ, b.m_dZ) - tol || p.m_dZ > std::max(a.m_dZ, b.m_dZ) + tol)
        continue;
      double d = 0.0, f = 0.0;
      if (QmKGeomDistancePointToLine(a, b, p, &d, &f, nullptr) != 0 || d > tol) continue;
      // A point at an end of the edge is no point inside it.
      if ((p - a).SquaredLength() >= tol * tol && (p - b).SquaredLength() >= tol * tol && f > 0.0 && f < 1.0)
        record.m_mPoints.emplace(f, taken[i].first);
      used[i] = true;
    }
  }
  std::map<Corner, Corner> renames;
  if (m_aPieceOf.size() != m_aTriangles.size()) m_aPieceOf.clear();
  std::vector<uint32_t>* pieceOf = m_aPieceOf.empty() ? nullptr : &m_aPieceOf;
  for (const EdgePointRecord& record : records)
    if (!record.m_mPoints.empty()) SplitTrianglesAtEdgePoints(record, m_aTriangles, m_aClasses, pieceOf, renames);
}

}  // namespace QmKernelTools::Boolean::Tessellated
