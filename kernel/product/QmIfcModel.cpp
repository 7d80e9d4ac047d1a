/*
 * Finds or creates the objects of an IFC building model. Each get-or-create operation first looks
 * for the identifier in its own list with FindByGlobalId; on a miss it picks the class and hands
 * the new object to Register, which fills it and appends it. The lists are searched separately, so
 * one identifier may stand in two of them.
 */
#include "product/QmIfcModel.h"

#include "base/QmStrongAssertFailed.h"

namespace zrvq::bim::ifc {

namespace {

using qm::ident::TypeOf;

// The object of the list with the global identifier, or null; a null entry
// is a strong assertion failure.
template <class T>
T* FindByGlobalId(const QmCountedPtrArray<T>& list, const QmString& globalId) {
  const char16_t* text = globalId.GetText();
  // The scan is linear from the oldest entry, so a creation is preceded by one comparison for each
  // object already listed.
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    T* object = list.GetAt(i);
    if (object == nullptr) ThrowStrongAssertFailed();
    const QmString& own = object->GetGlobalId();
    // Two null texts are the same identifier; a null text and an empty one
    // are not.
    if (own.IsNull() || text == nullptr) {
      if (own.IsNull() && text == nullptr) return object;
      continue;
    }
    if (own.Compare(text) == 0) return object;
  }
  return nullptr;
}

// Fills a new object and appends it to the list.
template <class T, class U>
T* Register(QmCountedPtrArray<T>& list, U* object, const QmString& name, const QmString& description,
            QmPRCAllBase* entity) {
  // An unlisted type id arrives here as a null object. Returning before the append keeps null
  // entries out of the list, where the next lookup to reach one would end in a strong assertion
  // failure.
  if (object == nullptr) return nullptr;
  object->SetNameAndDescription(name, description);
  object->SetEntity(entity);
  AddToCountedPtrArray(list, static_cast<T*>(object));
  return object;
}

// The type id as a compile-time constant, which the case labels below require; two classes with
// equal ids in one switch would not compile.
template <class C>
constexpr uint32_t IdOf() {
  return TypeOf<typename C::QmIdentityTag>();
}

}  // namespace

// The lists are emptied in the reverse of their declaration order, groups first and projects last.
QmModel::~QmModel() {
  m_aGroups.Clear();
  m_aOtherElements.Clear();
  m_aBuildingElements.Clear();
  m_aSpatialElements.Clear();
  m_aProjects.Clear();
}

QmProject* QmModel::GetOrCreateProject(const QmString& globalId, const QmString& name, const QmString& description,
                                       QmCstPtr<QmPRCAllBase> entity) {
  if (QmProject* found = FindByGlobalId(m_aProjects, globalId)) return found;
  // The entity pointer, taken by value, holds the entity until Register has given the object its
  // own reference.
  return Register(m_aProjects, new QmProject(globalId), name, description, entity.Get());
}

QmSpatialStructureElement* QmModel::GetOrCreateSpatialStructureElement(uint32_t typeId, const QmString& globalId,
                                                                       const QmString& name,
                                                                       const QmString& description,
                                                                       QmCstPtr<QmPRCAllBase> entity) {
  // The lookup runs before the type id is read: asking for a building under the identifier of a
  // listed site answers the site, so a caller that relies on the class must check it.
  if (QmSpatialStructureElement* found = FindByGlobalId(m_aSpatialElements, globalId)) return found;
  QmSpatialStructureElement* object = nullptr;
  switch (typeId) {
    case IdOf<QmBuilding>(): object = new QmBuilding(globalId); break;
    case IdOf<QmBuildingStorey>(): object = new QmBuildingStorey(globalId); break;
    case IdOf<QmSite>(): object = new QmSite(globalId); break;
    case IdOf<QmSpace>(): object = new QmSpace(globalId); break;
    default: break;
  }
  return Register(m_aSpatialElements, object, name, description, entity.Get());
}

QmBuildingElement* QmModel::GetOrCreateBuildingElement(uint32_t typeId, const QmString& globalId,
                                                       const QmString& name, const QmString& description,
                                                       QmCstPtr<QmPRCAllBase> entity) {
  if (QmBuildingElement* found = FindByGlobalId(m_aBuildingElements, globalId)) return found;
  QmBuildingElement* object = nullptr;
  switch (typeId) {
// Each entry expands to one case; a building element class without a line here falls to the
// default and answers null.
#define QM_IFC_ELEMENT(Class) \
  case IdOf<Class>(): object = new Class(globalId); break;
    QM_IFC_ELEMENT(QmBeam)
    QM_IFC_ELEMENT(QmBuildingElementProxy)
    QM_IFC_ELEMENT(QmChimney)
    QM_IFC_ELEMENT(QmColumn)
    QM_IFC_ELEMENT(QmCovering)
    QM_IFC_ELEMENT(QmCurtainWall)
    QM_IFC_ELEMENT(QmDoor)
    QM_IFC_ELEMENT(QmFooting)
    QM_IFC_ELEMENT(QmMember)
    QM_IFC_ELEMENT(QmPile)
    QM_IFC_ELEMENT(QmPlate)
    QM_IFC_ELEMENT(QmRailing)
    QM_IFC_ELEMENT(QmRamp)
    QM_IFC_ELEMENT(QmRampFlight)
    QM_IFC_ELEMENT(QmRoof)
    QM_IFC_ELEMENT(QmShadingDevice)
    QM_IFC_ELEMENT(QmSlab)
    QM_IFC_ELEMENT(QmStair)
    QM_IFC_ELEMENT(QmStairFlight)
    QM_IFC_ELEMENT(QmWall)
    QM_IFC_ELEMENT(QmWallStandardCase)
    QM_IFC_ELEMENT(QmWindow)
#undef QM_IFC_ELEMENT
    default: break;
  }
  return Register(m_aBuildingElements, object, name, description, entity.Get());
}

QmElement* QmModel::GetOrCreateElement(uint32_t typeId, const QmString& globalId, const QmString& name,
                                       const QmString& description, QmCstPtr<QmPRCAllBase> entity) {
  if (QmElement* found = FindByGlobalId(m_aOtherElements, globalId)) return found;
  QmElement* object = nullptr;
  // The id is compared for equality, so the id of a beam, for example, creates nothing here.
  if (typeId == IdOf<QmFurnishingElement>())
    object = new QmFurnishingElement(globalId);
  else if (typeId == IdOf<QmOpeningElement>())
    object = new QmOpeningElement(globalId);
  return Register(m_aOtherElements, object, name, description, entity.Get());
}

QmGroup* QmModel::GetOrCreateGroup(uint32_t typeId, const QmString& globalId, const QmString& name,
                                   const QmString& description, QmCstPtr<QmPRCAllBase> entity) {
  // Groups and zones join their list like every other object, so that a
  // second call with the same identifier finds the first one and the
  // object is released with the model.
  if (QmGroup* found = FindByGlobalId(m_aGroups, globalId)) return found;
  QmGroup* object = nullptr;
  // Groups and zones share one list, so a lookup can answer either class.
  if (typeId == IdOf<QmGroup>())
    object = new QmGroup(globalId);
  else if (typeId == IdOf<QmZone>())
    object = new QmZone(globalId);
  return Register(m_aGroups, object, name, description, entity.Get());
}

}  // namespace zrvq::bim::ifc
