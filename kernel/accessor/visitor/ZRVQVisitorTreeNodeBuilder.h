#pragma once
// ZRVQVisitorTreeNodeBuilder ("TreeNodeBuilder"): fills a usability tree
// during one walk of a model file. Below the model's default occurrence it
// records every occurrence (with the occurrences that share its part
// definition or its referenced occurrence), and every representation item,
// set, face and co-edge under its path (the occurrence, then the items,
// sets, B-rep models and faces entered below it), with the cascaded style
// from the "CascadedAttribute" sibling, the placement from the
// "Transformation" sibling (a shared coordinate system, none for the
// identity) and, for faces and co-edges, their connex, shell, face and loop
// numbers among their siblings. Building the builder with a container turns
// on the container's revisit option, so that a shared part is recorded
// under each of its occurrences.
#include <cstdint>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "model/QmUsabilityTree.h"

class QmCoordinateSystem;
class QmTransformation3d;

namespace zrvq::usability::model {

class QM_KERNEL_API ZRVQVisitorTreeNodeBuilder : public ZRVQVisitor {
 public:
  ZRVQVisitorTreeNodeBuilder(Tree** treeData, ZRVQVisitorContainer* parent);
  ~ZRVQVisitorTreeNodeBuilder() override;

  uint32_t EnterModelFile(QmCstPtr<QmModelFile> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
  uint32_t LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
  uint32_t EnterPartDefinition(QmCstPtr<QmPartDefinition> handle) override;
  uint32_t LeavePartDefinition(QmCstPtr<QmPartDefinition> handle) override;
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t LeaveRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t EnterSet(QmCstPtr<QmSet> handle) override;
  uint32_t LeaveSet(QmCstPtr<QmSet> handle) override;
  uint32_t EnterBrepModel(QmCstPtr<QmBrepModel> handle) override;
  uint32_t LeaveBrepModel(QmCstPtr<QmBrepModel> handle) override;
  uint32_t EnterBrepData(QmCstPtr<QmBrepData> handle) override;
  uint32_t EnterConnex(QmCstPtr<QmConnex> handle) override;
  uint32_t LeaveConnex(QmCstPtr<QmConnex> handle) override;
  uint32_t EnterShell(QmCstPtr<QmShell> handle) override;
  uint32_t LeaveShell(QmCstPtr<QmShell> handle) override;
  uint32_t EnterFace(QmCstPtr<QmFace> handle) override;
  uint32_t LeaveFace(QmCstPtr<QmFace> handle) override;
  uint32_t EnterLoop(QmCstPtr<QmLoop> handle) override;
  uint32_t LeaveLoop(QmCstPtr<QmLoop> handle) override;
  uint32_t EnterCoEdge(QmCstPtr<QmCoEdge> handle) override;
  uint32_t LeaveCoEdge(QmCstPtr<QmCoEdge> handle) override;

  // The style record of the current entity in the tree's table; none when
  // the entity carries no graphics and inherits the default state, or
  // without a colours sibling.
  std::optional<uint32_t> GetCurrentStyleIndex(const QmStep& entity) const;
  // The shared coordinate system of the current global transformation;
  // null for the identity or without a transformation sibling.
  QmCoordinateSystem* GetCurrentCoordinateSystem() const;
  // The session's shared coordinate system equal (within 1e-12) to the
  // transformation; null for null or the identity.
  static QmCoordinateSystem* GetSharedCoordinateSystem(const QmCstPtr<QmTransformation3d>& transformation);

  const Path& GetPath() const { return m_vPath; }

 private:
  Tree* TreeData() const { return m_ppTreeData != nullptr ? *m_ppTreeData : nullptr; }
  void RegisterOccurrence(QmProductOccurrence& occurrence);
  PathRecord MakeRecord(const QmStep& entity) const;
  uint32_t EnterItem(QmRepresentationItem& item);
  uint32_t LeaveNode();

  Tree** m_ppTreeData = nullptr;
  bool m_bInsideRoot = false;
  Path m_vPath;
  // Numbers among siblings of the connex, shell, face and loop being
  // walked, and the next number of each level.
  uint32_t m_uiConnex = 0xFFFFFFFFu, m_uiShell = 0xFFFFFFFFu, m_uiFace = 0xFFFFFFFFu, m_uiLoop = 0xFFFFFFFFu;
  uint32_t m_uiNextConnex = 0, m_uiNextShell = 0, m_uiNextFace = 0, m_uiNextLoop = 0;
  QmCstPtr<QmProductOccurrence> m_pCurrentOccurrence;
};

// The usability tree's walk through the visitors: a container (B-rep
// topology visited above level 0) with the transformation, colours and
// materials and tree-node builder visitors, accepted by the model file.
// 0, or the walk's error.
QM_KERNEL_API uint32_t AcceptModelIntoTree(QmModelFile& model, Tree& tree, TreeLevel level);

}  // namespace zrvq::usability::model
