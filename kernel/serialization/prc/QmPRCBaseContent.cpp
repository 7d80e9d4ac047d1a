#include "serialization/prc/QmPRCBaseContent.h"

#include <iterator>
#include <map>
#include <new>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmEntityRootServices.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmPRCAllBase.h"
#include "core/QmPRCBase.h"
#include "core/QmReservedAttributes.h"
#include "core/QmSingleModellerAttribute.h"
#include "core/QmStep.h"
#include "core/QmValidationPropertyTitles.h"
#include "core/QmWideText.h"
#include "graphic/QmMaterialsProperties.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/native/QmNativeAdditionalData.h"
#include "serialization/graphics/QmPhysicsStream.h"
#include "serialization/schema/QmSchemaDescriptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

// From this version CAD identifiers travel with the unique identifier.
constexpr uint32_t kCadIdentifierVersion = 7043;
// From this version a step ends with its physics record.
constexpr uint32_t kPhysicsRecordVersion = 15083;
constexpr uint32_t kAttributeCode = 201;
constexpr uint32_t kUnitCode = 209;
// Value positions of the unit attribute: attribute x 10000 + value.
constexpr uint32_t kUnitPositionBase = 10000;
constexpr char16_t kReservedPrefix[] = u"__PRC_RESERVED_ATTRIBUTE";
constexpr char16_t kUnitAttributeTitle[] = u"__PRC_RESERVED_ATTRIBUTE_UNIT";

constexpr const char16_t* kSource = u"serialization/serialize3";

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  return 0;
}

bool IsReserved(const QmAttributeEntry& entry) {
  QmString title;
  entry.GetTitle(title);
  if (title.IsNull()) return false;
  return std::u16string_view(title.GetText()).starts_with(kReservedPrefix);
}

bool IsValidationProperty(const QmAttributeEntry& entry) {
  if (entry.IsTitleKey()) return false;
  QmString title;
  return QmIsValidationPropertyTitle(entry.GetTitleString(title));
}

bool HasTitle(const QmAttributeEntry& entry, const char16_t* text) {
  if (entry.IsTitleKey()) return false;
  QmString title;
  entry.GetTitle(title);
  return !title.IsNull() && std::u16string_view(title.GetText()) == text;
}

// ---- titles, values, attributes ---------------------------------------------------

void WriteTitle(const QmAttributeEntry& entry, QmSerialization& writer) {
  writer.WriteBit(entry.IsTitleKey());
  if (entry.IsTitleKey()) {
    writer.WriteUnsignedInteger(entry.GetTitleKey());
  } else {
    QmString title;
    entry.GetTitle(title);
    writer.WriteQmString(title);
  }
}

bool ReadTitle(QmAttributeEntry& entry, QmDeserialization& reader) {
  bool key = false;
  if (!reader.ReadBit(&key)) return false;
  if (key) {
    uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(&value)) return false;
    entry.SetTitleKey(value);
    return true;
  }
  QmString title;
  if (!reader.ReadWideString(title)) return false;
  entry.SetTitle(title);
  return true;
}

void WriteValue(const QmSingleModellerAttribute& value, QmSerialization& writer) {
  WriteTitle(value, writer);
  writer.WriteInteger(value.GetValueType());
  switch (value.GetValueType()) {
    case kQmAttributeInteger: writer.WriteInteger(value.GetInteger()); break;
    case kQmAttributeReal: writer.WriteDouble(value.GetReal()); break;
    case kQmAttributeTime: writer.WriteUnsignedInteger(value.GetTime()); break;
    case kQmAttributeString: writer.WriteString(value.GetString()); break;
    default: break;
  }
}

bool ReadValue(QmSingleModellerAttribute& value, QmDeserialization& reader) {
  if (!ReadTitle(value, reader)) return false;
  int32_t type = 0;
  if (!reader.ReadInteger(&type)) return false;
  if (type < kQmAttributeNone || type > kQmAttributeString) type = kQmAttributeNone;
  switch (type) {
    case kQmAttributeInteger: {
      int32_t v = 0;
      if (!reader.ReadInteger(&v)) return false;
      value.SetInteger(v);
      break;
    }
    case kQmAttributeReal: {
      double v = 0.0;
      if (!reader.ReadDouble(&v)) return false;
      value.SetReal(v);
      break;
    }
    case kQmAttributeTime: {
      uint32_t v = 0;
      if (!reader.ReadUnsignedInteger(&v)) return false;
      value.SetTime(v);
      break;
    }
    case kQmAttributeString: {
      char* text = nullptr;
      if (!reader.ReadString(&text)) return false;
      value.SetString(text != nullptr ? text : "");
      QmKGeomFree(text);
      break;
    }
    default: value.SetValueType(kQmAttributeNone); break;
  }
  return true;
}

