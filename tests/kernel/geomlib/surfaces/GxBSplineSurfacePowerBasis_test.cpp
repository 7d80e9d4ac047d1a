// B-spline surfaces whose net holds the coefficients of one power-basis
// patch: built by the factory, evaluated as their polynomial (inside the
// domain and past it), and kept apart from everything that reads a net as
// control points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/cache/GxSrfBoundaryPlanes.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwPowerSurface.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

using namespace gxsurf;

namespace {

struct Patch {
  uint32_t p, q;
  std::vector<GxVector3d> a;  // a(i, j) at i (q + 1) + j
  std::vector<double> w;      // empty: a polynomial
  double u0, u1, v0, v1;
};

GxStatus MakePower(GxContext* context, const Patch& patch, GxBSplineSurface*& surface) {
  const GxTA<double> weights = Array(patch.w);
  return GxBSplineSurface::CreateWithMultiplicities(
      context, patch.p, patch.q, Points(patch.a), Array<unsigned long>({patch.p + 1, patch.p + 1}),
      Array<unsigned long>({patch.q + 1, patch.q + 1}), Array<double>({patch.u0, patch.u1}),
      Array<double>({patch.v0, patch.v1}), patch.w.empty() ? nullptr : &weights, surface, kGxSurfaceFormPowerBasis);
}

// Sum a(i, j) u^i v^j, or for a rational patch sum w(i, j) a(i, j) u^i
// v^j over sum w(i, j) u^i v^j, in long double.
GxVector3d Direct(const Patch& patch, double u, double v) {
  long double x = 0, y = 0, z = 0, d = 0;
  for (uint32_t i = 0; i <= patch.p; ++i)
    for (uint32_t j = 0; j <= patch.q; ++j) {
      const std::size_t k = std::size_t{i} * (patch.q + 1) + j;
      const long double w = patch.w.empty() ? 1.0L : patch.w[k];
      const long double m = std::pow(static_cast<long double>(u), static_cast<long double>(i)) *
                            std::pow(static_cast<long double>(v), static_cast<long double>(j));
      x += m * w * patch.a[k].x, y += m * w * patch.a[k].y, z += m * w * patch.a[k].z;
      d += m * w;
    }
  if (patch.w.empty()) return {double(x), double(y), double(z)};
  return {double(x / d), double(y / d), double(z / d)};
}

GxVector3d At(const GxSurface& s, double u, double v) {
  GxVector3d p;
  EXPECT_EQ(s.EvaluatePoint(u, v, &p), kGxSuccess);
  return p;
}

double Gap(const GxVector3d& a, const GxVector3d& b) { return (a - b).Length(); }

// (100 + 10 u, v, u v) over [0, 1] x [0, 1]: its coefficients (100, 0,
// 0), (0, 1, 0), (10, 0, 0), (0, 0, 1) read as a net would bound x by 100.
Patch Saddle() { return {1, 1, {{100, 0, 0}, {0, 1, 0}, {10, 0, 0}, {0, 0, 1}}, {}, 0, 1, 0, 1}; }

std::vector<double> Coefficients(int count, double scale, double offset) {
  std::vector<double> c;
  for (int k = 0; k < count; ++k) c.push_back(offset + scale * std::sin(1.3 + 2.1 * k));
  return c;
}

std::vector<GxVector3d> CoefficientPoints(int count) {
  std::vector<GxVector3d> a;
  for (int k = 0; k < count; ++k) a.push_back({std::sin(0.4 + k), std::cos(1.1 * k), 0.5 * k - 1.0});
  return a;
}

}  // namespace

