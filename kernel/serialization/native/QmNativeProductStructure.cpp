/*
 * Turns the occurrence tree into a flat list of records and back, naming prototypes, sons and
 * shared part definitions by record index + 1. A pre-pass runs over the same objects first, so
 * that shared tables of the writer know them when the records refer to them. Writing and reading
 * must keep exactly the same field order, since most fields carry no tag. On reading, each record
 * is built completely, linked to earlier ones and only then made available to later ones. Failures
 * travel up as 0.
 */
#include "serialization/native/QmNativeProductStructure.h"

#include <vector>

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "normes/QmNorme.h"
#include "product/QmFilter.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "product/QmPublicationSet.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "readers/QmReadLogManager.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/markup/QmNativeMarkupsBlock.h"
#include "serialization/markup/QmProductMarkupSerializationHelper.h"
#include "serialization/markup/QmProductOccurrenceMarkupSerializationHelper.h"
#include "serialization/markup/QmViewLegacyStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeCADIdentifier.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeEntityList.h"
#include "serialization/native/QmNativeProductFilters.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/native/QmNativeTransformations.h"
#include "serialization/native/QmOccurrenceRecordTable.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/graphics/QmStandardStream.h"
#include "serialization/stream/QmStreamChildrenCache.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/tessellation/QmProductTessellationRecord.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kEntityReferenceTypeId = 1000903;
// The one bit of the occurrence's flag character in use here: the writer leaves the others 0 and
// the reader ignores them.
constexpr uint32_t kRemovedBit = 1;

int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}

uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

void WriteCADIdentifier(const QmStep& entity, QmSerialization& writer) { QmNativeWriteCADIdentifier(entity, writer); }

int ReadCADIdentifier(QmStep& entity, QmDeserialization& reader) {
  return QmNativeReadCADIdentifier(entity, reader, kSource);
}

template <class Array>
uint32_t WriteEntities(const Array& entities, QmSerialization& writer) {
  return QmNativeWriteEntityList(entities, writer, kSource);
}

// Keep is called with an entity read from the list and answers whether it took it; the callers
// below use it to filter by class and to append.
template <class Keep>
int ReadEntities(QmDeserialization& reader, Keep keep) {
  return QmNativeReadEntityList(reader, kSource, keep);
}

// No type id is written here, although ReadLocation expects one right after the bool: it has to
// come from the location's own Serialize.
uint32_t WriteLocation(QmTransformation3d* location, QmSerialization& writer) {
  writer.WriteBoolean(location != nullptr);
  if (location == nullptr) return 1;
  return location->Serialize(writer) != 0 ? 1 : FailWrite(writer, __LINE__);
}

int ReadLocation(QmProductOccurrence& occurrence, QmDeserialization& reader) {
  bool has = false;
  if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
  if (!has) return 1;
  uint32_t type = 0;
  if (!reader.ReadTypeId(&type)) return Fail(reader, __LINE__);
  // The type id decides the class, and the class decides how many fields follow, so an unknown id
  // ends the read instead of being skipped.
  QmTransformation3d* location = QmNativeTransformations::NewForTypeId(type);
  if (location == nullptr) return Fail(reader, __LINE__);
  // Handed to the occurrence before its contents are read, so that the failing return below does
  // not leave the object known to this function alone.
  occurrence.SetLocation(location);
  return location->Deserialize(reader) != 0 ? 1 : Fail(reader, __LINE__);
}

uint32_t WriteFilterList(const QmCountedPtrArray<QmFilter>& filters, QmSerialization& writer) {
  writer.WriteUnsignedInteger(filters.GetCount());
  for (uint32_t i = 0; i < filters.GetCount(); ++i) {
    QmFilter* filter = filters.GetAt(i);
    // The count is already in the stream, so a null filter cannot simply be passed over: the
    // reader would take the next field for the missing filter.
    if (filter == nullptr || !QmNativeProductFilters::WriteFilter(*filter, writer)) return FailWrite(writer, __LINE__);
  }
  return 1;
}

}  // namespace

// ---- markups block ---------------------------------------------------------------------------

void QmNativeProductStructure::WriteEmptyMarkupsBlock(QmSerialization& writer) {
  writer.WriteUnsignedInteger(0);
  if (writer.GetVersion() >= QmNativeMarkupsBlock::kAnnotationCountVersion) writer.WriteUnsignedInteger(0);
}

