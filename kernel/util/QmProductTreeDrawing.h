#pragma once
// A debugging picture of a product tree as three-dimensional line work in
// a text file, one record a line:
//   "P x y z"              the position of an occurrence
//   "L x1 y1 z1 x2 y2 z2"  a segment
// (numbers as C's "%f" writes them). Each occurrence is a point with a
// glyph: an X when its load ended in error, a box for a part, a diamond for
// external data (drawn below it). Sons hang 50 to the right, rows spaced by
// their sub-trees' sizes; a prototype is drawn once, 100 behind the first
// occurrence that uses it, and every user gets a dashed line to it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmProductOccurrence;

// The deepest tree the drawing follows; deeper occurrences are left out.
inline constexpr uint32_t kQmTreeDrawingMaxDepth = 1024;
// The most dashes of one dashed line; a longer line gets longer gaps.
inline constexpr uint32_t kQmTreeDrawingMaxDashes = 4096;

// Draws the tree below root into the file at path (created or replaced).
// Each thread keeps its own cursor, where the next drawing starts (a
// drawing leaves it where it found it). False when the root is null or the
// file cannot be written.
QM_KERNEL_API bool DumpProductTreeDrawing(QmProductOccurrence* root, const char16_t* path);
