// The boxes and cameras of an occurrence's views, and the linked items of
// the markups and views that refer to the occurrence.
#include <cmath>
#include <utility>
#include <vector>

#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorComputeBox.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmProductOccurrence.h"
#include "transformation/QmMatrix.h"
#include "view/QmView.h"

namespace {

// Two nulls match and a single null does not; otherwise the contents are compared, so two separate
// graphics objects with equal values match.
bool SameGraphics(const QmGraphics* a, const QmGraphics* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

// Every item of one view has a counterpart in the other with the same
// target, the same attached link and equal graphics; both have as many.
bool SameItems(const QmView& a, const QmView& b) {
  const QmCountedPtrArray<QmMarkupLinkedItem>& mine = a.GetViewLinkedItems();
  const QmCountedPtrArray<QmMarkupLinkedItem>& theirs = b.GetViewLinkedItems();
  // The search below only looks for this view's items in the other, so the counts are compared
  // first. Two views without linked items pass and compare equal.
  if (mine.GetCount() != theirs.GetCount()) return false;
  for (uint32_t i = 0; i < mine.GetCount(); ++i) {
    const QmMarkupLinkedItem* item = mine.GetAt(i);
    // A null slot makes the views differ even if the other view has one too; the caller then
    // computes the box afresh.
    if (item == nullptr) return false;
    bool found = false;
    for (uint32_t j = 0; j < theirs.GetCount() && !found; ++j) {
      const QmMarkupLinkedItem* other = theirs.GetAt(j);
      // Target and link are compared by address, graphics by value; the position in the array does
      // not matter.
      found = other != nullptr && other->GetEntity() == item->GetEntity() &&
              GetPointerAttribute10001(other) == GetPointerAttribute10001(item) &&
              SameGraphics(other->GetGraphics(), item->GetGraphics());
    }
    if (!found) return false;
  }
  return true;
}

// The box of the two corners carried through the matrix with the length
// of each axis divided out.
QmgBox CarriedBox(const QmgBox& box, const QmMatrix& matrix) {
  // The coefficients are read by columns: m[0..2], m[4..6] and m[8..10] are the axes, m[12..14]
  // the translation.
  double m[16];
  matrix.GetCoefficients(m);
  for (int axis = 0; axis < 3; ++axis) {
    double* c = m + 4 * axis;
    const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // An axis of length zero is left alone, which avoids a division by zero. An axis (0, 2, 0)
    // becomes (0, 1, 0); the translation keeps its value.
    if (length > 0.0)
      for (int k = 0; k < 3; ++k) c[k] /= length;
  }
  QmgBox out;
  // Minimum and maximum are rebuilt from the carried corners, since a rotation can swap their
  // order. A quarter turn about Z takes (0,0,0) and (2,1,0) to (0,0,0) and (-1,2,0), giving a box
  // from (-1,0,0) to (0,2,0).
  for (const QmgVector3d& p : {box.m_min, box.m_max}) {
    const QmgVector3d q(m[0] * p.m_dX + m[4] * p.m_dY + m[8] * p.m_dZ + m[12],
                        m[1] * p.m_dX + m[5] * p.m_dY + m[9] * p.m_dZ + m[13],
                        m[2] * p.m_dX + m[6] * p.m_dY + m[10] * p.m_dZ + m[14]);
    // The first corner starts the box as a single point and the second extends it; this relies on
    // a new box being invalid.
    if (out.IsValid())
      out.Extend(q);
    else
      out = QmgBox(q.m_dX, q.m_dY, q.m_dZ, q.m_dX, q.m_dY, q.m_dZ);
  }
  return out;
}

}  // namespace

QmgBox QmProductOccurrence::ComputeViewBox(QmView* view) {
  ZRVQVisitorContainer container;
  container.SetRoot(QmCstPtr<QmPRCAllBase>(view));
  container.AddVisitor(new ZRVQVisitorTransfo(&container));
  container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
  auto* box = new ZRVQVisitorComputeBox(&container, true);
  container.AddVisitor(box);
  // What was met before a refusal counts.
  Accept(container);
  // The box is returned by value, read while the container that was given the visitor is still in
  // scope.
  return *box->GetBox();
}

void QmProductOccurrence::FitViewCameras(bool orthographicOnly, bool reuseBoxes) {
  // Boxes computed during this call, kept with their views in final form; the view pointers are
  // borrowed from m_aViews.
  std::vector<std::pair<const QmView*, QmgBox>> made;
  for (uint32_t i = 0; i < m_aViews.GetCount(); ++i) {
    QmView* view = m_aViews.GetAt(i);
    // A null view breaks an invariant and throws, whereas a view without scene parameters or
    // camera is merely skipped.
    if (view == nullptr) ThrowStrongAssertFailed();
    QmSceneDisplayParameters* scene = view->GetSceneDisplayParameters();
    if (scene == nullptr || !scene->m_pCamera) continue;
    if (orthographicOnly && !scene->m_pCamera->m_bOrthographic) continue;
    bool reused = false;
    QmgBox box;
    // The first earlier view with matching items supplies its box, which saves a traversal.
    if (reuseBoxes)
      for (const auto& [other, otherBox] : made)
        if (SameItems(*view, *other)) {
          box = otherBox;
          reused = true;
          break;
        }
    if (!reused) {
      box = ComputeViewBox(view);
      // Only a valid box is carried by the occurrence's location. If the matrix cannot be obtained
      // (a status other than 0), the box stays as computed.
      if (QmExclusivePtr<QmTransformation3d>* location = FindLocation();
          location != nullptr && location->Get() != nullptr && box.IsValid()) {
        QmMatrix matrix;
        if (location->Get()->GetMatrix(matrix) == 0) box = CarriedBox(box, matrix);
      }
      // Stored after the location is applied, so a reused box must not be carried a second time.
      made.emplace_back(view, box);
    }
    const double corners[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                               box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
    // A perspective camera gets a perspective fit.
    FitCameraToBox(scene->m_pCamera, corners, true);
  }
}

uint32_t QmProductOccurrence::CollectReferencingLinkedItems(QmTArray<QmMarkupLinkedItem*>& items,
                                                            QmTArray<QmPRCAllBase*>& owners) {
  const QmArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(this);
  // An occurrence without a parent collects nothing, even if markups or views refer to it.
  if (m_pParent == nullptr || fathers == nullptr) return 0;
  for (uint32_t f = 0; f < fathers->GetCount(); ++f) {
    QmPRCAllBase* father = fathers->GetFather(f);
    const QmCountedPtrArray<QmMarkupLinkedItem>* linked = nullptr;
    if (auto* markup = dynamic_cast<QmMarkup*>(father))
      linked = &markup->m_aLinkedItems;
    else if (auto* view = dynamic_cast<QmView*>(father))
      linked = &view->GetViewLinkedItems();
    // Fathers that are neither markups nor views are passed over.
    if (linked == nullptr) continue;
    for (uint32_t i = 0; i < linked->GetCount(); ++i) {
      QmMarkupLinkedItem* item = linked->GetAt(i);
      // A father may also hold items for other occurrences, so each item is checked; those without
      // graphics are left out.
      if (item == nullptr || item->GetOccurrence() != this || item->GetGraphics() == nullptr) continue;
      // Both arrays grow together, so the owner of an item has the same index counted from where
      // this call began. Neither array is cleared first, and the pointers are plain ones.
      items.Append(item);
      owners.Append(father);
    }
  }
  return 0;
}
