// Silhouettes of surfaces with a known contour: a sphere, a cylinder and a
// torus of revolution in parallel and perspective views. Every traced
// point's normal is perpendicular to the line of sight, the 3D and uv
// curves agree, and the curves are whole: their length is the closed
// form's, and every root of N . W found on a dense grid lies on one.
#include "geomlib/solvers/GxSurfaceSilhouette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "GxTestTracerShapes.h"

using namespace gxtrace;

namespace {

constexpr double kPi = std::numbers::pi;

GxVector3d LineOfSight(uint32_t projection, const GxVector3d& view, const GxVector3d& p) {
  GxVector3d w = projection == 0 ? view : p - view;
  w.Normalize();
  return w;
}

// |N . W| at 40 samples of every uv curve, the distance between the 3D
// curve and the surface point of its uv curve there, and the curves'
// total 3D length (a polyline of the samples).
struct Measure {
  double worstDot = 0.0;
  double worstGap = 0.0;
  double length = 0.0;
};

Measure MeasureCurves(const GxSurface& s, uint32_t projection, const GxVector3d& view, const GxTA<GxCurve*>& c3,
                      const GxTA<GxCurve*>& uv) {
  Measure m;
  EXPECT_EQ(c3.GetCount(), uv.GetCount());
  for (uint32_t k = 0; k < c3.GetCount() && k < uv.GetCount(); ++k) {
    GxExtent1d range;
    uv[k]->GetNaturalInterval(&range);
    GxVector3d previous;
    for (int i = 0; i <= 200; ++i) {
      const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 200;
      GxVector3d w, p, q, n;
      EXPECT_EQ(uv[k]->EvaluatePoint(t, &w), kGxSuccess);
      EXPECT_EQ(c3[k]->EvaluatePoint(t, &q), kGxSuccess);
      EXPECT_EQ(s.EvaluatePoint(w.x, w.y, &p), kGxSuccess);
      EXPECT_EQ(s.ComputeUnitNormal(w.x, w.y, 1, 1, &n), kGxSuccess);
      m.worstGap = std::max(m.worstGap, (p - q).Length());
      if (i % 5 == 0) m.worstDot = std::max(m.worstDot, std::fabs(Dot(n, LineOfSight(projection, view, p))));
      if (i > 0) m.length += (q - previous).Length();
      previous = q;
    }
  }
  return m;
}

// The largest distance from a root of N . W on a grid of the domain (sign
// changes between neighbours along u, located by bisection) to the
// nearest sample of the traced 3D curves. Roots within the margin of a
// side in v are left out (poles).
double WorstUncoveredRoot(const GxSurface& s, const GxExtent2d& d, uint32_t projection, const GxVector3d& view,
                          const GxTA<GxCurve*>& c3, double margin) {
  std::vector<GxVector3d> samples;
  for (uint32_t k = 0; k < c3.GetCount(); ++k) {
    GxExtent1d range;
    c3[k]->GetNaturalInterval(&range);
    for (int i = 0; i <= 2000; ++i) {
      GxVector3d q;
      c3[k]->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 2000, &q);
      samples.push_back(q);
    }
  }
  auto f = [&](double u, double v) {
    GxVector3d n, p;
    s.ComputeUnitNormal(u, v, 1, 1, &n);
    s.EvaluatePoint(u, v, &p);
    return Dot(n, LineOfSight(projection, view, p));
  };
  double worst = 0.0;
  const int n = 40;
  for (int j = 0; j <= n; ++j) {
    const double v = d.VMin() + (d.VMax() - d.VMin()) * j / n;
    if (v - d.VMin() < margin || d.VMax() - v < margin) continue;
    for (int i = 0; i < n; ++i) {
      double a = d.UMin() + (d.UMax() - d.UMin()) * i / n, b = d.UMin() + (d.UMax() - d.UMin()) * (i + 1) / n;
      double fa = f(a, v);
      const double fb = f(b, v);
      if ((fa < 0.0) == (fb < 0.0) || std::fabs(fa - fb) < 1e-9) continue;
      for (int it = 0; it < 60; ++it) {
        const double m = 0.5 * (a + b), fm = f(m, v);
        if ((fm < 0.0) == (fa < 0.0)) a = m, fa = fm;
        else b = m;
      }
      GxVector3d p;
      s.EvaluatePoint(0.5 * (a + b), v, &p);
      double nearest = 1e300;
      for (const GxVector3d& q : samples) nearest = std::min(nearest, (q - p).Length());
      worst = std::max(worst, nearest);
    }
  }
  return worst;
}

