#include "tools/hlr/HLRCoincidentStretches.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLREdge.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRIntervalList.h"

namespace QmKernelTools::HLR {

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_coincident";

// The visible part [f0, f1] (fractions) of the k-th segment of an edge,
// with its end points in view coordinates.
struct Piece {
  uint32_t edge;
  uint32_t segment;
  double f0, f1;
  double a[3], b[3];
};

// A stretch to hide: the parameters [t0, t1] of the edge.
struct Hiding {
  uint32_t edge;
  double t0, t1;
};

double Length(const Piece& p) { return std::hypot(p.b[0] - p.a[0], p.b[1] - p.a[1]); }

// The fraction along the piece (0 at a, 1 at b) of the point's foot in the
// picture, and its depth there.
double FootOn(const Piece& p, double x, double y, double& depth) {
  const double dx = p.b[0] - p.a[0], dy = p.b[1] - p.a[1], l = dx * dx + dy * dy;
  const double s = l > 0.0 ? std::clamp(((x - p.a[0]) * dx + (y - p.a[1]) * dy) / l, 0.0, 1.0) : 0.0;
  depth = p.a[2] + s * (p.b[2] - p.a[2]);
  return s;
}

// The edge parameter of a fraction along the piece.
double ParameterOf(const Piece& p, double s) { return p.segment + p.f0 + s * (p.f1 - p.f0); }

// Whether the pieces lie along one line of the picture over more than the
// tolerance; the loser's stretch under the other when they do.
bool Overlap(const Piece& p, const Piece& q, double tolerance, Hiding& hiding, const Piece*& loser) {
  const bool pLonger = Length(p) >= Length(q);
  const Piece& along = pLonger ? p : q;
  const Piece& other = pLonger ? q : p;
  const double dx = along.b[0] - along.a[0], dy = along.b[1] - along.a[1], l = std::hypot(dx, dy);
  if (!(l > tolerance)) return false;
  auto off = [&](const double* r) { return std::fabs(dx * (r[1] - along.a[1]) - dy * (r[0] - along.a[0])) / l; };
  if (!(off(other.a) <= tolerance && off(other.b) <= tolerance)) return false;
  auto at = [&](const double* r) { return ((r[0] - along.a[0]) * dx + (r[1] - along.a[1]) * dy) / l; };
  const double u0 = std::max(0.0, std::min(at(other.a), at(other.b)));
  const double u1 = std::min(l, std::max(at(other.a), at(other.b)));
  if (!(u1 - u0 > tolerance)) return false;
  // The overlap's ends and middle in the picture.
  const double e0[2] = {along.a[0] + dx * u0 / l, along.a[1] + dy * u0 / l};
  const double e1[2] = {along.a[0] + dx * u1 / l, along.a[1] + dy * u1 / l};
  double zp = 0.0, zq = 0.0, ignored = 0.0;
  FootOn(p, 0.5 * (e0[0] + e1[0]), 0.5 * (e0[1] + e1[1]), zp);
  FootOn(q, 0.5 * (e0[0] + e1[0]), 0.5 * (e0[1] + e1[1]), zq);
  // The one behind; at one depth the one met later.
  if (std::fabs(zp - zq) > tolerance)
    loser = zp < zq ? &p : &q;
  else
    loser = p.edge > q.edge ? &p : &q;
  const double s0 = FootOn(*loser, e0[0], e0[1], ignored), s1 = FootOn(*loser, e1[0], e1[1], ignored);
  hiding = {loser->edge, ParameterOf(*loser, std::min(s0, s1)), ParameterOf(*loser, std::max(s0, s1))};
  return true;
}

}  // namespace

