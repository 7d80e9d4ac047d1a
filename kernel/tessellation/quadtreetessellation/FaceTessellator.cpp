#include "tessellation/quadtreetessellation/FaceTessellator.h"

#include "tessellation/quadtreetessellation/FaceTriangleRefinement.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "graphic/ComputeAngleBetweenVectors.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/quadtreetessellation/AdaptiveSurfaceTessellator.h"
#include "tessellation/quadtreetessellation/BandEdgeFlips.h"
#include "tessellation/quadtreetessellation/BandStrip.h"
#include "tessellation/quadtreetessellation/BandSweep.h"
#include "tessellation/quadtreetessellation/CollapsedCellTriangulation.h"
#include "tessellation/quadtreetessellation/CellBucketGrid.h"
#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"
#include "tessellation/quadtreetessellation/SeamJoinedLoops.h"
#include "tessellation/triangulate_ear_clipping/TessellationDumps.h"
#include "topology/IFace.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

namespace kernel::tessellation::quadtreetessellation {

using Kernel::Topology::ICoEdge;
using triangulate_ear_clipping::EarClipping;
using triangulate_ear_clipping::Polyline2d;

namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/face_tessellator";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

// The co-edges of a loop whose edges have a tessellation (a degenerate
// edge at a pole has none: it adds no point to the face).
CoEdgeList TessellatedCoEdges(const QmLoop& loop, const EdgeTessellationMap& edges) {
  CoEdgeList out;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    ICoEdge* c = loop.GetCoEdge(i);
    if (c == nullptr || c->GetEdge() == nullptr) continue;
    const auto it = edges.find(c->GetEdge());
    if (it != edges.end() && it->second.Find(*c) != nullptr) out.push_back(c);
  }
  return out;
}

bool Overlap(const QmgDomain& a, const QmgDomain& b, double margin) {
  return !(a.m_max.m_dX + margin < b.m_min.m_dX || b.m_max.m_dX + margin < a.m_min.m_dX ||
           a.m_max.m_dY + margin < b.m_min.m_dY || b.m_max.m_dY + margin < a.m_min.m_dY);
}

// The share of its shorter side within which a loop segment passing a
// cell cuts it.
constexpr double kCellClearance = 0.01;

double CellSide(const QmgDomain& box) {
  return std::min(box.m_max.m_dX - box.m_min.m_dX, box.m_max.m_dY - box.m_min.m_dY);
}

bool InBox(const QmgDomain& box, const QmgVector2d& p, double margin) {
  return p.m_dX >= box.m_min.m_dX - margin && p.m_dX <= box.m_max.m_dX + margin && p.m_dY >= box.m_min.m_dY - margin &&
         p.m_dY <= box.m_max.m_dY + margin;
}

// The inside test of a poly loop (inside or within 1e-12 of it, as
// PolyLoop::Contains) with the loop's segments kept in rows of v: a point
// is tested against the segments whose v range reaches its row only, which
// are all the segments a ray along u from it can cross or that can lie
// within the tolerance of it.
class LoopRows {
 public:
  LoopRows(const PolyLoop& loop, const triangulate_ear_clipping::PointAccessor2d& accessor)
      : m_loop(loop), m_accessor(accessor), m_grid(SegmentRows(loop, accessor)) {}

  bool Contains(const QmgVector2d& p) {
    const QmgDomain& box = m_loop.box;
    if (box.IsEmpty() || p.m_dX < box.m_min.m_dX || p.m_dX > box.m_max.m_dX || p.m_dY < box.m_min.m_dY ||
        p.m_dY > box.m_max.m_dY)
      return false;
    if (!Polyline2d(&m_loop.loop, m_accessor).IsClosed()) return false;
    constexpr double kTolerance = 1e-12;
    m_grid.Query(QmgDomain(0.0, p.m_dY, 0.0, p.m_dY), kTolerance, m_near);
    bool inside = false;
    for (const uint32_t i : m_near) {
      const QmgVector2d& a = m_accessor(m_loop.loop[i]);
      const QmgVector2d& b = m_accessor(m_loop.loop[i + 1]);
      if (QmKGeomSquaredDistancePointSegment2d(a, b, p) <= kTolerance * kTolerance) return true;
      if ((a.m_dY > p.m_dY) != (b.m_dY > p.m_dY)) {
        const double x = (p.m_dY - a.m_dY) * (b.m_dX - a.m_dX) / (b.m_dY - a.m_dY) + a.m_dX;
        if (x > p.m_dX) inside = !inside;
      }
    }
    return inside;
  }

 private:
  // Segment i (loop points i and i + 1) as the v range it spans.
  static std::vector<QmgDomain> SegmentRows(const PolyLoop& loop,
                                            const triangulate_ear_clipping::PointAccessor2d& accessor) {
    std::vector<QmgDomain> rows;
    for (size_t i = 0; i + 1 < loop.loop.size(); ++i) {
      const double a = accessor(loop.loop[i]).m_dY, b = accessor(loop.loop[i + 1]).m_dY;
      rows.emplace_back(0.0, std::min(a, b), 0.0, std::max(a, b));
    }
    return rows;
  }

  const PolyLoop& m_loop;
  triangulate_ear_clipping::PointAccessor2d m_accessor;
  CellBucketGrid m_grid;
  std::vector<uint32_t> m_near;
};

void NormalsFromPoints(FaceTriangles& triangles, size_t from) {
  for (size_t i = from; i < triangles.size(); ++i) {
    const auto& p = triangles[i].GetPointIndices();
    triangles[i].SetNormalIndices(p[0], p[1], p[2]);
  }
}
}  // namespace

triangulate_ear_clipping::PointAccessor2d FaceTessellator::Accessor() const {
  const PoolOfEvaluatedSurfacePoint* pool = &pointPool;
  return [pool](uint32_t i) -> const QmgVector2d& { return (*pool)[i].uv; };
}

int32_t FaceTessellator::Prepare(const Kernel::Topology::IFace& face, uint8_t orientation,
                                 EdgeTessellationMap& edges) {
  sameSense = orientation != 0 ? 1 : 0;
  m_pSurface = face.GetSurface();
  QmgDomain box;
  if (const int32_t s = ComputeUVDomain(face, edges, box); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = SetPoolTolerance(box); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = BuildPolyLoops(face, edges); s != 0) return Traced(s, __LINE__);
  // Two loops of one period each (a band without seam edge) become one
  // loop cut across the band; the tree then covers that loop's box, as it
  // covers the domain of a band with a seam edge.
  int joined = -1;
  if (const int32_t s = SeamJoinedLoops::Apply(polyLoops, pointPool, *face.GetSurface(), parameters.chordHeight,
                                               sameSense != 0, joined);
      s != 0)
    return Traced(s, __LINE__);
  if (joined >= 0) box = polyLoops[0].box;
  m_oTreeBox = box;
  m_iBandRound = 0;
  bandRoundKept = 0;
  m_uiLoopPoints = pointPool.Size();
  if (const int32_t s = BuildQuadTree(*face.GetSurface(), box); s != 0) return Traced(s, __LINE__);
  return 0;
}

