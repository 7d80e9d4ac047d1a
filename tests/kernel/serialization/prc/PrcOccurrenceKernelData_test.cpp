// The kernel's own fields of product occurrences and part definitions in
// PRC files: product information, drafting standard, cameras, mechanisms,
// scene display parameters, flag bits and layers of an occurrence, the
// native entities and the product tessellation settings of a part
// definition, written by the export and read back by the built-in reader,
// at the kernel versions that gate them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../CorpusFiles.h"
#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "base/QmStatusText.h"
#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "graphic/QmCamera.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmLayer.h"
#include "graphic/QmLight.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmSpotLight.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "normes/QmNorme.h"
#include "product/QmFilter.h"
#include "product/QmPartDefinition.h"
#include "product/QmPlacementInformation.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmPublication.h"
#include "product/QmPublicationSet.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmPoint.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPRCIdentifier.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/tessellation/QmProductTessellationRecord.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"
#include "tessellation/QmProductTessellation.h"
#include "view/QmView.h"

namespace {

using zrvq::mechanism::assembly::QmConnection;
using zrvq::mechanism::assembly::QmFlexibility;

class PrcOccurrenceKernelDataTest : public prctest::StartedKernelTest {
 protected:
  int32_t Write(QmModelFile& model, std::vector<uint8_t>& bytes, uint32_t version, uint32_t kernelVersion) {
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = version;
    data.GetOptions().m_uiKernelVersion = kernelVersion;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    const int32_t status = QmWriteModelFilePRC(model, writerData);
    bytes = writerData.m_aBytes;
    return status;
  }

  // With tessellate false the read makes no product tessellation of its
  // own, so that a part keeps the one the file gives it.
  int32_t Load(const std::vector<uint8_t>& bytes, QmModelFile& model, bool tessellate = true) {
    m_oScratch.WriteFile("model.prc", std::string(bytes.begin(), bytes.end()));
    // The kernel's user data blocks are parsed.
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;
    if (!tessellate) prctest::SwitchOffProductTessellation(parameters);
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File("model.prc").c_str(), info.m_oFileName);
    return PrcLoad(info, model);
  }

  // Writes the model at the versions and reads the bytes back into read.
  void RoundTrip(QmModelFile& model, uint32_t version, uint32_t kernelVersion, QmModelFile& read) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Write(model, bytes, version, kernelVersion), 0);
    ASSERT_EQ(Load(bytes, read), 0);
  }

  // A refused write answers its status with a text, hands back no bytes
  // and, written into a file, leaves none at the path.
  void ExpectRefused(QmModelFile& model, uint32_t version, uint32_t kernelVersion, int32_t status) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(Write(model, bytes, version, kernelVersion), status);
    EXPECT_TRUE(bytes.empty());
    EXPECT_STRNE(QmStatusText(status), "Unknown status");
    const std::string path = m_oScratch.File("refused.prc");
    std::filesystem::remove(path);
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = version;
    data.GetOptions().m_uiKernelVersion = kernelVersion;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), status);
    EXPECT_FALSE(std::filesystem::exists(path));
  }

  ScratchDirectory m_oScratch{"prcoccurrencekerneldata"};
};

using prctest::Utf8;
std::string Utf8(const QmString& text) { return prctest::Utf8(text.GetText()); }

// The "walls" layer as the tests build it: number 12, integer -5, text
// "text", two members of which the one at nullMember is null.
void ExpectWallsLayer(const QmLayer& layer, uint32_t nullMember) {
  EXPECT_EQ(Utf8(layer.GetName()), "walls");
  EXPECT_EQ(layer.m_uiLayerNumber, 12u);
  EXPECT_EQ(layer.m_iIntegerProperty, -5);
  EXPECT_EQ(layer.m_sTextProperty, "text");
  ASSERT_EQ(layer.GetMemberCount(), 2u);
  EXPECT_EQ(layer.GetMember(nullMember), nullptr);
  EXPECT_NE(layer.GetMember(1 - nullMember), nullptr);
}

// Every kernel field set on the sample's root occurrence (and native
// entities on a part), so that each one's loss or misplacement shows.
struct Decorated {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  QmCstPtr<QmCamera> camera{new QmCamera()};

  Decorated() {
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmProductOccurrence& root = *sample.m_pRoot;
    QmProductInformation* information = CreateProductInformationForFormat(3);
    information->SetThirdName(QmString(u"kept in the record"));
    root.SetProductInformation(information);
    root.m_sLoadState.m_iSecondLevel = 7;
    root.m_sLoadState.m_uiFlags |= (1u << 10) | (1u << 12) | (1u << 13) | (1u << 8) | (1u << 15) | (1u << 17);

    auto* standard = new QmNorme();
    standard->m_sName = QmString(u"drafting");
    root.SetDraftingStandard(standard);

    camera->m_adPosition[0] = 10.0;
    camera->m_dZoomFactor = 2.5;
    root.AddCamera(camera.Get());

    auto* connection = new QmConnection();
    connection->m_iValue = -3;
    connection->SetName(QmString(u"joint"));
    root.AddAssemblyPlacement(connection);
    root.AddAssemblyPlacement(new QmFlexibility());

    auto* scene = new QmSceneDisplayParameters();
    scene->m_bIsActive = true;
    scene->AddLight(new QmLight());
    root.AddSceneDisplayParameters(scene);

    auto* layer = new QmLayer(QmString(u"walls"), 12, nullptr);
    layer->m_iIntegerProperty = -5;
    layer->m_sTextProperty = "text";
    layer->AddMember(QmCstPtr<QmStepEntityReference>(
        new QmStepEntityReference(sample.m_pColumnPart->m_aRepresentationItems.GetAt(0))));
    layer->m_apMembers.Append(static_cast<QmStepEntityReference*>(nullptr));
    root.AddLayer(layer);

    auto* history = new QmFeatureBasedEntity();
    history->SetNameW(u"history");
    root.AddFeatureBasedEntity(history);

    auto* native = new QmPoint();
    native->SetName(QmString(u"native"));
    sample.m_pBlockPart->m_aItemCompanions.Append(native);
  }
};

TEST_F(PrcOccurrenceKernelDataTest, EveryKernelFieldOfAnOccurrenceComesBack) {
  Decorated built;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Write(built.model, bytes, 0, 0), 0);
  QmModelFile read;
  ASSERT_EQ(Load(bytes, read), 0);
  ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
  QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);

  const QmProductInformation* information = root.GetProductInformation();
  ASSERT_NE(information, nullptr);
  EXPECT_EQ(information->GetFormatIndex(), 3) << "the class of the record, not a generic one";
  EXPECT_EQ(Utf8(information->GetThirdName()), "kept in the record");
  EXPECT_EQ(root.m_sLoadState.m_iSecondLevel, 7);

  const uint32_t flags = root.m_sLoadState.m_uiFlags;
  for (uint32_t bit : {8u, 10u, 12u, 13u, 15u}) EXPECT_NE(flags & (1u << bit), 0u) << bit;
  EXPECT_EQ(flags & (1u << 17), 0u) << "only the first bit of the exclusive group travels";

  ASSERT_NE(root.GetDraftingStandard(), nullptr);
  EXPECT_EQ(Utf8(root.GetDraftingStandard()->m_sName), "drafting");

  ASSERT_EQ(root.m_aCameras.GetCount(), 1u);
  EXPECT_EQ(root.m_aCameras.GetAt(0)->m_adPosition[0], 10.0);
  EXPECT_EQ(root.m_aCameras.GetAt(0)->m_dZoomFactor, 2.5);

  ASSERT_EQ(root.GetAssemblyPlacements().GetCount(), 2u);
  const auto* connection = dynamic_cast<const QmConnection*>(root.GetAssemblyPlacements().GetAt(0));
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->m_iValue, -3);
  EXPECT_EQ(Utf8(connection->GetName()), "joint");
  EXPECT_NE(dynamic_cast<const QmFlexibility*>(root.GetAssemblyPlacements().GetAt(1)), nullptr);

  ASSERT_EQ(root.GetSceneDisplayParameters().GetCount(), 1u);
  EXPECT_TRUE(root.GetSceneDisplayParameters().GetAt(0)->m_bIsActive);
  EXPECT_EQ(root.GetSceneDisplayParameters().GetAt(0)->GetLightCount(), 1u);

  ASSERT_EQ(root.GetFeatureBasedEntities().GetCount(), 1u);
  ASSERT_NE(root.GetFeatureBasedEntities().GetAt(0), nullptr);
  EXPECT_EQ(Utf8(root.GetFeatureBasedEntities().GetAt(0)->GetName()), "history");

  ASSERT_EQ(root.GetLayers().GetCount(), 1u);
  ExpectWallsLayer(*root.GetLayers().GetAt(0), 1);

  const QmPartDefinition* block = root.GetChildren().GetAt(0)->GetPartDefinition();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->m_aItemCompanions.GetCount(), 1u);
  ASSERT_NE(block->m_aItemCompanions.GetAt(0), nullptr);
  EXPECT_TRUE(block->m_aItemCompanions.GetAt(0)->IsKindOf(qm::ident::TypeOf<qm::ident::QmPoint>()));
  EXPECT_EQ(Utf8(block->m_aItemCompanions.GetAt(0)->GetName()), "native");
}

