#include "product/QmProductDefinitionConversion.h"

#include <vector>

#include "base/QmMapPtrToPtr.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "core/QmWideText.h"
#include "model/QmFileStructure.h"
#include "markup/QmMarkupLinkEntries.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmLinkedItem.h"
#include "product/QmLinkedItemData.h"
#include "product/QmProductRelationship.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmLinkedPointerAttribute.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmProductTessellation.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmDrawing.h"

namespace {

constexpr uint32_t kInternalFlag = 0x2;       // the PRC internal flag of an occurrence
constexpr uint32_t kDetachOnUnloadFlag = 0x80;
constexpr uint16_t kGraphicsShowFlag = 0x1;
constexpr uint16_t kGraphicsSecondFlag = 0x2;

// What the conversion knows of one product definition: the part definition
// built for it and the occurrence that every use of it takes as prototype.
struct QmDefinitionPair {
  QmCstPtr<QmPartDefinition> part;
  QmCstPtr<QmProductOccurrence> prototype;
};

// The working map, keyed by product definition; frees every pair when the
// conversion ends, also through an exception.
class QmPairMap {
 public:
  QmPairMap() : m_map(10) {}
  QmPairMap(const QmPairMap&) = delete;
  QmPairMap& operator=(const QmPairMap&) = delete;
  ~QmPairMap() {
    for (QmDefinitionPair* pair : m_pairs) delete pair;
  }
  QmDefinitionPair* Find(const QmProductDefinition* definition) const {
    void* value = nullptr;
    return m_map.Lookup(const_cast<QmProductDefinition*>(definition), value) ? static_cast<QmDefinitionPair*>(value)
                                                                            : nullptr;
  }
  QmDefinitionPair* Enter(const QmProductDefinition* definition) {
    m_pairs.push_back(new QmDefinitionPair());
    m_map.SetAt(const_cast<QmProductDefinition*>(definition), m_pairs.back());
    return m_pairs.back();
  }

