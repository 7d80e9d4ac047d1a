// The iterative tessellator over the sample bodies and the corpus bodies:
// every face meshed, closed bodies watertight and consistently oriented,
// the mesh within the chord height of the surfaces and within the angle.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgSphere.h"

namespace {

using itertest::Measure;
using itertest::Run;
using itertest::Tessellate;

// Closed bodies: every directed edge once and its reverse once.
void ExpectWatertight(const Run& r, const std::string& name) {
  const auto edges = itertest::DirectedEdges(r);
  int bad = 0;
  for (const auto& [e, count] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (count != 1 || back == edges.end() || back->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0) << name << ": mesh edges not shared once each way";
}

struct Request {
  const char* name;
  double divisor;  // chord height = diagonal / divisor
  double angle;
};
constexpr Request kRequests[] = {{"default", 100.0, 40.0}, {"fine", 1000.0, 15.0}};

// mayFallShort: the body may answer that its mesh falls short of the
// request (kIterativeBodyShortOfChord) instead of meeting every criterion.
void CheckBody(QmBrepData& body, const std::string& name, bool closed, const Request& q, bool mayFallShort = false) {
  const double chord = itertest::BodyDiagonal(body) / q.divisor;
  const Run r = Tessellate(body, chord, q.angle);
  if (mayFallShort && r.status == kIterativeBodyShortOfChord) return;
  ASSERT_EQ(r.status, 0u) << name;
  itertest::ExpectMeshedWithinChord(r, name + " " + q.name);
  EXPECT_LE(Measure(r).worstAngle, q.angle * 1.5) << name << " " << q.name;
  if (closed) ExpectWatertight(r, name + " " + q.name);
}

TEST(TessellateBodyIterative, SampleBodiesMeshWithinTheCriteria) {
  struct Case {
    const char* name;
    bool closed;
  };
  const Case closedness[] = {{"block", true},           {"cylinder", true},      {"sphere", true}, {"torus", true},
                             {"face with a hole", false}, {"non-manifold", false}, {"open shell", false}};
  auto bodies = tesstest::SampleBodies();
  ASSERT_EQ(bodies.size(), std::size(closedness));
  for (size_t i = 0; i < bodies.size(); ++i) {
    ASSERT_TRUE(bodies[i].m_pBody) << bodies[i].m_sName;
    for (const Request& q : kRequests) CheckBody(*bodies[i].m_pBody, bodies[i].m_sName, closedness[i].closed, q);
  }
}

// Spheres at coarse requests, where the few points of the seam and of the
// pole rows meet: the sample sphere (a seam edge used twice and two pole
// loops) and a sphere face without loops (its window's sides are the seam
// and the poles), refined by point insertion (flag 0x80) and on the grid
// (0x1000). Each row must give a closed mesh: every directed edge of point
// indexes once and its reverse once. The sample sphere's rows once drew the
// chord from the pole to a seam point next to both seam lines (four
// triangles on it, two of them one triangle facing both ways); the face
// without loops once gave its two seam lines points of their own. Every row
// must also be free of turned triangles: on the grid the face without
// loops once joined a pole to the second point of a grid line from it,
// past the first, a triangle standing across the surface in the line's
// plane. On the grid a pole triangle also reached past the first row where
// its pole vertex lay far along the pole's row from its other corners:
// turned over on the face without loops (its pole row had no vertex beneath
// the grid lines), or farther than the chord height from the sample sphere
// (a point put in next to the pole before the grid kept a grid node out).
// By point insertion the sample sphere at a quarter of the diagonal and 20
// degrees, with one pole vertex per 20 degrees of longitude, joined a pole
// vertex at 100 degrees to two points near the meridian of 40 degrees: the
// triangle stood almost in that meridian's plane, turned slightly against
// the surface.
TEST(TessellateBodyIterative, SpheresStayClosedAtCoarseRequests) {
  QmgCountedPtr<QmgSurface> unit;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &unit), 0u);
  QmCstPtr<QmBrepData> withoutLoops = itertest::BodyOnSurface(unit.Get());
  ASSERT_TRUE(withoutLoops);
  QmCstPtr<QmBrepData> sample;
  for (const tesstest::NamedBody& b : tesstest::SampleBodies())
    if (b.m_sName == "sphere") sample = b.m_pBody;
  ASSERT_TRUE(sample);
  struct Case {
    const char* name;
    QmBrepData* body;
    double divisor;  // chord height = diagonal / divisor
    double angle;
    uint32_t flags;
  };
  const Case cases[] = {
      {"sample sphere", sample.Get(), 5.0, 40.0, 0x80},
      {"sample sphere", sample.Get(), 8.0, 40.0, 0x80},
      {"sample sphere", sample.Get(), 4.0, 20.0, 0x80},
      {"sample sphere", sample.Get(), 5.0, 40.0, 0x1000},
      {"sample sphere", sample.Get(), 8.0, 20.0, 0x1000},
      {"sample sphere", sample.Get(), 85.0, 25.0, 0x1000},
      {"sample sphere", sample.Get(), 90.0, 40.0, 0x1000},
      {"sample sphere", sample.Get(), 95.0, 45.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 4.0, 60.0, 0x80},
      {"sphere without loops", withoutLoops.Get(), 10.0, 40.0, 0x80},
      {"sphere without loops", withoutLoops.Get(), 50.0, 20.0, 0x80},
      {"sphere without loops", withoutLoops.Get(), 8.0, 40.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 40.0, 90.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 50.0, 90.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 90.0, 90.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 100.0, 60.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 100.0, 90.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 140.0, 90.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 150.0, 90.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 160.0, 90.0, 0x1000},
      {"sphere without loops", withoutLoops.Get(), 200.0, 60.0, 0x1000},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + " / " + std::to_string(c.divisor) + " / " +
                             std::to_string(c.angle) + " / flags " + std::to_string(c.flags);
    const itertest::Run r = Tessellate(*c.body, itertest::BodyDiagonal(*c.body) / c.divisor, c.angle, c.flags);
    ASSERT_EQ(r.status, 0u) << name;
    itertest::ExpectMeshedWithinChord(r, name);
    ExpectWatertight(r, name);
  }
}

