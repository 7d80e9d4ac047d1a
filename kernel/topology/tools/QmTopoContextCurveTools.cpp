/*
 * Clamps, strips or merges curve geometry across a topology context. The two stripping tools check
 * every co-edge concerned in one loop and write in a second, so a refusal leaves all curves in
 * place. Clamping and merging write as they go, and what they did before a failure stays. Merging
 * first gathers contexts into a ContextSet, from a part's items or from a given list, then joins
 * those of equal behaviour.
 */
#include "topology/tools/QmTopoContextCurveTools.h"

#include <set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "product/QmPartDefinition.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmRepresentationItem.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/topocontextcurvetools";
// Geometric sets nest no deeper than this.
constexpr int kMaximumSetDepth = 256;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// False also for a co-edge without loop, so a caller that accepts such co-edges has to test the
// loop itself.
bool IsPointLoopUse(const QmCoEdge& coEdge) { return coEdge.GetLoop() != nullptr && coEdge.GetLoop()->IsVertexLoop(); }

// The contexts met, each once, in order of first meeting.
struct ContextSet {
  // The set orders by address, which can differ between runs. This list keeps the order of
  // meeting, so which context takes in the others depends on the input alone.
  std::vector<QmTopoContext*> order;
  std::set<QmTopoContext*> members;
  void Add(QmTopoContext* context) {
    if (members.insert(context).second) order.push_back(context);
  }
};

bool HoldsOneBody(const QmTopoContext& context) { return context.GetNumberOfBodies() == 1; }

uint32_t CollectCurveContexts(QmRepresentationItem* item, ContextSet& set, std::set<const QmRepresentationItem*>& seen,
                              int depth) {
  // Items are marked before their members are visited, so an item held by two sets is handled once
  // and a set that contains itself ends the recursion.
  if (item == nullptr || !seen.insert(item).second) return 0;
  if (auto* curve = dynamic_cast<QmCurve*>(item)) {
    QmSingleWireBody* body = curve->GetBody();
    if (body == nullptr || body->GetTopoContext() == nullptr) return Fail(kQmToolMissing, __LINE__);
    // A curve whose context holds further bodies is passed over without an error, and that context
    // takes no part in the merging.
    if (HoldsOneBody(*body->GetTopoContext())) set.Add(body->GetTopoContext());
    return 0;
  }
  auto* group = dynamic_cast<QmGeometricSet*>(item);
  if (group == nullptr) return 0;
  // Part items start at depth 0, so sets at depths 0 to 255 are opened and one at 256 fails with
  // 20. A curve at depth 256 is still accepted, because it returns before this test.
  if (depth >= kMaximumSetDepth) return Fail(kQmToolBadArgument, __LINE__);
  for (const QmCountedPtrArray<QmRepresentationItem>* members :
       {&group->m_aPoints, &group->m_aCurves, &group->m_aSurfaces, &group->m_aOtherItems}) {
    const QmCountedPtrArray<QmRepresentationItem> held(*members);
    for (uint32_t i = 0; i < held.GetCount(); ++i)
      if (const uint32_t status = CollectCurveContexts(held.GetAt(i), set, seen, depth + 1); status != 0)
        return Fail(status, __LINE__);
  }
  return 0;
}

// The counted pointers keep the co-edges alive while the calling loops change their geometry.
std::vector<QmCstPtr<QmCoEdge>> Listed(const QmCountedPtrArray<QmCoEdge>& array) {
  std::vector<QmCstPtr<QmCoEdge>> out;
  for (uint32_t i = 0; i < array.GetCount(); ++i) out.emplace_back(array.GetAt(i));
  return out;
}

}  // namespace

namespace QmTopoContextTools {

uint32_t ClampUVCurves(QmTopoContext* context, QmBrepData* body) {
  if (context == nullptr) return kQmToolBadArgument;
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    // Tested before the body is looked up, so a context already clamped gives 0 for whatever body
    // is passed.
    if (!context->IsNoClamp()) return 0;
    QmCountedPtrArray<QmFace> faces;
    bool wholeContext = true;
    if (body != nullptr) {
      if (!context->HasBody(body)) return kQmToolRefused;
      body->GetCountedFaces(faces, nullptr);
      // The flag speaks for the whole context. With two bodies, clamping one says nothing about
      // the other, so the flag must then stay.
      wholeContext = context->GetNumberOfBodies() == 1;
    } else {
      context->CollectFaces(faces, nullptr, false);
    }
    uint32_t result = 0;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      if (faces.GetAt(i) == nullptr) continue;
      // A failure does not end the loop, and a later one replaces an earlier: face statuses 0, 12,
      // 0, 14 give 14.
      if (const uint32_t status = faces.GetAt(i)->MoveUVCurvesIntoDomain(*context); status != 0) result = status;
    }
    if (wholeContext && result == 0) context->SetNoClamp(false);
    return result;
  });
}

