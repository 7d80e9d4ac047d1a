#include "serialization/native/QmNativeProductDefinition.h"

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "markup/QmMarkup.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductTessellationServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadLogManager.h"
#include "normes/QmNorme.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmNativeMarkupsBlock.h"
#include "serialization/markup/QmProductMarkupSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/topology/QmDefinitionCompressionScope.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmFileDataScope.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeCADIdentifier.h"
#include "serialization/native/QmNativeDefinitionSlots.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeEntityList.h"
#include "serialization/native/QmNativeProductFilters.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/native/QmNativeProductStructure.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationScaleGuard.h"
#include "serialization/graphics/QmStandardStream.h"
#include "serialization/stream/QmStreamChildrenCache.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/tessellation/QmProductTessellationRecord.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmAnnotationItem.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kTopologyReferenceTypeId = 1000077;
constexpr uint32_t kFeatureTypeId = 1000251;
constexpr uint32_t kIdentifierVersion = 5355;
constexpr uint32_t kInformationVersion = 4195;
constexpr uint32_t kFullRecordVersion = 6003;
constexpr uint32_t kFeaturesVersion = 2302;
constexpr uint32_t kReferencesVersion = 5122;
constexpr uint32_t kOldReferencesVersion = 3336;
constexpr uint32_t kMarkupsVersion = 3101;
constexpr uint32_t kMarkupsBlockVersion = 4191;
constexpr uint32_t kViewsVersion = 4071;
constexpr uint32_t kLaterFieldsVersion = 4181;
constexpr uint32_t kStandardsVersion = 6004;
constexpr uint32_t kFurtherEntitiesVersion = 5341;
constexpr uint32_t kOldFurtherEntitiesVersion = 5071;
constexpr uint32_t kFiltersVersion = 4203;
constexpr uint32_t kSkippedIndexVersion = 4037;
constexpr uint32_t kSkippedIndex = 0xFFFFFFFFu;
constexpr uint32_t kStreamModeFirstVersion = 5314;
constexpr uint32_t kStreamModeFlagsVersion = 5326;
constexpr uint32_t kStreamModeLastVersion = 5339;

int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}

uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// Bit 0 of the product information's flags (none: clear).
bool HasStreamFlag(const QmProductInformation* information) {
  return information != nullptr && (information->m_uLegacyValue & 1u) != 0;
}

// Whether a record written in stream mode ends after its stream-mode bool:
// below 5314 and above 5339 always; from 5326 to 5339 when bit 0 of the
// product information's flags is clear. From 5314 to 5325 the record
// carries no flags, its reader goes on whatever they are, and so does the
// writer.
bool StreamRecordEnds(uint32_t v, const QmProductInformation* information) {
  if (v < kInformationVersion) return false;
  if (v < kStreamModeFirstVersion || v > kStreamModeLastVersion) return true;
  return v >= kStreamModeFlagsVersion && !HasStreamFlag(information);
}

uint32_t WriteEntities(const QmCountedPtrArray<QmStep>& entities, QmSerialization& writer) {
  return QmNativeWriteEntityList(entities, writer, kSource);
}

template <class Keep>
int ReadEntities(QmDeserialization& reader, Keep keep) {
  return QmNativeReadEntityList(reader, kSource, keep);
}

uint32_t WriteTopologyReferences(const QmCountedPtrArray<QmStep>& references, QmSerialization& writer) {
  writer.WriteUnsignedInteger(references.GetCount());
  for (uint32_t i = 0; i < references.GetCount(); ++i) {
    QmStep* reference = references.GetAt(i);
    if (reference == nullptr || reference->GetType() != kTopologyReferenceTypeId ||
        !QmNativeEntityFactory::Write(*reference, writer))
      return FailWrite(writer, __LINE__);
  }
  return 1;
}

int ReadTopologyReferences(QmProductDefinition& definition, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    if (!reader.ReadTypeId(&type) || type != kTopologyReferenceTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
    if (!QmNativeEntityFactory::ReadContent(*reference, reader)) return Fail(reader, __LINE__);
    definition.m_aFurtherEntities1.Append(reference.Get());
  }
  return 1;
}

// u32 n, then n indexes into the model file's product definitions
// (0xFFFFFFFF is skipped at 4037 exactly).
int ReadSubProducts(QmProductDefinition& definition, QmModelFile& model, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
    if (index == kSkippedIndex && v == kSkippedIndexVersion) continue;
    QmProductDefinition* sub = QmNativeDefinitionSlots::Find(model, index);
    if (sub == nullptr) return Fail(reader, __LINE__);
    definition.AddSubProduct(sub);
  }
  return 1;
}

