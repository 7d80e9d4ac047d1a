/*
 * Implements a node of the feature tree: a feature holds parameters, parameters hold child
 * features, and links tie the feature to entities of the model. Recursive queries and removals
 * take a depth guard shared by the thread, then enter a walk that remembers the features met, so
 * that a shared child is handled once and a loop ends. Copying has two steps: the copy constructor
 * duplicates links and parameters, then a remap step gives the links their entities, through clone
 * maps when the thread has them installed.
 */
#include "feature/QmFeature.h"

#include <algorithm>

#include "base/QmMapPtrToPtr.h"
#include "extract/QmFeatureExtraction.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureFunctionsHandler.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureWalk.h"
#include "markup/QmMarkup.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmFeature, QmBooleanOperand);

namespace ident = qm::ident;

namespace {

// The unsigned form of -1. It stands in for an index as well as for a status, so an answer must be
// compared with it before it is used as a position.
constexpr uint32_t kRefused = 0xFFFFFFFFu;

// One counter for all guarded operations of the thread: an operation started inside another one
// uses up the same bound.
thread_local uint32_t t_uiTreeDepth = 0;
thread_local QmFeatureCloneMaps t_oCloneMaps;

// The product structure walks feature trees through the node's children:
// those of its parameters, then those it holds directly.
const bool g_registered = [] {
  // Done once, while the statics of this unit are initialised; the constant exists for this side
  // effect. A node that is no feature appends nothing.
  CadIdentifierServices().featureChildren = [](QmStep& node, QmTArray<QmStep*>& out) {
    if (!node.IsKindOf(ident::TypeOf<ident::QmFeature>())) return;
    const QmFeature& feature = static_cast<const QmFeature&>(node);
    for (QmFeature* child : feature.GetChildFeatures()) out.Append(child);
    for (uint32_t i = 0; i < feature.m_apChildren.GetCount(); ++i) out.Append(feature.m_apChildren.GetAt(i));
  };
  return true;
}();

bool IsRepresentationItem(const QmPRCAllBase* e) {
  return e != nullptr && e->IsKindOf(ident::TypeOf<ident::QmRepresentationItem>());
}

// A topology reference without indexes does not count, so both the collecting and the face test
// pass over it.
bool IsIndexedTopologyReference(const QmPRCAllBase* e) {
  return e != nullptr && e->IsKindOf(ident::TypeOf<ident::QmReferenceOnTopoItem>()) &&
         static_cast<const QmReferenceOnTopoItem*>(e)->m_aIndexes.GetCount() != 0;
}

using LinkList = std::vector<QmCstPtr<QmFeatureLinkedItem>>;

// Compares addresses and gives the first match. A null entity would match a link that has none,
// which is why AddTo tests for null before it searches.
int32_t FindEntity(const LinkList& list, const QmPRCAllBase* entity) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() != nullptr && list[i]->GetEntity() == entity) return static_cast<int32_t>(i);
  return -1;
}

// A clone of a linked entity: items, markups and features give their own
// copy; other entities (topology references included) none.
QmPRCAllBase* CloneLinkedEntity(QmPRCAllBase* entity) {
  if (IsRepresentationItem(entity)) return CloneRepresentationItem(*static_cast<QmRepresentationItem*>(entity));
  if (entity != nullptr && entity->IsKindOf(ident::TypeOf<ident::QmMarkup>()))
    return static_cast<QmMarkup*>(entity)->Clone();
  if (entity != nullptr && entity->IsKindOf(ident::TypeOf<ident::QmFeature>()))
    return static_cast<QmFeature*>(entity)->Clone();
  return nullptr;
}

// The target at the entity's place in source, or null when it is not
// there. A target map shorter than its source breaks the copy's invariant.
QmStep* MapByIndex(const QmCountedPtrArray<QmStep>* source, const QmCountedPtrArray<QmStep>* target,
                   const QmPRCAllBase* entity, bool& found) {
  // Source and target run in parallel: an entity at source index 3 maps to target index 3. The
  // flag is separate from the result because a null target entry is still an answer, and the
  // caller must not go on to clone.
  found = false;
  for (uint32_t i = 0; i < source->GetCount(); ++i)
    if (source->GetAt(i) == entity) {
      found = true;
      return target->GetAt(i);
    }
  return nullptr;
}