int32_t FaceTessellator::ComputeUVDomain(const Kernel::Topology::IFace& face, const EdgeTessellationMap& edges,
                                         QmgDomain& box) {
  box = QmgDomain();
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Traced(200, __LINE__);
  box = surface->GetDomain();
  if (face.GetLoops().m_uiCount == 0) {
    // A face without loops is its surface's whole domain, when that is
    // bounded (12345 marks an unbounded direction).
    const double limit = 12345.0;
    const bool bounded = !box.IsEmpty() && std::fabs(box.m_min.m_dX) < limit && std::fabs(box.m_max.m_dX) < limit &&
                         std::fabs(box.m_min.m_dY) < limit && std::fabs(box.m_max.m_dY) < limit;
    return bounded ? 0 : 20;
  }
  QmgDomain loops;
  for (uint32_t l = 0; l < face.GetLoops().m_uiCount; ++l)
    if (const QmLoop* loop = face.GetLoops().m_pData[l].Get(); loop != nullptr)
      ExtendUVBox(edges, TessellatedCoEdges(*loop, edges), loops);
  // A loop round a pole inside the face: the face reaches up to the pole.
  m_oPoleClosing = PoleClosingPath::Find(face, edges);
  if (!m_oPoleClosing.IsEmpty() && !loops.IsEmpty()) {
    double& low = m_oPoleClosing.axis == 0 ? loops.m_min.m_dY : loops.m_min.m_dX;
    double& high = m_oPoleClosing.axis == 0 ? loops.m_max.m_dY : loops.m_max.m_dX;
    low = std::min(low, m_oPoleClosing.pole);
    high = std::max(high, m_oPoleClosing.pole);
  }
  if (!loops.IsEmpty()) {
    const double du = 0.05 * (loops.m_max.m_dX - loops.m_min.m_dX);
    const double dv = 0.05 * (loops.m_max.m_dY - loops.m_min.m_dY);
    loops = QmgDomain(loops.m_min.m_dX - du, loops.m_min.m_dY - dv, loops.m_max.m_dX + du, loops.m_max.m_dY + dv);
  }
  if (!box.IsEmpty() && !loops.IsEmpty()) {
    // A side at the value that marks an unbounded direction (planes,
    // cylinders, cones) bounds nothing: loops may lie beyond it.
    const auto unbounded = [](double side) { return std::fabs(side) == kQmgUnboundedParameter; };
    if (unbounded(box.m_min.m_dX)) box.m_min.m_dX = std::min(box.m_min.m_dX, loops.m_min.m_dX);
    if (unbounded(box.m_min.m_dY)) box.m_min.m_dY = std::min(box.m_min.m_dY, loops.m_min.m_dY);
    if (unbounded(box.m_max.m_dX)) box.m_max.m_dX = std::max(box.m_max.m_dX, loops.m_max.m_dX);
    if (unbounded(box.m_max.m_dY)) box.m_max.m_dY = std::max(box.m_max.m_dY, loops.m_max.m_dY);
    const QmgDomain both(std::max(box.m_min.m_dX, loops.m_min.m_dX), std::max(box.m_min.m_dY, loops.m_min.m_dY),
                         std::min(box.m_max.m_dX, loops.m_max.m_dX), std::min(box.m_max.m_dY, loops.m_max.m_dY));
    if (!both.IsEmpty()) {
      box = both;
      return 0;
    }
  } else {
    box = QmgDomain();
  }
  return Traced(-1, __LINE__);
}

int32_t FaceTessellator::SetPoolTolerance(const QmgDomain& box) {
  const double d = std::min(box.m_max.m_dX - box.m_min.m_dX, box.m_max.m_dY - box.m_min.m_dY);
  const double tolerance = std::clamp(d * 1e-6, 1e-10, 0.001);
  if (const int32_t s = pointPool.SetTolerance(tolerance); s != 0) return Traced(s, __LINE__);
  return 0;
}

int32_t FaceTessellator::BuildPolyLoops(const Kernel::Topology::IFace& face, EdgeTessellationMap& edges) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Traced(200, __LINE__);
  const auto& loops = face.GetLoops();
  const uint32_t n = loops.m_uiCount;
  polyLoops.clear();
  if (n == 0) return 0;  // the whole domain
  uint32_t outer = face.GetOuterLoopIndex();
  if (outer == 0xFFFFu) {
    // No outer loop is named (a face on a closed surface bounded by its
    // seams): the loop of the largest UV extent bounds the face.
    double largest = -1.0;
    for (uint32_t l = 0; l < n; ++l) {
      const QmLoop* loop = loops.m_pData[l].Get();
      if (loop == nullptr) continue;
      QmgDomain box;
      ExtendUVBox(edges, TessellatedCoEdges(*loop, edges), box);
      if (box.IsEmpty()) continue;
      const double extent = (box.m_max.m_dX - box.m_min.m_dX) * (box.m_max.m_dY - box.m_min.m_dY);
      if (extent > largest) {
        largest = extent;
        outer = l;
      }
    }
  }
  if (outer >= n) return 20;
  polyLoops.clear();
  polyLoops.reserve(n);
  for (uint32_t k = 0; k <= n; ++k) {
    const uint32_t l = k == 0 ? outer : k - 1;
    if (k != 0 && l == outer) continue;
    const QmLoop* loop = loops.m_pData[l].Get();
    if (loop == nullptr) return Traced(20, __LINE__);
    // A loop on degenerate edges only (a point at a pole) bounds nothing.
    if (loop->GetCoEdgeCount() > 0 && TessellatedCoEdges(*loop, edges).empty()) continue;
    if (const int32_t s = BuildPolyLoop(*loop, edges, *surface); s != 0) return Traced(s, __LINE__);
  }
  return 0;
}

int32_t FaceTessellator::BuildPolyLoop(const QmLoop& loop, EdgeTessellationMap& edges, const QmgSurface& surface) {
  PolyLoop poly(pointPool);
  if (loop.GetCoEdgeCount() == 0) return 20;
  const CoEdgeList coEdges = TessellatedCoEdges(loop, edges);
  const size_t n = coEdges.size();
  if (n == 0) return 20;
  const auto recordOf = [&](const ICoEdge* c) -> EdgeTessellation& { return edges.at(c->GetEdge()); };
  const auto append = [&](const ICoEdge* c) {
    EdgeTessellation& record = recordOf(c);
    return poly.AppendCoEdge(*record.Find(*c), record.points, c->GetUVOrientation() == 1, c->GetOrientation() == 1,
                             surface);
  };
  for (size_t i = 0; i < n; ++i) {
    const ICoEdge* current = coEdges[i];
    const ICoEdge* previous = coEdges[(i + n - 1) % n];
    if (const int32_t s = EdgeTessellation::JoinCoEdges(recordOf(current), *current, *previous, surface,
                                                        recordOf(previous), 1e-6);
        s != 0)
      return Traced(s, __LINE__);
    if (i > 0)
      if (const int32_t s = append(previous); s != 0) return Traced(s, __LINE__);
  }
  if (const int32_t s = append(coEdges[n - 1]); s != 0) return Traced(s, __LINE__);
  // The face's only loop round a pole: closed along the seam and the pole.
  if (const int32_t s = m_oPoleClosing.Apply(poly, pointPool, surface, parameters.chordHeight); s != 0)
    return Traced(s, __LINE__);
  if (const int32_t s = poly.Close(); s != 0) return Traced(s, __LINE__);
  polyLoops.push_back(std::move(poly));
  return 0;
}

