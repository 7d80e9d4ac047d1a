#include "qmkgeom/QmgBSplineSurfaceCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgPeriodicParam1d.h"

#include "QmgBSplineSurfaceSpan.h"

namespace {

// Loops of a length known at compile time are unrolled whole.
#define QMG_UNROLL _Pragma("GCC unroll 8")

// Two coordinates as one value of two lanes (GCC's vector extension).
typedef double Pair __attribute__((vector_size(16)));

// A point of four doubles (x, y, z and the weight, 0 without weights).
struct Point4 {
  Pair low, high;
};

constexpr uint32_t kMaxPoints = kQmgBSplineMaxDegree + 1;

inline Point4 Load(const double* c) {
  Point4 p;
  std::memcpy(&p.low, c, sizeof p.low);
  std::memcpy(&p.high, c + 2, sizeof p.high);
  return p;
}

// The parameter's place in its span for a Bernstein sum of one degree:
// the ratio of the nested multiplication and the power that scales it.
struct Place {
  bool low;      // x <= 1/2: the sum runs from the last coefficient down
  double ratio;  // x / (1 - x), or (1 - x) / x
  double power;  // (1 - x)^n, or x^n
};

// The places for the degrees n and n - 1 of x in the span [x0, x1]: its
// ratio and its power's base come from two divisions that do not wait on
// each other.
void Places(double x, double x0, double x1, uint32_t n, Place& forN, Place& forLower) {
  const double before = std::max(0.0, x - x0), after = std::max(0.0, x1 - x);
  const bool low = before <= after;
  const double ratio = low ? before / after : after / before;
  const double base = (low ? after : before) / (x1 - x0);
  // base^(n - 1) by squaring: a short chain of products.
  double power = 1.0, square = base;
  for (uint32_t e = n - 1; e != 0; e >>= 1) {
    if (e & 1) power *= square;
    square *= square;
  }
  forLower = {low, ratio, power};
  forN = {low, ratio, power * base};
}

// The sum over a = 0..n of c[a] B(n, a)(x), the binomials folded into the
// coefficients (step doubles apart).
inline Point4 Bernstein(const double* c, uint32_t n, std::size_t step, const Place& place) {
  Point4 sum;
  if (place.low) {
    sum = Load(c + n * step);
    for (uint32_t a = n; a-- > 0;) {
      const Point4 next = Load(c + a * step);
      sum.low = sum.low * place.ratio + next.low;
      sum.high = sum.high * place.ratio + next.high;
    }
  } else {
    sum = Load(c);
    for (uint32_t a = 1; a <= n; ++a) {
      const Point4 next = Load(c + a * step);
      sum.low = sum.low * place.ratio + next.low;
      sum.high = sum.high * place.ratio + next.high;
    }
  }
  sum.low *= place.power;
  sum.high *= place.power;
  return sum;
}

inline void Step(Point4& sum, double ratio, const double* c) {
  const Point4 next = Load(c);
  sum.low = sum.low * ratio + next.low;
  sum.high = sum.high * ratio + next.high;
}

inline void Scale(Point4& sum, double power) {
  sum.low *= power;
  sum.high *= power;
}

// The columns of a cell summed along s: columns[0][b] the net's column b
// (degree p), columns[1][b] its differences along s (degree p - 1),
// columns[2][b] its differences along t (degree p, b < q). The sums of all
// columns advance together, one row of the cell at a time, so that their
// chains of products overlap; kQ the degree in t when fixed (0: q).
template <uint32_t kQ>
[[gnu::always_inline]] inline void SumColumns(const double* value, const double* alongS, const double* alongT,
                                              uint32_t p, uint32_t degreeT, const Place& sP, const Place& sLower,
                                              Point4 (*columns)[kMaxPoints]) {
  const uint32_t q = kQ != 0 ? kQ : degreeT;
  const std::size_t rowV = 4 * (q + 1), rowT = 4 * q;
  Point4* v = columns[0];
  Point4* ds = columns[1];
  Point4* dt = columns[2];
  const double r = sP.ratio;
  if (sP.low) {
    QMG_UNROLL
    for (uint32_t b = 0; b <= q; ++b) {
      v[b] = Load(value + p * rowV + 4 * b);
      ds[b] = Load(alongS + (p - 1) * rowV + 4 * b);
      if (b < q) dt[b] = Load(alongT + p * rowT + 4 * b);
    }
    for (uint32_t a = p; a-- > 0;) {
      QMG_UNROLL
      for (uint32_t b = 0; b <= q; ++b) {
        Step(v[b], r, value + a * rowV + 4 * b);
        if (a + 1 < p) Step(ds[b], r, alongS + a * rowV + 4 * b);
        if (b < q) Step(dt[b], r, alongT + a * rowT + 4 * b);
      }
    }
  } else {
    QMG_UNROLL
    for (uint32_t b = 0; b <= q; ++b) {
      v[b] = Load(value + 4 * b);
      ds[b] = Load(alongS + 4 * b);
      if (b < q) dt[b] = Load(alongT + 4 * b);
    }
    for (uint32_t a = 1; a <= p; ++a) {
      QMG_UNROLL
      for (uint32_t b = 0; b <= q; ++b) {
        Step(v[b], r, value + a * rowV + 4 * b);
        if (a < p) Step(ds[b], r, alongS + a * rowV + 4 * b);
        if (b < q) Step(dt[b], r, alongT + a * rowT + 4 * b);
      }
    }
  }
  QMG_UNROLL
  for (uint32_t b = 0; b <= q; ++b) {
    Scale(v[b], sP.power);
    Scale(ds[b], sLower.power);
    if (b < q) Scale(dt[b], sP.power);
  }
}

inline void Store(const Point4& p, double* out) {
  std::memcpy(out, &p.low, sizeof p.low);
  std::memcpy(out + 2, &p.high, sizeof p.high);
}

// The sum over a = 0..n of the coefficients c[a] (four doubles apart)
// times r^a, or times r^(n - a) when reversed, as its even and odd parts
// in r^2: two chains of half the length.
inline Point4 Split(const double* c, uint32_t n, bool reversed, double r, double r2) {
  auto at = [&](uint32_t a) { return c + 4 * (reversed ? n - a : a); };
  const uint32_t evenTop = n / 2;
  Point4 even = Load(at(2 * evenTop));
  if (n == 0) return even;
  const uint32_t oddTop = (n - 1) / 2;
  Point4 odd = Load(at(2 * oddTop + 1));
  for (uint32_t k = evenTop; k-- > 0;) {
    Step(even, r2, at(2 * k));
    if (k < oddTop) Step(odd, r2, at(2 * k + 1));
  }
  even.low += odd.low * r;
  even.high += odd.high * r;
  return even;
}

// The three sums of a line's piece along its free direction: c holds the
// coefficients of the point (degree n), of the partial along the fixed
// direction (degree n) and of the partial along the free one (degree
// n - 1), one after the other.
inline void CurveSums(const double* c, uint32_t n, const Place& place, const Place& lower, Point4* out) {
  const double r = place.ratio, r2 = r * r;
  const bool reversed = !place.low;
  out[0] = Split(c, n, reversed, r, r2);
  out[1] = Split(c + 4 * (n + 1), n, reversed, r, r2);
  out[2] = Split(c + 8 * (n + 1), n - 1, reversed, r, r2);
  Scale(out[0], place.power);
  Scale(out[1], place.power);
  Scale(out[2], lower.power);
}

// The span of the own direction holding x (from above or below at a
// knot), the evaluation's; false outside the knot range (a parameter the
// evaluation would clamp goes to it).
bool Span(const QmgBSplineSurface& surface, int k, double x, bool fromAbove, uint32_t* span) {
  double clamped = 0.0;
  if (!QmgLocateSurfaceSpan(surface, k, x, fromAbove, &clamped, span) || clamped != x) return false;
  const uint32_t p = surface.m_uiDegree[k], n = surface.m_uiCount[k];
  const double* u = surface.m_knots[k].Data();
  return *span >= p && *span < n && u[*span] < u[*span + 1];
}

}  // namespace