// The entity a link of a copy refers to. keep: entities found in no map
// stay (CloneWithMap) instead of being cloned (Clone).
QmPRCAllBase* RemapEntity(QmPRCAllBase* entity, bool entityItemLink, bool keep) {
  const QmFeatureCloneMaps& maps = t_oCloneMaps;
  // Without installed maps, and for anything that is no representation item, keep alone decides
  // between the same entity and a clone.
  if (!maps.IsInstalled()) return keep ? entity : CloneLinkedEntity(entity);
  if (!IsRepresentationItem(entity)) return keep ? entity : CloneLinkedEntity(entity);
  bool found = false;
  // Entity item links try the primary map first and then the secondary one; plain linked items go
  // to the secondary map only.
  if (entityItemLink) {
    QmStep* mapped = MapByIndex(maps.m_pPrimarySource, maps.m_pPrimaryTarget, entity, found);
    if (found) return mapped;
  }
  QmStep* mapped = MapByIndex(maps.m_pSecondarySource, maps.m_pSecondaryTarget, entity, found);
  if (found) return mapped;
  return keep ? entity : CloneLinkedEntity(entity);
}

void RemapLinks(LinkList& list, bool entityItemLink, bool keep) {
  for (QmCstPtr<QmFeatureLinkedItem>& item : list) {
    if (item.Get() == nullptr) continue;
    // The local pointer holds a fresh clone until the link has been given it. When cloning, an
    // entity of a kind that gives no copy, such as a topology reference, leaves the link with a
    // null entity.
    QmCstPtr<QmPRCAllBase> entity = RemapEntity(item->GetEntity(), entityItemLink, keep);
    item->SetEntity(entity.Get());
  }
}

// Copies of the source's items: their own objects, the same entities.
// complete turns false when an item could not be copied.
LinkList CopyLinks(const LinkList& source, bool& complete) {
  LinkList out;
  out.reserve(source.size());
  for (const QmCstPtr<QmFeatureLinkedItem>& item : source) {
    // Empty entries are dropped, so a link's index in the copy can be lower than in the source.
    if (item.Get() == nullptr) continue;
    QmCstPtr<QmFeatureLinkedItem> copy(item->Clone());
    if (copy.Get() == nullptr) {
      // The flag is only ever lowered here, so one flag can gather the outcome of several calls;
      // the caller must have set it to true before the first.
      complete = false;
      continue;
    }
    out.push_back(copy);
  }
  return out;
}

// Enters the feature in the walk: true, with the answer to give at once,
// when it was met before (-1 when it leads back to itself); false when it
// is to be walked.
bool MetBefore(QmFeatureWalk& walk, const QmFeature* feature, uint32_t& answer) {
  switch (walk.Enter(feature)) {
    case QmFeatureWalk::Met::kNew: return false;
    case QmFeatureWalk::Met::kOnPath: answer = kRefused; return true;
    case QmFeatureWalk::Met::kDone: answer = walk.GetAnswer(feature); return true;
  }
  return false;
}

// The items stay in the list, without entity and occurrence. Those that refer to neither are
// skipped.
void DetachLinks(LinkList& list, QmFeature* owner) {
  for (QmCstPtr<QmFeatureLinkedItem>& item : list)
    if (item.Get() != nullptr && (item->GetEntity() != nullptr || item->GetOccurrence() != nullptr))
      item->SetReferencedItems(nullptr, nullptr, owner);
}