int32_t FaceTessellator::BuildQuadTree(const QmgSurface& surface, const QmgDomain& box) {
  if (box.IsEmpty()) return 20;
  if (box.m_max.m_dX - box.m_min.m_dX < 1e-12 || box.m_max.m_dY - box.m_min.m_dY < 1e-12) {
    quadTree = std::make_unique<QuadTree>(pointPool, surface);
    return 0;
  }
  const AdaptiveSurfaceTessellator tessellator(surface, box, kInitialCornerNormalTolerance);
  // A face closed round a pole is meshed along the pole's row of
  // parameters by the band, which takes the cells there as they come from
  // halving both ways.
  QuadTreeTessellationParameters treeParameters = parameters;
  treeParameters.splitOneWay = m_oPoleClosing.IsEmpty();
  if (polyLoops.empty()) {
    if (const int32_t s = tessellator.BuildQuadTree(treeParameters, pointPool, quadTree); s != 0)
      return Traced(s, __LINE__);
    return 0;
  }
  // A cell no loop segment's box comes near lies on one side of every
  // loop: it is discarded when its centre is outside the outer loop or in
  // a hole, as ClassifyCells will find, and kept with the cells it is split
  // into otherwise.
  const auto accessor = Accessor();
  std::vector<QmgDomain> segments;
  std::vector<double> lengths;  // in space
  for (const PolyLoop& loop : polyLoops)
    for (size_t i = 0; i + 1 < loop.loop.size(); ++i) {
      const QmgVector2d& a = accessor(loop.loop[i]);
      const QmgVector2d& b = accessor(loop.loop[i + 1]);
      segments.emplace_back(std::min(a.m_dX, b.m_dX), std::min(a.m_dY, b.m_dY), std::max(a.m_dX, b.m_dX),
                            std::max(a.m_dY, b.m_dY));
      const QmgVector3d along = pointPool[loop.loop[i + 1]].point - pointPool[loop.loop[i]].point;
      lengths.push_back(std::sqrt(along.SquaredLength()));
    }
  CellBucketGrid near(segments);
  std::vector<uint32_t> found;
  std::vector<LoopRows> rows;
  rows.reserve(polyLoops.size());
  for (const PolyLoop& loop : polyLoops) rows.emplace_back(loop, accessor);
  const double margin = pointPool.GetTolerance();
  const CellDiscardTest discarded = [&](const QmgDomain& cell) {
    near.Query(cell, margin, found);
    for (const uint32_t k : found)
      if (Overlap(segments[k], cell, margin)) return 0;
    const QmgVector2d centre(0.5 * (cell.m_min.m_dX + cell.m_max.m_dX), 0.5 * (cell.m_min.m_dY + cell.m_max.m_dY));
    if (!rows[0].Contains(centre)) return 1;
    for (size_t h = 1; h < rows.size(); ++h)
      if (rows[h].Contains(centre)) return 1;
    return kCellKeptClear;
  };
  // Once the band met with the tree's own cells failed or strayed beyond
  // the chord height, the cells the loops cross are halved until no side of
  // theirs in space is longer than kBandCellFactors[round - 1] times the
  // longest loop segment in their box: the inner cells then reach up to
  // the loops, and the band between is narrow.
  const CellSplitTest forced = [&](const QmgDomain& cell, const QmgVector3d corners[4]) {
    near.Query(cell, margin, found);
    double longest = 0.0;
    for (const uint32_t k : found)
      if (Overlap(segments[k], cell, margin)) longest = std::max(longest, lengths[k]);
    if (!(longest > 0.0)) return -1;
    const double bound = kBandCellFactors[m_iBandRound - 1] * longest;
    const auto side = [&](int a, int b) { return std::sqrt((corners[b] - corners[a]).SquaredLength()); };
    const bool alongU = std::max(side(0, 1), side(2, 3)) > bound;
    const bool alongV = std::max(side(0, 2), side(1, 3)) > bound;
    return alongU && alongV ? 2 : alongU ? 0 : alongV ? 1 : -1;
  };
  // Cells under the boxes of triangles an earlier mesh left beyond the
  // chord height are halved across their longer side in space while it is
  // more than kHotCellRatio times the other (a cell long and narrow across
  // a steep slope, triangulated along its length).
  CellBucketGrid hot(m_aHotBoxes);
  std::vector<uint32_t> under;
  const CellSplitTest combined = [&](const QmgDomain& cell, const QmgVector3d corners[4]) {
    const int band = m_iBandRound > 0 ? forced(cell, corners) : -1;
    hot.Query(cell, 0.0, under);
    bool beneath = false;
    for (const uint32_t k : under) beneath = beneath || Overlap(m_aHotBoxes[k], cell, 0.0);
    if (!beneath) return band;
    const auto side = [&](int a, int b) { return std::sqrt((corners[b] - corners[a]).SquaredLength()); };
    const double alongU = std::max(side(0, 1), side(2, 3)), alongV = std::max(side(0, 2), side(1, 3));
    // A side collapsed in space (a pole's row) has no width to keep to.
    if (!(std::min(alongU, alongV) > 0.0)) return band;
    const int across = alongU > kHotCellRatio * alongV ? 0 : alongV > kHotCellRatio * alongU ? 1 : -1;
    return band < 0 ? across : across < 0 || across == band ? band : 2;
  };
  const bool forcing = m_iBandRound > 0 || !m_aHotBoxes.empty();
  if (const int32_t s = tessellator.BuildQuadTree(treeParameters, pointPool, quadTree, discarded,
                                                  forcing ? combined : CellSplitTest());
      s != 0)
    return Traced(s, __LINE__);
  return 0;
}

