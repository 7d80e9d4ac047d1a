#pragma once
// The rows of a GD&T annotation, stacked with one shared height:
// QmKTolerance, the root, and its two kinds. A QmKFeatureControleFrame is
// one line of a feature control frame: a characteristic symbol cell, text
// cells (the tolerance value, then the datum references) and indicator
// compartments, measured and placed left to right. A QmKToleranceSize is a
// size line: dimension values side by side. A row draws in its own
// coordinates: x from 0 to its width, y from 0 (base line) to the row
// height. No type identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmFCFDftIndicator.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmKRiDimValue.h"
#include "markup/QmMarkupRichTextServices.h"
#include "qmkgeom/QmgVector3d.h"

class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;

// One cell box of a row outline: corners 0 top left, 1 bottom left, 2
// bottom right, 3 top right.
struct QmToleranceCellBox {
  QmgVector3d m_aCorners[4];
};
using QmToleranceBoxGroup = std::vector<QmToleranceCellBox>;

// The shared measures that every row of an annotation raises or sets in
// turn: text height, descent, ascent, row height and the symbol width
// handed from row to row.
struct QmToleranceRowMeasures {
  float m_fTextHeight = 0.0f;
  float m_fDescent = 0.0f;
  float m_fAscent = 0.0f;
  float m_fRowHeight = 0.0f;
  float m_fSymbolWidth = 0.0f;
};

class QM_KERNEL_API QmKTolerance : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKTolerance)

 public:
  QmKTolerance() = default;
  QmKTolerance(const QmKTolerance&) = default;
  ~QmKTolerance() override;

  virtual bool IsFeatureControlFrame() const { return false; }
  virtual bool IsToleranceSize() const { return false; }
  // The base takes nothing (the block is let go).
  virtual void AddRichText(QmCstPtr<QmBaseRichText> text);
  virtual void AddText(const QmString&, bool /*datum*/, uint8_t /*raw*/) {}
  virtual bool GetText(int32_t, QmString&, float&) const { return false; }
  virtual int32_t GetFirstDatumIndex() const { return 0; }
  virtual uint32_t GetRowCount() const { return 0; }
  virtual float GetWidth() const { return 0.0f; }
  // Measures the row: symbolMode is the drafting standards' symbol width
  // rule (0 the symbol's own width).
  virtual void Measure(const QmMarkupTessParam&, QmToleranceRowMeasures&, bool /*richTextMode*/,
                       bool /*continued*/, bool /*squareSymbol*/, int32_t /*symbolMode*/) {}
  virtual void DrawTexts(QmMarkupTessData&, const QmMarkupTessParam&, QmMarkupDrawingState&, bool /*drawSymbol*/,
                         float /*symbolYOffset*/, float /*rowHeight*/, float /*baseDescent*/,
                         bool /*richTextMode*/) {}
  virtual void DrawFrame(QmMarkupTessData&, const QmMarkupTessParam&, QmMarkupDrawingState&, bool /*topBorder*/,
                         bool /*bottomBorder*/, float /*rowHeight*/, QmToleranceBoxGroup* /*boxes*/) const {}
  virtual void Scale(float) {}
};

// One line of a feature control frame.
class QM_KERNEL_API QmKFeatureControleFrame : public QmKTolerance {
  QM_WITHOUT_IDENTITY(QmKFeatureControleFrame)

 public:
  // A row of the characteristic type (0 to 14; any other type has no
  // symbol).
  explicit QmKFeatureControleFrame(int32_t type = 0);
  QmKFeatureControleFrame(const QmKFeatureControleFrame&) = default;
  ~QmKFeatureControleFrame() override;

  // The code point of a characteristic's symbol; 32 (none) outside 1 to 14.
  static uint16_t GetCharacteristicSymbol(int32_t type);
  // The symbol width factors of a type (by width, by height; 0 outside).
  static float GetSymbolWidthFactor(int32_t type);
  static float GetSymbolHeightFactor(int32_t type);

  bool IsFeatureControlFrame() const override { return true; }
  // A cell given as a text block (no source text).
  void AddRichText(QmCstPtr<QmBaseRichText> text) override;
  void AddText(const QmString& text, bool datum, uint8_t raw) override;
  // An index at or past the text count: false; a negative one ends in
  // ThrowStrongAssertFailed.
  bool GetText(int32_t index, QmString& text, float& position) const override;
  int32_t GetFirstDatumIndex() const override { return m_cFirstDatumIndex; }
  uint32_t GetRowCount() const override { return static_cast<uint32_t>(m_aTexts.size()); }
  float GetWidth() const override { return m_fWidth; }
  void SetSymbolRichText(QmCstPtr<QmBaseRichText> text);