int QmNativeProductStructure::ReadEmptyMarkupsBlock(QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count) || count != 0) return Fail(reader, __LINE__);
  // Below this version the second count is not in the stream, and asking for it would eat the
  // first bytes of the field behind the block.
  if (reader.GetVersion() >= QmNativeMarkupsBlock::kAnnotationCountVersion && (!reader.ReadUnsignedInteger(&count) || count != 0))
    return Fail(reader, __LINE__);
  return 1;
}

// ---- part definition -------------------------------------------------------------------------

uint32_t QmNativeProductStructure::WritePartDefinition(QmPartDefinition& part, QmSerialization& writer) {
  // Tested before the type id goes out, so a refused part leaves none of its own bytes in the
  // stream.
  if (part.m_aDrawings.GetCount() != 0) return FailWrite(writer, __LINE__);
  writer.WriteTypeId(kPartDefinitionTypeId);
  if (!QmNativeBaseContent::WriteStep(part, writer)) return 0;
  WriteCADIdentifier(part, writer);
  if (!WriteEntities(part.m_aRepresentationItems, writer)) return 0;
  // Items are counted only once the whole list has been written; the reading side counts them one
  // at a time in keepItem.
  for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i)
    writer.CountWrittenItem(*part.m_aRepresentationItems.GetAt(i));
  part.m_oBoundingBox.Serialize(writer);
  QmPartDefinitionMarkupSerializationHelper markups(&part);
  if (!QmNativeMarkupsBlock::Write(markups, writer)) return 0;
  if (!QmViewLegacyStream::WriteViews(part.m_aViews, part, writer)) return 0;
  if (!WriteEntities(part.m_aItemCompanions, writer)) return 0;
  const QmProductTessellation* tessellation = part.GetProductTessellation();
  writer.WriteBoolean(tessellation != nullptr);
  if (tessellation != nullptr) QmProductTessellationRecord::Serialize(*tessellation, writer);
  return 1;
}

int QmNativeProductStructure::ReadPartDefinition(QmPartDefinition& part, QmDeserialization& reader) {
  // Refused before anything is consumed: streams from kPRCVersion on do not hold a part in this
  // form.
  if (reader.GetVersion() >= QmNativeBaseContent::kPRCVersion) return Fail(reader, __LINE__);
  if (!QmNativeBaseContent::ReadStep(part, reader)) return Fail(reader, __LINE__);
  if (!ReadCADIdentifier(part, reader)) return 0;
  // An entity of another class casts to null, is not appended and is reported as not taken.
  // CountReadItem is called in both cases.
  auto keepItem = [&part, &reader](QmStep* entity) {
    auto* item = dynamic_cast<QmRepresentationItem*>(entity);
    if (item != nullptr) part.m_aRepresentationItems.Append(item);
    QmReadLogManager::CountReadItem(reader, item);
    return item != nullptr;
  };
  if (!ReadEntities(reader, keepItem)) return 0;
  if (!part.m_oBoundingBox.Deserialize(reader)) return Fail(reader, __LINE__);
  QmPartDefinitionMarkupSerializationHelper markups(&part);
  // The markups have to be in the part before its views are read, because the views name markups
  // of their owner.
  if (!QmNativeMarkupsBlock::Read(markups, reader) || !QmViewLegacyStream::ReadViews(part.m_aViews, part, reader))
    return 0;
  // Unlike keepItem this takes an entity of whatever class the list delivers, so code that walks
  // the companions must not assume representation items.
  auto keepEntity = [&part](QmStep* entity) {
    part.m_aItemCompanions.Append(entity);
    return true;
  };
  if (!ReadEntities(reader, keepEntity)) return 0;
  bool tessellation = false;
  if (!reader.ReadBoolean(&tessellation)) return Fail(reader, __LINE__);
  if (tessellation) {
    auto* read = new QmProductTessellation;
    // The part gets the tessellation before it is filled; if the read then fails, the object goes
    // with the part and not with this function.
    part.SetProductTessellation(read);
    if (!QmProductTessellationRecord::Deserialize(*read, reader)) return 0;
  }
  return 1;
}

