#pragma once
// zrvq::bim::ifc::QmModel: the container of a building model that the
// reader of IFC files fills through five get-or-create operations, one per
// list: projects; spatial structure elements (sites, buildings, storeys,
// spaces); building elements; other elements (furnishing elements and
// openings); groups and zones. Each list holds one reference on each of its
// objects, in creation order.
//
// Every operation looks its list up by global identifier (exact
// comparison of the UTF-16 units): an object found is answered unchanged,
// whatever type id is given. Otherwise the type id selects the class (an id
// the operation does not list answers null and creates nothing), the new
// object gets the name, the description and a reference to the entity,
// joins the list and is answered. The entity argument is consumed on every
// path. The answers are plain pointers: the list keeps the object.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "product/QmIfcRoot.h"

class QmPRCAllBase;

namespace zrvq::bim::ifc {

class QM_KERNEL_API QmModel {
 public:
  QmModel() = default;
  QmModel(const QmModel&) = delete;
  QmModel& operator=(const QmModel&) = delete;
  // Releases the lists.
  ~QmModel();

  QmProject* GetOrCreateProject(const QmString& globalId, const QmString& name, const QmString& description,
                                QmCstPtr<QmPRCAllBase> entity);
  // Type ids 1001616 (building), 1001619 (storey), 1001694 (site), 1001696
  // (space).
  QmSpatialStructureElement* GetOrCreateSpatialStructureElement(uint32_t typeId, const QmString& globalId,
                                                                const QmString& name,
                                                                const QmString& description,
                                                                QmCstPtr<QmPRCAllBase> entity);
  // The type ids of the 22 classes derived from QmBuildingElement (beam to
  // window, the standard-case wall included).
  QmBuildingElement* GetOrCreateBuildingElement(uint32_t typeId, const QmString& globalId, const QmString& name,
                                                const QmString& description, QmCstPtr<QmPRCAllBase> entity);
  // Type ids 1001645 (furnishing element) and 1001659 (opening).
  QmElement* GetOrCreateElement(uint32_t typeId, const QmString& globalId, const QmString& name,
                                const QmString& description, QmCstPtr<QmPRCAllBase> entity);
  // Type ids 1001651 (group) and 1001708 (zone).
  QmGroup* GetOrCreateGroup(uint32_t typeId, const QmString& globalId, const QmString& name,
                            const QmString& description, QmCstPtr<QmPRCAllBase> entity);

  QmCountedPtrArray<QmProject> m_aProjects;
  QmCountedPtrArray<QmSpatialStructureElement> m_aSpatialElements;
  QmCountedPtrArray<QmBuildingElement> m_aBuildingElements;
  QmCountedPtrArray<QmElement> m_aOtherElements;
  QmCountedPtrArray<QmGroup> m_aGroups;
};

}  // namespace zrvq::bim::ifc
