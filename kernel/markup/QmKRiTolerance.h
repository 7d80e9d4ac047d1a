#pragma once
// QmKRiTolerance: the drawing item of a GD&T markup: a stack of rows of
// one shared height (QmKTolerance: feature control frame lines and size
// lines), grouped so that consecutive rows of one characteristic share one
// symbol cell (a composite frame), with four side texts (left, right,
// above, below). It is also the layout engine of a GD&T block inside rich
// text, whose cells come as ready text blocks. Type id 3, kind chain 3,
// 13, 1.
//
// Row 0 is the top row; row i spans y from -i H to -i H + H with H the
// shared row height, x from 0 to the row's width.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmKRiLink.h"
#include "markup/QmKTolerance.h"
#include "qmkgeom/QmgVector3d.h"

class QmDrwDatum;
class QmFeatureFrameControl;
class QmMarkup;
class QmMarkupTessParam;
class QmToleranceSize;

// Which rows of a stack draw the symbol cell and their borders.
struct QmToleranceRowRole {
  bool m_bDrawSymbol = true;
  float m_fSymbolOffset = 0.0f;  // moves the symbol to the middle of its group
  bool m_bTopBorder = false;     // top border after the symbol cell only
  bool m_bBottomBorder = false;  // bottom border after the symbol cell only
  bool m_bContinued = false;     // not the only row of its group
};

class QM_KERNEL_API QmKRiTolerance : public QmKRiLink {
  QM_IDENTITY(QmKRiTolerance)
  QM_KRI_CLONE(QmKRiTolerance)

 public:
  QmKRiTolerance() = default;
  // Shares the rows; copies the anchors, the modes, the colour, the layout
  // measures, the group starts and the side texts; no side text blocks,
  // a zero frame size, and neither the anchor code nor the anchor flag.
  QmKRiTolerance(const QmKRiTolerance& other);
  ~QmKRiTolerance() override;

  // The anchor point and its flag.
  void SetAnchor(const double point[3], uint8_t flag) override {
    for (int i = 0; i < 3; ++i) m_adAnchor[i] = point[i];
    m_ucAnchorFlag = flag;
  }

  void SetRichTextMode(uint8_t on) { m_bRichTextMode = on; }
  // Starts a group at the current row count (the stack holds at most 255
  // rows: a group start is a row index byte).
  void StartFrameGroup();
  // A new frame row of the characteristic type, sharing the indicator
  // entries given; its index, or -1 when the stack is full.
  int32_t AddRowWithFrameIndicators(int32_t type, uint8_t squareSymbol,
                                    const std::vector<QmCstPtr<QmFCFIndicator>>* indicators);
  int32_t AddRowWithRowIndicators(int32_t type, uint8_t squareSymbol,
                                  const std::vector<QmCstPtr<QmFCFDftIndicator>>* indicators);
  // A row whose symbol cell is the given text block (rich-text embedding).
  int32_t AddRichTextRow(QmCstPtr<QmBaseRichText> symbol, uint8_t squareSymbol);
  // A size row; its index or -1.
  int32_t AddSizeRow(QmCstPtr<QmKToleranceSize> row);
  // The size row of a size tolerance: each value formatted as a dimension
  // value (number, tolerances, side texts, symbol). 0 (nothing for a null
  // tolerance); -1 when the stack is full.
  int32_t AddToleranceSizeRow(const QmToleranceSize* tolerance, const QmMarkupTessParam& parameters);
  bool AddTextToRow(int32_t row, const QmString& text, bool datum, uint8_t raw);
  bool AddRichTextToRow(int32_t row, QmCstPtr<QmBaseRichText> text);
  // Side 0 left, 1 right, 2 above, 3 below; the text is kept as rich-text
  // coded. Other sides are ignored.
  void SetSideText(int32_t side, const QmStringWithFont& text);
  void ScaleRows(float factor);
  float GetRowHeight() const { return m_aRows.empty() ? 0.0f : m_fRowHeight; }

  // The text of a tolerance-value cell: the zone prefix (1 the diameter
  // sign, 2 "R", 3 "S" and the diameter sign), the value, the modifier's
  // sign (1 to 7), the free-state sign, the second flag's sign.
  static QmString ComposeToleranceValueText(const QmString& value, uint32_t zoneShape, uint32_t modifier,
                                            bool freeState, bool secondFlag);
  // The placeholder of a tolerance-value or datum modifier; empty for 0
  // and unknown codes.
  static QmString GetModifierText(uint32_t modifier);
  // The text of a datum cell: the label and its modifier, then "-" and
  // each chained datum with its modifier (a chain that comes back ends
  // there).
  static QmString ComposeDatumText(const QmDrwDatum& datum);
  void AddToleranceValueCell(const QmString& value, uint32_t zoneShape, uint32_t modifier, bool freeState,
                             bool secondFlag, int32_t row);
  // The rows of a feature control frame: a group per run of one
  // characteristic, a tolerance-value cell and datum cells per row. False
  // when the stack could not take every row.
  bool AddFeatureControlFrameRows(const QmFeatureFrameControl& frame);
  // Fills the item from a GD&T markup: rows and groups, side texts,
  // anchor code, then the link part. 0; -1 for a null markup, a first
  // leader without points or more rows than the stack holds; 1 for a
  // markup of another kind.
  int32_t InitFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  // The plain text of the item: its text, then the first letter of each
  // datum cell, between brackets and separated by bars.
  QmString GetRichText() const;