TEST(GxBSplineSurfacePowerBasis, TheFactoryTakesOnePatchOfCoefficients) {
  GxContext context(0, 0, 0, 0);
  // Weights of a power-basis patch are the weight polynomial's
  // coefficients: all 1 still divide by sum u^i v^j.
  const struct Row {
    const char* name;
    Patch patch;
    bool rational;
  } rows[] = {
      {"polynomial, 2 by 3", {2, 3, CoefficientPoints(12), {}, 0, 1, 0, 1}, false},
      {"rational, 3 by 1, on [-1, 2] x [0.5, 3]", {3, 1, CoefficientPoints(8), Coefficients(8, 0.2, 1.0), -1, 2, 0.5, 3},
       true},
      {"rational with every weight 1", {1, 2, CoefficientPoints(6), std::vector<double>(6, 1.0), 0, 1, 0, 1}, true},
      {"weights below 0.001 are scaled", {1, 1, CoefficientPoints(4), {0.0005, 0.0007, 0.0011, 0.0009}, 0, 1, 0, 1},
       true},
  };
  for (const Row& r : rows) {
    GxBSplineSurface* s = nullptr;
    ASSERT_EQ(MakePower(&context, r.patch, s), kGxSuccess) << r.name;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSurfaceFormCode(), kGxSurfaceFormPowerBasis) << r.name;
    EXPECT_TRUE(s->IsPowerBasis());
    EXPECT_EQ(s->IsRational(), r.rational) << r.name;
    const GxExtent2d d = s->GetNaturalUVDomain();
    EXPECT_EQ(d.UMin(), r.patch.u0);
    EXPECT_EQ(d.VMax(), r.patch.v1);
    GxSurface* copy = nullptr;
    ASSERT_EQ(s->Copy(&context, &copy), kGxSuccess);
    EXPECT_EQ(static_cast<GxBSplineSurface*>(copy)->GetSurfaceFormCode(), kGxSurfaceFormPowerBasis);
    // Inside the domain and past it: the polynomial, never clamped.
    for (double fu : {0.0, 0.3, 1.0, 1.6, -0.5})
      for (double fv : {0.0, 0.45, 1.0, 2.0}) {
        const double u = r.patch.u0 + fu * (r.patch.u1 - r.patch.u0), v = r.patch.v0 + fv * (r.patch.v1 - r.patch.v0);
        const GxVector3d want = Direct(r.patch, u, v);
        EXPECT_LE(Gap(At(*s, u, v), want), 1e-12 * (1 + want.Length())) << r.name << " at " << u << ", " << v;
        EXPECT_LE(Gap(At(*copy, u, v), want), 1e-12 * (1 + want.Length())) << r.name;
      }
    // The definition reads back as it was given (weights up to a common
    // factor).
    uint32_t p = 0, q = 0;
    GxTA<GxVector3d> points;
    GxTA<unsigned long> mu, mv;
    GxTA<double> ku, kv, weights;
    ASSERT_EQ(s->GetDefinition(&p, &q, points, mu, mv, ku, kv, weights), kGxSuccess);
    EXPECT_EQ(p, r.patch.p);
    EXPECT_EQ(q, r.patch.q);
    ASSERT_EQ(points.GetCount(), r.patch.a.size());
    for (uint32_t k = 0; k < points.GetCount(); ++k) EXPECT_LE(Gap(points[k], r.patch.a[k]), 1e-12) << r.name;
    ASSERT_EQ(weights.GetCount(), r.patch.w.size()) << r.name;
    for (uint32_t k = 0; k < weights.GetCount(); ++k)
      EXPECT_NEAR(weights[k] / weights[0], r.patch.w[k] / r.patch.w[0], 1e-12) << r.name;
    delete copy;
    delete s;
  }

  // Nets that are no single patch, and weights the factory never takes.
  const struct Bad {
    const char* name;
    uint32_t p, q;
    std::vector<unsigned long> mu;
    std::vector<double> ku;
    int count;
    std::vector<double> w;
    GxStatus status;
  } bad[] = {
      {"two spans in u", 2, 1, {3, 1, 3}, {0, 0.5, 1}, 8, {}, kGxDegenerate},
      {"a zero weight", 1, 1, {2, 2}, {0, 1}, 4, {1, 0, 1, 1}, kGxDegenerate},
      {"a negative weight", 1, 1, {2, 2}, {0, 1}, 4, {1, -0.5, 1, 1}, kGxDegenerate},
  };
  for (const Bad& b : bad) {
    GxBSplineSurface* s = nullptr;
    const GxTA<double> weights = Array(b.w);
    EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(
                  &context, b.p, b.q, Points(CoefficientPoints(b.count)), Array(b.mu),
                  Array<unsigned long>({b.q + 1, b.q + 1}), Array(b.ku), Array<double>({0, 1}),
                  b.w.empty() ? nullptr : &weights, s, kGxSurfaceFormPowerBasis),
              b.status)
        << b.name;
    EXPECT_EQ(s, nullptr) << b.name;
  }
}

