// Long chains of occurrences through a PRC file: occurrences that each take
// the next one as prototype, and occurrences that each hold the next one as
// their only son. The file is written and read back whole; the read links
// each chain in about linear time (a walk of the rest of the chain for each
// occurrence made such files of a few hundred kilobytes take minutes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "base/TString.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"

namespace {

// Long enough that a walk of the rest of the chain for each occurrence
// takes many seconds.
constexpr uint32_t kChainLength = 10000;

enum class Link { kPrototype, kSon };

class PrcLongOccurrenceChainsTest : public prctest::StartedKernelTest {
 protected:
  // The chain of kChainLength occurrences, each with product information
  // of its own, the first one the model's root; built from the first one
  // on, so that each link is made to an occurrence without links yet.
  static void BuildChain(QmModelFile& model, Link link, std::vector<QmCstPtr<QmProductOccurrence>>& chain) {
    for (uint32_t i = 0; i < kChainLength; ++i) {
      QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
      o->SetNameW(i == 0 ? u"first" : i + 1 == kChainLength ? u"last" : u"link");
      o->SetProductInformation(new QmProductInformationGeneric);
      if (!chain.empty()) {
        if (link == Link::kPrototype)
          chain.back()->SetPrototype(o.Get());
        else
          ASSERT_EQ(chain.back()->AddChild(o.Get()), 0u);
      }
      chain.push_back(o);
    }
    model.AddRootOccurrence(chain.front().Get(), true);
  }

  int32_t WriteAndRead(QmModelFile& model, QmModelFile& read) {
    QmSerializationHelper data;
    std::vector<uint8_t> bytes;
    if (const int32_t status = prctest::WriteModelToBytes(model, data, bytes); status != 0) return status;
    m_oScratch.WriteFile("chain.prc", std::string(bytes.begin(), bytes.end()));
    return prctest::LoadModelFile(m_oScratch.File("chain.prc"), read);
  }

  ScratchDirectory m_oScratch{"prclongchains"};
};

// The next occurrence along the chain, or null at its end.
QmProductOccurrence* Next(QmProductOccurrence* o, Link link) {
  if (link == Link::kPrototype) return o->GetPrototype();
  return o->GetChildren().GetCount() == 1 ? o->GetChildren().GetAt(0) : nullptr;
}

}  // namespace

TEST_F(PrcLongOccurrenceChainsTest, AChainReadsBackWhole) {
  const struct {
    const char* what;
    Link link;
  } cases[] = {
      {"a chain of prototypes", Link::kPrototype},
      {"a chain of sons", Link::kSon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QmCstPtr<QmProductOccurrence>> chain;
    QmModelFile model;
    BuildChain(model, c.link, chain);
    QmModelFile read;
    ASSERT_EQ(WriteAndRead(model, read), 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    QmProductOccurrence* o = read.GetRootOccurrences().GetAt(0);
    EXPECT_EQ(prctest::Utf8(o->GetName()), "first");
    uint32_t length = 1;
    for (QmProductOccurrence* next = Next(o, c.link); next != nullptr && length <= kChainLength;
         next = Next(next, c.link)) {
      ++length;
      o = next;
    }
    EXPECT_EQ(length, kChainLength);
    EXPECT_EQ(prctest::Utf8(o->GetName()), "last");
    EXPECT_NE(o->GetProductInformation(), nullptr);
  }
}
