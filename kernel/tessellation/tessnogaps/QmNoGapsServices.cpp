// Fills the loop tessellation entries of the topology tables, when the
// library loads: a loop tessellated alone, on a point pool of its own, for
// its orientation and its area.
#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmLoneLoopContext.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessnogaps/ComputeStripesOrientationOnDomain.h"
#include "tessellation/tessnogaps/CurveMatchesIsoRange.h"
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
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

// The loop of a face alone, for the size of its UV polygon: out receives
// the absolute value of the polygon's area sum (twice its area), whatever
// the loop's orientation, so that only a loop that encloses (about)
// nothing reads as small. The caller gives no topology context: the
// default context's tolerances serve. The face's record is left alone (the
// loop's points go to a pool of their own, its edges to a map of its own).
uint32_t TessellateFaceLoopAlone(QmLoop& loop, QmFace& face, QmTessData&, QmGraphicParameters& parameters,
                                 double& out) {
  out = 0.0;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return 200;
  QmGraphicParameters request(parameters);
  const QmLoneLoopContext lone = PrepareLoneLoopContext(face, request);
  QmTopoContext* context = lone.m_pContext.Get();
  const QmgDomain& domain = lone.m_oDomain;
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
  uint8_t orientation = 2;
  if (TessellateLoopWithoutGaps(loop, *context, *surface, 0, domain, *pool, request, true, *stripes, orientation) != 0)
    return 0xFFFFFFFFu;
  const double closure = GetTessContextFlag() != 0 ? context->GetTolerance() : *GetTessGranularityRef();
  const QmgDomain own = surface->GetDomain();
  uint8_t ccw = 0;
  double sum = 0.0;
  ComputeStripesOrientationOnDomain(*stripes, pool.Get(), ccw, nullptr, CurveMatchesIsoRange(*surface, own, true, closure),
                                    CurveMatchesIsoRange(*surface, own, false, closure), domain, &sum);
  out = std::fabs(sum);
  return 0;
}

void RegisterNoGapsServices() {
  TopologyItemServices().tessellateLoop = &TessellateLoopAlone;
  BrepDataServices().tessellateLoop = &TessellateFaceLoopAlone;
}

const bool g_bNoGapsServicesRegistered = (RegisterNoGapsServices(), true);

}  // namespace
