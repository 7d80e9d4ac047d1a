// Requests far coarser than the body: a chord height above the torus's tube
// radius, an angle of 170 degrees, a chord height as large as the body's
// box. Each face either reports that it failed, or the body comes out as a
// valid coarse mesh: watertight by point index (every directed mesh edge
// once, and its reverse once: no open edge, no triangle drawn twice), no
// triangle turned over or degenerate. The last sphere rows are ordinary
// requests: the pole fans there once drew fins across the seam (each
// directed edge twice).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "QmSampleBodies.h"

namespace {

TEST(IterativeAbsurdRequests, EachFaceFailsOrTheBodyIsAValidCoarseMesh) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    double chordOverDiagonal;  // 0: chordAbsolute
    double chordAbsolute;
    double angleDegrees;  // the request's angle is in degrees
    uint32_t flags;  // 0x1000: on a grid
  };
  const Case cases[] = {
      {"torus chord 1.5 x tube radius", CreateSampleTorus, 0.0, 1.5, 40.0, 0x80},
      {"torus chord 3 x tube radius", CreateSampleTorus, 0.0, 3.0, 90.0, 0x80},
      {"torus chord 1.5 x tube radius, grid", CreateSampleTorus, 0.0, 1.5, 40.0, 0x1080},
      {"torus angle 170", CreateSampleTorus, 0.0, 0.5, 170.0, 0x80},
      {"torus angle 170, grid", CreateSampleTorus, 0.0, 0.5, 170.0, 0x1080},
      {"torus chord = diagonal", CreateSampleTorus, 1.0, 0.0, 40.0, 0x80},
      {"torus chord = diagonal, angle 170", CreateSampleTorus, 1.0, 0.0, 170.0, 0x80},
      {"torus chord = diagonal, grid", CreateSampleTorus, 1.0, 0.0, 40.0, 0x1080},
      {"sphere chord 1.5 x radius", CreateSampleSphere, 0.0, 1.5, 40.0, 0x80},
      {"sphere chord = diagonal", CreateSampleSphere, 1.0, 0.0, 40.0, 0x80},
      {"sphere chord = diagonal, angle 170", CreateSampleSphere, 1.0, 0.0, 170.0, 0x80},
      {"sphere chord = diagonal, grid", CreateSampleSphere, 1.0, 0.0, 40.0, 0x1080},
      {"sphere angle 170", CreateSampleSphere, 0.0, 0.3, 170.0, 0x80},
      {"sphere chord 0.05", CreateSampleSphere, 0.0, 0.05, 40.0, 0x80},
      {"sphere chord 0.3, grid", CreateSampleSphere, 0.0, 0.3, 40.0, 0x1080},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body) << c.name;
    const double chord = c.chordOverDiagonal > 0.0 ? c.chordOverDiagonal * itertest::BodyDiagonal(*body) : c.chordAbsolute;
    const itertest::Run r = itertest::Tessellate(*body, chord, c.angleDegrees, c.flags);
    bool failed = r.status != 0;
    for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) failed = failed || r.faceStatus[i] != 0;
    if (failed) continue;  // reported: nothing claims a mesh
    const itertest::Measures m = itertest::Measure(r);
    EXPECT_GT(m.triangles, 0u) << c.name;
    EXPECT_EQ(m.outOfPool, 0u) << c.name;
    EXPECT_EQ(m.degenerate, 0u) << c.name;
    EXPECT_EQ(m.inverted, 0u) << c.name;
    const auto edges = itertest::DirectedEdges(r);
    int unpaired = 0;
    for (const auto& [e, count] : edges) {
      const auto back = edges.find({e.second, e.first});
      if (count != 1 || back == edges.end() || back->second != 1) ++unpaired;
    }
    EXPECT_EQ(unpaired, 0) << c.name;
  }
}

}  // namespace
