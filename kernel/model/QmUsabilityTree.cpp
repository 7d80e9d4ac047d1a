/*
 * Holds the recorded data of a tree and makes nodes from it on demand. While building, the Record
 * methods enter a null node slot per visited entity and store its attributes index and placement
 * under its full path. Later the node getters fill a null slot once, copying in the data of that
 * path; a slot that does not exist means the entity was not visited. The children methods walk the
 * model's own lists and keep just the entities that have a slot. BuildTree hands the tree out only
 * after the walk succeeded and left a root.
 */
#include "model/QmUsabilityTree.h"

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "model/QmModelFile.h"
#include "model/QmUsabilityNode.h"
#include "model/QmUsabilityTreeTraversal.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"

namespace zrvq::usability::model {

namespace {

constexpr const char16_t* kSource = u"model/usabilitytree";

constexpr uint32_t kKindSet = 1000067;
constexpr uint32_t kKindBrepModel = 1000065;
constexpr uint32_t kKindPlane = 1000055;

// Turns an owner path and an entity into the full path that keys the path and topology records.
// The caller's path is left unchanged, so it can be reused for the next sibling.
Path Extended(const Path& path, QmStep* entity) {
  Path full = path;
  full.push_back(entity);
  return full;
}

// The attribute record as the table keeps it: only what the nodes read and
// what equality compares (show, removed, layer, line style, name). The
// traversal's pending reference paths and overrides belong to the walk and
// are not kept.
QmCascadedAttributes StoredCopy(const QmCascadedAttributes& record) {
  QmCascadedAttributes copy;
  copy.Reset();
  copy.m_bShow = record.m_bShow;
  copy.m_bRemoved = record.m_bRemoved;
  copy.m_usLayer = record.m_usLayer;
  copy.m_oLineStyle = record.m_oLineStyle;
  for (uint32_t i = 0; i < QmCascadedAttributes::kStateBytes; ++i) copy.m_aucState[i] = record.m_aucState[i];
  copy.m_sName = record.m_sName;
  return copy;
}

}  // namespace

Tree::Tree() = default;

Tree::~Tree() {
  // Nodes first (clients may still hold some; theirs stay valid objects),
  // then the records and placements they pointed at.
  m_mapTopologyNodes.clear();
  m_mapItemNodes.clear();
  m_mapOccurrenceNodes.clear();
}

uint32_t Tree::AddCascadedAttributes(const QmCascadedAttributes& record) {
  for (size_t i = 0; i < m_aCascadedAttributes.size(); ++i) {
    // A linear search, so the cost of adding grows with the number of distinct records. If A, B
    // and then another equal to A are added, the indexes returned are 0, 1 and 0.
    if (m_aCascadedAttributes[i] == record) return static_cast<uint32_t>(i);
  }
  // Appending to a deque leaves the addresses of its elements valid, which the nodes' record
  // pointers depend on; a vector could move them.
  m_aCascadedAttributes.push_back(StoredCopy(record));
  return static_cast<uint32_t>(m_aCascadedAttributes.size() - 1);
}

const QmCascadedAttributes* Tree::GetCascadedAttributes(uint32_t index) const {
  if (index >= m_aCascadedAttributes.size()) return nullptr;
  return &m_aCascadedAttributes[index];
}

void Tree::RecordOccurrence(QmProductOccurrence* occurrence, const PathRecord& record) {
  if (occurrence == nullptr) return;
  // Marks the occurrence as visited. If a node was already cached, clients may still hold it, but
  // the next request makes a new one.
  m_mapOccurrenceNodes[occurrence] = nullptr;
  if (QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition()) {
    // Appends without looking for duplicates, as does the prototype index below, so an occurrence
    // recorded twice is listed twice, whereas its path record is replaced.
    if (part->Get() != nullptr) m_mapOccurrencesByPart[part->Get()].push_back(occurrence);
  }
  // The last occurrence of the prototype and external-data chain (itself
  // when it has neither). A chain that loops back stops where it repeats.
  QmProductOccurrence* last = occurrence;
  std::vector<QmProductOccurrence*> seen{occurrence};
  // The prototype is preferred and external data is followed only without one. If A has prototype
  // B and B has only external data C, A is filed under C. If B leads back to A instead, the walk
  // stops at B and A is filed under B.
  for (;;) {
    QmProductOccurrence* next = last->GetPrototype();
    if (next == nullptr) next = last->GetExternalData();
    if (next == nullptr) break;
    bool repeated = false;
    for (QmProductOccurrence* s : seen) repeated = repeated || s == next;
    if (repeated) break;
    seen.push_back(next);
    last = next;
  }
  m_mapOccurrencesByPrototype[last].push_back(occurrence);
  // Keyed by the occurrence alone, not by the route that led to it, so a later visit by another
  // route overwrites this record.
  m_mapPathRecords[Path{occurrence}] = record;
}

void Tree::RecordItem(const Path& path, QmRepresentationItem* item, const PathRecord& record) {
  if (path.empty() || item == nullptr) return;
  // The slot is keyed by owner path and item, the record below by the path with the item appended.
  // Both must be written: without the slot no node is ever made, and without the record the node
  // has neither attributes nor placement.
  m_mapItemNodes[PathEntityKey(path, item)] = nullptr;
  m_mapPathRecords[Extended(path, item)] = record;
}

void Tree::RecordTopology(const Path& path, QmStep* entity, const PathRecord& record,
                          const TopologyRecord& topology) {
  if (path.empty() || entity == nullptr) return;
  m_mapTopologyNodes[PathEntityKey(path, entity)] = nullptr;
  Path full = Extended(path, entity);
  m_mapPathRecords[full] = record;
  // Shares its key with the path record, so GetTopologyNode can build the full path once and use
  // it for both lookups.
  m_mapTopologyRecords[full] = topology;
}

const PathRecord* Tree::FindPathRecord(const Path& path) const {
  auto it = m_mapPathRecords.find(path);
  return it == m_mapPathRecords.end() ? nullptr : &it->second;
}

void Tree::ApplyPathRecord(Node& node, const Path& fullPath) const {
  const PathRecord* record = FindPathRecord(fullPath);
  if (record == nullptr) return;
  // Without an index the node keeps its null record, which Node::IsVisible reads as visible. Index
  // 0 is a real record, hence the optional instead of a zero test.
  if (record->m_oRecordIndex) node.SetCascadedAttributes(*this, *record->m_oRecordIndex);
  // The node receives a plain pointer; the counted reference stays in the path record, which must
  // therefore live as long as the placement is used.
  node.SetCoordinateSystem(record->m_pCoordinateSystem.Get());
}

// ---- nodes ------------------------------------------------------------------------------

NodePtr Tree::GetOccurrenceNode(QmProductOccurrence* occurrence) {
  auto it = m_mapOccurrenceNodes.find(occurrence);
  if (it == m_mapOccurrenceNodes.end()) return nullptr;
  // A null slot means visited but not yet requested. The node is completed before it is stored, so
  // the cache does not hold a half-filled one.
  if (!it->second) {
    // An occurrence node has an empty path, although its record is stored under the path made of
    // the occurrence itself.
    auto node = std::make_shared<Node>(occurrence, Path{});
    ApplyPathRecord(*node, Path{occurrence});
    it->second = std::move(node);
  }
  return it->second;
}

NodePtr Tree::GetItemNode(const Path& path, QmRepresentationItem* item) {
  auto it = m_mapItemNodes.find(PathEntityKey(path, item));
  if (it == m_mapItemNodes.end()) return nullptr;
  if (!it->second) {
    auto node = std::make_shared<Node>(item, path);
    // The node keeps the owner path, while the record is found under the path that also includes
    // the item.
    ApplyPathRecord(*node, Extended(path, item));
    it->second = std::move(node);
  }
  return it->second;
}

NodePtr Tree::GetTopologyNode(const Path& path, QmStep* entity) {
  auto it = m_mapTopologyNodes.find(PathEntityKey(path, entity));
  if (it == m_mapTopologyNodes.end()) return nullptr;
  if (!it->second) {
    auto node = std::make_shared<Node>(entity, path);
    Path full = Extended(path, entity);
    ApplyPathRecord(*node, full);
    auto topology = m_mapTopologyRecords.find(full);
    // Without a topology record the node keeps type id 0 and no indices.
    if (topology != m_mapTopologyRecords.end()) {
      node->SetTopologyIndices(topology->second.m_uTypeId, topology->second.m_aIndices);
    }
    it->second = std::move(node);
  }
  return it->second;
}

// ---- children ---------------------------------------------------------------------------

void Tree::GetOccurrenceChildren(QmProductOccurrence* occurrence, NodeVector& out) {
  if (occurrence == nullptr) return;
  if (QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition()) {
    if (QmPartDefinition* definition = part->Get()) {
      // Two occurrences may share one part definition; starting the path with the occurrence gives
      // each of them its own item nodes.
      const Path path{occurrence};
      const QmCountedPtrArray<QmRepresentationItem>& items = definition->m_aRepresentationItems;
      for (uint32_t i = 0; i < items.GetCount(); ++i) {
        // An item that the walk did not record yields null and is left out, so the result can be
        // shorter than the model's list.
        if (NodePtr node = GetItemNode(path, items.GetAt(i))) out.push_back(std::move(node));
      }
    }
  }
  QmCountedPtrArray<QmProductOccurrence>& sons = occurrence->GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    if (NodePtr node = GetOccurrenceNode(sons.GetAt(i))) out.push_back(std::move(node));
  }
}

