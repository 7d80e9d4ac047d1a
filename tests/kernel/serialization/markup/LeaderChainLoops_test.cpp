// Leader chains a caller built that come back to one of their leaders (a
// leader that is its own next leader, two leaders naming each other, a
// chain whose tail loops): every write ends, refused with a status, on the
// road of a PRC markup, of a native record and of a whole file, and a
// whole file refused leaves no file behind.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "MarkupFileSupport.h"
#include "MarkupTestSupport.h"
#include "QmSampleAssembly.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderChain.h"
#include "markup/QmMarkupText.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPRCStream.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "view/QmAnnotationItem.h"

namespace {

class LeaderChainLoopsTest : public gfxtest::SessionTest {};

// The leaders of a loop, their first one in the markup's leaders. The
// loop's counted pointers keep each other alive: Open cuts them when the
// test is done.
struct Loop {
  const char* what;
  std::vector<QmCstPtr<QmMarkupLeader>> leaders;
  void Open() {
    for (auto& l : leaders) l->m_pNextLeader = nullptr;
  }
};

// Leaders l0..l(n-1) in a row, the last one's next leader at back.
Loop MakeLoop(const char* what, uint32_t count, uint32_t back) {
  Loop loop{what, {}};
  for (uint32_t i = 0; i < count; ++i) loop.leaders.emplace_back(new QmMarkupLeader);
  for (uint32_t i = 0; i + 1 < count; ++i) loop.leaders[i]->m_pNextLeader = loop.leaders[i + 1];
  loop.leaders[count - 1]->m_pNextLeader = loop.leaders[back];
  return loop;
}

std::vector<Loop> Loops() {
  return {MakeLoop("its own next leader", 1, 0), MakeLoop("two naming each other", 2, 0),
          MakeLoop("a tail that loops", 3, 1)};
}

QmMarkupText* NoteOn(const Loop& loop) {
  auto* text = new QmMarkupText;
  text->m_aLines = {QmString(u"loop")};
  text->m_aLeaders.Append(loop.leaders[0].Get());
  return text;
}

TEST_F(LeaderChainLoopsTest, TheChainIsCollectedOnceAndALoopIsToldApart) {
  for (Loop loop : Loops()) {
    SCOPED_TRACE(loop.what);
    std::vector<QmMarkupLeader*> chain;
    EXPECT_FALSE(QmMarkupLeaderChain::Collect(loop.leaders[0].Get(), chain));
    EXPECT_EQ(chain.size(), loop.leaders.size());
    loop.Open();
    EXPECT_TRUE(QmMarkupLeaderChain::Collect(loop.leaders[0].Get(), chain));
    EXPECT_EQ(chain.size(), 1u);
  }
  std::vector<QmMarkupLeader*> chain{nullptr};
  EXPECT_TRUE(QmMarkupLeaderChain::Collect(nullptr, chain));
  EXPECT_TRUE(chain.empty());
}

TEST_F(LeaderChainLoopsTest, RecordWritesAreRefused) {
  struct Road {
    const char* what;
    uint32_t version;
    bool prc;
  };
  for (const Road road : {Road{"PRC markup", 8137, true}, Road{"native record", 6299, false}}) {
    for (Loop loop : Loops()) {
      SCOPED_TRACE(std::string(road.what) + ", " + loop.what);
      QmCstPtr<QmMarkup> note(NoteOn(loop));
      QmSerializationHelper writeData(road.version);
      gfxtest::Write(writeData, [&](QmSerialization& s) {
        if (road.prc) {
          QmMarkupPRCStream::PrepareSerializationPRC(*note, s);
          EXPECT_TRUE(s.HasError());
          EXPECT_EQ(QmMarkupPRCStream::SerializePRC(*note, s), 0u);
        } else {
          QmMarkupNativeStream::Prepare(*note, s);
          EXPECT_TRUE(s.HasError());
          EXPECT_EQ(QmMarkupNativeStream::Write(*note, s), 0u);
        }
        EXPECT_TRUE(s.HasError());
      });
      loop.Open();
    }
  }
}

TEST_F(LeaderChainLoopsTest, AWholeFileIsRefusedAndLeavesNoFile) {
  ScratchDirectory scratch("leader_chain_loops");
  for (Loop loop : Loops()) {
    SCOPED_TRACE(loop.what);
    const QmSampleAssembly sample = BuildSampleAssembly();
    auto* item = new QmAnnotationItem;
    item->m_pMarkup = NoteOn(loop);
    sample.m_pBlockPart->AddAnnotationEntity(item);
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmSerializationHelper data(8137);
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    const std::string path = scratch.File("loop.prc");
    Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
    EXPECT_NE(QmWriteModelFilePRC(model, writerData), 0);
    EXPECT_FALSE(std::ifstream(path).good());
    loop.Open();
  }
}

}  // namespace
