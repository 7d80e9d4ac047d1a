/*
 * Cuts UTF-16 markup text into lines, symbol placeholders and layout segments.
 * SplitSymbolPlaceholder and NextTextSegment take one piece per call off the front of the caller's
 * view and copy it out, so they are called repeatedly on the same view, whose characters must stay
 * alive meanwhile.
 */
#include "markup/QmMarkupTextSegments.h"

namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";
constexpr std::u16string_view kFrameSeparator = u"\\frameseparator ";
constexpr std::u16string_view kFrameLineEnd = u"\\framelineend ";
constexpr char16_t kDiameterSign = 0x2300;

// Needs at <= text.size(), otherwise the unsigned subtraction wraps around.
bool StartsWith(std::u16string_view text, std::size_t at, std::u16string_view marker) {
  return text.size() - at >= marker.size() && text.compare(at, marker.size(), marker) == 0;
}

}  // namespace

// Appends to lines without clearing it. The result is true when the text ends in a line break:
// "A\r\nB" adds A and B and gives false, "A\r\n" adds only A and gives true.
bool SplitLines(std::u16string_view text, std::vector<std::u16string>& lines) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(kLineBreak, start);
    if (at == std::u16string_view::npos) break;
    lines.emplace_back(text.substr(start, at - start));
    start = at + kLineBreak.size();
  }
  if (start < text.size()) {
    lines.emplace_back(text.substr(start));
    return false;
  }
  return !text.empty();
}

// For "ab<!x!>c" successive calls give "ab", then "x" with isSymbol true, then "c", then false. An
// opening mark without a closing one is plain text.
bool SplitSymbolPlaceholder(bool& isSymbol, std::u16string& head, std::u16string_view& rest) {
  isSymbol = false;
  if (rest.empty()) return false;
  const std::size_t open = rest.find(u"<!");
  // Searching from open + 2 keeps the exclamation mark of "<!" from also serving as the start of
  // "!>".
  const std::size_t close = open == std::u16string_view::npos ? open : rest.find(u"!>", open + 2);
  if (open != std::u16string_view::npos && close != std::u16string_view::npos) {
    if (open != 0) {
      head.assign(rest.substr(0, open));
      rest.remove_prefix(open);
    } else {
      isSymbol = true;
      head.assign(rest.substr(2, close - 2));
      rest.remove_prefix(close + 2);
    }
    return true;
  }
  head.assign(rest);
  rest = std::u16string_view();
  return true;
}

// A run of spaces is a word of its own: "  ab" gives 2, and so does "ab c". A leading carriage
// return gives 0.
int32_t FindWordEnd(std::u16string_view text) {
  std::size_t i = 0;
  if (!text.empty() && text[0] == u' ') {
    while (i < text.size() && text[i] == u' ') ++i;
    return static_cast<int32_t>(i);
  }
  while (i < text.size() && text[i] != u' ' && text[i] != u'\r') ++i;
  return static_cast<int32_t>(i);
}

// A result of -1 means rest is used up, but segment and breakKind still hold the last piece and
// must be handled first.
int32_t NextTextSegment(std::u16string& segment, bool wordMode, int32_t& breakKind, std::u16string_view& rest) {
  breakKind = kQmSegmentNoBreak;
  if (wordMode) {
    std::size_t end = static_cast<std::size_t>(FindWordEnd(rest));
    if (StartsWith(rest, end, kLineBreak)) {
      segment.assign(rest.substr(0, end));
      breakKind = kQmSegmentLineBreak;
      rest.remove_prefix(end + kLineBreak.size());
      return rest.empty() ? -1 : static_cast<int32_t>(segment.size());
    }
    // A carriage return without its line feed belongs to the word, so
    // every call takes at least one unit.
    if (end == 0 && !rest.empty()) end = 1;
    segment.assign(rest.substr(0, end));
    rest.remove_prefix(end);
    return rest.empty() ? -1 : static_cast<int32_t>(segment.size());
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char16_t c = rest[i];
    std::size_t drop = 0;
    if (c == u'\r' && StartsWith(rest, i, kLineBreak)) {
      breakKind = kQmSegmentLineBreak;
      drop = kLineBreak.size();
    } else if (c == u'\\' && StartsWith(rest, i, kFrameSeparator)) {
      breakKind = kQmSegmentFrameSeparator;
      drop = kFrameSeparator.size();
    } else if (c == u'\\' && StartsWith(rest, i, kFrameLineEnd)) {
      breakKind = kQmSegmentFrameLineEnd;
      drop = kFrameLineEnd.size();
    } else if (c == kDiameterSign) {
      // The sign always forms its own segment: text before it is returned first with no break, and
      // the sign stays in rest for the next call.
      if (i == 0) {
        segment.assign(1, c);
        breakKind = kQmSegmentDiameter;
        rest.remove_prefix(1);
        return rest.empty() ? -1 : 1;
      }
      segment.assign(rest.substr(0, i));
      rest.remove_prefix(i);
      return static_cast<int32_t>(i);
    } else {
      continue;
    }
    segment.assign(rest.substr(0, i));
    // The marker is dropped along with the text before it. If that empties rest, the following
    // call yields an empty segment and -1.
    rest.remove_prefix(i + drop);
    return static_cast<int32_t>(i);
  }
  segment.assign(rest);
  rest = std::u16string_view();
  return -1;
}

// Replaces text with a form SplitSymbolPlaceholder reads back: n becomes "<!n!>".
void FormatSymbolPlaceholder(char16_t character, std::u16string& text) {
  text.assign(u"<!");
  text.push_back(character);
  text.append(u"!>");
}
