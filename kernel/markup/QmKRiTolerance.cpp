/*
 * Builds the stack of tolerance rows from a markup and computes its measures. InitFromMarkup walks
 * the tolerances and appends rows through AppendRow, while StartFrameGroup records the row index
 * at which a new group begins. GetGroup and GetRowRole read those starts to decide which row draws
 * the symbol and where borders go. ComputeRowLayout measures the rows and sets the row height and
 * frame size, which ComputeAttachPoint and the symbol offset need, so it has to run before them.
 */
#include "markup/QmKRiTolerance.h"

#include <algorithm>
#include <cmath>

#include "markup/QmDftRow.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmRow.h"
#include "markup/QmTolerance.h"
#include "markup/QmToleranceSize.h"

QM_CHECK_IDENTITY(QmKRiTolerance, QmKRiLink);

namespace {

constexpr size_t kMaxRows = 255;

}  // namespace

// The copy is written out by hand, so a field added to the class must be added here as well, or
// copies keep its initial value.
QmKRiTolerance::QmKRiTolerance(const QmKRiTolerance& other)
    : QmKRiLink(other),
      m_aRichTextCells(other.m_aRichTextCells),
      m_aRowEnds(other.m_aRowEnds),
      m_ucRichTextFlag(other.m_ucRichTextFlag),
      m_ucRichTextFrame(other.m_ucRichTextFrame),
      m_uiFrameLineColour(other.m_uiFrameLineColour),
      m_fFrameTextOffset(other.m_fFrameTextOffset),
      m_fFrameBottomExtra(other.m_fFrameBottomExtra),
      m_fFrameLineSpacingFactor(other.m_fFrameLineSpacingFactor),
      m_fFrameHorizontalScale(other.m_fFrameHorizontalScale),
      m_bRichTextMode(other.m_bRichTextMode),
      m_bSquareSymbol(other.m_bSquareSymbol),
      m_iFrameColor(other.m_iFrameColor),
      m_aRows(other.m_aRows),
      m_aGroupStarts(other.m_aGroupStarts),
      m_fDescent(other.m_fDescent),
      m_fScaleOffset(other.m_fScaleOffset),
      m_fScale(other.m_fScale),
      m_fAscent(other.m_fAscent),
      m_fRowHeight(other.m_fRowHeight) {
  for (int i = 0; i < 3; ++i) {
    m_adAnchor[i] = other.m_adAnchor[i];
    m_adSavedAnchor[i] = other.m_adSavedAnchor[i];
  }
  for (int i = 0; i < 4; ++i) m_aSideTexts[i] = other.m_aSideTexts[i];
}

QmKRiTolerance::~QmKRiTolerance() = default;

// Opens a new cell and returns its index, which SetCellText takes; a null chain gives -1 and adds
// nothing. The flag is held once for the whole item, so the last call decides it.
int32_t QmKRiTolerance::AddRowText(QmBaseRichText* chain, uint8_t flag) {
  if (chain == nullptr) return -1;
  RichTextCell cell;
  cell.m_pMadeFrom = chain;
  m_aRichTextCells.push_back(std::move(cell));
  m_ucRichTextFlag = flag;
  return static_cast<int32_t>(m_aRichTextCells.size()) - 1;
}

// Appends to the cell's texts rather than replacing them, so repeated calls on one index collect
// several texts.
bool QmKRiTolerance::SetCellText(int32_t index, QmBaseRichText* chain) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_aRichTextCells.size()) return false;
  m_aRichTextCells[static_cast<std::size_t>(index)].m_aTexts.emplace_back(chain);
  return true;
}

// Stores the number of cells so far as the end of the row. Three cells, a call, two more cells and
// another call give the ends 3 and 5.
void QmKRiTolerance::NextRow() { m_aRowEnds.push_back(static_cast<uint8_t>(m_aRichTextCells.size())); }

// The group begins at the next row to be appended. Two calls with no row between them store the
// same index twice, which GetGroup tolerates.
void QmKRiTolerance::StartFrameGroup() { m_aGroupStarts.Append(static_cast<uint8_t>(m_aRows.size())); }

// Returns the new row's index, or -1 for a null row or a full stack. The square symbol setting
// belongs to the whole stack, so the last appended row decides it; AddSizeRow passes the present
// value to leave it alone.
int32_t QmKRiTolerance::AppendRow(QmCstPtr<QmKTolerance> row, uint8_t squareSymbol) {
  // Group starts are row index bytes: a 256th row could not be grouped.
  if (m_aRows.size() >= kMaxRows || row.Get() == nullptr) return -1;
  m_aRows.push_back(row);
  m_bSquareSymbol = squareSymbol;
  return static_cast<int32_t>(m_aRows.size() - 1);
}

