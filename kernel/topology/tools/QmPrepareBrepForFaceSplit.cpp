#include "topology/tools/QmPrepareBrepForFaceSplit.h"

#include "core/QmCountedPtrLists.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmFaceSplitUnit.h"
#include "topology/tools/QmSmallEdgeCollapse.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr uint32_t kNotRepairable = 8;
constexpr uint32_t kNothingCollected = 1;
// The consistency check without the connectivity test, and the same
// allowed to repair.
constexpr uint8_t kCheckPlain = 0x40;
constexpr uint8_t kCheckRepairing = 0x44;
constexpr uint8_t kCheckRepairOnly = 0x04;
// A repair that keeps trading one fault for another ends after this many
// rounds.
constexpr int kMaxRepairRounds = 16;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kQmFaceSplitUnit, line); }

bool Sound(uint32_t s) { return s == 0 || s == 6; }

// The face orientations in their shells computed again: 0, or the status
// that ends the preparation (8 for a broken link).
uint32_t OrientFaces(QmBrepData& body) {
  const uint32_t r = body.OrientShells();
  return r == kQmToolRefused ? kNotRepairable : r;
}

// The repairs that bring a body whose check answered s to a state the
// split accepts: 0, or the status that ends the preparation.
uint32_t Repair(QmBrepData& body, uint32_t s) {
  for (int round = 0; round < kMaxRepairRounds; ++round) {
    const uint32_t previous = s;
    switch (s) {
      case 0:
        break;
      case 1:
        s = body.ComputeVertices();
        if (s == 0) s = body.CheckConsistency(kCheckRepairing, nullptr);
        break;
      case 2:
      case 4:
        if (!body.IsOuterLoopFirst()) return kNotRepairable;
        s = body.CheckConsistency(kCheckRepairOnly, nullptr);
        if (s == 5) {
          if (const uint32_t r = OrientFaces(body); r != 0) return r;
          s = 0;
        } else if (s != 0) {
          s = body.CheckConsistency(kCheckRepairing, nullptr);
        }
        break;
      case 3:
        return 3;
      case 5:
        if (const uint32_t r = OrientFaces(body); r != 0) return r;
        s = body.CheckConsistency(kCheckRepairing, nullptr);
        break;
      case 6:
        body.CheckToleranceRange(1);
        s = body.CheckConsistency(kCheckRepairing, nullptr);
        break;
      default:
        return kNotRepairable;
    }
    if (s == previous) break;
  }
  return Sound(s) ? 0 : s;
}

}  // namespace

namespace QmKernelTools {

uint32_t PrepareBrepForFaceSplit(QmBrepData& body, const SplitFacesOptions& options) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return Fail(kQmToolMissing, __LINE__);
  if (!body.IsOuterLoopFirst() && body.TessellateWithContextTolerances() == 0) context->SetOuterLoopFirst(true);
  if (options.m_bClampUVCurves && context->IsNoClamp() && body.ClampUVCurves() != 0)
    return Fail(kQmToolClampBeforeSplitFailed, __LINE__);
  QmCountedPtrArray<QmCoEdge> items;
  body.GetCoEdges(items, nullptr);
  if (items.m_uiCount == 0 && body.ComputeVertices() != 0) return Fail(kNothingCollected, __LINE__);
  if (RemoveSmallEdges(&body, 0, 5e-9, 0, -1.0) != 0) QmToolDebugEvent("QMKERNEL_REMOVESMALLEDGES_FAILURE");
  const uint32_t s = body.CheckConsistency(kCheckPlain, nullptr);
  if (Sound(s)) return 0;
  if (const uint32_t r = Repair(body, s); r != 0) return Fail(r, __LINE__);
  return 0;
}

}  // namespace QmKernelTools
