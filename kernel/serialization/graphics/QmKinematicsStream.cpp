#include "serialization/graphics/QmKinematicsStream.h"

#include "core/QmEntityRootServices.h"
#include "product/QmConstraint.h"
#include "product/QmConstraintLinkedItem.h"
#include "product/QmMechanismStreamServices.h"
#include "product/QmPlacementInformation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"

using zrvq::mechanism::QmAngleConstraint;
using zrvq::mechanism::QmConstraint;
using zrvq::mechanism::QmConstraintLinkedItem;
using zrvq::mechanism::QmContactConstraint;
using zrvq::mechanism::QmDistanceConstraint;
using zrvq::mechanism::QmParallelConstraint;
using zrvq::mechanism::QmValuedConstraintData;
using zrvq::mechanism::assembly::QmConnection;
using zrvq::mechanism::assembly::QmConstraintSet;
using zrvq::mechanism::assembly::QmFlexibility;

namespace {

constexpr const char16_t* kSource = u"serialization/serialmechanism";
constexpr uint32_t kConstraint = 1501;
constexpr uint32_t kLinkedItem = 1502;
constexpr uint32_t kPlacement = 1503;
constexpr uint32_t kSet = 1504;
constexpr uint32_t kFlexibility = 1505;
constexpr uint32_t kConnection = 1506;
constexpr uint32_t kContact = 1507;
constexpr uint32_t kDistance = 1508;
constexpr uint32_t kAngle = 1509;
constexpr uint32_t kParallel = 1510;
// From this version constraints are shared by reference.
constexpr uint32_t kSharingVersion = 18145;
// From this kernel version a plain constraint carries its code and second value.
constexpr uint32_t kConstraintCodeKernelVersion = 20283;

const char* Label(uint32_t code) {
  switch (code) {
    case kConstraint: return "PRC_TYPE_MECHA_Constraint";
    case kPlacement: return "PRC_TYPE_MECHA_PlacementInformation";
    case kSet: return "PRC_TYPE_MECHA_ConstraintSet";
    case kFlexibility: return "PRC_TYPE_MECHA_Flexibility";
    case kConnection: return "PRC_TYPE_MECHA_Connection";
    case kContact: return "PRC_TYPE_MECHA_ContactConstraint";
    case kDistance: return "PRC_TYPE_MECHA_DistanceConstraint";
    case kAngle: return "PRC_TYPE_MECHA_AngleConstraint";
    default: return "PRC_TYPE_MECHA_ParallelConstraint";
  }
}

bool IsConstraintCode(uint32_t code) { return code == kConstraint || (code >= kContact && code <= kParallel); }

// A nested level failed: traced, the stream's error left as it is.
int Nested(int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  return 0;
}

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// A set the writer cannot give a readable record (nested past the bound):
// the writer's error is set so that the write as a whole fails.
uint32_t WriteFailure(QmSerialization& writer, int line) {
  if (writer.GetError() == 0) writer.SetError(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, kSource, line, 0);
  return 0;
}

// Linked items: the count, then each item's extended entity reference
// content (no code). Null slots are not written (the record has no form
// for them).
void WriteLinkedItems(const QmCountedPtrArray<QmConstraintLinkedItem>& items, QmSerialization& writer) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (items.GetAt(i) != nullptr) ++count;
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = items.GetAt(i)) QmPRCReferencesAndFilters::WriteExtendedReferenceContent(*item, writer);
}

// count items, each read into a new linked item appended to the array.
// Their targets are resolved once the file structure is read.
// The owner of the items becomes a reference father of their targets, as
// when it takes them through its AddLinkedItem.
int ReadLinkedItems(uint32_t count, QmCountedPtrArray<QmConstraintLinkedItem>& items, QmPRCAllBase& owner,
                    QmDeserialization& reader) {
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmConstraintLinkedItem> item(new QmConstraintLinkedItem);
    if (!QmPRCReferencesAndFilters::ReadExtendedReferenceContent(*item, reader)) return Fail(reader, __LINE__);
    items.Append(item.Get());
    QmPRCReferencesAndFilters::AttachReferenceFather(*item, owner, reader);
  }
  return 1;
}

