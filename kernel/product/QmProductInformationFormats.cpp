/*
 * Builds, copies, releases and streams the product information records of the single formats, and
 * creates a record from a format index. The row macro near the end is expanded over the catalogue
 * and gives each class its Serialize and Deserialize: the base record first, then the members of
 * the row, the members added by a later kernel version, and last the owner's bit of older streams.
 * The members go through the WriteMember and ReadMember overloads, chosen by type, so the two
 * sides have to agree in order, width and version tests. The stream functions answer 1 for success
 * and 0 or the result of the failure call otherwise, and a failed read can leave a record partly
 * filled.
 */
#include "product/QmProductInformationFormats.h"

#include <bit>
#include <tuple>

#include "core/QmCountedArrays.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

// The empty text (not the null text), built anew for each member.
QmString EmptyText() { return QmString(u""); }

// A new counted block of the source's count whose slots share the
// source's entries.
template <class T>
void CopyCountedList(QmArrayBase<QmCstPtr<T>>& to, const QmArrayBase<QmCstPtr<T>>& from) {
  // The target has to be empty on entry: its block pointer is overwritten below without a release,
  // and an empty source leaves it as it was.
  if (from.m_uiCount == 0) return;
  QmCstPtr<T>* block = NewCountedPtrBlock<T>(from.m_uiCount);
  for (uint32_t i = 0; i < from.m_uiCount; ++i) block[i] = from.m_pData[i];
  // The block is attached after it is filled. If the allocation throws, the target still has its
  // old pointer and count.
  to.m_pData = block;
  to.m_uiCount = to.m_uiCapacity = from.m_uiCount;
}

}  // namespace

QmProductInformation3dxmlcorvel::~QmProductInformation3dxmlcorvel() = default;

QmProductInformationCatcorvel::QmProductInformationCatcorvel() {
  // Gives the texts a defined empty value, the same start as in the text members of the other
  // records here.
  for (QmString& text : m_aoTexts) text = EmptyText();
}
QmProductInformationCatcorvel::~QmProductInformationCatcorvel() = default;

QmProductInformationCgrcorvel::~QmProductInformationCgrcorvel() = default;
QmProductInformationCv5corvel::QmProductInformationCv5corvel()
    : m_oDocumentText(EmptyText()), m_oStandardText(EmptyText()), m_oSecondText(EmptyText()) {}
QmProductInformationCv5corvel::~QmProductInformationCv5corvel() = default;

QmReaderIdeasAdditionalInfo::QmReaderIdeasAdditionalInfo() : m_oText(EmptyText()) {}

// Values, text and indexes are plain copies. The two entry lists need CopyCountedList, since their
// blocks are released by hand in the destructor and may not be shared between two objects.
QmReaderIdeasAdditionalInfo::QmReaderIdeasAdditionalInfo(const QmReaderIdeasAdditionalInfo& other)
    : m_oText(other.m_oText), m_aIndexes(other.m_aIndexes), m_iLast(other.m_iLast) {
  for (int i = 0; i < 3; ++i) m_aiValues[i] = other.m_aiValues[i];
  try {
    CopyCountedList(m_aFirstEntries, other.m_aFirstEntries);
    CopyCountedList(m_aSecondEntries, other.m_aSecondEntries);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the first list has to
    // be released here. The second needs nothing, because CopyCountedList attaches its block as
    // the last step.
    ClearCountedPtrArray(m_aFirstEntries);
    throw;
  }
}

// Releases the lists in the reverse of the order in which the copy constructor builds them.
QmReaderIdeasAdditionalInfo::~QmReaderIdeasAdditionalInfo() {
  ClearCountedPtrArray(m_aSecondEntries);
  ClearCountedPtrArray(m_aFirstEntries);
}

// The path starts as the empty text and not as the null text, through the setter of the base
// class.
QmProductInformationIdeascorvel::QmProductInformationIdeascorvel() { SetFilePath(EmptyText()); }
QmProductInformationIdeascorvel::QmProductInformationIdeascorvel(const QmProductInformationIdeascorvel& other)
    : QmProductInformation(other), m_oAdditionalInfo(other.m_oAdditionalInfo) {
  for (int i = 0; i < 3; ++i) m_auiValues[i] = other.m_auiValues[i];
}
QmProductInformationIdeascorvel::~QmProductInformationIdeascorvel() = default;
// The pointer leads into the record itself: it is valid as long as the record lives and may not be
// deleted by the caller. The const_cast lets a caller change the info through a const record.
void* QmProductInformationIdeascorvel::GetAdditionalInfo() const {
  return const_cast<QmReaderIdeasAdditionalInfo*>(&m_oAdditionalInfo);
}

