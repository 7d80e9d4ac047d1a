#pragma once
// QmKRiBalloon: a balloon drawing item: one or two short texts inside a
// frame of a chosen shape (circle, square, hexagon ...) centred on a
// point, with a straight leader ending in a cone at the point it refers
// to (without placement, drawn screen-aligned at a 3D centre) or in the
// plane of its placement at a 2D position. Type id 16, kind chain 16, 13,
// 1.
#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "base/QmTArray.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"
#include "markup/QmLinesRichText.h"
#include "qmkgeom/QmgVector2d.h"

class QM_KERNEL_API QmKRiBalloon : public QmKRiLink {
  QM_IDENTITY(QmKRiBalloon)
  QM_KRI_CLONE(QmKRiBalloon)

 public:
  // A null text and font name; flagged as a text item.
  QmKRiBalloon() { m_uiItemFlags |= kQmKRiTextItem; }
  // Every value but the text blocks (none in the copy) and the saved
  // second position.
  QmKRiBalloon(const QmKRiBalloon& other);
  // Releases the text, then the QmKRiLink part.
  ~QmKRiBalloon() override;

  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }

  // 0; 0xFFFFFFFF for a null markup. A balloon markup gives the texts,
  // shape, radius, leaders, line and position; other markups change
  // nothing more.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void ComputeLayout(const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // The centre without placement; with one the position mapped by it.
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  void SetAnchor(const double point[3], uint8_t) override {
    for (int i = 0; i < 3; ++i) m_adCentre[i] = point[i];
  }
  void SaveAnchor() override;
  void SetPosition2d(const double position[2]) override {
    m_adPosition[0] = position[0];
    m_adPosition[1] = position[1];
  }
  bool GetPosition2d(double out[2]) const override {
    out[0] = m_adPosition[0];
    out[1] = m_adPosition[1];
    return true;
  }
  void SetDisplayText(const QmString& text) override { m_sText = QmStringWithFont(text); }
  void SetTwoTexts(uint8_t two) { m_ucTwoTexts = two; }
  // start point, centre and the unit direction between them (kept when
  // they coincide).
  void SetLine(const double start[3], const double end[3]);
  // Appends the point; a kind from 0 gives the position arrow when there
  // is none yet (a kind of 34 or more: false, no arrow).
  bool AddPosition2d(const QmgVector2d& point, int32_t arrowKind);
  // The radius of the frame: the markup's when given, else from the texts.
  double ComputeRadius() const;

  QmStringWithFont m_sText;
  double m_adSymbolSize[2] = {0.0, 0.0};
  double m_adStart[3] = {0.0, 0.0, 0.0};
  double m_adCentre[3] = {0.0, 0.0, 0.0};
  double m_adDirection[3] = {0.0, 0.0, 0.0};
  // Set: a plain text is drawn behind the symbol prefix "<!n!>".
  uint8_t m_ucPrefix = 0;
  QmTArray<QmgVector2d> m_aPositions2d;
  double m_adSecondPosition[2] = {0.0, 0.0};
  double m_adSavedSecondPosition[2] = {0.0, 0.0};
  QmCstPtr<QmKRiArrow> m_pPositionArrow;
  uint8_t m_ucTwoTexts = 0;
  QmStringWithFont m_sSecondText;
  double m_dRadius = 0.0;
  double m_adPosition[2] = {0.0, 0.0};
  float m_fTextWidth = 0.0f;
  float m_fSecondTextWidth = 0.0f;
  QmExclusivePtr<QmLinesRichText> m_pTextBlock;
  QmExclusivePtr<QmLinesRichText> m_pSecondTextBlock;
  uint32_t m_uiAnchorCode = 0xFFFFFFFFu;
  int32_t m_iLeaderAnchorIndex = 0;
  uint32_t m_uiLeaderAnchorCode = 11;
  // Shape index 0 to 9 of the frame.
  uint32_t m_uiShape = 0;
};
