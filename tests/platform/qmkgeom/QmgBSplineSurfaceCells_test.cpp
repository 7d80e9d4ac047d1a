// The Bezier cells of a B-spline surface against the surface's own
// evaluation: degrees from 1 to the largest, rational or not, clamped
// knots with a double interior knot and unclamped ones, exchanged and
// reversed parameter maps; at random points, along lines of either
// direction (the walk the cells keep a line for), at the interior knots
// (the side the evaluation takes) and beyond the knot range, and past the
// bound of the cells kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBSplineSurfaceCells.h"

namespace {

struct Case {
  uint32_t p, q;
  bool rational;
  bool clamped;
  bool swapped;
  double uScale;  // the u map's scale (negative: reversed)
  uint32_t spans;  // spans per direction
  std::string Name() const {
    return "degrees " + std::to_string(p) + " x " + std::to_string(q) + (rational ? ", rational" : "") +
           (clamped ? ", clamped" : ", unclamped") + (swapped ? ", swapped" : "") + ", u scale " +
           std::to_string(uScale);
  }
};

// Knots of `spans` uneven spans; clamped ones have end knots of
// multiplicity p + 1 and, with two spans or more, the second interior
// knot doubled where the degree allows (a jump of the derivatives at
// degree 2).
std::vector<double> MakeKnots(uint32_t p, uint32_t spans, bool clamped, std::mt19937& random) {
  std::uniform_real_distribution<double> step(0.3, 1.7);
  std::vector<double> u;
  if (!clamped) {
    double x = -0.8;
    for (uint32_t i = 0; i < spans + 2 * p + 1; ++i) u.push_back(x += step(random));
    return u;
  }
  for (uint32_t i = 0; i <= p; ++i) u.push_back(0.0);
  double x = 0.0;
  for (uint32_t i = 1; i < spans; ++i) {
    u.push_back(x += step(random));
    if (i == 1 && p >= 2 && spans >= 3) u.push_back(x);
  }
  x += step(random);
  for (uint32_t i = 0; i <= p; ++i) u.push_back(x);
  return u;
}

struct Surface {
  QmgCountedPtr<QmgBSplineSurface> surface;
  std::vector<double> interiorS, interiorT;  // distinct interior knots, own
};

Surface MakeSurface(const Case& c, std::mt19937& random) {
  Surface out;
  const std::vector<double> u = MakeKnots(c.p, c.spans, c.clamped, random);
  const std::vector<double> v = MakeKnots(c.q, c.spans, c.clamped, random);
  const uint32_t ns = static_cast<uint32_t>(u.size()) - c.p - 1, nt = static_cast<uint32_t>(v.size()) - c.q - 1;
  std::uniform_real_distribution<double> coordinate(-2.0, 2.0), weight(0.4, 2.5);
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (uint32_t i = 0; i < ns; ++i)
    for (uint32_t j = 0; j < nt; ++j) {
      // Far from the origin, as parts lie: the cells must not lose the
      // partials to the size of the coordinates.
      points.emplace_back(40.0 + coordinate(random) + i, -25.0 + coordinate(random) + j, coordinate(random));
      weights.push_back(c.rational ? weight(random) : 1.0);
    }
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(c.p, c.q, ns, nt, u.data(), v.data(), points.data(),
                                                   c.rational ? weights.data() : nullptr, &out.surface),
            0u)
      << c.Name();
  if (!out.surface) return out;
  if (c.swapped) out.surface->SwapParameters();
  QmgParam1d* mapU = out.surface->GetUParameterization();
  mapU->SetScale(c.uScale);
  mapU->SetOffset(0.25);
  for (uint32_t k = c.p + 1; k < ns; ++k) out.interiorS.push_back(u[k]);
  for (uint32_t k = c.q + 1; k < nt; ++k) out.interiorT.push_back(v[k]);
  out.interiorS.erase(std::unique(out.interiorS.begin(), out.interiorS.end()), out.interiorS.end());
  out.interiorT.erase(std::unique(out.interiorT.begin(), out.interiorT.end()), out.interiorT.end());
  return out;
}

// (u, v) of own parameters (s, t).
QmgVector2d FromOwn(const QmgSurface& surface, double s, double t) {
  double u = 0.0, v = 0.0;
  surface.FromOwn(s, t, &u, &v);
  return QmgVector2d(u, v);
}

// The cells answer as the evaluation does: the same status, and the point
// and first partials within rounding of the net's size.
void ExpectSame(QmgBSplineSurfaceCells& cells, const QmgSurface& surface, const QmgVector2d& uv,
                const std::string& what) {
  QmgVector3d expected[4], got[3];
  const uint32_t status = surface.EvaluateDerivatives(uv, 1, nullptr, expected);
  ASSERT_EQ(cells.EvaluateFirst(uv, got), status) << what;
  if (status != 0) return;
  for (int k = 0; k < 3; ++k) {
    const double size = std::sqrt(expected[k].SquaredLength());
    const double error = std::sqrt((got[k] - expected[k]).SquaredLength());
    ASSERT_LE(error, 1e-11 * std::max(size, 1.0)) << what << ", entry " << k << " at (" << uv.m_dX << ", "
                                                   << uv.m_dY << ")";
  }
}

class BSplineSurfaceCells : public ::testing::TestWithParam<Case> {};

