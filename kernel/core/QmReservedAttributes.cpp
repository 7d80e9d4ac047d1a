/*
 * Translates between titled modeller attributes and typed additional-data entries, in both
 * directions. On reading, ConvertReservedAttributes looks up each title in kRows, checks the
 * values against the row's shape and builds the typed entry; what does not qualify is gathered and
 * stored as ordinary modeller attributes. On writing, ExportReservedAttribute turns one entry back
 * into a titled attribute. Both directions must agree on title, value order and value types, so a
 * change to one side needs the same change on the other.
 */
#include "core/QmReservedAttributes.h"

#include <cstdlib>
#include <cstring>

#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmPointerAttribute.h"
#include "core/ZrParsedData.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"

namespace {

constexpr const char16_t* kSource = u"core/reservedattributes";
constexpr uint32_t kStatusBadArgument = 200;
// The largest value of a signed 32-bit integer, the form in which size and read position are
// exported.
constexpr uint64_t kLargestExportedSize = 0x7FFFFFFF;

constexpr uint32_t kModellerAttributesKind = qm::ident::TypeOf<qm::ident::QmArrayOfModellerAttributes>();
constexpr uint32_t kPointerAttributeKind = qm::ident::TypeOf<qm::ident::QmPointerAttribute>();

constexpr const char16_t* kViewFlags = u"__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS";
constexpr const char16_t* kInertiaMoments = u"Inertia Moments";
constexpr const char16_t* kInertiaProducts = u"Inertia Products";
constexpr const char16_t* kCentroid = u"Centroid";
constexpr const char16_t* kPhysicalProperties = u"Physical Properties";
constexpr const char16_t* kPersistentId = u"__PRC_RESERVED_ATTRIBUTE_PersistentID";
constexpr const char16_t* kCADColourIndex = u"__PRC_RESERVED_ATTRIBUTE_CADColorIndex";
constexpr const char16_t* kParsedData = u"__PRC_RESERVED_ATTRIBUTE_ParsedData";

// The number, types and order of the values a reserved attribute must carry. Fits tests them and
// BuildEntry chooses its conversion by them, so a new shape needs a case in both.
enum class Shape { OneInteger, ThreeReals, OneString, ParsedData };

struct ReservedRow {
  const char16_t* title;
  uint32_t kind;
  Shape shape;
};

// In the order the titles are tested.
constexpr ReservedRow kRows[] = {
    {kViewFlags, kQmKindViewFlags, Shape::OneInteger},
    {kInertiaMoments, kQmKindInertiaMoments, Shape::ThreeReals},
    {kInertiaProducts, kQmKindInertiaProducts, Shape::ThreeReals},
    {kCentroid, kQmKindCentroid, Shape::ThreeReals},
    {kPhysicalProperties, kQmKindPhysicalProperties, Shape::ThreeReals},
    {kPersistentId, kQmKindPersistentId, Shape::OneString},
    {kCADColourIndex, kQmKindCADColourIndex, Shape::OneInteger},
    {kParsedData, kQmKindParsedData, Shape::ParsedData},
};

// Count and order must match exactly: three reals followed by a fourth value do not pass as three
// reals.
bool HasTypes(const QmModellerAttribute& a, std::initializer_list<int32_t> types) {
  if (a.GetValueCount() != types.size()) return false;
  uint32_t i = 0;
  for (int32_t t : types)
    if (a.GetValue(i++).GetValueType() != t) return false;
  return true;
}

// The builders rely on this check and do not repeat it: they read values by fixed index, walk the
// strings without a null test and convert the byte size to unsigned.
bool Fits(const QmModellerAttribute& a, Shape shape) {
  switch (shape) {
    case Shape::OneInteger:
      return HasTypes(a, {kQmAttributeInteger});
    case Shape::ThreeReals:
      return HasTypes(a, {kQmAttributeReal, kQmAttributeReal, kQmAttributeReal});
    case Shape::OneString:
      return HasTypes(a, {kQmAttributeString}) && a.GetValue(0).GetString() != nullptr;
    case Shape::ParsedData:
      // A negative byte size cannot describe a buffer.
      return HasTypes(a, {kQmAttributeInteger, kQmAttributeInteger, kQmAttributeString, kQmAttributeInteger,
                          kQmAttributeReal}) &&
             a.GetValue(2).GetString() != nullptr && a.GetValue(1).GetInteger() >= 0;
  }
  return false;
}

// A new ZrParsedData from the five values of a ParsedData attribute; null
// when its buffer cannot be had. The buffer holds size + 1 bytes: the
// text's bytes up to size, zeros after them, so that a text shorter than
// the announced size is never read past its end.
ZrParsedData* BuildParsedData(const QmModellerAttribute& a) {
  const uint64_t size = static_cast<uint64_t>(a.GetValue(1).GetInteger());
  auto* buffer = static_cast<uint8_t*>(std::calloc(size + 1, 1));
  if (buffer == nullptr) return nullptr;
  const char* text = a.GetValue(2).GetString();
  const uint64_t available = std::strlen(text);
  // With size 5 and the text "abc", 6 zeroed bytes were allocated and 3 are copied, so bytes 3 to
  // 5 stay 0. A text longer than size is cut at size.
  std::memcpy(buffer, text, available < size ? available : size);
  ZrParsedData* data = new ZrParsedData;
  if (data == nullptr) {
    std::free(buffer);
    return nullptr;
  }
  data->m_uiIdentifier = static_cast<uint32_t>(a.GetValue(0).GetInteger());
  data->AdoptBuffer(buffer, size, size + 1);
  const int32_t position = a.GetValue(3).GetInteger();
  // A negative position becomes 0; converted directly, -1 would turn into the largest 64-bit
  // value.
  data->m_uiReadPosition = position < 0 ? 0 : static_cast<uint64_t>(position);
  data->m_dValue = a.GetValue(4).GetReal();
  return data;
}

// The typed entry of a reserved attribute whose values fit its row.
QmgAdditionalData* BuildEntry(const ReservedRow& row, const QmModellerAttribute& a) {
  if (row.shape == Shape::ParsedData) {
    ZrParsedData* data = BuildParsedData(a);
    if (data == nullptr) return nullptr;
    // Holds the data while the attribute is created. The attribute takes its own reference in
    // SetObject, so the data outlives this holder, and it is released if the creation throws.
    QmgCountedPtr<ZrParsedData> hold(data);
    return new QmPointerAttribute(kQmKindParsedData, data, 1, 1);
  }
  auto* entry = new QmgAdditionalDataBaseTypes(row.kind, 1, 1);
  if (entry == nullptr) return nullptr;
  bool ok = true;
  switch (row.shape) {
    case Shape::OneInteger:
      // An append that answers all ones counts as failed, here and in the cases below.
      ok = entry->m_aiIntegers.Append(a.GetValue(0).GetInteger()) != 0xFFFFFFFFu;
      break;
    case Shape::ThreeReals:
      for (uint32_t i = 0; i < 3 && ok; ++i) ok = entry->m_adDoubles.Append(a.GetValue(i).GetReal()) != 0xFFFFFFFFu;
      break;
    case Shape::OneString:
      // The closing 0 is not stored; the export puts it back through TerminatedCopy.
      for (const char* p = a.GetValue(0).GetString(); *p != 0 && ok; ++p)
        ok = entry->m_acCharacters.Append(*p) != 0xFFFFFFFFu;
      break;
    case Shape::ParsedData:
      break;
  }
  // A half-filled entry is never handed out. On null the caller keeps the attribute in its
  // ordinary form.
  if (!ok) {
    delete entry;
    return nullptr;
  }
  return entry;
}

// The row whose title equals the attribute's, or null; an attribute whose title is a key never
// matches. The result points into the constant table and needs no release.
const ReservedRow* FindRow(const QmModellerAttribute& a) {
  if (a.IsTitleKey()) return nullptr;
  for (const ReservedRow& row : kRows)
    if (a.m_sTitle.GetText() != nullptr && a.m_sTitle.Compare(row.title) == 0) return &row;
  return nullptr;
}

QmModellerAttribute TitledAttribute(const char16_t* title) {
  QmModellerAttribute a;
  a.SetTitle(QmString(title));
  return a;
}

// A NUL-terminated copy of count bytes (malloc), or null.
char* TerminatedCopy(const void* bytes, uint64_t count) {
  auto* text = static_cast<char*>(std::malloc(count + 1));
  if (text == nullptr) return nullptr;
  // A count of 0 may come with a null pointer, which memcpy must not be given; the result is then
  // the empty text.
  if (count != 0) std::memcpy(text, bytes, count);
  text[count] = 0;
  return text;
}

// The bytes read back from their text (up to the first 0, zeros after
// it) are the bytes themselves.
bool SurvivesAsText(const uint8_t* bytes, uint64_t count) {
  // For the bytes 65, 0, 0 the scan starts at the first 0, finds only zeros and answers true; for
  // 65, 0, 66 it meets the 66 and answers false, since a text would end before it. A count of 0 is
  // true without touching the pointer, which may be null.
  const void* zero = count != 0 ? std::memchr(bytes, 0, count) : nullptr;
  if (zero == nullptr) return true;
  for (const uint8_t* p = static_cast<const uint8_t*>(zero); p != bytes + count; ++p)
    if (*p != 0) return false;
  return true;
}

bool IsBaseTypes(const QmgAdditionalData* entry) { return entry->IsKindOf(kQmgTypeAdditionalDataBaseTypes); }

}  // namespace

