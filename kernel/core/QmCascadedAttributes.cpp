/*
 * Works out the graphics state of a product-tree node from its father's state and the node's own
 * graphics, which a father's override or a pending reference path can replace. The
 * ComputeFromFather functions choose the graphics and hand it to ApplyGraphics, which copies the
 * father and then settles attribute by attribute with the heritage bytes. ComputePendingPath must
 * run after them on the same state, since that copy overwrites the path pointers. FillGraphics
 * writes the outcome into a graphics block. SetActivePathFlag and MarkPathEntities set the
 * behaviour bit that the filter in ApplyGraphics reads.
 */
#include "core/QmCascadedAttributes.h"

#include <algorithm>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "core/QmStep.h"
#include "core/QmWideText.h"
#include "graphic/QmCategory1LineStyles.h"
#include "product/QmLinkedItem.h"
#include "product/QmLinkedItemData.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

constexpr uint32_t kProductRelationshipKind = qm::ident::TypeOf<qm::ident::QmProductRelationship>();
constexpr uint32_t kReferenceOnTopoItemKind = qm::ident::TypeOf<qm::ident::QmReferenceOnTopoItem>();
constexpr uint32_t kFaceKind = qm::ident::TypeOf<qm::ident::QmFace>();
constexpr uint32_t kProductDefinitionKind = qm::ident::TypeOf<qm::ident::QmProductDefinition>();
constexpr uint32_t kPartDefinitionKind = qm::ident::TypeOf<qm::ident::QmPartDefinition>();
constexpr uint32_t kProductOccurrenceKind = qm::ident::TypeOf<qm::ident::QmProductOccurrence>();
constexpr uint32_t kGeometricSetKind = qm::ident::TypeOf<qm::ident::QmGeometricSet>();

const QmReferenceOnTopoItem* AsTopoReference(const QmPRCAllBase* target) {
  return target != nullptr && target->IsKindOf(kReferenceOnTopoItemKind)
             ? static_cast<const QmReferenceOnTopoItem*>(target)
             : nullptr;
}

// The reference stands for the entity when its item list holds it.
bool ReferencesItem(const QmReferenceOnTopoItem* reference, const QmStep* entity) {
  for (uint32_t i = 0; i < reference->m_aItems.GetCount(); ++i)
    if (static_cast<const QmStep*>(reference->m_aItems[i]) == entity) return true;
  return false;
}

// A face reference with exactly the one index k.
bool IsFaceReference(const QmReferenceOnTopoItem* reference, uint32_t k) {
  // The count is tested before the index is read, so an empty index list is no match; a reference
  // to several faces does not match either.
  return reference != nullptr && reference->m_uiKind == kFaceKind && reference->m_aIndexes.GetCount() == 1 &&
         reference->m_aIndexes[0] == k;
}

// The first of the pairs (body, stored, computed tessellation) that both
// references set decides: it must be the same object. No such pair: no match.
bool SameReferencedEntities(const QmReferenceOnTopoItem* a, const QmReferenceOnTopoItem* b) {
  // The order of the arrays is the priority. With bodies B1 and B2 and the same stored
  // tessellation the answer is false, because the body pair decides; with one body null, the
  // stored tessellation decides and the answer is true.
  const void* left[3] = {a->m_pBody.Get(), a->m_pStoredTessellation.Get(), a->m_pComputedTessellation.Get()};
  const void* right[3] = {b->m_pBody.Get(), b->m_pStoredTessellation.Get(), b->m_pComputedTessellation.Get()};
  for (int i = 0; i < 3; ++i)
    if (left[i] != nullptr && right[i] != nullptr) return left[i] == right[i];
  return false;
}

using State = QmCascadedAttributes;

// The heritage rule: whether g's value of an attribute applies, given the
// son/father heritage bits of g and the heritage already seen above.
bool Heritage(uint8_t* state, uint32_t sonByte, uint32_t fatherByte, uint16_t behaviour, uint16_t sonBit,
              uint16_t fatherBit) {
  // The call also updates the state, so it may run just once per attribute and graphics. Example:
  // a root with the father bit applies and sets the father byte; a son without bits is then
  // refused and keeps the root's value; a grandson with the son bit applies and sets the son byte,
  // after which only graphics with the son bit get through.
  const bool s = (behaviour & sonBit) != 0;
  if (state[sonByte]) return s;
  if (s) {
    state[sonByte] = 1;
    return true;
  }
  // The value applies here even when the father bit is set: that claim binds the nodes below, not
  // the node that makes it.
  if (!state[fatherByte]) {
    state[fatherByte] = (behaviour & fatherBit) != 0;
    return true;
  }
  return false;
}