void WriteAttribute(const QmModellerAttribute& attribute, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kAttributeCode, "PRC_TYPE_MISC_Attribute");
  WriteTitle(attribute, writer);
  writer.WriteUnsignedInteger(attribute.GetValueCount());
  for (uint32_t i = 0; i < attribute.GetValueCount(); ++i) WriteValue(attribute.GetValue(i), writer);
}

bool ReadAttribute(QmModellerAttribute& attribute, QmDeserialization& reader) {
  if (!ReadTitle(attribute, reader)) return false;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return false;
  // Values are appended as they are read: memory follows the data, never
  // the count the data claims.
  for (uint32_t i = 0; i < count; ++i) {
    QmSingleModellerAttribute value;
    if (!ReadValue(value, reader)) return false;
    attribute.Resize(i + 1);
    attribute.GetValue(i) = value;
  }
  return reader.SkipSchemaContent(kAttributeCode) != 0;
}

const QmArrayOfModellerAttributes* AsAttributes(const QmgAdditionalData* item) {
  return item != nullptr && item->GetKind() == kQmKindModellerAttributes
             ? dynamic_cast<const QmArrayOfModellerAttributes*>(item)
             : nullptr;
}

// ---- units of attribute values -----------------------------------------------------

// Units waiting for their values: (attribute position, value position) to
// the session's unit index.
using PendingUnits = std::map<std::pair<uint32_t, uint32_t>, uint16_t>;

void TakeUnits(const QmModellerAttribute& units, QmDeserialization& reader, PendingUnits& pending) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return;
  const std::vector<uint16_t>& map = data->GetAttributeUnitMap();
  for (uint32_t i = 0; i < units.GetValueCount(); ++i) {
    const QmSingleModellerAttribute& value = units.GetValue(i);
    if (value.GetValueType() != kQmAttributeInteger || !value.IsTitleKey() || value.GetInteger() < 0) continue;
    const uint32_t rank = value.GetTitleKey();
    if (rank >= map.size()) continue;
    const auto position = static_cast<uint32_t>(value.GetInteger());
    pending[{position / kUnitPositionBase, position % kUnitPositionBase}] = map[rank];
  }
}

void ApplyUnits(uint32_t position, QmModellerAttribute& attribute, const PendingUnits& pending) {
  for (auto it = pending.lower_bound({position, 0}); it != pending.end() && it->first.first == position; ++it)
    if (it->first.second < attribute.GetValueCount()) attribute.GetValue(it->first.second).SetUnit(it->second);
}

// ---- what the attribute data carries -------------------------------------------------

// The attributes an entity's attribute data carries, in the order of its
// items written with it. With attributes saved every item that has an
// attribute form counts (its attributes, or the reserved attribute that
// carries the item's data); without, only the reserved attributes and the
// validation properties among the entity's modeller attributes.
void CollectAttributesToWrite(const QmgArrayOfAdditionalData& items, bool save, QmArrayOfModellerAttributes& out) {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmgAdditionalData* item = items.GetAt(i);
    if (item == nullptr || !item->IsWrittenWithOwner()) continue;
    if (save) {
      ExportReservedAttribute(out, item);
      continue;
    }
    const QmArrayOfModellerAttributes* attributes = AsAttributes(item);
    for (uint32_t a = 0; attributes != nullptr && a < attributes->GetCount(); ++a)
      if (IsReserved(attributes->GetAt(a)) || IsValidationProperty(attributes->GetAt(a)))
        out.Append(attributes->GetAt(a));
  }
}

// Stream mode: the items written with the entity as their native records
// (type id, then content), counted first. Items without a native record
// are left out of the count.
uint32_t WriteNativeItems(const QmgArrayOfAdditionalData& items, QmSerialization& writer) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (QmNativeAdditionalData::IsWritten(items.GetAt(i))) ++count;
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmgAdditionalData* item = items.GetAt(i);
    if (!QmNativeAdditionalData::IsWritten(item)) continue;
    if (!QmNativeAdditionalData::Write(*item, writer)) return QmStreamWriteFailure(writer, kSource, __LINE__);
  }
  return 1;
}

