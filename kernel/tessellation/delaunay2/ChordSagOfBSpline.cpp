#include "tessellation/delaunay2/ChordSagOfBSpline.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgTypeIds.h"

namespace qmdelaunay {
namespace {

// A parameter this share of the knot range beyond an end is taken at the
// end, as the evaluation takes it.
constexpr double kRangeSlack = 1e-9;

// The sizes found are raised by this share against the rounding of the
// differences and of the caller's sums.
constexpr double kRoundingShare = 1e-9;

// A map that is its scale and offset (the two plain kinds).
bool PlainMap(const QmgParam1d* map) {
  if (map == nullptr) return false;
  const std::type_info& type = typeid(*map);
  return type == typeid(QmgParam1d) || type == typeid(QmgPeriodicParam1d);
}

// A homogeneous point of a cell's net, or a difference of them: the
// numerator's offset from the cell's first point and the weight.
struct Point4 {
  double y[3];
  double w;
};

double Size(const Point4& p) { return std::sqrt(p.y[0] * p.y[0] + p.y[1] * p.y[1] + p.y[2] * p.y[2]); }

// The differences of a rows x columns net (row outer) along its rows
// (alongRows: between rows a and a + 1) or its columns, each times degree
// over the knot span of its basis: the control points of the derivative.
// first is the net's first row (column) in the knot vector; a span of
// no length has no basis (its difference is left 0).
void Differences(const std::vector<Point4>& in, uint32_t rows, uint32_t columns, bool alongRows, uint32_t degree,
                 const double* knots, uint32_t first, std::vector<Point4>& out) {
  const uint32_t outRows = alongRows ? rows - 1 : rows, outColumns = alongRows ? columns : columns - 1;
  out.assign(std::size_t{outRows} * outColumns, Point4{{0.0, 0.0, 0.0}, 0.0});
  for (uint32_t a = 0; a < outRows; ++a)
    for (uint32_t b = 0; b < outColumns; ++b) {
      const uint32_t r = first + (alongRows ? a : b);
      const double span = knots[r + degree + 1] - knots[r + 1];
      if (!(span > 0.0)) continue;
      const Point4& lo = in[std::size_t{a} * columns + b];
      const Point4& hi = alongRows ? in[std::size_t{a + 1} * columns + b] : in[std::size_t{a} * columns + b + 1];
      const double k = degree / span;
      Point4& d = out[std::size_t{a} * outColumns + b];
      for (int c = 0; c < 3; ++c) d.y[c] = k * (hi.y[c] - lo.y[c]);
      d.w = k * (hi.w - lo.w);
    }
}

// The largest sizes of the numerators and of the weights of a net.
void Largest(const std::vector<Point4>& net, double& y, double& w) {
  y = w = 0.0;
  for (const Point4& p : net) {
    y = std::max(y, Size(p));
    w = std::max(w, std::fabs(p.w));
  }
}

}  // namespace

ChordSagOfBSpline::ChordSagOfBSpline(const QmgSurface* surface, double scaleU, double scaleV, double poolScale) {
  if (surface == nullptr || surface->GetType() != kQmgTypeBSplineSurface) return;
  const auto* spline = dynamic_cast<const QmgBSplineSurface*>(surface);
  if (spline == nullptr || spline->Validate() != 0 || !(spline->GetPlacement() == QmgAxis2Placement())) return;
  const QmgParam1d* maps[2] = {spline->GetUParameterization(), spline->GetVParameterization()};
  if (!PlainMap(maps[0]) || !PlainMap(maps[1])) return;
  const double scales[2] = {scaleU, scaleV};
  for (int k = 0; k < 2; ++k) {
    if (!(scales[k] > 0.0) || !std::isfinite(scales[k])) return;
    m_scale[k] = maps[k]->GetOwnScale() / scales[k];
    m_offset[k] = maps[k]->GetOffset();
    if (!std::isfinite(m_scale[k]) || !std::isfinite(m_offset[k]) || m_scale[k] == 0.0) return;
  }
  if (!(poolScale > 0.0) || !std::isfinite(poolScale)) return;
  m_dPoolScale = poolScale;
  m_bSwapped = spline->IsUVSwapped();
  for (int k = 0; k < 2; ++k) {
    const uint32_t p = spline->m_uiDegree[k], n = spline->m_uiCount[k];
    const double* u = spline->m_knots[k].Data();
    for (uint32_t i = p + 1; i < n;) {
      uint32_t m = 1;
      while (i + m < n && u[i + m] == u[i]) ++m;
      if (m >= p && u[i] > u[p] && u[i] < u[n]) m_corners[k].push_back(u[i]);
      i += m;
    }
  }
  const uint64_t spansS = spline->m_uiCount[0] - spline->m_uiDegree[0];
  m_uiSpansT = spline->m_uiCount[1] - spline->m_uiDegree[1];
  if (spansS * m_uiSpansT <= kMostDenseCells) {
    const double unknown = std::nan("");
    m_denseCells.assign(spansS * m_uiSpansT, Bend{unknown, unknown, unknown});
  }
  m_surface = spline;
}

void ChordSagOfBSpline::ToOwn(const double scaled[2], double own[2]) const {
  const double a = m_scale[0] * scaled[0] + m_offset[0], b = m_scale[1] * scaled[1] + m_offset[1];
  own[0] = m_bSwapped ? b : a;
  own[1] = m_bSwapped ? a : b;
}

uint32_t ChordSagOfBSpline::SpanOf(int k, double x, bool fromAbove) const {
  const uint32_t p = m_surface->m_uiDegree[k], n = m_surface->m_uiCount[k];
  const double* u = m_surface->m_knots[k].Data();
  // The last span [u[i], u[i + 1]) of u[p..n - 1] with u[i] <= x (or
  // u[i] < x from below), which is not empty.
  const double* end = u + n;
  const double* found = fromAbove ? std::upper_bound(u + p, end, x) : std::lower_bound(u + p, end, x);
  uint32_t i = found == u + p ? p : static_cast<uint32_t>(found - u) - 1;
  i = std::min(i, n - 1);
  while (i > p && !(u[i] < u[i + 1])) --i;
  return i;
}

bool ChordSagOfBSpline::BendOver(const double lo[2], const double hi[2], Bend& out) {
  uint32_t first[2], last[2];
  for (int k = 0; k < 2; ++k) {
    const uint32_t p = m_surface->m_uiDegree[k], n = m_surface->m_uiCount[k];
    const double* u = m_surface->m_knots[k].Data();
    const double slack = kRangeSlack * (u[n] - u[p]);
    if (!(lo[k] >= u[p] - slack && hi[k] <= u[n] + slack)) return false;
    const std::vector<double>& corners = m_corners[k];
    const auto corner = std::upper_bound(corners.begin(), corners.end(), lo[k]);
    if (corner != corners.end() && *corner < hi[k]) return false;
    first[k] = SpanOf(k, std::clamp(lo[k], u[p], u[n]), true);
    last[k] = SpanOf(k, std::clamp(hi[k], u[p], u[n]), false);
    if (last[k] < first[k]) last[k] = first[k];
  }
  const double* U = m_surface->m_knots[0].Data();
  const double* V = m_surface->m_knots[1].Data();
  uint32_t cells = 0;
  out = Bend();
  for (uint32_t i = first[0]; i <= last[0]; ++i) {
    if (!(U[i] < U[i + 1])) continue;
    for (uint32_t j = first[1]; j <= last[1]; ++j) {
      if (!(V[j] < V[j + 1])) continue;
      if (++cells > kMostCells) return false;
      Bend cell;
      if (!CellBend(i, j, cell)) return false;
      out.ss = std::max(out.ss, cell.ss);
      out.st = std::max(out.st, cell.st);
      out.tt = std::max(out.tt, cell.tt);
    }
  }
  return cells != 0;
}

bool ChordSagOfBSpline::CellBend(uint32_t i, uint32_t j, Bend& out) {
  if (!m_denseCells.empty()) {
    Bend& kept = m_denseCells[std::size_t{i - m_surface->m_uiDegree[0]} * m_uiSpansT + (j - m_surface->m_uiDegree[1])];
    if (kept.ss != kept.ss && !MakeCellBend(i, j, kept)) kept.ss = -1.0;
    out = kept;
    return out.ss >= 0.0;
  }
  const uint64_t key = (static_cast<uint64_t>(i) << 32) | j;
  auto found = m_cells.find(key);
  if (found == m_cells.end()) {
    Bend made;
    if (!MakeCellBend(i, j, made)) made.ss = -1.0;
    found = m_cells.emplace(key, made).first;
  }
  out = found->second;
  return out.ss >= 0.0;
}

bool ChordSagOfBSpline::MakeCellBend(uint32_t i, uint32_t j, Bend& out) const {
  const QmgBSplineSurface& s = *m_surface;
  const uint32_t p = s.m_uiDegree[0], q = s.m_uiDegree[1], nt = s.m_uiCount[1], stride = s.Stride();
  const double* U = s.m_knots[0].Data();
  const double* V = s.m_knots[1].Data();
  const double* net = s.m_coefficients.Data();
  const uint32_t rows = p + 1, columns = q + 1;
  // The cell's Bezier net, homogeneous (a weight of 1 where the net has
  // none): each column cut to the span in s, then each row to the span in
  // t, by knot insertion (convex combinations: the weights stay positive).
  std::vector<double> bezier(std::size_t{rows} * columns * 4, 1.0);
  QmgArray<double> knots, points;
  for (uint32_t b = 0; b < columns; ++b) {
    if (!knots.SetSize(2 * p + 2) || !points.SetSize(rows * 4)) return false;
    for (uint32_t k = 0; k < 2 * p + 2; ++k) knots[k] = U[i - p + k];
    for (uint32_t a = 0; a < rows; ++a) {
      const double* c = net + (std::size_t{i - p + a} * nt + (j - q + b)) * stride;
      for (uint32_t k = 0; k < 4; ++k) points[a * 4 + k] = k < stride ? c[k] : 1.0;
    }
    if (!QmgBSplineBasis::Restrict(p, &knots, &points, 4, U[i], U[i + 1]) || points.Count() != rows * 4) return false;
    for (uint32_t a = 0; a < rows; ++a)
      for (uint32_t k = 0; k < 4; ++k) bezier[(std::size_t{a} * columns + b) * 4 + k] = points[a * 4 + k];
  }
  for (uint32_t a = 0; a < rows; ++a) {
    if (!knots.SetSize(2 * q + 2) || !points.SetSize(columns * 4)) return false;
    for (uint32_t k = 0; k < 2 * q + 2; ++k) knots[k] = V[j - q + k];
    for (uint32_t b = 0; b < columns; ++b)
      for (uint32_t k = 0; k < 4; ++k) points[b * 4 + k] = bezier[(std::size_t{a} * columns + b) * 4 + k];
    if (!QmgBSplineBasis::Restrict(q, &knots, &points, 4, V[j], V[j + 1]) || points.Count() != columns * 4)
      return false;
    for (uint32_t b = 0; b < columns; ++b)
      for (uint32_t k = 0; k < 4; ++k) bezier[(std::size_t{a} * columns + b) * 4 + k] = points[b * 4 + k];
  }
  // The points as offsets from the cell's first point, weighted, and the
  // farthest of them and the least weight.
  std::vector<Point4> cell(std::size_t{rows} * columns);
  double origin[3] = {0.0, 0.0, 0.0};
  double farthest = 0.0, least = HUGE_VAL;
  for (std::size_t k = 0; k < cell.size(); ++k) {
    const double* c = bezier.data() + 4 * k;
    const double w = c[3];
    if (!(w > 0.0)) return false;
    if (k == 0)
      for (int d = 0; d < 3; ++d) origin[d] = c[d] / w;
    double offset = 0.0;
    for (int d = 0; d < 3; ++d) {
      const double e = c[d] / w - origin[d];
      cell[k].y[d] = w * e;
      offset += e * e;
    }
    cell[k].w = w;
    farthest = std::max(farthest, std::sqrt(offset));
    least = std::min(least, w);
  }
  // The Bezier form's knots: each end of the span degree + 1 times.
  std::vector<double> ends[2];
  for (int d = 0; d < 2; ++d) {
    const uint32_t degree = d == 0 ? p : q;
    const double* k = d == 0 ? U + i : V + j;
    ends[d].assign(degree + 1, k[0]);
    ends[d].resize(2 * degree + 2, k[1]);
  }
  std::vector<Point4> alongS, alongT, twiceS, twiceT, across;
  Differences(cell, rows, columns, true, p, ends[0].data(), 0, alongS);
  Differences(cell, rows, columns, false, q, ends[1].data(), 0, alongT);
  if (p >= 2) Differences(alongS, p, columns, true, p - 1, ends[0].data(), 1, twiceS);
  if (q >= 2) Differences(alongT, rows, q, false, q - 1, ends[1].data(), 1, twiceT);
  Differences(alongS, p, columns, false, q, ends[1].data(), 0, across);
  double ys, ws, yt, wt, yss, wss, ytt, wtt, yst, wst;
  Largest(alongS, ys, ws);
  Largest(alongT, yt, wt);
  Largest(twiceS, yss, wss);
  Largest(twiceT, ytt, wtt);
  Largest(across, yst, wst);
  const double firstS = (ys + ws * farthest) / least, firstT = (yt + wt * farthest) / least;
  out.ss = (yss + wss * farthest + 2.0 * ws * firstS) / least;
  out.tt = (ytt + wtt * farthest + 2.0 * wt * firstT) / least;
  out.st = (yst + wst * farthest + ws * firstT + wt * firstS) / least;
  return std::isfinite(out.ss) && std::isfinite(out.tt) && std::isfinite(out.st);
}

bool ChordSagOfBSpline::ChordSag(const double a[2], const double b[2], double& sag) {
  if (m_surface == nullptr) return false;
  double p[2], q[2];
  ToOwn(a, p);
  ToOwn(b, q);
  const double lo[2] = {std::min(p[0], q[0]), std::min(p[1], q[1])};
  const double hi[2] = {std::max(p[0], q[0]), std::max(p[1], q[1])};
  Bend bend;
  if (!BendOver(lo, hi, bend)) return false;
  const double ds = hi[0] - lo[0], dt = hi[1] - lo[1];
  sag = (ds * ds * bend.ss + 2.0 * ds * dt * bend.st + dt * dt * bend.tt) / 8.0 * m_dPoolScale *
        (1.0 + kRoundingShare);
  return std::isfinite(sag);
}

bool ChordSagOfBSpline::CentreSag(const double corners[3][2], double& sag) {
  if (m_surface == nullptr) return false;
  double own[3][2];
  for (int k = 0; k < 3; ++k) ToOwn(corners[k], own[k]);
  double lo[2], hi[2], centre[2];
  for (int d = 0; d < 2; ++d) {
    lo[d] = std::min({own[0][d], own[1][d], own[2][d]});
    hi[d] = std::max({own[0][d], own[1][d], own[2][d]});
    centre[d] = (own[0][d] + own[1][d] + own[2][d]) / 3.0;
  }
  Bend bend;
  if (!BendOver(lo, hi, bend)) return false;
  // Each corner's point from the centre's by Taylor's remainder: the mean
  // of the corners' first-order terms vanishes.
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double ds = std::fabs(own[k][0] - centre[0]), dt = std::fabs(own[k][1] - centre[1]);
    sum += ds * ds * bend.ss + 2.0 * ds * dt * bend.st + dt * dt * bend.tt;
  }
  sag = sum / 6.0 * m_dPoolScale * (1.0 + kRoundingShare);
  return std::isfinite(sag);
}

}  // namespace qmdelaunay
