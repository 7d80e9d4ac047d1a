/*
 * Copies the items a CSG primitive refers to into the request's result array, each copy labelled
 * with its role. ExtractCsgReferencedElements decides from the operand's kind whether it is
 * handled here, empties the results and branches to a helper or straight to AppendCopy. AppendCopy
 * clones, names, moves and appends, so the primitive's own items stay unchanged. What it leaves
 * out it does not report; a missing item that matters is put into the status by the branch that
 * knows the kind.
 */
#include "extract/QmCsgElementExtraction.h"

#include <cstdlib>
#include <cstring>

#include "core/QmCstPtr.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepPrimitive.h"
#include "representation/QmChamfer.h"
#include "representation/QmClosePrimitive.h"
#include "representation/QmCtxElementEdge.h"
#include "representation/QmCtxElementFace.h"
#include "representation/QmDraft.h"
#include "representation/QmFillet.h"
#include "representation/QmFromUntil.h"
#include "representation/QmHalfSpaceSolidWithPoint.h"
#include "representation/QmHollow.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmOffsetPrimitive.h"
#include "representation/QmOldPureBrep.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmOldSurfaceModel.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmProjectionPrimitive.h"
#include "representation/QmThickness.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// The same code also reports a missing result array, so the status alone does not tell the two
// cases apart.
constexpr uint32_t kMissingMember = kQmExtractWrongItem;

// Appends a copy of item named by the label (values formatted into it),
// moved by t when t is given. A copy that cannot be made or moved is left
// out.
void AppendCopy(const QmRepresentationItem* item, const QmTransformation3d* t, const char16_t* id,
                const char16_t* label, const double* values, int count, QmExtractedItems& out) {
  // Callers pass members unchecked; those for which a null is an error set the status themselves
  // before the call.
  if (item == nullptr) return;
  // The smart pointer holds the clone from here on, so an early return below drops it instead of
  // leaking it.
  QmCstPtr<QmRepresentationItem> copy(item->Clone());
  if (copy.Get() == nullptr) return;
  SetExtractedNameWithValues(*copy, id, label, values, count);
  if (t != nullptr && copy->ApplyTransformation(*t) != 0) return;
  out.Append(copy.Get());
}

// The item an element's reference stands for: the entity of an edge or
// face reference when it is a representation item; none otherwise.
const QmRepresentationItem* ReferencedItem(const QmStep* reference) {
  if (reference == nullptr) return nullptr;
  // This test has to precede the cast: only edge and face references are known here to be
  // QmCtxElement objects with an entity.
  if (!reference->IsKindOf(qm::ident::QmCtxElementEdge::id) && !reference->IsKindOf(qm::ident::QmCtxElementFace::id))
    return nullptr;
  const QmStep* entity = static_cast<const QmCtxElement*>(reference)->m_pEntity.Get();
  if (entity == nullptr || !entity->IsKindOf(qm::ident::QmRepresentationItem::id)) return nullptr;
  return static_cast<const QmRepresentationItem*>(entity);
}

// One unplaced, labelled copy per item an element references, element by
// element; null elements and references are passed over.
template <class Element, class Label>
void ExtractElements(const QmCountedPtrArray<Element>& elements, Label label, QmExtractedItems& out) {
  for (uint32_t i = 0; i < elements.GetCount(); ++i) {
    const Element* element = elements.GetAt(i);
    if (element == nullptr) continue;
    // Two slots are all a label function may fill; the count it returns says how many of them the
    // label's placeholders use.
    double values[2] = {0.0, 0.0};
    const char16_t* id = nullptr;
    const char16_t* text = nullptr;
    // Called once per element, so all copies made from one element carry the same name and values.
    const int count = label(*element, id, text, values);
    for (uint32_t j = 0; j < element->m_apEntities.GetCount(); ++j) {
      AppendCopy(ReferencedItem(element->m_apEntities.GetAt(j)), nullptr, id, text, values, count, out);
    }
  }
}

// The angle is kept as the raw bytes of a double at the start of the value array. Copying the
// bytes avoids the aliasing and alignment trouble of a pointer cast; the array must hold at least
// the size of a double.
double DraftAngle(const QmDraftElement& element) {
  double angle = 0.0;
  std::memcpy(&angle, &element.m_auiValues[0], sizeof angle);
  return angle;
}

