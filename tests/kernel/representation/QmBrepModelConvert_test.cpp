/*
 * Tests the two conversions of a B-rep model: CopyAndConvert, which hands out a new model and
 * leaves the source as it was, and Convert, which replaces the body in place and moves the
 * references that pointed to the old one. Both get their new body from a registered bridge, for
 * which the tests put in a double steered and observed through g_bridge. The NQJ_REMOVE_HOLES
 * variable makes CopyAndConvert work on the model's own body instead, and the captured message
 * output shows whether that removal ran.
 */
#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "../topology/QmHolePlate.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "core/QmCstPtr.h"
#include "qmos/Env.h"
#include "qmos/Format.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

using breptest::NewBody;

// Works in both directions: a test sets status and giveBody to choose the bridge's behaviour, and
// reads calls and option to see how it was used.
struct BridgeCall {
  int calls = 0;
  uint32_t status = 0;
  bool giveBody = true;
  uint8_t option = 0;
};
BridgeCall g_bridge;

// The lines the hole removal prints (one summary line per body it ran on).
std::vector<std::string> g_printed;
int CapturePrinted(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const std::u16string text = qmos::VFormatU16String(format, args);
  va_end(args);
  // Narrows each UTF-16 unit to a char, which keeps ASCII text such as the searched summary
  // intact.
  g_printed.emplace_back(text.begin(), text.end());
  return static_cast<int>(text.size());
}
// Counts the summary lines, so a removal that finds no hole still counts as a run.
int HoleRemovalRuns() {
  int runs = 0;
  for (const std::string& line : g_printed)
    if (line.find("hole(s) removed") != std::string::npos) ++runs;
  return runs;
}

class BrepModelConvertTest : public breptest::BrepModelTest {
 protected:
  void SetUp() override {
    BrepModelTest::SetUp();
    // A value inherited from the environment would send CopyAndConvert down the hole removal path
    // instead of to the bridge.
    qmos::UnsetEnv("NQJ_REMOVE_HOLES");
    g_bridge = BridgeCall();
    g_printed.clear();
    m_savedMessage = g_PrintFunctions.m_message;
    g_PrintFunctions.m_message = &CapturePrinted;
    source = nullptr;
    ASSERT_EQ(QmBrepModel::Create(NewBody(nullptr, 2), 1000028, model), 0u);
    // The counted pointer takes hold of the new model at once; the raw pointer is only the output
    // argument of Create.
    source = model;
    tessellation = new Qm3DTessData;
    ASSERT_EQ(source->SetTessellation(tessellation.Get()), 0u);
    source->SetCoordinateSystemPointer(&placement);
    source->SetNameW(u"part");
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so placement goes before source. Clearing the link
    // here keeps the model from pointing at a destroyed coordinate system.
    source->SetCoordinateSystemPointer(nullptr);
    qmos::UnsetEnv("NQJ_REMOVE_HOLES");
    g_PrintFunctions.m_message = m_savedMessage;
    BrepModelTest::TearDown();
  }
  static void UseBridge() {
    RegisterBrepModelBridge([](const QmBrepModel&, const uint8_t* options, QmBrepModel& target, void*) {
      ++g_bridge.calls;
      // 0xFF marks a call without options, as opposed to a first option of 0.
      g_bridge.option = options != nullptr ? options[0] : 0xFF;
      if (g_bridge.giveBody) target.SetBrepData(NewBody(nullptr, 1));
      return g_bridge.status;
    });
  }

  QmBrepModel* model = nullptr;
  QmCstPtr<QmBrepModel> source;
  QmCstPtr<Qm3DTessData> tessellation;
  QmCoordinateSystem placement;
  TPrintMessageFunction m_savedMessage = nullptr;
};