// The tolerance is not taken from the source: a copy starts with kCopyTolerance, whatever value
// the other record had.
QmProductInformationInvcorvel::QmProductInformationInvcorvel(const QmProductInformationInvcorvel& other)
    : QmProductInformation(other),
      m_ucKind(other.m_ucKind),
      m_uiValue(other.m_uiValue),
      m_aFirstIndexes(other.m_aFirstIndexes),
      m_aSecondIndexes(other.m_aSecondIndexes),
      m_dTolerance(kCopyTolerance) {
  for (int i = 0; i < 16; ++i) m_aucIdentifier[i] = other.m_aucIdentifier[i];
}
QmProductInformationInvcorvel::~QmProductInformationInvcorvel() = default;

QmProductInformationJTcorvel::~QmProductInformationJTcorvel() = default;

QmProductInformationPdfcorvel::QmProductInformationPdfcorvel() : m_oText(EmptyText()) {}
QmProductInformationPdfcorvel::~QmProductInformationPdfcorvel() = default;

QmProductInformationProecorvel::QmProductInformationProecorvel(const QmProductInformationProecorvel& other)
    : QmProductInformation(other), m_uiValue(other.m_uiValue), m_oText(other.m_oText), m_pReference(other.m_pReference) {}
// The entries sit in a counted block that has to be cleared by hand, as in
// QmReaderIdeasAdditionalInfo.
QmProductInformationProecorvel::~QmProductInformationProecorvel() { ClearCountedPtrArray(m_aEntries); }

QmProductInformationSdcorvel::~QmProductInformationSdcorvel() = default;
QmProductInformationSecorvel::~QmProductInformationSecorvel() = default;

QmAdditionalProductInformationSlwcorvel::QmAdditionalProductInformationSlwcorvel()
    : m_oConfiguration(EmptyText()), m_oDisplayState(EmptyText()), m_oMaterial(EmptyText()) {}
QmAdditionalProductInformationSlwcorvel::~QmAdditionalProductInformationSlwcorvel() = default;

QmProductInformationSlwcorvel::~QmProductInformationSlwcorvel() = default;
QmProductInformationStepcorvel::~QmProductInformationStepcorvel() = default;
QmProductInformationTopcorvel::~QmProductInformationTopcorvel() = default;
QmProductInformationU3dcorvel::~QmProductInformationU3dcorvel() = default;
QmProductInformationUgcorvel::~QmProductInformationUgcorvel() = default;
QmProductInformationXvlcorvel::~QmProductInformationXvlcorvel() = default;

// ---- the catalogue: format indexes, creation, own parts of the native record -------------

