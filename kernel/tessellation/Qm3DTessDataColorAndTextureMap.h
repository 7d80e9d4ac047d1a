#pragma once
// Qm3DTessDataColorAndTextureMap: the appearance summary of a 3D
// tessellation for a palette: the distinct vertex colours of its face
// records, packed (red in bits 24-31, green 16-23, blue 8-15, alpha 0-7;
// alpha 255 for three-component colours) and ascending, and the distinct
// line-style indexes whose style's material is a texture application,
// ascending. It keeps no reference to the tessellation.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class Qm3DTessData;

class QM_KERNEL_API Qm3DTessDataColorAndTextureMap {
 public:
  Qm3DTessDataColorAndTextureMap() = default;
  virtual ~Qm3DTessDataColorAndTextureMap() = default;

  // Fills the map from the tessellation's face records: 0 when colours or
  // textured styles were found, 0xFFFFFFFF without face records or when
  // neither was found. A colour block holds its first byte (non-zero:
  // RGBA) and then whole colours; a trailing partial colour is ignored.
  uint32_t Compute(const Qm3DTessData& tessellation);
  // The position of the colour (red, green, blue and, with m_bHasAlpha,
  // alpha bytes) in m_auiColors; 0xFFFFFFFF for null, an empty map or an
  // absent colour.
  uint32_t FindColor(const uint8_t* bytes) const;
  // Unpacks entry index; an index not below the count leaves the outputs
  // unchanged.
  void GetColor(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const;
  void GetColor(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const;

  QmTArray<unsigned int> m_auiColors;
  QmTArray<unsigned short> m_ausTexturedStyles;
  uint8_t m_bHasAlpha = 0;
  uint8_t m_bHasTexturedEntities = 0;
};