struct SilhouetteCase {
  const char* name;
  int shape;  // 0 sphere, 1 cylinder, 2 torus, 3 cone (apex at the origin)
  uint32_t projection;
  GxVector3d view;
  double length;  // closed form; 0 when not checked
};

}  // namespace

TEST(GxSurfaceSilhouette, TracedContoursMatchTheirClosedForms) {
  const double R = 2.0, r = 0.5, h = 3.0, eye = 10.0;
  const double eyeCircle = 2.0 * kPi * 1.0 * std::sqrt(1.0 - 1.0 / (eye * eye));
  const SilhouetteCase cases[] = {
      {"sphere seen along its axis", 0, 0, {0, 0, 1}, 2.0 * kPi},
      {"sphere seen across its axis", 0, 0, {1, 0, 0}, 2.0 * kPi},
      {"sphere seen obliquely", 0, 0, {1, 2, 3}, 2.0 * kPi},
      {"sphere seen from an eye on its axis", 0, 1, {0, 0, eye}, eyeCircle},
      {"sphere seen from an eye off its axis", 0, 1, {eye * 0.6, 0, eye * 0.8}, eyeCircle},
      // A contour that meets no side of the domain: found from the patches.
      {"sphere seen from an eye behind its seam", 0, 1, {-eye, 0, 0}, eyeCircle},
      {"cylinder seen across its axis", 1, 0, {1, 0, 0}, 2.0 * h},
      {"cylinder seen obliquely", 1, 0, {1, 1, 1}, 2.0 * h},
      {"cylinder seen from an eye beside it", 1, 1, {6, 2, 1}, 2.0 * h},
      {"cone seen across its axis", 3, 0, {1, 0, 0}, 2.0 * std::sqrt(1.0 + h * h)},
      {"cone seen from an eye beside it", 3, 1, {5, 1, 2}, 2.0 * std::sqrt(1.0 + h * h)},
      {"torus seen along its axis", 2, 0, {0, 0, 1}, 4.0 * kPi * R},
      {"torus seen from an eye on its axis", 2, 1, {0, 0, 30}, 0.0},
      {"torus seen across its axis", 2, 0, {1, 0, 0}, 0.0},
  };
  for (const SilhouetteCase& c : cases) {
    GxContext context(0, 0, 0, 0);
    GxSurface* s = c.shape == 0   ? static_cast<GxSurface*>(MakeSphere(&context, {0, 0, 0}, 1.0))
                   : c.shape == 1 ? static_cast<GxSurface*>(gxsurf::MakeCylinder(&context, 1.0, h))
                   : c.shape == 3 ? static_cast<GxSurface*>(gxsurf::MakeCone(&context, 1.0, h))
                                  : static_cast<GxSurface*>(MakeTorus(&context, R, r));
    ASSERT_NE(s, nullptr) << c.name;
    const GxExtent2d d = s->GetNaturalUVDomain();
    const double tol = 1e-4;
    GxTA<GxCurve*> c3, uv;
    ASSERT_EQ(s->CreateSilhouetteCurves(&context, d, c.view, c.projection, &tol, nullptr, &c3, &uv), kGxSuccess)
        << c.name;
    EXPECT_GT(c3.GetCount(), 0u) << c.name;
    const Measure m = MeasureCurves(*s, c.projection, c.view, c3, uv);
    EXPECT_LT(m.worstDot, 1e-3) << c.name;
    EXPECT_LT(m.worstGap, 1e-3) << c.name;
    if (c.length > 0.0) {
      EXPECT_NEAR(m.length, c.length, 1e-3 * c.length) << c.name;
    }
    EXPECT_LT(WorstUncoveredRoot(*s, d, c.projection, c.view, c3, 0.02 * (d.VMax() - d.VMin())), 1e-2) << c.name;
    DeleteAll(c3);
    DeleteAll(uv);
    delete s;
  }
}

