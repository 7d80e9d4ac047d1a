// Models written below version 6300, in the native record form, and read
// back by the built-in reader: the product tree (names, sons, parts and
// their sharing, locations, removed flags, attributes), the items with
// their styles and placements, the product and modeller information keep
// what they were, at versions on both sides of the format's gates; damaged
// native streams give a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterials.h"
#include "markup/QmMarkupText.h"
#include "graphic/QmRgbColors.h"
#include "model/QmModelFile.h"
#include "model/QmModellerInformation.h"
#include "product/QmFilter.h"
#include "product/QmKernelStart.h"
#include "product/QmLinkedItemData.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "tessellation/QmProductTessellation.h"
#include "product/QmPublicationSet.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmLayer.h"
#include "graphic/QmCamera.h"
#include "feature/QmFeatureBasedEntity.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPoint.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmTransformation3d.h"
#include "view/QmAnnotationItem.h"
#include "view/QmDrawing.h"
#include "view/QmView.h"

namespace {

using prctest::Utf8;

class NativeWriteReadTest : public prctest::StartedKernelTest {
 protected:
  static int32_t WriteToMemory(QmModelFile& model, std::vector<uint8_t>& bytes, uint32_t version) {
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

  // Without product tessellation: what comes back is what was written.
  int32_t LoadBytes(const std::vector<uint8_t>& bytes, QmModelFile& model) {
    m_oScratch.WriteFile("native.prc", std::string(bytes.begin(), bytes.end()));
    prctest::UntessellatedReadParameters parameters;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File("native.prc").c_str(), info.m_oFileName);
    return PrcLoad(info, model);
  }

  ScratchDirectory m_oScratch{"nativewriteread"};
};

// The colour of an item's style as text, "-" without style.
std::string StyleText(const QmRepresentationItem& item) {
  const QmGraphics* g = item.GetGraphics();
  if (g == nullptr || g->m_usStyle == kQmNoStyle) return "-";
  const QmCategory1LineStyle* style = GetGlobalSession()->m_oLineStyles.GetStyle(g->m_usStyle);
  if (style == nullptr) return "?";
  std::ostringstream out;
  // A material's style shows its diffuse colour (streams without materials
  // carry that colour).
  int32_t colour = style->GetRgbColorIndex();
  if (style->IsMaterial()) {
    const int32_t m = style->GetMaterialIndex();
    const QmMaterials& materials = GetGlobalSession()->m_oMaterials;
    colour = m >= 0 && static_cast<uint32_t>(m) < materials.GetCount() ? materials.GetAt(m)->GetRgbColorIndex() : -1;
  }
  const QmRgbColors& colours = GetGlobalSession()->m_oColors;
  if (colour >= 0 && static_cast<uint32_t>(colour) + 2 < colours.GetFloatCount())
    out << "rgb(" << colours.m_afComponents[colour] << "," << colours.m_afComponents[colour + 1] << ","
        << colours.m_afComponents[colour + 2] << ")";
  out << " w" << style->m_fWidth;
  return out.str();
}

// The tree as a reader meets it: per occurrence (depth first) its name,
// location origin, removed flag, the attributes of the occurrence (with
// its prototypes') and of its part together, and the part that applies
// (through prototypes; numbered by first meeting, with its name and items:
// kind, name, placement origin, style colour); then the effective sons.
std::string EffectiveTreeText(QmModelFile& model, bool withSources = true, bool withRootLocations = true,
                              bool withPartNames = true) {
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
    if (const QmTransformation3d* location = o->GetLocation(); location != nullptr && (withRootLocations || depth != 0)) {
      QmgVector3d origin(0, 0, 0);
      location->TransformVector(origin, true);
      out << " at (" << origin.m_dX << ", " << origin.m_dY << ", " << origin.m_dZ << ")";
    }
    if (o->GetFlagBit6()) out << " removed";
    QmExclusivePtr<QmProductInformation>* information = o->FindProductInformation();
    if (withSources && information != nullptr && information->Get() != nullptr &&
        !(*information)->GetFilePath().IsNull())
      out << " from '" << Utf8((*information)->GetFilePath().GetText()) << "'";
    QmProductOccurrence* owner = nullptr;
    QmCstPtr<QmPartDefinition>* applies = o->FindPartDefinition(&owner);
    const QmPartDefinition* part = applies != nullptr ? applies->Get() : nullptr;
    uint32_t attributes = 0;
    if (const QmArrayOfModellerAttributes* own = o->GetAttributes()) attributes += own->GetCount();
    if (part != nullptr && part->GetAttributes() != nullptr) attributes += part->GetAttributes()->GetCount();
    if (attributes != 0) out << " attributes " << attributes;
    if (part != nullptr) {
      const bool first = parts.count(part) == 0;
      if (first) parts[part] = static_cast<int>(parts.size());
      out << " part " << parts[part];
      if (first) {
        // Read through product definitions, the part's name and data go to
        // the prototype that holds the part.
        const char16_t* name = part->GetName() != nullptr && part->GetName()[0] != 0 ? part->GetName()
                               : owner != nullptr && owner != o                       ? owner->GetName()
                                                                                      : nullptr;
        if (withPartNames) out << " '" << Utf8(name) << "'";
        out << " items";
        for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
          const QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
          out << " [" << item->GetType() << " '" << Utf8(item->GetName()) << "' " << StyleText(*item);
          if (const QmCoordinateSystem* cs = item->GetCoordinateSystem()) {
            QmgVector3d origin(0, 0, 0);
            if (cs->GetTransformation().Get() != nullptr) cs->GetTransformation()->TransformVector(origin, true);
            out << " placed (" << origin.m_dX << ", " << origin.m_dY << ")";
          }
          out << "]";
        }
      }
    }
    out << "\n";
    QmCountedPtrArray<QmProductOccurrence>& sons = o->GetEffectiveSons();
    for (uint32_t c = sons.GetCount(); c-- > 0;) pending.emplace_back(sons.GetAt(c), depth + 1);
  }
  return out.str();
}

