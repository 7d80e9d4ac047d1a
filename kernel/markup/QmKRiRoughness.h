#pragma once
// QmKRiRoughness: the surface texture symbol of a roughness markup: a check
// mark with a short leg and a long leg at 60 degrees, an optional bar on
// the long leg, an optional closing line or circle for the material-removal
// kind, a lay-direction letter and up to eleven texts around the mark.
// Type id 5, kind chain 5, 13, 1.
//
// Texts by index: 0 and 1 the roughness values left of the long leg, 2 the
// sampling length under them, 3 the production method above the bar (or a
// range), 4 and 5 the values right of the long leg, 6 the extra text, 7 and
// 8 the signed values, 9 and 10 further texts beside and above the bar.
#include <array>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmKRiLink.h"
#include "markup/QmMarkupRichTextServices.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmMarkupTessParam;

inline constexpr int kQmRoughnessTextCount = 11;

// The figure of the check mark in symbol coordinates (the vertex at the
// origin): the mark polyline, the bar, and the circles.
struct QmRoughnessMarkGeometry {
  QmgVector2d m_aMark[3];       // short leg top, vertex, long leg top
  bool m_bBar = false;
  QmgVector2d m_aBar[2];
  bool m_bJunctionCircle = false;  // circle centred on the long leg top
  bool m_bClosingLine = false;     // material removal required
  QmgVector2d m_aClosingLine[2];
  bool m_bInnerCircle = false;     // material removal not permitted
  QmgVector2d m_sInnerCircleCentre;
  double m_dCircleRadius = 0.0;
};

class QM_KERNEL_API QmKRiRoughness : public QmKRiLink {
  QM_IDENTITY(QmKRiRoughness)
  QM_KRI_CLONE(QmKRiRoughness)

 public:
  QmKRiRoughness() = default;
  // Takes the bar length, texts, widths, flags, anchor, leader points (of
  // exactly their count), the arrow (shared), kinds and codes; positions
  // and text blocks start empty, and so does the lay text.
  QmKRiRoughness(const QmKRiRoughness& other);
  ~QmKRiRoughness() override;

  // The anchor of the symbol copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }
  // The anchor of the symbol copied in; true.
  bool SetSymbolSize(const double size[2]) {
    CopySymbolSizeIn(m_adSymbolSize, size);
    return true;
  }
  // The anchor saved into the item's two doubles.
  void SaveAnchor() override { CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize); }

  // Stores the text (an empty one once leading blanks are removed counts
  // as empty); texts 7 and 8 mark the signed values present. False for an
  // index of 11 or more.
  bool SetText(int32_t index, const QmStringWithFont& text);
  // Appends a leader point; a kind of 34 or more creates no arrow (false).
  bool AddLeaderPoint(const QmgVector2d& point, int32_t arrowKind);
  // The symbol's anchor in its plane, also appended to the leader as its
  // last point (without arrow).
  bool SetTextPosition(const QmgVector2d& point);
  // Fills the item from a roughness markup: its codes and texts (empty
  // ones printed from the attached values), then its placement and leader
  // from the markup's plane. 0; -1 for a null markup, a markup without
  // position, or a first leader without a point in a known plane; 1 for a
  // markup of another kind.
  int32_t BuildTextGeometry(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  bool HasBaseLine() const { return (m_ucFlags & 1u) != 0; }

  // "M", "C", "R", "P", "X", "=" or the perpendicular sign for codes 1 to
  // 7; empty otherwise.
  static QmString GetLayDirectionText(uint32_t code);
  // The code of a length unit given in millimetres: 0 inch, 1 foot, 2 yard,
  // 3 mile, 4 micrometre, 5 millimetre, 6 centimetre, 7 metre, 8
  // kilometre, 18 any other.
  static int GetLengthUnitCode(double millimetresPerUnit);

  // Fills the texts still empty from the roughness values (values[k - 1]
  // is value k): unitCode is the values' unit code, lengthUnit the model's
  // millimetres per unit, unitFactor the drawing's unit divisor.
  static void FillTextsFromValues(std::array<QmString, kQmRoughnessTextCount>& texts, const double values[9],
                                  double precision, int32_t unitCode, double lengthUnit, double unitFactor,
                                  bool signedValues);

  // Places the eleven texts around the mark from their measures (widths,
  // heights, descents) and sets the bar length; textHeight is the item's
  // text height, which proportional mode replaces by the tallest text.
  // angle is the placement's rotation in degrees; fixed is the standards'
  // fixed-size mode.
  void LayOutTexts(float& textHeight, double angle, bool fixed, float unitFactor, float scale);
  // The mark figure for the laid-out item.
  QmRoughnessMarkGeometry ComputeMarkGeometry(float textHeight, bool fixed) const;
  // Whether the layout turns the texts by a half turn.
  static bool IsFlipped(double angle, bool fixed) { return angle > 90.0 && angle <= 270.0 && !fixed; }

  // The anchor in model space; false without a placement.
  bool ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const;
  // Builds and measures the texts and the lay letter, then places them.
  void ComputeLayout(const QmMarkupTessParam& parameters) override;
  // Leader and arrow, base line, mark, bar, circles and texts, in the
  // plane of the placement; nothing without one.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;

  double m_adSymbolSize[2] = {0.0, 0.0};
  float m_fBarLength = 0.0f;
  QmStringWithFont m_aTexts[kQmRoughnessTextCount];
  QmgVector3d m_aTextPositions[kQmRoughnessTextCount];
  float m_aTextWidths[kQmRoughnessTextCount] = {};
  float m_aTextHeights[kQmRoughnessTextCount] = {};
  float m_aTextDescents[kQmRoughnessTextCount] = {};
  QmCstPtr<QmBaseRichText> m_aRichTexts[kQmRoughnessTextCount];
  QmCstPtr<QmBaseRichText> m_pLayRichText;
  float m_fLayTextWidth = 0.0f;
  float m_fLayTextHeight = 0.0f;
  float m_fLayTextDescent = 0.0f;
  uint8_t m_ucFlags = 1;
  QmTArray<QmgVector2d> m_aLeaderPoints;
  int32_t m_iLeaderArrowKind = -1;
  uint32_t m_uiSymbolKind = 1;
  uint32_t m_uiLayDirection = 0;
  QmStringWithFont m_sLayText;
  uint32_t m_uiBarKind = 3;
  int32_t m_iAnchorCode = 0;
  uint8_t m_bHalfTurn = 0;
  uint8_t m_bLeaderAttached = 1;
};
