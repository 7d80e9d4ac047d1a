#pragma once
// QmTextRTF: the reader of the RTF dialect of markup texts (a text with
// font whose font name is "TTF_RTF_CODE"). It reads a text into an ordered
// list of runs, each a piece of text with the character, paragraph,
// section and document properties in force where it ended, together with
// the font and colour tables and the rows of the tables the text defines.
// Besides the usual RTF groups and control words it knows the kernel's own
// words for frames, fractions, GD&T frames, anchors, spacing and tables
// (markup/QmRtfControlWords.def).
//
// A reader is made for one text: constructed, Parse once, runs read,
// destroyed. A parse is bounded by the text: every unit is looked at once,
// groups nest at most kMaxGroupDepth deep and a parameter saturates at the
// 32-bit range.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgMemoryObject.h"

class QmStringWithFont;

// Character properties of a group (sizes in thousandths of a unit).
struct QmRtfCharacterProperties {
  uint8_t m_ucBold = 0;
  uint8_t m_ucUnderline = 0;
  uint8_t m_ucOverline = 0;
  uint8_t m_ucStrike = 0;
  uint8_t m_ucItalic = 0;
  int32_t m_iSize = 0;
  // 1-based into the colour table; 0 = none.
  int32_t m_iColourIndex = 0;
  int32_t m_iFrameLineColourIndex = 0;
  int32_t m_iFontNumber = -1;
  // Negative: the run is in the symbol font.
  int32_t m_iSymbolIndex = 0;
  int32_t m_iLastUnicode = 0;
  uint8_t m_ucField = 0;
  // 0 normal, 1 subscript, 2 superscript.
  uint8_t m_ucVerticalPosition = 0;
  // 0 frame line end, 1 single-line frame, 2 composite-line frame.
  int32_t m_iFrameKind = 0;
  // 0 none, 1 to 4 the fraction kind of the numerator, 10 the denominator.
  int32_t m_iFractionState = 0;
  int32_t m_iTextAngle = 0;
  uint8_t m_ucApplyScaleToTTF = 0;
  int32_t m_iCharacterScaleX = 1000;
  int32_t m_iAnchorPointType = -1;
  int32_t m_iReferenceAnchorPointType = -1;
  int32_t m_iExpansion = 0;
  int32_t m_iExpansionThousandths = 1000;
  int32_t m_iLineSpacing = 1000;
  int32_t m_iGdtFrameFactor = 2000;
  int32_t m_iGdtFrameLength = 0;
  int32_t m_iGdtFrameHeight = 0;
  int32_t m_iLineSpacingSize = 0;
  // 2 row start, 6 cell end, 99 row end.
  int32_t m_iTableKeyword = 0;
  // The last (boundary, merge code) of the cells defined since the row
  // started: an index into the reader's cell boundaries, each of which
  // names the one defined before it; -1 none. A saved group state keeps
  // its own last boundary, so the list is held once however deep groups
  // nest.
  int32_t m_iLastCellBoundary = -1;
  // 1 first of a vertical merge, 2 continues one; reset after each cell
  // boundary.
  int32_t m_iMergeCode = 0;
  uint8_t m_ucCellEnded = 0;
  int32_t m_iRowCount = 0;
  int32_t m_iFrameBorder = 0;
};

struct QmRtfParagraphProperties {
  int32_t m_iLeftIndent = 0;
  int32_t m_iRightIndent = 0;
  int32_t m_iFirstLineIndent = 0;
  // As read: 0 "ql", 1 "qr", 2 "qc", 3 "qj", 4 "qd".
  uint8_t m_ucJustification = 0;
  // 0 top, 1 middle, 2 bottom.
  uint8_t m_ucVerticalAlignment = 0;
};

struct QmRtfSectionProperties {
  int32_t m_iColumns = 1;
  uint8_t m_ucSectionBreak = 0;
  int32_t m_iPageNumberX = 0;
  int32_t m_iPageNumberY = 0;
  uint8_t m_ucPageNumberFormat = 0;
};

struct QmRtfDocumentProperties {
  int32_t m_iPaperWidth = 12240;
  int32_t m_iPaperHeight = 15480;
  int32_t m_iMarginLeft = 1800;
  int32_t m_iMarginRight = 1800;
  int32_t m_iMarginTop = 1440;
  int32_t m_iMarginBottom = 1440;
  int32_t m_iPageNumberStart = 0;
  uint8_t m_ucFacingPages = 0;
  uint8_t m_ucLandscape = 0;
};