// The pattern field holds either a picture or a line pattern, so the matching setter is used; the
// mask passes on the index bits alone.
void ApplyPattern(QmCategory1LineStyle& to, const QmCategory1LineStyle& from) {
  if (from.IsVPicture())
    to.SetVPictureIndex(from.GetVPictureIndex());
  else
    to.SetLinePatternIndex(from.m_uiPattern & kQmLineStyleIndexMask);
}

// A local copy of graphics that replaces a node's own: keeps the active-
// path mark of the graphics it replaces.
void TakeMark(QmGraphics& local, const QmGraphics* replaced) {
  // With the mark at 0x4000, a local 0x0001 replacing 0x4002 becomes 0x4001: the mark comes from
  // the replaced graphics, the other bits stay local.
  local.m_usBehaviour = static_cast<uint16_t>((local.m_usBehaviour & ~kQmGraphicsActivePathMark) |
                                              (replaced->m_usBehaviour & kQmGraphicsActivePathMark));
}

// Closes the gap in place and keeps the order, so that two parallel lists stay aligned when both
// lose the same index: A, B, C without index 1 becomes A, C. The item itself is not released. The
// index must be below the count, which is lowered unconditionally.
void RemovePathEntry(QmLinkedItemList& list, uint32_t index) {
  QmLinkedItem** data = list.GetData();
  for (uint32_t i = index; i + 1 < list.GetCount(); ++i) data[i] = data[i + 1];
  --list.m_uiCount;
}

}  // namespace

QmCascadedAttributes::QmCascadedAttributes() { Reset(); }

QmCascadedAttributes::QmCascadedAttributes(const QmCascadedAttributes& other) : QmgMemoryObject(other) {
  // Assign does not read the old values except through DropOverrides, which finds the null array
  // set by the member initializers.
  Reset();
  Assign(other);
}

QmCascadedAttributes::~QmCascadedAttributes() { DropOverrides(); }

void QmCascadedAttributes::DropOverrides() {
  // An owned array holds one reference on its entries, given back here before the array goes. A
  // shared array is merely forgotten.
  if (m_bOwnsOverrides && m_pOverrides != nullptr) {
    for (uint32_t i = 0; i < m_pOverrides->GetCount(); ++i) QmgCountedObject::Release((*m_pOverrides)[i]);
    delete m_pOverrides;
  }
  m_pOverrides = nullptr;
  m_bOwnsOverrides = false;
}

void QmCascadedAttributes::SetOverrides(QmEntityReferenceList* overrides, bool owned) {
  // For the array already held only the ownership flag changes; going on would let DropOverrides
  // delete an owned array that is about to be kept. No references are taken on this way.
  if (overrides == m_pOverrides) {
    m_bOwnsOverrides = owned;
    return;
  }
  DropOverrides();
  m_pOverrides = overrides;
  m_bOwnsOverrides = owned && overrides != nullptr;
  // These references balance the releases in DropOverrides.
  if (m_bOwnsOverrides)
    for (uint32_t i = 0; i < overrides->GetCount(); ++i)
      if ((*overrides)[i] != nullptr) (*overrides)[i]->AddReference();
}

void QmCascadedAttributes::Reset() {
  m_bShow = true;
  m_bRemoved = false;
  m_usLayer = kQmNoLayer;
  m_oLineStyle = QmCategory1LineStyle();
  for (uint8_t& b : m_aucState) b = 0;
}

void QmCascadedAttributes::Assign(const QmCascadedAttributes& other) {
  // Without this test, self-assignment would delete an owned overrides array before copying it.
  if (this == &other) return;
  m_bShow = other.m_bShow;
  m_bRemoved = other.m_bRemoved;
  m_usLayer = other.m_usLayer;
  m_oLineStyle = other.m_oLineStyle;
  for (uint32_t i = 0; i < kStateBytes; ++i) m_aucState[i] = other.m_aucState[i];
  // The path lists and the placement are shared as bare pointers, so their holder must keep them
  // alive as long as a state uses them.
  m_pPathA = other.m_pPathA;
  m_pPathB = other.m_pPathB;
  m_pOverridePlacement = other.m_pOverridePlacement;
  m_sName = other.m_sName;
  DropOverrides();
  if (other.m_bOwnsOverrides && other.m_pOverrides != nullptr) {
    // The list copy duplicates the pointers; SetOverrides then takes this state's own references
    // on the entries, so both states can drop their arrays independently.
    SetOverrides(new QmEntityReferenceList(*other.m_pOverrides), true);
  } else {
    m_pOverrides = other.m_pOverrides;
  }
}

