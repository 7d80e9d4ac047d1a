/*
 * Rebuilds generic sets as geometric sets by sorting their elements on the type id.
 * ConvertSetToGeometricSet makes one result and calls itself for nested sets;
 * ConvertSetsToGeometricSets runs it on the top-level items of each part definition and puts the
 * results in the same slots. Elements that are not sets are passed on as they are, not cloned.
 */
#include "product/QmSetConversion.h"

#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"

namespace {

constexpr uint32_t kPointType = 1000051;
constexpr uint32_t kCurveType = 1000052;
constexpr uint32_t kBrepModelType = 1000065;
constexpr uint32_t kSetType = 1000067;

}  // namespace

QmGeometricSet* ConvertSetToGeometricSet(const QmSet* set) {
  if (set == nullptr) return nullptr;
  QmCstPtr<QmGeometricSet> result = new QmGeometricSet();
  if (const QmGraphics* graphics = set->GetGraphics()) result->SetGraphics(new QmGraphics(*graphics));
  if (const QmCoordinateSystem* placement = set->GetCoordinateSystem()) {
    QmCstPtr<QmCoordinateSystem> shared = new QmCoordinateSystem();
    shared->SetTransformation(placement->GetTransformation().Get());
    result->SetCoordinateSystem(shared.Get());
  }
  for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) {
    QmRepresentationItem* item = set->m_aItems.GetAt(i);
    if (item == nullptr) continue;
    const uint32_t type = item->GetType();
    // The ids are compared for equality, so an item with any other id, even that of a derived
    // type, ends up in the last branch.
    if (type == kPointType) {
      result->AddPoint(item, false);
    } else if (type == kCurveType) {
      result->AddCurve(item, false);
    } else if (type == kBrepModelType && static_cast<QmBrepModel*>(item)->IsSurface()) {
      result->AddSurface(item, false);
    } else if (type == kSetType) {
      // Nesting is kept, not flattened: a set of one point and an inner set of two curves gives
      // one point and one further item that holds the two curves.
      QmCstPtr<QmGeometricSet> nested = ConvertSetToGeometricSet(static_cast<QmSet*>(item));
      if (nested.Get() != nullptr) result->AddOtherItem(nested.Get(), false);
    } else {
      result->AddOtherItem(item, false);
    }
  }
  return QmHandOut(result);
}

uint32_t QmModelFile::ConvertSetsToGeometricSets() {
  QmCountedPtrArray<QmPartDefinition> parts;
  GetPartDefinitions(parts);
  for (uint32_t p = 0; p < parts.GetCount(); ++p) {
    QmPartDefinition* part = parts.GetAt(p);
    QmCountedPtrArray<QmRepresentationItem>& items = part->m_aRepresentationItems;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      QmRepresentationItem* item = items.GetAt(i);
      if (item == nullptr || item->GetType() != kSetType) continue;
      QmGeometricSet* converted = ConvertSetToGeometricSet(static_cast<QmSet*>(item));
      // The slot gives up its reference to the old set here, so item must not be used after this.
      if (converted != nullptr) items[i] = converted;
    }
  }
  return 0;
}
