/*
 * Implements the common root of the IFC objects and expands the class list into identity checks
 * and destructors.
 */
#include "product/QmIfcRoot.h"

namespace zrvq::bim::ifc {

QM_CHECK_IDENTITY(QmRoot, QmMemoryManageableObject);
QM_CHECK_IDENTITY(QmProject, QmContext);

QmRoot::QmRoot(const QmString& globalId) : m_sGlobalId(globalId) {}

QmRoot::~QmRoot() {
  m_pEntityReference.Reset();
  m_sDescription = QmString();
  m_sName = QmString();
  m_sGlobalId = QmString();
}

void QmRoot::SetNameAndDescription(const QmString& name, const QmString& description) {
  m_sName = name;
  m_sDescription = description;
}

// The reference object is always a new one, so a plain pointer taken earlier from
// GetEntityReference may no longer be valid after this call.
void QmRoot::SetEntity(QmPRCAllBase* entity) { m_pEntityReference = new QmStepEntityReference(entity); }

QmProject::~QmProject() {
  m_sSecondText = QmString();
  m_sFirstText = QmString();
}

// The header expands the same list into the class declarations, so an added entry gets both.
#define QM_IFC_CLASS(Class, Base, IfcName) \
  QM_CHECK_IDENTITY(Class, Base);          \
  Class::~Class() = default;
#include "product/QmIfcClasses.def"

}  // namespace zrvq::bim::ifc
