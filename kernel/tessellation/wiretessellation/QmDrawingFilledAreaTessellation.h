#pragma once
// The filled area of a drawing as its own fill record of a 2D wire
// tessellation: the fill settings, the 2D rectangle of all boundary points,
// and per boundary its points (two floats each) with the triangles that
// fill it. Each boundary is triangulated alone as a one-loop polygon, so a
// hole is a boundary of its own whose triangles cover it again: a reader
// fills by parity across the boundaries. Vertex codes are float offsets
// counted from the first point of the area.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDrwFilledArea;
class QmStoredW2DTessData;
struct QmWireTessContext;

// Record codes: kind, pattern index, flag (0 or 1), 2, total points, boundary
// count, then per boundary 0 for a null one or the triangle count and three
// vertex codes a triangle. 0, or the status of the record's creation or of
// a boundary that cannot be written (traced; the record then keeps the
// codes written so far and the rectangle floats stay unwritten).
QM_KERNEL_API uint32_t AddDrawingFilledArea(const QmDrwFilledArea& area, QmWireTessContext& context,
                                            QmStoredW2DTessData& tessellation, int32_t parent);
