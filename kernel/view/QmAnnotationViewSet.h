#pragma once
// QmAnnotationViewSet: an annotation set that belongs to a view. Type id
// 1000703, PRC type 505.
//
// A view set attached through SetView is one of that view's annotations
// (held counted by the view), once. The shallow copy, and a deep copy
// whose view has no recorded clone, keep the source's view pointer
// without joining that view's annotations. Every set that points to a
// view is known to it, so that the view's destruction clears their
// pointers: no copy is left pointing to a view that is gone.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmAnnotationSet.h"

class QmView;

class QM_KERNEL_API QmAnnotationViewSet : public QmAnnotationSet {
  QM_IDENTITY(QmAnnotationViewSet)

 public:
  // The QmAnnotationSet defaults, in no view.
  QmAnnotationViewSet() = default;
  // The QmAnnotationSet copy (children shared), in no view.
  QmAnnotationViewSet(const QmAnnotationViewSet& other) : QmAnnotationSet(other) {}
  QmAnnotationViewSet& operator=(const QmAnnotationViewSet&) = delete;
  // Leaves the list of the sets known to the view it points to.
  ~QmAnnotationViewSet() override;

  bool IsAnnotationViewSet() const override { return true; }

  QmView* GetView() const { return m_pView; }
  // Nothing when the view is already the set's. Otherwise the set leaves
  // the annotations of its former view, takes the new one and, when it is
  // not null, joins its annotations (once). A set that nobody but its
  // former view counts goes with that view's reference when the new view
  // is null.
  void SetView(QmView* view);

  // As for a set; then the copy's view is the view found at the same
  // index of newViews when both view arrays are given with the same count
  // and the source's view is in oldViews, otherwise a new copy of the
  // source's view (QmView copy constructor); either through SetView.
  QmAnnotationEntity* Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                            const ViewArray* oldViews, const ViewArray* newViews) const override;
  // As for a set; the copy keeps the source's view pointer without joining
  // its annotations.
  QmAnnotationEntity* CloneShallow() const override;
  // As for a set; then the copy joins the recorded clone of the source's
  // view, or, without one, keeps the source's view pointer without joining
  // its annotations.
  QmAnnotationEntity* DeepClone(QmCloneRegistry& registry) const override;

  // The view the set belongs to (not owned); null: none. Cleared when that
  // view is destroyed.
  QmView* m_pView = nullptr;

 private:
  friend class QmView;
  // The view pointer becomes view, and the set is known to view (and no
  // longer to the view it was known to).
  void PointAt(QmView* view);

  // The view that knows this set, whatever m_pView was later given.
  QmView* m_pWatchedView = nullptr;
};
