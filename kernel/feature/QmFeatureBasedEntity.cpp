/*
 * Keeps a product occurrence's feature parameters beside the items they link to, and copies,
 * searches, unlinks and converts them together. Features are reached through the root parameters,
 * while links are resolved by position in the two item lists, so a copy has to keep both lists
 * index for index. A copy therefore runs in a fixed order: fill the copy's lists, install the
 * clone maps with the helper, open a walk, then copy the parameters. Conversion comes last,
 * because it reads topology references from the finished features.
 */
#include "feature/QmFeatureBasedEntity.h"

#include "base/QmMapPtrToPtr.h"
#include "core/QmCountedArrays.h"
#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureTypeCode.h"
#include "feature/QmFeatureWalk.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

namespace {
constexpr uint32_t kNotCopied = 200;
constexpr uint32_t kRefused = 0xFFFFFFFFu;
constexpr uint32_t kSubFeatureKind = 6;

namespace ident = qm::ident;

template <class List>
int32_t Find(const List& list, const QmPRCAllBase* entity) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == entity) return static_cast<int32_t>(i);
  return -1;
}

// The kind test is what makes the static_cast to QmRepresentationItem in the two Add methods
// valid.
bool IsLinkableItem(const QmPRCAllBase* entity) {
  return IsLinkableEntity(entity) && entity->IsKindOf(ident::TypeOf<ident::QmRepresentationItem>());
}

// Null items are appended as well, so position i in the array stays position i in the list; the
// clone maps pair source and target by that position.
void FillArray(QmCountedPtrArray<QmStep>& out, const std::vector<QmCstPtr<QmRepresentationItem>>& items) {
  for (const auto& item : items) out.Append(static_cast<QmStep*>(item.Get()));
}

uint32_t Search(const std::vector<QmFeature*>& features, uint32_t cadType, QmCountedPtrArray<QmFeature>& out);

// One feature of the search: found, or searched below.
uint32_t SearchOne(QmFeature& f, uint32_t cadType, QmCountedPtrArray<QmFeature>& out) {
  // Anything that is not a typed tree node is passed over with 0, which means neither an error nor
  // a look at what lies below it.
  if (!f.IsKindOf(ident::TypeOf<ident::zrvq_feature_Basic>()) || !f.IsTreeNode()) return 0;
  if (static_cast<uint32_t>(zrvq::feature::GetCADType(&f)) == cadType) {
    out.Append(&f);
    return 0;
  }
  if (!f.HasSubFeatures()) return 0;
  // Descends through parameters of kind 6 alone. A refusal from a deeper level goes straight up,
  // and matches already appended stay in out.
  for (const QmCstPtr<QmFeatureParameter>& p : f.m_apParameters)
    if (p.Get() != nullptr && p->m_uiValue == kSubFeatureKind && Search(p->GetFeatures(), cadType, out) != 0)
      return kRefused;
  return 0;
}

// The depth-first search of FindFeaturesByType. Each feature is searched
// once; one that leads back to itself ends the search.
uint32_t Search(const std::vector<QmFeature*>& features, uint32_t cadType, QmCountedPtrArray<QmFeature>& out) {
  // Local on purpose: each nested Search call makes its own level, and the depth is tested before
  // any feature of that level is entered.
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return kRefused;
  QmFeatureWalk walk(QmFeatureWalkKind::kSearch);
  for (QmFeature* f : features) {
    const QmFeatureWalk::Met met = walk.Enter(f);
    if (met == QmFeatureWalk::Met::kOnPath) return kRefused;
    // Skipping is no failure: when features A and B both hold C, C is searched under A and passed
    // over under B, so it is appended at most once.
    if (met == QmFeatureWalk::Met::kDone) continue;
    if (SearchOne(*f, cadType, out) != 0) return kRefused;
    walk.Leave(f, 0);
  }
  return 0;
}

// Gives copy a copy of each of source's parameters (made by how) and
// makes the copy an owner; false when a parameter cannot be copied.
template <class How>
bool CopyParameters(const QmFeatureBasedEntity& source, QmFeatureBasedEntity& copy, How how) {
  // Clone and DeepClone arrive here with the parameters their copy constructor already made; these
  // are dropped so that the mapped copies replace them instead of following them.
  copy.m_apParameters.clear();
  for (const QmCstPtr<QmFeatureParameter>& p : source.m_apParameters) {
    // Null entries are left out, so parameter indices may close up: {p0, null, p2} becomes two
    // entries, with the copy of p2 at index 1.
    if (p.Get() == nullptr) continue;
    QmCstPtr<QmFeatureParameter> made(how(*p));
    // Leaves the copy with the parameters made so far; Clone, DeepClone and CopyAndConvert then
    // drop the whole copy.
    if (made.Get() == nullptr) return false;
    copy.AddParameter(made.Get());
  }
  return true;
}

}  // namespace

