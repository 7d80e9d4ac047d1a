/*
 * Dissolves the occurrences of a product tree that the caller has not asked to keep and hands
 * their content to their father or their sons. Flatten starts at the first root; FlattenOccurrence
 * recurses and picks the receiver; MergeOccurrence transfers the content, settling locations
 * before part items change hands, because the items must be placed in the receiver's frame.
 * MergeIntoFather, MergeIntoSon and CopyPrototypeContent are separate merges built from the
 * smaller helpers. Parts and prototypes can be shared between occurrences, so items are copied
 * before a change that other users would see. The kept set, the record maps and the depth counter
 * are members shared by these calls.
 */
#include "readers/TPRCTreeFlattener.h"

#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "qmkgeom/QmgCountedObject.h"
#include "graphic/QmCategory1LineStyle.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmView.h"

namespace {

// AttachAdditionalData leaves this kind out, because its callers transfer the attributes one by
// one themselves.
constexpr uint32_t kAttributesKind = 11000;
constexpr uint32_t kQmPolyBrepModelType = 1000066;

// Nesting guard of the recursive operations.
struct DepthGuard {
  // A reference to the flattener's own counter, so nested guards of FlattenOccurrence and
  // MergeOccurrence add up in one number.
  uint32_t& depth;
  explicit DepthGuard(uint32_t& d) : depth(++d) {}
  ~DepthGuard() { --depth; }
  // The guard has counted itself already: at a depth equal to kMaxDepth work still goes on, one
  // level deeper the caller returns without doing anything. The destructor lowers the counter on
  // that early return too.
  bool TooDeep() const { return depth > TPRCTreeFlattener::kMaxDepth; }
};

QmCamera* CameraOf(const QmView* view) {
  QmSceneDisplayParameters* scene = view != nullptr ? view->GetSceneDisplayParameters() : nullptr;
  return scene != nullptr ? scene->m_pCamera.Get() : nullptr;
}

bool Contains(const QmCountedPtrArray<QmView>& views, const QmView* view) {
  for (uint32_t i = 0; i < views.GetCount(); ++i)
    if (views.GetAt(i) == view) return true;
  return false;
}

// Compares by pointer and takes out one entry at most; an element that is not in the array leaves
// it unchanged.
template <class T>
void RemoveFirst(QmCountedPtrArray<T>& array, const T* element) {
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    if (array.GetAt(i) == element) {
      RemoveCountedPtrArrayAt(array, i);
      return;
    }
  }
}

// The view joins the target (its camera too), once.
void GiveView(QmProductOccurrence* target, QmView* view) {
  if (QmCamera* camera = CameraOf(view)) target->AddCamera(camera);
  if (!Contains(target->m_aViews, view)) target->AddView(view);
}

// The first occurrence from start along the prototype chain whose list
// (views or markups) is not empty; null when none.
template <class Member>
QmProductOccurrence* FirstAlongChainWith(QmProductOccurrence* start, Member member) {
  // The set of visited occurrences ends the walk if a prototype chain leads back into itself.
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* o = start; o != nullptr && seen.insert(o).second; o = o->GetPrototype())
    if ((o->*member).GetCount() != 0) return o;
  return nullptr;
}

bool HasNoSons(QmProductOccurrence* occurrence) { return occurrence->GetEffectiveSons().GetCount() == 0; }

// A null transformation gives a default-constructed matrix, so callers can multiply without
// testing for null first.
QmMatrix MatrixOf(const QmTransformation3d* t) {
  QmMatrix m;
  if (t != nullptr) t->GetMatrix(m);
  return m;
}

// The sons a location or graphics is pushed to: the own ones, else the
// prototype chain's.
QmCountedPtrArray<QmProductOccurrence> SonsOf(QmProductOccurrence* occurrence) {
  return occurrence->GetEffectiveSons();
}

void AttachAdditionalData(QmStep* target, QmStep* source) {
  const QmgArrayOfAdditionalData* data = source->GetAdditionalDataConst();
  if (data == nullptr) return;
  for (uint32_t i = 0; i < data->GetCount(); ++i) {
    QmgAdditionalData* item = data->GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    // The source's own item is handed over here, not a clone made for the target.
    if (item->GetKind() != kAttributesKind) target->AddAdditionalData(item);
  }
}

// Style, layer and behaviour from cascaded attributes into a block; a
// style without colour index is no style.
void TakeCascaded(QmStep* entity, const QmCascadedAttributes& state, bool onlyWhenDifferent) {
  // An entity without a graphics block gets a new one whatever onlyWhenDifferent says; an existing
  // block is changed in place, and just in its layer, style and behaviour.
  QmGraphics record;
  state.FillGraphics(record);
  if (state.m_oLineStyle.GetRgbColorIndex() == -1) record.m_usStyle = kQmNoStyle;
  QmGraphics* own = entity->GetGraphics();
  if (own == nullptr) {
    entity->SetGraphics(new QmGraphics(record));
    return;
  }
  if (onlyWhenDifferent && own->m_usLayer == record.m_usLayer && own->m_usStyle == record.m_usStyle &&
      own->m_usBehaviour == record.m_usBehaviour)
    return;
  own->m_usLayer = record.m_usLayer;
  own->m_usStyle = record.m_usStyle;
  own->m_usBehaviour = record.m_usBehaviour;
}