// A part's product tessellation job keeps its settings through a PRC file
// (request, flag bytes, options, level) from kernel version 23311; for an
// older kernel version, whose block has no field for them, the write is
// refused rather than answering success without them. A part without one
// reads back without one.
TEST_F(PrcOccurrenceKernelDataTest, PartProductTessellationSettingsComeBack) {
  for (const uint32_t kernelVersion : {23310u, 23311u}) {
    SCOPED_TRACE(kernelVersion);
    Decorated built;
    auto* job = new QmProductTessellation;
    QmTessellationSettings& settings = job->m_oSettings;
    settings.m_oParameters.m_dChordHeight = 0.125;
    settings.m_oParameters.m_dAngle = 12.5;
    settings.m_oParameters.m_dDivisor = 250.0;
    settings.m_oParameters.m_uiFlags = 0x41u;
    settings.m_oParameters.m_aucOptions[0] = 3;
    settings.m_oParameters.m_aucOptions[1] = 7;
    settings.m_usMode = 0x0101u;
    settings.m_uiOptions = 1;
    settings.m_iLevel = 5;
    built.sample.m_pBlockPart->SetProductTessellation(job);
    ASSERT_EQ(built.sample.m_pColumnPart->GetProductTessellation(), nullptr);
    std::vector<uint8_t> bytes;
    const int32_t written = Write(built.model, bytes, 0, kernelVersion);
    if (kernelVersion < QmProductTessellationRecord::kPartUserDataKernelVersion) {
      EXPECT_EQ(written, -2099);
      EXPECT_TRUE(bytes.empty());
      EXPECT_STRNE(QmStatusText(written), "Unknown status");
      continue;
    }
    ASSERT_EQ(written, 0);
    QmModelFile read;
    ASSERT_EQ(Load(bytes, read, false), 0);
    QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
    const QmPartDefinition* block = root.GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_NE(block, nullptr);
    const QmProductTessellation* back = block->GetProductTessellation();
    ASSERT_NE(back, nullptr);
    const QmTessellationSettings& got = back->m_oSettings;
    EXPECT_EQ(got.m_oParameters.m_dChordHeight, 0.125);
    EXPECT_EQ(got.m_oParameters.m_dAngle, 12.5);
    EXPECT_EQ(got.m_oParameters.m_dDivisor, 250.0);
    EXPECT_EQ(got.m_oParameters.m_uiFlags, 0x41u);
    EXPECT_EQ(got.m_oParameters.m_aucOptions[0], 3);
    EXPECT_EQ(got.m_oParameters.m_aucOptions[1], 7);
    EXPECT_EQ(got.m_usMode, 0x0101u);
    EXPECT_EQ(got.m_uiOptions, 1u);
    EXPECT_EQ(got.m_iLevel, 5);
    for (uint32_t i = 0; i < root.GetChildren().GetCount(); ++i) {
      const QmPartDefinition* part = root.GetChildren().GetAt(i)->GetPartDefinition();
      if (part != nullptr && part != block) {
        EXPECT_EQ(part->GetProductTessellation(), nullptr);
      }
    }
    // The native entities written before the settings still come back.
    EXPECT_EQ(block->m_aItemCompanions.GetCount(), 1u);
  }
}

// An occurrence's layers ride in the kernel's block from kernel version
// 23311. Where they cannot travel (an older kernel version, or a block kept
// as another writer wrote it) the write is refused with a status, its text
// and no bytes; an occurrence without layers is written there as before.
TEST_F(PrcOccurrenceKernelDataTest, LayersTravelFromKernel23311OrTheWriteIsRefused) {
  struct Case {
    uint32_t kernelVersion;
    bool layers, keptBlock;
    int32_t status;
  };
  const Case cases[] = {
      {23311, true, false, 0},  {23310, true, false, -2099},  {18015, true, false, -2099},
      {23311, true, true, -2099}, {23310, false, false, 0},    {23311, false, false, 0},
      {23311, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kernelVersion << " layers " << c.layers << " kept " << c.keptBlock);
    QmSampleAssembly sample = BuildSampleAssembly();
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmProductOccurrence& child = *sample.m_pRoot->GetChildren().GetAt(0);
    child.m_sLoadState.m_uiFlags |= 1u << 8;
    if (c.layers) {
      child.AddLayer(new QmLayer(QmString(u"doors"), 3, nullptr));
      child.AddLayer(new QmLayer(QmString(u"roof"), 4, nullptr));
    }
    if (c.keptBlock) {
      // Another writer's block of 8 bits, as a read of its file keeps it.
      auto* block = new QmgAdditionalDataBaseTypes(kQmPRCUserDataKind);
      block->m_aiIntegers.Append(8);
      block->m_aiIntegers.Append(0xA5);
      ASSERT_EQ(child.AddAdditionalData(block), 0u);
    }
    std::vector<uint8_t> bytes;
    const int32_t written = Write(model, bytes, 0, c.kernelVersion);
    ASSERT_EQ(written, c.status);
    if (written != 0) {
      EXPECT_TRUE(bytes.empty());
      EXPECT_STRNE(QmStatusText(written), "Unknown status");
      continue;
    }
    // (A kept block is another writer's: only its own file's reader reads it.)
    if (c.keptBlock) {
      EXPECT_FALSE(bytes.empty());
      continue;
    }
    QmModelFile read;
    ASSERT_EQ(Load(bytes, read), 0);
    const QmProductOccurrence& back = *read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0);
    EXPECT_NE(back.m_sLoadState.m_uiFlags & (1u << 8), 0u) << "the block's earlier fields still read";
    ASSERT_EQ(back.GetLayers().GetCount(), c.layers ? 2u : 0u);
    if (c.layers) {
      EXPECT_EQ(Utf8(back.GetLayers().GetAt(0)->GetName()), "doors");
      EXPECT_EQ(back.GetLayers().GetAt(1)->m_uiLayerNumber, 4u);
    }
    for (uint32_t i = 1; i < read.GetRootOccurrences().GetAt(0)->GetChildren().GetCount(); ++i)
      EXPECT_EQ(read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(i)->GetLayers().GetCount(), 0u);
  }
}

// Each field appears from its kernel version on: below it the field is not
// in the stream, and reading gives the occurrence's default; the rest of
// the file still reads.
TEST_F(PrcOccurrenceKernelDataTest, KernelVersionsGateTheFields) {
  struct Case {
    uint32_t kernelVersion;
    bool cameras, mechanisms, group, flag8;
  };
  const Case cases[] = {
      {17347, false, false, false, false}, {18015, true, false, false, false}, {18105, true, true, false, false},
      {20048, true, true, true, false},    {22041, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kernelVersion);
    Decorated built;
    // (Layers, which travel from 23311, are refused at these versions.)
    auto& layers = built.sample.m_pRoot->m_aLayers;
    for (uint32_t i = 0; i < layers.GetCount(); ++i) layers.GetAt(i)->UnlinkMembers();
    layers.Clear();
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Write(built.model, bytes, 0, c.kernelVersion), 0);
    QmModelFile read;
    ASSERT_EQ(Load(bytes, read), 0);
    QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
    ASSERT_NE(root.GetProductInformation(), nullptr);
    EXPECT_EQ(root.GetProductInformation()->GetFormatIndex(), 3);
    ASSERT_NE(root.GetDraftingStandard(), nullptr);
    EXPECT_EQ(root.m_aCameras.GetCount(), c.cameras ? 1u : 0u);
    EXPECT_EQ(root.GetAssemblyPlacements().GetCount(), c.mechanisms ? 2u : 0u);
    EXPECT_EQ((root.m_sLoadState.m_uiFlags & (1u << 15)) != 0, c.group);
    EXPECT_EQ((root.m_sLoadState.m_uiFlags & (1u << 8)) != 0, c.flag8);
    EXPECT_EQ(root.GetSceneDisplayParameters().GetCount(), 1u);
  }
}

// Below kernel version 18015 the block lists no cameras: the occurrence
// takes the cameras of its scene display parameters instead.
TEST_F(PrcOccurrenceKernelDataTest, OlderKernelsTakeTheCamerasOfTheSceneSettings) {
  for (uint32_t kernelVersion : {18014u, 18015u}) {
    SCOPED_TRACE(kernelVersion);
    QmSampleAssembly sample = BuildSampleAssembly();
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    auto* scene = new QmSceneDisplayParameters();
    scene->m_pCamera = new QmCamera();
    scene->m_pCamera->m_dFarPlane = 99.0;
    sample.m_pRoot->AddSceneDisplayParameters(scene);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Write(model, bytes, 0, kernelVersion), 0);
    QmModelFile read;
    ASSERT_EQ(Load(bytes, read), 0);
    QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
    ASSERT_EQ(root.GetSceneDisplayParameters().GetCount(), 1u);
    const QmCamera* sceneCamera = root.GetSceneDisplayParameters().GetAt(0)->m_pCamera.Get();
    ASSERT_NE(sceneCamera, nullptr);
    EXPECT_EQ(sceneCamera->m_dFarPlane, 99.0);
    if (kernelVersion < 18015) {
      ASSERT_EQ(root.m_aCameras.GetCount(), 1u);
      EXPECT_EQ(root.m_aCameras.GetAt(0), sceneCamera);
    } else {
      EXPECT_EQ(root.m_aCameras.GetCount(), 0u);
    }
  }
}