// Stream mode, read: count native records; the items read are added to
// the entity once all of them were read (a modeller-attribute item
// replaces the entity's).
int ReadNativeItems(QmgObjectWithAdditionalData& entity, uint32_t count, QmDeserialization& reader) {
  std::vector<QmCstPtr<QmgAdditionalData>> read;
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmgAdditionalData> item;
    if (!reader.ReadAdditionalData(item)) return Fail(reader, __LINE__);
    if (item.Get() != nullptr) read.push_back(item);
  }
  for (const QmCstPtr<QmgAdditionalData>& item : read) {
    if (item->GetKind() != kQmKindModellerAttributes) continue;
    entity.RemoveAdditionalData(kQmKindModellerAttributes);
    break;
  }
  for (const QmCstPtr<QmgAdditionalData>& item : read)
    if (entity.AddAdditionalData(item.Get()) != 0) return Fail(reader, __LINE__);
  return 1;
}

// ---- graphics record ------------------------------------------------------------------

QmPRCGraphicsRecord WrittenRecord(const QmGraphics& graphics, QmSerialization& writer) {
  QmPRCGraphicsRecord record;
  record.m_usLayer = graphics.m_usLayer;
  record.m_usBehaviour = graphics.m_usBehaviour;
  record.m_usStyle = kQmNoStyle;
  if (graphics.m_usStyle != kQmNoStyle) {
    QmSerializationHelper* data = writer.GetFileWriteData();
    const int32_t written = data != nullptr ? data->GetGraphicsTables().GetWrittenStyleIndex(graphics.m_usStyle) : -1;
    if (written >= 0 && written < kQmNoStyle) record.m_usStyle = static_cast<uint16_t>(written);
  }
  return record;
}

uint16_t SessionStyle(uint16_t fileStyle, QmDeserialization& reader) {
  if (fileStyle == kQmNoStyle) return kQmNoStyle;
  QmDeserializationHelper* data = reader.GetFileReadData();
  const int32_t mapped = data != nullptr ? data->GetIndexMaps().GetMapped(QmFileIndexMaps::kStyles, fileStyle) : -1;
  return mapped >= 0 && mapped < kQmNoStyle ? static_cast<uint16_t>(mapped) : kQmNoStyle;
}

// ---- registered root bodies ---------------------------------------------------------

uint32_t AllBaseRead(QmPRCAllBase& entity, QmDeserialization& reader) {
  return QmPRCBaseContent::ReadAllBase(entity, reader) != 0 ? 1u : 0u;
}
uint32_t BaseRead(QmPRCBase& entity, QmDeserialization& reader) {
  return QmPRCBaseContent::ReadBase(entity, reader) != 0 ? 1u : 0u;
}
uint32_t StepRead(QmStep& entity, QmDeserialization& reader) {
  return QmPRCBaseContent::ReadStep(entity, reader) != 0 ? 1u : 0u;
}

const bool g_bBaseContentRegistered = [] {
  QmEntityRootServices& s = EntityRootServices();
  s.prcAllBaseDeserializePRC = &AllBaseRead;
  s.prcBaseDeserializePRC = &BaseRead;
  s.stepDeserializePRC = &StepRead;
  s.prcAllBasePrepareSerializationPRC = &QmPRCBaseContent::PrepareAllBase;
  s.prcBasePrepareSerializationPRC = &QmPRCBaseContent::PrepareBase;
  s.stepPrepareSerializationPRC = &QmPRCBaseContent::PrepareStep;
  s.prcBaseSerializeBaseContent = &QmPRCBaseContent::WriteBase;
  return true;
}();

}  // namespace

// ---- attribute data ---------------------------------------------------------------------

