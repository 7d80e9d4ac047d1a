/*
 * Rebuilds a kernel body from a library B-rep, guided by integer records attached to the B-rep and
 * its shells. The B-rep's record gives the planned connexes with their shell counts, and each
 * shell's record its place in that plan. Edges are converted first, then shells, with one restore
 * state passed from step to step; the filled places become connexes and the co-edges are linked
 * afterwards. Shells whose record is absent or does not fit the plan are passed over, while a
 * failing conversion step ends the work. The round trip from body to B-rep and back uses the same
 * path.
 */
#include "zrlibwrapper/QmCreateFromGxBrep.h"

#include <algorithm>
#include <vector>

#include "core/QmGraphics.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmCreateGxBrep.h"
#include "zrlibwrapper/QmGxAttributeTransfer.h"
#include "zrlibwrapper/QmGxBrepRestoreState.h"
#include "zrlibwrapper/QmGxSourceForGx.h"

namespace {

constexpr uint32_t kStatusMissing = 200;

uint32_t stTrace(uint32_t status, int32_t line) { return QmCreateFromGxBrepTrace(status, line); }
void stTakeGraphics(const GxAObject* entity, QmStep& step) { QmCreateFromGxBrepTakeGraphics(entity, step); }

// The integers of the entity's identification record, or null.
const GxTA<int32_t>* stRecord(const GxAObject* entity) {
  // The kind is checked before the cast. The result points into the attribute, so it must not
  // outlive it.
  const GxAttribute* attribute = entity->FindAttribute(kQmGxBrepRecordAttribute);
  if (attribute == nullptr || !attribute->IsKindOf(kGxClassGenericAttribute)) return nullptr;
  return &static_cast<const GxGenericAttribute*>(attribute)->GetIntArray();
}

// One recorded connex: its planned shell places, filled as the shells
// are met, and the region its first shell was met in.
struct ConnexPlan {
  uint32_t m_uiShells = 0;
  // Empty until the connex's first shell is met, then one entry for each planned place, null where
  // no shell came.
  std::vector<QmCstPtr<QmShell>> m_aShells;
  const GxRegion* m_pRegion = nullptr;
};

// Places one recorded library shell as a kernel shell of its connex: 0,
// or the status that ends the conversion.
uint32_t stPlaceShell(QmGxBrepRestoreState& state, std::vector<ConnexPlan>& plans, const GxRegion& region,
                      const GxShell& shell) {
  // The four integers are the connex, the place within it, a flag for the new shell and the side
  // to convert. A record of another length, or with indices outside the plan, skips the shell with
  // 0 and the conversion goes on.
  const GxTA<int32_t>* record = stRecord(&shell);
  if (record == nullptr || record->GetCount() != 4) return 0;
  const int32_t connexIndex = (*record)[0], shellIndex = (*record)[1];
  if (connexIndex < 0 || static_cast<uint32_t>(connexIndex) >= plans.size()) return 0;
  ConnexPlan& plan = plans[static_cast<uint32_t>(connexIndex)];
  if (shellIndex < 0 || static_cast<uint32_t>(shellIndex) >= plan.m_uiShells) return 0;
  // The first shell met fixes the region whose graphics the connex takes, and makes room for the
  // planned places before one is looked up.
  if (plan.m_pRegion == nullptr) {
    plan.m_pRegion = &region;
    plan.m_aShells.resize(plan.m_uiShells);
  }
  // The other side of a shell pair carries the same record.
  if (plan.m_aShells[static_cast<uint32_t>(shellIndex)]) return 0;
  QmCstPtr<QmShell> made(new QmShell((*record)[2] == 1 ? 1 : 0));
  plan.m_aShells[static_cast<uint32_t>(shellIndex)] = made;
  stTakeGraphics(&shell, *made);
  const GxTopology* first = shell.GetFirstChild();
  if (shell.GetChildKind() != kGxClassFaceuse || first == nullptr || !first->IsKindOf(kGxClassFaceuse))
    return stTrace(kStatusMissing, __LINE__);
  const auto* firstUse = static_cast<const GxFaceuse*>(first);
  const uint32_t side = (*record)[3] == 1 ? 1 : 2;
  // The first face-use may lie on the other side of its face. With side 2 recorded and a first use
  // on side 1, the walk starts from its mate.
  GxFaceuse* start = const_cast<GxFaceuse*>(firstUse->GetSide() == side ? firstUse : firstUse->GetMate());
  if (start == nullptr) return stTrace(kStatusMissing, __LINE__);
  GxTA<GxFaceuse*> faceuses;
  faceuses.Add(start);
  if (start->CollectConnected(faceuses) != kGxSuccess) return stTrace(kStatusMissing, __LINE__);
  if (const uint32_t status = ConvertGxFaceusesToShell(state, faceuses, *made); status != 0)
    return stTrace(status, __LINE__);
  return 0;
}

// Links each co-edge with the co-edge of the edge-use across its edge
// (for a closed body, failing that of the mate's or its own other side);
// where none of those is in the body (the next use around an edge of
// more than two faces may be a use of the side that stays behind), with
// the first use around the edge that is.
void stLinkNeighbours(const QmGxBrepRestoreState& state, bool closed) {
  // Gives null for a null use as well as for one without a co-edge, so the attempts below can
  // follow one another.
  auto mapped = [&](GxEdgeuse* use) -> QmCoEdge* {
    void* found = nullptr;
    return use != nullptr && state.m_oCoEdges.Lookup(use, found) ? static_cast<QmCoEdge*>(found) : nullptr;
  };
  for (const auto& [use, coEdge] : state.m_aCoEdges) {
    GxEdgeuse* across = use->GetRadialNeighbour();
    QmCoEdge* partner = mapped(across);
    if (closed && partner == nullptr && across != nullptr) partner = mapped(across->GetSideRecord());
    if (closed && partner == nullptr) partner = mapped(use->GetSideRecord());
    if (partner == nullptr && use->GetEdge() != nullptr) {
      GxTA<GxEdgeuse*> around;
      use->GetEdge()->GetEdgeuses(around);
      for (uint32_t i = 0; i < around.GetCount() && partner == nullptr; ++i) {
        if (around[i] != use) partner = mapped(around[i]);
      }
    }
    // A co-edge does not become its own neighbour; one without a partner is left as it was.
    if (partner != nullptr && partner != coEdge) coEdge->SetNeighbour(partner);
  }
}

}  // namespace

