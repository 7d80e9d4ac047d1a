// The turning sense of closed chains: squares either way and about either
// axis, far from the origin, with an arc, and the empty chain.
#include "geomlib/curves/GxLoopOrientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"

namespace {

// Each square is fed to GxComputeLoopOrientation as curves plus a parallel array of senses, first
// forwards and then backwards, and the turning angle must come out as plus or minus one full turn.
// The half disc and the empty chain then reuse the same call with most outputs left null.
constexpr double kTwoPi = 6.283185307179586;

// The caller owns the four lines and must delete them. EXPECT is used inside because ASSERT needs
// a void function.
std::vector<GxLine*> Square(GxContext* context, double x, double y) {
  const GxVector3d corners[4] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
  std::vector<GxLine*> lines;
  for (int i = 0; i < 4; ++i) {
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context, 3, corners[i], corners[(i + 1) % 4], line), kGxSuccess);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

TEST(GxLoopOrientation, SquaresArcsAndTheEmptyChain) {
  GxQmContext context;
  for (double origin : {0.0, 100.0}) {
    std::vector<GxLine*> lines = Square(&context, origin, origin);
    GxTA<GxCurve*> forward, backward;
    GxTA<int32_t> ones, zeros;
    for (int i = 0; i < 4; ++i) {
      forward.Add(lines[i]);
      backward.Add(lines[3 - i]);
      ones.Add(1);
      zeros.Add(0);
    }
    int32_t orientation = 0;
    double angle = 0.0;
    GxExtent2d extent;
    ASSERT_EQ(GxComputeLoopOrientation(forward, ones, {0, 0, 1}, &orientation, &extent, &angle), kGxSuccess);
    EXPECT_EQ(orientation, kGxLoopCounterClockwise);
    // Four left turns of π/2 add up to 2π.
    EXPECT_NEAR(angle, kTwoPi, 1e-12);
    EXPECT_EQ(extent.UMin(), origin);
    EXPECT_EQ(extent.VMax(), origin + 1);
    ASSERT_EQ(GxComputeLoopOrientation(backward, zeros, {0, 0, 1}, &orientation, nullptr, &angle), kGxSuccess);
    EXPECT_EQ(orientation, kGxLoopClockwise);
    EXPECT_NEAR(angle, -kTwoPi, 1e-12);
    ASSERT_EQ(GxComputeLoopOrientation(forward, ones, {0, 0, -1}, &orientation, nullptr, nullptr), kGxSuccess);
    EXPECT_EQ(orientation, kGxLoopClockwise);
    for (GxLine* line : lines) delete line;
  }
  // A half disc: the arc counter-clockwise, then the diameter back.
  GxCircle arc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 180}, 1.0, 3);
  GxLine* diameter = nullptr;
  // Starts at (-1, 0), where the arc ends at 180 degrees, and closes the chain at (1, 0).
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-1, 0, 0}, {1, 0, 0}, diameter), kGxSuccess);
  GxTA<GxCurve*> chain;
  chain.Add(&arc);
  chain.Add(diameter);
  GxTA<int32_t> senses;
  senses.Add(1);
  senses.Add(1);
  int32_t orientation = 0;
  ASSERT_EQ(GxComputeLoopOrientation(chain, senses, {0, 0, 1}, &orientation, nullptr, nullptr), kGxSuccess);
  EXPECT_EQ(orientation, kGxLoopCounterClockwise);
  delete diameter;
  GxTA<GxCurve*> none;
  // Preset to nonzero, so that the 0.0 below proves it was written.
  double angle = 1.0;
  ASSERT_EQ(GxComputeLoopOrientation(none, senses, {0, 0, 1}, &orientation, nullptr, &angle), kGxSuccess);
  // A zero angle counts as clockwise; orientation still held counter-clockwise from the half disc.
  EXPECT_EQ(orientation, kGxLoopClockwise);
  EXPECT_EQ(angle, 0.0);
}
