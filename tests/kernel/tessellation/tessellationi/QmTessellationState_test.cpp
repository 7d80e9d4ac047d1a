/*
 * Exercises the tessellation state through its free functions: two capped tolerances, a context
 * flag, a growing face box and a maximum loop count. The tests write this state directly, so the
 * fixture saves the values before each test and puts them back afterwards. The last test expects a
 * second thread to start with its own tolerance, flag and box, and to leave the first thread's
 * untouched.
 */
#include "tessellation/tessellationi/QmTessellationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmSolidFaceTessData.h"

namespace {

class TessellationState : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = TessellatorSettings();
    m_savedFlag = GetTessContextFlag();
    m_savedMaximum = QmSolidFaceTessData::GetProcessMaximum();
  }
  // The face box is not saved: it goes back to empty, whatever it held before the test.
  void TearDown() override {
    SetTessGranularity(m_saved.m_dGranularity);
    SetTessSmallestFaceThickness(m_saved.m_dSmallestFaceThickness);
    SetTessContextFlag(m_savedFlag);
    QmSolidFaceTessData::SetProcessMaximum(m_savedMaximum);
    ResetTessFaceBox();
  }
  QmTessellatorSettings m_saved;
  uint8_t m_savedFlag = 0;
  uint16_t m_savedMaximum = 0;
};

TEST_F(TessellationState, TolerancesAreCappedAndSeenThroughTheirAddress) {
  // Fetched once, before any set, so the checks in the loop also prove that the setters write to
  // the same address each time.
  const double* granularity = GetTessGranularityRef();
  const double* thickness = GetTessSmallestFaceThicknessRef();
  struct Case {
    double in;
    double granularity;
    double thickness;
  };
  // The caps are 0.001 and 0.1: 0.05 is cut for the granularity but kept as thickness. Negative
  // values pass unchanged, and NaN ends at the cap.
  const Case cases[] = {{0.5, 0.001, 0.1}, {1.0, 0.001, 0.1}, {0.0004, 0.0004, 0.0004}, {0.05, 0.001, 0.05},
                        {-1.0, -1.0, -1.0}, {std::numeric_limits<double>::quiet_NaN(), 0.001, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    SetTessGranularity(c.in);
    SetTessSmallestFaceThickness(c.in);
    EXPECT_EQ(*granularity, c.granularity);
    EXPECT_EQ(*thickness, c.thickness);
  }
}

TEST_F(TessellationState, FaceBoxGrowsFromEmpty) {
  ResetTessFaceBox();
  EXPECT_TRUE(GetTessFaceBox()->IsEmpty());
  ExtendTessFaceBox(QmgVector3d(1, 2, 3));
  ExtendTessFaceBox(QmgVector3d(-1, 5, 0));
  // Lowest corner first, then highest, taken per axis: x from 1 and -1 gives -1 to 1.
  EXPECT_EQ(*GetTessFaceBox(), QmgBox(-1, 2, 0, 1, 5, 3));
  ResetTessFaceBox();
  EXPECT_TRUE(GetTessFaceBox()->IsEmpty());
}

TEST_F(TessellationState, LoopCountOnlyRises) {
  // Starts from zero, since a higher maximum left by earlier work would hide the raise to 3.
  QmSolidFaceTessData::SetProcessMaximum(0);
  RaiseTessMaximumLoopCount(3);
  RaiseTessMaximumLoopCount(2);
  EXPECT_EQ(GetTessMaximumLoopCount(), 3u);
  RaiseTessMaximumLoopCount(0x10005);  // low 16 bits: 5
  EXPECT_EQ(GetTessMaximumLoopCount(), 5u);
}

// Two threads tessellating at once keep their own values.
TEST_F(TessellationState, EachThreadKeepsItsOwnValues) {
  SetTessGranularity(0.0002);
  SetTessContextFlag(1);
  ResetTessFaceBox();
  ExtendTessFaceBox(QmgVector3d(7, 7, 7));
  double otherGranularity = 0.0;
  // Differs from the expected 0, so a missing read would show.
  uint8_t otherFlag = 9;
  bool otherBoxEmpty = false;
  std::thread other([&] {
    otherGranularity = *GetTessGranularityRef();
    otherFlag = GetTessContextFlag();
    otherBoxEmpty = GetTessFaceBox()->IsEmpty();
    SetTessGranularity(0.0009);
    SetTessContextFlag(0);
    ExtendTessFaceBox(QmgVector3d(-7, -7, -7));
  });
  // Joining first makes the other thread's results visible here and its writes complete before the
  // checks.
  other.join();
  EXPECT_EQ(otherGranularity, 0.0);
  EXPECT_EQ(otherFlag, 0u);
  EXPECT_TRUE(otherBoxEmpty);
  EXPECT_EQ(*GetTessGranularityRef(), 0.0002);
  EXPECT_EQ(GetTessContextFlag(), 1u);
  EXPECT_EQ(*GetTessFaceBox(), QmgBox(7, 7, 7, 7, 7, 7));
}

}  // namespace
