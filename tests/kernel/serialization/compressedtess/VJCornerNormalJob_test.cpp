// The corner normals rebuilt two at a time must be the very bits of those
// rebuilt one at a time, whichever corner each lane's frame is built at,
// with each lane's own gate, orientation, signs and codes, and when one
// lane is degenerate or beyond the single-precision range.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "CompressedTessMeshes.h"
#include "serialization/compressedtess/VJCornerNormalJob.h"
#include "serialization/compressedtess/VJNormalCoding.h"

using namespace vjtesstest;

namespace {
class VJCornerNormalJobs : public CoderState {};

bool SameBits(const PrcPt& a, const PrcPt& b) { return std::memcmp(&a, &b, sizeof(PrcPt)) == 0; }

// A job on the triangle (a, b, c); with a known gate, the unit a - b as the
// placement makes it.
VJCornerNormalJob Job(const PrcPt& a, const PrcPt& b, const PrcPt& c, bool gateKnown, uint32_t orientation,
                      uint32_t theta, uint32_t phi, uint32_t signs) {
  VJCornerNormalJob job;
  job.a = a;
  job.b = b;
  job.c = c;
  job.gate = a - b;
  job.gateKnown = gateKnown && job.gate.Normalize() == 0;
  job.orientation = orientation;
  job.theta = theta;
  job.phi = phi;
  job.signs = signs;
  return job;
}

// The corner at which ComputeCornerFrame builds the frame of the job's triangle.
int FrameCorner(const VJCornerNormalJob& job) {
  PrcPt u1 = job.b - job.a, u2 = job.c - job.a, u3 = job.c - job.b;
  if (u1.Normalize() != 0 || u2.Normalize() != 0 || u3.Normalize() != 0) return -1;
  const double c[3] = {u1.Dot(u2), u3.Dot(-u1), (-u2).Dot(-u3)};
  return VJCornerFrameChoice(c);
}
}  // namespace

TEST_F(VJCornerNormalJobs, PairsGiveTheBitsOfSingleJobs) {
  SetNormalAngleBits(10);
  const uint32_t max = GetNormalAngleMax();
  const VJAngleTable table(max);
  struct Triangle {
    PrcPt a, b, c;
  };
  // Sharp and obtuse corners at each vertex (frames at every corner), a
  // right angle, a sliver, tiny and large scales.
  const std::vector<Triangle> triangles = {
      {{0, 0, 0}, {1, 0, 0}, {0.3, 0.8, 0.1}},
      {{0, 0, 0}, {1, 0, 0}, {0.5, 0.05, 0}},
      {{0, 0, 0}, {1, 0, 0}, {1.6, 0.3, -0.2}},
      {{0, 0, 0}, {1, 0, 0}, {-0.7, 0.2, 0.4}},
      {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}},
      {{1e-3, 2e-3, 0}, {1.5e-3, 2.1e-3, 1e-4}, {1.2e-3, 2.6e-3, 2e-4}},
      {{3e4, -2e4, 1e4}, {3.1e4, -2e4, 1.05e4}, {3.02e4, -1.9e4, 1e4}},
      {{5, 5, 5}, {5, 6, 5}, {5.001, 5.5, 5}},
  };
  bool corners[3] = {false, false, false};
  std::mt19937 g(173);
  std::vector<VJCornerNormalJob> jobs;
  for (const Triangle& t : triangles)
    for (uint32_t variant = 0; variant < 8; ++variant) {
      const uint32_t theta = variant == 0 ? 0 : variant == 1 ? max : g() % (max + 1);
      const uint32_t phi = variant == 2 ? 0 : variant == 3 ? max : g() % (max + 1);
      jobs.push_back(Job(t.a, t.b, t.c, (variant & 1u) != 0, (variant >> 1) & 1u, theta, phi, variant & 3u));
      const int corner = FrameCorner(jobs.back());
      if (corner >= 0) corners[corner] = true;
    }
  EXPECT_TRUE(corners[0] && corners[1] && corners[2]) << "the triangles do not reach every frame corner";
  for (const VJAngleTable* t : {static_cast<const VJAngleTable*>(nullptr), &table})
    for (size_t i = 0; i < jobs.size(); ++i)
      for (size_t j = 0; j < jobs.size(); j += 7) {
        PrcPt single[2], pair[2];
        const bool ok0 = DecodeCornerNormal(jobs[i], t, single[0]);
        const bool ok1 = DecodeCornerNormal(jobs[j], t, single[1]);
        bool ok[2] = {!ok0, !ok1};
        DecodeCornerNormalPair(jobs[i], jobs[j], t, pair, ok);
        ASSERT_TRUE(ok0 && ok1) << i << ", " << j;
        ASSERT_TRUE(ok[0] && ok[1]) << i << ", " << j;
        EXPECT_TRUE(SameBits(single[0], pair[0]) && SameBits(single[1], pair[1]))
            << "jobs " << i << " and " << j << (t != nullptr ? " with the table" : "");
      }
}

