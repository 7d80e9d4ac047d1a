#pragma once
// The usability tree: a simplified view of a loaded model for client
// applications. Nodes stand for product occurrences, their representation
// items and, at the higher detail levels, the faces and co-edges of B-rep
// models. One traversal of the model records, per visited path, the
// cascaded graphic attributes and the placement; nodes are then made on the
// first request and cached, so asking twice gives the same node object.
//
// There is one node per product occurrence whatever the path that reaches
// it; item, face and co-edge nodes exist once per path (the chain of
// entities from the occurrence down to the item's direct owner).
//
// Tree (type id 1000905) owns every node made through it (each cache entry
// holds one shared reference); a node's attribute record lives in the
// tree's record table, so the tree must outlive any use of a node's
// attributes. One tree is used by one thread at a time; node ownership
// counts are atomic, so nodes may be released on any thread.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmStep;
class QmModelFile;
class QmProductOccurrence;
class QmPartDefinition;
class QmRepresentationItem;
class QmSet;
class QmBrepModel;
class QmFace;
class QmCoordinateSystem;

namespace zrvq::usability::model {

class Node;
class Tree;

using NodePtr = std::shared_ptr<Node>;
using NodeVector = std::vector<NodePtr>;
// The entities above an entity, from the occurrence down to its direct
// owner. Ordered lexicographically by pointer value (a proper prefix first).
using Path = std::vector<QmStep*>;

// Statuses of BuildTree.
inline constexpr uint32_t kBuildTreeNoModel = 1;
inline constexpr uint32_t kBuildTreeNoRoot = 2;
inline constexpr uint32_t kBuildTreeTraversalFailed = 3;

// Detail level: 0 (or below) occurrences and representation items; 1 also
// the faces of B-rep models; 2 (or above) also the co-edges of faces.
class QM_KERNEL_API TreeLevel {
 public:
  TreeLevel() = default;
  TreeLevel(int8_t value) : m_iValue(value) {}  // NOLINT: a level is a plain byte
  TreeLevel(const TreeLevel&) = default;
  TreeLevel& operator=(const TreeLevel&) = default;
  TreeLevel& operator=(int8_t value) {
    m_iValue = value;
    return *this;
  }
  operator int8_t() const { return m_iValue; }  // NOLINT

  int8_t m_iValue = 0;
};

// What one traversal recorded for a path: the index of its cascaded
// attributes in the tree's table (none when the entity has none) and the
// placement made from its accumulated transformation (null for the
// identity). Equal placements are one coordinate system (the session's
// shared entity); the tree holds it counted as well, so a node's placement
// stays valid at least as long as the tree.
struct QM_KERNEL_API PathRecord {
  std::optional<uint32_t> m_oRecordIndex;
  QmCstPtr<QmCoordinateSystem> m_pCoordinateSystem;
};

// The type id of a face or co-edge and the indices the traversal counted
// for it (three for a face, four for a co-edge).
struct TopologyRecord {
  uint32_t m_uTypeId = 0;
  std::vector<uint32_t> m_aIndices;
};

class QM_KERNEL_API Tree : public QmMemoryManageableObject {
  QM_IDENTITY(zrvq_usability_model_Tree)

 public:
  using PathEntityKey = std::pair<Path, QmStep*>;

  // Empty maps, level 0, no root.
  Tree();
  // A copy could not keep its nodes' attribute records valid; trees are
  // rebuilt, never copied.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  // Releases every cached node, record and placement.
  ~Tree() override;

  // ---- nodes (made on the first request, then cached) ----------------------------
  // Null when the occurrence (or the item under that path) was not visited.
  NodePtr GetOccurrenceNode(QmProductOccurrence* occurrence);
  NodePtr GetItemNode(const Path& path, QmRepresentationItem* item);
  NodePtr GetTopologyNode(const Path& path, QmStep* entity);

  // ---- children (appended to out; null nodes are never appended) ------------------
  // The item nodes of the occurrence's part definition, under the one-element
  // path (the occurrence), then the nodes of its effective sons.
  void GetOccurrenceChildren(QmProductOccurrence* occurrence, NodeVector& out);
  // A set's items, a B-rep model's faces, otherwise nothing.
  void GetItemChildren(const Path& path, QmRepresentationItem* item, NodeVector& out);
  void GetSetChildren(const Path& path, QmSet* set, NodeVector& out);
  // Faces only above level 0 and never for a plane.
  void GetFaceNodes(const Path& path, QmBrepModel* model, NodeVector& out);
  // Co-edges of every loop in order, only above level 1.
  void GetCoEdgeNodes(const Path& path, QmFace* face, NodeVector& out);

  // ---- level ---------------------------------------------------------------------------
  TreeLevel GetLevel() const { return m_iLevel; }
  void SetLevel(TreeLevel level) { m_iLevel = level; }
  bool HasFaceLevel() const { return m_iLevel.m_iValue > 0; }
  bool HasCoEdgeLevel() const { return m_iLevel.m_iValue > 1; }

  QmProductOccurrence* GetRoot() const { return m_pRoot; }
  void SetRoot(QmProductOccurrence* root) { m_pRoot = root; }

  // ---- recording (the traversal that builds the tree) ---------------------------------
  // The index of the first equal record of the table, else of an appended
  // copy. Equal attribute sets share one record. Records never move, so
  // nodes may keep pointing at them while the table grows.
  uint32_t AddCascadedAttributes(const QmCascadedAttributes& record);
  const QmCascadedAttributes* GetCascadedAttributes(uint32_t index) const;
  uint32_t GetCascadedAttributesCount() const { return static_cast<uint32_t>(m_aCascadedAttributes.size()); }
  // An empty node entry for the occurrence (a cached node is dropped), its
  // entries in both occurrence indexes and its path record under the
  // one-element path. A null occurrence is ignored.
  void RecordOccurrence(QmProductOccurrence* occurrence, const PathRecord& record);
  // An empty node entry under (path, item) and the path record of the path
  // extended by the item. An empty path or a null item is ignored.
  void RecordItem(const Path& path, QmRepresentationItem* item, const PathRecord& record);
  // The same for a face or co-edge, with its topology record.
  void RecordTopology(const Path& path, QmStep* entity, const PathRecord& record, const TopologyRecord& topology);
  // The path record of a full path (the entity last), or null.
  const PathRecord* FindPathRecord(const Path& path) const;

  // Fields, in order.
  TreeLevel m_iLevel;
  QmProductOccurrence* m_pRoot = nullptr;
  std::map<QmPartDefinition*, std::vector<QmProductOccurrence*>> m_mapOccurrencesByPart;
  std::map<QmProductOccurrence*, std::vector<QmProductOccurrence*>> m_mapOccurrencesByPrototype;
  std::deque<QmCascadedAttributes> m_aCascadedAttributes;
  std::map<Path, PathRecord> m_mapPathRecords;
  std::map<Path, TopologyRecord> m_mapTopologyRecords;
  std::map<QmProductOccurrence*, NodePtr> m_mapOccurrenceNodes;
  std::map<PathEntityKey, NodePtr> m_mapItemNodes;
  std::map<PathEntityKey, NodePtr> m_mapTopologyNodes;

 private:
  void ApplyPathRecord(Node& node, const Path& fullPath) const;
};

// Builds a new tree for the model at the given level: 0, or 1 without a
// model, 2 when the traversal found no root occurrence (the model has no
// default occurrence), 3 when the traversal failed. The out tree is
// released first and stays null on every failure.
QM_KERNEL_API uint32_t BuildTree(QmModelFile* model, std::unique_ptr<Tree>& out, TreeLevel level);

}  // namespace zrvq::usability::model
