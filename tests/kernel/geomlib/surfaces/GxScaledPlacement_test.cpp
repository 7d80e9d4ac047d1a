// Scaled placements: point mapping both ways, composition against the
// mappings applied one after the other, and slab volumes carried to model
// space.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/surfaces/GxScaledPlacement.h"

namespace {

void ExpectNear(const GxVector3d& a, const GxVector3d& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Origin (1, 2, 3), X = world y, Y = -world x, scales (2, 3, 4).
GxScaledPlacement QuarterTurnPlacement() {
  GxScaledPlacement placement;
  EXPECT_EQ(placement.m_oFrame.SetOriginAndAxes({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}), kGxSuccess);
  placement.m_adScales[0] = 2;
  placement.m_adScales[1] = 3;
  placement.m_adScales[2] = 4;
  return placement;
}

GxAxis2Placement TiltedFrame() {
  GxAxis2Placement frame;
  EXPECT_EQ(frame.SetOriginAndAxes({-1, 0.5, 2}, {1, 1, 0}, {0, 0, 1}), kGxSuccess);
  return frame;
}

const std::vector<GxVector3d> kSamples = {{0, 0, 0}, {1, 1, 1}, {-2, 0.5, 3}, {0.25, -4, -1}};

}  // namespace

TEST(GxScaledPlacement, PointsMapOutAndBack) {
  const GxScaledPlacement placement = QuarterTurnPlacement();
  // (1, 2, 3) + 2 (0, 1, 0) + 3 (-1, 0, 0) + 4 (0, 0, 1).
  GxVector3d q;
  placement.MapPoint({1, 1, 1}, &q);
  ExpectNear(q, {-2, 4, 7}, 1e-15);
  for (const GxVector3d& p : kSamples) {
    placement.MapPoint(p, &q);
    GxVector3d back{9, 9, 9};
    placement.MapPointToLocal(q, &back);
    ExpectNear(back, p, 1e-14);
  }
  // A vanishing scale cannot be inverted: the output stays as it was.
  GxScaledPlacement flat = placement;
  flat.m_adScales[1] = 1e-13;
  GxVector3d untouched{9, 8, 7};
  flat.MapPointToLocal({1, 2, 3}, &untouched);
  ExpectNear(untouched, {9, 8, 7}, 0);

  GxScaledPlacement* copy = nullptr;
  ASSERT_EQ(GxScaledPlacement::Clone(placement, &copy), kGxSuccess);
  ASSERT_NE(copy, nullptr);
  copy->MapPoint({1, 1, 1}, &q);
  ExpectNear(q, {-2, 4, 7}, 1e-15);
  GxFree(copy);
}

TEST(GxScaledPlacement, CompositionAppliesItsOwnMappingFirst) {
  // Uniform scaling by the identity frame: scales doubled, frame kept.
  {
    GxScaledPlacement placement = QuarterTurnPlacement();
    const double twice[3] = {2, 2, 2};
    ASSERT_EQ(placement.Compose(GxAxis2Placement{}, twice), kGxSuccess);
    EXPECT_NEAR(placement.m_adScales[0], 4, 1e-15);
    EXPECT_NEAR(placement.m_adScales[1], 6, 1e-15);
    EXPECT_NEAR(placement.m_adScales[2], 8, 1e-15);
    ExpectNear(placement.m_oFrame.m_oX, {0, 1, 0}, 1e-15);
    ExpectNear(placement.m_oFrame.m_oY, {-1, 0, 0}, 1e-15);
    ExpectNear(placement.m_oFrame.m_oOrigin, {2, 4, 6}, 1e-15);
  }
  // A tilted frame, without and with a uniform scaling: every point goes
  // where the two mappings one after the other take it.
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled);
    const GxScaledPlacement first = QuarterTurnPlacement();
    const GxAxis2Placement frame = TiltedFrame();
    const double half[3] = {0.5, 0.5, 0.5};
    GxScaledPlacement composed = first;
    ASSERT_EQ(composed.Compose(frame, scaled ? half : nullptr), kGxSuccess);
    EXPECT_TRUE(composed.m_oFrame.m_oX.IsUnit());
    EXPECT_NEAR(Dot(composed.m_oFrame.m_oX, composed.m_oFrame.m_oY), 0, 1e-15);
    for (const GxVector3d& p : kSamples) {
      GxVector3d inner, direct;
      first.MapPoint(p, &inner);
      if (scaled) inner = 0.5 * inner;
      direct = frame.TransformPoint(inner);
      GxVector3d q;
      composed.MapPoint(p, &q);
      ExpectNear(q, direct, 1e-13);
    }
  }
}

