#pragma once
// How a markup text is cut before it becomes rich text: into lines at each
// "\r\n", into text and symbol placeholders ("<!" c "!>"), and into
// segments at line breaks, frame separators, frame line ends and the
// diameter sign (or at word ends when a wrap width is set). The rest of
// a text is a view that each call moves forward, so cutting a whole text
// costs time linear in its length.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/QmKernelExport.h"

// Break kinds at the end of a segment.
enum : int32_t {
  kQmSegmentNoBreak = 0,
  kQmSegmentLineBreak = 1,
  kQmSegmentFrameSeparator = 2,
  kQmSegmentFrameLineEnd = 3,
  kQmSegmentDiameter = 5,
};

// The pieces before each "\r\n" and the rest when not empty: true when the
// text ended with a break.
QM_KERNEL_API bool SplitLines(std::u16string_view text, std::vector<std::u16string>& lines);
// The next piece of the rest: false when the rest is empty. A placeholder
// gives its character(s) with isSymbol set; text up to the next
// placeholder is an ordinary piece.
QM_KERNEL_API bool SplitSymbolPlaceholder(bool& isSymbol, std::u16string& head, std::u16string_view& rest);
// Where the word at the start of the text ends: at the first non-space
// for a text starting with spaces, else at the first space or carriage
// return; the length when there is none.
QM_KERNEL_API int32_t FindWordEnd(std::u16string_view text);
// The next segment and the break that ends it (its characters dropped from
// the rest): the segment's length, or -1 when it is the last.
QM_KERNEL_API int32_t NextTextSegment(std::u16string& segment, bool wordMode, int32_t& breakKind,
                                      std::u16string_view& rest);
// "<!" c "!>".
QM_KERNEL_API void FormatSymbolPlaceholder(char16_t character, std::u16string& text);