// The short record of a definition whose content lies in a file the
// stream refers to: its sub-products and the file's name. The definition
// read from that file hands its content over and the file's entry holds
// this definition from now on; without such a file a definition whose
// load level is known is marked as failed to load.
int ReadReferencedDefinition(QmProductDefinition& definition, QmModelFile& model, QmDeserialization& reader) {
  if (!ReadSubProducts(definition, model, reader)) return 0;
  QmString key;
  if (!reader.ReadWideString(key)) return Fail(reader, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  QmExternalFileTable* files = data != nullptr ? &data->GetExternalFileTable() : nullptr;
  const QmCstPtr<QmPRCAllBase> found = files != nullptr ? files->GetEntityByFileName(key) : QmCstPtr<QmPRCAllBase>();
  if (auto* other = dynamic_cast<QmProductDefinition*>(found.Get()); other != nullptr && other != &definition) {
    definition.TakeContentFrom(*other);
    files->ReplaceEntity(other, &definition);
  } else if (found.Get() == nullptr && definition.m_sLoadState.m_iLoadLevel != kQmLoadLevelUnknown) {
    definition.Unload(kQmLoadLevelError);
  }
  return 1;
}

// A definition read in full gets the product tessellation that the
// status record's read parameters ask for. 1.
int Tessellated(QmProductDefinition& definition, QmDeserialization& reader) {
  if (const QmInfoLoadFile* status = reader.GetStatusRecord(); status != nullptr && status->m_pReadParameters != nullptr)
    CreateDefinitionProductTessellation(definition, *status->m_pReadParameters);
  return 1;
}

// u32 n, then the index in the model file of each sub-product that is a
// product definition; 0 with the stream error set for one the model file
// does not hold.
uint32_t WriteSubProducts(const QmProductDefinition& definition, QmModelFile& model, QmSerialization& writer) {
  std::vector<uint32_t> indexes;
  for (uint32_t i = 0; i < definition.m_aSubProducts.GetCount(); ++i) {
    const auto* sub = dynamic_cast<const QmProductDefinition*>(definition.m_aSubProducts.GetAt(i));
    if (sub == nullptr) continue;
    const uint32_t index = model.FindProductDefinitionIndex(sub);
    if (index == kSkippedIndex) return FailWrite(writer, __LINE__);
    indexes.push_back(index);
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(indexes.size()));
  for (uint32_t index : indexes) writer.WriteUnsignedInteger(index, nullptr, 0);
  return 1;
}

// The referenced-file list of the writer's options, as this version uses
// it; null without.
QmPRCReferencedFileList* ReferencedFiles(QmSerializationHelper* data) {
  return data != nullptr ? data->GetOptions().GetReferencedFilesInUse() : nullptr;
}

// The representation items, each under the scale guard of its placement,
// while the write data's compression parameters hold the definition's unit
// and scale.
uint32_t WriteItems(QmProductDefinition& definition, double scale, QmSerialization& writer) {
  const QmDefinitionCompressionScope compression(writer.GetFileWriteData(), definition, scale);
  const QmCountedPtrArray<QmStep>& items = definition.m_aRepresentationItems;
  writer.WriteUnsignedInteger(items.GetCount());
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmStep* entity = items.GetAt(i);
    if (entity == nullptr) return FailWrite(writer, __LINE__);
    const QmSerializationScaleGuard guard(writer, dynamic_cast<QmRepresentationItem*>(entity));
    if (!QmNativeEntityFactory::Write(*entity, writer)) return FailWrite(writer, __LINE__);
    if (writer.IsCancelledOrFailed()) return 0;
  }
  return 1;
}

