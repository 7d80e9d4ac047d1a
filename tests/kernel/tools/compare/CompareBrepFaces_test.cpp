/*
 * Runs the whole face comparison on small sets of single-face models and checks what a caller
 * sees: status, one flag per old and per new face, inspection sets, progress and cancellation. The
 * fixture starts the kernel, builds both sides from the same list of bodies, and hands raw
 * pointers to them to the comparison, which fills the two flag arrays. A 1 marks a face matched on
 * the other side, a 0 one that is not. The last test goes one level lower and calls the tree
 * comparison with hand-made roots and a hand-set run state.
 */
#include "tools/compare/CompareBrepFaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmSet.h"
#include "tessellation/QmGraphicParameters.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "transformation/QmCartesianTransformation3d.h"

using namespace QmKernelTools::Compare;

namespace {

using BodyMaker = QmBrepData* (*)();
// The order matters: the cases name a face by its place here (0 the square with a hole, 1 the
// sphere, 2 the patch), and the expected flags come in the same order.
const BodyMaker kFaces[3] = {CreateSampleFaceWithHole, CreateSampleSphere, CreateSampleTrimmedPatch};

// Record has no object to write to, so the fractions gather in this global; a test that reads it
// has to clear it first.
std::vector<double> g_progress;
void Record(double fraction) { g_progress.push_back(fraction); }
bool CancelAtOnce() { return true; }

// An old model of three single-face models (a square with a hole, the unit
// sphere, a trimmed B-spline patch) and a new one built again from the same
// bodies, changed as a case asks.
class CompareBrepFacesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  // The models are detached from placement and released while the kernel still runs; the placement
  // is a fixture member that the models reach only through a raw pointer. A case loop also calls
  // this by hand, so it has to leave both lists empty.
  void TearDown() override {
    for (auto* side : {&oldModels, &newModels}) {
      for (auto& m : *side) m->SetCoordinateSystemPointer(nullptr);
    }
    oldModels.clear();
    newModels.clear();
    StopKernel();
  }
  static QmCstPtr<QmBrepModel> Make(BodyMaker make) {
    QmBrepModel* created = nullptr;
    EXPECT_EQ(QmBrepModel::Create(make(), 0, created), 0u);
    return QmCstPtr<QmBrepModel>(created);
  }
  void BuildOld() {
    for (BodyMaker make : kFaces) oldModels.push_back(Make(make));
  }
  // Leaving a face out closes the gap: with skip = 2 the new list has two models and the new flags
  // two entries, while skip = 0 would put the sphere at index 0.
  void BuildNew(int skip = -1) {
    for (int k = 0; k < 3; ++k)
      if (k != skip) newModels.push_back(Make(kFaces[k]));
  }
  // All moves share the one placement member, so a second call in the same case would also move
  // the model placed before.
  void Move(QmBrepModel& model, const QmgVector3d& by) {
    QmgAxis2Placement p;
    p.m_origin = by;
    placement.SetTransformation(new QmCartesianTransformation3d(p, false, 1.0));
    model.SetCoordinateSystemPointer(&placement);
  }
  // The result holds plain pointers and keeps nothing alive; the vector it was made from must
  // outlast its use.
  static QmTArray<QmBrepModel*> List(const std::vector<QmCstPtr<QmBrepModel>>& models) {
    QmTArray<QmBrepModel*> out;
    for (const auto& m : models) out.Append(m.Get());
    return out;
  }
  // Results land in oldFlags and newFlags, which keep their contents between calls unless the
  // comparison rewrites them.
  int32_t Compare(double tolerance = 1e-3, QmCountedPtrArray<QmRepresentationItem>* inspection = nullptr,
                  QmCompareCancelCallback cancel = nullptr, QmCompareProgressCallback progress = nullptr) {
    const QmTArray<QmBrepModel*> o = List(oldModels), n = List(newModels);
    return CompareBrepFaces(o, n, tolerance, oldFlags, newFlags, inspection, cancel, progress, nullptr);
  }
  static std::vector<int> Flags(const QmTArray<uint8_t>& flags) {
    std::vector<int> out;
    for (uint32_t i = 0; i < flags.GetCount(); ++i) out.push_back(flags[i]);
    return out;
  }

  std::vector<QmCstPtr<QmBrepModel>> oldModels, newModels;
  QmCoordinateSystem placement;
  QmTArray<uint8_t> oldFlags, newFlags;
};

}  // namespace

TEST_F(CompareBrepFacesTest, TwoCopiesCompareEqualFaceByFace) {
  BuildOld();
  BuildNew();
  // The new sphere was meshed before with other settings: the comparison
  // meshes every face itself.
  QmGraphicParameters fine(5000.0, 5.0, 5);
  newModels[1]->ComputeTessellation(fine);
  QmCountedPtrArray<QmRepresentationItem> inspection;
  ASSERT_EQ(Compare(1e-3, &inspection), 0);
  EXPECT_EQ(Flags(oldFlags), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Flags(newFlags), (std::vector<int>{1, 1, 1}));
  ASSERT_EQ(inspection.GetCount(), 3u);
  QmCstPtr<QmSet> sets[3];
  const char* names[3] = {"Unchanged", "Old", "New"};
  for (uint32_t k = 0; k < 3; ++k) {
    sets[k] = dynamic_cast<QmSet*>(inspection.GetAt(k));
    ASSERT_TRUE(sets[k]);
    std::string name;
    // Dropping the high byte of each character is enough here because the expected names are plain
    // ASCII.
    for (const char16_t* c = sets[k]->GetName(); c != nullptr && *c != 0; ++c) name += static_cast<char>(*c);
    EXPECT_EQ(name, names[k]);
  }
  // Only the new faces file their matched triangles.
  EXPECT_EQ(sets[0]->GetNumberOfItems(), 3u);
  EXPECT_EQ(sets[1]->GetNumberOfItems(), 0u);
  EXPECT_EQ(sets[2]->GetNumberOfItems(), 0u);
}

