#include "model/QmBaseAnimation.h"

#include "base/QmMapPtrToPtr.h"
#include "core/QmHandOut.h"
#include "core/QmPHasAttribute.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

QM_CHECK_IDENTITY(QmBaseAnimation, QmPRCBase);
QM_CHECK_IDENTITY(QmAnimationLibrary, QmBaseAnimation);
QM_CHECK_IDENTITY(QmAnimation, QmBaseAnimation);
QM_CHECK_IDENTITY(QmAnimationChannel, QmBaseAnimation);
QM_CHECK_IDENTITY(QmAnimated, QmBaseAnimation);
QM_CHECK_IDENTITY(QmU3DAnimationModifier, QmAnimation);
QM_CHECK_IDENTITY(QmU3DMotionResource, QmAnimated);
QM_CHECK_IDENTITY(QmU3DMotionInformation, QmAnimationChannel);

namespace {

// The copy of the held object of a kind-10302 entry is the library's clone.
const bool g_bLibraryCopyRegistered = [] {
  OwnedCopyServices().animationLibraryCopy = [](const QmgCountedObjectWithType& object) {
    return static_cast<QmgCountedObjectWithType*>(static_cast<const QmAnimationLibrary&>(object).Clone());
  };
  return true;
}();

// Association blocks of 10, as the collecting operations use them.
constexpr int kMetBlockSize = 10;

// Replaces every element by its clone of class T (a null element is a
// strong assertion failure; a clone that is null or of another class
// leaves a null slot).
template <class T>
void ReplaceByClones(QmCountedPtrArray<T>& array) {
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    const T* element = array.GetAt(i);
    if (element == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmBaseAnimation> clone(element->Clone());
    array[i] = dynamic_cast<T*>(clone.Get());
  }
}

}  // namespace

// ---- the bases ----------------------------------------------------------------------

QmBaseAnimation::~QmBaseAnimation() = default;
QmBaseAnimation* QmBaseAnimation::Clone() const { return nullptr; }

QmAnimation::~QmAnimation() = default;
int32_t QmAnimation::CollectLinkedItems(QmTArray<QmPRCBase*>&, QmCountedPtrArray<QmMarkupLinkedItem>&) { return -1; }
int32_t QmAnimation::CollectMotionResources(QmAnimationLibrary&) { return -1; }

QmAnimationChannel::~QmAnimationChannel() = default;
QmAnimated::~QmAnimated() = default;

// ---- QmAnimationLibrary ---------------------------------------------------------------

QmAnimationLibrary::~QmAnimationLibrary() {
  m_aAnimations.Clear();
  m_aResources.Clear();
}

QmBaseAnimation* QmAnimationLibrary::Clone() const {
  // Held while it is filled, so that a stop on a null element releases it.
  QmCstPtr<QmAnimationLibrary> clone(new QmAnimationLibrary(*this));
  ReplaceByClones(clone->m_aResources);
  ReplaceByClones(clone->m_aAnimations);
  return QmHandOut(clone);
}

int32_t QmAnimationLibrary::CollectLinkedItems(QmTArray<QmPRCBase*>& holders,
                                               QmCountedPtrArray<QmMarkupLinkedItem>& items) {
  for (uint32_t i = 0; i < m_aAnimations.GetCount(); ++i) {
    QmAnimation* animation = m_aAnimations.GetAt(i);
    if (animation == nullptr) ThrowStrongAssertFailed();
    animation->CollectLinkedItems(holders, items);
  }
  return 0;
}

int32_t QmAnimationLibrary::AddAnimation(QmCstPtr<QmAnimation> animation, bool unique) {
  if (!animation) ThrowStrongAssertFailed();
  if (unique && FindCountedPtrInArray(m_aAnimations, animation.Get()) != kQmIndexNotFound) return -1;
  const uint32_t index = AddToCountedPtrArray(m_aAnimations, animation.Get());
  animation->CollectMotionResources(*this);
  return static_cast<int32_t>(index);
}

int32_t QmAnimationLibrary::Append(const QmAnimationLibrary& other) {
  // The other library may be this one: its counts are taken first.
  const uint32_t resources = other.m_aResources.GetCount();
  const uint32_t animations = other.m_aAnimations.GetCount();
  SetCountedPtrArrayCapacity(m_aResources, m_aResources.GetCount() + resources);
  for (uint32_t i = 0; i < resources; ++i) AddToCountedPtrArray(m_aResources, other.m_aResources.GetAt(i));
  SetCountedPtrArrayCapacity(m_aAnimations, m_aAnimations.GetCount() + animations);
  for (uint32_t i = 0; i < animations; ++i) AddToCountedPtrArray(m_aAnimations, other.m_aAnimations.GetAt(i));
  return 0;
}

// ---- QmU3DMotionResource --------------------------------------------------------------

QmU3DMotionResource::~QmU3DMotionResource() { m_aTracks.Clear(); }

QmBaseAnimation* QmU3DMotionResource::Clone() const { return new QmU3DMotionResource(*this); }

// ---- QmU3DMotionInformation -----------------------------------------------------------

