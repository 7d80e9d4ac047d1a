/*
 * Streams the content of modeller attributes, has-attributes and pointer attributes. Six functions
 * are stored in a shared service table during static initialisation and are reached through it.
 * Each writer puts the type id, the base content and then its own fields; each reader starts after
 * the id, which was consumed to choose the item. Titles and values go through WriteAttribute and
 * ReadAttributeInto, which branch on the same version limits and must stay in step field by field,
 * since one field too many or too few shifts what follows.
 */
#include "serialization/native/QmNativeAttributeItems.h"

#include <string>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmAttributeStreamServices.h"
#include "core/QmCstPtr.h"
#include "core/QmEntityRootServices.h"
#include "core/QmModellerAttribute.h"
#include "core/QmPHasAttribute.h"
#include "core/QmPointerAttribute.h"
#include "core/QmSingleModellerAttribute.h"
#include "core/QmStep.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kModellerAttributesTypeId = 1001002;
constexpr uint32_t kHasAttributeTypeId = 1001003;
constexpr uint32_t kPointerAttributeTypeId = 1000042;
constexpr uint32_t kRepresentationItemTypeId = 1000050;
constexpr uint32_t kOldMarkupListTypeId = 1000610;

// Below 6300 the kernel types travel as codes.
int32_t TypeToCode(int32_t type) {
  switch (type) {
    case kQmAttributeInteger:
    case kQmAttributeReal:
    case kQmAttributeTime:
      return type;
    case kQmAttributeString:
      return 5;
    default:
      return 4;
  }
}

// Undoes TypeToCode: 1 to 3 pass through, 5 gives a string again, and 4, which TypeToCode gives
// for null, falls to the default. Code 7 is read as a string as well.
int32_t CodeToType(int32_t code) {
  switch (code) {
    case 1:
    case 2:
    case 3:
      return code;
    case 5:
    case 7:
      return kQmAttributeString;
    default:
      return kQmAttributeNull;
  }
}

// The service signatures carry the base stream classes; null here means the stream is not a kernel
// one, and the callers then refuse it.
QmSerialization* KernelWriter(QmgSerialization& writer) { return dynamic_cast<QmSerialization*>(&writer); }
QmDeserialization* KernelReader(QmgDeserialization& reader) { return dynamic_cast<QmDeserialization*>(&reader); }

uint32_t WriteModellerAttributes(const QmArrayOfModellerAttributes& entry, QmgSerialization& base) {
  QmSerialization* writer = KernelWriter(base);
  if (writer == nullptr) return kQmStatusNotImplemented;
  writer->WriteTypeId(kModellerAttributesTypeId);
  entry.SerializeBaseContent(*writer);
  writer->WriteUnsignedInteger(entry.GetCount());
  for (uint32_t i = 0; i < entry.GetCount(); ++i)
    if (!QmNativeAttributeItems::WriteAttribute(entry.GetAt(i), *writer)) return 0;
  return 1;
}

bool ReadModellerAttributes(QmArrayOfModellerAttributes& entry, QmgDeserialization& base) {
  QmDeserialization* reader = KernelReader(base);
  if (reader == nullptr) return RefuseUnregisteredRead(base);
  // The qualified call reads the base part alone; an unqualified one would dispatch to the item's
  // own Deserialize.
  if (!entry.QmgAdditionalData::Deserialize(*reader)) return QmStreamFailure(*reader, kSource, __LINE__) != 0;
  uint32_t count = 0;
  if (!reader->ReadUnsignedInteger(&count)) return QmStreamFailure(*reader, kSource, __LINE__) != 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Each record holds at least a type: a count beyond the data fails on
    // the first missing record instead of sizing the array first.
    QmModellerAttribute attribute;
    if (i < entry.GetCount()) attribute = entry.GetAt(i);
    if (!QmNativeAttributeItems::ReadAttributeInto(attribute, *reader)) return false;
    // The array takes the attribute only after its record was read: over position i if that
    // exists, appended otherwise.
    if (i < entry.GetCount())
      entry.GetAt(i) = attribute;
    else
      entry.Append(attribute);
  }
  return true;
}

uint32_t WriteHasAttribute(const QmPHasAttribute& entry, QmgSerialization& base) {
  QmSerialization* writer = KernelWriter(base);
  if (writer == nullptr) return kQmStatusNotImplemented;
  writer->WriteTypeId(kHasAttributeTypeId);
  entry.SerializeBaseContent(*writer);
  // The record ends in a boolean that is false on writing. ReadHasAttribute must still consume it
  // to leave the stream at the next record.
  writer->WriteBoolean(0);
  return 1;
}

