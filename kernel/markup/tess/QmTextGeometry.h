#pragma once
// A text as model geometry: the outline contours of each character, taken
// from the font library, become polyline curves (one set of curve items per
// character) or, on request, planar B-rep models: one per piece of a
// character (an "i" has two), each bounded by its outer contour with the
// contours inside it as holes. The
// characters stand side by side along the x axis of an optional frame
// (a point (x, y, 0) maps to x m[0..2] + y m[4..6] + m[12..14]), the pen
// advancing by each character's font advance.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFontKey;
class QmMatrix;
class QmSet;

// result and pen are set to null and 0 first; the result set is made on
// the first character that gives geometry, with count 0 like the
// kernel's other makers.
// Contours whose curve or face cannot be made are left out. Face mode falls
// back to curves for the whole text when the frame gives no plane.
// 0; -4901 when memory runs out (result null, pen 0).
QM_KERNEL_API int32_t CreateTextGeometry(const QmFontKey& fontKey, const char16_t* text, QmSet*& result, double& pen,
                                      const QmMatrix* frame, bool faces);
