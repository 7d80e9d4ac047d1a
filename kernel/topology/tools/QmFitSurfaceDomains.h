#pragma once
// Surface domains fitted to the UV boxes that their faces' boundaries
// occupy, for contexts whose faces may run across seams (behaviour bits
// not-split or not-clamped): the seam of a closed surface moves (its domain
// shifted over a period, or over the face's own width), and the general
// tool also extends or trims open directions. When every face of the
// context could be fitted, the not-clamped bit is cleared, and when every
// face also has all its UV curves, the not-split bit too.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmTopoContext;

namespace QmTrimmingTools {

// The faces on surfaces closed in u or in v. 0 (also at once when neither
// bit is set); 200 for a face without surface (nothing changed).
QM_KERNEL_API uint32_t FitClosedSurfaceDomains(QmTopoContext& context);
// Every face. keepExtent: no extension of the surfaces; a refused domain
// change is tolerated. 0; 200 for a face without surface; the status of a
// failing loop copy (changes made to earlier faces stay).
QM_KERNEL_API uint32_t FitSurfaceDomains(QmTopoContext& context, bool keepExtent);

}  // namespace QmTrimmingTools
