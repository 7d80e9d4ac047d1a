#pragma once
// QmMarkupTessParam: the parameters of the tessellation of markups: the
// scale and unit factor of the model, the symbol and text factors, the
// colours the items fall back to, the text flags, sizes, fonts and spacing
// the layout of rich text reads, the text and frame switches, the offset
// and matrix of the drawing, and the drafting-standard values the items
// read (flipped overrun, the symbol zone sizes, the leader gap). No type
// identity.
//
// Packed colours are R + (G << 8) + (B << 16); kQmNoPackedColor is none.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "normes/QmNorme.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardGeneral.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

inline constexpr uint32_t kQmNoPackedColor = 0xFFFFFFFFu;

// The red, green and blue bytes of a packed colour.
inline constexpr std::array<uint8_t, 3> UnpackMarkupColour(uint32_t packed) {
  return {static_cast<uint8_t>(packed & 0xFFu), static_cast<uint8_t>((packed >> 8) & 0xFFu),
          static_cast<uint8_t>((packed >> 16) & 0xFFu)};
}


// One frame definition of the drafting standard ("FramesDefinition"): its
// named values, NaN where it has none.
struct QmMarkupFrameDefinition {
  double m_dLength = std::numeric_limits<double>::quiet_NaN();
  double m_dHeight = std::numeric_limits<double>::quiet_NaN();
  double m_dRadius = std::numeric_limits<double>::quiet_NaN();
  double m_dOffset = std::numeric_limits<double>::quiet_NaN();
};

// Bits of QmMarkupTessParam::m_uiTextFlags.
enum : uint32_t {
  kQmTextSymbolOnlyFonts = 0x1u,   // fonts are the symbol font's at size 10
  kQmTextOutputKindMask = 0x6u,    // masked: 4 = output in pixels
  kQmTextOutputPixels = 0x4u,
  kQmTextSizesInModelUnits = 0x8u,
  kQmTextTrimming = 0x10u,         // the last line's descent is not part of the height
  kQmTextNoGdtLineTrimming = 0x20u,
  kQmTextKeepGap = 0x40u,
};