  // The roles of row i: whether it draws the symbol and where, and which
  // borders stop at the symbol cell.
  QmToleranceRowRole GetRowRole(uint32_t row) const;
  // Measures every row with the shared measures (text height in and out)
  // and sizes the frame; a target height that is not 0 fixes the row
  // height. symbolMode is the standards' symbol width rule.
  void ComputeRowLayout(const QmMarkupTessParam& parameters, float& textHeight, float targetHeight,
                        int32_t symbolMode);
  // Moves p so that the point of the rows' box named by the anchor code
  // lies where p was (nothing without rows).
  void ComputeAttachPoint(QmgVector3d& p) const;

  // The anchor, through the parameters' matrix when it applies; true.
  bool ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const;
  void SaveAnchor() override {
    for (int i = 0; i < 3; ++i) m_adSavedAnchor[i] = m_adAnchor[i];
  }
  // The layout: rows, frame size and side texts; a target height of 0 lets
  // the rows choose the row height.
  void ComputeFrameLayout(const QmMarkupTessParam& parameters, float targetHeight);
  void DrawRowTexts(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state);
  // The row outlines; boxes (when given) receive one group of cell boxes
  // per row.
  void DrawRowFrames(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                     std::vector<QmToleranceBoxGroup>* boxes);
  // Where a side text stands (false without its text block).
  bool GetSideTextPosition(int32_t side, float rowHeight, double& x, double& y) const;
  // The placement's angle, turned by a half turn when the frame would read
  // upside down and the standards do not allow it.
  double GetUprightAngle(const QmMarkupTessParam& parameters) const;
  // The leaders of the link part, towards the attach point p, their side
  // stubs moved by p - reference.
  void DrawLinkLeaders(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                       const QmgVector3d& p, const QmgVector3d& reference);
  // Texts, side texts and outlines at p: in the placement's plane or
  // facing the view. In the plane the cell boxes (a group per row) and the
  // four side-text boxes go to the leader set's two box lists.
  void DrawContent(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                   const QmgVector3d& p);
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // A leader ending at a side text: the first leader's attach code picks
  // the side (10, 20 left; 12, 22 right; 0, 2 above) when that side has a
  // text; the side text's box then stands in for box j of the first row
  // group (j the leader's attach index) and side tells which side it was.
  // Nothing for other codes, a missing side text or no leader.
  static void AttachLeaderToSideText(QmKLinkRiGi& leaders, const QmCstPtr<QmBaseRichText> sides[4],
                                     int32_t& side);
  // With a placement: the extent of the cell boxes along the placement's
  // axes becomes the source GD&T markup's frame width and height (the
  // frame height kept from the layout when it has one); markups placed
  // relative to this one read them.
  void WriteFrameSizeToMarkup();

  double m_adAnchor[3] = {0.0, 0.0, 0.0};
  double m_adSavedAnchor[3] = {0.0, 0.0, 0.0};
  int32_t m_iAnchorCode = 0;
  uint8_t m_ucAnchorFlag = 0;

  // ---- the frame of a rich text's feature control frame block ----
  // A cell: the text chain it was made from and the chains given to it
  // later, in order.
  struct RichTextCell {
    QmCstPtr<QmBaseRichText> m_pMadeFrom;
    std::vector<QmCstPtr<QmBaseRichText>> m_aTexts;
  };
  // A new cell made from the chain at the end of the cells, the flag kept:
  // the new cell's index; -1 for a null chain.
  int32_t AddRowText(QmBaseRichText* chain, uint8_t flag);
  // Adds the chain to the texts of the cell of that index; false at or
  // past the count.
  bool SetCellText(int32_t index, QmBaseRichText* chain);
  // Ends the current row at the present cell count.
  void NextRow();
  // 0 without a row, else the frame height the frame's layout found.
  float GetFrameHeight() const {
    return m_aRowEnds.empty() && m_aRows.empty() ? 0.0f : static_cast<float>(m_dFrameHeight);
  }

  std::vector<RichTextCell> m_aRichTextCells;
  std::vector<uint8_t> m_aRowEnds;
  uint8_t m_ucRichTextFlag = 0;
  uint8_t m_ucRichTextFrame = 0;
  uint32_t m_uiFrameLineColour = 0xFFFFFFFFu;
  // What the frame's layout leaves besides the frame size: total height,
  // text offset, bottom extra and line-spacing factor.
  double m_dFrameTotalHeight = 0.0;
  float m_fFrameTextOffset = 0.0f;
  float m_fFrameBottomExtra = 0.0f;
  float m_fFrameLineSpacingFactor = 2.0f;
  float m_fFrameHorizontalScale = 1.0f;

  uint8_t m_bRichTextMode = 0;
  uint8_t m_bSquareSymbol = 0;
  int32_t m_iFrameColor = -1;
  std::vector<QmCstPtr<QmKTolerance>> m_aRows;
  QmTArray<uint8_t> m_aGroupStarts;
  QmStringWithFont m_aSideTexts[4];
  QmCstPtr<QmBaseRichText> m_aSideRichTexts[4];
  double m_dFrameWidth = 0.0;
  double m_dFrameHeight = 0.0;
  float m_fDescent = 0.0f;
  float m_fScaleOffset = 0.0f;
  float m_fScale = 2.0f;
  float m_fAscent = 0.0f;
  float m_fRowHeight = 0.0f;
  QmRichTextMetrics m_aSideMetrics[4];
  // The cell boxes of the last drawing, one group per row.
  std::vector<QmToleranceBoxGroup> m_aRowBoxes;

 private:
  int32_t AppendRow(QmCstPtr<QmKTolerance> row, uint8_t squareSymbol);
  // The group of a row: [first, end) of its rows.
  void GetGroup(uint32_t row, uint32_t& first, uint32_t& end) const;
};
