/*
 * Records the entities of a model walk into a usability tree. AcceptModelIntoTree builds a
 * container with a transformation visitor, a colours visitor and the builder, and the model file
 * drives their enter and leave calls. Entering an entity asks the two siblings for its placement
 * and style, stores them under the current path, then pushes the entity; the matching leave pops
 * it. Recording is limited to the default occurrence and what lies below it, while path and
 * topology counters advance regardless, so enter and leave calls must come in matching pairs.
 */
#include "accessor/visitor/ZRVQVisitorTreeNodeBuilder.h"

#include <memory>

#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCascadedAttributes.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationFactories.h"

namespace zrvq::usability::model {

namespace {

constexpr uint32_t kTypeFace = 1000009;
constexpr uint32_t kTypeCoEdge = 1000007;
constexpr uint32_t kKindSet = 1000067;
constexpr double kPlacementTolerance = 1e-12;

}  // namespace

// The builder keeps the address of the caller's pointer, not the tree itself. TreeData() reads it
// again on each call, so the pointer variable must outlive the builder, and a null pointer turns
// recording off.
ZRVQVisitorTreeNodeBuilder::ZRVQVisitorTreeNodeBuilder(Tree** treeData, ZRVQVisitorContainer* parent)
    : ZRVQVisitor("TreeNodeBuilder", parent), m_ppTreeData(treeData) {
  if (parent != nullptr) parent->SetRevisitPartDefinitions(true);
}

ZRVQVisitorTreeNodeBuilder::~ZRVQVisitorTreeNodeBuilder() { m_pCurrentOccurrence = nullptr; }

// ---- records ---------------------------------------------------------------------------------

std::optional<uint32_t> ZRVQVisitorTreeNodeBuilder::GetCurrentStyleIndex(const QmStep& entity) const {
  Tree* tree = TreeData();
  if (tree == nullptr || m_pParent == nullptr) return std::nullopt;
  const auto* colours = m_pParent->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute");
  if (colours == nullptr) return std::nullopt;
  QmCascadedAttributes state;
  if (colours->GetCurrentAttributes(state) != 0) return std::nullopt;
  // An entity without graphics of its own that inherits the default state
  // keeps no record; names take no part in the shared records.
  if (entity.GetGraphics() == nullptr && state == QmCascadedAttributes()) return std::nullopt;
  state.m_sName = QmString();
  return tree->AddCascadedAttributes(state);
}

// Runs from the sibling's matrix to a transformation to a shared entity. Any missing link gives
// null, and the record then simply carries no placement.
QmCoordinateSystem* ZRVQVisitorTreeNodeBuilder::GetCurrentCoordinateSystem() const {
  if (m_pParent == nullptr) return nullptr;
  const auto* transformation = m_pParent->FindVisitorAs<ZRVQVisitorTransfo>("Transformation");
  if (transformation == nullptr) return nullptr;
  QmMatrix matrix;
  if (transformation->GetCurrentTransformation(matrix) != 0) return nullptr;
  return GetSharedCoordinateSystem(QmCstPtr<QmTransformation3d>(CreateTransformationFromMatrix(matrix)));
}

// Besides null and the identity, a missing global session and a negative index from the session
// also give null, so a caller cannot read null as proof of the identity.
QmCoordinateSystem* ZRVQVisitorTreeNodeBuilder::GetSharedCoordinateSystem(
    const QmCstPtr<QmTransformation3d>& transformation) {
  if (!transformation) return nullptr;
  static const QmCoordinateSystem identity;
  // This object serves as the search key. The pointer handed out is read back from the session's
  // table, so equal placements lead to one shared entity.
  QmCstPtr<QmCoordinateSystem> placement(new QmCoordinateSystem());
  placement->SetTransformation(transformation.Get());
  if (QmCoordinateSystem::IsEqual(placement.Get(), &identity, kPlacementTolerance)) return nullptr;
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return nullptr;
  const int32_t index = session->FindOrAddSharedEntity(placement.Get(), kPlacementTolerance);
  // The sign is tested before the cast below: -1 as uint32_t is 4294967295, which would raise the
  // assertion instead of giving null.
  if (index < 0) return nullptr;
  if (static_cast<uint32_t>(index) >= session->GetSharedEntityCount()) ThrowStrongAssertFailed();
  return session->GetSharedEntity(index);
}

// Reads the siblings as they stand now, so it has to run while the entity is being entered, not
// after the walk has moved on.
PathRecord ZRVQVisitorTreeNodeBuilder::MakeRecord(const QmStep& entity) const {
  PathRecord record;
  record.m_oRecordIndex = GetCurrentStyleIndex(entity);
  record.m_pCoordinateSystem = GetCurrentCoordinateSystem();
  return record;
}

void ZRVQVisitorTreeNodeBuilder::RegisterOccurrence(QmProductOccurrence& occurrence) {
  if (Tree* tree = TreeData()) tree->RecordOccurrence(&occurrence, MakeRecord(occurrence));
}

// ---- occurrences -----------------------------------------------------------------------------

uint32_t ZRVQVisitorTreeNodeBuilder::EnterModelFile(QmCstPtr<QmModelFile> handle) {
  // A walk that stopped below the root never reached its leave, so the flag is cleared for the
  // next model file.
  m_bInsideRoot = false;
  Tree* tree = TreeData();
  if (tree == nullptr || !handle) return 0;
  QmCstPtr<QmProductOccurrence> root;
  handle->GetDefaultOccurrence(root);
  tree->SetRoot(root.Get());
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  Tree* tree = TreeData();
  if (tree == nullptr || !handle) return 0;
  // Occurrences met before the root are skipped and do not become the current occurrence. Once the
  // root is entered, its descendants pass without a further test until the root is left.
  if (!m_bInsideRoot) {
    if (handle.Get() != tree->GetRoot()) return 0;
    m_bInsideRoot = true;
  }
  RegisterOccurrence(*handle);
  m_pCurrentOccurrence = handle;
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  Tree* tree = TreeData();
  if (tree != nullptr && handle.Get() == tree->GetRoot()) m_bInsideRoot = false;
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::EnterPartDefinition(QmCstPtr<QmPartDefinition>) {
  // The path starts from the occurrence entered last, and leaving an occurrence does not restore
  // its parent, so a part has to be entered before the child occurrences. Outside the root the
  // pointer may be null; it is still pushed so that LeavePartDefinition has a level to pop.
  m_vPath.push_back(m_pCurrentOccurrence.Get());
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeavePartDefinition(QmCstPtr<QmPartDefinition>) { return LeaveNode(); }

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveNode() {
  if (!m_vPath.empty()) m_vPath.pop_back();
  return 0;
}

// ---- items -----------------------------------------------------------------------------------

uint32_t ZRVQVisitorTreeNodeBuilder::EnterItem(QmRepresentationItem& item) {
  // Only what lies below the default occurrence is recorded.
  Tree* tree = TreeData();
  if (tree != nullptr && m_bInsideRoot) tree->RecordItem(m_vPath, &item, MakeRecord(item));
  m_vPath.push_back(&item);
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  // A set has a pair of its own.
  if (!handle || handle->IsKindOf(kKindSet)) return 0;
  return EnterItem(*handle);
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  // Must reject the same handles as the enter method; otherwise a set would lose one level here
  // and another in LeaveSet.
  if (!handle || handle->IsKindOf(kKindSet)) return 0;
  return LeaveNode();
}

uint32_t ZRVQVisitorTreeNodeBuilder::EnterSet(QmCstPtr<QmSet> handle) { return handle ? EnterItem(*handle) : 0; }

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveSet(QmCstPtr<QmSet>) { return LeaveNode(); }

uint32_t ZRVQVisitorTreeNodeBuilder::EnterBrepModel(QmCstPtr<QmBrepModel> handle) {
  // Adds a path level without making a record, so that faces are filed below their B-rep model.
  m_vPath.push_back(handle.Get());
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveBrepModel(QmCstPtr<QmBrepModel>) { return LeaveNode(); }

// ---- topology --------------------------------------------------------------------------------

uint32_t ZRVQVisitorTreeNodeBuilder::EnterBrepData(QmCstPtr<QmBrepData>) {
  // Each level resets the counter of the level just below it, so numbers restart at 0 within each
  // parent.
  m_uiNextConnex = 0;
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::EnterConnex(QmCstPtr<QmConnex>) {
  m_uiConnex = m_uiNextConnex++;
  m_uiNextShell = 0;
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveConnex(QmCstPtr<QmConnex>) { return 0; }

uint32_t ZRVQVisitorTreeNodeBuilder::EnterShell(QmCstPtr<QmShell>) {
  m_uiShell = m_uiNextShell++;
  m_uiNextFace = 0;
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveShell(QmCstPtr<QmShell>) { return 0; }

uint32_t ZRVQVisitorTreeNodeBuilder::EnterFace(QmCstPtr<QmFace> handle) {
  // The number advances even when the face is not recorded, so it stays the face's position in its
  // shell. The second face of the first shell of the first connex gets {0, 0, 1}.
  m_uiFace = m_uiNextFace++;
  m_uiNextLoop = 0;
  Tree* tree = TreeData();
  if (tree != nullptr && m_bInsideRoot && handle)
    tree->RecordTopology(m_vPath, handle.Get(), MakeRecord(*handle),
                         TopologyRecord{kTypeFace, {m_uiConnex, m_uiShell, m_uiFace}});
  m_vPath.push_back(handle.Get());
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveFace(QmCstPtr<QmFace>) { return LeaveNode(); }

uint32_t ZRVQVisitorTreeNodeBuilder::EnterLoop(QmCstPtr<QmLoop>) {
  // A loop adds no path level. Co-edges sit directly below their face and are told apart by this
  // number: one in the first loop of face {0, 0, 1} carries {0, 0, 1, 0}.
  m_uiLoop = m_uiNextLoop++;
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveLoop(QmCstPtr<QmLoop>) { return 0; }

uint32_t ZRVQVisitorTreeNodeBuilder::EnterCoEdge(QmCstPtr<QmCoEdge> handle) {
  Tree* tree = TreeData();
  if (tree != nullptr && m_bInsideRoot && handle && tree->HasCoEdgeLevel())
    tree->RecordTopology(m_vPath, handle.Get(), MakeRecord(*handle),
                         TopologyRecord{kTypeCoEdge, {m_uiConnex, m_uiShell, m_uiFace, m_uiLoop}});
  m_vPath.push_back(handle.Get());
  return 0;
}

uint32_t ZRVQVisitorTreeNodeBuilder::LeaveCoEdge(QmCstPtr<QmCoEdge>) { return LeaveNode(); }

// ---- the walk ---------------------------------------------------------------------------------

uint32_t AcceptModelIntoTree(QmModelFile& model, Tree& tree, TreeLevel level) {
  // Declared ahead of the container and therefore destroyed after it, since the builder holds its
  // address.
  Tree* slot = &tree;
  // The level decides what the walk records below the B-rep models.
  tree.SetLevel(level);
  ZRVQVisitorContainer container;
  container.SetVisitBrepTopology(level.m_iValue > 0);
  // The builder reads the state of these two visitors while it enters an entity, so they are added
  // ahead of it.
  container.AddVisitor(new ZRVQVisitorTransfo(&container));
  container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
  container.AddVisitor(new ZRVQVisitorTreeNodeBuilder(&slot, &container));
  const uint32_t status = model.Accept(container);
  // A visitor that stops the walk on purpose is no error for the caller; other statuses pass
  // through unchanged.
  return status == kQmVisitStop ? 0 : status;
}

}  // namespace zrvq::usability::model
