// The parameter map of an adapter surface: kernel order when the maps are
// swapped, boxes split at seams, edits applied to both maps or to none;
// and a periodic iso-curve map aligned to its surface map.
#include "geomlib/adapters/GxQmParam2d.h"

#include <gtest/gtest.h>

#include <numbers>

#include "geomlib/adapters/GxQmPeriodicParam1d.h"

namespace {

// u linear on [0, 1] (s = 2t + 1), v periodic on [0, 1] with period 1.
GxQmParam2d MakeMap() {
  GxQmParam2d map;
  EXPECT_EQ(map.SetMaps(GxQmParam1d(GxExtent1d{0, 1}, 2.0, 1.0), GxQmPeriodicParam1d(GxExtent1d{0, 1}, 0.0, 1.0)),
            kGxSuccess);
  return map;
}

}  // namespace

TEST(GxQmParam2d, KernelOrderFollowsTheSwap) {
  GxQmParam2d map = MakeMap();
  EXPECT_EQ(map.GetDomain().UMax(), 1.0);
  GxVector2d k = map.ToKernel({0.5, 0.25}, true);
  EXPECT_EQ(k.x, 2.0);
  EXPECT_EQ(k.y, 0.25);
  ASSERT_EQ(map.Reverse(0), kGxSuccess);
  EXPECT_TRUE(map.IsReversed(0));
  EXPECT_FALSE(map.IsReversed(1));
  EXPECT_FALSE(map.IsReversed(2));
  EXPECT_EQ(map.Reverse(2), kGxBadArgument);
  ASSERT_EQ(map.Reverse(0), kGxSuccess);
  ASSERT_EQ(map.SwapUV(), kGxSuccess);
  EXPECT_TRUE(map.IsSwapped());
  // The library u is now the periodic map: kernel order gives the
  // kernel's first parameter (the linear one) first.
  k = map.ToKernel({0.25, 0.5}, true);
  EXPECT_EQ(k.x, 2.0);
  EXPECT_EQ(k.y, 0.25);
  k = map.ToKernel({0.25, 0.5}, false);
  EXPECT_EQ(k.x, 0.25);
  EXPECT_TRUE(map.GetFirstMap(true)->IsKindOf(kGxClassQmParam1d) && !map.GetFirstMap(true)->IsPeriodic());
  GxVector2d tolerance{1e-9, 2e-9};
  const GxVector2d back = map.FromKernel({2.0, 0.25}, true, nullptr, &tolerance);
  EXPECT_EQ(back.x, 0.25);
  EXPECT_EQ(back.y, 0.5);
  EXPECT_EQ(tolerance.x, 2e-9);
  GxVector2d scales;
  ASSERT_EQ(map.GetScales(&scales, true), kGxSuccess);
  EXPECT_EQ(scales.x, 2.0);
  EXPECT_EQ(scales.y, 1.0);
  // A box whose library u crosses the periodic seam is split along the
  // kernel's second direction.
  GxTA<GxQmKernelBox> boxes;
  GxTA<uint32_t> split;
  ASSERT_EQ(map.DomainToKernel(GxExtent2d(0.8, 0.0, 1.2, 0.5), boxes, true, &split), kGxSuccess);
  ASSERT_EQ(boxes.GetCount(), 2u);
  ASSERT_EQ(split.GetCount(), 1u);
  EXPECT_EQ(split[0], 1u);
  EXPECT_EQ(boxes[0].first.m_dMin, 1.0);
  EXPECT_EQ(boxes[0].first.m_dMax, 2.0);
  EXPECT_NEAR(boxes[0].second.m_dMin, 0.8, 1e-15);
  EXPECT_NEAR(boxes[1].second.m_dMax, 0.2, 1e-15);
  GxQmParam2d empty;
  EXPECT_EQ(empty.SwapUV(), kGxDegenerate);
  EXPECT_EQ(empty.DomainToKernel(GxExtent2d(0, 0, 1, 1), boxes, true, nullptr), kGxBadArgument);
}

TEST(GxQmParam2d, EditsChangeBothMapsOrNeither) {
  struct Row {
    GxExtent2d box;
    int edit;  // 0 reparametrize, 1 set, 2 restrict
    GxStatus status;
  };
  const Row rows[] = {
      {GxExtent2d(0, 0, 2, 1), 0, kGxSuccess},
      {GxExtent2d(0.2, 0.1, 0.6, 0.4), 2, kGxSuccess},
      // v beyond the current interval: the u map changed first is put back.
      {GxExtent2d(0.2, 0.1, 0.6, 1.4), 2, kGxBadArgument},
      // v longer than the period.
      {GxExtent2d(0.0, 0.0, 0.5, 1.5), 1, kGxBadArgument},
  };
  for (const Row& row : rows) {
    GxQmParam2d map = MakeMap();
    const GxQmParam2d before(map);
    const GxStatus status = row.edit == 0   ? map.Reparametrize(row.box)
                            : row.edit == 1 ? map.SetDomain(row.box)
                                            : map.RestrictDomain(row.box);
    EXPECT_EQ(status, row.status) << row.box.VMax();
    const GxQmParam2d& expected = status == kGxSuccess ? map : before;
    EXPECT_EQ(map.GetUMap()->GetInterval().m_dMax, status == kGxSuccess ? row.box.UMax() : 1.0);
    EXPECT_EQ(map.GetDomain().VMax(), expected.GetDomain().VMax());
    if (status != kGxSuccess) {
      EXPECT_EQ(map.GetUMap()->GetScale(), before.GetUMap()->GetScale());
      EXPECT_EQ(map.GetUMap()->GetOffset(), before.GetUMap()->GetOffset());
      EXPECT_EQ(map.GetVMap()->GetInterval().m_dMax, before.GetVMap()->GetInterval().m_dMax);
    }
  }
  // A reversed range changes nothing.
  GxQmParam2d map = MakeMap();
  GxExtent2d reversed;
  EXPECT_EQ(map.Reparametrize(reversed), kGxDegenerate);
  EXPECT_EQ(map.GetUMap()->GetScale(), 2.0);
}

TEST(GxQmPeriodicParam1d, AnIsoCurveMapTakesTheSurfaceMapsPeriodAndInterval) {
  const double pi = std::numbers::pi;
  // The surface's angle in degrees over [0, 360], the kernel's in radians.
  GxQmPeriodicParam1d surface(GxExtent1d{0, 2 * pi}, 0.0, 2 * pi);
  ASSERT_EQ(surface.Reparametrize(GxExtent1d{0, 360}), kGxSuccess);
  GxQmPeriodicParam1d curve(GxExtent1d{0, 2 * pi}, 0.0, 2 * pi);
  ASSERT_EQ(GxQmPeriodicParam1d::AlignTo(surface, curve), kGxSuccess);
  double period = 0.0;
  ASSERT_EQ(curve.GetPeriod(&period), kGxSuccess);
  EXPECT_NEAR(period, 360.0, 1e-12);
  EXPECT_NEAR(curve.ToKernel(90.0), 0.5 * pi, 1e-14);
  // A surface map running backwards reverses the curve's.
  ASSERT_EQ(surface.Reverse(), kGxSuccess);
  GxQmPeriodicParam1d other(GxExtent1d{0, 2 * pi}, 0.0, 2 * pi);
  ASSERT_EQ(GxQmPeriodicParam1d::AlignTo(surface, other), kGxSuccess);
  EXPECT_LT(other.GetScale(), 0.0);
  EXPECT_NEAR(other.ToKernel(90.0), 1.5 * pi, 1e-14);
}