// The pre-pass of what follows the product information: the items (each
// under the scale guard of its placement), the features, the references on
// topology items, the further entities, the relationships and the drafting
// standard.
void PrepareContent(QmProductDefinition& definition, QmSerialization& writer) {
  for (uint32_t i = 0; i < definition.m_aRepresentationItems.GetCount(); ++i)
    if (QmStep* entity = definition.m_aRepresentationItems.GetAt(i)) {
      const QmSerializationScaleGuard guard(writer, dynamic_cast<QmRepresentationItem*>(entity));
      QmNativeEntityFactory::Prepare(*entity, writer);
    }
  for (const QmCountedPtrArray<QmStep>* list :
       {&definition.m_aFeatures, &definition.m_aFurtherEntities1, &definition.m_aFurtherEntities2})
    for (uint32_t i = 0; i < list->GetCount(); ++i)
      if (QmStep* entity = list->GetAt(i)) QmNativeEntityFactory::Prepare(*entity, writer);
  for (uint32_t i = 0; i < definition.m_aRelationships.GetCount(); ++i)
    if (auto* relationship = dynamic_cast<QmProductRelationship*>(definition.m_aRelationships.GetAt(i)))
      QmNativeProductFilters::PrepareRelationship(*relationship, writer);
  if (QmNorme* standard = definition.m_pDraftingStandard.Get()) QmStandardStream::PrepareSerialization(*standard, writer);
  QmProductDefinitionMarkupSerializationHelper markups(&definition);
  QmNativeMarkupsBlock::Prepare(markups, writer);
  if (QmProductTessellation* tessellation = definition.m_pProductTessellation.Get())
    QmProductTessellationRecord::PrepareSerialization(*tessellation, writer);
}

// From 3101 to 4190 the markups stand alone (count, then each markup's
// record) and the reader wraps each in a new annotation item: only
// annotation entities that are items of distinct markups come back so.
bool OnlyPlainItems(const QmProductDefinition& definition) {
  const auto& entities = definition.m_aAnnotationEntities;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    const auto* item = dynamic_cast<const QmAnnotationItem*>(entities.GetAt(i));
    if (item == nullptr || item->GetMarkup() == nullptr) return false;
    for (uint32_t k = 0; k < i; ++k)
      if (static_cast<const QmAnnotationItem*>(entities.GetAt(k))->GetMarkup() == item->GetMarkup()) return false;
  }
  return true;
}

uint32_t WriteOlderMarkups(QmProductDefinition& definition, QmSerialization& writer) {
  const auto& entities = definition.m_aAnnotationEntities;
  writer.WriteUnsignedInteger(entities.GetCount());
  for (uint32_t i = 0; i < entities.GetCount(); ++i)
    if (!QmMarkupNativeStream::Write(*static_cast<QmAnnotationItem*>(entities.GetAt(i))->GetMarkup(), writer)) return 0;
  return 1;
}

// Each markup read is appended in a new item: a lying count allocates
// nothing.
int ReadOlderMarkups(QmProductDefinition& definition, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmMarkup> markup;
    if (!QmMarkupNativeStream::ReadNativeMarkup(reader, markup)) return 0;
    if (markup.Get() == nullptr) continue;
    QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
    item->m_pMarkup = markup;
    definition.AddAnnotationEntity(item.Get());
  }
  return 1;
}

}  // namespace

