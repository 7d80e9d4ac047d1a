#pragma once
// Orientation of face surfaces towards a reference point: a surface whose
// normal points towards the point (instead of away from it) is reversed.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmFace;

namespace QmBrepDataTools {

// Every face of the body without any UV curve, against the centre of the
// body's bounding box. 0 (also for a body without a valid box), 20 for a
// null body, or the first failure.
QM_KERNEL_API uint32_t OrientFacesWithoutUVCurves(QmBrepData* body);

// One face whose co-edges all have 3D edge curves, against the centre of
// the box of its edges; the face gets a reversed copy of its surface and
// its UV curves and UV domain follow the reversed parameters. 0 (also when
// nothing is to be done), 20 for a null face, or the first failure. A UV
// curve that cannot follow is removed from its co-edge.
QM_KERNEL_API uint32_t OrientFaceSurface(QmFace* face);

}  // namespace QmBrepDataTools
