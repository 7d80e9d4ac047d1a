// The context and trimming tools registered in the face geometry table
// (topology/QmFaceGeometryTools.h) through which the topology calls them.
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmTopologyStatus.h"
#include "topology/tools/QmReparametrize.h"
#include "topology/tools/QmShrinkGeometry.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmTrimmedFaceUVDomain.h"

#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr char16_t kUnit[] = u"topology/tools/topocontexttools";

// Planes and tori are answered here; the offset and blend kinds wait for
// the kernel-NURBS bridge and answer "not available".
uint32_t TrimmedDomain(uint32_t surfaceKind, QmTopoContext* context, QmFace& face, QmgDomain& out) {
  if (surfaceKind == kQmgTypePlane) return QmTrimmingTools::ComputePlaneFaceUVDomain(face, out);
  if (surfaceKind == kQmgTypeTorus) {
    if (context == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return QmTrimmingTools::ComputeTorusFaceUVDomain(*context, face, out);
  }
  return QmToolTrace(kQmFaceGeometryNotAvailable, kUnit, __LINE__);
}

uint32_t Shrink(QmTopoContext& context, QmBrepData& body, uint8_t updateFlag, uint8_t extend) {
  return QmTopoContextTools::ShrinkGeometry(context, &body, updateFlag != 0, extend != 0);
}

// The 64-bit argument carries the caller's options.
uint32_t Rescale(QmTopoContext& context, int64_t argument, uint8_t edges) {
  const auto* options = reinterpret_cast<const QmReparametrizeOptions*>(static_cast<intptr_t>(argument));
  return QmTopoContextTools::Reparametrize(context, options, edges != 0);
}

uint32_t NormalizeDomains(QmTopoContext& context, void* argument) {
  return QmTopoContextTools::NormalizeSurfaceDomains(context, static_cast<const QmSurfaceFilter*>(argument));
}

const bool g_registered = [] {
  QmFaceGeometryServices& table = FaceGeometryServices();
  table.computeTrimmedDomain = &TrimmedDomain;
  table.shrinkContextGeometry = &Shrink;
  table.rescaleContextUVParametrisation = &Rescale;
  table.applyContextFaceDomainTool = &NormalizeDomains;
  return true;
}();

}  // namespace
