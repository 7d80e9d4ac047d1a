// The section of a tessellation: one pass over the triangles (the side
// test first; only triangles that touch the plane compute crossings), then
// the segments are chained through a grid of their end points, so that the
// chaining costs about one look-up per end.
#include "topology/tools/QmTessellationSection.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "representation/QmCurve.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "topology/tools/QmPointGridCells.h"
#include "topology/tools/QmToolGuard.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/tessellationsection";
// The squared distance below which two crossings of one triangle count as
// one, before the mesh lowers it.
constexpr double kInitialThreshold = 1e-12;
// Below this |u . d| an edge runs parallel to the plane.
constexpr double kParallel = 1e-9;
// The granularity without a current model file.
constexpr double kDefaultGranularity = 0.001;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

struct Segment {
  QmgVector3d a;
  QmgVector3d b;
};

// The crossing of the edge from p to q with the plane, inside the edge
// (ends included).
bool CrossEdge(const QmgVector3d& o, const QmgVector3d& n, double normalLength, const QmgVector3d& p,
               const QmgVector3d& q, QmgVector3d& out) {
  const QmgVector3d d = q - p;
  const double length = std::sqrt(d.SquaredLength());
  if (length == 0.0 || normalLength == 0.0) return false;
  const QmgVector3d u = n * (1.0 / normalLength);
  const double along = u.Dot(d);
  if (std::fabs(along) < kParallel) return false;
  const double t = u.Dot(o - p) / along;
  out = p + d * t;
  const QmgVector3d middle = (p + q) * 0.5;
  return std::sqrt((out - middle).SquaredLength()) <= length / 2;
}

class TriangleCutter {
 public:
  TriangleCutter(const QmgVector3d& origin, const QmgVector3d& normal)
      : m_origin(origin), m_normal(normal), m_dNormalLength(std::sqrt(normal.SquaredLength())) {
    const QmStepSession* session = GetGlobalSession();
    const double g = session != nullptr ? session->GetCurrentGranularity() : kDefaultGranularity;
    m_dGranularity2 = g * g;
    m_dOffset = normal.Dot(origin);
  }

  // The segment of the triangle, when it makes one.
  bool Cut(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, Segment& out) {
    const double sa = m_normal.Dot(a) - m_dOffset;
    const double sb = m_normal.Dot(b) - m_dOffset;
    const double sc = m_normal.Dot(c) - m_dOffset;
    if ((sa > 0 && sb > 0 && sc > 0) || (sa < 0 && sb < 0 && sc < 0)) return false;
    QmgVector3d points[3];
    int count = 0;
    if (CrossEdge(m_origin, m_normal, m_dNormalLength, a, b, points[count])) ++count;
    if (CrossEdge(m_origin, m_normal, m_dNormalLength, b, c, points[count])) ++count;
    if (CrossEdge(m_origin, m_normal, m_dNormalLength, c, a, points[count])) ++count;
    const double m = std::min({(b - a).SquaredLength(), (c - b).SquaredLength(), (a - c).SquaredLength()});
    m_dThreshold = std::min(m_dThreshold, m_dGranularity2 * m);
    if (count == 3) {
      const double d01 = (points[1] - points[0]).SquaredLength();
      const double d02 = (points[2] - points[0]).SquaredLength();
      const double d12 = (points[2] - points[1]).SquaredLength();
      // Two of the three crossings are one point (a vertex on the plane):
      // the segment joins the distinct ones.
      if (m_dThreshold >= d12 || m_dThreshold >= d02)
        out = {points[1], points[0]};
      else if (m_dThreshold >= d01)
        out = {points[2], points[0]};
      else if (d01 > d02 && d01 > d12)
        out = {points[1], points[0]};
      else if (d02 > d01 && d02 > d12)
        out = {points[2], points[0]};
      else
        out = {points[2], points[1]};
      return true;
    }
    if (count == 2 && (points[1] - points[0]).SquaredLength() > m_dThreshold) {
      out = {points[1], points[0]};
      return true;
    }
    return false;
  }

