#pragma once
// The drawing of a laid-out table block: its rows from the bottom one up,
// hidden rows left out without a gap; each cell's borders by its merge
// kind (no lower border for a cell merged with the one below, no left one
// for a cell merged with its left neighbour, a right border only on the
// last cell of a row unless it is merged with its right one, an upper
// border only under a hidden row and not for a cell merged with the one
// above); the top row closes the table with one line across. A cell's
// content is placed in the cell (a cell merged downwards spans the cells
// below it) by its vertical alignment (top, middle, bottom) and its
// horizontal one (left and right kept off the edge by the inset, or
// centred).
#include "base/QmKernelExport.h"

#include <functional>

class QmLinesRichText;
class QmMarkupDrawingState;
class QmMarkupTessData;
class QmTableRichText;
struct QmTextCursor;

// Draws the table at the cursor (its lower left corner); drawContent
// draws a cell's content at the cursor it is given. The cursor is left
// where it was.
QM_KERNEL_API void DrawTableRichText(const QmTableRichText& table, QmMarkupTessData& tess, QmMarkupDrawingState& state,
                                     QmTextCursor& cursor,
                                     const std::function<void(const QmLinesRichText&, QmTextCursor&)>& drawContent);
