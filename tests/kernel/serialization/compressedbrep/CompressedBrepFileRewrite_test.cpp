// Corpus files loaded, written again with their B-rep bodies compressed
// and loaded once more: every body comes back, with its faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/serialization/StartedKernelTest.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

// Checks that models survive being saved with compressed B-rep bodies, by comparing face counts
// before and after. Each corpus file is loaded, written to memory with compression switched on,
// stored in a scratch directory and loaded into a second model. BodyFaces turns each model into a
// list of face counts in a fixed order, so the two lists can be compared directly.
class CompressedBrepFileRewrite : public prctest::StartedKernelTest {
 protected:
  static int32_t WriteCompressed(QmModelFile& model, std::vector<uint8_t>& bytes) {
    QmSerializationHelper data;
    data.GetOptions().SetBrepCompressed(true);
    return prctest::WriteModelToBytes(model, data, bytes);
  }
  static int32_t Load(const std::string& path, QmModelFile& model) { return prctest::LoadModelFile(path, model); }
  ScratchDirectory m_oScratch{"brepcompressedrewrite"};
};

// The face count of every B-rep model's body, occurrences depth first.
std::vector<uint32_t> BodyFaces(QmModelFile& model) {
  std::vector<uint32_t> out;
  std::vector<QmProductOccurrence*> pending;
  // The stack hands back the last entry first, so roots are pushed in reverse to be visited in
  // order: for A and B, B is pushed first and A popped first. Testing before decrementing keeps
  // the unsigned index from wrapping and skips an empty list.
  for (uint32_t r = model.GetRootOccurrences().GetCount(); r-- > 0;)
    pending.push_back(model.GetRootOccurrences().GetAt(r));
  while (!pending.empty()) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    // An occurrence may have no part; its children are still visited below.
    if (const QmPartDefinition* part = o->GetPartDefinition())
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        if (!item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) continue;
        QmBrepData* body = static_cast<QmBrepModel*>(item)->GetBrepData();
        QmTArray<QmFace*> faces;
        // A model without a body still adds an entry, 0, so a body lost in rewriting changes the
        // list instead of shortening it.
        if (body != nullptr) body->GetFaces(faces, nullptr);
        out.push_back(faces.m_uiCount);
      }
    for (uint32_t c = o->GetChildren().GetCount(); c-- > 0;) pending.push_back(o->GetChildren().GetAt(c));
  }
  return out;
}

TEST_F(CompressedBrepFileRewrite, EveryBodyComesBackFromAFileWrittenCompressed) {
  const std::string corpus = std::string(QM_TEST_DATA_DIR) + "/prc/";
  const struct {
    const char* name;
    size_t bodies;
  } files[] = {{"cylinder_disk.prc", 2}, {"sphere_nurbs.prc", 4}, {"graph_surface.prc", 64}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    QmModelFile original;
    ASSERT_EQ(Load(corpus + f.name, original), 0);
    const std::vector<uint32_t> before = BodyFaces(original);
    // The known count guards the final comparison, which two empty lists would also pass.
    ASSERT_EQ(before.size(), f.bodies);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteCompressed(original, bytes), 0);
    // Building the string from the iterators keeps zero bytes, where a C string would end at the
    // first one.
    m_oScratch.WriteFile("model.prc", std::string(bytes.begin(), bytes.end()));
    QmModelFile read;
    ASSERT_EQ(Load(m_oScratch.File("model.prc"), read), 0);
    // Equality covers the number of bodies, their order and the faces of each.
    EXPECT_EQ(BodyFaces(read), before);
  }
}

}  // namespace