// Sub-node attributes describe the occurrence's place in the tree and stay
// with it (compared exactly).
bool IsSubnodeTitle(const QmString& title) {
  // Both texts must end together: "SUB" stops with "NODE" left over and "SUBNODES" stops with an
  // "S" left over, so neither matches.
  const char16_t* text = title.GetText();
  const char16_t* subnode = u"SUBNODE";
  for (; *text != 0 && *subnode != 0; ++text, ++subnode)
    if (*text != *subnode) return false;
  return *text == 0 && *subnode == 0;
}

// Held by more than one owner (an exclusively held object is not).
bool IsShared(const QmgCountedObject* object) {
  // kQmgExclusiveCount marks exclusive holding and is no number of owners, so it is ruled out
  // before the count is compared with 1.
  const uint32_t count = object->GetReferenceCount();
  return count != kQmgExclusiveCount && count > 1;
}

// The hidden state of a dissolved occurrence, imposed on what it held.
void ImposeHidden(QmStep* entity) {
  // Changes two bits and leaves the other behaviour bits, the style and the layer as they were. An
  // entity without graphics gets a block first, since without one IsHidden would report it as
  // visible.
  QmGraphics* graphics = entity->GetOrCreateGraphics();
  graphics->m_usBehaviour =
      static_cast<uint16_t>((graphics->m_usBehaviour & ~kQmGraphicsShow) | kQmGraphicsFatherHeritageShow);
}

bool IsHidden(const QmStep* entity) {
  const QmGraphics* graphics = entity->GetGraphics();
  return graphics != nullptr && (graphics->m_usBehaviour & kQmGraphicsShow) == 0;
}

}  // namespace

void AppendProductInformationEntries(QmProductOccurrence* target, QmProductOccurrence* source) {
  QmProductInformation* from = source->GetProductInformation();
  QmProductInformation* to = target->GetProductInformation();
  // Nothing to copy, or nowhere to keep it.
  if (from == nullptr || to == nullptr) return;
  // Iterates over a copy of the list, so adding stays harmless even if both occurrences refer to
  // the same product information. Each entry is cloned, which leaves the source's entries with the
  // source.
  const std::vector<QmProductInformationEntry*> entries = from->m_aEntries;
  for (QmProductInformationEntry* entry : entries)
    if (entry != nullptr) to->AddEntry(entry->Clone());
}

TPRCTreeFlattener::~TPRCTreeFlattener() = default;

bool TPRCTreeFlattener::IsFlattenable(QmProductOccurrence* occurrence) const {
  if (occurrence == nullptr || m_pKeptOccurrences == nullptr) return true;
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* o = occurrence; o != nullptr && seen.insert(o).second; o = o->GetPrototype())
    if (m_pKeptOccurrences->count(o) != 0) return false;
  return true;
}

TError TPRCTreeFlattener::Flatten(QmModelFile* modelFile, QmOccurrenceSet* keptOccurrences,
                                  QmOccurrenceRecordMap* referenceRecords, QmOccurrenceRecordMap* linkRecords) {
  if (modelFile == nullptr || modelFile->GetRootOccurrences().GetCount() == 0) return TError(0);
  m_pModelFile = modelFile;
  m_pKeptOccurrences = keptOccurrences;
  m_pReferenceRecords = referenceRecords;
  m_pLinkRecords = linkRecords;
  // A true result means that the first root is gone, so index 0 now names another root and is
  // tried again. A false result ends the loop, which would otherwise meet the same root forever.
  while (modelFile->GetRootOccurrences().GetCount() != 0) {
    // Holds the root while FlattenOccurrence takes it out of the file's list.
    QmCstPtr<QmProductOccurrence> first(modelFile->GetRootOccurrences().GetAt(0));
    if (!FlattenOccurrence(first.Get())) break;
  }
  return TError(0);
}

// The base transfers nothing here; this is the hook that derived flatteners fill. Product
// information entries do not depend on it, they go through AppendProductInformationEntries.
void TPRCTreeFlattener::MergeProductInformation(QmProductOccurrence*, QmProductOccurrence*, bool) {}