// The single-structure form carries an occurrence's product information
// (its native record) and nothing of the kernel block; read back in that
// form, the record's class and fields come back.
TEST_F(PrcOccurrenceKernelDataTest, SingleStructureFormCarriesTheProductInformation) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmProductInformation* information = CreateProductInformationForFormat(3);
  information->SetThirdName(QmString(u"single"));
  sample.m_pRoot->SetProductInformation(information);
  sample.m_pRoot->m_sLoadState.m_iSecondLevel = 6;
  std::vector<uint8_t> bytes;
  {
    QmSerializationHelper data;
    data.m_ucSingleStructure = 1;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    bytes = writerData.m_aBytes;
  }
  QmDeserializationHelper readData;
  readData.m_ucSingleStructure = 1;
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDataInputStream layer(&memory, bytes.size(), true);
  QmDeserialization reader(&layer, 0, false);
  QmModelFile read;
  ASSERT_EQ(reader.ReadHeader(&readData, &read), 1);
  ASSERT_EQ(read.Deserialize(reader), 0u);
  ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
  const QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
  ASSERT_NE(root.GetProductInformation(), nullptr);
  EXPECT_EQ(root.GetProductInformation()->GetFormatIndex(), 3);
  EXPECT_EQ(Utf8(root.GetProductInformation()->GetThirdName()), "single");
  EXPECT_EQ(root.m_sLoadState.m_iSecondLevel, 6);
  ASSERT_EQ(root.GetChildren().GetCount(), sample.m_pRoot->GetChildren().GetCount());
  EXPECT_EQ(root.GetChildren().GetAt(0)->GetProductInformation(), nullptr) << "none written, none read";
}

// An occurrence alone in a stream of the version and kernel version, as the
// tree section writes it (its tree record current), and read back.
std::vector<uint8_t> WriteOccurrenceEntity(QmProductOccurrence& occurrence, uint32_t version, uint32_t kernelVersion) {
  QmModelFile model;
  std::vector<uint8_t> bytes;
  QmSerializationHelper data(version);
  data.GetOptions().m_uiKernelVersion = kernelVersion;
  data.MakeNestedWriteData();
  QmgMemoryOutputStream memory{bytes};
  QmgDataOutputStream layer{&memory, 1000000, true};
  QmSerialization writer;
  writer.SetStream(&layer);
  writer.BeginFile(&data, &model, nullptr);
  data.GetTreeRecords().m_uiCurrent = 1;
  QmPRCEntityFactory::Prepare(&occurrence, writer);
  EXPECT_EQ(QmPRCEntityFactory::Write(&occurrence, writer), 1u);
  writer.Flush();
  return bytes;
}

struct OccurrenceReader {
  OccurrenceReader(const std::vector<uint8_t>& bytes, uint32_t version, uint32_t kernelVersion)
      : memory(bytes.data(), bytes.size()), layer(&memory, bytes.size(), true), reader(&layer, 0, false), data(version) {
    data.GetOptions().m_uiKernelVersion = kernelVersion;
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    data.MakeNestedReadData()->GetOptions().m_uiKernelVersion = kernelVersion;
    reader.SetFileReadData(&data);
  }
  int Read(QmCstPtr<QmPRCAllBase>& out) { return QmPRCEntityFactory::ReadWithCode(reader, 0, out); }
  QmgMemoryInputStream memory;
  QmgDataInputStream layer;
  QmDeserialization reader;
  QmDeserializationHelper data;
};

// Streams below 7031 carry the older list of lights and cameras in place
// of the scene display parameters: it comes back as the scene, whose
// camera is also the occurrence's (kernel below 18015), and the rest of
// the occurrence reads on.
TEST_F(PrcOccurrenceKernelDataTest, OlderStreamsCarryTheSceneCamerasInTheirList) {
  constexpr uint32_t kVersion = 7030;
  constexpr uint32_t kKernelVersion = 18014;
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  occurrence->SetNameW(u"older");
  occurrence->m_sLoadState.m_uiFlags |= 1u << 10;
  auto* scene = new QmSceneDisplayParameters();
  scene->AddLight(new QmLight());
  scene->m_pCamera = new QmCamera();
  scene->m_pCamera->m_dFarPlane = 99.0;
  occurrence->AddSceneDisplayParameters(scene);
  const std::vector<uint8_t> bytes = WriteOccurrenceEntity(*occurrence, kVersion, kKernelVersion);
  OccurrenceReader r(bytes, kVersion, kKernelVersion);
  QmCstPtr<QmPRCAllBase> entity;
  ASSERT_NE(r.Read(entity), 0);
  ASSERT_NE(entity.Get(), nullptr);
  const auto& read = static_cast<const QmProductOccurrence&>(*entity);
  EXPECT_EQ(Utf8(read.GetName()), "older");
  ASSERT_EQ(read.GetSceneDisplayParameters().GetCount(), 1u) << "the list reads back as the scene it was";
  const QmSceneDisplayParameters& sceneRead = *read.GetSceneDisplayParameters().GetAt(0);
  EXPECT_EQ(sceneRead.GetLightCount(), 1u);
  ASSERT_EQ(read.m_aCameras.GetCount(), 1u);
  EXPECT_EQ(read.m_aCameras.GetAt(0)->m_dFarPlane, 99.0);
  EXPECT_EQ(read.m_aCameras.GetAt(0), sceneRead.m_pCamera.Get()) << "one camera, held by both";
  EXPECT_TRUE(r.data.GetIndexMaps().m_apCameras.empty()) << "the collected cameras were handed over";
  EXPECT_NE(read.m_sLoadState.m_uiFlags & (1u << 10), 0u) << "the block after the list is read in place";
}

// Of kernel version 24166 (where other writers' blocks list the layers)
// the block lists the occurrence's layers in the place the kernel's own
// blocks have them from 23311; a cut stream fails with a status.
TEST_F(PrcOccurrenceKernelDataTest, BlockOfKernel24166ListsTheLayers) {
  constexpr uint32_t kKernelVersion = 24166;
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  auto* walls = new QmLayer(QmString(u"walls"), 12, nullptr);
  walls->m_apMembers.Append(static_cast<QmStepEntityReference*>(nullptr));
  occurrence->AddLayer(walls);
  occurrence->AddLayer(new QmLayer(QmString(u"doors"), 3, nullptr));
  const std::vector<uint8_t> bytes = WriteOccurrenceEntity(*occurrence, 8137, kKernelVersion);
  {
    OccurrenceReader r(bytes, 8137, kKernelVersion);
    QmCstPtr<QmPRCAllBase> entity;
    ASSERT_NE(r.Read(entity), 0);
    ASSERT_NE(entity.Get(), nullptr);
    const auto& read = static_cast<const QmProductOccurrence&>(*entity);
    ASSERT_EQ(read.GetLayers().GetCount(), 2u);
    EXPECT_EQ(Utf8(read.GetLayers().GetAt(0)->GetName()), "walls");
    ASSERT_EQ(read.GetLayers().GetAt(0)->GetMemberCount(), 1u);
    EXPECT_EQ(read.GetLayers().GetAt(0)->GetMember(0), nullptr);
    EXPECT_EQ(read.GetLayers().GetAt(1)->m_uiLayerNumber, 3u);
  }
  {
    // The same stream read as one of 23310 has no layer list.
    OccurrenceReader r(bytes, 8137, 23310);
    QmCstPtr<QmPRCAllBase> entity;
    ASSERT_NE(r.Read(entity), 0);
    EXPECT_EQ(static_cast<const QmProductOccurrence&>(*entity).GetLayers().GetCount(), 0u);
  }
  for (std::size_t cut : {bytes.size() / 2, bytes.size() * 3 / 4}) {
    SCOPED_TRACE(cut);
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    OccurrenceReader r(part, 8137, kKernelVersion);
    QmCstPtr<QmPRCAllBase> entity;
    EXPECT_EQ(r.Read(entity), 0);
  }
}

// A camera travels as its place in the file structure's camera table (read
// with the globals): a place the table does not hold fails the read
// instead of being followed.
TEST_F(PrcOccurrenceKernelDataTest, CameraPlacesAreCheckedAgainstTheTable) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  occurrence->AddCamera(new QmCamera());
  const std::vector<uint8_t> bytes = WriteOccurrenceEntity(*occurrence, 8137, 18015);
  for (std::size_t tableSize : {0u, 1u, 2u}) {
    SCOPED_TRACE(tableSize);
    OccurrenceReader r(bytes, 8137, 18015);
    std::vector<QmCstPtr<QmCamera>>& table = r.data.GetIndexMaps().m_apCameras;
    for (std::size_t k = 0; k < tableSize; ++k) table.emplace_back(new QmCamera());
    QmCstPtr<QmPRCAllBase> entity;
    const int result = r.Read(entity);
    if (tableSize == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_NE(r.reader.GetError(), 0u);
      continue;
    }
    ASSERT_NE(result, 0);
    const auto& read = static_cast<const QmProductOccurrence&>(*entity);
    ASSERT_EQ(read.m_aCameras.GetCount(), 1u);
    EXPECT_EQ(read.m_aCameras.GetAt(0), table[0].Get()) << "the first place is the table's first camera";
  }
}