uint32_t QmPRCBaseContent::WriteAttributeData(const QmgObjectWithAdditionalData& entity, QmSerialization& writer) {
  const QmgArrayOfAdditionalData* items = entity.GetAdditionalDataConst();
  if (items == nullptr) {
    writer.WriteUnsignedInteger(0);
    return 1;
  }
  if (writer.GetSaveParameterByte() != 0) return WriteNativeItems(*items, writer);
  const QmSerializationHelper* data = writer.GetFileWriteData();
  const bool save = data != nullptr && data->GetOptions().TestFlag(QmPRCWriteOptions::kSaveAttributes);
  // Collected first into a scratch array: the count comes before the
  // attributes, and the entity is left as it is.
  QmArrayOfModellerAttributes written;
  CollectAttributesToWrite(*items, save, written);
  // With attributes saved, the units of their values go first, in a
  // reserved attribute: per value with a unit, the integer attribute x
  // 10000 + value under the key title of the unit's rank in the file
  // structure's unit table.
  QmModellerAttribute units;
  if (save && data != nullptr) {
    const std::set<uint16_t>& table = data->GetAttributeUnitIndexes();
    for (uint32_t a = 0; a < written.GetCount(); ++a) {
      const QmModellerAttribute& attribute = written.GetAt(a);
      for (uint32_t v = 0; v < attribute.GetValueCount() && v < kUnitPositionBase; ++v) {
        uint16_t unit = 0;
        const auto at = attribute.GetValue(v).GetUnit(unit) ? table.find(unit) : table.end();
        if (at == table.end()) continue;
        QmSingleModellerAttribute value;
        value.SetTitleKey(static_cast<uint32_t>(std::distance(table.begin(), at)));
        value.SetInteger(static_cast<int32_t>(a * kUnitPositionBase + v));
        units.Resize(units.GetValueCount() + 1);
        units.GetValue(units.GetValueCount() - 1) = value;
      }
    }
  }
  const bool withUnits = units.GetValueCount() != 0;
  writer.WriteUnsignedInteger(written.GetCount() + (withUnits ? 1 : 0));
  if (withUnits) {
    units.SetTitle(QmString(kUnitAttributeTitle));
    WriteAttribute(units, writer);
  }
  for (uint32_t a = 0; a < written.GetCount(); ++a) WriteAttribute(written.GetAt(a), writer);
  return 1;
}

int QmPRCBaseContent::ReadAttributeData(QmgObjectWithAdditionalData& entity, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  if (count == 0) return 1;
  if (reader.GetReadParameterByte() != 0) return ReadNativeItems(entity, count, reader);
  PendingUnits pending;
  QmCstPtr<QmArrayOfModellerAttributes> array;
  try {
    array = new QmArrayOfModellerAttributes;
  } catch (const std::bad_alloc&) {
    reader.SetErrorOnce(kQmgStreamNoMemory);
    return 0;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
    if (code != kAttributeCode) {
      if (reader.SkipUnknownEntity(code) == 0) return 0;
      continue;
    }
    QmModellerAttribute attribute;
    if (!ReadAttribute(attribute, reader)) return Fail(reader, __LINE__);
    // The units of values ride in a reserved attribute of their own; its
    // ranks name the file structure's unit table, read with the globals.
    if (HasTitle(attribute, kUnitAttributeTitle)) {
      TakeUnits(attribute, reader, pending);
      continue;
    }
    ApplyUnits(array->GetCount(), attribute, pending);
    array->Append(attribute);
  }
  if (array->GetCount() == 0) return 1;
  entity.RemoveAdditionalData(kQmKindModellerAttributes);
  // Another application's attributes are kept as they were read; the
  // kernel's own reserved attributes become the data they carry again.
  if (reader.IsForeignFile())
    return entity.AddAdditionalData(array.Get()) == 0 ? 1 : Fail(reader, __LINE__);
  QmgArrayOfAdditionalData converted;
  ConvertReservedAttributes(*array, converted);
  for (uint32_t i = 0; i < converted.GetCount(); ++i)
    if (entity.AddAdditionalData(converted.GetAt(i)) != 0) return Fail(reader, __LINE__);
  return 1;
}

// ---- writers ----------------------------------------------------------------------------

uint32_t QmPRCBaseContent::WriteAllBase(QmPRCAllBase& entity, QmSerialization& writer) {
  return WriteAttributeData(entity, writer);
}

