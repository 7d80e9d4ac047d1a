// Faces of measured parts written as text (tests/data/faces), meshed by
// the quadtree method at the chord height their part was meshed at: every
// face gets triangles, the run meets the request, and the mesh keeps to
// the chord height.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "kernel/tessellation/tessellationi/FaceFromText.h"

namespace {

struct MeasuredFace {
  const char* file;
  double chord;
};

const MeasuredFace kFaces[] = {
    // The seam's co-edge that starts at a pole: projecting the edge's
    // points onto it from that end stopped at the pole, where the seam
    // curve of the converted sphere stands still, and every point of the
    // co-edge fell on the pole (a loop the band could not be clipped in).
    {"sphere-whole-between-its-poles.face", 0.1347},
    // A loop whose gap at its collapsed side lies between its first two
    // co-edges: its pieces were joined in order only, the last not into
    // the first, and the face could not be prepared (which stops a run).
    {"bspline-triangle-with-its-gap-inside-the-loop.face", 0.2096},
    // An edge whose points near its end stand at one place: the loop held
    // that point several times in a row, sides of no length on which the
    // band's clipping found no ear.
    {"plane-with-an-edge-standing-still-at-its-end.face", 0.1597},
    // Bands along a curved side: ears fanning out from a corner of the side
    // to the points along it each kept their middle within the chord, the
    // last one's side spanned the whole curve and lay far inside it (0.124
    // and 0.171 off), and no split of that side could be kept.
    {"cylinder-helical-strip.face", 0.0905},
    {"bspline-patch-along-curved-iso-lines.face", 0.1597},
    // A band fanned from one loop point across a bent strip: the chords
    // lay 0.0011 off, every split of them in space folded a piece over,
    // and nothing else was tried. Their flips are taken in the parameters.
    {"bspline-sliver-fanned-across-its-bend.face", 1.6144e-4},
};

TEST(QuadTreeMeasuredFaces, EachFaceIsMeshedWithinTheChordHeight) {
  for (const MeasuredFace& c : kFaces) {
    SCOPED_TRACE(c.file);
    facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + c.file);
    ASSERT_TRUE(faces.model.Get() != nullptr);
    quadtest::QuadTreeRun run = quadtest::RunQuadTree(*faces.model->GetBrepData(), c.chord);
    EXPECT_EQ(run.status, 0u) << run.printed;
    EXPECT_EQ(run.request.m_uiFacesLeftOut, 0u);
    ASSERT_NE(run.model->GetTessellation(), nullptr);
    const auto& tess = *static_cast<const Qm3DTessData*>(run.model->GetTessellation());
    ASSERT_EQ(tess.GetNumberOfFaces(), faces.areas.size());
    EXPECT_GT(tess.GetNumberOfTriangles(), 0u);
    EXPECT_LE(quadtest::MeasureDeviation(tess, *run.model->GetBrepData(), 1.0), c.chord);
  }
}

// A band strip 0.39 wide up a cliff, fanned from cell corners to loop
// points on one straight line: no flip can part it, and every split in
// space folded a piece over, so it stayed far from the surface at a chord
// height of 0.112 (2.54 at 40 degrees, 4.1 at 20). Its inner edges are
// split in the parameters where nothing else is taken (0.188 and 1.758
// left), and the face, its tree of more cells than a failed band is met
// again over, is met again over trees whose cells along the loop are as
// short as its segments (0.188 and 0.546 left, each round from the loops'
// points alone). What stays beyond lies beside loop segments up to 21 long
// that run along a strip 0.36 wide climbing the cliff: they are cut in
// their edges' tessellations, and the face meshed again meets the chord
// height at both angles.
TEST(QuadTreeMeasuredFaces, ABandFannedUpACliffIsSplitInTheParameters) {
  using kernel::tessellation::quadtreetessellation::QuadTreeTessellation;
  using kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters;
  facetext::TextFaces faces =
      facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/bspline-terrain-strip-beside-a-cliff.face");
  ASSERT_TRUE(faces.model.Get() != nullptr);
  constexpr double kChord = 0.112;
  struct Case {
    double angle;
    double bound;
  };
  for (const Case& c : {Case{QmGraphicParameters::kDefaultAngle, kChord}, Case{20.0, kChord}}) {
    SCOPED_TRACE(c.angle);
    QuadTreeTessellation tessellation(QuadTreeTessellationParameters::FromRequest(kChord, c.angle));
    QmCstPtr<Qm3DTessData> out;
    testing::internal::CaptureStderr();
    const int32_t status = tessellation.Tessellate(*faces.model->GetBrepData(), out);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0);
    ASSERT_NE(out.Get(), nullptr);
    EXPECT_GT(out->GetNumberOfTriangles(), 0u);
    EXPECT_EQ(tessellation.FailedFaces(), 0u);
    EXPECT_EQ(tessellation.FacesBeyondChord(), 0u);
    EXPECT_LE(tessellation.LargestDeviation(), c.bound);
  }
}

