/*
 * Stores records of integers, doubles and characters, and moves them to and from a bit stream. The
 * full record carries the base fields and all three arrays; variants A, B and C carry a shorter
 * base and one array each. The serializers write the type id first, but the deserializers do not
 * read it: the caller takes it from the stream and hands it to ReadRecordOfType, which picks the
 * matching reader. Fields are read in the order they are written, so a change on one side needs
 * the same change on the other.
 */
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

namespace {
constexpr const char16_t* kSource = u"qmkgeom/additionaldatabasetypes";

// Reads a count and then that many elements through readOne. A failed element read only returns
// false; the Deserialize methods turn that into a stream error through Fail.
template <class T, class ReadOne>
bool ReadArray(QmgDeserialization& reader, QmgArray<T>& out, ReadOne readOne) {
  uint32_t n;
  if (!reader.ReadUnsignedInteger(&n)) return false;
  QmgArray<T> values;
  // Every element takes at least one bit: grow with what is really read so
  // that a hostile count costs no memory beyond the data.
  for (uint32_t i = 0; i < n; ++i) {
    T v;
    if (!readOne(v)) return false;
    if (values.Append(v) == 0xFFFFFFFFu) {
      reader.SetErrorOnce(kQmgStreamNoMemory);
      return false;
    }
  }
  // Assigned after the last element, so a broken stream leaves out as it was. The counts are
  // compared because an array copy can fail without an exception.
  out = values;
  return out.Count() == values.Count();
}

bool ReadIntegers(QmgDeserialization& r, QmgArray<int32_t>& a) {
  return ReadArray(r, a, [&](int32_t& v) { return r.ReadInteger(&v); });
}
bool ReadDoubles(QmgDeserialization& r, QmgArray<double>& a) {
  return ReadArray(r, a, [&](double& v) { return r.ReadDouble(&v); });
}
bool ReadCharacters(QmgDeserialization& r, QmgArray<char>& a) {
  return ReadArray(r, a, [&](char& v) { return r.ReadCharacter(&v); });
}

// The count goes first because ReadArray expects it there.
void WriteIntegers(QmgSerialization& w, const QmgArray<int32_t>& a) {
  w.WriteUnsignedInteger(a.Count());
  for (uint32_t i = 0; i < a.Count(); ++i) w.WriteInteger(a[i]);
}
void WriteDoubles(QmgSerialization& w, const QmgArray<double>& a) {
  w.WriteUnsignedInteger(a.Count());
  for (uint32_t i = 0; i < a.Count(); ++i) w.WriteDouble(a[i]);
}
// ReadCharacters takes this back as an unsigned count followed by single characters.
void WriteCharacters(QmgSerialization& w, const QmgArray<char>& a) {
  w.WriteCharacterArray(a.Data(), a.Count());
}

// Base part of the variant records: kind and clone flag; the written flag
// stays 0 (such items are not written again).
void WriteShortBase(QmgSerialization& w, const QmgAdditionalData& item) {
  w.WriteUnsignedInteger(item.m_uiKind);
  w.WriteCharacter(static_cast<char>(item.m_ucCloneFlag));
}
// Counterpart of WriteShortBase. The written flag is not in the stream and is set to 0; the item
// changes only when both reads succeed.
bool ReadShortBase(QmgDeserialization& r, QmgAdditionalData& item) {
  uint32_t kind;
  char clone;
  if (!r.ReadUnsignedInteger(&kind) || !r.ReadCharacter(&clone)) return false;
  item.m_uiKind = kind;
  item.m_ucCloneFlag = static_cast<uint8_t>(clone);
  item.m_ucWrittenFlag = 0;
  return true;
}

// Marks the stream corrupt, traces the place and returns false, so that a reader can return the
// call itself.
bool Fail(QmgDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  return false;
}
}  // namespace

QmgAdditionalDataBaseTypes::~QmgAdditionalDataBaseTypes() = default;

uint32_t QmgAdditionalDataBaseTypes::GetType() const { return kQmgTypeAdditionalDataBaseTypes; }
// Exact match only: the base class is not reported as a kind, and GetKindOfDepth agrees with depth
// 0 or none.
bool QmgAdditionalDataBaseTypes::IsKindOf(uint32_t type) const { return type == kQmgTypeAdditionalDataBaseTypes; }
const char* QmgAdditionalDataBaseTypes::GetClassName() const { return "QmgAdditionalDataBaseTypes"; }
uint32_t QmgAdditionalDataBaseTypes::GetKindOfDepth(uint32_t type) const {
  return type == kQmgTypeAdditionalDataBaseTypes ? 0 : kQmgNoKindDepth;
}