TEST(GxBSplineSurfacePowerBasis, EvaluateGivesThePartialsOfThePolynomial) {
  GxContext context(0, 0, 0, 0);
  const Patch patches[] = {{3, 2, CoefficientPoints(12), {}, 0, 1, 0, 1},
                           {2, 2, CoefficientPoints(9), Coefficients(9, 0.1, 1.0), 0, 1, -1, 1}};
  for (const Patch& patch : patches) {
    GxBSplineSurface* s = nullptr;
    ASSERT_EQ(MakePower(&context, patch, s), kGxSuccess);
    const bool rational = !patch.w.empty();
    for (const auto& uv : {std::pair{0.25, 0.5}, std::pair{1.0, 1.0}, std::pair{1.4, -1.3}}) {
      const double u = uv.first, v = uv.second;
      // Orders 3 and 2 against the C-level evaluation of the same data.
      GxVector3d out[4 * 3];
      ASSERT_EQ(s->Evaluate(u, v, 3, 2, 1, 1, 0, out), kGxSuccess);
      GxVector3d data[4][3];
      GxVector3d* rows[4] = {data[0], data[1], data[2], data[3]};
      ASSERT_EQ(GwPowerSurfaceDerivatives(s->GetSurfaceData(), u, v, 0, 3, 2, rows), 0);
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 3; ++l) EXPECT_EQ(Gap(out[k * 3 + l], data[k][l]), 0.0) << k << l;
      EXPECT_LE(Gap(out[0], Direct(patch, u, v)), 1e-12 * (1 + out[0].Length()));
      // Side flags and the total-order flag change nothing for a
      // polynomial; [1][1] is left out under the total order.
      GxVector3d left[3 * 3], total[2 * 2];
      ASSERT_EQ(s->Evaluate(u, v, 2, 2, 0, 0, 0, left), kGxSuccess);
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) EXPECT_EQ(Gap(left[k * 3 + l], data[k][l]), 0.0);
      ASSERT_EQ(s->Evaluate(u, v, 1, 1, 1, 1, 1, total), kGxSuccess);
      EXPECT_EQ(Gap(total[1], data[0][1]), 0.0);
      EXPECT_EQ(total[3].Length(), 0.0);
    }
    // Orders past the evaluator's 5: zero above a polynomial's degree, a
    // status for a rational patch; above 32 a status for both.
    std::vector<GxVector3d> high(9 * 1);
    EXPECT_EQ(s->Evaluate(0.5, 0.5, 8, 0, 1, 1, 0, high.data()), rational ? kGxBadArgument : kGxSuccess);
    if (!rational) {
      EXPECT_EQ(high[8].Length(), 0.0);
    }
    std::vector<GxVector3d> huge(34);
    EXPECT_EQ(s->Evaluate(0.5, 0.5, 33, 0, 1, 1, 0, huge.data()), kGxDegenerate);
    GxVector3d point;
    EXPECT_EQ(s->EvaluatePoint(std::numeric_limits<double>::quiet_NaN(), 0.5, &point), kGxBadArgument);
    // The grid evaluates point by point.
    std::vector<GxVector3d> grid(5 * 4);
    const GxExtent2d extent(0.1, 0.2, 0.9, 0.8);
    ASSERT_EQ(s->EvaluateGrid(extent, 5, 4, grid.data()), kGxSuccess);
    for (uint32_t i = 0; i < 5; ++i)
      for (uint32_t j = 0; j < 4; ++j) {
        const double u = 0.1 + 0.8 * i / 4, v = 0.2 + 0.6 * j / 3;
        EXPECT_LE(Gap(grid[i * 4 + j], At(*s, u, v)), 1e-10) << i << j;
      }
    delete s;
  }
}