 private:
  QmMapPtrToPtr m_map;
  std::vector<QmDefinitionPair*> m_pairs;
};

struct QmConversion {
  QmModelFile& model;
  const QmGraphicParameters& parameters;
  QmPairMap pairs;
  // Where the link-entry chains of the markups met so far end.
  QmMarkupLinkEntryIndex linkEntries;
};

QmProductInformation* CopyOf(const QmProductInformation* information) {
  return information != nullptr ? information->Clone() : nullptr;
}

void CopyGraphicsAndData(const QmStep& from, QmStep& to) {
  if (const QmGraphics* graphics = from.GetGraphics()) to.SetGraphics(new QmGraphics(*graphics));
  if (const QmgArrayOfAdditionalData* data = from.GetAdditionalDataConst()) to.SetAdditionalData(data->Clone(), 0);
}

QmFileStructure* NewFileStructure(QmConversion& c, QmProductOccurrence* root) {
  QmCstPtr<QmFileStructure> fileStructure = new QmFileStructure(QmCstPtr<QmProductOccurrence>(root));
  fileStructure->m_oGlobals.m_oTessellationParameters = c.parameters;
  c.model.GetFileStructures().Append(fileStructure.Get());
  return fileStructure.Get();
}

// The links of a definition: its relationships, then the objects named by
// the linked pointers of its imported solids.
void CollectDefinitionLinks(const QmProductDefinition& definition, QmCountedPtrArray<QmStep>& out) {
  out = definition.m_aRelationships;
  for (uint32_t i = 0; i < definition.m_aRepresentationItems.GetCount(); ++i) {
    auto* solid = dynamic_cast<QmImportedSolid*>(definition.m_aRepresentationItems.GetAt(i));
    if (solid == nullptr) continue;
    QmCstPtr<QmgCountedObject> linked;
    GetLinkedPointerAttribute(*solid, linked);
    if (auto* step = dynamic_cast<QmStep*>(linked.Get())) out.Append(step);
  }
}

// The imported solids whose linked product definition has a part: their
// referenced part becomes that part and the linked pointer is cleared.
void ResolveImportedSolidLinks(const QmProductDefinition& definition, const QmPairMap& pairs) {
  for (uint32_t i = 0; i < definition.m_aRepresentationItems.GetCount(); ++i) {
    auto* solid = dynamic_cast<QmImportedSolid*>(definition.m_aRepresentationItems.GetAt(i));
    if (solid == nullptr) continue;
    QmCstPtr<QmgCountedObject> linked;
    GetLinkedPointerAttribute(*solid, linked);
    auto* linkedDefinition = dynamic_cast<QmProductDefinition*>(linked.Get());
    if (linkedDefinition == nullptr) continue;
    const QmDefinitionPair* pair = pairs.Find(linkedDefinition);
    if (pair == nullptr || pair->part.Get() == nullptr) continue;
    solid->m_pObject = pair->part.Get();
    QmCstPtr<QmgCountedObject> none;
    SetLinkedPointerAttribute(*solid, none);
  }
}

void BuildOccurrence(QmConversion& c, QmProductDefinition& definition, QmProductOccurrence& occurrence,
                     QmDefinitionPair& pair, const QmCountedPtrArray<QmLinkedItem>& handedDown);

// The graphics overrides of a link are its relationship items that are
// entity references carrying graphics, or linked items whose data carries
// graphics (aimed at the last target of the item's chain). One whose
// target is a child link of the link's child definition gives the son's
// effective son at that link's position a copy of the graphics; one whose
// target is any other entity becomes a new entity reference of the son to
// that entity, with a copy of the graphics.
void ApplyLinkOverrides(const QmProductRelationship& link, const QmProductDefinition& child,
                        QmProductOccurrence& son) {
  constexpr uint32_t kRelationshipKind = 1000046;
  for (const QmCountedPtrArray<QmMemoryManageableObject>* items : {&link.m_aItems1, &link.m_aItems2}) {
    for (uint32_t i = 0; i < items->GetCount(); ++i) {
      // An override is an entity reference with graphics, or a linked item
      // whose data carries graphics (its target the end of its chain).
      const QmGraphics* graphics = nullptr;
      QmPRCAllBase* target = nullptr;
      if (const auto* reference = dynamic_cast<const QmStepEntityReference*>(items->GetAt(i))) {
        graphics = reference->GetGraphics();
        target = reference->GetTarget();
      } else if (const auto* linked = dynamic_cast<const QmLinkedItem*>(items->GetAt(i))) {
        graphics = linked->GetData() != nullptr ? linked->GetData()->GetGraphics() : nullptr;
        target = linked->GetLastTarget();
      }
      if (graphics == nullptr || target == nullptr) continue;
      const uint32_t position = target->IsKindOf(kRelationshipKind)
                                    ? FindCountedPtrInArray(child.m_aRelationships, dynamic_cast<QmStep*>(target))
                                    : kQmIndexNotFound;
      if (position != kQmIndexNotFound) {
        QmCountedPtrArray<QmProductOccurrence>& sons = son.GetEffectiveSons();
        if (position < sons.GetCount() && sons.GetAt(position) != nullptr)
          sons.GetAt(position)->SetGraphics(new QmGraphics(*graphics));
        continue;
      }
      QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference(target));
      reference->SetGraphics(new QmGraphics(*graphics));
      son.AddEntityReference(reference);
    }
  }
}

