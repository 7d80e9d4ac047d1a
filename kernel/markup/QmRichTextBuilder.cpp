/*
 * Turns a markup string into laid-out lines of rich text blocks. CreateRichText picks the path:
 * RTF is parsed and walked run by run by RtfConversion, which cuts runs into segments and sends
 * each to a table, a fraction, a frame or the current line; plain text is cut into lines, symbol
 * placeholders and, with a wrap width, words. What a run leaves open stays in the conversion's
 * members for the next run, and Finish attaches what is still open at the end. Layout comes last
 * on both paths, once all blocks are in place.
 */
#include "markup/QmRichTextBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/QmStringView.h"
#include "base/QmStringWithFont.h"
#include "markup/QmFractionRichText.h"
#include "markup/QmGDTRichText.h"
#include "markup/QmMarkupSymbolCodes.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupTextSegments.h"
#include "markup/QmRichText.h"
#include "markup/QmSeparatorRichText.h"
#include "markup/QmTextRTF.h"
#include "qmfontmgr/QmFontMgr.h"

namespace {

bool StartsWithName(const QmString& name, std::u16string_view prefix) {
  const std::u16string_view n = QmStringView(name);
  return n.size() >= prefix.size() && n.substr(0, prefix.size()) == prefix;
}

bool ContainsName(const QmString& name, std::u16string_view part) {
  return QmStringView(name).find(part) != std::u16string_view::npos;
}

// Compared as a prefix, so names that continue after it match as well; a "(ps)" in the name
// selects the other variant of the code mapping.
constexpr std::u16string_view kCatiaSymbols = u"CATIA Symbols";

// Packed colour of three components, none when one is not given.
uint32_t Pack(int32_t r, int32_t g, int32_t b) {
  if (r < 0 || g < 0 || b < 0) return kQmNoColour;
  // Red takes the lowest byte: (255, 128, 0) gives 255 + 128 * 256 = 33023. A component above 255
  // keeps only its low eight bits.
  return static_cast<uint32_t>(r & 0xFF) + (static_cast<uint32_t>(g & 0xFF) << 8) +
         (static_cast<uint32_t>(b & 0xFF) << 16);
}

// The line being built: blocks are appended to its last block, or start
// a new line of the lines block when a break is pending.
struct LineBuilder {
  // Must be set before the first Append. Neither pointer owns anything: the blocks are held by the
  // lines block and by the chain.
  QmLinesRichText* m_pLines = nullptr;
  QmBaseRichText* m_pLast = nullptr;
  // Starts true, so the first block opens a line.
  bool m_bNewLinePending = true;

  void Append(QmBaseRichText* block) {
    if (m_bNewLinePending || m_pLast == nullptr) {
      m_pLines->AddLine(block);
      m_bNewLinePending = false;
    } else {
      m_pLast->SetNext(block);
    }
    // The next Append sets the successor of this block, so a caller passes one block at a time and
    // not a chain.
    m_pLast = block;
  }
};

// A chain built block by block, appended at its end in constant time.
struct ChainBuilder {
  // Holds the chain through its first block; m_pLast is a plain pointer into it and is valid only
  // while the chain lives.
  QmCstPtr<QmBaseRichText> m_pHead;
  QmBaseRichText* m_pLast = nullptr;

  void Append(QmBaseRichText* block) {
    if (!m_pHead)
      m_pHead = block;
    else
      m_pLast->SetNext(block);
    m_pLast = block;
  }
  void Reset() {
    // The chain survives this only if something else holds it, so it has to be handed over before
    // the reset.
    m_pHead = nullptr;
    m_pLast = nullptr;
  }
};

// Everything the conversion of one RTF text keeps across segments and
// runs.
class RtfConversion {
 public:
  // The reader and the parameters are kept by reference and must outlive the conversion. The
  // parameters are also written to: runs switch on text flags in them that the layout reads later.
  RtfConversion(const QmTextRTF& reader, QmMarkupTessParam& parameters, bool flag)
      : m_oReader(reader), m_oParameters(parameters), m_bFlag(flag) {
    m_pLines = new QmLinesRichText;
    m_oLine.m_pLines = m_pLines.Get();
    m_sSymbolFontName = QmString(FontLibGetSymbolFontName().c_str());
    m_bFnx = std::u16string_view(reader.GetDefaultFontName()).find(u"(fnx)") != std::u16string_view::npos;
    m_pLines->SetFnxFont(m_bFnx ? 1 : 0);
    // A wrap width of zero turns word mode off, and segments then end only at breaks, separators
    // and diameter signs.
    m_bWordMode = std::fabs(parameters.m_fWrapWidth * parameters.GetUnitFactor()) >= 1e-12;
  }

