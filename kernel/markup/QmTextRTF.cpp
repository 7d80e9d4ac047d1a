/*
 * Reads RTF into runs, pieces of text that each carry a copy of the formatting in force. Parse
 * sends units to ReadControlWord, the group methods or CharacterStep; characters gather in
 * m_sPending until a property change or a group's end makes them a run. Group state is stacked at
 * an opening brace and restored at the closing one, while fonts, colours, runs and table rows
 * outlast their groups. GetRun resolves a run's font and colour numbers against those tables. The
 * last size and the one-space switch are thread-local, so parsing and reading belong on one
 * thread.
 */
#include "markup/QmTextRTF.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "markup/QmRtfTextHelpers.h"
#include "qmfontmgr/QmFontMgr.h"

namespace {

// What a control word does.
enum class WordKind { Character, Destination, Property, Special };

// The properties a control word sets.
enum Property : int {
  // The order carries meaning: ChangeProperty takes everything up to FrameBorder as a character
  // property and LeftIndent to VerticalAlignment as paragraph properties. A new entry must go into
  // the range whose treatment it needs.
  Bold,
  Underline,
  Overline,
  Strike,
  Italic,
  Size,
  ColourIndex,
  FrameLineColourIndex,
  Font,
  SymbolIndex,
  Unicode,
  Field,
  VerticalPosition,
  FrameKind,
  FractionState,
  TextAngle,
  ApplyScaleToTTF,
  CharacterScaleX,
  AnchorPointType,
  ReferenceAnchorPointType,
  Expansion,
  ExpansionThousandths,
  LineSpacing,
  GdtFrameFactor,
  GdtFrameLength,
  GdtFrameHeight,
  LineSpacingSize,
  TableKeyword,
  MergeCode,
  FrameBorder,
  ColourRed,
  ColourGreen,
  ColourBlue,
  LeftIndent,
  RightIndent,
  FirstLineIndent,
  Justification,
  VerticalAlignment,
  Columns,
  SectionBreak,
  PageNumberX,
  PageNumberY,
  PageNumberFormat,
  PaperWidth,
  PaperHeight,
  MarginLeft,
  MarginRight,
  MarginTop,
  MarginBottom,
  PageNumberStart,
  FacingPages,
  Landscape,
};

// Destinations and specials, as table indexes.
enum : int { ColourTable = QmRtfGroupState::kColourTable, FontTable = QmRtfGroupState::kFontTable,
             Skip = QmRtfGroupState::kSkip };
enum : int { Binary, SkipUnknownDestination, Hex };
// Characters that are not themselves.
constexpr int QmRtfLineBreak = 10;
// Negative, so that it cannot be mistaken for a character code in a word's index.
constexpr int QmRtfFrameSeparator = -2;

// The kind decides how index is read: as a character code, a destination, a Property or one of the
// specials. With alwaysDefault set, a number written after the word is ignored in favour of
// defaultValue.
struct ControlWord {
  const char* keyword;
  int32_t defaultValue;
  bool alwaysDefault;
  WordKind kind;
  int index;
};

// Each QM_RTF_WORD line of the included list becomes one entry; the macro puts WordKind:: before
// the kind, so the list names bare enumerators.
constexpr ControlWord kWords[] = {
#define QM_RTF_WORD(keyword, value, always, kind, index) {keyword, value, always != 0, WordKind::kind, index},
#include "markup/QmRtfControlWords.def"
#undef QM_RTF_WORD
};

// Compares case and all, and the first match wins; null means the table lacks the word.
const ControlWord* FindWord(const std::string& keyword) {
  for (const ControlWord& word : kWords)
    if (keyword == word.keyword) return &word;
  return nullptr;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Keeps the low 8 bits of each part, with red lowest: 255, 128, 0 gives 0x000080FF.
uint32_t Pack(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8) |
         (static_cast<uint32_t>(blue & 0xFF) << 16);
}

// What a parse leaves for the markup item that asked for it.
thread_local float t_fLastTextSize = 0.0f;
// Pack leaves the top byte 0, so this start value cannot be a packed colour and can stand for none
// set.
thread_local uint32_t t_uiLastTextColour = 0xFFFFFFFFu;
// Parse does not reset this switch. GroupEnd and GetRun both read it, so it has to keep its
// setting from the parse until the runs are fetched.
thread_local bool t_bOneSpaceRun = false;

}  // namespace

float GetRtfLastTextSize() { return t_fLastTextSize; }
uint32_t GetRtfLastTextColour() { return t_uiLastTextColour; }
void SetRtfOneSpaceRun(bool on) { t_bOneSpaceRun = on; }
bool GetRtfOneSpaceRun() { return t_bOneSpaceRun; }

QmTextRTF::QmTextRTF(uint32_t defaultColour) : m_uiDefaultColour(defaultColour) {}

QmTextRTF::~QmTextRTF() = default;