int32_t FaceTessellator::ClassifyCells() {
  if (polyLoops.empty() || !quadTree) return 0;
  QuadTree& tree = *quadTree;
  const auto accessor = Accessor();
  std::ostringstream dump;
  const bool dumping = TessellationDumpSwitch(TessellationDump::kQuadTreeCells);
  // A loop point within the pool's quantum of a cell touches it: the pool
  // takes UVs that close for one point, so a loop point can be a corner of
  // the cell while its UV lies a rounding step outside the box made from
  // the cell's other corners (UV curves evaluated as B-splines give such
  // steps). Left uncut, that cell's side runs a rounding step from the
  // loop and the band between them has no width to triangulate.
  const double margin = pointPool.GetTolerance();
  // Loops crossing cells. A bucket grid over the inner cells hands each
  // segment the cells near it, so the work goes with the segments and the
  // cells they cross rather than with every pair. The cells a polyline cuts
  // are cut in the order they stand in the inner list, as a walk of the list
  // would meet them, so the lists come out the same.
  std::vector<QmgDomain> boxes(tree.cells.size());
  std::vector<QmgDomain> innerBoxes;
  innerBoxes.reserve(tree.innerCells.size());
  std::vector<uint32_t> listed(tree.innerCells);
  for (const uint32_t c : listed) {
    boxes[c] = tree.cells[c].GetBox(pointPool);
    innerBoxes.push_back(boxes[c]);
  }
  constexpr size_t kNotInner = static_cast<size_t>(-1);
  std::vector<size_t> slot(tree.cells.size(), kNotInner);
  for (size_t i = 0; i < tree.innerCells.size(); ++i) slot[tree.innerCells[i]] = i;
  // A segment passing a cell within a hundredth of its shorter side cuts
  // it too: left inner, the cell's corner or side would stand that close
  // to the loop and the band between them would take slivers across its
  // width, which turn over on a curved surface.
  double reach = margin;
  for (const QmgDomain& box : innerBoxes)
    if (!box.IsEmpty()) reach = std::max(reach, kCellClearance * CellSide(box));
  CellBucketGrid grid(innerBoxes);
  std::vector<uint32_t> near;
  std::vector<uint8_t> hitNow(tree.cells.size(), 0);
  for (const PolyLoop& loop : polyLoops) {
    for (const std::vector<uint32_t>& polyline : loop.polylines) {
      const Polyline2d view(&polyline, accessor);
      if (dumping) view.Write(dump, "coedge");
      if (polyline.size() < 2) continue;
      const QmgDomain pbox = view.BoundingBox();
      std::vector<uint32_t> cut;
      for (size_t k = 1; k < polyline.size(); ++k) {
        const QmgVector2d& p = accessor(polyline[k - 1]);
        const QmgVector2d& q = accessor(polyline[k]);
        grid.QuerySegment(p, q, reach, near);
        for (const uint32_t at : near) {
          const uint32_t c = listed[at];
          if (slot[c] == kNotInner || hitNow[c] != 0) continue;
          const QmgDomain& cbox = boxes[c];
          const double clearance = std::max(margin, kCellClearance * CellSide(cbox));
          if (cbox.IsEmpty() || !Overlap(cbox, pbox, clearance)) continue;
          bool hit = InBox(cbox, q, margin);
          double t1 = 0.0, t2 = 0.0;
          // So does a segment: one along a side of the cell a rounding step
          // outside it (the seam side of a face bounded by its seams) cuts it.
          const QmgDomain grown(cbox.m_min.m_dX - clearance, cbox.m_min.m_dY - clearance,
                                cbox.m_max.m_dX + clearance, cbox.m_max.m_dY + clearance);
          if (!hit && grown.IntersectLine(p, QmgVector2d(q.m_dX - p.m_dX, q.m_dY - p.m_dY), &t1, &t2))
            hit = (t1 >= 0.0 && t1 <= 1.0) || (t2 >= 0.0 && t2 <= 1.0) || t1 * t2 <= 0.0;
          if (hit) {
            hitNow[c] = 1;
            cut.push_back(c);
          }
        }
      }
      std::sort(cut.begin(), cut.end(), [&](uint32_t a, uint32_t b) { return slot[a] < slot[b]; });
      for (const uint32_t c : cut) {
        hitNow[c] = 0;
        // A cut moves the last inner cell into the freed place.
        const size_t at = slot[c];
        tree.MarkCellCut(c);
        slot[c] = kNotInner;
        if (at < tree.innerCells.size()) slot[tree.innerCells[at]] = at;
      }
    }
  }
  // Cells outside the outer loop, then cells in holes: each centre is
  // tested against the loop segments of its row only.
  std::vector<LoopRows> rows;
  rows.reserve(polyLoops.size());
  for (const PolyLoop& loop : polyLoops) rows.emplace_back(loop, accessor);
  std::vector<uint32_t> outside;
  for (const uint32_t c : tree.innerCells)
    if (!rows[0].Contains(tree.cells[c].centre)) outside.push_back(c);
  for (const uint32_t c : outside) tree.MarkCellCut(c);
  if (polyLoops.size() >= 2) {
    std::vector<uint32_t> inHoles;
    for (const uint32_t c : tree.innerCells)
      for (size_t h = 1; h < polyLoops.size(); ++h)
        if (rows[h].Contains(tree.cells[c].centre)) {
          inHoles.push_back(c);
          break;
        }
    for (const uint32_t c : inHoles) tree.MarkCellCut(c);
  }
  if (dumping) {
    for (const uint32_t c : tree.innerCells) {
      std::vector<uint32_t> polygon;
      tree.cells[c].GetPolygon(tree.boundaryLines, polygon);
      Polyline2d(&polygon, accessor).Write(dump, "cell");
    }
    WriteTessellationDump(TessellationDump::kQuadTreeCells, "qm_quadtree_cells_", dump.str());
  }
  return 0;
}

int32_t FaceTessellator::MarkUsedPoints() {
  UsedPointBits bits;
  bits.Resize(pointPool.Size());
  for (const PolyLoop& loop : polyLoops) loop.MarkUsedPoints(bits);
  if (quadTree)
    for (size_t l = 0; l < quadTree->boundaryLines.Size(); ++l)
      quadTree->boundaryLines[static_cast<uint32_t>(l)].MarkUsedPoints(bits);
  if (const int32_t s = pointPool.SetUsedPoints(bits); s != 0) return Traced(s, __LINE__);
  return 0;
}

int32_t FaceTessellator::TriangulateInnerCells(FaceTriangles& triangles) {
  triangles.clear();
  if (!quadTree) return 0;
  triangles.reserve(2 * quadTree->innerCells.size());
  const size_t firstNew = pointPool.Size();
  for (const uint32_t c : quadTree->innerCells)
    if (const int32_t s = TriangulateCell(quadTree->cells[c], triangles); s != 0) return Traced(s, __LINE__);
  // The centres of the collapsed cells' fans are the face's points.
  pointPool.MarkUsedFrom(firstNew);
  return 0;
}

int32_t FaceTessellator::TriangulateCell(const QuadCell& cell, FaceTriangles& triangles) {
  // The cells' polygons one after the other in one buffer.
  std::vector<uint32_t>& polygon = m_aCellPolygon;
  cell.GetPolygon(quadTree->boundaryLines, polygon);
  const bool collapsed = HasCollapsedSide(cell, pointPool);
  if (polygon.size() == 5 && polygon.front() == polygon.back() && !collapsed) {
    // A cell with no point along its sides (B to C across it, as ear
    // clipping its rectangle would take them): its two triangles, as the
    // polygon runs.
    using QmKernel::Tessellation::TriangleIndices;
    const size_t from = triangles.size();
    triangles.push_back(TriangleIndices(0, TriangleIndices::kNone, polygon[3], polygon[0], polygon[1]));
    triangles.push_back(TriangleIndices(0, TriangleIndices::kNone, polygon[1], polygon[2], polygon[3]));
    NormalsFromPoints(triangles, from);
    return 0;
  }
  EarClipping clipper(Accessor());
  FaceTriangles& made = m_aCellTriangles;
  if (const int32_t s = clipper.Triangulate(polygon, made); s != 0) return Traced(s, __LINE__);
  if (m_pSurface != nullptr && collapsed && HasFlatOrTurnedTriangle(cell, made, pointPool)) {
    // A side collapsed in space, where the parameter-space clipping joined
    // points on one line or along a side curving into the collapsed point:
    // a fan from the cell's centre instead.
    uint32_t centre = 0;
    if (const int32_t s = pointPool.AddPoint(cell.centre, *m_pSurface, centre, 1e-6); s != 0) return Traced(s, __LINE__);
    FanCollapsedCell(cell, polygon, centre, pointPool, made);
  }
  NormalsFromPoints(made, 0);
  triangles.insert(triangles.end(), made.begin(), made.end());
  return 0;
}

