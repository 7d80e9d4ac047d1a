#pragma once
// QmSet: a set of representation items (type id 1000067, PRC 239): its
// items in insertion order (counted, never null), the cached box of the
// set (empty, not valid when new), the type id of the legacy kind it
// stands for (1000054 when new) and a lookup index of the item addresses
// that keeps AddItem's membership test logarithmic while it is trusted
// (index in use 1). Walks of an item tree treat a set as the union of its
// items.
#include <cstdint>
#include <set>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSetExtraData.h"

class QmGeometricSet;

class QM_KERNEL_API QmSet : public QmRepresentationItem {
  QM_IDENTITY(QmSet)

 public:
  static constexpr uint32_t kDefaultElementType = 1000054;

  QmSet() = default;
  // The representation-item copy; the items shared (one more reference
  // each), the box, the element type and the lookup index copied.
  QmSet(const QmSet& other);
  QmSet& operator=(const QmSet&) = delete;
  ~QmSet() override;

  uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out) override;
  uint32_t GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) override;
  // The number of direct items (a nested set counts as one).
  uint32_t GetNumberOfGeometricEntities() const override { return m_aItems.GetCount(); }
  uint32_t GetNumberOfItems() const override { return m_aItems.GetCount(); }
  // The cached box when valid; otherwise the union of the items' valid
  // boxes, which is then cached. 0xFFFFFFFF (box unchanged) when no item
  // has a valid box.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  // Every item is tessellated with one chord height derived from the whole
  // set's size (unless the parameters carry an absolute chord); the job's
  // settings are restored afterwards. kQmTessRequestUnmet when an item was
  // meshed short of the request (its mesh kept), else 0 whatever the items
  // answer.
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override;
  QmSet* Clone() const override;
  QmSet* DeepClone() const override { return Clone(); }
  // The set's chord height goes into the request (and stays there), then
  // every item converts. 0.
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // The items' own collections, in order; not the set itself.
  uint32_t CollectItems(QmTArray<QmRepresentationItem*>& items) override;
  uint32_t CollectGeometry(QmTArray<QmBody*>& geometry) override;
  uint32_t Accept(ZRVQVisitor& visitor) override;
  void UnlinkReferencingItems() override;
  QmCstPtr<QmRepresentationItem>& FindByCADIdentifier(QmCstPtr<QmRepresentationItem>& out,
                                                      uint32_t identifier) override;
  // The legacy geometric set of the same items (points, curves, surfaces
  // and others filed by kind), with the set's graphics, stored
  // tessellation, placement and additional data. The element type is
  // checked first (its failure is returned); 0xFFFFFFFF, untraced, when the
  // set does not stand for a geometric set.
  virtual uint32_t ConvertToGeometricSet(QmCstPtr<QmGeometricSet>& out);

  // Adds the item unless it is there. 0; 200 (traced) for null; 20
  // (traced, nothing added) for the set itself or an item whose members
  // (through sets and geometric sets) hold the set: a set never holds
  // itself.
  uint32_t AddItem(const QmCstPtr<QmRepresentationItem>& item);
  // Whether target is item itself or is reached from it through the
  // members of sets and geometric sets.
  static bool MembersReach(const QmRepresentationItem& item, const QmRepresentationItem& target);
  // A new set from a legacy geometric set or feature-based entity, which
  // it stands for from then on (its element type), with the entity's
  // graphics (behaviour marked as set by the entity), stored tessellation,
  // placement and additional data. 200 (traced) for null; 20, untraced,
  // for any other kind; a failed fill is returned and nothing goes out.
  static uint32_t CreateFromLegacy(const QmStep* legacy, QmCstPtr<QmSet>& out);
  // The set's items become the geometric set's points, curves, surfaces
  // and other items, in that order (no repeat test). 0.
  static uint32_t FillFromGeometricSet(const QmGeometricSet& from, QmCountedPtrArray<QmRepresentationItem>& items);
  // Every non-null item goes into the geometric set, filed by kind. 200
  // (traced) for a null geometric set.
  static uint32_t AddItemsToGeometricSet(const QmCountedPtrArray<QmRepresentationItem>& items, QmGeometricSet* to);
  // 0 for the element types 0, 1000054 and 1000202; any other is traced
  // (200) and gives 0xFFFFFFFF.
  uint32_t CheckElementType() const;
  // The items that are not sets, nested sets walked in their place; each
  // address once. 0.
  uint32_t CollectLeafItems(QmArrayBase<QmCstPtr<QmRepresentationItem>>& leaves) const;
  // Direct items into points, curves, surfaces (surface B-rep models) and
  // others; then the nested sets split the same way. Each address once
  // per array. 0.
  uint32_t SplitItemsByKind(QmArrayBase<QmCstPtr<QmRepresentationItem>>& points,
                            QmArrayBase<QmCstPtr<QmRepresentationItem>>& curves,
                            QmArrayBase<QmCstPtr<QmRepresentationItem>>& surfaces,
                            QmArrayBase<QmCstPtr<QmRepresentationItem>>& others) const;

  QmCountedPtrArray<QmRepresentationItem> m_aItems;
  uint32_t m_uiBoxValid = 0;
  QmgBoundingBox m_oBoundingBox;
  uint32_t m_uiElementType = kDefaultElementType;
  std::set<const QmRepresentationItem*> m_oLookupIndex;
  uint32_t m_uiIndexInUse = 1;
  // Only for a set made from a feature-based entity; copies have none.
  QmCstPtr<QmSetExtraData> m_pExtraData;
  // The walks over the members now in progress (QmMemberWalkGuard).
  mutable uint32_t m_uiWalksInProgress = 0;

 private:
  // Works out the set's chord height into the parameters; false when the
  // set has no box.
  bool SetChordHeight(QmGraphicParameters& parameters);
};
