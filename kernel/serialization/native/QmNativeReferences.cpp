/*
 * Writes and reads references to other entities of a file and registers these functions with the
 * entity factory under their type ids. A reference to topology is stored in place, with its body
 * named by context and body number; other targets and occurrences are stored as an index into the
 * entities written. The pre-pass must therefore run before writing, to enter the linked entities
 * and bodies in the writer's tables. Reading looks indexes up in the link tables, and leaves
 * bodies to be resolved later.
 */
#include "serialization/native/QmNativeReferences.h"

#include <new>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmLinkedItemData.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "topology/QmBody.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kTopologyReferenceTypeId = 1000077;
constexpr uint32_t kLinkedItemDataTypeId = 1000078;
constexpr uint32_t kMarkupLinkedItemTypeId = 1000603;
constexpr uint32_t kExtendedReferenceTypeId = 1000604;
constexpr uint32_t kEntityReferenceTypeId = 1000903;
constexpr uint32_t kPRCVersion = 6300;
constexpr uint32_t kPersistentIdentifierVersion = 4195;

bool IsFaceKindOfSingleIndex(uint32_t kind) { return kind == 1000002 || kind == 1000006 || kind == 1000007; }

// Gives -1 for a null entity and for a writer without file data; Target turns a negative index
// back into null.
int32_t WrittenIndex(QmSerialization& writer, const QmPRCAllBase* entity) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return entity != nullptr && data != nullptr ? data->GetWrittenEntityIndex(entity) : -1;
}

// Looks only in the link tables as they stand at the time of the call, so the entity must have
// been entered there before a reference to it is read.
QmPRCAllBase* Target(QmDeserialization& reader, int32_t index) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || index < 0) return nullptr;
  return data->GetLinkReadTables().GetTarget(static_cast<uint32_t>(index));
}

// ---- entity references -----------------------------------------------------------------------

uint32_t WriteEntityReferenceContent(QmStepEntityReference& reference, QmSerialization& writer) {
  if (!QmNativeBaseContent::WriteStep(reference, writer)) return 0;
  QmPRCAllBase* target = reference.GetTarget();
  writer.WriteBoolean(target != nullptr);
  if (target == nullptr) return 1;
  auto* topology = dynamic_cast<QmReferenceOnTopoItem*>(target);
  writer.WriteBoolean(topology != nullptr);
  // Written in place with its own type id and not as an index, so the record can be read without
  // the target being in the link tables.
  if (topology != nullptr) return QmNativeReferences::WriteTopologyReference(*topology, writer);
  writer.WriteInteger(WrittenIndex(writer, target));
  return 1;
}

int ReadEntityReferenceContent(QmStepEntityReference& reference, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(reference, reader)) return 0;
  bool hasTarget = false;
  if (!reader.ReadBoolean(&hasTarget)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!hasTarget) return 1;
  bool topology = false;
  if (!reader.ReadBoolean(&topology)) return QmStreamFailure(reader, kSource, __LINE__);
  if (topology) {
    // ReadTopologyReference begins behind the type id, so the id has to be consumed and checked
    // here.
    uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, 6691);
    if (type != kTopologyReferenceTypeId) return QmStreamFailure(reader, kSource, 6692);
    QmCstPtr<QmReferenceOnTopoItem> target(new QmReferenceOnTopoItem);
    if (!QmNativeReferences::ReadTopologyReference(*target, reader)) return 0;
    reference.SetTarget(target.Get());
    return 1;
  }
  int32_t index = -1;
  if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
  // An index that finds nothing, or something that is not a QmStep, is no error: the reference
  // stays without a target and the read succeeds.
  if (auto* step = dynamic_cast<QmStep*>(Target(reader, index))) reference.SetTarget(step);
  return 1;
}

