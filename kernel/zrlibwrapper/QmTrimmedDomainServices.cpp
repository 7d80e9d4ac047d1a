// The trimmed-domain tools registered in the face geometry table
// (topology/QmFaceGeometryTools.h), through which the face's uv-domain
// computation offers them faces by the kind of their surface: planes and
// tori to the topology's tools, offset and blend surfaces to the bridge's.
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/tools/QmTrimmedFaceUVDomain.h"
#include "zrlibwrapper/QmComputeDomainOnBlendSurface.h"
#include "zrlibwrapper/QmComputeDomainOnOffsetSurface.h"
#include "zrlibwrapper/QmTrimmingToolsSupport.h"

namespace {

constexpr uint32_t kMissing = 200;

uint32_t TrimmedDomain(uint32_t surfaceKind, QmTopoContext* context, QmFace& face, QmgDomain& out) {
  if (surfaceKind == kQmgTypePlane) return QmTrimmingTools::ComputePlaneFaceUVDomain(face, out);
  if (surfaceKind != kQmgTypeTorus && surfaceKind != kQmgTypeOffsetSurface && surfaceKind != kQmgTypeBlendXt)
    return QmTrimmingToolsTraced(kQmFaceGeometryNotAvailable, __LINE__);
  if (context == nullptr) return QmTrimmingToolsTraced(kMissing, __LINE__);
  if (surfaceKind == kQmgTypeTorus) return QmTrimmingTools::ComputeTorusFaceUVDomain(*context, face, out);
  if (surfaceKind == kQmgTypeBlendXt) return QmTrimmingTools::ComputeDomainOnBlendSurface(*context, face, out);
  return QmTrimmingTools::ComputeDomainOnOffsetSurface(*context, face, out);
}

const bool g_registered = (FaceGeometryServices().computeTrimmedDomain = &TrimmedDomain, true);

}  // namespace
