/*
 * Turns RTF into plain text by joining the reader's runs, with symbol characters wrapped as
 * placeholders, and escapes plain text into pure ASCII the other way. Both conversions empty their
 * output first and report by a bool whether they did their work. The symbol code mapping stands
 * apart from them and keeps no state.
 */
#include "markup/QmRtfTextHelpers.h"

#include <string>

#include "base/QmStringWithFont.h"
#include "markup/QmTextRTF.h"

namespace {

void Append(QmString& out, const std::u16string& text) {
  if (!text.empty()) out.ConcatInPlace(static_cast<int>(text.size()), text.data());
}

}  // namespace

void SymbolsToPlaceholders(const QmString& text, QmString& out) {
  std::u16string result;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    // Works on single UTF-16 units: "AB" becomes "<!A!><!B!>".
    result += u"<!";
    result.push_back(text.GetAt(i));
    result += u"!>";
  }
  out = QmString(result.c_str());
}

bool RtfToPlainText(const QmStringWithFont& text, QmString& out) {
  out.Empty();
  QmTextRTF reader;
  if (reader.Parse(text) != QmTextRTF::kOk) {
    reader.ClearTables();
    // The caller still gets usable text on failure: the input as it came, markup included.
    out = text;
    return false;
  }
  for (uint32_t i = 0; i < reader.GetRunCount(); ++i) {
    QmString run;
    QmRtfRunInfo info;
    reader.GetRun(i, run, info);
    // The symbol font is known by the run's symbol index: its name may be
    // that of an ordinary font the library also draws text with.
    if (info.m_ucSymbolFont != 0) {
      QmString placeholders;
      SymbolsToPlaceholders(run, placeholders);
      out.ConcatInPlace(placeholders.GetLength(), placeholders.GetText());
    } else if (!run.IsEmpty()) {
      out.ConcatInPlace(run.GetLength(), run.GetText());
    }
  }
  return true;
}

bool EncodeForRtf(const QmString& text, QmString& out) {
  // out must be a different string from text, since it is emptied before text is read.
  out.Empty();
  if (text.IsEmpty()) return false;
  std::u16string result;
  const int length = text.GetLength();
  for (int i = 0; i < length;) {
    const char16_t unit = text.GetAt(i);
    if (unit < 128) {
      result.push_back(unit);
      ++i;
      continue;
    }
    // A surrogate without its partner keeps this value and is escaped alone.
    uint32_t code = unit;
    int units = 1;
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
      const char16_t low = text.GetAt(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as 128512. units = 2 then
        // steps past the low half, which would otherwise be escaped again.
        code = 0x10000u + ((static_cast<uint32_t>(unit) - 0xD800u) << 10) + (static_cast<uint32_t>(low) - 0xDC00u);
        units = 2;
      }
    }
    const std::string escape = "\\u" + std::to_string(code) + "?";
    for (char c : escape) result.push_back(static_cast<char16_t>(c));
    i += units;
  }
  Append(out, result);
  return true;
}

char16_t MapSymbolCodePoint(uint32_t code) {
  switch (code) {
    case 8869: return 10178;
    case 9022: return 9678;
    case 9472: return 9188;
    case 61440: return 9189;
    case 61525: return 58368;
    case 61526: return 8596;
    // Codes above 0xFFFF lose their upper bits: 0x1F600 becomes 0xF600.
    default: return static_cast<char16_t>(code & 0xFFFFu);
  }
}