// A lane the common route cannot take leaves the other lane as the single
// route gives it, and reports its own failure.
TEST_F(VJCornerNormalJobs, AnAwkwardLaneLeavesTheOtherAsItIs) {
  SetNormalAngleBits(8);
  const VJCornerNormalJob good = Job({0, 0, 0}, {1, 0, 0}, {0.3, 0.8, 0.1}, true, 1, 17, 200, 2);
  PrcPt expected;
  ASSERT_TRUE(DecodeCornerNormal(good, nullptr, expected));
  const struct {
    const char* name;
    VJCornerNormalJob other;
  } cases[] = {
      {"repeated point", Job({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, false, 0, 3, 4, 0)},
      {"points in a line", Job({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, true, 0, 3, 4, 1)},
      {"beyond single precision", Job({0, 0, 0}, {1e30, 0, 0}, {3e29, 8e29, 1e29}, false, 1, 30, 9, 3)},
      {"below single precision", Job({0, 0, 0}, {1e-25, 0, 0}, {3e-26, 8e-26, 0}, false, 0, 30, 9, 0)},
  };
  PrcPt unused;
  EXPECT_FALSE(DecodeCornerNormal(cases[0].other, nullptr, unused));
  for (const auto& c : cases) {
    PrcPt alone;
    const bool succeeds = DecodeCornerNormal(c.other, nullptr, alone);
    for (int lane = 0; lane < 2; ++lane) {
      PrcPt out[2];
      bool ok[2] = {false, !succeeds};
      if (lane == 0)
        DecodeCornerNormalPair(good, c.other, nullptr, out, ok);
      else
        DecodeCornerNormalPair(c.other, good, nullptr, out, ok);
      EXPECT_TRUE(ok[lane]) << c.name;
      EXPECT_TRUE(SameBits(out[lane], expected)) << c.name;
      EXPECT_EQ(ok[1 - lane], succeeds) << c.name;
      if (succeeds) {
        EXPECT_TRUE(SameBits(out[1 - lane], alone)) << c.name;
      }
    }
  }
}

// Where two corners of a triangle have angles of (nearly) the same cosine
// magnitude, the frame's corner rests on the last bits of the normalised
// sides: the pairs must still choose the corner the single route chooses.
// Equal angles (isosceles and equilateral triangles, in the plane and
// tilted), and apex shifts from far below to beyond a millionth.
TEST_F(VJCornerNormalJobs, CornersOfNearlyEqualAnglesGiveTheBitsOfSingleJobs) {
  SetNormalAngleBits(12);
  const uint32_t max = GetNormalAngleMax();
  struct Triangle {
    const char* name;
    PrcPt a, b, c;
  };
  std::vector<Triangle> triangles = {
      {"equilateral", {0, 0, 0}, {1, 0, 0}, {0.5, 0.86602540378443865, 0}},
      {"right isosceles", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"right isosceles at the apex", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}},
      {"tilted isosceles", {0.3, -0.2, 0.7}, {2.3, 0.1, 0.4}, {1.4, 0.35, 1.2}},
      {"grid cell half", {10, 10, 0}, {10.78, 10, 0.01}, {10.78, 10.78, 0.02}},
  };
  for (double shift : {1e-12, 1e-10, 1e-9, 3e-9, 1e-7, 5e-7, 1e-6, 2e-6, 1e-5})
    for (double sign : {1.0, -1.0})
      triangles.push_back({"apex shifted", {0, 0, 0}, {1, 0, 0}, {0.5 + sign * shift, 0.4, 0.05}});
  const VJCornerNormalJob other = Job({0, 0, 0}, {1, 0, 0}, {0.3, 0.8, 0.1}, true, 0, 5, 9, 1);
  PrcPt otherAlone;
  ASSERT_TRUE(DecodeCornerNormal(other, nullptr, otherAlone));
  for (const Triangle& t : triangles)
    for (uint32_t variant = 0; variant < 8; ++variant) {
      // The triangle's corners in each order: the tie falls on every pair
      // of corners.
      const PrcPt p[3] = {t.a, t.b, t.c};
      const int first = static_cast<int>(variant % 3);
      const VJCornerNormalJob job = Job(p[first], p[(first + 1) % 3], p[(first + 2) % 3], (variant & 1u) != 0,
                                        (variant >> 2) & 1u, (variant * 97) % (max + 1), (variant * 31) % (max + 1),
                                        variant & 3u);
      PrcPt alone;
      ASSERT_TRUE(DecodeCornerNormal(job, nullptr, alone)) << t.name;
      for (int lane = 0; lane < 2; ++lane) {
        PrcPt out[2];
        bool ok[2] = {false, false};
        if (lane == 0)
          DecodeCornerNormalPair(job, other, nullptr, out, ok);
        else
          DecodeCornerNormalPair(other, job, nullptr, out, ok);
        ASSERT_TRUE(ok[0] && ok[1]) << t.name;
        EXPECT_TRUE(SameBits(out[lane], alone)) << t.name << ", variant " << variant << ", lane " << lane;
        EXPECT_TRUE(SameBits(out[1 - lane], otherAlone)) << t.name << ", variant " << variant;
      }
    }
}
