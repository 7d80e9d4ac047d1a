// Fills the loop tessellation entry of the topology items' table, when the
// library loads: a loop tessellated alone, on a point pool of its own, for
// its orientation and its area.
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"
#include "topology/QmTopologyItemServices.h"

namespace {

uint32_t TessellateLoopAlone(QmLoop& loop, QmTopoContext& context, QmgSurface& surface, const QmgDomain& domain,
                             QmGraphicParameters& parameters, bool outerLoop, uint8_t& orientation, double& area) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
  area = 0.0;
  const int32_t r = TessellateLoopWithoutGaps(loop, context, surface, 0, domain, *pool, parameters, outerLoop, *stripes,
                                              orientation, nullptr, &area);
  return r == 0 ? 0 : 0xFFFFFFFFu;
}

void RegisterNoGapsServices() { TopologyItemServices().tessellateLoop = &TessellateLoopAlone; }

const bool g_bNoGapsServicesRegistered = (RegisterNoGapsServices(), true);

}  // namespace
