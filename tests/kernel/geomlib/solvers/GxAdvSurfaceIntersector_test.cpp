// Surface/surface intersection on pairs with known answers: every output
// curve must lie on both surfaces, its uv curves must map onto it, each
// branch must be whole (ends on a domain boundary, or closed), and pairs
// that do not meet give nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../surfaces/GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"
#include "geomlib/solvers/GxDupinIndicatrix.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

using namespace gxsurf;

namespace {

constexpr double kTolerance = 1e-4;

// A bicubic Bezier patch over [0, 1]^2 from a 4 x 4 net (u-major).
GxBSplineSurface* Bicubic(GxContext* context, const std::vector<GxVector3d>& net) {
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 3, 3, Points(net), Array<unsigned long>({4, 4}),
                                             Array<unsigned long>({4, 4}), Array<double>({0, 1}),
                                             Array<double>({0, 1}), nullptr, s);
  return s;
}

// A bilinear patch with corners a (0, 0), b (1, 0), c (0, 1), d (1, 1).
GxBSplineSurface* Quad(GxContext* context, const GxVector3d& a, const GxVector3d& b, const GxVector3d& c,
                       const GxVector3d& d) {
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, Points({a, c, b, d}), Array<unsigned long>({2, 2}),
                                             Array<unsigned long>({2, 2}), Array<double>({0, 1}),
                                             Array<double>({0, 1}), nullptr, s);
  return s;
}

// A gently waved sheet over x, y in [0, 1]: z = f(net).
GxBSplineSurface* WavedSheet(GxContext* context) {
  std::vector<GxVector3d> net;
  const double z[4][4] = {{0.0, 0.1, -0.1, 0.0}, {0.1, 0.3, 0.2, -0.1}, {-0.1, 0.2, 0.3, 0.1}, {0.0, -0.1, 0.1, 0.0}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.push_back({i / 3.0, j / 3.0, z[i][j]});
  return Bicubic(context, net);
}

// A bent wall across the sheet near x = 0.5, from y = -0.2 to 1.2.
GxBSplineSurface* BentWall(GxContext* context) {
  std::vector<GxVector3d> net;
  const double bend[4] = {0.0, 0.15, -0.1, 0.05};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.push_back({0.5 + bend[i] + 0.05 * j, -0.2 + 1.4 * i / 3.0, -1.0 + 2.0 * j / 3.0});
  return Bicubic(context, net);
}

// A dome over [-1, 1]^2 rising to 0.5625 in the middle, 0 along its edges.
GxBSplineSurface* Dome(GxContext* context) {
  std::vector<GxVector3d> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      net.push_back({-1.0 + 2.0 * i / 3.0, -1.0 + 2.0 * j / 3.0, (i == 1 || i == 2) && (j == 1 || j == 2) ? 1.0 : 0.0});
  return Bicubic(context, net);
}

struct Answer {
  GxStatus status = 0;
  GxTA<GxCurve*> curves, uv1, uv2;
  GxTA<GxTsectCurveType> kinds;
  GxTA<double> tolerances;
  ~Answer() {
    for (GxTA<GxCurve*>* set : {&curves, &uv1, &uv2})
      for (uint32_t i = 0; i < set->GetCount(); ++i) delete (*set)[i];
  }
};

void Intersect(GxContext* context, const GxSurface& a, const GxSurface& b, Answer* out, double tolerance = kTolerance,
               const double* angle = nullptr) {
  const uint32_t flags[2] = {1, 1};
  out->status = a.IntersectSurface(context, a.GetUVDomain(), b, b.GetUVDomain(), flags, &tolerance, angle,
                                   &out->curves, &out->uv1, &out->uv2, &out->kinds, &out->tolerances);
}

GxVector3d At(const GxCurve& c, double t) {
  GxVector3d p;
  EXPECT_EQ(c.EvaluatePoint(t, &p), kGxSuccess);
  return p;
}

GxVector3d On(const GxSurface& s, const GxVector3d& uv) {
  GxVector3d p;
  EXPECT_EQ(s.EvaluatePoint(uv.x, uv.y, &p), kGxSuccess);
  return p;
}

bool OnBoundary(const GxExtent2d& d, const GxVector3d& uv) {
  const double e = 1e-6;
  return std::fabs(uv.x - d.UMin()) < e || std::fabs(uv.x - d.UMax()) < e || std::fabs(uv.y - d.VMin()) < e ||
         std::fabs(uv.y - d.VMax()) < e;
}

// Checks every curve of the answer; the largest gap found.
void CheckCurves(const std::string& what, const GxSurface& a, const GxSurface& b, const Answer& r, bool uvExpected) {
  ASSERT_EQ(r.uv1.GetCount(), r.curves.GetCount()) << what;
  ASSERT_EQ(r.uv2.GetCount(), r.curves.GetCount()) << what;
  ASSERT_EQ(r.kinds.GetCount(), r.curves.GetCount()) << what;
  ASSERT_EQ(r.tolerances.GetCount(), r.curves.GetCount()) << what;
  for (uint32_t i = 0; i < r.curves.GetCount(); ++i) {
    const GxCurve& c = *r.curves[i];
    GxExtent1d interval;
    c.GetNaturalInterval(&interval);
    if (!uvExpected) continue;
    ASSERT_NE(r.uv1[i], nullptr) << what;
    ASSERT_NE(r.uv2[i], nullptr) << what;
    double worst = 0.0;
    for (int k = 0; k <= 60; ++k) {
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 60.0;
      const GxVector3d x = At(c, t);
      const GxVector3d on1 = On(a, At(*r.uv1[i], t)), on2 = On(b, At(*r.uv2[i], t));
      worst = std::max({worst, (x - on1).Length(), (x - on2).Length()});
    }
    EXPECT_LE(worst, kTolerance) << what << " curve " << i;
    // Whole: each end on a boundary of either domain, or the curve closed.
    const GxVector3d s = At(c, interval.m_dMin), e = At(c, interval.m_dMax);
    const bool closed = (s - e).Length() <= kTolerance;
    for (double t : {interval.m_dMin, interval.m_dMax}) {
      const bool end = OnBoundary(a.GetUVDomain(), At(*r.uv1[i], t)) || OnBoundary(b.GetUVDomain(), At(*r.uv2[i], t));
      EXPECT_TRUE(end || closed) << what << " curve " << i << " stops inside both domains at t = " << t;
    }
  }
}

}  // namespace