bool ReadHasAttribute(QmPHasAttribute& entry, QmgDeserialization& base) {
  if (!entry.QmgAdditionalData::Deserialize(base)) return false;
  bool unused = false;
  return base.ReadBoolean(&unused);
}

uint32_t WritePointerAttribute(const QmPointerAttribute& entry, QmgSerialization& base) {
  QmSerialization* writer = KernelWriter(base);
  if (writer == nullptr) return kQmStatusNotImplemented;
  writer->WriteTypeId(kPointerAttributeTypeId);
  entry.SerializeBaseContent(*writer);
  auto* object = dynamic_cast<QmStep*>(entry.GetObject());
  // The target travels only if it is a representation item. For a null pointer or another object
  // the false flag is all that follows, and the attribute is read back without an object.
  const bool item = object != nullptr && object->IsKindOf(kRepresentationItemTypeId);
  writer->WriteBoolean(item);
  if (item && !QmNativeEntityFactory::Write(*object, *writer)) return 0;
  return 1;
}

bool ReadPointerAttribute(QmPointerAttribute& entry, QmgDeserialization& base) {
  QmDeserialization* reader = KernelReader(base);
  if (reader == nullptr) return RefuseUnregisteredRead(base);
  if (!entry.QmgAdditionalData::Deserialize(*reader)) return QmStreamFailure(*reader, kSource, __LINE__) != 0;
  bool hasTarget = false;
  if (!reader->ReadBoolean(&hasTarget)) return QmStreamFailure(*reader, kSource, __LINE__) != 0;
  if (!hasTarget) return true;
  QmCstPtr<QmStep> target;
  if (!reader->ReadNewEntity(target)) {
    QmKGeomTraceError(reader->GetError(), kSource, 1343, 0);
    return false;
  }
  if (target.Get() == nullptr) return true;
  // Has to come after the base part was read, as that may set the flags anew. Below 3101 a target
  // of type 1000610 turns the written flag off.
  if (reader->GetVersion() < 3101 && target->GetType() == kOldMarkupListTypeId) entry.m_ucWrittenFlag = 0;
  entry.SetObject(target.Get());
  return true;
}

// The bool exists to run this lambda during static initialisation. The order across source files
// is not fixed, so other static initialisers must not count on these entries.
const bool g_bNativeAttributeItemsRegistered = [] {
  QmAttributeStreamServices& s = AttributeStreamServices();
  s.modellerAttributesSerialize = &WriteModellerAttributes;
  s.modellerAttributesDeserialize = &ReadModellerAttributes;
  s.hasAttributeSerialize = &WriteHasAttribute;
  s.hasAttributeDeserialize = &ReadHasAttribute;
  s.pointerAttributeSerialize = &WritePointerAttribute;
  s.pointerAttributeDeserialize = &ReadPointerAttribute;
  return true;
}();

}  // namespace

uint32_t QmNativeAttributeItems::ConvertOldTimeValue(int32_t days, int32_t ticks) {
  // A day is 14400 ticks of 6 units, and day 3 is the origin: days 5, ticks 100 gives (2 * 14400 +
  // 100) * 6 = 173400. Earlier days give 0 whatever the ticks. The 64-bit product avoids signed
  // overflow; the cast then keeps the low 32 bits.
  if (days < 3) return 0;
  return static_cast<uint32_t>((static_cast<int64_t>(days - 3) * 14400 + ticks) * 6);
}