void PrepareLinkedItems(const QmCountedPtrArray<QmConstraintLinkedItem>& items, QmSerialization& writer) {
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = items.GetAt(i)) QmPRCReferencesAndFilters::PrepareReference(*item, writer);
}

QmFileGraphicsTables* WriteTables(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr ? &data->GetGraphicsTables() : nullptr;
}

std::vector<QmCstPtr<QmPRCBase>>* ReadTable(QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? &data->GetIndexMaps().m_apConstraints : nullptr;
}

// ---- writers -------------------------------------------------------------------------------

void WriteConstraintContent(QmConstraint& c, uint32_t code, QmSerialization& writer) {
  QmPRCBaseContent::WriteBase(c, writer);
  writer.WriteUnsignedInteger(c.GetConstraintType());
  if (writer.GetKernelVersion() >= kConstraintCodeKernelVersion) writer.WriteUnsignedInteger(c.GetSecondWord());
  WriteLinkedItems(c.m_aLinkedItems, writer);
  switch (code) {
    case kContact: {
      auto& k = static_cast<QmContactConstraint&>(c);
      writer.WriteUnsignedInteger(k.m_uiFirst);
      writer.WriteUnsignedInteger(k.m_uiSecond);
      break;
    }
    case kDistance:
    case kAngle: {
      const QmValuedConstraintData& v = code == kDistance ? static_cast<QmValuedConstraintData&>(static_cast<QmDistanceConstraint&>(c))
                                                          : static_cast<QmValuedConstraintData&>(static_cast<QmAngleConstraint&>(c));
      writer.WriteUnsignedInteger(v.m_uiValue);
      for (double d : v.m_dValues) writer.WriteDouble(d);
      break;
    }
    case kParallel: writer.WriteUnsignedInteger(static_cast<QmParallelConstraint&>(c).m_uiValue); break;
    default: break;
  }
}

uint32_t WriteConstraint(QmConstraint& c, QmSerialization& writer) {
  const uint32_t code = c.GetPRCType();
  const bool kind = code != kConstraint;
  // A reader of an older stream reads every constraint as a plain one,
  // without reference or code: a constraint kind has no form there.
  if (kind && (writer.GetVersion() < kSharingVersion || writer.GetKernelVersion() < kConstraintCodeKernelVersion))
    return WriteFailure(writer, __LINE__);
  if (kind || writer.GetVersion() >= kSharingVersion) {
    QmFileGraphicsTables* tables = WriteTables(writer);
    int32_t found = -1;
    if (tables != nullptr)
      for (size_t k = 0; k < tables->m_apConstraints.size() && found < 0; ++k)
        if (tables->m_apConstraints[k].Get() == &c) found = static_cast<int32_t>(k);
    if (found >= 0) {
      writer.WriteInteger(found + 1);
      return 1;
    }
    if (tables != nullptr) tables->m_apConstraints.emplace_back(&c);
    writer.WriteInteger(0);
  }
  if (kind || writer.GetKernelVersion() >= kConstraintCodeKernelVersion) writer.WriteUnsignedInteger(code, Label(code));
  WriteConstraintContent(c, code, writer);
  return 1;
}

