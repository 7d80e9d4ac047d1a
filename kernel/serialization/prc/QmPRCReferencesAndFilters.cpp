// Entity references (203) and filters (320) in PRC form; their rows of the
// entity factory (family 0) are registered when the library loads.
//
// An entity reference writes its step base content, 1 + the position of
// its placement among the reference coordinate systems, a has-target bit
// and the target as a reference on a PRC entity (205 from version 7046,
// the target's PRC type, whether it lies in the file structure being
// written, that structure's identifier when not, the target's unique
// identifier); its user data holds its value from kernel version 14140
// (a value set is refused for an older kernel version's block). A
// target named before it is read is resolved once its file structure is
// read, or, when it lies in another structure, once every structure of the
// file is read. References on topology items (206) are read by the topology.
//
// A filter writes its base content, its active bit, its layer item
// (inclusive bit, count, layers) and its entity item (inclusive bit, count,
// references); its user data holds the colour and type items (inclusive
// byte, count, values).
#include "serialization/prc/QmPRCReferencesAndFilters.h"

#include <cstddef>
#include <vector>

#include "core/QmFatherList.h"
#include "product/QmFilter.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepExtendedEntityReference.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/markup/QmReferenceOnTopoItemStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

constexpr uint32_t kReferenceCode = 203;
constexpr uint32_t kReferenceOnPRCBase = 205;
constexpr uint32_t kReferenceOnTopology = 206;
constexpr uint32_t kFilterCode = 320;
constexpr uint32_t kReferenceCodeVersion = 7046;
constexpr uint32_t kValueKernelVersion = 14140;
constexpr uint32_t kLargestCount = 1u << 24;

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serialize3", line, 0);
  return 0;
}

// ---- entity references ------------------------------------------------------------------

void WriteTarget(QmPRCAllBase* target, QmSerialization& writer) {
  // A reference on topology items travels whole in the target's place.
  if (auto* topology = dynamic_cast<QmReferenceOnTopoItem*>(target)) {
    writer.WriteBit(true);
    QmReferenceOnTopoItemStream::Write(*topology, writer);
    return;
  }
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Inside a user-data block the entities are those of the block's owner.
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  QmPRCEntityReference record;
  const bool known = target != nullptr && data != nullptr && data->FindWrittenEntityIndex(target, record) == 0;
  writer.WriteBit(known);
  if (!known) return;
  if (writer.GetVersion() >= kReferenceCodeVersion) writer.WriteUnsignedInteger(kReferenceOnPRCBase);
  writer.WriteUnsignedInteger(record.m_uiType);
  const bool same = record.m_oFileStructure == data->GetFileStructureInfo().GetIdentifier();
  writer.WriteBit(same);
  if (!same) WriteIdentifier(record.m_oFileStructure, writer);
  writer.WriteUnsignedInteger(record.m_uiId);
}

// The target: resolved once the file structure is read. For the occurrence
// of an extended reference (occurrence true) the resolution sets the
// occurrence instead.
int ReadTarget(QmStepEntityReference& reference, QmDeserialization& reader, bool occurrence = false) {
  bool hasTarget = false;
  if (!reader.ReadBoolean(&hasTarget)) return Fail(reader, __LINE__);
  if (!hasTarget) return 1;
  if (reader.GetVersion() >= kReferenceCodeVersion) {
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
    if (code != kReferenceOnPRCBase) {
      // A reference on a topology item, read by its own class. No other
      // entity stands here: one that holds references in turn (another
      // reference, a filter, an occurrence) would nest these readers in
      // each other as deep as the file says.
      // A topology item is never an occurrence.
      if (code != kReferenceOnTopology || occurrence) return Fail(reader, __LINE__);
      QmCstPtr<QmPRCAllBase> target;
      if (!QmPRCEntityFactory::Read(reader, code, 0, target)) return 0;
      if (target.Get() != nullptr && !target->IsKindOf(qm::ident::TypeOf<qm::ident::QmStep>()))
        return Fail(reader, __LINE__);
      reference.SetTarget(target.Get());
      return 1;
    }
  }
  QmDeserializationHelper* data = reader.GetFileReadData();
  // Inside a user-data block the targets are resolved by the block's owner.
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  QmDeserializationHelper::PendingTarget pending;
  bool same = true;
  if (!reader.ReadUnsignedInteger(&pending.m_oTarget.m_uiType)) return Fail(reader, __LINE__);
  // Older streams start a reference on topology items with the items'
  // kind instead of a code.
  if (reader.GetVersion() < kReferenceCodeVersion &&
      QmReferenceOnTopoItemStream::IsReferencableTopologyType(pending.m_oTarget.m_uiType)) {
    if (occurrence) return Fail(reader, __LINE__);
    QmCstPtr<QmReferenceOnTopoItem> topology(new QmReferenceOnTopoItem);
    if (!QmReferenceOnTopoItemStream::ReadContent(*topology, reader, pending.m_oTarget.m_uiType)) return 0;
    reference.SetTarget(topology.Get());
    return 1;
  }
  if (!reader.ReadBit(&same)) return Fail(reader, __LINE__);
  if (!same && !ReadIdentifier(pending.m_oTarget.m_oFileStructure, reader)) return 0;
  if (!reader.ReadUnsignedInteger(&pending.m_oTarget.m_uiId)) return Fail(reader, __LINE__);
  if (data == nullptr) return 1;
  if (same) pending.m_oTarget.m_oFileStructure = data->GetFileStructureInfo().GetIdentifier();
  pending.m_pReference = &reference;
  pending.m_bOccurrence = occurrence;
  data->GetPendingTargets().push_back(pending);
  return 1;
}