// The sample assembly with items the native form carries: each part holds
// a point in a placed frame and styled with its own colour.
QmSampleAssembly NativeSample(QmModelFile& model) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmStepSession& session = *GetGlobalSession();
  int k = 0;
  for (QmPartDefinition* part : {sample.m_pBlockPart.Get(), sample.m_pColumnPart.Get()}) {
    ++k;
    part->m_aRepresentationItems.Clear();
    auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
    coordinates[0] = k;
    coordinates[1] = 2.0 * k;
    coordinates[2] = 0.5;
    QmCstPtr<QmPoint> point(new QmPoint(coordinates));
    point->SetNameW(k == 1 ? u"corner" : u"axis");
    QmCategory1LineStyle style;
    const uint32_t colour = session.m_oColors.AddColor(k == 1 ? 1.0f : 0.25f, 0.5f, 0.0f);
    if (k == 1) {
      style.SetRgbColorIndex(colour);
    } else {
      // The column's point is styled by a material.
      const uint32_t black = session.m_oColors.AddColor(0.0f, 0.0f, 0.0f);
      QmCstPtr<QmMaterial> material(new QmMaterialGeneric(black, colour, black, black, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f));
      style.SetMaterialIndex(static_cast<int32_t>(session.m_oMaterials.AddMaterial(material)));
    }
    style.m_fWidth = static_cast<float>(k);
    point->GetOrCreateGraphics()->m_usStyle = session.m_oLineStyles.AddLineStyle(style);
    QmCstPtr<QmCoordinateSystem> frame(new QmCoordinateSystem);
    QmgAxis2Placement placement;
    placement.m_origin = QmgVector3d(10.0 * k, 0.0, 0.0);
    frame->SetTransformation(new QmCartesianTransformation3d(placement, false, 1.0));
    point->SetCoordinateSystem(frame.Get());
    part->AddRepresentationItem(point.Get());
  }
  sample.m_pLid->SetFlagBit6(true);
  model.SetNameW(u"Sample bench");
  model.m_oProductInformation.SetUnit(25.4);
  model.GetModellerInformation()->AddModellerType(static_cast<EModellerType>(5));
  model.GetModellerInformation()->AddModellerType(static_cast<EModellerType>(18));
  model.GetModellerInformation()->SetName(QmString(u"bench modeller"));
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  return sample;
}

// Versions on both sides of the gates of the native form: below the
// topology contexts (3279) and the indexed definitions (3336); the old
// product information (below 4113); the wide-string scrambler (4190 to
// 6299); before and after materials (5073) and line patterns (5286);
// drafting standards (6005); the product-structure records (6131).
constexpr uint32_t kVersions[] = {3000, 3300, 4100, 4200, 5000, 5100, 5300, 6010, 6131, 6200, 6299};

