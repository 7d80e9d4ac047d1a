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
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"
#include "geomlib/solvers/GxDupinIndicatrix.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"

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
  return MakeQuad(context, a, b, c, d);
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
               const double* angle = nullptr, uint32_t boundaries = 1) {
  const uint32_t flags[2] = {boundaries, boundaries};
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
  std::unique_ptr<GxBSplineSurface> steep(Quad(&context, {-2, -2, -3}, {2, -2, 5}, {-2, 2, -3}, {2, 2, 5}));
  // Touching the cylinder along the ruling through (0, 1, z), inside its
  // domain, and along its seam x = 1, y = 0.
  std::unique_ptr<GxBSplineSurface> touching(Quad(&context, {-2, 1, 0.5}, {2, 1, 0.5}, {-2, 1, 1.5}, {2, 1, 1.5}));
  std::unique_ptr<GxBSplineSurface> seamTouching(Quad(&context, {1, -2, -1}, {1, 2, -1}, {1, -2, 3}, {1, 2, 3}));
  std::unique_ptr<GxBSplineSurface> floor(Quad(&context, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
  std::unique_ptr<GxBSplineSurface> above(Quad(&context, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}));
  std::unique_ptr<GxBSplineSurface> far(Quad(&context, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {6, 6, 5}));
  // Upright on the floor's edge x = 1, its own edge running the same way
  // and the opposite way; beside the floor's corner; overlapping it.
  std::unique_ptr<GxBSplineSurface> edgeWall(Quad(&context, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}));
  std::unique_ptr<GxBSplineSurface> reversedWall(Quad(&context, {1, 1, 0}, {1, 0, 0}, {1, 1, 1}, {1, 0, 1}));
  std::unique_ptr<GxBSplineSurface> corner(Quad(&context, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}));
  std::unique_ptr<GxBSplineSurface> strip(Quad(&context, {0.5, 0, 0}, {1.5, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}));
  // A cone with its apex at the origin, cut by a plane through its axis:
  // one ruling along its seam, one running into the apex.
  std::unique_ptr<GxBSplineSurface> cone(MakeCone(&context, 1.0, 2.0));
  std::unique_ptr<GxBSplineSurface> axial(Quad(&context, {-2, 0, -1}, {2, 0, -1}, {-2, 0, 3}, {2, 0, 3}));
  ASSERT_TRUE(steep);
  ASSERT_TRUE(sheet && wall && dome && cylinder && cut && slanted && touching && seamTouching && floor && above &&
              far && edgeWall && reversedWall && corner && strip && cone && axial);
  // Planes: crossing ones meet in closed form (no uv curves), coincident
  // ones are traced.
  const auto plane = [&](const GxVector3d& o, const GxVector3d& x, const GxVector3d& y) {
    std::unique_ptr<GxPlane> p(new (&context) GxPlane(o, x, y, 1.0, 1.0, GxExtent2d(0, 0, 1, 1)));
    EXPECT_EQ(p->BuildBSplineData(), kGxSuccess);
    return p;
  };
  const std::unique_ptr<GxPlane> ground = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::unique_ptr<GxPlane> upright = plane({0.5, -0.5, -0.5}, {0, 1, 0}, {0, 0, 1});
  const std::unique_ptr<GxPlane> shifted = plane({0.5, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // A cylinder of revolution about z, radius 1 and height 2, cut at z = 1
  // by a plane patch holding the whole circle (its closed form) and by one
  // holding half of it (traced; the half circle crosses the seam at x = 1).
  std::unique_ptr<GxCone> revolved(new (&context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0));
  std::unique_ptr<GxPlane> across(new (&context) GxPlane({-3, -3, 1}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(0, 0, 6, 6)));
  std::unique_ptr<GxPlane> half(new (&context) GxPlane({0, -3, 1}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(0, 0, 3, 6)));
  ASSERT_TRUE(revolved && across && half);
  ASSERT_EQ(revolved->BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(across->BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(half->BuildBSplineData(), kGxSuccess);
  struct Case {
    std::string what;
    const GxSurface* a;
    const GxSurface* b;
    uint32_t curves;
    GxTsectCurveType kind;
    bool closed;      // the curves close on themselves in space
    bool uvCurves;    // the curves come with uv curves
    uint32_t boundaries = 1;  // whether the boundaries are searched for start points
  };
  const GxTsectCurveType cross = kGxTsectCurveTransversal;
  const std::vector<Case> cases = {
      {"crossing patches", sheet.get(), wall.get(), 1, cross, false, true},
      {"crossing patches, swapped", wall.get(), sheet.get(), 1, cross, false, true},
      {"crossing patches traced both ways from inside", sheet.get(), wall.get(), 1, cross, false, true, 0},
      {"cylinder cut steeply: two branches from rim to rim", cylinder.get(), steep.get(), 2, cross, false, true},
      {"cylinder cut steeply, traced from inside", cylinder.get(), steep.get(), 2, cross, false, true, 0},
      {"cylinder cut obliquely, traced from inside", cylinder.get(), slanted.get(), 1, cross, true, true, 0},
      {"dome cut by a plane: a loop inside both domains", dome.get(), cut.get(), 1, cross, true, true},
      {"plane cut by a dome", cut.get(), dome.get(), 1, cross, true, true},
      {"cylinder cut obliquely: seam to seam", cylinder.get(), slanted.get(), 1, cross, true, true},
      {"plane touching a cylinder along a ruling", cylinder.get(), touching.get(), 1, kGxTsectCurveTangential, false,
       true},
      {"cylinder touched by a plane along a ruling", touching.get(), cylinder.get(), 1, kGxTsectCurveTangential,
       false, true},
      {"plane touching a cylinder along its seam", cylinder.get(), seamTouching.get(), 1, kGxTsectCurveTangential,
       false, true},
      {"wall standing on an edge", floor.get(), edgeWall.get(), 1, cross, false, true},
      {"wall standing on an edge, edges opposed", floor.get(), reversedWall.get(), 1, cross, false, false},
      {"cone cut through its axis", cone.get(), axial.get(), 2, cross, false, true},
      {"a surface with itself", cylinder.get(), cylinder.get(), 0, cross, false, true},
      {"planes apart", floor.get(), above.get(), 0, cross, false, true},
      {"boxes apart", sheet.get(), far.get(), 0, cross, false, true},
      {"coplanar patches meeting at a corner", floor.get(), corner.get(), 0, cross, false, true},
      {"coplanar patches overlapping in a strip", floor.get(), strip.get(), 4, kGxTsectCurveCoincident, false, true},
      {"crossing planes", ground.get(), upright.get(), 1, cross, false, true},
      {"coincident planes", ground.get(), shifted.get(), 4, kGxTsectCurveCoincident, false, true},
      {"cylinder of revolution across its axis", revolved.get(), across.get(), 1, cross, true, true},
      {"cylinder of revolution and half a plane: traced, split at the seam", revolved.get(), half.get(), 2, cross,
       false, true},
      {"half a plane and a cylinder of revolution: traced, split at the seam", half.get(), revolved.get(), 2, cross,
       false, true},
  };
  for (const Case& c : cases) {
    Answer r;
    Intersect(&context, *c.a, *c.b, &r, kTolerance, nullptr, c.boundaries);
    ASSERT_EQ(r.status, kGxSuccess) << c.what;
    ASSERT_EQ(r.curves.GetCount(), c.curves) << c.what;
    CheckCurves(c.what, *c.a, *c.b, r, c.uvCurves);
    for (uint32_t i = 0; i < r.curves.GetCount(); ++i) {
      EXPECT_EQ(r.kinds[i], c.kind) << c.what;
      EXPECT_EQ(r.uv1[i] != nullptr && r.uv2[i] != nullptr, c.uvCurves) << c.what;
      EXPECT_LE(r.tolerances[i], kTolerance) << c.what;
      GxExtent1d interval;
      r.curves[i]->GetNaturalInterval(&interval);
      const GxVector3d s = At(*r.curves[i], interval.m_dMin), e = At(*r.curves[i], interval.m_dMax);
      EXPECT_EQ((s - e).Length() <= kTolerance, c.closed) << c.what << ": ends " << (s - e).Length() << " apart";
      // On both surfaces in space, whatever the uv curves say.
      for (int k = 0; k <= 20; ++k) {
        const GxVector3d x = At(*r.curves[i], interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 20.0);
        for (const GxSurface* surface : {c.a, c.b}) {
          GxSolutionArray feet;
          // The nearest point: problem type 0, or 3 for the analytic kinds.
          GxStatus status = surface->SolvePointDistance(surface->GetUVDomain(), 3, x, 1e-9, nullptr, false, feet);
          if (status == kGxBadArgument)
            status = surface->SolvePointDistance(surface->GetUVDomain(), 3, x, 1e-9, nullptr, false, feet);
          ASSERT_EQ(status, kGxSuccess) << c.what;
          ASSERT_GE(feet.GetCount(), 1u) << c.what;
          EXPECT_LE(feet[0].a.value, kTolerance) << c.what << " curve " << i;
        }
      }
    }
  }
}

TEST(GxAdvSurfaceIntersector, BadInputGivesAStatusAndNoCurves) {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxBSplineSurface> sheet(WavedSheet(&context)), wall(BentWall(&context));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::unique_ptr<GxBSplineSurface> spoiled(Quad(&context, {0.5, -1, -1}, {0.5, 2, -1}, {0.5, -1, 1}, {0.5, 2, 1}));
  std::unique_ptr<GxBSplineSurface> orphan(Quad(nullptr, {0.5, -1, -1}, {0.5, 2, -1}, {0.5, -1, 1}, {0.5, 2, 1}));
  ASSERT_TRUE(sheet && wall && spoiled && orphan);
  // A net spoiled after it was made (a NaN coordinate from a damaged file).
  const_cast<GwSurface*>(spoiled->GetSurfaceData())->net->rows[1][0].z = nan;
  const GxExtent2d whole = sheet->GetUVDomain(), empty, unbounded(0.0, 0.0, 1e300, 1.0);
  const double zero = 0.0, negative = -1.0, tol = kTolerance;
  struct Case {
    std::string what;
    GxContext* context;
    const GxSurface* b;
    GxExtent2d extent;
    const double* tolerance;
    const double* angle;
  };
  const std::vector<Case> cases = {
      {"no context", nullptr, wall.get(), whole, &tol, nullptr},
      {"empty domain", &context, wall.get(), empty, &tol, nullptr},
      {"unbounded domain", &context, wall.get(), unbounded, &tol, nullptr},
      {"zero tolerance", &context, wall.get(), whole, &zero, nullptr},
      {"NaN tolerance", &context, wall.get(), whole, &nan, nullptr},
      {"negative angle", &context, wall.get(), whole, &tol, &negative},
      {"NaN in the other surface's net", &context, spoiled.get(), whole, &tol, nullptr},
      {"other surface without a context and a cache", &context, orphan.get(), whole, &tol, nullptr},
  };
  for (const Case& c : cases) {
    Answer r;
    // Outputs that held something are emptied on failure.
    r.kinds.Add(kGxTsectCurveTransversal);
    r.tolerances.Add(1.0);
    const uint32_t flags[2] = {1, 1};
    const GxStatus status = sheet->IntersectSurface(c.context, c.extent, *c.b, c.b->GetUVDomain(), flags, c.tolerance,
                                                    c.angle, &r.curves, &r.uv1, &r.uv2, &r.kinds, &r.tolerances);
    EXPECT_NE(status, kGxSuccess) << c.what;
    EXPECT_EQ(r.curves.GetCount(), 0u) << c.what;
    EXPECT_EQ(r.kinds.GetCount(), 0u) << c.what;
    EXPECT_EQ(r.tolerances.GetCount(), 0u) << c.what;
  }
}

TEST(GxAdvSurfaceIntersector, EveryMarchIsBoundedByItsStepLimit) {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxBSplineSurface> dome(Dome(&context));
  std::unique_ptr<GxBSplineSurface> cut(Quad(&context, {-2, -2, 0.3}, {2, -2, 0.3}, {-2, 2, 0.3}, {2, 2, 0.3}));
  ASSERT_TRUE(dome && cut);
  // The bound grows with the box over the tolerance, from kGxMaxMarchSteps
  // up to kGxMaxStepLimit.
  EXPECT_EQ(GxMarchStepLimit(1.0, 0.1), kGxMaxMarchSteps);
  EXPECT_GT(GxMarchStepLimit(2.0, 1e-9), GxMarchStepLimit(2.0, 1e-6));
  EXPECT_GT(GxMarchStepLimit(2.0, 1e-6), GxMarchStepLimit(2.0, 1e-3));
  EXPECT_EQ(GxMarchStepLimit(1.0, 1e-300), kGxMaxStepLimit);
  EXPECT_EQ(GxMarchStepLimit(std::numeric_limits<double>::quiet_NaN(), 1e-6), kGxMaxMarchSteps);
  // A loop of 2 pi turning at most 1e-4 per step needs tens of thousands
  // of steps, more than the bound of the run: the run stops at the bound,
  // says so, and keeps what it traced, on both surfaces.
  std::unique_ptr<GxBSplineSurface> sheet(WavedSheet(&context)), wall(BentWall(&context));
  ASSERT_TRUE(sheet && wall);
  const double angle = 1e-4;
  {
    Answer r;
    Intersect(&context, *dome, *cut, &r, kTolerance, &angle);
    EXPECT_EQ(r.status, kGxStepLimitReached);
    EXPECT_GT(r.curves.GetCount(), 0u);
    ASSERT_EQ(r.uv1.GetCount(), r.curves.GetCount());
    ASSERT_EQ(r.uv2.GetCount(), r.curves.GetCount());
    for (uint32_t i = 0; i < r.curves.GetCount(); ++i) {
      GxExtent1d interval;
      r.curves[i]->GetNaturalInterval(&interval);
      for (int k = 0; k <= 20; ++k) {
        const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 20.0;
        const GxVector3d x = At(*r.curves[i], t);
        EXPECT_LE((x - On(*dome, At(*r.uv1[i], t))).Length(), kTolerance);
        EXPECT_LE((x - On(*cut, At(*r.uv2[i], t))).Length(), kTolerance);
      }
    }
  }

  // Boundary-started branches alone (no patch-pair pass behind them): a
  // branch cut off by the bound keeps its part and the run says so.
  struct BoundaryOnly : GxAdvSurfaceIntersector {
    using GxAdvSurfaceIntersector::GxAdvSurfaceIntersector;
    GxStatus IntersectPatchPairs(GxIntersectionCurves&) override { return kGxSuccess; }
  };
  for (const double* turn : {static_cast<const double*>(nullptr), &angle}) {
    BoundaryOnly seedsOnly(sheet.get(), sheet->GetUVDomain(), wall.get(), wall->GetUVDomain());
    GxTA<GxCurve*> curves;
    const GxStatus status = seedsOnly.IntersectSurfaces(&context, &kTolerance, turn, &curves, nullptr, nullptr,
                                                        nullptr, nullptr);
    EXPECT_EQ(status, turn == nullptr ? kGxSuccess : kGxStepLimitReached);
    // Cut off, the branch may come out in parts traced from both its ends.
    if (turn == nullptr) {
      EXPECT_EQ(curves.GetCount(), 1u);
    } else {
      EXPECT_GE(curves.GetCount(), 1u);
    }
    EXPECT_EQ(seedsOnly.ReachedStepLimit(), turn != nullptr);
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  }

  GxAdvSurfaceIntersector intersector(dome.get(), dome->GetUVDomain(), cut.get(), cut->GetUVDomain());
  ASSERT_EQ(intersector.SetTolerances(&context, &kTolerance, &angle), kGxSuccess);
  GxTsectPnt* start = intersector.NewPoint();
  ASSERT_NE(start, nullptr);
  // On the loop where it crosses y = 0: z = 0.3 at the dome's net.
  const GxExtent2d d = dome->GetUVDomain();
  bool found = false;
  GxPointSolveResult point;
  ASSERT_EQ(dome->IntersectSurfaceLocally(d, *cut, cut->GetUVDomain(), kTolerance, 0.8, 0.5, 0.6, 0.5, nullptr,
                                          nullptr, false, &found, &point),
            kGxSuccess);
  ASSERT_TRUE(found);
  const double uv[4] = {point.u, point.v, point.u2, point.v2};
  ASSERT_EQ(intersector.ComputeMarchingDirection(uv, start, nullptr, nullptr), kGxSuccess);
  GxTA<GxCurve*> none;
  // Outside a run the bound is kGxMaxMarchSteps; the branch is kept.
  EXPECT_EQ(intersector.GetStepLimit(), kGxMaxMarchSteps);
  EXPECT_EQ(intersector.TraceBranch(start, none), kGxStepLimitReached);
  EXPECT_EQ(intersector.GetLastStepCount(), kGxMaxMarchSteps + 1);
  EXPECT_EQ(intersector.Branch().GetCount(), kGxMaxMarchSteps + 2);
  EXPECT_TRUE(intersector.ReachedStepLimit());
}

