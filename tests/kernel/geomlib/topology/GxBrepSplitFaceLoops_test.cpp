// The cut of faces through their holes: the holed sheet comes back as
// valid faces of one loop each over the area it had, the faces made are
// handed back, a face without holes is left alone, and a stop request ends
// the cut before it changes anything.
#include <gtest/gtest.h>

#include "geomlib/base/GxInterrupt.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "kernel/geomlib/topology/GxTestBreps.h"

namespace {

using gxtest::HoledSheetTest;

constexpr double kTolerance = 1e-6;

std::vector<GxFace*> FacesOf(const GxBrep& brep) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  return std::vector<GxFace*>(faces.GetData(), faces.GetData() + faces.GetCount());
}

uint32_t LoopCount(const GxFace& face) {
  GxTA<GxLoop*> loops;
  face.GetLoops(loops);
  return loops.GetCount();
}

// Sets the calling thread's interrupt flag for its lifetime.
class Stop {
 public:
  Stop() { GxSetInterruptFlag(&m_uiWord); }
  ~Stop() { GxSetInterruptFlag(nullptr); }
  Stop(const Stop&) = delete;
  Stop& operator=(const Stop&) = delete;

 private:
  uint32_t m_uiWord = 1;
};

}  // namespace

TEST_F(HoledSheetTest, TheSheetIsCutThroughItsHoleIntoFacesOfOneLoop) {
  const double area = gxtest::ParameterArea(face_);
  ASSERT_NEAR(area, 12.0, 1e-9);
  GxTA<GxFace*> made;
  ASSERT_EQ(sheet_.brep->SplitFaceLoops(context_.get(), kTolerance, &made), kGxSuccess);
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
  const std::vector<GxFace*> faces = FacesOf(*sheet_.brep);
  ASSERT_EQ(faces.size(), 2u);
  // The new face is handed back, the sheet's face kept in place.
  ASSERT_EQ(made.GetCount(), 1u);
  EXPECT_EQ(faces[0], face_);
  EXPECT_EQ(faces[1], made[0]);
  double total = 0.0;
  for (GxFace* face : faces) {
    EXPECT_EQ(LoopCount(*face), 1u);
    total += gxtest::ParameterArea(face);
  }
  EXPECT_NEAR(total, area, 1e-9);

  // Nothing is left to cut.
  ASSERT_EQ(sheet_.brep->SplitFaceLoops(context_.get(), kTolerance, &made), kGxSuccess);
  EXPECT_EQ(made.GetCount(), 0u);
  EXPECT_EQ(FacesOf(*sheet_.brep).size(), 2u);
}

TEST_F(HoledSheetTest, AStopRequestEndsTheCutBeforeItChangesAnything) {
  const Stop stop;
  EXPECT_EQ(sheet_.brep->SplitFaceLoops(context_.get(), kTolerance, nullptr), kGxInterrupted);
  ASSERT_EQ(FacesOf(*sheet_.brep).size(), 1u);
  EXPECT_EQ(LoopCount(*face_), 2u);
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
}

TEST(GxBrepSplitFaceLoops, FacesWithoutHolesAreLeftAlone) {
  const gxtest::ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 2, 3);
  ASSERT_EQ(block.status, kGxSuccess);
  const std::vector<GxFace*> before = FacesOf(*block.brep);
  GxTA<GxFace*> made;
  {
    // Asked to stop, too: no face needs a cut.
    const Stop stop;
    EXPECT_EQ(block.brep->SplitFaceLoops(context.get(), kTolerance, &made), kGxSuccess);
  }
  EXPECT_EQ(made.GetCount(), 0u);
  EXPECT_EQ(FacesOf(*block.brep), before);
  delete block.brep;
}