QM_CHECK_IDENTITY(QmFeatureBasedEntity, QmStep);

QmFeatureBasedEntity::QmFeatureBasedEntity(const QmFeatureBasedEntity& other) : QmStep(other) {
  // Sizes the block by the non-null trees, while m_uiCount grows just for trees really cloned.
  // With three slots, one of them null and one without a clone, the capacity is 2 and the count
  // ends at 1.
  uint32_t trees = 0;
  for (uint32_t i = 0; i < other.m_apTrees.m_uiCount; ++i)
    if (other.m_apTrees.m_pData[i] != nullptr) ++trees;
  if (trees != 0) {
    m_apTrees.m_pData = NewOwnedPtrBlock<QmFeature>(trees);
    m_apTrees.m_uiCapacity = trees;
    for (uint32_t i = 0; i < other.m_apTrees.m_uiCount; ++i) {
      const QmFeature* tree = other.m_apTrees.m_pData[i];
      if (tree == nullptr) continue;
      QmBooleanOperand* copy = tree->Clone();
      // Clone returns the wider QmBooleanOperand, so the kind has to be proved before the
      // static_cast below.
      if (copy == nullptr || !copy->IsKindOf(ident::TypeOf<ident::QmFeature>())) {
        // A tree whose class has no copy of its own.
        delete copy;
        QmKGeomTraceError(kNotCopied, u"feature/featurebasedentity", __LINE__, 0);
        continue;
      }
      // The bare array takes no counted reference; the exclusive count marks the tree as owned by
      // this entity alone, whose destructor deletes it.
      copy->m_uiCount = kQmgExclusiveCount;
      m_apTrees.m_pData[m_apTrees.m_uiCount++] = static_cast<QmFeature*>(copy);
    }
  }
  for (uint32_t i = 0; i < other.m_apFeatures.GetCount(); ++i) m_apFeatures.Append(other.m_apFeatures.GetAt(i));
  for (uint32_t i = 0; i < other.m_apReferences.GetCount(); ++i) m_apReferences.Append(other.m_apReferences.GetAt(i));
  // m_apSecondItems has to stay empty here: DeepClone appends its clones to it without clearing,
  // so entries shared at this point would come first and shift every index the clone maps rely on.
  m_pEntity = other.m_pEntity;
  m_pAssociated = other.m_pAssociated;
  m_apItems = other.m_apItems;
  CopyParameters(other, *this, [](const QmFeatureParameter& p) { return p.Copy(); });
}

uint32_t QmFeatureBasedEntity::AddParameter(QmFeatureParameter* parameter) {
  if (parameter == nullptr) return kRefused;
  // There is no duplicate check, unlike in the item lists: a parameter added twice has two
  // entries, and its features then appear twice among the roots.
  m_apParameters.emplace_back(parameter);
  parameter->AddOwner(this);
  return static_cast<uint32_t>(m_apParameters.size() - 1);
}

int32_t QmFeatureBasedEntity::FindRepresentationItem(const QmPRCAllBase* entity) const { return Find(m_apItems, entity); }
int32_t QmFeatureBasedEntity::FindLinkedEntity(const QmPRCAllBase* entity) const { return Find(m_apSecondItems, entity); }

uint32_t QmFeatureBasedEntity::AddRepresentationItem(QmPRCAllBase* entity) {
  if (!IsLinkableItem(entity)) return kRefused;
  const int32_t linked = FindLinkedEntity(entity);
  if (linked >= 0) m_apSecondItems.erase(m_apSecondItems.begin() + linked);
  const int32_t present = FindRepresentationItem(entity);
  if (present >= 0) return static_cast<uint32_t>(present);
  m_apItems.emplace_back(static_cast<QmRepresentationItem*>(entity));
  return static_cast<uint32_t>(m_apItems.size() - 1);
}

uint32_t QmFeatureBasedEntity::AddLinkedEntity(QmPRCAllBase* entity) {
  if (!IsLinkableItem(entity)) return kRefused;
  // The item list is asked first, so an entity listed there is not listed again as linked. The
  // index does not say which list it belongs to: 2 may mean m_apItems[2] or m_apSecondItems[2],
  // and the Find methods tell them apart.
  if (const int32_t item = FindRepresentationItem(entity); item >= 0) return static_cast<uint32_t>(item);
  if (const int32_t linked = FindLinkedEntity(entity); linked >= 0) return static_cast<uint32_t>(linked);
  m_apSecondItems.emplace_back(static_cast<QmRepresentationItem*>(entity));
  return static_cast<uint32_t>(m_apSecondItems.size() - 1);
}

