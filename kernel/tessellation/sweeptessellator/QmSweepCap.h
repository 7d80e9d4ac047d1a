#pragma once
// The caps of a sweep: the region bounded by the profiles at the first (or
// last) station, triangulated in the plane normal to the cap direction and
// added to the stored tessellation as one face of triangles with the
// single normal given.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/sweeptessellator/QmSweepParameters.h"

class QmStoredArrayOfSolidFaceTessData;

// Status of a region that gave no triangle.
inline constexpr int kQmSweepNoTriangle = 404;
// Status of a region the triangles could not cover (the cap would keep a
// hole).
inline constexpr int kQmSweepCapNotFilled = 405;

// loops: one per profile, coordinate offsets into the stored coordinates,
// the first the outer boundary and the others holes (a loop may repeat
// its first point at its end). 0 when a face was added, 404 when the
// region gave no triangle, 405 when it could not be filled (nothing added
// either way).
QM_KERNEL_API int BuildSweepCap(const SweepParameters& parameters, const std::vector<QmTArray<int>>& loops,
                                const QmgVector3d& direction,
                                const QmCstPtr<QmStoredArrayOfSolidFaceTessData>& stored);

// Triangles (three coordinate offsets each, counter-clockwise about the
// normal) covering the region that the outer loop and its holes bound,
// by ear clipping after the holes are bridged to the outer loop. False
// (and no triangles) when the clipping stops with a part of the region
// that still has area left. Exposed for the tests.
QM_KERNEL_API bool TriangulatePlanarLoops(const float* coordinates, uint32_t coordinateCount,
                                          const std::vector<QmTArray<int>>& loops, const QmgVector3d& normal,
                                          std::vector<uint32_t>& triangles);
