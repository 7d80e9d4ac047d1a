#include "tools/boolean/CandidateBoxIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using QmKernelTools::Boolean::Tessellated::CandidateBoxIndex;

QmgBox Grown(const QmgBox& b, double d) {
  return QmgBox(b.m_min.m_dX - d, b.m_min.m_dY - d, b.m_min.m_dZ - d, b.m_max.m_dX + d, b.m_max.m_dY + d,
                b.m_max.m_dZ + d);
}

// Closed intervals on every axis, as the candidates' pair search meets them.
bool Meet(const QmgBox& a, const QmgBox& b) {
  for (int k = 0; k < 3; ++k) {
    const double al = (&a.m_min.m_dX)[k], ah = (&a.m_max.m_dX)[k];
    const double bl = (&b.m_min.m_dX)[k], bh = (&b.m_max.m_dX)[k];
    if (al > ah || bl > bh || al > bh || bl > ah) return false;
  }
  return true;
}

// The places the index proposes, kept by the exact test, against every
// place tested.
void ExpectSameMeeting(CandidateBoxIndex& index, const std::vector<QmgBox>& boxes, double margin,
                       const QmgBox& region) {
  std::vector<uint32_t> near;
  index.CollectNear(region, near);
  for (size_t k = 1; k < near.size(); ++k) ASSERT_LT(near[k - 1], near[k]);
  std::vector<uint32_t> kept, all;
  for (const uint32_t i : near)
    if (Meet(Grown(boxes[i], margin), region)) kept.push_back(i);
  for (uint32_t i = 0; i < boxes.size(); ++i)
    if (Meet(Grown(boxes[i], margin), region)) all.push_back(i);
  EXPECT_EQ(kept, all);
}

// Small boxes like a fine mesh's triangles, a few spanning most of them,
// flat and point boxes, and regions of every shape: thin slabs along each
// axis (a prism's side), boxes touching the region on a side only (closed
// intervals meet), regions beyond every box.
TEST(CandidateBoxIndex, FindsEveryBoxThatMeetsTheRegion) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(-1.0, 1.0), side(0.0, 0.05);
  std::vector<QmgBox> boxes;
  for (int i = 0; i < 3000; ++i) {
    const double x = at(rng), y = at(rng), z = at(rng);
    boxes.emplace_back(x, y, z, x + side(rng), y + side(rng), z + side(rng));
  }
  boxes.emplace_back(-0.9, -0.9, -0.9, 0.9, 0.9, 0.9);
  boxes.emplace_back(0.25, -1.0, 0.0, 0.25, 1.0, 0.0);
  boxes.emplace_back(0.5, 0.5, 0.5, 0.5, 0.5, 0.5);
  const double margin = 1e-3;
  std::vector<QmgBox> regions = {
      QmgBox(-0.01, -2.0, -2.0, 0.01, 2.0, 2.0), QmgBox(-2.0, 0.3, -2.0, 2.0, 0.31, 2.0),
      QmgBox(-2.0, -2.0, -0.5, 2.0, 2.0, -0.49), QmgBox(-2.0, -2.0, -2.0, 2.0, 2.0, 2.0),
      QmgBox(3.0, 3.0, 3.0, 4.0, 4.0, 4.0), QmgBox(0.5 + margin, 0.5 + margin, 0.5 + margin, 0.7, 0.7, 0.7)};
  // Regions whose low end is a box's high end, or whose high end its low
  // end, exactly.
  for (const size_t i : {size_t{0}, size_t{17}, size_t{2999}}) {
    const QmgBox g = Grown(boxes[i], margin);
    regions.emplace_back(g.m_max.m_dX, g.m_min.m_dY, g.m_min.m_dZ, g.m_max.m_dX + 0.2, g.m_max.m_dY, g.m_max.m_dZ);
    regions.emplace_back(g.m_min.m_dX - 0.2, g.m_min.m_dY, g.m_min.m_dZ, g.m_min.m_dX, g.m_max.m_dY, g.m_max.m_dZ);
  }
  for (int r = 0; r < 200; ++r) {
    const double x = at(rng), y = at(rng), z = at(rng);
    regions.emplace_back(x, y, z, x + 0.3 * side(rng), y + 20 * side(rng), z + 40 * side(rng));
  }
  // Built for each kind of region (so on each axis), every region asked.
  for (const size_t like : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}}) {
    CandidateBoxIndex index;
    ASSERT_TRUE(index.Build(boxes, margin, regions[like]));
    EXPECT_TRUE(index.IsBuiltFor(boxes.size(), margin));
    EXPECT_FALSE(index.IsBuiltFor(boxes.size(), 2 * margin));
    EXPECT_FALSE(index.IsBuiltFor(boxes.size() + 1, margin));
    for (const QmgBox& region : regions) ExpectSameMeeting(index, boxes, margin, region);
  }
}

// Boxes far from the origin, where the rounding of their extents is
// largest against the margin.
TEST(CandidateBoxIndex, LosesNoBoxFarFromTheOrigin) {
  std::vector<QmgBox> boxes;
  for (int i = 0; i < 500; ++i) {
    const double x = 1e7 + 0.001 * i;
    boxes.emplace_back(x, -x, 0.0, x + 0.0007, -x + 0.0003, 0.001);
  }
  CandidateBoxIndex index;
  ASSERT_TRUE(index.Build(boxes, 1e-9, QmgBox(1e7, -1e9, -1.0, 1e7, 1e9, 1.0)));
  for (int i = 0; i < 500; i += 7) {
    const QmgBox g = Grown(boxes[i], 1e-9);
    ExpectSameMeeting(index, boxes, 1e-9, QmgBox(g.m_max.m_dX, g.m_min.m_dY, 0.0, g.m_max.m_dX, g.m_max.m_dY, 0.0));
    ExpectSameMeeting(index, boxes, 1e-9, QmgBox(g.m_min.m_dX, -1e9, -1.0, g.m_min.m_dX, 1e9, 1.0));
  }
}

// A box with a coordinate that is no number, or infinite, is no interval
// to order: the build refuses and the index stays empty.
TEST(CandidateBoxIndex, RefusesBoxesThatAreNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const QmgBox& bad : {QmgBox(nan, 0, 0, 1, 1, 1), QmgBox(0, 0, 0, 1, inf, 1), QmgBox(0, 0, -inf, 1, 1, 1)}) {
    std::vector<QmgBox> boxes = {QmgBox(0, 0, 0, 1, 1, 1), bad};
    CandidateBoxIndex index;
    EXPECT_FALSE(index.Build(boxes, 0.0, QmgBox(0, 0, 0, 1, 1, 1)));
    EXPECT_FALSE(index.IsBuiltFor(boxes.size(), 0.0));
    std::vector<uint32_t> near = {5};
    index.CollectNear(QmgBox(0, 0, 0, 1, 1, 1), near);
    EXPECT_TRUE(near.empty());
  }
  CandidateBoxIndex index;
  EXPECT_FALSE(
      index.Build({QmgBox(0, 0, 0, 1, 1, 1)}, std::numeric_limits<double>::quiet_NaN(), QmgBox(0, 0, 0, 1, 1, 1)));
}

}  // namespace