 private:
  QmgVector3d m_origin;
  QmgVector3d m_normal;
  double m_dNormalLength;
  double m_dOffset = 0.0;
  double m_dGranularity2 = 0.0;
  double m_dThreshold = kInitialThreshold;
};

// The ends of the segments by grid cell of the tolerance's size. Ends of
// segments marked used are dropped from their cells as the searches meet
// them, so each end is looked at a bounded number of times.
class EndGrid {
 public:
  EndGrid(const std::vector<Segment>& segments, const std::vector<bool>& used, double tolerance)
      : m_segments(segments), m_used(used), m_dTolerance(tolerance), m_dCell(tolerance * 4) {
    // The ends sorted by cell (and by end within a cell), each cell a run
    // of them.
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    keyed.reserve(2 * segments.size());
    for (uint32_t i = 0; i < segments.size(); ++i) {
      keyed.emplace_back(KeyOf(segments[i].a), 2 * i);
      keyed.emplace_back(KeyOf(segments[i].b), 2 * i + 1);
    }
    std::sort(keyed.begin(), keyed.end());
    m_ends.reserve(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) {
      if (k == 0 || keyed[k].first != keyed[k - 1].first)
        m_cells.push_back(Cell{keyed[k].first, static_cast<uint32_t>(k), 0});
      ++m_cells.back().count;
      m_ends.push_back(keyed[k].second);
    }
  }

  // The first unused segment with an end within the tolerance of the point
  // that the filter accepts (its index and whether that end is its start).
  template <class Accept>
  bool FindNear(const QmgVector3d& point, Accept accept, uint32_t& segment, bool& atStart) {
    // Only the cells the tolerance ball around the point reaches (most
    // often the point's own).
    const int64_t x0 = Coordinate(point.m_dX - m_dTolerance), x1 = Coordinate(point.m_dX + m_dTolerance);
    const int64_t y0 = Coordinate(point.m_dY - m_dTolerance), y1 = Coordinate(point.m_dY + m_dTolerance);
    const int64_t z0 = Coordinate(point.m_dZ - m_dTolerance), z1 = Coordinate(point.m_dZ + m_dTolerance);
    for (int64_t i = x0; i <= x1; ++i)
      for (int64_t j = y0; j <= y1; ++j)
        for (int64_t k = z0; k <= z1; ++k) {
          Cell* cell = Find(Key(i, j, k));
          if (cell == nullptr) continue;
          uint32_t* ends = m_ends.data() + cell->first;
          for (uint32_t e = 0; e < cell->count;) {
            const uint32_t end = ends[e];
            if (m_used[end / 2]) {
              ends[e] = ends[--cell->count];
              continue;
            }
            ++e;
            const Segment& s = m_segments[end / 2];
            const QmgVector3d& p = (end % 2) == 0 ? s.a : s.b;
            if (Near(p, point) && accept(end / 2, (end % 2) == 0)) {
              segment = end / 2;
              atStart = (end % 2) == 0;
              return true;
            }
          }
        }
    return false;
  }

  // The number of ends in the point's cell.
  size_t Load(const QmgVector3d& point) const {
    const Cell* cell = Find(KeyOf(point));
    return cell == nullptr ? 0 : cell->count;
  }

  bool Near(const QmgVector3d& p, const QmgVector3d& q) const {
    return (p - q).SquaredLength() <= m_dTolerance * m_dTolerance;
  }

 private:
  int64_t Coordinate(double v) const { return QmPointGridCells::Coordinate(v, m_dCell); }
  static uint64_t Key(int64_t i, int64_t j, int64_t k) { return QmPointGridCells::Key(i, j, k); }
  uint64_t KeyOf(const QmgVector3d& p) const { return Key(Coordinate(p.m_dX), Coordinate(p.m_dY), Coordinate(p.m_dZ)); }

