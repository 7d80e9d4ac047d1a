/*
 * Implements the root behaviour of geometric items: placement, linked items, construction link,
 * tessellation hand-over and visiting. Placements go through the global session's shared table,
 * and an identity placement is kept as null, so the placement code can branch on a plain null
 * test. Calls into higher subsystems go through the RepresentationItemServices table, whose
 * entries are tested for null before use because their owners may not have registered them. Linked
 * items are tied both ways: the item counts them, and they are told of the item as a father, so
 * adding, removing and destroying must keep both sides in step.
 */
#include "representation/QmRepresentationItem.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmEntityRootServices.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmPHasAttribute.h"
#include "feature/QmFeatureBasedEntity.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCsgSelect.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmBaseTessData.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmRepresentationItem, QmStep);

namespace {
// Used both for the identity test and for the shared-table lookup, so the two agree on what counts
// as equal.
constexpr double kPlacementTolerance = 1e-12;
constexpr const char16_t* kSource = u"representation/representationitem";

template <class Tag>
constexpr uint32_t Id() {
  return qm::ident::TypeOf<Tag>();
}

// A construction link's attribute, when the item has one of that class.
QmPHasAttribute* ConstructionLink(const QmRepresentationItem& item) {
  // The lookup goes by kind number only, so the class is checked before the cast. The returned
  // pointer is not counted and is good only while the item keeps the link.
  QmgCountedPtr<QmgAdditionalData> data = item.FindAdditionalData(kQmKindConstructionLink);
  if (!data || !data->IsKindOf(Id<qm::ident::QmPHasAttribute>())) return nullptr;
  return static_cast<QmPHasAttribute*>(data.Get());
}

// The index of an address in the linked items, or -1.
int64_t IndexOf(const QmCountedPtrArray<QmStepExtendedEntityReference>& items,
                const QmStepExtendedEntityReference* linkedItem) {
  // Compares addresses, not contents. The signed 64-bit result leaves room for -1 beside every
  // uint32_t index.
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (items.GetAt(i) == linkedItem) return i;
  return -1;
}

// The title carries the whole meaning of the marker: the Is... queries look the attribute up by
// title and read nothing else from it.
void MarkWith(QmRepresentationItem& item, const char16_t* title) {
  QmModellerAttribute marker;
  marker.SetTitle(QmString(title));
  AddModellerAttribute(&item, marker);
}
}  // namespace

// The linked items are left out of the initialiser list, so the copy starts with none and is
// registered as nobody's father. The mask clears only bit 15 of the behaviour word: 0x8003 becomes
// 0x0003.
QmRepresentationItem::QmRepresentationItem(const QmRepresentationItem& other)
    : QmStep(other),
      m_pCoordinateSystem(other.m_pCoordinateSystem),
      m_pStoredTessellation(other.m_pStoredTessellation) {
  // A copy is not a marked member of a geometric set.
  if (m_pGraphics != nullptr) m_pGraphics->m_usBehaviour &= 0x7FFF;
}

QmRepresentationItem::~QmRepresentationItem() {
  m_pStoredTessellation = nullptr;
  QmRepresentationItemServices& services = RepresentationItemServices();
  // Unregistering runs while the array still holds its references, so each linked item is alive
  // when it is told to forget this father. Clearing the array first could delete it.
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i) {
    QmStepExtendedEntityReference* linked = m_aLinkedItems.GetAt(i);
    if (linked != nullptr && services.removeReferenceFather != nullptr)
      services.removeReferenceFather(*linked, *this, true);
  }
  m_aLinkedItems.Clear();
}

// ---- placement --------------------------------------------------------------

QmCoordinateSystem* QmRepresentationItem::SetCoordinateSystem(const QmCoordinateSystem* cs) {
  if (cs == nullptr) {
    m_pCoordinateSystem = nullptr;
    return nullptr;
  }
  const QmCoordinateSystem identity;
  // An explicit identity and a null argument end in the same stored state, so callers need not
  // tell them apart.
  if (QmCoordinateSystem::IsEqual(cs, &identity, kPlacementTolerance)) {
    m_pCoordinateSystem = nullptr;
    return nullptr;
  }
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) ThrowStrongAssertFailed();
  // The table may answer with an older entry that equals cs within the tolerance, so the item's
  // placement can be a different object from the one passed in.
  const int32_t index = session->FindOrAddSharedEntity(cs, kPlacementTolerance);
  m_pCoordinateSystem = session->GetSharedEntity(index);
  return m_pCoordinateSystem;
}

