// Editing offset surfaces: every edit keeps the offset's points where the
// same edit takes the points of the offset before it (the distance
// following a normal that turns over or scales), for owned bases with and
// without an evaluation surface; shared bases are never edited.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "GxTestSurfaceShapes.h"

namespace {

// An owning offset of a cylinder of radius 2 by 0.5, with a copy of the
// cylinder as its evaluation surface when asked.
std::unique_ptr<GxOffsetSurface> MakeOffset(GxContext* context, bool withEvaluation) {
  GxBSplineSurface* cylinder = gxsurf::MakeCylinder(context, 2.0, 3.0);
  std::unique_ptr<GxOffsetSurface> offset(new (context) GxOffsetSurface(cylinder, 0.5, true));
  if (withEvaluation) {
    GxSurface* copy = nullptr;
    EXPECT_EQ(cylinder->Copy(context, &copy), kGxSuccess);
    offset->SetEvaluationSurface(copy);
  }
  return offset;
}

GxVector3d At(const GxSurface& s, double u, double v) {
  GxVector3d p;
  EXPECT_EQ(s.EvaluatePoint(u, v, &p), kGxSuccess);
  return p;
}

// For a grid of (u, v) inside (a, b): the edited surface at map(u, v)
// is the image of the original's point.
void ExpectSamePoints(const GxSurface& original, const GxSurface& edited, double a, double b,
                      const std::function<void(double, double, double*, double*)>& map,
                      const std::function<GxVector3d(const GxVector3d&)>& image) {
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double u = a + (b - a) * i / 4, v = a + (b - a) * j / 4;
      double s = u, t = v;
      map(u, v, &s, &t);
      EXPECT_LT((At(edited, s, t) - image(At(original, u, v))).Length(), 1e-9) << u << " " << v;
    }
}

const auto kSame = [](double u, double v, double* s, double* t) { *s = u, *t = v; };
const auto kIdentity = [](const GxVector3d& p) { return p; };

}  // namespace

TEST(GxOffsetSurfaceEditing, EditsKeepThePointsOfTheOffset) {
  GxContext context(0, 0, 0, 0);
  GxAxis2Placement frame;
  ASSERT_EQ(frame.SetOriginAndAxes({1, -2, 0.5}, {0, 0.6, 0.8}, {0, -0.8, 0.6}), kGxSuccess);
  for (bool withEvaluation : {false, true}) {
    SCOPED_TRACE(withEvaluation ? "with an evaluation surface" : "without");
    const auto original = MakeOffset(&context, withEvaluation);
    {
      // Exchanged directions: the point at (v, u) is the one at (u, v).
      auto edited = MakeOffset(&context, withEvaluation);
      ASSERT_EQ(edited->SwapUV(), kGxSuccess);
      EXPECT_EQ(edited->GetDistance(), -0.5);
      ExpectSamePoints(*original, *edited, 0, 1, [](double u, double v, double* s, double* t) { *s = v, *t = u; },
                       kIdentity);
    }
    {
      // Moved and scaled by 2 (the distance with it); a scale that differs
      // between the axes is refused with nothing changed.
      auto edited = MakeOffset(&context, withEvaluation);
      const double twice[3] = {2, 2, 2}, uneven[3] = {2, 1, 1};
      EXPECT_EQ(edited->Transform(frame, uneven), kGxBadArgument);
      ExpectSamePoints(*original, *edited, 0, 1, kSame, kIdentity);
      ASSERT_EQ(edited->Transform(frame, twice), kGxSuccess);
      EXPECT_EQ(edited->GetDistance(), 1.0);
      ExpectSamePoints(*original, *edited, 0, 1, kSame,
                       [&](const GxVector3d& p) { return frame.TransformPoint(2.0 * p); });
    }
    {
      auto edited = MakeOffset(&context, withEvaluation);
      ASSERT_EQ(edited->TrimToUVDomain(GxExtent2d(0.2, 0.2, 0.8, 0.8)), kGxSuccess);
      const GxExtent2d d = edited->GetNaturalUVDomain();
      EXPECT_NEAR(d.UMin(), 0.2, 1e-12);
      EXPECT_NEAR(d.VMax(), 0.8, 1e-12);
      ExpectSamePoints(*original, *edited, 0.2, 0.8, kSame, kIdentity);
    }
    {
      // Cut at u = 0.6 into two owning offsets.
      GxOffsetSurface *lower = nullptr, *upper = nullptr;
      ASSERT_EQ(original->SplitAt(&context, 0.6, 0, &lower, &upper), kGxSuccess);
      std::unique_ptr<GxOffsetSurface> a(lower), b(upper);
      EXPECT_TRUE(a->OwnsBase());
      EXPECT_EQ(a->GetEvaluationSurface() != nullptr, withEvaluation);
      EXPECT_NEAR(a->GetNaturalUVDomain().UMax(), 0.6, 1e-12);
      EXPECT_NEAR(b->GetNaturalUVDomain().UMin(), 0.6, 1e-12);
      for (double v : {0.0, 0.5, 1.0}) {
        EXPECT_LT((At(*a, 0.3, v) - At(*original, 0.3, v)).Length(), 1e-9);
        EXPECT_LT((At(*b, 0.8, v) - At(*original, 0.8, v)).Length(), 1e-9);
      }
    }
    {
      // Reflected in the frame's X-Y plane.
      GxOffsetSurface* made = nullptr;
      ASSERT_EQ(original->CreateMirroredCopy(&context, frame, &made), kGxSuccess);
      std::unique_ptr<GxOffsetSurface> mirrored(made);
      EXPECT_EQ(mirrored->GetDistance(), -0.5);
      ExpectSamePoints(*original, *mirrored, 0, 1, kSame, [&](const GxVector3d& p) {
        return p - (2.0 * Dot(p - frame.m_oOrigin, frame.m_oZ)) * frame.m_oZ;
      });
    }
  }
}