  // Meant to be called once per object, as the line, frame and table state is not set back. Runs
  // must go in order, because later ones continue what earlier ones opened.
  QmCstPtr<QmLinesRichText> Run() {
    for (uint32_t i = 0; i < m_oReader.GetRunCount(); ++i) ConvertRun(i);
    Finish();
    return m_pLines;
  }

 private:
  // From the reader's units to model units: 12 units at scale 2 with a unit factor of 0.5 become
  // 3.
  double ToModel(double units) const {
    return units / m_oParameters.GetScale() * m_oParameters.GetUnitFactor();
  }

  // A run in the symbol font: the reader says so, or the run names the
  // symbol font when that is not also the ordinary default font.
  bool IsSymbolRun(const QmRtfRunInfo& info, const QmString& name) const {
    if (info.m_ucSymbolFont != 0) return true;
    return !m_sSymbolFontName.IsEmpty() && name.Compare(m_sSymbolFontName.GetText()) == 0 &&
           std::u16string(m_sSymbolFontName.GetText()) != FontLibGetDefaultFontName();
  }

  void ConvertRun(uint32_t index) {
    QmString text;
    // A run that cannot be read is passed over, and whatever is open stays open for the next one.
    if (!m_oReader.GetRun(index, text, m_oInfo)) return;
    // Refers to the member, so the methods called from here, and Finish after the last run, see
    // the same run data.
    const QmRtfRunInfo& info = m_oInfo;
    m_fSize = static_cast<float>(ToModel(info.m_fSize));
    // Frame sizes come in thousandths: 5000 stands for 5 units before the conversion to model
    // units.
    if (info.m_iGdtFrameHeight != 0) m_pLines->SetRequestedHeight(static_cast<float>(ToModel(info.m_iGdtFrameHeight / 1000.0)));
    m_pLines->SetLineSpacing(m_fSize);
    m_pLines->SetLineSpacingLayout(info.m_iLineSpacingSize / 1000.0f, info.m_iLineSpacing / 1000.0f,
                                   m_oParameters.GetLineSpacingMode());
    // m_bFontExists is brought up to date for this run only further down, so the test sees the
    // fonts of earlier runs, not this one's.
    if (info.m_iGdtFrameLength != 0 && !m_bFontExists)
      m_pLines->SetRequestedWidth(static_cast<float>(ToModel(info.m_iGdtFrameLength / 1000.0)));
    if (m_bFnx || m_bFlag || info.m_iGdtFrameHeight != 0) {
      // Once set, the flags stay for all later runs and for the layout, not just for this run.
      m_oParameters.m_uiTextFlags |= kQmTextTrimming;
      if (m_bFnx) m_oParameters.m_uiTextFlags |= kQmTextKeepGap;
    }

    m_oFontName = info.m_oFontName;
    m_bSymbolRun = IsSymbolRun(info, m_oFontName);
    m_bTtfSymbols = false;
    std::u16string runText(QmStringView(text));
    if (!m_bSymbolRun) {
      if (!m_oFontName.IsEmpty() && FontLibExistFontName(m_oFontName.GetText())) m_bFontExists = true;
      // The run becomes a symbol run and its codes are mapped segment by segment in
      // ConvertSegment. The branch below instead maps the whole run before it is cut and leaves
      // m_bSymbolRun false, so its segments use the text key.
      if (m_oFontName.Compare(u"TTF SYMBOLS") == 0) {
        m_oFontName = m_sSymbolFontName;
        m_bSymbolRun = true;
        m_bTtfSymbols = true;
      } else if (StartsWithName(m_oFontName, kCatiaSymbols)) {
        if (MapSymbolFontCodes(runText, ContainsName(m_oFontName, u"(ps)"))) m_oFontName = m_sSymbolFontName;
      }
    }
    // Emptied first, so that a failed lookup does not leave the previous run's keys in use.
    m_oTextKey = QmFontKey();
    m_oSymbolKey = QmFontKey();
    // Must follow the changes to m_oFontName above, since the text key is looked up with the
    // replaced name.
    ResolveRunFontKeys(m_oFontName, GetRunAttributes(info), m_oParameters, m_oTextKey, m_oSymbolKey);

    std::u16string_view rest(runText);
    std::u16string segment;
    int32_t kind = 0;
    // The body runs at least once, so even a run without text reaches ConvertSegment and can close
    // a table or a fraction there. The second exit covers a run that ends exactly on a break.
    for (;;) {
      const int32_t length = NextTextSegment(segment, m_bWordMode, kind, rest);
      ConvertSegment(segment, kind);
      if (length == -1 || rest.empty()) break;
    }
  }

