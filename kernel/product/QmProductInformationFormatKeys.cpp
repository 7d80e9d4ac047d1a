// The unit and tolerance keys (1, 2, 4, 8, 16, 32) of the format records
// that answer them, and their rules of what makes two records the same
// product.
//
// Each record describes its answers in one KeyAnswers: a value per key,
// the keys it knows (GetDoubleValueOrDefault), the keys GetDoubleValue
// gives, and the mask HasValue and GetDefinedKeys report. The two sets
// differ only for JT records, whose stored mask says which keys were read.
#include <string_view>

#include "base/MessageCatalogue.h"
#include "base/QmStringView.h"
#include "base/TPrintFunctions.h"
#include "product/QmProductInformationFormats.h"

namespace {

constexpr uint32_t kKeyCount = 6;

struct KeyAnswers {
  double values[kKeyCount] = {};  // keys 1, 2, 4, 8, 16, 32
  uint32_t known = 0;
  uint32_t given = 0;
  uint32_t mask = 0;
};

// The slot of a single key bit among 1..32; -1 for anything else.
int SlotOf(uint32_t key) {
  for (uint32_t i = 0; i < kKeyCount; ++i)
    if (key == (1u << i)) return static_cast<int>(i);
  return -1;
}

bool Answer(const KeyAnswers& a, uint32_t set, uint32_t key, double& out) {
  const int slot = SlotOf(key);
  if (slot < 0 || (set & key) == 0) return false;
  out = a.values[slot];
  return true;
}

// A record of the same format that is not the generic record.
bool SameFormat(const QmProductInformation& self, const QmProductInformation& other) {
  return !other.IsGeneric() && other.GetFormatIndex() == self.GetFormatIndex();
}

// Constant answers of the records without a unit of their own: keys 1 and
// 2 0.1, 4 and 8 1.0, 16 0.001, 32 100000; keys 4, 16 and 32 given.
KeyAnswers FixedMillimetreAnswers() {
  KeyAnswers a;
  const double values[kKeyCount] = {0.1, 0.1, 1.0, 1.0, 0.001, 100000.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 63;
  a.given = a.mask = 52;
  return a;
}

// The answers of a record with a unit and the defaults of a metre-based
// model: 1 and 2 0.001, 4 the unit, 8 1.0, 16 1e-5, 32 10000; key 4 given.
KeyAnswers UnitAnswers(double unit) {
  KeyAnswers a;
  const double values[kKeyCount] = {0.001, 0.001, unit, 1.0, 1e-5, 10000.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 63;
  a.given = a.mask = 4;
  return a;
}

KeyAnswers AnswersOf(const QmProductInformation3dxmlcorvel&) { return FixedMillimetreAnswers(); }
KeyAnswers AnswersOf(const QmProductInformationCgrcorvel&) { return FixedMillimetreAnswers(); }
KeyAnswers AnswersOf(const QmProductInformationSecorvel& r) { return UnitAnswers(r.m_dScale); }

// The JT unit is in m_dScale and the keys read in m_usFlags; keys 16 and
// 32 follow from the unit and are always given.
KeyAnswers AnswersOf(const QmProductInformationJTcorvel& r) {
  KeyAnswers a;
  const double u = r.m_dScale;
  const double values[kKeyCount] = {u * 0.1, 0.1, u, 1.0, u * 0.001, u * 100000.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 63;
  a.given = (r.m_usFlags & 4u) | 16u | 32u;
  a.mask = r.m_usFlags;
  return a;
}

KeyAnswers AnswersOf(const QmProductInformationStepcorvel& r) {
  KeyAnswers a;
  const double t = r.m_dTolerance;
  const double values[kKeyCount] = {t, 1e-6, r.m_dScale, 1.0, t, 10000.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 63;
  a.given = a.mask = 1u | 4u | 16u;
  return a;
}

// The V5 keys follow the unit, and only while it is known.
KeyAnswers AnswersOf(const QmProductInformationCv5corvel& r) {
  KeyAnswers a;
  if (!r.m_bUnitKnown) return a;
  const double u = r.m_dUnit;
  const double values[kKeyCount] = {u * 0.1, 0.1, u, 1.0, u * 0.001, u * 100000.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 63;
  a.given = a.mask = 4u | 16u | 32u;
  return a;
}

// Xvl records give no key, and know no key 32.
KeyAnswers AnswersOf(const QmProductInformationXvlcorvel&) {
  KeyAnswers a;
  const double values[kKeyCount] = {0.001, 1e-5, 1.0, 1.0, 1e-5, 0.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 31;
  return a;
}

// Ideas records give keys 1 and 4 of their fixed unit.
KeyAnswers AnswersOf(const QmProductInformationIdeascorvel&) {
  KeyAnswers a;
  const double values[kKeyCount] = {1e-5, 1e-5, 1000.0, 1.0, 1e-7, 10000.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 63;
  a.given = a.mask = 1u | 4u;
  return a;
}

// The Inventor unit is kept in m_dTolerance.
KeyAnswers AnswersOf(const QmProductInformationInvcorvel& r) { return UnitAnswers(r.m_dTolerance); }
KeyAnswers AnswersOf(const QmProductInformationUgcorvel& r) { return UnitAnswers(r.m_dScale); }

// Sd records know the defaults of a metre-based model and report key 4 in
// their mask, but give no key.
KeyAnswers AnswersOf(const QmProductInformationSdcorvel&) {
  KeyAnswers a = UnitAnswers(1.0);
  a.given = 0;
  return a;
}

// U3d records know only key 4, and give it while their unit is defined;
// their mask also holds the path key 128.
// Cat records keep all six settings; key 2 is known but not given.
KeyAnswers AnswersOf(const QmProductInformationCatcorvel& r) {
  KeyAnswers a;
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = r.m_adSettings[i];
  a.known = 63;
  a.given = 1u | 4u | 8u | 16u | 32u;
  a.mask = a.given | kQmProductKeyFilePath;
  return a;
}

// ProE records give their tolerance (key 1), their unit (4) and a
// hundredth of the tolerance (16), and know no other key.
KeyAnswers AnswersOf(const QmProductInformationProecorvel& r) {
  KeyAnswers a;
  a.values[0] = r.m_dTolerance;
  a.values[2] = r.m_dUnit;
  a.values[4] = r.m_dTolerance / 100.0;
  a.known = a.given = 1u | 4u | 16u;
  a.mask = a.given | kQmProductKeyFilePath;
  return a;
}

KeyAnswers AnswersOf(const QmProductInformationTopcorvel& r) { return UnitAnswers(r.m_dUnit); }

// The Slw unit is that of the additional information; -1 stands for no
// unit, which gives no key 4 and defaults to 1.0.
KeyAnswers AnswersOf(const QmProductInformationSlwcorvel& r) {
  constexpr double kNoUnit = -1.0;
  const double unit = r.m_oAdditional.m_dScale;
  KeyAnswers a;
  const double values[kKeyCount] = {1e-5, 1e-5, unit == kNoUnit ? 1.0 : unit, 1.0, 1e-7, 10000.0};
  for (uint32_t i = 0; i < kKeyCount; ++i) a.values[i] = values[i];
  a.known = 63;
  a.mask = 4u | 16u | 32u;
  a.given = unit == kNoUnit ? (16u | 32u) : a.mask;
  return a;
}

KeyAnswers AnswersOf(const QmProductInformationU3dcorvel& r) {
  KeyAnswers a;
  a.values[2] = r.m_dUnit;
  a.known = 4;
  a.given = r.m_bUnitUndefined ? 0u : 4u;
  a.mask = a.given | kQmProductKeyFilePath;
  return a;
}

bool TextsEqual(const QmString& a, const QmString& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
  return std::u16string_view(a.GetText()) == std::u16string_view(b.GetText());
}

// Equal ignoring case; the null text is the empty text.
bool TextsEqualNoCase(const QmString& a, const QmString& b) {
  if (QmStringView(a).empty() || QmStringView(b).empty()) return QmStringView(a).empty() == QmStringView(b).empty();
  return a.CompareNoCase(b.GetText()) == 0;
}

}  // namespace

#define QM_FORMAT_KEY_ANSWERS(Class)                                                                       \
  bool Class::GetDoubleValue(uint32_t key, double& out) const {                                            \
    const KeyAnswers a = AnswersOf(*this);                                                                 \
    return Answer(a, a.given, key, out);                                                                   \
  }                                                                                                        \
  bool Class::HasValue(uint32_t key) const { return key != 0 && (AnswersOf(*this).mask & key) == key; } \
  uint32_t Class::GetDefinedKeys() const { return AnswersOf(*this).mask; }                                 \
  bool Class::GetDoubleValueOrDefault(uint32_t key, double& out) const {                                   \
    const KeyAnswers a = AnswersOf(*this);                                                                 \
    return Answer(a, a.known, key, out);                                                                   \
  }

QM_FORMAT_KEY_ANSWERS(QmProductInformation3dxmlcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationCgrcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationCv5corvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationJTcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationSecorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationStepcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationXvlcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationIdeascorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationInvcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationSdcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationU3dcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationUgcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationCatcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationProecorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationTopcorvel)
QM_FORMAT_KEY_ANSWERS(QmProductInformationSlwcorvel)

#undef QM_FORMAT_KEY_ANSWERS

// Text key 128: the file path, while it is not empty.
#define QM_FORMAT_PATH_KEY(Class)                                             \
  bool Class::GetStringValue(uint32_t key, QmString& out) const {             \
    if (key != kQmProductKeyFilePath || QmStringView(GetFilePath()).empty()) return false; \
    out = GetFilePath();                                                      \
    return true;                                                              \
  }

QM_FORMAT_PATH_KEY(QmProductInformation3dxmlcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationCatcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationCgrcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationCv5corvel)
QM_FORMAT_PATH_KEY(QmProductInformationIdeascorvel)
QM_FORMAT_PATH_KEY(QmProductInformationInvcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationJTcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationProecorvel)
QM_FORMAT_PATH_KEY(QmProductInformationSdcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationSecorvel)
QM_FORMAT_PATH_KEY(QmProductInformationTopcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationU3dcorvel)
QM_FORMAT_PATH_KEY(QmProductInformationUgcorvel)

#undef QM_FORMAT_PATH_KEY

// Two 3dxml records are the same product when their numbers are equal.
bool QmProductInformation3dxmlcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other) &&
         static_cast<const QmProductInformation3dxmlcorvel&>(other).m_uiValue == m_uiValue;
}

// Cgr, JT and Se records carry nothing that tells their products apart.
bool QmProductInformationCgrcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other);
}
bool QmProductInformationJTcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other);
}
bool QmProductInformationSecorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other);
}