QmU3DMotionInformation::QmU3DMotionInformation(const QmU3DMotionInformation& other)
    : QmAnimationChannel(other),
      m_pMotionResource(other.m_pMotionResource),
      m_uiAttributes(other.m_uiAttributes),
      m_dTimeOffset(other.m_dTimeOffset),
      m_dTimeScale(other.m_dTimeScale),
      m_bFlag(other.m_bFlag) {
  if (other.m_pLinkedItem) {
    m_pLinkedItem = new QmMarkupLinkedItem(*other.m_pLinkedItem);
    m_pLinkedItem->AddReferenceFather(this, true);
  }
}

QmU3DMotionInformation::~QmU3DMotionInformation() {
  // Father records still held at this point (an object that did not live
  // by its count, on the stack for instance) go without their release
  // reaching this object again.
  m_uiCount = kQmgExclusiveCount;
  if (m_pLinkedItem) m_pLinkedItem->RemoveReferenceFather(this, true);
  m_pLinkedItem.Reset();
  m_pMotionResource.Reset();
}

QmBaseAnimation* QmU3DMotionInformation::Clone() const { return new QmU3DMotionInformation(*this); }

void QmU3DMotionInformation::SetLinkedItem(QmMarkupLinkedItem* item) {
  if (item == m_pLinkedItem.Get()) return;
  // Dropping the father records may release the last references that
  // others hold on this motion information.
  QmgCountedObject* self = this;
  const bool held = m_uiCount != 0;
  if (held) self->AddReference();
  if (m_pLinkedItem) m_pLinkedItem->RemoveReferenceFather(this, true);
  m_pLinkedItem = item;
  if (item != nullptr) item->AddReferenceFather(this, true);
  if (held) QmgCountedObject::Release(self);
}

QmCstPtr<QmMarkupLinkedItem>* QmU3DMotionInformation::GetMotionLinkedItems(uint32_t& count) {
  if (!m_pLinkedItem) {
    count = 0;
    return nullptr;
  }
  count = 1;
  return &m_pLinkedItem;
}

// ---- QmU3DAnimationModifier -----------------------------------------------------------

QmU3DAnimationModifier::QmU3DAnimationModifier(const QmU3DAnimationModifier& other)
    : QmAnimation(other),
      m_uiFirstValue(other.m_uiFirstValue),
      m_uiSecondValue(other.m_uiSecondValue),
      m_uiThirdValue(other.m_uiThirdValue) {
  SetCountedPtrArrayCapacity(m_aMotionInformations, other.m_aMotionInformations.GetCount());
  for (uint32_t i = 0; i < other.m_aMotionInformations.GetCount(); ++i) {
    const QmU3DMotionInformation* motion = other.m_aMotionInformations.GetAt(i);
    if (motion == nullptr) ThrowStrongAssertFailed();
    AddToCountedPtrArray(m_aMotionInformations, new QmU3DMotionInformation(*motion));
  }
}

QmU3DAnimationModifier::~QmU3DAnimationModifier() {
  // A destructor cannot stop on a null slot; such slots are passed over.
  for (uint32_t i = 0; i < m_aMotionInformations.GetCount(); ++i)
    if (QmU3DMotionInformation* motion = m_aMotionInformations.GetAt(i)) motion->SetLinkedItem(nullptr);
  m_aMotionInformations.Clear();
}

QmBaseAnimation* QmU3DAnimationModifier::Clone() const { return new QmU3DAnimationModifier(*this); }

int32_t QmU3DAnimationModifier::CollectLinkedItems(QmTArray<QmPRCBase*>& holders,
                                                   QmCountedPtrArray<QmMarkupLinkedItem>& items) {
  QmMapPtrToPtr met(kMetBlockSize);
  for (uint32_t i = 0; i < m_aMotionInformations.GetCount(); ++i) {
    QmU3DMotionInformation* motion = m_aMotionInformations.GetAt(i);
    if (motion == nullptr) ThrowStrongAssertFailed();
    QmMarkupLinkedItem* item = motion->GetLinkedItem();
    if (item == nullptr) continue;
    void* seen = nullptr;
    if (met.Lookup(item, seen)) continue;
    met.SetAt(item, item);
    AddToCountedPtrArray(items, item);
    holders.Append(motion);
  }
  return 0;
}

int32_t QmU3DAnimationModifier::CollectMotionResources(QmAnimationLibrary& library) {
  QmMapPtrToPtr met(kMetBlockSize);
  for (uint32_t i = 0; i < m_aMotionInformations.GetCount(); ++i) {
    QmU3DMotionInformation* motion = m_aMotionInformations.GetAt(i);
    if (motion == nullptr) ThrowStrongAssertFailed();
    QmU3DMotionResource* resource = motion->m_pMotionResource.Get();
    if (resource == nullptr) continue;
    void* seen = nullptr;
    if (met.Lookup(resource, seen)) continue;
    met.SetAt(resource, resource);
    AddToCountedPtrArray(library.m_aResources, resource);
  }
  return 0;
}