// What a group saves and a run keeps.
struct QmRtfGroupState {
  enum Destination : uint8_t { kNormal = 0, kSkip = 1, kFontTable = 2, kColourTable = 3 };
  enum Input : uint8_t { kNormalInput = 0, kBinaryInput = 1, kHexInput = 2 };

  QmRtfCharacterProperties m_oCharacter;
  QmRtfParagraphProperties m_oParagraph;
  QmRtfSectionProperties m_oSection;
  QmRtfDocumentProperties m_oDocument;
  uint8_t m_ucDestination = kNormal;
  uint8_t m_ucInput = kNormalInput;
};

// A table row the text defines: its cells' (boundary, merge code) pairs and
// whether it is still open. After a parse every boundary but the first is
// the width of its cell.
struct QmRtfTableRow {
  std::vector<std::pair<int32_t, int32_t>> m_aCells;
  uint8_t m_ucOpen = 1;
};

// What GetRun tells of a run.
struct QmRtfRunInfo {
  QmString m_oFontName;
  // The run is in the symbol font (its symbol index is negative).
  uint8_t m_ucSymbolFont = 0;
  int32_t m_iRed = -1, m_iGreen = -1, m_iBlue = -1;
  int32_t m_iFrameLineRed = -1, m_iFrameLineGreen = -1, m_iFrameLineBlue = -1;
  uint32_t m_uiSize = 0;  // thousandths
  float m_fSize = 0.0f;   // units
  uint8_t m_ucBold = 0, m_ucItalic = 0, m_ucUnderline = 0, m_ucOverline = 0, m_ucStrike = 0;
  uint8_t m_ucVerticalPosition = 0;
  int32_t m_iFrameKind = 0;
  int32_t m_iFractionState = 0;
  int32_t m_iTextAngle = 0;
  uint32_t m_uiCharacterScaleX = 1000;
  int32_t m_iAnchorPointType = -1;
  int32_t m_iReferenceAnchorPointType = -1;
  int32_t m_iExpansion = 0;
  int32_t m_iExpansionThousandths = 1000;
  int32_t m_iLineSpacing = 1000;
  int32_t m_iLineSpacingSize = 0;
  int32_t m_iGdtFrameFactor = 2000;
  int32_t m_iGdtFrameLength = 0;
  int32_t m_iGdtFrameHeight = 0;
  // 0 left, 1 centred, 2 right, 3 justified, 4 distributed.
  uint8_t m_ucJustification = 0;
  uint8_t m_ucVerticalAlignment = 0;
  int32_t m_iFirstLineIndent = 0;
  int32_t m_iLeftIndent = 0;
  int32_t m_iRightIndent = 0;
  int32_t m_iTableKeyword = 0;
  uint8_t m_ucCellEnded = 0;
  int32_t m_iRowCount = 0;
  int32_t m_iFrameBorder = 0;
};

class QM_KERNEL_API QmTextRTF : public QmgMemoryObject {
 public:
  // Statuses of Parse.
  static constexpr int32_t kOk = 0;
  static constexpr int32_t kUnmatchedGroupEnd = 1;
  static constexpr int32_t kTooManyGroups = 2;
  static constexpr int32_t kGroupsOpen = 3;
  static constexpr int32_t kBadTableEntry = 5;
  static constexpr int32_t kBadInputState = 6;
  static constexpr int32_t kEndInControlWord = 7;
  static constexpr int32_t kNotRtf = 8;
  // Groups nest at most this deep; a deeper one ends the parse with
  // kTooManyGroups.
  static constexpr int32_t kMaxGroupDepth = 1024;

  // defaultColour: packed R + (G << 8) + (B << 16) given to runs of colour
  // index 0 when the text has a colour table; 0xFFFFFFFF = none (black).
  explicit QmTextRTF(uint32_t defaultColour = 0xFFFFFFFFu);
  QmTextRTF(const QmTextRTF&) = delete;
  QmTextRTF& operator=(const QmTextRTF&) = delete;
  ~QmTextRTF();

  // Reads the whole text: 0, or the first error's status (runs appended
  // before it stay readable). Sets this thread's last text size to 0 and
  // last text colour to none first.
  int32_t Parse(const char16_t* text);
  int32_t Parse(const QmString& text) { return Parse(text.GetText()); }

