#include "util/QmModelCleanUp.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "core/QmTypeIdentity.h"
#include "core/QmWalkPath.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "core/QmFatherList.h"
#include "graphic/QmCamera.h"
#include "graphic/QmLight.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace {

constexpr char16_t kReservedPrefix[] = u"__PRC_RESERVED_ATTRIBUTE";

bool IsReservedTitle(const QmString& title) {
  if (title.IsEmpty()) return false;
  const char16_t* text = title.GetText();
  for (const char16_t* p = kReservedPrefix; *p != 0; ++p, ++text)
    if (*text != *p) return false;
  return true;
}

bool IsAny(const QmRepresentationItem& item, std::initializer_list<uint32_t> ids) {
  for (uint32_t id : ids)
    if (item.IsKindOf(id)) return true;
  return false;
}

bool IsWire(const QmRepresentationItem& item) {
  return IsAny(item, {qm::ident::QmPoint::id, qm::ident::QmPointSet::id, qm::ident::QmCurve::id,
                      qm::ident::QmPolyWire::id});
}

bool HasAttributes(const QmRepresentationItem& item) {
  const QmArrayOfModellerAttributes* attributes = item.FindAttributes();
  return attributes != nullptr && attributes->GetCount() != 0;
}

double Diagonal(const QmgBox& box) {
  const double dx = box.m_max.m_dX - box.m_min.m_dX, dy = box.m_max.m_dY - box.m_min.m_dY,
               dz = box.m_max.m_dZ - box.m_min.m_dZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class CleanUp {
 public:
  explicit CleanUp(const QmCleanUpOptions& options) : m_options(options) {}

  bool Has(uint32_t bit) const { return (m_options.m_uiFlags & bit) != 0; }

  void ProcessPart(QmPartDefinition& part) {
    if (Has(kQmCleanAttributes)) StripAttributes(&part);
    if (Has(kQmCleanTrailing)) part.m_aItemCompanions.Clear();
    // The markups and their annotation items, collected before the
    // markups may leave the part: their attributes are stripped at the end.
    QmCountedPtrArray<QmMarkup> markups;
    QmCountedPtrArray<QmAnnotationItem> annotations;
    if (Has(kQmCleanAttributes)) part.CollectMarkups(markups, &annotations);
    if (Has(kQmCleanMarkups)) {
      for (uint32_t i = 0; i < part.m_aAnnotationEntities.GetCount(); ++i) Keep(part.m_aAnnotationEntities.GetAt(i));
      for (uint32_t i = 0; i < part.m_aViews.GetCount(); ++i) Keep(part.m_aViews.GetAt(i));
      part.m_aAnnotationEntities.Clear();
      part.m_aViews.Clear();
    }
    // To a fixed point: an item removed makes the next one take its index.
    for (bool removed = true; removed;) {
      removed = false;
      for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount();) {
        QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
        if (item != nullptr && MustGo(*item, 0)) {
          Keep(item);
          part.RemoveRepresentationItem(i);
          removed = true;
        } else {
          ++i;
        }
      }
    }
    if ((m_options.m_uiFlags & kQmCleanConversion) != 0) ConvertBreps(part);
    for (uint32_t i = 0; i < markups.GetCount(); ++i) StripAttributes(markups.GetAt(i));
    for (uint32_t i = 0; i < annotations.GetCount(); ++i) StripAttributes(annotations.GetAt(i));
  }

  // The topology references that the links of the markups and views of
  // the occurrence and of its part designate: their links are cut when the
  // clean-up ends (they stay alive until then).
  void KeepMarkupTopologyTargets(QmProductOccurrence& o) {
    QmCountedPtrArray<QmMarkup> markups;
    o.CollectMarkups(markups, nullptr);
    QmPartDefinition* part = o.FindPartDefinition()->Get();
    if (part != nullptr) part->CollectMarkups(markups, nullptr);
    for (uint32_t i = 0; i < markups.GetCount(); ++i)
      if (QmMarkup* markup = markups.GetAt(i)) KeepTopologyTargets(*markup);
    for (const QmCountedPtrArray<QmView>* views : {&o.m_aViews, part != nullptr ? &part->m_aViews : nullptr}) {
      for (uint32_t v = 0; views != nullptr && v < views->GetCount(); ++v) {
        const QmView* view = views->GetAt(v);
        if (view == nullptr) continue;
        const QmCountedPtrArray<QmMarkupLinkedItem>& links = view->GetViewLinkedItems();
        for (uint32_t k = 0; k < links.GetCount(); ++k) {
          const QmMarkupLinkedItem* link = links.GetAt(k);
          if (link != nullptr && IsTopologyReference(link->GetTarget())) SetAside(link->GetTarget());
        }
      }
    }
  }

  // The links to what the clean-up removed (or set aside) lose their
  // targets: every father's linked item that points at such an entity,
  // the linked items of the views of the parts and occurrences, which
  // leave their view, and those of the markups they hold.
  void UnlinkKept(const QmCountedPtrArray<QmProductOccurrence>& occurrences,
                  const std::vector<QmCstPtr<QmPartDefinition>>& parts) {
    if (m_keptSet.empty()) return;
    for (const QmCstPtr<QmMemoryManageableObject>& entity : m_kept)
      if (auto* linked = dynamic_cast<QmPRCAllBase*>(entity.Get())) RemoveCyclicReferenceFathers(linked);
    QmCountedPtrArray<QmMarkup> markups;
    for (uint32_t i = 0; i < occurrences.GetCount(); ++i) {
      QmProductOccurrence* o = occurrences.GetAt(i);
      if (o == nullptr) continue;
      UnlinkViews(o->m_aViews);
      o->CollectMarkups(markups, nullptr);
    }
    for (const QmCstPtr<QmPartDefinition>& part : parts) {
      UnlinkViews(part->m_aViews);
      part->CollectMarkups(markups, nullptr);
    }
    UnlinkMarkups(markups);
  }

  // Entity references of the occurrence to entities the clean-up removed
  // go too: left in place they would name what the model no longer holds.
  void DropReferencesToRemoved(QmProductOccurrence& o) {
    QmArrayBase<QmCstPtr<QmStepEntityReference>>* own = o.GetOwnEntityReferences();
    if (own == nullptr || m_keptSet.empty()) return;
    std::vector<const QmStepEntityReference*> dropped;
    for (uint32_t i = 0; i < own->m_uiCount; ++i) {
      const QmStepEntityReference* reference = own->m_pData[i].Get();
      if (reference != nullptr && m_keptSet.count(reference->GetTarget()) != 0 &&
          m_setAside.count(reference->GetTarget()) == 0)
        dropped.push_back(reference);
    }
    for (const QmStepEntityReference* reference : dropped) o.RemoveEntityReference(reference);
  }

 private:
  void Keep(QmMemoryManageableObject* entity) {
    if (entity != nullptr && m_keptSet.insert(entity).second) m_kept.emplace_back(entity);
  }

  // Kept alive and unlinked like a removed entity, but not removed: the
  // entity references to it stay.
  void SetAside(QmPRCAllBase* entity) {
    Keep(entity);
    m_setAside.insert(entity);
  }

  static bool IsTopologyReference(const QmPRCAllBase* entity) {
    return entity != nullptr && entity->IsKindOf(qm::ident::QmReferenceOnTopoItem::id);
  }

  void KeepTopologyTargets(const QmMarkup& markup) {
    for (uint32_t i = 0; i < markup.m_aLinkedItems.GetCount(); ++i) {
      const QmMarkupLinkedItem* link = markup.m_aLinkedItems.GetAt(i);
      if (link != nullptr && IsTopologyReference(link->GetTarget())) SetAside(link->GetTarget());
    }
  }

  // A markup's link keeps its place (leaders and the markup's parts name
  // links by position): only its target goes.
  void UnlinkMarkups(const QmCountedPtrArray<QmMarkup>& markups) {
    for (uint32_t m = 0; m < markups.GetCount(); ++m) {
      QmMarkup* markup = markups.GetAt(m);
      for (uint32_t k = 0; markup != nullptr && k < markup->m_aLinkedItems.GetCount(); ++k) {
        QmMarkupLinkedItem* link = markup->m_aLinkedItems.GetAt(k);
        if (link != nullptr && m_keptSet.count(link->GetTarget()) != 0) link->SetTarget(nullptr);
      }
    }
  }

  void UnlinkViews(QmCountedPtrArray<QmView>& views) {
    for (uint32_t v = 0; v < views.GetCount(); ++v) {
      QmView* view = views.GetAt(v);
      if (view == nullptr) continue;
      for (uint32_t k = view->m_aLinkedItems.GetCount(); k-- > 0;) {
        QmMarkupLinkedItem* link = view->m_aLinkedItems.GetAt(k);
        if (link == nullptr || m_keptSet.count(link->GetTarget()) == 0) continue;
        link->RemoveReferenceFather(view, true);
        RemoveCountedPtrArrayAt(view->m_aLinkedItems, k);
      }
    }
  }

  // Runs the B-rep conversion on each B-rep model of the part; its copies
  // are not kept: what lasts is what the conversion does to the model
  // itself (the hole removal of its environment setting).
  static void ConvertBreps(QmPartDefinition& part) {
    QmTArray<QmRepresentationItem*> items;
    part.CollectRepresentationItems(items);
    std::vector<QmCstPtr<QmRepresentationItem>> held;
    for (uint32_t i = 0; i < items.GetCount(); ++i)
      if (items[i] != nullptr && items[i]->IsKindOf(qm::ident::QmBrepModel::id)) held.emplace_back(items[i]);
    for (const QmCstPtr<QmRepresentationItem>& item : held) {
      QmBrepModel* copy = nullptr;
      static_cast<QmBrepModel&>(*item).CopyAndConvert(nullptr, copy, nullptr);
      const QmCstPtr<QmBrepModel> discarded(copy);
    }
  }

  // The wire content of a geometric set (its points and curves, and the
  // point sets and poly wires among its other items) leaves it.
  void TakeOutWires(QmGeometricSet& set) {
    bool changed = false;
    for (QmCountedPtrArray<QmRepresentationItem>* list : {&set.m_aPoints, &set.m_aCurves, &set.m_aOtherItems}) {
      for (uint32_t i = list->GetCount(); i-- > 0;) {
        QmRepresentationItem* member = list->GetAt(i);
        if (list == &set.m_aOtherItems && (member == nullptr || !IsWire(*member))) continue;
        Keep(member);
        RemoveCountedPtrArrayAt(*list, i);
        changed = true;
      }
    }
    if (changed) set.m_bBoxValid = false;
  }

  // Filters the set's children the same way; true when the set is left
  // without items and without attributes.
  bool EmptiedSet(QmSet& set, uint32_t depth) {
    for (bool removed = true; removed;) {
      removed = false;
      for (uint32_t i = 0; i < set.m_aItems.GetCount();) {
        QmRepresentationItem* child = set.m_aItems.GetAt(i);
        if (child != nullptr && child != &set && MustGo(*child, depth + 1)) {
          Keep(child);
          RemoveCountedPtrArrayAt(set.m_aItems, i);
          removed = true;
        } else {
          ++i;
        }
      }
    }
    return set.m_aItems.GetCount() == 0 && !HasAttributes(set);
  }

  bool MustGo(QmRepresentationItem& item, uint32_t depth) {
    if (depth > kQmCleanUpMaxDepth) return false;
    if (Has(kQmCleanAttributes)) StripAttributes(&item);
    if (Has(kQmCleanHidden)) {
      const QmGraphics* graphics = item.GetGraphics();
      if (graphics != nullptr && (graphics->m_usBehaviour & kQmGraphicsShow) == 0) return true;
    }
    if (Has(kQmCleanWires) && IsWire(item)) return true;
    if (Has(kQmCleanMarkups) && item.IsKindOf(qm::ident::QmMarkup::id)) return true;
    if (Has(kQmCleanConstruction) &&
        IsAny(item, {qm::ident::QmPlane::id, qm::ident::QmCoordinateSystem::id, qm::ident::QmDirection::id}))
      return true;
    if (Has(kQmCleanCurves) && item.IsKindOf(qm::ident::QmCurve::id)) return true;
    if (Has(kQmCleanWires) && item.IsKindOf(qm::ident::QmGeometricSet::id))
      TakeOutWires(static_cast<QmGeometricSet&>(item));
    if (item.IsKindOf(qm::ident::QmSet::id)) return EmptiedSet(static_cast<QmSet&>(item), depth);
    if (item.IsKindOf(qm::ident::QmBrepModel::id)) {
      const auto& brep = static_cast<const QmBrepModel&>(item);
      if (Has(kQmCleanSurfaces) && (brep.IsSurface() || brep.IsShell())) return true;
      if (Has(kQmCleanSolids) && brep.IsSolid()) return true;
    } else if (item.IsKindOf(qm::ident::QmPolyBrepModel::id)) {
      const auto& poly = static_cast<const QmPolyBrepModel&>(item);
      if (Has(kQmCleanSurfaces) && poly.IsShell()) return true;
      if (Has(kQmCleanSolids) && poly.IsSolid()) return true;
    }
    if (m_options.m_dMinimumSize > 0.0) {
      QmgBox box;
      if (item.ComputeBoundingBox(box, 0) == 0 && box.IsValid() && Diagonal(box) < m_options.m_dMinimumSize)
        return true;
    }
    return false;
  }

  const QmCleanUpOptions& m_options;
  std::vector<QmCstPtr<QmMemoryManageableObject>> m_kept;
  std::unordered_set<const QmMemoryManageableObject*> m_keptSet;
  std::unordered_set<const QmMemoryManageableObject*> m_setAside;
};

