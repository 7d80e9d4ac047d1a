#pragma once
// The triangulation of a quad-tree cell one of whose sides is collapsed
// onto one point in space (a cell at the apex of a cone, at a pole): in
// parameter space the cell is a rectangle, but in space its points along
// the sides that meet at the collapsed point can lie on one straight line
// (the cone's generators), so ear clipping in parameter space joins them
// into triangles without area (or, where the sides curve, into slivers
// turned sideways). Where it does, the cell is meshed as a fan from a point
// of the surface at its parameter centre, which lies on none of its sides:
// one triangle per side segment, none for a segment whose ends coincide.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/TriangleIndices.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"
#include "tessellation/quadtreetessellation/QuadCell.h"

namespace kernel::tessellation::quadtreetessellation {

// Whether the two corners of one of the cell's sides coincide in space,
// within 1e-9 of the cell's extent.
QM_KERNEL_API bool HasCollapsedSide(const QuadCell& cell, const PoolOfEvaluatedSurfacePoint& pool);

// Whether one of the triangles (pool indices) with its corners apart (no
// two of them coincide within 1e-9 of the cell's extent) lies on a line in
// space or is turned more than 60 degrees off the mean of the surface
// normals at its corners (a sliver
// along a side that curves into the collapsed point).
QM_KERNEL_API bool HasFlatOrTurnedTriangle(const QuadCell& cell,
                                   const std::vector<QmKernel::Tessellation::TriangleIndices>& triangles,
                                   const PoolOfEvaluatedSurfacePoint& pool);

// The fan of the cell's closed polygon (pool indices, the first repeated
// last, counter-clockwise in parameter space) round the pool point centre;
// the triangles run as the polygon does.
QM_KERNEL_API void FanCollapsedCell(const QuadCell& cell, const std::vector<uint32_t>& polygon, uint32_t centre,
                                    const PoolOfEvaluatedSurfacePoint& pool,
                                    std::vector<QmKernel::Tessellation::TriangleIndices>& out);

}  // namespace kernel::tessellation::quadtreetessellation
