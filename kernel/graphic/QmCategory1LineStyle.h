#pragma once
// QmCategory1LineStyle: a line style: a colour or material, a line
// pattern or vector picture, a width, a transparency and three additional
// bytes. Type id 1001601, PRC type 701.
//
// The pattern word: bits 0 to 29 an index, bit 30 set when the index names
// a vector picture instead of a line pattern, bit 31 set when the
// transparency is defined.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

inline constexpr uint32_t kQmNoColourOrMaterial = 0xFFFFFFFFu;
inline constexpr uint32_t kQmLineStyleVPictureBit = 0x40000000u;
inline constexpr uint32_t kQmLineStyleTransparencyBit = 0x80000000u;
inline constexpr uint32_t kQmLineStyleIndexMask = 0x3FFFFFFFu;

class QM_KERNEL_API QmCategory1LineStyle : public QmPRCBase {
  QM_IDENTITY(QmCategory1LineStyle)

 public:
  // Width 0.1, continuous pattern 0, no colour, opaque.
  QmCategory1LineStyle() = default;
  QmCategory1LineStyle(const QmCategory1LineStyle&) = default;
  // The QmPRCBase assignment, then width, pattern word, colour-or-material
  // index, transparency and the additional bytes.
  QmCategory1LineStyle& operator=(const QmCategory1LineStyle& other);
  ~QmCategory1LineStyle() override;

  // The QmPRCBase part and every style field equal.
  bool operator==(const QmCategory1LineStyle& other) const;
  bool operator!=(const QmCategory1LineStyle& other) const { return !(*this == other); }

  bool IsVPicture() const { return (m_uiPattern & kQmLineStyleVPictureBit) != 0; }
  // The line-pattern index; 0 when the style names a vector picture.
  uint32_t GetLinePatternIndex() const { return IsVPicture() ? 0 : (m_uiPattern & kQmLineStyleIndexMask); }
  // Keeps the transparency bit, clears the vector-picture bit.
  void SetLinePatternIndex(uint32_t index) {
    m_uiPattern = (m_uiPattern & kQmLineStyleTransparencyBit) | (index & kQmLineStyleIndexMask);
  }
  // The vector-picture index; 0 when the style names a line pattern.
  uint32_t GetVPictureIndex() const { return IsVPicture() ? (m_uiPattern & kQmLineStyleIndexMask) : 0; }
  // Sets the vector-picture bit, keeps the transparency bit.
  void SetVPictureIndex(uint32_t index) {
    m_uiPattern = (m_uiPattern & kQmLineStyleTransparencyBit) | kQmLineStyleVPictureBit |
                  (index & kQmLineStyleIndexMask);
  }
  bool IsTransparencyDefined() const { return (m_uiPattern & kQmLineStyleTransparencyBit) != 0; }
  void SetTransparencyDefined(bool defined) {
    m_uiPattern = defined ? (m_uiPattern | kQmLineStyleTransparencyBit) : (m_uiPattern & ~kQmLineStyleTransparencyBit);
  }
  uint8_t GetTransparency() const { return m_ucTransparency; }
  // Stores the value; defined unless 255 (opaque).
  void SetTransparency(uint8_t transparency) {
    m_ucTransparency = transparency;
    if (transparency != 255) SetTransparencyDefined(true);
  }

  float m_fWidth = 0.1f;
  uint32_t m_uiPattern = 0;
  uint32_t m_uiColourOrMaterial = kQmNoColourOrMaterial;
  uint8_t m_ucTransparency = 255;
  uint8_t m_aucAdditional[3] = {0, 0, 0};
};