TEST(GxSurfaceSilhouette, ParallelViewsCutTheCurvesWhereTheyRunAlongTheView) {
  // Seen obliquely, a torus's contour runs along the view at the cusps of
  // its outline: the curves are cut there, so inside each piece the
  // tangent stays off the view, and the pieces together are the uncut
  // contour (its uv curves come uncut without a 3D array).
  GxContext context(0, 0, 0, 0);
  GxSurfOfRevolution* s = MakeTorus(&context, 2.0, 0.5);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  const double tol = 1e-4;
  GxVector3d view{1, 0.3, 0.15};
  GxTA<GxCurve*> c3, uv, uvOnly;
  ASSERT_EQ(s->CreateSilhouetteCurves(&context, d, view, 0, &tol, nullptr, &c3, &uv), kGxSuccess);
  ASSERT_EQ(s->CreateSilhouetteCurves(&context, d, view, 0, &tol, nullptr, nullptr, &uvOnly), kGxSuccess);
  EXPECT_GT(c3.GetCount(), uvOnly.GetCount());
  EXPECT_EQ(c3.GetCount(), uv.GetCount());
  view.Normalize();
  double cutLength = 0.0, uncutLength = 0.0;
  for (uint32_t k = 0; k < c3.GetCount(); ++k) {
    GxExtent1d range;
    c3[k]->GetNaturalInterval(&range);
    cutLength += range.m_dMax - range.m_dMin;
    double least = 1.0;
    for (int i = 5; i <= 195; ++i) {
      GxVector3d dd[2];
      ASSERT_EQ(c3[k]->Evaluate(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 200, 1, true, dd), kGxSuccess);
      ASSERT_EQ(dd[1].Normalize(), kGxSuccess);
      least = std::min(least, Cross(dd[1], view).SquaredLength());
    }
    EXPECT_GT(least, 1e-6) << "piece " << k;
  }
  for (uint32_t k = 0; k < uvOnly.GetCount(); ++k) {
    GxExtent1d range;
    uvOnly[k]->GetNaturalInterval(&range);
    uncutLength += range.m_dMax - range.m_dMin;
  }
  EXPECT_NEAR(cutLength, uncutLength, 1e-9 * uncutLength);
  DeleteAll(c3);
  DeleteAll(uv);
  DeleteAll(uvOnly);
  delete s;
}

TEST(GxSurfaceSilhouette, BadRequestsGiveAStatusAndNoCurves) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* sphere = MakeSphere(&context, {0, 0, 0}, 1.0);
  GxBSplineSurface* roof = MakeRoof(&context);
  GxBSplineSurface* loose = MakeSphere(nullptr, {0, 0, 0}, 1.0);
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(roof, nullptr);
  ASSERT_NE(loose, nullptr);
  const double nan = std::nan(""), zero = 0.0, tol = 1e-4;
  struct Row {
    const char* name;
    GxSurface* surface;
    GxExtent2d domain;
    GxVector3d view;
    uint32_t projection;
    const double* tolerance;
    GxStatus expected;
  };
  const Row rows[] = {
      {"zero view direction", sphere, sphere->GetNaturalUVDomain(), {0, 0, 0}, 0, &tol, kGxDegenerate},
      {"view that is not a number", sphere, sphere->GetNaturalUVDomain(), {nan, 0, 1}, 0, &tol, kGxBadArgument},
      {"tolerance zero", sphere, sphere->GetNaturalUVDomain(), {0, 0, 1}, 0, &zero, kGxBadArgument},
      {"tolerance not a number", sphere, sphere->GetNaturalUVDomain(), {0, 0, 1}, 0, &nan, kGxBadArgument},
      {"empty domain", sphere, GxExtent2d(), {0, 0, 1}, 0, &tol, kGxBadArgument},
      {"unbounded domain", sphere, GxExtent2d(-1e300, -1e300, 1e300, 1e300), {0, 0, 1}, 0, &tol, kGxBadArgument},
      {"domain without height", sphere, GxExtent2d(0, 0.5, 1, 0.5), {0, 0, 1}, 0, &tol, kGxBadArgument},
      {"fold inside the domain", roof, roof->GetNaturalUVDomain(), {1, 0, 0}, 0, &tol, kGxDegenerate},
      {"surface without a cache", loose, loose->GetNaturalUVDomain(), {0, 0, 1}, 0, &tol, kGxOutOfMemory},
  };
  for (const Row& row : rows) {
    GxTA<GxCurve*> c3, uv;
    c3.Add(nullptr);
    EXPECT_EQ(row.surface->CreateSilhouetteCurves(&context, row.domain, row.view, row.projection, row.tolerance,
                                                  nullptr, &c3, &uv),
              row.expected)
        << row.name;
    EXPECT_EQ(c3.GetCount(), 0u) << row.name;
    EXPECT_EQ(uv.GetCount(), 0u) << row.name;
  }
  // The fold does not stop a silhouette over one half of the roof (a
  // plane: no silhouette for this view).
  GxTA<GxCurve*> c3, uv;
  EXPECT_EQ(roof->CreateSilhouetteCurves(&context, GxExtent2d(0, 0, 0.5, 1), {1, 0, 0}, 0, &tol, nullptr, &c3, &uv),
            kGxSuccess);
  EXPECT_EQ(c3.GetCount(), 0u);
  delete sphere;
  delete roof;
  delete loose;
}
