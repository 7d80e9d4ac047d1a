/*
 * Holds a product's source-file record (path, recorded time and size, names, strings and owned
 * entries) and copies, streams and compares it. Serialize and Deserialize walk the same sequence
 * of fields under shared version limits, and go through the older record class for old streams.
 * Settings are looked up by key; the lookups here know no key, so the getters built on them end at
 * library defaults. SetFilePath records the status of the file on disk, which IsFileModified later
 * checks against. The closing pair of functions streams a generic material by colour values,
 * because its colour indexes mean something only within one session.
 */
#include "product/QmProductInformation.h"

#include <algorithm>
#include <string_view>

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmRgbColors.h"
#include "product/QmOldProductInformation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/File.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

constexpr const char16_t* kSource = u"product/productinformation";
constexpr uint32_t kNotImplemented = 22;

// Both values have the width of m_uFileTime and m_uFileSize, so a fresh query can be compared
// directly with the recorded status.
struct FileStatus {
  uint32_t time = 0;
  uint32_t size = 0;
};

// Returns false for a path without text or a failed query; out is written only on success.
bool QueryFile(const QmString& path, FileStatus& out) {
  const char16_t* text = path.GetText();
  if (text == nullptr) return false;
  qmos::FileInfo info;
  if (qmos::StatPath(std::u16string_view(text), info) != qmos::Status::Ok) return false;
  // Time and size keep their low 32 bits: a file of 5000000000 bytes is recorded as 705032704.
  // SetFilePath and IsFileModified both come through here, so recorded and fresh values are cut
  // alike.
  out.time = static_cast<uint32_t>(static_cast<uint64_t>(info.modifiedTime));
  out.size = static_cast<uint32_t>(info.size);
  return true;
}

// Comparing the pointers first settles two strings that both have no text, before Compare is
// asked.
bool SameText(const QmString& a, const QmString& b) {
  if (a.GetText() == b.GetText()) return true;
  return a.Compare(b.GetText()) == 0;
}

bool Contains(const std::vector<QmString>& list, const QmString& text) {
  return std::any_of(list.begin(), list.end(), [&](const QmString& s) { return SameText(s, text); });
}

}  // namespace

// ---- copies --------------------------------------------------------------------

QmProductInformation::QmProductInformation(const QmProductInformation& other)
    : QmMemoryManageableObject(other),
      m_aStrings(other.m_aStrings),
      m_oFilePath(other.m_oFilePath),
      m_sName(other.m_sName),
      m_dFactorA(other.m_dFactorA),
      m_dFactorB(other.m_dFactorB),
      m_uFileTime(other.m_uFileTime),
      m_uFileSize(other.m_uFileSize),
      m_sThirdName(other.m_sThirdName),
      m_uLegacyValue(other.m_uLegacyValue) {
  // Going through AddUniqueString drops repeats: a list a, b, a, which ReadStrings can produce, is
  // copied as a, b.
  for (const QmString& s : other.m_aUniqueStrings) AddUniqueString(s);
  m_aEntries.reserve(other.m_aEntries.size());
  // The destructor deletes the entries, so the copy needs clones of its own; sharing the pointers
  // would free them twice. Null slots are left out, so the copy's list can be shorter.
  for (const QmProductInformationEntry* entry : other.m_aEntries)
    if (entry != nullptr) m_aEntries.push_back(entry->Clone());
}

QmProductInformation& QmProductInformation::operator=(const QmProductInformation& other) {
  if (this == &other) return *this;
  m_aStrings = other.m_aStrings;
  m_oFilePath = other.m_oFilePath;
  m_sName = other.m_sName;
  m_dFactorA = other.m_dFactorA;
  m_dFactorB = other.m_dFactorB;
  m_uFileTime = other.m_uFileTime;
  m_uFileSize = other.m_uFileSize;
  m_sThirdName = other.m_sThirdName;
  m_uLegacyValue = other.m_uLegacyValue;
  for (const QmString& s : other.m_aUniqueStrings) AddUniqueString(s);
  return *this;
}