  // Builds and measures the cells (through the rich-text services), then
  // places them (LayOutCells).
  void Measure(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m, bool richTextMode, bool continued,
               bool squareSymbol, int32_t symbolMode) override;
  // Places the measured cells left to right, each padded by one text
  // height, after the symbol cell, then the indicator compartments.
  void LayOutCells(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m, bool richTextMode,
                   bool continued, bool squareSymbol, int32_t symbolMode);
  // Spreads the cells after the first one so that the row becomes factor
  // times as wide.
  void Scale(float factor) override;
  // The symbol centred in its cell (moved by the symbol offset) and each
  // cell's text centred in its cell.
  void DrawTexts(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                 bool drawSymbol, float symbolYOffset, float rowHeight, float baseDescent,
                 bool richTextMode) override;
  // The outline: top and bottom borders (open over the open border
  // ranges, from the symbol cell on when the symbol spans several rows),
  // the left and right lines and a line between cells; the cell boxes go
  // to the group when given.
  void DrawFrame(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                 bool topBorder, bool bottomBorder, float rowHeight, QmToleranceBoxGroup* boxes) const override;

  // The row's cells: block, measures, source text, raw flag, position.
  uint32_t GetCellCount() const { return static_cast<uint32_t>(m_aCellTexts.size()); }

  int32_t m_iToleranceType = 0;
  uint16_t m_usSymbol = 32;
  QmCstPtr<QmBaseRichText> m_pSymbolText;
  QmRichTextMetrics m_oSymbolMetrics;
  std::vector<QmCstPtr<QmBaseRichText>> m_aCellTexts;
  std::vector<QmRichTextMetrics> m_aCellMetrics;
  std::vector<QmString> m_aTexts;
  QmTArray<float> m_aCellPositions;
  QmTArray<float> m_aOpenBorderRanges;
  QmTArray<uint8_t> m_aRawTextFlags;
  float m_fWidth = 0.0f;
  int8_t m_cFirstDatumIndex = -1;
  uint8_t m_bContinued = 0;
  float m_fSymbolScale = 0.0f;
  std::vector<QmCstPtr<QmFCFDftIndicator>> m_aRowIndicators;
  std::vector<QmCstPtr<QmFCFIndicator>> m_aFrameIndicators;
  // Cells given as text blocks (before the indicator cells).
  size_t m_uiRichTextCells = 0;

 private:
  void AppendIndicatorCells(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m);
  void AppendSeparatorCell(float height, int32_t kind, uint32_t colour);
  void AppendTextCell(const QmString& text, const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m,
                      bool openRange, bool& extendable);
  void AppendCell(QmCstPtr<QmBaseRichText> text, const QmRichTextMetrics& metrics, float position);
};

// A size line of dimension values set side by side.
class QM_KERNEL_API QmKToleranceSize : public QmKTolerance {
  QM_WITHOUT_IDENTITY(QmKToleranceSize)

 public:
  QmKToleranceSize() = default;
  QmKToleranceSize(const QmKToleranceSize&) = default;
  ~QmKToleranceSize() override;

  bool IsToleranceSize() const override { return true; }
  float GetWidth() const override { return m_fWidth; }
  void AddValue(double number, QmCstPtr<QmKRiDimValue> value, QmCstPtr<QmKRiDimValue> second);
  // The values measured side by side; the row height becomes the text
  // height unless another row set it.
  void Measure(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m, bool richTextMode, bool continued,
               bool squareSymbol, int32_t symbolMode) override;
  // The values drawn side by side (none in display mode 2).
  void DrawTexts(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                 bool drawSymbol, float symbolYOffset, float rowHeight, float baseDescent,
                 bool richTextMode) override;

  QmCstPtr<QmgCountedObjectWithType> m_pSource;
  std::vector<QmCstPtr<QmKRiDimValue>> m_aValues;
  std::vector<QmCstPtr<QmKRiDimValue>> m_aSecondValues;
  std::vector<double> m_aNumbers;
  float m_fValueY = 0.0f;
  float m_fWidth = 0.0f;
  float m_fSideBySideWidth = 0.0f;
  std::vector<uint16_t> m_aSymbols;
  uint8_t m_bSymbolAfter = 0;
  uint32_t m_uiDualMode = 0;
  uint8_t m_bSideBySide = 0;
  uint8_t m_ucTextAlignment = 0;
  uint32_t m_uiDisplayMode = 0;
  float m_fTextHeight = 0.0f;
  uint8_t m_bRemeasure = 0;
};

// The placeholder text of a symbol code point in markup texts.
QM_KERNEL_API QmString FormatSymbolPlaceholder(uint32_t codePoint);