uint32_t QmNativeProductDefinition::Write(QmProductDefinition& definition, QmModelFile& model, QmSerialization& writer,
                                          double scale) {
  const uint32_t v = writer.GetVersion();
  // Drawings have no native record here, nor annotation entities before
  // 3101, nor ones the older markups cannot rebuild before the markups
  // block: refused rather than lost.
  const bool annotations = definition.m_aAnnotationEntities.GetCount() != 0;
  if ((annotations && (v < kMarkupsVersion || (v < kMarkupsBlockVersion && !OnlyPlainItems(definition)))) ||
      definition.m_aDrawings.GetCount() != 0)
    return FailWrite(writer, __LINE__);
  const bool streamMode = writer.GetSaveParameterByte() != 0;
  writer.WriteTypeId(kTypeId);
  // In stream mode the snapshots of the definition's children travel in
  // its base content.
  QmStreamChildrenCache cache(definition, v, streamMode);
  if (!QmNativeBaseContent::WriteStep(definition, writer)) return 0;
  if (v >= kIdentifierVersion) QmNativeWriteCADIdentifier(definition, writer);
  cache.Remove();
  if (v >= kInformationVersion) {
    const QmProductInformation* information = definition.GetProductInformation();
    if (!QmNativeProductInformation::Write(information, definition.m_sLoadState, writer)) return 0;
    writer.WriteBoolean(streamMode);
    if (streamMode && StreamRecordEnds(v, information)) return 1;
  }
  if (v >= kFullRecordVersion) {
    // A definition held by a referenced file: its sub-products and the
    // file's name, the rest is that file's.
    QmSerializationHelper* data = writer.GetFileWriteData();
    QmString key;
    const bool referenced = ReferencedFiles(data) != nullptr && data->FindReferencedFile(&definition, &key);
    writer.WriteBoolean(!referenced);
    if (referenced) {
      if (!WriteSubProducts(definition, model, writer)) return 0;
      writer.WriteWideString(key.GetText() != nullptr ? key.GetText() : u"");
      return 1;
    }
  }
  if (!WriteItems(definition, scale, writer)) return 0;
  const auto& relationships = definition.m_aRelationships;
  writer.WriteUnsignedInteger(relationships.GetCount());
  for (uint32_t i = 0; i < relationships.GetCount(); ++i) {
    auto* relationship = dynamic_cast<QmProductRelationship*>(relationships.GetAt(i));
    if (relationship == nullptr || !QmNativeProductFilters::WriteRelationship(*relationship, model, writer))
      return FailWrite(writer, __LINE__);
    if (writer.IsCancelledOrFailed()) return 0;
  }
  // Only the sub-products that are product definitions have an index;
  // none when a referenced file holds the definition with them.
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (ReferencedFiles(data) != nullptr && data->AddReferencedFile(&definition))
    writer.WriteUnsignedInteger(0);
  else if (!WriteSubProducts(definition, model, writer))
    return 0;
  definition.m_oBoundingBox.Serialize(writer);
  if (v >= kFeaturesVersion && !WriteEntities(definition.m_aFeatures, writer)) return 0;
  if (v >= kReferencesVersion && !WriteTopologyReferences(definition.m_aFurtherEntities1, writer)) return 0;
  if (v >= kMarkupsBlockVersion) {
    QmProductDefinitionMarkupSerializationHelper markups(&definition);
    if (!QmNativeMarkupsBlock::Write(markups, writer)) return 0;
  } else if (v >= kMarkupsVersion && !WriteOlderMarkups(definition, writer)) {
    return 0;
  }
  if (v >= kOldReferencesVersion && v < kReferencesVersion &&
      !WriteTopologyReferences(definition.m_aFurtherEntities1, writer))
    return 0;
  if (v < kViewsVersion) return 1;
  writer.WriteUnsignedInteger(0);  // views
  if (v < kLaterFieldsVersion) return 1;
  if (v > kStandardsVersion) {
    QmNorme* standard = definition.m_pDraftingStandard.Get();
    writer.WriteBoolean(standard != nullptr);
    if (standard != nullptr && !QmStandardStream::Serialize(*standard, writer)) return FailWrite(writer, __LINE__);
  }
  if (v >= kFurtherEntitiesVersion && !WriteEntities(definition.m_aFurtherEntities2, writer)) return 0;
  const QmProductTessellation* tessellation = definition.m_pProductTessellation.Get();
  writer.WriteBoolean(tessellation != nullptr);
  if (tessellation != nullptr) QmProductTessellationRecord::Serialize(*tessellation, writer);
  if (v >= kFiltersVersion) writer.WriteUnsignedInteger(0);
  if (v >= kOldFurtherEntitiesVersion && v < kFurtherEntitiesVersion &&
      !WriteEntities(definition.m_aFurtherEntities2, writer))
    return 0;
  return 1;
}

