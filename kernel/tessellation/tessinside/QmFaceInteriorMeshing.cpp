#include "tessellation/tessinside/QmFaceInteriorMeshing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/tessinside/QmFaceParameterDomains.h"
#include "tessellation/tessinside/QmFaceRecordLoops.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"
#include "tessellation/tessinside/QmInteriorIsoSweep.h"
#include "tessellation/tessinside/QmInteriorTrace.h"
#include "tessellation/tessinside/QmInteriorWorkStore.h"
#include "tessellation/tessinside/QmSphereTorusInteriorGrid.h"
#include "tessellation/tessinside/QmWholeDomainGrid.h"
#include "tessellation/tessellationi/QmTessellationState.h"

namespace {

constexpr uint32_t kManyLoops = 100;
// Where the probe lines lie, as fractions of the domain's span.
constexpr double kProbeFractions[] = {0.05, 0.5, 0.95};

bool NearBound(double surfaceBound, double domainBound, double quarter) {
  return !(std::fabs(surfaceBound - domainBound) > quarter);
}

// Closed in a direction: the domain reaches both surface bounds within a
// quarter of the surface's span and the surface is closed there.
bool DomainClosed(const QmgSurface& surface, const QmgDomain& s, const QmgDomain& d, bool u) {
  const double lo = u ? s.m_min.m_dX : s.m_min.m_dY, hi = u ? s.m_max.m_dX : s.m_max.m_dY;
  const double dlo = u ? d.m_min.m_dX : d.m_min.m_dY, dhi = u ? d.m_max.m_dX : d.m_max.m_dY;
  const double quarter = 0.25 * (hi - lo);
  return NearBound(lo, dlo, quarter) && NearBound(hi, dhi, quarter) && QmSurfaceClosureTable::IsClosed(surface, u);
}

// The grid's inner corners, one stripe per row of constant v, as one more
// interior set. A point that cannot be evaluated is left out.
void AddWholeDomainGridPoints(const QmgSurface& surface, const QmWholeDomainGrid& grid, QmSolidFaceTessData& face) {
  QmPoolOfPoints& pool = *face.GetPoolOfPoints();
  QmCstPtr<QmArrayOfStripes> rows(new QmArrayOfStripes);
  const std::vector<QmgVector2d> points = grid.GetInnerPoints();
  for (size_t k = 0; k < points.size();) {
    QmCstPtr<QmStripe> row(new QmStripe);
    const double v = points[k].m_dY;
    for (; k < points.size() && points[k].m_dY == v; ++k) {
      QmgVector3d p;
      if (surface.Evaluate(points[k], &p) != 0) continue;
      ExtendTessFaceBox(p);
      row->m_aIndexes.Append(static_cast<int>(pool.AddPoint(p)));
      row->m_aParameters.Append(points[k].m_dX);
      row->m_aParameters.Append(v);
    }
    if (row->m_aIndexes.GetCount() != 0) rows->Add(row.Get());
  }
  if (rows->GetCount() != 0) AddToCountedPtrArray(face.m_aInnerWires, rows.Get());
}

// The pool point of a loop entry.
bool LoopPoint(const QmSolidFaceTessData& face, int index, QmgVector3d& p) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (index < 0 || !face.GetPoint(static_cast<uint32_t>(index) / 3, x, y, z)) return false;
  p = QmgVector3d(x, y, z);
  return true;
}

// Whether the triangle of the loop segment from a to b (space points A and
// B) and the interior point p (space point X) faces the surface's side at
// its parameter centroid (as the triangulation judges it): the way it
// turns in the parameter plane. A triangle without area in either, or a
// normal that cannot be evaluated, does not.
bool ThinTriangleFacesSurface(const QmgSurface& surface, const QmgVector2d& a, const QmgVector2d& b,
                              const QmgVector2d& p, const QmgVector3d& A, const QmgVector3d& B,
                              const QmgVector3d& X) {
  const double turn = (b.m_dX - a.m_dX) * (p.m_dY - a.m_dY) - (b.m_dY - a.m_dY) * (p.m_dX - a.m_dX);
  const QmgVector2d centre((a.m_dX + b.m_dX + p.m_dX) / 3.0, (a.m_dY + b.m_dY + p.m_dY) / 3.0);
  QmgVector3d normal;
  if (turn == 0.0 || surface.EvaluateNormal(centre, &normal) != 0) return false;
  const double facing = (B - A).Cross(X - A).Dot(normal);
  return turn > 0.0 ? facing > 0.0 : facing < 0.0;
}