// The counts are those of the entries written: a null entry has no form
// in the record, so it is left out rather than counted.
uint32_t WriteSet(QmConstraintSet& s, uint32_t code, uint32_t depth, QmSerialization& writer) {
  if (depth > kQmMaxConstraintSetNesting) return WriteFailure(writer, __LINE__);
  writer.WriteUnsignedInteger(code, Label(code));
  QmPRCBaseContent::WriteBase(s, writer);
  uint32_t count = 0;
  for (uint32_t i = 0; i < s.m_aConstraints.GetCount(); ++i)
    if (s.m_aConstraints.GetAt(i) != nullptr) ++count;
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < s.m_aConstraints.GetCount(); ++i)
    if (QmConstraint* c = s.m_aConstraints.GetAt(i))
      if (WriteConstraint(*c, writer) != 1) return WriteFailure(writer, __LINE__);
  count = 0;
  for (uint32_t i = 0; i < s.m_aSubSets.GetCount(); ++i)
    if (s.m_aSubSets.GetAt(i) != nullptr) ++count;
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < s.m_aSubSets.GetCount(); ++i)
    if (QmConstraintSet* sub = s.m_aSubSets.GetAt(i))
      if (WriteSet(*sub, sub->GetPRCType(), depth + 1, writer) != 1) return 0;
  if (code == kConnection) writer.WriteInteger(static_cast<QmConnection&>(s).m_iValue);
  return 1;
}

// ---- readers -------------------------------------------------------------------------------

QmConstraint* NewConstraint(uint32_t code) {
  switch (code) {
    case kContact: return new QmContactConstraint();
    case kDistance: return new QmDistanceConstraint();
    case kAngle: return new QmAngleConstraint();
    case kParallel: return new QmParallelConstraint();
    default: return new QmConstraint(0);
  }
}

uint32_t ReadConstraintContent(QmConstraint& c, QmDeserialization& reader) {
  const uint32_t code = c.GetPRCType();
  if (!QmPRCBaseContent::ReadBase(c, reader)) return Nested(__LINE__);
  uint32_t type = 0, second = 0, items = 0;
  if (!reader.ReadUnsignedInteger(&type)) return Fail(reader, __LINE__);
  if (reader.GetKernelVersion() >= kConstraintCodeKernelVersion && !reader.ReadUnsignedInteger(&second))
    return Fail(reader, __LINE__);
  if (!reader.ReadUnsignedInteger(&items)) return Fail(reader, __LINE__);
  c.m_uiConstraintType = type;
  c.SetSecondWord(second);
  if (!ReadLinkedItems(items, c.m_aLinkedItems, c, reader)) return Nested(__LINE__);
  if (!reader.SkipSchemaContent(kConstraint)) return Nested(__LINE__);
  switch (code) {
    case kContact: {
      auto& k = static_cast<QmContactConstraint&>(c);
      if (!reader.ReadUnsignedInteger(&k.m_uiFirst) || !reader.ReadUnsignedInteger(&k.m_uiSecond))
        return Fail(reader, __LINE__);
      break;
    }
    case kDistance:
    case kAngle: {
      QmValuedConstraintData& v = code == kDistance ? static_cast<QmValuedConstraintData&>(static_cast<QmDistanceConstraint&>(c))
                                                    : static_cast<QmValuedConstraintData&>(static_cast<QmAngleConstraint&>(c));
      if (!reader.ReadUnsignedInteger(&v.m_uiValue)) return Fail(reader, __LINE__);
      for (double& d : v.m_dValues)
        if (!reader.ReadDouble(&d)) return Fail(reader, __LINE__);
      break;
    }
    case kParallel:
      if (!reader.ReadUnsignedInteger(&static_cast<QmParallelConstraint&>(c).m_uiValue)) return Fail(reader, __LINE__);
      break;
    default: return 1;
  }
  return reader.SkipSchemaContent(code) ? 1 : Nested(__LINE__);
}