TEST_F(NativeWriteReadTest, SampleTreeReadsBackAtEveryVersion) {
  for (uint32_t version : kVersions) {
    SCOPED_TRACE(version);
    QmModelFile model;
    const QmSampleAssembly sample = NativeSample(model);
    // Streams below 4154 have no field for an occurrence removed from
    // display under a product definition, and below 4195 none for the
    // product information of a product definition.
    if (version < 4154) sample.m_pLid->SetFlagBit6(false);
    const bool sources = version >= 4195;
    const std::string expected = EffectiveTreeText(model, sources);
    if (version < 4154) sample.m_pLid->SetFlagBit6(true);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteToMemory(model, bytes, version), 0);
    EXPECT_EQ(model.GetProductDefinitions().GetCount(), 0u) << "the write leaves the model as it was";
    QmModelFile read;
    ASSERT_EQ(LoadBytes(bytes, read), 0);
    EXPECT_EQ(EffectiveTreeText(read, sources), expected);
    // The modeller information: one type below 3148, the list from 3148.
    const QmModellerInformation* modeller = read.GetModellerInformation();
    ASSERT_NE(modeller, nullptr);
    ASSERT_EQ(modeller->m_aModellerTypes.GetCount(), version < 3148 ? 1u : 2u);
    EXPECT_EQ(static_cast<int>(modeller->m_aModellerTypes[0]), 5);
    EXPECT_EQ(std::u16string(modeller->GetName().GetText()), u"bench modeller");
  }
}

// A part's product tessellation travels in its record whether or not the
// B-rep is written compressed: the settings read back are those written.
TEST_F(NativeWriteReadTest, PartProductTessellationTravelsWithCompressedBrep) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed B-rep" : "plain B-rep");
    QmModelFile model;
    const QmSampleAssembly sample = NativeSample(model);
    auto* job = new QmProductTessellation;
    job->m_oSettings.m_oParameters.m_dChordHeight = 0.25;
    job->m_oSettings.m_uiOptions = 2;
    job->m_oSettings.m_iLevel = 5;
    sample.m_pBlockPart->SetProductTessellation(job);
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = 6299;
    data.GetOptions().SetBrepCompressed(compressed);
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    QmModelFile read;
    ASSERT_EQ(LoadBytes(writerData.m_aBytes, read), 0);
    QmCountedPtrArray<QmPartDefinition> parts;
    read.GetPartDefinitions(parts);
    const QmProductTessellation* got = nullptr;
    for (uint32_t p = 0; p < parts.GetCount(); ++p)
      if (const QmProductTessellation* t = parts.GetAt(p)->GetProductTessellation()) {
        EXPECT_EQ(got, nullptr) << "only the block part has one";
        got = t;
      }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->m_oSettings.m_oParameters.m_dChordHeight, 0.25);
    EXPECT_EQ(got->m_oSettings.m_uiOptions, 2u);
    EXPECT_EQ(got->m_oSettings.m_iLevel, 5);
  }
}

}  // namespace

namespace {

const std::string kCorpus = std::string(QM_TEST_DATA_DIR) + "/prc/";

// Without product tessellation: the model holds what the file holds.
int32_t LoadPath(const std::string& path, QmModelFile& model) {
  prctest::UntessellatedReadParameters parameters;
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  return PrcLoad(info, model);
}

// Each item of the model's parts becomes a point with the item's name,
// graphics (style) and placement: the items the native form carries.
void ReplaceItemsByPoints(QmModelFile& model) {
  QmCountedPtrArray<QmPartDefinition> parts;
  model.GetPartDefinitions(parts);
  for (uint32_t p = 0; p < parts.GetCount(); ++p) {
    QmPartDefinition& part = *parts.GetAt(p);
    QmCountedPtrArray<QmRepresentationItem> items;
    for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) items.Append(part.m_aRepresentationItems.GetAt(i));
    part.m_aRepresentationItems.Clear();
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      const QmRepresentationItem& item = *items.GetAt(i);
      QmCstPtr<QmPoint> point(new QmPoint);
      if (const QmGraphics* graphics = item.GetGraphics()) point->SetGraphics(new QmGraphics(*graphics));
      if (const QmCoordinateSystem* cs = item.GetCoordinateSystem()) point->SetCoordinateSystem(cs);
      part.m_aRepresentationItems.Append(point.Get());
    }
  }
}