// Each element yields up to three groups, in this order: its draft surfaces, its neutral items and
// its parting item. The draft surfaces are moved by the draft's transformation in every case, the
// other two only when their flag asks for it.
void ExtractDraft(const QmDraft& draft, QmExtractedItems& out) {
  const QmCartesianTransformation3d* t = draft.GetTransformation();
  for (uint32_t i = 0; i < draft.m_apElements.GetCount(); ++i) {
    const QmDraftElement* element = draft.m_apElements.GetAt(i);
    if (element == nullptr) continue;
    const double angle = DraftAngle(*element);
    for (uint32_t s = 0; s < element->m_apSecondItems.GetCount(); ++s) {
      const QmDraftSurface* surface = element->m_apSecondItems.GetAt(s);
      if (surface == nullptr) continue;
      for (uint32_t k = 0; k < surface->m_apItems.GetCount(); ++k) {
        AppendCopy(surface->m_apItems.GetAt(k), t, u"STEP:827", u"Draft surface angle %lf", &angle, 1, out);
      }
    }
    // A zero flag leaves the neutral items where they stand; the parting item below has a flag of
    // its own, so one group can be moved while the other is not.
    const QmTransformation3d* neutral = element->m_ucPlaceItems != 0 ? t : nullptr;
    for (uint32_t k = 0; k < element->m_apItems.GetCount(); ++k) {
      AppendCopy(element->m_apItems.GetAt(k), neutral, u"STEP:828", u"Neutral", &angle, 1, out);
    }
    AppendCopy(element->m_pItem.Get(), element->m_ucPlaceItem != 0 ? t : nullptr, u"STEP:829", u"Parting", nullptr,
               0, out);
  }
}

void ExtractHalfSpace(const QmHalfSpaceSolid& solid, QmExtractedItems& out) {
  AppendCopy(solid.m_pBaseSurface.Get(), solid.GetTransformation(), u"STEP:1011", u"Base Surface", nullptr, 0, out);
  if (!solid.IsKindOf(qm::ident::QmHalfSpaceSolidWithPoint::id)) return;
  const QmgVector3d& p = static_cast<const QmHalfSpaceSolidWithPoint&>(solid).m_oInsidePoint;
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  // Without memory for the point, the base surface appended above remains the only result and the
  // status stays 0.
  if (coordinates == nullptr) return;
  coordinates[0] = p.m_dX;
  coordinates[1] = p.m_dY;
  coordinates[2] = p.m_dZ;
  QmCstPtr<QmRepresentationItem> point(new QmPoint(coordinates));
  SetExtractedName(*point, u"STEP:1014", u"Inside Point");
  // The inside point is given in the solid's own coordinates, like the base surface, and needs the
  // same move; a point that cannot be moved is dropped.
  const QmCartesianTransformation3d* t = solid.GetTransformation();
  if (t != nullptr && point->ApplyTransformation(*t) != 0) return;
  out.Append(point.Get());
}

// A legacy solid or surface model counts only with a B-rep form holding
// its body or a faceted form holding its tessellation.
bool HasLegacyContent(const QmRepresentationItem* brep, const QmRepresentationItem* faceted) {
  // Only a QmOldPureBrep has to prove that it holds data; a B-rep form of another kind counts by
  // being there. The faceted form is looked at only when the B-rep form does not count.
  if (brep != nullptr &&
      (!brep->IsKindOf(qm::ident::QmOldPureBrep::id) || static_cast<const QmOldPureBrep*>(brep)->GetBrepData() != nullptr))
    return true;
  return faceted != nullptr && faceted->GetTessellation() != nullptr;
}

bool IsImportable(const QmRepresentationItem& item) {
  if (item.IsKindOf(qm::ident::QmOldSolidModel::id)) {
    const auto& m = static_cast<const QmOldSolidModel&>(item);
    return HasLegacyContent(m.GetOldBrep(), m.GetOldPolyBrep());
  }
  if (item.IsKindOf(qm::ident::QmOldSurfaceModel::id)) {
    const auto& m = static_cast<const QmOldSurfaceModel&>(item);
    return HasLegacyContent(m.GetOldBrep(), m.GetOldPolyBrep());
  }
  return true;
}