uint32_t QmNativeAttributeItems::WriteAttribute(const QmModellerAttribute& attribute, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  QmString title;
  if (version < kKeyTitleVersion) {
    writer.WriteQmString(attribute.m_sTitle);
  } else {
    writer.WriteBit(attribute.IsTitleKey());
    if (attribute.IsTitleKey())
      writer.WriteInteger(static_cast<int32_t>(attribute.GetTitleKey()));
    else
      writer.WriteQmString(attribute.m_sTitle);
  }
  // Only a single value travels; an attribute with none or several is
  // written as one without value.
  const QmSingleModellerAttribute* value = attribute.GetValueCount() == 1 ? &attribute.GetValue(0) : nullptr;
  int32_t type = value != nullptr ? value->GetValueType() : kQmAttributeNull;
  // An unknown type is written as null and without content, which is what the reader expects for
  // it. A type other than null also implies a value, so the cases below may use the pointer.
  if (type < kQmAttributeNull || type > kQmAttributeString) type = kQmAttributeNull;
  writer.WriteInteger(version < kPlainTypeVersion ? TypeToCode(type) : type);
  switch (type) {
    case kQmAttributeInteger:
      writer.WriteInteger(value->GetInteger());
      break;
    case kQmAttributeReal:
      writer.WriteDouble(value->GetReal());
      break;
    case kQmAttributeTime:
      if (version < kPlainTypeVersion) {
        // Older streams count days from day 3 and ticks of 6 seconds.
        const uint32_t ticks = value->GetTime() / 6;
        // A time of 173400 is 28900 ticks, giving day 28900 / 14400 + 3 = 5 and 100 ticks, which
        // ConvertOldTimeValue turns back. A rest below 6 is dropped: 173405 is written the same.
        writer.WriteInteger(static_cast<int32_t>(ticks / 14400 + 3));
        writer.WriteInteger(static_cast<int32_t>(ticks % 14400));
      } else {
        writer.WriteUnsignedInteger(value->GetTime());
      }
      break;
    case kQmAttributeString: {
      const char* text = value->GetString();
      // The flag keeps null and empty text apart: null is false alone, empty is true with length
      // 0. The terminating zero is not written.
      writer.WriteBoolean(text != nullptr);
      if (text != nullptr) {
        const auto length = static_cast<uint32_t>(std::char_traits<char>::length(text));
        writer.WriteInteger(static_cast<int32_t>(length));
        for (uint32_t i = 0; i < length; ++i) writer.WriteCharacter(text[i]);
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

int QmNativeAttributeItems::ReadAttributeInto(QmModellerAttribute& attribute, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (version < kKeyTitleVersion) {
    QmString title;
    if (!reader.ReadWideString(title)) return QmStreamFailure(reader, kSource, __LINE__);
    attribute.SetTitle(title);
  } else {
    bool isKey = false;
    if (!reader.ReadBit(&isKey)) return QmStreamFailure(reader, kSource, __LINE__);
    if (isKey) {
      int32_t key = 0;
      if (!reader.ReadInteger(&key)) return QmStreamFailure(reader, kSource, __LINE__);
      attribute.SetTitleKey(static_cast<uint32_t>(key));
    } else {
      QmString title;
      if (!reader.ReadWideString(title)) return QmStreamFailure(reader, kSource, __LINE__);
      attribute.SetTitle(title);
    }
  }
  int32_t code = 0;
  if (!reader.ReadInteger(&code)) return QmStreamFailure(reader, kSource, __LINE__);
  const int32_t type = version < kPlainTypeVersion ? CodeToType(code) : code;
  QmSingleModellerAttribute value;
  switch (type) {
    case kQmAttributeInteger: {
      int32_t v = 0;
      if (!reader.ReadInteger(&v)) return QmStreamFailure(reader, kSource, __LINE__);
      value.SetInteger(v);
      break;
    }
    case kQmAttributeReal: {
      double v = 0;
      if (!reader.ReadDouble(&v)) return QmStreamFailure(reader, kSource, __LINE__);
      value.SetReal(v);
      break;
    }
    case kQmAttributeTime: {
      if (version < kPlainTypeVersion) {
        int32_t days = 0;
        int32_t ticks = 0;
        if (!reader.ReadInteger(&days) || !reader.ReadInteger(&ticks)) return QmStreamFailure(reader, kSource, __LINE__);
        value.SetTime(ConvertOldTimeValue(days, ticks));
      } else {
        uint32_t v = 0;
        if (!reader.ReadUnsignedInteger(&v)) return QmStreamFailure(reader, kSource, __LINE__);
        value.SetTime(v);
      }
      break;
    }
    case kQmAttributeString: {
      bool hasText = false;
      if (!reader.ReadBoolean(&hasText)) return QmStreamFailure(reader, kSource, __LINE__);
      // Null text is still a value and is appended below, unlike the null type, which adds none.
      if (!hasText) {
        value.SetString(nullptr);
        break;
      }
      int32_t length = 0;
      // Length 0 is accepted and gives an empty text; negative lengths and INT32_MAX are refused
      // before the loop.
      if (!reader.ReadInteger(&length) || length < 0 || length == INT32_MAX) return QmStreamFailure(reader, kSource, 1599);
      // Characters are appended as they are read: a length beyond the data
      // fails at its end without a large allocation first.
      std::string text;
      for (int32_t i = 0; i < length; ++i) {
        char c = 0;
        if (!reader.ReadCharacter(&c)) return QmStreamFailure(reader, kSource, __LINE__);
        text.push_back(c);
      }
      value.SetString(text.c_str());
      break;
    }
    default:
      // The null type and unknown types add no value: the attribute keeps its title and the read
      // succeeds.
      return 1;
  }
  // Appends rather than replaces, so values already in the attribute stay. A failed read returns
  // earlier, with the title possibly set but no value added.
  attribute.m_aValues.Append(value);
  return 1;
}
