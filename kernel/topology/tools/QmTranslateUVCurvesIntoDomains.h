#pragma once
// The relation between a body's faces, their UV curves and their surfaces'
// domains repaired: UV curves a whole number of periods away from their
// periodic surface's domain moved back, and surface domains that leave
// their face's domain cut to it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmTrimmingTools {

// On periodic surfaces, a UV curve lying outside the surface's domain in a
// periodic direction (its box centre and five of its points outside) is
// moved by whole periods so that its box centre falls in the domain's first
// period. 0, or the first failing status (curves moved before stay moved).
QM_KERNEL_API uint32_t TranslateUVCurvesIntoDomains(QmBrepData& body);

// Shared geometry of the body copied first; then every surface whose domain
// does not lie in its face's domain takes the face's domain (the parameter
// maps, which hold the domain, follow it, so refit asks for nothing more).
// 0; -1 when some surface refused the domain (the others are still cut);
// the failing status of the face enumeration.
QM_KERNEL_API uint32_t TrimSurfacesToFaces(QmBrepData& body, bool refit);

}  // namespace QmTrimmingTools