int32_t QmKRiTolerance::AddRowWithFrameIndicators(int32_t type, uint8_t squareSymbol,
                                                  const std::vector<QmCstPtr<QmFCFIndicator>>* indicators) {
  QmCstPtr<QmKFeatureControleFrame> row(new QmKFeatureControleFrame(type));
  if (indicators != nullptr) row->m_aFrameIndicators = *indicators;
  return AppendRow(row, squareSymbol);
}

int32_t QmKRiTolerance::AddRowWithRowIndicators(int32_t type, uint8_t squareSymbol,
                                                const std::vector<QmCstPtr<QmFCFDftIndicator>>* indicators) {
  QmCstPtr<QmKFeatureControleFrame> row(new QmKFeatureControleFrame(type));
  if (indicators != nullptr) row->m_aRowIndicators = *indicators;
  return AppendRow(row, squareSymbol);
}

int32_t QmKRiTolerance::AddRichTextRow(QmCstPtr<QmBaseRichText> symbol, uint8_t squareSymbol) {
  QmCstPtr<QmKFeatureControleFrame> row(new QmKFeatureControleFrame(0));
  row->SetSymbolRichText(symbol);
  return AppendRow(row, squareSymbol);
}

int32_t QmKRiTolerance::AddSizeRow(QmCstPtr<QmKToleranceSize> row) { return AppendRow(row, m_bSquareSymbol); }

bool QmKRiTolerance::AddTextToRow(int32_t row, const QmString& text, bool datum, uint8_t raw) {
  if (row < 0 || static_cast<size_t>(row) >= m_aRows.size()) return false;
  m_aRows[row]->AddText(text, datum, raw);
  return true;
}

bool QmKRiTolerance::AddRichTextToRow(int32_t row, QmCstPtr<QmBaseRichText> text) {
  if (row < 0 || static_cast<size_t>(row) >= m_aRows.size()) return false;
  m_aRows[row]->AddRichText(text);
  return true;
}

// A side outside 0 to 3 is ignored. The font name carried by the given text is overwritten.
void QmKRiTolerance::SetSideText(int32_t side, const QmStringWithFont& text) {
  if (side < 0 || side >= 4) return;
  m_aSideTexts[side] = text;
  m_aSideTexts[side].SetFontName(QmString(u"TTF_RTF_CODE"));
}

void QmKRiTolerance::ScaleRows(float factor) {
  for (auto& row : m_aRows) row->Scale(factor);
}

// Finds the half-open range of rows around the given one: the last start not above it, and the
// first start above it. With 5 rows and starts 0, 2, 2 and 5, row 3 gives first = 2 and end = 5.
// The early break relies on ascending starts, which holds as long as rows are only appended
// between calls of StartFrameGroup.
void QmKRiTolerance::GetGroup(uint32_t row, uint32_t& first, uint32_t& end) const {
  first = 0;
  end = static_cast<uint32_t>(m_aRows.size());
  for (uint32_t i = 0; i < m_aGroupStarts.GetCount(); ++i) {
    const uint32_t s = m_aGroupStarts[i];
    if (s <= row) first = s;
    if (s > row) {
      end = std::min<uint32_t>(s, end);
      break;
    }
  }
}

// Without groups each row draws its own symbol. With groups the first row draws one symbol for the
// whole group, and the others are marked as continued.
QmToleranceRowRole QmKRiTolerance::GetRowRole(uint32_t row) const {
  QmToleranceRowRole role;
  const uint32_t n = static_cast<uint32_t>(m_aRows.size());
  if (m_aGroupStarts.GetCount() == 0) {
    role.m_bDrawSymbol = true;
    role.m_bTopBorder = false;
    role.m_bBottomBorder = row + 1 < n;
    role.m_bContinued = row + 1 < n;
    return role;
  }
  uint32_t first = 0, end = n;
  GetGroup(row, first, end);
  role.m_bDrawSymbol = row == first;
  // Moves the shared symbol from the first row to the middle of the group. Three rows of height 8
  // give -(2) * 8 * 0.5 = -8. It uses m_fRowHeight, so the layout must have been computed.
  if (role.m_bDrawSymbol && end > first + 1)
    role.m_fSymbolOffset = -static_cast<float>(end - first - 1) * m_fRowHeight * 0.5f;
  role.m_bTopBorder = row != first;
  role.m_bBottomBorder = row + 1 != end && row + 1 < n;
  role.m_bContinued = !(row == first && row + 1 == end);
  return role;
}