// The pointers are borrowed: they carry no reference and rely on the parameters to keep the
// features alive.
std::vector<QmFeature*> QmFeatureBasedEntity::GetRootFeatures() const {
  std::vector<QmFeature*> out;
  for (const QmCstPtr<QmFeatureParameter>& p : m_apParameters) {
    if (p.Get() == nullptr) continue;
    std::vector<QmFeature*> some = p->GetFeatures();
    out.insert(out.end(), some.begin(), some.end());
  }
  return out;
}

uint32_t QmFeatureBasedEntity::CheckEntityItemLinks() const {
  // Not named again, but it has to outlive the loop so that one walk spans all roots. The walks in
  // UnlinkAll, Clone, DeepClone, Convert and CopyAndConvert are held the same way.
  const QmFeatureWalk walk(QmFeatureWalkKind::kCheckLinks);
  for (QmFeature* f : GetRootFeatures())
    if (const uint32_t answer = f->CheckEntityItemLinks(*this); answer != 0) return answer;
  return 0;
}

uint32_t QmFeatureBasedEntity::FindFeaturesByType(uint32_t cadType, QmCountedPtrArray<QmFeature>& out) const {
  out.Clear();
  return Search(GetRootFeatures(), cadType, out);
}

void QmFeatureBasedEntity::UnlinkAll() {
  for (const auto& item : m_apItems)
    if (item.Get() != nullptr) item->UnlinkReferencingItems();
  for (const auto& item : m_apSecondItems)
    if (item.Get() != nullptr) item->UnlinkReferencingItems();
  const QmFeatureWalk walk(QmFeatureWalkKind::kUnlink);
  for (QmFeature* f : GetRootFeatures()) f->UnlinkReferences();
}

QmFeatureBasedEntity* QmFeatureBasedEntity::DeepClone() const {
  QmCstPtr<QmFeatureBasedEntity> copy(new QmFeatureBasedEntity(*this));
  // The copy constructor shared the source's items; they go before the clones are appended,
  // otherwise the clones would start at index n instead of 0. Null entries are cloned as null for
  // the same reason.
  copy->m_apItems.clear();
  for (const auto& item : m_apSecondItems)
    copy->m_apSecondItems.emplace_back(item.Get() != nullptr ? CloneRepresentationItem(*item) : nullptr);
  for (const auto& item : m_apItems)
    copy->m_apItems.emplace_back(item.Get() != nullptr ? CloneRepresentationItem(*item) : nullptr);
  // The helper reads both entities' lists in its constructor, so the cloned items must already be
  // in place, and it must be installed before the parameters are cloned.
  const QmFeatureBasedEntityCopyHelper maps(*this, *copy);
  const QmFeatureWalk walk(QmFeatureWalkKind::kClone);
  if (!CopyParameters(*this, *copy, [](const QmFeatureParameter& p) { return p.CloneWithClonedFeatures(); }))
    return nullptr;
  return QmHandOver(copy);
}

QmFeatureBasedEntity* QmFeatureBasedEntity::Clone() const {
  QmCstPtr<QmFeatureBasedEntity> copy(new QmFeatureBasedEntity(*this));
  copy->m_apSecondItems = m_apSecondItems;
  // Both entities list the same objects here, so the maps send each entity to itself and the
  // copied features keep their links.
  const QmFeatureBasedEntityCopyHelper maps(*this, *copy);
  const QmFeatureWalk walk(QmFeatureWalkKind::kCloneWithMap);
  if (!CopyParameters(*this, *copy, [](const QmFeatureParameter& p) { return p.DeepClone(); })) return nullptr;
  return QmHandOver(copy);
}

uint32_t QmFeatureBasedEntity::Convert(const uint8_t* options) {
  QmTArray<QmRepresentationItem*> items;
  // Linked entities are collected and converted before the representation items.
  for (const auto& item : m_apSecondItems)
    if (item.Get() != nullptr) item->CollectItems(items);
  for (const auto& item : m_apItems)
    if (item.Get() != nullptr) item->CollectItems(items);
  QmTArray<QmFeatureLinkedItem*> found;
  {
    const QmFeatureWalk walk(QmFeatureWalkKind::kTopologyReferences);
    for (QmFeature* f : GetRootFeatures()) f->CollectTopologyReferences(found);
  }
  QmArrayBase<QmCstPtr<QmStepEntityReference>> references;
  // As with the trees' references below, at least one slot is allocated, so Convert gets a real
  // block with count 0 when no topology reference was found.
  references.m_pData = NewCountedPtrBlock<QmStepEntityReference>(found.GetCount() != 0 ? found.GetCount() : 1);
  references.m_uiCapacity = found.GetCount() != 0 ? found.GetCount() : 1;
  for (uint32_t i = 0; i < found.GetCount(); ++i) references.m_pData[references.m_uiCount++] = found[i];
  QmArrayBase<QmCstPtr<QmStepEntityReference>> none;
  for (uint32_t i = 0; i < items.GetCount(); ++i) items[i]->Convert(options, references, none);
  // These arrays do not go through a counted list class, so their references and blocks are
  // released by hand once the last item is converted.
  ClearCountedPtrArray(references);
  ClearCountedPtrArray(none);
  return 0;
}

