// The surface solvers' boundary-search switch, the untrimmed flag of the
// cache they run on as a run sets it: on a face whose trimming is entered
// (its edges bound it), with the switch cleared for the run, the point,
// curve and surface distance solves no longer report the extrema the
// domain's border holds, only those where the joining segment is normal to
// the surface there (a nearest or farthest point, which always exists, is
// still found); with it set, and on a plain solve whatever the trimming's
// state, they find the border extrema dense sampling finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../cache/GxTestFaceOnSurface.h"
#include "../topology/GxTestBreps.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"

namespace {

constexpr uint32_t kSamples = 240;

GxBSplineCurve* UVLine(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(context, 2, a, b, line), kGxSuccess);
  return line;
}

// The flat sheet through four corners (bilinear).
GxBSplineSurface* MakeQuad(GxContext* context, const GxVector3d& a, const GxVector3d& b, const GxVector3d& c,
                           const GxVector3d& d) {
  GxBSplineSurface* s = nullptr;
  EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, gxsurf::Points({a, b, d, c}),
                                                       gxsurf::Array<unsigned long>({2, 2}),
                                                       gxsurf::Array<unsigned long>({2, 2}),
                                                       gxsurf::Array<double>({0, 1}), gxsurf::Array<double>({0, 1}),
                                                       nullptr, s),
            kGxSuccess);
  return s;
}

// The surface's points on a grid over its domain, row by row.
std::vector<GxVector3d> Grid(const GxSurface& s, const GxExtent2d& e, uint32_t n) {
  std::vector<GxVector3d> points;
  for (uint32_t i = 0; i <= n; ++i)
    for (uint32_t j = 0; j <= n; ++j) {
      GxVector3d p;
      EXPECT_EQ(s.EvaluatePoint(e.UMin() + (e.UMax() - e.UMin()) * i / n, e.VMin() + (e.VMax() - e.VMin()) * j / n, &p),
                kGxSuccess);
      points.push_back(p);
    }
  return points;
}

// Whether the segment from the surface point at (u, v) to q is normal to
// the surface there, within a slack of its length.
bool NormalAt(const GxSurface& s, double u, double v, const GxVector3d& q) {
  GxVector3d p, du, dv;
  EXPECT_EQ(s.EvaluatePointAndTangents(u, v, 1, 1, &p, &du, &dv), kGxSuccess);
  const GxVector3d w = q - p;
  const double slack = 1e-6 * (w.Length() + 1.0);
  return std::fabs(Dot(w, du)) <= slack * du.Length() && std::fabs(Dot(w, dv)) <= slack * dv.Length();
}

bool OnBorder(const GxExtent2d& e, double u, double v) {
  const double eps = 1e-9;
  return std::fabs(u - e.UMin()) < eps || std::fabs(u - e.UMax()) < eps || std::fabs(v - e.VMin()) < eps ||
         std::fabs(v - e.VMax()) < eps;
}

// A wave sheet over [0, 3]^2 on a face whose one loop runs round the
// domain: the face's edges are the domain's border.
class GxSurfaceBoundarySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = gxtest::MakeContext();
    GxContext* cx = context_.get();
    surface_ = ::MakeWave(cx, 0.8);
    ASSERT_NE(surface_, nullptr);
    const GxVector3d c[4] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}};
    std::vector<std::vector<GxBSplineCurve*>> loops(1);
    for (int k = 0; k < 4; ++k) loops[0].push_back(UVLine(cx, c[k], c[(k + 1) % 4]));
    brep_ = gxtest::BuildFaceOnSurface(cx, surface_, loops, &face_);
    ASSERT_NE(face_, nullptr);
    GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindTrimmedSurface, surface_);
    ASSERT_TRUE(entry != nullptr && entry->IsKindOf(kGxClassTrimSrfCache));
    cache_ = static_cast<GxTrimSrfCache*>(entry);
    // The trimming is entered: the face's edges bound the leaves.
    ASSERT_EQ(cache_->GetTrimFlags().m_uiUntrimmed, 0u);
    grid_ = Grid(*surface_, domain_, kSamples);
  }
  void TearDown() override { delete brep_; }

  // The (u, v) of the grid sample nearest (or farthest from) the point.
  void DenseExtreme(const GxVector3d& q, bool farthest, double* distance, double* u, double* v) const {
    double best = farthest ? -1.0 : HUGE_VAL;
    for (uint32_t k = 0; k < grid_.size(); ++k) {
      const double d = (grid_[k] - q).Length();
      if (farthest ? d > best : d < best) {
        best = d;
        *u = domain_.UMin() + (domain_.UMax() - domain_.UMin()) * (k / (kSamples + 1)) / kSamples;
        *v = domain_.VMin() + (domain_.VMax() - domain_.VMin()) * (k % (kSamples + 1)) / kSamples;
      }
    }
    *distance = best;
  }

  gxtest::ContextPtr context_;
  GxBSplineSurface* surface_ = nullptr;
  GxBrep* brep_ = nullptr;
  GxFace* face_ = nullptr;
  GxTrimSrfCache* cache_ = nullptr;
  std::vector<GxVector3d> grid_;
  const GxExtent2d domain_{0, 0, 3, 3};
};