uint32_t QmPRCBaseContent::WriteBase(QmPRCBase& entity, QmSerialization& writer) {
  if (WriteAttributeData(entity, writer) == 0) return 0;
  QmString name;
  entity.GetNameString(name);
  writer.WriteRepeatableString(name);
  if (IsReferencablePRCType(entity.GetPRCType())) {
    if (writer.GetVersion() >= kCadIdentifierVersion) {
      writer.WriteUnsignedInteger(entity.m_uiCADIdentifier);
      writer.WriteUnsignedInteger(entity.m_uiCADPersistentIdentifier);
    }
    writer.WriteUnsignedInteger(entity.m_uiPRCUniqueIdentifier);
  }
  return 1;
}

uint32_t QmPRCBaseContent::WriteStep(QmStep& entity, QmSerialization& writer) {
  if (WriteAttributeData(entity, writer) == 0) return 0;
  const QmGraphics defaults;
  const QmGraphics& graphics = entity.GetGraphics() != nullptr ? *entity.GetGraphics() : defaults;
  QmString name;
  if (graphics.GetName() != nullptr) name = QmString(graphics.GetName());
  writer.WriteRepeatableString(name);
  if (writer.GetVersion() >= kCadIdentifierVersion) {
    writer.WriteUnsignedInteger(graphics.m_uiCADIdentifier);
    writer.WriteUnsignedInteger(graphics.m_uiCADPersistentIdentifier);
  }
  writer.WriteUnsignedInteger(graphics.m_uiPRCUniqueIdentifier);
  const QmPRCGraphicsRecord* pending = writer.GetPendingGraphics();
  writer.SerializeGraphics(pending != nullptr ? *pending : WrittenRecord(graphics, writer));
  // The physics record, written once for a run of equal records.
  QmPhysicsStream::WriteRepeatableRecord(writer, graphics.m_oPhysics);
  return 1;
}

// ---- readers ----------------------------------------------------------------------------

int QmPRCBaseContent::ReadAllBase(QmPRCAllBase& entity, QmDeserialization& reader) {
  return ReadAttributeData(entity, reader) != 0 ? 1 : Fail(reader, __LINE__);
}

int QmPRCBaseContent::ReadBase(QmPRCBase& entity, QmDeserialization& reader) {
  if (ReadAttributeData(entity, reader) == 0) return Fail(reader, __LINE__);
  QmString name;
  if (!reader.ReadRepeatableString(name)) return Fail(reader, __LINE__);
  entity.SetName(name);
  if (IsReferencablePRCType(entity.GetPRCType())) {
    if (reader.GetVersion() >= kCadIdentifierVersion) {
      if (!reader.ReadUnsignedInteger(&entity.m_uiCADIdentifier) ||
          !reader.ReadUnsignedInteger(&entity.m_uiCADPersistentIdentifier))
        return Fail(reader, __LINE__);
    }
    if (!reader.ReadUnsignedInteger(&entity.m_uiPRCUniqueIdentifier)) return Fail(reader, __LINE__);
    if (QmDeserializationHelper* data = reader.GetFileReadData()) data->EnterReadEntity(&entity);
  }
  return reader.SkipSchemaContent(1) != 0 ? 1 : Fail(reader, __LINE__);
}

int QmPRCBaseContent::ReadStep(QmStep& entity, QmDeserialization& reader) {
  if (ReadAttributeData(entity, reader) == 0) return Fail(reader, __LINE__);
  QmGraphics* graphics = nullptr;
  try {
    graphics = new QmGraphics;
  } catch (const std::bad_alloc&) {
    reader.SetErrorOnce(kQmgStreamNoMemory);
    return 0;
  }
  auto drop = [&](int line) {
    delete graphics;
    return Fail(reader, line);
  };
  QmString name;
  if (!reader.ReadRepeatableString(name)) return drop(__LINE__);
  if (!name.IsNull() && name.GetText()[0] != 0) AssignWideText(graphics->m_pName, name.GetText());
  if (reader.GetVersion() >= kCadIdentifierVersion) {
    if (!reader.ReadUnsignedInteger(&graphics->m_uiCADIdentifier) ||
        !reader.ReadUnsignedInteger(&graphics->m_uiCADPersistentIdentifier))
      return drop(__LINE__);
  }
  if (!reader.ReadUnsignedInteger(&graphics->m_uiPRCUniqueIdentifier)) return drop(__LINE__);
  if (reader.SkipSchemaContent(1) == 0) return drop(__LINE__);
  QmPRCGraphicsRecord record;
  if (!reader.DeserializeGraphics(record)) return drop(__LINE__);
  graphics->m_usLayer = record.m_usLayer;
  graphics->m_usStyle = SessionStyle(record.m_usStyle, reader);
  graphics->m_usBehaviour = record.m_usBehaviour;
  // A run of equal physics records carries the record once (nothing before
  // the physics version: the default record).
  QmPhysics physics;
  if (!QmPhysicsStream::ReadRepeatableRecord(reader, physics)) return drop(__LINE__);
  graphics->m_oPhysics.m_usMaterialIndex = physics.m_usMaterialIndex;
  graphics->m_oPhysics.m_usSecondValue = physics.m_usSecondValue;
  entity.SetGraphics(graphics);
  // The physics record was read above: only newer content is passed over.
  return reader.SkipSchemaContentNewerThan(2, kPhysicsRecordVersion) != 0 ? 1 : Fail(reader, __LINE__);
}