QmgBSplineSurfaceCells::QmgBSplineSurfaceCells(const QmgBSplineSurface& surface) : m_surface(surface) {
  const uint32_t p = surface.m_uiDegree[0], q = surface.m_uiDegree[1];
  m_bServes = surface.Validate() == 0 && surface.m_placement == QmgAxis2Placement() && p >= 1 && q >= 1 &&
              p < kMaxPoints && q < kMaxPoints && surface.GetUParameterization() != nullptr &&
              surface.GetVParameterization() != nullptr;
  if (m_bServes) {
    const QmgParam1d& mapU = *surface.GetUParameterization();
    const QmgParam1d& mapV = *surface.GetVParameterization();
    m_bSwapped = surface.IsUVSwapped();
    m_dUScale = mapU.GetOwnScale();
    m_dVScale = mapV.GetOwnScale();
    // Maps that are their scale and offset (the two plain kinds) are
    // applied here, with the arithmetic of their own map.
    auto plain = [](const QmgParam1d& map) {
      const std::type_info& type = typeid(map);
      return type == typeid(QmgParam1d) || type == typeid(QmgPeriodicParam1d);
    };
    m_bPlainMaps = plain(mapU) && plain(mapV);
    m_dUOffset = mapU.GetOffset();
    m_dVOffset = mapV.GetOffset();
  }
  // The net (p + 1) (q + 1), its differences along s p (q + 1) and along
  // t (p + 1) q, four doubles a point.
  m_uiCellSize = 4 * ((p + 1) * (q + 1) + p * (q + 1) + (p + 1) * q);
}