class QM_KERNEL_API QmMarkupTessParam : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMarkupTessParam)

 public:
  using Colour = std::array<uint8_t, 3>;

  QmMarkupTessParam() = default;
  QmMarkupTessParam(const QmMarkupTessParam&) = default;
  ~QmMarkupTessParam() override;

  void SetTextMode(uint32_t mode) { m_uiTextMode = mode; }
  uint32_t GetLineSpacingMode() const { return m_uiLineSpacingMode; }
  // The unit factor, 1 when none is set (or when the one set is 0 or not
  // finite).
  double GetUnitFactor() const { return m_bUnitFactorSet ? GetEffectiveUnitFactor() : 1.0; }
  // The scale, 1 when none is set or when it is 0.
  double GetScale() const { return (m_bScaleSet && m_dScale != 0.0) ? m_dScale : 1.0; }
  bool IsTrimming() const { return (m_uiTextFlags & (kQmTextTrimming | kQmTextNoGdtLineTrimming)) == kQmTextTrimming; }
  // The scale, 1 when it is not marked set.
  double GetEffectiveScale() const { return m_bScaleSet ? m_dScale : 1.0; }
  // The unit factor, 1 when it is 0 or not finite (a drawing never divides
  // by 0).
  double GetEffectiveUnitFactor() const;
  // A standard length in model units: value x symbol factor x scale (taken
  // even when not marked set) / unit factor.
  double ScaleStandardLength(double value) const;

  // The values below come from the parameter source (see the drafting
  // standard) when it gives them, else from the fields of the values the
  // standards give.
  // "FlippedOverrun" of the standards scaled as above, 0 when none gives it.
  double GetFlippedOverrun() const;
  // "SymbolZoneDim", "SymbolZoneSpace", "SymbolZoneExtRadius" scaled as
  // above (1.2, 0.9 and 2.1 when the standards give none).
  double GetSymbolZoneDim() const;
  double GetSymbolZoneSpace() const;
  double GetSymbolZoneExtRadius() const;
  // "TXTLeaderGap" x text factor x scale / unit factor; 0 when absent.
  double GetLeaderGap() const;
  // "TXTModeAnchorLeader" when a standard gives it.
  bool GetStandardAnchorLeaderMode(int32_t& value) const;

  double m_dScale = 1.0;
  bool m_bScaleSet = false;
  double m_dUnitFactor = 1.0;
  bool m_bUnitFactorSet = false;
  double m_dSymbolFactor = 1.0;
  double m_dTextFactor = 1.0;
  // Divides printed coordinates (0 counts as 1).
  double m_dCoordinateDivisor = 1.0;
  float m_fBaseSymbolSize = 1.0f;

  // Default colour bytes R, G, B of rich text.
  uint8_t m_aucDefaultColour[3] = {0, 0, 0};
  // The items' default colour.
  Colour m_aDefaultColor = {255, 255, 255};
  Colour m_aSecondaryColor = {255, 255, 255};
  Colour m_aDefaultMarkupColor = {255, 255, 255};
  // Set: items without a colour of their own take the default markup
  // colour once.
  bool m_bOverrideColor = false;
  // The colour every rich text takes when set.
  uint32_t m_uiOverrideColour = kQmNoPackedColor;
  uint32_t m_uiMarkupColor = kQmNoPackedColor;
  uint32_t m_uiLineColor = kQmNoPackedColor;
  uint32_t m_uiForcedTextColor = kQmNoPackedColor;

  uint32_t m_uiTextFlags = 0;
  uint32_t m_uiTextMode = 0;
  // Text height in model units; 0 = none.
  float m_fTextHeight = 0.0f;
  // 0 = none.
  float m_fTextWidth = 0.0f;
  float m_fDefaultCharacterSpacing = 0.0f;
  float m_fCharacterScale = 1.0f;
  float m_fWrapWidth = 0.0f;
  // 5 horizontal, 6 vertical, 7 both.
  uint32_t m_uiTextMirrorMode = 0;
  uint32_t m_uiFontIndex = 0xFFFFFFFFu;
  uint8_t m_ucFontIndexAttributes = 0;
  uint16_t m_usTextSize = 0;
  uint16_t m_usDefaultTextSize = 0;
  uint8_t m_aucDefaultAttributes[2] = {0, 0};
  QmString m_sDefaultFontName;
  // The forced font name (with m_ucForceSecondFont), the last choice of a
  // font name and the fallback for missing glyphs.
  QmString m_sSecondFontName;
  uint8_t m_ucForceSecondFont = 0;
  uint32_t m_uiLineSpacingMode = 0;

  // 0xFF: frames as the markup says; 1: always framed; other values: a
  // plain rectangle box without margin for the leaders.
  uint8_t m_ucFrameSwitch = 0xFF;
  uint8_t m_ucOnTop = 0;
  // Bit 1 gives behaviour bit 3 of the drawing when bit 2 is set; bit 0x4
  // forces frame anchoring.
  uint8_t m_ucDisplayOptions = 0;
  uint8_t m_ucIgnoreStandardTransformation = 0;

  // Added to the anchor of items without placement.
  bool m_bOffsetSet = false;
  double m_adOffset3d[3] = {0.0, 0.0, 0.0};
  double m_adOffset2d[2] = {0.0, 0.0};

  QmMatrix m_oMatrix;
  bool m_bMatrixActive = false;

  // min x, min y, max x, max y; invalid while max < min.
  double m_adNoaBox[4] = {0.0, 0.0, -1.0, -1.0};

  // The number of drafting standards that apply (the items only test it).
  uint32_t m_uiStandardCount = 0;
  // The values the drafting standards give; a negative or non-finite one
  // counts as not given.
  double m_dStandardFlippedOverrun = -1.0;
  double m_dStandardSymbolZoneDim = -1.0;
  double m_dStandardSymbolZoneSpace = -1.0;
  double m_dStandardSymbolZoneExtRadius = -1.0;
  double m_dStandardLeaderGap = -1.0;
  int32_t m_iStandardAnchorLeaderMode = -1;
  // Set: every leader is drawn into a drawing of its own (the leader
  // drawings, one per leader, made by the drawing of the leaders).
  bool m_bPerLeader = false;
  mutable std::vector<QmCstPtr<QmMarkupTessData>> m_aLeaderDrawings;
  // The size of the leaders' start arrows: base symbol size x scale.
  float GetArrowSize() const { return static_cast<float>(m_fBaseSymbolSize * GetEffectiveScale()); }
  // The own transformation of the first active drafting standard, when
  // it carries one.
  bool m_bStandardHasTransformation = false;
  QmMatrix m_oStandardTransformation;
  // The transformation anchors and placements go through: the standard's
  // when standards apply, it carries one and the ignore switch is clear;
  // else null.
  const QmMatrix* GetStandardTransformation() const {
    return m_uiStandardCount != 0 && m_bStandardHasTransformation && m_ucIgnoreStandardTransformation == 0
               ? &m_oStandardTransformation
               : nullptr;
  }
  // The point through GetStandardTransformation (unchanged without one).
  void MapByStandard(double point[3]) const;

  // Frame definition n serves frame type 51 + n.
  std::vector<QmMarkupFrameDefinition> m_aFrameDefinitions;

  // Null when the index is not below the count.
  const QmMarkupFrameDefinition* GetFrameDefinition(uint32_t index) const {
    return index < m_aFrameDefinitions.size() ? &m_aFrameDefinitions[index] : nullptr;
  }

  // ---- the drafting standard ----
  // At most this many frame definitions are taken from a standard.
  static constexpr uint32_t kMaxFrameDefinitions = 255;
  // -1 for a null set (nothing changes). Else the set is kept; the
  // children of its "FramesDefinition" standard give the frame definitions
  // by index (their "Length", "Height", "Radius" and "Offset" doubles, the
  // first 255 children) and its "Dimension" standard becomes the source of
  // the named parameters. 0.
  int32_t SetDraftingStandard(const QmNorme* set);
  // Definition n = the named values of the standard (NaN where it has
  // none; a null standard gives an empty definition); ignored from
  // kMaxFrameDefinitions on.
  void SetFrameDefinition(uint32_t index, const QmStandard* definition);
  // The double (kind QmStandardAttribDouble) or integer (kind
  // QmStandardAttribInt) of that exact name in the parameter source; false,
  // value untouched, without a source, without the name or for an
  // attribute of another kind.
  bool GetRawParameter(const char* name, double& value) const;
  bool GetStandardInt(const char* name, int32_t& value) const;
  // An integer parameter; true means the value 2.
  bool GetStandardBool(const char* name, bool& flag) const;
  // Lengths of the standard in model units: value x symbol factor x scale
  // / unit factor (full), without the division (no unit) or without the
  // scale (no scale).
  double ScaleStandardLengthNoUnit(double value) const { return value * m_dSymbolFactor * m_dScale; }
  double ScaleStandardLengthNoScale(double value) const { return value * m_dSymbolFactor / GetEffectiveUnitFactor(); }

  // The named parameters with their defaults (false, true, false, 0 when
  // the standard does not give them) and scalings.
  bool GetClosedAngleSecondPart() const;
  bool GetShowReverse() const;
  bool GetSideBySideTolSwapped() const;
  int32_t GetTXTGDTModeForSymbol() const;
  double GetDiameterExtLength(bool& found) const;  // full scaling
  double GetRadiusExtLength(bool& found) const;    // no-unit scaling
  double GetReverseLimit() const;                  // no-scale scaling
  double GetReverseLimitWithText() const;          // no-scale scaling
  double GetDualSideSeparatorHeight() const;       // full scaling
  // "ASTBeforeXDist" when before, else "ASTAfterXDist"; full scaling.
  double GetASTXDist(bool before) const;
  double GetSymbolZoneScale(bool& found) const;       // unscaled
  double GetTXTDatumScaleForFrame(bool& found) const;  // unscaled
  // "FrameGap" for a frame when the standard gives it, else "TextGap"; no-
  // unit scaling.
  double GetTextGap(bool frame) const;
  double GetUnderlineTail() const;  // full scaling

  // The set handed to SetDraftingStandard and its "Dimension" standard.
  QmCstPtr<QmNorme> m_pDraftingStandard;
  QmCstPtr<QmStandard> m_pParameterSource;
  // How values without a format are printed ("%*.*f": width, decimals).
  uint32_t m_uiDefaultFieldWidth = 4;
  uint32_t m_uiDefaultPrecision = 2;
  // The user unit values may be shown in: millimetres per model unit (0
  // counts as 1) and its name.
  double m_dLengthUnit = 0.0;
  QmString m_sUnitName{u"mm"};

  // Display flags of the markup drawn: bit 0 the item has a placement,
  // bit 5 dimensions, roughness symbols and line weldings, bits 4 and 6
  // a font marked for base-line texts.
  uint8_t m_ucFlags = 0;

  // The drafting standard of each leader by index (entries may be null):
  // the leader drawing follows the marks and own transformation of the
  // standard of leader i (see QmStandardGeneral). Empty: every leader is
  // drawn as the parameters say.
  std::vector<QmCstPtr<QmStandardGeneral>> m_apStandards;
  // The standard of leader index; null past the end.
  const QmStandardGeneral* GetStandard(uint32_t index) const {
    return index < m_apStandards.size() ? m_apStandards[index].Get() : nullptr;
  }
};