// ---- pre-passes -------------------------------------------------------------------------

uint32_t QmPRCBaseContent::PrepareAllBase(QmPRCAllBase& entity, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  entity.SerializeSchema(&data->GetSchema());
  QmSerializationHelper* nested = data->GetNestedWriteData();
  if (nested == nullptr) return 0;
  const QmgArrayOfAdditionalData* items = entity.GetAdditionalDataConst();
  for (uint32_t i = 0; items != nullptr && i < items->GetCount(); ++i) {
    const QmArrayOfModellerAttributes* attributes = AsAttributes(items->GetAt(i));
    if (attributes == nullptr || !items->GetAt(i)->IsWrittenWithOwner()) continue;
    for (uint32_t a = 0; a < attributes->GetCount(); ++a) {
      const QmModellerAttribute& attribute = attributes->GetAt(a);
      for (uint32_t v = 0; v < attribute.GetValueCount(); ++v) {
        uint16_t unit = 0;
        // The first use of a unit describes the unit record in the schema.
        if (attribute.GetValue(v).GetUnit(unit) && nested->RegisterUnitIndex(unit))
          QmSchemaDescriptions::Describe(&data->GetSchema(), kUnitCode);
      }
    }
  }
  return 0;
}

uint32_t QmPRCBaseContent::PrepareBase(QmPRCBase& entity, QmSerialization& writer) {
  PrepareAllBase(entity, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data != nullptr && IsReferencablePRCType(entity.GetPRCType())) data->RegisterEntity(&entity);
  return 0;
}

uint32_t QmPRCBaseContent::PrepareStep(QmStep& entity, QmSerialization& writer) {
  PrepareAllBase(entity, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  const QmGraphics* graphics = entity.GetGraphics();
  if (data == nullptr || graphics == nullptr) return 0;
  if (graphics->m_usStyle != kQmNoStyle) data->GetGraphicsTables().RegisterStyle(graphics->m_usStyle);
  // The physics record refers to the session's material properties by
  // their position in the globals' list.
  const uint16_t material = graphics->m_oPhysics.m_usMaterialIndex;
  const QmStepSession* session = GetGlobalSession();
  if (material != kQmNoMaterial && session != nullptr && material < session->m_oMaterialProperties.GetCount()) {
    QmMaterialProperties* properties = session->m_oMaterialProperties.GetAt(material);
    if (properties != nullptr && data->GetGraphicsTables().FindMaterialProperties(properties) < 0) {
      data->GetGraphicsTables().RegisterMaterialProperties(properties);
      QmPhysicsStream::PrepareSerializationPRC(*properties, writer);
    }
  }
  return 0;
}

// ---- user data ----------------------------------------------------------------------------

int QmPRCBaseContent::BeginUserData(QmPRCAllBase& entity, QmDeserialization& reader, bool kernelFields,
                                    bool& readKernelFields, uint32_t& bits) {
  readKernelFields = false;
  bits = 0;
  if (!kernelFields || reader.IsUserDataForeign()) {
    return reader.ReadUserData(kQmPRCUserDataKind, &entity) != 0 ? 1 : Fail(reader, __LINE__);
  }
  if (!reader.ReadUnsignedInteger(&bits)) return Fail(reader, __LINE__);
  readKernelFields = true;
  return 1;
}

int QmPRCBaseContent::ReadAttribute(QmModellerAttribute& attribute, QmDeserialization& reader) {
  return ::ReadAttribute(attribute, reader) ? 1 : 0;
}