// Returns null rather than a copy with missing elements; the counts of the three arrays show
// whether the copy is complete.
QmgAdditionalData* QmgAdditionalDataBaseTypes::Clone() const {
  auto* copy = new QmgAdditionalDataBaseTypes(*this);
  if (copy == nullptr) return nullptr;
  if (copy->m_aiIntegers.Count() != m_aiIntegers.Count() || copy->m_adDoubles.Count() != m_adDoubles.Count() ||
      copy->m_acCharacters.Count() != m_acCharacters.Count()) {
    delete copy;  // an array could not be copied
    return nullptr;
  }
  return copy;
}

void QmgAdditionalDataBaseTypes::Serialize(QmgSerialization& writer) const {
  writer.WriteTypeId(kQmgTypeAdditionalDataBaseTypes);
  SerializeBaseContent(writer);
  WriteIntegers(writer, m_aiIntegers);
  WriteDoubles(writer, m_adDoubles);
  WriteCharacters(writer, m_acCharacters);
}

void QmgAdditionalDataBaseTypes::SerializeVariantA(QmgSerialization& writer) const {
  writer.WriteTypeId(kQmgTypeAdditionalDataVariantA);
  WriteShortBase(writer, *this);
  WriteIntegers(writer, m_aiIntegers);
}

void QmgAdditionalDataBaseTypes::SerializeVariantB(QmgSerialization& writer) const {
  writer.WriteTypeId(kQmgTypeAdditionalDataVariantB);
  WriteShortBase(writer, *this);
  WriteDoubles(writer, m_adDoubles);
}

void QmgAdditionalDataBaseTypes::SerializeVariantC(QmgSerialization& writer) const {
  writer.WriteTypeId(kQmgTypeAdditionalDataVariantC);
  WriteShortBase(writer, *this);
  WriteCharacters(writer, m_acCharacters);
}

// The || chain stops at the first failure and keeps the stream order. Parts read before the
// failure stay in the object, so it is not to be used after false.
bool QmgAdditionalDataBaseTypes::Deserialize(QmgDeserialization& reader) {
  if (!QmgAdditionalData::Deserialize(reader) || !ReadIntegers(reader, m_aiIntegers) ||
      !ReadDoubles(reader, m_adDoubles) || !ReadCharacters(reader, m_acCharacters))
    return Fail(reader, __LINE__);
  return true;
}

// Leaves the doubles and characters untouched; they are empty only if they were before.
bool QmgAdditionalDataBaseTypes::DeserializeVariantA(QmgDeserialization& reader) {
  if (!ReadShortBase(reader, *this) || !ReadIntegers(reader, m_aiIntegers)) return Fail(reader, __LINE__);
  return true;
}

bool QmgAdditionalDataBaseTypes::DeserializeVariantB(QmgDeserialization& reader) {
  if (!ReadShortBase(reader, *this) || !ReadDoubles(reader, m_adDoubles)) return Fail(reader, __LINE__);
  return true;
}

bool QmgAdditionalDataBaseTypes::DeserializeVariantC(QmgDeserialization& reader) {
  if (!ReadShortBase(reader, *this) || !ReadCharacters(reader, m_acCharacters))
    return Fail(reader, __LINE__);
  return true;
}

// Expects the type id already taken from the stream. Returns a new record owned by the caller, or
// null with an error set on the reader.
QmgAdditionalDataBaseTypes* QmgAdditionalDataBaseTypes::ReadRecordOfType(uint32_t typeId,
                                                                         QmgDeserialization& reader) {
  // Choosing the reader before allocating means that an unknown type id creates no object.
  bool (QmgAdditionalDataBaseTypes::*read)(QmgDeserialization&) = nullptr;
  uint8_t written = 0;
  switch (typeId) {
    case kQmgTypeAdditionalDataBaseTypes:
      read = &QmgAdditionalDataBaseTypes::Deserialize;
      written = 1;
      break;
    case kQmgTypeAdditionalDataVariantA:
      read = &QmgAdditionalDataBaseTypes::DeserializeVariantA;
      break;
    case kQmgTypeAdditionalDataVariantB:
      read = &QmgAdditionalDataBaseTypes::DeserializeVariantB;
      break;
    case kQmgTypeAdditionalDataVariantC:
      read = &QmgAdditionalDataBaseTypes::DeserializeVariantC;
      break;
    // This type is known but not accepted: it reports kQmgStreamNoMemory, where unknown ids count
    // as corruption.
    case kQmgTypeAdditionalDataRefused:
      reader.SetErrorOnce(kQmgStreamNoMemory);
      QmKGeomTraceError(kQmgStreamNoMemory, kSource, __LINE__, 0);
      return nullptr;
    default:
      Fail(reader, __LINE__);
      return nullptr;
  }
  // Both base readers assign the kind and the two flags, so these starting values do not outlive a
  // successful read.
  auto* item = new QmgAdditionalDataBaseTypes(0, 1, written);
  if (item == nullptr) {
    reader.SetErrorOnce(kQmgStreamNoMemory);
    return nullptr;
  }
  // The reader has already set the error and traced it; the item is not shared yet and can be
  // deleted directly.
  if (!(item->*read)(reader)) {
    delete item;
    return nullptr;
  }
  return item;
}
