#pragma once
// Orientation of a loop's stripes in the UV plane.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmArrayOfStripes;

// True when the loop's UV polygon (the entries of its stripes with more
// than one entry) turns the expected way: counter-clockwise, or clockwise
// when expectClockwise. A polygon of (nearly) zero area sets degenerate
// and is never consistent; so is a loop of one two-entry stripe.
QM_KERNEL_API bool CheckLoopUVOrientation(const QmArrayOfStripes& loop, bool expectClockwise, bool& degenerate);

// The orientation of the closed polygon made of each stripe's first
// boundary, entries and second boundary: 1 counter-clockwise, 0 clockwise.
// -1 (orientation unchanged) for a zero area.
QM_KERNEL_API int32_t ComputeStripesOrientation(const QmArrayOfStripes& stripes, uint8_t& orientation);
