// Deep copies of representation items: the bodies go through the copy of
// topology, so that a copied item owns topology of its own.
#include "core/QmDeepCloner.h"

#include "core/QmCloneRegistry.h"
#include "core/QmGraphics.h"
#include "core/QmPointerAttribute.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmSingleWireBody.h"

namespace {

// Shared by the two refusals below, a null item and a class that no branch takes, so a caller
// cannot tell them apart by status.
constexpr uint32_t kNotHandled = 20;

template <class T>
constexpr uint32_t TypeId() {
  return ::qm::ident::TypeOf<typename T::QmIdentityTag>();
}

// A copy of the item's B-rep body owned by nobody yet; null when the item
// has none or it cannot be copied.
QmBrepData* CopyBodyOf(const QmBrepModel& item) {
  const QmBrepData* body = item.GetBrepData();
  return body != nullptr ? CopyBrepDataOrNull(*body) : nullptr;
}

}  // namespace

uint32_t QmDeepCloner::CloneRepresentationItem(const QmRepresentationItem* item,
                                               QmCstPtr<QmRepresentationItem>& out) {
  // Emptied before the first test, so every early return leaves out null. Some of those returns
  // still give 0, so a caller has to test out as well as the status.
  out.Reset();
  if (item == nullptr) return kNotHandled;
  QmCstPtr<QmRepresentationItem> clone;
  if (item->IsKindOf(TypeId<QmCurve>())) {
    const auto& curve = static_cast<const QmCurve&>(*item);
    QmCstPtr<QmCurve> copy(new QmCurve());
    // A curve without a body still gets a clone, one whose body stays unset. Only a body that
    // exists and fails to copy ends the call without a clone.
    if (const QmSingleWireBody* body = curve.GetBody()) {
      QmSingleWireBody* bodyCopy = CopySingleWireBodyOrNull(*body);
      if (bodyCopy == nullptr) return 0;
      copy->m_pBody = bodyCopy;
      // The copied body must name the new curve as its owner, since the source curve keeps its own
      // body.
      bodyCopy->SetOwner(copy.Get());
    }
    clone = copy.Get();
  } else if (item->IsKindOf(TypeId<QmPolyWire>())) {
    clone = new QmPolyWire(static_cast<const QmPolyWire&>(*item));
  } else if (item->IsKindOf(TypeId<QmPointSet>())) {
    auto& points = const_cast<QmPointSet&>(static_cast<const QmPointSet&>(*item)).GetPoints();
    clone = new QmPointSet(points);
  } else if (item->IsKindOf(TypeId<QmSet>())) {
    const auto& set = static_cast<const QmSet&>(*item);
    QmCstPtr<QmSet> copy(new QmSet());
    for (uint32_t i = 0; i < set.m_aItems.GetCount(); ++i) {
      QmCstPtr<QmRepresentationItem> member;
      // The recursion gives each member its own base data and registry entry before the set gets
      // its own. Both tests are needed: a null member returns 20, while a failed body copy returns
      // 0 with member null. Of five members, one null and one with such a body, three reach the
      // copy.
      if (CloneRepresentationItem(set.m_aItems.GetAt(i), member) == 0 && member) copy->AddItem(member);
    }
    clone = copy.Get();
  } else if (item->IsKindOf(TypeId<QmPlane>())) {
    // The cast takes a plane as a QmBrepModel, so this branch has to precede the general one,
    // which would build the clone through QmBrepModel::Create instead.
    QmCstPtr<QmBrepData> body(CopyBodyOf(static_cast<const QmBrepModel&>(*item)));
    if (!body) return 0;
    auto* plane = new QmPlane(body.Get());
    body->SetOwner(plane);
    clone = plane;
  } else if (item->IsKindOf(TypeId<QmBrepModel>())) {
    const auto& model = static_cast<const QmBrepModel&>(*item);
    QmCstPtr<QmBrepData> body(CopyBodyOf(model));
    if (!body) return 0;
    QmBrepModel* created = nullptr;
    // The source's legacy type id is handed on so that the new model is created with the same one.
    // Status and pointer are both checked before created is used as the owner.
    if (QmBrepModel::Create(body.Get(), model.GetLegacyTypeId(), created) != 0 || created == nullptr) return 0;
    body->SetOwner(created);
    clone = created;
  } else if (item->IsKindOf(TypeId<QmPolyBrepModel>()) || item->IsKindOf(TypeId<QmCoordinateSystem>()) ||
             item->IsKindOf(TypeId<QmPoint>())) {
    clone = item->Clone();
  } else {
    return kNotHandled;
  }
  if (!clone) return 0;
  CopyItemBase(*item, *clone);
  // The status is ignored: if the item already has a clone in the registry, that one stays
  // registered and out still receives the new copy.
  if (m_pRegistry != nullptr) SetClone(m_pRegistry, item, clone.Get());
  out = clone;
  return 0;
}

void QmDeepCloner::CopyItemBase(const QmRepresentationItem& item, QmRepresentationItem& clone) {
  clone.SetCoordinateSystemPointer(item.GetCoordinateSystem());
  if (item.GetGraphics() != nullptr) clone.SetGraphics(new QmGraphics(*item.GetGraphics()));
  if (const QmgArrayOfAdditionalData* data = item.GetAdditionalDataConst()) {
    clone.SetAdditionalData(data->Clone(), 0);
    // The list came along with the cloned data, but it records the fathers of the source item, so
    // it is taken off once the data is attached.
    clone.RemoveAdditionalData(kQmKindFatherList);
  }
  const QmCountedPtrArray<QmStepExtendedEntityReference>& linked = item.GetLinkedItems();
  for (uint32_t i = 0; i < linked.GetCount(); ++i) {
    const QmStepExtendedEntityReference* source = linked.GetAt(i);
    if (source == nullptr) continue;
    // The class is tested first because copying a markup linked item through the base constructor
    // would drop its derived part.
    QmCstPtr<QmStepExtendedEntityReference> copy(
        source->IsKindOf(TypeId<QmMarkupLinkedItem>())
            ? new QmMarkupLinkedItem(static_cast<const QmMarkupLinkedItem&>(*source))
            : new QmStepExtendedEntityReference(*source));
    if (!copy) continue;
    clone.AddLinkedItem(copy.Get());
    // With a null registry this queues nothing, though the copy is already on the clone. Nothing
    // here calls ResolveLinks, so queued links wait until the user of the registry does, as
    // CloneOccurrence does.
    AddClone(m_pRegistry, &clone, copy.Get());
  }
}
