#pragma once
// Surfaces the face records do not know, turned into ones they do before
// the face analysis: an offset of a cone is a cone on the same axis with
// the same half angle. Also the sorted insertion of distinct parameter
// values used to build sampling grids.
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgOffsetSurface;
class QmgSurface;

// The cone that the offset surface is, when its basis is a cone: the
// basis's axis and half angle, through the offset's point at the
// parameters (0, 0); its parameter directions and orientation reversed
// as the basis's are. *produced stays false otherwise (another basis, a
// degenerate normal, a failed evaluation).
QM_KERNEL_API void ConvertOffsetCone(const QmgOffsetSurface& offset, bool* produced, QmgCountedPtr<QmgSurface>* cone);

// Inserts the value into the increasing list unless it lies within the
// tolerance of a neighbour (the list's first or last entry at its ends).
QM_KERNEL_API void InsertVJDistinctValue(double value, std::vector<double>& sorted, double tolerance);