// Calls visit(a, b, A, B) for every segment of the face's loops whose ends
// have pool points: its ends in parameters and in space.
template <typename Visit>
void ForEachLoopSegment(const QmSolidFaceTessData& face, Visit&& visit) {
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get();
    for (uint32_t s = 0; loop != nullptr && s < loop->GetCount(); ++s) {
      const QmStripe& stripe = loop->GetStripe(s);
      const QmTArray<double>& uv = stripe.m_aParameters;
      for (uint32_t k = 0; k + 3 < uv.GetCount() && k / 2 + 1 < stripe.m_aIndexes.GetCount(); k += 2) {
        QmgVector3d ends[2];
        if (!LoopPoint(face, stripe.m_aIndexes[k / 2], ends[0]) || !LoopPoint(face, stripe.m_aIndexes[k / 2 + 1], ends[1]))
          continue;
        visit(QmgVector2d(uv[k], uv[k + 1]), QmgVector2d(uv[k + 2], uv[k + 3]), ends[0], ends[1]);
      }
    }
  }
}

// A loop side along an iso line that runs across several grid cells (an
// edge whose curve is straight, on a surface that bends across it) bounds
// triangles that span its whole length: their far corners lie a cell inside
// the face, where the surface has bent away from the side. Points just
// inside the side (a fiftieth of a cell), where it crosses the bounds of
// the cells along it, keep those triangles against it. Sides split at the
// cells' corners cross no bound and get none; points outside the face are
// left out.
void AddPointsAlongLongLoopSides(const QmgSurface& surface, const QmWholeDomainGrid& grid, const QmgDomain& d,
                                 QmSolidFaceTessData& face) {
  constexpr double kInside = 0.02, kIso = 1e-9;
  const double spanU = d.m_max.m_dX - d.m_min.m_dX, spanV = d.m_max.m_dY - d.m_min.m_dY;
  QmPoolOfPoints& pool = *face.GetPoolOfPoints();
  QmCstPtr<QmStripe> points(new QmStripe);
  ForEachLoopSegment(face, [&](const QmgVector2d& a, const QmgVector2d& b, const QmgVector3d& A,
                               const QmgVector3d& B) {
    const double du = b.m_dX - a.m_dX, dv = b.m_dY - a.m_dY;
    const double length = std::hypot(du, dv);
    const bool iso = std::fabs(du) <= kIso * spanU || std::fabs(dv) <= kIso * spanV;
    if (!iso || !(length > 0.0)) return;
    const bool alongU = std::fabs(du) >= std::fabs(dv);
    const std::vector<double> crossings = grid.GetCrossings(a, b, alongU);
    if (crossings.size() < 2) return;
    for (double g : crossings) {
      const double t = alongU ? (g - a.m_dX) / du : (g - a.m_dY) / dv;
      const QmgVector2d on(a.m_dX + t * du, a.m_dY + t * dv);
      const double cell = kInside * grid.GetCellSizeAt(on);
      // Across the side by that much, on the face's side of it; not
      // where the surface there stands off the side's chord so far that
      // the thin triangle on the side would face the other way than one
      // reaching a whole cell in.
      for (const double side : {cell, -cell}) {
        const QmgVector2d p(on.m_dX - side * dv / length, on.m_dY + side * du / length);
        if (FindUVPointFaceLoop(face, p) < 0) continue;
        const QmgVector2d q(on.m_dX - side / kInside * dv / length, on.m_dY + side / kInside * du / length);
        QmgVector3d x, y;
        if (surface.Evaluate(p, &x) != 0 || surface.Evaluate(q, &y) != 0) break;
        const QmgVector3d chord = B - A;
        if (!(chord.Cross(x - A).Dot(chord.Cross(y - A)) > 0.0)) break;
        // Nor where the thin triangle, though it faces as the deep one,
        // faces against the surface (the deep one then faces against it
        // too: a long side the surface sags away from).
        if (!ThinTriangleFacesSurface(surface, a, b, p, A, B, x)) break;
        ExtendTessFaceBox(x);
        points->m_aIndexes.Append(static_cast<int>(pool.AddPoint(x)));
        points->m_aParameters.Append(p.m_dX);
        points->m_aParameters.Append(p.m_dY);
        break;
      }
    }
  });
  if (points->m_aIndexes.GetCount() == 0) return;
  QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
  set->Add(points.Get());
  AddToCountedPtrArray(face.m_aInnerWires, set.Get());
}

