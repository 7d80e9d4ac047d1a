#pragma once
// QmView: a named presentation state of a part or an assembly: the
// annotations shown in it, the plane they lie in, the scene display
// parameters, the linked items that tie it to model entities, the display
// filters that apply while it is active, and a few flags. Type id 1000079,
// PRC type 501.
//
// The view owns its plane and its scene display parameters (held with the
// exclusive count); annotations, linked items, tessellation and filters
// are held through their counts. A view set (QmAnnotationViewSet) that
// belongs to the view is held counted among its annotations and points
// back to it without a count.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmFilter.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "tessellation/QmMarkupTessData.h"

struct QmCloneRegistry;
class QmAnnotationEntity;
class QmAnnotationViewSet;
class QmFilter;
class QmMarkup;
class QmMarkupLinkedItem;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmSceneDisplayParameters;
class QmgAxis2Placement;
class QmgSurface;
class ZRVQVisitor;

class QM_KERNEL_API QmView : public QmStep {
  QM_IDENTITY(QmView)

 public:
  // Flags A, B and D false, flag C true, tail value 0; no plane, no
  // annotation, linked item, tessellation, scene parameters or filter.
  QmView();
  // The QmStep part, the flags and the tail value; a new plane from the
  // source plane's placement; a new copy of each linked item, registered
  // with this view as its reference father; a copy of the tessellation; a
  // copy of the scene display parameters;
  // a copy of each display filter. No annotation.
  QmView(const QmView& other);
  QmView& operator=(const QmView&) = delete;
  // Unregisters the view from its linked items before they are released;
  // deletes the plane and the scene display parameters.
  ~QmView() override;

  // Replaces the plane by a new plane built from the surface's placement
  // (null: no plane, 200). 0; 200 when no plane can be built; 301 when
  // building it throws. On failure the view has no plane.
  uint32_t SetPlane(const QmgSurface* surface);
  uint32_t SetPlaneFromPlacement(const QmgAxis2Placement& placement);
  const QmgSurface* GetPlane() const { return m_pPlane.Get(); }

  // Keeps the scene display parameters exclusively (null: none); the
  // former ones are deleted.
  void SetSceneDisplayParameters(QmSceneDisplayParameters* parameters);
  QmSceneDisplayParameters* GetSceneDisplayParameters() const { return m_pSceneDisplayParameters; }

  // Appends the linked item (counted) and registers the view as its
  // reference father. Nothing for null.
  void AddLinkedItem(QmMarkupLinkedItem* item);
  // The targets and occurrences of the linked items no longer keep the
  // view as a father (the view and its targets would keep each other); the
  // items stay. The owner of a view runs it when it lets the view go.
  void UnlinkItems();
  const QmCountedPtrArray<QmMarkupLinkedItem>& GetViewLinkedItems() const { return m_aLinkedItems; }

  // Appends the annotation unless it is already there (or null); a view
  // set joins this way only through QmAnnotationViewSet::SetView.
  void AddAnnotation(QmAnnotationEntity* entity);
  // Removes the annotation when it is there; true when it was.
  bool RemoveAnnotation(const QmAnnotationEntity* entity);
  const QmCountedPtrArray<QmAnnotationEntity>& GetAnnotations() const { return m_aAnnotations; }
  // Enter; every annotation's Accept (their results not examined); leave,
  // whose result is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // The markups of the annotations, each once (appended counted). 0.
  uint32_t CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups) const;

  // The view's own drawing (its tessellation member): a view item in the
  // view's plane draws the drawings of the view's markups, in the order
  // CollectMarkups gives them, leaving out those marked not shown
  // (behaviour bit 0). 0; 200 when a markup has no drawing yet (the view's
  // drawing then stays as it was); 0xFFFFFFFF when the markup tessellation
  // is not there.
  uint32_t ComputeMarkupTessellation(const QmMarkupTessParam& parameters);

  // True when the view has a plane, or scene display parameters with a
  // camera.
  bool HasPlaneOrCamera() const;

  bool GetFlagB() const { return m_bFlagB; }
  void SetFlagB(bool value) { m_bFlagB = value; }

  // A new view made by the copy constructor (count 0): its linked items
  // and the entity references of its filters' entity items are registered
  // with the registry for redirection, and the copy is recorded as the
  // clone of this view. A view already copied in this registry gives its
  // recorded clone.
  QmView* DeepClone(QmCloneRegistry& registry) const;

  // Completes the annotations of clone, the deep copy of this view made in
  // the registry: each annotation of this view that is not a view set of
  // this view gets its recorded clone (or, without one, its deep copy,
  // else itself) appended to clone's annotations unless it is there.
  // View sets of this view join the copy through their own deep copies.
  void CopyAnnotationsInto(QmView& clone, QmCloneRegistry& registry) const;

  bool m_bFlagA = false;
  bool m_bFlagB = false;
  uint32_t m_uiTailValue = 0;
  bool m_bFlagC = true;
  bool m_bFlagD = false;
  QmgCountedPtr<QmgSurface> m_pPlane;
  QmCountedPtrArray<QmAnnotationEntity> m_aAnnotations;
  QmCountedPtrArray<QmMarkupLinkedItem> m_aLinkedItems;
  QmCstPtr<QmMarkupTessData> m_pTessellation;
  QmSceneDisplayParameters* m_pSceneDisplayParameters = nullptr;  // exclusive
  QmCountedPtrArray<QmFilter> m_aDisplayFilters;

 private:
  friend class QmAnnotationViewSet;
  // Drops the set from the sets that point to this view.
  void ForgetViewSet(const QmAnnotationViewSet* set);

  // Every view set whose pointer was set to this view, held or not; their
  // pointers are cleared when the view goes. Not copied.
  std::vector<QmAnnotationViewSet*> m_apViewSets;
};