// A layer's record: members (a null one as a 0 bit, read back as a null
// entry), integer, text and number; a cut record fails with a status.
TEST_F(PrcOccurrenceKernelDataTest, LayerRecordKeepsNullMembers) {
  QmModelFile model;
  std::vector<uint8_t> bytes;
  {
    QmSerializationHelper data(8137);
    data.MakeNestedWriteData();
    QmgMemoryOutputStream memory{bytes};
    QmgDataOutputStream layer{&memory, 1000000, true};
    QmSerialization writer;
    writer.SetStream(&layer);
    writer.BeginFile(&data, &model, nullptr);
    QmCstPtr<QmLayer> written(new QmLayer(QmString(u"walls"), 12, nullptr));
    written->m_iIntegerProperty = -5;
    written->m_sTextProperty = "text";
    written->m_apMembers.Append(static_cast<QmStepEntityReference*>(nullptr));
    written->AddMember(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference()));
    EXPECT_EQ(QmPRCEntityFactory::Write(written.Get(), writer), 1u);
    writer.Flush();
  }
  auto read = [&model](const std::vector<uint8_t>& stream, QmCstPtr<QmPRCAllBase>& out) {
    QmgMemoryInputStream memory(stream.data(), stream.size());
    QmgDataInputStream layer(&memory, stream.size(), true);
    QmDeserialization reader(&layer, 0, false);
    QmDeserializationHelper data(8137);
    data.MakeNestedReadData();
    reader.SetFileReadData(&data);
    return QmPRCEntityFactory::ReadWithCode(reader, 0, out);
  };
  QmCstPtr<QmPRCAllBase> entity;
  ASSERT_NE(read(bytes, entity), 0);
  ASSERT_NE(entity.Get(), nullptr);
  ASSERT_TRUE(entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmLayer>()));
  ExpectWallsLayer(static_cast<const QmLayer&>(*entity), 0);
  for (std::size_t cut : {bytes.size() / 4, bytes.size() / 2}) {
    SCOPED_TRACE(cut);
    QmCstPtr<QmPRCAllBase> partial;
    EXPECT_EQ(read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)), partial), 0);
  }
}

// The reserved layer-list attribute becomes layers: one per single
// attribute, named by its title and numbered by its unit field.
TEST_F(PrcOccurrenceKernelDataTest, LayersListAttributeMakesLayers) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  EXPECT_EQ(occurrence->ApplyLayersListAttribute(), 0u) << "no attributes";
  QmModellerAttribute other;
  other.SetTitle(QmString(u"colours"));
  other.AddInteger(4);
  AddModellerAttribute(occurrence.Get(), other);
  EXPECT_EQ(occurrence->ApplyLayersListAttribute(), 0u) << "no attribute of the title";
  QmModellerAttribute list;
  list.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_LayersList"));
  list.AddInteger(0);
  list.GetValue(0).SetTitle(QmString(u"walls"));
  list.AddInteger(0);
  list.GetValue(1).SetTitle(QmString(u"doors"));
  AddModellerAttribute(occurrence.Get(), list);
  // The unit fields as a reader leaves them (whatever the session's unit
  // table holds).
  QmArrayOfModellerAttributes* attributes = occurrence->FindAttributes();
  ASSERT_NE(attributes, nullptr);
  ASSERT_EQ(attributes->GetCount(), 2u);
  attributes->GetAt(1).GetValue(0).m_usUnit = 3;
  attributes->GetAt(1).GetValue(1).m_usUnit = 9;
  EXPECT_EQ(occurrence->ApplyLayersListAttribute(), 2u);
  ASSERT_EQ(occurrence->GetLayers().GetCount(), 2u);
  EXPECT_EQ(Utf8(occurrence->GetLayers().GetAt(0)->GetName()), "walls");
  EXPECT_EQ(occurrence->GetLayers().GetAt(0)->m_uiLayerNumber, 3u);
  EXPECT_EQ(Utf8(occurrence->GetLayers().GetAt(1)->GetName()), "doors");
  EXPECT_EQ(occurrence->GetLayers().GetAt(1)->m_uiLayerNumber, 9u);
}

// The native reader (streams below 6300) gives an occurrence the layers
// that its layer-list attribute lists. The native record has no other
// place for layers: a model read so is written again, while a layer the
// attribute does not give back is refused rather than left out.
TEST_F(PrcOccurrenceKernelDataTest, NativeReadTurnsTheLayerListIntoLayers) {
  QmSampleAssembly sample = BuildSampleAssembly();
  // (B-rep models have no native record.)
  sample.m_pBlockPart->m_aRepresentationItems.Clear();
  sample.m_pColumnPart->m_aRepresentationItems.Clear();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmModellerAttribute list;
  list.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_LayersList"));
  list.AddInteger(0);
  list.GetValue(0).SetTitle(QmString(u"walls"));
  AddModellerAttribute(sample.m_pRoot.Get(), list);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Write(model, bytes, 6200, 0), 0);
  QmModelFile read;
  ASSERT_EQ(Load(bytes, read), 0);
  ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
  const QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
  // (The native attribute record carries one untitled value per
  // attribute: the layer has no name.)
  EXPECT_EQ(root.GetLayers().GetCount(), 1u);
  ASSERT_EQ(Write(read, bytes, 6200, 0), 0);
  QmModelFile again;
  ASSERT_EQ(Load(bytes, again), 0);
  EXPECT_EQ(again.GetRootOccurrences().GetAt(0)->GetLayers().GetCount(), 1u);
  read.GetRootOccurrences().GetAt(0)->AddLayer(new QmLayer(QmString(u"roof"), 4, nullptr));
  const int32_t refused = Write(read, bytes, 6200, 0);
  EXPECT_EQ(refused, -2099);
  EXPECT_TRUE(bytes.empty());
  // Nor does a layer of an occurrence without the attribute travel.
  QmSampleAssembly plain = BuildSampleAssembly();
  plain.m_pBlockPart->m_aRepresentationItems.Clear();
  plain.m_pColumnPart->m_aRepresentationItems.Clear();
  QmModelFile layered;
  layered.AddRootOccurrence(plain.m_pRoot.Get(), true);
  plain.m_pRoot->GetChildren().GetAt(0)->AddLayer(new QmLayer(QmString(u"doors"), 3, nullptr));
  EXPECT_EQ(Write(layered, bytes, 6200, 0), -2099);
  EXPECT_TRUE(bytes.empty());
}