  // Makes a block from the current run's data and the given characters. The caller must take hold
  // of the returned pointer.
  QmRichText* MakeTextBlock(const std::u16string& segment, const QmFontKey& key) const {
    const QmRtfRunInfo& info = m_oInfo;
    float spacing = 0.0f;
    // In (fnx) mode the run's own value is final, even when it is 0. Otherwise the run's expansion
    // comes first and the default spacing fills in for 0. An expansion of 5000 gives 0.05, as does
    // a thousandths value of 50 in (fnx) mode.
    if (m_bFnx)
      spacing = info.m_iExpansionThousandths / 1000.0f;
    else if (info.m_iExpansion != 0)
      spacing = info.m_iExpansion / 100000.0f;
    else if (std::fabs(m_oParameters.m_fDefaultCharacterSpacing) >= 1e-12)
      spacing = m_oParameters.m_fDefaultCharacterSpacing;
    const float characterScale = m_bSymbolRun ? 1.0f : info.m_uiCharacterScaleX / 1000.0f;
    auto* block = new QmRichText(QmString(segment.c_str()), key, m_bSymbolRun, m_fSize, 1.0f, GetRunColor(info),
                                 info.m_ucVerticalPosition, static_cast<float>(info.m_iTextAngle), characterScale,
                                 spacing, info.m_ucJustification, info.m_iLeftIndent, info.m_iRightIndent,
                                 info.m_iFirstLineIndent);
    block->SetFontName(m_oFontName);
    // An empty block gets no border, so no frame is asked for around nothing.
    if (!segment.empty()) block->SetFrameBorder(static_cast<uint32_t>(info.m_iFrameBorder));
    return block;
  }

  // Only forgets the frame, which its line goes on holding. The separator count restarts, so text
  // before the next frame's first separator is lead text again.
  void CloseFrame() {
    m_pFrame = nullptr;
    m_uiFrameSeparators = 0;
  }

  void ConvertSegment(std::u16string& segment, int32_t kind) {
    const QmRtfRunInfo& info = m_oInfo;
    // A segment ended by a diameter sign takes the symbol font even inside an ordinary text run.
    const QmFontKey& key = (m_bSymbolRun || kind == kQmSegmentDiameter) ? m_oSymbolKey : m_oTextKey;
    // Kept for blocks made without a segment of their own: tables, fractions and the empty last
    // line.
    m_oLastKey = key;
    if (m_bTtfSymbols) MapSymbolCodesToUnicode(segment);

    // With a frame open a line break or a frame line end hands the cell
    // gathered so far to the frame; the segment's own characters go.
    if (m_pFrame != nullptr && (kind == kQmSegmentLineBreak || kind == kQmSegmentFrameLineEnd)) {
      if (m_oCell.m_pHead) m_pFrame->SetFrameCell(m_iCellIndex, m_oCell.m_pHead.Get());
      m_oCell.Reset();
      if (kind == kQmSegmentLineBreak) {
        // Makes the next separator append a cell instead of setting its chain at the current
        // index.
        m_bAddNewCell = true;
      } else {
        m_pFrame->NextFrameRow();
        if (m_bFontExists) {
          m_pFrame->SetFrameFlag(0);
          m_pLines->SetRequestedWidth(0.0f);
        }
        CloseFrame();
      }
      return;
    }

    const int32_t frameKind = info.m_iFrameKind;
    bool leadText = false;
    if (frameKind != 0) {
      // Tested before the count goes up, so text ending at the very first separator is still lead
      // text and goes to the line. With "A", separator, "B", separator, "A" sees a count of 0 and
      // goes to the line, while "B" sees 1 and goes into the frame. If a separator comes first,
      // the empty segment raises the count and "A" is already frame text.
      if (!segment.empty() && m_uiFrameSeparators == 0) leadText = true;
      if (kind == kQmSegmentFrameSeparator) ++m_uiFrameSeparators;
      // Must come after the count above: an empty segment makes no block, but its separator still
      // counts.
      if (segment.empty()) return;
    }
    QmCstPtr<QmBaseRichText> block = MakeTextBlock(segment, key);
    m_pLines->m_uiAnchorPointType = static_cast<uint32_t>(info.m_iAnchorPointType);
    m_pLines->m_uiReferenceAnchorPointType = static_cast<uint32_t>(info.m_iReferenceAnchorPointType);
    // Settings of the whole lines block are taken from the first segment that makes a block, and
    // only once.
    if (m_bFirstTextBlock) {
      m_bFirstTextBlock = false;
      m_pLines->SetSecondFontKey(m_oTextKey);
      if ((m_oParameters.m_uiTextFlags & kQmTextSizesInModelUnits) != 0) m_pLines->SetLineSpacing(m_fSize);
    }

    // The order decides who gets the block: table, then fraction, then frame, then line. A true
    // result means the block is taken.
    if (ConvertTableSegment(block.Get(), kind)) return;
    if (ConvertFractionSegment(block.Get())) return;

    if (frameKind != 0 && !leadText) {
      AddToFrame(block.Get(), kind, frameKind);
      return;
    }
    m_oLine.Append(block.Get());
    // Only segments outside a frame get this far with a separator to draw; the one after lead text
    // belongs to the frame and gets no block of its own.
    if (kind == kQmSegmentFrameSeparator && !leadText)
      m_oLine.Append(new QmSeparatorRichText(GetRunColor(info), m_fSize, 0));
    // Set after the append, so this block still ends the old line and the next one starts the new.
    if (kind == kQmSegmentLineBreak) m_oLine.m_bNewLinePending = true;
  }

