#pragma once
// QmRepresentationItem: the root of the geometric items that part
// definitions hold (type id 1000050, PRC type 0): a placement, the linked
// items that belong to the item, a stored (compact) tessellation, and the
// operations every kind starts from.
//
// Placement: the item's local coordinate system, null meaning the
// identity. It is always an entry of the global session's table of shared
// entities (QmStepSession::FindOrAddSharedEntity), which holds a
// reference; the item holds one more for as long as it names it
// (QmPlacementHold), so that clearing the table (kernel stop, session
// reset) leaves no item with a dangling placement. Equal placements are
// one object and compare by address.
//
// Status codes: 0 success, 0xFFFFFFFF not available for this kind, 20
// nothing to act on, 22 not implemented, 200 missing argument or member.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepExtendedEntityReference.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmPlacementHold.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

class QmCoordinateSystem;
class QmTransformation3d;
class QmMatrix;
class QmBaseTessData;
class QmGraphicParameters;
class QmProductTessellation;
class QmExtractParameters;
class QmCsgSelect;
class QmFeatureBasedEntity;
class QmStepEntityReference;
class QmCascadedAttributes;
class QmgCountedObjectWithType;
class ZRVQVisitor;
class QmBody;
struct QmTessellationRequest;

// The titles of the reserved modeller attributes that mark an item as
// additional or as supplemental geometry.
inline constexpr const char16_t* kQmAdditionalGeometryTitle = u"__PRC_RESERVED_ATTRIBUTE_ADDITIONALGEOMETRY";
inline constexpr const char16_t* kQmSupplementalGeometryTitle = u"__PRC_RESERVED_ATTRIBUTE_SUPPLEMENTAL_GEOMETRY";
// The additional-data kind of the construction link.
inline constexpr uint32_t kQmKindConstructionLink = 10301;

class QM_KERNEL_API QmRepresentationItem : public QmStep {
  QM_IDENTITY(QmRepresentationItem)

 public:
  QmRepresentationItem() = default;
  // The QmStep copy with the geometric-set membership mark (bit 15 of the
  // copied graphics block's behaviour word) cleared; the placement pointer
  // is copied; no linked items; the stored tessellation shared.
  QmRepresentationItem(const QmRepresentationItem& other);
  QmRepresentationItem& operator=(const QmRepresentationItem&) = delete;
  // Releases the stored tessellation and unregisters this item from every
  // linked item.
  ~QmRepresentationItem() override;