// Corpus trees (nested groups with general locations, styles with colours
// and transparency, materials) come back from both native forms.
TEST_F(NativeWriteReadTest, CorpusTreesReadBackInBothForms) {
  for (const char* name : {"groups_nested.prc", "colours_transparency.prc", "labels_text.prc", "mesh_triangles.prc"}) {
    for (uint32_t version : {5300u, 6200u}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(version));
      QmModelFile model;
      ASSERT_EQ(LoadPath(kCorpus + name, model), 0);
      ReplaceItemsByPoints(model);
      std::vector<uint8_t> bytes;
      ASSERT_EQ(WriteToMemory(model, bytes, version), 0);
      QmModelFile read;
      ASSERT_EQ(LoadBytes(bytes, read), 0);
      // A root's location has no field under product definitions, and the
      // part of a root takes the root's name there.
      const bool structure = version >= 6131;
      EXPECT_EQ(EffectiveTreeText(read, true, structure, structure), EffectiveTreeText(model, true, structure, structure));
    }
  }
}

// An item without a native record (B-rep and poly B-rep models are
// carried by records not written yet) makes the write fail rather than
// lose it.
TEST_F(NativeWriteReadTest, ItemsWithoutNativeRecordFailTheWrite) {
  for (const char* name : {"cylinder_disk.prc", "mesh_triangles.prc"}) {
    SCOPED_TRACE(name);
    QmModelFile model;
    ASSERT_EQ(LoadPath(kCorpus + name, model), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteToMemory(model, bytes, 5000), -2099);
    EXPECT_EQ(WriteToMemory(model, bytes, 6200), -2099);
  }
}

// Filters of the model file (product-definition form) and of occurrences
// (both forms) keep their criteria, and their entity references reach
// the items read.
TEST_F(NativeWriteReadTest, FiltersKeepTheirCriteriaAndTargets) {
  for (uint32_t version : {3000u, 5000u, 6010u, 6200u}) {
    SCOPED_TRACE(version);
    QmModelFile model;
    const QmSampleAssembly sample = NativeSample(model);
    QmRepresentationItem* column = sample.m_pColumnPart->m_aRepresentationItems.GetAt(0);
    auto* filter = new QmFilter;
    filter->SetNameW(u"shown");
    filter->m_bIsActive = true;
    filter->m_oLayerFilter.m_bIsInclusive = true;
    filter->m_oLayerFilter.m_ausLayers.Append(7);
    filter->m_oColorFilter.m_auiColors.Append(3);
    filter->m_oTypeFilter.m_auiTypes.Append(1000051);
    filter->m_oEntityFilter.m_apEntities.Append(new QmStepEntityReference(column));
    sample.m_pColumnPair->SetEntityFilter(filter);
    // The model's own filters travel with the product definitions.
    QmCstPtr<QmFilter> modelFilter(new QmFilter);
    modelFilter->m_oLayerFilter.m_ausLayers.Append(9);
    model.AddFilter(modelFilter);
    std::vector<uint8_t> bytes;
    if (version >= 6131) {
      // The product-structure records have no place for them.
      EXPECT_EQ(WriteToMemory(model, bytes, version), -2099);
      model.GetFilters().Clear();
    }
    ASSERT_EQ(WriteToMemory(model, bytes, version), 0);
    QmModelFile read;
    ASSERT_EQ(LoadBytes(bytes, read), 0);
    if (version < 6131) {
      ASSERT_EQ(read.GetFilters().GetCount(), 1u);
      ASSERT_EQ(read.GetFilters().GetAt(0)->m_oLayerFilter.m_ausLayers.GetCount(), 1u);
      EXPECT_EQ(read.GetFilters().GetAt(0)->m_oLayerFilter.m_ausLayers[0], 9u);
    }
    QmProductOccurrence* pair = read.GetRootOccurrences().GetAt(0)->GetEffectiveSons().GetAt(1);
    // Through product definitions the filter goes with the son's link.
    const QmFilter* got = pair->GetEntityFilter();
    ASSERT_NE(got, nullptr);
    // Occurrences built from product definitions take the criteria, not
    // the name.
    if (version >= 6131) {
      ASSERT_NE(got->GetName(), nullptr);
      EXPECT_EQ(std::u16string(got->GetName()), u"shown");
    }
    EXPECT_TRUE(got->m_bIsActive);
    EXPECT_TRUE(got->m_oLayerFilter.m_bIsInclusive);
    ASSERT_EQ(got->m_oLayerFilter.m_ausLayers.GetCount(), 1u);
    EXPECT_EQ(got->m_oLayerFilter.m_ausLayers[0], 7u);
    ASSERT_EQ(got->m_oColorFilter.m_auiColors.GetCount(), 1u);
    EXPECT_EQ(got->m_oColorFilter.m_auiColors[0], 3u);
    ASSERT_EQ(got->m_oTypeFilter.m_auiTypes.GetCount(), 1u);
    ASSERT_EQ(got->m_oEntityFilter.m_apEntities.GetCount(), 1u);
    const auto* reference = static_cast<const QmStepEntityReference*>(got->m_oEntityFilter.m_apEntities.GetAt(0));
    QmCstPtr<QmPartDefinition>* columnPart = pair->GetEffectiveSons().GetAt(0)->FindPartDefinition();
    ASSERT_NE(columnPart, nullptr);
    EXPECT_EQ(reference->GetTarget(), (*columnPart)->m_aRepresentationItems.GetAt(0)) << "the item read";
  }
}

