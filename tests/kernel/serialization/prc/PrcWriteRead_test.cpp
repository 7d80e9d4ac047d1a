// Models written as PRC by the export and read back by the built-in reader:
// the sample assembly and every corpus file (read, written, read again)
// keep their tree, names, locations, part sharing, items and attributes;
// the export's statuses; broken files give a status, never a crash.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "base/QmStatusText.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmMaterialsProperties.h"
#include "model/QmModelFile.h"
#include "product/QmFilter.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "product/QmStepEntityReference.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmos/File.h"
#include "qmos/Text.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "representation/QmBrepModel.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"
#include "transformation/QmTransformation3d.h"

namespace {

const std::string kCorpus = std::string(QM_TEST_DATA_DIR) + "/prc/";

const char* const kCorpusFiles[] = {
    "closed_solid_compressed.prc", "colours_transparency.prc", "cylinder_disk.prc",  "graph_surface.prc",
    "groups_nested.prc",           "labels_text.prc",          "large_mesh.prc",     "mesh_triangles.prc",
    "mesh_vertex_colours.prc",     "patch_bezier_compressed.prc", "patch_bezier_plain.prc", "points_pixels.prc",
    "sphere_analytic.prc",         "sphere_nurbs.prc",         "tube_thick_lines.prc", "wires_curves.prc",
    "supp_curves.prc",             "supp_surfaces.prc",
};

using prctest::Utf8;

class PrcWriteReadTest : public prctest::StartedKernelTest {
 protected:
  // The model written into memory (status returned) with attributes saved.
  int32_t WriteToMemory(QmModelFile& model, std::vector<uint8_t>& bytes, uint32_t version = 0) {
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = version;
    data.GetOptions().SetSaveAttributes(true);
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    const int32_t status = QmWriteModelFilePRC(model, writerData);
    bytes = writerData.m_aBytes;
    return status;
  }

  int32_t LoadBytes(const std::vector<uint8_t>& bytes, QmModelFile& model) {
    m_oScratch.WriteFile("model.prc", std::string(bytes.begin(), bytes.end()));
    return LoadPath(m_oScratch.File("model.prc"), model);
  }

  // Without product tessellation: what comes back is what was written.
  static int32_t LoadPath(const std::string& path, QmModelFile& model) {
    prctest::UntessellatedReadParameters parameters;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(path.c_str(), info.m_oFileName);
    return PrcLoad(info, model);
  }

  ScratchDirectory m_oScratch{"prcwriteread"};
};

// A text of the whole tree: per occurrence (depth first from the roots)
// its name, location origin, part (by first meeting), attributes; per
// part its name and items (kind, name, placement, style set).
std::string TreeText(QmModelFile& model) {
  std::ostringstream out;
  out << "model '" << Utf8(model.GetName()) << "' unit " << model.GetUnit() << "\n";
  std::map<const QmPartDefinition*, int> parts;
  std::vector<std::pair<QmProductOccurrence*, int>> pending;
  for (uint32_t r = model.GetRootOccurrences().GetCount(); r-- > 0;)
    pending.emplace_back(model.GetRootOccurrences().GetAt(r), 0);
  while (!pending.empty()) {
    auto [o, depth] = pending.back();
    pending.pop_back();
    out << std::string(2 * depth, ' ') << "'" << Utf8(o->GetName()) << "'";
    if (const QmTransformation3d* location = o->GetLocation()) {
      QmgVector3d origin(0, 0, 0);
      location->TransformVector(origin, true);
      out << " at (" << origin.m_dX << ", " << origin.m_dY << ", " << origin.m_dZ << ")";
    }
    if (const QmArrayOfModellerAttributes* attributes = o->GetAttributes())
      out << " attributes " << attributes->GetCount();
    if (const QmPartDefinition* part = o->GetPartDefinition()) {
      const bool first = parts.count(part) == 0;
      if (first) parts[part] = static_cast<int>(parts.size());
      out << " part " << parts[part];
      if (first) {
        out << " '" << Utf8(part->GetName()) << "' items";
        for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
          const QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
          const QmGraphics* g = item->GetGraphics();
          out << " [" << item->GetPRCType() << " '" << Utf8(item->GetName()) << "'"
              << (item->GetCoordinateSystem() != nullptr ? " placed" : "")
              << (g != nullptr && g->m_usStyle != kQmNoStyle ? " styled" : "")
              << (item->GetTessellation() != nullptr || item->GetStoredTessellation() != nullptr ? " tessellated" : "");
          if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>()))
            out << " of " << static_cast<const QmSet*>(item)->m_aItems.GetCount();
          out << "]";
        }
      }
    }
    out << "\n";
    for (uint32_t c = o->GetChildren().GetCount(); c-- > 0;) pending.emplace_back(o->GetChildren().GetAt(c), depth + 1);
  }
  return out.str();
}