bool QmCascadedAttributes::operator==(const QmCascadedAttributes& other) const {
  const char16_t* a = m_sName.GetText();
  const char16_t* b = other.m_sName.GetText();
  // Equal pointers cover two null names. When just one name is null the states differ, even if the
  // other name is empty.
  bool sameName = a == b;
  if (!sameName && a != nullptr && b != nullptr) sameName = m_sName.Compare(b) == 0;
  return m_bShow == other.m_bShow && m_bRemoved == other.m_bRemoved && m_usLayer == other.m_usLayer &&
         m_oLineStyle == other.m_oLineStyle && sameName;
}

void QmCascadedAttributes::ApplyGraphics(const QmGraphics* g, const QmCascadedAttributes& father, bool filter,
                                         bool force) {
  // Everything starts as the father's, name, paths and overrides included, and the steps below
  // replace what g may change. Callers that set a name or placement must do so after this call.
  Assign(father);
  uint8_t* st = m_aucState;
  const uint16_t b = g ? g->m_usBehaviour : 0;
  if (g != nullptr) {
    // Removal knows no heritage bits: once an ancestor is removed, everything below it stays
    // removed.
    if (!m_bRemoved) m_bRemoved = (b & kQmGraphicsRemoved) != 0;
    // The frozen test stands first so that Heritage is not run and the show bytes stay untouched
    // below a filtered node.
    if (!st[kShowFrozen] &&
        Heritage(st, kSonShow, kFatherShow, b, kQmGraphicsSonHeritageShow, kQmGraphicsFatherHeritageShow))
      m_bShow = (b & kQmGraphicsShow) != 0;
    // A graphics without a layer must not reach Heritage, or it would claim the layer bytes
    // without giving a value.
    if (g->m_usLayer < kQmNoLayer &&
        Heritage(st, kSonLayer, kFatherLayer, b, kQmGraphicsSonHeritageLayer, kQmGraphicsFatherHeritageLayer))
      m_usLayer = g->m_usLayer;
    const QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
    // Without a table or a style for the index, the line style and its heritage bytes remain the
    // father's.
    const QmCategory1LineStyle* s = styles ? styles->GetStyle(g->m_usStyle) : nullptr;
    if (s != nullptr) {
      if (!force) {
        // Heritage runs before the colour test, so a style without colour still records its bits
        // while the inherited colour stays.
        if (Heritage(st, kSonColour, kFatherColour, b, kQmGraphicsSonHeritageColour,
                     kQmGraphicsFatherHeritageColour) &&
            s->m_uiColourOrMaterial != kQmNoColourOrMaterial)
          m_oLineStyle.m_uiColourOrMaterial = s->m_uiColourOrMaterial;
        if (Heritage(st, kSonLinePattern, kFatherLinePattern, b, kQmGraphicsSonHeritageLinePattern,
                     kQmGraphicsFatherHeritageLinePattern))
          ApplyPattern(m_oLineStyle, *s);
        if (Heritage(st, kSonLineWidth, kFatherLineWidth, b, kQmGraphicsSonHeritageLineWidth,
                     kQmGraphicsFatherHeritageLineWidth))
          m_oLineStyle.m_fWidth = s->m_fWidth;
      } else if (!st[kSonColour] || (b & kQmGraphicsSonHeritageColour) != 0) {
        // In forced mode the colour's son bit decides for colour, pattern and width together, and
        // the father bits are not consulted. The three son bytes get the same value, so a forced
        // son colour also protects pattern and width below.
        const uint8_t son = (b & kQmGraphicsSonHeritageColour) != 0;
        st[kSonColour] = st[kSonLinePattern] = st[kSonLineWidth] = son;
        if (s->m_uiColourOrMaterial != kQmNoColourOrMaterial)
          m_oLineStyle.m_uiColourOrMaterial = s->m_uiColourOrMaterial;
        ApplyPattern(m_oLineStyle, *s);
        m_oLineStyle.m_fWidth = s->m_fWidth;
      }
      // Transparency follows its own heritage bits in forced mode too.
      if (Heritage(st, kSonTransparency, kFatherTransparency, b, kQmGraphicsSonHeritageTransparency,
                   kQmGraphicsFatherHeritageTransparency)) {
        if (s->IsTransparencyDefined()) {
          m_oLineStyle.m_ucTransparency = s->m_ucTransparency;
          m_oLineStyle.SetTransparencyDefined(true);
        }
        // The additional bytes are taken over even when the style defines no transparency.
        for (int i = 0; i < 3; ++i) m_oLineStyle.m_aucAdditional[i] = s->m_aucAdditional[i];
      }
    }
  }
  // The active-path filter.
  if (filter && st[kFilterActive]) {
    // A null g counts as unmarked, since b is then 0: it is hidden when marked entities are kept
    // and passes when unmarked ones are.
    const bool marked = (b & kQmGraphicsActivePathMark) != 0;
    const bool kept = st[kFilterKeepsMarked] ? marked : !marked;
    if (!kept) {
      m_bShow = false;
      // Freezing goes down to the sons through Assign, so a shown graphics below cannot switch the
      // display on again.
      st[kShowFrozen] = 1;
    }
  }
}

