// Fills the loop gap-filling entry of the topology items' table, when the
// library loads: one loop of a face filled into the face's computed
// tessellation. The caller gives neither a topology context nor a request,
// so the loop is tessellated with the default context's tolerances, a
// chord height from the face's box (its diagonal over the default divisor)
// and an edge map of its own; its stripes join the record's loops (the
// compact stripes its working loops) on the record's point pool.
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmLoneLoopContext.h"
#include "tessellation/tessgaps/QmLoopGapFilling.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopologyItemServices.h"

namespace {

constexpr uint32_t kBadArgument = 200;
constexpr uint32_t kFailed = 0xFFFFFFFFu;

uint32_t FillLoopGapsIntoRecord(QmLoop& loop, QmFace& face, QmTessData& record) {
  auto* faceTess = dynamic_cast<QmSolidFaceTessData*>(&record);
  const QmgSurface* surface = face.GetSurface();
  if (faceTess == nullptr || faceTess->GetPoolOfPoints() == nullptr || surface == nullptr) return kBadArgument;
  QmgBox box;
  if (face.ComputeBoundingBox(box) != 0) return kFailed;
  QmGraphicParameters request;
  request.SetChordFromBox(box);
  if (!(request.m_dChordHeight > 0.0)) return kBadArgument;
  const QmLoneLoopContext lone = PrepareLoneLoopContext(face, request);
  QmCstPtr<QmArrayOfStripes> first(new QmArrayOfStripes);
  QmCstPtr<QmArrayOfStripes> second(new QmArrayOfStripes);
  uint8_t crossing = 0, orientation = 2;
  const int32_t status = FillLoopTessellationGaps(loop, *lone.m_pContext, *surface, 0, lone.m_oDomain,
                                                  *faceTess->GetPoolOfPoints(), request, *first, *second, crossing,
                                                  orientation);
  if (status != 0) return kFailed;
  if (orientation != 2) loop.SetOrientation(orientation);
  if (first->GetCount() != 0) {
    faceTess->AddLoop(first.Get());
    faceTess->m_aLoopFlags.Append(loop.GetOrientation() == 1 ? 1 : 0);
    if (second->GetCount() != 0) AddToCountedPtrArray(faceTess->m_aWorkLoops, second.Get());
  }
  return 0;
}

void RegisterGapFillingServices() { TopologyItemServices().fillTessellationGaps = &FillLoopGapsIntoRecord; }

const bool g_bGapFillingServicesRegistered = (RegisterGapFillingServices(), true);

}  // namespace