uint32_t WriteReference(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& reference = static_cast<QmStepEntityReference&>(entity);
  // The value rides in the kernel's block from kernel version 14140: an
  // older block has no field for it.
  if (reference.GetFlags() != 0 && writer.GetKernelVersion() < kValueKernelVersion &&
      !QmSerialization::KeepsUserData(kQmPRCUserDataKind, &reference))
    return QmStreamWriteFailure(writer, u"serialization/serialize3", __LINE__);
  writer.WriteUnsignedInteger(kReferenceCode, "PRC_TYPE_MISC_EntityReference");
  QmPRCReferencesAndFilters::WriteReferenceContent(reference, writer);
  if (writer.WriteUserData(kQmPRCUserDataKind, &reference)) return 1;
  QmSerializationNestedBlock block(writer);
  if (writer.GetKernelVersion() >= kValueKernelVersion) writer.WriteUnsignedInteger(reference.GetFlags());
  block.End();
  return 1;
}

uint32_t ReadReference(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& reference = static_cast<QmStepEntityReference&>(entity);
  if (!QmPRCReferencesAndFilters::ReadReferenceContent(reference, reader)) return 0;
  const bool kernelFields = reader.GetKernelVersion() >= kValueKernelVersion;
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(reference, reader, kernelFields, parse, bits)) return 0;
  if (!parse) return 1;
  QmDeserializationNestedRead nested(reader);
  uint32_t value = 0;
  if (!reader.ReadUnsignedInteger(&value)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  reference.SetFlags(value);
  return 1;
}

uint32_t PrepareReference(QmPRCAllBase& entity, QmSerialization& writer) {
  QmPRCReferencesAndFilters::PrepareReference(static_cast<QmStepEntityReference&>(entity), writer);
  return 0;
}

// ---- filters -------------------------------------------------------------------------------

void WriteValues(bool inclusive, const QmTArray<unsigned int>& values, QmSerialization& writer) {
  writer.WriteCharacter(inclusive ? 1 : 0);
  writer.WriteUnsignedInteger(values.GetCount());
  for (uint32_t i = 0; i < values.GetCount(); ++i) writer.WriteUnsignedInteger(values[i]);
}

int ReadValues(bool& inclusive, QmTArray<unsigned int>& values, QmDeserialization& reader) {
  char flag = 0;
  uint32_t count = 0;
  if (!reader.ReadCharacter(&flag) || !reader.ReadUnsignedInteger(&count) || count > kLargestCount)
    return Fail(reader, __LINE__);
  inclusive = flag != 0;
  values.SetCapacity(0);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    if (!reader.ReadUnsignedInteger(&v)) return Fail(reader, __LINE__);
    values.Append(v);
  }
  return 1;
}