uint32_t QmFeatureBasedEntity::CopyAndConvert(const uint8_t* options, QmFeatureBasedEntity*& out) const {
  out = nullptr;
  // Starts from an empty entity, not from the copy constructor: the owned trees, the two feature
  // lists, m_pEntity and m_pAssociated are not carried over.
  QmCstPtr<QmFeatureBasedEntity> copy(new QmFeatureBasedEntity);
  copy->CopyGraphicsAndAttributes(*this);
  // The item-conversion step: the new entity's items stand index for index
  // for this entity's, so that the features' links move onto them.
  for (const auto& item : m_apItems)
    copy->m_apItems.emplace_back(item.Get() != nullptr ? CloneRepresentationItem(*item) : nullptr);
  // The linked entities get counterparts too (converted with the copy's
  // items, the source's left as they are), so that the features' links to
  // them keep an entity.
  for (const auto& item : m_apSecondItems)
    copy->m_apSecondItems.emplace_back(item.Get() != nullptr ? CloneRepresentationItem(*item) : nullptr);
  {
    // The inner scope ends the helper and the walk before Convert runs, so the earlier clone maps
    // are back and Convert opens its own walk after this one has closed.
    QmFeatureBasedEntityCopyHelper maps(*this, *copy);
    const QmFeatureWalk walk(QmFeatureWalkKind::kClone);
    if (!CopyParameters(*this, *copy, [](const QmFeatureParameter& p) { return p.CloneWithClonedFeatures(); }))
      return kRefused;
  }
  copy->Convert(options);
  out = QmHandOver(copy);
  return 0;
}

// The counted members are released in reverse declaration order; the
// trees, kept in a bare array, are deleted last.
QmFeatureBasedEntity::~QmFeatureBasedEntity() {
  ReleaseCountedPtr(m_pAssociated);
  m_apSecondItems.clear();
  m_apItems.clear();
  m_apParameters.clear();
  ReleaseCountedPtr(m_pEntity);
  m_apReferences.Clear();
  m_apFeatures.Clear();
  ClearOwnedPtrArray(m_apTrees);
}

QmFeatureBasedEntityCopyHelper::QmFeatureBasedEntityCopyHelper(const QmFeatureBasedEntity& source,
                                                               const QmFeatureBasedEntity& target)
    : m_pMap(new QmMapPtrToPtr(10)) {
  // Has to come before SetFeatureCloneMaps below; otherwise the helper would save its own maps and
  // a nested copy could not give the outer one its maps back.
  GetFeatureCloneMaps(m_oSaved);
  FillArray(m_aSecondarySource, source.m_apSecondItems);
  FillArray(m_aPrimarySource, source.m_apItems);
  // A target shorter than its source maps the rest to nothing.
  FillArray(m_aSecondaryTarget, target.m_apSecondItems);
  // Padding then evens out the lengths: source {A, B, C} with target {A2, B2} gives {A2, B2,
  // null}, so each source index has a target slot.
  FillArray(m_aPrimaryTarget, target.m_apItems);
  while (m_aSecondaryTarget.GetCount() < m_aSecondarySource.GetCount()) m_aSecondaryTarget.Append(static_cast<QmStep*>(nullptr));
  while (m_aPrimaryTarget.GetCount() < m_aPrimarySource.GetCount()) m_aPrimaryTarget.Append(static_cast<QmStep*>(nullptr));
  QmFeatureCloneMaps maps;
  // The installed maps point into this helper's members, so it has to stay alive and in place
  // until the copy is done.
  maps.m_pSecondarySource = &m_aSecondarySource;
  maps.m_pPrimarySource = &m_aPrimarySource;
  maps.m_pSecondaryTarget = &m_aSecondaryTarget;
  maps.m_pPrimaryTarget = &m_aPrimaryTarget;
  maps.m_pPointerMap = m_pMap;
  SetFeatureCloneMaps(maps);
}

QmFeatureBasedEntityCopyHelper::~QmFeatureBasedEntityCopyHelper() {
  // Restored before the delete, so that the installed maps do not point at a freed pointer map.
  SetFeatureCloneMaps(m_oSaved);
  delete m_pMap;
}