// Works on a private copy and assigns the member only at the end, so the error returns leave the
// old placement as it was. Example: an unplaced item moved by (1,0,0) gets a shared entry; moved
// then by (-1,0,0) it is back at the identity and stores null.
uint32_t QmRepresentationItem::ApplyTransformation(const QmTransformation3d& t) {
  // The exact type is compared before the cast; a general transformation that happens to be the
  // identity is not caught here and takes the full path.
  if (t.GetType() == Id<qm::ident::QmCartesianTransformation3d>() &&
      static_cast<const QmCartesianTransformation3d&>(t).GetBehaviour() == 0)
    return 0;
  // A copy of the placement (a new one without) takes t; the coordinate
  // system refuses a singular t.
  QmCstPtr<QmCoordinateSystem> placed =
      m_pCoordinateSystem != nullptr ? m_pCoordinateSystem->Clone() : new QmCoordinateSystem();
  if (!placed) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  // The current placement is a table entry that other items may name too. Transforming it directly
  // would move them as well, hence the clone.
  const uint32_t status = placed->ApplyTransformation(t);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return 0xFFFFFFFFu;
  // A placement that came back to the identity is stored as none, as
  // SetCoordinateSystem does.
  const QmCoordinateSystem identity;
  if (QmCoordinateSystem::IsEqual(placed.Get(), &identity, kPlacementTolerance)) {
    m_pCoordinateSystem = nullptr;
    return 0;
  }
  // If an equal entry exists already, that one is used and the composed copy is dropped when
  // placed goes out of scope.
  const int32_t index = session->FindOrAddSharedEntity(placed.Get(), kPlacementTolerance);
  m_pCoordinateSystem = session->GetSharedEntity(index);
  return 0;
}

// The old placement is folded into the matrix and then cleared, so that ApplyTransformation starts
// from a fresh identity system. Left in place, it would be applied twice. The matrix must be read
// before the clearing, which may release the last reference to the coordinate system.
void QmRepresentationItem::ApplyMatrix(const QmMatrix& m) {
  if (m_pCoordinateSystem != nullptr) {
    QmMatrix global;
    m_pCoordinateSystem->GetGlobalMatrix(global);
    m_pCoordinateSystem = nullptr;
    const QmGeneralTransformation3d t(m * global);
    ApplyTransformation(t);
    return;
  }
  const QmGeneralTransformation3d t(m);
  ApplyTransformation(t);
}

// ---- defaults of the kinds -------------------------------------------------

uint32_t QmRepresentationItem::ComputeBoundingBox(QmgBox&, int32_t) { return 0xFFFFFFFFu; }

uint32_t QmRepresentationItem::ComputeTessellation(QmGraphicParameters&) { return 0xFFFFFFFFu; }

uint32_t QmRepresentationItem::Tessellate(uint32_t, QmProductTessellation&) {
  namespace id = qm::ident;
  static constexpr uint32_t kWithoutTessellation[] = {
      Id<id::QmPoint>(),           Id<id::QmPointSet>(),          Id<id::QmCoordinateSystem>(),
      Id<id::QmOldFacetedCsgSolid>(), Id<id::QmOldFacetedSurface>(), Id<id::QmPolyBrepModel>(),
      Id<id::QmPolyWire>()};
  // IsKindOf also accepts classes derived from the listed ones, so a new subclass of a listed kind
  // answers 0 without an entry of its own.
  for (uint32_t kind : kWithoutTessellation)
    if (IsKindOf(kind)) return 0;
  return 0xFFFFFFFFu;
}

uint32_t QmRepresentationItem::ExtractParameters(QmExtractParameters&) { return 0; }