uint32_t WriteFilter(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& filter = static_cast<QmFilter&>(entity);
  writer.WriteUnsignedInteger(kFilterCode);
  QmPRCBaseContent::WriteBase(filter, writer);
  writer.WriteBit(filter.m_bIsActive);
  writer.WriteBit(filter.m_oLayerFilter.m_bIsInclusive);
  const auto& layers = filter.m_oLayerFilter.m_ausLayers;
  writer.WriteUnsignedInteger(layers.GetCount());
  for (uint32_t i = 0; i < layers.GetCount(); ++i) writer.WriteUnsignedInteger(layers[i]);
  writer.WriteBit(filter.m_oEntityFilter.m_bIsInclusive);
  const auto& entities = filter.m_oEntityFilter.m_apEntities;
  writer.WriteUnsignedInteger(entities.GetCount());
  for (uint32_t i = 0; i < entities.GetCount(); ++i) QmPRCEntityFactory::Write(entities.GetAt(i), writer);
  if (writer.WriteUserData(kQmPRCUserDataKind, &filter)) return 1;
  QmSerializationNestedBlock block(writer);
  WriteValues(filter.m_oColorFilter.m_bIsInclusive, filter.m_oColorFilter.m_auiColors, writer);
  WriteValues(filter.m_oTypeFilter.m_bIsInclusive, filter.m_oTypeFilter.m_auiTypes, writer);
  block.End();
  return 1;
}

uint32_t ReadFilter(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& filter = static_cast<QmFilter&>(entity);
  if (!QmPRCBaseContent::ReadBase(filter, reader)) return 0;
  bool active = false;
  bool inclusive = false;
  uint32_t count = 0;
  if (!reader.ReadBit(&active) || !reader.ReadBit(&inclusive) || !reader.ReadUnsignedInteger(&count) ||
      count > kLargestCount)
    return static_cast<uint32_t>(Fail(reader, __LINE__));
  filter.m_bIsActive = active;
  filter.m_oLayerFilter.m_bIsInclusive = inclusive;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t layer = 0;
    if (!reader.ReadUnsignedInteger(&layer)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    filter.m_oLayerFilter.m_ausLayers.Append(static_cast<uint16_t>(layer));
  }
  if (!reader.ReadBit(&inclusive) || !reader.ReadUnsignedInteger(&count) || count > kLargestCount)
    return static_cast<uint32_t>(Fail(reader, __LINE__));
  filter.m_oEntityFilter.m_bIsInclusive = inclusive;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    QmCstPtr<QmPRCAllBase> reference;
    // Code 0 is an empty entry (the writer's form of an entry it has no
    // record for), as in the tree's other lists: nothing to keep.
    if (code == 0) continue;
    if (code != kReferenceCode) {
      if (!reader.SkipUnknownEntity(code)) return 0;
      continue;
    }
    if (!QmPRCEntityFactory::Read(reader, code, 0, reference)) return 0;
    if (reference.Get() != nullptr) filter.m_oEntityFilter.m_apEntities.Append(reference.Get());
  }
  if (!reader.SkipSchemaContent(kFilterCode)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(filter, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) return 1;
  return ReadValues(filter.m_oColorFilter.m_bIsInclusive, filter.m_oColorFilter.m_auiColors, reader) &&
                 ReadValues(filter.m_oTypeFilter.m_bIsInclusive, filter.m_oTypeFilter.m_auiTypes, reader)
             ? 1u
             : 0u;
}

uint32_t PrepareFilter(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& filter = static_cast<QmFilter&>(entity);
  QmPRCBaseContent::PrepareBase(filter, writer);
  const auto& entities = filter.m_oEntityFilter.m_apEntities;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) QmPRCEntityFactory::Prepare(entities.GetAt(i), writer);
  return 0;
}

const bool g_bReferencesRegistered = [] {
  QmPRCEntityFactory::Register(kReferenceCode, {0, []() -> QmPRCAllBase* { return new QmStepEntityReference; },
                                                &ReadReference, &WriteReference, &PrepareReference});
  QmPRCEntityFactory::Register(
      kFilterCode, {0, []() -> QmPRCAllBase* { return new QmFilter; }, &ReadFilter, &WriteFilter, &PrepareFilter});
  return true;
}();

}  // namespace

void QmPRCReferencesAndFilters::WriteReferenceContent(QmStepEntityReference& reference, QmSerialization& writer) {
  QmPRCBaseContent::WriteStep(reference, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  const int32_t cs = data != nullptr ? data->GetCoordinateSystemIndex(reference.GetCoordinateSystem()) : -1;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(cs + 1));
  WriteTarget(reference.GetTarget(), writer);
}