TEST(GxAdvSurfaceIntersector, PairsGiveWholeBranchesOnBothSurfaces) {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxBSplineSurface> sheet(WavedSheet(&context)), wall(BentWall(&context)), dome(Dome(&context));
  std::unique_ptr<GxBSplineSurface> cylinder(MakeCylinder(&context, 1.0, 2.0));
  std::unique_ptr<GxBSplineSurface> cut(Quad(&context, {-2, -2, 0.3}, {2, -2, 0.3}, {-2, 2, 0.3}, {2, 2, 0.3}));
  std::unique_ptr<GxBSplineSurface> slanted(Quad(&context, {-2, -2, 0.5}, {2, -2, 1.5}, {-2, 2, 0.5}, {2, 2, 1.5}));
  std::unique_ptr<GxBSplineSurface> floor(Quad(&context, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
  std::unique_ptr<GxBSplineSurface> above(Quad(&context, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}));
  std::unique_ptr<GxBSplineSurface> far(Quad(&context, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {6, 6, 5}));
  ASSERT_TRUE(sheet && wall && dome && cylinder && cut && slanted && floor && above && far);
  struct Case {
    std::string what;
    const GxSurface* a;
    const GxSurface* b;
    uint32_t curves;
    bool closed;  // the one curve closes on itself in space
  };
  const std::vector<Case> cases = {
      {"crossing patches", sheet.get(), wall.get(), 1, false},
      {"crossing patches, swapped", wall.get(), sheet.get(), 1, false},
      {"dome cut by a plane: a loop inside both domains", dome.get(), cut.get(), 1, true},
      {"plane cut by a dome", cut.get(), dome.get(), 1, true},
      {"cylinder cut obliquely: seam to seam", cylinder.get(), slanted.get(), 1, true},
      {"planes apart", floor.get(), above.get(), 0, false},
      {"boxes apart", sheet.get(), far.get(), 0, false},
  };
  for (const Case& c : cases) {
    Answer r;
    Intersect(&context, *c.a, *c.b, &r);
    ASSERT_EQ(r.status, kGxSuccess) << c.what;
    ASSERT_EQ(r.curves.GetCount(), c.curves) << c.what;
    CheckCurves(c.what, *c.a, *c.b, r, true);
    for (uint32_t i = 0; i < r.curves.GetCount(); ++i) {
      EXPECT_EQ(r.kinds[i], kGxTsectCurveTransversal) << c.what;
      GxExtent1d interval;
      r.curves[i]->GetNaturalInterval(&interval);
      const double gap = (At(*r.curves[i], interval.m_dMin) - At(*r.curves[i], interval.m_dMax)).Length();
      EXPECT_EQ(gap <= kTolerance, c.closed) << c.what << ": ends " << gap << " apart";
    }
  }
}
