#pragma once
// QmKRiLineWelding: the item of a line welding markup: a weld symbol on a
// horizontal reference line (a tail with its texts, junction marks, a
// dashed identification line) with one weld value above the line (A) and
// one below (B), each a weld symbol from a fixed catalogue with its
// contour mark, finishing letter and dimension texts; all lengths are
// multiples of the text height. It keeps its symbol size too. Type id 9,
// kind chain 9, 13, 1.
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"
#include "markup/QmKRiWeldingValue.h"
#include "markup/QmLinesRichText.h"

// Symbol flags of a line welding item.
inline constexpr uint8_t kQmWeldDashedLine = 0x01;
inline constexpr uint8_t kQmWeldDashedAbove = 0x02;
inline constexpr uint8_t kQmWeldCircle = 0x04;
inline constexpr uint8_t kQmWeldFlag = 0x08;
inline constexpr uint8_t kQmWeldFlagUp = 0x10;
inline constexpr uint8_t kQmWeldThirdText = 0x20;
inline constexpr uint8_t kQmWeldTailBox = 0x40;
inline constexpr uint8_t kQmWeldTail = 0x80;

class QM_KERNEL_API QmKRiLineWelding : public QmKRiLink {
  QM_IDENTITY(QmKRiLineWelding)
  QM_KRI_CLONE(QmKRiLineWelding)

 public:
  // Flagged as a text item.
  QmKRiLineWelding() { m_uiItemFlags |= kQmKRiTextItem; }
  // The link part, the values shared, tail texts, flags, widths, position,
  // junction and lengths; no text layouts.
  QmKRiLineWelding(const QmKRiLineWelding& other);
  ~QmKRiLineWelding() override;

  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }
  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }
  // The symbol size into the two doubles of the markup part, the position
  // into the saved anchor.
  void SaveAnchor() override {
    CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize);
    m_adSavedAnchorPoint[0] = m_adPosition[0];
    m_adSavedAnchorPoint[1] = m_adPosition[1];
    m_adSavedAnchorPoint[2] = 0.0;
  }
  // 0; 0xFFFFFFFF for a null markup or one that gives no place; a markup
  // of another class ends in ThrowStrongAssertFailed.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void ComputeLayout(const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // The saved anchor mapped by the placement; false without placement.
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  bool GetPosition2d(double out[2]) const override {
    out[0] = m_adPosition[0];
    out[1] = m_adPosition[1];
    return true;
  }
  void SetPosition2d(const double position[2]) override {
    m_adPosition[0] = position[0];
    m_adPosition[1] = position[1];
  }
  // The extra length a value needs beyond its columns (see the source);
  // drawing selects the drawing's form of it.
  double SideAllowance(const QmKRiWeldingValue* value, double h, bool drawing) const;

  double m_adSymbolSize[2] = {0.0, 0.0};
  QmCstPtr<QmKRiWeldingValue> m_pValueA;
  QmCstPtr<QmKRiWeldingValue> m_pValueB;
  std::vector<QmStringWithFont> m_aTailTexts;
  QmExclusivePtr<QmLinesRichText> m_pTailBlock;
  float m_fTailTextWidth = 0.0f;
  float m_fTailTextHeight = 0.0f;
  // The width of "MR" in the item's text font.
  float m_fLetterWidth = 0.0f;
  uint8_t m_ucSymbolFlags = 0;
  float m_afColumnWidths[5] = {0, 0, 0, 0, 0};
  double m_adPosition[2] = {0.0, 0.0};
  // 1: the leaders meet the reference line at x = 0 and the tail is at its
  // end; 0 the other way round.
  uint8_t m_ucJunctionAtStart = 1;
  float m_fReferenceLength = 0.0f;

 private:
  void DrawValue(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                 const QmKRiWeldingValue& value, int side, uint32_t valueIndex);

  QmExclusivePtr<QmLinesRichText> m_apValueBlocks[2][5];
  float m_afValueWidths[2][5] = {};
};