// Runs one set of measures through the rows, so what one row sets is seen by the next. textHeight
// is both input and result; targetHeight is the wanted row height, with 0 meaning none.
void QmKRiTolerance::ComputeRowLayout(const QmMarkupTessParam& parameters, float& textHeight, float targetHeight,
                                      int32_t symbolMode) {
  QmToleranceRowMeasures m;
  m.m_fTextHeight = textHeight;
  m.m_fRowHeight = targetHeight;
  float widest = 0.0f;
  // The frame rows first: they fix the row height, which the size rows
  // take only when no frame row set it.
  for (const bool sizes : {false, true})
    for (uint32_t i = 0; i < m_aRows.size(); ++i) {
      if (m_aRows[i]->IsToleranceSize() != sizes) continue;
      // Just m_bContinued is taken from the role here. Its symbol offset would still rest on the
      // previous row height, as m_fRowHeight is set after the loop.
      m_aRows[i]->Measure(parameters, m, m_bRichTextMode != 0, GetRowRole(i).m_bContinued, m_bSquareSymbol != 0,
                          symbolMode);
      widest = std::max(widest, m_aRows[i]->GetWidth());
    }
  textHeight = m.m_fTextHeight;
  // Rows that yield no text height fall back to 10, which also keeps the division below from
  // having a zero divisor.
  if (textHeight == 0.0f) textHeight = 10.0f;
  m_fDescent = m.m_fDescent;
  m_fAscent = m.m_fAscent;
  m_fRowHeight = m.m_fRowHeight;
  m_fScale = 2.0f;
  m_fScaleOffset = 0.0f;
  // With a target the text is scaled to it and centred: a target of 15 and a text height of 10
  // give a scale of 1.5, an offset of 2.5 and a descent of 2.5. Without one the scale stays 2 and
  // the measured descent is kept.
  if (std::fabs(targetHeight) >= 1e-12f) {
    m_fScale = targetHeight / textHeight;
    m_fScaleOffset = (m_fScale - 1.0f) * 0.5f * textHeight;
    m_fDescent = (targetHeight - textHeight) * 0.5f;
  }
  m_dFrameHeight = static_cast<float>(static_cast<float>(m_aRows.size()) * m_fRowHeight);
  m_dFrameWidth = widest;
}

// Moves p from the anchor to where the first row is placed. For 3 rows of height 8, a width of 40
// and code 11, y changes by 16 - 12 = 4 and x by -20. Unlisted codes, such as 20 or -1, keep just
// the rise of 16. An empty stack leaves p as it is.
void QmKRiTolerance::ComputeAttachPoint(QmgVector3d& p) const {
  if (m_aRows.empty()) return;
  const double n = static_cast<double>(m_aRows.size());
  const double H = m_fRowHeight, W = m_dFrameWidth;
  p.m_dY += (n - 1) * H;
  switch (m_iAnchorCode) {
    case 0: p.m_dY -= n * H; break;
    case 1: p.m_dX -= W / 2; p.m_dY -= n * H; break;
    case 2: p.m_dX -= W; p.m_dY -= n * H; break;
    case 10: p.m_dY -= n * H / 2; break;
    case 11: p.m_dX -= W / 2; p.m_dY -= n * H / 2; break;
    case 12: p.m_dX -= W; p.m_dY -= n * H / 2; break;
    case 21: p.m_dX -= W / 2; break;
    case 22: p.m_dX -= W; break;
    default: break;
  }
}

QmString QmKRiTolerance::GetModifierText(uint32_t modifier) {
  static const uint16_t kSigns[8] = {0, 0x24C2, 0x24C1, 0x24C5, 0x24BB, 0x24C8, 0x24C9, 0xE400};
  // This test keeps the index inside the table; entry 0 is a filler that is not read.
  if (modifier == 0 || modifier > 7) return QmString(u"");
  return FormatSymbolPlaceholder(kSigns[modifier]);
}

