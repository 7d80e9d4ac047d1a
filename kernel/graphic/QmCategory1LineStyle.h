#pragma once
// QmCategory1LineStyle: a line style: a colour or material, a line
// pattern or vector picture, a width, a transparency and three additional
// bytes. Type id 1001601, PRC type 701.
//
// The pattern word: bits 0 to 29 an index, bit 30 set when the index names
// a vector picture instead of a line pattern, bit 31 set when the
// transparency is defined. The colour word: 0xFFFFFFFF no colour; bit 31
// set: bits 0 to 30 a material index; bit 31 clear: a colour index (the
// red index in the session's colour table).
//
// The indices are meaningful against the global session's tables; the
// readers that resolve them (pattern, material, colour) answer their
// fall-backs when there is no session.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmRgbColor.h"

class QmLinePattern;
class QmMaterial;

inline constexpr uint32_t kQmNoColourOrMaterial = 0xFFFFFFFFu;
inline constexpr uint32_t kQmLineStyleVPictureBit = 0x40000000u;
inline constexpr uint32_t kQmLineStyleTransparencyBit = 0x80000000u;
inline constexpr uint32_t kQmLineStyleIndexMask = 0x3FFFFFFFu;
inline constexpr uint32_t kQmLineStyleMaterialBit = 0x80000000u;

class QM_KERNEL_API QmCategory1LineStyle : public QmPRCBase {
  QM_IDENTITY(QmCategory1LineStyle)

 public:
  // Width 0.1, continuous pattern 0, no colour, opaque.
  QmCategory1LineStyle() = default;
  // A colour (isMaterial false) or material index; the dashes become a
  // line pattern (phase 0, not real lengths, no name) found or added in the
  // session's line patterns (pattern 0 without a session); width and
  // transparency stored, additional bytes 0, then the transparency defined
  // as given.
  QmCategory1LineStyle(uint32_t index, bool isMaterial, const QmTArray<float>& dashes, float width,
                       uint8_t transparency, bool transparencyDefined);
  QmCategory1LineStyle(uint32_t index, bool isMaterial, const QmLinePattern& pattern, float width,
                       uint8_t transparency, bool transparencyDefined);
  QmCategory1LineStyle(const QmCategory1LineStyle&) = default;
  // The QmPRCBase assignment, then width, pattern word, colour-or-material
  // index, transparency and the additional bytes.
  QmCategory1LineStyle& operator=(const QmCategory1LineStyle& other);
  ~QmCategory1LineStyle() override;

  // The QmPRCBase part and the same content.
  bool operator==(const QmCategory1LineStyle& other) const;
  bool operator!=(const QmCategory1LineStyle& other) const { return !(*this == other); }
  // The same object, or width (exactly), both words and the four bytes
  // equal; the identity is not compared.
  bool IsSameContent(const QmCategory1LineStyle& other) const;
  // Copies the content into content (which keeps its own identity), and
  // this style's identity with the file structure into record.
  void ExtractIdentity(const uint32_t fileStructureId[4], QmCategory1LineStyle& content,
                       QmPRCBaseWithFileStructure& record) const;

  // ---- pattern word ----------------------------------------------------------
  bool IsVPicture() const { return (m_uiPattern & kQmLineStyleVPictureBit) != 0; }
  // The line-pattern index: 0 when the style names a vector picture, or
  // when the index is not below the session's line-pattern count.
  uint32_t GetLinePatternIndex() const;
  // GetLinePatternIndex clamped to at most 10 (0 to 9 the default
  // patterns, 10 any other).
  uint32_t GetStandardLinePatternIndex() const;
  // Keeps the transparency bit, clears the vector-picture bit.
  void SetLinePatternIndex(uint32_t index) {
    m_uiPattern = (m_uiPattern & kQmLineStyleTransparencyBit) | (index & ~kQmLineStyleTransparencyBit &
                                                                 ~kQmLineStyleVPictureBit);
  }
  // The vector-picture index; 0 when the style names a line pattern.
  uint32_t GetVPictureIndex() const { return IsVPicture() ? (m_uiPattern & kQmLineStyleIndexMask) : 0; }
  // Sets the vector-picture bit, keeps the transparency bit.
  void SetVPictureIndex(uint32_t index) {
    m_uiPattern = (m_uiPattern & kQmLineStyleTransparencyBit) | kQmLineStyleVPictureBit |
                  (index & kQmLineStyleIndexMask);
  }
  // The session's pattern at GetLinePatternIndex; without a session, or
  // for an index not below the count, ThrowStrongAssertFailed.
  const QmLinePattern& GetLinePattern() const;
  // A copy of that pattern carrying the identity recorded for the file
  // structure.
  void GetLinePatternInContext(QmLinePattern& out, const uint32_t fileStructureId[4]) const;
  // The code of a default pattern: 1 continuous (pattern 0), 5 pattern 5,
  // 2 pattern 6, 4 pattern 3, 3 pattern 4; 0 for any other dashes.
  int32_t GetStandardLinePatternCode() const;

