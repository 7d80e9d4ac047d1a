#include "feature/QmFeatureParameter.h"

#include "base/QmMapPtrToPtr.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureWalk.h"
#include "transformation/QmTransformation3d.h"

QM_CHECK_IDENTITY(QmFeatureParameter, QmMemoryManageableObject);
QM_CHECK_IDENTITY(QmFeatureParameterSingle, QmFeatureParameter);
QM_CHECK_IDENTITY(QmFeatureParameterCopy, QmFeatureParameter);
QM_CHECK_IDENTITY(QmFeatureParameterArray, QmFeatureParameter);

namespace {

// The -1 of the header as an unsigned value. It has to be tested by equality, since it is greater
// than 0 and 1, not less.
constexpr uint32_t kRefused = 0xFFFFFFFFu;

// The other parameter as the same class as self, or null when its type id
// differs (or the value does).
template <class P>
const P* SameKind(const P& self, const QmFeatureParameter& other) {
  // The type ids must match before the cast below, as P is known from self alone.
  if (other.GetType() != self.GetType() || other.m_uiValue != self.m_uiValue) return nullptr;
  return static_cast<const P*>(&other);
}

QmFeature* AsFeature(QmStep* entity) {
  return entity != nullptr && entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeature>())
             ? static_cast<QmFeature*>(entity)
             : nullptr;
}

// While a feature-based entity is copied, each copied parameter is
// recorded with its copy, for the copy parameters that refer to it.
void Record(const QmFeatureParameter& source, QmFeatureParameter* copy) {
  // Key and value both go in as QmFeatureParameter pointers, the type QmFeatureParameterCopy::Copy
  // looks up with and casts back to from void*. The const_cast serves just to form the key.
  if (QmMapPtrToPtr* map = GetFeatureCopyPointerMap()) (*map)[const_cast<QmFeatureParameter*>(&source)] = copy;
}

enum class ChildCopy { kShare, kClone, kCloneWithMap };

// The entity a copied parameter holds: the same, or (for a feature) its
// clone; null when the clone failed. Other entities are shared. A feature
// held by several parameters of the tree being copied is cloned once and
// its copy shared alike; one that leads back to a feature being copied
// cannot be cloned.
QmStep* CopyChild(QmStep* entity, ChildCopy how, bool& failed) {
  QmFeature* feature = AsFeature(entity);
  if (feature == nullptr || how == ChildCopy::kShare) return entity;
  QmFeatureWalk walk(how == ChildCopy::kClone ? QmFeatureWalkKind::kClone : QmFeatureWalkKind::kCloneWithMap);
  switch (walk.Enter(feature)) {
    // A feature entered as new has to be closed again on every way out, by Forget when its clone
    // failed or by Leave with the copy, which a later Enter answering kDone then hands out through
    // GetCopy.
    case QmFeatureWalk::Met::kNew: break;
    case QmFeatureWalk::Met::kDone: return walk.GetCopy(feature);
    case QmFeatureWalk::Met::kOnPath: failed = true; return nullptr;
  }
  QmBooleanOperand* copy = how == ChildCopy::kClone ? feature->Clone() : feature->CloneWithMap(nullptr);
  if (copy == nullptr) {
    walk.Forget(feature);
    failed = true;
    return nullptr;
  }
  walk.Leave(feature, 0, copy);
  return copy;
}

QmFeatureParameter* CopySingle(const QmFeatureParameterSingle& p, ChildCopy how) {
  bool failed = false;
  // Held by a counted pointer from the start, so that a fresh clone is released if the copy cannot
  // be made.
  QmCstPtr<QmStep> child = CopyChild(p.m_pEntity.Get(), how, failed);
  if (failed) return nullptr;
  QmCstPtr<QmFeatureParameterSingle> copy(new QmFeatureParameterSingle(p));
  if (copy.Get() == nullptr) return nullptr;
  // The copy constructor has taken over the source's entity; this replaces it with the clone, or
  // with the same entity when sharing.
  copy->m_pEntity = child;
  // Recorded after the last step that can fail, so the map gets no pointer to a copy that is then
  // dropped.
  Record(p, copy.Get());
  return QmHandOver(copy);
}