void QmCascadedAttributes::ComputeFromFather(const QmStep* entity, QmCascadedAttributes& father, bool filter,
                                             bool force) {
  const QmGraphics* g = entity ? entity->GetGraphics() : nullptr;
  const QmCoordinateSystem* placement = nullptr;
  QmString name;
  if (g != nullptr && g->GetName() != nullptr) name.AssignWide(g->GetName());
  QmGraphics local;

  // Overrides count only while no path is pending; a pending path takes their place entirely.
  if (father.m_pPathA == nullptr && father.m_pOverrides != nullptr) {
    for (uint32_t i = 0; i < father.m_pOverrides->GetCount(); ++i) {
      QmStepEntityReference* r = (*father.m_pOverrides)[i];
      if (r == nullptr) ThrowStrongAssertFailed();
      // A reference on topology items counts as the entity when its item
      // list holds it.
      const QmPRCAllBase* target = r->GetTarget();
      const QmReferenceOnTopoItem* topo = AsTopoReference(target);
      const bool matches = target == entity || (topo != nullptr && ReferencesItem(topo, entity));
      if (!matches) continue;
      // The loop does not stop at a match, so the last matching reference decides graphics and
      // placement. One without graphics clears g, and a later match then has no mark or name to
      // replace.
      placement = r->m_pPlacement;
      const QmGraphics* rg = r->GetGraphics();
      if (rg == nullptr) {
        g = nullptr;
        continue;
      }
      // A separate copy is needed because g may already point to local from an earlier match;
      // writing into local directly would overwrite the mark before TakeMark reads it.
      QmGraphics copy(*rg);
      if (g != nullptr) {
        TakeMark(copy, g);
        if (copy.GetName() != nullptr) name.AssignWide(copy.GetName());
      }
      local = copy;
      g = &local;
    }
  } else if (father.m_pPathA != nullptr) {
    QmLinkedItemList& pathA = *father.m_pPathA;
    for (uint32_t i = 0; i < pathA.GetCount(); ++i) {
      QmLinkedItem* p = pathA[i];
      if (p == nullptr) ThrowStrongAssertFailed();
      // The path must end at this entity and carry data; the first such entry is used and ends the
      // loop.
      if (p->GetLastTarget() != entity || p->GetData() == nullptr) continue;
      if (father.m_pPathB == nullptr || i >= father.m_pPathB->GetCount() || (*father.m_pPathB)[i] == nullptr)
        ThrowStrongAssertFailed();
      // The graphics comes from the entry of list B at the same index, which is the item that
      // started the path, not the one reached now.
      QmLinkedItemData* d = (*father.m_pPathB)[i]->GetData();
      if (d == nullptr) ThrowStrongAssertFailed();
      if (d->GetGraphics() == nullptr) {
        g = nullptr;
      } else {
        local = *d->GetGraphics();
        if (entity->GetGraphics() != nullptr) TakeMark(local, entity->GetGraphics());
        g = &local;
      }
      QmPRCAllBase* own = p->GetTarget();
      // A used path is finished and leaves both lists, which belong to the father's state, so
      // later sons no longer see it. A path whose own target is a product relationship stays
      // pending.
      if (own == nullptr || !own->IsKindOf(kProductRelationshipKind)) {
        RemovePathEntry(pathA, i);
        RemovePathEntry(*father.m_pPathB, i);
      }
      break;
    }
  }
  ApplyGraphics(g, father, filter, force);
  // Set after ApplyGraphics, whose copy of the father would otherwise overwrite both values.
  m_pOverridePlacement = placement;
  m_sName = name;
}

