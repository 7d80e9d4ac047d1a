#pragma once
// QmGeometricSet: a legacy set of geometric items (type id 1000054, PRC
// 239). Its members are sorted into four counted lists: points, curves
// (directions, composite curves and poly-lines included), surfaces (B-rep
// models of a surface kind) and every other item, nested geometric sets
// included. The cached box is empty and not valid when new; nothing here
// clears it once it is filled. A set only grows.
//
// Membership mark: bit 15 (0x8000) of a member's graphics behaviour word
// marks an item put into a geometric set with the mark flag; adding an
// already marked item with the flag stores a clone of it instead.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmGeometricSet : public QmRepresentationItem {
  QM_IDENTITY(QmGeometricSet)

 public:
  static constexpr uint16_t kMemberMark = 0x8000;

  QmGeometricSet() = default;
  // The representation-item copy; each list copied in order with one new
  // reference per member; the box and its valid byte copied.
  QmGeometricSet(const QmGeometricSet& other);
  QmGeometricSet& operator=(const QmGeometricSet&) = delete;
  ~QmGeometricSet() override;

  // Append to their own list; a null item is ignored (0). With mark, the
  // item (or, when it already carries the mark, its clone) is marked
  // first. The set itself, or an item whose members (through sets and
  // geometric sets) hold the set, is refused: 20 (traced), nothing added.
  uint32_t AddPoint(QmRepresentationItem* item, bool mark);
  uint32_t AddCurve(QmRepresentationItem* item, bool mark);
  uint32_t AddSurface(QmRepresentationItem* item, bool mark);
  uint32_t AddOtherItem(QmRepresentationItem* item, bool mark);
  // Sorts by kind: points, curves, surface B-rep models, anything else.
  uint32_t AddRepresentationItem(QmRepresentationItem* item, bool mark);
  // The flattened member list, nested geometric sets walked in their
  // place: points, curves, surfaces, then other items, each address once
  // per kind. 0.
  uint32_t GetAllElements(QmArrayBase<QmCstPtr<QmRepresentationItem>>& out) const;

  uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out) override;
  uint32_t GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) override;
  uint32_t GetNumberOfGeometricEntities() const override;
  uint32_t GetNumberOfItems() const override;
  // The cached box when valid; otherwise the union of the members' valid
  // boxes, which is then cached (valid 1). 0xFFFFFFFF when no member has
  // one.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  // Every member tessellates with the set's box as reference box and its
  // diagonal over the divisor as chord height; the job's settings are
  // restored afterwards. kQmTessRequestUnmet when a member was meshed
  // short of the request (its mesh kept), else 0.
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override;
  QmGeometricSet* Clone() const override { return new QmGeometricSet(*this); }
  // The set's box and chord height go into the request's parameters (and
  // stay there); then curves, surfaces and other items convert (points
  // are skipped). 0.
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // Points, curves and surfaces appended, then the other items' own
  // collections; not the set itself. 0.
  uint32_t CollectItems(QmTArray<QmRepresentationItem*>& items) override;

  QmCountedPtrArray<QmRepresentationItem> m_aPoints;
  QmCountedPtrArray<QmRepresentationItem> m_aCurves;
  QmCountedPtrArray<QmRepresentationItem> m_aSurfaces;
  QmCountedPtrArray<QmRepresentationItem> m_aOtherItems;
  QmgBoundingBox m_oBoundingBox;
  bool m_bBoxValid = false;
  // The walks over the members now in progress (QmMemberWalkGuard).
  mutable uint32_t m_uiWalksInProgress = 0;

 private:
  uint32_t AddTo(QmCountedPtrArray<QmRepresentationItem>& list, QmRepresentationItem* item, bool mark);
  bool SetChordHeight(QmGraphicParameters& parameters);
};
