#include "QmgBSplineCellSearch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qmg_surface {
namespace {

// A block of spans, first to last in each own direction (knot indices
// from the degree to count - 1), and its bound.
struct Node {
  double bound;
  uint32_t i0, i1, j0, j1;
};

// A block of more control points than this is split without its box
// (which then nearly always holds the point): the search reads the net
// about once before it narrows.
constexpr uint32_t kMostPolesBoxed = 4096;
// Every block visited splits in two: the search stops after as many
// visits as reach the cells asked for along a few dozen paths.
constexpr uint32_t kMostVisits = 1u << 14;

}  // namespace

bool FindBSplineCellsNearerThan(const QmgBSplineSurface& surface, const QmgVector3d& point, const QmgDomain& domain,
                                double distance, uint32_t most, QmgArray<BSplineCell>* cells) {
  if (cells == nullptr) return false;
  cells->SetSize(0);
  const uint32_t* degree = surface.m_uiDegree;
  const uint32_t* count = surface.m_uiCount;
  const uint32_t stride = surface.Stride();
  int nu = 0, nv = 0;
  surface.GetSampleCounts(&nu, &nv);
  const int samples[2] = {surface.IsUVSwapped() ? nv : nu, surface.IsUVSwapped() ? nu : nv};
  bool finer = false;
  for (int k = 0; k < 2; ++k) {
    if (count[k] <= degree[k] || surface.m_knots[k].Count() < count[k] + degree[k] + 1) return false;
    finer = finer || static_cast<int64_t>(samples[k]) < 2 * static_cast<int64_t>(count[k] - degree[k]);
  }
  if (!finer || !surface.m_placement.IsIdentity() ||
      surface.m_coefficients.Count() < static_cast<uint64_t>(count[0]) * count[1] * stride)
    return false;
  // The domain in own parameters, and the spans it meets.
  double s[2], t[2];
  surface.ToOwn(domain.m_min.m_dX, domain.m_min.m_dY, &s[0], &t[0]);
  surface.ToOwn(domain.m_max.m_dX, domain.m_max.m_dY, &s[1], &t[1]);
  const double range[2][2] = {{std::min(s[0], s[1]), std::max(s[0], s[1])},
                              {std::min(t[0], t[1]), std::max(t[0], t[1])}};
  uint32_t first[2], last[2];
  for (int k = 0; k < 2; ++k) {
    const double* knots = surface.m_knots[k].Data();
    first[k] = degree[k];
    last[k] = count[k] - 1;
    while (first[k] < last[k] && !(knots[first[k] + 1] > range[k][0])) ++first[k];
    while (last[k] > first[k] && !(knots[last[k]] < range[k][1])) --last[k];
  }
  // The surface over a block lies in the box of its control points
  // (weights are positive).
  const double* net = surface.m_coefficients.Data();
  const uint32_t nt = count[1];
  const bool rational = surface.IsRational();
  const double p[3] = {point.m_dX, point.m_dY, point.m_dZ};
  const auto bound = [&](Node& n) {
    n.bound = 0.0;
    if ((n.i1 - n.i0 + 1 + degree[0]) * (n.j1 - n.j0 + 1 + degree[1]) > kMostPolesBoxed) return;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (uint32_t i = n.i0 - degree[0]; i <= n.i1; ++i)
      for (uint32_t j = n.j0 - degree[1]; j <= n.j1; ++j) {
        const double* c = net + (static_cast<uint64_t>(i) * nt + j) * stride;
        const double w = rational ? c[3] : 1.0;
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], c[a] / w);
          hi[a] = std::max(hi[a], c[a] / w);
        }
      }
    double squared = 0.0;
    for (int a = 0; a < 3; ++a) {
      const double off = std::max({lo[a] - p[a], 0.0, p[a] - hi[a]});
      squared += off * off;
    }
    n.bound = std::sqrt(squared);
  };
  // Blocks nearest first: the cells come out in the order of their bounds.
  const auto farther = [](const Node& a, const Node& b) { return a.bound > b.bound; };
  std::vector<Node> heap;
  Node root{0.0, first[0], last[0], first[1], last[1]};
  bound(root);
  if (!(root.bound < distance)) return true;
  heap.push_back(root);
  const double* sk = surface.m_knots[0].Data();
  const double* tk = surface.m_knots[1].Data();
  for (uint32_t visits = 0; !heap.empty() && cells->Count() < most && visits < kMostVisits; ++visits) {
    std::pop_heap(heap.begin(), heap.end(), farther);
    const Node n = heap.back();
    heap.pop_back();
    if (!(n.bound < distance)) break;
    if (n.i0 == n.i1 && n.j0 == n.j1) {
      const double a0 = std::max(sk[n.i0], range[0][0]), a1 = std::min(sk[n.i0 + 1], range[0][1]);
      const double b0 = std::max(tk[n.j0], range[1][0]), b1 = std::min(tk[n.j0 + 1], range[1][1]);
      if (!(a1 > a0) || !(b1 > b0)) continue;  // an empty span
      BSplineCell cell;
      cell.m_dBound = n.bound;
      double u[2], v[2];
      surface.FromOwn(a0, b0, &u[0], &v[0]);
      surface.FromOwn(a1, b1, &u[1], &v[1]);
      cell.m_min = QmgVector2d(std::min(u[0], u[1]), std::min(v[0], v[1]));
      cell.m_max = QmgVector2d(std::max(u[0], u[1]), std::max(v[0], v[1]));
      if (cells->Append(cell) == 0xFFFFFFFFu) return false;
      continue;
    }
    Node halves[2] = {n, n};
    if (n.i1 - n.i0 >= n.j1 - n.j0) {
      const uint32_t middle = n.i0 + (n.i1 - n.i0) / 2;
      halves[0].i1 = middle;
      halves[1].i0 = middle + 1;
    } else {
      const uint32_t middle = n.j0 + (n.j1 - n.j0) / 2;
      halves[0].j1 = middle;
      halves[1].j0 = middle + 1;
    }
    for (Node& h : halves) {
      bound(h);
      if (!(h.bound < distance)) continue;
      heap.push_back(h);
      std::push_heap(heap.begin(), heap.end(), farther);
    }
  }
  return true;
}

}  // namespace qmg_surface