// The boxes of occurrences' sub-trees in their own frames: the part's box
// and the sons' boxes carried through their locations. A sub-tree shared
// by several occurrences (a prototype's sons) is measured once.
class PlacedBoxes {
 public:
  QmgBox Of(QmProductOccurrence& o) {
    const QmWalkPath<QmProductOccurrence>::Step step(m_path, &o);
    return Measure(o);
  }

 private:
  QmgBox Measure(QmProductOccurrence& o) {
    if (const auto found = m_done.find(&o); found != m_done.end()) return found->second;
    QmgBox into;
    if (m_path.GetDepth() > kQmCleanUpMaxDepth) return into;
    if (QmPartDefinition* part = o.FindPartDefinition()->Get()) {
      const QmgBox box = part->ComputeBoundingBox();
      if (box.IsValid()) into.Extend(box);
    }
    const QmCountedPtrArray<QmProductOccurrence> sons(o.GetEffectiveSons());
    for (uint32_t i = 0; i < sons.GetCount(); ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (son == nullptr || m_path.Holds(son)) continue;
      QmgBox inner;
      {
        const QmWalkPath<QmProductOccurrence>::Step step(m_path, son);
        inner = Measure(*son);
      }
      if (!inner.IsValid()) continue;
      const QmTransformation3d* location = son->FindLocation()->Get();
      for (int corner = 0; corner < 8; ++corner) {
        QmgVector3d p((corner & 1) ? inner.m_max.m_dX : inner.m_min.m_dX,
                      (corner & 2) ? inner.m_max.m_dY : inner.m_min.m_dY,
                      (corner & 4) ? inner.m_max.m_dZ : inner.m_min.m_dZ);
        if (location != nullptr) location->TransformVector(p, true);
        into.Extend(p);
      }
    }
    m_done.emplace(&o, into);
    return into;
  }