// Returns true when the occurrence was dissolved into its father or, for a root, into its sons.
// The list that held it has then changed, so the caller has to look at the same index again. False
// means that the caller may move on.
bool TPRCTreeFlattener::FlattenOccurrence(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return false;
  DepthGuard guard(m_uiDepth);
  if (guard.TooDeep()) return false;
  // Removal from the father or from the root list may drop the last other reference, while the
  // code below still uses the occurrence.
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  // An instance showing its prototype's sons stays: dissolving it would
  // take them from its place (its prototype's sons are flattened below).
  const bool showsPrototypeSons =
      occurrence->GetChildren().GetCount() == 0 && occurrence->GetEffectiveSons().GetCount() != 0;
  if (IsFlattenable(occurrence) && !showsPrototypeSons) {
    QmProductOccurrence* father = occurrence->GetParent();
    // A copy, because the occurrence's own list is emptied before the sons are handed on.
    const QmCountedPtrArray<QmProductOccurrence> sons = occurrence->GetChildren();
    if (father == nullptr) {
      if (m_pModelFile != nullptr) {
        for (uint32_t i = 0; i < sons.GetCount(); ++i) {
          QmProductOccurrence* son = sons.GetAt(i);
          if (son == nullptr) ThrowStrongAssertFailed();
          // Must run while the occurrence is still the son's parent: MergeOccurrence recognises
          // the merge into a son by that link and then composes the locations. Each son receives
          // the content, since no father is left to take it.
          MergeOccurrence(son, occurrence, true);
          m_pModelFile->AddRootOccurrence(son, true);
          son->m_pParent = nullptr;
        }
        occurrence->RemoveAllChildren();
        m_pModelFile->RemoveRootOccurrence(keep);
        if (sons.GetCount() != 0) return true;
      }
    } else {
      if (sons.GetCount() == 0) {
        MergeOccurrence(father, occurrence, true);
      } else {
        // The only son of its father gives its content to the father;
        // otherwise each of its sons takes it.
        if (father->GetChildren().GetCount() == 1) {
          MergeOccurrence(father, occurrence, true);
        } else {
          for (uint32_t i = 0; i < sons.GetCount(); ++i) {
            if (sons.GetAt(i) == nullptr) ThrowStrongAssertFailed();
            MergeOccurrence(sons.GetAt(i), occurrence, true);
          }
        }
        // Comes after the merges, which still need the parent link, and before AddChild, so that
        // the sons leave their old father before they join the new one.
        occurrence->RemoveAllChildren();
        for (uint32_t i = 0; i < sons.GetCount(); ++i) {
          if (sons.GetAt(i) == nullptr) ThrowStrongAssertFailed();
          father->AddChild(sons.GetAt(i));
        }
      }
      father->RemoveChild(occurrence);
      return true;
    }
  }
  // An instance without own sons passes the work on to its direct prototype's sons. Further
  // instances of that prototype then find those sons flattened already.
  QmProductOccurrence* holder = occurrence;
  if (occurrence->GetPrototype() != nullptr && occurrence->GetChildren().GetCount() == 0)
    holder = occurrence->GetPrototype();
  QmCstPtr<QmProductOccurrence> holderKeep(holder);
  for (uint32_t i = 0; i < holder->GetChildren().GetCount(); ++i) {
    // Each true result puts another son at index i, or shortens the list, so the same index is
    // tried until its son stays. The bound is tested again because the son dissolved may have been
    // the last.
    while (i < holder->GetChildren().GetCount() && FlattenOccurrence(holder->GetChildren().GetAt(i))) {
    }
  }
  return false;
}

