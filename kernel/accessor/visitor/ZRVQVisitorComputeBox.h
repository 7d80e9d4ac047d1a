#pragma once
// ZRVQVisitorComputeBox: the axis-aligned box, in the global frame, of the
// visible geometry under a walk's root: B-rep models (planes excepted),
// curves, poly B-rep models when asked, and the tessellations of shown
// annotation items. Visibility comes from the "CascadedAttribute" sibling,
// the placement from the "Transformation" sibling: each item's own box is
// placed by its eight corners, so a turned item gives a box larger than
// its exact extent. Named "Tree" (a tree visitor that registers nothing).
#include <cstdint>

#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"

class QM_KERNEL_API ZRVQVisitorComputeBox : public ZRVQTreeVisitor {
 public:
  // No container, poly B-rep models left out.
  ZRVQVisitorComputeBox();
  ZRVQVisitorComputeBox(ZRVQVisitorContainer* parent, bool withPolyBrep);
  ~ZRVQVisitorComputeBox() override;

  // Neither views nor occurrences are recorded in the node map.
  uint32_t EnterView(QmCstPtr<QmView> handle) override;
  uint32_t EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) override;
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;

  // The box becomes empty again; 0.
  virtual uint32_t ResetBox();
  // Adds a box given in the current entity's frame: merged as it is under
  // the identity (0xFFFFFFFF when the result is still empty), else its
  // eight corners placed. 0xFFFFFFFF without a transformation sibling.
  uint32_t AddTransformedBox(QmgBox box);

  const QmgBox* GetBox() const { return &m_sBox; }

 private:
  QmgBox m_sBox;
  QmCstPtr<QmProductOccurrence> m_pCurrentOccurrence;
  bool m_bWithPolyBrep = false;
};

// Extends the box to the point; without extend (or on an empty box) the box
// becomes the point.
QM_KERNEL_API void AddPointToBox(QmgBox& box, const QmgVector3d& point, bool extend);