// The record owns the entries it holds, including those passed in through AddEntry and
// AddEntryUnique. Deleting a null slot has no effect.
QmProductInformation::~QmProductInformation() {
  for (QmProductInformationEntry* entry : m_aEntries) delete entry;
  m_aEntries.clear();
}

// The result is a new object with its own entry clones, and the caller takes ownership of it.
QmProductInformation* QmProductInformation::Clone() const { return new QmProductInformation(*this); }

// Works on a clone, so this record keeps its path and name while strings, factors and entries
// carry over to the copy.
QmProductInformation* QmProductInformation::CloneWithoutFile() const {
  QmProductInformation* copy = Clone();
  if (copy == nullptr) return nullptr;
  copy->AssignFilePath(QmString(u""));
  copy->SetName(QmString(u""));
  return copy;
}

// ---- native serialization ------------------------------------------------------------

namespace {

// The limits test two different numbers: constants with KernelVersion in their name go against
// GetKernelVersion(), the two kFlags limits and kThirdWordVersion against GetVersion(). Writer and
// reader share them, so moving one changes where the following fields are expected in existing
// streams.
constexpr uint32_t kFileFieldsKernelVersion = 7085;
constexpr uint32_t kFlagsFirstVersion = 5326;
constexpr uint32_t kFlagsLastVersion = 7042;
constexpr uint32_t kThirdWordVersion = 6055;
constexpr uint32_t kUniqueStringsKernelVersion = 14293;
constexpr uint32_t kUniqueListKernelVersion = 15013;
constexpr uint32_t kEntriesKernelVersion = 15028;
constexpr uint32_t kSecondNameKernelVersion = 15036;
constexpr uint32_t kFactorsKernelVersion = 15082;
// Both ends of this range are included. It overlaps the limits above: kernel 15060 has the groups
// but not yet the factors, while 15100 has both.
constexpr uint32_t kGroupsFirstKernelVersion = 15055;
constexpr uint32_t kGroupsLastKernelVersion = 15159;

// The line is a parameter because __LINE__ has to expand at the failing read, not in here.
int ReadFailure(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// The count goes first, then the strings in list order, which is the layout ReadStrings expects.
void WriteStrings(const std::vector<QmString>& strings, QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(strings.size()));
  for (const QmString& text : strings) writer.WriteQmString(text);
}

// One string at a time: a count past the stream ends at its end.
int ReadStrings(QmDeserialization& reader, std::vector<QmString>& out) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return ReadFailure(reader, __LINE__);
  // Cleared only once the count has been read, so a failure there leaves the old list. A failure
  // further on leaves the strings read so far.
  out.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmString text;
    if (!reader.ReadWideString(text)) return ReadFailure(reader, __LINE__);
    out.push_back(text);
  }
  return 1;
}

}  // namespace