TEST_F(PrcWriteReadTest, SampleAssemblyKeepsItsTree) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.SetNameW(u"Sample bench");
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(model, bytes), 0);
  ASSERT_GT(bytes.size(), 43u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "PRC");

  QmModelFile read;
  ASSERT_EQ(LoadBytes(bytes, read), 0);
  EXPECT_EQ(TreeText(read), TreeText(model));
  // The instanced parts are shared again.
  QmProductOccurrence* pair = read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(1);
  EXPECT_EQ(pair->GetChildren().GetAt(0)->GetPartDefinition(), pair->GetChildren().GetAt(1)->GetPartDefinition());

  // Written again, the model read gives the same bytes but for the
  // identifiers (which carry the time), and for the model file's index of
  // its file structure: the read model lists the structure it was read
  // into (index 0), the built one listed none. Read and written once more,
  // the size stays but for the identifiers: a write gives the entities new
  // ones, which change the digested structure identifier, and both travel
  // inside deflated sections (two writes of one model may differ by a
  // byte).
  std::vector<uint8_t> again;
  ASSERT_EQ(WriteToMemory(read, again), 0);
  EXPECT_EQ(TreeText(read), TreeText(model));
  QmModelFile readAgain;
  ASSERT_EQ(LoadBytes(again, readAgain), 0);
  EXPECT_EQ(TreeText(readAgain), TreeText(model));
  std::vector<uint8_t> third;
  ASSERT_EQ(WriteToMemory(readAgain, third), 0);
  EXPECT_NEAR(static_cast<double>(third.size()), static_cast<double>(again.size()), 4.0);
}

// The file path, size, time and texts of a root occurrence's product
// information travel as its reserved attributes: they come back into the
// product information read, the attributes are gone on both sides.
TEST_F(PrcWriteReadTest, RootProductInformationFileValuesComeBack) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmProductInformation* information = sample.m_pRoot->GetProductInformation();
  if (information == nullptr) {
    information = new QmProductInformationGeneric;
    sample.m_pRoot->SetProductInformation(information);
  }
  information->AssignFilePath(QmString(u"assemblies/bench.asm"));
  information->m_uFileSize = 65536;
  information->m_uFileTime = 1700000000u;
  information->m_aStrings = {QmString(u"revision B"), QmString(u"checked")};
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  const std::string before = TreeText(model);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(model, bytes), 0);
  EXPECT_EQ(TreeText(model), before) << "writing leaves the model as it was";

  QmModelFile read;
  ASSERT_EQ(LoadBytes(bytes, read), 0);
  EXPECT_EQ(TreeText(read), before);
  const QmProductInformation* got = read.GetRootOccurrences().GetAt(0)->GetProductInformation();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Utf8(got->GetFilePath()), "assemblies/bench.asm");
  EXPECT_EQ(got->GetFileSize(), 65536u);
  EXPECT_EQ(got->GetFileTime(), 1700000000u);
  ASSERT_EQ(got->m_aStrings.size(), 2u);
  EXPECT_EQ(Utf8(got->m_aStrings[1]), "checked");
}