void QmCascadedAttributes::ComputeFromFatherWithPath(const QmGraphics* g, const QmReferenceOnTopoItem* face,
                                                     uint32_t k, QmCascadedAttributes& father, bool filter,
                                                     bool force) {
  // A face without graphics of its own is not looked up in overrides or paths; it takes the
  // father's state, subject to the filter.
  if (g == nullptr || face == nullptr) {
    ApplyGraphics(g, father, filter, force);
    return;
  }
  if (father.m_pPathA == nullptr) {
    if (father.m_pOverrides != nullptr) {
      for (uint32_t i = 0; i < father.m_pOverrides->GetCount(); ++i) {
        const QmStepEntityReference* r = (*father.m_pOverrides)[i];
        if (r == nullptr) ThrowStrongAssertFailed();
        const QmReferenceOnTopoItem* topo = AsTopoReference(r->GetTarget());
        // The first matching override wins here, unlike in ComputeFromFather. Its graphics may be
        // null, which leaves the father's values in force.
        if (IsFaceReference(topo, k) && SameReferencedEntities(topo, face)) {
          g = r->GetGraphics();
          break;
        }
      }
    }
  } else {
    QmLinkedItemList& pathA = *father.m_pPathA;
    for (uint32_t i = 0; i < pathA.GetCount(); ++i) {
      if (pathA[i] == nullptr) ThrowStrongAssertFailed();
      if (!IsFaceReference(AsTopoReference(pathA[i]->GetTarget()), k)) continue;
      if (father.m_pPathB == nullptr || i >= father.m_pPathB->GetCount() || (*father.m_pPathB)[i] == nullptr)
        ThrowStrongAssertFailed();
      const QmLinkedItemData* d = (*father.m_pPathB)[i]->GetData();
      g = d ? d->GetGraphics() : nullptr;
      // The entry is used up for this face and removed from both lists at the same index to keep
      // them aligned.
      RemovePathEntry(pathA, i);
      RemovePathEntry(*father.m_pPathB, i);
      break;
    }
  }
  // Copied before the father's state is taken over: g may belong to a path
  // entry that the walk releases.
  if (g == nullptr) {
    ApplyGraphics(nullptr, father, filter, force);
    return;
  }
  const QmGraphics local(*g);
  ApplyGraphics(&local, father, filter, force);
}

void QmCascadedAttributes::FillGraphics(QmGraphics& block) const {
  // Starting from the block's own bits keeps those not listed below, the active-path mark among
  // them.
  uint16_t b = block.m_usBehaviour;
  auto put = [&b](uint16_t bit, bool on) { b = static_cast<uint16_t>(on ? (b | bit) : (b & ~bit)); };
  put(kQmGraphicsShow, m_bShow);
  put(kQmGraphicsRemoved, m_bRemoved);
  put(kQmGraphicsSonHeritageShow, m_aucState[kSonShow]);
  put(kQmGraphicsFatherHeritageShow, m_aucState[kFatherShow]);
  put(kQmGraphicsSonHeritageColour, m_aucState[kSonColour]);
  put(kQmGraphicsFatherHeritageColour, m_aucState[kFatherColour]);
  put(kQmGraphicsSonHeritageLayer, m_aucState[kSonLayer]);
  put(kQmGraphicsFatherHeritageLayer, m_aucState[kFatherLayer]);
  put(kQmGraphicsSonHeritageTransparency, m_aucState[kSonTransparency]);
  put(kQmGraphicsFatherHeritageTransparency, m_aucState[kFatherTransparency]);
  put(kQmGraphicsSonHeritageLinePattern, m_aucState[kSonLinePattern]);
  put(kQmGraphicsFatherHeritageLinePattern, m_aucState[kFatherLinePattern]);
  put(kQmGraphicsSonHeritageLineWidth, m_aucState[kSonLineWidth]);
  put(kQmGraphicsFatherHeritageLineWidth, m_aucState[kFatherLineWidth]);
  block.m_usBehaviour = b;
  // An empty name leaves the block's present name alone.
  if (!m_sName.IsEmpty()) {
    AssignWideText(block.m_pName, m_sName.GetText());
  }
  block.m_usLayer = m_usLayer;
  if (QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles)
    block.m_usStyle = styles->AddLineStyle(m_oLineStyle, nullptr);
}