// Step records are the same product when their codes are equal.
bool QmProductInformationStepcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other) && static_cast<const QmProductInformationStepcorvel&>(other).m_uiValue == m_uiValue;
}

// Xvl records are the same product when their texts are equal, exactly.
bool QmProductInformationXvlcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other) && TextsEqual(static_cast<const QmProductInformationXvlcorvel&>(other).m_oText, m_oText);
}

// V5 records are the same product when their identity words and their
// identifiers are equal.
bool QmProductInformationCv5corvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationCv5corvel&>(other);
  if (theirs.m_uiOccurrenceNumber != m_uiOccurrenceNumber || theirs.m_uiIdentityWord != m_uiIdentityWord) return false;
  for (int i = 0; i < 4; ++i)
    if (theirs.m_auiIdentifier[i] != m_auiIdentifier[i]) return false;
  return true;
}

bool QmProductInformationCv5corvel::IsFileTimeAtLeast(const QmProductInformation& other) const {
  if (!SameFormat(*this, other)) return true;
  const auto& theirs = static_cast<const QmProductInformationCv5corvel&>(other);
  if (theirs.m_iVersion != m_iVersion) return m_iVersion > theirs.m_iVersion;
  return m_iRelease >= theirs.m_iRelease;
}

bool QmProductInformationCv5corvel::HasDocumentIdentifier() const {
  uint32_t sum = 0;
  for (uint32_t word : m_auiIdentifier) sum += word;
  return sum != 0;
}