// Written at the versions with physics records, the material properties of
// an item's graphics come back through the globals as a session entry of
// the same content (the name from 15216); an item without them reads none.
TEST_F(PrcWriteReadTest, MaterialPropertiesOfItemsComeBack) {
  for (uint32_t version : {15083u, 15216u, 23306u}) {
    SCOPED_TRACE(version);
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmCstPtr<QmMaterialProperties> copper(
        new QmMaterialProperties(8.9, QmString(u"copper"), QmCstPtr<QmMaterialPhysic>()));
    const uint16_t index = GetGlobalSession()->m_oMaterialProperties.AddMaterialProperties(copper);
    QmRepresentationItem* item = sample.m_pBlockPart->m_aRepresentationItems.GetAt(0);
    item->GetOrCreateGraphics()->m_oPhysics.m_usMaterialIndex = index;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteToMemory(model, bytes, version), 0);
    QmModelFile read;
    ASSERT_EQ(LoadBytes(bytes, read), 0);
    EXPECT_EQ(TreeText(read), TreeText(model));
    QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
    const QmPartDefinition* block = root->GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_NE(block, nullptr);
    const QmGraphics* g = block->m_aRepresentationItems.GetAt(0)->GetGraphics();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->m_oPhysics.m_usMaterialIndex, kQmNoMaterial);
    const QmMaterialProperties* properties =
        GetGlobalSession()->m_oMaterialProperties.GetAt(g->m_oPhysics.m_usMaterialIndex);
    EXPECT_DOUBLE_EQ(properties->m_dDensity, 8.9);
    if (version >= 15216) {
      ASSERT_FALSE(properties->m_sText.IsNull());
      EXPECT_EQ(std::u16string(properties->m_sText.GetText()), u"copper");
    }
    const QmPartDefinition* column = root->GetChildren().GetAt(1)->GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_NE(column, nullptr);
    const QmGraphics* other = column->m_aRepresentationItems.GetAt(0)->GetGraphics();
    if (other != nullptr) {
      EXPECT_EQ(other->m_oPhysics.m_usMaterialIndex, kQmNoMaterial);
    }
  }
}

TEST_F(PrcWriteReadTest, EveryCorpusFileWrittenAgainReadsBackWithTheSameTree) {
  for (const char* name : kCorpusFiles) {
    SCOPED_TRACE(name);
    QmModelFile original;
    ASSERT_EQ(LoadPath(kCorpus + name, original), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteToMemory(original, bytes), 0);
    QmModelFile read;
    ASSERT_EQ(LoadBytes(bytes, read), 0);
    EXPECT_EQ(TreeText(read), TreeText(original));
  }
}

// Written at each version the writer accepts from the first PRC form on
// (every version where a field of the whole file comes or goes, and the
// versions just below), the sample assembly reads back with its tree.
TEST_F(PrcWriteReadTest, SampleAssemblyReadsBackAtEveryVersionGate) {
  const uint32_t versions[] = {6300, 6691, 6692, 7029, 7030, 7031, 7038, 7039, 7041, 7042, 7043, 7044,
                               7045, 7046, 7047, 7084, 7085, 7091, 7092, 7093, 7094, 7190, 7331, 8030,
                               8136, 8137};
  for (uint32_t version : versions) {
    SCOPED_TRACE(version);
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmModelFile model;
    model.SetNameW(u"Sample bench");
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteToMemory(model, bytes, version), 0);
    QmModelFile read;
    const int32_t status = LoadBytes(bytes, read);
    EXPECT_EQ(status, 0);
    if (status == 0) {
      EXPECT_EQ(TreeText(read), TreeText(model));
    }
  }
}

