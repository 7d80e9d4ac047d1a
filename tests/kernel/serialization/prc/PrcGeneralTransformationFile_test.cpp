// A general transformation written in a whole PRC file, as an occurrence's
// location or as a coordinate system item of a part: the file's schema
// describes its type (sixteen doubles from version 7331), which lets a
// reader of the minimal version for read pass over them, so that version
// stays 7094; the matrix comes back on reading. A Cartesian transformation
// describes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgSchema.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmCoordinateSystem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"

namespace {

// A matrix with a shear: no Cartesian transformation gives it.
QmMatrix Sheared() {
  QmMatrix m;
  m[4] = 0.5;   // x grows with y
  m[12] = 3.0;  // translation
  m[13] = -2.0;
  return m;
}

enum class Where { Location, CoordinateSystem };

struct Case {
  const char* what;
  Where where;
  bool general;
};

// One structure: the root holds a part and a child placed by the location.
struct Model {
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root{new QmProductOccurrence};

  explicit Model(const Case& c) {
    QmCstPtr<QmTransformation3d> t;
    if (c.general)
      t = new QmGeneralTransformation3d(Sheared());
    else
      t = new QmCartesianTransformation3d(QmgAxis2Placement(), false, 2.0);
    root->SetNameW(u"Root");
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    QmCstPtr<QmProductOccurrence> child(new QmProductOccurrence);
    child->SetNameW(u"Child");
    if (c.where == Where::Location) {
      child->SetLocation(t.Get());
    } else {
      QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
      cs->SetTransformation(t.Get());
      part->AddRepresentationItem(cs.Get());
    }
    root->SetPartDefinition(part.Get());
    root->AddChild(child.Get());
    model.SetNameW(u"Placed");
    model.AddRootOccurrence(root.Get(), true);
    model.GetFileStructures().Append(new QmFileStructure(root));
  }
};

class PrcGeneralTransformationFileTest : public prctest::StartedKernelTest {
 protected:
  std::string Write(QmModelFile& model) {
    QmSerializationHelper data;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    const std::string path = m_oScratch.File("placed.prc");
    Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    return path;
  }

  ScratchDirectory m_oScratch{"prcgeneraltransformation"};
};

TEST_F(PrcGeneralTransformationFileTest, SchemaDescribesTheMatrix) {
  const Case cases[] = {
      {"general location", Where::Location, true},
      {"general coordinate system", Where::CoordinateSystem, true},
      {"Cartesian location", Where::Location, false},
      {"Cartesian coordinate system", Where::CoordinateSystem, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model built(c);
    const std::string path = Write(built.model);
    const std::string content = ScratchDirectory::ReadFile(path);
    const std::vector<uint8_t> bytes(content.begin(), content.end());

    // The header and the schema at the head of the structure's globals.
    QmDeserializationHelper data;
    QmDeserialization r(bytes.data(), bytes.size(), false);
    ASSERT_EQ(r.ReadHeader(&data, nullptr), 1);
    ASSERT_EQ(r.ReadModelFileHeader(), 1);
    EXPECT_EQ(data.GetMinimalVersion(), 7094u);
    QmDeserializationHelper* structure = data.GetFileStructureReadData(0);
    ASSERT_NE(structure, nullptr);
    ASSERT_GE(structure->GetFileStructureInfo().m_aSectionOffsets.size(), 2u);
    ASSERT_TRUE(r.GetStream()->Seek(structure->GetFileStructureInfo().m_aSectionOffsets[1]));
    r.SetFileReadData(structure);
    ASSERT_EQ(r.ReadSchemaSection(), 1);
    QmgSchemaDescription* entry = QmgSchema::FindTypeEntry(&structure->GetSchema(), 207);
    if (!c.general) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->GetTokens(), (std::vector<uint32_t>{19, 39, 1, 20, 7331, 15, 26, 16, 1, 21, 21}));
    }

    // Read back, the transformation keeps its kind and its values.
    QmModelFile read;
    QmInfoLoadFile info;
    Utf8ToQmString(path.c_str(), info.m_oFileName);
    ASSERT_EQ(PrcLoad(info, read), 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
    const QmTransformation3d* t = nullptr;
    if (c.where == Where::Location) {
      ASSERT_EQ(root->GetChildren().GetCount(), 1u);
      t = root->GetChildren().GetAt(0)->GetLocation();
    } else {
      ASSERT_NE(root->GetPartDefinition(), nullptr);
      ASSERT_EQ(root->GetPartDefinition()->m_aRepresentationItems.GetCount(), 1u);
      auto* cs = dynamic_cast<QmCoordinateSystem*>(root->GetPartDefinition()->m_aRepresentationItems.GetAt(0));
      ASSERT_NE(cs, nullptr);
      t = cs->GetTransformation().Get();
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPRCType(), c.general ? 207u : 202u);
    QmMatrix m;
    ASSERT_EQ(t->GetMatrix(m), 0);
    if (c.general) {
      for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], Sheared()[k]) << k;
    } else {
      EXPECT_EQ(t->GetMaxScale(), 2.0);
    }
  }
}

}  // namespace