TEST(GxBSplineSurfacePowerBasis, CoefficientsAreNeverReadAsControlPoints) {
  GxContext context(0, 0, 0, 0);
  const Patch saddle = Saddle();
  GxBSplineSurface* s = nullptr;
  ASSERT_EQ(MakePower(&context, saddle, s), kGxSuccess);
  const GxExtent2d domain = s->GetNaturalUVDomain();

  // The volumes hold the surface (x reaches 110, past every coefficient
  // and past the margin a volume is grown by).
  GxExtent3d box;
  GxParallelepiped slab;
  ASSERT_EQ(s->ComputeBoundingVolume(domain, &box, &slab), kGxSuccess);
  for (double u = 0.0; u <= 1.0; u += 0.125)
    for (double v = 0.0; v <= 1.0; v += 0.125) {
      const GxVector3d x = At(*s, u, v);
      EXPECT_TRUE(x.x >= box.m_oMin.x - 1e-9 && x.x <= box.m_oMax.x + 1e-9 && x.y >= box.m_oMin.y - 1e-9 &&
                  x.y <= box.m_oMax.y + 1e-9 && x.z >= box.m_oMin.z - 1e-9 && x.z <= box.m_oMax.z + 1e-9)
          << u << ", " << v;
    }

  // The iso-curve runs on the surface.
  GxBSplineCurve* iso = nullptr;
  ASSERT_EQ(s->CreateIsoCurveApproximation(&context, 0, 0.6, 1e-9, &iso, nullptr), kGxSuccess);
  ASSERT_NE(iso, nullptr);
  for (double v = 0.0; v <= 1.0; v += 0.25) {
    GxVector3d c;
    ASSERT_EQ(iso->EvaluatePoint(v, &c), kGxSuccess);
    EXPECT_LE(Gap(c, At(*s, 0.6, v)), 1e-8) << v;
  }
  delete iso;

  // A point of the surface is found at its parameters.
  double u = 0, v = 0;
  uint32_t location = 0;
  ASSERT_EQ(s->LocatePointParameter(domain, At(*s, 0.3, 0.7), 1e-9, &u, &v, &location), kGxSuccess);
  EXPECT_NEAR(u, 0.3, 1e-7);
  EXPECT_NEAR(v, 0.7, 1e-7);

  // A flat patch is not taken for a plane through its coefficients.
  Patch flat = saddle;
  flat.a[3] = {0, 0, 0};
  GxBSplineSurface* f = nullptr;
  ASSERT_EQ(MakePower(&context, flat, f), kGxSuccess);
  GxSurface* simplified = nullptr;
  ASSERT_EQ(f->CreateSimplifiedCopy(&context, &simplified), kGxSuccess);
  ASSERT_NE(simplified, nullptr);
  EXPECT_FALSE(simplified->IsKindOf(kGxClassPlane));
  for (const auto& uv : {std::pair{1.0, 1.0}, std::pair{0.2, 0.9}})
    EXPECT_LE(Gap(At(*simplified, uv.first, uv.second), At(*f, uv.first, uv.second)), 1e-12);
  GxPlane* plane = nullptr;
  EXPECT_EQ(GxPlane::CreateFromBilinearSurface(&context, *f, &plane), 0u);
  EXPECT_EQ(plane, nullptr);
  delete simplified;
  delete f;

  // What only a net of control points answers is refused.
  GxBSplineSurface *lower = nullptr, *upper = nullptr;
  EXPECT_EQ(s->SplitAt(&context, 0.5, 0, &lower, &upper), kGxBadArgument);
  EXPECT_EQ(lower, nullptr);
  EXPECT_EQ(s->IsExtrusionAlong({0, 1, 0}), static_cast<int32_t>(kGxBadArgument));
  GxVector3d corners[4];
  EXPECT_EQ(s->AnalyzeControlNetPatch(domain, corners, &box, nullptr, nullptr, nullptr), kGxBadArgument);
  double bound = 0;
  EXPECT_EQ(s->EstimateBoundaryDerivative(2, &bound), kGxBadArgument);
  EXPECT_EQ(s->TrimToUVDomain(GxExtent2d(0.2, 0.2, 0.8, 0.8)), kGxBadArgument);
  EXPECT_EQ(s->Reparametrize(GxExtent2d(10, 0, 30, 1)), kGxBadArgument);
  EXPECT_EQ(s->TrimToUVDomain(domain), kGxSuccess);
  GxSurfOfRevolution* revolution = nullptr;
  EXPECT_EQ(GxSurfOfRevolution::CreateFromBSplineSurface(&context, *s, 1e-6, revolution), kGxBadArgument);
  EXPECT_EQ(revolution, nullptr);
  // Every coefficient lies above z = -1, yet no side is claimed.
  bool oneSided = true, positive = false;
  EXPECT_EQ(GxIsNetOnOneSideOfPlane(*s, {0, 0, -1}, {0, 0, 1}, &oneSided, &positive), kGxSuccess);
  EXPECT_FALSE(oneSided);
  uint32_t linearU = 7, linearV = 7;
  EXPECT_EQ(s->GetLinearDirections(&linearU, &linearV), kGxSuccess);
  EXPECT_EQ(linearU, 0u);
  EXPECT_EQ(linearV, 0u);
  // Nothing of that changed the surface.
  EXPECT_EQ(s->GetNaturalUVDomain().UMax(), 1.0);
  EXPECT_LE(Gap(At(*s, 1.0, 1.0), {110, 1, 1}), 1e-12);
  delete s;
}