QmFeatureParameter* CopyArray(const QmFeatureParameterArray& p, ChildCopy how) {
  QmCstPtr<QmFeatureParameterArray> copy(new QmFeatureParameterArray);
  if (copy.Get() == nullptr) return nullptr;
  copy->m_uiValue = p.m_uiValue;
  // Null entries and entities that are not features come back from CopyChild unchanged and are
  // appended as well, which keeps the order of the source. One failing child gives up the whole
  // array, and the counted pointer releases the part built so far.
  for (uint32_t i = 0; i < p.m_apEntities.GetCount(); ++i) {
    bool failed = false;
    QmCstPtr<QmStep> child = CopyChild(p.m_apEntities.GetAt(i), how, failed);
    if (failed) return nullptr;
    copy->m_apEntities.Append(child.Get());
  }
  Record(p, copy.Get());
  return QmHandOver(copy);
}

}  // namespace

QmFeatureParameter::~QmFeatureParameter() = default;
QmFeatureParameterSingle::~QmFeatureParameterSingle() = default;
QmFeatureParameterCopy::~QmFeatureParameterCopy() = default;
QmFeatureParameterArray::~QmFeatureParameterArray() = default;

uint32_t QmFeatureParameter::AddOwner(QmStep* owner) {
  uint32_t answer = 0xFFFFFFFFu;
  // Each answer overwrites the one before, so with two features the second one's is returned. A
  // feature held twice is told twice.
  for (QmFeature* f : GetFeatures()) answer = f->AddOwner(owner);
  return answer;
}

uint32_t QmFeatureParameter::RemoveOwner(QmStep* owner) {
  uint32_t answer = 0xFFFFFFFFu;
  for (QmFeature* f : GetFeatures()) answer = f->RemoveOwner(owner);
  return answer;
}

// ---- single -----------------------------------------------------------------------------

bool QmFeatureParameterSingle::IsEqual(const QmFeatureParameter& other) const {
  const auto* same = SameKind(*this, other);
  return same != nullptr && same->m_pEntity.Get() == m_pEntity.Get();
}

QmFeatureParameter* QmFeatureParameterSingle::Copy() const { return CopySingle(*this, ChildCopy::kShare); }
QmFeatureParameter* QmFeatureParameterSingle::CloneWithClonedFeatures() const {
  return CopySingle(*this, ChildCopy::kClone);
}
QmFeatureParameter* QmFeatureParameterSingle::DeepClone() const { return CopySingle(*this, ChildCopy::kCloneWithMap); }

std::vector<QmFeature*> QmFeatureParameterSingle::GetFeatures() const {
  std::vector<QmFeature*> out;
  if (QmFeature* f = AsFeature(m_pEntity.Get())) out.push_back(f);
  return out;
}

// The answer of the child is passed up as it is. Even on 1 the child stays in m_pEntity; dropping
// the emptied parameter is left to the caller.
uint32_t QmFeatureParameterSingle::RemoveLinkedEntity(QmPRCAllBase* entity, bool move) {
  QmFeature* child = AsFeature(m_pEntity.Get());
  return child != nullptr ? child->RemoveLinkedEntity(entity, move) : 0;
}

// ---- copy -----------------------------------------------------------------------------------

bool QmFeatureParameterCopy::IsEqual(const QmFeatureParameter& other) const {
  const auto* same = SameKind(*this, other);
  return same != nullptr && same->m_pEntity.Get() == m_pEntity.Get();
}

QmFeatureParameter* QmFeatureParameterCopy::Copy() const {
  auto* copy = new QmFeatureParameterCopy(*this);
  if (copy == nullptr) return nullptr;
  QmMapPtrToPtr* map = GetFeatureCopyPointerMap();
  if (map != nullptr && m_pCopiedParameter.Get() != nullptr) {
    // A parameter copied before this one is replaced by its copy; one the
    // copy has not reached keeps referring to the parameter it copies
    // (held, so that it stays valid).
    void*& target = (*map)[m_pCopiedParameter.Get()];
    if (target != nullptr) copy->m_pCopiedParameter = static_cast<QmFeatureParameter*>(target);
  }
  return copy;
}