TEST_F(GxSurfaceBoundarySearch, PointExtremaOnTheBorderOnlyWhileTheSwitchIsOn) {
  GxVector3d onBorder;
  ASSERT_EQ(surface_->EvaluatePoint(0.0, 1.7, &onBorder), kGxSuccess);
  struct Case {
    std::string what;
    uint32_t type;
    GxVector3d point;
    bool onBorder;      // the dense extreme lies on the domain's border
    bool heldByBorder;  // and is no foot of the point
  };
  const std::vector<Case> cases = {
      {"nearest, beyond the u = 0 side", 3, {-1.0, 2.0, 0.3}, true, true},
      {"nearest, beyond a corner", 3, {-0.7, -0.9, 0.1}, true, true},
      {"nearest, beyond the v = 3 side", 3, {2.0, 5.0, 0.2}, true, true},
      {"nearest, over the crest", 3, {1.6, 0.6, 1.6}, false, false},
      {"nearest, a point on the border", 3, onBorder, true, false},
      {"farthest, from below the middle", 4, {2.0, 2.0, -3.0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double dense = 0.0, du = 0.0, dv = 0.0;
    DenseExtreme(c.point, c.type == 4, &dense, &du, &dv);
    ASSERT_EQ(OnBorder(domain_, du, dv), c.onBorder);
    for (const uint32_t searching : {1u, 0u}) {
      SCOPED_TRACE(searching != 0 ? "searching the border" : "not searching it");
      GxPruningPause run(surface_, searching);
      // The nearest or farthest point always exists: the border holds it
      // where the interior holds none, whatever the switch.
      GxSolutionArray found;
      ASSERT_EQ(surface_->SolvePointDistance(domain_, c.type, c.point, 1e-9, nullptr, true, found), kGxSuccess);
      ASSERT_GT(found.GetCount(), 0u);
      const double gap = c.type == 4 ? dense - found[0].a.value : found[0].a.value - dense;
      EXPECT_LE(gap, 1e-9);
      EXPECT_GE(gap, -2e-3);
      // Every extremum: the dense one among them while the switch is on or
      // where it is a foot; with the switch off an answer on the border is
      // a foot there, the border holding none.
      ASSERT_EQ(surface_->SolvePointDistance(domain_, 9, c.point, 1e-9, nullptr, true, found), kGxSuccess);
      bool denseFound = false;
      for (uint32_t i = 0; i < found.GetCount(); ++i)
        denseFound = denseFound || std::fabs(found[i].a.value - dense) <= 2e-3;
      EXPECT_EQ(denseFound, searching != 0 || !c.heldByBorder);
      if (searching != 0) continue;
      for (uint32_t i = 0; i < found.GetCount(); ++i)
        EXPECT_TRUE(!OnBorder(domain_, found[i].a.t1, found[i].a.t2) ||
                    NormalAt(*surface_, found[i].a.t1, found[i].a.t2, c.point))
            << "(" << found[i].a.t1 << ", " << found[i].a.t2 << ") at " << found[i].a.value;
    }
  }
  EXPECT_EQ(cache_->GetTrimFlags().m_uiUntrimmed, 0u);
}

// A solve on the plain surface does not depend on the face's trimming:
// a point just beyond the u = 3 side, in the tangent plane there, has its
// nearest point on that side whether or not the solve pauses the face's
// pruning; the nearest point (type 3) is found even where a run switched
// the border search off, as it always exists.
TEST_F(GxSurfaceBoundarySearch, NearestPointBeyondASideWhateverTheFacesTrimming) {
  const double u0 = 3.0, v0 = 1.3;
  GxVector3d p, du, dv;
  ASSERT_EQ(surface_->EvaluatePointAndTangents(u0, v0, 1, 1, &p, &du, &dv), kGxSuccess);
  GxVector3d across = dv;
  ASSERT_EQ(across.Normalize(), kGxSuccess);
  GxVector3d out = du - Dot(du, across) * across;
  ASSERT_EQ(out.Normalize(), kGxSuccess);
  enum class View { kNoPause, kPause, kSearching, kNotSearching };
  const struct {
    const char* what;
    View view;
  } views[] = {{"no pause", View::kNoPause},
               {"pruning paused", View::kPause},
               {"border search set", View::kSearching},
               {"border search cleared", View::kNotSearching}};
  for (const double offset : {1e-7, 1e-5, 1e-3}) {
    SCOPED_TRACE("off by " + std::to_string(offset));
    const GxVector3d q = p + offset * out;
    for (const auto& view : views) {
      SCOPED_TRACE(view.what);
      GxPruningPause run(view.view == View::kNoPause ? nullptr : surface_,
                         view.view == View::kSearching      ? 1u
                         : view.view == View::kNotSearching ? 0u
                                                            : GxPruningPause::kKeepUntrimmed);
      GxSolutionArray found;
      ASSERT_EQ(surface_->SolvePointDistance(domain_, 3, q, 1e-9, nullptr, false, found), kGxSuccess);
      ASSERT_GT(found.GetCount(), 0u);
      EXPECT_NEAR(found[0].a.value, offset, 1e-9 + 1e-3 * offset);
      EXPECT_NEAR(found[0].a.t1, u0, 1e-6);
      EXPECT_NEAR(found[0].a.t2, v0, 1e-4);
      if (view.view == View::kNotSearching || offset > 1e-6) continue;
      // The projection of an edge point within its tolerance.
      const double reach = 1e-6;
      ASSERT_EQ(surface_->SolvePointDistance(domain_, 3, q, reach, &reach, true, found), kGxSuccess);
      ASSERT_GT(found.GetCount(), 0u);
      EXPECT_LE(found[0].a.value, reach);
      EXPECT_NEAR(found[0].a.t1, u0, 1e-6);
    }
  }
  EXPECT_EQ(cache_->GetTrimFlags().m_uiUntrimmed, 0u);
  EXPECT_EQ(cache_->GetTrimFlags().m_uiSwitched, 0u);
}

// The places of a point on the surface (type 0) whatever the border
// search: a point on the u = 3 side, at a corner and inside are found
// where they lie, a point off the surface has none.
TEST_F(GxSurfaceBoundarySearch, ThePlacesOfAPointWhateverTheBorderSearch) {
  struct Place {
    const char* what;
    double u, v;
    double off;  // along the normal
  };
  const Place places[] = {{"on a side", 3.0, 1.3, 0.0},
                          {"at a corner", 3.0, 3.0, 0.0},
                          {"inside", 1.1, 2.2, 0.0},
                          {"off a side", 3.0, 1.3, 1e-3},
                          {"off the inside", 1.1, 2.2, 1e-3}};
  const struct {
    const char* what;
    uint32_t searching;
  } views[] = {{"border search set", 1u}, {"border search cleared", 0u}};
  for (const auto& view : views) {
    SCOPED_TRACE(view.what);
    GxPruningPause run(surface_, view.searching);
    for (const Place& place : places) {
      SCOPED_TRACE(place.what);
      GxVector3d p, du, dv;
      ASSERT_EQ(surface_->EvaluatePointAndTangents(place.u, place.v, 1, 1, &p, &du, &dv), kGxSuccess);
      GxVector3d normal = Cross(du, dv);
      ASSERT_EQ(normal.Normalize(), kGxSuccess);
      GxSolutionArray found;
      ASSERT_EQ(surface_->SolvePointDistance(domain_, 0, p + place.off * normal, 1e-9, nullptr, false, found),
                kGxSuccess);
      if (place.off > 0.0) {
        EXPECT_EQ(found.GetCount(), 0u);
        continue;
      }
      ASSERT_EQ(found.GetCount(), 1u);
      EXPECT_LE(found[0].a.value, 1e-9);
      EXPECT_NEAR(found[0].a.t1, place.u, 1e-7);
      EXPECT_NEAR(found[0].a.t2, place.v, 1e-7);
    }
  }
}

TEST_F(GxSurfaceBoundarySearch, CurveAndSurfaceNearestPointsOnTheBorderOnlyWhileTheSwitchIsOn) {
  GxContext* cx = context_.get();
  GxLine* beside = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(cx, 3, {-1.0, 0.6, 0.2}, {-1.2, 3.4, 0.5}, beside), kGxSuccess);
  GxLine* over = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(cx, 3, {0.6, 1.5, 2.0}, {2.6, 1.5, 1.6}, over), kGxSuccess);
  GxBSplineSurface* wall = MakeQuad(cx, {-2.0, 0.5, -1.0}, {-1.0, 0.5, 1.0}, {-1.0, 3.5, 1.0}, {-2.0, 3.5, -1.0});
  GxBSplineSurface* lid = MakeQuad(cx, {0.5, 0.5, 2.5}, {3.5, 0.5, 2.5}, {3.5, 3.5, 2.5}, {0.5, 3.5, 2.5});
  const GxExtent2d unit{0, 0, 1, 1};
  struct Case {
    std::string what;
    const GxCurve* curve;
    const GxSurface* other;
    bool heldByBorder;
  };
  const std::vector<Case> cases = {
      {"a segment beside the u = 0 side", beside, nullptr, true},
      {"a segment over the crest", over, nullptr, false},
      {"a wall beside the u = 0 side", nullptr, wall, true},
      {"a lid over the crest", nullptr, lid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other operand's samples; the dense nearest pair and whether the
    // wave's end of it lies on the border.
    std::vector<GxVector3d> samples;
    if (c.curve != nullptr) {
      GxExtent1d interval;
      c.curve->GetNaturalInterval(&interval);
      for (uint32_t k = 0; k <= 400; ++k) {
        GxVector3d p;
        ASSERT_EQ(c.curve->EvaluatePoint(interval.m_dMin + interval.Length() * k / 400, &p), kGxSuccess);
        samples.push_back(p);
      }
    } else {
      samples = Grid(*c.other, unit, 40);
    }
    double dense = HUGE_VAL;
    bool border = false;
    for (const GxVector3d& q : samples) {
      double d = 0.0, u = 0.0, v = 0.0;
      DenseExtreme(q, false, &d, &u, &v);
      if (d < dense) dense = d, border = OnBorder(domain_, u, v);
    }
    ASSERT_EQ(border, c.heldByBorder);
    for (const uint32_t searching : {1u, 0u}) {
      SCOPED_TRACE(searching != 0 ? "searching the border" : "not searching it");
      GxPruningPause run(surface_, searching);
      GxSolutionArray found;
      if (c.curve != nullptr) {
        GxExtent1d interval;
        c.curve->GetNaturalInterval(&interval);
        ASSERT_EQ(surface_->SolveCurveDistance(domain_, *c.curve, interval, 3, 1e-9, nullptr, true, found),
                  kGxSuccess);
      } else {
        ASSERT_EQ(surface_->SolveSurfaceDistance(domain_, *c.other, unit, 3, 1e-9, nullptr, true, found), kGxSuccess);
      }
      if (searching != 0 || !c.heldByBorder) {
        ASSERT_GT(found.GetCount(), 0u);
        EXPECT_LE(found[0].a.value, dense + 1e-9);
        EXPECT_GE(found[0].a.value, dense - 2e-3);
      }
      if (searching != 0) continue;
      // An answer on the border is one whose segment is normal to the wave
      // there.
      for (uint32_t i = 0; i < found.GetCount(); ++i) {
        const GxSolution& s = found[i];
        const double u = c.curve != nullptr ? s.a.t2 : s.a.t1, v = c.curve != nullptr ? s.a.extra[0] : s.a.t2;
        if (!OnBorder(domain_, u, v)) continue;
        GxVector3d q;
        if (c.curve != nullptr) ASSERT_EQ(c.curve->EvaluatePoint(s.a.t1, &q), kGxSuccess);
        else ASSERT_EQ(c.other->EvaluatePoint(s.a.extra[0], s.a.extra[1], &q), kGxSuccess);
        EXPECT_TRUE(NormalAt(*surface_, u, v, q)) << "(" << u << ", " << v << ") at " << s.a.value;
      }
    }
  }
  delete beside;
  delete over;
  delete wall;
  delete lid;
}

}  // namespace