// depth: the number of sets that hold this one in the record being read.
uint32_t ReadSetContent(QmConstraintSet& s, uint32_t depth, QmDeserialization& reader) {
  const uint32_t code = s.GetPRCType();
  if (!QmPRCBaseContent::ReadBase(s, reader)) return Nested(__LINE__);
  if (!reader.SkipSchemaContent(kPlacement)) return Nested(__LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  std::vector<QmCstPtr<QmPRCBase>>* table = ReadTable(reader);
  // Entries are appended as they are read: a count past the stream
  // reserves nothing ahead.
  for (uint32_t i = 0; i < count; ++i) {
    if (reader.GetVersion() >= kSharingVersion) {
      int32_t reference = 0;
      if (!reader.ReadInteger(&reference)) return Fail(reader, __LINE__);
      if (reference > 0) {
        // A reference past the constraints read so far is corrupt data.
        if (table == nullptr || static_cast<size_t>(reference) > table->size()) return Fail(reader, __LINE__);
        s.AddConstraint(static_cast<QmConstraint*>((*table)[static_cast<size_t>(reference - 1)].Get()));
        continue;
      }
    }
    uint32_t constraintCode = kConstraint;
    if (reader.GetKernelVersion() >= kConstraintCodeKernelVersion) {
      if (!reader.ReadUnsignedInteger(&constraintCode)) return Fail(reader, __LINE__);
      if (!IsConstraintCode(constraintCode)) return Fail(reader, __LINE__);
    }
    QmCstPtr<QmConstraint> constraint(NewConstraint(constraintCode));
    if (!ReadConstraintContent(*constraint, reader)) {
      // The items read so far name their targets, which record the
      // constraint as father: unlinked, the constraint goes.
      constraint->UnlinkReferences();
      return Nested(__LINE__);
    }
    s.AddConstraint(constraint.Get());
    if (table != nullptr) table->emplace_back(constraint.Get());
  }
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t subCode = 0;
    if (!reader.ReadUnsignedInteger(&subCode)) return Fail(reader, __LINE__);
    QmCstPtr<QmConstraintSet> sub;
    if (subCode == kConnection)
      sub = new QmConnection();
    else if (subCode == kSet)
      sub = new QmConstraintSet();
    else
      return Fail(reader, __LINE__);
    // Sets nested past the bound are refused before the stack runs out.
    if (depth + 1 > kQmMaxConstraintSetNesting) return Fail(reader, __LINE__);
    if (!ReadSetContent(*sub, depth + 1, reader)) return Fail(reader, __LINE__);
    s.AddSubSet(sub.Get());
  }
  if (!reader.SkipSchemaContent(kSet)) return Nested(__LINE__);
  if (code == kConnection) {
    if (!reader.ReadInteger(&static_cast<QmConnection&>(s).m_iValue)) return Fail(reader, __LINE__);
    if (!reader.SkipSchemaContent(kConnection)) return Nested(__LINE__);
  }
  return 1;
}


// The pre-pass of anything but a linked item or a set: the base, the
// registration and the linked items.
void PrepareEntity(QmPRCAllBase& entity, QmSerialization& writer) {
  const uint32_t code = entity.GetPRCType();
  QmPRCBaseContent::PrepareBase(static_cast<QmPRCBase&>(entity), writer);
  if (code == kPlacement) return;
  if (QmSerializationHelper* data = writer.GetFileWriteData()) data->RegisterEntity(&entity);
  // The types' schema descriptions are not added to the file's schema: they
  // describe the whole record outside version blocks, which the schema run
  // of a reader that knows the type would read a second time after the
  // fields. Readers still skip what another writer's schema declares.
  if (IsConstraintCode(code)) PrepareLinkedItems(static_cast<QmConstraint&>(entity).m_aLinkedItems, writer);
  if (code == kFlexibility) PrepareLinkedItems(static_cast<QmFlexibility&>(entity).m_aLinkedItems, writer);
}

// A set, its constraints and its sub-sets. Sets nested past the bound are
// not prepared: the writer refuses them.
void PrepareSet(QmConstraintSet& s, uint32_t depth, QmSerialization& writer) {
  if (depth > kQmMaxConstraintSetNesting) return;
  PrepareEntity(s, writer);
  for (uint32_t i = 0; i < s.m_aConstraints.GetCount(); ++i)
    if (QmConstraint* c = s.m_aConstraints.GetAt(i)) PrepareEntity(*c, writer);
  for (uint32_t i = 0; i < s.m_aSubSets.GetCount(); ++i)
    if (QmConstraintSet* sub = s.m_aSubSets.GetAt(i)) PrepareSet(*sub, depth + 1, writer);
}