void QmTextRTF::ClearTables() {
  m_aFonts.clear();
  m_aColours.clear();
  m_aRuns.clear();
}

// Returns kOk or the first error met. The last size and colour are cleared before the text is
// checked, so even a text that is refused for not starting with a brace resets them.
int32_t QmTextRTF::Parse(const char16_t* text) {
  t_fLastTextSize = 0.0f;
  t_uiLastTextColour = 0xFFFFFFFFu;
  if (text == nullptr || text[0] != u'{') return kNotRtf;
  const std::size_t length = std::char_traits<char16_t>::length(text);
  std::size_t at = 0;
  while (at < length) {
    const char16_t unit = text[at++];
    if (m_iLevel < 0) return kUnmatchedGroupEnd;
    // While binary units are being counted, braces and backslashes are plain data; CharacterStep
    // lowers the count, and at 0 normal reading resumes.
    if (m_oState.m_ucInput == QmRtfGroupState::kBinaryInput) {
      CharacterStep(unit);
      if (m_uiBinaryCount == 0) m_oState.m_ucInput = QmRtfGroupState::kNormalInput;
      continue;
    }
    if (m_oState.m_ucInput == QmRtfGroupState::kHexInput) {
      m_sHexDigits.push_back(unit);
      if (m_sHexDigits.size() < 2) continue;
      int value = 0;
      for (char16_t digit : m_sHexDigits) {
        const int v = HexValue(digit);
        if (v < 0) break;
        // The digits "e9" give 14 * 16 + 9 = 233; a unit that is no hex digit stops the sum at
        // what it has so far.
        value = value * 16 + v;
      }
      m_sHexDigits.clear();
      m_oState.m_ucInput = QmRtfGroupState::kNormalInput;
      // A character given in hex is a character like any other: it can be
      // the fallback that follows a "\u" escape.
      if (m_bSkipNextCharacter && (m_oState.m_ucDestination == QmRtfGroupState::kNormal ||
                                   m_oState.m_ucDestination == QmRtfGroupState::kFontTable)) {
        m_bSkipNextCharacter = false;
        continue;
      }
      if (value == 0) continue;
      // A character of a font name goes to the name being collected.
      if (m_oState.m_ucDestination == QmRtfGroupState::kFontTable)
        m_sFontName.push_back(static_cast<char16_t>(value));
      else if (m_oState.m_ucDestination != QmRtfGroupState::kSkip)
        m_sPending.push_back(static_cast<char16_t>(value));
      continue;
    }
    int32_t status = kOk;
    switch (unit) {
      case u'\r':
      case u'\n':
        // A line end in the source only folds the RTF and is not text.
        break;
      case u'\\':
        status = ReadControlWord(text, at);
        break;
      case u'{':
        m_bSkipNextCharacter = false;
        status = GroupStart();
        break;
      case u'}':
        m_bSkipNextCharacter = false;
        status = GroupEnd(true);
        break;
      default:
        CharacterStep(unit);
        break;
    }
    if (status != kOk) return status;
  }
  if (m_iLevel < 0) return kUnmatchedGroupEnd;
  if (m_iLevel > 0) return kGroupsOpen;
  // Reached only when the groups balance; after an error the table rows still hold boundaries, not
  // widths.
  FinishTableRows();
  return kOk;
}