// The son of link index (among the links of the definition of the
// occurrence).
void ConvertLink(QmConversion& c, QmProductOccurrence& occurrence, uint32_t index, QmStep* linkObject,
                 QmProductOccurrence& son, uint32_t ownLinks, const QmMarkupLinkEntrySort& entries) {
  auto* link = dynamic_cast<QmProductRelationship*>(linkObject);
  if (link == nullptr) ThrowStrongAssertFailed();
  QmProductDefinition* child = link->GetRelatedDefinition();
  if (child == nullptr) ThrowStrongAssertFailed();

  if (link->GetFlag()) son.SetFlagBit6(true);
  QmProductOccurrence* parentPrototype = occurrence.GetPrototype();
  if (!(parentPrototype != nullptr && index < ownLinks)) {
    if (const QmCartesianTransformation3d* placement = link->GetPlacement()) son.SetLocation(placement->Clone());
  }
  if (const QmGraphics* graphics = link->GetGraphics()) {
    auto* copy = new QmGraphics(*graphics);
    if (copy->GetName() == nullptr && child->GetName() != nullptr) DuplicateWideText(copy->m_pName, child->GetName());
    if ((copy->m_usBehaviour & kGraphicsShowFlag) == 0) copy->m_usBehaviour |= kGraphicsSecondFlag;
    son.SetGraphics(copy);
  }
  if (const QmgArrayOfAdditionalData* data = link->GetAdditionalDataConst()) son.SetAdditionalData(data->Clone(), 0);

  if (QmDefinitionPair* known = c.pairs.Find(child)) {
    // Converted before: the son instantiates the same prototype.
    QmProductOccurrence* prototype = known->prototype.Get();
    if (parentPrototype != nullptr) {
      const QmCountedPtrArray<QmProductOccurrence>& sons = parentPrototype->GetChildren();
      prototype = index < sons.GetCount() ? sons.GetAt(index) : nullptr;
    }
    if (prototype != nullptr) {
      son.SetPrototype(prototype);
      if ((prototype->m_sLoadState.m_uiFlags & kDetachOnUnloadFlag) != 0)
        son.m_sLoadState.m_uiFlags |= kDetachOnUnloadFlag;
      else
        son.m_sLoadState.m_uiFlags &= ~kDetachOnUnloadFlag;
    }
  } else {
    QmDefinitionPair& pair = *c.pairs.Enter(child);
    if (child->IsConfiguration() || child->IsContainer()) {
      son.SetProductInformation(CopyOf(child->GetProductInformation()));
      son.m_sLoadState = child->m_sLoadState;
      BuildOccurrence(c, *child, son, pair, QmCountedPtrArray<QmLinkedItem>());
    } else {
      QmCstPtr<QmProductOccurrence> prototype = new QmProductOccurrence();
      prototype->SetProductInformation(CopyOf(child->GetProductInformation()));
      prototype->m_sLoadState = child->m_sLoadState;
      son.SetPrototype(prototype.Get());
      if (parentPrototype != nullptr) {
        parentPrototype->AddChild(prototype.Get());
      } else if (child->GetProductInformation() == nullptr) {
        prototype->m_sLoadState.m_uiFlags |= kInternalFlag;
      } else {
        const QmProductInformation* own = occurrence.GetProductInformation();
        if (own != nullptr && child->GetProductInformation()->HasSamePath(*own, nullptr)) {
          prototype->m_sLoadState.m_uiFlags |= kInternalFlag;
        } else {
          // Another source file: a file structure of its own.
          NewFileStructure(c, prototype.Get());
          prototype->m_sLoadState.m_uiFlags &= ~kInternalFlag;
        }
      }
      pair.prototype = prototype.Get();
      // The entries that run through this link go on down with it.
      QmCountedPtrArray<QmLinkedItem> handed;
      for (uint32_t k = 0; k < entries.m_aRelationships.GetCount(); ++k)
        if (entries.m_aRelationships.GetAt(k) == link) handed.Append(entries.m_aHandedDown.GetAt(k));
      BuildOccurrence(c, *child, *prototype, pair, handed);
    }
  }
  if (const QmFilter* filter = link->GetFilter()) RebuildFilterFromProductDefinitionFilter(*filter, son);
  ApplyLinkOverrides(*link, *child, son);
}