// The native record (streams 6131 to 6299) has no field for an
// occurrence's cameras, mechanisms, feature trees, scene parameters or
// publications, and no attribute gives them back; nor have the product
// structures of older streams. An occurrence holding one is refused, into
// memory and into a file, while from 6300 each travels (scene parameters
// from 7031, where the occurrence record has its field). A model without
// them writes at every version and reads back as it was.
TEST_F(PrcOccurrenceKernelDataTest, NativeRecordRefusesWhatItHasNoFieldFor) {
  enum Kind { kNothing, kCamera, kMechanism, kFeatureTree, kScene, kPublication };
  const auto count = [](const QmProductOccurrence& o, Kind kind) -> uint32_t {
    switch (kind) {
      case kCamera: return o.m_aCameras.GetCount();
      case kMechanism: return o.GetAssemblyPlacements().GetCount();
      case kFeatureTree: return o.GetFeatureBasedEntities().GetCount();
      case kScene: return o.GetSceneDisplayParameters().GetCount();
      case kPublication: return o.GetPublications() != nullptr ? o.GetPublications()->GetPublicationCount() : 0;
      case kNothing: break;
    }
    return 0;
  };
  struct Case {
    Kind kind;
    uint32_t version;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {kNothing, 6130, 0},          {kNothing, 6131, 0},          {kNothing, 6299, 0},
      {kNothing, 6300, 0},          {kCamera, 6131, -2099},       {kCamera, 6299, -2099},
      {kCamera, 6300, 0},           {kMechanism, 6130, -2099},    {kMechanism, 6131, -2099},
      {kMechanism, 6299, -2099},    {kMechanism, 6300, 0},        {kFeatureTree, 6131, -2099},
      {kFeatureTree, 6299, -2099},  {kFeatureTree, 6300, 0},      {kScene, 6131, -2099},
      {kScene, 6299, -2099},        {kScene, 7031, 0},            {kPublication, 6131, -2099},
      {kPublication, 6299, -2099},  {kPublication, 6300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " version " << c.version);
    QmSampleAssembly sample = BuildSampleAssembly();
    // (B-rep models have no native record.)
    sample.m_pBlockPart->m_aRepresentationItems.Clear();
    sample.m_pColumnPart->m_aRepresentationItems.Clear();
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    // On a child, so that the record of every occurrence is looked at.
    QmProductOccurrence& child = *sample.m_pRoot->GetChildren().GetAt(0);
    const uint32_t children = sample.m_pRoot->GetChildren().GetCount();
    switch (c.kind) {
      case kCamera: child.AddCamera(new QmCamera()); break;
      case kMechanism: child.AddAssemblyPlacement(new QmFlexibility()); break;
      case kFeatureTree: child.AddFeatureBasedEntity(new QmFeatureBasedEntity()); break;
      case kScene: child.AddSceneDisplayParameters(new QmSceneDisplayParameters()); break;
      case kPublication: child.AddPublication(new QmPublication(QmString(u"sheet"))); break;
      case kNothing: break;
    }
    if (c.status != 0) {
      ExpectRefused(model, c.version, 0, c.status);
      continue;
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Write(model, bytes, c.version, 0), 0);
    QmModelFile read;
    ASSERT_EQ(Load(bytes, read), 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    const QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
    ASSERT_EQ(root.GetChildren().GetCount(), children);
    EXPECT_EQ(count(*root.GetChildren().GetAt(0), c.kind), c.kind == kNothing ? 0u : 1u);
    for (Kind other : {kCamera, kMechanism, kFeatureTree, kScene, kPublication}) {
      if (other == c.kind) continue;
      EXPECT_EQ(count(*root.GetChildren().GetAt(0), other), 0u) << "kind " << other;
    }
  }
}

// A light, camera or scene as the text of every field it carries, so that
// a scene read back is compared field by field, its lights and camera
// with it.
std::string Describe(const QmLight& light) {
  std::ostringstream text;
  text << "light " << light.GetLightType() << " colours " << light.m_uiAmbient << ' ' << light.m_uiDiffuse << ' '
       << light.m_uiSpecular;
  if (const auto* point = dynamic_cast<const QmPointLight*>(&light)) {
    text << " at " << point->m_adLocation[0] << ' ' << point->m_adLocation[1] << ' ' << point->m_adLocation[2]
         << " attenuation " << point->m_dConstantAttenuation << ' ' << point->m_dLinearAttenuation << ' '
         << point->m_dQuadraticAttenuation;
    if (const auto* spot = dynamic_cast<const QmSpotLight*>(&light))
      text << " towards " << spot->m_adDirection[0] << ' ' << spot->m_adDirection[1] << ' ' << spot->m_adDirection[2]
           << " fall-off " << spot->m_dFallOffAngle << ' ' << spot->m_dFallOffExponent;
  } else if (const auto* directional = dynamic_cast<const QmDirectionalLight*>(&light)) {
    text << " towards " << directional->m_adDirection[0] << ' ' << directional->m_adDirection[1] << ' '
         << directional->m_adDirection[2] << " intensity " << directional->m_dIntensity;
  }
  return text.str();
}

std::string Describe(const QmCamera& c) {
  std::ostringstream text;
  text << "camera " << c.m_bOrthographic << " at " << c.m_adPosition[0] << ' ' << c.m_adPosition[1] << ' '
       << c.m_adPosition[2] << " looking " << c.m_adLookAt[0] << ' ' << c.m_adLookAt[1] << ' ' << c.m_adLookAt[2]
       << " up " << c.m_adUp[0] << ' ' << c.m_adUp[1] << ' ' << c.m_adUp[2] << " view " << c.m_dXFieldOfView << ' '
       << c.m_dYFieldOfView << ' ' << c.m_dAspectRatio << " planes " << c.m_dNearPlane << ' ' << c.m_dFarPlane
       << " zoom " << c.m_dZoomFactor;
  return text.str();
}

std::string Describe(const QmSceneDisplayParameters& s) {
  std::ostringstream text;
  text << "scene '" << (s.GetName() != nullptr ? Utf8(s.GetName()) : "") << "' active " << s.m_bIsActive
       << " second " << s.m_bSecondFlag << " centre " << (s.GetRotationCentre() != nullptr) << " planes "
       << s.GetClippingPlaneCount() << " styles " << s.m_usBackgroundStyle << ' ' << s.m_usDefaultStyle << ' '
       << s.m_ausDefaultStyles.GetCount();
  for (uint32_t k = 0; k < s.GetLightCount(); ++k) text << "; " << Describe(*s.GetLight(k));
  text << "; " << (s.m_pCamera.Get() != nullptr ? Describe(*s.m_pCamera) : std::string("no camera"));
  return text.str();
}

std::vector<std::string> DescribeScenes(const QmProductOccurrence& o) {
  std::vector<std::string> scenes;
  for (uint32_t i = 0; i < o.GetSceneDisplayParameters().GetCount(); ++i)
    scenes.push_back(Describe(*o.GetSceneDisplayParameters().GetAt(i)));
  return scenes;
}

// The sample assembly as a model, and its first child occurrence.
struct SampleModel {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  SampleModel() { model.AddRootOccurrence(sample.m_pRoot.Get(), true); }
  QmProductOccurrence& Child() { return *sample.m_pRoot->GetChildren().GetAt(0); }
};

// Lights of every kind, each field set apart from its default.
void AddLights(QmSceneDisplayParameters& scene) {
  auto* point = new QmPointLight();
  point->m_adLocation[0] = 1.5;
  point->m_dLinearAttenuation = 0.25;
  scene.AddLight(point);
  auto* directional = new QmDirectionalLight();
  directional->m_adDirection[2] = -1.0;
  scene.AddLight(directional);
  auto* spot = new QmSpotLight();
  spot->m_adLocation[1] = 4.0;
  spot->m_adDirection[0] = 1.0;
  spot->m_dFallOffAngle = 0.5;
  spot->m_dFallOffExponent = 2.0;
  scene.AddLight(spot);
  scene.AddLight(new QmLight());
}

QmCamera* MakeCamera(double zoom) {
  auto* camera = new QmCamera();
  camera->m_bOrthographic = true;
  camera->m_adPosition[1] = -20.0;
  camera->m_adUp[2] = 0.5;
  camera->m_dFarPlane = 99.0;
  camera->m_dZoomFactor = zoom;
  return camera;
}

// Below 7031 an occurrence carries its scenes as the older list of lights
// and cameras. What the list gives back travels there as it does from 7031
// (lights and cameras in their order, the scenes' own fields at their
// defaults); a scene the list cannot give back (a bare one, one with a
// field of its own, lights or a missing camera where the list would move
// them) is refused at 6300 and 7030 and travels at the current version.
TEST_F(PrcOccurrenceKernelDataTest, OlderSceneListGivesBackWhatItCarriesAndRefusesTheRest) {
  using Fill = std::function<void(QmProductOccurrence&)>;
  const auto scene = [](QmProductOccurrence& o) -> QmSceneDisplayParameters& {
    auto* s = new QmSceneDisplayParameters();
    o.AddSceneDisplayParameters(s);
    return *s;
  };
  struct Case {
    const char* what;
    bool olderListCarries;
    Fill fill;
  };
  const std::vector<Case> cases = {
      {"lights and a camera", true,
       [&](QmProductOccurrence& o) {
         QmSceneDisplayParameters& s = scene(o);
         AddLights(s);
         s.m_pCamera = MakeCamera(2.5);
       }},
      {"lights alone", true, [&](QmProductOccurrence& o) { AddLights(scene(o)); }},
      {"a camera alone", true, [&](QmProductOccurrence& o) { scene(o).m_pCamera = MakeCamera(3.0); }},
      {"further scenes holding a camera each", true,
       [&](QmProductOccurrence& o) {
         QmSceneDisplayParameters& first = scene(o);
         AddLights(first);
         first.m_pCamera = MakeCamera(1.0);
         scene(o).m_pCamera = MakeCamera(2.0);
         scene(o).m_pCamera = MakeCamera(3.0);
       }},
      {"a bare scene", false, [&](QmProductOccurrence& o) { scene(o); }},
      {"a bare scene after one with a camera", false,
       [&](QmProductOccurrence& o) {
         scene(o).m_pCamera = MakeCamera(1.0);
         scene(o);
       }},
      {"lights in a later scene", false,
       [&](QmProductOccurrence& o) {
         scene(o).m_pCamera = MakeCamera(1.0);
         QmSceneDisplayParameters& later = scene(o);
         later.m_pCamera = MakeCamera(2.0);
         later.AddLight(new QmLight());
       }},
      {"a first scene without camera before one with", false,
       [&](QmProductOccurrence& o) {
         AddLights(scene(o));
         scene(o).m_pCamera = MakeCamera(2.0);
       }},
      {"an active scene", false,
       [&](QmProductOccurrence& o) {
         QmSceneDisplayParameters& s = scene(o);
         s.AddLight(new QmLight());
         s.m_bIsActive = true;
       }},
      {"a named scene", false,
       [&](QmProductOccurrence& o) {
         QmSceneDisplayParameters& s = scene(o);
         s.AddLight(new QmLight());
         s.SetNameW(u"evening");
       }},
      {"a rotation centre", false,
       [&](QmProductOccurrence& o) {
         QmSceneDisplayParameters& s = scene(o);
         s.m_pCamera = MakeCamera(1.0);
         const double centre[3] = {1.0, 2.0, 3.0};
         s.SetRotationCentre(centre);
       }},
      {"a clipping plane", false,
       [&](QmProductOccurrence& o) {
         QmSceneDisplayParameters& s = scene(o);
         s.m_pCamera = MakeCamera(1.0);
         QmgCountedPtr<QmgSurface> plane;
         QmgPlane::Create(QmgAxis2Placement(), &plane);
         ASSERT_NE(plane.Get(), nullptr);
         s.AddClippingPlane(static_cast<const QmgPlane&>(*plane));
       }},
  };
  for (const Case& c : cases) {
    for (const uint32_t version : {6300u, 7030u, 0u}) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << version);
      SampleModel built;
      // On a child, so that every occurrence's record is looked at.
      QmProductOccurrence& child = built.Child();
      c.fill(child);
      if (version != 0 && !c.olderListCarries) {
        ExpectRefused(built.model, version, 0, -2099);
        continue;
      }
      QmModelFile read;
      ASSERT_NO_FATAL_FAILURE(RoundTrip(built.model, version, 0, read));
      const QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
      EXPECT_EQ(DescribeScenes(*root.GetChildren().GetAt(0)), DescribeScenes(child));
      EXPECT_EQ(root.GetSceneDisplayParameters().GetCount(), 0u) << "nothing moves to another occurrence";
    }
  }
}

