// The context tools registered in the face geometry table
// (topology/QmFaceGeometryTools.h) through which the topology calls them;
// the trimmed-domain tools are registered with the kernel-NURBS bridge's
// (zrlibwrapper/QmTrimmedDomainServices.cpp).
#include "topology/QmFaceGeometryTools.h"
#include "topology/tools/QmReparametrize.h"
#include "topology/tools/QmShrinkGeometry.h"

namespace {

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
  table.shrinkContextGeometry = &Shrink;
  table.rescaleContextUVParametrisation = &Rescale;
  table.applyContextFaceDomainTool = &NormalizeDomains;
  return true;
}();

}  // namespace
