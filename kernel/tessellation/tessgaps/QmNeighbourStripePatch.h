#pragma once
// Puts a seam point that one face inserted along a shared edge into a
// stripe of the other face, between the two points it lies between, so
// that the two meshes meet without a T-junction.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStripe;
class QmPoolOfPoints;
class QmgSurface;

// Inserts newIndex between the stripe's entries of indexA and indexB (or,
// at an end or inside, next to an entry whose point lies within the
// tolerance of the other one), with a UV interpolated between them and
// projected onto the surface. Nothing when no place is found.
QM_KERNEL_API void InsertPointIntoStripe(uint32_t newIndex, uint32_t indexA, uint32_t indexB, QmStripe& stripe,
                           QmPoolOfPoints& pool, double squaredTolerance, const QmgSurface& surface);