// The fields of an occurrence's scenes, views, filters and entity
// references that a version added: from it each travels, below it the
// write is refused rather than answering success without it.
TEST_F(PrcOccurrenceKernelDataTest, EachLaterFieldOfTheOccurrenceTravelsOrIsRefused) {
  using Fill = std::function<void(QmProductOccurrence&, QmRepresentationItem&)>;
  using Check = std::function<void(const QmProductOccurrence&)>;
  struct Field {
    const char* what;
    uint32_t version, kernelVersion;  // the first that carry it
    Fill fill;
    Check check;
  };
  // (With flag A set, as readers of versions without its field set it.)
  const auto view = [](QmProductOccurrence& o) -> QmView& {
    auto* v = new QmView();
    v->m_bFlagA = true;
    o.AddView(v);
    return *v;
  };
  const auto firstView = [](const QmProductOccurrence& o) -> const QmView& {
    EXPECT_EQ(o.m_aViews.GetCount(), 1u);
    return *o.m_aViews.GetAt(0);
  };
  const std::vector<Field> fields = {
      {"a scene's second flag", 8137, 0,
       [](QmProductOccurrence& o, QmRepresentationItem&) {
         auto* s = new QmSceneDisplayParameters();
         s->m_bSecondFlag = true;
         o.AddSceneDisplayParameters(s);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_EQ(o.GetSceneDisplayParameters().GetCount(), 1u);
         EXPECT_TRUE(o.GetSceneDisplayParameters().GetAt(0)->m_bSecondFlag);
       }},
      {"a directional light's intensity", 8030, 0,
       [](QmProductOccurrence& o, QmRepresentationItem&) {
         auto* s = new QmSceneDisplayParameters();
         auto* light = new QmDirectionalLight();
         light->m_dIntensity = 0.5;
         s->AddLight(light);
         o.AddSceneDisplayParameters(s);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_EQ(o.GetSceneDisplayParameters().GetCount(), 1u);
         ASSERT_EQ(o.GetSceneDisplayParameters().GetAt(0)->GetLightCount(), 1u);
         const auto* light = dynamic_cast<const QmDirectionalLight*>(o.GetSceneDisplayParameters().GetAt(0)->GetLight(0));
         ASSERT_NE(light, nullptr);
         EXPECT_EQ(light->m_dIntensity, 0.5);
       }},
      {"a view's scene", 7046, 0,
       [&](QmProductOccurrence& o, QmRepresentationItem&) {
         auto* s = new QmSceneDisplayParameters();
         s->m_pCamera = MakeCamera(2.5);
         view(o).SetSceneDisplayParameters(s);
       },
       [&](const QmProductOccurrence& o) {
         const QmSceneDisplayParameters* s = firstView(o).GetSceneDisplayParameters();
         ASSERT_NE(s, nullptr);
         ASSERT_NE(s->m_pCamera.Get(), nullptr);
         EXPECT_EQ(s->m_pCamera->m_dZoomFactor, 2.5);
       }},
      {"a view's flag A cleared", 7309, 0,
       [&](QmProductOccurrence& o, QmRepresentationItem&) { view(o).m_bFlagA = false; },
       [&](const QmProductOccurrence& o) { EXPECT_FALSE(firstView(o).m_bFlagA); }},
      {"a view's flag B", 8016, 0, [&](QmProductOccurrence& o, QmRepresentationItem&) { view(o).SetFlagB(true); },
       [&](const QmProductOccurrence& o) { EXPECT_TRUE(firstView(o).GetFlagB()); }},
      {"a view's display filter", 8016, 0,
       [&](QmProductOccurrence& o, QmRepresentationItem&) {
         auto* filter = new QmFilter();
         filter->m_bIsActive = true;
         view(o).m_aDisplayFilters.Append(filter);
       },
       [&](const QmProductOccurrence& o) {
         ASSERT_EQ(firstView(o).m_aDisplayFilters.GetCount(), 1u);
         EXPECT_TRUE(firstView(o).m_aDisplayFilters.GetAt(0)->m_bIsActive);
       }},
      {"an entity filter and a display filter", 6300, 0,
       [](QmProductOccurrence& o, QmRepresentationItem&) {
         auto* entities = new QmFilter();
         entities->m_bIsActive = true;
         entities->m_oLayerFilter.m_ausLayers.Append(7);
         o.SetEntityFilter(entities);
         auto* display = new QmFilter();
         display->m_oTypeFilter.m_auiTypes.Append(232);
         o.AddDisplayFilter(QmCstPtr<QmFilter>(display));
       },
       [](const QmProductOccurrence& o) {
         ASSERT_NE(o.GetEntityFilter(), nullptr);
         EXPECT_TRUE(o.GetEntityFilter()->m_bIsActive);
         ASSERT_EQ(o.GetEntityFilter()->m_oLayerFilter.m_ausLayers.GetCount(), 1u);
         EXPECT_EQ(o.GetEntityFilter()->m_oLayerFilter.m_ausLayers[0], 7u);
         ASSERT_EQ(o.m_aDisplayFilters.GetCount(), 1u);
         ASSERT_EQ(o.m_aDisplayFilters.GetAt(0)->m_oTypeFilter.m_auiTypes.GetCount(), 1u);
         EXPECT_EQ(o.m_aDisplayFilters.GetAt(0)->m_oTypeFilter.m_auiTypes[0], 232u);
       }},
      {"an entity reference's value", 6300, 14140,
       [](QmProductOccurrence& o, QmRepresentationItem& item) {
         QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference(&item));
         reference->SetFlags(5);
         o.AddEntityReference(reference);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_EQ(o.m_aEntityReferences.GetCount(), 1u);
         EXPECT_EQ(o.m_aEntityReferences.GetAt(0)->GetFlags(), 5u);
         EXPECT_NE(o.m_aEntityReferences.GetAt(0)->GetTarget(), nullptr);
       }},
  };
  for (const Field& f : fields) {
    struct Row {
      uint32_t version, kernelVersion;
      bool travels;
    };
    std::vector<Row> rows = {{f.version, f.kernelVersion, true}};
    if (f.kernelVersion != 0)
      rows.push_back({f.version, f.kernelVersion - 1, false});
    else if (f.version > 6300)
      rows.push_back({f.version - 1, 0, false});
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << f.what << " at " << row.version << " kernel " << row.kernelVersion);
      SampleModel built;
      f.fill(built.Child(), *built.sample.m_pColumnPart->m_aRepresentationItems.GetAt(0));
      if (!row.travels) {
        ExpectRefused(built.model, row.version, row.kernelVersion, -2099);
        continue;
      }
      QmModelFile read;
      ASSERT_NO_FATAL_FAILURE(RoundTrip(built.model, row.version, row.kernelVersion, read));
      f.check(*read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0));
    }
  }
}

// An occurrence's product flags (default, internal, container,
// configuration, view, not loadable) and load level: from 7043 the
// standard part carries the flags and a type for the level, below it the
// internal flag alone; the product information's record in the kernel's
// block carries the level at every version. What comes back travels; any
// other state is refused at that version.
TEST_F(PrcOccurrenceKernelDataTest, ProductFlagsAndLoadLevelComeBackOrAreRefused) {
  constexpr uint32_t kNever = 0xFFFFFFFFu;
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t level;
    uint32_t withInformation, withoutInformation;  // first versions giving it back
  };
  const Case cases[] = {
      {"a new occurrence's state", 0, -2, 6300, 6300},
      {"internal", 2, -2, 6300, 6300},
      {"default", 1, -2, 7043, 7043},
      {"container", 4, -2, 7043, 7043},
      {"configuration", 8, -2, 7043, 7043},
      {"view", 16, -2, 7043, 7043},
      {"not loadable", 32, -2, 7043, 7043},
      {"not loadable at level 4", 32, 4, 7043, kNever},
      {"a loaded default container", 1 | 4, 4, 7043, 7043},
      {"internal at level 4", 2, 4, 6300, 7043},
      {"level -1", 0, -1, 6300, 7043},
      {"level 5", 0, 5, 6300, 7043},
      {"level 2", 0, 2, 6300, kNever},
  };
  for (const Case& c : cases) {
    for (const bool information : {true, false}) {
      for (const uint32_t version : {6300u, 7042u, 7043u, kQmKGeomCurrentPRCVersion}) {
        SCOPED_TRACE(testing::Message() << c.what << (information ? " with" : " without")
                                        << " product information at " << version);
        SampleModel built;
        // On a child, so that every occurrence's record is looked at.
        QmProductOccurrence& child = built.Child();
        if (information) child.SetProductInformation(new QmProductInformationGeneric);
        child.m_sLoadState.m_uiFlags = c.flags;
        child.m_sLoadState.m_iLoadLevel = c.level;
        if (version < (information ? c.withInformation : c.withoutInformation)) {
          ExpectRefused(built.model, version, 0, -2099);
          continue;
        }
        QmModelFile read;
        ASSERT_NO_FATAL_FAILURE(RoundTrip(built.model, version, 0, read));
        const QmProductOccurrence& back = *read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0);
        EXPECT_EQ(back.m_sLoadState.m_uiFlags, c.flags);
        EXPECT_EQ(back.m_sLoadState.m_iLoadLevel, c.level);
      }
    }
  }
}

