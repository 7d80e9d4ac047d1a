// The B-rep tools registered in the B-rep tools table
// (topology/tools/QmBrepToolsServices.h) through which the topology calls
// them.
#include "topology/tools/QmBrepToolsServices.h"
#include "topology/tools/QmCreateFaceFromSurface.h"
#include "topology/tools/QmPreciseTolerance.h"
#include "topology/tools/QmResetSurfaceParameterizations.h"

namespace {

uint32_t BoundedFace(QmgSurface& surface, double tolerance, QmFace** face, uint8_t withVertices) {
  return QmBrepDataTools::CreateFaceFromSurface(surface, tolerance, face, withVertices);
}

uint32_t PreciseTolerances(QmBrepData& body, uint8_t allowDecrease, uint32_t samples) {
  // Any non-zero allowDecrease counts as true.
  return QmKernelTools::ComputePreciseTolerance(&body, allowDecrease != 0, samples);
}

uint32_t ResetParameterizations(QmBrepData& body) { return QmBrepDataTools::ResetSurfaceParameterizations(&body); }

// The initialiser runs when this unit's statics are set up, and BrepToolsServices() builds its
// table on first use, so the order of initialisation between units does not matter here. Until it
// has run, a caller finds these three entries null; the table's other entries are left as they
// are.
const bool g_registered = [] {
  QmBrepToolsServices& table = BrepToolsServices();
  table.createBoundedFaceFromSurface = &BoundedFace;
  table.computePreciseTolerances = &PreciseTolerances;
  table.reparametrizeFaceSurfaces = &ResetParameterizations;
  return true;
}();

}  // namespace