// Returns 1 on success. The order of the writes is the stream format: a field added or moved here
// needs the same change under the same condition in Deserialize.
uint32_t QmProductInformation::Serialize(QmSerialization& writer, const QmProductLoadState& state) const {
  const uint32_t version = writer.GetVersion();
  // Old versions get the record translated by ApplyTo and written in the old class's own form; the
  // load state takes no part in this branch.
  if (version < kQmProductInformationOwnFormVersion) {
    QmOldProductInformation legacy;
    ApplyTo(legacy);
    legacy.Serialize(writer);
    return 1;
  }
  const uint32_t kernel = writer.GetKernelVersion();
  const bool generic = IsGeneric();
  // The format index follows only a cleared bit. With the answers of this class, the bit is 0 and
  // the index 0. Deserialize does not read these two back.
  writer.WriteBit(generic);
  if (!generic) writer.WriteInteger(GetFormatIndex());
  writer.WriteInteger(state.m_iLoadLevel);
  // From kernel 7085 on, these four fields are not written here, and the reader then leaves its
  // members as they were.
  if (kernel < kFileFieldsKernelVersion) {
    WriteStrings(m_aStrings, writer);
    writer.WriteQmString(m_oFilePath);
    writer.WriteUnsignedInteger(m_uFileTime);
    writer.WriteUnsignedInteger(m_uFileSize);
  }
  writer.WriteQmString(m_sThirdName);
  // Both limits are included: versions 5326 and 7042 carry the value, 5325 and 7043 do not.
  if (version >= kFlagsFirstVersion && version <= kFlagsLastVersion) writer.WriteUnsignedInteger(m_uLegacyValue);
  if (version >= kThirdWordVersion) writer.WriteInteger(state.m_iSecondLevel);
  if (kernel >= kUniqueStringsKernelVersion) {
    // Kernels 14293 to 15012 have room for exactly two strings, so of a list a, b, c only a is
    // written. The second string must still be there, because the reader consumes it.
    if (kernel < kUniqueListKernelVersion) {
      writer.WriteQmString(m_aUniqueStrings.empty() ? QmString(u"") : m_aUniqueStrings[0]);
      writer.WriteQmString(QmString(u""));
    } else {
      WriteStrings(m_aUniqueStrings, writer);
    }
  }
  if (kernel >= kEntriesKernelVersion) {
    // Null slots are not written, so they must not be counted: three slots with one null give a
    // count of 2 followed by two entries.
    int32_t entries = 0;
    for (const QmProductInformationEntry* entry : m_aEntries)
      if (entry != nullptr) ++entries;
    writer.WriteInteger(entries);
    for (const QmProductInformationEntry* entry : m_aEntries)
      if (entry != nullptr && entry->Serialize(writer) != 1) return QmStreamWriteFailure(writer, kSource, __LINE__);
    if (kernel >= kSecondNameKernelVersion) writer.WriteQmString(m_sName);
    if (kernel >= kFactorsKernelVersion) {
      // B precedes A here and in Deserialize; swapping them on one side would exchange the factors
      // without a read error.
      writer.WriteDouble(m_dFactorB);
      writer.WriteDouble(m_dFactorA);
    }
  }
  // A group count of zero, so the group loop in Deserialize has nothing to read.
  if (kernel >= kGroupsFirstKernelVersion && kernel <= kGroupsLastKernelVersion) writer.WriteInteger(0);
  return 1;
}

// Returns 1 on success and stops at the first failure, with the fields read up to then already
// assigned to the record and the state. The stream must stand just behind the generic bit and,
// where written, the format index.
uint32_t QmProductInformation::Deserialize(QmDeserialization& reader, QmProductLoadState& state) {
  const uint32_t version = reader.GetVersion();
  if (version < kQmProductInformationOwnFormVersion) {
    QmOldProductInformation legacy;
    if (legacy.Deserialize(reader) == 0) return ReadFailure(reader, __LINE__);
    // InitializeFrom reports success as 0. This class's own version returns a nonzero status, so
    // reading the old form succeeds only for a class that supplies its own.
    const uint32_t status = InitializeFrom(legacy);
    if (status != 0) {
      QmKGeomTraceError(status, kSource, __LINE__, 0);
      reader.SetErrorOnce(kQmgStreamCorrupt);
      return 0;
    }
    return 1;
  }
  // The generic bit and the format index were read by the caller that
  // chose the class.
  const uint32_t kernel = reader.GetKernelVersion();
  if (!reader.ReadInteger(&state.m_iLoadLevel)) return ReadFailure(reader, __LINE__);
  if (kernel < kFileFieldsKernelVersion) {
    if (!ReadStrings(reader, m_aStrings)) return 0;
    if (!reader.ReadWideString(m_oFilePath)) return ReadFailure(reader, __LINE__);
    if (!reader.ReadUnsignedInteger(&m_uFileTime) || !reader.ReadUnsignedInteger(&m_uFileSize))
      return ReadFailure(reader, __LINE__);
  }
  if (!reader.ReadWideString(m_sThirdName)) return ReadFailure(reader, __LINE__);
  // The version tests come first, so outside the window nothing is consumed and the member keeps
  // its value.
  if (version >= kFlagsFirstVersion && version <= kFlagsLastVersion && !reader.ReadUnsignedInteger(&m_uLegacyValue))
    return ReadFailure(reader, __LINE__);
  if (version >= kThirdWordVersion && !reader.ReadInteger(&state.m_iSecondLevel)) return ReadFailure(reader, __LINE__);
  if (kernel >= kUniqueStringsKernelVersion) {
    if (kernel < kUniqueListKernelVersion) {
      QmString first;
      QmString dropped;
      if (!reader.ReadWideString(first) || !reader.ReadWideString(dropped)) return ReadFailure(reader, __LINE__);
      // Only a first string with text enters the list; the second is read merely to move the
      // stream past it.
      if (!first.IsNull() && !first.IsEmpty()) AddUniqueString(first);
    } else if (!ReadStrings(reader, m_aUniqueStrings)) {
      return 0;
    }
  }
  if (kernel >= kEntriesKernelVersion) {
    int32_t entries = 0;
    // A negative count has to be refused explicitly, since the loop below would simply not run and
    // the damage would go unnoticed.
    if (!reader.ReadInteger(&entries) || entries < 0) return ReadFailure(reader, __LINE__);
    // One entry at a time: a count past the stream ends at its end.
    for (int32_t i = 0; i < entries; ++i) {
      auto* entry = new QmProductInformationEntry;
      // Entered in the list before it is read, so the destructor frees it even when its
      // Deserialize fails.
      m_aEntries.push_back(entry);
      if (entry->Deserialize(reader) != 1) return ReadFailure(reader, __LINE__);
    }
    if (kernel >= kSecondNameKernelVersion && !reader.ReadWideString(m_sName)) return ReadFailure(reader, __LINE__);
    if (kernel >= kFactorsKernelVersion && (!reader.ReadDouble(&m_dFactorB) || !reader.ReadDouble(&m_dFactorA)))
      return ReadFailure(reader, __LINE__);
  }
  if (kernel >= kGroupsFirstKernelVersion && kernel <= kGroupsLastKernelVersion) {
    int32_t groups = 0;
    if (!reader.ReadInteger(&groups)) return ReadFailure(reader, __LINE__);
    for (int32_t g = 0; g < groups; ++g) {
      int32_t key = 0;
      int32_t count = 0;
      // Only empty groups are accepted, and their keys are discarded: the pairs (7, 0) and (9, 0)
      // pass, while (7, 1) ends the read as a failure.
      if (!reader.ReadInteger(&key) || !reader.ReadInteger(&count) || count != 0) return ReadFailure(reader, __LINE__);
    }
  }
  return 1;
}

