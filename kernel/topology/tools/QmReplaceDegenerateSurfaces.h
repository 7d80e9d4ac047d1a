#pragma once
// Face surfaces that are valid where they were made but degenerate for the
// kernel, replaced or placed anew in place, on the faces of one body:
// tori without a major radius become spheres, blends around a point
// become spheres around it, and cones with their apex at the placement
// whose face lies on the far side of the apex are turned round so that it
// lies on the near side (its domain and parameter curves mapped along).
// Angles are in the surfaces' own parameter units.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// A torus whose major radius (times its largest placement scale) is
// within the context tolerance becomes a sphere of its minor radius: on
// the torus's placement when the face's parameter curves stay clear of
// the poles (the curves kept), otherwise on a tilted placement at the
// torus's centre (the curves dropped, to be computed again). 0; -1 when a
// face could not be replaced (the others are) or for a shared context;
// 200 without a context.
QM_KERNEL_API uint32_t ReplaceDegenerateTori(QmBrepData& body);
// A blend whose spine collapses to a point (within the body tolerance)
// becomes the sphere of the blend's radius around that point; the face's
// parameter curves are dropped. 0; -1 shared context; 200 without a
// context.
QM_KERNEL_API uint32_t ReplaceSphericalBlends(QmBrepData& body);
// 0. Faces on other cones, or on the near side, are left as they are.
QM_KERNEL_API uint32_t NormalizeApexCones(QmBrepData& body);

}  // namespace QmBrepDataTools