  uint32_t GetRunCount() const { return static_cast<uint32_t>(m_aRuns.size()); }
  // The run's text and information; false for an index at or past the count.
  bool GetRun(uint32_t index, QmString& text, QmRtfRunInfo& info) const;
  // The run's text with font name, colour, size in thousandths and bold,
  // italic and underline; false for an index at or past the count.
  bool GetRunInfo(uint32_t index, QmString& text, QmString& fontName, int32_t& red, int32_t& green, int32_t& blue,
                  uint32_t& size, uint8_t& bold, uint8_t& italic, uint8_t& underline) const;
  static void ResetRunInfo(QmRtfRunInfo& info);
  const std::vector<QmRtfTableRow>& GetTableRows() const { return m_aTableRows; }
  // The font table in order: (number, name).
  const std::vector<std::pair<int32_t, std::u16string>>& GetFontTable() const { return m_aFonts; }
  // The first font of the table that is not the symbol font.
  const std::u16string& GetDefaultFontName() const { return m_sDefaultFontName; }
  // Empties the font, colour and run tables.
  void ClearTables();

 private:
  struct Run {
    QmRtfGroupState m_oState;
    std::u16string m_sText;
  };
  struct Colour {
    int32_t m_iRed = 0, m_iGreen = 0, m_iBlue = 0;
  };
  struct Word;
  // A cell boundary and the index of the one defined before it (-1 none).
  struct CellBoundary {
    std::pair<int32_t, int32_t> m_oCell;
    int32_t m_iPrevious = -1;
  };

  int32_t ReadControlWord(const char16_t* text, std::size_t& at);
  int32_t TranslateWord(const std::string& keyword, int32_t parameter, bool hasParameter);
  int32_t ApplyProperty(int property, int32_t value, const std::string& keyword);
  void ChangeProperty(int property, int32_t value);
  void CharacterStep(char16_t unit);
  // "plain": the character formatting (not the font and size) back to its
  // defaults, after the text read so far ends as a run.
  void ResetCharacterFormatting();
  int32_t GroupStart();
  int32_t GroupEnd(bool restoring);
  void EndFontEntry();
  bool AppendPendingRun();
  void FinishTableRows();
  bool IsKanjiFnxFont() const;
  bool ColourOf(int32_t index, Colour& colour) const;

  QmRtfGroupState m_oState;
  std::vector<QmRtfGroupState> m_aStack;
  int32_t m_iLevel = 0;
  std::u16string m_sPending;
  // Where the paragraph being read starts in the pending text: after its
  // last line break; 0 when the pending text holds none.
  std::size_t m_uiPendingParagraphStart = 0;
  std::u16string m_sFontName;
  std::u16string m_sDefaultFontName;
  std::vector<std::pair<int32_t, std::u16string>> m_aFonts;
  int32_t m_iFontEntryNumber = -1;
  std::vector<Colour> m_aColours;
  Colour m_oColourEntry;
  std::vector<QmRtfTableRow> m_aTableRows;
  std::vector<CellBoundary> m_aCellBoundaries;
  std::vector<Run> m_aRuns;
  uint32_t m_uiDefaultColour;
  bool m_bInColourTable = false;
  bool m_bColourTableGiven = false;
  bool m_bInFontTable = false;
  bool m_bSkipNextCharacter = false;
  bool m_bFontKeywordSeen = false;
  bool m_bForceRun = false;
  bool m_bSkipUnknownDestination = false;
  uint32_t m_uiBinaryCount = 0;
  std::u16string m_sHexDigits;
};

// Creates a reader without default colour and parses the text: the reader
// (delete it) and its run count on success; on failure null and 0.
QM_KERNEL_API uint32_t NewTextRTF(const QmString& text, QmTextRTF*& reader);
// The run's text and information: 0, or 0xFFFFFFFF for a null reader or an
// index past the runs.
QM_KERNEL_API uint32_t GetRunAt(uint16_t index, const QmTextRTF* reader, QmString& text, QmRtfRunInfo& info);

// What the RTF parse of this thread leaves for the markup item whose
// layout parsed it: the last text size ("fs" / 1000; 0 at the start of a
// parse) and the last text colour (packed RGB of the last "cf" naming a
// colour-table entry; 0xFFFFFFFF at the start of a parse).
QM_KERNEL_API float GetRtfLastTextSize();
QM_KERNEL_API uint32_t GetRtfLastTextColour();
// This thread's one-space switch, set by note items: a top-level group that
// ends with no text and no run yet gives a run of one space, and a run that
// names no font takes the first font of the table.
QM_KERNEL_API void SetRtfOneSpaceRun(bool on);
QM_KERNEL_API bool GetRtfOneSpaceRun();