void Tree::GetItemChildren(const Path& path, QmRepresentationItem* item, NodeVector& out) {
  if (item == nullptr) return;
  if (item->IsKindOf(kKindSet)) {
    GetSetChildren(path, static_cast<QmSet*>(item), out);
  } else if (item->IsKindOf(kKindBrepModel)) {
    GetFaceNodes(path, static_cast<QmBrepModel*>(item), out);
  }
}

void Tree::GetSetChildren(const Path& path, QmSet* set, NodeVector& out) {
  if (set == nullptr || set->m_aItems.GetCount() == 0) return;
  // The set becomes the direct owner, so an item of a set under {occurrence} is looked up under
  // {occurrence, set}. Node::GetFather relies on the set being last.
  const Path inner = Extended(path, set);
  for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) {
    if (NodePtr node = GetItemNode(inner, set->m_aItems.GetAt(i))) out.push_back(std::move(node));
  }
}

void Tree::GetFaceNodes(const Path& path, QmBrepModel* model, NodeVector& out) {
  // The level is tested before the B-rep data is requested, so a tree at level 0 does no face
  // work.
  if (model == nullptr || !HasFaceLevel() || model->IsKindOf(kKindPlane)) return;
  QmBrepData* data = model->GetBrepData();
  if (data == nullptr) return;
  QmTArray<QmFace*> faces;
  // A nonzero status adds no faces and is not passed on; the caller sees the same result as for a
  // model without faces.
  if (data->GetFaces(faces, nullptr) != 0) return;
  const Path inner = Extended(path, model);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (NodePtr node = GetTopologyNode(inner, faces[i])) out.push_back(std::move(node));
  }
}