uint32_t QmRepresentationItem::ConvertTessellation(QmTessellationRequest&) { return 0; }

// Answers 0 although nothing is stored. A caller that needs to know whether the tessellation was
// taken must compare GetTessellation afterwards, as ConvertStoredTessellation does.
uint32_t QmRepresentationItem::SetTessellation(QmBaseTessData*) { return 0; }

uint32_t QmRepresentationItem::RemoveTessellation(bool) { return 0; }

uint32_t QmRepresentationItem::CollectItems(QmTArray<QmRepresentationItem*>& items) {
  items.SetCapacity(items.GetCount() + 1);
  items.Append(this);
  return 0;
}

uint32_t QmRepresentationItem::CollectGeometry(QmTArray<QmBody*>&) { return 0; }

uint32_t QmRepresentationItem::Convert(const uint8_t*, QmArrayBase<QmCstPtr<QmStepEntityReference>>&,
                                       QmArrayBase<QmCstPtr<QmStepEntityReference>>&) {
  return 0;
}

// The zero count has to be noted before AddReference changes it; the destructor relies on that
// flag.
QmRepresentationItem::HoldDuringCall::HoldDuringCall(QmRepresentationItem& item)
    : m_oItem(item), m_bWasUncounted(item.m_uiCount == 0) {
  m_oItem.AddReference();
}

QmRepresentationItem::HoldDuringCall::~HoldDuringCall() {
  // An item that came in with count 0 and is at 1 again goes back to 0 without a release. If the
  // visitor kept a reference the count is 2, and a normal release leaves 1 for that holder. An
  // item that came in counted is released normally, which may delete it if the others let go
  // meanwhile.
  if (m_bWasUncounted && m_oItem.m_uiCount == 1)
    m_oItem.m_uiCount = 0;
  else
    QmgCountedObject::Release(&m_oItem);
}

// A non-zero code ends the sequence at once, so leave is called only when enter and the
// tessellation step both gave 0 or were skipped. The hold covers all the return paths.
uint32_t QmRepresentationItem::AcceptAs(ZRVQVisitor& visitor, QmItemVisitKind kind) {
  QmRepresentationItemServices& services = RepresentationItemServices();
  const HoldDuringCall hold(*this);
  if (services.enter != nullptr) {
    const uint32_t code = services.enter(visitor, kind, *this);
    if (code != 0) return code;
  }
  // Only the base kind visits the tessellation. A derived class that runs this sequence again with
  // its own kind therefore does not have it visited twice.
  if (kind == QmItemVisitKind::RepresentationItem) {
    QmBaseTessData* tessellation = GetTessellation();
    if (tessellation != nullptr && services.acceptTessellation != nullptr) {
      const uint32_t code = services.acceptTessellation(*tessellation, visitor);
      if (code != 0) return code;
    }
  }
  return services.leave != nullptr ? services.leave(visitor, kind, *this) : 0;
}

uint32_t QmRepresentationItem::Accept(ZRVQVisitor& visitor) {
  return AcceptAs(visitor, QmItemVisitKind::RepresentationItem);
}

// Only the targets of the linked items are cleared; the list and the father registrations stay. A
// null entry is an assertion failure here, whereas the destructor skips it.
void QmRepresentationItem::UnlinkReferencingItems() {
  QmRepresentationItemServices& services = RepresentationItemServices();
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i) {
    QmStepExtendedEntityReference* linked = m_aLinkedItems.GetAt(i);
    if (linked == nullptr) ThrowStrongAssertFailed();
    if (services.clearReferencedItems != nullptr) services.clearReferencedItems(*linked, *this);
  }
}

uint32_t QmRepresentationItem::ComputeTessellationStyles(const QmCascadedAttributes*, uint32_t) {
  return kQmStatusNotImplemented;
}

QmCstPtr<QmRepresentationItem>& QmRepresentationItem::FindByCADIdentifier(QmCstPtr<QmRepresentationItem>& out,
                                                                          uint32_t identifier) {
  if (m_pGraphics != nullptr && m_pGraphics->m_uiCADIdentifier == identifier)
    out = this;
  else
    out = nullptr;
  return out;
}

