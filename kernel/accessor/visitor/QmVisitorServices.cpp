// Fills, when the library loads, the visitor operations that the lower
// areas call: the enter and leave pairs of representation items, topology
// items and entity references, the B-rep topology option of the container,
// and the usability tree's walk through the visitors.
#include <cstdint>

#include "accessor/ZRVQVisitor.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTreeNodeBuilder.h"
#include "model/QmUsabilityTreeTraversal.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopoItemHold.h"
#include "topology/QmVertex.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {

// The cast is unchecked, so T must be the item's real class or a base of it. The counted pointer
// returned is a temporary in the calls below and keeps its reference until the visitor method has
// returned.
template <class T, class Base>
QmCstPtr<T> Handle(Base& item) {
  return QmCstPtr<T>(static_cast<T*>(&item));
}

// Picks the visitor method from the kind and passes its status back unchanged. The kind alone
// decides the cast and the item's class is not tested, so a kind that does not fit the item gives
// undefined behaviour.
uint32_t EnterItem(ZRVQVisitor& visitor, QmItemVisitKind kind, QmRepresentationItem& item) {
  switch (kind) {
    case QmItemVisitKind::RepresentationItem:
      return visitor.EnterRepresentationItem(Handle<QmRepresentationItem>(item));
    case QmItemVisitKind::Curve:
      return visitor.EnterCurve(Handle<QmCurve>(item));
    case QmItemVisitKind::Point:
      return visitor.EnterPoint(Handle<QmPoint>(item));
    case QmItemVisitKind::Set:
      return visitor.EnterSet(Handle<QmSet>(item));
    case QmItemVisitKind::PolyBrepModel:
      return visitor.EnterPolyBrepModel(Handle<QmPolyBrepModel>(item));
    case QmItemVisitKind::BrepModel:
      return visitor.EnterBrepModel(Handle<QmBrepModel>(item));
  }
  // Reached only by a value that has no case above. With no default label, a compiler that checks
  // enum switches can report a kind added later without a case.
  return 0;
}

// Mirror of EnterItem: a kind handled in one needs its case in the other, or a visitor that pushes
// on enter and pops on leave would lose its balance.
uint32_t LeaveItem(ZRVQVisitor& visitor, QmItemVisitKind kind, QmRepresentationItem& item) {
  switch (kind) {
    case QmItemVisitKind::RepresentationItem:
      return visitor.LeaveRepresentationItem(Handle<QmRepresentationItem>(item));
    case QmItemVisitKind::Curve:
      return visitor.LeaveCurve(Handle<QmCurve>(item));
    case QmItemVisitKind::Point:
      return visitor.LeavePoint(Handle<QmPoint>(item));
    case QmItemVisitKind::Set:
      return visitor.LeaveSet(Handle<QmSet>(item));
    case QmItemVisitKind::PolyBrepModel:
      return visitor.LeavePolyBrepModel(Handle<QmPolyBrepModel>(item));
    case QmItemVisitKind::BrepModel:
      return visitor.LeaveBrepModel(Handle<QmBrepModel>(item));
  }
  return 0;
}

// Wire bodies have no pair of their own.
uint32_t EnterTopology(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item) {
  switch (kind) {
    case QmTopoVisitKind::UniqueVertex:
      return visitor.EnterUniqueVertex(Handle<QmUniqueVertex>(item));
    case QmTopoVisitKind::MultipleVertex:
      return visitor.EnterMultipleVertex(Handle<QmMultipleVertex>(item));
    case QmTopoVisitKind::Edge:
      return visitor.EnterEdge(Handle<QmEdge>(item));
    case QmTopoVisitKind::CoEdge:
      return visitor.EnterCoEdge(Handle<QmCoEdge>(item));
    case QmTopoVisitKind::Loop:
      return visitor.EnterLoop(Handle<QmLoop>(item));
    case QmTopoVisitKind::Face:
      return visitor.EnterFace(Handle<QmFace>(item));
    case QmTopoVisitKind::Shell:
      return visitor.EnterShell(Handle<QmShell>(item));
    case QmTopoVisitKind::Connex:
      return visitor.EnterConnex(Handle<QmConnex>(item));
    case QmTopoVisitKind::BrepData:
      return visitor.EnterBrepData(Handle<QmBrepData>(item));
    case QmTopoVisitKind::WireBody:
    case QmTopoVisitKind::SingleWireBody:
      return 0;
  }
  return 0;
}