  // Table rows: the block becomes the text of the current cell.
  bool ConvertTableSegment(QmBaseRichText* block, int32_t kind) {
    const QmRtfRunInfo& info = m_oInfo;
    const int32_t keyword = info.m_iTableKeyword;
    if (keyword != 2 && keyword != 6 && keyword != 99) return false;
    if (keyword == 99) {
      // The row end closes the table; the text after it follows the table
      // in the line.
      if (m_pTable) {
        // The line takes hold of the table before the member lets it go. Returning false then
        // sends the row end's own block on to the line, behind the table.
        m_oLine.Append(m_pTable.Get());
        m_pTable->FinishRows();
        m_pTable = nullptr;
      }
      return false;
    }
    // A table takes the reader's rows as far as the runs have reached
    // them, and later ones as they are reached; a later table starts after
    // the rows of the earlier ones. So a text of many tables costs time
    // linear in its rows.
    const uint32_t reached = static_cast<uint32_t>(std::max(info.m_iRowCount, 0));
    if (!m_pTable) {
      // If earlier tables took 3 rows and the count is now 5, the reader's rows 3 and 4 are copied
      // and become rows 0 and 1 of this table.
      m_pTable = CreateTableRichText(m_oReader, m_oLastKey, m_bSymbolRun, m_uiRowsTaken, reached);
      m_uiRowsTaken = std::max(m_uiRowsTaken, reached);
      m_iRow = 0;
      m_iTableCell = 0;
      m_iRowCount = info.m_iRowCount;
    } else if (info.m_iRowCount > m_iRowCount) {
      AppendTableRows(*m_pTable, m_oReader, m_uiRowsTaken, reached);
      m_uiRowsTaken = std::max(m_uiRowsTaken, reached);
      // Moves on by as many rows as the count grew: from 5 to 6 takes m_iRow from 0 to 1.
      m_iRow += info.m_iRowCount - m_iRowCount;
      m_iRowCount = info.m_iRowCount;
      // With keyword 6 the index is raised below when the cell has ended, so it starts at -1 to
      // land on cell 0.
      m_iTableCell = keyword == 6 ? -1 : 0;
    }
    QmTableRowRichText* row = m_iRow >= 0 ? m_pTable->GetRow(static_cast<uint32_t>(m_iRow)) : nullptr;
    if (keyword == 6 && info.m_ucCellEnded != 0) {
      ++m_iTableCell;
      // Merge kind 5 is what AppendTableRows gives to cells marked 2 in the source; the text
      // belongs to the cell after it.
      if (row != nullptr && m_iTableCell >= 0 && row->GetCellMergeKind(static_cast<uint32_t>(m_iTableCell)) == 5)
        ++m_iTableCell;
    }
    if (row != nullptr && m_iTableCell >= 0) {
      const uint32_t cell = static_cast<uint32_t>(m_iTableCell);
      row->AddTextToCell(cell, block, kind == kQmSegmentLineBreak);
      // Larger justification values leave the cell's setting as it is.
      if (info.m_ucJustification <= 2) row->SetCellValue(cell, info.m_ucJustification);
    }
    return true;
  }

