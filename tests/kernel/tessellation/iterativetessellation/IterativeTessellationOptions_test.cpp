// The iterative tessellator's options: what each environment value does,
// the grid preset of request flag 0x1000, and a host's change of the
// thread's record.
#include <gtest/gtest.h>

#include <string>

#include "base/EnvironmentValue.h"
#include "tessellation/iterativetessellation/IterativeTessellationOptions.h"

namespace {

// The first test picks these by index, so a new name goes at the end or the row indexes change
// too; the last test relies on index 4 being FACEBYFACE.
constexpr const char* kVariables[] = {
    "ITERATIVETESSELLATION_OPTIONS_POINTONEDGECHORDS",
    "ITERATIVETESSELLATION_OPTIONS_PREFEREDSQUARETRIANGLESORIENTATION",
    "ITERATIVETESSELLATION_OPTIONS_GRIDANGLECRITERIA",
    "ITERATIVETESSELLATION_OPTIONS_GRIDDISTANCECRITERIA",
    "ITERATIVETESSELLATION_OPTIONS_FACEBYFACE",
    "ITERATIVETESSELLATION_OPTIONS_INSERTEDGETESSPOINTSONGRID",
    "ITERATIVETESSELLATION_OPTIONS_REMOVENOMOREUSEFULEDGETESSPOINTS",
};

// Clears the variables and the thread's record for the test and gives both
// back afterwards.
class IterativeOptionsTest : public ::testing::Test {
 protected:
  // The order matters: the record is saved before the read overwrites it in place, and the
  // variables are cleared before that read so that it yields the defaults.
  void SetUp() override {
    m_saved = *GetIterativeTessellationOptions();
    for (const char* v : kVariables) ClearEnvironmentValue(v);
    ReadIterativeTessellationOptions(*GetIterativeTessellationOptions());
  }
  // Runs even after a failed ASSERT has cut a test short, so a variable set by that test does not
  // reach the next one.
  void TearDown() override {
    for (const char* v : kVariables) ClearEnvironmentValue(v);
    *GetIterativeTessellationOptions() = m_saved;
  }
  IterativeTessellationOptions m_saved;
};

TEST_F(IterativeOptionsTest, EachVariableSwitchesItsOwnOption) {
  struct Row {
    const char* variable;
    const char* value;
    // A pointer to member lets one loop check any switch, but only those of type bool.
    bool IterativeTessellationOptions::*field;
    bool expected;
  };
  using O = IterativeTessellationOptions;
  // Words other than the accepted ones leave the default: "no" keeps options 0 and 4 on, while
  // "yes" and "01" keep options 1 and 2 off.
  const Row rows[] = {
      {kVariables[0], "false", &O::PointOnEdgeChords, false},
      {kVariables[0], "0", &O::PointOnEdgeChords, false},
      {kVariables[0], "no", &O::PointOnEdgeChords, true},
      {kVariables[1], "TRUE", &O::PreferedSquareTrianglesOrientation, true},
      {kVariables[1], "yes", &O::PreferedSquareTrianglesOrientation, false},
      {kVariables[2], "True", &O::GridAngleCriteria, true},
      {kVariables[2], "01", &O::GridAngleCriteria, false},
      {kVariables[3], "1", &O::GridDistanceCriteria, true},
      {kVariables[4], "FALSE", &O::FaceByFace, false},
      {kVariables[4], "0", &O::FaceByFace, false},
      {kVariables[4], "no", &O::FaceByFace, true},
      {kVariables[5], "true", &O::InsertEdgeTessPointsOnGrid, true},
      {kVariables[6], "1", &O::RemoveNoMoreUsefulEdgeTessPoints, true},
      {kVariables[6], "false", &O::RemoveNoMoreUsefulEdgeTessPoints, false},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(SetEnvironmentValue(row.variable, row.value, true));
    // A fresh record takes the values, so the thread's own record stays as SetUp left it.
    IterativeTessellationOptions read;
    ReadIterativeTessellationOptions(read);
    EXPECT_EQ(read.*row.field, row.expected) << row.variable << "=" << row.value;
    // Nothing else moves.
    IterativeTessellationOptions expected;
    expected.*row.field = row.expected;
    EXPECT_TRUE(read == expected) << row.variable << "=" << row.value;
    // Without this, GRIDDISTANCECRITERIA=1 would still be set during the FACEBYFACE rows and break
    // their comparison of the whole record.
    ClearEnvironmentValue(row.variable);
  }
}

TEST_F(IterativeOptionsTest, DefaultsAndTheGridPresetOfAnUntouchedRecord) {
  // Without the 0x1000 bit the 7.0 is ignored, and the result equals a default record.
  const IterativeTessellationOptions plain = ResolveIterativeTessellationOptions(0x80, 1.0, 7.0);
  EXPECT_TRUE(plain == IterativeTessellationOptions());
  const IterativeTessellationOptions grid = ResolveIterativeTessellationOptions(0x1000, 1.0, 7.0);
  EXPECT_FALSE(grid.PointOnEdgeChords);
  EXPECT_TRUE(grid.GridMode);
  EXPECT_TRUE(grid.PreferedSquareTrianglesOrientation);
  EXPECT_EQ(grid.MaxGridSegmentLength, 7.0);
  EXPECT_TRUE(grid.GridAngleCriteria);
  EXPECT_TRUE(grid.GridDistanceCriteria);
  EXPECT_FALSE(grid.GridTriangleAngleCriteria);
  // The preset turns this off, though it is on by default.
  EXPECT_FALSE(grid.FaceByFace);
  EXPECT_TRUE(grid.InsertEdgeTessPointsOnGrid);
  EXPECT_FALSE(grid.RemoveNoMoreUsefulEdgeTessPoints);
}

TEST_F(IterativeOptionsTest, AChangedRecordIsUsedAsItIsWithoutThePreset) {
  GetIterativeTessellationOptions()->MaxGridSegmentLength = 10.0;
  const IterativeTessellationOptions used = ResolveIterativeTessellationOptions(0x1000, 2.0, 7.0);
  // The record's 10.0 divided by the second argument, 2.0, gives 5.0; the request's 7.0 plays no
  // part.
  EXPECT_EQ(used.MaxGridSegmentLength, 5.0);
  EXPECT_FALSE(used.GridMode);
  EXPECT_TRUE(used.FaceByFace);
  // An environment changed after the record was read counts as a change too.
  GetIterativeTessellationOptions()->MaxGridSegmentLength = -1.0;
  ASSERT_TRUE(SetEnvironmentValue(kVariables[4], "false", true));
  const IterativeTessellationOptions later = ResolveIterativeTessellationOptions(0x1000, 1.0, 7.0);
  // True is the value SetUp read into the record: the variable's "false" is noticed but not
  // copied, and the preset would have given false too.
  EXPECT_TRUE(later.FaceByFace);
  EXPECT_FALSE(later.GridMode);
}

}  // namespace
