// Models written by the PRC export and read back by the built-in reader
// keep the bodies of their B-rep models: the sample assembly and the corpus
// files with plain bodies, read, written and read again, give the same
// topology and geometry item by item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "base/TPrintFunctions.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"
#include "topology/QmBrepData.h"

namespace {

class TopologyPRCExportTest : public prctest::StartedKernelTest {
 protected:
  static int32_t WriteToMemory(QmModelFile& model, std::vector<uint8_t>& bytes) {
    QmSerializationHelper data;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    const int32_t status = QmWriteModelFilePRC(model, writerData);
    bytes = writerData.m_aBytes;
    return status;
  }

  // Without product tessellation: the bodies come back as written.
  int32_t Load(const std::string& path, QmModelFile& model) {
    prctest::UntessellatedReadParameters parameters;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(path.c_str(), info.m_oFileName);
    return PrcLoad(info, model);
  }

  int32_t LoadBytes(const std::vector<uint8_t>& bytes, QmModelFile& model) {
    m_oScratch.WriteFile("model.prc", std::string(bytes.begin(), bytes.end()));
    return Load(m_oScratch.File("model.prc"), model);
  }

  ScratchDirectory m_oScratch{"topoexport"};
};

// The description of every B-rep model's body, occurrences depth first;
// "none" for a model without body.
std::vector<std::string> Bodies(QmModelFile& model) {
  std::vector<std::string> out;
  std::vector<QmProductOccurrence*> pending;
  for (uint32_t r = model.GetRootOccurrences().GetCount(); r-- > 0;)
    pending.push_back(model.GetRootOccurrences().GetAt(r));
  while (!pending.empty()) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    if (const QmPartDefinition* part = o->GetPartDefinition())
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (!item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) continue;
        QmBrepData* body = static_cast<QmBrepModel*>(item)->GetBrepData();
        out.push_back(body != nullptr ? topoprc::Describe(*body) : "none");
      }
    for (uint32_t c = o->GetChildren().GetCount(); c-- > 0;) pending.push_back(o->GetChildren().GetAt(c));
  }
  return out;
}

}  // namespace

TEST_F(TopologyPRCExportTest, TheSampleAssemblyKeepsItsBodies) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(model, bytes), 0);
  // Taken after the write: contexts whose values were never set receive
  // them from the model's settings when they are first written.
  const std::vector<std::string> before = Bodies(model);
  ASSERT_FALSE(before.empty());
  QmModelFile read;
  ASSERT_EQ(LoadBytes(bytes, read), 0);
  EXPECT_EQ(Bodies(read), before);
}

TEST_F(TopologyPRCExportTest, CorpusBodiesSurviveAWriteAndARead) {
  const std::string corpus = std::string(QM_TEST_DATA_DIR) + "/prc/";
  for (const char* name : {"cylinder_disk.prc", "groups_nested.prc", "sphere_nurbs.prc", "patch_bezier_plain.prc"}) {
    SCOPED_TRACE(name);
    QmModelFile original;
    ASSERT_EQ(Load(corpus + name, original), 0);
    const std::vector<std::string> before = Bodies(original);
    ASSERT_FALSE(before.empty());
    for (const std::string& body : before) EXPECT_NE(body, "none");
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteToMemory(original, bytes), 0);
    QmModelFile read;
    ASSERT_EQ(LoadBytes(bytes, read), 0);
    EXPECT_EQ(Bodies(read), before);
  }
}
