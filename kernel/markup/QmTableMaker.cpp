/*
 * Appends the pieces of a table's RTF to m_sTitle, so the order of the calls is the order in the
 * text. The optional colour and font tables come before the rows, since WriteRows closes the group
 * and marks the text as RTF. The column widths and the cells must be filled before WriteRows reads
 * them.
 */
#include "markup/QmTableMaker.h"

#include <string>

#include "core/QmCountedArrays.h"
#include "markup/QmRtfTextHelpers.h"

namespace {

void Append(QmString& text, const char16_t* more) {
  const QmString piece(more);
  if (!piece.IsEmpty()) text.ConcatInPlace(piece.GetLength(), piece.GetText());
}

void Append(QmString& text, const QmString& more) {
  if (!more.IsEmpty()) text.ConcatInPlace(more.GetLength(), more.GetText());
}

// A name or colour as RTF text: ASCII as it is, the rest escaped.
QmString Escaped(const QmString& text) {
  QmString out;
  EncodeForRtf(text, out);
  return out;
}

}  // namespace

QmTableMaker::~QmTableMaker() {
  m_afColumnWidths.SetCapacity(0);
  delete[] m_pRows;
  m_pRows = nullptr;
  m_uiRowCount = 0;
}

// Rows are not carried over, even for the same count, so pointers taken from GetRow end here.
void QmTableMaker::SetRowCount(uint32_t count) {
  delete[] m_pRows;
  m_pRows = nullptr;
  m_uiRowCount = 0;
  if (count == 0) return;
  m_pRows = NewObjectArrayBlock<QmTableRow>(count);
  m_uiRowCount = count;
}

int32_t QmTableMaker::WriteColorTable(const std::vector<QmString>& colours) {
  if (colours.empty()) return 0;
  Append(m_sTitle, u"{\\colortbl");
  for (const QmString& colour : colours) {
    Append(m_sTitle, u"{");
    Append(m_sTitle, Escaped(colour));
    Append(m_sTitle, u";}");
  }
  Append(m_sTitle, u"}");
  return 0;
}

int32_t QmTableMaker::WriteFontTable(const std::vector<QmString>& fontNames) {
  if (fontNames.empty()) return 0;
  Append(m_sTitle, u"{\\fonttbl");
  for (std::size_t i = 0; i < fontNames.size(); ++i) {
    const std::string number = "{\\f" + std::to_string(i + 1) + " ";
    Append(m_sTitle, QmString(number.c_str()));
    Append(m_sTitle, Escaped(fontNames[i]));
    Append(m_sTitle, u";}");
  }
  Append(m_sTitle, u"}");
  return 0;
}

int32_t QmTableMaker::WriteRows() {
  Append(m_sTitle, u"\\qc");
  for (uint32_t i = 0; i < m_uiRowCount; ++i) {
    QmString row;
    // Each row is written to a text of its own and then joined to the title; all rows get the same
    // column boundaries.
    m_pRows[i].WriteRtf(m_afColumnWidths, row);
    Append(m_sTitle, row);
  }
  Append(m_sTitle, u"}");
  m_sTitle.SetFontName(QmString(u"TTF_RTF_CODE"));
  return 0;
}