// Joins the parts in a fixed order: zone sign, value, modifier, then the two flags. Shape 1 with
// value 0.1 and modifier 1 gives the placeholder of 0x2300, then 0.1, then that of 0x24C2. Shapes
// other than 1 to 3 add no prefix.
QmString QmKRiTolerance::ComposeToleranceValueText(const QmString& value, uint32_t zoneShape, uint32_t modifier,
                                                   bool freeState, bool secondFlag) {
  QmString text(u"");
  auto add = [&text](const QmString& part) {
    if (!part.IsEmpty()) text.ConcatInPlace(part.GetLength(), part.GetText());
  };
  if (zoneShape == 1) add(FormatSymbolPlaceholder(0x2300));
  if (zoneShape == 2) add(QmString(u"R"));
  if (zoneShape == 3) {
    add(QmString(u"S"));
    add(FormatSymbolPlaceholder(0x2300));
  }
  add(value);
  add(GetModifierText(modifier));
  if (freeState) add(FormatSymbolPlaceholder(0x24BB));
  if (secondFlag) add(FormatSymbolPlaceholder(0xE400));
  return text;
}

// Joins the labels of a datum chain with hyphens, each followed by its own modifier. A and B, with
// code 1 on B, give A-B and then the placeholder of 0x24C2. The const_cast serves the walker's
// signature; the callback just reads.
QmString QmKRiTolerance::ComposeDatumText(const QmDrwDatum& datum) {
  QmString text(u"");
  bool first = true;
  QmDrwDatum::ForEachInChain(const_cast<QmDrwDatum*>(&datum), [&](QmDrwDatum& d) {
    if (!first) text.ConcatInPlace(1, u"-");
    first = false;
    if (!d.m_sLabel.IsEmpty()) text.ConcatInPlace(d.m_sLabel.GetLength(), d.m_sLabel.GetText());
    const QmString modifier = GetModifierText(d.m_uiCode);
    if (!modifier.IsEmpty()) text.ConcatInPlace(modifier.GetLength(), modifier.GetText());
  });
  return text;
}

void QmKRiTolerance::AddToleranceValueCell(const QmString& value, uint32_t zoneShape, uint32_t modifier,
                                           bool freeState, bool secondFlag, int32_t row) {
  AddTextToRow(row, ComposeToleranceValueText(value, zoneShape, modifier, freeState, secondFlag), false, 0);
}

// Appends one stack row for each non-null row of the frame and fills its cells. It returns false
// as soon as a row does not fit, and the rows added until then stay in the stack.
bool QmKRiTolerance::AddFeatureControlFrameRows(const QmFeatureFrameControl& frame) {
  std::vector<QmCstPtr<QmFCFIndicator>> frameIndicators;
  for (uint32_t i = 0; i < frame.m_apIndicators.GetCount(); ++i)
    if (auto* indicator = dynamic_cast<QmFCFIndicator*>(frame.m_apIndicators.GetAt(i))) frameIndicators.emplace_back(indicator);
  for (uint32_t i = 0; i < frame.m_apRows.GetCount(); ++i) {
    const QmRow* row = frame.m_apRows.GetAt(i);
    if (row == nullptr) continue;
    // A change of kind begins a new group, so neighbouring rows of one kind share a symbol. Kinds
    // 3, 3 and 5 start a group before the third row.
    if (i > 0 && frame.m_apRows.GetAt(i - 1) != nullptr && row->m_uiKind != frame.m_apRows.GetAt(i - 1)->m_uiKind)
      StartFrameGroup();
    const int32_t type = static_cast<int32_t>(row->m_uiKind);
    const auto* dft = dynamic_cast<const QmDftRow*>(row);
    int32_t r = -1;
    // The frame's indicators go on its first row. A QmDftRow brings its own indicators instead,
    // except when it is that first row and the frame has some.
    if (dft != nullptr && (i > 0 || frameIndicators.empty())) {
      std::vector<QmCstPtr<QmFCFDftIndicator>> rowIndicators;
      for (uint32_t k = 0; k < dft->m_apIndicators.GetCount(); ++k) rowIndicators.emplace_back(dft->m_apIndicators.GetAt(k));
      r = AddRowWithRowIndicators(type, 0, &rowIndicators);
    } else {
      r = AddRowWithFrameIndicators(type, 0, i == 0 ? &frameIndicators : nullptr);
    }
    if (r < 0) return false;
    if (const auto* drw = dynamic_cast<const QmDrwRow*>(row)) {
      // The value as written, with the zone, modifier and flags of its
      // tolerance value; a composite value's second line is a cell of its own.
      const auto* value = dynamic_cast<const QmDrwToleranceValue*>(drw->m_pToleranceValue.Get());
      auto addValueCell = [this, r](const QmString& text, const QmDrwToleranceValue* fields) {
        if (fields == nullptr) {
          AddToleranceValueCell(text, 0, 0, false, false, r);
          return;
        }
        AddToleranceValueCell(text, fields->m_uiFirstTrailingCode, fields->m_uiSecondTrailingCode,
                              fields->m_ucFirstTrailingFlag != 0, fields->m_ucSecondTrailingFlag != 0, r);
      };
      addValueCell(drw->m_sText, value);
      if (value != nullptr && value->m_pNested.Get() != nullptr)
        addValueCell(value->m_pNested->m_sText, value->m_pNested.Get());
      const QmDrwDatum* datums[3] = {dynamic_cast<const QmDrwDatum*>(drw->m_pDatum.Get()), drw->m_pSecondDatum.Get(),
                                     drw->m_pThirdDatum.Get()};
      for (const QmDrwDatum* datum : datums)
        if (datum != nullptr) AddTextToRow(r, ComposeDatumText(*datum), true, 0);
    } else if (dft != nullptr) {
      for (const QmString& text : dft->m_asTexts) AddTextToRow(r, text, false, 1);
    }
  }
  return true;
}

