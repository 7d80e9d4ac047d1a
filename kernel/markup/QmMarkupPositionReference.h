#pragma once
// QmMarkupPositionReference: a position given by an entity and an index
// into it, with an offset. Type id 1000753.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPosition.h"

class QmStep;
class QmMarkup;
class QmgSurface;

class QM_KERNEL_API QmMarkupPositionReference : public QmMarkupPosition {
  QM_IDENTITY(QmMarkupPositionReference)

 public:
  // No entity, index -1, offset (0, 0, 0).
  QmMarkupPositionReference() = default;
  QmMarkupPositionReference(const QmMarkupPositionReference&) = default;
  ~QmMarkupPositionReference() override;

  // The same content and linked item (shared), with a copy of the
  // additional data. A markup copy moves the item to its own copy.
  QmMarkupPosition* Clone() const override { return new QmMarkupPositionReference(*this); }

  // The markup the linked item refers to; null without one.
  QmMarkup* GetReferencedMarkup() const;
  bool RefersToTessellatedMarkup() const;
  // The referenced markup's position's surface and offset.
  QmgSurface* GetSurface() const override;
  double GetOffset() const override;
  // The position's point mapped onto the surface, worked out once and
  // kept; null without surface or point.
  const double* GetUV() const override;
  // The offset (x, y) in the plane added to the anchor point.
  const double* GetAnchorOffset() const { return m_adReferenceValues; }
  // The point at the anchor (m_iIndex) of the referenced markup's frame,
  // or of the frame its drawing's box gives a dimension, a GD&T or a
  // datum markup; the referenced markup's own point for other markups or
  // without surface. 0xFFFFFFFF without a referenced markup, for an anchor
  // without point of its own, or when references lead back to a position
  // being worked out (or nest deeper than kMaxReferenceDepth).
  uint32_t ComputePoint3d(QmgVector3d& point) const override;
  static constexpr int kMaxReferenceDepth = 64;

  QmStep* m_pEntity = nullptr;
  // The markup's linked item the position is given by, may be null.
  QmCstPtr<QmMarkupLinkedItem> m_pLinkedItem;
  // The anchor code of the referenced markup's frame (-1: none).
  int32_t m_iIndex = -1;
  double m_adOffset[3] = {0.0, 0.0, 0.0};
  // The offset (x, y) added to the anchor point.
  double m_adReferenceValues[2] = {0.0, 0.0};
  // The (u, v) GetUV worked out, when it has.
  mutable bool m_bHasUV = false;
  mutable double m_adUV[2] = {0.0, 0.0};
};