  // States 1 to 4 open a fraction or add to the open one, and 10 adds to an open one with the flag
  // cleared. State 0 closes it and returns false, so the block that brought the 0 follows the
  // fraction in the line. For states 1, 10, 0 the first two blocks go into the fraction and the
  // third comes after it.
  bool ConvertFractionSegment(QmBaseRichText* block) {
    const QmRtfRunInfo& info = m_oInfo;
    const int32_t state = info.m_iFractionState;
    if (state >= 1 && state <= 4) {
      if (!m_pFraction)
        m_pFraction = new QmFractionRichText(m_oLastKey, m_bSymbolRun, 1.0f, GetRunColor(info),
                                             static_cast<uint32_t>(state), static_cast<float>(info.m_iTextAngle),
                                             block->m_fCharacterSpacing);
      m_pFraction->AddToFraction(block, true);
      return true;
    }
    if (state == 10 && m_pFraction) {
      m_pFraction->AddToFraction(block, false);
      return true;
    }
    if (state == 0 && m_pFraction) CloseFraction();
    return false;
  }

  void CloseFraction() {
    // The local handle keeps the fraction alive until the line holds it, while the member is
    // emptied so that the next fraction starts afresh.
    QmCstPtr<QmFractionRichText> fraction = std::move(m_pFraction);
    m_pFraction = nullptr;
    m_oLine.Append(fraction.Get());
  }

  // Gathers blocks in m_oCell and passes them to the frame as one chain at each separator, so a
  // cell can hold blocks from several segments and runs. The frame is opened by the first block
  // that needs it.
  void AddToFrame(QmBaseRichText* block, int32_t kind, int32_t frameKind) {
    const QmRtfRunInfo& info = m_oInfo;
    if (info.m_iGdtFrameLength != 0)
      m_pLines->SetRequestedWidth(static_cast<float>(ToModel(info.m_iGdtFrameLength / 1000.0)));
    bool opened = false;
    if (m_pFrame == nullptr) {
      QmCstPtr<QmGDTRichText> frame = new QmGDTRichText(GetRunColor(info), GetRunLineColor(info));
      // The height is a factor times the text size, both in thousandths: 1500 and 12000 give 1.5 *
      // 12 = 18 units before the conversion to model units.
      frame->SetFrameHeight(
          static_cast<float>(ToModel(info.m_iGdtFrameFactor / 1000.0 * (info.m_uiSize / 1000.0))));
      frame->NextFrameRow();
      frame->SetTextAngle(static_cast<float>(info.m_iTextAngle));
      frame->SetFrameFlag(info.m_iGdtFrameLength != 0 ? 1 : 0);
      // The frame goes into the line as soon as it is opened. From then on the line holds it, and
      // m_pFrame can be a plain pointer.
      m_oLine.Append(frame.Get());
      m_pFrame = frame.Get();
      // No cell yet; AppendFrameText supplies the first index.
      m_iCellIndex = -1;
      m_bAddNewCell = true;
      opened = true;
    }
    m_oCell.Append(block);
    if (kind == kQmSegmentFrameSeparator) {
      QmBaseRichText* chain = m_oCell.m_pHead.Get();
      if (!m_bAddNewCell) {
        m_pFrame->SetFrameCell(m_iCellIndex, chain);
      } else if (frameKind == 2 && m_iCellIndex == 0 && m_pHeld) {
        m_iCellIndex = m_pFrame->AppendFrameText(m_pHeld.Get());
        m_pFrame->SetFrameCell(m_iCellIndex, chain);
        if (m_iCellIndex == 1) m_pFrame->NextFrameRow();
        m_pHeld = nullptr;
      } else {
        m_iCellIndex = m_pFrame->AppendFrameText(chain);
        // The row does not move on after the first cell of a frame whose kind is not 1; its chain
        // is held instead, which also keeps it alive past the reset below.
        if (frameKind == 1 || m_iCellIndex != 0)
          m_pFrame->NextFrameRow();
        else
          m_pHeld = chain;
      }
      m_bAddNewCell = false;
      // Must come after the hand-over, because chain is a plain pointer into m_oCell.
      m_oCell.Reset();
    }
    if (kind == kQmSegmentLineBreak && opened) m_bAddNewCell = true;
  }