uint32_t AddTo(LinkList& list, QmFeatureLinkedItem* item, bool merge) {
  // Only an item that nobody holds yet is accepted. A refused item still belongs to the caller,
  // who has to delete it.
  if (item == nullptr || item->m_uiCount != 0 || item->GetEntity() == nullptr) return kRefused;
  // From here on the item is owned: by the list when it is added, or by this pointer alone when
  // its entity is already linked, in which case it is released on return and the caller must not
  // touch it again.
  QmCstPtr<QmFeatureLinkedItem> hold(item);
  const int32_t present = FindEntity(list, item->GetEntity());
  if (present >= 0) {
    uint32_t flags = 0;
    // The duplicate is dropped, but the control flags it carries go over to the link already
    // there.
    if (merge && item->GetControlFlags(flags)) list[static_cast<std::size_t>(present)]->SetControlFlags(flags);
    return static_cast<uint32_t>(present);
  }
  list.push_back(hold);
  return static_cast<uint32_t>(list.size() - 1);
}

}  // namespace

// ---- depth guard and clone maps -----------------------------------------------------------

QmFeatureTreeLevel::QmFeatureTreeLevel() {
  // At the bound the counter is left alone and the destructor skips its decrement, so refused
  // levels keep it balanced.
  if (t_uiTreeDepth >= kQmFeatureTreeMaxDepth)
    m_bTooDeep = true;
  else
    ++t_uiTreeDepth;
}

QmFeatureTreeLevel::~QmFeatureTreeLevel() {
  if (!m_bTooDeep) --t_uiTreeDepth;
}

// Replaces the maps of the calling thread only, and they stay until the next call. A caller that
// nests copies has to save the earlier maps with GetFeatureCloneMaps and set them back.
uint32_t SetFeatureCloneMaps(const QmFeatureCloneMaps& maps) {
  t_oCloneMaps = maps;
  return 0;
}

uint32_t GetFeatureCloneMaps(QmFeatureCloneMaps& maps) {
  maps = t_oCloneMaps;
  return 0;
}

QmMapPtrToPtr* GetFeatureCopyPointerMap() { return t_oCloneMaps.m_pPointerMap; }

// ---- construction -------------------------------------------------------------------------

QmFeature::QmFeature() : m_pHandler(GetCurrentFeatureFunctionsHandler()) {}

// m_bCopyComplete is written while the two link lists are initialised, so the class must declare
// it before them; otherwise its own initialiser would run later and overwrite the outcome. A
// constructor has no status to return, so the remap methods read this flag and refuse an
// incomplete copy.
QmFeature::QmFeature(const QmFeature& other)
    : QmBooleanOperand(other),
      m_ucOperandFlags(other.m_ucOperandFlags),
      m_aNames(other.m_aNames),
      m_bHasTypeDefinition(other.m_bHasTypeDefinition),
      m_iTypeDefinitionId(other.m_iTypeDefinitionId),
      m_apLinkedItems(CopyLinks(other.m_apLinkedItems, m_bCopyComplete)),
      m_apSecondaryLinkedItems(CopyLinks(other.m_apSecondaryLinkedItems, m_bCopyComplete)),
      m_uiFeatureTypeCode(other.m_uiFeatureTypeCode),
      m_uiStatus(other.m_uiStatus),
      m_pAssociated(other.m_pAssociated),
      m_pHandler(other.m_pHandler) {
  if (other.m_pPrimitive.Get() != nullptr) {
    m_pPrimitive = other.m_pPrimitive->Clone();
    if (m_pPrimitive.Get() == nullptr) m_bCopyComplete = false;
  }
  for (const QmCstPtr<QmFeatureParameter>& p : other.m_apParameters) {
    if (p.Get() == nullptr) continue;
    QmCstPtr<QmFeatureParameter> copy(p->Copy());
    if (copy.Get() == nullptr) {
      // The loop goes on without the parameter, but the lowered flag makes the remap step reject
      // the whole copy.
      m_bCopyComplete = false;
      continue;
    }
    copy->AddOwner(this);
    m_apParameters.push_back(copy);
  }
}

QmFeature::~QmFeature() {
  // Links can have other holders and outlive the feature. They are detached in the body, while the
  // lists still exist and this can be passed as the owner.
  DetachLinks(m_apLinkedItems, this);
  DetachLinks(m_apSecondaryLinkedItems, this);
}