TEST_P(BSplineSurfaceCells, AnswersAsTheSurfaceEvaluation) {
  const Case& c = GetParam();
  std::mt19937 random(7 + c.p * 31 + c.q);
  const Surface made = MakeSurface(c, random);
  ASSERT_TRUE(made.surface);
  const QmgBSplineSurface& surface = *made.surface;
  QmgBSplineSurfaceCells cells(surface);
  const QmgInterval rs = surface.GetOwnRange(0), rt = surface.GetOwnRange(1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto s = [&](double x) { return rs.m_dMin + x * (rs.m_dMax - rs.m_dMin); };
  auto t = [&](double y) { return rt.m_dMin + y * (rt.m_dMax - rt.m_dMin); };
  for (int k = 0; k < 200; ++k)
    ExpectSame(cells, surface, FromOwn(surface, s(unit(random)), t(unit(random))), c.Name() + ", random");
  // Lines of either own direction, each walked twice, then a point off
  // them: the line kept must follow.
  for (int line = 0; line < 6; ++line) {
    const double held = line % 2 == 0 ? t(unit(random)) : s(unit(random));
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k <= 40; ++k) {
        const double x = k / 40.0;
        const QmgVector2d uv = line % 2 == 0 ? FromOwn(surface, s(x), held) : FromOwn(surface, held, t(x));
        ExpectSame(cells, surface, uv, c.Name() + ", line " + std::to_string(line));
      }
    ExpectSame(cells, surface, FromOwn(surface, s(unit(random)), t(unit(random))), c.Name() + ", off the line");
  }
  // The interior knots and the ends, alone and along lines held there.
  std::vector<double> ss = made.interiorS, ts = made.interiorT;
  ss.push_back(rs.m_dMin);
  ss.push_back(rs.m_dMax);
  ts.push_back(rt.m_dMin);
  ts.push_back(rt.m_dMax);
  for (double a : ss)
    for (double b : ts) {
      ExpectSame(cells, surface, FromOwn(surface, a, b), c.Name() + ", knots");
      ExpectSame(cells, surface, FromOwn(surface, a, t(unit(random))), c.Name() + ", knot in s");
      ExpectSame(cells, surface, FromOwn(surface, a, t(unit(random))), c.Name() + ", knot in s, again");
      ExpectSame(cells, surface, FromOwn(surface, s(unit(random)), b), c.Name() + ", knot in t");
      ExpectSame(cells, surface, FromOwn(surface, s(unit(random)), b), c.Name() + ", knot in t, again");
    }
  // Just beyond the range (the evaluation clamps) and far beyond (it fails).
  const double ls = rs.m_dMax - rs.m_dMin;
  ExpectSame(cells, surface, FromOwn(surface, rs.m_dMax + 1e-12 * ls, t(0.5)), c.Name() + ", just beyond");
  ExpectSame(cells, surface, FromOwn(surface, rs.m_dMin - 0.5 * ls, t(0.5)), c.Name() + ", far beyond");
  QmgVector3d out[3];
  EXPECT_NE(cells.EvaluateFirst(QmgVector2d(std::nan(""), 0.0), out), 0u) << c.Name();
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, BSplineSurfaceCells,
    ::testing::Values(Case{1, 1, false, true, false, 1.0, 3}, Case{2, 3, false, true, false, 1.0, 4},
                      Case{3, 2, true, true, true, 1.0, 4}, Case{5, 4, false, false, false, -2.0, 3},
                      Case{6, 1, false, true, false, 1.0, 4}, Case{11, 1, false, true, false, 1.0, 4},
                      Case{12, 1, true, true, true, -0.5, 2}, Case{1, 12, false, true, false, 3.0, 3},
                      Case{9, 7, true, false, true, 1.0, 3}, Case{kQmgBSplineMaxDegree, 3, false, true, false, 1.0, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// More cells than the bound holds: they are dropped and made again, and
// every answer stays the evaluation's.
TEST(BSplineSurfaceCellsBound, CellsPastTheBoundAreMadeAgain) {
  std::mt19937 random(11);
  const Case c{kQmgBSplineMaxDegree, kQmgBSplineMaxDegree, false, true, false, 1.0, 18};
  const Surface made = MakeSurface(c, random);
  ASSERT_TRUE(made.surface);
  const QmgBSplineSurface& surface = *made.surface;
  const uint32_t p = c.p, q = c.q;
  const std::size_t cellSize = 4 * ((p + 1) * (q + 1) + p * (q + 1) + (p + 1) * q);
  ASSERT_GT(c.spans * c.spans * cellSize, QmgBSplineSurfaceCells::kMaxDoubles);
  QmgBSplineSurfaceCells cells(surface);
  const QmgInterval rs = surface.GetOwnRange(0), rt = surface.GetOwnRange(1);
  for (int round = 0; round < 2; ++round)
    for (uint32_t i = 0; i < c.spans; ++i)
      for (uint32_t j = 0; j < c.spans; ++j) {
        // A point inside cell (i, j) of the (uneven) spans: found by the
        // knots themselves.
        const double x = (i + 0.5) / c.spans, y = (j + 0.5) / c.spans;
        const QmgVector2d uv = FromOwn(surface, rs.m_dMin + x * (rs.m_dMax - rs.m_dMin),
                                       rt.m_dMin + y * (rt.m_dMax - rt.m_dMin));
        ExpectSame(cells, surface, uv, "round " + std::to_string(round));
      }
}

}  // namespace