double FaceTessellator::NormalDeviationQuality(uint32_t a, uint32_t b, uint32_t c) const {
  const QmgVector3d& na = pointPool[a].normal;
  const QmgVector3d& nb = pointPool[b].normal;
  const QmgVector3d& nc = pointPool[c].normal;
  const QmgVector3d mean = (na + nb + nc) * (1.0 / 3.0);
  double largest = 0.0;
  for (const QmgVector3d* n : {&na, &nb, &nc}) {
    double angle = 0.0;
    if (ComputeAngleBetweenVectors(mean, *n, angle) != 0 || !std::isfinite(angle)) angle = 0.0;
    largest = std::max(largest, angle);
  }
  constexpr double kPi = 3.14159265358979323846;
  return (kPi - largest) / kPi;
}

double FaceTessellator::BandEarQuality(uint32_t a, uint32_t b, uint32_t c) const {
  // The shape: 4 sqrt(3) area / the sum of the squared sides, 1 for an
  // equilateral triangle and 0 for a flat one, the better of its shape in
  // space and in the parameters. A band clipped by the normals alone takes
  // long slivers along a row of cells, which lie far from the surface and
  // which no split keeps.
  const auto shape = [](const QmgVector3d& pa, const QmgVector3d& pb, const QmgVector3d& pc) {
    const double sides = (pb - pa).SquaredLength() + (pc - pb).SquaredLength() + (pa - pc).SquaredLength();
    const double twiceArea = std::sqrt((pb - pa).Cross(pc - pa).SquaredLength());
    return sides > 0.0 ? 2.0 * std::sqrt(3.0) * twiceArea / sides : 0.0;
  };
  const auto flat = [this](uint32_t i) { return QmgVector3d(pointPool[i].uv.m_dX, pointPool[i].uv.m_dY, 0.0); };
  const double inSpace = shape(pointPool[a].point, pointPool[b].point, pointPool[c].point);
  const double inParameters = shape(flat(a), flat(b), flat(c));
  const double quality = NormalDeviationQuality(a, b, c) * std::max(inSpace, inParameters);
  // An ear whose middle lies farther from the surface than the chord
  // height (three points along one curved side of the face: a chord across
  // the curve, shaped well in space but flat in the parameters) comes after
  // every ear that lies on the surface: the band has no point inside, and
  // no split of such a triangle's inner edges reaches the surface.
  if (m_pSurface != nullptr && parameters.chordHeight > 0.0) {
    const QmgVector2d uv((pointPool[a].uv.m_dX + pointPool[b].uv.m_dX + pointPool[c].uv.m_dX) / 3.0,
                         (pointPool[a].uv.m_dY + pointPool[b].uv.m_dY + pointPool[c].uv.m_dY) / 3.0);
    const QmgVector3d middle = (pointPool[a].point + pointPool[b].point + pointPool[c].point) * (1.0 / 3.0);
    QmgVector3d on;
    const double chord2 = parameters.chordHeight * parameters.chordHeight;
    if (m_pSurface->EvaluatePoint(uv, &on) == 0 && (on - middle).SquaredLength() > chord2) return quality - 1.0;
    // So does an ear whose new side (a to c, the ring's next diagonal) has
    // its middle beyond the chord height: a fan from a corner of a curved
    // side to points along it keeps its middle near the surface, while its
    // last side spans the whole curve.
    const QmgVector2d side(0.5 * (pointPool[a].uv.m_dX + pointPool[c].uv.m_dX),
                           0.5 * (pointPool[a].uv.m_dY + pointPool[c].uv.m_dY));
    if (m_pSurface->EvaluatePoint(side, &on) == 0 &&
        (on - (pointPool[a].point + pointPool[c].point) * 0.5).SquaredLength() > chord2)
      return quality - 1.0;
  }
  return quality;
}


int32_t FaceTessellator::TriangulateBand(FaceTriangles& triangles) {
  // Without loops the cells cover the whole face: there is no band.
  if (polyLoops.empty()) return 0;
  std::vector<std::vector<uint32_t>> regions;
  if (quadTree)
    if (const int32_t s = quadTree->GetRegionLoops(regions); s != 0) return Traced(s, __LINE__);
  EarClipping clipper(Accessor());
  // Round a pole the band's triangles fan out from the pole's row of
  // parameters, one point in space, where a triangle along that row has
  // no shape and one across the pole the best: there the normals alone
  // choose.
  bool shaped = m_pSurface != nullptr;
  for (const PolyLoop& loop : polyLoops)
    for (size_t k = 0; k < loop.loop.size() && shaped; ++k)
      shaped = !pointPool.IsSingular(loop.loop[k], *m_pSurface);
  // Away from a pole a hole between regions of inner cells is bridged past
  // them.
  clipper.bridgeAroundLoops = shaped;
  // A diagonal passing along a vertex leaves a sliver that the surface's
  // curvature turns over in space.
  if (shaped) clipper.diagonalClearance = kBandDiagonalClearance;
  if (shaped)
    clipper.earScore = [this](uint32_t a, uint32_t b, uint32_t c) { return BandEarQuality(a, b, c); };
  else
    // An ear that turns its back on its corners' normals in space, or that
    // reaches more than half a turn round the direction a face closed at
    // its pole goes round (the diagonal it leaves forces a triangle across
    // the pole facing into the surface), is taken only when no other is
    // left.
    clipper.earScore = [this](uint32_t a, uint32_t b, uint32_t c) {
      const QmgVector3d& pa = pointPool[a].point;
      const QmgVector3d facing = (pointPool[b].point - pa).Cross(pointPool[c].point - pa);
      const QmgVector3d normals = pointPool[a].normal + pointPool[b].normal + pointPool[c].normal;
      bool wide = false;
      if (!m_oPoleClosing.IsEmpty()) {
        const auto along = [&](uint32_t i) {
          return m_oPoleClosing.axis == 0 ? pointPool[i].uv.m_dX : pointPool[i].uv.m_dY;
        };
        const double reach = std::max({along(a), along(b), along(c)}) - std::min({along(a), along(b), along(c)});
        wide = reach > 0.5 * (m_oPoleClosing.hi - m_oPoleClosing.lo);
      }
      const double quality = NormalDeviationQuality(a, b, c);
      return facing.Dot(normals) < 0.0 || wide ? quality - 2.0 : quality;
    };
  const auto accessor = Accessor();
  const auto area = [&](const std::vector<uint32_t>& loop) { return Polyline2d(&loop, accessor).SignedArea(); };
  const size_t before = triangles.size();
  FaceTriangles band;
  if (regions.empty() && polyLoops.size() == 1) {
    std::vector<uint32_t> loop = polyLoops[0].loop;
    if (area(loop) < 0.0) std::reverse(loop.begin(), loop.end());
    // A face without inner cells away from a pole (a cylinder's wall) is
    // one strip across its outline where that makes a triangulation; the
    // ears are clipped where it does not.
    if (!shaped || !TriangulateLoopAsStrip(loop, pointPool, band))
      if (const int32_t s = clipper.Triangulate(loop, band); s != 0) return Traced(s, __LINE__);
  } else {
    std::vector<std::vector<uint32_t>> loops;
    for (size_t i = 0; i < polyLoops.size(); ++i) {
      std::vector<uint32_t> loop = polyLoops[i].loop;
      const double a = area(loop);
      if (i == 0 ? !(a > 0.0) : a > 0.0) std::reverse(loop.begin(), loop.end());
      loops.push_back(std::move(loop));
    }
    // On a plane the band is first swept between each loop and the cells'
    // boundary along it (see SweepBand); the ears are clipped where it
    // fails.
    const bool swept = shaped && SweepBand(triangles, before, loops, regions, band);
    loops.insert(loops.end(), regions.begin(), regions.end());
    if (loops.empty()) return 0;
    // The segments tie the ears to the cells; a swept band needs them only
    // for the dumps.
    std::vector<EnforcedSegment> segments;
    if (!swept || TessellationDumpSwitch(TessellationDump::kQuadTreeLoops) ||
        TessellationDumpSwitch(TessellationDump::kQuadTreeSegments3d))
      if (const int32_t s = ComputeEnforcedSegments(segments); s != 0) return Traced(s, __LINE__);
    if (TessellationDumpSwitch(TessellationDump::kQuadTreeLoops)) {
      std::ostringstream dump;
      for (const auto& loop : loops) Polyline2d(&loop, accessor).Write(dump, "loop");
      for (const EnforcedSegment& segment : segments) {
        const std::vector<uint32_t> pair = {segment.loopPoint, segment.cellPoint};
        Polyline2d(&pair, accessor).Write(dump, "segment");
      }
      WriteTessellationDump(TessellationDump::kQuadTreeLoops, "qm_quadtree_loops_", dump.str());
    }
    if (TessellationDumpSwitch(TessellationDump::kQuadTreeSegments3d)) {
      // One line per enforced segment: the loop point, then the cell point.
      std::ostringstream dump;
      dump.precision(17);
      for (const EnforcedSegment& segment : segments) {
        EvaluatedSurfacePoint a, b;
        if (pointPool.GetPoint(segment.loopPoint, a) != 0 || pointPool.GetPoint(segment.cellPoint, b) != 0) continue;
        dump << "segment3d " << a.point.m_dX << ' ' << a.point.m_dY << ' ' << a.point.m_dZ << ' ' << b.point.m_dX
             << ' ' << b.point.m_dY << ' ' << b.point.m_dZ << '\n';
      }
      WriteTessellationDump(TessellationDump::kQuadTreeSegments3d, "qm_quadtree_segments3d_", dump.str());
    }
    if (!swept)
      if (const int32_t s = clipper.TriangulateWithSegments(loops, segments, band); s != 0) return Traced(s, __LINE__);
  }
  // Away from a pole the clipped band's slivers along the staircase of the
  // cells are flipped out (see BandEdgeFlips.h); round a pole the fan the
  // normals chose stays.
  if (shaped) FlipBandEdgesInSpace(band, pointPool, 4 * band.size() + 16);
  NormalsFromPoints(band, 0);
  triangles.insert(triangles.end(), band.begin(), band.end());
  return 0;
}