TEST_F(BrepModelConvertTest, WithoutBridgeNothingIsHandedOut) {
  // A non-null start value that is never dereferenced: finding null afterwards proves that the
  // failing call wrote the output.
  QmBrepModel* out = reinterpret_cast<QmBrepModel*>(0x1);
  EXPECT_EQ(source->CopyAndConvert(nullptr, out, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
}

TEST_F(BrepModelConvertTest, BridgeResultGetsGraphicsAndPlacementAndLeavesTheSourceUnchanged) {
  UseBridge();
  QmBrepData* body = source->GetBrepData();
  QmBrepModel* out = nullptr;
  const uint8_t options[] = {0};
  ASSERT_EQ(source->CopyAndConvert(options, out, nullptr), 0u);
  ASSERT_NE(out, nullptr);
  // The result is handed out without a reference, and the caller's counted pointer takes the first
  // one.
  EXPECT_EQ(out->GetReferenceCount(), 0u);
  QmCstPtr<QmBrepModel> converted(out);
  EXPECT_NE(converted->GetBrepData(), body);
  EXPECT_EQ(converted->GetCoordinateSystem(), &placement);
  ASSERT_NE(converted->GetName(), nullptr);
  EXPECT_EQ(std::u16string(converted->GetName()), u"part");
  EXPECT_EQ(source->GetBrepData(), body);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
  // The source was built with two entities and the bridge's body with one, so 2 shows that the
  // source's own were not replaced.
  EXPECT_EQ(source->GetNumberOfGeometricEntities(), 2u);
  EXPECT_EQ(HoleRemovalRuns(), 0);
}

TEST_F(BrepModelConvertTest, FailedBridgeKeepsAPartialResultOnlyWhenAskedAndBodied) {
  struct Case {
    uint8_t option;
    bool giveBody;
    bool kept;
  };
  // The bridge fails with 7 in all three cases. Option 0 drops the result even with a body, option
  // 1 without a body has nothing worth keeping, and only option 1 with a body hands the model out.
  const Case cases[] = {{0, true, false}, {1, false, false}, {1, true, true}};
  UseBridge();
  for (const Case& c : cases) {
    g_bridge.status = 7;
    g_bridge.giveBody = c.giveBody;
    QmBrepModel* out = nullptr;
    const uint8_t options[] = {c.option};
    EXPECT_EQ(source->CopyAndConvert(options, out, nullptr), 7u);
    EXPECT_EQ(out != nullptr, c.kept) << int(c.option) << c.giveBody;
    // Releases a result that was kept; for the dropped ones it just holds null.
    QmCstPtr<QmBrepModel> hold(out);
    if (out != nullptr) {
      EXPECT_EQ(out->GetCoordinateSystem(), &placement);
    }
  }
}

// The threshold of the switch is in model units: the body's hole (radius
// 1) goes at 3 on a model of scale 2 (1.5 in body units), not at 1.5.
TEST_F(BrepModelConvertTest, RemoveHolesSwitchActsOnTheModelsOwnBody) {
  UseBridge();
  for (const char* value : {"1.5", "3"}) {
    // The threshold is divided by the scale of 2 before it meets the radius of 1: "1.5" becomes
    // 0.75 and keeps the hole, "3" becomes 1.5 and removes it.
    SCOPED_TRACE(value);
    const bool removed = std::string(value) == "3";
    holeplate::Plate plate(holeplate::Variant::Through);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(plate.body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> holed(made);
    UseScale(*plate.body, 2.0);
    QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData);
    ASSERT_EQ(holed->SetTessellation(mesh.Get()), 0u);
    qmos::SetEnv("NQJ_REMOVE_HOLES", value);
    g_printed.clear();
    QmBrepModel* out = reinterpret_cast<QmBrepModel*>(0x1);
    EXPECT_EQ(holed->CopyAndConvert(nullptr, out, nullptr), 0u);
    EXPECT_EQ(out, nullptr);
    // With the switch on, the call succeeds without asking the bridge and without handing out a
    // model.
    EXPECT_EQ(g_bridge.calls, 0);
    EXPECT_EQ(HoleRemovalRuns(), 1);
    EXPECT_EQ(holed->GetBrepData(), plate.body.Get());
    // Removing the hole takes away its wall, from 4 faces to 3, and the inner loop of the top
    // face, from 2 loops to 1.
    EXPECT_EQ(plate.shell->GetNumberOfFaces(), removed ? 3u : 4u);
    EXPECT_EQ(plate.topFace->GetNumberOfLoops(), removed ? 1u : 2u);
    EXPECT_EQ(holed->GetTessellation(), nullptr);  // removed by force, hole or not
  }
}

TEST_F(BrepModelConvertTest, RemoveHolesFailureIsReturnedAndKeepsTheTessellation) {
  qmos::SetEnv("NQJ_REMOVE_HOLES", "1.5");
  // Not registered at all: not available, and the tessellation stays.
  BrepDataServices().removeHoles = nullptr;  // the fixture restores it
  QmBrepModel* out = nullptr;
  EXPECT_EQ(source->CopyAndConvert(nullptr, out, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
}

TEST_F(BrepModelConvertTest, RemoveHolesSwitchAtZeroOrWithoutBodyDoesNothing) {
  UseBridge();
  // A threshold of 0 does not fall back to the bridge: the call succeeds with no removal, no
  // conversion and no output.
  qmos::SetEnv("NQJ_REMOVE_HOLES", "0");
  QmBrepModel* out = nullptr;
  EXPECT_EQ(source->CopyAndConvert(nullptr, out, nullptr), 0u);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(HoleRemovalRuns(), 0);
  EXPECT_EQ(g_bridge.calls, 0);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());

  qmos::SetEnv("NQJ_REMOVE_HOLES", "3");
  // A model without a body is also a success, even with a usable threshold.
  QmBrepModel empty;
  EXPECT_EQ(empty.CopyAndConvert(nullptr, out, nullptr), 0u);
  EXPECT_EQ(HoleRemovalRuns(), 0);
}

using ReferenceArray = QmArrayBase<QmCstPtr<QmStepEntityReference>>;

// An array of n entity references, each pointing at the given target.
void Fill(ReferenceArray& array, std::initializer_list<QmPRCAllBase*> targets) {
  // Expects an empty array: the block is assigned without releasing an earlier one, and the count
  // goes on from its current value.
  array.m_pData = NewCountedPtrBlock<QmStepEntityReference>(static_cast<uint32_t>(targets.size()));
  array.m_uiCapacity = static_cast<uint32_t>(targets.size());
  for (QmPRCAllBase* target : targets) {
    auto* reference = new QmStepEntityReference;
    reference->SetTarget(target);
    array.m_pData[array.m_uiCount++] = reference;
  }
}

TEST_F(BrepModelConvertTest, ConvertWithoutGeometryOrBridgeChangesNothing) {
  ReferenceArray linked, references;
  QmBrepModel empty;
  // An empty model has nothing to convert and succeeds even without a bridge, while the same call
  // on a model with a body fails.
  EXPECT_EQ(empty.Convert(nullptr, linked, references), 0u);
  QmBrepData* body = source->GetBrepData();
  EXPECT_EQ(source->Convert(nullptr, linked, references), 0xFFFFFFFFu);
  EXPECT_EQ(source->GetBrepData(), body);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
}

TEST_F(BrepModelConvertTest, ConvertReplacesTheBodyAndMovesTheReferences) {
  UseBridge();
  // Holding the old body keeps it alive after the model lets it go, so its address cannot be
  // reused and the comparison below stays meaningful.
  QmCstPtr<QmBrepData> oldBody(source->GetBrepData());
  QmCstPtr<QmReferenceOnTopoItem> onOld(new QmReferenceOnTopoItem);
  onOld->m_pBody = oldBody.Get();
  QmCstPtr<QmReferenceOnTopoItem> elsewhere(new QmReferenceOnTopoItem);
  QmCstPtr<QmBrepData> otherBody(NewBody(nullptr, 1));
  elsewhere->m_pBody = otherBody.Get();
  QmCstPtr<QmReferenceOnTopoItem> inReferences(new QmReferenceOnTopoItem);
  ReferenceArray linked, references;
  Fill(linked, {onOld.Get(), elsewhere.Get(), source.Get()});
  Fill(references, {inReferences.Get(), source.Get()});
  // The second entry refers to another body and must survive. When the first is dropped it moves
  // down to index 0, which shows that the remaining entries keep their order.
  QmStepEntityReference* keptLinked = linked.m_pData[1].Get();

  ASSERT_EQ(source->Convert(nullptr, linked, references), 0u);
  EXPECT_NE(source->GetBrepData(), oldBody.Get());
  EXPECT_NE(source->GetBrepData(), nullptr);
  EXPECT_EQ(source->GetTessellation(), nullptr);
  EXPECT_EQ(source->GetNumberOfGeometricEntities(), 1u);  // wrappers follow the new body
  EXPECT_EQ(source->GetCoordinateSystem(), &placement);
  ASSERT_EQ(linked.m_uiCount, 2u);
  EXPECT_EQ(linked.m_pData[0].Get(), keptLinked);
  EXPECT_EQ(linked.m_pData[1]->GetTarget(), source.Get());
  // The topology reference is dropped although no body was set on it; the one that targets the
  // model stays.
  ASSERT_EQ(references.m_uiCount, 1u);
  EXPECT_EQ(references.m_pData[0]->GetTarget(), source.Get());
  ClearCountedPtrArray(linked);
  ClearCountedPtrArray(references);
}

// On real bodies: a bridge standing in for the NURBS bridge's (so that
// old face i becomes new face 5 - i) gives a new body and records on each
// old face the indexes of the faces made from it; the references on faces
// follow onto the new body through the topology's own path services.
TEST(QmBrepModelConvert, FaceReferencesFollowOntoTheNewBody) {
  // There is no fixture here, so this object puts the service tables back when the test ends, on
  // an early return as well.
  const breptest::SavedServiceTables restore;
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  QmCstPtr<QmBrepData> oldBody(model->GetBrepData());
  RegisterBrepModelBridge([](const QmBrepModel& from, const uint8_t*, QmBrepModel& target, void*) -> uint32_t {
    // Old face i became new face 5 - i.
    QmTArray<QmFace*> faces;
    from.GetBrepData()->GetFaces(faces, nullptr);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      // The list attached to an old face is what the references are later translated with: face 0
      // carries 5, face 4 carries 1.
      auto* list = new QmgAdditionalDataBaseTypes(106);
      list->m_aiIntegers.Append(static_cast<int32_t>(5 - i));
      faces[i]->AddAdditionalData(list);
    }
    target.SetBrepData(CreateSampleUnitCube());
    return 0;
  });
  // Builds a reference to the given faces of the old body and checks that it is valid before the
  // conversion.
  auto onFaces = [&](std::initializer_list<uint32_t> indexes) {
    QmCstPtr<QmReferenceOnTopoItem> r(new QmReferenceOnTopoItem);
    r->m_pBody = oldBody.Get();
    r->m_uiKind = 1000009;
    for (uint32_t i : indexes) r->m_aIndexes.Append(i);
    EXPECT_TRUE(r->IsValid());
    return r;
  };
  QmCstPtr<QmReferenceOnTopoItem> linkedFaces = onFaces({0, 4});
  QmCstPtr<QmReferenceOnTopoItem> otherFaces = onFaces({1});
  otherFaces->m_pBody = nullptr;  // a reference of R takes the old body first
  ReferenceArray linked, references;
  Fill(linked, {linkedFaces.Get()});
  Fill(references, {otherFaces.Get()});
  ASSERT_EQ(model->Convert(nullptr, linked, references), 0u);
  QmBrepData* newBody = model->GetBrepData();
  ASSERT_NE(newBody, oldBody.Get());
  // Both references could be moved to the new body, so their entries leave the arrays.
  EXPECT_EQ(linked.m_uiCount, 0u);
  EXPECT_EQ(references.m_uiCount, 0u);
  // Expected indexes follow 5 - i in the original order: faces 0 and 4 become 5 and 1, and face 1
  // becomes 4.
  for (const auto& [reference, expected] :
       {std::pair{linkedFaces.Get(), std::vector<uint32_t>{5, 1}}, std::pair{otherFaces.Get(), std::vector<uint32_t>{4}}}) {
    EXPECT_EQ(reference->m_pBody.Get(), newBody);
    ASSERT_EQ(reference->m_aIndexes.GetCount(), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(reference->m_aIndexes[i], expected[i]);
    EXPECT_TRUE(reference->IsValid());
  }
  ClearCountedPtrArray(linked);
  ClearCountedPtrArray(references);
}

}  // namespace