uint32_t Clean3DCurves(QmTopoContext* context, QmBrepData* body) {
  if (context == nullptr) return kQmToolBadArgument;
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    // Holds edges, not co-edges, because a 3D curve belongs to the edge and is lost to every
    // co-edge on it. It is filled only when the context has at least two bodies; with one, the
    // context's own co-edges are the scope.
    std::set<const QmEdge*> scope;
    bool scoped = false;
    if (body != nullptr) {
      if (context->GetNumberOfBodies() == 0 || !context->HasBody(body)) return kQmToolBadArgument;
      if (context->GetNumberOfBodies() >= 2) {
        scoped = true;
        QmCountedPtrArray<QmEdge> edges;
        body->GetEdges(edges, nullptr);
        for (uint32_t i = 0; i < edges.GetCount(); ++i) scope.insert(edges.GetAt(i));
      }
    }
    QmCountedPtrArray<QmCoEdge> all;
    // The check runs over the whole context even for one body, so that a co-edge outside the
    // body's own list which uses one of its edges can still block the removal.
    context->CollectCoEdges(all, nullptr, nullptr);
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
      const QmCoEdge& coEdge = *all.GetAt(i);
      if (coEdge.GetUVCurve() != nullptr || (scoped && scope.count(coEdge.GetEdge()) == 0)) continue;
      // Without a UV curve the 3D curve is the only geometry left to the co-edge, so dropping it
      // is refused. A point loop on an edge without curve has nothing to lose.
      if (coEdge.GetEdge() == nullptr || coEdge.GetEdge()->GetCurve() != nullptr || !IsPointLoopUse(coEdge))
        return kQmToolRefused;
    }
    QmCountedPtrArray<QmCoEdge> inScope;
    if (scoped) body->GetCoEdges(inScope, nullptr);
    // An edge used by two co-edges is cleared twice, the second time to no effect.
    for (const QmCstPtr<QmCoEdge>& coEdge : Listed(scoped ? inScope : all))
      if (QmEdge* edge = coEdge->GetEdge()) edge->SetCurve(nullptr);
    return 0;
  });
}

uint32_t CleanUVCurves(QmTopoContext* context, QmBrepData* body) {
  if (context == nullptr) return kQmToolBadArgument;
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    QmCountedPtrArray<QmCoEdge> coEdges;
    // A body from elsewhere widens the work to the whole context here, while the other two tools
    // return an error for it.
    if (body != nullptr && context->HasBody(body))
      body->GetCoEdges(coEdges, nullptr);
    else
      context->CollectCoEdges(coEdges, nullptr, nullptr);
    const std::vector<QmCstPtr<QmCoEdge>> listed = Listed(coEdges);
    for (const QmCstPtr<QmCoEdge>& coEdge : listed) {
      const QmEdge* edge = coEdge->GetEdge();
      if (edge == nullptr) return kQmToolRefused;
      // Once the UV curve is gone the edge's curve must carry the shape. An edge is required even
      // for the exempt co-edges, as the test above shows.
      if (edge->GetCurve() == nullptr && coEdge->GetLoop() != nullptr && !IsPointLoopUse(*coEdge))
        return kQmToolRefused;
    }
    for (const QmCstPtr<QmCoEdge>& coEdge : listed) coEdge->SetUVCurve(nullptr);
    return 0;
  });
}

uint32_t MergeCurveContexts(QmPartDefinition* part, const QmTArray<QmTopoContext*>* contexts) {
  // The two null tests are equal when both arguments are given or both are missing, and either
  // case is refused.
  if ((part == nullptr) == (contexts == nullptr)) return Fail(kQmToolRefused, __LINE__);
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    ContextSet set;
    if (part != nullptr) {
      const QmCountedPtrArray<QmRepresentationItem> items(part->m_aRepresentationItems);
      std::set<const QmRepresentationItem*> seen;
      for (uint32_t i = 0; i < items.GetCount(); ++i)
        if (const uint32_t status = CollectCurveContexts(items.GetAt(i), set, seen, 0); status != 0)
          return Fail(status, __LINE__);
    } else {
      for (uint32_t i = 0; i < contexts->GetCount(); ++i) {
        QmTopoContext* context = (*contexts)[i];
        // The body count is tested first, so body 0 exists when it is asked for. Null and
        // unsuitable entries are skipped without an error, and Add drops repeated ones.
        if (context != nullptr && HoldsOneBody(*context) &&
            dynamic_cast<QmSingleWireBody*>(context->GetBody(0)) != nullptr)
          set.Add(context);
      }
    }
    // The contexts stay alive while their bodies move.
    std::vector<QmCstPtr<QmTopoContext>> held(set.order.begin(), set.order.end());
    std::vector<bool> merged(held.size(), false);
    // Each context not yet merged takes in all later ones of its behaviour. Behaviours A, B, A, B
    // give two merges, 2 into 0 and 3 into 1, and two contexts remain.
    for (size_t i = 0; i < held.size(); ++i) {
      if (merged[i]) continue;
      for (size_t j = i + 1; j < held.size(); ++j) {
        if (merged[j] || held[j]->GetBehaviour() != held[i]->GetBehaviour()) continue;
        if (const int32_t status = QmTopoContext::MergeInto(*held[i], *held[j]); status != 0)
          return Fail(static_cast<uint32_t>(status), __LINE__);
        // Keeps an emptied context from being merged again or from becoming a target itself.
        merged[j] = true;
      }
    }
    return 0;
  });
}

}  // namespace QmTopoContextTools
