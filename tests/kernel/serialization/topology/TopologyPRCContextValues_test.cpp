// A topology context written before its granularity and smallest face
// thickness were set takes them from the product information of the first
// root occurrence of the file structure being written, else from the
// writer's model file, else from the defaults: granularity from setting 16
// and thickness from setting 1, both divided by the context's scale.
#include <gtest/gtest.h>

#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

class TopologyPRCContextValuesTest : public prctest::StartedKernelTest {};

QmProductInformationGeneric* Information(double setting1, double setting16) {
  auto* information = new QmProductInformationGeneric;
  information->SetSetting1(setting1);
  information->SetSetting16(setting16);
  information->SetDefined(kQmProductKeySetting1, true);
  information->SetDefined(kQmProductKeySetting16, true);
  return information;
}

}  // namespace

TEST_F(TopologyPRCContextValuesTest, UnsetValuesComeFromTheStructureThenTheModelFileThenTheDefaults) {
  enum class Root { None, WithInformation, WithoutInformation };
  const struct {
    const char* name;
    bool structure;
    Root root;
    bool modelFile;
    double granularity;  // before the scale
    double thickness;
  } cases[] = {
      {"no structure, no model file", false, Root::None, false, 0.001, 0.001},
      {"model file only", false, Root::None, true, 0.04, 0.3},
      {"structure without root", true, Root::None, true, 0.04, 0.3},
      {"root without information", true, Root::WithoutInformation, true, 0.04, 0.3},
      {"root with information", true, Root::WithInformation, true, 0.06, 0.5},
      {"root with information, no model file", true, Root::WithInformation, false, 0.06, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmTopoContext& context = *cube->GetTopoContext();
    context.m_ucTolerancesSet = 0;
    context.m_dScale = 2.0;
    context.m_dTolerance = 0.007;

    QmCstPtr<QmModelFile> modelFile;
    if (c.modelFile) modelFile = new QmModelFile(nullptr, QmString(u"m"), 0.3, 1e-6, 1.0, 1.0, 0.04, 10000.0, 3);
    QmCstPtr<QmFileStructure> structure;
    if (c.structure) {
      structure = new QmFileStructure;
      if (c.root != Root::None) {
        QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
        // An information that applies to the occurrence, not the structure's
        // own one, is what counts.
        if (c.root == Root::WithInformation) root->SetProductInformation(Information(0.5, 0.06));
        structure->GetRootOccurrences().Append(root.Get());
      }
    }

    QmSerializationHelper top;
    QmSerializationHelper* data = structure ? top.MakeFileStructureWriteData(structure.Get(), 0) : &top;
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.SetRoot(modelFile.Get());
    writer.SetFileWriteData(data);
    cube->PrepareSerializationPRC(writer);
    data->GetContextHelper().SerializeGeometry(writer);
    writer.Flush();

    EXPECT_TRUE(context.AreTolerancesSet());
    EXPECT_DOUBLE_EQ(context.GetGranularity(), c.granularity / 2.0);
    EXPECT_DOUBLE_EQ(context.GetSmallestFaceThickness(), c.thickness / 2.0);
    EXPECT_EQ(context.GetTolerance(), 0.007);
    EXPECT_EQ(context.GetScale(), 2.0);
  }
}
