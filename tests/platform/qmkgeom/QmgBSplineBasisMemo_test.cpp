// The point evaluation of B-spline surfaces keeps the bases it formed for
// the next evaluations of its thread: whatever it evaluated before, every
// point and partial is the one a thread that evaluated nothing before
// answers, to the bit. The sequences below ask the same parameters of
// surfaces whose knots around them differ in one knot, of a surface whose
// knot is changed in place, of a surface made again where one was
// released, with -0 against 0, and switch between the orders at one place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"

namespace {

// A clamped net of degrees (2, 6), or (6, 7) with both kept, whose
// interior knots of v are shifted by `shift` from the second one on.
QmgCountedPtr<QmgBSplineSurface> MakeSurface(uint32_t p, uint32_t q, double shift, bool rational) {
  const uint32_t ns = p + 3, nt = q + 4;
  auto knots = [](uint32_t degree, uint32_t count, double moved) {
    std::vector<double> u(degree + 1, 0.0);
    for (uint32_t i = 1; i < count - degree; ++i) u.push_back(i + (i >= 2 ? moved : 0.0));
    u.insert(u.end(), degree + 1, static_cast<double>(count - degree));
    return u;
  };
  const std::vector<double> u = knots(p, ns, 0.0), v = knots(q, nt, shift);
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (uint32_t i = 0; i < ns; ++i)
    for (uint32_t j = 0; j < nt; ++j) {
      points.emplace_back(i + 0.25 * ((3 * j) % 5), j + 0.125 * ((5 * i + j) % 7), 0.5 * ((i + 2 * j) % 3));
      weights.push_back(0.75 + 0.25 * ((i * j) % 4));
    }
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(p, q, ns, nt, u.data(), v.data(), points.data(),
                                                   rational ? weights.data() : nullptr, &s),
            0u);
  return s;
}

// The bits of an evaluation (status, then the (order + 1)^2 vectors).
std::vector<uint64_t> Bits(const QmgSurface& s, double u, double v, uint32_t order) {
  QmgVector3d out[9];
  std::vector<uint64_t> bits{s.EvaluateDerivativesAt(QmgVector2d(u, v), order, nullptr, 0, out)};
  for (uint32_t k = 0; k < (order + 1) * (order + 1); ++k)
    for (double c : {out[k].m_dX, out[k].m_dY, out[k].m_dZ}) {
      uint64_t b;
      std::memcpy(&b, &c, sizeof b);
      bits.push_back(b);
    }
  return bits;
}

// The same evaluation on a thread that evaluated nothing before.
std::vector<uint64_t> ColdBits(const QmgSurface& s, double u, double v, uint32_t order) {
  std::vector<uint64_t> bits;
  std::thread([&] { bits = Bits(s, u, v, order); }).join();
  return bits;
}

struct Step {
  const char* what;
  // The surface to evaluate, made or changed by the step.
  std::function<const QmgSurface*()> surface;
  double u, v;
  uint32_t order;
};

}  // namespace

TEST(QmgBSplineBasisMemo, EvaluationsAnswerWhatAFreshThreadAnswers) {
  for (bool rational : {false, true})
    for (uint32_t p : {2u, 6u}) {
      const uint32_t q = p == 2 ? 6 : 7;
      QmgCountedPtr<QmgBSplineSurface> a = MakeSurface(p, q, 0.0, rational);
      QmgCountedPtr<QmgBSplineSurface> b = MakeSurface(p, q, 0.0625, rational);
      QmgCountedPtr<QmgBSplineSurface> c;
      ASSERT_TRUE(a && b);
      const std::vector<Step> steps = {
          {"a, the point", [&] { return a.Get(); }, 1.5, 2.75, 0},
          {"b, the same place, one knot around it moved", [&] { return b.Get(); }, 1.5, 2.75, 0},
          {"a, its first partials", [&] { return a.Get(); }, 1.5, 2.75, 1},
          {"a, the point again", [&] { return a.Get(); }, 1.5, 2.75, 0},
          {"a, its second partials", [&] { return a.Get(); }, 1.5, 2.75, 2},
          {"a, its first partials again", [&] { return a.Get(); }, 1.5, 2.75, 1},
          {"b, its second partials", [&] { return b.Get(); }, 1.5, 2.75, 2},
          {"a, the point after both", [&] { return a.Get(); }, 1.5, 2.75, 0},
          {"a, a knot moved in place",
           [&] {
             a->m_knots[1][q + 2] += 0.03125;
             return a.Get();
           },
           1.5, 2.75, 1},
          {"a, the knot moved in place, the point", [&] { return a.Get(); }, 1.5, 2.75, 0},
          {"a, at 0", [&] { return a.Get(); }, 0.0, 0.0, 1},
          {"a, at -0", [&] { return a.Get(); }, -0.0, -0.0, 1},
          {"c, made where b was released",
           [&] {
             b = QmgCountedPtr<QmgBSplineSurface>();
             c = MakeSurface(p, q, -0.125, rational);
             return c.Get();
           },
           1.5, 2.75, 1},
          {"c, its second partials", [&] { return c.Get(); }, 1.5, 2.75, 2},
          {"c, the point", [&] { return c.Get(); }, 1.5, 2.75, 0},
          {"a, on a knot", [&] { return a.Get(); }, 2.0, 3.0, 2},
          {"a, on a knot, the point", [&] { return a.Get(); }, 2.0, 3.0, 0},
      };
      for (const Step& step : steps) {
        const QmgSurface* s = step.surface();
        ASSERT_NE(s, nullptr) << step.what;
        const std::string what = std::string(step.what) + ", degrees " + std::to_string(p) + " x " +
                                 std::to_string(q) + (rational ? ", rational" : "");
        EXPECT_EQ(Bits(*s, step.u, step.v, step.order), ColdBits(*s, step.u, step.v, step.order)) << what;
      }
    }
}