// Truncated and damaged native streams give a status; ASan and UBSan
// watch the rest.
TEST_F(NativeWriteReadTest, BrokenNativeStreamsGiveAStatus) {
  for (uint32_t version : {4100u, 5000u, 6200u}) {
    QmModelFile model;
    const QmSampleAssembly sample = NativeSample(model);
    std::vector<uint8_t> original;
    ASSERT_EQ(WriteToMemory(model, original, version), 0);
    for (std::size_t cut = 20; cut < original.size(); cut += 11) {
      QmModelFile read;
      const std::vector<uint8_t> bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_NE(LoadBytes(bytes, read), 0) << version << " cut at " << cut;
    }
    for (std::size_t at = 16; at < original.size(); at += 5) {
      for (uint8_t flip : {0x01, 0xFF}) {
        std::vector<uint8_t> bytes(original);
        bytes[at] ^= flip;
        QmModelFile read;
        LoadBytes(bytes, read);  // any status
      }
    }
  }
}

// A native file whose product relationship carries linked items, loaded
// through the PRC reader: an item whose data carries graphics becomes an
// entity reference of the son occurrence, to the item's target, with a
// copy of those graphics; an item without data changes nothing.
TEST_F(NativeWriteReadTest, RelationshipLinkedItemsReachTheOccurrencesOnLoad) {
  for (uint32_t version : {4200u, 5343u, 6200u}) {
    SCOPED_TRACE(version);
    QmModelFile model;
    QmCstPtr<QmProductDefinition> top(new QmProductDefinition);
    QmCstPtr<QmProductDefinition> leaf(new QmProductDefinition);
    top->SetNameW(u"top");
    leaf->SetNameW(u"leaf");
    auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
    coordinates[0] = coordinates[1] = coordinates[2] = 1.0;
    QmCstPtr<QmPoint> corner(new QmPoint(coordinates));
    corner->SetNameW(u"corner");
    leaf->AddRepresentationItem(corner.Get());
    QmCstPtr<QmProductRelationship> use(new QmProductRelationship(leaf.Get(), nullptr, nullptr));
    top->AddRelationship(use.Get());
    leaf->AddSubProduct(top.Get());  // the product that uses it: the leaf is no root
    model.AddProductDefinition(top.Get());
    model.AddProductDefinition(leaf.Get());
    QmCstPtr<QmLinkedItem> overriding(new QmProductRelationshipItem);
    overriding->SetTarget(corner.Get());
    QmCstPtr<QmLinkedItemData> data(new QmLinkedItemData);
    data->SetNameW(u"override");
    overriding->SetData(data.Get());
    use->InsertItem1(overriding.Get());
    QmCstPtr<QmLinkedItem> plain(new QmProductRelationshipItem);
    plain->SetTarget(corner.Get());
    use->InsertItem1(plain.Get());

    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteToMemory(model, bytes, version), 0);
    QmModelFile read;
    ASSERT_EQ(LoadBytes(bytes, read), 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    const QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
    ASSERT_EQ(root->GetChildren().GetCount(), 1u);
    const auto* references = root->GetChildren().GetAt(0)->GetOwnEntityReferences();
    ASSERT_NE(references, nullptr);
    ASSERT_EQ(references->m_uiCount, 1u);
    const QmStepEntityReference* reference = references->m_pData[0].Get();
    ASSERT_NE(reference->GetTarget(), nullptr);
    EXPECT_EQ(std::u16string(reference->GetTarget()->GetName()), u"corner");
    ASSERT_NE(reference->GetGraphics(), nullptr);
    ASSERT_NE(reference->GetGraphics()->GetName(), nullptr);
    EXPECT_EQ(std::u16string(reference->GetGraphics()->GetName()), u"override");
  }
}