// An occurrence's filter lists a reference to an item of a part and a
// layer; read back, the reference reaches the item read.
TEST_F(PrcWriteReadTest, FiltersAndReferencesFindTheirTargets) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmRepresentationItem* column = sample.m_pColumnPart->m_aRepresentationItems.GetAt(0);
  auto* filter = new QmFilter;
  filter->m_bIsActive = true;
  filter->m_oLayerFilter.m_bIsInclusive = true;
  filter->m_oLayerFilter.m_ausLayers.Append(7);
  filter->m_oEntityFilter.m_apEntities.Append(new QmStepEntityReference(column));
  filter->m_oColorFilter.m_auiColors.Append(3);
  sample.m_pRoot->SetEntityFilter(filter);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(model, bytes), 0);
  QmModelFile read;
  ASSERT_EQ(LoadBytes(bytes, read), 0);
  QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
  const QmFilter* got = root->GetEntityFilter();
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->m_bIsActive);
  ASSERT_EQ(got->m_oLayerFilter.m_ausLayers.GetCount(), 1u);
  EXPECT_EQ(got->m_oLayerFilter.m_ausLayers[0], 7u);
  ASSERT_EQ(got->m_oEntityFilter.m_apEntities.GetCount(), 1u);
  const auto* reference = static_cast<const QmStepEntityReference*>(got->m_oEntityFilter.m_apEntities.GetAt(0));
  QmPartDefinition* columnPart = root->GetChildren().GetAt(1)->GetChildren().GetAt(0)->GetPartDefinition();
  ASSERT_NE(columnPart, nullptr);
  EXPECT_EQ(reference->GetTarget(), columnPart->m_aRepresentationItems.GetAt(0)) << "the item read";
  // The colour item rides in the user data, which the read of the kernel's
  // own file interprets.
  ASSERT_EQ(got->m_oColorFilter.m_auiColors.GetCount(), 1u);
  EXPECT_EQ(got->m_oColorFilter.m_auiColors[0], 3u);
}

// A filter's entity list with empty entries (written as code 0, like the
// tree's other lists) reads back: the empty entries are dropped, the
// references keep their place and target.
TEST_F(PrcWriteReadTest, EmptyEntriesOfAFilterEntityListDoNotMakeAnUnreadableFile) {
  const struct {
    const char* what;
    std::vector<bool> entries;  // true: a reference to the column item
  } cases[] = {
      {"one empty entry", {false}},
      {"empty entry first", {false, true}},
      {"empty entry last", {true, false}},
      {"empty entries around", {false, true, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmRepresentationItem* column = sample.m_pColumnPart->m_aRepresentationItems.GetAt(0);
    auto* filter = new QmFilter;
    filter->m_bIsActive = true;
    uint32_t references = 0;
    for (bool reference : c.entries) {
      filter->m_oEntityFilter.m_apEntities.Append(
          reference ? static_cast<QmPRCAllBase*>(new QmStepEntityReference(column)) : nullptr);
      references += reference ? 1 : 0;
    }
    sample.m_pRoot->SetEntityFilter(filter);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteToMemory(model, bytes), 0);
    QmModelFile read;
    ASSERT_EQ(LoadBytes(bytes, read), 0);
    QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
    const QmFilter* got = root->GetEntityFilter();
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->m_bIsActive);
    ASSERT_EQ(got->m_oEntityFilter.m_apEntities.GetCount(), references);
    QmPartDefinition* columnPart = root->GetChildren().GetAt(1)->GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_NE(columnPart, nullptr);
    for (uint32_t i = 0; i < references; ++i) {
      const auto* reference = static_cast<const QmStepEntityReference*>(got->m_oEntityFilter.m_apEntities.GetAt(i));
      ASSERT_NE(reference, nullptr);
      EXPECT_EQ(reference->GetTarget(), columnPart->m_aRepresentationItems.GetAt(0));
    }
  }
}