int32_t HLRHideCoincidentStretches(const std::vector<HLRElement*>& elements) {
  // The edges in the faces' order, each once (an edge is on two faces).
  std::vector<std::pair<HLREdge*, uint32_t>> met;
  for (HLRElement* element : elements) {
    if (element == nullptr || !element->IsKindOf(kHLRClassFace)) continue;
    const HLRFace& face = *static_cast<const HLRFace*>(element);
    for (const std::vector<HLREdge*>* list : {&face.m_aEdges, &face.m_aSilhouettes})
      for (HLREdge* edge : *list)
        if (edge != nullptr && edge->m_pIntervals && edge->GetNumberOfBuiltPoints() >= 2)
          met.emplace_back(edge, static_cast<uint32_t>(met.size()));
  }
  std::sort(met.begin(), met.end());
  met.erase(std::unique(met.begin(), met.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
            met.end());
  std::sort(met.begin(), met.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  std::vector<HLREdge*> edges;
  edges.reserve(met.size());
  for (const auto& m : met) edges.push_back(m.first);
  // The visible pieces and the picture's extent.
  std::vector<Piece> pieces;
  double scale = 0.0, lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (uint32_t e = 0; e < edges.size(); ++e) {
    const HLREdge& edge = *edges[e];
    const uint32_t last = edge.GetNumberOfBuiltPoints() - 1;
    for (const HLRInterval& interval : edge.m_pIntervals->m_aIntervals) {
      if (interval.m_uiState != kHLRVisible) continue;
      const double t0 = std::clamp(interval.m_dStart, 0.0, static_cast<double>(last));
      const double t1 = std::clamp(interval.m_dEnd, 0.0, static_cast<double>(last));
      for (uint32_t k = static_cast<uint32_t>(std::floor(t0)); k < last && k < t1; ++k) {
        Piece piece{e, k, std::max(t0 - k, 0.0), std::min(t1 - k, 1.0), {}, {}};
        if (!(piece.f1 > piece.f0)) continue;
        edge.EvaluateAt(k + piece.f0, piece.a);
        edge.EvaluateAt(k + piece.f1, piece.b);
        for (const double* r : {piece.a, piece.b}) {
          if (!(std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]))) continue;
          scale = std::max({scale, std::fabs(r[0]), std::fabs(r[1]), std::fabs(r[2])});
          for (int c = 0; c < 2; ++c) {
            lo[c] = std::min(lo[c], r[c]);
            hi[c] = std::max(hi[c], r[c]);
          }
        }
        pieces.push_back(piece);
      }
    }
  }
  if (pieces.size() < 2 || !(hi[0] >= lo[0] && hi[1] >= lo[1])) return 0;
  const double tolerance = std::max(1e-6 * scale, 1e-12);
  // A grid over the picture, each piece in the cells it crosses and, near
  // a cell's side, in the cell beyond within the tolerance: two pieces along
  // one line share a cell where they overlap. The grid's side grows with
  // the square root of the count, so that the cells a piece crosses stay
  // bounded; its origin is set off by an odd fraction of a cell, so that
  // the lines of a view along an axis do not run along the cells' sides.
  const double width = std::max(hi[0] - lo[0], hi[1] - lo[1]) + 4.0 * tolerance;
  const uint32_t side = std::clamp(static_cast<uint32_t>(2.0 * std::sqrt(double(pieces.size()))), 1u, 1024u);
  const double cell = std::max(width / side, 4.0 * tolerance);
  const double origin[2] = {lo[0] - 0.3819660113 * cell, lo[1] - 0.3819660113 * cell};
  const uint32_t cells = side + 2;
  auto indexOf = [&](double v, int c) {
    return static_cast<uint32_t>(
        std::clamp(static_cast<int64_t>(std::floor((v - origin[c]) / cell)), int64_t{0}, int64_t{cells - 1}));
  };
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // (cell, piece)
  entries.reserve(2 * pieces.size());
  for (uint32_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    if (!(std::isfinite(p.a[0]) && std::isfinite(p.a[1]) && std::isfinite(p.b[0]) && std::isfinite(p.b[1]))) continue;
    const size_t before = entries.size();
    auto add = [&](uint32_t i, uint32_t j) {
      const uint32_t c = i * cells + j;
      for (size_t n = before; n < entries.size(); ++n)
        if (entries[n].first == c) return;
      entries.emplace_back(c, k);
    };
    // The ends' cells and those within the tolerance of them.
    for (const double* end : {p.a, p.b}) {
      const uint32_t i0 = indexOf(end[0] - tolerance, 0), i1 = indexOf(end[0] + tolerance, 0);
      const uint32_t j0 = indexOf(end[1] - tolerance, 1), j1 = indexOf(end[1] + tolerance, 1);
      for (uint32_t i = i0; i <= i1; ++i)
        for (uint32_t j = j0; j <= j1; ++j) add(i, j);
    }
    // The cells the segment crosses, one step at a time.
    const double x0 = (p.a[0] - origin[0]) / cell, y0 = (p.a[1] - origin[1]) / cell;
    const double x1 = (p.b[0] - origin[0]) / cell, y1 = (p.b[1] - origin[1]) / cell;
    int64_t i = indexOf(p.a[0], 0), j = indexOf(p.a[1], 1);
    const int64_t iEnd = indexOf(p.b[0], 0), jEnd = indexOf(p.b[1], 1);
    const int64_t di = x1 > x0 ? 1 : -1, dj = y1 > y0 ? 1 : -1;
    const double dx = std::fabs(x1 - x0), dy = std::fabs(y1 - y0);
    double nextX = dx > 0.0 ? (di > 0 ? double(i + 1) - x0 : x0 - double(i)) / dx : HUGE_VAL;
    double nextY = dy > 0.0 ? (dj > 0 ? double(j + 1) - y0 : y0 - double(j)) / dy : HUGE_VAL;
    const double stepX = dx > 0.0 ? 1.0 / dx : HUGE_VAL, stepY = dy > 0.0 ? 1.0 / dy : HUGE_VAL;
    const int64_t steps = std::llabs(iEnd - i) + std::llabs(jEnd - j);
    for (int64_t n = 0; n < steps && (i != iEnd || j != jEnd); ++n) {
      if (nextX < nextY) {
        nextX += stepX;
        i = std::clamp(i + di, int64_t{0}, int64_t{cells - 1});
      } else {
        nextY += stepY;
        j = std::clamp(j + dj, int64_t{0}, int64_t{cells - 1});
      }
      add(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
    }
  }
  // The entries by cell (counted, then placed).
  std::vector<uint32_t> start(size_t{cells} * cells + 1, 0);
  for (const auto& entry : entries) ++start[entry.first + 1];
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  std::vector<uint32_t> byCell(entries.size());
  {
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& entry : entries) byCell[fill[entry.first]++] = entry.second;
  }
  // The directions of the pieces: two pieces along one line are parallel
  // within the tolerance over the shorter's length.
  std::vector<std::array<double, 3>> directions(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    const double l = Length(pieces[k]);
    directions[k] = {l > 0.0 ? (pieces[k].b[0] - pieces[k].a[0]) / l : 0.0,
                     l > 0.0 ? (pieces[k].b[1] - pieces[k].a[1]) / l : 0.0, l};
  }
  // The pairs of pieces of different edges sharing a cell, each once. A
  // cell is asked about its first kMostInCell pieces only, which bounds
  // the work where many short pieces crowd together (past them, lines
  // lying over one another there stay drawn twice).
  constexpr uint32_t kMostInCell = 512;
  std::vector<uint64_t> pairs;
  for (size_t c = 0; c + 1 < start.size(); ++c) {
    if ((c & 1023) == 0 && IsProgressStopRequested(&g_PrintFunctions)) {
      QmKGeomTraceError(300, kUnit, __LINE__, 0);
      return 300;
    }
    const uint32_t end = std::min(start[c + 1], start[c] + kMostInCell);
    for (uint32_t a = start[c]; a < end; ++a)
      for (uint32_t b = a + 1; b < end; ++b) {
        const uint32_t u = byCell[a], v = byCell[b];
        if (pieces[u].edge == pieces[v].edge) continue;
        const auto& du = directions[u];
        const auto& dv = directions[v];
        if (std::fabs(du[0] * dv[1] - du[1] * dv[0]) * std::min(du[2], dv[2]) > 4.0 * tolerance) continue;
        pairs.push_back(uint64_t{std::min(u, v)} << 32 | std::max(u, v));
      }
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::vector<Hiding> hidings;
  for (const uint64_t pair : pairs) {
    const Piece& p = pieces[pair >> 32];
    const Piece& q = pieces[pair & 0xFFFFFFFFu];
    Hiding hiding{};
    const Piece* loser = nullptr;
    if (Overlap(p, q, tolerance, hiding, loser)) hidings.push_back(hiding);
  }
  for (const Hiding& h : hidings) edges[h.edge]->m_pIntervals->HideVisible(h.t0, h.t1);
  for (HLREdge* edge : edges) edge->m_pIntervals->Merge();
  return 0;
}

}  // namespace QmKernelTools::HLR