// Moves the source's content into the target in one of three ways, told apart by their links: the
// target is a son of the source, the source is the target's prototype, or, failing both, the
// source is treated as a son merged into its father. The source is not detached here;
// FlattenOccurrence does that for occurrences it dissolves, and a prototype lives on for its other
// instances.
void TPRCTreeFlattener::MergeOccurrence(QmProductOccurrence* target, QmProductOccurrence* source,
                                        bool mergePrototypes) {
  if (target == nullptr || source == nullptr || target == source) return;
  DepthGuard guard(m_uiDepth);
  if (guard.TooDeep()) return;
  QmCstPtr<QmProductOccurrence> keepTarget(target), keepSource(source);
  const bool sonMerge = target->GetParent() == source;
  bool fatherMerge = !sonMerge;
  bool prototypeMerge = false;
  bool locationPulled = false;

  if (mergePrototypes) {
    if (target->GetPrototype() == source) {
      // The prototype keeps its sons: other instances still show them.
      prototypeMerge = true;
      fatherMerge = false;
    } else if (QmProductOccurrence* p = source->GetPrototype()) {
      QmCstPtr<QmProductOccurrence> keepP(p);
      if (sonMerge) {
        // Must precede the merge with the prototype: that merge leaves locations alone, and once
        // the prototype link is cut, a location found only through it would be lost.
        KeepAppliedLocation(source);
        MergeOccurrence(source, p, true);
        source->SetPrototype(nullptr);
      } else {
        // An occurrence has one prototype link. The target's present prototype is therefore merged
        // into it before the link can take over the source's prototype.
        if (QmProductOccurrence* own = target->GetPrototype()) {
          QmCstPtr<QmProductOccurrence> keepOwn(own);
          KeepAppliedLocation(target);
          MergeOccurrence(target, own, true);
          target->SetPrototype(nullptr);
        }
        // The instance's place moves into the target before the prototype's
        // content joins it there, so that this content is not compensated.
        PullLocationUp(target, source);
        // Keeps the location step further down from applying the source's place to the target a
        // second time.
        locationPulled = true;
        target->SetPrototype(p, false, true);
      }
    }
    if (QmProductOccurrence* q = target->GetPrototype()) {
      // The target's prototype is absorbed when the target or the source has a part of its own, or
      // when the target has no father. Otherwise the link stays and the prototype's content
      // remains visible through it. The test against source keeps a prototype merge from starting
      // itself again.
      if (q != source && (target->GetPartDefinition() != nullptr || source->GetPartDefinition() != nullptr ||
                          target->GetParent() == nullptr)) {
        QmCstPtr<QmProductOccurrence> keepQ(q);
        // A prototype just taken over from the source gave the target no
        // place: the source's is in it already.
        if (!locationPulled) KeepAppliedLocation(target);
        MergeOccurrence(target, q, true);
        target->SetPrototype(nullptr);
      }
    }
  }

  // Attributes and other additional data (the source keeps its own).
  if (const QmArrayOfModellerAttributes* attributes = source->FindAttributes()) {
    for (uint32_t i = 0; i < attributes->GetCount(); ++i) AddModellerAttribute(target, attributes->GetAt(i));
  }
  AttachAdditionalData(target, source);

  // Views.
  QmProductOccurrence* viewHolder = source;
  // The prototype's own prototypes are not merged in turn, so an empty view list is looked up
  // further along the chain. Markups and the part definition get the same treatment below.
  if (prototypeMerge && source->m_aViews.GetCount() == 0)
    viewHolder = FirstAlongChainWith(source->GetPrototype(), &QmProductOccurrence::m_aViews);
  if (viewHolder != nullptr) {
    // A copy, since the source's list shrinks during the loop. In a prototype merge the list stays
    // whole, because other instances show the same views.
    const QmCountedPtrArray<QmView> views = viewHolder->m_aViews;
    for (uint32_t i = 0; i < views.GetCount(); ++i) {
      QmView* view = views.GetAt(i);
      if (view == nullptr) continue;
      GiveView(target, view);
      if (!prototypeMerge) RemoveFirst(source->m_aViews, view);
    }
  }

  AppendProductInformationEntries(target, source);

  // Markups.
  QmCountedPtrArray<QmAnnotationEntity> markups = source->m_aAnnotationEntities;
  if (prototypeMerge && markups.GetCount() == 0 && source->GetPrototype() != nullptr) {
    if (QmProductOccurrence* m = FirstAlongChainWith(source->GetPrototype(), &QmProductOccurrence::m_aAnnotationEntities))
      markups = m->m_aAnnotationEntities;
  }

  // Location.
  if (sonMerge)
    ComposeFatherLocation(source, target);
  else if (fatherMerge && !locationPulled) {
    // PushLocationDown moves sons and part items but no markups, and it must not move a
    // prototype's sons. With either present, the target takes over the location and its previous
    // content is compensated. This has to happen before the source's items join the target, or the
    // compensation would move them too.
    if (source->GetPrototype() == nullptr && markups.GetCount() == 0)
      PushLocationDown(source);
    else
      PullLocationUp(target, source);
  }
  for (uint32_t i = 0; i < markups.GetCount(); ++i) {
    target->AddMarkup(markups.GetAt(i));
    if (!prototypeMerge) RemoveFirst(source->m_aAnnotationEntities, markups.GetAt(i));
  }

  // Part items. Those of a hidden occurrence merged into its father stay
  // hidden there, and nothing else of the father's is.
  const QmGraphics* sourceGraphics = source->GetGraphics();
  const bool hidden = IsHidden(source);
  const uint16_t style = sourceGraphics != nullptr ? sourceGraphics->m_usStyle : kQmNoStyle;
  // The loop below writes style and hidden state into the items, so a shared part is replaced by
  // copies first. The part pointer is read only after this, because the call may have exchanged
  // the part.
  if (fatherMerge && (hidden || (style != kQmNoStyle && HasNoSons(source)))) OwnPartItems(source);
  bool leaf = false;
  QmPartDefinition* part = source->GetPartDefinition();
  if (prototypeMerge && part == nullptr) {
    // Searches beyond the prototype itself, so a part that it merely inherits is found as well.
    QmCstPtr<QmPartDefinition>* found = source->FindPartDefinition();
    part = found != nullptr ? found->Get() : nullptr;
  }
  if (part != nullptr && part->m_aRepresentationItems.GetCount() != 0) {
    QmCstPtr<QmPartDefinition> keepPart(part);
    if (target->GetPartDefinition() == nullptr) {
      QmCstPtr<QmPartDefinition> fresh(new QmPartDefinition);
      if (part->GetGraphics() != nullptr) fresh->SetGraphics(new QmGraphics(*part->GetGraphics()));
      target->SetPartDefinition(fresh.Get());
    } else if (target->GetPartDefinition() != part) {
      // What joins the target's part must not show up at the others
      // sharing it.
      OwnPartItems(target);
    }
    const QmCountedPtrArray<QmRepresentationItem> items = part->m_aRepresentationItems;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      QmRepresentationItem* item = items.GetAt(i);
      if (item == nullptr) continue;
      // The style of a source without sons goes to its items and not to the target, whose other
      // content would otherwise take it too. With source style 12, an item without style gets 12,
      // while an item with style 7 keeps 7.
      if (fatherMerge && HasNoSons(source)) {
        leaf = true;
        if (style != kQmNoStyle) {
          QmGraphics* graphics = item->GetOrCreateGraphics();
          if (graphics->m_usStyle == kQmNoStyle) {
            graphics->m_usStyle = style;
            graphics->m_usBehaviour = source->GetGraphics()->m_usBehaviour;
          }
        }
      }
      if (fatherMerge && hidden) ImposeHidden(item);
      // The target shows these very items already; adding them would double them. Style and hidden
      // state have been applied above all the same.
      if (target->GetPartDefinition() == part) continue;
      if (prototypeMerge) {
        // The prototype's items stay its own; the instance takes copies,
        // which may then move without moving the other instances'.
        QmCstPtr<QmRepresentationItem> copy(item->Clone());
        if (copy != nullptr) target->GetPartDefinition()->AddRepresentationItem(copy.Get());
      } else {
        target->GetPartDefinition()->AddRepresentationItem(item);
      }
    }
  }

  // Occurrence style.
  if (!leaf && sourceGraphics != nullptr && sourceGraphics->m_usStyle != kQmNoStyle) {
    QmGraphics* graphics = target->GetOrCreateGraphics();
    if (fatherMerge || graphics->m_usStyle == kQmNoStyle) {
      graphics->m_usStyle = sourceGraphics->m_usStyle;
      graphics->m_usBehaviour = sourceGraphics->m_usBehaviour;
    }
  }
  // Hidden state: an instance of a hidden prototype is hidden; the sons of
  // a hidden occurrence merged into its father stay hidden below it.
  if (prototypeMerge && hidden) ImposeHidden(target);
  if (fatherMerge && hidden) {
    const QmCountedPtrArray<QmProductOccurrence> sons = source->GetChildren();
    for (uint32_t i = 0; i < sons.GetCount(); ++i)
      if (sons.GetAt(i) != nullptr) ImposeHidden(sons.GetAt(i));
  }

  // The caller's records follow the occurrence they were about.
  if (m_pReferenceRecords != nullptr) {
    auto found = m_pReferenceRecords->find(source);
    if (found != m_pReferenceRecords->end()) {
      const std::vector<QmStepExtendedEntityReference*> records = found->second;
      for (QmStepExtendedEntityReference* record : records) {
        if (record == nullptr) continue;
        record->SetEntity(target);
        record->SetOccurrence(target);
      }
      // The target may have records of its own already, so the source's are appended to them.
      std::vector<QmStepExtendedEntityReference*>& mine = (*m_pReferenceRecords)[target];
      mine.insert(mine.end(), records.begin(), records.end());
      m_pReferenceRecords->erase(source);
    }
  }
  if (m_pLinkRecords != nullptr) {
    // Link records keep the entity they point to and change just their occurrence, unlike the
    // reference records above, where both become the target.
    auto found = m_pLinkRecords->find(source);
    if (found != m_pLinkRecords->end()) {
      const std::vector<QmStepExtendedEntityReference*> records = found->second;
      for (QmStepExtendedEntityReference* record : records)
        if (record != nullptr) record->SetOccurrence(target);
      (*m_pLinkRecords)[target] = records;
      m_pLinkRecords->erase(source);
    }
  }
}