// A filter of one model naming an item of another model, which an earlier
// write gave an identifier: the item is not in the file, so the reference
// is written without target instead of landing on the item of this model
// that took the same identifier.
TEST_F(PrcWriteReadTest, AReferenceToAnEntityOutsideTheWriteDoesNotLandOnAnotherEntity) {
  const QmSampleAssembly first = BuildSampleAssembly();
  QmModelFile firstModel;
  firstModel.AddRootOccurrence(first.m_pRoot.Get(), true);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(firstModel, bytes), 0);

  const QmSampleAssembly second = BuildSampleAssembly();
  QmModelFile secondModel;
  secondModel.AddRootOccurrence(second.m_pRoot.Get(), true);
  auto* filter = new QmFilter;
  filter->m_bIsActive = true;
  filter->m_oEntityFilter.m_apEntities.Append(
      new QmStepEntityReference(first.m_pColumnPart->m_aRepresentationItems.GetAt(0)));
  second.m_pRoot->SetEntityFilter(filter);
  ASSERT_EQ(WriteToMemory(secondModel, bytes), 0);
  QmModelFile read;
  ASSERT_EQ(LoadBytes(bytes, read), 0);
  const QmFilter* got = read.GetRootOccurrences().GetAt(0)->GetEntityFilter();
  ASSERT_NE(got, nullptr);
  for (uint32_t i = 0; i < got->m_oEntityFilter.m_apEntities.GetCount(); ++i) {
    const auto* reference = dynamic_cast<const QmStepEntityReference*>(got->m_oEntityFilter.m_apEntities.GetAt(i));
    if (reference != nullptr) {
      EXPECT_EQ(reference->GetTarget(), nullptr) << "no entity of this file is the target";
    }
  }
}

// Read as the kernel's own data (the read parameters ask for it), the
// kernel's fields in the user data come back: a B-rep model's legacy kind
// and a filter's colours; read as another application's, they stay raw
// and only the standard part is known.
TEST_F(PrcWriteReadTest, KernelUserDataComesBackWhenParsed) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  auto* brep = static_cast<QmBrepModel*>(sample.m_pBlockPart->m_aRepresentationItems.GetAt(0));
  brep->m_uiLegacyTypeId = kQmLegacyTrimmedSurface;
  auto* filter = new QmFilter;
  filter->m_oColorFilter.m_auiColors.Append(3);
  sample.m_pRoot->SetEntityFilter(filter);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(model, bytes), 0);
  m_oScratch.WriteFile("own.prc", std::string(bytes.begin(), bytes.end()));
  for (bool parsed : {true, false}) {
    SCOPED_TRACE(parsed);
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = parsed ? 1 : 0;
    prctest::SwitchOffProductTessellation(parameters);
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File("own.prc").c_str(), info.m_oFileName);
    QmModelFile read;
    ASSERT_EQ(PrcLoad(info, read), 0);
    QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
    const auto* readBrep =
        static_cast<const QmBrepModel*>(root->GetChildren().GetAt(0)->GetPartDefinition()->m_aRepresentationItems.GetAt(0));
    EXPECT_EQ(readBrep->m_uiLegacyTypeId, parsed ? kQmLegacyTrimmedSurface : kQmLegacyShellBasedSurfaceModel);
    ASSERT_NE(root->GetEntityFilter(), nullptr);
    EXPECT_EQ(root->GetEntityFilter()->m_oColorFilter.m_auiColors.GetCount(), parsed ? 1u : 0u);
    EXPECT_EQ(TreeText(read), TreeText(model));
  }
}

// Every status a read or a write answers has a text of its own, and no
// two share one.
TEST(PrcStatusTexts, EveryReadAndWriteStatusHasItsOwnText) {
  const int32_t statuses[] = {0,
                              kQmKernelNotStarted,
                              QmSerialization::kWriteSystemError,
                              QmSerialization::kWriteNoMemory,
                              QmSerialization::kWriteOtherError,
                              QmDeserialization::kReadCannotOpen,
                              QmDeserialization::kReadNoValidHeader,
                              QmDeserialization::kReadNoMemory,
                              QmDeserialization::kReadFailure,
                              QmDeserialization::kReadNewerVersion,
                              QmDeserialization::kReadDecompression,
                              QmDeserialization::kReadTooLarge,
                              QmDeserialization::kReadUndocumented};
  std::map<std::string, int32_t> seen;
  for (const int32_t status : statuses) {
    const std::string text = QmStatusText(status);
    EXPECT_NE(text, "Unknown status") << status;
    const auto [at, added] = seen.emplace(text, status);
    EXPECT_TRUE(added) << status << " shares its text with " << at->second;
  }
}