// The segments of a face's loops in parameters and space, found by the
// square of a fixed size their parameter box, grown by that size, meets.
class LoopSegmentBuckets {
 public:
  struct Segment {
    QmgVector2d a, b;
    QmgVector3d A, B;
  };

  LoopSegmentBuckets(const QmSolidFaceTessData& face, double size) : m_dSize(size) {
    if (!(size > 0.0) || !std::isfinite(size)) return;
    // Each segment's squares, and the span of all of them.
    struct Squares {
      int64_t u0, u1, v0, v1;
    };
    std::vector<Squares> squares;
    size_t entries = 0;
    ForEachLoopSegment(face, [&](const QmgVector2d& a, const QmgVector2d& b, const QmgVector3d& A,
                                 const QmgVector3d& B) {
      const int64_t u0 = Cell(std::min(a.m_dX, b.m_dX) - size), u1 = Cell(std::max(a.m_dX, b.m_dX) + size);
      const int64_t v0 = Cell(std::min(a.m_dY, b.m_dY) - size), v1 = Cell(std::max(a.m_dY, b.m_dY) + size);
      // A segment over very many squares (a size far below the loop's) is
      // not bucketed: nothing is then tested against it.
      if ((u1 - u0 + 1) * (v1 - v0 + 1) > kMostSquares) return;
      m_aSegments.push_back(Segment{a, b, A, B});
      squares.push_back(Squares{u0, u1, v0, v1});
      entries += static_cast<size_t>((u1 - u0 + 1) * (v1 - v0 + 1));
      if (squares.size() == 1) {
        m_iLowU = u0;
        m_iLowV = v0;
        m_iHighU = u1;
        m_iHighV = v1;
      }
      m_iLowU = std::min(m_iLowU, u0);
      m_iLowV = std::min(m_iLowV, v0);
      m_iHighU = std::max(m_iHighU, u1);
      m_iHighV = std::max(m_iHighV, v1);
    });
    if (squares.empty()) return;
    // By square, and in a square by segment. A square's key is its place in
    // the rows of the squares' span; where that span is a few times the
    // entries at most, two counting passes (by column, then by row) sort
    // them, each keeping the order it is given, so a square's segments stay
    // in the order they were made.
    const uint64_t columns = static_cast<uint64_t>(m_iHighU - m_iLowU) + 1;
    const uint64_t rows = static_cast<uint64_t>(m_iHighV - m_iLowV) + 1;
    m_bRanked = columns < (uint64_t{1} << 31) && rows < (uint64_t{1} << 31);
    m_uiRows = rows;
    const uint64_t most = 4 * uint64_t{entries} + 4096;
    if (!m_bRanked || columns > most || rows > most) {
      std::vector<Entry> made;
      made.reserve(entries);
      for (uint32_t index = 0; index < squares.size(); ++index) {
        const Squares& q = squares[index];
        for (int64_t u = q.u0; u <= q.u1; ++u)
          for (int64_t v = q.v0; v <= q.v1; ++v) made.emplace_back(Key(u, v), index);
      }
      std::sort(made.begin(), made.end());
      m_aSquares.swap(made);
      return;
    }
    // Each entry keeps its column and row, so that the passes read them
    // instead of dividing its key (a division an entry a pass cost more
    // than the rest of the sort).
    struct Placed {
      uint32_t column, row, index;
    };
    std::vector<Placed> made;
    made.reserve(entries);
    for (uint32_t index = 0; index < squares.size(); ++index) {
      const Squares& q = squares[index];
      for (int64_t u = q.u0; u <= q.u1; ++u)
        for (int64_t v = q.v0; v <= q.v1; ++v)
          made.push_back(Placed{static_cast<uint32_t>(u - m_iLowU), static_cast<uint32_t>(v - m_iLowV), index});
    }
    std::vector<uint32_t> starts;
    const auto count = [&](const std::vector<Placed>& from, uint64_t places, auto placeOf) {
      starts.assign(places + 1, 0u);
      for (const Placed& e : from) ++starts[placeOf(e) + 1];
      for (uint64_t k = 0; k < places; ++k) starts[k + 1] += starts[k];
    };
    std::vector<Placed> byRow(made.size());
    count(made, rows, [](const Placed& e) { return e.row; });
    for (const Placed& e : made) byRow[starts[e.row]++] = e;
    m_aSquares.resize(made.size());
    count(byRow, columns, [](const Placed& e) { return e.column; });
    for (const Placed& e : byRow) m_aSquares[starts[e.column]++] = Entry{uint64_t{e.column} * rows + e.row, e.index};
  }