TEST_F(CompareBrepFacesTest, EachChangeIsFoundOnItsFace) {
  // The changes are well above the default tolerance of 1e-3: the 0.01 move and the 0.01 larger
  // radius are both ten times as large. A face is expected to lose its flag on both sides, except
  // the missing one, which has no new flag at all.
  struct Case {
    const char* name;
    int skip;                       // a face left out of the new model
    int changed;                    // the new face moved or scaled
    QmgVector3d move;
    double scale;
    std::vector<int> old, created;  // flags expected
  } cases[] = {
      {"a face moved by 0.01", -1, 0, {0, 0, 0.01}, 1.0, {0, 1, 1}, {0, 1, 1}},
      {"a face moved in its plane", -1, 0, {0.5, 0, 0}, 1.0, {0, 1, 1}, {0, 1, 1}},
      {"a sphere of radius 1.01", -1, 1, {0, 0, 0}, 1.01, {1, 0, 1}, {1, 0, 1}},
      {"a face missing", 2, -1, {0, 0, 0}, 1.0, {1, 1, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildOld();
    BuildNew(c.skip);
    if (c.changed >= 0) {
      QmBrepModel& model = *newModels[c.changed];
      if (c.scale != 1.0) {
        ASSERT_EQ(model.SetScale(&c.scale), 0u);
      }
      // A zero move leaves the model without a placement, so the scaled sphere is compared with
      // its scale as the only change.
      if (!(c.move == QmgVector3d(0, 0, 0))) Move(model, c.move);
    }
    ASSERT_EQ(Compare(), 0);
    EXPECT_EQ(Flags(oldFlags), c.old);
    EXPECT_EQ(Flags(newFlags), c.created);
    // BuildOld and BuildNew append, so without this restart the second case would compare six old
    // models with six new ones.
    TearDown();
    SetUp();
  }
}

TEST_F(CompareBrepFacesTest, ProgressAndCancellation) {
  BuildOld();
  BuildNew();
  g_progress.clear();
  ASSERT_EQ(Compare(1e-3, nullptr, nullptr, Record), 0);
  ASSERT_EQ(g_progress.size(), 6u);
  // Three old and three new faces give six reports, spaced by 1/5: 0, 0.2, 0.4, 0.6, 0.8 and 1.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(g_progress[i], i / 5.0);

  QmCountedPtrArray<QmRepresentationItem> inspection;
  // The run above left three flags here; emptying the array lets the count of 0 below show that a
  // cancelled run writes none.
  oldFlags.SetSize(0);
  // Cancelling has its own status, 300, apart from the -1 of bad input, and the three inspection
  // sets are still handed over, empty.
  ASSERT_EQ(Compare(1e-3, &inspection, CancelAtOnce), 300);
  EXPECT_EQ(oldFlags.GetCount(), 0u);
  ASSERT_EQ(inspection.GetCount(), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(inspection.GetAt(k)->GetNumberOfItems(), 0u);
  }
}

TEST_F(CompareBrepFacesTest, BadInputIsAStatus) {
  BuildOld();
  QmTArray<QmBrepModel*> none;
  const QmTArray<QmBrepModel*> some = List(oldModels);
  EXPECT_EQ(CompareBrepFaces(none, some, 1e-3, oldFlags, newFlags, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(CompareBrepFaces(some, none, 1e-3, oldFlags, newFlags, nullptr, nullptr, nullptr, nullptr), -1);
  QmTArray<QmBrepModel*> withNull = some;
  // The null stands behind a valid first entry, so looking at the first model alone would not find
  // it.
  withNull[1] = nullptr;
  EXPECT_EQ(CompareBrepFaces(withNull, some, 1e-3, oldFlags, newFlags, nullptr, nullptr, nullptr, nullptr), -1);
  // A model of several faces on several surfaces has no closure to tell.
  const QmCstPtr<QmBrepModel> cube = Make(CreateSampleUnitCube);
  QmTArray<QmBrepModel*> withCube = some;
  withCube[0] = cube.Get();
  EXPECT_EQ(CompareBrepFaces(withCube, some, 1e-3, oldFlags, newFlags, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(CompareBrepFaces(some, withCube, 1e-3, oldFlags, newFlags, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(oldFlags.GetCount(), 0u);
}

TEST(CompareAllFaces, AnOldModelWithoutExtentIsRefusedBeforeAnyFace) {
  g_progress.clear();
  // The run state is shared by the whole process. It is reset before use and again at the end, so
  // that Record does not stay installed for later tests.
  CompareRunState() = QmCompareRunState();
  CompareRunState().m_pProgress = Record;
  QmCompareFaceNode oldRoot, newRoot;
  // Both corners are (1, 2, 3), so the box has no size in any direction. The new root gets a unit
  // box, which leaves the old one as the reason for the refusal.
  oldRoot.m_oBox = QmgBox(1, 2, 3, 1, 2, 3);
  newRoot.m_oBox = QmgBox(0, 0, 0, 1, 1, 1);
  QmTArray<QmCompareFaceData*> none;
  EXPECT_EQ(CompareAllFaces(none, none, oldRoot, newRoot, 1e-3), -1);
  EXPECT_TRUE(g_progress.empty());
  CompareRunState() = QmCompareRunState();
}