// Takes the same kinds as EnterTopology, wire bodies again answering 0, so each kind has either
// both halves of its pair or neither.
uint32_t LeaveTopology(ZRVQVisitor& visitor, QmTopoVisitKind kind, QmTopoItem& item) {
  switch (kind) {
    case QmTopoVisitKind::UniqueVertex:
      return visitor.LeaveUniqueVertex(Handle<QmUniqueVertex>(item));
    case QmTopoVisitKind::MultipleVertex:
      return visitor.LeaveMultipleVertex(Handle<QmMultipleVertex>(item));
    case QmTopoVisitKind::Edge:
      return visitor.LeaveEdge(Handle<QmEdge>(item));
    case QmTopoVisitKind::CoEdge:
      return visitor.LeaveCoEdge(Handle<QmCoEdge>(item));
    case QmTopoVisitKind::Loop:
      return visitor.LeaveLoop(Handle<QmLoop>(item));
    case QmTopoVisitKind::Face:
      return visitor.LeaveFace(Handle<QmFace>(item));
    case QmTopoVisitKind::Shell:
      return visitor.LeaveShell(Handle<QmShell>(item));
    case QmTopoVisitKind::Connex:
      return visitor.LeaveConnex(Handle<QmConnex>(item));
    case QmTopoVisitKind::BrepData:
      return visitor.LeaveBrepData(Handle<QmBrepData>(item));
    case QmTopoVisitKind::WireBody:
    case QmTopoVisitKind::SingleWireBody:
      return 0;
  }
  return 0;
}

// The type number tested before the cast to Qm3DTessData in AcceptTessellation; that cast is valid
// only while the number belongs to that class.
constexpr uint32_t kType3DTessData = 1000228;

// A 3D tessellation: enter, each face record's enter and leave, leave.
// Wire and markup tessellations have nothing to visit.
uint32_t AcceptTessellation(QmBaseTessData& tessellation, ZRVQVisitor& visitor) {
  if (!tessellation.IsKindOf(kType3DTessData)) return 0;
  auto& data = static_cast<Qm3DTessData&>(tessellation);
  // Lives to the end of the function, early returns included. It spans the separate temporary
  // references made for enter and leave, and the loop between them, which reaches the records
  // through raw pointers.
  const QmTopoItemHold hold(&data);
  if (const uint32_t status = visitor.Enter3DTessData(QmCstPtr<Qm3DTessData>(&data)); status != 0) return status;
  uint32_t count = 0;
  QmFaceTessData* records = data.GetFaceTessDataArray(count);
  // A null array counts as no records, whatever the count says, and the leave call still follows.
  for (uint32_t i = 0; records != nullptr && i < count; ++i) {
    // Set before the enter call, because the visitor is handed just the record's address and can
    // read its position from here. The number is rewritten on each walk.
    records[i].m_uiFaceIndex = i;
    // A nonzero status ends the walk at once with no further leave calls. If record 1 of 3 fails
    // on enter, the visitor has seen the tessellation's enter, record 0's pair and record 1's
    // enter, and nothing more.
    if (const uint32_t status = visitor.EnterFaceTessData(&records[i]); status != 0) return status;
    if (const uint32_t status = visitor.LeaveFaceTessData(&records[i]); status != 0) return status;
  }
  return visitor.Leave3DTessData(QmCstPtr<Qm3DTessData>(&data));
}

// Runs during the initialisation of the constant at the end of the file. The order of such
// initialisers across source files is not fixed, so a walk started from another one may find these
// entries not yet filled. Running it twice would just store the same functions again.
void RegisterVisitorServices() {
  QmRepresentationItemServices& items = RepresentationItemServices();
  items.enter = EnterItem;
  items.leave = LeaveItem;
  items.acceptTessellation = AcceptTessellation;
  items.visitBrepTopology = [](const ZRVQVisitor& visitor) {
    // The pointer form of dynamic_cast gives null instead of throwing, so a visitor that is not a
    // container answers false and does not ask for B-rep topology.
    const auto* container = dynamic_cast<const ZRVQVisitorContainer*>(&visitor);
    return container != nullptr && container->GetVisitBrepTopology();
  };

  QmTopologyItemServices& topology = TopologyItemServices();
  topology.enter = EnterTopology;
  topology.leave = LeaveTopology;

  QmEntityReferenceVisitServices& references = EntityReferenceVisitServices();
  references.enter = [](ZRVQVisitor& visitor, QmStepEntityReference& reference) {
    return visitor.EnterEntityReference(QmCstPtr<QmStepEntityReference>(&reference));
  };
  references.leave = [](ZRVQVisitor& visitor, QmStepEntityReference& reference) {
    return visitor.LeaveEntityReference(QmCstPtr<QmStepEntityReference>(&reference));
  };

  zrvq::usability::model::GetUsabilityTreeServices().acceptModel = zrvq::usability::model::AcceptModelIntoTree;
}

// Registers when the library loads.
const bool g_bVisitorServicesRegistered = (RegisterVisitorServices(), true);

}  // namespace