TEST(GxBSplineSurfacePowerBasis, EditsMoveThePolynomial) {
  GxContext context(0, 0, 0, 0);
  GxAxis2Placement frame;
  ASSERT_EQ(frame.SetOriginAndAxes({1, -2, 3}, {0, 1, 0}, {-1, 0, 0}), kGxSuccess);
  const double scale[3] = {2.0, 1.0, 0.5};
  const Patch patches[] = {Saddle(), {2, 1, CoefficientPoints(6), std::vector<double>(6, 1.0), 0, 1, 0, 1},
                           {1, 2, CoefficientPoints(6), Coefficients(6, 0.3, 1.0), 0, 1, 0, 1}};
  const double params[][2] = {{0, 0}, {1, 1}, {0.3, 0.8}, {1.5, -0.5}};
  for (const Patch& patch : patches) {
    GxBSplineSurface* s = nullptr;
    ASSERT_EQ(MakePower(&context, patch, s), kGxSuccess);
    GxBSplineSurface* moved = nullptr;
    ASSERT_EQ(MakePower(&context, patch, moved), kGxSuccess);
    ASSERT_EQ(moved->Transform(frame, scale), kGxSuccess);
    GxBSplineSurface* mirrored = nullptr;
    ASSERT_EQ(s->CreateMirroredCopy(&context, frame, &mirrored), kGxSuccess);
    GxBSplineSurface* swapped = nullptr;
    ASSERT_EQ(MakePower(&context, patch, swapped), kGxSuccess);
    ASSERT_EQ(swapped->SwapUV(), kGxSuccess);
    EXPECT_EQ(swapped->GetSurfaceFormCode(), kGxSurfaceFormPowerBasis);
    EXPECT_EQ(swapped->IsRational(), s->IsRational());
    for (const auto& uv : params) {
      const GxVector3d x = At(*s, uv[0], uv[1]);
      const GxVector3d want = frame.TransformPoint({scale[0] * x.x, scale[1] * x.y, scale[2] * x.z});
      EXPECT_LE(Gap(At(*moved, uv[0], uv[1]), want), 1e-11 * (1 + want.Length())) << uv[0] << ", " << uv[1];
      // The reflection in the frame's X-Y plane flips the local z.
      const GxVector3d local = x - frame.m_oOrigin;
      const GxVector3d reflected = x - 2.0 * Dot(local, frame.m_oZ) * frame.m_oZ;
      EXPECT_LE(Gap(At(*mirrored, uv[0], uv[1]), reflected), 1e-11 * (1 + x.Length())) << uv[0] << ", " << uv[1];
      EXPECT_LE(Gap(At(*swapped, uv[1], uv[0]), x), 1e-12 * (1 + x.Length())) << uv[0] << ", " << uv[1];
    }
    delete swapped;
    delete mirrored;
    delete moved;
    delete s;
  }
}
