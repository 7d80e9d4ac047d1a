/*
 * Brings a body into a state the face splitting can work on, then checks its consistency and
 * repairs what the check reports. Some steps may fail without stopping the rest; the others end
 * the preparation with a status traced by Fail.
 */
#include "topology/tools/QmPrepareBrepForFaceSplit.h"

#include "core/QmCountedPtrLists.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmFaceSplitUnit.h"
#include "topology/tools/QmRepairBrepConsistency.h"
#include "topology/tools/QmSmallEdgeCollapse.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr uint32_t kNothingCollected = 1;
// The consistency check without the connectivity test, and the same
// allowed to repair.
constexpr uint8_t kCheckPlain = 0x40;
constexpr uint8_t kCheckRepairing = 0x44;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kQmFaceSplitUnit, line); }

}  // namespace

namespace QmKernelTools {

uint32_t PrepareBrepForFaceSplit(QmBrepData& body, const SplitFacesOptions& options) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return Fail(kQmToolMissing, __LINE__);
  // The context is marked only when the tessellation succeeded; on failure the mark stays unset
  // and the preparation goes on.
  if (!body.IsOuterLoopFirst() && body.TessellateWithContextTolerances() == 0) context->SetOuterLoopFirst(true);
  if (options.m_bClampUVCurves && context->IsNoClamp() && body.ClampUVCurves() != 0)
    return Fail(kQmToolClampBeforeSplitFailed, __LINE__);
  QmCountedPtrArray<QmCoEdge> items;
  body.GetCoEdges(items, nullptr);
  if (items.m_uiCount == 0 && body.ComputeVertices() != 0) return Fail(kNothingCollected, __LINE__);
  if (RemoveSmallEdges(&body, 0, 5e-9, 0, -1.0) != 0) QmToolDebugEvent("QMKERNEL_REMOVESMALLEDGES_FAILURE");
  const uint32_t s = body.CheckConsistency(kCheckPlain, nullptr);
  // Status 6 is accepted like 0; any other status goes to the repair as the fault to start from.
  if (s == 0 || s == 6) return 0;
  ConsistencyRepairSettings repairs;
  repairs.m_ucCheckFlags = kCheckRepairing;
  repairs.m_bFixToleranceRange = true;
  if (const uint32_t r = RepairBrepConsistency(body, s, repairs); r != 0) return Fail(r, __LINE__);
  return 0;
}

}  // namespace QmKernelTools