  // The segments whose grown box may hold the point, in their order.
  using Entry = std::pair<uint64_t, uint32_t>;
  struct Range {
    const Entry* first = nullptr;
    const Entry* last = nullptr;
    const Entry* begin() const { return first; }
    const Entry* end() const { return last; }
  };
  Range Near(const QmgVector2d& p) const {
    if (m_aSegments.empty()) return Range{};
    const int64_t u = Cell(p.m_dX), v = Cell(p.m_dY);
    if (m_bRanked && (u < m_iLowU || u > m_iHighU || v < m_iLowV || v > m_iHighV)) return Range{};
    const uint64_t key = Key(u, v);
    const auto lower = std::lower_bound(m_aSquares.begin(), m_aSquares.end(), Entry{key, 0u});
    auto upper = lower;
    while (upper != m_aSquares.end() && upper->first == key) ++upper;
    return Range{m_aSquares.data() + (lower - m_aSquares.begin()), m_aSquares.data() + (upper - m_aSquares.begin())};
  }
  const Segment& At(uint32_t i) const { return m_aSegments[i]; }

 private:
  static constexpr int64_t kMostSquares = 4096;
  int64_t Cell(double x) const { return static_cast<int64_t>(std::floor(x / m_dSize)); }
  // Within a span of fewer than 2^31 squares a direction, the square's
  // place in its rows (the span's lowest first); beyond, its coordinates'
  // low bits.
  uint64_t Key(int64_t u, int64_t v) const {
    if (m_bRanked) return static_cast<uint64_t>(u - m_iLowU) * m_uiRows + static_cast<uint64_t>(v - m_iLowV);
    return (static_cast<uint64_t>(u) << 32) ^ (static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  }
  double m_dSize;
  bool m_bRanked = false;
  int64_t m_iLowU = 0, m_iLowV = 0, m_iHighU = 0, m_iHighV = 0;
  uint64_t m_uiRows = 1;
  std::vector<Segment> m_aSegments;
  // (square, segment) for every square a segment's grown box covers.
  std::vector<Entry> m_aSquares;
};

double DistanceToSegment(const QmgVector2d& p, const QmgVector2d& a, const QmgVector2d& b) {
  const double du = b.m_dX - a.m_dX, dv = b.m_dY - a.m_dY, l2 = du * du + dv * dv;
  const double t = std::clamp(l2 > 0.0 ? ((p.m_dX - a.m_dX) * du + (p.m_dY - a.m_dY) * dv) / l2 : 0.0, 0.0, 1.0);
  return std::hypot(p.m_dX - (a.m_dX + t * du), p.m_dY - (a.m_dY + t * dv));
}

// A grid point within a tenth of a cell of a loop segment whose triangle
// with that segment would face against the surface: a point just inside a
// trimming loop, nearer its chords than the surface stands off them, which
// no flip can mend (the quads it makes with its neighbours are not convex).
bool TurnsAgainstANearLoopSegment(const QmgSurface& surface, const QmWholeDomainGrid& grid,
                                  const LoopSegmentBuckets& loops, const QmgVector2d& p, const QmgVector3d& X) {
  const LoopSegmentBuckets::Range near = loops.Near(p);
  if (near.begin() == near.end()) return false;
  const double reach = 0.1 * grid.GetCellSizeAt(p);
  for (const LoopSegmentBuckets::Entry& entry : near) {
    const LoopSegmentBuckets::Segment& g = loops.At(entry.second);
    if (DistanceToSegment(p, g.a, g.b) < reach && !ThinTriangleFacesSurface(surface, g.a, g.b, p, g.A, g.B, X))
      return true;
  }
  return false;
}

// The iso grid covers the box of the face's loops; on a trimmed face the
// points it places outside the loops would be triangles outside the face,
// spanning from the loops to the rows beyond them. The interior sets from
// index first on keep only the points inside the face (the pool keeps the
// others unused), and, where a grid gives the cells' sizes, not those that
// a loop segment close by would make a triangle facing against the surface
// with. Only a domain open in both directions is filtered: there the loops'
// UV polylines close around the face's parameters.
void DropPointsOutsideFace(QmSolidFaceTessData& face, uint32_t first, const QmgSurface* surface = nullptr,
                           const QmWholeDomainGrid* grid = nullptr) {
  if (GetContainmentLoops(face).m_uiCount == 0) return;
  const bool near = surface != nullptr && grid != nullptr;
  // The loops' buckets, made when a point inside the face first needs them.
  std::optional<LoopSegmentBuckets> loops;
  for (uint32_t k = first; k < face.m_aInnerWires.m_uiCount; ++k) {
    QmArrayOfStripes* set = face.m_aInnerWires.m_pData[k].Get();
    for (uint32_t s = 0; set != nullptr && s < set->GetCount(); ++s) {
      QmStripe& stripe = set->GetStripe(s);
      const uint32_t n = stripe.m_aIndexes.GetCount();
      if (stripe.m_aParameters.GetCount() < 2 * n) continue;
      uint32_t kept = 0;
      for (uint32_t i = 0; i < n; ++i) {
        const QmgVector2d uv(stripe.m_aParameters[2 * i], stripe.m_aParameters[2 * i + 1]);
        if (FindUVPointFaceLoop(face, uv) < 0) continue;  // outside the face
        QmgVector3d x;
        if (near && LoopPoint(face, stripe.m_aIndexes[i], x)) {
          if (!loops) loops.emplace(face, 0.1 * grid->GetLargestCellSize());
          if (TurnsAgainstANearLoopSegment(*surface, *grid, *loops, uv, x)) continue;
        }
        stripe.m_aIndexes[kept] = stripe.m_aIndexes[i];
        stripe.m_aParameters[2 * kept] = uv.m_dX;
        stripe.m_aParameters[2 * kept + 1] = uv.m_dY;
        ++kept;
      }
      stripe.m_aIndexes.m_uiCount = kept;
      stripe.m_aParameters.m_uiCount = 2 * kept;
    }
  }
}

uint16_t Low16(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFFu); }