// An attribute goes to the remainder unchanged when its title is not reserved, its values do not
// fit, or its entry cannot be built or added. A reserved title alone is therefore not enough: a
// "Centroid" with two reals stays an ordinary attribute.
void ConvertReservedAttributes(const QmArrayOfModellerAttributes& read, QmgArrayOfAdditionalData& target) {
  QmArrayOfModellerAttributes remainder;
  for (uint32_t i = 0; i < read.GetCount(); ++i) {
    const QmModellerAttribute& attribute = read.GetAt(i);
    const ReservedRow* row = FindRow(attribute);
    if (row != nullptr && Fits(attribute, row->shape)) {
      // The holder releases the entry at the end of this block, so an entry that target did not
      // accept goes away here.
      QmgCountedPtr<QmgAdditionalData> entry(BuildEntry(*row, attribute));
      if (entry && target.Add(entry.Get())) continue;
    }
    remainder.Append(attribute);
  }
  if (remainder.GetCount() == 0) return;
  // The remainder is merged into the first modeller-attribute array already in target, so that no
  // second entry of that kind is added beside it.
  for (uint32_t i = 0; i < target.GetCount(); ++i) {
    QmgAdditionalData* entry = target.GetAt(i);
    if (entry != nullptr && entry->GetKind() == kQmKindModellerAttributes && entry->IsKindOf(kModellerAttributesKind)) {
      MergeModellerAttributes(remainder, *static_cast<QmArrayOfModellerAttributes*>(entry), false);
      return;
    }
  }
  // The remainder is a local object that ends with this function, so target receives a clone.
  QmgCountedPtr<QmgAdditionalData> copy(remainder.Clone());
  if (copy) target.Add(copy.Get());
}