namespace {

constexpr const char16_t* kSource = u"product/productinformationformats";

// Marks the reader as failed at the given line of this source and passes the result on, so that
// callers can return it directly.
int ReadFailure(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// ---- writing one member, by its type ----

// The elements of lists, declared before the list writers and readers.
void WriteMember(QmSerialization& w, const QmSlwConfiguration& c);
void WriteMember(QmSerialization& w, const QmSlwTokenRecord& t);
bool ReadMember(QmDeserialization& r, QmSlwConfiguration& c);
bool ReadMember(QmDeserialization& r, QmSlwTokenRecord& t);

// The overload is picked by the static type of the argument, which makes the member's type part of
// the stream format. Changing a member from int32_t to uint32_t, for example, swaps WriteInteger
// for WriteUnsignedInteger, and the reader changes with it.
void WriteMember(QmSerialization& w, bool v) { w.WriteBit(v); }
void WriteMember(QmSerialization& w, int32_t v) { w.WriteInteger(v); }
// Narrow unsigned values travel as full unsigned integers; ReadNarrow cuts them back to their own
// width.
void WriteMember(QmSerialization& w, uint8_t v) { w.WriteUnsignedInteger(v); }
void WriteMember(QmSerialization& w, uint16_t v) { w.WriteUnsignedInteger(v); }
void WriteMember(QmSerialization& w, uint32_t v) { w.WriteUnsignedInteger(v); }
// Two words, the low one first: 0x0000000100000002 is written as 2 and then 1. The reader relies
// on this order.
void WriteMember(QmSerialization& w, uint64_t v) {
  w.WriteUnsignedInteger(static_cast<uint32_t>(v & 0xFFFFFFFFu));
  w.WriteUnsignedInteger(static_cast<uint32_t>(v >> 32));
}
void WriteMember(QmSerialization& w, double v) { w.WriteDouble(v); }
void WriteMember(QmSerialization& w, const QmString& v) { w.WriteQmString(v); }
// A null text is handed on as a null pointer, and the wide form is asked for only when there is a
// text.
void WriteMember(QmSerialization& w, const TString& v) { w.WriteWideString(v.GetText() != nullptr ? v.GetWideText() : nullptr); }

template <class T, std::size_t N>
void WriteMember(QmSerialization& w, const T (&values)[N]) {
  // No count is written, because both sides know N from the type. Changing the length of such an
  // array member changes the stream layout.
  for (const T& v : values) WriteMember(w, v);
}
// Lists start with their count, followed by the elements. The cast makes sure that the int32_t
// overload is taken.
void WriteMember(QmSerialization& w, const QmTArray<int>& values) {
  w.WriteUnsignedInteger(values.GetCount());
  for (uint32_t i = 0; i < values.GetCount(); ++i) WriteMember(w, static_cast<int32_t>(values[i]));
}
template <class T>
void WriteMember(QmSerialization& w, const std::vector<T>& values) {
  w.WriteUnsignedInteger(static_cast<uint32_t>(values.size()));
  for (const T& v : values) WriteMember(w, v);
}
// The count, then key and value in turn. A std::map is walked in key order, so equal tables give
// equal streams, whatever the order of insertion.
template <class V>
void WriteMember(QmSerialization& w, const std::map<TString, V>& table) {
  w.WriteUnsignedInteger(static_cast<uint32_t>(table.size()));
  for (const auto& [key, value] : table) {
    WriteMember(w, key);
    WriteMember(w, value);
  }
}
// Key and value of a record are written in turn after the count, the same layout as a table of
// texts.
void WriteMember(QmSerialization& w, const QmObjectArray<QmSlwStringRecord>& records) {
  w.WriteUnsignedInteger(records.GetCount());
  for (uint32_t i = 0; i < records.GetCount(); ++i) {
    WriteMember(w, records[i].m_oKey);
    WriteMember(w, records[i].m_oValue);
  }
}
// From the identifier's kernel version on, a bit tells whether an identifier follows. An unset one
// costs just that bit, and older kernels get neither, so the reader has to make the same two
// tests.
void WriteMember(QmSerialization& w, const QmSlwConfiguration& c) {
  WriteMember(w, c.m_uiValue);
  WriteMember(w, c.m_oName);
  if (w.GetKernelVersion() >= kQmSlwConfigurationIdentifierKernelVersion) {
    WriteMember(w, c.m_bIdentifierSet);
    if (c.m_bIdentifierSet) WriteMember(w, c.m_uiIdentifier);
  }
}
void WriteMember(QmSerialization& w, const QmSlwTokenRecord& t) {
  WriteMember(w, t.m_iFirst);
  WriteMember(w, t.m_iSecond);
  WriteMember(w, t.m_oName);
  WriteMember(w, t.m_aTokens);
}
// The order of the members is the stream format; the matching ReadMember names them in the same
// order.
void WriteMember(QmSerialization& w, const QmAdditionalProductInformationSlwcorvel& a) {
  WriteMember(w, a.m_oConfiguration);
  WriteMember(w, a.m_oDisplayState);
  WriteMember(w, a.m_iConfigurationIndex);
  WriteMember(w, a.m_oMaterial);
  WriteMember(w, a.m_uiValue);
  WriteMember(w, a.m_dScale);
  WriteMember(w, a.m_ucFlags);
}
// The whole generic record as one member: its fixed array of values, the short value, the defined
// keys and the text, without any count.
void WriteMember(QmSerialization& w, const QmProductInformationGeneric& g) {
  WriteMember(w, g.m_oValues.m_adValues);
  WriteMember(w, g.m_oValues.m_usValue);
  WriteMember(w, g.m_uiDefinedKeys);
  WriteMember(w, g.m_oText);
}

// ---- reading one member, by its type (true on success) ----

bool ReadMember(QmDeserialization& r, bool& v) { return r.ReadBit(&v); }
bool ReadMember(QmDeserialization& r, int32_t& v) { return r.ReadInteger(&v); }
// The target is written after a successful read only. A value too large for T keeps its low bits,
// so 0x1FF read into a uint8_t gives 0xFF.
template <class T>
bool ReadNarrow(QmDeserialization& r, T& v) {
  uint32_t value = 0;
  if (!r.ReadUnsignedInteger(&value)) return false;
  v = static_cast<T>(value);
  return true;
}
bool ReadMember(QmDeserialization& r, uint8_t& v) { return ReadNarrow(r, v); }
bool ReadMember(QmDeserialization& r, uint16_t& v) { return ReadNarrow(r, v); }
bool ReadMember(QmDeserialization& r, uint32_t& v) { return r.ReadUnsignedInteger(&v); }
// Takes the low word first, as it was written, and sets v after both words have been read.
bool ReadMember(QmDeserialization& r, uint64_t& v) {
  uint32_t low = 0;
  uint32_t high = 0;
  if (!r.ReadUnsignedInteger(&low) || !r.ReadUnsignedInteger(&high)) return false;
  v = (static_cast<uint64_t>(high) << 32) | low;
  return true;
}
bool ReadMember(QmDeserialization& r, double& v) { return r.ReadDouble(&v); }
bool ReadMember(QmDeserialization& r, QmString& v) { return r.ReadWideString(v) != 0; }
// Read by way of a QmString, whose null text becomes a default TString, so that null is not turned
// into a text from a null pointer.
bool ReadMember(QmDeserialization& r, TString& v) {
  QmString text;
  if (!r.ReadWideString(text)) return false;
  v = text.GetText() != nullptr ? TString(text.GetText()) : TString();
  return true;
}

// Stops at the first failed element. The ones before it have been overwritten by then.
template <class T, std::size_t N>
bool ReadMember(QmDeserialization& r, T (&values)[N]) {
  for (T& v : values)
    if (!ReadMember(r, v)) return false;
  return true;
}
// The containers grow element by element.
bool ReadMember(QmDeserialization& r, QmTArray<int>& values) {
  // The count comes from the stream and is not used to reserve memory. A count greater than the
  // data ends with the first failed element.
  uint32_t count = 0;
  if (!r.ReadUnsignedInteger(&count)) return false;
  values.SetCapacity(0);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    if (!ReadMember(r, v)) return false;
    values.Append(v);
  }
  return true;
}
template <class T>
bool ReadMember(QmDeserialization& r, std::vector<T>& values) {
  uint32_t count = 0;
  if (!r.ReadUnsignedInteger(&count)) return false;
  // Earlier contents go away before the first element is read, so a failure leaves the elements
  // read so far and none of the old ones.
  values.clear();
  for (uint32_t i = 0; i < count; ++i) {
    T v{};
    if (!ReadMember(r, v)) return false;
    values.push_back(v);
  }
  return true;
}
// Without the identifier's kernel version the two identifier members are left alone. When the bit
// is read as unset, success is reported without looking for a value, because none was written.
bool ReadMember(QmDeserialization& r, QmSlwConfiguration& c) {
  if (!ReadMember(r, c.m_uiValue) || !ReadMember(r, c.m_oName)) return false;
  if (r.GetKernelVersion() < kQmSlwConfigurationIdentifierKernelVersion) return true;
  if (!ReadMember(r, c.m_bIdentifierSet)) return false;
  return !c.m_bIdentifierSet || ReadMember(r, c.m_uiIdentifier);
}
bool ReadMember(QmDeserialization& r, QmSlwTokenRecord& t) {
  return ReadMember(r, t.m_iFirst) && ReadMember(r, t.m_iSecond) && ReadMember(r, t.m_oName) &&
         ReadMember(r, t.m_aTokens);
}
template <class V>
bool ReadMember(QmDeserialization& r, std::map<TString, V>& table) {
  uint32_t count = 0;
  if (!r.ReadUnsignedInteger(&count)) return false;
  table.clear();
  for (uint32_t i = 0; i < count; ++i) {
    TString key;
    V value;
    if (!ReadMember(r, key) || !ReadMember(r, value)) return false;
    // A key that occurs twice in the stream keeps its last value; the table then has fewer entries
    // than the count says.
    table[key] = value;
  }
  return true;
}
bool ReadMember(QmDeserialization& r, QmObjectArray<QmSlwStringRecord>& records) {
  uint32_t count = 0;
  if (!r.ReadUnsignedInteger(&count)) return false;
  records.Resize(0);
  for (uint32_t i = 0; i < count; ++i) {
    QmSlwStringRecord record;
    if (!ReadMember(r, record.m_oKey) || !ReadMember(r, record.m_oValue)) return false;
    records.Append(record);
  }
  return true;
}
bool ReadMember(QmDeserialization& r, QmAdditionalProductInformationSlwcorvel& a) {
  return ReadMember(r, a.m_oConfiguration) && ReadMember(r, a.m_oDisplayState) &&
         ReadMember(r, a.m_iConfigurationIndex) && ReadMember(r, a.m_oMaterial) && ReadMember(r, a.m_uiValue) &&
         ReadMember(r, a.m_dScale) && ReadMember(r, a.m_ucFlags);
}
// Writes nothing at all for older kernels, not even a zero count. The reader must not look for a
// count there, or it would take the next member for one.
void WriteMember(QmSerialization& w, const std::set<QmUgPromotedBody>& bodies) {
  if (w.GetKernelVersion() < kQmUgPromotedBodiesKernelVersion) return;
  WriteMember(w, static_cast<uint32_t>(bodies.size()));
  for (const QmUgPromotedBody& body : bodies) {
    WriteMember(w, body.m_uiComponent);
    WriteMember(w, body.m_uiOriginalBody);
    WriteMember(w, body.m_uiPromotedBody);
  }
}
// The set is cleared before the version test, so that an older stream leaves it empty and not with
// the bodies of an earlier use.
bool ReadMember(QmDeserialization& r, std::set<QmUgPromotedBody>& bodies) {
  bodies.clear();
  if (r.GetKernelVersion() < kQmUgPromotedBodiesKernelVersion) return true;
  uint32_t count = 0;
  if (!r.ReadUnsignedInteger(&count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    QmUgPromotedBody body;
    if (!ReadMember(r, body.m_uiComponent) || !ReadMember(r, body.m_uiOriginalBody) ||
        !ReadMember(r, body.m_uiPromotedBody))
      return false;
    // Bodies that compare equal are kept once, so the set can end up smaller than the count.
    bodies.insert(body);
  }
  return true;
}
void WriteMember(QmSerialization& w, const std::map<std::pair<uint32_t, uint32_t>, float>& table) {
  if (w.GetKernelVersion() < kQmUgValueTableKernelVersion) return;
  WriteMember(w, static_cast<uint32_t>(table.size()));
  for (const auto& [keys, value] : table) {
    WriteMember(w, keys.first);
    WriteMember(w, keys.second);
    // The float travels as its bit pattern and comes back unchanged to the last bit: 1.0f is
    // written as 0x3F800000.
    WriteMember(w, std::bit_cast<uint32_t>(value));
  }
}
// Follows the rule of the promoted bodies: clear first, then report success for kernels that never
// wrote the table.
bool ReadMember(QmDeserialization& r, std::map<std::pair<uint32_t, uint32_t>, float>& table) {
  table.clear();
  if (r.GetKernelVersion() < kQmUgValueTableKernelVersion) return true;
  uint32_t count = 0;
  if (!r.ReadUnsignedInteger(&count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::pair<uint32_t, uint32_t> keys;
    uint32_t bits = 0;
    if (!ReadMember(r, keys.first) || !ReadMember(r, keys.second) || !ReadMember(r, bits)) return false;
    table[keys] = std::bit_cast<float>(bits);
  }
  return true;
}
bool ReadMember(QmDeserialization& r, QmProductInformationGeneric& g) {
  return ReadMember(r, g.m_oValues.m_adValues) && ReadMember(r, g.m_oValues.m_usValue) &&
         ReadMember(r, g.m_uiDefinedKeys) && ReadMember(r, g.m_oText);
}

// ---- the V5 record, whose block depends on the stream's versions ----

constexpr uint32_t kCv5IdentifierVersion = 4277;
// Compared with greater-than, like the identifier version above it, so the constant is the last
// version without the word: 4280 has none, 4281 has one.
constexpr uint32_t kCv5IdentityWordVersion = 4280;
// Compared with less-than, while the path constant 14139 is compared with greater-than. The two
// tests meet without a gap: kernel 14139 has the zero words and no path, kernel 14140 has the path
// and no zero words.
constexpr uint32_t kCv5ZeroWordsBeforeKernel = 14140;
constexpr uint32_t kCv5ThirdFlagAfterKernel = 7032;
constexpr uint32_t kCv5PathAfterKernel = 14139;
constexpr uint32_t kCv5OwnVisibilityAfterKernel = 15189;
constexpr int kCv5ZeroWords = 5;

// The layout depends on two numbers, the stream's version and its kernel version. Each test here
// has its twin in ReadMember below; changing one side alone shifts everything that follows in the
// record.
void WriteMember(QmSerialization& w, const QmProductInformationCv5corvel& o) {
  const uint32_t version = w.GetVersion();
  const uint32_t kernel = w.GetKernelVersion();
  WriteMember(w, o.m_oDocumentText);
  WriteMember(w, o.m_iVersion);
  WriteMember(w, o.m_iRelease);
  if (version > kCv5IdentifierVersion) {
    // The words go out as signed integers; ReadWord casts them back, which keeps all 32 bits, so
    // 0xFFFFFFFF travels as -1.
    for (uint32_t word : o.m_auiIdentifier) WriteMember(w, static_cast<int32_t>(word));
    WriteMember(w, static_cast<int32_t>(o.m_uiOccurrenceNumber));
  }
  if (version > kCv5IdentityWordVersion) WriteMember(w, static_cast<int32_t>(o.m_uiIdentityWord));
  if (kernel < kCv5ZeroWordsBeforeKernel)
    for (int i = 0; i < kCv5ZeroWords; ++i) WriteMember(w, int32_t{0});
  w.WriteBit(o.m_bFirstFlag);
  WriteMember(w, o.m_dUnit);
  w.WriteBit(o.m_bUnitKnown);
  WriteMember(w, o.m_oStandardText);
  if (kernel > kCv5ThirdFlagAfterKernel) w.WriteBit(o.m_bThirdFlag);
  if (kernel > kCv5PathAfterKernel) {
    // An empty text holds the place before the path. The reader reads it and drops it, so it
    // cannot be left out.
    WriteMember(w, QmString(u""));
    WriteMember(w, o.GetFilePath());
  }
  if (kernel > kCv5OwnVisibilityAfterKernel) w.WriteBit(o.m_bOwnVisibility);
}

// Inverse of the cast in the writer. The word is changed only if the read succeeds.
bool ReadWord(QmDeserialization& r, uint32_t& word) {
  int32_t value = 0;
  if (!r.ReadInteger(&value)) return false;
  word = static_cast<uint32_t>(value);
  return true;
}

// Members that the stream is too old to carry are not touched and keep the value they had before
// the call.
bool ReadMember(QmDeserialization& r, QmProductInformationCv5corvel& o) {
  const uint32_t version = r.GetVersion();
  const uint32_t kernel = r.GetKernelVersion();
  if (!ReadMember(r, o.m_oDocumentText) || !ReadMember(r, o.m_iVersion) || !ReadMember(r, o.m_iRelease)) return false;
  if (version > kCv5IdentifierVersion) {
    for (uint32_t& word : o.m_auiIdentifier)
      if (!ReadWord(r, word)) return false;
    if (!ReadWord(r, o.m_uiOccurrenceNumber)) return false;
  }
  if (version > kCv5IdentityWordVersion && !ReadWord(r, o.m_uiIdentityWord)) return false;
  if (kernel < kCv5ZeroWordsBeforeKernel) {
    for (int i = 0; i < kCv5ZeroWords; ++i) {
      // The words have no use, but they have to be read to bring the stream to the first flag.
      int32_t dropped = 0;
      if (!r.ReadInteger(&dropped)) return false;
    }
  }
  if (!r.ReadBit(&o.m_bFirstFlag) || !ReadMember(r, o.m_dUnit) || !r.ReadBit(&o.m_bUnitKnown) ||
      !ReadMember(r, o.m_oStandardText))
    return false;
  if (kernel > kCv5ThirdFlagAfterKernel && !r.ReadBit(&o.m_bThirdFlag)) return false;
  if (kernel > kCv5PathAfterKernel) {
    QmString dropped;
    QmString path;
    if (!ReadMember(r, dropped) || !ReadMember(r, path)) return false;
    // The path is assigned after both texts have been read, so a failure between them leaves the
    // old path.
    o.AssignFilePath(path);
  }
  if (kernel > kCv5OwnVisibilityAfterKernel && !r.ReadBit(&o.m_bOwnVisibility)) return false;
  return true;
}

// ---- the Step record: its code's old coding ----

// Streams before version 5123 carry the Step code as an int whose four
// highest values stand for the codes -1 to -4; any other value keeps its
// low 31 bits.
constexpr uint32_t kStepCodeCodingVersion = 5123;

// Code -1 becomes 0x7FFFFFFF and -4 becomes 0x7FFFFFFC. Other negative codes lose their sign bit
// for good: -5 becomes 0x7FFFFFFB and is read back as that positive number.
int32_t OldStepCode(int32_t code) {
  if (code >= -4 && code <= -1) return 0x7FFFFFFF + (code + 1);
  return code & 0x7FFFFFFF;
}

uint32_t StepCodeOfOld(int32_t word) {
  // The subtraction is done in two steps because 0x7FFFFFFF + 1 would overflow an int. For
  // 0x7FFFFFFE the first step gives -1 and the second -2, which is the code that was written.
  if (word >= 0x7FFFFFFC) return static_cast<uint32_t>(word - 0x7FFFFFFF - 1);
  return static_cast<uint32_t>(word & 0x7FFFFFFF);
}

void WriteMember(QmSerialization& w, const QmProductInformationStepcorvel& o) {
  WriteMember(w, o.m_dScale);
  WriteMember(w, o.m_dTolerance);
  // The two branches differ in the call as well as in the coding: the old form goes out as a
  // signed integer, the new one as an unsigned. The reader switches at the same version.
  if (w.GetVersion() < kStepCodeCodingVersion)
    WriteMember(w, OldStepCode(static_cast<int32_t>(o.m_uiValue)));
  else
    WriteMember(w, o.m_uiValue);
}

bool ReadMember(QmDeserialization& r, QmProductInformationStepcorvel& o) {
  if (!ReadMember(r, o.m_dScale) || !ReadMember(r, o.m_dTolerance)) return false;
  if (r.GetVersion() >= kStepCodeCodingVersion) return ReadMember(r, o.m_uiValue);
  int32_t word = 0;
  if (!r.ReadInteger(&word)) return false;
  // Decoded from a local word, so the record's code stays as it was when the read fails.
  o.m_uiValue = StepCodeOfOld(word);
  return true;
}

// ---- the owner's bit at the end of older records ----

// Streams of a kernel before version 7092 end some records with a bit of
// the owner's load state (flag 2); it is taken below kernel version 6300
// and dropped after. Records that do not carry it answer false.
constexpr uint32_t kOwnerBitBeforeKernel = 7092;
// Together with the constant above this gives three ranges of kernel versions: up to 6299 the bit
// is read and taken, from 6300 to 7091 it is read and dropped, and from 7092 on there is none.
constexpr uint32_t kOwnerBitTakenBeforeKernel = 6300;
constexpr uint32_t kOwnerBitFlag = 2;
// Here the constant is the first version with the bit, since CarriesOwnerBit compares with
// greater-or-equal: a Step record of version 5122 has no bit, one of 5123 has.
constexpr uint32_t kStepXvlOwnerBitVersion = 5123;
constexpr uint32_t kTopOwnerBitVersion = 4281;

template <class C>
bool CarriesOwnerBit(const C&, uint32_t) { return false; }
// Plain overloads win over the template for an exact match. A format whose older streams end with
// the bit needs one here; without it the bit would stay unread and be taken for the start of
// whatever follows.
bool CarriesOwnerBit(const QmProductInformation3dxmlcorvel&, uint32_t) { return true; }
bool CarriesOwnerBit(const QmProductInformationCgrcorvel&, uint32_t) { return true; }
bool CarriesOwnerBit(const QmProductInformationStepcorvel&, uint32_t v) { return v >= kStepXvlOwnerBitVersion; }
bool CarriesOwnerBit(const QmProductInformationXvlcorvel&, uint32_t v) { return v >= kStepXvlOwnerBitVersion; }
bool CarriesOwnerBit(const QmProductInformationTopcorvel&, uint32_t v) { return v >= kTopOwnerBitVersion; }

// The bit is written as well, so that what is written reads back.
template <class C>
void WriteOwnerBit(QmSerialization& w, const C& o, const QmProductLoadState& loadState) {
  // Both conditions have to be the ones ReadOwnerBit uses, since nothing in the stream itself
  // tells whether the bit is there.
  if (w.GetKernelVersion() < kOwnerBitBeforeKernel && CarriesOwnerBit(o, w.GetVersion()))
    w.WriteBit((loadState.m_uiFlags & kOwnerBitFlag) != 0);
}

template <class C>
bool ReadOwnerBit(QmDeserialization& r, const C& o, QmProductLoadState& loadState) {
  const uint32_t kernel = r.GetKernelVersion();
  // Nothing to read counts as success, and the load state is left alone.
  if (kernel >= kOwnerBitBeforeKernel || !CarriesOwnerBit(o, r.GetVersion())) return true;
  bool bit = false;
  if (!r.ReadBit(&bit)) return false;
  if (kernel < kOwnerBitTakenBeforeKernel)
    loadState.m_uiFlags = bit ? (loadState.m_uiFlags | kOwnerBitFlag) : (loadState.m_uiFlags & ~kOwnerBitFlag);
  return true;
}

// ---- members the record cannot carry ----

bool HoldsNothing(const QmCstPtr<QmgCountedObject>& p) { return p.Get() == nullptr; }
// A list counts as empty by its count, whether or not it has a block.
bool HoldsNothing(const QmArrayBase<QmCstPtr<QmgCountedObject>>& list) { return list.m_uiCount == 0; }

// The own part of a class after the base record, from the catalogue's row.
template <class Members, class KeptOut>
uint32_t WriteOwnPart(QmSerialization& writer, const Members& members, const KeptOut& keptOut) {
  // A row without such members passes an empty tuple, for which the closing true makes the answer
  // true.
  const bool empty = std::apply([](const auto&... m) { return (HoldsNothing(m) && ... && true); }, keptOut);
  // A member that has contents but no place in the stream makes the write fail, so that data is
  // not lost in silence. The test comes before the first own member is written; the base record is
  // already out by then.
  if (!empty) return QmStreamWriteFailure(writer, kSource, __LINE__);
  // The comma fold runs from left to right, so the members are written in the order of the
  // catalogue's row. Reordering a row changes the stream format.
  std::apply([&writer](const auto&... m) { (WriteMember(writer, m), ...); }, members);
  return 1;
}

// The members a record gained in the block of kernel version
// kQmProductInformationFormatFieldsKernelVersion.
static_assert(kQmKGeomCurrentKernelVersion >= kQmProductInformationFormatFieldsKernelVersion,
              "the kernel writes the format records' added members");

// One test for both directions. The added members sit between the own part and the owner's bit, so
// the writer and the reader have to skip them for the same kernels.
bool CarriesAddedPart(uint32_t kernelVersion) { return kernelVersion >= kQmProductInformationFormatFieldsKernelVersion; }

// Has no list of kept-out members to check, as WriteOwnPart has already done that for the whole
// record.
template <class Members>
void WriteAddedPart(QmSerialization& writer, const Members& members) {
  std::apply([&writer](const auto&... m) { (WriteMember(writer, m), ...); }, members);
}

template <class Members>
uint32_t ReadOwnPart(QmDeserialization& reader, const Members& members) {
  // The tuple holds references, so the reads go straight into the record. The fold stops at the
  // first failure, and an empty list of members counts as read.
  const bool read = std::apply([&reader](auto&... m) { return (ReadMember(reader, m) && ... && true); }, members);
  // Also used for the added members, so a failure in either part is reported with this line.
  return read ? 1u : static_cast<uint32_t>(ReadFailure(reader, __LINE__));
}

}  // namespace

// Each class's format index and native record: the base record, then from
// version 4113 its own members in the catalogue's order.
#define QM_PRODUCT_INFORMATION_FORMAT_ROW(Class, index, alsoIndex, CARRIED, ADDED, KEPT_OUT)           \
  int32_t Class::GetFormatIndex() const { return index; }                                                \
  uint32_t Class::Serialize(QmSerialization& writer, const QmProductLoadState& loadState) const {       \
    if (!QmProductInformation::Serialize(writer, loadState)) return 0;                                   \
    if (writer.GetVersion() < kQmProductInformationOwnFormVersion) return 1;                             \
    const Class& o = *this;                                                                              \
    (void)o;                                                                                             \
    if (!WriteOwnPart(writer, std::tie CARRIED, std::tie KEPT_OUT)) return 0;                            \
    if (CarriesAddedPart(writer.GetKernelVersion())) WriteAddedPart(writer, std::tie ADDED);             \
    WriteOwnerBit(writer, o, loadState);                                                                 \
    return 1;                                                                                            \
  }                                                                                                      \
  uint32_t Class::Deserialize(QmDeserialization& reader, QmProductLoadState& loadState) {               \
    if (!QmProductInformation::Deserialize(reader, loadState)) return 0;                                 \
    if (reader.GetVersion() < kQmProductInformationOwnFormVersion) return 1;                             \
    Class& o = *this;                                                                                    \
    (void)o;                                                                                             \
    if (!ReadOwnPart(reader, std::tie CARRIED)) return 0;                                                \
    if (CarriesAddedPart(reader.GetKernelVersion()) && !ReadOwnPart(reader, std::tie ADDED)) return 0;   \
    if (!ReadOwnerBit(reader, o, loadState)) return static_cast<uint32_t>(ReadFailure(reader, __LINE__));  \
    return 1;                                                                                            \
  }
#include "product/QmProductInformationFormats.def"

// The caller owns the new record and has to delete it. A row can name a second index for its
// class; 0 there means that it has none, so format index 0 is matched by a row's main index alone.
QmProductInformation* CreateProductInformationForFormat(int32_t formatIndex) {
  // The first row that names the index.
#define QM_PRODUCT_INFORMATION_FORMAT_ROW(Class, index, alsoIndex, CARRIED, ADDED, KEPT_OUT) \
  if (formatIndex == (index) || ((alsoIndex) != 0 && formatIndex == (alsoIndex))) return new Class;
#include "product/QmProductInformationFormats.def"
  // An index that no row names gives null, which callers have to test before use.
  return nullptr;
}