bool QmgBSplineSurfaceCells::MakeCell(uint32_t i, uint32_t j, std::vector<double>& out) const {
  const QmgBSplineSurface& s = m_surface;
  const uint32_t p = s.m_uiDegree[0], q = s.m_uiDegree[1], nt = s.m_uiCount[1], stride = s.Stride();
  const double* U = s.m_knots[0].Data();
  const double* V = s.m_knots[1].Data();
  const double* net = s.m_coefficients.Data();
  // The Bezier net, four doubles a point: each column cut to the span in
  // s, then each row of the result to the span in t.
  double bezier[kMaxPoints * kMaxPoints * 4] = {};
  QmgArray<double> knots, points;
  for (uint32_t b = 0; b <= q; ++b) {
    if (!knots.SetSize(2 * p + 2) || !points.SetSize((p + 1) * stride)) return false;
    for (uint32_t k = 0; k < 2 * p + 2; ++k) knots[k] = U[i - p + k];
    for (uint32_t a = 0; a <= p; ++a)
      std::memcpy(points.Data() + a * stride, net + (static_cast<std::size_t>(i - p + a) * nt + (j - q + b)) * stride,
                  sizeof(double) * stride);
    if (!QmgBSplineBasis::Restrict(p, &knots, &points, stride, U[i], U[i + 1]) || points.Count() != (p + 1) * stride)
      return false;
    for (uint32_t a = 0; a <= p; ++a)
      std::memcpy(bezier + (a * (q + 1) + b) * 4, points.Data() + a * stride, sizeof(double) * stride);
  }
  for (uint32_t a = 0; a <= p; ++a) {
    if (!knots.SetSize(2 * q + 2) || !points.SetSize((q + 1) * stride)) return false;
    for (uint32_t k = 0; k < 2 * q + 2; ++k) knots[k] = V[j - q + k];
    for (uint32_t b = 0; b <= q; ++b)
      std::memcpy(points.Data() + b * stride, bezier + (a * (q + 1) + b) * 4, sizeof(double) * stride);
    if (!QmgBSplineBasis::Restrict(q, &knots, &points, stride, V[j], V[j + 1]) || points.Count() != (q + 1) * stride)
      return false;
    for (uint32_t b = 0; b <= q; ++b)
      std::memcpy(bezier + (a * (q + 1) + b) * 4, points.Data() + b * stride, sizeof(double) * stride);
  }
  // The sums' coefficients: the net, its differences along s times p /
  // the span's length, along t times q / its length, each with the
  // binomials of its degrees.
  const double hs = U[i + 1] - U[i], ht = V[j + 1] - V[j];
  const std::size_t start = out.size();
  out.resize(start + m_uiCellSize);
  double* value = out.data() + start;
  double* alongS = value + 4 * (p + 1) * (q + 1);
  double* alongT = alongS + 4 * p * (q + 1);
  for (uint32_t a = 0; a <= p; ++a)
    for (uint32_t b = 0; b <= q; ++b)
      for (uint32_t c = 0; c < 4; ++c) {
        const double here = bezier[(a * (q + 1) + b) * 4 + c];
        value[(a * (q + 1) + b) * 4 + c] = QmgBSplineBasis::Binomial(p, a) * QmgBSplineBasis::Binomial(q, b) * here;
        if (a < p)
          alongS[(a * (q + 1) + b) * 4 + c] = QmgBSplineBasis::Binomial(p - 1, a) * QmgBSplineBasis::Binomial(q, b) *
                                              (p / hs) * (bezier[((a + 1) * (q + 1) + b) * 4 + c] - here);
        if (b < q)
          alongT[(a * q + b) * 4 + c] = QmgBSplineBasis::Binomial(p, a) * QmgBSplineBasis::Binomial(q - 1, b) *
                                        (q / ht) * (bezier[(a * (q + 1) + b + 1) * 4 + c] - here);
      }
  return true;
}