int QmNativeProductDefinition::Read(QmProductDefinition& definition, QmModelFile& model, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (v >= QmNativeBaseContent::kPRCVersion) return Fail(reader, __LINE__);
  if (!QmNativeBaseContent::ReadStep(definition, reader)) return Fail(reader, __LINE__);
  if (v >= kIdentifierVersion && !QmNativeReadCADIdentifier(definition, reader, kSource)) return 0;
  if (v >= kInformationVersion) {
    QmProductInformation* information = nullptr;
    if (!QmNativeProductInformation::Read(reader, information, definition.m_sLoadState)) return 0;
    definition.SetProductInformation(information);
    bool streamMode = false;
    if (!reader.ReadBoolean(&streamMode)) return Fail(reader, __LINE__);
    // The short record of stream mode ends here, except from 5314 to 5339
    // (from 5326 only when bit 0 of the product information's flags is
    // set).
    if (streamMode && (v < kStreamModeFirstVersion || v > kStreamModeLastVersion ||
                       (v >= kStreamModeFlagsVersion && (information == nullptr ||
                                                         (information->m_uLegacyValue & 1u) == 0))))
      return 1;
  }
  if (v >= kFullRecordVersion) {
    bool full = false;
    if (!reader.ReadBoolean(&full)) return Fail(reader, __LINE__);
    if (!full) return ReadReferencedDefinition(definition, model, reader);
  }
  auto keepItem = [&definition, &reader](QmStep* entity) {
    if (entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) {
      definition.m_aRepresentationItems.Append(entity);
      QmReadLogManager::CountReadItem(reader, entity);
    }
    return true;
  };
  if (!ReadEntities(reader, keepItem)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    if (!reader.ReadTypeId(&type) || type != QmNativeProductFilters::kRelationshipTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmProductRelationship> relationship(new QmProductRelationship);
    if (!QmNativeProductFilters::ReadRelationship(*relationship, model, reader)) return 0;
    definition.AddRelationship(relationship.Get());
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  if (!ReadSubProducts(definition, model, reader)) return 0;
  if (!definition.m_oBoundingBox.Deserialize(reader)) return Fail(reader, __LINE__);
  auto keepFeature = [&definition](QmStep* entity) {
    if (entity->IsKindOf(kFeatureTypeId)) definition.m_aFeatures.Append(entity);
    return true;
  };
  if (v >= kFeaturesVersion && !ReadEntities(reader, keepFeature)) return 0;
  if (v >= kReferencesVersion && !ReadTopologyReferences(definition, reader)) return 0;
  if (v >= kMarkupsBlockVersion) {
    QmProductDefinitionMarkupSerializationHelper markups(&definition);
    if (!QmNativeMarkupsBlock::Read(markups, reader)) return 0;
  } else if (v >= kMarkupsVersion && !ReadOlderMarkups(definition, reader)) {
    return 0;
  }
  if (v >= kOldReferencesVersion && v < kReferencesVersion && !ReadTopologyReferences(definition, reader)) return 0;
  if (v < kViewsVersion) return 1;
  if (!reader.ReadUnsignedInteger(&count) || count != 0) return Fail(reader, __LINE__);
  if (v < kLaterFieldsVersion) return Tessellated(definition, reader);
  bool has = false;
  if (v > kStandardsVersion) {
    if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
    if (has) {
      QmCstPtr<QmNorme> standard;
      if (!QmStandardStream::ReadNorme(reader, standard)) return Fail(reader, __LINE__);
      definition.m_pDraftingStandard = standard.Get();
    }
  }
  auto keepFurther = [&definition](QmStep* entity) {
    definition.m_aFurtherEntities2.Append(entity);
    return true;
  };
  if (v >= kFurtherEntitiesVersion && !ReadEntities(reader, keepFurther)) return 0;
  if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
  if (has) {
    auto* read = new QmProductTessellation;
    definition.m_pProductTessellation.Adopt(read);
    if (!QmProductTessellationRecord::Deserialize(*read, reader)) return 0;
    // Built over the definition's items as it was asked for.
    ComputeDefinitionProductTessellation(*read, definition, false);
  }
  if (v >= kFiltersVersion && (!reader.ReadUnsignedInteger(&count) || count != 0)) return Fail(reader, __LINE__);
  if (v >= kOldFurtherEntitiesVersion && v < kFurtherEntitiesVersion && !ReadEntities(reader, keepFurther)) return 0;
  return Tessellated(definition, reader);
}

void QmNativeProductDefinition::Prepare(QmProductDefinition& definition, QmSerialization& writer, double scale) {
  // The content of a definition that a referenced file holds is prepared
  // into that file's write data; the definition's own base content stays
  // with this file, whose record carries it. The write data that takes the
  // content holds the definition's unit and scale meanwhile.
  QmSerializationHelper* own = writer.GetFileWriteData();
  QmPRCReferencedFileList* files = ReferencedFiles(own);
  QmSerializationHelper* target = files != nullptr ? files->GetWriteDataOf(&definition) : nullptr;
  if (target == own) target = nullptr;
  const QmDefinitionCompressionScope compression(target != nullptr ? target : own, definition, scale);
  QmNativeBaseContent::PrepareStep(definition, writer);
  // In stream mode nothing after the product information is prepared
  // from 5340 on, nor when a record without the rest is written.
  if (writer.GetSaveParameterByte() != 0) {
    const uint32_t v = writer.GetVersion();
    if (v > kStreamModeLastVersion ||
        (StreamRecordEnds(v, definition.GetProductInformation()) && !HasStreamFlag(definition.GetProductInformation())))
      return;
  }
  if (target == nullptr) {
    PrepareContent(definition, writer);
    return;
  }
  QmWriteDataScope scope(writer, target);
  QmReferencedFileScope list(target, own->GetOptions());
  QmNativeBaseContent::PrepareStep(definition, writer);
  PrepareContent(definition, writer);
}