// ---- keyed settings: the base knows none -------------------------------------------------

bool QmProductInformation::GetStringValue(uint32_t, QmString&) const { return false; }
bool QmProductInformation::GetShortValue(uint32_t, uint16_t&) const { return false; }
bool QmProductInformation::GetDoubleValue(uint32_t, double&) const { return false; }
bool QmProductInformation::HasValue(uint32_t) const { return false; }
uint32_t QmProductInformation::GetDefinedKeys() const { return 0; }
// False tells the caller that the output was not supplied; GetShortSetting and DoubleOrDefault
// then use their fallback.
bool QmProductInformation::GetShortValueOrDefault(uint32_t, uint16_t&) const { return false; }
bool QmProductInformation::GetDoubleValueOrDefault(uint32_t, double&) const { return false; }
// Also the first sort key in Compare and part of the equality test in HasSameBaseContent.
int32_t QmProductInformation::GetFormatIndex() const { return 0; }
uint32_t QmProductInformation::InitializeFrom(const QmOldProductInformation&) { return kNotImplemented; }
void QmProductInformation::PrintSpecificOptions() const {}
// With this answer IsSameSource and IsSameProductAs are false too, even for a record compared with
// itself; a class with real settings has to decide for itself.
bool QmProductInformation::IsSameProduct(const QmProductInformation&, const void*) const { return false; }
bool QmProductInformation::IsGeneric() const { return false; }
void* QmProductInformation::GetAdditionalInfo() const { return nullptr; }

// Hands back the caller's own string, so that the call can stand directly as an argument, as in
// ApplyTo.
QmString& QmProductInformation::GetSecondName(QmString& out) const {
  out = QmString(u"");
  return out;
}

