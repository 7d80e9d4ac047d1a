/*
 * Drives DumpCompareFace with hand-written triangle states and checks which set each resulting
 * item lands in, with its colour, name and triangle count. The fixture builds one single-face tree
 * for the old side and one for the new side, each with a strip tessellation. Tests choose the
 * output sets in the fixture's own run state, and the Dump helper copies that into the global run
 * state right before the call. The kernel has to be running, because colours are read back through
 * the global session.
 */
#include "tools/compare/DumpCompareFace.h"

#include <gtest/gtest.h>

#include <string>

#include "CompareTestSupport.h"

#include "core/QmGraphics.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareRunState.h"

using namespace QmKernelTools::Compare;

namespace {

QmTArray<uint8_t> States(std::initializer_list<uint8_t> values) {
  QmTArray<uint8_t> out;
  for (uint8_t v : values) out.Append(v);
  return out;
}

// A missing graphics object and a null name both come back as an empty string, so a comparison
// with "" does not tell them from an empty name. Each character is cut down to a char, which is
// enough for the ASCII names compared here.
std::string NameOf(const QmRepresentationItem* item) {
  std::string out;
  const QmGraphics* graphics = item->GetGraphics();
  for (const char16_t* c = graphics != nullptr ? graphics->GetName() : nullptr; c != nullptr && *c != 0; ++c)
    out += static_cast<char>(*c);
  return out;
}

// The colour of the single style of an item's single face.
void ExpectColour(const QmRepresentationItem* item, float r, float g, float b) {
  // A failed ASSERT in this helper returns from the helper alone; the calling test goes on with
  // its next line.
  auto* stored = dynamic_cast<QmStoredArrayOfSolidFaceTessData*>(item->GetStoredTessellation());
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->m_aFaces.size(), 1u);
  const QmStepSession& session = *GetGlobalSession();
  // The lookup takes two steps: the face holds a style index into the session's line styles, and
  // the style holds the index of its colour.
  const QmCategory1LineStyle* style = session.m_oLineStyles.GetStyle(stored->m_aFaces[0].m_aStyles[0]);
  ASSERT_NE(style, nullptr);
  float rgb[3];
  ASSERT_TRUE(session.m_oColors.GetColor(style->m_uiColourOrMaterial, rgb));
  EXPECT_EQ(rgb[0], r);
  EXPECT_EQ(rgb[1], g);
  EXPECT_EQ(rgb[2], b);
}

// Gives 0 for an item without a stored face tessellation. Otherwise it reads the first size entry
// of the first face, so the item must have both.
uint32_t TriangleCount(const QmRepresentationItem* item) {
  auto* stored = dynamic_cast<QmStoredArrayOfSolidFaceTessData*>(item->GetStoredTessellation());
  return stored == nullptr ? 0 : stored->m_aFaces[0].m_aTriangulatedSizes[0];
}

class DumpCompareFaceTest : public ::testing::Test {
 protected:
  // A tree built from a single record has that record at its root, which is why m_pFace can be
  // read from the root directly.
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    for (auto* root : {&oldRoot, &newRoot}) {
      QmTArray<QmCompareFaceData*> one;
      one.Append(new QmCompareFaceData);
      ASSERT_EQ(BuildCompareFaceTree(one, *root), 0);
      (*root)->m_pFace->m_pTessellation = Testing::StripTessellation(3);
    }
    run = QmCompareRunState();
  }
  // The trees go and the global run state returns to its defaults before the kernel stops, so the
  // next test does not inherit this one's set pointers.
  void TearDown() override {
    oldRoot.reset();
    newRoot.reset();
    CompareRunState() = QmCompareRunState();
    StopKernel();
  }
  // Changes the fixture's copy only; the setting takes effect with the next Dump.
  void UseInspectionSets() {
    run.m_pUnchangedSet = unchanged.Get();
    run.m_pOldSet = old.Get();
    run.m_pNewSet = created.Get();
  }
  // The run state is copied on each call, so a test can change it between two dumps. With no
  // groups given, the triangles count as group 0.
  int32_t Dump(const QmCompareFaceData& face, const QmTArray<uint8_t>& states, QmTArray<uint64_t> groups = {}) {
    CompareRunState() = run;
    return DumpCompareFace(face, face.m_pTessellation.Get(), states, oldRoot.get(), newRoot.get(), groups);
  }
  QmCompareFaceData& OldFace() { return *oldRoot->m_pFace; }
  QmCompareFaceData& NewFace() { return *newRoot->m_pFace; }

  std::unique_ptr<QmCompareFaceNode> oldRoot, newRoot;
  QmCstPtr<QmSet> unchanged{new QmSet}, old{new QmSet}, created{new QmSet}, target{new QmSet};
  QmCompareRunState run;
};

}  // namespace