TEST_F(PrcWriteReadTest, ExportStatuses) {
  QmModelFile model;
  QmModelFileWriterDataPrc noData;
  EXPECT_EQ(QmWriteModelFilePRC(model, noData), -2099) << "no file write data";

  QmSerializationHelper data;
  QmModelFileWriterDataPrc toFile;
  toFile.m_pFileWriteData = &data;
  Utf8ToQmString((m_oScratch.File("missing") + "/dir/model.prc").c_str(), toFile.m_oOutputPath);
  EXPECT_EQ(QmWriteModelFilePRC(model, toFile), -2002) << "a path that cannot be opened";

  // Zero versions are completed.
  QmSerializationHelper zero;
  zero.GetOptions().m_uiVersion = 0;
  zero.GetOptions().m_uiMinimalVersion = 0;
  zero.GetOptions().m_uiKernelVersion = 0;
  QmModelFileWriterDataPrc completed;
  completed.m_pFileWriteData = &zero;
  completed.m_ucIntoMemory = 1;
  EXPECT_EQ(QmWriteModelFilePRC(model, completed), 0);
  EXPECT_EQ(zero.GetOptions().m_uiVersion, 8137u);
  EXPECT_GE(zero.GetOptions().m_uiMinimalVersion, 7094u);
  EXPECT_EQ(zero.GetOptions().m_uiKernelVersion, kQmKGeomCurrentKernelVersion);

  // Below 6300 the model travels in its native form, and reads back.
  std::vector<uint8_t> bytes;
  EXPECT_EQ(WriteToMemory(model, bytes, 5000), 0);
  {
    QmModelFile native;
    EXPECT_EQ(LoadBytes(bytes, native), 0);
  }

  // Into a file, read back.
  QmSerializationHelper fileData;
  QmModelFileWriterDataPrc intoFile;
  intoFile.m_pFileWriteData = &fileData;
  Utf8ToQmString(m_oScratch.File("empty.prc").c_str(), intoFile.m_oOutputPath);
  ASSERT_EQ(QmWriteModelFilePRC(model, intoFile), 0);
  QmModelFile read;
  EXPECT_EQ(LoadPath(m_oScratch.File("empty.prc"), read), 0);

  // The PDF export writes through memory whatever the flag says; a PDF
  // output that fails (here: no path) is reported.
  QmSerializationHelper pdfData;
  QmModelFileWriterDataPrc pdf;
  pdf.m_pFileWriteData = &pdfData;
  EXPECT_EQ(QmWriteModelFilePDF(model, pdf), QmSerialization::kWriteSystemError);
  EXPECT_FALSE(pdf.m_aBytes.empty()) << "the PRC step wrote into memory";
  EXPECT_EQ(pdf.m_ucIntoMemory, 0) << "the caller's flag is given back";
}

// The tree text without its " attributes N" counts.
std::string WithoutAttributeCounts(std::string text) {
  const std::string word = " attributes ";
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
    std::size_t end = at + word.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    text.erase(at, end - at);
  }
  return text;
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<qmos::DirEntry> entries;
  qmos::ListDirectory(qmos::Utf8ToUtf16(folder), entries);
  std::vector<std::string> names;
  for (const qmos::DirEntry& entry : entries) names.push_back(qmos::Utf16ToUtf8(entry.name));
  return names;
}