// ---- parameters -----------------------------------------------------------------------------

void QmFeature::AddParameter(QmFeatureParameter* parameter) {
  if (parameter == nullptr) return;
  m_apParameters.emplace_back(parameter);
  parameter->AddOwner(this);
}

uint32_t QmFeature::InsertParameter(QmFeatureParameter* parameter, int32_t index) {
  if (parameter == nullptr || parameter->m_uiCount != 0) return kRefused;
  // Any index outside the list appends, the position just past the end included: with 3
  // parameters, index 3 appends. The answer is then the same as for a refusal although the feature
  // now holds the parameter, so a caller must not delete it on that answer alone.
  if (index < 0 || static_cast<std::size_t>(index) >= m_apParameters.size()) {
    AddParameter(parameter);
    return kRefused;
  }
  m_apParameters.insert(m_apParameters.begin() + index, QmCstPtr<QmFeatureParameter>(parameter));
  parameter->AddOwner(this);
  return static_cast<uint32_t>(index);
}

uint32_t QmFeature::DeepCloneParameters() {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return kRefused;
  // Named so that it lives to the end of the method and spans the cloning of every parameter; a
  // temporary would end at once.
  const QmFeatureWalk walk(QmFeatureWalkKind::kCloneWithMap);
  for (QmCstPtr<QmFeatureParameter>& p : m_apParameters) {
    if (p.Get() == nullptr) continue;
    QmCstPtr<QmFeatureParameter> copy(p->DeepClone());
    // Entries before this one have already been replaced and are not put back; CloneWithMap
    // discards the whole copy in that case.
    if (copy.Get() == nullptr) return kRefused;
    p = copy;
    p->AddOwner(this);
  }
  return 0;
}

// Children come in parameter order and may repeat: a feature held by two parameters is listed
// twice, which is why the recursive methods need a walk. Features held directly in m_apChildren
// are not included.
std::vector<QmFeature*> QmFeature::GetChildFeatures() const {
  std::vector<QmFeature*> out;
  for (const QmCstPtr<QmFeatureParameter>& p : m_apParameters) {
    if (p.Get() == nullptr) continue;
    std::vector<QmFeature*> some = p->GetFeatures();
    out.insert(out.end(), some.begin(), some.end());
  }
  return out;
}

// ---- owners ---------------------------------------------------------------------------------

uint32_t QmFeature::AddOwner(QmStep* owner) {
  // An owner is listed once. A second attempt changes nothing, so a single RemoveOwner undoes the
  // registration.
  if (std::find(m_apOwners.begin(), m_apOwners.end(), owner) != m_apOwners.end()) return kRefused;
  m_apOwners.push_back(owner);
  return static_cast<uint32_t>(m_apOwners.size() - 1);
}

uint32_t QmFeature::RemoveOwner(QmStep* owner) {
  auto it = std::find(m_apOwners.begin(), m_apOwners.end(), owner);
  if (it == m_apOwners.end()) return kRefused;
  const auto index = static_cast<uint32_t>(it - m_apOwners.begin());
  // Later owners move down by one, so an index given by AddOwner holds only until an earlier owner
  // is removed.
  m_apOwners.erase(it);
  return index;
}

// ---- linked items ---------------------------------------------------------------------------

uint32_t QmFeature::AddLinkedItem(QmFeatureLinkedItem* item) { return AddTo(m_apLinkedItems, item, true); }

// When the entity is already linked, the present link keeps its control flags, whereas
// AddLinkedItem takes over those of the new item.
uint32_t QmFeature::AddEntityItemLink(QmFeatureLinkedItem* item) {
  return AddTo(m_apSecondaryLinkedItems, item, false);
}

