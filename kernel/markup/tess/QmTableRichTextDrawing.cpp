/*
 * Draws a table's borders as segments and its cell contents through a callback. DrawTableRichText
 * computes the heights of merged cells first, then goes from the last row to the first with y
 * growing, so the cursor marks the table's lower left corner. DrawRow steps x across the cells,
 * and DrawCell draws the edges that the merge kind leaves open and places the content.
 */
#include "markup/tess/QmTableRichTextDrawing.h"

#include <unordered_map>

#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmTableRichText.h"
#include "markup/tess/QmRichTextDrawing.h"

namespace {

// Merge kinds of a cell.
constexpr uint32_t kMergedAbove = 1;
constexpr uint32_t kMergedBelow = 2;
constexpr uint32_t kMergedLeft = 3;
constexpr uint32_t kMergedRight = 4;
// The kinds are plain numbers compared for equality, not bits, so merging both above and below
// needs a value of its own.
constexpr uint32_t kMergedBoth = 5;

// The height each cell spans: its own and that of the cells merged below
// it, found from the bottom row up so that every cell is visited once.
using SpanHeights = std::unordered_map<const QmTableCellRichText*, float>;

SpanHeights ComputeSpanHeights(const QmTableRichText& table) {
  SpanHeights spans;
  for (uint32_t r = table.GetRowCount(); r-- > 0;) {
    const QmTableRowRichText* row = table.GetRow(r);
    for (uint32_t c = 0; c < row->GetCellCount(); ++c) {
      const QmTableCellRichText* cell = row->GetCell(c);
      float span = cell->m_fHeight;
      // The lower cell's span is already complete here. Linked cells of heights 5, 4 and 3 from
      // the top get spans of 12, 7 and 3.
      if (cell->m_pCellBelow != nullptr) {
        const auto below = spans.find(cell->m_pCellBelow);
        if (below != spans.end()) span += below->second;
      }
      spans[cell] = span;
    }
  }
  return spans;
}

void DrawCell(const QmTableCellRichText& cell, QmMarkupTessData& tess, QmMarkupDrawingState& state,
              QmTextCursor& cursor, float x, float y, bool last, bool upperBorder, const SpanHeights& spans,
              const std::function<void(const QmLinesRichText&, QmTextCursor&)>& drawContent) {
  const float w = cell.m_fWidth;
  const float h = cell.m_fHeight;
  const uint32_t kind = cell.m_uiMergeKind;
  // A cell draws its lower and left edges. Its right and upper edges are normally its neighbours'
  // left and lower ones, so they are added only for the last cell of a row and below a hidden row;
  // otherwise shared edges would be drawn twice.
  if (kind != kMergedBelow && kind != kMergedBoth) AddSegment2d(tess, state, x, y, x + w, y);
  if (last && kind != kMergedRight) AddSegment2d(tess, state, x + w, y, x + w, y + h);
  if (upperBorder && kind != kMergedAbove && kind != kMergedBoth) AddSegment2d(tess, state, x + w, y + h, x, y + h);
  if (kind != kMergedLeft) AddSegment2d(tess, state, x, y + h, x, y);
  if (!cell.m_pContent) return;

  float H = h;
  float Y = y;
  // Content of a cell merged downwards is placed in the whole merged area: height 5 at y 10 over a
  // span of 7 gives H = 12 and Y = 3.
  if (kind == kMergedBelow && cell.m_pCellBelow != nullptr) {
    const auto below = spans.find(cell.m_pCellBelow);
    const float s = below != spans.end() ? below->second : cell.m_pCellBelow->m_fHeight;
    H += s;
    Y -= s;
  }
  // With H = 12, an inset of 1 and content of height 5, room is 6: from Y = 3, alignment 0 gives
  // 9, alignment 1 gives 6 and other values stay at 3. Content that is too tall makes room
  // negative and moves Y down.
  const float room = H - cell.m_fInset - cell.m_fContentHeight;
  if (cell.m_uiVerticalAlignment == 0)
    Y += room;
  else if (cell.m_uiVerticalAlignment == 1)
    Y += room * 0.5f;
  float X = x;
  // For width 20, content width 8 and inset 1, the offsets from x are 1, 6 and 11 for the values
  // 0, 1 and 2; other values start at x without the inset.
  if (cell.m_uiValue == 0)
    X = x + cell.m_fInset;
  else if (cell.m_uiValue == 1)
    X = x + (w - cell.m_fContentWidth) * 0.5f;
  else if (cell.m_uiValue == 2)
    X = x + w - cell.m_fContentWidth - cell.m_fInset;
  // drawContent can move the cursor, so its position is saved to give the caller back what it
  // passed in.
  const float savedX = cursor.m_fX;
  const float savedY = cursor.m_fY;
  cursor.m_fX = X;
  cursor.m_fY = Y;
  drawContent(*cell.m_pContent, cursor);
  cursor.m_fX = savedX;
  cursor.m_fY = savedY;
}

void DrawRow(const QmTableRichText& table, const QmTableRowRichText& row, QmMarkupTessData& tess,
             QmMarkupDrawingState& state, QmTextCursor& cursor, float x0, float y, const SpanHeights& spans,
             const std::function<void(const QmLinesRichText&, QmTextCursor&)>& drawContent) {
  // Row 0 is the top row; the test also keeps the unsigned index from wrapping below 0.
  const QmTableRowRichText* above = row.m_uiIndex > 0 ? table.GetRow(row.m_uiIndex - 1) : nullptr;
  const bool upperBorders = above != nullptr && above->IsHidden();
  float x = x0;
  const uint32_t n = row.GetCellCount();
  for (uint32_t c = 0; c < n; ++c) {
    const QmTableCellRichText& cell = *row.GetCell(c);
    DrawCell(cell, tess, state, cursor, x, y, c + 1 == n, upperBorders, spans, drawContent);
    x += cell.m_fWidth;
  }
  // The top row has no row above to supply its upper edge, so one segment closes it. If row 0 is
  // hidden this is never reached, and the next row draws upper borders through upperBorders
  // instead.
  if (row.m_uiIndex == 0) AddSegment2d(tess, state, x0, y + row.m_fHeight, x0 + row.GetWidth(), y + row.m_fHeight);
}

}  // namespace

void DrawTableRichText(const QmTableRichText& table, QmMarkupTessData& tess, QmMarkupDrawingState& state,
                       QmTextCursor& cursor,
                       const std::function<void(const QmLinesRichText&, QmTextCursor&)>& drawContent) {
  const SpanHeights spans = ComputeSpanHeights(table);
  const float x0 = cursor.m_fX;
  float y = cursor.m_fY;
  for (uint32_t r = table.GetRowCount(); r-- > 0;) {
    const QmTableRowRichText& row = *table.GetRow(r);
    // A hidden row adds nothing to y, so the rows around it close up.
    if (row.IsHidden()) continue;
    DrawRow(table, row, tess, state, cursor, x0, y, spans, drawContent);
    y += row.m_fHeight;
  }
}
