#pragma once
// QmPartDefinition: the geometric content of a product (type id 1000902,
// PRC 311): its representation items, the annotation entities and views
// that annotate them, its 2D drawings (all counted), a cached bounding box
// (empty when new) and the product tessellation made for the whole part on
// request (exclusive). Occurrences share a part definition by counting.
//
// Statuses: 0 success; 0xFFFFFFFF a bad index or a copy that cannot be
// made; 200 a missing argument (traced).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmExclusivePtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmProductTessellation.h"

class QmReadParameters;
class QmRepresentationItem;
class QmAnnotationEntity;
class QmView;
class QmDrawing;
class QmBody;
class QmMarkup;
class QmAnnotationItem;
class ZRVQVisitor;
struct QmCloneRegistry;

// Behaviour bit of a representation item placed in a part definition.
inline constexpr uint16_t kQmPlacedInPartDefinition = 0x8000;

class QM_KERNEL_API QmPartDefinition : public QmStep {
  QM_IDENTITY(QmPartDefinition)

 public:
  // Empty arrays, empty box, no product tessellation.
  QmPartDefinition();
  QmPartDefinition(const QmPartDefinition&) = delete;
  QmPartDefinition& operator=(const QmPartDefinition&) = delete;
  ~QmPartDefinition() override;

  // A null item is ignored (0). An item without graphics first receives a
  // default block. Without clonePlaced the item is appended unchanged.
  // With it, an item already marked as placed in a part definition is
  // replaced by its clone (given a copy of the graphics, marked) and the
  // clone is appended; otherwise the item is marked and appended. 0, or
  // 0xFFFFFFFF when the item's kind has no clone (nothing appended).
  virtual uint32_t AddRepresentationItem(QmRepresentationItem* item, bool clonePlaced = false);
  // 0xFFFFFFFF for an index at or past the count; otherwise the item is
  // removed (later ones move down), the capacities of the items and of the
  // item companions are trimmed to their counts; 0.
  virtual uint32_t RemoveRepresentationItem(uint32_t index);
  // Sums of the items' own counts.
  virtual uint32_t GetNumberOfGeometricEntities() const;
  virtual uint32_t GetNumberOfItems() const;
  // Adds the point to the cached box.
  virtual void ExtendBoundingBox(double x, double y, double z);

  // The cached box; when it is not valid it is rebuilt first from the
  // items' boxes (valid ones only).
  QmgBox ComputeBoundingBox();
  // Enter; the annotations; the container's root view when it is one of the
  // views and not removed; the representation items; leave.
  virtual uint32_t Accept(ZRVQVisitor& visitor);
  void ResetBoundingBox() { m_oBoundingBox.SetEmpty(); }
  bool HasValidBoundingBox() const { return m_oBoundingBox.IsValid(); }

  // Appends unless present: the new index, or -1.
  uint32_t AddAnnotationEntity(QmAnnotationEntity* entity);
  // Appends (counted) unless present; null ignored.
  void AddView(QmView* view);
  // Appends; a null drawing: 200 (traced).
  uint32_t AddDrawing(QmDrawing* drawing);
  // No items, annotation entities, views or drawings.
  bool IsEmpty() const;
  // Items appended to out without duplicates, sets flattened. The count.
  uint32_t CollectRepresentationItems(QmTArray<QmRepresentationItem*>& out) const;
  // Each item adds its geometric bodies.
  void CollectGeometry(QmTArray<QmBody*>& out);
  // Each annotation entity adds its markup (and itself when items is
  // given), without duplicates.
  void CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups, QmArrayBase<QmCstPtr<QmAnnotationItem>>* items);
  // As the occurrence's operations, on the part's annotation entities.
  bool FindAnnotationEntityPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const;
  QmCstPtr<QmAnnotationEntity> GetAnnotationEntityByPath(const QmTArray<uint32_t>& path) const;
  bool RemoveAnnotationEntity(const QmAnnotationEntity* entity, bool removeEmptiedSet);

  QmProductTessellation* GetProductTessellation() const { return m_pProductTessellation.Get(); }
  // Exclusive: a tessellation nobody else counts is kept itself, a shared
  // one (also one that another holder owns alone) is replaced by its copy;
  // null clears. 0.
  uint32_t SetProductTessellation(QmProductTessellation* tessellation);

  // Converts the exact geometry of every item (sets flattened) through its
  // conversion with the default options, the references on topology items
  // following the converted bodies. The linked items of the views and
  // markups join when those carry links. 0.
  uint32_t ConvertBreps();
  // The product tessellation the read parameters ask for: the conversion
  // first when they ask for it; nothing more (0) when their flag word's
  // low byte is 0. Otherwise a new job with their request, flag bytes and
  // settings is computed for the part and kept when that succeeds, also
  // short of the request (kQmTessRequestUnmet; the former one is kept
  // otherwise); with their first setting 1 the items are
  // then offered to disk. The tessellator's status.
  uint32_t CreateProductTessellation(const QmReadParameters& parameters);

  // Only -2 and 5 do anything: items and views released, annotation
  // entities removed, box emptied, product tessellation released.
  void Unload(int32_t level);
  // The registry's clone of this part, else a new part holding deep copies
  // of the items (through the registry and the deep cloner; an item it
  // cannot copy is kept through its own copy, sharing its body), the views
  // and annotation
  // entities shared, the cached box copied; recorded in the registry.
  // Graphics, attributes, drawings and product tessellation are not
  // copied. With resolve, the registry's pending references are resolved
  // before the part is recorded; a caller copying a larger graph resolves
  // once at its end instead.
  QmPartDefinition* DeepClone(QmCloneRegistry& registry, bool resolve = true);
  static QmPartDefinition* DeepCopy(QmPartDefinition* part, QmCloneRegistry* registry);

  QmCountedPtrArray<QmRepresentationItem> m_aRepresentationItems;
  QmCountedPtrArray<QmAnnotationEntity> m_aAnnotationEntities;
  QmCountedPtrArray<QmView> m_aViews;
  QmgBoundingBox m_oBoundingBox;
  QmExclusivePtr<QmProductTessellation> m_pProductTessellation;
  QmCountedPtrArray<QmDrawing> m_aDrawings;
  QmCountedPtrArray<QmStep> m_aItemCompanions;
};
