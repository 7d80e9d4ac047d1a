#pragma once
// The triangles of a face tessellation as corner triples: its single
// triangles, then the triangles of its strips (every second strip triangle
// turned so that all keep the strip's winding). Strip triangles that repeat
// a corner (the joins of strips) are left out.
#include <array>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmSolidFaceTessData;
struct QmFaceTriangle;

// Each corner is a coordinate index of the face's point pool (point number
// x 3). Strip lengths that run past the strip vertices end the walk.
QM_KERNEL_API std::vector<std::array<uint32_t, 3>> CollectFaceTriangleCorners(const QmSolidFaceTessData& face);
// The same triangles with their normal indexes.
QM_KERNEL_API std::vector<QmFaceTriangle> CollectFaceTriangles(const QmSolidFaceTessData& face);
