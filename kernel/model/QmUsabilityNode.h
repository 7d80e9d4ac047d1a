#pragma once
// A node of the usability tree (type id 1000906): a product occurrence, a
// representation item, a face or a co-edge, with the path that reached it
// and what the tree's traversal recorded for that path (attributes,
// placement, topological indices). Nodes are held by std::shared_ptr
// (atomic counts) and made by the tree, which caches them.
#include <cstdint>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "model/QmUsabilityTree.h"

class QmCascadedAttributes;
class QmCategory1LineStyle;
class QmCoordinateSystem;
class QmTransformation3d;

namespace zrvq::usability::model {

class QM_KERNEL_API Node : public QmMemoryManageableObject {
  QM_IDENTITY(zrvq_usability_model_Node)

 public:
  // Copies the path; the other members empty or null.
  Node(QmStep* entity, const Path& path);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() override;

  // The nodes below this one in the tree (see Tree's children queries).
  virtual NodeVector GetChildren(Tree& tree);
  // The node above: an occurrence's parent occurrence, an item's owner
  // (occurrence or set); null for faces, co-edges and roots.
  virtual NodePtr GetFather(Tree& tree);

  QmStep* GetEntity() const { return m_pEntity; }
  const Path& GetPath() const { return m_aPath; }
  QmCoordinateSystem* GetCoordinateSystem() const { return m_pCoordinateSystem; }
  // The transformation of the placement, null without one.
  QmTransformation3d* GetTransformation() const;
  // The occurrence itself, or for a representation item the first entity of
  // its path when that is an occurrence; otherwise null.
  QmProductOccurrence* GetOccurrence() const;
  // An occurrence's effective location; for a plain representation item
  // (exactly type 1000050) the transformation of its own coordinate system;
  // otherwise null.
  QmTransformation3d* GetLocation() const;
  // The name in UTF-8: an occurrence's effective name, another entity's own
  // name; empty without an entity.
  std::string GetName() const;
  // persistentId and cadId become 0xFFFFFFFF and text empty first; then the
  // CAD identifiers of the entity's graphics when it has some. True when
  // the entity has graphics (false without an entity).
  bool GetCadIdentification(uint32_t& persistentId, uint32_t& cadId, std::string& text) const;
  // The line style of the node's cascaded record, null without a record.
  const QmCategory1LineStyle* GetLineStyle() const;
  // True without a record; else shown and not removed.
  bool IsVisible() const;
  const QmCascadedAttributes* GetCascadedAttributes() const { return m_pCascadedAttributes; }

  uint32_t GetTopologyTypeId() const { return m_uTopologyTypeId; }
  const std::vector<uint32_t>& GetTopologyIndices() const { return m_aTopologyIndices; }

  // Points to the tree's record at index when it is below the table's size;
  // otherwise nothing changes.
  void SetCascadedAttributes(const Tree& tree, uint32_t index);
  void SetCoordinateSystem(QmCoordinateSystem* placement) { m_pCoordinateSystem = placement; }
  void SetTopologyIndices(uint32_t typeId, const std::vector<uint32_t>& indices);

  // Fields, in order.
  Path m_aPath;
  uint32_t m_uTopologyTypeId = 0;
  std::vector<uint32_t> m_aTopologyIndices;
  QmStep* m_pEntity = nullptr;
  const QmCascadedAttributes* m_pCascadedAttributes = nullptr;
  QmCoordinateSystem* m_pCoordinateSystem = nullptr;
};

}  // namespace zrvq::usability::model