uint32_t QmFeature::AddLinkedItemFor(QmPRCAllBase* entity, const uint32_t* controlFlags,
                                     QmProductOccurrence* occurrence) {
  QmFeatureLinkedItem* item = NewFeatureLinkedItemWithFlags(entity, controlFlags, occurrence);
  if (item == nullptr) return kRefused;
  const uint32_t answer = AddLinkedItem(item);
  // A refused item has no holder and would leak. After any other answer the list owns it, or AddTo
  // has already released it as a duplicate.
  if (answer == kRefused) delete item;
  return answer;
}

uint32_t QmFeature::AddLinkedItemForEntity(QmPRCAllBase* entity, QmProductOccurrence* occurrence) {
  return AddLinkedItemFor(entity, nullptr, occurrence);
}

void QmFeature::AddLinkedItems(QmTArray<QmFeatureLinkedItem*>& items) {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmFeatureLinkedItem* item = items[i];
    // The order of the tests matters: after an accepted duplicate the item may be gone, so its
    // count is read only after a refusal. A count other than 0 means the refusal came from another
    // holder, and the item is left to that holder.
    if (item != nullptr && AddLinkedItem(item) == kRefused && item->m_uiCount == 0) delete item;
  }
  // The caller's array is emptied because its pointers may no longer be valid.
  items.SetCapacity(0);
}

QmPRCAllBase* QmFeature::GetLinkedEntity(uint32_t index) const {
  return index < m_apLinkedItems.size() && m_apLinkedItems[index].Get() != nullptr ? m_apLinkedItems[index]->GetEntity()
                                                                                   : nullptr;
}

QmPRCAllBase* QmFeature::GetEntityItemLinkEntity(uint32_t index) const {
  return index < m_apSecondaryLinkedItems.size() && m_apSecondaryLinkedItems[index].Get() != nullptr
             ? m_apSecondaryLinkedItems[index]->GetEntity()
             : nullptr;
}

// Answers the number of items appended, 0 or 1, and not an index. An item that has no target yet
// is appended without a search for duplicates.
uint32_t QmFeature::AppendReadLinkedItem(QmFeatureLinkedItem* item, bool entityItemLink) {
  if (item == nullptr) return 0;
  // Unlike AddTo, this takes over the item in each case: a duplicate that nobody else holds is
  // released on return.
  QmCstPtr<QmFeatureLinkedItem> hold(item);
  LinkList& list = entityItemLink ? m_apSecondaryLinkedItems : m_apLinkedItems;
  if (item->GetTarget() != nullptr && FindEntity(list, item->GetTarget()) >= 0) return 0;
  list.push_back(hold);
  return 1;
}

uint32_t QmFeature::CollectTopologyReferences(QmTArray<QmFeatureLinkedItem*>& out) const {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return kRefused;
  QmFeatureWalk walk(QmFeatureWalkKind::kTopologyReferences);
  // A second visit repeats the first answer without appending, so the references of a shared child
  // appear once in the result.
  if (uint32_t answer = 0; MetBefore(walk, this, answer)) return answer;
  for (const QmCstPtr<QmFeatureLinkedItem>& item : m_apLinkedItems)
    if (item.Get() != nullptr && IsIndexedTopologyReference(item->GetEntity())) out.Append(item.Get());
  for (QmFeature* child : GetChildFeatures())
    if (child->CollectTopologyReferences(out) != 0) return kRefused;
  // Reached on success only. A refusal returns without it, since it is passed up through each
  // level and ends the whole operation; references appended by then stay in the caller's array.
  walk.Leave(this, 0);
  return 0;
}

// Looks at this feature's own links and not at its children; HasSubFeatures brings in the rest of
// the tree.
bool QmFeature::HasIndexedFaceReference() const {
  for (const QmCstPtr<QmFeatureLinkedItem>& item : m_apLinkedItems) {
    if (item.Get() == nullptr || !IsIndexedTopologyReference(item->GetEntity())) continue;
    if (static_cast<const QmReferenceOnTopoItem*>(item->GetEntity())->m_uiKind == 1000009) return true;
  }
  return false;
}

