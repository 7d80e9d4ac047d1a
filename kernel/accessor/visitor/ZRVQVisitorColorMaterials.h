#pragma once
// ZRVQVisitorColorMaterials ("CascadedAttribute"): the graphics state that
// the entity being visited inherits from the product tree (shown, removed,
// layer, line style with colour or material, transparency, line pattern),
// cascaded by the graphics behaviour bits. Every graphics-carrying entity
// (occurrence, part definition, representation item, set, annotation set,
// markup) pushes the state computed from the top state and its own
// graphics; its leave pops it. The first push also pushes the default root
// state, which stays until the visitor is destroyed. A walk starts at the
// root state: entering a model file, or an occurrence without traversal
// parent after a walk that was stopped, drops the states above it.
#include <cstdint>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmCascadedAttributes;
class QmStep;

class QM_KERNEL_API ZRVQVisitorColorMaterials : public ZRVQVisitor {
 public:
  // No container, empty name.
  ZRVQVisitorColorMaterials();
  explicit ZRVQVisitorColorMaterials(ZRVQVisitorContainer* parent);
  ~ZRVQVisitorColorMaterials() override;

  // A face record of the current item's 3D tessellation with one style and
  // no colour per vertex pushes (leaves pop) the state of that face: its
  // style and behaviour, or the graphics that an occurrence's reference
  // gives to that face of the item.
  uint32_t EnterFaceTessData(QmFaceTessData* record) override;
  uint32_t LeaveFaceTessData(QmFaceTessData* record) override;
  uint32_t EnterModelFile(QmCstPtr<QmModelFile> handle) override;
  uint32_t EnterView(QmCstPtr<QmView> handle) override;
  uint32_t LeaveView(QmCstPtr<QmView> handle) override;
  uint32_t EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) override;
  uint32_t LeaveAnnotationItem(QmCstPtr<QmAnnotationItem> handle) override;
  uint32_t EnterAnnotationTolSet(QmCstPtr<QmAnnotationTolSet> handle) override;
  uint32_t LeaveAnnotationTolSet(QmCstPtr<QmAnnotationTolSet> handle) override;
  uint32_t EnterAnnotationViewSet(QmCstPtr<QmAnnotationViewSet> handle) override;
  uint32_t LeaveAnnotationViewSet(QmCstPtr<QmAnnotationViewSet> handle) override;
  uint32_t EnterAnnotationSet(QmCstPtr<QmAnnotationSet> handle) override;
  uint32_t LeaveAnnotationSet(QmCstPtr<QmAnnotationSet> handle) override;
  uint32_t EnterMarkup(QmCstPtr<QmMarkup> handle) override;
  uint32_t LeaveMarkup(QmCstPtr<QmMarkup> handle) override;
  uint32_t EnterSet(QmCstPtr<QmSet> handle) override;
  uint32_t LeaveSet(QmCstPtr<QmSet> handle) override;
  uint32_t EnterPartDefinition(QmCstPtr<QmPartDefinition> handle) override;
  uint32_t LeavePartDefinition(QmCstPtr<QmPartDefinition> handle) override;
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t LeaveRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
  uint32_t LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;

  // Pushes the state of the entity (null: the top state's graphics-free
  // child); 0.
  virtual uint32_t PushAttributes(const QmStep* entity);
  // Deletes the top state; 0.
  virtual uint32_t PopAttributes();
  // Called with every state pushed for a representation item; 0 here.
  virtual uint32_t OnAttributesPushed(QmCascadedAttributes& state);

  // The state that applies to the current entity: the top state with the
  // graphics of the active linked item of the root view, else of the
  // outermost active entity reference, merged over it. Inside an annotation
  // item of a walk with a root, only the show flag is set: shown exactly
  // when the walk started at the view that holds it. 0xFFFFFFFF when
  // nothing was pushed yet.
  uint32_t GetCurrentAttributes(QmCascadedAttributes& out) const;
  // The top state (kept by the visitor), or null.
  QmCascadedAttributes* GetTopAttributes() const;
  uint32_t GetDepth() const { return static_cast<uint32_t>(m_vAttributes.size()); }

 private:
  uint32_t EnterGraphicsEntity(const QmStep* entity) { return PushAttributes(entity); }
  // Back to the root state, outside every entity.
  void DropWalkState();
  uint32_t LeaveGraphicsEntity() { return PopAttributes(); }

  std::vector<QmCascadedAttributes*> m_vAttributes;
  QmCstPtr<QmRepresentationItem> m_pCurrentItem;
  bool m_bViewIsRoot = false;
  bool m_bInAnnotationItem = false;
  // Occurrences entered and not yet left.
  uint32_t m_uiOpenOccurrences = 0;
};
