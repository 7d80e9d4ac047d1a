/*
 * Answers queries on one tree node by testing the type of its entity and then asking the entity,
 * the tree or the recorded data. Parents and children are not stored: GetChildren and GetFather
 * rebuild the needed path and look the nodes up in the tree passed in, which must be the tree that
 * recorded them. The path stops at the entity's owner and does not contain the entity. The entity,
 * record and coordinate system are plain pointers that the node does not keep alive.
 */
#include "model/QmUsabilityNode.h"

#include <utility>

#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "product/QmProductOccurrence.h"
#include "qmos/Text.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "topology/QmFace.h"
#include "transformation/QmTransformation3d.h"

namespace zrvq::usability::model {

namespace {

constexpr uint32_t kTypeOccurrence = 1000901;
constexpr uint32_t kKindRepresentationItem = 1000050;
constexpr uint32_t kKindSet = 1000067;
constexpr uint32_t kKindFace = 1000009;

// Compares the exact type, not the kind, and accepts null, so callers can test a path entry
// directly before casting it.
bool IsOccurrence(const QmStep* entity) { return entity != nullptr && entity->GetType() == kTypeOccurrence; }

}  // namespace

Node::Node(QmStep* entity, const Path& path) : m_aPath(path), m_pEntity(entity) {}

Node::~Node() = default;

NodeVector Node::GetChildren(Tree& tree) {
  NodeVector children;
  if (m_pEntity == nullptr) return children;
  if (m_pEntity->GetType() == kTypeOccurrence) {
    tree.GetOccurrenceChildren(static_cast<QmProductOccurrence*>(m_pEntity), children);
  } else if (m_pEntity->IsKindOf(kKindRepresentationItem)) {
    // The path is passed without this entity; the tree's child queries append it themselves before
    // looking the children up.
    tree.GetItemChildren(m_aPath, static_cast<QmRepresentationItem*>(m_pEntity), children);
  } else if (m_pEntity->IsKindOf(kKindFace)) {
    tree.GetCoEdgeNodes(m_aPath, static_cast<QmFace*>(m_pEntity), children);
  }
  return children;
}

NodePtr Node::GetFather(Tree& tree) {
  if (m_pEntity == nullptr) return nullptr;
  if (m_pEntity->GetType() == kTypeOccurrence) {
    QmProductOccurrence* parent = static_cast<QmProductOccurrence*>(m_pEntity)->GetParent();
    return parent == nullptr ? nullptr : tree.GetOccurrenceNode(parent);
  }
  // Faces and co-edges also have a path but are not representation items, so they fall through to
  // the null at the end.
  if (m_pEntity->IsKindOf(kKindRepresentationItem) && !m_aPath.empty()) {
    QmStep* owner = m_aPath.back();
    if (IsOccurrence(owner)) return tree.GetOccurrenceNode(static_cast<QmProductOccurrence*>(owner));
    if (owner != nullptr && owner->IsKindOf(kKindSet)) {
      // The owning set's own path is this path without its last entry: for an item under
      // {occurrence, set}, the father is looked up as the set under {occurrence}.
      Path above(m_aPath.begin(), m_aPath.end() - 1);
      return tree.GetItemNode(above, static_cast<QmRepresentationItem*>(owner));
    }
  }
  return nullptr;
}

QmTransformation3d* Node::GetTransformation() const {
  return m_pCoordinateSystem == nullptr ? nullptr : m_pCoordinateSystem->GetTransformation().Get();
}

QmProductOccurrence* Node::GetOccurrence() const {
  if (m_pEntity == nullptr) return nullptr;
  if (IsOccurrence(m_pEntity)) return static_cast<QmProductOccurrence*>(m_pEntity);
  // The front of the path is used because sets may lie between: an item under {occurrence, set,
  // set} still yields the occurrence.
  if (m_pEntity->IsKindOf(kKindRepresentationItem) && !m_aPath.empty() && IsOccurrence(m_aPath.front())) {
    return static_cast<QmProductOccurrence*>(m_aPath.front());
  }
  return nullptr;
}

QmTransformation3d* Node::GetLocation() const {
  if (m_pEntity == nullptr) return nullptr;
  if (IsOccurrence(m_pEntity)) {
    // FindLocation yields the address of the holder, so both a missing holder and an empty one
    // have to end as null.
    QmExclusivePtr<QmTransformation3d>* location = static_cast<QmProductOccurrence*>(m_pEntity)->FindLocation();
    return location == nullptr ? nullptr : location->Get();
  }
  // An exact type test, unlike the IsKindOf tests elsewhere: an item of a derived type, such as a
  // set, gets null here.
  if (m_pEntity->GetType() == kKindRepresentationItem) {
    const QmCoordinateSystem* cs = static_cast<QmRepresentationItem*>(m_pEntity)->GetCoordinateSystem();
    return cs == nullptr ? nullptr : cs->GetTransformation().Get();
  }
  return nullptr;
}

std::string Node::GetName() const {
  if (m_pEntity == nullptr) return std::string();
  const char16_t* name = IsOccurrence(m_pEntity) ? static_cast<QmProductOccurrence*>(m_pEntity)->FindName()
                                                 : m_pEntity->GetName();
  if (name == nullptr) return std::string();
  return qmos::Utf16ToUtf8(std::u16string_view(name));
}

bool Node::GetCadIdentification(uint32_t& persistentId, uint32_t& cadId, std::string& text) const {
  persistentId = 0xFFFFFFFFu;
  cadId = 0xFFFFFFFFu;
  text.clear();
  if (m_pEntity == nullptr) return false;
  const QmGraphics* graphics = m_pEntity->GetGraphics();
  if (graphics == nullptr) return false;
  persistentId = graphics->m_uiCADPersistentIdentifier;
  cadId = graphics->m_uiCADIdentifier;
  return true;
}

const QmCategory1LineStyle* Node::GetLineStyle() const {
  return m_pCascadedAttributes == nullptr ? nullptr : &m_pCascadedAttributes->m_oLineStyle;
}

bool Node::IsVisible() const {
  // A node whose path had no attributes recorded counts as visible.
  if (m_pCascadedAttributes == nullptr) return true;
  return m_pCascadedAttributes->m_bShow && !m_pCascadedAttributes->m_bRemoved;
}

void Node::SetCascadedAttributes(const Tree& tree, uint32_t index) {
  // Keeps the address of the tree's own record, so the node must not read it after the tree is
  // gone. An index out of range leaves the earlier record in place.
  if (const QmCascadedAttributes* record = tree.GetCascadedAttributes(index)) m_pCascadedAttributes = record;
}

void Node::SetTopologyIndices(uint32_t typeId, const std::vector<uint32_t>& indices) {
  m_uTopologyTypeId = typeId;
  std::vector<uint32_t> copy = indices;
  m_aTopologyIndices = std::move(copy);
}

}  // namespace zrvq::usability::model

QM_CHECK_IDENTITY(zrvq::usability::model::Node, QmMemoryManageableObject);