uint32_t QmgBSplineSurfaceCells::Cell(uint32_t spanS, uint32_t spanT) {
  const uint64_t key = (static_cast<uint64_t>(spanS) << 32) | spanT;
  if (key == m_uiLastKey) return m_uiLastOffset;
  uint32_t offset;
  if (auto found = m_cells.find(key); found != m_cells.end()) {
    offset = found->second;
  } else {
    if (m_data.size() + m_uiCellSize > kMaxDoubles) {
      m_cells.clear();
      m_data.clear();
    }
    offset = static_cast<uint32_t>(m_data.size());
    if (!MakeCell(spanS, spanT, m_data)) {
      m_data.resize(offset);
      offset = kNoCell;
    }
    m_cells.emplace(key, offset);
  }
  m_uiLastKey = key;
  m_uiLastOffset = offset;
  return offset;
}

uint32_t QmgBSplineSurfaceCells::Regular(const QmgVector2d& uv, QmgVector3d* out) const {
  QmgVector3d table[4];
  const uint32_t status = m_surface.EvaluateDerivatives(uv, 1, nullptr, table);
  if (status == 0 && out != nullptr)
    for (int k = 0; k < 3; ++k) out[k] = table[k];
  return status;
}

uint32_t QmgBSplineSurfaceCells::EvaluateFirst(const QmgVector2d& uv, QmgVector3d* out) {
  try {
    return EvaluateThroughCells(uv, out);
  } catch (...) {
    // No memory for a cell or a line: everything kept is dropped, and the
    // surface answers.
    m_cells.clear();
    m_data.clear();
    m_lineData.clear();
    m_linePieces.clear();
    m_uiLastKey = ~uint64_t{0};
    m_uiLastOffset = kNoCell;
    m_iLineDirection = -1;
    return Regular(uv, out);
  }
}