  bool IsTransparencyDefined() const { return (m_uiPattern & kQmLineStyleTransparencyBit) != 0; }
  void SetTransparencyDefined(bool defined) {
    m_uiPattern = defined ? (m_uiPattern | kQmLineStyleTransparencyBit) : (m_uiPattern & ~kQmLineStyleTransparencyBit);
  }
  uint8_t GetTransparency() const { return m_ucTransparency; }
  // Stores the value; defined unless 255 (255 leaves the flag as it was).
  void SetTransparency(uint8_t transparency) {
    m_ucTransparency = transparency;
    if (transparency != 255) SetTransparencyDefined(true);
  }
  uint8_t GetAdditional2() const { return m_aucAdditional[1]; }
  void SetAdditional2(uint8_t value) { m_aucAdditional[1] = value; }

  // ---- colour word -----------------------------------------------------------
  // False for no colour; else bit 31 of the colour word.
  bool IsMaterial() const {
    return m_uiColourOrMaterial != kQmNoColourOrMaterial && (m_uiColourOrMaterial & kQmLineStyleMaterialBit) != 0;
  }
  // The material index, -1 when the style names no material.
  int32_t GetMaterialIndex() const {
    return static_cast<int32_t>(m_uiColourOrMaterial) < -1 ? static_cast<int32_t>(m_uiColourOrMaterial & 0x7FFFFFFFu)
                                                           : -1;
  }
  // Bit 31 set over the value, unless the value is -1 (no colour).
  void SetMaterialIndex(int32_t index) {
    m_uiColourOrMaterial = index == -1 ? kQmNoColourOrMaterial
                                       : (static_cast<uint32_t>(index) | kQmLineStyleMaterialBit);
  }
  void SetRgbColorIndex(uint32_t index) { m_uiColourOrMaterial = index; }
  // A new reference to the session's material at GetMaterialIndex; no
  // material, or an index not below the count, ThrowStrongAssertFailed.
  void GetMaterial(QmCstPtr<QmMaterial>& out) const;
  // A copy of that material carrying the identity recorded for the file
  // structure.
  void GetMaterialInContext(QmCstPtr<QmMaterial>& out, const uint32_t fileStructureId[4]) const;
  // -1 for no colour; the colour word for a colour; the material's
  // colour index for a material within the session's table, else -1.
  int32_t GetRgbColorIndex() const;
  // The channels at GetRgbColorIndex, clamped; black when that index is
  // not a valid colour index of the session.
  void GetRgbColor(QmRgbColor& out) const;
  // 0 without a colour; else QmRgbColor::GetColorCode of GetRgbColor.
  uint32_t GetColorCode() const;

  float m_fWidth = 0.1f;
  uint32_t m_uiPattern = 0;
  uint32_t m_uiColourOrMaterial = kQmNoColourOrMaterial;
  uint8_t m_ucTransparency = 255;
  uint8_t m_aucAdditional[3] = {0, 0, 0};
};

class QmString;

// Adds a generic material of the colours, shininess and alphas (named
// when the name is not empty) to the session's materials, its index into
// materialIndex, and a style of that material: default pattern 0, width
// 0.1, transparency the ambient alpha x 255 (truncated), defined. Returns
// the style's index; 0xFFFF (materialIndex 0xFFFFFFFF) without a session.
QM_KERNEL_API uint32_t AddMaterialLineStyle(uint32_t& materialIndex, const QmRgbColor& ambient,
                                            const QmRgbColor& diffuse, const QmRgbColor& emissive,
                                            const QmRgbColor& specular, float shininess, float ambientAlpha,
                                            float diffuseAlpha, float emissiveAlpha, float specularAlpha,
                                            const QmString& name);
QM_KERNEL_API uint32_t AddMaterialLineStyleIndex(const QmRgbColor& ambient, const QmRgbColor& diffuse,
                                                 const QmRgbColor& emissive, const QmRgbColor& specular,
                                                 float shininess, float ambientAlpha, float diffuseAlpha,
                                                 float emissiveAlpha, float specularAlpha, const QmString& name);