// Copies the representation items of the part behind the referenced occurrence. An object that is
// missing or no product occurrence gives -1, whereas an occurrence without a part gives 0 and no
// items.
uint32_t ExtractImported(const QmImportedSolid& solid, QmExtractedItems& out) {
  QmStep* object = solid.m_pObject.Get();
  if (object == nullptr || !object->IsKindOf(qm::ident::QmProductOccurrence::id)) return static_cast<uint32_t>(-1);
  auto* occurrence = static_cast<QmProductOccurrence*>(object);
  // The placement: the occurrence's location, then the primitive's own.
  QmCstPtr<QmTransformation3d> placement;
  if (QmExclusivePtr<QmTransformation3d>* location = occurrence->FindLocation();
      location != nullptr && location->Get() != nullptr) {
    placement = location->Get()->Clone();
  }
  // Composition depends on the order, so the location must stay on the left and the primitive's
  // transformation on the right. With only one of them present a clone of it serves alone; with
  // neither, the placement stays null and the copies are not moved.
  if (const QmCartesianTransformation3d* own = solid.GetTransformation(); own != nullptr) {
    placement = placement.Get() != nullptr ? placement->Compose(*own) : own->Clone();
  }
  QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
  if (part == nullptr || part->Get() == nullptr) return 0;
  const QmCountedPtrArray<QmRepresentationItem>& items = (*part)->m_aRepresentationItems;
  // Only the items held directly by this part are visited; there is no descent into child
  // occurrences.
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmRepresentationItem* item = items.GetAt(i);
    if (item == nullptr || !IsImportable(*item)) continue;
    AppendCopy(item, placement.Get(), u"STEP:1013", u"Imported element", nullptr, 0, out);
  }
  return 0;
}

}  // namespace

