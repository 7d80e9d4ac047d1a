/*
 * Strips validation properties from the entities of a walk, choosing the remover by the kind of
 * entity: the PMI one for views and markups, the part one for product occurrences, and the
 * geometry and attribute ones for sets and representation items. The visitor keeps no state of its
 * own, so the enters do not depend on each other's order. Each returns 0, so this visitor does not
 * stop the walk.
 */
#include "accessor/visitor/ZRVQVisitorCleanValidationProperties.h"

#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrPartValProps.h"
#include "markup/QmMarkup.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "view/QmView.h"

namespace {

// Shared by sets and representation items, which therefore lose the same two groups of properties.
void RemoveItemProperties(QmPRCAllBase* entity) {
  ZrGeomValProps::RemoveAttributes(entity);
  ZrAttributeValProps::RemoveAttributes(entity);
}

}  // namespace

ZRVQVisitorCleanValidationProperties::ZRVQVisitorCleanValidationProperties(ZRVQVisitorContainer* parent)
    : ZRVQVisitor("CleanValidationProperties", parent) {}

ZRVQVisitorCleanValidationProperties::~ZRVQVisitorCleanValidationProperties() = default;

uint32_t ZRVQVisitorCleanValidationProperties::EnterView(QmCstPtr<QmView> handle) {
  ZrPMIValProps::RemoveAttributes(handle.Get());
  return 0;
}

uint32_t ZRVQVisitorCleanValidationProperties::EnterMarkup(QmCstPtr<QmMarkup> handle) {
  ZrPMIValProps::RemoveAttributes(handle.Get());
  return 0;
}

uint32_t ZRVQVisitorCleanValidationProperties::EnterSet(QmCstPtr<QmSet> handle) {
  RemoveItemProperties(handle.Get());
  return 0;
}

uint32_t ZRVQVisitorCleanValidationProperties::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  RemoveItemProperties(handle.Get());
  return 0;
}

uint32_t ZRVQVisitorCleanValidationProperties::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  ZrPartValProps::RemoveAttributes(handle.Get());
  return 0;
}