// The strip beside the cliff with a plane wall hanging from its side at
// x = 821, the two faces sharing that side's edge. The strip's band lies
// beyond the chord height beside a long segment of that edge: the segment
// is cut in the edge's tessellation, and the wall, meshed again with the
// edge's new points, meets the strip at every one of them (its sides along
// the edge each used once by either face, the opposite ways).
TEST(QuadTreeMeasuredFaces, ALoopSegmentCutForOneFaceIsCutForEveryFaceOnItsEdge) {
  using kernel::tessellation::quadtreetessellation::EdgeTessellationMap;
  using kernel::tessellation::quadtreetessellation::QuadTreeTessellation;
  using kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters;
  facetext::TextFaces faces =
      facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/bspline-terrain-strip-and-a-wall-along-its-side.face");
  ASSERT_TRUE(faces.model.Get() != nullptr);
  QmBrepData& body = *faces.model->GetBrepData();
  constexpr double kChord = 0.112;
  const QuadTreeTessellationParameters parameters =
      QuadTreeTessellationParameters::FromRequest(kChord, QmGraphicParameters::kDefaultAngle);
  // The shared edge's segments as the edge is first sampled.
  EdgeTessellationMap records;
  ASSERT_EQ(quadtest::BuildEdgeRecords(body, parameters, records), 0);
  size_t sampled = 0;
  for (const auto& [edge, record] : records)
    if (record.uvPolylines.size() == 2) sampled = record.points.size() - 1;
  ASSERT_GT(sampled, 0u);

  QuadTreeTessellation tessellation(parameters);
  QmCstPtr<Qm3DTessData> out;
  testing::internal::CaptureStderr();
  const int32_t status = tessellation.Tessellate(body, out);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(tessellation.FailedFaces(), 0u);
  EXPECT_EQ(tessellation.FacesBeyondChord(), 0u);
  // The readers take the tessellation as changeable; they only read it.
  Qm3DTessData& tess = const_cast<Qm3DTessData&>(*out);
  const std::vector<quadtest::MeshTriangle> triangles = quadtest::ReadTriangles(tess);
  // Each face's directed sides, and the strip's outline along x = 821.
  std::map<std::pair<uint32_t, uint32_t>, int> uses[2];
  for (const quadtest::MeshTriangle& t : triangles) {
    ASSERT_LT(t.face, 2u);
    for (int c = 0; c < 3; ++c) ++uses[t.face][{t.points[c], t.points[(c + 1) % 3]}];
  }
  const QmTArray<float>& xyz = tess.GetCoordinates();
  size_t along = 0, unmet = 0;
  for (const auto& [side, n] : uses[0]) {
    if (uses[0].count({side.second, side.first}) != 0) continue;  // inside the strip
    if (std::fabs(xyz[side.first] - 821.0f) > 1e-3f || std::fabs(xyz[side.second] - 821.0f) > 1e-3f) continue;
    ++along;
    const auto back = uses[1].find({side.second, side.first});
    if (n != 1 || back == uses[1].end() || back->second != 1 || uses[1].count(side) != 0) ++unmet;
  }
  EXPECT_GT(along, sampled);
  EXPECT_EQ(unmet, 0u) << "of " << along;
}

}  // namespace
