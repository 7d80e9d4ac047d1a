// The iso lines the chord criterion places on a B-spline face: a knot the
// surface is smooth across is no line of its own, one of full
// multiplicity is; the chords between the lines keep the height on every
// row; a face's loops limit the rows that count; other surfaces and
// unusable heights get no lines.
#include "tessellation/tessinside/QmChordCriterionLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"

namespace {

// A bicubic patch over [0, 1]^2 whose u knots are given (full vector);
// z = amplitude sin(0.9 i) cos(0.6 j) over its poles, x and y the poles'
// Greville abscissae, so that x = u and y = v.
QmgCountedPtr<QmgBSplineSurface> Patch(const std::vector<double>& uKnots, double amplitude) {
  const std::vector<double> vKnots{0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
  const uint32_t nu = static_cast<uint32_t>(uKnots.size()) - 4, nv = static_cast<uint32_t>(vKnots.size()) - 4;
  auto greville = [](const std::vector<double>& k, uint32_t i) { return (k[i + 1] + k[i + 2] + k[i + 3]) / 3.0; };
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j)
      poles.emplace_back(greville(uKnots, i), greville(vKnots, j), amplitude * std::sin(0.9 * i) * std::cos(0.6 * j));
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, nu, nv, uKnots.data(), vKnots.data(), poles.data(), nullptr,
                                                   &s),
            0u);
  return s;
}

const std::vector<double> kEvenKnots{0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};

// A bicubic patch over [0, 1]^2 (x = u, y = v) flat where u < 0.4 (the
// spans there reach only the first four rows of poles, all at z = 0) and
// bent in both directions beyond.
QmgCountedPtr<QmgBSplineSurface> HalfBentPatch() {
  const std::vector<double> k{0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
  auto greville = [&k](uint32_t i) { return (k[i + 1] + k[i + 2] + k[i + 3]) / 3.0; };
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < 8; ++i)
    for (uint32_t j = 0; j < 8; ++j)
      poles.emplace_back(greville(i), greville(j), i < 4 ? 0.0 : 0.3 * std::sin(1.7 * i) * std::cos(1.3 * j));
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 8, 8, k.data(), k.data(), poles.data(), nullptr, &s), 0u);
  return s;
}

// The largest distance of the surface from the chords between consecutive
// lines, along rows of constant v (alongU) or columns of constant u.
double WorstChordSag(const QmgSurface& surface, const std::vector<double>& lines, bool alongU) {
  double worst = 0.0;
  auto at = [&](double t, double row) {
    QmgVector3d p;
    EXPECT_EQ(surface.Evaluate(alongU ? QmgVector2d(t, row) : QmgVector2d(row, t), &p), 0u);
    return p;
  };
  constexpr int kRows = 41, kInside = 16;
  for (int r = 0; r < kRows; ++r) {
    const double row = double(r) / (kRows - 1);
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      const QmgVector3d a = at(lines[k], row), b = at(lines[k + 1], row), e = b - a;
      for (int s = 1; s < kInside; ++s) {
        const QmgVector3d w = at(lines[k] + (lines[k + 1] - lines[k]) * s / kInside, row) - a;
        const double along = e.SquaredLength() > 0.0 ? w.Dot(e) / e.SquaredLength() : 0.0;
        worst = std::max(worst, std::sqrt(std::max(0.0, w.SquaredLength() - along * along * e.SquaredLength())));
      }
    }
  }
  return worst;
}

void ExpectAscendingOver(const std::vector<double>& lines, double lo, double hi) {
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), lo);
  EXPECT_EQ(lines.back(), hi);
  for (size_t k = 1; k < lines.size(); ++k) EXPECT_LT(lines[k - 1], lines[k]);
}

}  // namespace