// A write that fails leaves nothing under the output name: no empty or
// half-written file, no temporary file beside it, and a file that was
// there before keeps its bytes.
TEST_F(PrcWriteReadTest, AFailedWriteLeavesNoFileBehind) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  const std::string folder = m_oScratch.Path() + "/out";
  ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(folder)), qmos::Status::Ok);
  ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(folder + "/taken")), qmos::Status::Ok);
  ASSERT_TRUE(m_oScratch.WriteFile("out/kept.prc", "the bytes of an older model"));
  const std::string tree = TreeText(model);

  uint32_t stop = 1;
  TPrintFunctions cancelling;
  cancelling.m_stopFlag = &stop;
  // No exception crosses the export: one thrown by the host's own
  // callback ends the write with a status.
  TPrintFunctions throwing;
  throwing.m_progressStart = [](int32_t) { throw std::runtime_error("the host's progress failed"); };
  const struct {
    const char* what;
    std::string name;
    const TPrintFunctions* progress;
    uint32_t version;
    int32_t status;
  } cases[] = {
      {"a write the host cancels", "cancelled.prc", &cancelling, 0, QmSerialization::kWriteOtherError},
      {"the same over an existing file", "kept.prc", &cancelling, 0, QmSerialization::kWriteOtherError},
      {"a host callback that throws", "thrown.prc", &throwing, 0, QmSerialization::kWriteOtherError},
      {"a form that is not written (B-rep below 6300)", "native.prc", nullptr, 5000, QmSerialization::kWriteOtherError},
      {"an output path that is a folder", "taken", nullptr, 0, QmSerialization::kWriteSystemError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmSerializationHelper data;
    if (c.version != 0) data.GetOptions().m_uiVersion = c.version;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_pProgress = const_cast<TPrintFunctions*>(c.progress);
    Utf8ToQmString((folder + "/" + c.name).c_str(), writerData.m_oOutputPath);
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), c.status);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"kept.prc", "taken"}));
    EXPECT_EQ(TreeText(model), tree) << "the model is as it was";
    if (c.status == QmSerialization::kWriteSystemError) continue;
    // Into memory the same write hands back no bytes.
    QmSerializationHelper memoryData;
    if (c.version != 0) memoryData.GetOptions().m_uiVersion = c.version;
    QmModelFileWriterDataPrc intoMemory;
    intoMemory.m_pFileWriteData = &memoryData;
    intoMemory.m_pProgress = const_cast<TPrintFunctions*>(c.progress);
    intoMemory.m_ucIntoMemory = 1;
    EXPECT_EQ(QmWriteModelFilePRC(model, intoMemory), c.status);
    EXPECT_TRUE(intoMemory.m_aBytes.empty());
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(folder + "/kept.prc"), "the bytes of an older model");

  // A write that succeeds replaces the file; it holds what a write into
  // memory holds.
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(model, bytes), 0);
  ASSERT_TRUE(m_oScratch.WriteFile("memory.prc", std::string(bytes.begin(), bytes.end())));
  QmModelFile fromMemory;
  ASSERT_EQ(LoadPath(m_oScratch.File("memory.prc"), fromMemory), 0);
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  Utf8ToQmString((folder + "/kept.prc").c_str(), writerData.m_oOutputPath);
  ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"kept.prc", "taken"}));
  QmModelFile read;
  EXPECT_EQ(LoadPath(folder + "/kept.prc", read), 0);
  // The root's file values (reserved attributes) are those of the file it
  // was read from.
  EXPECT_EQ(WithoutAttributeCounts(TreeText(read)), WithoutAttributeCounts(TreeText(fromMemory)));
}

// Without a start the write neither aborts the host nor leaves a file: it
// says the kernel is not started.
TEST_F(PrcWriteReadTest, WithoutAStartTheWriteSaysSoAndMakesNoFile) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  StopKernel();
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  Utf8ToQmString(m_oScratch.File("unstarted.prc").c_str(), writerData.m_oOutputPath);
  EXPECT_EQ(QmWriteModelFilePRC(model, writerData), kQmKernelNotStarted);
  EXPECT_EQ(QmWriteModelFilePDF(model, writerData), kQmKernelNotStarted);
  EXPECT_STRNE(QmStatusText(kQmKernelNotStarted), "Unknown status");
  EXPECT_TRUE(NamesIn(m_oScratch.Path()).empty());
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
}