uint32_t QmCreateFromGxBrepTrace(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, u"zrlibwrapper/createfromgxbrep", line, 0);
  return status;
}

void QmCreateFromGxBrepTakeGraphics(const GxAObject* entity, QmStep& step) {
  // The cast gives null without a source and for one of another kind; the step's graphics then
  // stay unchanged.
  const auto* source = dynamic_cast<const QmGxSourceForGx*>(GetGraphicsSource(entity));
  if (source != nullptr) step.SetGraphics(new QmGraphics(source->GetGraphics()));
}

namespace {

uint32_t stFill(QmBrepData* body, GxBrep* brep, uint8_t check) {
  QmTopoContext* context = body->GetTopoContext();
  if (context == nullptr) return stTrace(kStatusMissing, __LINE__);
  // The outer-loop mark set below belongs to the context. A context shared with other bodies is
  // therefore replaced by one made from it, or they would be marked too.
  if (context->GetNumberOfBodies() != 1) {
    QmCstPtr<QmTopoContext> own;
    if (const uint32_t status = QmTopoContext::CreateFrom(context, own); status != 0 || !own)
      return stTrace(status != 0 ? status : kStatusMissing, __LINE__);
    body->SetTopoContext(own);
    context = own.Get();
  }
  uint32_t gap = 0;
  double edgeDeviation = 0.0, vertexGap = 0.0;
  brep->CheckTolerances(0, 1, &gap, &edgeDeviation, &vertexGap);
  context->SetOuterLoopFirst(true);
  const GxTA<int32_t>* record = stRecord(brep);
  if (record == nullptr) return stTrace(kStatusMissing, __LINE__);

  QmGxBrepRestoreState state;
  state.m_dBrepTolerance = brep->GetTolerance();
  // The regions and their shells; a planned connex never holds more shells
  // than the B-rep has.
  GxTA<GxRegion*> regions;
  brep->GetChildrenAs(regions);
  std::vector<GxTA<GxShell*>> shells(regions.GetCount());
  uint32_t shellCount = 0;
  for (uint32_t r = 0; r < regions.GetCount(); ++r) {
    regions[r]->GetChildrenAs(shells[r]);
    shellCount += shells[r].GetCount();
  }
  // Two integers stand for each connex, the first being its shell count: 2, 5, 1, 7 plans two
  // connexes of 2 and 1 shells.
  std::vector<ConnexPlan> plans(record->GetCount() / 2);
  // In a B-rep with 3 shells a count of 900 is cut to 3 and a negative one becomes 0, which bounds
  // the arrays sized from it.
  for (uint32_t c = 0; c < plans.size(); ++c)
    plans[c].m_uiShells = static_cast<uint32_t>(std::clamp<int64_t>((*record)[2 * c], 0, shellCount));

  if (const uint32_t status = ConvertGxEdgesToKernel(state, *brep); status != 0) return stTrace(status, __LINE__);
  for (uint32_t r = 0; r < regions.GetCount(); ++r) {
    for (uint32_t s = 0; s < shells[r].GetCount(); ++s) {
      if (const uint32_t status = stPlaceShell(state, plans, *regions[r], *shells[r][s]); status != 0)
        return stTrace(status, __LINE__);
    }
  }
  // A connex holds the shells met, in their recorded order; places no
  // library shell filled are left out.
  for (const ConnexPlan& plan : plans) {
    if (plan.m_pRegion == nullptr) continue;
    QmCstPtr<QmConnex> connex(new QmConnex());
    // Empty places close up: with only places 0 and 2 filled, their shells become the first and
    // second of the connex.
    for (const QmCstPtr<QmShell>& shell : plan.m_aShells) {
      if (shell) connex->AddShell(shell);
    }
    stTakeGraphics(plan.m_pRegion, *connex);
    body->AddConnex(connex);
  }
  // Waits for all shells, as a neighbour may lie in one converted later, and for the connexes, as
  // the body is asked whether it is closed.
  stLinkNeighbours(state, body->IsClosed());
  stTakeGraphics(brep, *body);
  return check != 0 ? body->CheckConsistency(0, nullptr) : 0;
}

}  // namespace

