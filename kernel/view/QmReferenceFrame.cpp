/*
 * Copies a frame of rows at three depths. The copy constructor shares the rows, and CloneShallow
 * stops there. Clone and DeepClone start from that copy and put fresh rows from CopyRow in place
 * of the shared ones. DeepClone also uses the registry, so that a frame reached twice yields one
 * copy.
 */
#include "view/QmReferenceFrame.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmHandOut.h"
#include "markup/QmDftRow.h"
#include "markup/QmDrwRow.h"

QM_CHECK_IDENTITY(QmReferenceFrame, QmAnnotationTreeElement);

QmReferenceFrame::QmReferenceFrame(const QmReferenceFrame& other)
    : QmAnnotationTreeElement(other), m_aRows(other.m_aRows) {}

QmReferenceFrame::~QmReferenceFrame() { m_aRows.Clear(); }

QmRow* QmReferenceFrame::CopyRow(const QmRow* row) {
  if (row == nullptr) return nullptr;
  // Compares exact type ids, so a row of another derived kind gives null instead of being cut down
  // to a base row.
  const uint32_t type = row->GetType();
  if (type == ::qm::ident::TypeOf<QmDrwRow::QmIdentityTag>()) return new QmDrwRow(*static_cast<const QmDrwRow*>(row));
  // A draft row's drawing row is its own too: Clone duplicates it.
  if (type == ::qm::ident::TypeOf<QmDftRow::QmIdentityTag>()) return static_cast<const QmDftRow*>(row)->Clone();
  if (type == ::qm::ident::TypeOf<QmRow::QmIdentityTag>()) return new QmRow(*row);
  return nullptr;
}

QmAnnotationEntity* QmReferenceFrame::Clone(const MarkupArray*, const MarkupArray*, const ViewArray*,
                                            const ViewArray*) const {
  // The counted pointer releases the unfinished copy if a null row ends the loop with a throw.
  QmCstPtr<QmReferenceFrame> copy(new QmReferenceFrame(*this));
  CopyLinkedItemsInto(*copy);
  for (uint32_t i = 0; i < copy->m_aRows.GetCount(); ++i) {
    QmRow* row = copy->m_aRows.GetAt(i);
    if (row == nullptr) ThrowStrongAssertFailed();
    // When CopyRow gives null, the copy goes on sharing the original's row.
    if (QmRow* fresh = CopyRow(row)) copy->m_aRows[i] = fresh;
  }
  return QmHandOut(copy);
}

QmAnnotationEntity* QmReferenceFrame::CloneShallow() const { return new QmReferenceFrame(*this); }

QmAnnotationEntity* QmReferenceFrame::DeepClone(QmCloneRegistry& registry) const {
  // Asked before anything is built; a missing record, or one of another type, gives null and a new
  // copy is made.
  if (auto* recorded = dynamic_cast<QmAnnotationEntity*>(registry.GetClone(this))) return recorded;
  QmCstPtr<QmReferenceFrame> copy(new QmReferenceFrame(*this));
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i) {
    const QmMarkupLinkedItem* item = m_aLinkedItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmMarkupLinkedItem> fresh(new QmMarkupLinkedItem(*item));
    copy->m_aLinkedItems.Append(fresh.Get());
    QmDeepCloner::AddClone(&registry, copy.Get(), fresh.Get());
  }
  // The drawing and draft rows are the frame's own: the copy gets copies of
  // them. A plain row carries nothing to copy and stays shared.
  for (uint32_t i = 0; i < copy->m_aRows.GetCount(); ++i) {
    const QmRow* row = copy->m_aRows.GetAt(i);
    if (row == nullptr) ThrowStrongAssertFailed();
    // Tested before CopyRow, which would duplicate a plain row as it does for Clone.
    if (row->GetType() == ::qm::ident::TypeOf<QmRow::QmIdentityTag>()) continue;
    if (QmRow* fresh = CopyRow(row)) copy->m_aRows[i] = fresh;
  }
  // Recorded once the rows are in place, so later calls with this registry get the finished copy.
  QmDeepCloner::SetClone(&registry, this, copy.Get());
  return QmHandOut(copy);
}