  // Attaches what the last run left open, using that run's data and the last key.
  void Finish() {
    const QmRtfRunInfo& info = m_oInfo;
    if (m_pFraction) {
      CloseFraction();
    } else if (m_oLine.m_bNewLinePending && !m_pTable) {
      // Text that ends with a line break gets an empty block, so its last line exists and takes
      // its height from the last run. The same happens when no block ever reached a line.
      auto* last = new QmRichText(QmString(u""), m_oLastKey, m_bSymbolRun, m_fSize, 1.0f, GetRunColor(info),
                                  info.m_ucVerticalPosition, static_cast<float>(info.m_iTextAngle),
                                  m_bSymbolRun ? 1.0f : info.m_uiCharacterScaleX / 1000.0f, 0.0f,
                                  info.m_ucJustification, 0, 0, 0);
      last->SetFontName(m_oFontName);
      m_oLine.Append(last);
    }
    if (m_pTable) {
      // The last table also takes the rows no run reached.
      AppendTableRows(*m_pTable, m_oReader, m_uiRowsTaken, 0xFFFFFFFFu);
      m_oLine.Append(m_pTable.Get());
      m_pTable->FinishRows();
      m_pTable = nullptr;
    }
  }

  const QmTextRTF& m_oReader;
  QmMarkupTessParam& m_oParameters;
  bool m_bFlag;
  QmCstPtr<QmLinesRichText> m_pLines;
  LineBuilder m_oLine;
  QmString m_sSymbolFontName;
  bool m_bFnx = false;
  bool m_bWordMode = false;
  // Stays true once any run has named a font that the library has.
  bool m_bFontExists = false;
  bool m_bFirstTextBlock = true;

  // The current run.
  QmRtfRunInfo m_oInfo;
  QmString m_oFontName;
  bool m_bSymbolRun = false;
  bool m_bTtfSymbols = false;
  float m_fSize = 0.0f;
  QmFontKey m_oTextKey;
  QmFontKey m_oSymbolKey;
  QmFontKey m_oLastKey;

  QmCstPtr<QmFractionRichText> m_pFraction;
  // The open frame (held by its line) and its cells.
  QmGDTRichText* m_pFrame = nullptr;
  ChainBuilder m_oCell;
  int32_t m_iCellIndex = -1;
  bool m_bAddNewCell = false;
  // The first chain of a frame, kept for a second use; see AddToFrame.
  QmCstPtr<QmBaseRichText> m_pHeld;
  uint32_t m_uiFrameSeparators = 0;

  QmCstPtr<QmTableRichText> m_pTable;
  // Counts within the open table, whereas m_uiRowsTaken counts the reader's rows over all tables.
  int32_t m_iRow = 0;
  int32_t m_iTableCell = 0;
  // The run's row count when last looked at; the difference from the next run's count moves
  // m_iRow.
  int32_t m_iRowCount = 0;
  uint32_t m_uiRowsTaken = 0;
};

}  // namespace

uint8_t GetRunAttributes(const QmRtfRunInfo& info) {
  uint8_t attributes = 0;
  if (info.m_ucBold != 0) attributes |= kFontAttributeBold;
  if (info.m_ucItalic != 0) attributes |= kFontAttributeItalic;
  if (info.m_ucUnderline != 0) attributes |= kFontAttributeUnderline;
  if (info.m_ucOverline != 0) attributes |= kFontAttributeOverline;
  if (info.m_ucStrike != 0) attributes |= kFontAttributeStrike;
  return attributes;
}

uint32_t GetRunColor(const QmRtfRunInfo& info) { return Pack(info.m_iRed, info.m_iGreen, info.m_iBlue); }

uint32_t GetRunLineColor(const QmRtfRunInfo& info) {
  return Pack(info.m_iFrameLineRed, info.m_iFrameLineGreen, info.m_iFrameLineBlue);
}

// Looks up the text key, then the symbol key with the same size and attributes. The name is the
// first that applies of: the font index, the forced second font, the given name, the default font,
// the second font. Returns false without touching symbolKey when the text font is not found; a
// failed symbol lookup does not change the result.
bool ResolveRunFontKeys(const QmString& fontName, uint8_t attributes, const QmMarkupTessParam& parameters,
                        QmFontKey& key, QmFontKey& symbolKey) {
  const bool symbolOnly = (parameters.m_uiTextFlags & kQmTextSymbolOnlyFonts) != 0;
  uint32_t size = symbolOnly ? 10u : (parameters.m_usTextSize != 0 ? parameters.m_usTextSize : parameters.m_usDefaultTextSize);
  uint32_t attrs = attributes;
  // Without a font name the given attributes are ignored in favour of the defaults, the second
  // entry before the first.
  if (fontName.IsEmpty())
    attrs = parameters.m_aucDefaultAttributes[1] != 0 ? parameters.m_aucDefaultAttributes[1]
                                                      : parameters.m_aucDefaultAttributes[0];
  std::u16string name;
  // 0xFFFFFFFF means that no index is set. A set index brings its own attributes, which replace
  // those chosen above.
  if (parameters.m_uiFontIndex != 0xFFFFFFFFu) {
    name = FontLibGetFontName(parameters.m_uiFontIndex);
    attrs = parameters.m_ucFontIndexAttributes;
  } else if (parameters.m_ucForceSecondFont != 0) {
    name = QmStringView(parameters.m_sSecondFontName);
  } else if (!fontName.IsEmpty()) {
    name = QmStringView(fontName);
  } else if (!parameters.m_sDefaultFontName.IsEmpty()) {
    name = QmStringView(parameters.m_sDefaultFontName);
  } else {
    name = QmStringView(parameters.m_sSecondFontName);
  }
  // A text size in the parameters also wins over the 10 used for symbol-only fonts.
  if (parameters.m_usTextSize != 0) size = parameters.m_usTextSize;
  if (!FontLibFindFontKey(name.c_str(), size, attrs, key, kFontCharSetUnset)) return false;
  if (!symbolOnly)
    FontLibFindFontKey(FontLibGetSymbolFontName().c_str(), size, attrs, symbolKey, kFontCharSetUnset);
  else
    FontLibGetSymbolFontKey(symbolKey);
  return key.IsValid();
}