uint32_t QmFeature::UnlinkReferences() {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return kRefused;
  QmFeatureWalk walk(QmFeatureWalkKind::kUnlink);
  if (uint32_t answer = 0; MetBefore(walk, this, answer)) return answer;
  DetachLinks(m_apLinkedItems, this);
  DetachLinks(m_apSecondaryLinkedItems, this);
  // This feature's links are cleared before the children are visited, so a refusal further down
  // does not restore them.
  for (QmFeature* child : GetChildFeatures())
    if (child->UnlinkReferences() != 0) return kRefused;
  walk.Leave(this, 0);
  return 0;
}

// Answers 1 when nothing is left that holds the feature in the tree, and the holder then drops it.
// With move, the link goes over to the entity item links and the feature stays, answering 0.
uint32_t QmFeature::RemoveLinkedEntity(QmPRCAllBase* entity, bool move) {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return kRefused;
  // A feature held by several parameters gives each the answer of its
  // first removal.
  QmFeatureWalk walk(QmFeatureWalkKind::kRemoveEntity);
  if (uint32_t answer = 0; MetBefore(walk, this, answer)) return answer;
  // A child that leaves the tree may be this feature's last holder: keep
  // it alive to the end.
  QmCstPtr<QmFeature> self(this);
  // Stays true when each parameter was erased or there was none; an empty entry counts as
  // remaining.
  bool emptied = true;
  for (std::size_t i = 0; i < m_apParameters.size();) {
    QmFeatureParameter* p = m_apParameters[i].Get();
    const uint32_t removed = p != nullptr ? p->RemoveLinkedEntity(entity, move) : 0;
    if (removed == kRefused) {
      // Lets go of the local hold without destroying the feature, as Clone does with its result.
      // If self simply went out of scope, a feature that nobody else holds would be deleted under
      // the caller.
      QmHandOver(self);
      return kRefused;
    }
    if (removed == 1) {
      // The next parameter slides into this position, so the index stays: when B of A, B, C goes
      // at index 1, C is looked at next, again at 1.
      m_apParameters.erase(m_apParameters.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    emptied = false;
    ++i;
  }
  const int32_t k = FindEntity(m_apLinkedItems, entity);
  if (k >= 0) {
    // The local pointer keeps the link alive after the list has let go of it.
    QmCstPtr<QmFeatureLinkedItem> item = m_apLinkedItems[static_cast<std::size_t>(k)];
    m_apLinkedItems.erase(m_apLinkedItems.begin() + k);
    if (move) {
      // A feature that already has an entity item link to the entity keeps that one, so the entity
      // is not listed twice.
      if (FindEntity(m_apSecondaryLinkedItems, entity) < 0) m_apSecondaryLinkedItems.push_back(item);
    } else {
      item->SetReferencedItems(nullptr, nullptr, this);
    }
  }
  if (move) {
    walk.Leave(this, 0);
    QmHandOver(self);
    return 0;
  }
  const int32_t link = FindEntity(m_apSecondaryLinkedItems, entity);
  if (link >= 0) {
    // Detached before the erase, which may release the last hold on the link.
    m_apSecondaryLinkedItems[static_cast<std::size_t>(link)]->SetReferencedItems(nullptr, nullptr, this);
    m_apSecondaryLinkedItems.erase(m_apSecondaryLinkedItems.begin() + link);
  }
  // Entity item links do not count: a feature left with nothing else still answers 1.
  const uint32_t answer = emptied && m_apLinkedItems.empty() ? 1 : 0;
  // Stored so that any other parameter holding this feature gets the same answer and drops it too.
  walk.Leave(this, answer);
  QmHandOver(self);
  return answer;
}

uint32_t QmFeature::CheckEntityItemLinks(const QmFeatureBasedEntity& entity) const {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return kRefused;
  QmFeatureWalk walk(QmFeatureWalkKind::kCheckLinks);
  if (uint32_t answer = 0; MetBefore(walk, this, answer)) return answer;
  for (const QmCstPtr<QmFeatureLinkedItem>& item : m_apSecondaryLinkedItems) {
    QmPRCAllBase* e = item.Get() != nullptr ? item->GetEntity() : nullptr;
    // Links without an entity, or to something that is no representation item, pass unchecked; one
    // item the entity does not contain refuses the whole tree.
    if (IsRepresentationItem(e) && entity.FindRepresentationItem(e) < 0) return kRefused;
  }
  for (QmFeature* child : GetChildFeatures())
    if (const uint32_t answer = child->CheckEntityItemLinks(entity); answer != 0) return answer;
  walk.Leave(this, 0);
  return 0;
}

// ---- geometry -------------------------------------------------------------------------------

void QmFeature::SetPrimitive(QmBooleanOperand* primitive) { m_pPrimitive = primitive; }

// Success is 1 and refusal 0 here, unlike the methods that answer 0 for success.
uint32_t QmFeature::SetPrimitiveFromEntity(const QmStep* entity) {
  if (entity == nullptr) {
    m_pPrimitive = nullptr;
    return 1;
  }
  // A feature is itself a boolean operand, so passing one makes a clone of that feature the
  // primitive.
  if (entity->IsKindOf(ident::TypeOf<ident::QmBooleanOperand>())) {
    QmCstPtr<QmBooleanOperand> copy(static_cast<const QmBooleanOperand*>(entity)->Clone());
    // The present primitive is replaced only after the clone exists, so a failure leaves it in
    // place.
    if (!copy) return 0;
    m_pPrimitive = copy;
    return 1;
  }
  if (entity->IsKindOf(ident::TypeOf<ident::QmRepresentationItem>())) {
    // A representation item is no operand by itself, so a clone of it is wrapped in a new
    // primitive.
    QmCstPtr<QmCsgPrimitive> primitive(new QmCsgPrimitive);
    primitive->SetItem(CloneRepresentationItem(*static_cast<const QmRepresentationItem*>(entity)));
    m_pPrimitive = primitive.Get();
    return 1;
  }
  return 0;
}

void QmFeature::SetPrimitiveFeatureType(int32_t featureType) {
  auto* primitive = new QmPrimitiveWithFeatureType;
  primitive->m_iFeatureType = featureType;
  SetPrimitive(primitive);
}

// ---- copies ---------------------------------------------------------------------------------

uint32_t QmFeature::RemapAfterClone() {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep() || !m_bCopyComplete) return kRefused;
  const QmFeatureWalk walk(QmFeatureWalkKind::kClone);
  for (QmCstPtr<QmFeatureParameter>& p : m_apParameters) {
    if (p.Get() == nullptr) continue;
    QmCstPtr<QmFeatureParameter> copy(p->CloneWithClonedFeatures());
    if (copy.Get() == nullptr) return kRefused;
    // The parameter being replaced may have other holders, so it must forget this owner before the
    // pointer is overwritten.
    p->RemoveOwner(this);
    p = copy;
    p->AddOwner(this);
  }
  // Only entity item links may use the primary map. In this kind of copy, entities found in no map
  // are cloned.
  RemapLinks(m_apSecondaryLinkedItems, true, false);
  RemapLinks(m_apLinkedItems, false, false);
  return 0;
}

uint32_t QmFeature::RemapAfterCloneWithMap() {
  if (!m_bCopyComplete || DeepCloneParameters() != 0) return kRefused;
  // Without maps RemapEntity would hand back each entity unchanged, so the links can be left alone
  // and go on sharing the source's entities.
  if (t_oCloneMaps.IsInstalled()) {
    RemapLinks(m_apSecondaryLinkedItems, true, true);
    RemapLinks(m_apLinkedItems, false, true);
  }
  return 0;
}

QmBooleanOperand* QmFeature::Clone() const {
  try {
    // Held from the start, so a refused remap destroys the half-made copy. On success QmHandOver
    // gives the hold up, and the caller receives a feature that nobody holds yet.
    QmCstPtr<QmFeature> copy(new QmFeature(*this));
    if (copy.Get() == nullptr || copy->RemapAfterClone() != 0) return nullptr;
    return QmHandOver(copy);
  }
  // The macro has to supply the handler that closes the try block.
  QM_FEATURE_COPY_OUT_OF_MEMORY
}

// The maps come from the calling thread's clone maps and not from the argument.
QmBooleanOperand* QmFeature::CloneWithMap(QmMapPtrToPtr*) const {
  try {
    QmCstPtr<QmFeature> copy(new QmFeature(*this));
    if (copy.Get() == nullptr || copy->RemapAfterCloneWithMap() != 0) return nullptr;
    return QmHandOver(copy);
  }
  QM_FEATURE_COPY_OUT_OF_MEMORY
}

void QmFeature::CopyHeader(const QmFeature& other) {
  RemoveCyclicReferenceFathers(this);
  CopyGraphicsAndAttributes(other);
  m_ucOperandFlags = other.m_ucOperandFlags;
  m_aNames = other.m_aNames;
  // Links, parameters and primitive are not taken from the other feature, and without a handler
  // RunFeatureFunction refuses until one is set.
  m_pHandler = nullptr;
}

// ---- questions to the reader module -------------------------------------------------------

namespace {

// The kind the handler's function 2 gives the feature; false when it does
// not answer.
bool AskKind(const QmFeature& feature, int32_t& kind) {
  const QmFeatureFunctionsHandler* handler = feature.GetFeatureFunctionsHandler();
  if (handler == nullptr || handler->m_oFunctions.m_apfFunctions[2] == nullptr) return false;
  QmFeatureRequest request;
  request.m_pFeature = &feature;
  // Only 0 counts as an answer; any other status leaves the caller's kind unchanged.
  if (handler->m_oFunctions.m_apfFunctions[2](&request) != 0) return false;
  // A function that answers without giving a kind (the neutral handler's)
  // gives no answer.
  if (request.m_iKind < 0) return false;
  kind = request.m_iKind;
  return true;
}

}  // namespace

bool QmFeature::IsTreeNode() const {
  int32_t kind = -1;
  // Without an answer from the handler the feature is not taken for a tree node.
  return AskKind(*this, kind) && (kind == 2 || kind == 4);
}

bool QmFeature::HasSubFeatures() const {
  int32_t kind = -1;
  // The handler's answer is final, and the tree is searched only without one. Kinds 3 and above
  // say yes; kind 2 is a tree node by the test above but says no here.
  if (AskKind(*this, kind)) return kind > 2;
  const QmFeatureTreeLevel level;
  // The result has no room for a refusal, so a tree that is too deep reads as having no
  // sub-features.
  if (level.IsTooDeep()) return false;
  // The walk ends at the first feature that answers true, so a feature met
  // again has answered false or leads back to itself.
  QmFeatureWalk walk(QmFeatureWalkKind::kSubFeatures);
  if (walk.Enter(this) != QmFeatureWalk::Met::kNew) return false;
  // Face references count on the children only; this feature's own links are not examined here.
  for (QmFeature* child : GetChildFeatures())
    if (child->HasIndexedFaceReference() || child->HasSubFeatures()) return true;
  walk.Leave(this, 0);
  return false;
}

uint32_t QmFeature::ExtractParameters(QmFeatureExtractParameters& parameters) {
  return ExtractFeatureParameters(*this, parameters);
}

uint32_t QmFeature::RunFeatureFunction() {
  // Slot 3 is called only with both a primitive and a handler present. Its result is passed on as
  // it is, so a -1 from the function looks the same as this refusal.
  if (m_pPrimitive.Get() == nullptr || m_pHandler == nullptr || m_pHandler->m_oFunctions.m_apfFunctions[3] == nullptr)
    return kRefused;
  return static_cast<uint32_t>(m_pHandler->m_oFunctions.m_apfFunctions[3](this));
}

QmString& QmFeature::GetTypeName(QmString& out) const {
  // Earlier content of the caller's string is replaced, and the reference returned is that same
  // string.
  out = QmString(u"");
  return out;
}