void Tree::GetCoEdgeNodes(const Path& path, QmFace* face, NodeVector& out) {
  if (face == nullptr || !HasCoEdgeLevel()) return;
  QmTArray<QmCoEdge*> coEdges;
  if (face->GetCoEdgePointers(coEdges) != 0) return;
  // The path passed in ends with the B-rep model, so co-edges are looked up under {..., model,
  // face}.
  const Path inner = Extended(path, face);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    if (NodePtr node = GetTopologyNode(inner, coEdges[i])) out.push_back(std::move(node));
  }
}

// ---- building -----------------------------------------------------------------------------

uint32_t BuildTree(QmModelFile* model, std::unique_ptr<Tree>& out, TreeLevel level) {
  out.reset();
  if (model == nullptr) {
    QmKGeomTraceError(kBuildTreeNoModel, kSource, __LINE__, 0);
    return kBuildTreeNoModel;
  }
  auto tree = std::make_unique<Tree>();
  UsabilityTreeServices& services = GetUsabilityTreeServices();
  // The level goes to the walk as an argument because the tree itself still has its default level
  // 0 at this point.
  const uint32_t status = services.acceptModel != nullptr ? services.acceptModel(*model, *tree, level)
                                                          : kBuildTreeTraversalFailed;
  // A missing walk and a failing one both end here; the walk's own status is replaced by the fixed
  // one. The partly filled tree is released on return.
  if (status != 0) {
    QmKGeomTraceError(kBuildTreeTraversalFailed, kSource, __LINE__, 0);
    return kBuildTreeTraversalFailed;
  }
  // Checked after the status, so a walk that fails without setting a root reports the traversal
  // failure, not the missing root.
  if (tree->GetRoot() == nullptr) {
    QmKGeomTraceError(kBuildTreeNoRoot, kSource, __LINE__, 0);
    return kBuildTreeNoRoot;
  }
  tree->SetLevel(level);
  out = std::move(tree);
  return 0;
}

}  // namespace zrvq::usability::model

QM_CHECK_IDENTITY(zrvq::usability::model::Tree, QmMemoryManageableObject);