uint32_t QmgBSplineSurfaceCells::EvaluateThroughCells(const QmgVector2d& uv, QmgVector3d* out) {
  auto regular = [&]() { return Regular(uv, out); };
  if (!m_bServes || out == nullptr || !std::isfinite(uv.m_dX) || !std::isfinite(uv.m_dY)) return regular();
  const QmgBSplineSurface& surface = m_surface;
  double own[2];
  if (m_bPlainMaps) {
    const double a = m_dUScale * uv.m_dX + m_dUOffset, b = m_dVScale * uv.m_dY + m_dVOffset;
    own[0] = m_bSwapped ? b : a;
    own[1] = m_bSwapped ? a : b;
  } else {
    surface.ToOwn(uv.m_dX, uv.m_dY, &own[0], &own[1]);
  }
  const bool swapped = m_bSwapped;
  const double ku = m_dUScale, kv = m_dVScale;
  // Limits from above in the caller's directions, as the evaluation takes
  // them: in own directions, from below where a map runs backwards.
  const bool sAbove = !((swapped ? kv : ku) < 0.0), tAbove = !((swapped ? ku : kv) < 0.0);
  // The spans of the last evaluation serve a point strictly inside them.
  uint32_t spans[2];
  for (int k = 0; k < 2; ++k) {
    const double* knots = surface.m_knots[k].Data();
    if (m_bLastSpans && knots[m_auiLastSpan[k]] < own[k] && own[k] < knots[m_auiLastSpan[k] + 1])
      spans[k] = m_auiLastSpan[k];
    else if (!Span(surface, k, own[k], k == 0 ? sAbove : tAbove, &spans[k]))
      return regular();
  }
  m_auiLastSpan[0] = spans[0];
  m_auiLastSpan[1] = spans[1];
  m_bLastSpans = true;
  const uint32_t p = surface.m_uiDegree[0], q = surface.m_uiDegree[1];
  const double* U = surface.m_knots[0].Data() + spans[0];
  const double* V = surface.m_knots[1].Data() + spans[1];
  // The places of either parameter in its span, found when first needed:
  // along a line only the free one's are, but for its new pieces.
  Place sP, sLower, tQ, tLower;
  bool placedS = false, placedT = false;
  auto placeS = [&]() {
    if (!placedS) Places(own[0], U[0], U[1], p, sP, sLower);
    placedS = true;
  };
  auto placeT = [&]() {
    if (!placedT) Places(own[1], V[0], V[1], q, tQ, tLower);
    placedT = true;
  };
  // A parameter the last evaluation had too: the points run along a line
  // of the other direction (an integral's inner walk), whose pieces are
  // the cells summed across it once.
  const int fixed = own[1] == m_adLastOwn[1] ? 1 : own[0] == m_adLastOwn[0] ? 0 : -1;
  m_adLastOwn[0] = own[0];
  m_adLastOwn[1] = own[1];
  double h[3][4];
  if (fixed >= 0) {
    const int free = 1 - fixed;
    if (fixed != m_iLineDirection || own[fixed] != m_dLineValue || spans[fixed] != m_uiLineSpan) {
      m_iLineDirection = fixed;
      m_dLineValue = own[fixed];
      m_uiLineSpan = spans[fixed];
      ++m_uiLineGeneration;
      m_lineData.clear();
      m_linePieces.resize(surface.m_uiCount[free]);
    }
    std::pair<uint64_t, uint32_t>& piece = m_linePieces[spans[free]];
    if (piece.first != m_uiLineGeneration) {
      const uint32_t offset = Cell(spans[0], spans[1]);
      if (offset == kNoCell) return regular();
      const double* value = m_data.data() + offset;
      const double* alongS = value + 4 * (p + 1) * (q + 1);
      const double* alongT = alongS + 4 * p * (q + 1);
      const uint32_t n = fixed == 1 ? p : q;
      const std::size_t start = m_lineData.size();
      m_lineData.resize(start + 4 * (3 * n + 2));
      Point4* line = reinterpret_cast<Point4*>(m_lineData.data() + start);
      if (fixed == 1) {
        placeT();
        // Each row across t: the point, d/dt (degree p along s), d/ds (p - 1).
        for (uint32_t a = 0; a <= p; ++a) {
          line[a] = Bernstein(value + a * 4 * (q + 1), q, 4, tQ);
          line[p + 1 + a] = Bernstein(alongT + a * 4 * q, q - 1, 4, tLower);
          if (a < p) line[2 * p + 2 + a] = Bernstein(alongS + a * 4 * (q + 1), q, 4, tQ);
        }
      } else {
        // The columns across s: the point, d/ds (degree q along t), d/dt (q - 1).
        Point4 columns[3][kMaxPoints];
        placeS();
        SumColumns<0>(value, alongS, alongT, p, q, sP, sLower, columns);
        for (uint32_t b = 0; b <= q; ++b) {
          line[b] = columns[0][b];
          line[q + 1 + b] = columns[1][b];
          if (b < q) line[2 * q + 2 + b] = columns[2][b];
        }
      }
      piece = {m_uiLineGeneration, static_cast<uint32_t>(start)};
    }
    Point4 sums[3];
    const double* line = m_lineData.data() + piece.second;
    if (fixed == 1) {
      placeS();
      CurveSums(line, p, sP, sLower, sums);
      Store(sums[0], h[0]);
      Store(sums[2], h[1]);
      Store(sums[1], h[2]);
    } else {
      placeT();
      CurveSums(line, q, tQ, tLower, sums);
      Store(sums[0], h[0]);
      Store(sums[1], h[1]);
      Store(sums[2], h[2]);
    }
  } else {
    const uint32_t offset = Cell(spans[0], spans[1]);
    if (offset == kNoCell) return regular();
    const double* value = m_data.data() + offset;
    const double* alongS = value + 4 * (p + 1) * (q + 1);
    const double* alongT = alongS + 4 * p * (q + 1);
    // Each column summed along s, then the columns along t.
    placeS();
    placeT();
    Point4 columns[3][kMaxPoints];
    switch (q) {
      case 1: SumColumns<1>(value, alongS, alongT, p, q, sP, sLower, columns); break;
      case 2: SumColumns<2>(value, alongS, alongT, p, q, sP, sLower, columns); break;
      case 3: SumColumns<3>(value, alongS, alongT, p, q, sP, sLower, columns); break;
      default: SumColumns<0>(value, alongS, alongT, p, q, sP, sLower, columns); break;
    }
    Store(Bernstein(reinterpret_cast<const double*>(columns[0]), q, 4, tQ), h[0]);        // the point
    Store(Bernstein(reinterpret_cast<const double*>(columns[1]), q, 4, tQ), h[1]);        // d/ds
    Store(Bernstein(reinterpret_cast<const double*>(columns[2]), q - 1, 4, tLower), h[2]);  // d/dt
  }
  QmgVector3d point(h[0][0], h[0][1], h[0][2]), ds(h[1][0], h[1][1], h[1][2]), dt(h[2][0], h[2][1], h[2][2]);
  if (surface.m_bRational) {
    const double w = h[0][3];
    if (!(w > 0.0)) return regular();
    const double inverse = 1.0 / w;
    point = point * inverse;
    ds = (ds - point * h[1][3]) * inverse;
    dt = (dt - point * h[2][3]) * inverse;
  }
  // To the caller's parameters: S_u is the own derivative of the direction
  // u maps to, times the map's scale.
  const QmgVector3d su = (swapped ? dt : ds) * ku, sv = (swapped ? ds : dt) * kv;
  if (!std::isfinite(point.m_dX) || !std::isfinite(point.m_dY) || !std::isfinite(point.m_dZ) ||
      !std::isfinite(su.m_dX) || !std::isfinite(su.m_dY) || !std::isfinite(su.m_dZ) || !std::isfinite(sv.m_dX) ||
      !std::isfinite(sv.m_dY) || !std::isfinite(sv.m_dZ))
    return regular();
  out[0] = point;
  out[1] = sv;
  out[2] = su;
  return 0;
}