// Returns 0 on each path, including the complete one, so the result does not tell success from
// failure.
uint32_t PrepareEntityReferenceContent(QmStepEntityReference& reference, QmSerialization& writer) {
  QmNativeBaseContent::PrepareStep(reference, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  data->RegisterEntity(&reference);
  if (QmCoordinateSystem* cs = reference.GetCoordinateSystem()) data->RegisterCoordinateSystem(cs);
  if (QmPRCAllBase* target = reference.GetTarget()) {
    // Below 6300, say at 6299, the target of either kind is entered as a link entity, which is
    // what WrittenIndex later depends on. From 6300 on only a topology target is prepared.
    if (data->GetVersion() < kPRCVersion)
      data->AddLinkEntity(target);
    else if (auto* topology = dynamic_cast<QmReferenceOnTopoItem*>(target))
      QmNativeEntityFactory::Prepare(*topology, writer);
  }
  return 0;
}

uint32_t WriteEntityReference(QmStep& entity, QmSerialization& writer) {
  // From 6300 on nothing goes out, not even the type id, and the call still reports success.
  // ReadEntityReference fails for those versions.
  if (writer.GetVersion() >= kPRCVersion) return 1;
  writer.WriteTypeId(kEntityReferenceTypeId);
  return WriteEntityReferenceContent(static_cast<QmStepEntityReference&>(entity), writer);
}

int ReadEntityReference(QmStep& entity, QmDeserialization& reader) {
  if (reader.GetVersion() >= kPRCVersion) return QmStreamFailure(reader, kSource, __LINE__);
  return ReadEntityReferenceContent(static_cast<QmStepEntityReference&>(entity), reader);
}

uint32_t PrepareEntityReference(QmStep& entity, QmSerialization& writer) {
  return PrepareEntityReferenceContent(static_cast<QmStepEntityReference&>(entity), writer);
}

// Extended references and markup linked items share one layout and differ in the type id, so a
// single reader serves both.
template <uint32_t kTypeId>
uint32_t WriteExtendedReference(QmStep& entity, QmSerialization& writer) {
  if (writer.GetVersion() >= kPRCVersion) return 1;
  auto& reference = static_cast<QmStepExtendedEntityReference&>(entity);
  // The native record of a markup linked item has no place for a leader
  // symbol, the link's flags or its value: set ones are refused rather
  // than lost (a reader gives none, 0 and 0).
  if constexpr (kTypeId == kMarkupLinkedItemTypeId) {
    const auto& link = static_cast<QmMarkupLinkedItem&>(entity);
    if (link.m_pLeaderSymbol.Get() != nullptr || link.m_ucFlags != 0 || link.m_ucValue != 0)
      return QmStreamWriteFailure(writer, kSource, __LINE__);
  }
  writer.WriteTypeId(kTypeId);
  if (!WriteEntityReferenceContent(reference, writer)) return 0;
  QmProductOccurrence* occurrence = reference.GetOccurrence();
  writer.WriteBoolean(occurrence != nullptr);
  // The bool says that there is an occurrence, not that it was found: one missing from the written
  // entities still gets an index, which may be -1.
  if (occurrence != nullptr) writer.WriteInteger(WrittenIndex(writer, occurrence));
  return 1;
}

int ReadExtendedReference(QmStep& entity, QmDeserialization& reader) {
  if (reader.GetVersion() >= kPRCVersion) return QmStreamFailure(reader, kSource, __LINE__);
  auto& reference = static_cast<QmStepExtendedEntityReference&>(entity);
  if (!ReadEntityReferenceContent(reference, reader)) return 0;
  bool hasOccurrence = false;
  if (!reader.ReadBoolean(&hasOccurrence)) return QmStreamFailure(reader, kSource, __LINE__);
  if (!hasOccurrence) return 1;
  int32_t index = -1;
  if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
  // As with targets, an index that does not lead to a product occurrence leaves the reference
  // without one and the read goes on.
  if (auto* occurrence = dynamic_cast<QmProductOccurrence*>(Target(reader, index))) reference.SetOccurrence(occurrence);
  return 1;
}

uint32_t PrepareExtendedReference(QmStep& entity, QmSerialization& writer) {
  auto& reference = static_cast<QmStepExtendedEntityReference&>(entity);
  PrepareEntityReferenceContent(reference, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Entered separately from the target, under the same version limit, so that the index of the
  // occurrence can be found when the record is written.
  if (data != nullptr && data->GetVersion() < kPRCVersion && reference.GetOccurrence() != nullptr)
    data->AddLinkEntity(reference.GetOccurrence());
  return 0;
}

// ---- topology references and linked-item data ----------------------------------------------

uint32_t WriteTopologyReferenceRow(QmStep& entity, QmSerialization& writer) {
  // This limit applies to a topology reference written as an entity of its own. One stored inside
  // an entity reference goes to WriteTopologyReference directly and does not pass this test.
  if (writer.GetVersion() < QmNativeReferences::kTopologyReferenceVersion) return 1;
  return QmNativeReferences::WriteTopologyReference(static_cast<QmReferenceOnTopoItem&>(entity), writer);
}

int ReadTopologyReferenceRow(QmStep& entity, QmDeserialization& reader) {
  return QmNativeReferences::ReadTopologyReference(static_cast<QmReferenceOnTopoItem&>(entity), reader);
}

// The body joins the file's topology contexts, so that the record can
// name it.
uint32_t PrepareTopologyReference(QmStep& entity, QmSerialization& writer) {
  auto& reference = static_cast<QmReferenceOnTopoItem&>(entity);
  QmNativeBaseContent::PrepareStep(reference, writer);
  if (QmBody* body = reference.m_pBody.Get(); body != nullptr && writer.GetFileWriteData() != nullptr)
    body->PrepareSerializationPRC(writer);
  return 0;
}

uint32_t WriteLinkedItemData(QmStep& entity, QmSerialization& writer) {
  writer.WriteTypeId(kLinkedItemDataTypeId);
  return QmNativeBaseContent::WriteStep(entity, writer);
}

int ReadLinkedItemData(QmStep& entity, QmDeserialization& reader) { return QmNativeBaseContent::ReadStep(entity, reader); }

// The lambda runs during static initialization, and the bool exists to give it something to
// initialize. Each entry lists the write, read and pre-pass functions in that order.
const bool g_bNativeReferencesRegistered = [] {
  QmNativeEntityFactory::Register(kTopologyReferenceTypeId, {&WriteTopologyReferenceRow, &ReadTopologyReferenceRow, &PrepareTopologyReference});
  QmNativeEntityFactory::Register(kEntityReferenceTypeId, {&WriteEntityReference, &ReadEntityReference, &PrepareEntityReference});
  QmNativeEntityFactory::Register(kExtendedReferenceTypeId, {&WriteExtendedReference<kExtendedReferenceTypeId>,
                                                             &ReadExtendedReference, &PrepareExtendedReference});
  QmNativeEntityFactory::Register(kMarkupLinkedItemTypeId, {&WriteExtendedReference<kMarkupLinkedItemTypeId>,
                                                            &ReadExtendedReference, &PrepareExtendedReference});
  QmNativeEntityFactory::Register(kLinkedItemDataTypeId, {&WriteLinkedItemData, &ReadLinkedItemData, nullptr});
  return true;
}();

}  // namespace

uint32_t QmNativeReferences::WriteTopologyReference(QmReferenceOnTopoItem& reference, QmSerialization& writer) {
  writer.WriteTypeId(kTopologyReferenceTypeId);
  if (!QmNativeBaseContent::WriteStep(reference, writer)) {
    if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  uint32_t context = 0, body = 0;
  QmSerializationHelper* data = writer.GetFileWriteData();
  // The body counts as known only if the lookup returns 0 and both numbers are nonzero. Otherwise
  // false is written without numbers, and the reference comes back without a body.
  const bool known = reference.m_pBody.Get() != nullptr && data != nullptr &&
                     data->GetContextHelper().FindBody(reference.m_pBody.Get(), context, body) == 0 && context != 0 && body != 0;
  writer.WriteBoolean(known);
  if (known) {
    writer.WriteUnsignedInteger(context);
    writer.WriteUnsignedInteger(body);
  }
  writer.WriteInteger(static_cast<int32_t>(reference.m_uiKind));
  // Only a single index fits the record. One index of 3 is written as 3; with none, or with two or
  // more, -1 is written and the reader adds no index.
  writer.WriteInteger(reference.m_aIndexes.GetCount() == 1 ? static_cast<int32_t>(reference.m_aIndexes[0]) : -1);
  // The two forms match the two branches at the end of ReadTopologyReference: a counted run of
  // characters below 4195, an empty identifier count from there on.
  if (writer.GetVersion() < kPersistentIdentifierVersion) {
    writer.WriteUnsignedInteger(4);
    for (int i = 0; i < 4; ++i) writer.WriteCharacter(0);
  } else {
    writer.WriteUnsignedInteger(0);
  }
  return 1;
}

// Expects the type id to have been consumed already. Fills a reference that starts out empty,
// since a read index is appended to those it holds.
int QmNativeReferences::ReadTopologyReference(QmReferenceOnTopoItem& reference, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(reference, reader)) return 0;
  bool hasBody = false;
  if (!reader.ReadBoolean(&hasBody)) return QmStreamFailure(reader, kSource, __LINE__);
  if (hasBody) {
    uint32_t context = 0, body = 0;
    if (!reader.ReadUnsignedInteger(&context) || !reader.ReadUnsignedInteger(&body))
      return QmStreamFailure(reader, kSource, __LINE__);
    QmDeserializationHelper* data = reader.GetFileReadData();
    // All bits set in either number means that there is no body to link. The read then goes on,
    // and file data is not required.
    if (context != 0xFFFFFFFFu && body != 0xFFFFFFFFu) {
      if (data == nullptr) return QmStreamFailure(reader, kSource, __LINE__);
      // The geometry of the file resolves the body once its contexts are read.
      data->GetContextHelper().AddPendingLink(context, body, &reference);
    }
  }
  int32_t kind = 0, index = 0;
  if (!reader.ReadInteger(&kind) || !reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
  reference.m_uiKind = static_cast<uint32_t>(kind);
  if (index >= 0) {
    reference.m_aIndexes.Append(static_cast<uint32_t>(index));
    // These three kinds become 1000009 once an index is present. Kind 1000006 with index 3 gives
    // kind 1000009 and the index list 3; with index -1 it stays 1000006 and the list is left
    // alone.
    if (IsFaceKindOfSingleIndex(reference.m_uiKind)) reference.m_uiKind = 1000009;
  }
  if (reader.GetVersion() < kPersistentIdentifierVersion) {
    uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(&n)) return QmStreamFailure(reader, kSource, __LINE__);
    // The characters are read only to move past them; the number comes from the stream and need
    // not be the 4 that the writer uses.
    for (uint32_t i = 0; i < n; ++i) {
      char c = 0;
      if (!reader.ReadCharacter(&c)) return QmStreamFailure(reader, kSource, __LINE__);
    }
  } else {
    // The identifiers are read into a temporary and dropped with it: the stream must advance over
    // them, but the reference does not take them on.
    QmGraphics scratch;
    if (!QmNativeBaseContent::ReadIdentifiers(scratch, reader)) return 0;
  }
  return 1;
}