// On entry at stands just behind the backslash, on return behind the word, its number and one
// delimiting space. The loops rely on the closing null of the text, which is neither a letter nor
// a digit, to stop.
int32_t QmTextRTF::ReadControlWord(const char16_t* text, std::size_t& at) {
  if (text[at] == 0) return kEndInControlWord;
  if (!IsAsciiLetter(text[at])) {
    // A control symbol: the single unit after the backslash.
    const char16_t symbol = text[at++];
    const std::string keyword(1, symbol < 0x80 ? static_cast<char>(symbol) : '?');
    return TranslateWord(symbol < 0x80 ? keyword : std::string(), 0, false);
  }
  std::string keyword;
  while (IsAsciiLetter(text[at])) keyword.push_back(static_cast<char>(text[at++]));
  bool hasParameter = false;
  bool negative = false;
  int64_t parameter = 0;
  const std::size_t digitsStart = at;
  // A minus belongs to the number only when a digit follows; otherwise it stays in the text to be
  // read as a character.
  if (text[at] == u'-') {
    if (text[at + 1] == 0) return kEndInControlWord;
    if (IsDigit(text[at + 1])) {
      negative = true;
      ++at;
    }
  }
  while (IsDigit(text[at])) {
    hasParameter = true;
    // Saturates: a parameter of more digits than a 32-bit value holds
    // keeps the largest magnitude.
    parameter = std::min<int64_t>(parameter * 10 + (text[at] - u'0'), int64_t{1} << 31);
    ++at;
  }
  if (negative) parameter = -parameter;
  // The magnitude stops at 2147483648, which fits as a negative number; as a positive one it is
  // cut here to 2147483647.
  parameter = std::clamp<int64_t>(parameter, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // A word of the table that ends in digits ("private1") is read whole
  // when the letters alone are no word of it.
  if (hasParameter && !negative && FindWord(keyword) == nullptr) {
    std::string whole = keyword;
    for (std::size_t i = digitsStart; i < at; ++i) whole.push_back(static_cast<char>(text[i]));
    if (FindWord(whole) != nullptr) {
      keyword = whole;
      hasParameter = false;
      parameter = 0;
    }
  }
  // One space ends the word and is swallowed; a second one is text.
  if (text[at] == u' ') ++at;
  return TranslateWord(keyword, static_cast<int32_t>(parameter), hasParameter);
}

// Handles "plain" itself and looks up other words in the table, then acts by their kind. An empty
// keyword stands for a control symbol that is not ASCII.
int32_t QmTextRTF::TranslateWord(const std::string& keyword, int32_t parameter, bool hasParameter) {
  if (!keyword.empty() && keyword[0] == 'f') m_bFontKeywordSeen = true;
  if (keyword == "plain") {
    if (!m_aTableRows.empty()) m_aTableRows.back().m_ucOpen = 0;
    ResetCharacterFormatting();
    m_bForceRun = true;
    return kOk;
  }
  const ControlWord* word = FindWord(keyword);
  // "*" marks the next control word only.
  const bool skipUnknown = m_bSkipUnknownDestination;
  if (word == nullptr || word->kind != WordKind::Special || word->index != SkipUnknownDestination)
    m_bSkipUnknownDestination = false;
  if (word == nullptr) {
    // In "{\*\word text}" a word that the table lacks sends the rest of the group to the skip
    // destination. Without the "*" the word is ignored and the text after it is read as usual.
    if (skipUnknown) m_oState.m_ucDestination = QmRtfGroupState::kSkip;
    return kOk;
  }
  const int32_t value = word->alwaysDefault || !hasParameter ? word->defaultValue : parameter;
  switch (word->kind) {
    case WordKind::Character:
      if (word->index == QmRtfFrameSeparator) {
        if (m_oState.m_ucDestination == QmRtfGroupState::kNormal) m_sPending += u"\\frameseparator ";
      } else {
        CharacterStep(static_cast<char16_t>(word->index));
      }
      return kOk;
    case WordKind::Destination:
      // A destination inside a skipped group must not switch reading on again, so skipping lasts
      // until the group that began it closes.
      if (m_oState.m_ucDestination == QmRtfGroupState::kSkip) return kOk;
      if (word->index == ColourTable) {
        m_oState.m_ucDestination = QmRtfGroupState::kColourTable;
        m_bInColourTable = true;
        m_bColourTableGiven = true;
      } else if (word->index == FontTable) {
        m_oState.m_ucDestination = QmRtfGroupState::kFontTable;
        m_bInFontTable = true;
      } else {
        m_oState.m_ucDestination = QmRtfGroupState::kSkip;
      }
      return kOk;
    case WordKind::Property:
      return ApplyProperty(word->index, value, keyword);
    case WordKind::Special:
      // Comes before the skip test because binary data in a skipped group must be counted as well:
      // a brace among its units would otherwise be taken for the start or end of a group.
      if (word->index == Binary) {
        m_uiBinaryCount = static_cast<uint32_t>(parameter < 0 ? -static_cast<int64_t>(parameter) : parameter);
        if (m_uiBinaryCount != 0) m_oState.m_ucInput = QmRtfGroupState::kBinaryInput;
        return kOk;
      }
      if (m_oState.m_ucDestination == QmRtfGroupState::kSkip) return kOk;
      if (word->index == Hex) {
        m_oState.m_ucInput = QmRtfGroupState::kHexInput;
        m_sHexDigits.clear();
      } else {
        m_bSkipUnknownDestination = true;
      }
      return kOk;
  }
  return kBadTableEntry;
}

int32_t QmTextRTF::ApplyProperty(int property, int32_t value, const std::string& keyword) {
  if (keyword == "framelineend" && m_oState.m_ucDestination == QmRtfGroupState::kNormal)
    m_sPending += u"\\framelineend ";
  QmRtfCharacterProperties& chp = m_oState.m_oCharacter;
  if (property == Unicode) {
    // Set before the early return, so that the fallback character after a value of 0 is dropped
    // too.
    m_bSkipNextCharacter = true;
    if (value == 0 || m_oState.m_ucDestination == QmRtfGroupState::kSkip) return kOk;
    chp.m_iLastUnicode = value;
    std::u16string units;
    if (value > 0xFFFF && value <= 0x10FFFF) {
      // A code point beyond the 16-bit plane, as EncodeForRtf writes it.
      const uint32_t offset = static_cast<uint32_t>(value) - 0x10000u;
      // The code point 0x1F600 has the offset 0xF600, which gives the pair 0xD83D and 0xDE00.
      units.push_back(static_cast<char16_t>(0xD800u + (offset >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00u + (offset & 0x3FFu)));
    } else {
      // RTF writes units above 32767 as negative numbers: the low 16 bits.
      char16_t unit = static_cast<char16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
      // The value -3913 has become 61623 (0xF0B7) by now. A negative symbol index selects the
      // symbol font, as in GetRun, and its code points are mapped first.
      if (chp.m_iSymbolIndex < 0) unit = MapSymbolCodePoint(unit);
      // With a kanji(fnx) font the right double quotation mark is turned into the plain ASCII one.
      if (unit == 8221 && IsKanjiFnxFont()) unit = u'"';
      units.push_back(unit);
    }
    if (m_bInFontTable && m_bFontKeywordSeen)
      m_sFontName += units;
    else if (m_oState.m_ucDestination != QmRtfGroupState::kFontTable &&
             m_oState.m_ucDestination != QmRtfGroupState::kColourTable)
      m_sPending += units;
    return kOk;
  }
  if (keyword == "cellx") {
    // The boundary takes the merge code collected since the last "cellx", and the code is then set
    // back to 0 so that it does not pass to the next cell. The second member of CellBoundary is
    // the index of the boundary before it, so the entries form a chain that is followed backwards
    // from m_iLastCellBoundary.
    const std::pair<int32_t, int32_t> cell(value, chp.m_iMergeCode);
    m_aCellBoundaries.push_back(CellBoundary{cell, chp.m_iLastCellBoundary});
    chp.m_iLastCellBoundary = static_cast<int32_t>(m_aCellBoundaries.size() - 1);
    if (!m_aTableRows.empty()) m_aTableRows.back().m_aCells.push_back(cell);
    chp.m_iMergeCode = 0;
    return kOk;
  }
  if (keyword == "cell") {
    // Set before ChangeProperty is called: when that ends the pending text as a run, the run
    // carries the mark, and the mark is cleared afterwards.
    chp.m_ucCellEnded = 1;
    if (!m_aTableRows.empty()) m_aTableRows.back().m_ucOpen = 0;
  } else if (keyword == "row") {
    // Starts a new chain, so the next row's boundaries do not link back to this one's.
    chp.m_iLastCellBoundary = -1;
  } else if (keyword == "trowd") {
    // The row goes into a list of the whole text, while the row count is part of the character
    // state and is saved and restored with the groups.
    m_aTableRows.push_back(QmRtfTableRow());
    ++chp.m_iRowCount;
  }
  ChangeProperty(property, value);
  return kOk;
}

// Stores one property in the current state. Pending text has to become a run before the value
// changes, since a run copies the state at that moment; section and document properties do not end
// a run.
void QmTextRTF::ChangeProperty(int property, int32_t value) {
  if (m_oState.m_ucDestination == QmRtfGroupState::kSkip) return;
  const bool colourEntry = property == ColourRed || property == ColourGreen || property == ColourBlue;
  const bool characterProperty = property <= FrameBorder;
  // Text read so far ends as a run with the properties it was read with.
  if ((colourEntry || characterProperty) && !m_sPending.empty() && AppendPendingRun())
    m_oState.m_oCharacter.m_ucCellEnded = 0;
  // A paragraph property belongs to the paragraph being read: the
  // paragraphs ended before it keep the properties they were read with.
  const bool paragraphProperty = property >= LeftIndent && property <= VerticalAlignment;
  // With "one\r\ntwo" pending the start is 5: "one\r\n" becomes a run with the old paragraph
  // properties, and "two" goes back to pending to get the new ones. A start of 0 means no
  // paragraph has ended, so the whole pending text takes the new value.
  if (paragraphProperty && m_uiPendingParagraphStart != 0) {
    std::u16string paragraph = m_sPending.substr(m_uiPendingParagraphStart);
    m_sPending.resize(m_uiPendingParagraphStart);
    if (AppendPendingRun()) m_oState.m_oCharacter.m_ucCellEnded = 0;
    m_sPending = std::move(paragraph);
  }
  QmRtfCharacterProperties& chp = m_oState.m_oCharacter;
  QmRtfParagraphProperties& pap = m_oState.m_oParagraph;
  QmRtfSectionProperties& sep = m_oState.m_oSection;
  QmRtfDocumentProperties& dop = m_oState.m_oDocument;
  const uint8_t flag = static_cast<uint8_t>(value);
  switch (property) {
    case Bold: chp.m_ucBold = flag; break;
    case Underline: chp.m_ucUnderline = flag; break;
    case Overline: chp.m_ucOverline = flag; break;
    case Strike: chp.m_ucStrike = flag; break;
    case Italic: chp.m_ucItalic = flag; break;
    case Size:
      chp.m_iSize = value;
      // Sizes are read in thousandths: 3500 gives 3.5. GetRun falls back on this value for runs
      // without a size.
      t_fLastTextSize = static_cast<float>(value) / 1000.0f;
      break;
    case ColourIndex: {
      chp.m_iColourIndex = value;
      Colour colour;
      // An index outside the colour table leaves the last text colour unchanged.
      if (value >= 1 && ColourOf(value, colour)) t_uiLastTextColour = Pack(colour.m_iRed, colour.m_iGreen, colour.m_iBlue);
      break;
    }
    case FrameLineColourIndex: chp.m_iFrameLineColourIndex = value; break;
    case Font:
      // Inside the font table the number names the entry being defined; elsewhere it selects a
      // font for the text.
      if (m_bInFontTable)
        m_iFontEntryNumber = value;
      else
        chp.m_iFontNumber = value;
      break;
    case SymbolIndex: chp.m_iSymbolIndex = value; break;
    case Field: chp.m_ucField = flag; break;
    case VerticalPosition: chp.m_ucVerticalPosition = flag; break;
    case FrameKind: chp.m_iFrameKind = value; break;
    case FractionState: chp.m_iFractionState = value; break;
    case TextAngle: chp.m_iTextAngle = value; break;
    case ApplyScaleToTTF: chp.m_ucApplyScaleToTTF = flag; break;
    case CharacterScaleX: chp.m_iCharacterScaleX = value; break;
    case AnchorPointType: chp.m_iAnchorPointType = value; break;
    case ReferenceAnchorPointType: chp.m_iReferenceAnchorPointType = value; break;
    case Expansion: chp.m_iExpansion = value; break;
    case ExpansionThousandths: chp.m_iExpansionThousandths = value; break;
    case LineSpacing: chp.m_iLineSpacing = value; break;
    case GdtFrameFactor: chp.m_iGdtFrameFactor = value; break;
    case GdtFrameLength: chp.m_iGdtFrameLength = value; break;
    case GdtFrameHeight: chp.m_iGdtFrameHeight = value; break;
    case LineSpacingSize: chp.m_iLineSpacingSize = value; break;
    case TableKeyword: chp.m_iTableKeyword = value; break;
    case MergeCode: chp.m_iMergeCode = value; break;
    case FrameBorder: chp.m_iFrameBorder = value; break;
    case ColourRed: m_oColourEntry.m_iRed = value; break;
    case ColourGreen: m_oColourEntry.m_iGreen = value; break;
    case ColourBlue: m_oColourEntry.m_iBlue = value; break;
    case LeftIndent: pap.m_iLeftIndent = value; break;
    case RightIndent: pap.m_iRightIndent = value; break;
    case FirstLineIndent: pap.m_iFirstLineIndent = value; break;
    case Justification: pap.m_ucJustification = flag; break;
    case VerticalAlignment: pap.m_ucVerticalAlignment = flag; break;
    case Columns: sep.m_iColumns = value; break;
    case SectionBreak: sep.m_ucSectionBreak = flag; break;
    case PageNumberX: sep.m_iPageNumberX = value; break;
    case PageNumberY: sep.m_iPageNumberY = value; break;
    case PageNumberFormat: sep.m_ucPageNumberFormat = flag; break;
    case PaperWidth: dop.m_iPaperWidth = value; break;
    case PaperHeight: dop.m_iPaperHeight = value; break;
    case MarginLeft: dop.m_iMarginLeft = value; break;
    case MarginRight: dop.m_iMarginRight = value; break;
    case MarginTop: dop.m_iMarginTop = value; break;
    case MarginBottom: dop.m_iMarginBottom = value; break;
    case PageNumberStart: dop.m_iPageNumberStart = value; break;
    case FacingPages: dop.m_ucFacingPages = flag; break;
    case Landscape: dop.m_ucLandscape = flag; break;
    default: break;
  }
}

void QmTextRTF::ResetCharacterFormatting() {
  if (m_oState.m_ucDestination == QmRtfGroupState::kSkip) return;
  // Text read so far keeps the formatting it was read with.
  if (!m_sPending.empty() && AppendPendingRun()) m_oState.m_oCharacter.m_ucCellEnded = 0;
  // The formatting of the characters returns to its defaults. The font and
  // the size have no document default the reader knows of: they stay as
  // set before, as do the table state, fields, frames, fractions and
  // anchors, which are not formatting.
  const QmRtfCharacterProperties defaults;
  QmRtfCharacterProperties& chp = m_oState.m_oCharacter;
  chp.m_ucBold = defaults.m_ucBold;
  chp.m_ucUnderline = defaults.m_ucUnderline;
  chp.m_ucOverline = defaults.m_ucOverline;
  chp.m_ucStrike = defaults.m_ucStrike;
  chp.m_ucItalic = defaults.m_ucItalic;
  chp.m_iColourIndex = defaults.m_iColourIndex;
  chp.m_ucVerticalPosition = defaults.m_ucVerticalPosition;
  chp.m_iCharacterScaleX = defaults.m_iCharacterScaleX;
  chp.m_iExpansion = defaults.m_iExpansion;
  chp.m_iExpansionThousandths = defaults.m_iExpansionThousandths;
}

void QmTextRTF::CharacterStep(char16_t unit) {
  // A space is not taken as a fallback character: it ends the wait and is kept as text.
  if (unit == u' ') m_bSkipNextCharacter = false;
  if (m_oState.m_ucInput == QmRtfGroupState::kBinaryInput && m_uiBinaryCount > 0) --m_uiBinaryCount;
  switch (m_oState.m_ucDestination) {
    case QmRtfGroupState::kNormal:
      if (m_bSkipNextCharacter) {
        m_bSkipNextCharacter = false;
      } else if (unit == QmRtfLineBreak) {
        m_sPending += u"\r\n";
        // Marks where the next paragraph begins, behind the break, for ChangeProperty to split at.
        m_uiPendingParagraphStart = m_sPending.size();
      } else {
        m_sPending.push_back(unit);
      }
      break;
    case QmRtfGroupState::kFontTable:
      if (unit == u';') {
        // A table written without a group per font ends each entry here.
        EndFontEntry();
      } else if (m_bSkipNextCharacter) {
        m_bSkipNextCharacter = false;
      } else {
        m_sFontName.push_back(unit);
      }
      break;
    case QmRtfGroupState::kColourTable:
      // The parts of the colour arrive through ChangeProperty; the semicolon stores them as the
      // next entry, and other characters in the table are ignored.
      if (unit == u';') m_aColours.push_back(m_oColourEntry);
      break;
    default:
      break;
  }
}

int32_t QmTextRTF::GroupStart() {
  if (m_iLevel >= kMaxGroupDepth) return kTooManyGroups;
  // The state is saved before anything changes. The new group inherits the destination, so groups
  // nested in a font table or a skipped group are still read as such.
  m_aStack.push_back(m_oState);
  m_oState.m_ucInput = QmRtfGroupState::kNormalInput;
  ++m_iLevel;
  return kOk;
}

// Called at a semicolon and at a group's end. In "{\f1 Arial;}" the semicolon stores the entry and
// clears the name, so the closing brace finds an empty name and adds no second entry.
void QmTextRTF::EndFontEntry() {
  if (m_sFontName.empty()) return;
  const std::u16string& symbol = FontLibGetSymbolFontName();
  // The first font that is not the symbol font becomes the default; only the default name gets its
  // prefix here, the table keeps names as read.
  if (m_sDefaultFontName.empty() && m_sFontName != symbol) {
    m_sDefaultFontName = m_sFontName;
    FontLibGetFontNameWithPrefix(m_sDefaultFontName, nullptr);
  }
  m_aFonts.emplace_back(m_iFontEntryNumber, m_sFontName);
  m_iFontEntryNumber = -1;
  m_sFontName.clear();
}

// Turns the pending text into a run with a copy of the current state and tells whether one was
// added. Callers use the answer to clear the ended-cell mark, which the new run has then taken
// with it.
bool QmTextRTF::AppendPendingRun() {
  // The other callers check for pending text first, so an empty run forced by "plain" can come
  // only from GroupEnd.
  if (m_sPending.empty() && !m_bForceRun) return false;
  m_aRuns.push_back(Run{m_oState, m_sPending});
  // A run keeps no cell boundaries: they belong to the table rows.
  m_aRuns.back().m_oState.m_oCharacter.m_iLastCellBoundary = -1;
  m_sPending.clear();
  m_uiPendingParagraphStart = 0;
  m_bForceRun = false;
  return true;
}

// The order matters: the font entry and the pending text are finished with the state of the group
// that is closing, and only then is the outer state restored.
int32_t QmTextRTF::GroupEnd(bool restoring) {
  if (m_bInFontTable) EndFontEntry();
  // With the switch on, an outermost group that closes without any run or text yields a single
  // space, so there is still a run to carry its formatting.
  if (m_sPending.empty() && t_bOneSpaceRun && m_iLevel == 1 && m_aRuns.empty()) m_sPending.push_back(u' ');
  const bool appended = AppendPendingRun();
  m_bFontKeywordSeen = false;
  if (m_aStack.empty()) {
    --m_iLevel;
    return kUnmatchedGroupEnd;
  }
  // A reference into the stack, so the entry may be popped only after its last use below.
  const QmRtfGroupState& saved = m_aStack.back();
  if (saved.m_ucDestination != m_oState.m_ucDestination) {
    // Groups nested in the table share its destination, so the flag falls only when the group that
    // opened the table closes.
    if (m_oState.m_ucDestination == QmRtfGroupState::kFontTable) m_bInFontTable = false;
    if (m_oState.m_ucDestination == QmRtfGroupState::kColourTable) m_bInColourTable = false;
  }
  if (restoring) {
    // When the outer state is inside a field, the symbol index set in the inner group outlives
    // that group.
    const int32_t symbolIndex = m_oState.m_oCharacter.m_iSymbolIndex;
    m_oState = saved;
    if (saved.m_oCharacter.m_ucField != 0) m_oState.m_oCharacter.m_iSymbolIndex = symbolIndex;
  }
  // The run just added carried the mark, so the restored state must not pass it to the next run as
  // well.
  if (appended) m_oState.m_oCharacter.m_ucCellEnded = 0;
  m_aStack.pop_back();
  --m_iLevel;
  return kOk;
}

// Turns the right boundaries of each row into cell widths: 100, 150, 300 becomes 100, 50, 150.
// Going from the last cell back keeps the left neighbour a boundary until it has been used. The
// first boundary already is a width, so a row with one cell needs no work.
void QmTextRTF::FinishTableRows() {
  for (QmRtfTableRow& row : m_aTableRows) {
    if (row.m_aCells.size() < 2) continue;
    for (std::size_t i = row.m_aCells.size() - 1; i > 0; --i)
      row.m_aCells[i].first =
          static_cast<int32_t>(static_cast<int64_t>(row.m_aCells[i].first) - row.m_aCells[i - 1].first);
  }
}

// Judges by the name of the first table entry that has the current font number; a number not in
// the table gives false.
bool QmTextRTF::IsKanjiFnxFont() const {
  const int32_t number = m_oState.m_oCharacter.m_iFontNumber;
  for (const auto& font : m_aFonts)
    if (font.first == number) return font.second.find(u"kanji(fnx)") != std::u16string::npos;
  return false;
}

// Indexes count from 1, so 1 takes the first entry. For 0, negative or too large indexes the
// result is false and colour is left untouched.
bool QmTextRTF::ColourOf(int32_t index, Colour& colour) const {
  if (index < 1 || static_cast<std::size_t>(index) > m_aColours.size()) return false;
  colour = m_aColours[static_cast<std::size_t>(index) - 1];
  return true;
}

void QmTextRTF::ResetRunInfo(QmRtfRunInfo& info) { info = QmRtfRunInfo(); }

// Past the last run the info is still reset to its defaults, but the text is left as it was.
bool QmTextRTF::GetRun(uint32_t index, QmString& text, QmRtfRunInfo& info) const {
  ResetRunInfo(info);
  if (index >= m_aRuns.size()) return false;
  const Run& run = m_aRuns[index];
  const QmRtfCharacterProperties& chp = run.m_oState.m_oCharacter;
  const QmRtfParagraphProperties& pap = run.m_oState.m_oParagraph;
  text = QmString(run.m_sText.c_str());

  // A run without a size takes the last size set by the latest parse on this thread, so parsing
  // another text in between changes the answer. Negative sizes become 0.
  const int64_t size = chp.m_iSize != 0 ? chp.m_iSize : static_cast<int64_t>(t_fLastTextSize * 1000.0f);
  info.m_uiSize = static_cast<uint32_t>(std::max<int64_t>(size, 0));
  info.m_fSize = static_cast<float>(info.m_uiSize) / 1000.0f;

  Colour colour;
  if (chp.m_iColourIndex >= 1 && ColourOf(chp.m_iColourIndex, colour)) {
    info.m_iRed = colour.m_iRed;
    info.m_iGreen = colour.m_iGreen;
    info.m_iBlue = colour.m_iBlue;
  } else if (chp.m_iColourIndex == 0 && m_bColourTableGiven) {
    // Index 0 means the default colour, or black when none was given. A text without a colour
    // table keeps the default values of the info.
    const uint32_t packed = m_uiDefaultColour == 0xFFFFFFFFu ? 0u : m_uiDefaultColour;
    info.m_iRed = static_cast<int32_t>(packed & 0xFF);
    info.m_iGreen = static_cast<int32_t>((packed >> 8) & 0xFF);
    info.m_iBlue = static_cast<int32_t>((packed >> 16) & 0xFF);
  }
  if (ColourOf(chp.m_iFrameLineColourIndex, colour)) {
    info.m_iFrameLineRed = colour.m_iRed;
    info.m_iFrameLineGreen = colour.m_iGreen;
    info.m_iFrameLineBlue = colour.m_iBlue;
  }

  std::u16string fontName;
  info.m_ucSymbolFont = chp.m_iSymbolIndex < 0 ? 1 : 0;
  if (chp.m_iSymbolIndex < 0) {
    fontName = FontLibGetSymbolFontName();
  } else {
    int32_t number = chp.m_iFontNumber;
    // No font was selected for the run; with the one-space switch on it takes the first font of
    // the table.
    if (number == -1 && t_bOneSpaceRun && !m_aFonts.empty()) number = m_aFonts.front().first;
    bool found = false;
    for (const auto& font : m_aFonts)
      if (font.first == number) {
        fontName = font.second;
        found = true;
        break;
      }
    // Number 0 falls back on the first font if there is one; other numbers that the table lacks
    // give "TTF UNKNOWN".
    if (!found) fontName = number != 0 || m_aFonts.empty() ? std::u16string(u"TTF UNKNOWN") : m_aFonts.front().second;
  }
  bool trueType = false;
  FontLibGetFontNameWithPrefix(fontName, &trueType);
  info.m_oFontName = QmString(fontName.c_str());
  // A TrueType font reports 1000 whatever scale was read, unless the run asks for the scale to
  // apply. The type is known only after the prefix call above.
  info.m_uiCharacterScaleX =
      trueType && chp.m_ucApplyScaleToTTF == 0 ? 1000u : static_cast<uint32_t>(chp.m_iCharacterScaleX);

  // Stored as read ("qr" 1, "qc" 2); told left, centred, right.
  static constexpr uint8_t kJustification[5] = {0, 2, 1, 3, 4};
  // Values 1 and 2 change places, 3 and 4 stay, and 5 or more is told as 0, which also keeps the
  // index inside the array.
  info.m_ucJustification = pap.m_ucJustification < 5 ? kJustification[pap.m_ucJustification] : 0;
  info.m_ucVerticalAlignment = pap.m_ucVerticalAlignment;
  info.m_iFirstLineIndent = pap.m_iFirstLineIndent;
  info.m_iLeftIndent = pap.m_iLeftIndent;
  info.m_iRightIndent = pap.m_iRightIndent;

  info.m_ucBold = chp.m_ucBold;
  info.m_ucItalic = chp.m_ucItalic;
  info.m_ucUnderline = chp.m_ucUnderline;
  info.m_ucOverline = chp.m_ucOverline;
  info.m_ucStrike = chp.m_ucStrike;
  info.m_ucVerticalPosition = chp.m_ucVerticalPosition;
  info.m_iFrameKind = chp.m_iFrameKind;
  info.m_iFractionState = chp.m_iFractionState;
  info.m_iTextAngle = chp.m_iTextAngle;
  info.m_iAnchorPointType = chp.m_iAnchorPointType;
  info.m_iReferenceAnchorPointType = chp.m_iReferenceAnchorPointType;
  info.m_iExpansion = chp.m_iExpansion;
  info.m_iExpansionThousandths = chp.m_iExpansionThousandths;
  info.m_iLineSpacing = chp.m_iLineSpacing;
  info.m_iLineSpacingSize = chp.m_iLineSpacingSize;
  info.m_iGdtFrameFactor = chp.m_iGdtFrameFactor;
  info.m_iGdtFrameLength = chp.m_iGdtFrameLength;
  info.m_iGdtFrameHeight = chp.m_iGdtFrameHeight;
  info.m_iTableKeyword = chp.m_iTableKeyword;
  info.m_ucCellEnded = chp.m_ucCellEnded;
  info.m_iRowCount = chp.m_iRowCount;
  info.m_iFrameBorder = chp.m_iFrameBorder;
  return true;
}

// A narrower view of GetRun for callers that need only the basic formatting. When the run does not
// exist, none of the outputs is written.
bool QmTextRTF::GetRunInfo(uint32_t index, QmString& text, QmString& fontName, int32_t& red, int32_t& green,
                           int32_t& blue, uint32_t& size, uint8_t& bold, uint8_t& italic, uint8_t& underline) const {
  QmRtfRunInfo info;
  if (!GetRun(index, text, info)) return false;
  fontName = info.m_oFontName;
  red = info.m_iRed;
  green = info.m_iGreen;
  blue = info.m_iBlue;
  size = info.m_uiSize;
  bold = info.m_ucBold;
  italic = info.m_ucItalic;
  underline = info.m_ucUnderline;
  return true;
}

// On success the caller owns the reader. A return of 0 is a failure only if the reader is null;
// with a reader it means that the text was read but left no run.
uint32_t NewTextRTF(const QmString& text, QmTextRTF*& reader) {
  reader = new QmTextRTF();
  if (reader == nullptr) return 0;
  if (reader->Parse(text) != QmTextRTF::kOk) {
    delete reader;
    reader = nullptr;
    return 0;
  }
  return reader->GetRunCount();
}

// Turns the answer of GetRun into a status: 0 when the run was read, 0xFFFFFFFF for a null reader
// or an index past the end. A null reader leaves info untouched, while a bad index resets it.
uint32_t GetRunAt(uint16_t index, const QmTextRTF* reader, QmString& text, QmRtfRunInfo& info) {
  if (reader == nullptr || !reader->GetRun(index, text, info)) return 0xFFFFFFFFu;
  return 0;
}
