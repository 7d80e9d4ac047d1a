#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"

#include <unordered_set>

#include "core/QmWalkPath.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmSingleWireBody.h"

namespace {
constexpr char16_t kSource[] = u"tessellation/tessellation_helper";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

QmTessellationRequest RequestFor(const QmTessHelperParameters& parameters) {
  QmTessellationRequest request;
  request.m_oParameters = parameters.m_oParameters;
  request.m_ucFirstFlag = 1;
  request.m_ucKeepStoredForm = 0;
  // The method number picks the tessellator, whatever the request's flags
  // ask: method 0 is the standard tessellator (neither of the flags that
  // ask for the iterative one, 0x80 and its grid preset 0x1000).
  if (parameters.m_uiMethod == 1)
    request.m_oParameters.m_uiFlags |= kQmTessFlagIterative;
  else
    request.m_oParameters.m_uiFlags &= ~(kQmTessFlagIterative | kQmTessFlagIterativeAlt);
  return request;
}

// A conversion that meshed the item without meeting the request keeps
// its answer; any other failure is a failed conversion.
uint32_t Converted(uint32_t status) {
  return status == 0 || status == kQmTessRequestUnmet ? status : 0xFFFFFFFFu;
}

// One walk of an item tree. A set held by several sets (or twice by one)
// is walked once: its items were tessellated when it was first met, so a
// tree of shared sets costs its sets, not the paths through them. A set
// that holds itself is refused like one nested too deep.
class ItemTreeWalk {
 public:
  ItemTreeWalk(const QmTessHelperParameters& parameters, QmTessHelperCounters& counters)
      : m_rParameters(parameters), m_rCounters(counters) {}

  // 0, kQmTessRequestUnmet when an item was meshed without meeting the
  // request (the walk goes on), or the failure that stopped the walk.
  uint32_t Run(QmRepresentationItem& item) {
    const uint32_t r = Walk(item);
    return r != 0 ? r : m_uiUnmet;
  }

 private:
  // An item meshed short of the request keeps its mesh and does not stop
  // the walk: the later items are meshed all the same, and the shortfall
  // is answered once the walk is over.
  uint32_t Settle(uint32_t r, int line) {
    if (r == kQmTessRequestUnmet) {
      m_uiUnmet = r;
      return 0;
    }
    return r != 0 ? Traced(r, line) : 0;
  }

  uint32_t Walk(QmRepresentationItem& item) {
    ++m_rCounters.m_uiVisited;
    if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>())) {
      const auto& set = static_cast<QmSet&>(item);
      if (m_sDone.count(&set) != 0) return 0;
      if (m_oPath.GetDepth() >= kQmItemTreeMaxDepth || m_oPath.Holds(&set)) return Traced(200, __LINE__);
      const QmWalkPath<QmSet>::Step step(m_oPath, &set);
      const auto& items = set.m_aItems;
      for (uint32_t i = 0; i < items.GetCount(); ++i)
        if (QmRepresentationItem* child = items.m_pData[i].Get())
          if (const uint32_t r = Walk(*child); r != 0) return Traced(r, __LINE__);
      m_sDone.insert(&set);
      return 0;
    }
    if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()))
      return Settle(TessellateBrepModelItem(static_cast<QmBrepModel&>(item), m_rParameters), __LINE__);
    if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmCurve>()))
      return Settle(TessellateCurveItem(static_cast<QmCurve&>(item), m_rParameters), __LINE__);
    return 0;
  }

  const QmTessHelperParameters& m_rParameters;
  QmTessHelperCounters& m_rCounters;
  QmWalkPath<QmSet> m_oPath;
  std::unordered_set<const QmSet*> m_sDone;
  uint32_t m_uiUnmet = 0;
};
}  // namespace

uint32_t TessellateItemTree(QmRepresentationItem& item, const QmTessHelperParameters& parameters,
                            QmTessHelperCounters& counters) {
  return ItemTreeWalk(parameters, counters).Run(item);
}

uint32_t TessellateModelFileItems(QmModelFile& model, const QmTessHelperParameters& parameters,
                                  QmTessHelperCounters& counters) {
  QmCountedPtrArray<QmPartDefinition> parts;
  model.GetPartDefinitions(parts);
  uint32_t unmet = 0;
  for (uint32_t p = 0; p < parts.GetCount(); ++p) {
    QmPartDefinition* part = parts.m_pData[p].Get();
    if (part == nullptr) continue;
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
      if (QmRepresentationItem* item = part->m_aRepresentationItems.m_pData[i].Get()) {
        const uint32_t r = TessellateItemTree(*item, parameters, counters);
        if (r == kQmTessRequestUnmet) {
          unmet = r;
        } else if (r != 0) {
          return Traced(r, __LINE__);
        }
      }
  }
  return unmet;
}

uint32_t TessellateBrepModelItem(QmBrepModel& model, const QmTessHelperParameters& parameters) {
  const QmBrepData* body = model.GetBrepData();
  if (body == nullptr || body->IsBodyEmpty()) return 3;
  if (parameters.m_uiMethod == 0 || parameters.m_uiMethod == 1) {
    QmTessellationRequest request = RequestFor(parameters);
    return Converted(model.ConvertTessellation(request));
  }
  if (parameters.m_uiMethod == 2) {
    QmGraphicParameters request(parameters.m_oParameters);
    const uint32_t r = kernel::tessellation::quadtreetessellation::TessellateBrepModelByQuadTree(model, request);
    return r == 0 || r == kQmTessRequestUnmet ? r : Traced(0xFFFFFFFFu, __LINE__);
  }
  return 22;
}

uint32_t TessellateCurveItem(QmCurve& item, const QmTessHelperParameters& parameters) {
  const QmSingleWireBody* body = item.GetBody();
  if (body == nullptr || body->IsBodyEmpty()) return 3;
  if (parameters.m_uiMethod == 2) return 0;
  if (parameters.m_uiMethod > 2) return 22;
  QmTessellationRequest request = RequestFor(parameters);
  return Converted(item.ConvertTessellation(request));
}
