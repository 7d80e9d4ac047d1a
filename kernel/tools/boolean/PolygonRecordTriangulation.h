#pragma once
// The triangles of the face records a boolean's polygon faces write: each
// record of loops only (one closed wire per loop, the first the outer one)
// is triangulated in its plane and becomes a record of triangles, one
// normal each, keeping its wires.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class Qm3DTessData;
struct QmFaceTessData;

namespace QmKernelTools::Boolean::Tessellated {

// 0; -1 (traced) for a record whose loops bound no area or cross each
// other; the records before it are triangulated.
QM_KERNEL_API int32_t TriangulatePolygonRecords(Qm3DTessData& result, std::vector<QmFaceTessData>& records);

}  // namespace QmKernelTools::Boolean::Tessellated