// Copies rows from firstRow up to but not including endRow. A range that starts at or beyond the
// reader's last row adds nothing, so callers need not check.
void AppendTableRows(QmTableRichText& table, const QmTextRTF& reader, uint32_t firstRow, uint32_t endRow) {
  const std::vector<QmRtfTableRow>& rows = reader.GetTableRows();
  const std::size_t end = std::min<std::size_t>(endRow, rows.size());
  for (std::size_t r = firstRow; r < end; ++r) {
    const QmRtfTableRow& source = rows[r];
    QmTableRowRichText* row = table.AddRow();
    row->SetOpen(source.m_ucOpen);
    row->SetCellCount(static_cast<uint32_t>(source.m_aCells.size()));
    for (std::size_t k = 0; k < source.m_aCells.size(); ++k) {
      const uint32_t cell = static_cast<uint32_t>(k);
      // A source width of 1000 becomes 20.
      row->SetCellWidth(cell, static_cast<float>(source.m_aCells[k].first / 50.0));
      // The source marks 1 and 2 become kinds 2 and 5; other values leave the cell as SetCellCount
      // made it.
      if (source.m_aCells[k].second == 1) row->SetCellMergeKind(cell, 2);
      if (source.m_aCells[k].second == 2) row->SetCellMergeKind(cell, 5);
    }
  }
}

QmCstPtr<QmTableRichText> CreateTableRichText(const QmTextRTF& reader, const QmFontKey& fontKey, bool fontKeyGiven,
                                              uint32_t firstRow, uint32_t endRow) {
  QmCstPtr<QmTableRichText> table = new QmTableRichText(fontKey, fontKeyGiven, kQmNoColour, 0.0f, 1.0f);
  table->SetTextSize(GetRtfLastTextSize());
  AppendTableRows(*table, reader, firstRow, endRow);
  return table;
}

// Gives null for a null text, a failed parse, or a text with neither runs nor table rows.
// Otherwise the result is already laid out.
QmCstPtr<QmLinesRichText> SplitMarkupTextByFont(const QmString& text, const QmMarkupTessParam& parameters, bool flag) {
  if (text.IsNull()) return nullptr;
  QmTextRTF reader(parameters.m_uiMarkupColor);
  if (reader.Parse(text) != QmTextRTF::kOk) return nullptr;
  // The conversion switches on text flags, so it works on a copy. Layout below must get the same
  // copy, or it would not see them.
  QmMarkupTessParam local(parameters);
  QmCstPtr<QmLinesRichText> lines;
  if (reader.GetRunCount() > 0) {
    lines = RtfConversion(reader, local, flag).Run();
  } else if (!reader.GetTableRows().empty()) {
    QmFontKey key;
    FontLibFindFontKey(reader.GetDefaultFontName().c_str(), static_cast<uint32_t>(GetRtfLastTextSize()), 0, key,
                       kFontCharSetUnset);
    if (key.IsInternal()) key.LoadInternal();
    // Rows without a run make a table of empty cells, which becomes the only line.
    QmCstPtr<QmTableRichText> table = CreateTableRichText(reader, key, false);
    table->FinishRows();
    lines = new QmLinesRichText;
    lines->AddLine(table.Get());
  } else {
    return nullptr;
  }
  lines->Layout(local);
  return lines;
}

