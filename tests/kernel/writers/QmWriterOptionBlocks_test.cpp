// Copying, assigning and destroying writer option blocks, and the format
// each block answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/QmCstPtr.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "util/QmLogManager.h"
#include "writers/QmAIModelFileWriterData.h"
#include "writers/QmFormatWriterData.h"
#include "writers/QmModelFileWriterData.h"

namespace {

// Checks that writer option blocks behave as values: copies and assignments carry the members
// over, share the log by reference count and survive the destruction of their source. Fill and
// ExpectFilled form a pair, so a member added to one belongs in the other. The later tests cover
// the format index of the block classes and the options of the mesh writers. This helper keeps a
// null text distinct from an empty one, which the default-block checks rely on.
std::u16string Text(const QmString& s) { return s.IsNull() ? u"<null>" : std::u16string(s.GetText()); }

// Only the address matters here: it gives the print table a recognisable, non-null entry to
// compare after copying.
int ToStdout(const char16_t*, ...) { return 0; }

// A block with every member set.
void Fill(QmModelFileWriterData& block, QmLogManager* log) {
  block.m_oOutputPath = u"/out/model.stl";
  // The two 64-bit values differ, 7 here and 9 below, so a copy that swaps them is caught.
  block.m_ullWriterValue = 7;
  block.m_oOutputName = u"model";
  block.m_oAuthor = u"author";
  block.m_oApplication = u"application";
  block.m_ullValue = 9;
  block.m_oLogFile = u"write.log";
  block.m_oPrintFunctions.m_toStdout = &ToStdout;
  block.m_pLogManager = log;
  block.m_uiFlags = 3;
}

void ExpectFilled(const QmModelFileWriterData& block, const QmLogManager* log) {
  EXPECT_EQ(Text(block.m_oOutputPath), u"/out/model.stl");
  EXPECT_EQ(block.m_ullWriterValue, 7u);
  EXPECT_EQ(Text(block.m_oOutputName), u"model");
  EXPECT_EQ(Text(block.m_oAuthor), u"author");
  EXPECT_EQ(Text(block.m_oApplication), u"application");
  EXPECT_EQ(block.m_ullValue, 9u);
  EXPECT_EQ(Text(block.m_oLogFile), u"write.log");
  EXPECT_EQ(block.m_oPrintFunctions.m_toStdout, &ToStdout);
  // The log is compared by address: a copy must point to the same log, not to an equal one.
  EXPECT_EQ(block.m_pLogManager.Get(), log);
  EXPECT_EQ(block.m_uiFlags, 3u);
}

TEST(QmWriterOptionBlocks, CopySharesTextsAndTheLog) {
  QmCstPtr<QmLogManager> log(new QmLogManager);
  // Later counts are measured against this baseline, taken while only the test holds the log.
  const uint32_t held = log->GetReferenceCount();
  // The source lives on the heap so that it can be destroyed while the copy is still in use.
  auto source = std::make_unique<QmModelFileWriterData>();
  Fill(*source, log.Get());
  EXPECT_EQ(log->GetReferenceCount(), held + 1);
  QmModelFileWriterData copy(*source);
  EXPECT_EQ(log->GetReferenceCount(), held + 2);
  EXPECT_EQ(copy.m_oOutputPath.GetText(), source->m_oOutputPath.GetText());  // one shared body
  // The copy outlives its source.
  source.reset();
  ExpectFilled(copy, log.Get());
  EXPECT_EQ(log->GetReferenceCount(), held + 1);

  QmModelFileWriterData empty;
  QmModelFileWriterData emptyCopy(empty);
  // A default block copies without a log to reference. Its log file stays null, while its output
  // path comes out as empty and not as null.
  EXPECT_EQ(emptyCopy.m_pLogManager.Get(), nullptr);
  EXPECT_TRUE(emptyCopy.m_oLogFile.IsNull());
  EXPECT_EQ(Text(emptyCopy.m_oOutputPath), u"");
}

TEST(QmWriterOptionBlocks, Assignment) {
  QmCstPtr<QmLogManager> first(new QmLogManager), second(new QmLogManager);
  const uint32_t held = first->GetReferenceCount();
  QmModelFileWriterData target;
  Fill(target, first.Get());
  // To itself: nothing is released, nothing changes.
  QmModelFileWriterData& self = target;
  target = self;
  ExpectFilled(target, first.Get());
  EXPECT_EQ(first->GetReferenceCount(), held + 1);

  auto source = std::make_unique<QmModelFileWriterData>();
  Fill(*source, second.Get());
  // The author differs from what Fill wrote into the target, so the check below proves that the
  // text was replaced.
  source->m_oAuthor = u"someone else";
  target = *source;
  // The target has given up its old log, and the new one is held by both source and target. The
  // baseline taken from the first log serves for the second because both were made the same way.
  EXPECT_EQ(first->GetReferenceCount(), held);
  EXPECT_EQ(second->GetReferenceCount(), held + 2);
  source.reset();
  EXPECT_EQ(Text(target.m_oAuthor), u"someone else");
  EXPECT_EQ(target.m_pLogManager.Get(), second.Get());
  EXPECT_EQ(second->GetReferenceCount(), held + 1);
}

TEST(QmWriterOptionBlocks, FormatIndices) {
  QmModelFileWriterData plain;
  QmAIModelFileWriterData ai;
  QmFbxModelFileWriterData fbx;
  QmGltfModelFileWriterData gltf;
  QmObjModelFileWriterData obj;
  QmModelFileWriterDataPrc prc;
  Qm3mfModelFileWriterData threeMf;
  QmIgsModelFileWriterData igs;
  QmJTModelFileWriterData jt;
  QmQifModelFileWriterData qif;
  QmSatModelFileWriterData sat;
  QmStepModelFileWriterData step;
  QmU3dModelFileWriterData u3d;
  QmWrlModelFileWriterData wrl;
  QmX3DModelFileWriterData x3d;
  QmXTBridgeModelFileWriterData xtBridge;
  QmXtModelFileWriterData xt;
  // The calls go through a pointer to the common base, so the index has to come from the object
  // itself. The plain block and the AI block both answer 0.
  const struct {
    const QmWriterData* block;
    int32_t format;
  } cases[] = {{&plain, 0}, {&ai, 0},         {&fbx, 51},  {&gltf, 49}, {&obj, 38}, {&threeMf, 45},
               {&igs, 9},   {&jt, 20},        {&qif, 56},  {&sat, 15},  {&step, 18}, {&u3d, 33},
               {&wrl, 13},  {&x3d, 42},       {&xtBridge, 44}, {&xt, 6}};
  for (const auto& c : cases) EXPECT_EQ(c.block->GetFormatIndex(), c.format);
  (void)prc;
}

TEST(QmWriterOptionBlocks, MeshWriterOptions) {
  QmGltfModelFileWriterData gltf;
  QmFbxModelFileWriterData fbx;
  QmObjModelFileWriterData obj;
  QmAIModelFileWriterData ai;
  // A braced list in a range-for needs one element type, so the three derived addresses are cast
  // to the base pointer that &ai already has.
  for (QmAIModelFileWriterData* block : {static_cast<QmAIModelFileWriterData*>(&gltf),
                                         static_cast<QmAIModelFileWriterData*>(&fbx),
                                         static_cast<QmAIModelFileWriterData*>(&obj), &ai}) {
    EXPECT_FALSE(block->GetFirstFlag());
    EXPECT_FALSE(block->GetSecondFlag());
    EXPECT_FALSE(block->GetFormatFlag());
    block->SetFirstFlag(true);
    block->SetSecondFlag(true);
    block->SetTextOption(TString("binary"));
    EXPECT_TRUE(block->GetFirstFlag());
    EXPECT_TRUE(block->GetSecondFlag());
    EXPECT_TRUE(block->GetTextOption() == "binary");
  }
  // The flag is set on one block only. The fbx block staying false shows that it belongs to the
  // object and is not shared between formats.
  gltf.m_bFormatFlag = true;
  EXPECT_TRUE(gltf.GetFormatFlag());
  EXPECT_FALSE(fbx.GetFormatFlag());
  // A copy of a mesh writer's block keeps its own options.
  QmGltfModelFileWriterData copy(gltf);
  EXPECT_TRUE(copy.GetFormatFlag());
  EXPECT_TRUE(copy.GetTextOption() == "binary");
  // The angle is compared with the source's value and not with a fixed number, so the check holds
  // whatever the default is.
  EXPECT_EQ(copy.m_oTessellation.m_dAngle, gltf.m_oTessellation.m_dAngle);
}

}  // namespace