// As a shared location is cloned, the occurrence may end up with another object than the one
// passed in. Read it back through GetLocation instead of holding on to the argument.
void TPRCTreeFlattener::SetLocation(QmProductOccurrence* occurrence, QmTransformation3d* location) {
  if (occurrence == nullptr || occurrence->GetLocation() == location) return;
  // The occurrence keeps its location exclusively: a shared one is cloned.
  occurrence->SetLocation(location);
}

// Gives the occurrence a copy of the location that FindLocation reports for it, if it has none of
// its own. It must be called while the prototype link still exists.
void TPRCTreeFlattener::KeepAppliedLocation(QmProductOccurrence* occurrence) {
  if (occurrence->GetLocation() != nullptr) return;
  QmExclusivePtr<QmTransformation3d>* found = occurrence->FindLocation();
  if (found == nullptr || found->Get() == nullptr) return;
  QmCstPtr<QmTransformation3d> copy(found->Get()->Clone());
  SetLocation(occurrence, copy.Get());
}

// Places the son as if the father were gone, with the father's location applied outside the son's.
// With shifts along one axis, a father at 10 and a son at 5 give a son at 15; a son without
// location gets 10. The father's location is not changed.
void TPRCTreeFlattener::ComposeFatherLocation(QmProductOccurrence* father, QmProductOccurrence* son) {
  QmTransformation3d* location = father->GetLocation();
  if (location == nullptr) return;
  if (son->GetLocation() != nullptr) {
    QmCstPtr<QmTransformation3d> composed(location->Compose(*son->GetLocation()));
    SetLocation(son, composed.Get());
  } else {
    QmCstPtr<QmTransformation3d> copy(location->Clone());
    SetLocation(son, copy.Get());
  }
}

