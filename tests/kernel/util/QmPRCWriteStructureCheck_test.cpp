// The PRC write structure check: models our writer writes pass; broken
// trees are named by the kind at fault.
#include "util/QmPRCWriteStructureCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"
#include "view/QmView.h"

namespace {

class QmPRCWriteStructureCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    g_PrintFunctions = m_saved;
  }

  static int32_t Load(const std::string& path, QmModelFile& model) {
    QmInfoLoadFile info;
    info.m_oFileName = QmString(path.c_str());
    return PrcLoad(info, model);
  }

  // The model as our writer writes it and reads it back.
  int32_t WriteAndRead(QmModelFile& source, QmModelFile& back) {
    QmSerializationHelper data;
    std::vector<uint8_t> bytes;
    if (const int32_t status = prctest::WriteModelToBytes(source, data, bytes); status != 0) return status;
    m_scratch.WriteFile("written.prc", std::string(bytes.begin(), bytes.end()));
    return Load(m_scratch.File("written.prc"), back);
  }

  TPrintFunctions m_saved;
  ScratchDirectory m_scratch{"writestructurecheck"};
};

// The sample assembly in a model of one file structure, every item with a
// graphics block.
void SampleModel(QmModelFile& model, QmSampleAssembly& sample) {
  sample = BuildSampleAssembly();
  for (QmPartDefinition* part : {sample.m_pBlockPart.Get(), sample.m_pColumnPart.Get()})
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
      part->m_aRepresentationItems.GetAt(i)->SetGraphics(new QmGraphics);
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  structure->GetRootOccurrences().Append(sample.m_pRoot.Get());
  model.GetFileStructures().Append(structure.Get());
}

TEST_F(QmPRCWriteStructureCheck, ModelsOurWriterWritesPass) {
  QmModelFile model;
  QmSampleAssembly sample;
  SampleModel(model, sample);
  EXPECT_EQ(CheckModelFileForPRCWrite(model), 0u);
  QmModelFile back;
  ASSERT_EQ(WriteAndRead(model, back), 0);
  EXPECT_EQ(CheckModelFileForPRCWrite(back), 0u);

  for (const char* file : {"groups_nested.prc", "colours_transparency.prc", "labels_text.prc", "supp_curves.prc",
                           "mesh_triangles.prc", "cylinder_disk.prc", "sphere_analytic.prc"}) {
    SCOPED_TRACE(file);
    QmModelFile corpus;
    ASSERT_EQ(Load(std::string(QM_TEST_DATA_DIR) + "/prc/" + file, corpus), 0);
    QmModelFile rewritten;
    ASSERT_EQ(WriteAndRead(corpus, rewritten), 0);
    EXPECT_EQ(CheckModelFileForPRCWrite(rewritten), 0u);
  }
}

QmRepresentationItem* FirstItem(QmPartDefinition& part) { return part.m_aRepresentationItems.GetAt(0); }

void Refer(QmProductOccurrence& from, QmPRCAllBase* target) {
  from.AddEntityReference(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(target)));
}

TEST_F(QmPRCWriteStructureCheck, BrokenModelsAreNamedByTheKindAtFault) {
  struct Case {
    const char* what;
    // Breaks the model; the returned step mends what would otherwise leak.
    std::function<std::function<void()>(QmModelFile&, QmSampleAssembly&)> breakIt;
    uint32_t status;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"a valid reference to an occurrence below",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pRoot, s.m_pColumnB.Get());
         Refer(*s.m_pColumnA, FirstItem(*s.m_pColumnPart));
         return nothing;
       },
       0},
      {"product definitions left",
       [&](QmModelFile& m, QmSampleAssembly&) {
         m.AddProductDefinition(QmCstPtr<QmProductDefinition>(new QmProductDefinition).Get());
         return nothing;
       },
       1000047},
      {"roots without file structures",
       [&](QmModelFile& m, QmSampleAssembly&) {
         m.GetFileStructures().Clear();
         return nothing;
       },
       1000047},
      {"a root with a prototype",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pRoot->SetPrototype(s.m_pLid.Get());
         return std::function<void()>([&s] { s.m_pRoot->SetPrototype(nullptr); });
       },
       1000047},
      {"a file structure without roots",
       [&](QmModelFile& m, QmSampleAssembly&) {
         m.GetFileStructures().Append(QmCstPtr<QmFileStructure>(new QmFileStructure).Get());
         return nothing;
       },
       1000904},
      {"an occurrence reached from two file structures",
       [&](QmModelFile& m, QmSampleAssembly& s) {
         QmCstPtr<QmFileStructure> second(new QmFileStructure);
         second->GetRootOccurrences().Append(s.m_pColumnPair.Get());
         m.GetFileStructures().Append(second.Get());
         return nothing;
       },
       1000904},
      {"a cycle of sons",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pColumnA->m_aChildren.Append(s.m_pColumnPair.Get());
         return std::function<void()>([&s] { s.m_pColumnA->m_aChildren.Clear(); });
       },
       1000904},
      {"one item in two parts",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pColumnPart->m_aRepresentationItems.Append(FirstItem(*s.m_pBlockPart));
         return nothing;
       },
       1000902},
      {"one item twice in a part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pBlockPart->m_aRepresentationItems.Append(FirstItem(*s.m_pBlockPart));
         return nothing;
       },
       1000902},
      {"a set holding itself",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmSet> set(new QmSet);
         set->SetGraphics(new QmGraphics);
         set->m_aItems.Append(set.Get());
         s.m_pBlockPart->m_aRepresentationItems.Append(set.Get());
         QmSet* raw = set.Get();
         return std::function<void()>([raw] { raw->m_aItems.Clear(); });
       },
       1000902},
      {"an item without graphics",
       [&](QmModelFile&, QmSampleAssembly& s) {
         FirstItem(*s.m_pColumnPart)->SetGraphics(nullptr);
         return nothing;
       },
       1000065},
      {"a reference to an item of another part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pBasePlate, FirstItem(*s.m_pColumnPart));
         return nothing;
       },
       1000903},
      {"a reference to an item without a part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pBasePlate, QmCstPtr<QmBrepModel>(new QmBrepModel).Get());
         return nothing;
       },
       1000903},
      {"a reference to an occurrence out of reach",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pBasePlate, s.m_pLid.Get());
         return nothing;
       },
       1000903},
      {"a missing view of a part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pColumnPart->m_aViews.Append(static_cast<QmView*>(nullptr));
         return nothing;
       },
       1000079},
      {"a missing view of an occurrence",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pLid->m_aViews.Append(static_cast<QmView*>(nullptr));
         return nothing;
       },
       1000079},
      {"a dangling reference",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pLid, nullptr);
         return nothing;
       },
       1000903},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmModelFile model;
    QmSampleAssembly sample;
    SampleModel(model, sample);
    const std::function<void()> mend = c.breakIt(model, sample);
    EXPECT_EQ(CheckModelFileForPRCWrite(model), c.status);
    mend();
    model.RemoveAllRootOccurrences();
  }
}

}  // namespace