// Each occurrence of a tree, depth first with its prototype: its name,
// flags and load level.
void DescribeStates(const QmProductOccurrence& o, std::vector<std::string>& out, int depth = 0) {
  ASSERT_LT(depth, 64);
  std::ostringstream line;
  line << Utf8(o.GetName()) << " flags " << o.m_sLoadState.m_uiFlags << " level " << o.m_sLoadState.m_iLoadLevel;
  out.push_back(line.str());
  if (o.GetPrototype() != nullptr) DescribeStates(*o.GetPrototype(), out, depth + 1);
  for (uint32_t i = 0; i < o.GetChildren().GetCount(); ++i) DescribeStates(*o.GetChildren().GetAt(i), out, depth + 1);
}

std::vector<std::string> DescribeStates(QmModelFile& model) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    DescribeStates(*model.GetRootOccurrences().GetAt(i), out);
  return out;
}

// Assemblies as the product-tree classes build them (no flag, level -2,
// no product information) and as the reader gives them (a product
// information on each occurrence) write at 6300 and read back with their
// flags and levels.
TEST_F(PrcOccurrenceKernelDataTest, DefaultAssembliesTravelAt6300WithTheirStates) {
  SampleModel built;
  const std::vector<std::string> expected = DescribeStates(built.model);
  QmModelFile read;
  ASSERT_NO_FATAL_FAILURE(RoundTrip(built.model, 6300, 0, read));
  EXPECT_EQ(DescribeStates(read), expected);

  QmModelFile corpus;
  std::ifstream in(prctest::CorpusDataDirectory() + "prc-nanoprc/teapot_compressed.prc", std::ios::binary);
  const std::vector<uint8_t> original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(original.empty());
  ASSERT_EQ(Load(original, corpus), 0);
  const std::vector<std::string> states = DescribeStates(corpus);
  ASSERT_GT(states.size(), 1u);
  QmModelFile again;
  ASSERT_NO_FATAL_FAILURE(RoundTrip(corpus, 6300, 0, again));
  EXPECT_EQ(DescribeStates(again), states);
}