  QmWalkPath<QmProductOccurrence> m_path;
  std::unordered_map<const QmProductOccurrence*, QmgBox> m_done;
};

// Moves the scene of each view by the offset: the positions of its point
// and spot lights, its camera's position and target, its rotation centre.
// A camera or scene shared by several views moves once.
void MoveScenes(const std::vector<QmCstPtr<QmView>>& views, const double offset[3]) {
  std::unordered_set<const void*> moved;
  const auto move = [offset](double* p) {
    for (int k = 0; k < 3; ++k) p[k] += offset[k];
  };
  for (const QmCstPtr<QmView>& view : views) {
    QmSceneDisplayParameters* scene = view->GetSceneDisplayParameters();
    if (scene == nullptr || !moved.insert(scene).second) continue;
    for (uint32_t i = 0; i < scene->GetLightCount(); ++i) {
      QmLight* light = scene->GetLight(i);
      if (light == nullptr || (light->GetLightType() != 1 && light->GetLightType() != 3)) continue;
      if (auto* point = dynamic_cast<QmPointLight*>(light)) move(point->m_adLocation);
    }
    if (QmCamera* camera = scene->m_pCamera.Get(); camera != nullptr && moved.insert(camera).second) {
      move(camera->m_adPosition);
      move(camera->m_adLookAt);
    }
    if (scene->m_pRotationCentre != nullptr) move(scene->m_pRotationCentre);
  }
}