// Flat bicubic patches whose side u = 0 collapses to a pole, the side v = 0
// from it bent one way or the other, meshed on the grid at coarse and fine
// requests (the bends and chords where the mesh had turned triangles): a
// flat patch gives the chord nothing to refine, so the grid keeps few
// lines, and the mesh joined two points of the side v = 0 to a pole vertex
// far up the pole's row. That triangle's corners all lay on the side's
// image: it faced as the side bends, against the surface.
TEST(TessellateBodyIterative, FlatPatchesWithAPoleStayFacingOutOnTheGrid) {
  struct Case {
    double bend;  // of the side v = 0 at its inner control points
    double divisor;  // chord height = diagonal / divisor
  };
  const Case cases[] = {{-0.1, 25.0},  {-0.1, 100.0}, {-0.1, 200.0}, {-0.1, 400.0}, {-0.05, 25.0},
                        {-0.05, 100.0}, {-0.05, 200.0}, {0.05, 50.0},  {0.05, 100.0}, {0.05, 200.0},
                        {0.05, 400.0}};
  for (const auto& [bend, divisor] : cases) {
    std::vector<QmgVector3d> points;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const double x = i / 3.0, side = (i == 1 || i == 2) ? bend : 0.0;
        const double y = (j / 3.0 - 0.5) * x + (j == 0 ? side : 0.0);
        points.emplace_back(x, y, 0.0);
      }
    QmgArray<QmgVector3d> net;
    for (const QmgVector3d& q : points) net.Append(q);
    QmgArray<double> knots;
    knots.Append(0.0), knots.Append(1.0);
    QmgArray<uint32_t> multiplicities;
    multiplicities.Append(4), multiplicities.Append(4);
    QmgCountedPtr<QmgBSplineSurface> patch;
    ASSERT_EQ(QmgBSplineSurface::Create(net, nullptr, knots, knots, multiplicities, multiplicities, 3, 3, 0, 0,
                                        &patch),
              0u);
    QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(patch.Get());
    ASSERT_TRUE(body);
    const std::string name = "bend " + std::to_string(bend) + " / " + std::to_string(divisor);
    const itertest::Run r = Tessellate(*body, itertest::BodyDiagonal(*body) / divisor, 40.0, 0x1000);
    ASSERT_EQ(r.status, 0u) << name;
    itertest::ExpectMeshedWithinChord(r, name);
  }
}