// A valid font key is used as given, together with the library's symbol font; otherwise both keys
// come from the parameters. The parameters are only read on this path.
QmCstPtr<QmLinesRichText> BuildRichTextFromPlainText(const QmString& text, const QmFontKey& fontKey,
                                                     const QmMarkupTessParam& parameters, float sizeFactor,
                                                     float size) {
  QmFontKey textKey, symbolKey;
  if (fontKey.IsValid()) {
    textKey = fontKey;
    FontLibGetSymbolFontKey(symbolKey);
  } else {
    ResolveRunFontKeys(QmString(u""), 0, parameters, textKey, symbolKey);
  }
  std::vector<std::u16string> pieces;
  // A closing "\r\n" adds no piece: "A\r\nB\r\n" gives "A" and "B".
  SplitLines(QmStringView(text), pieces);
  QmCstPtr<QmLinesRichText> lines = new QmLinesRichText;
  const bool fnx = symbolKey.IsValid() && symbolKey.GetType() == kFontTypeFnxSymbol;
  const float spacing =
      std::fabs(parameters.m_fDefaultCharacterSpacing) >= 1e-12 ? parameters.m_fDefaultCharacterSpacing : 0.0f;
  const bool catiaSymbols = StartsWithName(parameters.m_sDefaultFontName, kCatiaSymbols);
  const bool psFont = ContainsName(parameters.m_sDefaultFontName, u"(ps)");
  // With a wrap width the text runs are words and the spaces between
  // them, so that a line can break between words.
  const bool wordMode = std::fabs(parameters.m_fWrapWidth * parameters.GetUnitFactor()) >= 1e-12;
  bool first = true;
  for (const std::u16string& line : pieces) {
    // A fresh builder for each piece has a line break pending, so the first run of the piece
    // starts a new line.
    LineBuilder builder;
    builder.m_pLines = lines.Get();
    std::u16string_view rest(line);
    std::u16string head;
    bool isSymbol = false;
    while (SplitSymbolPlaceholder(isSymbol, head, rest)) {
      // Placeholder characters are mapped only for an fnx symbol font. Ordinary text that the
      // symbol mapping accepts becomes a symbol run, and is then no longer cut into words.
      if (isSymbol && fnx)
        MapGDTToSymbolFontCodes(head);
      else if (!isSymbol && catiaSymbols && MapSymbolFontCodes(head, psFont))
        isSymbol = true;
      std::u16string_view words(head);
      // In word mode "ab cd" gives the runs "ab", " " and "cd"; otherwise the whole piece is one
      // run.
      do {
        // A carriage return alone belongs to the word: every run takes at
        // least one unit.
        const std::size_t length = wordMode && !isSymbol
                                       ? std::max<std::size_t>(static_cast<std::size_t>(FindWordEnd(words)), 1)
                                       : words.size();
        const std::u16string piece(words.substr(0, length));
        // The length was raised to at least 1 and can exceed an empty view, and removing more than
        // a view holds is undefined.
        words.remove_prefix(std::min(length, words.size()));
        auto* run = new QmRichText(QmString(piece.c_str()), isSymbol ? symbolKey : textKey, isSymbol, size,
                                   sizeFactor, kQmNoColour, 0, 0.0f, parameters.m_fCharacterScale, 0.0f, 0, 0, 0, 0);
        run->SetCharacterSpacing(spacing);
        if (!parameters.m_sDefaultFontName.IsEmpty()) run->SetFontName(parameters.m_sDefaultFontName);
        if (first) {
          first = false;
          lines->SetSecondFontKey(textKey);
          if ((parameters.m_uiTextFlags & kQmTextSizesInModelUnits) != 0) lines->SetLineSpacing(size);
        }
        builder.Append(run);
      } while (!words.empty());
    }
  }
  lines->Layout(parameters);
  return lines;
}

// Gives null for an empty text. The font key, size factor and size count only for plain text; RTF
// brings its own fonts and sizes.
QmCstPtr<QmLinesRichText> CreateRichText(const QmStringWithFont& text, const QmFontKey& fontKey,
                                         const QmMarkupTessParam& parameters, float sizeFactor, float size) {
  if (text.IsEmpty()) return nullptr;
  if (text.IsRtf()) return SplitMarkupTextByFont(text, parameters, false);
  return BuildRichTextFromPlainText(text, fontKey, parameters, sizeFactor, size);
}

QmCstPtr<QmLinesRichText> MakeRichTextFromString(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                                 float sizeFactor, float size) {
  // Passes a default-constructed key, leaving the choice of font to the parameters.
  return CreateRichText(text, QmFontKey(), parameters, sizeFactor, size);
}