// Returns 0 on success, 1 for a markup that is not a QmMarkupGdt, and -1 for a null one or a row
// that could not be added. On that last failure the side texts, the anchor code and the base class
// are not set up.
int32_t QmKRiTolerance::InitFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (markup.Get() == nullptr) return -1;
  const auto* gdt = dynamic_cast<const QmMarkupGdt*>(markup.Get());
  if (gdt == nullptr) return 1;
  QmCstPtr<QmMarkup> held = markup;
  // A start at the first row makes the list of starts non-empty, so GetRowRole treats the rows as
  // groups.
  StartFrameGroup();
  const uint32_t n = gdt->m_apTolerances.GetCount();
  // A row the stack cannot hold fails the item rather than leave it out.
  bool whole = true;
  for (uint32_t i = 0; i < n && whole; ++i) {
    const QmTolerance* tolerance = gdt->m_apTolerances.GetAt(i);
    if (const auto* size = dynamic_cast<const QmToleranceSize*>(tolerance)) {
      whole = AddToleranceSizeRow(size, parameters) == 0;
      // The rows after a size row form a group of their own, so that a
      // frame below keeps its symbol.
      if (i + 1 < n) StartFrameGroup();
    } else if (const auto* frame = dynamic_cast<const QmFeatureFrameControl*>(tolerance)) {
      whole = AddFeatureControlFrameRows(*frame);
      if (i + 1 < n) StartFrameGroup();
    }
  }
  if (!whole) return -1;
  StartFrameGroup();
  // The side texts: right, left, below, above.
  const int32_t sides[4] = {1, 0, 3, 2};
  for (int k = 0; k < 4; ++k)
    if (!gdt->m_asTexts[k].IsNull()) SetSideText(sides[k], QmStringWithFont(gdt->m_asTexts[k], QmString(u"")));
  // A missing code becomes -1, which matches no case in ComputeAttachPoint.
  m_iAnchorCode = gdt->m_uiOptionValue == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(gdt->m_uiOptionValue);
  QmKRiLink::InitFromMarkup(held, parameters);
  return 0;
}

// Gives the item's text followed by its datum cells in parentheses. The opening one is written at
// the first datum cell found and the closing one just when that happened, so a stack without
// datums returns the plain text.
QmString QmKRiTolerance::GetRichText() const {
  QmString text = m_sText.IsNull() ? QmString(u"") : m_sText;
  // The string may still share its characters with m_sText. Detaching it first keeps the appends
  // below from changing the member.
  text.CopyBeforeWrite();
  bool any = false;
  for (const auto& row : m_aRows) {
    const int32_t first = row->GetFirstDatumIndex();
    // A negative index means that the row has no datum cells.
    if (first < 0) continue;
    for (uint32_t j = static_cast<uint32_t>(first); j < row->GetRowCount(); ++j) {
      if (!any) text.ConcatInPlace(2, u" (");
      if (j != static_cast<uint32_t>(first)) text.ConcatInPlace(1, u"|");
      any = true;
      QmString cell;
      float position = 0.0f;
      if (row->GetText(static_cast<int32_t>(j), cell, position) && !cell.IsEmpty()) text.ConcatInPlace(1, cell.GetText());
    }
  }
  if (any) text.ConcatInPlace(1, u")");
  return text;
}