// Covers the contents that WritePartDefinition writes through other serializers, but not in the
// same order: markups and views come before the items here. Null entries are passed over. The box
// and the CAD identifier get no pre-pass here.
void QmNativeProductStructure::PreparePartDefinition(QmPartDefinition& part, QmSerialization& writer) {
  QmNativeBaseContent::PrepareStep(part, writer);
  QmPartDefinitionMarkupSerializationHelper markups(&part);
  QmNativeMarkupsBlock::Prepare(markups, writer);
  QmViewLegacyStream::PrepareViews(part.m_aViews, writer);
  for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i)
    if (QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i)) QmNativeEntityFactory::Prepare(*item, writer);
  for (uint32_t i = 0; i < part.m_aItemCompanions.GetCount(); ++i)
    if (QmStep* entity = part.m_aItemCompanions.GetAt(i)) QmNativeEntityFactory::Prepare(*entity, writer);
  if (QmProductTessellation* tessellation = part.GetProductTessellation())
    QmProductTessellationRecord::PrepareSerialization(*tessellation, writer);
}

// ---- occurrence ------------------------------------------------------------------------------

uint32_t QmNativeProductStructure::WriteOccurrence(QmProductOccurrence& occurrence, QmSerialization& writer) {
  if (occurrence.GetExternalData() != nullptr) return FailWrite(writer, __LINE__);
  // The record has no field for layers: only those the occurrence's
  // layer-list attribute gives back travel (a read of the record makes
  // them again); more are refused rather than left out.
  uint32_t layers = 0;
  for (uint32_t i = 0; i < occurrence.GetLayers().GetCount(); ++i)
    if (occurrence.GetLayers().GetAt(i) != nullptr) ++layers;
  // Null slots do not count as layers. With three slots of which one is null, layers is 2: a list
  // count of 2 lets the occurrence through, a list count of 1 refuses it.
  if (layers > occurrence.GetLayersListCount()) return FailWrite(writer, __LINE__);
  // Nor has it a field for cameras, mechanisms, feature trees, scene
  // parameters or publications, and nothing else gives them back: refused
  // as well.
  const QmPublicationSet* publications = occurrence.GetPublications();
  // A publication set without publications passes like no set at all. These tests, too, stand
  // before the type id, so a refusal writes nothing of the record.
  if (occurrence.m_aCameras.GetCount() != 0 || occurrence.m_aAssemblyPlacements.GetCount() != 0 ||
      occurrence.m_aFeatureBasedEntities.GetCount() != 0 || occurrence.m_aSceneDisplayParameters.GetCount() != 0 ||
      (publications != nullptr && publications->GetPublicationCount() != 0))
    return FailWrite(writer, __LINE__);
  const bool streamMode = writer.GetSaveParameterByte() != 0;
  writer.WriteTypeId(kOccurrenceTypeId);
  // In stream mode the snapshots of the occurrence's children travel in
  // its base content, and the record ends after the stream-mode bool.
  QmStreamChildrenCache cache(occurrence, writer.GetVersion(), streamMode);
  if (!QmNativeBaseContent::WriteStep(occurrence, writer)) return 0;
  WriteCADIdentifier(occurrence, writer);
  // The cache is needed for the base content; it is taken off here so that the product information
  // and the later fields are written without it.
  cache.Remove();
  QmProductInformation* information = occurrence.GetProductInformation();
  writer.WriteBoolean(information != nullptr);
  // The bool already stands for a missing information, so the branch of Write that makes a fresh
  // one for null is not reached from here.
  if (information != nullptr && !QmNativeProductInformation::Write(information, occurrence.m_sLoadState, writer))
    return 0;
  writer.WriteBoolean(streamMode);
  // Flags, location, references, markups, views and filters are all left out in this mode.
  // ReadOccurrence stops at the same bool, and the two returns must stay in step.
  if (streamMode) return 1;
  // Carries no information, and the reader drops it, but it holds its place in the layout: without
  // it the flag character would be read as this bool.
  writer.WriteBoolean(true);
  // The flag that removes the occurrence from display is kept.
  writer.WriteCharacter(static_cast<char>(occurrence.GetFlagBit6() ? kRemovedBit : 0));
  if (!WriteLocation(occurrence.GetLocation(), writer)) return 0;
  const auto& references = occurrence.m_aEntityReferences;
  writer.WriteUnsignedInteger(references.GetCount());
  for (uint32_t i = 0; i < references.GetCount(); ++i) {
    QmStepEntityReference* reference = references.GetAt(i);
    // As with filters, the count has gone out already, so a null reference fails the write instead
    // of being skipped.
    if (reference == nullptr || !QmNativeEntityFactory::Write(*reference, writer)) return FailWrite(writer, __LINE__);
  }
  QmProductOccurrenceMarkupSerializationHelper markups(&occurrence);
  if (!QmNativeMarkupsBlock::Write(markups, writer)) return 0;
  if (!QmViewLegacyStream::WriteViews(occurrence.m_aViews, occurrence, writer)) return 0;
  QmNorme* standard = occurrence.GetDraftingStandard();
  writer.WriteBoolean(standard != nullptr);
  if (standard != nullptr) QmStandardStream::SerializeOptional(standard, writer);
  QmFilter* filter = occurrence.GetEntityFilter();
  writer.WriteBoolean(filter != nullptr);
  if (filter != nullptr && !QmNativeProductFilters::WriteFilter(*filter, writer)) return 0;
  return WriteFilterList(occurrence.m_aDisplayFilters, writer);
}