// On false the results are untouched as well as the status, so ExtractOperand can go on to the
// primitives whose geometry it builds itself.
bool ExtractCsgReferencedElements(QmCsgBooleanOperand& operand, QmExtractParameters& parameters, uint32_t& status) {
  const bool elements = operand.IsKindOf(qm::ident::QmChamfer::id) || operand.IsKindOf(qm::ident::QmFillet::id) ||
                        operand.IsKindOf(qm::ident::QmHollow::id) || operand.IsKindOf(qm::ident::QmThickness::id) ||
                        operand.IsKindOf(qm::ident::QmDraft::id);
  const bool single = operand.IsKindOf(qm::ident::QmBrepPrimitive::id) ||
                      operand.IsKindOf(qm::ident::QmClosePrimitive::id) ||
                      operand.IsKindOf(qm::ident::QmOffsetPrimitive::id) ||
                      operand.IsKindOf(qm::ident::QmFromUntil::id) ||
                      operand.IsKindOf(qm::ident::QmHalfSpaceSolid::id) ||
                      operand.IsKindOf(qm::ident::QmProjectionPrimitive::id) ||
                      operand.IsKindOf(qm::ident::QmImportedSolid::id);
  if (!elements && !single) return false;
  status = 0;
  if (parameters.m_pResults == nullptr) {
    status = kQmExtractWrongItem;
    return true;
  }
  QmExtractedItems& out = *parameters.m_pResults;
  // Emptied before the level is tested, so a level 2 request ends with an empty array and not with
  // the items of an earlier one.
  out.Clear();
  // The element kinds give nothing at level 2; the others give their
  // items at every level.
  if (elements && parameters.m_iLevel == 2) return true;
  const QmCartesianTransformation3d* t = operand.GetTransformation();
  // The chain must cover every kind named in the two conditions above. Its last branch casts to
  // QmImportedSolid without a test, so a kind added above without a branch here would be cast to
  // the wrong class. The chamfer, fillet, hollow and thickness branches do not use the
  // transformation.
  if (operand.IsKindOf(qm::ident::QmChamfer::id)) {
    ExtractElements(static_cast<QmChamfer&>(operand).m_apElements,
                    [](const QmChamferElement& e, const char16_t*& id, const char16_t*& text, double* v) {
                      // Type 0 stands for two distances, any other value for a distance and an
                      // angle. Offsets 2 and 3 with type 0 give the label for two distances, with
                      // 2 and 3 filled in.
                      const bool twoDistances = e.m_uiChamferType == 0;
                      id = twoDistances ? u"STEP:825" : u"STEP:826";
                      text = twoDistances ? u"Chamfer element; Type 2 Dist; Offset %lf %lf"
                                          : u"Chamfer element; Type Dist-ang; Offset %lf %lf";
                      v[0] = e.m_adOffsets[0];
                      v[1] = e.m_adOffsets[1];
                      return 2;
                    },
                    out);
  } else if (operand.IsKindOf(qm::ident::QmFillet::id)) {
    ExtractElements(static_cast<QmFillet&>(operand).m_apElements,
                    [](const QmFilletElement&, const char16_t*& id, const char16_t*& text, double*) {
                      id = u"STEP:830";
                      text = u"Fillet element";
                      return 0;
                    },
                    out);
  } else if (operand.IsKindOf(qm::ident::QmHollow::id)) {
    ExtractElements(static_cast<QmHollow&>(operand).m_apElements,
                    [](const QmHollowElement& e, const char16_t*& id, const char16_t*& text, double* v) {
                      id = u"STEP:823";
                      text = u"Hollow element; Offsets %lf %lf";
                      v[0] = e.m_adOffsets[0];
                      v[1] = e.m_adOffsets[1];
                      return 2;
                    },
                    out);
  } else if (operand.IsKindOf(qm::ident::QmThickness::id)) {
    ExtractElements(static_cast<QmThickness&>(operand).m_apElements,
                    [](const QmThicknessElement& e, const char16_t*& id, const char16_t*& text, double* v) {
                      id = u"STEP:824";
                      text = u"Thickness element; thk %lf";
                      v[0] = e.m_dThickness;
                      return 1;
                    },
                    out);
  } else if (operand.IsKindOf(qm::ident::QmDraft::id)) {
    ExtractDraft(static_cast<QmDraft&>(operand), out);
  } else if (operand.IsKindOf(qm::ident::QmBrepPrimitive::id)) {
    const QmBrepModel* model = static_cast<QmBrepPrimitive&>(operand).m_pBrepModel.Get();
    // The status is set first and AppendCopy then skips the null, so the result is an empty array
    // with an error status.
    if (model == nullptr) status = kMissingMember;
    AppendCopy(model, t, u"STEP:1006", u"Brep element", nullptr, 0, out);
  } else if (operand.IsKindOf(qm::ident::QmClosePrimitive::id)) {
    const QmRepresentationItem* item = static_cast<QmClosePrimitive&>(operand).m_pElement.Get();
    if (item == nullptr) status = kMissingMember;
    AppendCopy(item, t, u"STEP:1010", u"Close element", nullptr, 0, out);
  } else if (operand.IsKindOf(qm::ident::QmOffsetPrimitive::id)) {
    const QmRepresentationItem* item = static_cast<QmOffsetPrimitive&>(operand).m_pSkin.Get();
    if (item == nullptr) status = kMissingMember;
    AppendCopy(item, t, u"STEP:1009", u"Offset Skin", nullptr, 0, out);
  } else if (operand.IsKindOf(qm::ident::QmFromUntil::id)) {
    const auto& f = static_cast<QmFromUntil&>(operand);
    // Either surface may be absent without an error: the status stays 0 and only the one present
    // is copied.
    AppendCopy(f.m_pSurfaceFrom.Get(), t, u"STEP:1007", u"Surface From", nullptr, 0, out);
    AppendCopy(f.m_pSurfaceUntil.Get(), t, u"STEP:1008", u"Surface Until", nullptr, 0, out);
  } else if (operand.IsKindOf(qm::ident::QmHalfSpaceSolid::id)) {
    ExtractHalfSpace(static_cast<QmHalfSpaceSolid&>(operand), out);
  } else if (operand.IsKindOf(qm::ident::QmProjectionPrimitive::id)) {
    const auto& p = static_cast<QmProjectionPrimitive&>(operand);
    // One missing member is enough for the error status, yet the other is still appended below.
    if (p.m_pBaseSurface.Get() == nullptr || p.m_pReferencePlane.Get() == nullptr) status = kMissingMember;
    AppendCopy(p.m_pBaseSurface.Get(), t, u"STEP:1011", u"Base Surface", nullptr, 0, out);
    AppendCopy(p.m_pReferencePlane.Get(), t, u"STEP:1012", u"Reference Plane", nullptr, 0, out);
  } else {
    status = ExtractImported(static_cast<QmImportedSolid&>(operand), out);
  }
  return true;
}