bool FaceTessellator::SweepBand(const FaceTriangles& triangles, size_t cellsEnd,
                                const std::vector<std::vector<uint32_t>>& loops,
                                const std::vector<std::vector<uint32_t>>& regions, FaceTriangles& band) const {
  if (cellsEnd > triangles.size() || loops.empty() || loops[0].empty() || loops[0][0] >= pointPool.Size())
    return false;
  // The band's points on one plane, all with its normal (the surface kept
  // as a B-spline tells no plane apart): a curved surface keeps the ears, as
  // a triangle the sweep makes turning the right way in the parameters may
  // lie far from the surface there, or face into it.
  const EvaluatedSurfacePoint& origin = pointPool[loops[0][0]];
  const QmgVector3d& normal = origin.normal;
  const double unit = normal.SquaredLength();
  if (!(std::fabs(unit - 1.0) < 1e-6)) return false;
  double size = 0.0;
  for (const std::vector<std::vector<uint32_t>>* set : {&loops, &regions})
    for (const std::vector<uint32_t>& loop : *set)
      for (const uint32_t p : loop)
        if (p < pointPool.Size()) size = std::max(size, (pointPool[p].point - origin.point).SquaredLength());
  const double offPlane = 1e-9 * std::sqrt(size);
  for (const std::vector<std::vector<uint32_t>>* set : {&loops, &regions})
    for (const std::vector<uint32_t>& loop : *set)
      for (const uint32_t p : loop) {
        if (p >= pointPool.Size()) return false;
        const EvaluatedSurfacePoint& e = pointPool[p];
        if (!(e.normal.Cross(normal).SquaredLength() <= 1e-18) || !(e.normal.Dot(normal) > 0.0) ||
            !(std::fabs((e.point - origin.point).Dot(normal)) <= offPlane))
          return false;
      }
  double cellsTwiceArea = 0.0;
  for (size_t t = 0; t < cellsEnd; ++t) {
    const auto& p = triangles[t].GetPointIndices();
    if (p[0] >= pointPool.Size() || p[1] >= pointPool.Size() || p[2] >= pointPool.Size()) return false;
    const QmgVector2d &a = pointPool[p[0]].uv, &b = pointPool[p[1]].uv, &c = pointPool[p[2]].uv;
    const double twice = refinement::TwiceArea(a, b, c);
    if (!(twice > 0.0)) return false;
    cellsTwiceArea += twice;
  }
  FaceTriangles swept;
  if (!TriangulateBandAsSweep(loops, regions, cellsTwiceArea, pointPool, swept)) return false;
  // Every triangle facing as the plane.
  for (const auto& t : swept) {
    const auto& p = t.GetPointIndices();
    const QmgVector3d& a = pointPool[p[0]].point;
    if (!((pointPool[p[1]].point - a).Cross(pointPool[p[2]].point - a).Dot(normal) > 0.0)) return false;
  }
  band.insert(band.end(), swept.begin(), swept.end());
  return true;
}

