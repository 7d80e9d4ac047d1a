#pragma once
// Face parameterisations changed without changing the shape: faces used
// reversed in their shells get a surface of their own with u and v swapped
// (which turns its normal round), so that the shell uses them in the same
// sense; and the domains of faces on surfaces of revolution are moved into
// reference periods chosen by the caller, so that the faces of one model
// share their periods. The surface domain, the face's domain and its
// parameter curves move together.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0, or -1 when a face could not be swapped (it is left as it was; the
// others are swapped) or the context is shared with other bodies.
QM_KERNEL_API uint32_t SwapUVOfReversedFaces(QmBrepData& body);
// Each reference is the start of the wanted period for one kind of
// direction, or null to leave such directions alone: u takes the first;
// v takes the sphere's, the torus's or (other surfaces of revolution:
// cylinders, cones, swept profiles) the profile's; a surface whose
// parameters are swapped swaps them. A direction wider than its period
// after the move, or every direction with clampToPeriod, becomes exactly
// one period (half a turn for a sphere's latitude). 0; -1 shared context;
// 200 without a context; a failing geometry call's status.
QM_KERNEL_API uint32_t ShiftPeriodicDomains(QmBrepData& body, const double* firstReference,
                                            const double* profileReference, const double* sphereReference,
                                            const double* torusReference, uint8_t clampToPeriod);

}  // namespace QmBrepDataTools