// Parts are attached to the occurrence as they are read, so a failure leaves it partly filled.
// ReadRecords holds it by a counted pointer and returns without linking it into the tree or adding
// it to the model.
int QmNativeProductStructure::ReadOccurrence(QmProductOccurrence& occurrence, QmDeserialization& reader) {
  if (reader.GetVersion() >= QmNativeBaseContent::kPRCVersion) return Fail(reader, __LINE__);
  if (!QmNativeBaseContent::ReadStep(occurrence, reader)) return Fail(reader, __LINE__);
  // Has to follow ReadStep, which brings in the attributes this works from, and is the counterpart
  // of the layer test in WriteOccurrence.
  occurrence.ApplyLayersListAttribute();
  if (!ReadCADIdentifier(occurrence, reader)) return 0;
  bool has = false;
  if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
  if (has) {
    QmProductInformation* information = nullptr;
    // The context words go directly into the occurrence's load state. The new information comes
    // back as a raw pointer and is therefore attached at once.
    if (!QmNativeProductInformation::Read(reader, information, occurrence.m_sLoadState)) return 0;
    occurrence.SetProductInformation(information);
  }
  bool streamMode = false;
  if (!reader.ReadBoolean(&streamMode)) return Fail(reader, __LINE__);
  // A record of stream mode ends here, and the remaining members keep what the new occurrence was
  // constructed with.
  if (streamMode) return 1;
  bool unused = false;
  char flags = 0;
  if (!reader.ReadBoolean(&unused) || !reader.ReadCharacter(&flags)) return Fail(reader, __LINE__);
  // Only bit 0 is looked at: a character of 3 sets the flag, a character of 2 clears it.
  occurrence.SetFlagBit6((static_cast<uint8_t>(flags) & kRemovedBit) != 0);
  if (!ReadLocation(occurrence, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    // The id is consumed and checked here because ReadContent begins behind it. Only the plain
    // entity reference is accepted; the id of another kind of reference fails the read.
    if (!reader.ReadTypeId(&type) || type != kEntityReferenceTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
    if (!QmNativeEntityFactory::ReadContent(*reference, reader)) return Fail(reader, __LINE__);
    occurrence.AddEntityReference(reference);
  }
  QmProductOccurrenceMarkupSerializationHelper markups(&occurrence);
  if (!QmNativeMarkupsBlock::Read(markups, reader) ||
      !QmViewLegacyStream::ReadViews(occurrence.m_aViews, occurrence, reader))
    return 0;
  if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
  if (has) {
    QmCstPtr<QmNorme> standard;
    if (!QmStandardStream::ReadNorme(reader, standard)) return Fail(reader, __LINE__);
    occurrence.SetDraftingStandard(standard.Get());
  }
  if (!reader.ReadBoolean(&has)) return Fail(reader, __LINE__);
  if (has) {
    auto* filter = new QmFilter;
    // Attached before it is read, so the occurrence already has it if ReadFilter fails. The
    // display filters below go the other way and are added only after a complete read.
    occurrence.SetEntityFilter(filter);
    if (!QmNativeProductFilters::ReadFilter(*filter, reader)) return 0;
  }
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmFilter> filter;
    if (!QmNativeProductFilters::ReadNewFilter(reader, filter)) return 0;
    occurrence.AddDisplayFilter(filter);
  }
  return 1;
}

// Stream mode is not looked at, so contents that WriteOccurrence then leaves out are prepared as
// well. The product information and the location get no pre-pass here.
void QmNativeProductStructure::PrepareOccurrence(QmProductOccurrence& occurrence, QmSerialization& writer) {
  QmNativeBaseContent::PrepareStep(occurrence, writer);
  QmProductOccurrenceMarkupSerializationHelper markups(&occurrence);
  QmNativeMarkupsBlock::Prepare(markups, writer);
  QmViewLegacyStream::PrepareViews(occurrence.m_aViews, writer);
  const auto& references = occurrence.m_aEntityReferences;
  for (uint32_t i = 0; i < references.GetCount(); ++i)
    if (QmStepEntityReference* reference = references.GetAt(i)) QmNativeEntityFactory::Prepare(*reference, writer);
  if (QmNorme* standard = occurrence.GetDraftingStandard()) QmStandardStream::PrepareSerialization(*standard, writer);
  if (QmFilter* filter = occurrence.GetEntityFilter()) QmNativeProductFilters::PrepareFilter(*filter, writer);
  for (uint32_t i = 0; i < occurrence.m_aDisplayFilters.GetCount(); ++i)
    if (QmFilter* filter = occurrence.m_aDisplayFilters.GetAt(i)) QmNativeProductFilters::PrepareFilter(*filter, writer);
}

// ---- records ---------------------------------------------------------------------------------

uint32_t QmNativeProductStructure::WriteRecords(const QmOccurrenceRecordTable& table, QmSerialization& writer) {
  const auto& records = table.m_aRecords;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const QmOccurrenceRecord& record = records[i];
    QmProductOccurrence* occurrence = record.m_pOccurrence.Get();
    if (occurrence == nullptr) return FailWrite(writer, __LINE__);
    const bool own = record.m_ucFirstUser != 0;
    // A record that carries its own part writes 0 as part index whatever m_uiPart holds, so the
    // two forms do not compete. Otherwise part index 4 is written as 5, and kNone as 0.
    const uint32_t part = own ? QmOccurrenceRecord::kNone : record.m_uiPart;
    writer.WriteInteger(part == QmOccurrenceRecord::kNone ? 0 : static_cast<int32_t>(part + 1));
    writer.WriteInteger(record.m_uiPrototype == QmOccurrenceRecord::kNone ? 0
                                                                           : static_cast<int32_t>(record.m_uiPrototype + 1));
    writer.WriteUnsignedInteger(static_cast<uint32_t>(record.m_aSons.size()));
    // Sons are shifted by one like the other references, but 0 has no meaning for them and is
    // refused on reading.
    for (uint32_t son : record.m_aSons) writer.WriteInteger(static_cast<int32_t>(son + 1));
    writer.WriteBit(own);
    if (own && !WritePartDefinition(*occurrence->GetPartDefinition(), writer)) return 0;
    writer.WriteBit(record.m_ucRoot != 0);
    if (!WriteOccurrence(*occurrence, writer)) return 0;
    // Looked at once per record, so a cancelled write stops between records and returns 0 without
    // raising a failure of its own.
    if (writer.IsCancelledOrFailed()) return 0;
  }
  return 1;
}