// Ensures that later changes to the part's items stay with this occurrence. The part may be
// replaced, so part pointers fetched earlier must be read again afterwards.
void TPRCTreeFlattener::OwnPartItems(QmProductOccurrence* occurrence) {
  QmPartDefinition* part = occurrence->GetPartDefinition();
  if (part == nullptr || !IsShared(part)) return;
  // Other occurrences show the same part: this one takes copies of its
  // items, which may then move or change without moving the others'.
  QmCstPtr<QmPartDefinition> own(new QmPartDefinition);
  if (part->GetGraphics() != nullptr) own->SetGraphics(new QmGraphics(*part->GetGraphics()));
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
    if (item == nullptr) continue;
    QmCstPtr<QmRepresentationItem> copy(item->Clone());
    if (copy != nullptr) own->AddRepresentationItem(copy.Get());
  }
  occurrence->SetPartDefinition(own.Get());
}

// Applies the occurrence's location to its sons and items but does not clear it, so the occurrence
// has to be dissolved afterwards or the location would count twice. Both callers make sure that
// there is no prototype, whose sons would otherwise be moved for its other instances.
void TPRCTreeFlattener::PushLocationDown(QmProductOccurrence* occurrence) {
  QmTransformation3d* location = occurrence->GetLocation();
  if (location == nullptr) return;
  const QmMatrix matrix = MatrixOf(location);
  if (matrix.IsIdentity()) return;
  QmCountedPtrArray<QmProductOccurrence> sons = SonsOf(occurrence);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (sons.GetAt(i) != nullptr) ComposeFatherLocation(occurrence, sons.GetAt(i));
  // Must come before the matrix is applied, and the part is fetched after it, so that the moved
  // items are this occurrence's own.
  OwnPartItems(occurrence);
  if (QmPartDefinition* part = occurrence->GetPartDefinition()) {
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
      if (QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i)) item->ApplyMatrix(matrix);
  }
}

// Moves the son's location into the father and takes it back out of whatever else the father
// holds. With shifts along one axis, a father at 10, the son at 5 and a sibling at 7 give a father
// at 15 and a sibling at 2, which is still 17 in total. The son keeps its location, so it must be
// dissolved afterwards.
void TPRCTreeFlattener::PullLocationUp(QmProductOccurrence* father, QmProductOccurrence* son) {
  QmExclusivePtr<QmTransformation3d>* found = son->FindLocation();
  QmTransformation3d* location = found != nullptr ? found->Get() : nullptr;
  if (location == nullptr) return;
  const QmMatrix matrix = MatrixOf(location);
  if (matrix.IsIdentity()) return;
  QmCstPtr<QmTransformation3d> keep(location);
  if (father->GetLocation() != nullptr) {
    QmCstPtr<QmTransformation3d> composed(father->GetLocation()->Compose(*location));
    SetLocation(father, composed.Get());
  } else {
    QmCstPtr<QmTransformation3d> copy(location->Clone());
    SetLocation(father, copy.Get());
  }
  QmMatrix inverse;
  if (!inverse.SetInverse(matrix)) inverse = QmMatrix();
  const QmCountedPtrArray<QmProductOccurrence> sons = father->GetChildren();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* other = sons.GetAt(i);
    // The son's own content is what the new location is meant for, so it gets no compensation.
    if (other == nullptr || other == son) continue;
    QmCstPtr<QmTransformation3d> compensated(
        new QmGeneralTransformation3d(other->GetLocation() != nullptr ? inverse * MatrixOf(other->GetLocation())
                                                                     : inverse));
    SetLocation(other, compensated.Get());
  }
  // The compensation must not move the items of others sharing the part.
  OwnPartItems(father);
  if (QmPartDefinition* part = father->GetPartDefinition()) {
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
      QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      if (item == nullptr) continue;
      QmMatrix global;
      const bool placed = item->GetCoordinateSystem() != nullptr;
      if (placed) item->GetCoordinateSystem()->GetGlobalMatrix(global);
      // The placement of the coordinate system goes into the transformation, so the pointer is
      // cleared first; otherwise it would count twice. With the son at 5 and the coordinate system
      // at 3, the item moves by -2; below the father, now at 15, it lies at 13, as 10 + 3 did
      // before.
      if (placed) item->SetCoordinateSystemPointer(nullptr);
      QmGeneralTransformation3d transformation(placed ? inverse * global : inverse);
      item->ApplyTransformation(transformation);
    }
  }
}