// The generic iso grid of one domain (lines, sweep, point stripe).
int MeshDomainWithIsoGrid(const QmgSurface& surface, const QmGraphicParameters& request, QmSolidFaceTessData& face,
                          const QmgDomain& d, bool closedU, bool closedV, uint32_t& totalU, uint32_t& totalV) {
  QmInteriorWorkStore& work = GetInteriorWorkStore();
  const uint32_t firstSet = face.m_aInnerWires.m_uiCount;
  uint32_t uCount = 0, vCount = 0;
  int status = ChooseInsideIsoParameters(surface, d, request, uCount, vCount, work.m_aUParameters, work.m_aVParameters);
  if (status != 0) return TraceInteriorFailure(status, __LINE__);
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  if (!(std::sqrt(du * du + dv * dv) >= 1e-12)) uCount = vCount = 0;
  uint32_t resolutionU = uCount, resolutionV = vCount;

  const bool constantU = uCount > vCount;
  const uint32_t m = std::max(uCount, vCount);
  ResizeEdgeTessPointArray(work.m_aEndRecords, 2 * m);
  const QmTArray<double>& p = constantU ? work.m_aUParameters : work.m_aVParameters;
  const uint32_t n = constantU ? uCount : vCount;
  // The lines this domain stores, from the interior set firstSet on; the
  // end records of the i-th of them are 2i and 2i + 1 (a line that comes
  // back empty leaves its records to the next one).
  uint32_t stored = 0;
  if (n >= 2 && p.GetCount() >= n && p[n - 1] != p[0]) {
    const uint32_t first = constantU ? (closedU ? 1 : 0) : (closedV ? 0 : 1);
    for (uint32_t k = first; k + 1 < n; ++k) {
      const double t = (p[k] - p[0]) / (p[n - 1] - p[0]);
      QmgVector2d start, end;
      IsoSegmentAtFraction(d, constantU, t, start, end);
      QmCstPtr<QmArrayOfStripes> line(new QmArrayOfStripes);
      status = TessellateInsideIsoLine(face, surface, start, end, request, *line, &work.m_aEndRecords[2 * stored]);
      if (status != 0) return TraceInteriorFailure(status, __LINE__);
      if (line->GetCount() == 0) continue;
      const int16_t across = static_cast<int16_t>(line->GetStripe(line->GetCount() - 1).m_aIndexes.GetCount());
      uint32_t& resolution = constantU ? resolutionV : resolutionU;
      if (static_cast<int32_t>(across) > static_cast<int32_t>(resolution)) resolution = static_cast<uint32_t>(across);
      if (surface.IsKindOf(kQmgTypeCylinder)) continue;
      AddToCountedPtrArray(face.m_aInnerWires, line.Get());
      ++stored;
    }
  }
  totalU += resolutionU;
  totalV += resolutionV;

  // The sweep bridges the lines just stored, whatever the record held
  // before them.
  work.m_aPoints.m_uiCount = 0;
  if (stored != 0)
    SweepInteriorIsoLines(face, surface, stored, constantU, request.m_dChordHeight, work.m_aEndRecords, work.m_aPoints,
                          firstSet);

  QmCstPtr<QmStripe> points(new QmStripe);
  const uint32_t count = work.m_aPoints.m_uiCount;
  points->m_aIndexes.SetCapacity(count);
  points->m_aParameters.SetCapacity(2 * count);
  QmPoolOfPoints& pool = *face.GetPoolOfPoints();
  for (uint32_t i = 0; i < count; ++i) {
    QmEdgeTessPoint& r = work.m_aPoints[i];
    if (r.m_uiPoolIndex == kQmNoPoolIndex) r.m_uiPoolIndex = pool.AddPoint(r.m_oPoint);
    points->m_aIndexes.Append(static_cast<int>(r.m_uiPoolIndex));
    points->m_aParameters.Append(r.m_oUV.m_dX);
    points->m_aParameters.Append(r.m_oUV.m_dY);
  }
  QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
  set->Add(points.Get());
  AddToCountedPtrArray(face.m_aInnerWires, set.Get());
  if (!closedU && !closedV) DropPointsOutsideFace(face, firstSet);
  return 0;
}

}  // namespace

