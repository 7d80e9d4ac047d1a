// Fills the entries of the client body's table that the interior meshing
// provides, when the library loads: the iso-line counts, the interior
// points of a face tessellation and its display iso lines.
#include "tessellation/tessinside/QmFaceInteriorMeshing.h"
#include "tessellation/tessinside/QmFaceIsoLines.h"
#include "topology/QmClientBrepDataServices.h"

namespace {

void RegisterInteriorServices() {
  QmClientBrepDataServices& s = ClientBrepDataServices();
  s.setInteriorTessellationOptions = [](uint8_t constantV, uint8_t constantU) { SetIsoLineCounts(constantV, constantU); };
  s.tessellateFaceInterior = [](QmSolidFaceTessData& face, QmgSurface& surface, QmGraphicParameters& request) {
    return TessellateFaceInside(&face, surface, request);
  };
  s.tessellateFaceInteriorExtended = [](QmSolidFaceTessData& face, QmgSurface& surface, QmGraphicParameters& request) {
    return TessellateFaceIsoLines(&face, surface, request);
  };
}

const bool g_bInteriorServicesRegistered = (RegisterInteriorServices(), true);

}  // namespace