// Each pass reads one record's indexes, then its optional part, then its occurrence, and sets the
// links last. Root occurrences enter the model as their records are finished, so those of earlier
// records are still there if a later record fails.
int QmNativeProductStructure::ReadRecords(QmModelFile& model, QmDeserialization& reader,
                                          std::vector<QmCstPtr<QmPartDefinition>>* ownParts) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // The occurrences read so far, by record; a record refers only to records
  // before it (a count past the stream ends at its end).
  std::vector<QmCstPtr<QmProductOccurrence>> read;
  // Turns a stored index + 1 into a position in read. With two records read, 2 gives position 1,
  // while 3 is refused: it would be the current record itself. Zero and negative values are
  // refused too, so callers for which 0 means none test for it first.
  auto before = [&read](int32_t plusOne, uint32_t& index) {
    if (plusOne <= 0 || static_cast<uint32_t>(plusOne) > read.size()) return false;
    index = static_cast<uint32_t>(plusOne - 1);
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    int32_t part = 0;
    int32_t prototype = 0;
    uint32_t sons = 0;
    if (!reader.ReadInteger(&part) || !reader.ReadInteger(&prototype) || !reader.ReadUnsignedInteger(&sons))
      return Fail(reader, __LINE__);
    // The sons are checked now but kept as positions, because the occurrence that is to hold them
    // is made only further down.
    std::vector<uint32_t> sonIndexes;
    for (uint32_t s = 0; s < sons; ++s) {
      int32_t son = 0;
      uint32_t index = 0;
      if (!reader.ReadInteger(&son) || !before(son, index)) return Fail(reader, __LINE__);
      sonIndexes.push_back(index);
    }
    bool own = false;
    if (!reader.ReadBit(&own)) return Fail(reader, __LINE__);
    QmCstPtr<QmPartDefinition> ownPart;
    if (own) {
      uint32_t type = 0;
      if (!reader.ReadTypeId(&type) || type != kPartDefinitionTypeId) return Fail(reader, __LINE__);
      // The counted pointer releases the part if a later step of this record fails.
      ownPart = new QmPartDefinition;
      if (!ReadPartDefinition(*ownPart, reader)) return 0;
    }
    bool root = false;
    uint32_t type = 0;
    if (!reader.ReadBit(&root) || !reader.ReadTypeId(&type) || type != kOccurrenceTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
    if (!ReadOccurrence(*occurrence, reader)) return 0;
    uint32_t index = 0;
    // An own part takes precedence, and the part index read earlier is then not looked at.
    if (own) {
      occurrence->SetPartDefinition(ownPart.Get());
      if (ownParts != nullptr) ownParts->push_back(ownPart);
    } else if (part != 0) {
      if (!before(part, index)) return Fail(reader, __LINE__);
      QmCstPtr<QmPartDefinition>* applies = read[index]->FindPartDefinition();
      // A record that borrows a part from an occurrence where none can be found counts as corrupt,
      // rather than ending up silently without a part.
      if (applies == nullptr || applies->Get() == nullptr) return Fail(reader, __LINE__);
      occurrence->SetPartDefinition(applies->Get());
    }
    if (prototype != 0) {
      if (!before(prototype, index)) return Fail(reader, __LINE__);
      occurrence->SetPrototype(read[index].Get());
    }
    for (uint32_t son : sonIndexes) {
      // A son that another occurrence lists already keeps that father (the
      // writer lists an occurrence held twice under both).
      if (read[son]->GetParent() == nullptr)
        occurrence->AddChild(read[son].Get());
      else {
        // AddChild is left out here, so the additional holder is counted and the entry appended by
        // hand. If records 1 and 2 both list record 0, the occurrence of record 1 becomes its
        // father and that of record 2 merely lists it.
        QmProductOccurrence::CountHolder(read[son].Get());
        occurrence->m_aChildren.Append(read[son].Get());
      }
    }
    // Done for each record and only after linking, so a position in read equals the record index
    // and a record cannot name itself.
    read.push_back(occurrence);
    if (root) model.AddRootOccurrence(occurrence.Get(), true);
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  return 1;
}

// A record without an occurrence is passed over here, while WriteRecords fails on it. The part is
// prepared only for the record that writes it, so a part shared by several records is not prepared
// again for the others.
void QmNativeProductStructure::PrepareRecords(const QmOccurrenceRecordTable& table, QmSerialization& writer) {
  for (const QmOccurrenceRecord& record : table.m_aRecords) {
    QmProductOccurrence* occurrence = record.m_pOccurrence.Get();
    if (occurrence == nullptr) continue;
    if (record.m_ucFirstUser != 0 && occurrence->GetPartDefinition() != nullptr)
      PreparePartDefinition(*occurrence->GetPartDefinition(), writer);
    PrepareOccurrence(*occurrence, writer);
  }
}