void BuildOccurrence(QmConversion& c, QmProductDefinition& definition, QmProductOccurrence& occurrence,
                     QmDefinitionPair& pair, const QmCountedPtrArray<QmLinkedItem>& handedDown) {
  QmCountedPtrArray<QmStep> links;
  CollectDefinitionLinks(definition, links);
  const uint32_t ownLinks = definition.m_aRelationships.GetCount();
  const bool hasLinks = links.GetCount() != 0;

  // The markups' link entries: those handed down and, with links, those of
  // the definition's markups are sorted; without links the markups get
  // their linked items here. Entries that end here become linked items in
  // the context of this occurrence.
  QmMarkupLinkEntrySort entries;
  std::vector<const QmLinkedItem*> handed;
  for (uint32_t i = 0; i < handedDown.GetCount(); ++i) handed.push_back(handedDown.GetAt(i));
  QmMarkupLinkEntries::SortLinkEntries(handed.data(), static_cast<uint32_t>(handed.size()), entries);
  if (hasLinks)
    QmMarkupLinkEntries::SortMarkupLinkEntries(definition.m_aAnnotationEntities, entries, c.linkEntries);
  else
    QmMarkupLinkEntries::RebuildMarkupLinkedItems(definition.m_aAnnotationEntities);
  for (uint32_t i = 0; i < entries.m_aDirect.GetCount(); ++i)
    QmMarkupLinkEntries::RebuildLinkedItemForEntry(*entries.m_aDirect.GetAt(i), &occurrence, c.linkEntries);

  // One son per link; those of the definition's own child links become
  // children of the occurrence.
  QmCountedPtrArray<QmProductOccurrence> sons;
  for (uint32_t i = 0; i < links.GetCount(); ++i) {
    sons.Append(new QmProductOccurrence());
    if (i < ownLinks) occurrence.AddChild(sons.GetAt(i));
  }
  for (uint32_t i = 0; i < links.GetCount(); ++i)
    ConvertLink(c, occurrence, i, links.GetAt(i), *sons.GetAt(i), ownLinks, entries);

  // The part definition takes the geometry, the drawings and, for a
  // definition without links, the annotation entities.
  const bool annotationsToPart = !hasLinks && definition.m_aAnnotationEntities.GetCount() != 0;
  if (definition.m_aRepresentationItems.GetCount() != 0 || definition.m_aDrawings.GetCount() != 0 ||
      annotationsToPart) {
    if (pair.part.Get() == nullptr) {
      QmCstPtr<QmPartDefinition> part = new QmPartDefinition();
      CopyGraphicsAndData(definition, *part);
      for (uint32_t i = 0; i < definition.m_aRepresentationItems.GetCount(); ++i)
        if (auto* item = dynamic_cast<QmRepresentationItem*>(definition.m_aRepresentationItems.GetAt(i)))
          part->AddRepresentationItem(item);
      pair.part = part.Get();
      ResolveImportedSolidLinks(definition, c.pairs);
      for (uint32_t i = 0; i < definition.m_aDrawings.GetCount(); ++i)
        if (QmDrawing* drawing = definition.m_aDrawings.GetAt(i)) part->AddDrawing(drawing);
      if (annotationsToPart)
        for (uint32_t i = 0; i < definition.m_aAnnotationEntities.GetCount(); ++i)
          if (QmAnnotationEntity* entity = definition.m_aAnnotationEntities.GetAt(i)) part->AddAnnotationEntity(entity);
      if (const QmProductTessellation* tessellation = definition.m_pProductTessellation.Get()) {
        // The definition owns its tessellation alone: the part receives one
        // with the same settings and entities, and the definition's goes.
        auto* moved = new QmProductTessellation(*tessellation);
        definition.m_pProductTessellation.Reset();
        part->SetProductTessellation(moved);
      }
    }
    AttachPartDefinitionToPrototypeRoot(occurrence, pair.part.Get());
  }

  // The annotation entities of a definition with links and the display
  // filters go to the prototype when there is one, else to the occurrence.
  QmProductOccurrence& target = pair.prototype.Get() != nullptr ? *pair.prototype : occurrence;
  if (hasLinks)
    for (uint32_t i = 0; i < definition.m_aAnnotationEntities.GetCount(); ++i) {
      QmAnnotationEntity* entity = definition.m_aAnnotationEntities.GetAt(i);
      if (entity == nullptr) ThrowStrongAssertFailed();
      target.AddMarkup(entity);
    }
  const QmCountedPtrArray<QmStep>& filters = definition.GetFurtherEntities3();
  for (uint32_t i = 0; i < filters.GetCount(); ++i)
    if (auto* filter = dynamic_cast<QmFilter*>(filters.GetAt(i))) target.AddDisplayFilter(QmCstPtr<QmFilter>(filter));
}

}  // namespace

void AttachPartDefinitionToPrototypeRoot(QmProductOccurrence& occurrence, QmPartDefinition* part) {
  // Down the prototype chain; a chain that comes back on itself ends where
  // it loops.
  std::vector<QmProductOccurrence*> passed;
  QmProductOccurrence* o = &occurrence;
  while (o->GetPrototype() != nullptr) {
    passed.push_back(o);
    o->SetPartDefinition(nullptr);
    QmProductOccurrence* next = o->GetPrototype();
    for (QmProductOccurrence* seen : passed)
      if (seen == next) return;
    o = next;
  }
  o->SetPartDefinition(part);
  if (part == nullptr) return;
  if (o->GetGraphics() == nullptr && part->GetGraphics() != nullptr) {
    o->SetGraphics(new QmGraphics(*part->GetGraphics()));
    part->SetGraphics(nullptr);
  }
  if (o->GetAdditionalDataConst() == nullptr && part->GetAdditionalDataConst() != nullptr) {
    o->SetAdditionalData(part->GetAdditionalDataConst()->Clone(), 0);
    part->SetAdditionalData(nullptr, 0);
  }
}