// Nothing is undone on failure: connexes added by then stay in the body. An exception becomes -1.
uint32_t FillBrepDataFromGxBrep(QmBrepData* body, GxBrep* brep, uint8_t check) {
  if (body == nullptr || brep == nullptr) return stTrace(kStatusMissing, __LINE__);
  try {
    return stFill(body, brep, check);
  } catch (...) {
    return stTrace(0xFFFFFFFFu, __LINE__);
  }
}

uint32_t CreateBrepDataFromGxBrep(GxBrep* brep, QmTopoContext* context, QmCstPtr<QmBrepData>& out) {
  out = nullptr;
  if (brep == nullptr || context == nullptr) return stTrace(kStatusMissing, __LINE__);
  QmBrepData* created = nullptr;
  if (const uint32_t status = QmBrepData::Create(context, context->GetBehaviour(), created); status != 0)
    return stTrace(status, __LINE__);
  // Holds the body before the fill, so a failure releases it and out stays null. A nonzero result
  // of the consistency check counts as a failure too.
  const QmCstPtr<QmBrepData> made(created);
  if (const uint32_t status = FillBrepDataFromGxBrep(made.Get(), brep, 1); status != 0)
    return stTrace(status, __LINE__);
  out = made;
  return 0;
}

// Unlike CreateBrepDataFromGxBrep, which clears out first, this writes out only on success. The
// result gets a context made from the body's own.
uint32_t RebuildBrepDataThroughGx(QmBrepData* body, QmCstPtr<QmBrepData>& out) {
  if (body == nullptr || body->GetTopoContext() == nullptr) return stTrace(kStatusMissing, __LINE__);
  GxBrep* brep = nullptr;
  if (const uint32_t status = CreateGxBrepFromBrepData(body, 0, &brep); status != 0) return stTrace(status, __LINE__);
  QmCstPtr<QmTopoContext> context;
  uint32_t status = QmTopoContext::CreateFrom(body->GetTopoContext(), context);
  QmCstPtr<QmBrepData> made;
  if (status == 0 && context) {
    context->SetOuterLoopFirst(true);
    status = CreateBrepDataFromGxBrep(brep, context.Get(), made);
  } else if (status == 0) {
    status = kStatusMissing;
  }
  // The intermediate B-rep is owned here and no longer needed, so it is deleted before the status
  // is tested, on success and failure alike.
  delete brep;
  if (status != 0) return stTrace(status, __LINE__);
  out = made;
  return 0;
}