const bool kRegistered = [] {
  QmMechanismStreamServices& services = MechanismStreamServices();
  services.serializePRC = &QmKinematicsStream::SerializePRC;
  services.deserializePRC = &QmKinematicsStream::DeserializePRC;
  services.prepareSerializationPRC = &QmKinematicsStream::PrepareSerializationPRC;
  return true;
}();

}  // namespace

uint32_t QmKinematicsStream::SerializePRC(QmPRCAllBase& entity, QmSerialization& writer) {
  const uint32_t code = entity.GetPRCType();
  if (IsConstraintCode(code)) return WriteConstraint(static_cast<QmConstraint&>(entity), writer);
  switch (code) {
    case kPlacement:
      writer.WriteUnsignedInteger(code, Label(code));
      return QmPRCBaseContent::WriteBase(static_cast<QmPRCBase&>(entity), writer);
    case kSet:
    case kConnection: return WriteSet(static_cast<QmConstraintSet&>(entity), code, 0, writer);
    case kFlexibility: {
      auto& f = static_cast<QmFlexibility&>(entity);
      writer.WriteUnsignedInteger(code, Label(code));
      QmPRCBaseContent::WriteBase(f, writer);
      WriteLinkedItems(f.m_aLinkedItems, writer);
      return 1;
    }
    case kLinkedItem:
      QmPRCReferencesAndFilters::WriteExtendedReferenceContent(static_cast<QmConstraintLinkedItem&>(entity), writer);
      return 1;
    default: return kQmStatusNotImplemented;
  }
}

uint32_t QmKinematicsStream::DeserializePRC(QmPRCAllBase& entity, QmDeserialization& reader) {
  const uint32_t code = entity.GetPRCType();
  // A failed read leaves no item linked to its target: the targets would
  // keep the entity as father, and the entity its items, for good.
  if (IsConstraintCode(code)) {
    auto& constraint = static_cast<QmConstraint&>(entity);
    if (ReadConstraintContent(constraint, reader)) return 1;
    constraint.UnlinkReferences();
    return 0;
  }
  switch (code) {
    case kPlacement:
      if (!QmPRCBaseContent::ReadBase(static_cast<QmPRCBase&>(entity), reader)) return Nested(__LINE__);
      return reader.SkipSchemaContent(kPlacement) ? 1 : Nested(__LINE__);
    case kSet:
    case kConnection: return ReadSetContent(static_cast<QmConstraintSet&>(entity), 0, reader);
    case kLinkedItem:
      if (!QmPRCReferencesAndFilters::ReadExtendedReferenceContent(static_cast<QmConstraintLinkedItem&>(entity), reader))
        return Fail(reader, __LINE__);
      return 1;
    case kFlexibility: {
      auto& flexibility = static_cast<QmFlexibility&>(entity);
      if (!QmPRCBaseContent::ReadBase(flexibility, reader)) return Nested(__LINE__);
      if (!reader.SkipSchemaContent(kPlacement)) return Nested(__LINE__);
      uint32_t items = 0;
      if (!reader.ReadUnsignedInteger(&items)) return Fail(reader, __LINE__);
      if (ReadLinkedItems(items, flexibility.m_aLinkedItems, entity, reader) && reader.SkipSchemaContent(kFlexibility))
        return 1;
      flexibility.UnlinkReferences();
      return Nested(__LINE__);
    }
    default: return Fail(reader, __LINE__);
  }
}

uint32_t QmKinematicsStream::PrepareSerializationPRC(QmPRCAllBase& entity, QmSerialization& writer) {
  const uint32_t code = entity.GetPRCType();
  if (code == kLinkedItem) {
    QmPRCReferencesAndFilters::PrepareReference(static_cast<QmConstraintLinkedItem&>(entity), writer);
    return 0;
  }
  if (code == kSet || code == kConnection) {
    PrepareSet(static_cast<QmConstraintSet&>(entity), 0, writer);
    return 0;
  }
  PrepareEntity(entity, writer);
  return 0;
}