uint32_t g_uiStop = 0;

// The host's progress as heard during a load.
std::vector<std::string> g_aProgress;
void HearStart(int32_t value) { g_aProgress.push_back("start " + std::to_string(value)); }
void HearSize(int32_t steps) { g_aProgress.push_back("size " + std::to_string(steps)); }
void HearEnd() { g_aProgress.push_back("end"); }

// A native file loaded through the PRC reader: the host hears the start of
// the read once (the model-file record's, with the entity total) and its
// end once; the load's own progress entry lives in the status record's
// read log.
TEST_F(NativeWriteReadTest, LoadStartsAndEndsTheHostsProgressOnce) {
  QmModelFile model;
  const QmSampleAssembly sample = NativeSample(model);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteToMemory(model, bytes, 5000), 0);
  m_oScratch.WriteFile("progress.prc", std::string(bytes.begin(), bytes.end()));
  const TPrintFunctions saved = g_PrintFunctions;
  g_PrintFunctions.m_progressStart = &HearStart;
  g_PrintFunctions.m_progressSize = &HearSize;
  g_PrintFunctions.m_progressEnd = &HearEnd;
  g_aProgress.clear();
  QmInfoLoadFile info;
  Utf8ToQmString(m_oScratch.File("progress.prc").c_str(), info.m_oFileName);
  QmModelFile read;
  const int32_t status = PrcLoad(info, read);
  g_PrintFunctions = saved;
  ASSERT_EQ(status, 0);
  ASSERT_FALSE(g_aProgress.empty());
  EXPECT_EQ(g_aProgress.front(), "start 3");
  EXPECT_EQ(std::count(g_aProgress.begin(), g_aProgress.end(), "start 3"), 1);
  EXPECT_EQ(std::count(g_aProgress.begin(), g_aProgress.end(), "end"), 1);
  EXPECT_EQ(g_aProgress.back(), "end");
  EXPECT_EQ(info.m_oReadLog.m_uiProgressEntries, 1u);
  EXPECT_EQ(info.m_oReadLog.m_ucProgressEntryOpen, 0);
}

// A write stopped through the host's stop flag is no success, in both
// native forms.
TEST_F(NativeWriteReadTest, CancelledWriteIsNoSuccess) {
  for (uint32_t version : {5000u, 6200u}) {
    SCOPED_TRACE(version);
    QmModelFile model;
    const QmSampleAssembly sample = NativeSample(model);
    TPrintFunctions progress;
    progress.m_stopFlag = &g_uiStop;
    g_uiStop = 1;
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = version;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    writerData.m_pProgress = &progress;
    EXPECT_NE(QmWriteModelFilePRC(model, writerData), 0);
    g_uiStop = 0;
    QmSerializationHelper again;
    again.GetOptions().m_uiVersion = version;
    writerData.m_pFileWriteData = &again;
    writerData.m_aBytes.clear();
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  }
}