int32_t FaceTessellator::ComputeEnforcedSegments(std::vector<EnforcedSegment>& segments) {
  segments.clear();
  if (!quadTree) return 0;
  // Each loop vertex goes to the first cut cell (in the cut list) whose box
  // holds it; a bucket grid of the cut cells narrows the search.
  const std::vector<uint32_t>& cutCells = quadTree->cutCells;
  std::vector<QmgDomain> boxes;
  boxes.reserve(cutCells.size());
  for (const uint32_t c : cutCells) boxes.push_back(quadTree->cells[c].GetBox(pointPool));
  CellBucketGrid grid(boxes);
  std::vector<uint32_t> near;
  constexpr double kMargin = 1e-6;
  // A face closed along its seam and pole (a cone round its apex) has its
  // loop running on the tree's box, where the cells' points lie on the
  // loop: a segment from a loop vertex to such a point, in line with the
  // side it lies on, runs along the loop (down the seam through its
  // vertices, along the circle) and folds the band onto itself. Those
  // points are passed over there.
  std::vector<std::pair<QmgVector2d, QmgVector2d>> sides;
  std::vector<QmgDomain> sideBoxes;
  if (!m_oPoleClosing.IsEmpty())
    for (const PolyLoop& loop : polyLoops)
      for (size_t k = 0; k + 1 < loop.loop.size(); ++k) {
        const QmgVector2d& a = pointPool[loop.loop[k]].uv;
        const QmgVector2d& b = pointPool[loop.loop[k + 1]].uv;
        sides.emplace_back(a, b);
        sideBoxes.emplace_back(std::min(a.m_dX, b.m_dX), std::min(a.m_dY, b.m_dY), std::max(a.m_dX, b.m_dX),
                               std::max(a.m_dY, b.m_dY));
      }
  CellBucketGrid sideGrid(sideBoxes);
  std::vector<uint32_t> nearSides;
  const auto alongLoop = [&](const QmgVector2d& from, const QmgVector2d& p) {
    if (sides.empty()) return false;
    sideGrid.Query(QmgDomain(p.m_dX, p.m_dY, p.m_dX, p.m_dY), kMargin, nearSides);
    for (const uint32_t k : nearSides) {
      const QmgVector2d& a = sides[k].first;
      const QmgVector2d& b = sides[k].second;
      const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY, length = std::sqrt(dx * dx + dy * dy);
      if (!(length > 0.0)) continue;
      const double t = std::clamp(((p.m_dX - a.m_dX) * dx + (p.m_dY - a.m_dY) * dy) / (length * length), 0.0, 1.0);
      const double ex = a.m_dX + t * dx - p.m_dX, ey = a.m_dY + t * dy - p.m_dY;
      if (ex * ex + ey * ey > kMargin * kMargin) continue;
      // The vertex on the side's line too.
      if (std::fabs((from.m_dX - a.m_dX) * dy - (from.m_dY - a.m_dY) * dx) <= kMargin * length) return true;
    }
    return false;
  };
  // The boundary points of each cut cell, gathered once for all the loop
  // vertices it holds.
  std::vector<std::vector<uint32_t>> boundary(cutCells.size());
  std::vector<uint8_t> gathered(cutCells.size(), 0);
  for (const PolyLoop& loop : polyLoops) {
    if (loop.loop.size() <= 1) continue;
    for (size_t k = 0; k + 1 < loop.loop.size(); ++k) {
      if (loop.loop[k] >= pointPool.Size()) return Traced(20, __LINE__);
      const EvaluatedSurfacePoint& vertex = pointPool[loop.loop[k]];
      grid.Query(QmgDomain(vertex.uv.m_dX, vertex.uv.m_dY, vertex.uv.m_dX, vertex.uv.m_dY), kMargin, near);
      uint32_t first = static_cast<uint32_t>(cutCells.size());
      for (const uint32_t at : near)
        if (at < first && InBox(boxes[at], vertex.uv, kMargin)) first = at;
      if (first >= cutCells.size()) continue;
      if (gathered[first] == 0) {
        const std::set<uint32_t> points = quadTree->cells[cutCells[first]].GetBoundaryPoints(quadTree->boundaryLines);
        boundary[first].assign(points.begin(), points.end());
        gathered[first] = 1;
      }
      bool kept = false;
      EnforcedSegment best;
      for (const uint32_t p : boundary[first]) {
        if (p >= pointPool.Size()) return Traced(20, __LINE__);
        const EvaluatedSurfacePoint& other = pointPool[p];
        if (alongLoop(vertex.uv, other.uv)) continue;
        const double d = (other.point - vertex.point).SquaredLength();
        if (!kept || d < best.squaredDistance) {
          kept = true;
          best = EnforcedSegment{loop.loop[k], p, d};
        }
      }
      if (kept) segments.push_back(best);
    }
  }
  return 0;
}

int32_t FaceTessellator::Tessellate(FaceTriangles& triangles) {
  bandRoundKept = 0;
  hotBoxesKept.clear();
  int32_t status = TessellateWithTree(triangles);
  // A band that could not be met, or that lies beyond the chord height
  // where the tree's cells leave it wide, is met again with the cells along
  // the loops halved (BuildQuadTree), each round finer; the best mesh is
  // kept. A band that could not be met is met again over a tree of few
  // cells only (one of more follows the surface closely already, and the
  // rounds would multiply its work); one left beyond the chord height over
  // any tree (a narrow strip up a cliff beside wide cells, fanned from their
  // corners to long rows of loop points, whose cells along the loop the
  // rounds make as short as its segments). Not that of a face closed round
  // its pole inside it: its band fans out from the pole's row, which finer
  // cells along the loop do not part.
  const auto unmet = [&] { return status != 0 || largestDeviation > parameters.chordHeight; };
  const bool few = quadTree && (quadTree->cells.size() <= kMaxBandRetryCells || status == 0);
  for (int round = 1; round <= kBandRounds && few && unmet() && m_pSurface != nullptr && !polyLoops.empty() &&
                      quadTree && !m_oTreeBox.IsEmpty() && m_oPoleClosing.IsEmpty();
       ++round) {
    // Each round starts from the loops' points alone (see TessellateRound);
    // the mesh kept so far goes back with its own pool where the round does
    // no better.
    std::unique_ptr<QuadTree> keptTree = std::move(quadTree);
    PoolOfEvaluatedSurfacePoint keptPool = pointPool;
    FaceTriangles keptTriangles = std::move(triangles);
    const double keptDeviation = largestDeviation;
    FaceTriangles made;
    const int32_t again = TessellateRound(round, made);
    if (again == 0 && (status != 0 || largestDeviation < keptDeviation)) {
      triangles = std::move(made);
      status = 0;
      bandRoundKept = round;
      continue;
    }
    quadTree = std::move(keptTree);
    pointPool = std::move(keptPool);
    triangles = std::move(keptTriangles);
    largestDeviation = keptDeviation;
  }
  // A mesh still beyond the chord height inside the face is met again over
  // the kept round's tree with its cells under the triangles beyond it made
  // no longer than kHotCellRatio times their width (a cell long and narrow
  // up a steep slope takes triangles along its length whose sides cut
  // across the slope's bend, and no split of theirs keeps facing as the
  // surface), up to kHotRounds times, each round's triangles beyond added
  // to the boxes of the last; the best mesh is kept.
  std::vector<QmgDomain> hot;
  // The boxes of the triangles beyond the chord height, in the pool as it
  // stands; false where a measure fails.
  const auto addHot = [&](const FaceTriangles& mesh) {
    std::vector<double> deviations;
    if (MeasureTriangles(mesh, deviations) != 0) return false;
    for (size_t i = 0; i < mesh.size(); ++i) {
      if (!(deviations[i] > parameters.chordHeight)) continue;
      const auto& p = mesh[i].GetPointIndices();
      const QmgVector2d &a = pointPool[p[0]].uv, &b = pointPool[p[1]].uv, &c = pointPool[p[2]].uv;
      hot.emplace_back(std::min({a.m_dX, b.m_dX, c.m_dX}), std::min({a.m_dY, b.m_dY, c.m_dY}),
                       std::max({a.m_dX, b.m_dX, c.m_dX}), std::max({a.m_dY, b.m_dY, c.m_dY}));
    }
    return true;
  };
  if (halveCellsUnderTrianglesBeyond && status == 0 && largestDeviation > parameters.chordHeight &&
      m_pSurface != nullptr && quadTree && !m_oTreeBox.IsEmpty() && m_oPoleClosing.IsEmpty() && addHot(triangles))
    for (int round = 0; round < kHotRounds && !hot.empty() && largestDeviation > parameters.chordHeight; ++round) {
      std::unique_ptr<QuadTree> keptTree = std::move(quadTree);
      PoolOfEvaluatedSurfacePoint keptPool = pointPool;
      const double keptDeviation = largestDeviation;
      const std::vector<QmgDomain> used = hot;
      FaceTriangles made;
      const int32_t again = TessellateRound(bandRoundKept, used, made);
      const bool grown = again == 0 && addHot(made) && hot.size() > used.size();
      if (again == 0 && largestDeviation < keptDeviation) {
        triangles = std::move(made);
        hotBoxesKept = used;
      } else {
        quadTree = std::move(keptTree);
        pointPool = std::move(keptPool);
        largestDeviation = keptDeviation;
      }
      if (!grown) break;
    }
  if (status != 0) return Traced(status, __LINE__);
  if (sameSense == 0) {
    for (auto& t : triangles) t.Reverse();
    for (size_t i = 0; i < pointPool.Size(); ++i) {
      QmgVector3d& n = pointPool[static_cast<uint32_t>(i)].normal;
      n = QmgVector3d(-n.m_dX, -n.m_dY, -n.m_dZ);
    }
  }
  return 0;
}