void RebuildFilterFromProductDefinitionFilter(const QmFilter& filter, QmProductOccurrence& occurrence) {
  // The colour, layer and type criteria and the active flag are kept too,
  // so that the converted filter still selects what the old one did.
  QmCstPtr<QmFilter> rebuilt = new QmFilter();
  rebuilt->m_oColorFilter = filter.m_oColorFilter;
  rebuilt->m_oLayerFilter = filter.m_oLayerFilter;
  rebuilt->m_oTypeFilter = filter.m_oTypeFilter;
  rebuilt->m_bIsActive = filter.m_bIsActive;
  rebuilt->m_oEntityFilter.m_bIsInclusive = filter.m_oEntityFilter.m_bIsInclusive;
  const QmCountedPtrArray<QmPRCAllBase>& entities = filter.m_oEntityFilter.m_apEntities;
  QmCountedPtrArray<QmProductOccurrence>& sons = occurrence.GetEffectiveSons();
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    auto* reference = dynamic_cast<QmStepEntityReference*>(entities.GetAt(i));
    QmPRCAllBase* target = reference != nullptr ? reference->GetTarget() : entities.GetAt(i);
    if (auto* link = dynamic_cast<QmProductRelationship*>(target)) {
      QmProductOccurrence* match = nullptr;
      const QmGraphics* linkGraphics = link->GetGraphics();
      for (uint32_t s = 0; s < sons.GetCount() && match == nullptr; ++s) {
        QmProductOccurrence* son = sons.GetAt(s);
        if (son != nullptr && son->GetGraphics() != nullptr && linkGraphics != nullptr &&
            son->GetGraphics()->m_uiCADIdentifier == linkGraphics->m_uiCADIdentifier)
          match = son;
      }
      target = match;
    }
    auto* fresh = new QmStepEntityReference(target);
    if (reference != nullptr) fresh->SetFlags(reference->GetFlags());
    rebuilt->m_oEntityFilter.m_apEntities.Append(fresh);
  }
  occurrence.SetEntityFilter(rebuilt.Get());
}

uint32_t BuildRootOccurrencesFromProductDefinitions(QmModelFile& model, bool releaseDefinitions,
                                                    const QmGraphicParameters* parameters) {
  const QmGraphicParameters defaults;
  QmConversion c{model, parameters != nullptr ? *parameters : defaults, {}, {}};
  // A copy: the walk holds the definitions while the model changes.
  const QmCountedPtrArray<QmProductDefinition> definitions = model.GetProductDefinitions();
  for (uint32_t i = 0; i < definitions.GetCount(); ++i) {
    QmProductDefinition* definition = definitions.GetAt(i);
    if (definition == nullptr) ThrowStrongAssertFailed();
    if (definition->GetSubProducts().GetCount() != 0) continue;
    QmCstPtr<QmProductOccurrence> occurrence = new QmProductOccurrence();
    occurrence->SetProductInformation(CopyOf(definition->GetProductInformation()));
    QmExclusivePtr<QmProductInformation>* effective = occurrence->FindProductInformation();
    if (effective != nullptr && effective->Get() != nullptr && effective->Get()->IsGeneric())
      occurrence->m_sLoadState.m_uiFlags &= ~kInternalFlag;
    NewFileStructure(c, occurrence.Get());
    CopyGraphicsAndData(*definition, *occurrence);
    QmDefinitionPair& pair = *c.pairs.Enter(definition);
    BuildOccurrence(c, *definition, *occurrence, pair, QmCountedPtrArray<QmLinkedItem>());
    occurrence->m_sLoadState.m_iLoadLevel = definition->m_sLoadState.m_iLoadLevel;
    model.AddRootOccurrence(occurrence.Get(), false);
  }
  if (releaseDefinitions) model.ReleaseProductDefinitions();
  return 0;
}