uint32_t QmCascadedAttributes::ComputePendingPath(QmPRCAllBase* node, QmLinkedItemList* a, QmLinkedItemList* b,
                                                  const QmCascadedAttributes& father) {
  uint32_t count = 0;
  QmLinkedItem** items = node ? node->GetLinkedItems(count) : nullptr;
  // A node without linked items leaves this state's path pointers as they are, so a path inherited
  // from the father stays pending through it.
  if (count == 0 || items == nullptr) return 0;
  if (a == nullptr || b == nullptr) ThrowStrongAssertFailed();
  // With nothing pending, the node's items start new paths: both lists receive the same items.
  if (father.m_pPathA == nullptr) {
    for (uint32_t i = 0; i < count; ++i) {
      a->Append(items[i]);
      b->Append(items[i]);
    }
  } else {
    // A followed path advances in list A while list B keeps its starting item. If X leads to Y,
    // the lists are X and X at the first node and Y and X at the node holding Y. Entries whose
    // next item is not at this node are left out. The lists a and b must not be the father's own,
    // as these are read while the others grow.
    const QmLinkedItemList& fatherA = *father.m_pPathA;
    for (uint32_t i = 0; i < fatherA.GetCount(); ++i) {
      QmLinkedItem* next = fatherA[i] ? fatherA[i]->GetNext() : nullptr;
      if (next == nullptr) continue;
      // The node's list is sorted by address.
      uint32_t lo = 0, hi = count;
      // Finds the first item not below next. For addresses 10, 20, 30 and next 20, the range
      // shrinks from 0..3 to 0..1 and then to 1..1, and the item at 1 is the match.
      while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (items[mid] < next)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo < count && items[lo] == next) {
        a->Append(items[lo]);
        if (father.m_pPathB == nullptr || i >= father.m_pPathB->GetCount()) ThrowStrongAssertFailed();
        b->Append((*father.m_pPathB)[i]);
      }
    }
  }
  // The state points to the caller's lists and does not own them. An empty list becomes null,
  // which lets the sons look at the overrides again.
  m_pPathA = a->GetCount() != 0 ? a : nullptr;
  m_pPathB = b->GetCount() != 0 ? b : nullptr;
  return 1;
}