uint32_t g_uiStop = 0;
int g_iStarts = 0;
int g_iEnds = 0;
std::vector<int32_t> g_aStartPhases;
void CountStart(int32_t phase) {
  ++g_iStarts;
  g_aStartPhases.push_back(phase);
}
void CountEnd() { ++g_iEnds; }

TEST_F(PrcWriteReadTest, ProgressAndCancel) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  TPrintFunctions progress;
  progress.m_progressStart = &CountStart;
  progress.m_progressEnd = &CountEnd;
  progress.m_stopFlag = &g_uiStop;
  g_iStarts = g_iEnds = 0;
  g_uiStop = 0;
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  writerData.m_pProgress = &progress;
  EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  EXPECT_EQ(g_iStarts, 1);
  EXPECT_EQ(g_iEnds, 1);

  // The host hears the write start (phase 2) and end once, in the PRC
  // form and in the native form below 6300, whose model file record
  // announces the write itself (an empty model: the native form of the
  // sample's items is not written).
  QmModelFile empty;
  for (uint32_t version : {5000u, 6200u, 6300u, 8137u}) {
    SCOPED_TRACE(version);
    g_iStarts = g_iEnds = 0;
    g_aStartPhases.clear();
    QmSerializationHelper versioned;
    versioned.GetOptions().m_uiVersion = version;
    writerData.m_pFileWriteData = &versioned;
    writerData.m_aBytes.clear();
    EXPECT_EQ(QmWriteModelFilePRC(version < 6300 ? empty : model, writerData), 0);
    EXPECT_EQ(g_aStartPhases, std::vector<int32_t>{2});
    EXPECT_EQ(g_iEnds, 1);
  }
  g_aStartPhases.clear();

  g_uiStop = 1;
  QmSerializationHelper stopped;
  writerData.m_pFileWriteData = &stopped;
  writerData.m_aBytes.clear();
  EXPECT_NE(QmWriteModelFilePRC(model, writerData), 0) << "a cancelled write is no success";
  g_uiStop = 0;
}

std::vector<int32_t> g_aProgressSizes;
void CountSize(int32_t steps) { g_aProgressSizes.push_back(steps); }

// A structure with faces to write announces its 20 counted steps.
TEST_F(PrcWriteReadTest, ProgressCountsTheStructuresFaces) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  TPrintFunctions progress;
  progress.m_progressSize = &CountSize;
  progress.m_stopFlag = nullptr;
  g_aProgressSizes.clear();
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  writerData.m_pProgress = &progress;
  EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  EXPECT_EQ(g_aProgressSizes, std::vector<int32_t>{20});
  g_aProgressSizes.clear();
}

// Truncated and damaged files give a status; ASan and UBSan watch the rest.
TEST_F(PrcWriteReadTest, BrokenFilesGiveAStatus) {
  for (const char* name : {"groups_nested.prc", "wires_curves.prc", "points_pixels.prc"}) {
    const std::string original = ScratchDirectory::ReadFile(kCorpus + name);
    ASSERT_FALSE(original.empty());
    for (std::size_t cut = 50; cut < original.size(); cut += 37) {
      QmModelFile model;
      const std::vector<uint8_t> bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_NE(LoadBytes(bytes, model), 0) << name << " cut at " << cut;
    }
    for (std::size_t at = 60; at < original.size(); at += 11) {
      std::vector<uint8_t> bytes(original.begin(), original.end());
      bytes[at] ^= 0x5A;
      QmModelFile model;
      LoadBytes(bytes, model);  // any status
    }
  }
}

}  // namespace