uint32_t TessellateFaceInside(QmSolidFaceTessData* face, const QmgSurface& surface, QmGraphicParameters& request) {
  return static_cast<uint32_t>(TessellateInsideOnSurface(surface, request, face));
}

int TessellateInsideOnSurface(const QmgSurface& surface, const QmGraphicParameters& request,
                              QmSolidFaceTessData* face) {
  if (surface.IsKindOf(kQmgTypePlane)) return 0;
  if (face == nullptr || face->GetPoolOfPoints() == nullptr)
    return TraceInteriorFailure(kQmInteriorBadArgument, __LINE__);
  if (surface.IsKindOf(kQmgTypeCone) || surface.IsKindOf(kQmgTypeCylinder)) {
    const bool swap = surface.HasReversedOrientation();
    if (surface.IsKindOf(kQmgTypeCylinder) && face->m_aLoops.m_uiCount > kManyLoops) {
      face->m_usCountU = swap ? 1 : 65535;
      face->m_usCountV = swap ? 65535 : 1;
    } else {
      face->m_usCountU = swap ? 1 : 1000;
      face->m_usCountV = swap ? 1000 : 1;
      return 0;
    }
  }
  QmDomainArray domains;
  int status = ComputeFaceParameterDomains(*face, surface, domains, true);
  if (status != 0) return TraceInteriorFailure(status, __LINE__);
  const QmgDomain s = surface.GetDomain();
  uint32_t totalU = 0, totalV = 0;
  for (uint32_t k = 0; k < domains.GetCount(); ++k) {
    const QmgDomain d = domains[k];
    if (d.IsEmpty()) continue;  // a loop without UV points leaves nothing to mesh
    const bool closedU = DomainClosed(surface, s, d, true);
    const bool closedV = DomainClosed(surface, s, d, false);
    if (surface.IsKindOf(kQmgTypeTorus) || surface.IsKindOf(kQmgTypeSphere)) {
      status = surface.IsKindOf(kQmgTypeTorus) ? TessellateTorusInside(surface, d, request, *face, closedU, closedV)
                                               : TessellateSphereInside(surface, d, request, *face, closedU, closedV);
      if (status != 0) return TraceInteriorFailure(status, __LINE__);
      continue;
    }
    // A free-form face over its whole domain: the grid its sides were split
    // at, in place of the iso lines.
    QmWholeDomainGrid grid;
    if (IsWholeDomainRecord(*face, s) && grid.Compute(surface, s, request)) {
      AddWholeDomainGridPoints(surface, grid, *face);
      AddPointsAlongLongLoopSides(surface, grid, s, *face);
      totalU += grid.GetLineCount(true);
      totalV += grid.GetLineCount(false);
      continue;
    }
    // A free-form face open in both directions, bounded by its edges: the
    // iso lines of one direction, spaced by a few probes, leave the
    // surface's bend elsewhere and its twist between them unmeasured
    // (whether the loops trim the face inside the box of its parameters or
    // run along it), so the same grid over that box, with the points inside
    // the loops.
    if (!closedU && !closedV && grid.Compute(surface, d, request, QmCellSplit::FewestParts, face)) {
      const uint32_t first = face->m_aInnerWires.m_uiCount;
      AddWholeDomainGridPoints(surface, grid, *face);
      DropPointsOutsideFace(*face, first, &surface, &grid);
      AddPointsAlongLongLoopSides(surface, grid, d, *face);
      totalU += grid.GetLineCount(true);
      totalV += grid.GetLineCount(false);
      continue;
    }
    status = MeshDomainWithIsoGrid(surface, request, *face, d, closedU, closedV, totalU, totalV);
    if (status != 0) return status;
  }
  if (face->m_usCountU == 0) face->m_usCountU = Low16(totalU);
  if (face->m_usCountV == 0) face->m_usCountV = Low16(totalV);
  return 0;
}