// ---- linked items -----------------------------------------------------------

uint32_t QmRepresentationItem::AddLinkedItem(QmStepExtendedEntityReference* linkedItem) {
  if (linkedItem == nullptr) return 0xFFFFFFFFu;
  QmCstPtr<QmStepExtendedEntityReference> held(linkedItem);
  // A duplicate returns before the father registration, so an item present once in the list is
  // registered once.
  if (IndexOf(m_aLinkedItems, linkedItem) >= 0) return 0;
  m_aLinkedItems.Append(linkedItem);
  QmRepresentationItemServices& services = RepresentationItemServices();
  if (services.addReferenceFather != nullptr) services.addReferenceFather(*linkedItem, *this, true);
  return 0;
}

uint32_t QmRepresentationItem::RemoveLinkedItem(QmStepExtendedEntityReference* linkedItem) {
  if (linkedItem == nullptr) return 0xFFFFFFFFu;
  const int64_t index = IndexOf(m_aLinkedItems, linkedItem);
  if (index < 0) return 0xFFFFFFFFu;
  // Keeps the linked item alive until it has been unregistered, since the array's reference may be
  // the last one.
  QmCstPtr<QmStepExtendedEntityReference> held(linkedItem);
  const uint32_t last = m_aLinkedItems.GetCount() - 1;
  // Closes the gap and keeps the order. Removing B from [A, B, C] gives index 1 and last 2: C
  // moves into slot 1, slot 2 is nulled to drop its extra reference, and the count becomes 2.
  for (uint32_t i = static_cast<uint32_t>(index); i < last; ++i) m_aLinkedItems[i] = m_aLinkedItems[i + 1];
  m_aLinkedItems[last] = nullptr;
  --m_aLinkedItems.m_uiCount;
  QmRepresentationItemServices& services = RepresentationItemServices();
  return services.removeReferenceFather != nullptr ? services.removeReferenceFather(*linkedItem, *this, true) : 0;
}

// ---- reserved markers and the construction link ------------------------------

bool QmRepresentationItem::IsAdditionalGeometry() const {
  return FindModellerAttribute(this, kQmAdditionalGeometryTitle) != nullptr;
}

bool QmRepresentationItem::IsSupplementalGeometry() const {
  return FindModellerAttribute(this, kQmSupplementalGeometryTitle) != nullptr;
}

void QmRepresentationItem::SetAdditionalGeometry() { MarkWith(*this, kQmAdditionalGeometryTitle); }

void QmRepresentationItem::SetSupplementalGeometry() { MarkWith(*this, kQmSupplementalGeometryTitle); }

// Gives up the caller's reference before the link takes the entity: a count of 1 drops to 0, so
// the link sees an entity without holders, while 3 drops to 2 and it is still shared. An entity at
// the exclusive count is not decremented.
uint32_t QmRepresentationItem::AdoptConstructionEntity(QmgCountedObjectWithType* handedOver) {
  if (handedOver == nullptr) return SetConstructionEntity(nullptr);
  // Back to the count of the other holders, without deleting.
  if (handedOver->m_uiCount != kQmgExclusiveCount) --handedOver->m_uiCount;
  return SetConstructionEntity(handedOver);
}

void QmRepresentationItem::TakeTessellationsOf(const QmRepresentationItem& part) {
  // The status is ignored: an item whose class keeps the default SetTessellation goes without the
  // computed form.
  if (QmBaseTessData* computed = part.GetTessellation(); computed != nullptr) SetTessellation(computed);
  if (part.m_pStoredTessellation) ShareStoredTessellation(part.m_pStoredTessellation);
}

uint32_t QmRepresentationItem::SetConstructionEntity(QmgCountedObjectWithType* entity) {
  if (entity == nullptr) {
    RemoveAdditionalData(kQmKindConstructionLink);
    return 0;
  }
  // Reusing the link keeps the item at one construction entity; adding another attribute would
  // leave two of the same kind.
  if (QmPHasAttribute* link = ConstructionLink(*this)) {
    link->SetObject(entity);
    return 0;
  }
  AddAdditionalData(new QmPHasAttribute(kQmKindConstructionLink, entity, 1, 1));
  return 0;
}

