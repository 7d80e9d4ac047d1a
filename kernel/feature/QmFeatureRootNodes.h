#pragma once
// The root nodes of a typed feature tree (family 1): one node per entry of
// the CAD model's feature history. A node holds its CAD feature kind (a
// CADType atom under kind 2), the atoms that set it up (kind 3), its feature
// definitions (kind 4), its content (kind 6: whatever the reader files
// with AddContent), its sub-nodes (kind 7), linked items and the feature
// type number of its primitive. A node package groups nodes; a container
// is a root item of its own kind.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "feature/QmFeatureBasic.h"

namespace zrvq::feature::root {

class QM_KERNEL_API Node : public Basic {
  QM_TYPED_FEATURE(Node, 0x100010)
  // A kind-6 parameter.
  bool HasSubFeatures() const override;
  bool IsTreeNode() const override { return true; }
  // The sketch sets of the node's feature definitions, named after the
  // node (feature/QmFeatureSketchGeometry.cpp).
  std::vector<QmRepresentationItem*> BuildNodeSketchSets() const override;
  // The children of every kind-4 parameter array (a child that is no typed
  // node gives a null entry); a package: those of its nodes.
  virtual std::vector<Basic*> GetFeatureDefinitions() const;

  static Node* Create(uint32_t index);
  static Node* Create(int32_t cadType, uint32_t index);
  static Node* Create(QmFeature* child, uint32_t index);
  // Kind 58 ("MEMBER"), index 1, primitive type 1000440, the entity linked
  // with the control flag 1.
  static Node* CreateMember(QmPRCAllBase* entity);
  // Kind 32 ("INSTANCE"), the child under kind 4, primitive type 1000324.
  static Node* CreateInstance(QmFeature* child, uint32_t index);
  static Node* CreateInstance(uint32_t index);
  // Files the feature(s) under kind 6 (null entries passed over). 0.
  static int AddContent(QmFeature* node, QmFeature* feature);
  static int AddContent(QmFeature* node, const std::vector<QmFeature*>& features);
};

class QM_KERNEL_API NodePackage : public Node {
  QM_TYPED_FEATURE(NodePackage, 0x100030)
  std::vector<Basic*> GetFeatureDefinitions() const override;
  static NodePackage* Create(int32_t cadType, uint32_t index);
};

class QM_KERNEL_API Container : public Basic {
  QM_TYPED_FEATURE(Container, 0x100020)
  bool HasSubFeatures() const override { return true; }
  bool IsTreeNode() const override { return true; }
  static Container* Create(int32_t cadType, uint32_t index);
};

}  // namespace zrvq::feature::root

namespace zrvq::feature {
// Files a FeatureMode atom of the mode. 0.
QM_KERNEL_API int AddFeatureMode(QmFeature* feature, uint32_t mode);
// The node of a feature definition: the node (or package or container) of
// the CAD kind, the mode when not 0, the primitive type when not 0, then
// the definition (defaultCode's empty class of index 2 when null).
QM_KERNEL_API QmFeature* CreateDefinitionNode(QmFeature* node, int32_t cadType, uint32_t mode, int32_t primitiveType,
                                              QmFeature* definition, uint32_t defaultCode);
}  // namespace zrvq::feature