TEST_F(DumpCompareFaceTest, ANewFaceFilesItsChangedAndUnchangedTrianglesPerGroup) {
  UseInspectionSets();
  QmTArray<uint64_t> groups;
  for (uint64_t g : {1, 1, 1, 2, 2, 2}) groups.Append(g);
  ASSERT_EQ(Dump(NewFace(), States({0, 2, 2, 2, 1, 0}), groups), 0);
  // Group 1: one not found, two found; group 2: one found, one of state 1
  // (red, filed nowhere), one not found.
  ASSERT_EQ(created->GetNumberOfItems(), 2u);
  ASSERT_EQ(unchanged->GetNumberOfItems(), 2u);
  EXPECT_EQ(old->GetNumberOfItems(), 0u);
  // Items follow the group order: item 0 holds triangles 1 and 2 of group 1, item 1 holds triangle
  // 3 of group 2.
  EXPECT_EQ(TriangleCount(unchanged->m_aItems.GetAt(0)), 2u);
  EXPECT_EQ(TriangleCount(unchanged->m_aItems.GetAt(1)), 1u);
  ExpectColour(created->m_aItems.GetAt(0), 0, 0, 1);
  ExpectColour(unchanged->m_aItems.GetAt(0), 1, 1, 1);
  auto* model = dynamic_cast<QmPolyBrepModel*>(created->m_aItems.GetAt(0));
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->IsShell());  // a faceted surface
  EXPECT_EQ(NameOf(model), "");
}

// Found triangles of an old face are dropped, while those of a new face go to the unchanged set.
// An old face with nothing but found triangles therefore files nothing at all.
TEST_F(DumpCompareFaceTest, AnOldFaceFilesNoUnchangedItems) {
  UseInspectionSets();
  ASSERT_EQ(Dump(OldFace(), States({2, 2, 2, 2, 2, 2})), 0);
  EXPECT_EQ(unchanged->GetNumberOfItems(), 0u);
  EXPECT_EQ(old->GetNumberOfItems(), 0u);
  ASSERT_EQ(Dump(OldFace(), States({0, 0, 2, 2, 2, 2})), 0);
  ASSERT_EQ(old->GetNumberOfItems(), 1u);
  ExpectColour(old->m_aItems.GetAt(0), 1, 0, 1);
  // Points shared by the two triangles are merged: a square's 4 corners.
  auto* stored = dynamic_cast<QmStoredArrayOfSolidFaceTessData*>(old->m_aItems.GetAt(0)->GetStoredTessellation());
  ASSERT_NE(stored, nullptr);
  // Four points of three coordinates make 12 values; two triangles with corners of their own would
  // have 18.
  EXPECT_EQ(stored->GetCoordinatesForWrite().GetCount(), 12u);
}

TEST_F(DumpCompareFaceTest, WithoutInspectionSetsEveryCategoryGoesToTheTargetSetNamed) {
  run.m_pTargetSet = target.Get();
  run.m_uiCurrentPosition = 7;
  // Two triangles of each state give one item per state, three in all. They share one name, since
  // the name is made of the side, the current position 7 and the group 0, not of the state.
  ASSERT_EQ(Dump(NewFace(), States({0, 2, 1, 0, 2, 1})), 0);
  ASSERT_EQ(target->GetNumberOfItems(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(NameOf(target->m_aItems.GetAt(i)), "New Face no 7 Group 0");
  ExpectColour(target->m_aItems.GetAt(2), 1, 0, 0);

  // With inspection sets as well, the target set gets nothing.
  UseInspectionSets();
  // The target set and position 7 are still set here, yet the count stays at 3 and the new item
  // has no name: the inspection sets take precedence.
  ASSERT_EQ(Dump(NewFace(), States({0, 2, 1, 0, 2, 1})), 0);
  EXPECT_EQ(target->GetNumberOfItems(), 3u);
  ASSERT_EQ(created->GetNumberOfItems(), 1u);
  EXPECT_EQ(NameOf(created->m_aItems.GetAt(0)), "");
}

TEST_F(DumpCompareFaceTest, SkippedFacesAndMismatchedInputs) {
  UseInspectionSets();
  NewFace().m_eMatchingType = kMatchingNotComparable;
  // A face that is not comparable is answered with 0 before the states are counted; one state for
  // the whole strip would otherwise be an error, as two are below.
  EXPECT_EQ(Dump(NewFace(), States({0})), 0);
  NewFace().m_eMatchingType = kMatchingInside;
  EXPECT_EQ(Dump(NewFace(), States({0, 0})), -1);  // fewer states than triangles
  QmTArray<uint64_t> shortGroups;
  shortGroups.Append(1);
  // An empty group array is accepted, but one that is shorter than the triangle list is refused.
  EXPECT_EQ(Dump(NewFace(), States({0, 0, 0, 0, 0, 0}), shortGroups), -1);
  QmTArray<uint64_t> groups;
  const QmTArray<uint8_t> states = States({0});
  // The next two calls pass a tessellation of their own and so bypass Dump, which leaves the
  // copying of the run state to the test.
  CompareRunState() = run;
  EXPECT_EQ(DumpCompareFace(NewFace(), nullptr, states, oldRoot.get(), newRoot.get(), groups), -1);
  QmCstPtr<QmArrayOfTessData> empty(new QmArrayOfTessData);
  EXPECT_EQ(DumpCompareFace(NewFace(), empty.Get(), states, oldRoot.get(), newRoot.get(), groups), -1);
  EXPECT_EQ(created->GetNumberOfItems() + unchanged->GetNumberOfItems(), 0u);
}