// Moves the model so that the box of all its roots, each through its own
// location, is centred on the origin, and the scenes of the views with it.
void Centre(QmModelFile& model, const std::vector<QmCstPtr<QmView>>& views) {
  QmgBox modelBox;
  const QmCountedPtrArray<QmProductOccurrence> roots(model.GetRootOccurrences());
  PlacedBoxes boxes;
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    QmProductOccurrence* root = roots.GetAt(i);
    if (root == nullptr) continue;
    const QmgBox box = boxes.Of(*root);
    if (!box.IsValid()) continue;
    const QmTransformation3d* location = root->FindLocation()->Get();
    for (int corner = 0; corner < 8; ++corner) {
      QmgVector3d p((corner & 1) ? box.m_max.m_dX : box.m_min.m_dX, (corner & 2) ? box.m_max.m_dY : box.m_min.m_dY,
                    (corner & 4) ? box.m_max.m_dZ : box.m_min.m_dZ);
      if (location != nullptr) location->TransformVector(p, true);
      modelBox.Extend(p);
    }
  }
  if (!modelBox.IsValid()) return;
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(-(modelBox.m_min.m_dX + modelBox.m_max.m_dX) * 0.5,
                                   -(modelBox.m_min.m_dY + modelBox.m_max.m_dY) * 0.5,
                                   -(modelBox.m_min.m_dZ + modelBox.m_max.m_dZ) * 0.5);
  const QmCstPtr<QmCartesianTransformation3d> translation(new QmCartesianTransformation3d(placement, false, 1.0));
  // The translation goes on the roots alone: every son is placed through
  // its root, so moving a son as well would move it twice.
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    QmProductOccurrence* root = roots.GetAt(i);
    if (root == nullptr) continue;
    const QmTransformation3d* location = root->FindLocation()->Get();
    QmTransformation3d* moved = location != nullptr ? translation->Compose(*location) : translation->Clone();
    if (moved != nullptr) root->SetLocation(moved);
  }
  const double offset[3] = {placement.m_origin.m_dX, placement.m_origin.m_dY, placement.m_origin.m_dZ};
  MoveScenes(views, offset);
}

}  // namespace

