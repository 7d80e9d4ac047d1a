/*
 * Builds the nodes of a feature tree and reads their definitions back. The creators file children
 * under parameter kinds, and the readers find them again by the same kinds, so both sides must
 * agree on them. CreateDefinitionNode is the common path that turns a feature definition into a
 * finished node. A package gathers the definitions of its nodes by recursion, which a depth limit
 * and a walk record keep finite.
 */
#include "feature/QmFeatureRootNodes.h"

#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureWalk.h"

namespace zrvq::feature {

int AddFeatureMode(QmFeature* feature, uint32_t mode) {
  AddChild(feature, data::FeatureMode::Create(static_cast<int32_t>(mode)));
  return 0;
}

// Returns the node it was given, so callers can pass a fresh one. For example, Extrude::CreateNode
// with a null extrude files CAD kind 9, skips the mode, sets 1000372 and adds an empty Extrude as
// the definition.
QmFeature* CreateDefinitionNode(QmFeature* node, int32_t cadType, uint32_t mode, int32_t primitiveType,
                                QmFeature* definition, uint32_t defaultCode) {
  AddChild(node, data::CADType::Create(cadType));
  if (mode != 0) AddFeatureMode(node, mode);
  if (primitiveType != 0) node->SetPrimitiveFeatureType(primitiveType);
  if (definition == nullptr && defaultCode != 0) {
    definition = CreateFromTypeCode(defaultCode);
    SetIndex(definition, kIndexPlaceholder);
  }
  AddChild(node, definition);
  return node;
}

}  // namespace zrvq::feature

namespace zrvq::feature::root {

namespace {

// The kind alone is not enough for the cast: a parameter of the right kind that is no array is
// passed over. Parameter order is kept.
std::vector<QmFeatureParameterArray*> ArraysOfKind(const QmFeature& node, uint32_t kind) {
  std::vector<QmFeatureParameterArray*> out;
  for (const QmCstPtr<QmFeatureParameter>& p : node.m_apParameters)
    if (p.Get() != nullptr && p->m_uiValue == kind && p->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeatureParameterArray>()))
      out.push_back(static_cast<QmFeatureParameterArray*>(p.Get()));
  return out;
}

}  // namespace

bool Node::HasSubFeatures() const {
  for (const QmCstPtr<QmFeatureParameter>& p : m_apParameters)
    if (p.Get() != nullptr && p->m_uiValue == kKindContent) return true;
  return false;
}

std::vector<Basic*> Node::GetFeatureDefinitions() const {
  std::vector<Basic*> out;
  for (QmFeatureParameterArray* array : ArraysOfKind(*this, kKindFeatureDefinition))
    for (uint32_t i = 0; i < array->m_apEntities.GetCount(); ++i) {
      QmStep* child = array->m_apEntities.GetAt(i);
      // A foreign child still takes its place in the list as null, so callers must test each
      // entry.
      out.push_back(child != nullptr && child->IsKindOf(qm::ident::TypeOf<qm::ident::zrvq_feature_Basic>())
                        ? static_cast<Basic*>(child)
                        : nullptr);
    }
  return out;
}

// A nested package is itself a Node, so the virtual call below comes back here for it; a Container
// is not and is skipped.
std::vector<Basic*> NodePackage::GetFeatureDefinitions() const {
  std::vector<Basic*> out;
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return out;
  // A package held twice gives its definitions once; one that holds itself
  // gives nothing more.
  QmFeatureWalk walk(QmFeatureWalkKind::kDefinitions);
  if (walk.Enter(this) != QmFeatureWalk::Met::kNew) return out;
  for (QmFeatureParameterArray* array : ArraysOfKind(*this, kKindNode))
    for (QmFeature* child : array->GetFeatures()) {
      const auto* node = dynamic_cast<const Node*>(child);
      if (node == nullptr) continue;
      std::vector<Basic*> some = node->GetFeatureDefinitions();
      out.insert(out.end(), some.begin(), some.end());
    }
  // Reached only after Enter answered kNew; the early returns above have nothing to leave.
  walk.Leave(this, 0);
  return out;
}

Node* Node::Create(uint32_t index) { return new Node(index); }
Node* Node::Create(int32_t cadType, uint32_t index) {
  auto* node = new Node(index);
  AddChild(node, data::CADType::Create(cadType));
  return node;
}
Node* Node::Create(QmFeature* child, uint32_t index) {
  auto* node = new Node(index);
  AddChild(node, child);
  return node;
}

Node* Node::CreateMember(QmPRCAllBase* entity) {
  Node* node = Create(58, 1);
  node->SetPrimitiveFeatureType(1000440);
  const uint32_t flags = 1;
  if (entity != nullptr) node->AddLinkedItemFor(entity, &flags, nullptr);
  return node;
}

Node* Node::CreateInstance(QmFeature* child, uint32_t index) {
  Node* node = Create(32, index);
  // The kind is given outright, so the child lands where GetFeatureDefinitions looks, whatever its
  // type.
  AddToParameterArray(node, child, kKindFeatureDefinition);
  node->SetPrimitiveFeatureType(1000324);
  return node;
}
Node* Node::CreateInstance(uint32_t index) { return CreateInstance(nullptr, index); }

int Node::AddContent(QmFeature* node, QmFeature* feature) {
  // A null feature files nothing, so it cannot by itself make HasSubFeatures true.
  if (node != nullptr && feature != nullptr) AddToParameterArray(node, feature, kKindContent);
  return 0;
}

int Node::AddContent(QmFeature* node, const std::vector<QmFeature*>& features) {
  for (QmFeature* feature : features) AddContent(node, feature);
  return 0;
}

NodePackage* NodePackage::Create(int32_t cadType, uint32_t index) {
  auto* node = new NodePackage(index);
  AddChild(node, data::CADType::Create(cadType));
  return node;
}

Container* Container::Create(int32_t cadType, uint32_t index) {
  auto* node = new Container(index);
  AddChild(node, data::CADType::Create(cadType));
  return node;
}

}  // namespace zrvq::feature::root