// The settings come from the getters, so undefined ones reach the old record as default values;
// the mask set at the end tells which were really defined. The entries, unique strings, factors
// and m_sName are not passed on. Returns 0.
uint32_t QmProductInformation::ApplyTo(QmOldProductInformation& legacy) const {
  legacy.m_aTexts = m_aStrings;
  legacy.SetSetting1(GetSetting1());
  legacy.SetSetting2(GetSetting2());
  legacy.SetSetting16(GetSetting16());
  legacy.SetSetting32(GetSetting32());
  legacy.SetSetting8(GetSetting8());
  legacy.SetUnit(GetUnit());
  legacy.SetPath(m_oFilePath);
  QmString second;
  legacy.SetSecondName(GetSecondName(second));
  legacy.SetThirdName(m_sThirdName);
  legacy.SetShortSetting(GetShortSetting());
  // Only the low 16 bits of the key mask fit: 0x10021 would arrive as 0x0021.
  legacy.SetMaskBits(static_cast<uint16_t>(GetDefinedKeys()), true);
  return 0;
}

// Compares the recorded times without looking at the disk; equal times give true.
bool QmProductInformation::IsFileTimeAtLeast(const QmProductInformation& other) const {
  return m_uFileTime >= other.m_uFileTime;
}

// The first argument is ignored, and the comparison gets a null context.
bool QmProductInformation::IsSameProductAs(const void*, const QmProductInformation& other) const {
  return IsSameProduct(other, nullptr);
}

// ---- file status ---------------------------------------------------------------------

void QmProductInformation::SetFilePath(const QmString& path) {
  m_oFilePath = path;
  // Without a path there is no file to describe, and zero for both values is what IsFileModified
  // takes as no recorded status.
  if (path.IsEmpty()) {
    m_uFileTime = 0;
    m_uFileSize = 0;
    return;
  }
  // The file as it is now (a status remembered from an earlier query may be
  // stale); one that cannot be queried leaves the record alone.
  FileStatus status;
  if (!QueryFile(path, status)) return;
  m_uFileTime = status.time;
  m_uFileSize = status.size;
}

bool QmProductInformation::IsFileModified() const {
  if (m_oFilePath.IsEmpty()) return false;
  FileStatus status;
  // A file that cannot be queried counts as modified only if a status was recorded: time 100 and
  // size 0 give true, 0 and 0 give false.
  if (!QueryFile(m_oFilePath, status)) return m_uFileTime != 0 || m_uFileSize != 0;
  // A plain difference is enough, so a file replaced by an older one is reported as well.
  return m_uFileTime != status.time || m_uFileSize != status.size;
}

// A text already present is ignored, so the first occurrence keeps its place in the list.
void QmProductInformation::AddUniqueString(const QmString& text) {
  if (!Contains(m_aUniqueStrings, text)) m_aUniqueStrings.push_back(text);
}

// ---- settings with the library defaults ------------------------------------------------

namespace {
double DoubleOrDefault(const QmProductInformation& record, uint32_t key, double fallback) {
  double value = fallback;
  // The fallback is set again on failure, because a lookup may have written to value before
  // returning false.
  if (!record.GetDoubleValueOrDefault(key, value)) value = fallback;
  return value;
}
}  // namespace

// This getter and those below differ only in key and fallback. For a record of this class the
// lookup fails, so the result is the fallback.
double QmProductInformation::GetSetting1() const {
  return DoubleOrDefault(*this, kQmProductKeySetting1, ReturnOneThousandth());
}
double QmProductInformation::GetSetting2() const {
  return DoubleOrDefault(*this, kQmProductKeySetting2, ReturnOneMillionth());
}
double QmProductInformation::GetUnit() const { return DoubleOrDefault(*this, kQmProductKeyUnit, ReturnOneAsDouble()); }
double QmProductInformation::GetSetting8() const {
  return DoubleOrDefault(*this, kQmProductKeySetting8, ReturnOneAsDouble());
}
double QmProductInformation::GetSetting16() const {
  return DoubleOrDefault(*this, kQmProductKeySetting16, ReturnOneThousandth());
}
double QmProductInformation::GetSetting32() const {
  return DoubleOrDefault(*this, kQmProductKeySetting32, ReturnTenThousand());
}
uint16_t QmProductInformation::GetShortSetting() const {
  uint16_t value = ReturnThree();
  // Same pattern as DoubleOrDefault, for the 16-bit setting.
  if (!GetShortValueOrDefault(kQmProductKeyShortSetting, value)) value = ReturnThree();
  return value;
}