QmCsgSelect* QmRepresentationItem::GetConstructionCsgSelect() const {
  QmPHasAttribute* link = ConstructionLink(*this);
  // A link may exist without an object, so both are tested before the kind is asked for.
  if (link == nullptr || link->GetObject() == nullptr) return nullptr;
  if (!link->GetObject()->IsKindOf(Id<qm::ident::QmCsgSelect>())) return nullptr;
  return static_cast<QmCsgSelect*>(link->GetObject());
}

QmFeatureBasedEntity* QmRepresentationItem::GetConstructionFeatureBasedEntity() const {
  QmPHasAttribute* link = ConstructionLink(*this);
  if (link == nullptr || link->GetObject() == nullptr) return nullptr;
  if (!link->GetObject()->IsKindOf(Id<qm::ident::QmFeatureBasedEntity>())) return nullptr;
  return static_cast<QmFeatureBasedEntity*>(link->GetObject());
}

uint32_t QmRepresentationItem::CopyGraphicsAttributesAndPlacement(QmRepresentationItem& destination,
                                                                  const QmRepresentationItem& source) {
  // A source without graphics or additional data leaves the destination's own untouched. The
  // placement is copied regardless, so a null one clears the destination's.
  if (source.m_pGraphics != nullptr) destination.SetGraphics(new QmGraphics(*source.m_pGraphics));
  if (const QmgArrayOfAdditionalData* data = source.GetAdditionalDataConst())
    destination.SetAdditionalData(data->Clone(), 0);
  destination.m_pCoordinateSystem = source.m_pCoordinateSystem;
  return 0;
}

// ---- stored tessellation ------------------------------------------------------

uint32_t QmRepresentationItem::ConvertStoredTessellation(const QmTessellationRequest* request) {
  if (GetTessellation() != nullptr) return 0;
  if (!m_pStoredTessellation) return 20;
  QmTessellationRequest local;
  if (request != nullptr) {
    local.m_oParameters = request->m_oParameters;
    local.m_oMarkupParameters = request->m_oMarkupParameters;
    local.m_ucFirstFlag = request->m_ucFirstFlag;
    local.m_ucKeepStoredForm = request->m_ucKeepStoredForm;
  } else {
    local.m_ucFirstFlag = 0;
    local.m_ucKeepStoredForm = 0;
  }
  QmRepresentationItemServices& services = RepresentationItemServices();
  if (services.createBaseTessData == nullptr) return 20;
  QmBaseTessData* computed = nullptr;
  if (services.createBaseTessData(*m_pStoredTessellation, local.m_oParameters, computed) != 0) return 20;
  // The service hands the result out with count 0; this reference frees it if the item does not
  // take it.
  QmCstPtr<QmBaseTessData> held(computed);
  // An item that does not take the computed form keeps its stored one.
  if (SetTessellation(computed) != 0 || GetTessellation() != computed) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  m_pStoredTessellation = nullptr;
  return 0;
}

// A missing stored tessellation and an unregistered service give the same code, so the caller
// cannot tell them apart.
uint32_t QmRepresentationItem::TriangulateStoredPolyFaces() {
  if (!m_pStoredTessellation) return 0xFFFFFFFFu;
  QmRepresentationItemServices& services = RepresentationItemServices();
  return services.triangulatePolyFaces != nullptr ? services.triangulatePolyFaces(*m_pStoredTessellation)
                                                  : 0xFFFFFFFFu;
}

// A construction link owns a copy of a representation item through the
// item's own Clone.
namespace {
// The initialiser runs for its side effect when the program or library is loaded. The registered
// function casts without a check, so it must be called only for representation items; it returns
// null for a kind without a Clone.
const bool kCloneRegistered = [] {
  OwnedCopyServices().representationItemClone = [](const QmgCountedObjectWithType& object) {
    return static_cast<QmgCountedObjectWithType*>(static_cast<const QmRepresentationItem&>(object).Clone());
  };
  return true;
}();
}  // namespace