void QmProductInformationCv5corvel::PrintSpecificOptions() const {
  if (g_PrintFunctions.m_message == nullptr) return;
  if (m_bUnitKnown) {
    g_PrintFunctions.m_message(LookUpMessageFormat(u"RCV5:6", u"Model dimension         : %lf\n"), m_dUnit * 100000.0);
    g_PrintFunctions.m_message(LookUpMessageFormat(u"RCV5:8", u"3d granularity          : %lf\n"), m_dUnit * 0.001);
  }
  if (QmStringView(m_oStandardText) != u"UNDEF")
    g_PrintFunctions.m_message(LookUpMessageFormat(u"RCV5:10", u"Tolerancing standard    : %s\n"),
                               QmStringTextOrEmpty(m_oStandardText));
  if (m_bUnitKnown) g_PrintFunctions.m_message(u"\n");
}

// U3d, Ideas, Inventor, Sd and Ug records.

QmProductInformationU3dcorvel::QmProductInformationU3dcorvel(const QmProductInformationGeneric& generic)
    : QmProductInformation(generic), m_bUnitUndefined(!generic.HasValue(4)) {}

bool QmProductInformationU3dcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other);
}

// Ideas records are the same product when their second and third values
// and the second number of their additional information are equal, and
// their first values in the low 31 bits.
bool QmProductInformationIdeascorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationIdeascorvel&>(other);
  return theirs.m_auiValues[1] == m_auiValues[1] && theirs.m_auiValues[2] == m_auiValues[2] &&
         theirs.m_oAdditionalInfo.m_aiValues[1] == m_oAdditionalInfo.m_aiValues[1] &&
         ((theirs.m_auiValues[0] ^ m_auiValues[0]) & 0x7FFFFFFFu) == 0;
}

int QmProductInformationIdeascorvel::Compare(const QmProductInformation& other) const {
  if (&other == this) return 0;
  const int base = QmProductInformation::Compare(other);
  if (base != 0 || !SameFormat(*this, other)) return base;
  const auto& theirs = static_cast<const QmProductInformationIdeascorvel&>(other);
  if (m_auiValues[1] != theirs.m_auiValues[1]) return m_auiValues[1] < theirs.m_auiValues[1] ? -1 : 1;
  const int32_t mine = m_oAdditionalInfo.m_aiValues[1];
  const int32_t their = theirs.m_oAdditionalInfo.m_aiValues[1];
  return mine == their ? 0 : (mine < their ? -1 : 1);
}

// Inventor records are the same product when their identifiers, both
// index lists (in order), kinds and values are equal.
bool QmProductInformationInvcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationInvcorvel&>(other);
  const auto sameList = [](const QmTArray<int>& a, const QmTArray<int>& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (uint32_t i = 0; i < a.GetCount(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  };
  for (int i = 0; i < 16; ++i)
    if (theirs.m_aucIdentifier[i] != m_aucIdentifier[i]) return false;
  return sameList(theirs.m_aSecondIndexes, m_aSecondIndexes) && sameList(theirs.m_aFirstIndexes, m_aFirstIndexes) &&
         theirs.m_ucKind == m_ucKind && theirs.m_uiValue == m_uiValue;
}

// Sd records are the same product when their values and their four
// numbers are equal.
bool QmProductInformationSdcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationSdcorvel&>(other);
  for (int i = 0; i < 4; ++i)
    if (theirs.m_aiNumbers[i] != m_aiNumbers[i]) return false;
  return theirs.m_uiValue == m_uiValue;
}

// Cat records are the same product when their version and both values are
// equal; when both values of this record are set, their six texts must
// also be equal, ignoring case.
bool QmProductInformationCatcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationCatcorvel&>(other);
  if (theirs.m_iVersion != m_iVersion || theirs.m_uiValue0 != m_uiValue0 || theirs.m_uiValue1 != m_uiValue1)
    return false;
  if (m_uiValue0 == 0 || m_uiValue1 == 0) return true;
  for (int i = 0; i < 6; ++i)
    if (!TextsEqualNoCase(m_aoTexts[i], theirs.m_aoTexts[i])) return false;
  return true;
}

// ProE records are the same product when their model names are equal,
// ignoring case, and their file kinds too.
bool QmProductInformationProecorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationProecorvel&>(other);
  return theirs.m_iFileKind == m_iFileKind && TextsEqualNoCase(theirs.m_oModelName, m_oModelName);
}

// Pdf records are the same product when their three numbers are equal and
// their texts too, ignoring case.
bool QmProductInformationPdfcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationPdfcorvel&>(other);
  for (int i = 0; i < 3; ++i)
    if (theirs.m_aiNumbers[i] != m_aiNumbers[i]) return false;
  return TextsEqualNoCase(theirs.m_oText, m_oText);
}

// Top records carry nothing that tells their products apart.
bool QmProductInformationTopcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  return SameFormat(*this, other);
}

// Slw records are the same product when their additional information (its
// three texts exactly, its value and its unit) and their configurations
// (values and names, exactly, in order) are equal.
bool QmProductInformationSlwcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationSlwcorvel&>(other);
  const QmAdditionalProductInformationSlwcorvel& a = m_oAdditional;
  const QmAdditionalProductInformationSlwcorvel& b = theirs.m_oAdditional;
  if (!TextsEqual(a.m_oConfiguration, b.m_oConfiguration) || !TextsEqual(a.m_oDisplayState, b.m_oDisplayState) ||
      !TextsEqual(a.m_oMaterial, b.m_oMaterial) || a.m_uiValue != b.m_uiValue || a.m_dScale != b.m_dScale)
    return false;
  if (m_aConfigurations.size() != theirs.m_aConfigurations.size()) return false;
  for (std::size_t i = 0; i < m_aConfigurations.size(); ++i) {
    if (m_aConfigurations[i].m_uiValue != theirs.m_aConfigurations[i].m_uiValue ||
        !TextsEqual(m_aConfigurations[i].m_oName, theirs.m_aConfigurations[i].m_oName))
      return false;
  }
  return true;
}

// The Ug lists of a text.
namespace {
bool FindList(const std::map<TString, std::vector<int32_t>>& table, const QmString& text, std::vector<int32_t>& list) {
  if (QmStringView(text).empty()) return false;
  const auto found = table.find(TString(text.GetText()));
  if (found == table.end()) return false;
  list = found->second;
  return true;
}
}  // namespace

bool QmProductInformationUgcorvel::FindInFirstLists(const QmString& text, std::vector<int32_t>& list) const {
  return FindList(m_oFirstLists, text, list);
}
bool QmProductInformationUgcorvel::FindInSecondLists(const QmString& text, std::vector<int32_t>& list) const {
  return FindList(m_oSecondLists, text, list);
}

// Ug records are the same product when their first two texts are equal,
// ignoring case.
bool QmProductInformationUgcorvel::IsSameProduct(const QmProductInformation& other, const void*) const {
  if (!SameFormat(*this, other)) return false;
  const auto& theirs = static_cast<const QmProductInformationUgcorvel&>(other);
  return TextsEqualNoCase(m_oTexts[0], theirs.m_oTexts[0]) && TextsEqualNoCase(m_oTexts[1], theirs.m_oTexts[1]);
}

bool QmProductInformationJTcorvel::IsFileTimeAtLeast(const QmProductInformation& other) const {
  if (!SameFormat(*this, other)) return true;
  return TextsEqualNoCase(GetFilePath(), other.GetFilePath());
}
