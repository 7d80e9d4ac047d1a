// Faces of measured parts written as text (tests/data/faces), meshed by
// the quadtree method at the chord height their part was meshed at: every
// face gets triangles, the run meets the request, and the mesh keeps to
// the chord height.
#include <gtest/gtest.h>

#include <string>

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
// short as its segments (0.172 and 0.766 left). Slivers along the sides
// stay beyond the chord height, so the run still answers that it is not
// met; the bounds hold the band itself.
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
  for (const Case& c : {Case{QmGraphicParameters::kDefaultAngle, 0.18}, Case{20.0, 0.8}}) {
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
    EXPECT_LT(tessellation.LargestDeviation(), c.bound);
  }
}

}  // namespace