std::vector<QmFeature*> QmFeatureParameterCopy::GetFeatures() const {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep() || m_pCopiedParameter.Get() == nullptr) return {};
  return m_pCopiedParameter->GetFeatures();
}

uint32_t QmFeatureParameterCopy::RemoveLinkedEntity(QmPRCAllBase* entity, bool move) {
  const QmFeatureTreeLevel level;
  if (level.IsTooDeep()) return kRefused;
  // An answer of 1 from the copied parameter is turned into 0; a refusal is the one answer passed
  // on.
  if (m_pCopiedParameter.Get() != nullptr && m_pCopiedParameter->RemoveLinkedEntity(entity, move) == kRefused)
    return kRefused;
  return 0;
}

uint32_t QmFeatureParameterCopy::AddOwner(QmStep* owner) {
  const QmFeatureTreeLevel level;
  // Answers 0 when nothing is referred to or the chain is too deep, unlike the base class, which
  // answers -1 when it has no features.
  return level.IsTooDeep() || m_pCopiedParameter.Get() == nullptr ? 0 : m_pCopiedParameter->AddOwner(owner);
}

uint32_t QmFeatureParameterCopy::RemoveOwner(QmStep* owner) {
  const QmFeatureTreeLevel level;
  return level.IsTooDeep() || m_pCopiedParameter.Get() == nullptr ? 0 : m_pCopiedParameter->RemoveOwner(owner);
}

// ---- array ----------------------------------------------------------------------------------

QmFeatureParameterArray::QmFeatureParameterArray(QmFeature* const* features, uint32_t count, uint32_t kind) {
  m_uiValue = kind;
  // A null features pointer gives an empty array whatever the count. Entries A, null, B with count
  // 3 give two entities, so positions may differ from the caller's.
  for (uint32_t i = 0; features != nullptr && i < count; ++i)
    if (features[i] != nullptr) m_apEntities.Append(features[i]);
}

bool QmFeatureParameterArray::IsEqual(const QmFeatureParameter& other) const {
  const auto* same = SameKind(*this, other);
  if (same == nullptr || same->m_apEntities.GetCount() != m_apEntities.GetCount()) return false;
  // Order counts: A, B is not equal to B, A.
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i)
    if (same->m_apEntities.GetAt(i) != m_apEntities.GetAt(i)) return false;
  return true;
}

QmFeatureParameter* QmFeatureParameterArray::Copy() const { return CopyArray(*this, ChildCopy::kShare); }
QmFeatureParameter* QmFeatureParameterArray::CloneWithClonedFeatures() const {
  return CopyArray(*this, ChildCopy::kClone);
}
QmFeatureParameter* QmFeatureParameterArray::DeepClone() const { return CopyArray(*this, ChildCopy::kCloneWithMap); }

std::vector<QmFeature*> QmFeatureParameterArray::GetFeatures() const {
  std::vector<QmFeature*> out;
  // Skipped entries close up, so an index into the result is not an index into m_apEntities.
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i)
    if (QmFeature* f = AsFeature(m_apEntities.GetAt(i))) out.push_back(f);
  return out;
}

uint32_t QmFeatureParameterArray::RemoveLinkedEntity(QmPRCAllBase* entity, bool move) {
  for (uint32_t i = 0; i < m_apEntities.GetCount();) {
    QmFeature* child = AsFeature(m_apEntities.GetAt(i));
    const uint32_t answer = child != nullptr ? child->RemoveLinkedEntity(entity, move) : 0;
    // Children removed before the refusal stay removed; nothing is rolled back.
    if (answer == kRefused) return kRefused;
    if (answer == 1) {
      // The next entry moves down to i, so i must not advance. With A, B, C and B answering 1, C
      // lands at index 1 and is visited next.
      RemoveCountedPtrArrayAt(m_apEntities, i);
      continue;
    }
    ++i;
  }
  return 0;
}