// In a PRC stream the model file's user data holds its product and
// modeller information in their native records and its name: read as the
// kernel's own data, the settings that the standard part does not carry
// come back.
TEST_F(NativeWriteReadTest, PRCModelFileUserDataCarriesProductAndModellerInformation) {
  for (uint32_t version : {0u, 7094u}) {
    SCOPED_TRACE(version);
    QmModelFile model;
    const QmSampleAssembly sample = NativeSample(model);
    model.m_oProductInformation.SetAllSettings(0.02, 2e-6, 25.4, 3.0, 0.004, 900.0, 9);
    model.m_oProductInformation.m_uiDefinedKeys = 1 | 4 | 64;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteToMemory(model, bytes, version == 0 ? 8137 : version), 0);
    m_oScratch.WriteFile("own.prc", std::string(bytes.begin(), bytes.end()));
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File("own.prc").c_str(), info.m_oFileName);
    QmModelFile read;
    ASSERT_EQ(PrcLoad(info, read), 0);
    EXPECT_EQ(std::u16string(read.GetName()), u"Sample bench");
    EXPECT_DOUBLE_EQ(read.GetSetting1(), 0.02);
    EXPECT_DOUBLE_EQ(read.GetUnit(), 25.4);
    EXPECT_DOUBLE_EQ(read.GetSetting32(), 900.0);
    EXPECT_EQ(read.GetShortSetting(), 9u);
    EXPECT_EQ(read.m_oProductInformation.m_uiDefinedKeys, 1u | 4u | 64u);
    ASSERT_EQ(read.GetModellerInformation()->m_aModellerTypes.GetCount(), 2u);
    EXPECT_EQ(std::u16string(read.GetModellerInformation()->GetName().GetText()), u"bench modeller");
    EXPECT_TRUE(model.GetAttributes() == nullptr || model.GetAttributes()->GetCount() == 0)
        << "the write leaves no attribute on the model";
  }
}

}  // namespace

namespace {

class NativeDefinitionsTest : public prctest::StartedKernelTest {};

// Below 6131 the tree travels as product definitions, which carry a part's
// markups but no views or drawings, and no markups or views of an
// occurrence of its own: a model holding them is refused, not written
// without them.
TEST_F(NativeDefinitionsTest, WhatADefinitionCannotCarryIsRefused) {
  using Hold = std::function<void(const QmSampleAssembly&)>;
  const std::vector<std::pair<const char*, Hold>> cases = {
      {"nothing", [](const QmSampleAssembly&) {}},
      {"part view", [](const QmSampleAssembly& s) { s.m_pBlockPart->AddView(QmCstPtr<QmView>(new QmView).Get()); }},
      {"part drawing",
       [](const QmSampleAssembly& s) { s.m_pBlockPart->AddDrawing(QmCstPtr<QmDrawing>(new QmDrawing).Get()); }},
      {"part tessellation",
       [](const QmSampleAssembly& s) { s.m_pBlockPart->m_pProductTessellation.Adopt(new QmProductTessellation); }},
      {"part item companion",
       [](const QmSampleAssembly& s) { s.m_pBlockPart->m_aItemCompanions.Append(new QmCoordinateSystem); }},
      {"occurrence markup",
       [](const QmSampleAssembly& s) {
         QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
         item->m_pMarkup = new QmMarkupText;
         s.m_pColumnA->AddMarkup(item.Get());
       }},
      {"occurrence view",
       [](const QmSampleAssembly& s) { s.m_pColumnPair->AddView(QmCstPtr<QmView>(new QmView).Get()); }},
      {"display filter", [](const QmSampleAssembly& s) { s.m_pColumnA->m_aDisplayFilters.Append(new QmFilter); }},
      {"entity reference",
       [](const QmSampleAssembly& s) { s.m_pColumnPair->m_aEntityReferences.Append(new QmStepEntityReference); }},
      {"camera", [](const QmSampleAssembly& s) { s.m_pColumnA->m_aCameras.Append(new QmCamera); }},
      {"layer", [](const QmSampleAssembly& s) { s.m_pColumnPair->m_aLayers.Append(new QmLayer); }},
      {"feature tree",
       [](const QmSampleAssembly& s) { s.m_pColumnA->m_aFeatureBasedEntities.Append(new QmFeatureBasedEntity); }},
      {"scene parameters",
       [](const QmSampleAssembly& s) { s.m_pColumnPair->m_aSceneDisplayParameters.Append(new QmSceneDisplayParameters); }},
      {"publications", [](const QmSampleAssembly& s) { s.m_pColumnA->m_pPublications = new QmPublicationSet; }},
  };
  for (const auto& [name, hold] : cases) {
    SCOPED_TRACE(name);
    QmModelFile model;
    const QmSampleAssembly sample = NativeSample(model);
    hold(sample);
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = 5300;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), std::string(name) == "nothing" ? 0 : -2099);
    EXPECT_EQ(model.GetProductDefinitions().GetCount(), 0u) << "the write leaves the model as it was";
  }
}

}  // namespace