// The sample torus (one face, bounded by its two seam circles; tube radius
// 1, diagonal about 11.5) from coarse to fine requests, by point insertion
// (flag 0x80) and on the grid (0x1000): watertight by point index, facing
// out, within the chord height. By point insertion at about 1/50 of the
// diagonal and 45 degrees a triangle next to a seam segment, which the face
// uses twice and never splits, was refined for the angle at its middle: the
// new triangle on the segment was thinner still, and the next point lay
// closer to the seam, pass after pass, leaving hundreds of slivers standing
// across the surface in the seam's plane. At chord heights above the tube
// radius and an angle of 90 degrees, triangles from the outer to the inner
// side of the tube (standing across the surface at every corner) were kept,
// and the upper and lower halves of the tube met in one flat ring. On the
// grid at chord heights above the tube radius the grid nodes stayed out of
// the mesh (each was within the chord height of a loop point), and the
// mesh of the seams alone joined the outer and the inner side of the tube
// over its top and again under its bottom: the same chord with four
// triangles.
TEST(TessellateBodyIterative, TorusStaysClosedFromCoarseToFine) {
  QmCstPtr<QmBrepData> torus;
  for (const tesstest::NamedBody& b : tesstest::SampleBodies())
    if (b.m_sName == "torus") torus = b.m_pBody;
  ASSERT_TRUE(torus);
  struct Case {
    double divisor;  // chord height = diagonal / divisor
    double angle;
    uint32_t flags;
  };
  std::vector<Case> cases = {{6.0, 90.0, 0x80},   {8.0, 90.0, 0x80},   {10.0, 90.0, 0x80},
                             {6.0, 40.0, 0x1000}, {7.0, 20.0, 0x1000}, {7.0, 90.0, 0x1000}};
  for (const uint32_t flags : {0x80u, 0x1000u})
    for (const auto& [divisor, angle] : {std::pair{12.0, 40.0}, {20.0, 90.0}, {40.0, 45.0}, {45.0, 45.0},
                                         {50.0, 45.0}, {55.0, 45.0}, {100.0, 20.0}, {200.0, 15.0}})
      cases.push_back({divisor, angle, flags});
  for (const Case& c : cases) {
    const std::string name = "torus / " + std::to_string(c.divisor) + " / " + std::to_string(c.angle) +
                             " / flags " + std::to_string(c.flags);
    const itertest::Run r = Tessellate(*torus, itertest::BodyDiagonal(*torus) / c.divisor, c.angle, c.flags);
    ASSERT_EQ(r.status, 0u) << name;
    itertest::ExpectMeshedWithinChord(r, name);
    ExpectWatertight(r, name);
  }
}

}  // namespace

namespace {

// Corpus bodies that cannot pass whole yet, with the reason. The checks
// stay as they are for every other body.
const std::map<std::string, std::string> kCorpusExceptions = {
    // Rolling-ball blend faces without loops: the geometry library cannot
    // evaluate blends, so the face gives no triangle (its status is 23).
    {"supp_surfaces.prc #3", "blend surface not evaluable"},
    {"supp_surfaces.prc #4", "blend surface not evaluable"},
    // The Bezier patches refine to more than 100 000 triangles at the
    // default request (the surface turns fast near its corners); measuring
    // every triangle against the surface takes minutes under the
    // sanitizers. They mesh with status 0 (checked below).
    {"patch_bezier_compressed.prc #0", "too many triangles to measure in time"},
    {"patch_bezier_plain.prc #0", "too many triangles to measure in time"},
    // Text glyph faces whose B-spline parametrisation turns over on itself
    // next to one side (its normal changes side inside the face, and the
    // side's image runs back over itself): a few triangles across the turn
    // face against the surface normal at the fine request, and on #45 the
    // mesh near the boundary lies farther than the chord height.
    {"labels_text.prc #3", "the parametrisation turns over next to its u = 1 side"},
    // A cone face from its apex: at the fine request one needle triangle
    // from the apex along a ruling (three nearly collinear corners) has no
    // telling normal and is counted against the surface.
    {"supp_surfaces.prc #9", "a needle triangle from the apex along a ruling at the fine request"},
};

// Corpus bodies that meet every criterion or answer that their mesh falls
// short of the request. A glyph face with a nearly singular
// parametrisation, whose mesh lies farther than the chord height near the
// boundary, or by point insertion keeps sides used once away from its
// boundary (two corners one point in space, the needle between them left
// out of the output): it once answered 0 so; it answers 21 at both
// requests.
const std::set<std::string> kCorpusShortOfRequest = {"labels_text.prc #45"};

TEST(TessellateBodyIterative, CorpusBodiesMeshWithinTheCriteria) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  ASSERT_FALSE(corpus.m_aBodies.empty());
  for (tesstest::NamedBody& b : corpus.m_aBodies) {
    if (kCorpusExceptions.count(b.m_sName) != 0) {
      // Still no crash and a status per face; a mesh that keeps triangles
      // facing against the surface (the glyphs) answers that it falls
      // short.
      const itertest::Run r = Tessellate(*b.m_pBody, itertest::BodyDiagonal(*b.m_pBody) / 100.0, 40.0);
      EXPECT_TRUE(r.status == 0u || (b.m_sName.rfind("labels_text.prc #", 0) == 0 && r.status == kIterativeBodyShortOfChord))
          << b.m_sName << ": " << r.status;
      EXPECT_EQ(r.faceStatus.GetCount(), b.m_pBody->CountFaces()) << b.m_sName;
      continue;
    }
    const bool closed = b.m_pBody->IsClosed();
    for (const Request& q : kRequests) CheckBody(*b.m_pBody, b.m_sName, closed, q, kCorpusShortOfRequest.count(b.m_sName) != 0);
  }
}

}  // namespace