namespace {

void SetMark(QmStep* entity, bool flag) {
  // Clearing the flag also goes through GetOrCreateGraphics, so an entity without graphics ends up
  // with a block either way.
  QmGraphics* g = entity->GetOrCreateGraphics();
  g->m_usBehaviour = static_cast<uint16_t>(flag ? (g->m_usBehaviour | kQmGraphicsActivePathMark)
                                                : (g->m_usBehaviour & ~kQmGraphicsActivePathMark));
}

// The entities on the way from the walk's start to the current one, so
// that a set or a tree that contains itself ends the walk instead of
// looping.
using WalkPath = std::vector<const QmStep*>;

bool OnPath(const WalkPath& path, const QmStep* entity) {
  return std::find(path.begin(), path.end(), entity) != path.end();
}

const QmGeometricSet* AsGeometricSet(const QmStep* entity) {
  return entity->IsKindOf(kGeometricSetKind) ? static_cast<const QmGeometricSet*>(entity) : nullptr;
}

void SetActivePathFlagOn(QmStep* entity, bool flag, WalkPath& path) {
  // A set already on the path is not entered again but still gets its mark below. Since entries
  // are popped on the way back, a member shared by two sets is visited under both.
  if (const QmGeometricSet* set = AsGeometricSet(entity); set != nullptr && !OnPath(path, entity)) {
    path.push_back(entity);
    // Every member list, walked from the last member back.
    for (const auto* members : {&set->m_aOtherItems, &set->m_aSurfaces, &set->m_aCurves, &set->m_aPoints})
      for (uint32_t i = members->GetCount(); i-- > 0;)
        if (QmStep* member = members->GetAt(i)) SetActivePathFlagOn(member, flag, path);
    path.pop_back();
  }
  SetMark(entity, flag);
}

bool IsTarget(const QmPRCAllBase* entity, const QmEntityReferenceList& references) {
  for (uint32_t i = 0; i < references.GetCount(); ++i) {
    const QmStepEntityReference* reference = references[i];
    if (reference == nullptr) ThrowStrongAssertFailed();
    // Targets are compared by identity alone; the item list of a topology reference is not
    // searched here.
    if (reference->GetTarget() == entity) return true;
  }
  return false;
}

uint32_t MarkPath(QmStep* entity, const QmEntityReferenceList& references, bool flag, WalkPath& path);

// Walks every entity of the array; true when one of them answered 1.
template <class T>
bool MarkEach(const QmCountedPtrArray<T>& entities, const QmEntityReferenceList& references, bool flag,
              WalkPath& path) {
  bool marked = false;
  // The loop goes on after a hit, because every branch that leads to a target needs its marks.
  for (uint32_t i = 0; i < entities.GetCount(); ++i)
    if (MarkPath(entities.GetAt(i), references, flag, path) != 0) marked = true;
  return marked;
}

uint32_t MarkPath(QmStep* entity, const QmEntityReferenceList& references, bool flag, WalkPath& path) {
  if (entity == nullptr || OnPath(path, entity)) return 0;
  // A target is marked without searching below it; a target set passes the flag to its members.
  if (IsTarget(entity, references)) {
    SetActivePathFlagOn(entity, flag, path);
    return 1;
  }
  // The relationship itself gets no mark for a target below it, just its definition's answer.
  if (entity->IsKindOf(kProductRelationshipKind))
    return MarkPath(static_cast<QmProductRelationship*>(entity)->GetRelatedDefinition(), references, flag, path);

  path.push_back(entity);
  bool marked = false;
  if (entity->IsKindOf(kProductDefinitionKind)) {
    auto* definition = static_cast<QmProductDefinition*>(entity);
    // Relationships are merely compared with the targets here; their related definitions are not
    // entered from this side.
    marked = MarkEach(definition->m_aRepresentationItems, references, flag, path);
    const auto& relationships = definition->m_aRelationships;
    for (uint32_t i = 0; i < relationships.GetCount(); ++i) {
      QmStep* relationship = relationships.GetAt(i);
      if (relationship != nullptr && IsTarget(relationship, references)) {
        SetMark(relationship, flag);
        marked = true;
      }
    }
  } else if (entity->IsKindOf(kPartDefinitionKind)) {
    marked = MarkEach(static_cast<QmPartDefinition*>(entity)->m_aRepresentationItems, references, flag, path);
  } else if (entity->IsKindOf(kProductOccurrenceKind)) {
    // The part definition that applies to the occurrence (its own or its
    // prototype's), then the son occurrences.
    auto* occurrence = static_cast<QmProductOccurrence*>(entity);
    const QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
    if (part != nullptr && MarkPath(part->Get(), references, flag, path) != 0) marked = true;
    // MarkEach is called whatever marked holds; joining them with a short-circuit would leave the
    // sons unvisited once the part definition was marked.
    if (MarkEach(occurrence->m_aChildren, references, flag, path)) marked = true;
  } else if (const QmGeometricSet* set = AsGeometricSet(entity)) {
    for (const auto* members : {&set->m_aPoints, &set->m_aCurves, &set->m_aSurfaces, &set->m_aOtherItems})
      if (MarkEach(*members, references, flag, path)) marked = true;
  }
  // The entity must leave the path before it is marked, or SetActivePathFlagOn would take a
  // geometric set for a cycle and skip its members. So one targeted point in a set marks all
  // members of that set.
  path.pop_back();
  if (!marked) return 0;
  SetActivePathFlagOn(entity, flag, path);
  return 1;
}

}  // namespace

void SetActivePathFlag(QmStep* entity, bool flag) {
  if (entity == nullptr) return;
  WalkPath path;
  SetActivePathFlagOn(entity, flag, path);
}

uint32_t MarkPathEntities(QmStep* entity, const QmEntityReferenceList& references, bool flag) {
  WalkPath path;
  return MarkPath(entity, references, flag, path);
}