  // A cell's run of ends in m_ends: from first, count of them still
  // unused (the used ones are moved past the count as they are met).
  struct Cell {
    uint64_t key;
    uint32_t first;
    uint32_t count;
  };
  const Cell* Find(uint64_t key) const {
    const auto at = std::lower_bound(m_cells.begin(), m_cells.end(), key,
                                     [](const Cell& c, uint64_t k) { return c.key < k; });
    return at != m_cells.end() && at->key == key ? &*at : nullptr;
  }
  Cell* Find(uint64_t key) { return const_cast<Cell*>(static_cast<const EndGrid*>(this)->Find(key)); }

  const std::vector<Segment>& m_segments;
  const std::vector<bool>& m_used;
  double m_dTolerance;
  double m_dCell;
  std::vector<Cell> m_cells;
  std::vector<uint32_t> m_ends;
};

QmgCountedPtr<QmgCurve> SegmentCurve(const Segment& s) {
  QmgCountedPtr<QmgCurve> curve;
  if (QmKGeomCreateSegmentCurve(s.a, s.b, 3, &curve) != 0) curve.Reset();
  return curve;
}

// One curve item over the curve, in a context of its own.
uint32_t AppendItem(QmgCurve* curve, QmCountedPtrArray<QmCurve>& out) {
  QmCurve* item = nullptr;
  if (const uint32_t status = QmCurve::Create(curve, nullptr, nullptr, item); status != 0 || item == nullptr)
    return Fail(status != 0 ? status : kQmToolMissing, __LINE__);
  out.Append(item);
  return 0;
}

// The segments joined end to end (reversed where needed) into chains, in
// the order of their first segments; each chain becomes one item.
uint32_t ChainSegments(const std::vector<Segment>& segments, double tolerance, QmCountedPtrArray<QmCurve>& out) {
  std::vector<bool> used(segments.size(), false);
  EndGrid grid(segments, used, tolerance);
  // A mesh edge that lies in the plane comes from the triangles on both of
  // its sides: it counts once. The search starts from the end with fewer
  // neighbours (not the centre of a fan).
  for (uint32_t i = 0; i < segments.size(); ++i) {
    const bool fromStart = grid.Load(segments[i].a) <= grid.Load(segments[i].b);
    const QmgVector3d& here = fromStart ? segments[i].a : segments[i].b;
    const QmgVector3d& there = fromStart ? segments[i].b : segments[i].a;
    const auto earlierTwin = [&](uint32_t j, bool start) {
      return j < i && grid.Near(start ? segments[j].b : segments[j].a, there);
    };
    uint32_t twin = 0;
    bool atStart = false;
    if (grid.FindNear(here, earlierTwin, twin, atStart)) used[i] = true;
  }
  const auto unused = [](uint32_t, bool) { return true; };
  QmCountedPtrArray<QmCurve> made;
  for (uint32_t seed = 0; seed < segments.size(); ++seed) {
    if (used[seed]) continue;
    used[seed] = true;
    // (segment, sense) in chain order.
    std::deque<std::pair<uint32_t, bool>> chain = {{seed, true}};
    QmgVector3d tail = segments[seed].b;
    QmgVector3d head = segments[seed].a;
    uint32_t next = 0;
    bool atStart = false;
    while (grid.FindNear(tail, unused, next, atStart)) {
      used[next] = true;
      chain.emplace_back(next, atStart);
      tail = atStart ? segments[next].b : segments[next].a;
    }
    while (grid.FindNear(head, unused, next, atStart)) {
      used[next] = true;
      chain.emplace_front(next, !atStart);
      head = atStart ? segments[next].b : segments[next].a;
    }
    std::vector<QmgCountedPtr<QmgCurve>> pieces;
    pieces.reserve(chain.size());
    for (const auto& [index, sense] : chain) {
      QmgCountedPtr<QmgCurve> piece = SegmentCurve(segments[index]);
      if (!piece) return Fail(kQmToolMissing, __LINE__);
      pieces.push_back(std::move(piece));
    }
    if (pieces.size() == 1) {
      if (const uint32_t status = AppendItem(pieces.front().Get(), made); status != 0) return status;
      continue;
    }
    std::vector<QmgCurve*> parts;
    std::unique_ptr<bool[]> senses(new bool[chain.size()]);
    for (size_t k = 0; k < chain.size(); ++k) {
      parts.push_back(pieces[k].Get());
      senses[k] = chain[k].second;
    }
    QmgCountedPtr<QmgCompositeCurve> composite;
    if (const uint32_t status =
            QmgCompositeCurve::Create(parts.data(), senses.get(), static_cast<uint32_t>(parts.size()), &composite);
        status != 0 || !composite)
      return Fail(status != 0 ? status : kQmToolMissing, __LINE__);
    if (const uint32_t status = AppendItem(composite.Get(), made); status != 0) return status;
  }
  out.Swap(made);
  return 0;
}