// ---- matching ------------------------------------------------------------------------

bool QmProductInformation::HasSamePath(const QmProductInformation& other, bool* changed) const {
  // Letter case does not count: Part.prt and PART.PRT are the same path. ConvertLink relies on
  // this test to decide whether a child definition gets a file structure of its own.
  if (m_oFilePath.CompareNoCase(other.m_oFilePath.GetText()) != 0) return false;
  // Written only when the paths match, so a caller must initialise the flag itself.
  if (changed != nullptr) *changed = m_uFileSize != other.m_uFileSize || m_uFileTime != other.m_uFileTime;
  return true;
}

bool QmProductInformation::HasSameName(const QmProductInformation& other) const {
  return m_sName.CompareNoCase(other.m_sName.GetText()) == 0;
}

bool QmProductInformation::IsSameSource(const QmProductInformation& other, bool* changed) const {
  // This sets changed before the later tests run, so the flag may have been written although the
  // function returns false.
  if (!HasSamePath(other, changed)) return false;
  if (!HasSameName(other)) return false;
  // The factors must match exactly, with no tolerance.
  if (m_dFactorB != other.m_dFactorB || m_dFactorA != other.m_dFactorA) return false;
  return IsSameProduct(other, nullptr);
}

// Orders by format index first, then by path: index 1 with path z comes before index 2 with path
// a. Zero means equal in these two keys, not equal in content.
int QmProductInformation::Compare(const QmProductInformation& other) const {
  const int32_t a = GetFormatIndex();
  const int32_t b = other.GetFormatIndex();
  if (a < b) return -1;
  if (a > b) return 1;
  return m_oFilePath.Compare(other.m_oFilePath.GetText());
}

// Two strings that both report empty are equal without asking Compare. SameTexts passes this
// function to std::equal as its predicate.
bool QmProductInformation::IsSameText(const QmString& a, const QmString& b) {
  return (a.IsEmpty() && b.IsEmpty()) || a.Compare(b.GetText()) == 0;
}

namespace {
bool SameTexts(const std::vector<QmString>& a, const std::vector<QmString>& b) {
  // Given both ends, std::equal also compares the lengths. Order counts: a, b differs from b, a.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), &QmProductInformation::IsSameText);
}
bool SameEntry(const QmProductInformationEntry* a, const QmProductInformationEntry* b) {
  // Two null slots are equal, a null and an entry are not, and IsEqual is reached only with two
  // real entries.
  return a == b || (a != nullptr && b != nullptr && a->IsEqual(*b));
}
}  // namespace

bool QmProductInformation::HasSameBaseContent(const QmProductInformation& other) const {
  // Stricter than IsSameSource: the recorded time and size, the strings and the entries must agree
  // as well. The keyed settings are not looked at.
  return GetFormatIndex() == other.GetFormatIndex() && SameTexts(m_aStrings, other.m_aStrings) &&
         IsSameText(m_oFilePath, other.m_oFilePath) && IsSameText(m_sName, other.m_sName) &&
         SameTexts(m_aUniqueStrings, other.m_aUniqueStrings) &&
         std::equal(m_aEntries.begin(), m_aEntries.end(), other.m_aEntries.begin(), other.m_aEntries.end(),
                    SameEntry) &&
         m_dFactorA == other.m_dFactorA && m_dFactorB == other.m_dFactorB && m_uFileTime == other.m_uFileTime &&
         m_uFileSize == other.m_uFileSize && IsSameText(m_sThirdName, other.m_sThirdName) &&
         m_uLegacyValue == other.m_uLegacyValue;
}

// The record takes ownership. A null is stored as it is and skipped by Serialize and the copy
// constructor.
void QmProductInformation::AddEntry(QmProductInformationEntry* entry) { m_aEntries.push_back(entry); }

