#pragma once
// Folding away the parameter maps of face surfaces: every map becomes the
// identity on its mapped interval and the faces' UV curves and UV domains
// follow the same linear map; when a domain ends up far from the origin,
// the parameter domains of planes and cylinders are recentred around zero
// with the surface moved so that the geometry stays where it is.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0; 20 for a null body; 200 (traced) without topology context; -1 when
// the context holds more than one body (nothing changed); otherwise the
// first failure (changes made before stay). A surface shared by other
// holders is cloned for the face first.
QM_KERNEL_API uint32_t ResetSurfaceParameterizations(QmBrepData* body);

// Recentres the far parameter domains (a direction outside [-12345,
// 12345] and narrower than 12345) of planes and cylinders. The same codes.
QM_KERNEL_API uint32_t RecenterFarParameterDomains(QmBrepData* body);

}  // namespace QmBrepDataTools