TEST(GxScaledPlacement, SlabVolumesMapToModelSpace) {
  // A slab along the local axes: the box is that of the mapped corners,
  // worked by hand, and the slab's corners are the mapped corners.
  {
    const GxScaledPlacement placement = QuarterTurnPlacement();
    GxParallelepiped local;
    local.SetIntervals({0, 1}, {0, 1}, {-1, 1});
    GxExtent3d box;
    GxParallelepiped slab;
    ASSERT_EQ(placement.MapBoundingVolume(local, &box, &slab), kGxSuccess);
    ExpectNear(box.m_oMin, {-2, 2, -1}, 1e-15);
    ExpectNear(box.m_oMax, {1, 4, 7}, 1e-15);
    GxVector3d localCorners[8], corners[8];
    ASSERT_EQ(local.GetCorners(localCorners), kGxSuccess);
    ASSERT_EQ(slab.GetCorners(corners), kGxSuccess);
    for (int i = 0; i < 8; ++i) {
      GxVector3d mapped;
      placement.MapPoint(localCorners[i], &mapped);
      ExpectNear(corners[i], mapped, 1e-14);
    }
  }
  // A skew slab under equal scales, and under a mirroring scale: the
  // mapped corners lie on the mapped slab's faces.
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    GxScaledPlacement placement;
    ASSERT_EQ(placement.m_oFrame.SetOriginAndAxes({3, -1, 2}, {0, 0, 1}, {1, 0, 0}), kGxSuccess);
    placement.m_adScales[0] = placement.m_adScales[1] = 2.5;
    placement.m_adScales[2] = 2.5 * sign;
    GxParallelepiped local;
    const double r = std::numbers::sqrt2 / 2;
    ASSERT_EQ(local.SetDirections({r, r, 0}, {-r, r, 0}, {0, 0, 1}), kGxSuccess);
    local.SetIntervals({-1, 2}, {0, 3}, {1, 2});
    GxParallelepiped slab;
    ASSERT_EQ(placement.MapBoundingVolume(local, nullptr, &slab), kGxSuccess);
    GxExtent1d e[3];
    slab.GetIntervals(&e[0], &e[1], &e[2]);
    GxVector3d d[3];
    slab.GetDirections(&d[0], &d[1], &d[2]);
    for (const GxExtent1d& interval : e) EXPECT_FALSE(interval.IsEmpty());
    GxVector3d localCorners[8];
    ASSERT_EQ(local.GetCorners(localCorners), kGxSuccess);
    for (const GxVector3d& corner : localCorners) {
      GxVector3d mapped;
      placement.MapPoint(corner, &mapped);
      for (int k = 0; k < 3; ++k) {
        const double t = Dot(mapped, d[k]);
        EXPECT_TRUE(std::fabs(t - e[k].m_dMin) < 1e-12 || std::fabs(t - e[k].m_dMax) < 1e-12) << k << " " << t;
      }
    }
  }
  // An empty volume maps to an empty box and a slab of empty intervals.
  {
    const GxScaledPlacement placement = QuarterTurnPlacement();
    GxExtent3d box;
    box.Add({0, 0, 0});
    GxParallelepiped slab;
    slab.SetIntervals({0, 1}, {0, 1}, {0, 1});
    ASSERT_EQ(placement.MapBoundingVolume(GxParallelepiped{}, &box, &slab), kGxSuccess);
    EXPECT_TRUE(box.IsEmpty());
    GxExtent1d e[3];
    slab.GetIntervals(&e[0], &e[1], &e[2]);
    for (const GxExtent1d& interval : e) EXPECT_TRUE(interval.IsEmpty());
  }
}