// Writes the graphics that sons and items inherit into their own blocks, so that they look the
// same once the occurrence is gone. The cascade starts from an empty state, which leaves out what
// comes from above the occurrence: that is still inherited in the new place.
void TPRCTreeFlattener::BakeInheritedGraphics(QmProductOccurrence* occurrence) {
  QmCascadedAttributes none;
  QmCascadedAttributes own;
  own.ComputeFromFather(occurrence, none, false, false);
  // Without graphics of its own the occurrence has nothing to pass on, and the sons stay as they
  // are.
  if (occurrence->GetGraphics() != nullptr) {
    QmCountedPtrArray<QmProductOccurrence> sons = SonsOf(occurrence);
    for (uint32_t i = 0; i < sons.GetCount(); ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (son == nullptr) continue;
      QmCascadedAttributes state;
      state.ComputeFromFather(son, own, false, false);
      TakeCascaded(son, state, false);
    }
  }
  if (occurrence->GetPartDefinition() != nullptr &&
      (occurrence->GetGraphics() != nullptr || occurrence->GetPartDefinition()->GetGraphics() != nullptr))
    OwnPartItems(occurrence);
  QmPartDefinition* part = occurrence->GetPartDefinition();
  if (part != nullptr && (occurrence->GetGraphics() != nullptr || part->GetGraphics() != nullptr)) {
    QmCascadedAttributes partState;
    // The items inherit through the part, so the part's own graphics enter the cascade between
    // occurrence and item.
    partState.ComputeFromFather(part, own, false, false);
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
      QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      if (item == nullptr) continue;
      QmCascadedAttributes state;
      state.ComputeFromFather(item, partState, false, false);
      TakeCascaded(item, state, true);
    }
  }
}

void TPRCTreeFlattener::MovePartItems(QmProductOccurrence* target, QmProductOccurrence* source) {
  QmPartDefinition* part = source->GetPartDefinition();
  if (part == nullptr || part->m_aRepresentationItems.GetCount() == 0) return;
  QmCstPtr<QmPartDefinition> keep(part);
  if (target->GetPartDefinition() == nullptr) {
    QmCstPtr<QmPartDefinition> fresh(new QmPartDefinition);
    target->SetPartDefinition(fresh.Get());
  }
  // Has to be tested before OwnPartItems: with a shared part the target would first get copies of
  // the items and then the originals on top.
  if (target->GetPartDefinition() == part) return;
  OwnPartItems(target);
  const QmCountedPtrArray<QmRepresentationItem> items = part->m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (items.GetAt(i) != nullptr) target->GetPartDefinition()->AddRepresentationItem(items.GetAt(i));
}

void TPRCTreeFlattener::MoveViewsAndMarkups(QmProductOccurrence* target, QmProductOccurrence* source) {
  while (source->m_aViews.GetCount() != 0) {
    // Holds the view while its entry is removed from the source. The front entry is taken until
    // the list is empty, and null entries are dropped.
    QmCstPtr<QmView> view(source->m_aViews.GetAt(0));
    if (view != nullptr) GiveView(target, view.Get());
    RemoveCountedPtrArrayAt(source->m_aViews, 0);
  }
  while (source->m_aAnnotationEntities.GetCount() != 0) {
    QmCstPtr<QmAnnotationEntity> markup(source->m_aAnnotationEntities.GetAt(0));
    if (markup != nullptr) target->AddMarkup(markup.Get());
    RemoveCountedPtrArrayAt(source->m_aAnnotationEntities, 0);
  }
}

// Transfers attributes by title. If both sides have one with the same title, overwrite decides:
// MergeIntoFather passes false and the father's value stays, MergeIntoSon passes true and the
// father's value replaces the son's. Titles found on one side only are kept either way.
void TPRCTreeFlattener::MergeAttributes(QmStep* target, QmStep* source, bool overwrite) {
  if (const QmArrayOfModellerAttributes* attributes = source->FindAttributes()) {
    for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
      const QmModellerAttribute& attribute = attributes->GetAt(i);
      QmString title;
      attribute.GetTitle(title);
      if (!title.IsEmpty() && IsSubnodeTitle(title)) continue;
      QmModellerAttribute* existing = FindModellerAttributeByTitle(static_cast<QmPRCAllBase*>(target), title);
      if (existing == nullptr)
        AddModellerAttribute(target, attribute);
      else if (overwrite)
        *existing = attribute;
    }
  }
  AttachAdditionalData(target, source);
  source->SetAdditionalData(nullptr);
}

// Dissolves a son into its father, and the order matters. The choice between pushing and pulling
// the location reads the son's markup list, which MoveViewsAndMarkups empties. The location and
// the inherited graphics must reach the son's items before MovePartItems hands them over, and
// PullLocationUp must not find them in the father yet.
void TPRCTreeFlattener::MergeIntoFather(QmProductOccurrence* father, QmProductOccurrence* son) {
  MergeAttributes(father, son, false);
  MergeProductInformation(father, son, false);
  AppendProductInformationEntries(father, son);
  if (son->GetPrototype() == nullptr && son->m_aAnnotationEntities.GetCount() == 0)
    PushLocationDown(son);
  else
    PullLocationUp(father, son);
  MoveViewsAndMarkups(father, son);
  BakeInheritedGraphics(son);
  MovePartItems(father, son);
}

