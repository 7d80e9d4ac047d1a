#pragma once
// QmReferenceFrame: a reference frame of the annotation tree: the rows of
// its datums (in practice drawing rows), held by counted references, and
// the linked items of a tree element. Type id 1000711, PRC type 506.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmRow.h"
#include "view/QmAnnotationTreeElement.h"

class QM_KERNEL_API QmReferenceFrame : public QmAnnotationTreeElement {
  QM_IDENTITY(QmReferenceFrame)

 public:
  // No row, no linked item.
  QmReferenceFrame() = default;
  // The QmStep part copied; no linked item; the rows shared.
  QmReferenceFrame(const QmReferenceFrame& other);
  QmReferenceFrame& operator=(const QmReferenceFrame&) = delete;
  // Releases the rows, then the linked items.
  ~QmReferenceFrame() override;

  bool IsReferenceFrame() const override { return true; }

  // The copy constructor, a new copy of each linked item, and each row
  // replaced by its own copy (a row of a kind without a copy stays shared).
  QmAnnotationEntity* Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                            const ViewArray* oldViews, const ViewArray* newViews) const override;
  // The copy constructor.
  QmAnnotationEntity* CloneShallow() const override;
  // The copy constructor; a new copy of each linked item, registered with
  // the registry against the copy for redirection; each drawing or draft
  // row replaced by its own copy (CopyRow), a plain row shared. Recorded
  // as this frame's clone; a frame already copied in the registry gives
  // its recorded clone.
  QmAnnotationEntity* DeepClone(QmCloneRegistry& registry) const override;

  // A copy of the row for the kinds that have one (the row, the drawing
  // row, the draft row, sharing their parts); null for other kinds.
  static QmRow* CopyRow(const QmRow* row);

  QmCountedPtrArray<QmRow> m_aRows;
};