TEST(QmChordCriterionLines, AKnotOfFullMultiplicityIsALineAndASmoothOneNeedNotBe) {
  // Flat: no chord sags, so the only inner line is the knot where the
  // tangent may turn (multiplicity 3 at 0.5); the simple knot at 0.3 is
  // none, nor are the v knots.
  const auto flat = Patch({0, 0, 0, 0, 0.3, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 0.0);
  std::vector<double> u, v;
  ASSERT_TRUE(ChooseChordCriterionLines(*flat, flat->GetDomain(), nullptr, 0.01, 0.0, u, v));
  EXPECT_EQ(u, (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_EQ(v, (std::vector<double>{0.0, 1.0}));

  // Bent, the knot of full multiplicity stays a line however the others
  // fall.
  const auto bent = Patch({0, 0, 0, 0, 0.3, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 0.5);
  ASSERT_TRUE(ChooseChordCriterionLines(*bent, bent->GetDomain(), nullptr, 0.01, 0.0, u, v));
  EXPECT_NE(std::find(u.begin(), u.end(), 0.5), u.end());
}

// The knot is a line where the face's parameters put it: through the
// surface's map of the direction (u over [10, 30]) and its exchange of u
// and v (the knot's direction becomes v).
TEST(QmChordCriterionLines, AKnotIsALineInTheFacesParameters) {
  std::vector<double> u, v;
  const auto mapped = Patch({0, 0, 0, 0, 0.3, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 0.0);
  ASSERT_EQ(mapped->SetParameterRange(QmgDomain(10.0, 0.0, 30.0, 1.0)), 0u);
  ASSERT_TRUE(ChooseChordCriterionLines(*mapped, mapped->GetDomain(), nullptr, 0.01, 0.0, u, v));
  EXPECT_EQ(u, (std::vector<double>{10.0, 20.0, 30.0}));
  EXPECT_EQ(v, (std::vector<double>{0.0, 1.0}));

  const auto swapped = Patch({0, 0, 0, 0, 0.3, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 0.0);
  swapped->SwapParameters();
  ASSERT_TRUE(ChooseChordCriterionLines(*swapped, swapped->GetDomain(), nullptr, 0.01, 0.0, u, v));
  EXPECT_EQ(u, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(v, (std::vector<double>{0.0, 0.5, 1.0}));
}

TEST(QmChordCriterionLines, TheChordsBetweenTheLinesKeepTheHeightOnEveryRow) {
  const auto patch = Patch(kEvenKnots, 0.5);
  const QmgDomain d = patch->GetDomain();
  size_t previous = 0;
  for (const double height : {0.02, 0.01, 0.003}) {
    std::vector<double> u, v;
    ASSERT_TRUE(ChooseChordCriterionLines(*patch, d, nullptr, height, 0.0, u, v)) << height;
    ExpectAscendingOver(u, d.m_min.m_dX, d.m_max.m_dX);
    ExpectAscendingOver(v, d.m_min.m_dY, d.m_max.m_dY);
    EXPECT_LE(WorstChordSag(*patch, u, true), height) << height;
    EXPECT_LE(WorstChordSag(*patch, v, false), height) << height;
    // Finer requests take more lines; the lines need not be the knots.
    EXPECT_GT(u.size() * v.size(), previous) << height;
    previous = u.size() * v.size();
  }
}

TEST(QmChordCriterionLines, LinesOverASubrangeStayInIt) {
  const auto patch = Patch(kEvenKnots, 0.5);
  const QmgDomain d(0.1, 0.25, 0.9, 0.75);
  std::vector<double> u, v;
  ASSERT_TRUE(ChooseChordCriterionLines(*patch, d, nullptr, 0.005, 0.0, u, v));
  ExpectAscendingOver(u, 0.1, 0.9);
  ExpectAscendingOver(v, 0.25, 0.75);
}

TEST(QmChordCriterionLines, OtherSurfacesAndUnusableHeightsGetNoLines) {
  const auto patch = Patch(kEvenKnots, 0.5);
  std::vector<double> u{1.0}, v{1.0};
  for (const double height : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(ChooseChordCriterionLines(*patch, patch->GetDomain(), nullptr, height, 0.0, u, v)) << height;
    EXPECT_TRUE(u.empty() && v.empty());
  }
  EXPECT_FALSE(ChooseChordCriterionLines(*patch, QmgDomain(0.5, 0.2, 0.5, 0.8), nullptr, 0.01, 0.0, u, v));
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  EXPECT_FALSE(ChooseChordCriterionLines(*plane, QmgDomain(0, 0, 1, 1), nullptr, 0.01, 0.0, u, v));
}

TEST(QmChordCriterionLines, NoPairIsScoredWhenEveryGridPassesTheCallersBound) {
  // The fewest cells a pair leaves bounds what the caller can take: below
  // it nothing is chosen; at the chosen grid's own cells or above, the
  // same lines as without a bound.
  const auto patch = Patch(kEvenKnots, 0.5);
  const QmgDomain d = patch->GetDomain();
  for (const double height : {0.01, 0.001}) {
    std::vector<double> u, v;
    ASSERT_TRUE(ChooseChordCriterionLines(*patch, d, nullptr, height, 10.0, u, v)) << height;
    const uint64_t cells = uint64_t{u.size() - 1} * (v.size() - 1);
    std::vector<double> boundU, boundV;
    ASSERT_TRUE(ChooseChordCriterionLines(*patch, d, nullptr, height, 10.0, boundU, boundV, cells)) << height;
    EXPECT_EQ(boundU, u) << height;
    EXPECT_EQ(boundV, v) << height;
    // Below the fewest cells any pair leaves (a single cell: the patch
    // bends across its range), nothing.
    EXPECT_FALSE(ChooseChordCriterionLines(*patch, d, nullptr, height, 10.0, boundU, boundV, 1)) << height;
    EXPECT_TRUE(boundU.empty() && boundV.empty()) << height;
  }
  // A request so fine that every grid passes the whole-domain grid's bound.
  std::vector<double> u, v;
  EXPECT_FALSE(ChooseChordCriterionLines(*patch, d, nullptr, 1e-9, 0.0, u, v, 65536));
}

// Only the sample cells the face's loops reach count: a face on the flat
// part of a patch bent elsewhere needs no line inside its range, however
// the rest bends, and one on the bent part needs as many as the whole
// domain does along u (the bend there sets them).
TEST(QmChordCriterionLines, OnlyTheCellsInsideTheFaceSetTheLines) {
  const auto patch = HalfBentPatch();
  const QmgDomain d = patch->GetDomain();
  constexpr double kHeight = 0.002;
  std::vector<double> wholeU, wholeV;
  ASSERT_TRUE(ChooseChordCriterionLines(*patch, d, nullptr, kHeight, 0.0, wholeU, wholeV));
  ASSERT_GT(wholeU.size(), 3u);
  ASSERT_GT(wholeV.size(), 3u);
  struct Case {
    const char* name;
    facetest::Polygon loop;
    bool bent;
  };
  const Case cases[] = {
      {"flat part", facetest::Rectangle(0.0, 0.0, 0.15, 1.0), false},
      {"flat part, a band across v", facetest::Rectangle(0.02, 0.3, 0.12, 0.7), false},
      {"bent part", facetest::Rectangle(0.7, 0.0, 1.0, 1.0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmCstPtr<QmSolidFaceTessData> face = facetest::Face({c.loop});
    std::vector<double> u, v;
    ASSERT_TRUE(ChooseChordCriterionLines(*patch, d, face.Get(), kHeight, 0.0, u, v));
    ExpectAscendingOver(u, d.m_min.m_dX, d.m_max.m_dX);
    ExpectAscendingOver(v, d.m_min.m_dY, d.m_max.m_dY);
    if (!c.bent) {
      EXPECT_EQ(u.size(), 2u);
      EXPECT_EQ(v.size(), 2u);
    } else {
      EXPECT_GT(u.size(), 3u);
      EXPECT_GT(v.size(), 3u);
    }
  }
}

// A choice keeps its working arrays for the thread's next face: whatever
// the faces before it (more knot spans, a knot of full multiplicity, a
// finer height, a refused request), a face gets the lines a fresh thread
// gives it.
TEST(QmChordCriterionLines, AChoiceGetsTheLinesOfAFreshThreadWhateverCameBefore) {
  struct Case {
    QmgCountedPtr<QmgBSplineSurface> patch;
    QmgDomain domain;
    double height, angle;
  };
  const std::vector<double> oneSpan{0, 0, 0, 0, 1, 1, 1, 1};
  const std::vector<double> manySpans{0, 0, 0, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1, 1, 1};
  const std::vector<Case> cases = {
      {Patch(manySpans, 0.5), QmgDomain(0, 0, 1, 1), 0.0005, 10.0},
      {Patch(oneSpan, 0.3), QmgDomain(0.1, 0.2, 0.6, 0.7), 0.002, 0.0},
      {Patch({0, 0, 0, 0, 0.3, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 0.5), QmgDomain(0, 0, 1, 1), 0.01, 0.0},
      {Patch(oneSpan, 0.3), QmgDomain(0, 0, 1, 1), -1.0, 0.0},  // refused
      {Patch(kEvenKnots, 0.5), QmgDomain(0.05, 0.1, 0.95, 0.6), 0.003, 20.0},
      {Patch(oneSpan, 0.0), QmgDomain(0, 0, 1, 1), 0.01, 0.0},
  };
  struct Answer {
    bool chosen;
    std::vector<double> u, v;
    std::vector<QmChordCriterionLinePair> coarser;
  };
  auto choose = [](const Case& c) {
    Answer a;
    a.chosen = ChooseChordCriterionLines(*c.patch, c.domain, nullptr, c.height, c.angle, a.u, a.v, UINT64_MAX,
                                         &a.coarser);
    return a;
  };
  auto expectSame = [](const Answer& got, const Answer& fresh, size_t k) {
    EXPECT_EQ(got.chosen, fresh.chosen) << k;
    EXPECT_EQ(got.u, fresh.u) << k;
    EXPECT_EQ(got.v, fresh.v) << k;
    ASSERT_EQ(got.coarser.size(), fresh.coarser.size()) << k;
    for (size_t i = 0; i < got.coarser.size(); ++i) {
      EXPECT_EQ(got.coarser[i].u, fresh.coarser[i].u) << k;
      EXPECT_EQ(got.coarser[i].v, fresh.coarser[i].v) << k;
    }
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    Answer fresh;
    std::thread([&] { fresh = choose(cases[k]); }).join();
    // After every case, this one included, in order on this thread.
    for (const Case& before : cases) choose(before);
    expectSame(choose(cases[k]), fresh, k);
    // Right after each of the others.
    for (const Case& before : cases) {
      choose(before);
      expectSame(choose(cases[k]), fresh, k);
    }
  }
}