int QmPRCReferencesAndFilters::ReadReferenceContent(QmStepEntityReference& reference, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadStep(reference, reader)) return 0;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr) data->EnterReadEntity(&reference);
  uint32_t cs = 0;
  if (!reader.ReadUnsignedInteger(&cs)) return Fail(reader, __LINE__);
  if (data != nullptr && cs != 0 && cs <= data->GetCoordinateSystems().size())
    reference.m_pPlacement = data->GetCoordinateSystems()[cs - 1].Get();
  if (!ReadTarget(reference, reader)) return 0;
  if (!reader.SkipSchemaContent(kReferenceCode)) return Fail(reader, __LINE__);
  return 1;
}

void QmPRCReferencesAndFilters::WriteExtendedReferenceContent(QmStepExtendedEntityReference& reference,
                                                               QmSerialization& writer) {
  WriteReferenceContent(reference, writer);
  WriteTarget(reference.GetOccurrence(), writer);
}

int QmPRCReferencesAndFilters::ReadExtendedReferenceContent(QmStepExtendedEntityReference& reference,
                                                             QmDeserialization& reader) {
  if (!ReadReferenceContent(reference, reader)) return 0;
  reference.SetOccurrence(nullptr);
  return ReadTarget(reference, reader, true);
}

void QmPRCReferencesAndFilters::AttachReferenceFather(QmStepExtendedEntityReference& reference,
                                                      QmPRCAllBase& father, QmDeserialization& reader) {
  // A topology reference is read in place: its target is there already.
  if (QmPRCAllBase* target = reference.GetTarget(); target != nullptr && IsReferencableEntity(target))
    AddCyclicReferenceFather(target, &father);
  if (QmProductOccurrence* occurrence = reference.GetOccurrence()) AddCyclicReferenceFather(occurrence, &father);
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  if (data == nullptr) return;
  // The reference's pending targets are the last ones entered.
  std::vector<QmDeserializationHelper::PendingTarget>& pending = data->GetPendingTargets();
  for (auto entry = pending.rbegin(); entry != pending.rend() && entry->m_pReference.Get() == &reference; ++entry)
    entry->m_pFather = &father;
}

void QmPRCReferencesAndFilters::DropPendingTarget(QmStepExtendedEntityReference& reference,
                                                  QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  if (data == nullptr) return;
  // The reference's pending targets are the last ones entered.
  std::vector<QmDeserializationHelper::PendingTarget>& pending = data->GetPendingTargets();
  for (std::size_t i = pending.size(); i-- > 0 && pending[i].m_pReference.Get() == &reference;)
    if (!pending[i].m_bOccurrence) pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
}

void QmPRCReferencesAndFilters::PrepareReference(QmStepEntityReference& reference, QmSerialization& writer) {
  QmPRCBaseContent::PrepareStep(reference, writer);
  if (QmSerializationHelper* data = writer.GetFileWriteData()) {
    data->RegisterEntity(&reference);
    data->RegisterCoordinateSystem(reference.GetCoordinateSystem());
  }
}

uint32_t QmPRCReferencesAndFilters::ResolvePendingTargets(QmDeserializationHelper& data, bool last) {
  uint32_t unresolved = 0;
  std::vector<QmDeserializationHelper::PendingTarget> later;
  for (QmDeserializationHelper::PendingTarget& pending : data.GetPendingTargets()) {
    QmPRCAllBase* target = data.FindEntityByReference(pending.m_oTarget);
    // A target in another structure of the file may lie in one not read
    // yet: it waits for the last pass.
    if (target == nullptr && !last &&
        pending.m_oTarget.m_oFileStructure != data.GetFileStructureInfo().GetIdentifier()) {
      later.push_back(std::move(pending));
      continue;
    }
    if (pending.m_bOccurrence) {
      auto* extended = static_cast<QmStepExtendedEntityReference*>(pending.m_pReference.Get());
      if (target != nullptr && target->IsKindOf(qm::ident::TypeOf<qm::ident::QmProductOccurrence>())) {
        extended->SetOccurrence(static_cast<QmProductOccurrence*>(target));
        if (pending.m_pFather) AddCyclicReferenceFather(target, pending.m_pFather.Get());
      } else {
        ++unresolved;
      }
      continue;
    }
    auto* reference = static_cast<QmStepEntityReference*>(pending.m_pReference.Get());
    if (target != nullptr && target->IsKindOf(qm::ident::TypeOf<qm::ident::QmStep>())) {
      reference->SetTarget(target);
      if (pending.m_pFather && IsReferencableEntity(target)) AddCyclicReferenceFather(target, pending.m_pFather.Get());
    } else {
      ++unresolved;
    }
  }
  data.GetPendingTargets() = std::move(later);
  return unresolved;
}