uint32_t CutUnguarded(Qm3DTessData& tessellation, const QmgVector3d& origin, const QmgVector3d& normal,
                      QmCountedPtrArray<QmCurve>& out) {
  TriangleCutter cutter(origin, normal);
  const QmTArray<float>& coordinates = tessellation.GetCoordinates();
  const uint32_t floats = coordinates.GetCount();
  std::vector<Segment> segments;
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    const QmFaceTessData* face = tessellation.GetFaceTessData(f);
    if (face == nullptr) continue;
    QmTessDataIteratorTriangleNormal triangles(*face, tessellation, 0xFFFF, 1);
    uint32_t v[6];
    while (triangles.NextIndices(v) == 0) {
      QmgVector3d corners[3];
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        const uint32_t at = v[2 * k];
        inside = at < floats && floats - at >= 3;
        if (inside) corners[k] = QmgVector3d(coordinates.GetData()[at], coordinates.GetData()[at + 1],
                                             coordinates.GetData()[at + 2]);
      }
      // A corner past the coordinates is a broken mesh: a section of the
      // triangles that remain would be answered as the whole one.
      if (!inside) return Fail(kQmToolBadArgument, __LINE__);
      Segment segment;
      if (cutter.Cut(corners[0], corners[1], corners[2], segment)) segments.push_back(segment);
    }
  }
  if (segments.empty()) return 0;
  // A chaining failure leaves no result and says so.
  if (const uint32_t status = ChainSegments(segments, QmKernelTools::Section::kTessellationChainTolerance, out);
      status != 0) {
    out.Clear();
    return status;
  }
  return 0;
}

}  // namespace

namespace QmKernelTools::Section {

uint32_t CutTessellation(Qm3DTessData& tessellation, const QmgVector3d& origin, const QmgVector3d& normal,
                         QmCountedPtrArray<QmCurve>& out) {
  out.Clear();
  return QmToolGuarded(kUnit, __LINE__, [&] { return CutUnguarded(tessellation, origin, normal, out); });
}

uint32_t PlanarCutTessellation(QmRepresentationItem& item, const QmgVector3d& origin, const QmgVector3d& normal,
                               QmCountedPtrArray<QmCurve>& out) {
  out.Clear();
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (item.GetTessellation() == nullptr) {
      QmTessellationRequest request;
      item.ConvertTessellation(request);
    }
    auto* tessellation = dynamic_cast<Qm3DTessData*>(item.GetTessellation());
    if (tessellation == nullptr) return Fail(kQmToolMissing, __LINE__);
    QmCstPtr<Qm3DTessData> held(tessellation);
    if (const uint32_t status = CutUnguarded(*tessellation, origin, normal, out); status != 0)
      return Fail(status, __LINE__);
    return 0;
  });
}

}  // namespace QmKernelTools::Section