// Returns 1 when the entry was handed over to target, and 0 when it is null, of another kind, or
// does not have the content its kind requires; target is not touched in the 0 cases.
int ExportReservedAttribute(QmArrayOfModellerAttributes& target, const QmgAdditionalData* entry) {
  if (entry == nullptr) return 0;
  const uint32_t kind = entry->GetKind();
  switch (kind) {
    case kQmKindInertiaMoments:
    case kQmKindInertiaProducts:
    case kQmKindCentroid:
    case kQmKindPhysicalProperties: {
      // The kind is only a number stored in the entry and does not prove its class, so the class
      // is checked before each static_cast in this function.
      if (!IsBaseTypes(entry)) return 0;
      const auto* values = static_cast<const QmgAdditionalDataBaseTypes*>(entry);
      // Exactly three, because Fits accepts nothing else when the attribute is read back.
      if (values->m_adDoubles.Count() != 3) return 0;
      const char16_t* title = kind == kQmKindInertiaMoments    ? kInertiaMoments
                              : kind == kQmKindInertiaProducts ? kInertiaProducts
                              : kind == kQmKindCentroid        ? kCentroid
                                                               : kPhysicalProperties;
      QmModellerAttribute a = TitledAttribute(title);
      const uint16_t unit = 0;
      for (uint32_t i = 0; i < 3; ++i) a.AddReal(values->m_adDoubles[i], &unit);
      target.Append(a);
      return 1;
    }
    case kQmKindViewFlags:
    case kQmKindCADColourIndex: {
      if (!IsBaseTypes(entry)) return 0;
      const auto* values = static_cast<const QmgAdditionalDataBaseTypes*>(entry);
      if (values->m_aiIntegers.Count() != 1) return 0;
      QmModellerAttribute a = TitledAttribute(kind == kQmKindViewFlags ? kViewFlags : kCADColourIndex);
      a.AddInteger(values->m_aiIntegers[0]);
      target.Append(a);
      return 1;
    }
    case kQmKindPersistentId: {
      if (!IsBaseTypes(entry)) return 0;
      const auto* values = static_cast<const QmgAdditionalDataBaseTypes*>(entry);
      if (values->m_acCharacters.Count() == 0) return 0;
      // The stored characters have no closing 0, while AddString is given a terminated text.
      char* text = TerminatedCopy(values->m_acCharacters.Data(), values->m_acCharacters.Count());
      if (text == nullptr) return 0;
      QmModellerAttribute a = TitledAttribute(kPersistentId);
      a.AddString(text);
      std::free(text);
      target.Append(a);
      return 1;
    }
    case kQmKindParsedData: {
      if (!entry->IsKindOf(kPointerAttributeKind)) return 0;
      // Gives null both for an attribute without an object and for an object of another class.
      auto* data = dynamic_cast<ZrParsedData*>(static_cast<const QmPointerAttribute*>(entry)->GetObject());
      if (data == nullptr) return 0;
      // The attribute carries the bytes as a text and the size and read
      // position as 32-bit integers; a reader fills the bytes after the
      // text with zeros. A buffer with a byte other than 0 after a 0 byte,
      // or whose size or position does not fit, cannot travel without
      // loss, so it is not exported at all.
      const uint64_t size = data->m_pBuffer ? data->m_uiSize : 0;
      // The two range tests come first, so an oversized buffer is refused without being scanned.
      if (size > kLargestExportedSize || data->m_uiReadPosition > kLargestExportedSize ||
          !SurvivesAsText(data->m_pBuffer, size)) {
        QmKGeomTraceError(kStatusBadArgument, kSource, __LINE__, 0);
        return 0;
      }
      char* text = TerminatedCopy(data->m_pBuffer, size);
      if (text == nullptr) return 0;
      QmModellerAttribute a = TitledAttribute(kParsedData);
      // The five values follow the order Fits demands: identifier, size, text, read position,
      // real. An identifier above the signed range travels as a negative number and is cast back
      // on reading: 4294967295 is written as -1 and becomes 4294967295 again.
      a.AddInteger(static_cast<int32_t>(data->m_uiIdentifier));
      a.AddInteger(static_cast<int32_t>(data->m_uiSize));
      a.AddString(text);
      std::free(text);
      a.AddInteger(static_cast<int32_t>(data->m_uiReadPosition));
      const uint16_t unit = 0;
      a.AddReal(data->m_dValue, &unit);
      target.Append(a);
      return 1;
    }
    case kQmKindModellerAttributes: {
      if (!entry->IsKindOf(kModellerAttributesKind)) return 0;
      // These attributes already have their ordinary form, so they are merged into target without
      // a title lookup.
      MergeModellerAttributes(*static_cast<const QmArrayOfModellerAttributes*>(entry), target, false);
      return 1;
    }
    default:
      return 0;
  }
}