TEST(GxOffsetSurfaceEditing, ASharedBaseIsNeverEdited) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineSurface> cylinder(gxsurf::MakeCylinder(&context, 2.0, 3.0));
  GxOffsetSurface offset(cylinder.get(), 0.5, false);
  GxSurface* copy = nullptr;
  ASSERT_EQ(cylinder->Copy(&context, &copy), kGxSuccess);
  offset.SetEvaluationSurface(copy);
  const GxVector3d before = At(offset, 0.3, 0.4), base = At(*cylinder, 0.3, 0.4);
  const GxAxis2Placement moved{{5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(offset.Transform(moved, nullptr), kGxBadArgument);
  EXPECT_EQ(offset.SwapUV(), kGxBadArgument);
  EXPECT_EQ(offset.TrimToUVDomain(GxExtent2d(0.2, 0.2, 0.8, 0.8)), kGxBadArgument);
  EXPECT_EQ(offset.ReverseDirection(0), kGxBadArgument);
  EXPECT_EQ(offset.GetDistance(), 0.5);
  EXPECT_LT((At(offset, 0.3, 0.4) - before).Length(), 1e-15);
  EXPECT_LT((At(*cylinder, 0.3, 0.4) - base).Length(), 1e-15);
  // Copies that do not edit the base are still made.
  GxOffsetSurface *lower = nullptr, *upper = nullptr;
  ASSERT_EQ(offset.SplitAt(&context, 0.5, 1, &lower, &upper), kGxSuccess);
  std::unique_ptr<GxOffsetSurface> a(lower), b(upper);
  EXPECT_LT((At(*a, 0.3, 0.4) - before).Length(), 1e-9);
}

TEST(GxOffsetSurfaceEditing, ABaseThatCannotReverseLeavesTheOffsetAsItWas) {
  GxContext context(0, 0, 0, 0);
  for (bool withEvaluation : {false, true})
    for (uint32_t direction : {0u, 1u}) {
      std::unique_ptr<GxOffsetSurface> offset = MakeOffset(&context, withEvaluation);
      ASSERT_NE(offset, nullptr);
      const GxVector3d before = At(*offset, 0.3, 0.4);
      EXPECT_EQ(offset->ReverseDirection(direction), kGxBadArgument) << withEvaluation << direction;
      EXPECT_EQ(offset->GetDistance(), 0.5) << withEvaluation << direction;
      EXPECT_LT((At(*offset, 0.3, 0.4) - before).Length(), 1e-15) << withEvaluation << direction;
    }
}