int32_t FaceTessellator::TessellateRound(int round, FaceTriangles& triangles) {
  return TessellateRound(round, {}, triangles);
}

int32_t FaceTessellator::TessellateRound(int round, const std::vector<QmgDomain>& hot, FaceTriangles& triangles) {
  triangles.clear();
  if (round < 0 || round > kBandRounds || m_pSurface == nullptr) return Traced(20, __LINE__);
  // The points an earlier round made are no points of this one: the
  // refinement would take a split landing on one for a point some triangle
  // holds already, and refuse it.
  UsedPointBits none;
  none.Resize(pointPool.Size());
  if (const int32_t s = pointPool.SetUsedPoints(none); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = pointPool.DiscardFrom(m_uiLoopPoints); s != 0) return Traced(s, __LINE__);
  m_iBandRound = round;
  m_aHotBoxes = hot;
  const int32_t built = BuildQuadTree(*m_pSurface, m_oTreeBox);
  m_aHotBoxes.clear();
  if (built != 0) return Traced(built, __LINE__);
  if (const int32_t s = TessellateWithTree(triangles); s != 0) return Traced(s, __LINE__);
  return 0;
}

int32_t FaceTessellator::TessellateWithTree(FaceTriangles& triangles) {
  triangles.clear();
  largestDeviation = 0.0;
  if (const int32_t s = ClassifyCells(); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = MarkUsedPoints(); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = TriangulateInnerCells(triangles); s != 0) return Traced(s, __LINE__);
  // A face closed round its pole with no inner cell left (a cone whose tree
  // has one row of cells, all cut by the loop or the seam) would be the band
  // alone: ear-clipped from its outline, with collinear seam and pole points
  // and no point inside, far from the surface. The face is refused instead.
  if (!m_oPoleClosing.IsEmpty() && quadTree && quadTree->innerCells.empty()) return Traced(-1, __LINE__);
  if (const int32_t s = TriangulateBand(triangles); s != 0) return Traced(s, __LINE__);
  // The band has no point inside: its triangles are split where they lie
  // farther from the surface than the chord height.
  largestDeviation = 0.0;
  if (m_pSurface != nullptr)
    if (const int32_t s = RefineFaceTrianglesByChord(triangles, pointPool, *m_pSurface, parameters.chordHeight,
                                                     &largestDeviation, quadTree ? &quadTree->middles : nullptr);
        s != 0)
      return Traced(s, __LINE__);
  return 0;
}

int32_t FaceTessellator::MeasureTriangles(const FaceTriangles& triangles, std::vector<double>& deviations) {
  deviations.assign(triangles.size(), 0.0);
  if (m_pSurface == nullptr || !(parameters.chordHeight > 0.0)) return 0;
  const QmgSurface& surface = *m_pSurface;
  const double size = surface.GetCharacteristicSize();
  refinement::EdgeUses uses;
  uses.Reset(triangles);
  const auto deviation = [&](const QmgVector2d& at, const QmgVector3d& flat, const QmgVector2d* corners, int count,
                             double& out) {
    QmgVector2d foot;
    return refinement::FlatPointDistance(surface, size, at, flat, parameters.chordHeight, out, foot, corners, count);
  };
  for (size_t i = 0; i < triangles.size(); ++i) {
    const auto& p = triangles[i].GetPointIndices();
    if (pointPool.IsSingular(p[0], surface) || pointPool.IsSingular(p[1], surface) ||
        pointPool.IsSingular(p[2], surface))
      continue;
    const EvaluatedSurfacePoint* c[3] = {&pointPool[p[0]], &pointPool[p[1]], &pointPool[p[2]]};
    const QmgVector2d uv[3] = {c[0]->uv, c[1]->uv, c[2]->uv};
    double worst = 0.0;
    if (const int32_t s = deviation(refinement::Centre(uv[0], uv[1], uv[2]),
                                    (c[0]->point + c[1]->point + c[2]->point) * (1.0 / 3.0), uv, 3, worst);
        s != 0)
      return Traced(s, __LINE__);
    for (int k = 0; k < 3; ++k) {
      if (uses.Of(p[k], p[(k + 1) % 3]) != 2) continue;
      const QmgVector2d ends[2] = {uv[k], uv[(k + 1) % 3]};
      double d = 0.0;
      if (const int32_t s = deviation(refinement::Middle(ends[0], ends[1]),
                                      (c[k]->point + c[(k + 1) % 3]->point) * 0.5, ends, 2, d);
          s != 0)
        return Traced(s, __LINE__);
      worst = std::max(worst, d);
    }
    deviations[i] = worst;
  }
  return 0;
}

int32_t FaceTessellator::LoopSidesBeyondChord(const FaceTriangles& triangles, std::vector<LoopSide>& sides) {
  sides.clear();
  std::vector<double> deviations;
  if (const int32_t s = MeasureTriangles(triangles, deviations); s != 0) return Traced(s, __LINE__);
  refinement::EdgeUses uses;
  uses.Reset(triangles);
  // The loop segment nearest a point in the parameters, and its distance.
  const auto nearest = [&](const QmgVector2d& p, uint32_t& a, uint32_t& b) {
    double best = -1.0;
    for (const PolyLoop& loop : polyLoops)
      for (size_t k = 0; k + 1 < loop.loop.size(); ++k) {
        const double d =
            QmKGeomSquaredDistancePointSegment2d(pointPool[loop.loop[k]].uv, pointPool[loop.loop[k + 1]].uv, p);
        if (best < 0.0 || d < best) best = d, a = loop.loop[k], b = loop.loop[k + 1];
      }
    return best < 0.0 ? -1.0 : std::sqrt(best);
  };
  for (size_t i = 0; i < triangles.size(); ++i) {
    const double worst = deviations[i];
    if (!(worst > parameters.chordHeight)) continue;
    const auto& p = triangles[i].GetPointIndices();
    // Its own sides on the outline.
    for (int k = 0; k < 3; ++k)
      if (uses.Of(p[k], p[(k + 1) % 3]) == 1) sides.push_back(LoopSide{p[k], p[(k + 1) % 3], worst});
    // And the loop segment it lies beside, where that runs on far past it
    // (a strip between the cells and one long segment, split along it).
    uint32_t a = 0, b = 0;
    const double away = nearest(refinement::Centre(pointPool[p[0]].uv, pointPool[p[1]].uv, pointPool[p[2]].uv), a, b);
    if (away < 0.0) continue;
    const QmgVector2d along(pointPool[b].uv.m_dX - pointPool[a].uv.m_dX, pointPool[b].uv.m_dY - pointPool[a].uv.m_dY);
    if (std::sqrt(along.m_dX * along.m_dX + along.m_dY * along.m_dY) > kLoopSideReach * away)
      sides.push_back(LoopSide{a, b, worst});
  }
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation
