/*
 * Stores a line's colour or material, dash pattern, width and transparency, and resolves the
 * stored indices through tables of the global session. Construction registers the dash pattern in
 * the session and keeps only its index, so a style's meaning depends on the session it is read in.
 * Getters differ when a lookup fails: some fall back to 0, -1 or a default colour, others end in
 * ThrowStrongAssertFailed. The free functions at the end go the other way, registering a material
 * first and then a style that refers to it.
 */
#include "graphic/QmCategory1LineStyle.h"

#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmLinePatterns.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmStandardLinePatternDashes.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

QM_CHECK_IDENTITY(QmCategory1LineStyle, QmPRCBase);

namespace {

// Without a session the pattern is stored nowhere and the style gets index 0.
uint32_t AddSessionLinePattern(const QmLinePattern& pattern) {
  QmStepSession* session = GetGlobalSession();
  return session != nullptr ? FindOrAddLinePattern(session->m_oLinePatterns, pattern) : 0;
}

// Shared by both constructors so that each member gets a value whichever way the pattern was
// given. The index is a material or a colour index depending on isMaterial.
void InitStyle(QmCategory1LineStyle& style, uint32_t index, bool isMaterial, uint32_t pattern, float width,
               uint8_t transparency, bool transparencyDefined) {
  if (isMaterial)
    style.SetMaterialIndex(static_cast<int32_t>(index));
  else
    style.SetRgbColorIndex(index);
  style.SetLinePatternIndex(pattern);
  style.m_fWidth = width;
  style.m_ucTransparency = transparency;
  std::memset(style.m_aucAdditional, 0, sizeof(style.m_aucAdditional));
  // The transparency bit shares the pattern word with the index, so the flag is set after the
  // index is stored.
  style.SetTransparencyDefined(transparencyDefined);
}

}  // namespace

QmCategory1LineStyle::QmCategory1LineStyle(uint32_t index, bool isMaterial, const QmTArray<float>& dashes,
                                           float width, uint8_t transparency, bool transparencyDefined) {
  // The dashes are wrapped in a pattern whose other members keep their defaults, then take the
  // same path as the constructor below.
  QmLinePattern pattern;
  pattern.m_afLengths = dashes;
  InitStyle(*this, index, isMaterial, AddSessionLinePattern(pattern), width, transparency, transparencyDefined);
}

QmCategory1LineStyle::QmCategory1LineStyle(uint32_t index, bool isMaterial, const QmLinePattern& pattern,
                                           float width, uint8_t transparency, bool transparencyDefined) {
  InitStyle(*this, index, isMaterial, AddSessionLinePattern(pattern), width, transparency, transparencyDefined);
}

QmCategory1LineStyle::~QmCategory1LineStyle() = default;

// Copies the stored words as they are, with no check against the session's tables.
QmCategory1LineStyle& QmCategory1LineStyle::operator=(const QmCategory1LineStyle& other) {
  if (this == &other) return *this;
  QmPRCBase::operator=(other);
  m_fWidth = other.m_fWidth;
  m_uiPattern = other.m_uiPattern;
  m_uiColourOrMaterial = other.m_uiColourOrMaterial;
  m_ucTransparency = other.m_ucTransparency;
  std::memcpy(m_aucAdditional, other.m_aucAdditional, sizeof(m_aucAdditional));
  return *this;
}

// Compares stored values, not what they resolve to: a style naming a colour directly differs from
// one whose material has that same colour. Widths must be exactly equal, and a NaN width matches
// only when both sides are the same object.
bool QmCategory1LineStyle::IsSameContent(const QmCategory1LineStyle& other) const {
  if (this == &other) return true;
  return m_fWidth == other.m_fWidth && m_uiPattern == other.m_uiPattern &&
         m_uiColourOrMaterial == other.m_uiColourOrMaterial && m_ucTransparency == other.m_ucTransparency &&
         std::memcmp(m_aucAdditional, other.m_aucAdditional, sizeof(m_aucAdditional)) == 0;
}

bool QmCategory1LineStyle::operator==(const QmCategory1LineStyle& other) const {
  if (this == &other) return true;
  // Equality also needs the base parts to agree; IsSameContent leaves them out.
  return QmPRCBase::operator==(other) && IsSameContent(other);
}

// Splits the style in two: the drawing values go to content, and the base identity goes to record,
// tied to the given file structure. The base part of content is not touched here.
void QmCategory1LineStyle::ExtractIdentity(const uint32_t fileStructureId[4], QmCategory1LineStyle& content,
                                           QmPRCBaseWithFileStructure& record) const {
  content.m_fWidth = m_fWidth;
  content.m_uiPattern = m_uiPattern;
  content.m_uiColourOrMaterial = m_uiColourOrMaterial;
  content.m_ucTransparency = m_ucTransparency;
  std::memcpy(content.m_aucAdditional, m_aucAdditional, sizeof(m_aucAdditional));
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
}

// ---- pattern word ------------------------------------------------------------------

uint32_t QmCategory1LineStyle::GetLinePatternIndex() const {
  // For a VPicture the pattern word is not read as a line pattern index, so 0 is answered.
  if (IsVPicture()) return 0;
  // The transparency bit is masked off first, or a style with it set would seem far out of range.
  const uint32_t index = m_uiPattern & ~kQmLineStyleTransparencyBit;
  // Without a session nothing tells the valid range: the index as stored.
  const QmStepSession* session = GetGlobalSession();
  // An index past the end falls back to pattern 0: with 8 patterns in the table, a stored 9 reads
  // as 0.
  if (session != nullptr && index >= session->m_oLinePatterns.GetCount()) return 0;
  return index;
}

uint32_t QmCategory1LineStyle::GetStandardLinePatternIndex() const {
  const uint32_t index = GetLinePatternIndex();
  // The count itself means that the pattern is not a standard one. A stale index has already
  // become 0 by now, so it reports as standard pattern 0.
  return index < kQmDefaultLinePatternCount ? index : kQmDefaultLinePatternCount;
}

const QmLinePattern& QmCategory1LineStyle::GetLinePattern() const {
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr) ThrowStrongAssertFailed();
  // GetLinePatternIndex has replaced an index past the end by 0, so GetAt receives a valid one
  // whenever the table has entries.
  return session->m_oLinePatterns.GetAt(GetLinePatternIndex());
}

void QmCategory1LineStyle::GetLinePatternInContext(QmLinePattern& out, const uint32_t fileStructureId[4]) const {
  const QmStepSession* session = GetGlobalSession();
  if (session == nullptr) ThrowStrongAssertFailed();
  session->m_oLinePatterns.GetLinePattern(out, GetLinePatternIndex(), fileStructureId);
}

// Recognises a standard pattern by its dash lengths rather than its index, so a pattern added
// separately with identical lengths gets the same code. 0 covers no session, a VPicture, an empty
// table and no match.
int32_t QmCategory1LineStyle::GetStandardLinePatternCode() const {
  const QmStepSession* session = GetGlobalSession();
  // An index past the end has already become 0, so the count test catches just the empty table.
  if (session == nullptr || IsVPicture() || GetLinePatternIndex() >= session->m_oLinePatterns.GetCount()) return 0;
  const QmTArray<float>& lengths = session->m_oLinePatterns.GetAt(GetLinePatternIndex()).m_afLengths;
  // The first match wins. The code is not the pattern number: the lengths of pattern 6 give code
  // 2, those of pattern 3 give 4.
  static constexpr struct {
    uint32_t pattern;
    int32_t code;
  } kOrder[] = {{0, 1}, {5, 5}, {6, 2}, {3, 4}, {4, 3}};
  QmTArray<float> dashes;
  for (const auto& entry : kOrder) {
    GetDefaultLinePatternLengths(entry.pattern, dashes);
    // Equal counts are required before comparing, since the loop below indexes both arrays by the
    // count of one.
    if (dashes.GetCount() != lengths.GetCount()) continue;
    bool same = true;
    // Lengths are compared exactly, so a slightly rounded dash is not recognised.
    for (uint32_t i = 0; same && i < dashes.GetCount(); ++i) same = dashes.GetData()[i] == lengths.GetData()[i];
    if (same) return entry.code;
  }
  return 0;
}

// ---- colour word --------------------------------------------------------------------

void QmCategory1LineStyle::GetMaterial(QmCstPtr<QmMaterial>& out) const {
  const QmStepSession* session = GetGlobalSession();
  const int32_t index = GetMaterialIndex();
  // A missing material is an error here, unlike in the colour getters, which answer with a
  // fallback.
  if (session == nullptr || index < 0 || static_cast<uint32_t>(index) >= session->m_oMaterials.GetCount())
    ThrowStrongAssertFailed();
  out = session->m_oMaterials.GetAt(static_cast<uint32_t>(index));
}

void QmCategory1LineStyle::GetMaterialInContext(QmCstPtr<QmMaterial>& out, const uint32_t fileStructureId[4]) const {
  const QmStepSession* session = GetGlobalSession();
  const int32_t index = GetMaterialIndex();
  // The index is not compared with the session's material count here; it goes to GetMaterial
  // together with the file structure.
  if (session == nullptr || index < 0) ThrowStrongAssertFailed();
  session->m_oMaterials.GetMaterial(out, static_cast<uint32_t>(index), fileStructureId);
}

int32_t QmCategory1LineStyle::GetRgbColorIndex() const {
  // Tested before the word is split, so that the no-colour value is not taken for an index.
  if (m_uiColourOrMaterial == kQmNoColourOrMaterial) return -1;
  if (!IsMaterial()) return static_cast<int32_t>(m_uiColourOrMaterial);
  const QmStepSession* session = GetGlobalSession();
  // The top bit is dropped to leave the table index: 0x80000003 gives material 3.
  const uint32_t index = m_uiColourOrMaterial & 0x7FFFFFFFu;
  if (session == nullptr || index >= session->m_oMaterials.GetCount()) return -1;
  const QmMaterial* material = session->m_oMaterials.GetAt(index);
  // The material names the colour in turn, and its answer is passed on unchanged.
  return material != nullptr ? material->GetRgbColorIndex() : -1;
}

void QmCategory1LineStyle::GetRgbColor(QmRgbColor& out) const {
  const QmStepSession* session = GetGlobalSession();
  const int32_t index = GetRgbColorIndex();
  // Any failed step, from a missing session to a material without a colour, ends in a
  // default-constructed colour.
  out = (session != nullptr && index >= 0) ? session->m_oColors.GetRgbColor(static_cast<uint32_t>(index))
                                           : QmRgbColor();
}

uint32_t QmCategory1LineStyle::GetColorCode() const {
  // Checked separately because GetRgbColor would hand back its default colour, whose code could
  // not be told from a real one.
  if (GetRgbColorIndex() == -1) return 0;
  QmRgbColor colour;
  GetRgbColor(colour);
  return colour.GetColorCode();
}

// ---- styles from material values --------------------------------------------------------

uint32_t AddMaterialLineStyle(uint32_t& materialIndex, const QmRgbColor& ambient, const QmRgbColor& diffuse,
                              const QmRgbColor& emissive, const QmRgbColor& specular, float shininess,
                              float ambientAlpha, float diffuseAlpha, float emissiveAlpha, float specularAlpha,
                              const QmString& name) {
  // Set before the session test, so the caller gets a defined value even when nothing is added and
  // 0xFFFF is returned.
  materialIndex = 0xFFFFFFFFu;
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return 0xFFFFu;
  // The material comes first because the style below stores its index.
  materialIndex = AddGenericMaterial(ambient, diffuse, emissive, specular, shininess, ambientAlpha, diffuseAlpha,
                                     emissiveAlpha, specularAlpha, name);
  QmTArray<float> continuous;
  GetDefaultLinePatternLengths(0, continuous);
  // An alpha outside [0, 1] (or NaN) is taken at its nearest bound (0 for
  // NaN) so that the transparency byte stays defined.
  float alpha = ambientAlpha >= 0.0f ? ambientAlpha : 0.0f;
  if (alpha > 1.0f) alpha = 1.0f;
  // Only the ambient alpha sets the style's transparency; the others reach the material alone. The
  // product is truncated, so 0.5 gives 127.5 and is stored as 127, while 1 gives 255.
  const QmCategory1LineStyle style(materialIndex, true, continuous, 0.1f,
                                   static_cast<uint8_t>(static_cast<int32_t>(alpha * 255.0f)), true);
  return session->m_oLineStyles.AddLineStyle(style);
}

uint32_t AddMaterialLineStyleIndex(const QmRgbColor& ambient, const QmRgbColor& diffuse, const QmRgbColor& emissive,
                                   const QmRgbColor& specular, float shininess, float ambientAlpha, float diffuseAlpha,
                                   float emissiveAlpha, float specularAlpha, const QmString& name) {
  // Receives the material index, which this form does not report.
  uint32_t materialIndex = 0;
  return AddMaterialLineStyle(materialIndex, ambient, diffuse, emissive, specular, shininess, ambientAlpha,
                              diffuseAlpha, emissiveAlpha, specularAlpha, name);
}
