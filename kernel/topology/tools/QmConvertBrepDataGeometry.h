#pragma once
// Conversion of a body's geometry in place to the spline forms of the
// geometry library, keeping the topology in step: the 3D curves of the
// edges (intervals found again by projection where the parameterisation
// changes), the surfaces of the faces (a shared surface converted once,
// the parameter curves rescaled where the parameterisation changes) and
// planes over the face's own domain. Work done before a failure stays.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0; -1 when an edge's ends cannot be found on its converted curve, or for
// a topology context shared with other bodies; 200 without a context; a
// failing conversion's status.
QM_KERNEL_API uint32_t ConvertEdgeCurves(QmBrepData& body);
// keepParameterisation asks the conversion to keep the surfaces'
// parameterisation where it can. 0; -1 shared context; 200 without a
// context; a failing conversion's status.
QM_KERNEL_API uint32_t ConvertFaceSurfaces(QmBrepData& body, uint8_t keepParameterisation);
// 0 no plane face; 7 plane faces converted; -1 when a plane face could not
// be converted (it keeps its plane; the others are converted) or for a
// shared context; 200 without a context.
QM_KERNEL_API uint32_t ConvertPlaneFaces(QmBrepData& body);

}  // namespace QmBrepDataTools