std::vector<uint8_t> CorpusBytes(const char* name) {
  std::ifstream in(prctest::CorpusDataDirectory() + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool NamesTheKernel(const QmFileStructure& fs) {
  return IsKernelApplicationId(QmPRCIdentifier::FromWords(fs.GetApplicationIdentifier()));
}

// The words of an entity's kept block of another writer; empty without one.
std::vector<int32_t> KeptBlock(const QmgObjectWithAdditionalData& entity) {
  const auto* record = dynamic_cast<const QmgAdditionalDataBaseTypes*>(entity.FindAdditionalData(kQmPRCUserDataKind).Get());
  std::vector<int32_t> words;
  for (uint32_t i = 0; record != nullptr && i < record->m_aiIntegers.Count(); ++i) words.push_back(record->m_aiIntegers[i]);
  return words;
}

// Another writer's block on the globals section, which the write carries
// back word for word.
void AddKeptBlock(QmFileStructureGlobals& globals) {
  auto* block = new QmgAdditionalDataBaseTypes(kQmPRCUserDataKind);
  block->m_aiIntegers.Append(40);
  block->m_aiIntegers.Append(static_cast<int32_t>(0xA5C3E10Fu));
  block->m_aiIntegers.Append(0x5A);
  ASSERT_EQ(globals.AddAdditionalData(block), 0u);
}

// The part of the first occurrence of a tree that has one, depth first
// through prototypes and children.
QmPartDefinition* FirstPart(const QmProductOccurrence& o, int depth = 0) {
  if (depth > 64) return nullptr;
  if (o.GetPartDefinition() != nullptr) return o.GetPartDefinition();
  if (o.GetPrototype() != nullptr)
    if (QmPartDefinition* part = FirstPart(*o.GetPrototype(), depth + 1)) return part;
  for (uint32_t i = 0; i < o.GetChildren().GetCount(); ++i)
    if (QmPartDefinition* part = FirstPart(*o.GetChildren().GetAt(i), depth + 1)) return part;
  return nullptr;
}

// A model read from another writer's file and written again: its
// structures hold only the kernel's blocks, so they come back naming the
// kernel and a kernel field added to the model travels with them. The
// untouched rewrite reads back with the states it had. A structure that
// carries another writer's block back keeps that writer's name and the
// block, word for word; a kernel field beside it is refused rather than
// read back as that writer's data.
TEST_F(PrcOccurrenceKernelDataTest, KernelFieldsAddedToAnotherWritersModelComeBack) {
  // A part's product tessellation is read back without the read's own.
  struct Field {
    const char* what;
    std::function<void(QmProductOccurrence&)> add;
    std::function<void(const QmProductOccurrence&)> check;
    bool untessellated = false;
  };
  const Field fields[] = {
      {"nothing added", [](QmProductOccurrence&) {}, [](const QmProductOccurrence&) {}},
      {"a drafting standard",
       [](QmProductOccurrence& o) {
         auto* standard = new QmNorme();
         standard->m_sName = QmString(u"drafting");
         o.SetDraftingStandard(standard);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_NE(o.GetDraftingStandard(), nullptr);
         EXPECT_EQ(Utf8(o.GetDraftingStandard()->m_sName), "drafting");
       }},
      {"a layer", [](QmProductOccurrence& o) { o.AddLayer(new QmLayer(QmString(u"roof"), 4, nullptr)); },
       [](const QmProductOccurrence& o) {
         ASSERT_EQ(o.GetLayers().GetCount(), 1u);
         EXPECT_EQ(Utf8(o.GetLayers().GetAt(0)->GetName()), "roof");
         EXPECT_EQ(o.GetLayers().GetAt(0)->m_uiLayerNumber, 4u);
       }},
      {"a product information level", [](QmProductOccurrence& o) { o.m_sLoadState.m_iLoadLevel = 2; },
       [](const QmProductOccurrence& o) { EXPECT_EQ(o.m_sLoadState.m_iLoadLevel, 2); }},
      {"a camera",
       [](QmProductOccurrence& o) {
         QmCstPtr<QmCamera> camera(new QmCamera);
         camera->m_dZoomFactor = 2.5;
         o.AddCamera(camera.Get());
       },
       [](const QmProductOccurrence& o) {
         ASSERT_EQ(o.m_aCameras.GetCount(), 1u);
         EXPECT_EQ(o.m_aCameras.GetAt(0)->m_dZoomFactor, 2.5);
       }},
      {"a mechanism",
       [](QmProductOccurrence& o) {
         auto* connection = new QmConnection();
         connection->m_iValue = -3;
         o.AddAssemblyPlacement(connection);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_EQ(o.GetAssemblyPlacements().GetCount(), 1u);
         const auto* connection = dynamic_cast<const QmConnection*>(o.GetAssemblyPlacements().GetAt(0));
         ASSERT_NE(connection, nullptr);
         EXPECT_EQ(connection->m_iValue, -3);
       }},
      {"a feature tree",
       [](QmProductOccurrence& o) {
         auto* history = new QmFeatureBasedEntity();
         history->SetNameW(u"history");
         o.AddFeatureBasedEntity(history);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_EQ(o.GetFeatureBasedEntities().GetCount(), 1u);
         ASSERT_NE(o.GetFeatureBasedEntities().GetAt(0), nullptr);
       }},
      {"a product information of another format",
       [](QmProductOccurrence& o) {
         QmProductInformation* information = CreateProductInformationForFormat(3);
         information->SetThirdName(QmString(u"kept in the record"));
         o.SetProductInformation(information);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_NE(o.GetProductInformation(), nullptr);
         EXPECT_EQ(o.GetProductInformation()->GetFormatIndex(), 3);
         EXPECT_EQ(Utf8(o.GetProductInformation()->GetThirdName()), "kept in the record");
       }},
      {"a generic product information with a tolerance",
       [](QmProductOccurrence& o) {
         auto* information = new QmProductInformationGeneric;
         information->SetSetting1(0.25);
         information->SetDefined(kQmProductKeySetting1, true);
         o.SetProductInformation(information);
       },
       [](const QmProductOccurrence& o) {
         ASSERT_NE(o.GetProductInformation(), nullptr);
         EXPECT_TRUE(o.GetProductInformation()->HasValue(kQmProductKeySetting1));
         EXPECT_EQ(o.GetProductInformation()->GetSetting1(), 0.25);
       }},
      {"a native entity of a part",
       [](QmProductOccurrence& o) {
         auto* native = new QmPoint();
         native->SetName(QmString(u"native"));
         QmPartDefinition* part = FirstPart(o);
         ASSERT_NE(part, nullptr);
         part->m_aItemCompanions.Append(native);
       },
       [](const QmProductOccurrence& o) {
         const QmPartDefinition* part = FirstPart(o);
         ASSERT_NE(part, nullptr);
         ASSERT_EQ(part->m_aItemCompanions.GetCount(), 1u);
         ASSERT_NE(part->m_aItemCompanions.GetAt(0), nullptr);
         EXPECT_EQ(Utf8(part->m_aItemCompanions.GetAt(0)->GetName()), "native");
       }},
      {"a part's product tessellation settings",
       [](QmProductOccurrence& o) {
         QmPartDefinition* part = FirstPart(o);
         ASSERT_NE(part, nullptr);
         auto* job = new QmProductTessellation;
         job->m_oSettings.m_oParameters.m_dAngle = 12.5;
         job->m_oSettings.m_iLevel = 5;
         part->SetProductTessellation(job);
       },
       [](const QmProductOccurrence& o) {
         const QmPartDefinition* part = FirstPart(o);
         ASSERT_NE(part, nullptr);
         const QmProductTessellation* back = part->GetProductTessellation();
         ASSERT_NE(back, nullptr);
         EXPECT_EQ(back->m_oSettings.m_oParameters.m_dAngle, 12.5);
         EXPECT_EQ(back->m_oSettings.m_iLevel, 5);
       },
       true},
  };
  for (const char* name : {"prc-nanoprc/teapot_compressed.prc", "prc/groups_nested.prc"}) {
    const std::vector<uint8_t> original = CorpusBytes(name);
    ASSERT_FALSE(original.empty()) << name;
    // With kept, another writer's block rides on the globals section.
    for (const bool kept : {false, true}) {
      for (const Field& field : fields) {
        for (const uint32_t version : {6300u, kQmKGeomCurrentPRCVersion}) {
          SCOPED_TRACE(testing::Message() << name << (kept ? ", a kept block" : "") << ", " << field.what << ", at "
                                          << version);
          QmModelFile model;
          ASSERT_EQ(Load(original, model), 0);
          ASSERT_GT(model.GetFileStructures().GetCount(), 0u);
          ASSERT_FALSE(NamesTheKernel(*model.GetFileStructures().GetAt(0)));
          QmFileStructureGlobals& globals = *model.GetFileStructures().GetAt(0)->GetGlobals();
          if (kept) {
            ASSERT_NO_FATAL_FAILURE(AddKeptBlock(globals));
          }
          ASSERT_GT(model.GetRootOccurrences().GetCount(), 0u);
          QmProductOccurrence& root = *model.GetRootOccurrences().GetAt(0);
          ASSERT_NE(root.GetProductInformation(), nullptr);
          field.add(root);
          const bool untouched = &field == &fields[0];
          const std::vector<std::string> states = DescribeStates(model);
          std::vector<uint8_t> bytes;
          if (Write(model, bytes, version, 0) != 0) {
            // Only beside a kept block; there at 6300 a level that only
            // the kernel's block carries may be what is refused, while
            // from 7043 the product type carries it.
            EXPECT_TRUE(kept && !(untouched && version == kQmKGeomCurrentPRCVersion));
            ExpectRefused(model, version, 0, -2099);
            continue;
          }
          EXPECT_TRUE(!kept || untouched) << "a kernel field answered 0 and read as the other writer's data";
          QmModelFile read;
          ASSERT_EQ(Load(bytes, read, !field.untessellated), 0);
          EXPECT_EQ(DescribeStates(read), states);
          ASSERT_GT(read.GetFileStructures().GetCount(), 0u);
          for (uint32_t i = 0; i < read.GetFileStructures().GetCount(); ++i)
            EXPECT_EQ(NamesTheKernel(*read.GetFileStructures().GetAt(i)), !kept) << i;
          EXPECT_EQ(KeptBlock(*read.GetFileStructures().GetAt(0)->GetGlobals()), KeptBlock(globals));
          ASSERT_GT(read.GetRootOccurrences().GetCount(), 0u);
          field.check(*read.GetRootOccurrences().GetAt(0));
        }
      }
    }
  }
}

// Every corpus file read with default parameters and written again beside
// another writer's block, untouched, is not refused and reads back: what a
// default read made of it is nothing that only the kernel's block carries.
TEST_F(PrcOccurrenceKernelDataTest, EveryUntouchedCorpusRewriteBesideAKeptBlockIsWritten) {
  for (const prctest::CorpusFile& file : prctest::CorpusFiles()) {
    const std::string name = file.folder + "/" + file.entry["file"].text;
    SCOPED_TRACE(name);
    const std::vector<uint8_t> original = CorpusBytes(name.c_str());
    ASSERT_FALSE(original.empty());
    QmModelFile model;
    if (Load(original, model) != 0) continue;  // the read tests cover files that do not load
    for (uint32_t i = 0; i < model.GetFileStructures().GetCount(); ++i)
      ASSERT_NO_FATAL_FAILURE(AddKeptBlock(*model.GetFileStructures().GetAt(i)->GetGlobals()));
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Write(model, bytes, kQmKGeomCurrentPRCVersion, 0), 0);
    QmModelFile read;
    EXPECT_EQ(Load(bytes, read), 0);
  }
}

// A feature-based entity of the root occurrence whose item and linked
// entity are bodies of the product tree (written by the parts and again
// by the entity's item lists) or items of its own: after a file its
// features' links name the entity's own item and linked entity, so that
// the entity-item check holds on what was read.
TEST_F(PrcOccurrenceKernelDataTest, FeatureLinksStayOnTheEntitysOwnItemsThroughAFile) {
  struct Case {
    const char* name;
    bool treeBodies;
  };
  for (const Case& c : {Case{"bodies of the product tree", true}, Case{"items of the entity alone", false}}) {
    SCOPED_TRACE(c.name);
    SampleModel built;
    QmRepresentationItem* item = built.sample.m_pColumnPart->m_aRepresentationItems.GetAt(0);
    QmRepresentationItem* linked = built.sample.m_pBlockPart->m_aRepresentationItems.GetAt(0);
    QmCstPtr<QmPoint> ownItem(new QmPoint), ownLinked(new QmPoint);
    if (!c.treeBodies) {
      item = ownItem.Get();
      linked = ownLinked.Get();
    }
    item->SetName(QmString(u"item"));
    linked->SetName(QmString(u"linked"));
    auto* entity = new QmFeatureBasedEntity();
    built.sample.m_pRoot->AddFeatureBasedEntity(entity);
    ASSERT_EQ(entity->AddRepresentationItem(item), 0u);
    ASSERT_EQ(entity->AddLinkedEntity(linked), 0u);
    // The root links the item, its child the linked entity.
    auto* root = new QmFeature;
    auto* child = new QmFeature;
    root->AddEntityItemLink(new QmFeatureLinkedItem(item, nullptr));
    child->AddLinkedItem(new QmFeatureLinkedItem(linked, nullptr));
    auto* below = new QmFeatureParameterSingle;
    below->m_pEntity = child;
    root->AddParameter(below);
    auto* top = new QmFeatureParameterSingle;
    top->m_pEntity = root;
    entity->AddParameter(top);
    ASSERT_EQ(entity->CheckEntityItemLinks(), 0u);

    QmModelFile read;
    ASSERT_NO_FATAL_FAILURE(RoundTrip(built.model, 0, 0, read));
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    const QmProductOccurrence& readRoot = *read.GetRootOccurrences().GetAt(0);
    ASSERT_EQ(readRoot.GetFeatureBasedEntities().GetCount(), 1u);
    const QmFeatureBasedEntity& back = *readRoot.GetFeatureBasedEntities().GetAt(0);
    ASSERT_EQ(back.m_apItems.size(), 1u);
    ASSERT_EQ(back.m_apSecondItems.size(), 1u);
    ASSERT_NE(back.m_apItems[0].Get(), nullptr);
    ASSERT_NE(back.m_apSecondItems[0].Get(), nullptr);
    EXPECT_EQ(Utf8(back.m_apItems[0]->GetName()), "item");
    EXPECT_EQ(Utf8(back.m_apSecondItems[0]->GetName()), "linked");
    const std::vector<QmFeature*> roots = back.GetRootFeatures();
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(roots[0]->m_apParameters.size(), 1u);
    const std::vector<QmFeature*> children = roots[0]->m_apParameters[0]->GetFeatures();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(roots[0]->GetEntityItemLinkEntity(0), back.m_apItems[0].Get());
    EXPECT_EQ(children[0]->GetLinkedEntity(0), back.m_apSecondItems[0].Get());
    EXPECT_EQ(back.CheckEntityItemLinks(), 0u);
  }
}

}  // namespace