void StripAttributes(QmgObjectWithAdditionalData* entity) {
  if (entity == nullptr) return;
  QmgArrayOfAdditionalData* data = entity->GetAdditionalData();
  if (data == nullptr) return;
  for (uint32_t i = data->GetCount(); i-- > 0;) {
    QmgAdditionalData* item = data->GetAt(i);
    if (item == nullptr || !item->IsCloned()) continue;
    const uint32_t kind = item->GetKind();
    if (kind >= 10500 && kind <= 10503) {
      data->RemoveAt(i);
    } else if (kind == kQmKindModellerAttributes) {
      auto* attributes = dynamic_cast<QmArrayOfModellerAttributes*>(item);
      if (attributes == nullptr) continue;
      for (uint32_t a = attributes->GetCount(); a-- > 0;) {
        QmString title;
        attributes->GetAt(a).GetTitleString(title);
        if (!IsReservedTitle(title)) attributes->m_aAttributes.RemoveAt(a);
      }
      if (attributes->GetCount() == 0) data->RemoveAt(i);
    }
  }
  if (data->GetCount() == 0) entity->SetAdditionalData(nullptr);
}

uint32_t CleanModelFileForExport(const QmCleanUpOptions& options) {
  if (options.m_uiFlags == 0 || options.m_pModel == nullptr) return 0;
  QmModelFile& model = *options.m_pModel;
  QmCountedPtrArray<QmProductOccurrence> occurrences;
  model.CollectOccurrences(occurrences, nullptr, false);
  std::vector<QmCstPtr<QmPartDefinition>> parts;
  std::unordered_set<const QmPartDefinition*> seen;
  std::vector<QmCstPtr<QmView>> scenes;
  CleanUp cleanUp(options);
  for (uint32_t i = 0; i < occurrences.GetCount(); ++i) {
    QmProductOccurrence* o = occurrences.GetAt(i);
    if (o == nullptr) continue;
    if (options.m_uiFlags & kQmCleanAttributes) StripAttributes(o);
    if (options.m_uiFlags & kQmCleanMarkupLinks) cleanUp.KeepMarkupTopologyTargets(*o);
    if (options.m_uiFlags & kQmCleanCentre) {
      for (uint32_t v = 0; v < o->m_aViews.GetCount(); ++v) {
        QmView* view = o->m_aViews.GetAt(v);
        if (view != nullptr && view->GetSceneDisplayParameters() != nullptr) scenes.emplace_back(view);
      }
    }
    QmPartDefinition* part = o->FindPartDefinition()->Get();
    if (part != nullptr && seen.insert(part).second) parts.emplace_back(part);
  }
  for (const QmCstPtr<QmPartDefinition>& part : parts) cleanUp.ProcessPart(*part);
  for (uint32_t i = 0; i < occurrences.GetCount(); ++i)
    if (QmProductOccurrence* o = occurrences.GetAt(i)) cleanUp.DropReferencesToRemoved(*o);
  cleanUp.UnlinkKept(occurrences, parts);
  if (options.m_uiFlags & kQmCleanCentre) Centre(model, scenes);
  return 0;
}