int ChooseInsideIsoParameters(const QmgSurface& surface, const QmgDomain& d, const QmGraphicParameters& request,
                              uint32_t& uCount, uint32_t& vCount, QmTArray<double>& uList, QmTArray<double>& vList) {
  // Three probes per direction, near both borders and in the middle of
  // the other direction's span: the direction that needs most points
  // anywhere sets the lines.
  const double v0 = d.m_min.m_dY, dv = d.m_max.m_dY - d.m_min.m_dY;
  const double u0 = d.m_min.m_dX, du = d.m_max.m_dX - d.m_min.m_dX;
  for (double f : kProbeFractions) {
    uint32_t count = 0;
    const double c = v0 + f * dv;
    const int status = ProbeIsoParameters(surface, d, QmgVector2d(d.m_min.m_dX, c), QmgVector2d(d.m_max.m_dX, c),
                                          request, uCount, uList, count);
    if (status != 0) return TraceInteriorFailure(status, __LINE__);
    uCount = std::max(uCount, count);
  }
  for (double f : kProbeFractions) {
    uint32_t count = 0;
    const double c = u0 + f * du;
    const int status = ProbeIsoParameters(surface, d, QmgVector2d(c, d.m_min.m_dY), QmgVector2d(c, d.m_max.m_dY),
                                          request, vCount, vList, count);
    if (status != 0) return TraceInteriorFailure(status, __LINE__);
    vCount = std::max(vCount, count);
  }
  return 0;
}

int ProbeIsoParameters(const QmgSurface& surface, const QmgDomain& domain, const QmgVector2d& start,
                       const QmgVector2d& end, const QmGraphicParameters& request, uint32_t threshold,
                       QmTArray<double>& list, uint32_t& count) {
  QmEdgeTessPointArray& points = GetInteriorWorkStore().m_aLinePoints;
  const int status = static_cast<int>(TessellateParameterLine(surface, &domain, start, end, request, points));
  if (status != 0) return status;
  count = points.m_uiCount;
  if (threshold >= count) return 0;
  if (list.GetCapacity() < count) list.SetCapacity(count);
  list.m_uiCount = 0;
  for (uint32_t i = 0; i < count; ++i) list.Append(points[i].m_dParameter);
  return 0;
}

int TessellateInsideIsoLine(QmSolidFaceTessData& face, const QmgSurface& surface, QmgVector2d start, QmgVector2d end,
                            const QmGraphicParameters& request, QmArrayOfStripes& lines, QmEdgeTessPoint* endRecords) {
  if (!PrecedesOnIsoLine(start, end)) SwapPoint2d(start, end);
  QmCstPtr<QmStripe> stripe;
  const int status =
      TessellateIsoSegment(surface, nullptr, start, end, request, *face.GetPoolOfPoints(), stripe, endRecords);
  if (status != 0) return TraceInteriorFailure(status, __LINE__);
  if (stripe && stripe->m_aIndexes.GetCount() != 0) lines.Add(stripe.Get());
  return 0;
}