// The reverse direction: the son outlives its father and takes over its content, with the father's
// attribute values winning over its own.
void TPRCTreeFlattener::MergeIntoSon(QmProductOccurrence* father, QmProductOccurrence* son) {
  MergeAttributes(son, father, true);
  MergeProductInformation(son, father, true);
  AppendProductInformationEntries(son, father);
  ComposeFatherLocation(father, son);
  MoveViewsAndMarkups(son, father);
  MovePartItems(son, father);
}

// Gives an instance its own copy of what it shows through its prototypes. Sons are not copied and
// the prototype link is not cut here.
void TPRCTreeFlattener::CopyPrototypeContent(QmProductOccurrence* occurrence) {
  QmProductOccurrence* direct = occurrence->GetPrototype();
  if (direct == nullptr) return;
  std::vector<QmProductOccurrence*> chain;
  // Starting with the occurrence itself ends the chain if it leads back to it.
  std::unordered_set<const QmProductOccurrence*> seen{occurrence};
  for (QmProductOccurrence* p = direct; p != nullptr && seen.insert(p).second; p = p->GetPrototype())
    chain.push_back(p);
  // Runs from the nearest prototype outwards without overwriting, so of two prototypes with the
  // same attribute title the nearer one provides the value.
  for (QmProductOccurrence* p : chain) {
    MergeAttributes(occurrence, p, false);
    MergeProductInformation(occurrence, p, false);
    AppendProductInformationEntries(occurrence, p);
  }
  KeepAppliedLocation(occurrence);
  if (occurrence->m_aViews.GetCount() == 0) {
    if (QmProductOccurrence* holder = FirstAlongChainWith(direct, &QmProductOccurrence::m_aViews)) {
      const QmCountedPtrArray<QmView> views = holder->m_aViews;
      for (uint32_t i = 0; i < views.GetCount(); ++i)
        if (views.GetAt(i) != nullptr) GiveView(occurrence, views.GetAt(i));
    }
  }
  if (occurrence->m_aAnnotationEntities.GetCount() == 0) {
    if (QmProductOccurrence* holder = FirstAlongChainWith(direct, &QmProductOccurrence::m_aAnnotationEntities)) {
      const QmCountedPtrArray<QmAnnotationEntity> markups = holder->m_aAnnotationEntities;
      for (uint32_t i = 0; i < markups.GetCount(); ++i) occurrence->AddMarkup(markups.GetAt(i));
    }
  }
  // The nearest graphics block is copied whole; blocks of several prototypes are not mixed.
  if (occurrence->GetGraphics() == nullptr) {
    for (QmProductOccurrence* p : chain) {
      if (p->GetGraphics() != nullptr) {
        occurrence->SetGraphics(new QmGraphics(*p->GetGraphics()));
        break;
      }
    }
  }
  if (occurrence->GetPartDefinition() == nullptr) {
    QmPartDefinition* found = nullptr;
    for (QmProductOccurrence* p : chain) {
      if (p->GetPartDefinition() != nullptr) {
        found = p->GetPartDefinition();
        break;
      }
    }
    // External data is the last resort, consulted when no prototype has a part and the occurrence
    // has no children of its own.
    if (found == nullptr && occurrence->GetChildren().GetCount() == 0) {
      QmCstPtr<QmProductOccurrence>* external = occurrence->FindExternalData();
      if (external != nullptr && *external != nullptr) {
        QmCstPtr<QmPartDefinition>* part = (*external)->FindPartDefinition();
        if (part != nullptr) found = part->Get();
      }
    }
    if (found != nullptr && found->m_aRepresentationItems.GetCount() != 0) {
      QmCstPtr<QmPartDefinition> fresh(new QmPartDefinition);
      for (uint32_t i = 0; i < found->m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = found->m_aRepresentationItems.GetAt(i);
        if (item == nullptr) continue;
        // Done on the original before cloning, so the copy is made from the converted item and
        // further instances find the tessellation in place.
        ConvertPolyBrepTessellation(item);
        QmCstPtr<QmRepresentationItem> copy(item->Clone());
        if (copy != nullptr) fresh->AddRepresentationItem(copy.Get());
      }
      occurrence->SetPartDefinition(fresh.Get());
    }
  }
  // Path and name follow the direct prototype and replace the occurrence's own values, unlike the
  // steps above, which fill gaps. Both sides need product information for this.
  if (occurrence->GetProductInformation() != nullptr && direct->GetProductInformation() != nullptr) {
    occurrence->GetProductInformation()->SetFilePath(direct->GetProductInformation()->GetFilePath());
    occurrence->GetProductInformation()->SetName(direct->GetProductInformation()->GetName());
    AppendProductInformationEntries(occurrence, direct);
  }
}

void TPRCTreeFlattener::ConvertPolyBrepTessellation(QmRepresentationItem* item) {
  if (item == nullptr || !item->IsKindOf(kQmPolyBrepModelType)) return;
  // An item that has a tessellation is left alone, which makes repeated calls for a shared item
  // harmless.
  if (item->GetTessellation() != nullptr) return;
  QmTessellationRequest request;
  item->ConvertTessellation(request);
}