bool QmProductInformation::AddEntryUnique(QmProductInformationEntry* entry) {
  if (entry == nullptr) return false;
  // On false the record has not taken the entry over. If an equal one was found, the caller still
  // owns its own; if this very pointer was already in the list, it belongs to the record and must
  // not be deleted by the caller.
  for (auto it = m_aEntries.rbegin(); it != m_aEntries.rend(); ++it)
    if (*it != nullptr && (*it == entry || (*it)->IsEqual(*entry))) return false;
  m_aEntries.push_back(entry);
  return true;
}

// ---- generic material in the native stream ----------------------------------------------

namespace {
float Clamp01(double v) { return static_cast<float>(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v)); }
}  // namespace

// Returns 1 on success, or 0 with the stream marked corrupt. The material must be null on entry
// and is assigned only at the end, so a failed read leaves it null.
int ReadGenericMaterial(QmDeserialization& reader, QmCstPtr<QmMaterialGeneric>& material) {
  auto fail = [&reader]() {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  };
  if (material) return fail();
  // Rows are ambient, diffuse, emissive and specular, as in WriteGenericMaterial. The twelve
  // components are read before the colour table is touched, so a stream that ends among them adds
  // no colour.
  double colours[4][3];
  for (auto& colour : colours)
    for (double& component : colour)
      if (!reader.ReadDouble(&component)) return fail();
  int32_t indexes[4];
  QmRgbColors* table = SessionGraphicsTables().colours;
  for (int i = 0; i < 4; ++i) {
    // A first component of exactly -1.0 marks a colour that is not set. The value has an exact
    // binary form, so the equality test is reliable.
    if (colours[i][0] == -1.0) {
      indexes[i] = -1;
    } else if (table == nullptr) {
      // Without the session's colour table the colour cannot be kept.
      indexes[i] = -1;
    } else {
      // The index belongs to this session's table and may differ from the one the material had
      // when written. Components are clamped first: (0.5, 1.5, -0.5) is entered as (0.5, 1, 0).
      indexes[i] = static_cast<int32_t>(
          table->AddColor(Clamp01(colours[i][0]), Clamp01(colours[i][1]), Clamp01(colours[i][2])));
    }
  }
  double scalars[5];
  for (double& s : scalars)
    if (!reader.ReadDouble(&s)) return fail();
  // Created after the last read, so the early returns have nothing to free.
  auto* made = new QmMaterialGeneric;
  made->m_iAmbient = indexes[0];
  made->m_iDiffuse = indexes[1];
  made->m_iEmissive = indexes[2];
  made->m_iSpecular = indexes[3];
  made->m_fShininess = static_cast<float>(scalars[0]);
  made->m_fAmbientAlpha = static_cast<float>(scalars[1]);
  made->m_fDiffuseAlpha = static_cast<float>(scalars[2]);
  made->m_fEmissiveAlpha = static_cast<float>(scalars[3]);
  made->m_fSpecularAlpha = static_cast<float>(scalars[4]);
  material = made;
  return 1;
}

// A null material is written with the values of a default one, so the stream has the same
// seventeen numbers either way and reading it back yields a material, not null.
void WriteGenericMaterial(QmSerialization& writer, const QmCstPtr<QmMaterialGeneric>& material) {
  const QmMaterialGeneric defaults;
  const QmMaterialGeneric& m = material ? *material : defaults;
  const QmRgbColors* table = SessionGraphicsTables().colours;
  for (int32_t index : {m.m_iAmbient, m.m_iDiffuse, m.m_iEmissive, m.m_iSpecular}) {
    float rgb[3];
    // An unset index, a missing table and an index the table does not know end alike, as three
    // times -1.0, which the reader turns back into index -1.
    if (index < 0 || table == nullptr || !table->GetColor(static_cast<uint32_t>(index), rgb)) {
      for (int i = 0; i < 3; ++i) writer.WriteDouble(-1.0);
    } else {
      // Widening a float to double is exact, so the reader's cast back to float returns the same
      // value.
      for (float c : rgb) writer.WriteDouble(static_cast<double>(c));
    }
  }
  // The order must match the scalars array in ReadGenericMaterial, which assigns by position.
  for (float s : {m.m_fShininess, m.m_fAmbientAlpha, m.m_fDiffuseAlpha, m.m_fEmissiveAlpha, m.m_fSpecularAlpha})
    writer.WriteDouble(static_cast<double>(s));
}