  // ---- the operations every kind starts from --------------------------
  // Carries no behaviour in any class.
  virtual void Hook() {}
  virtual uint32_t GetNumberOfGeometricEntities() const { return 1; }
  virtual uint32_t GetNumberOfItems() const { return 1; }
  // Composes the transformation into the placement: the item gets the
  // shared entry of its placement x t (t applies first), or no placement
  // when that is the identity within 1e-12. Nothing for a Cartesian
  // identity (0). Without a global session the placement is
  // unchanged and the result is 0xFFFFFFFF; a failing composition (200 for
  // a singular t) is traced and its status returned, the placement
  // unchanged.
  virtual uint32_t ApplyTransformation(const QmTransformation3d& t);
  // The item's box in its own frame. 0xFFFFFFFF here.
  virtual uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag);
  // 0xFFFFFFFF here.
  virtual uint32_t ComputeTessellation(QmGraphicParameters& parameters);
  // The low byte of options forces. 0 for the kinds that need no
  // tessellation (points, point sets, coordinate systems, poly B-rep models,
  // poly wires, legacy faceted items), 0xFFFFFFFF for the others.
  virtual uint32_t Tessellate(uint32_t options, QmProductTessellation& job);
  virtual bool HasNoGeometry() const { return false; }
  // A new item of the same class (count 0). Every concrete kind gives its
  // own; null for a kind that has none yet.
  virtual QmRepresentationItem* Clone() const { return nullptr; }
  virtual QmRepresentationItem* DeepClone() const { return nullptr; }
  // Nothing to extract here: 0.
  virtual uint32_t ExtractParameters(QmExtractParameters& parameters);
  virtual uint32_t ConvertTessellation(QmTessellationRequest& request);
  virtual uint32_t SetTessellation(QmBaseTessData* tessellation);
  virtual uint32_t RemoveTessellation(bool force);
  // The computed tessellation (not counted); none here.
  virtual QmBaseTessData* GetTessellation() const { return nullptr; }
  // Appends the item itself (not counted); the capacity first becomes
  // exactly count + 1. 0.
  virtual uint32_t CollectItems(QmTArray<QmRepresentationItem*>& items);
  // Appends the geometric bodies the item holds (not counted): none here.
  virtual uint32_t CollectGeometry(QmTArray<QmBody*>& geometry);
  // Converts the exact geometry (options: a byte string); only B-rep models
  // do. 0 here.
  virtual uint32_t Convert(const uint8_t* options, QmArrayBase<QmCstPtr<QmStepEntityReference>>& linkedItems,
                           QmArrayBase<QmCstPtr<QmStepEntityReference>>& references);
  // Enter, the computed tessellation's accept, leave; the first non-zero
  // code is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);
  virtual bool HasPointerAttributeKind2013() const { return false; }
  // Bakes m into the placement: the new placement is m x (the old global
  // placement), held in the shared table.
  virtual void ApplyMatrix(const QmMatrix& m);
  // Clears both targets of every linked item.
  virtual void UnlinkReferencingItems();
  // 22 here.
  virtual uint32_t ComputeTessellationStyles(const QmCascadedAttributes* parent, uint32_t flags);
  // The item (one more reference) when its graphics block exists and its
  // CAD identifier is the argument, else null. Returns out.
  virtual QmCstPtr<QmRepresentationItem>& FindByCADIdentifier(QmCstPtr<QmRepresentationItem>& out,
                                                              uint32_t identifier);

  // ---- placement ------------------------------------------------------
  // Sets the placement through the shared table: null, or a coordinate
  // system equal to the identity within 1e-12, stores null; otherwise the
  // table's entry equal to cs (cs itself, added with a new reference, when
  // none is). Needs the global session (ThrowStrongAssertFailed without
  // one). Returns the stored pointer.
  QmCoordinateSystem* SetCoordinateSystem(const QmCoordinateSystem* cs);
  // Stores a pointer that already is a table entry, or null, untested.
  void SetCoordinateSystemPointer(QmCoordinateSystem* cs) { m_pCoordinateSystem = cs; }
  QmCoordinateSystem* GetCoordinateSystem() const { return m_pCoordinateSystem; }

  // ---- linked items ---------------------------------------------------
  // Appends (counted) and registers this item as a father of the linked
  // item; nothing when it is already there. 0; 0xFFFFFFFF for null.
  uint32_t AddLinkedItem(QmStepExtendedEntityReference* linkedItem);
  // Removes and unregisters; 0xFFFFFFFF for null or an absent one, else
  // the unregistering status.
  uint32_t RemoveLinkedItem(QmStepExtendedEntityReference* linkedItem);
  const QmCountedPtrArray<QmStepExtendedEntityReference>& GetLinkedItems() const { return m_aLinkedItems; }
  // The root's form stays visible beside the item's own.
  using QmStep::GetLinkedItems;

  // ---- reserved markers and the construction link ----------------------
  bool IsAdditionalGeometry() const;
  bool IsSupplementalGeometry() const;
  void SetAdditionalGeometry();
  void SetSupplementalGeometry();
  // Null removes the kind-10301 link; otherwise the link owns the entity
  // (an existing link is given it, else a new one is attached). 0.
  uint32_t SetConstructionEntity(QmgCountedObjectWithType* entity);
  // The same for an entity whose reference the caller hands over (as
  // TakeCsgRoot gives it): with no other holder the link adopts the entity
  // itself, otherwise it keeps a copy as for any shared object. Null: none.
  // Call it after the item's additional data are in place (attaching an
  // array replaces the whole array, link included).
  uint32_t AdoptConstructionEntity(QmgCountedObjectWithType* handedOver);
  // The computed tessellation (counted) and the stored one (shared) of
  // another item, a legacy item's faceted or B-rep part.
  void TakeTessellationsOf(const QmRepresentationItem& part);
  // The entity of the construction link when it is of that kind (any
  // class derived from it; not counted), else null.
  QmCsgSelect* GetConstructionCsgSelect() const;
  QmFeatureBasedEntity* GetConstructionFeatureBasedEntity() const;
  // A new copy of the source's graphics block and a clone of its
  // additional data (each only when the source has one), and its placement
  // pointer. 0.
  static uint32_t CopyGraphicsAttributesAndPlacement(QmRepresentationItem& destination,
                                                     const QmRepresentationItem& source);

  // ---- stored tessellation --------------------------------------------
  QmAnyTessData* GetStoredTessellation() const { return m_pStoredTessellation.Get(); }
  // 20 without either tessellation; 0 with a computed one (nothing done);
  // otherwise the stored one is converted and, on success, becomes the
  // computed one and is released (0); a failed conversion, or an item
  // that does not take the computed form, keeps it (20, traced).
  uint32_t ConvertStoredTessellation(const QmTessellationRequest* request);
  // The stored tessellation becomes the given one (counted).
  void ShareStoredTessellation(const QmCstPtr<QmAnyTessData>& stored) { m_pStoredTessellation = stored; }
  // The stored tessellation triangulates its poly faces; 0xFFFFFFFF
  // without one.
  uint32_t TriangulateStoredPolyFaces();

  // A shared-table entry or null, held while the item names it (the table
  // may be cleared first).
  QmPlacementHold m_pCoordinateSystem;
  QmCountedPtrArray<QmStepExtendedEntityReference> m_aLinkedItems;
  QmCstPtr<QmAnyTessData> m_pStoredTessellation;

 protected:
  // Keeps the item alive for the length of a call (a visitor may drop the
  // last outside reference). An item that nobody counts yet is left with
  // count 0 afterwards instead of being deleted under its caller.
  class QM_KERNEL_API HoldDuringCall {
   public:
    explicit HoldDuringCall(QmRepresentationItem& item);
    ~HoldDuringCall();
    HoldDuringCall(const HoldDuringCall&) = delete;
    HoldDuringCall& operator=(const HoldDuringCall&) = delete;

   private:
    QmRepresentationItem& m_oItem;
    bool m_bWasUncounted;
  };

  // The enter / tessellation / leave sequence of Accept for the given
  // visitor kind (the kinds with an enter operation of their own call it
  // after the base sequence).
  uint32_t AcceptAs(ZRVQVisitor& visitor, QmItemVisitKind kind);
};
