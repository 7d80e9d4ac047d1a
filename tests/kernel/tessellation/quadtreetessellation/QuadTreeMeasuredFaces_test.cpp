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

}  // namespace
