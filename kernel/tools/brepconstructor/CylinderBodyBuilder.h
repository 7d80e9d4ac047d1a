#pragma once
// A closed B-rep cylinder as a manifold solid model: one lateral face on a
// cylinder surface, two planar end faces, two circle edges and the seam
// line, with fixed names. Seam on: the lateral face has one loop running
// around the seam; seam off: one loop per circle, and the seam line is not
// part of the body.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"

class QmBrepModel;

// The cylinder of the radius around the placement's z axis, centred on its
// origin over the height. uvCurves: every co-edge also gets its uv curve
// (both images of the seam), in closed form. out is emptied first and set
// on success; a failure gives the status of the failing step (200 for a
// missing edge or vertex), traced.
QM_KERNEL_API uint32_t CreateCylinderBody(const QmgAxis2Placement& placement, double radius, double height, bool seam,
                                          QmCstPtr<QmBrepModel>& out, bool uvCurves = false);
