#pragma once
// The animation entities of a model (ids 1001800 to 1001832, all below
// QmPRCBase), in the terms of the U3D format:
//
//   QmBaseAnimation                    1001800  the root
//   QmAnimationLibrary                 1001801  the resources and animations
//                                               of a model
//   QmAnimation                        1001802  one animation
//   QmAnimationChannel                 1001803  one animated channel
//   QmAnimated                         1001804  an animated object
//   QmU3DAnimationModifier             1001830  plays motions on nodes
//   QmU3DMotionResource                1001831  named tracks of key frames
//   QmU3DMotionInformation             1001832  binds one motion resource to
//                                               one animated entity
//
// A product occurrence carries its library as additional data of kind
// 10302 (a QmPHasAttribute entry whose copy clones the library). Inside the
// kernel these objects are made only by copying and cloning; nothing
// interprets their values and they are not written to PRC.
#include <cstdint>
#include <new>
#include <utility>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupLinkedItem.h"
#include "qmkgeom/QmKGeomMemory.h"

class QmAnimationLibrary;
class QmU3DMotionInformation;

// An array of values with the (data, count, capacity) layout whose block
// comes from the general allocator with the element count in a word in
// front; each element is constructed and destroyed in place. Copies copy
// the elements.
template <class T>
class QmValueArray : public QmArrayBase<T> {
 public:
  QmValueArray() = default;
  QmValueArray(const QmValueArray& other) {
    if (other.m_uiCount == 0) return;
    this->m_pData = qm::counted::NewBlock<T>(other.m_uiCount, &QmKGeomAllocate);
    this->m_uiCapacity = other.m_uiCount;
    for (uint32_t i = 0; i < other.m_uiCount; ++i) this->m_pData[i] = other.m_pData[i];
    this->m_uiCount = other.m_uiCount;
  }
  QmValueArray& operator=(const QmValueArray& other) {
    if (this != &other) {
      QmValueArray copy(other);
      std::swap(static_cast<QmArrayBase<T>&>(*this), static_cast<QmArrayBase<T>&>(copy));
    }
    return *this;
  }
  ~QmValueArray() { Clear(); }

  uint32_t GetCount() const { return this->m_uiCount; }
  // An index at or past the count ends in the strong assertion.
  T& operator[](uint32_t index) {
    if (index >= this->m_uiCount) ThrowStrongAssertFailed();
    return this->m_pData[index];
  }
  const T& operator[](uint32_t index) const {
    if (index >= this->m_uiCount) ThrowStrongAssertFailed();
    return this->m_pData[index];
  }
  // Appends a copy of the value (growing by QmArrayGrowth); its index.
  uint32_t Append(const T& value) {
    if (this->m_uiCount == this->m_uiCapacity) {
      const uint32_t capacity = QmArrayGrowth(this->m_uiCount);
      T* block = qm::counted::NewBlock<T>(capacity, &QmKGeomAllocate);
      // value may live in the old block: it is copied before anything
      // moves out of that block.
      block[this->m_uiCount] = value;
      for (uint32_t i = 0; i < this->m_uiCount; ++i) block[i] = std::move(this->m_pData[i]);
      const uint32_t n = this->m_uiCount;
      qm::counted::DestroyBlock(qm::counted::Detach(*this), &QmKGeomFree);
      this->m_pData = block;
      this->m_uiCapacity = capacity;
      this->m_uiCount = n;
    } else {
      this->m_pData[this->m_uiCount] = value;
    }
    return this->m_uiCount++;
  }
  void Clear() { qm::counted::DestroyBlock(qm::counted::Detach(*this), &QmKGeomFree); }
};

// One key frame: time, displacement, rotation (a quaternion, scalar part
// first) and scale, eleven doubles in this order. A new key frame is the
// identity at time 0.
struct QmU3DKeyFrame {
  double m_dTime = 0.0;
  double m_dDisplacement[3] = {0.0, 0.0, 0.0};
  double m_dRotation[4] = {1.0, 0.0, 0.0, 0.0};
  double m_dScale[3] = {1.0, 1.0, 1.0};
};
static_assert(sizeof(QmU3DKeyFrame) == 11 * sizeof(double), "a key frame is eleven doubles");

// One named track of key frames. Copies share the name's text and copy the
// key frames.
struct QmU3DMotionTrack {
  QmString m_sName;
  QmValueArray<QmU3DKeyFrame> m_aKeyFrames;
};

class QM_KERNEL_API QmBaseAnimation : public QmPRCBase {
  QM_IDENTITY(QmBaseAnimation)

 public:
  QmBaseAnimation() = default;
  // The whole QmPRCBase part copied (attributes, name, identifiers).
  QmBaseAnimation(const QmBaseAnimation&) = default;
  ~QmBaseAnimation() override;

  // A new object (count 0) of the same class; null for the classes that
  // have no copy of their own.
  virtual QmBaseAnimation* Clone() const;
};

class QM_KERNEL_API QmAnimation : public QmBaseAnimation {
  QM_IDENTITY(QmAnimation)

 public:
  QmAnimation() = default;
  QmAnimation(const QmAnimation&) = default;
  ~QmAnimation() override;

  // Appends the linked items of the animation to items (references taken)
  // and their holders to holders. -1 here.
  virtual int32_t CollectLinkedItems(QmTArray<QmPRCBase*>& holders, QmCountedPtrArray<QmMarkupLinkedItem>& items);
  // Appends the motion resources of the animation to the library. -1 here.
  virtual int32_t CollectMotionResources(QmAnimationLibrary& library);
};

class QM_KERNEL_API QmAnimationChannel : public QmBaseAnimation {
  QM_IDENTITY(QmAnimationChannel)

 public:
  QmAnimationChannel() = default;
  QmAnimationChannel(const QmAnimationChannel&) = default;
  ~QmAnimationChannel() override;
};

class QM_KERNEL_API QmAnimated : public QmBaseAnimation {
  QM_IDENTITY(QmAnimated)

 public:
  QmAnimated() = default;
  QmAnimated(const QmAnimated&) = default;
  ~QmAnimated() override;
};

class QM_KERNEL_API QmAnimationLibrary : public QmBaseAnimation {
  QM_IDENTITY(QmAnimationLibrary)

 public:
  QmAnimationLibrary() = default;
  // Shares the source's resources and animations (references taken), in
  // arrays whose capacity equals their count.
  QmAnimationLibrary(const QmAnimationLibrary& other) = default;
  QmAnimationLibrary& operator=(const QmAnimationLibrary&) = delete;
  // Releases the animations, then the resources.
  ~QmAnimationLibrary() override;

  // A copy in which every resource and animation is replaced, at its
  // index, by its own clone (a clone that is null leaves a null slot); a
  // null element is a strong assertion failure.
  QmBaseAnimation* Clone() const override;
  // CollectLinkedItems of every animation in order (an item met in two
  // animations is appended twice); a null animation is a strong assertion
  // failure. 0.
  virtual int32_t CollectLinkedItems(QmTArray<QmPRCBase*>& holders, QmCountedPtrArray<QmMarkupLinkedItem>& items);

  // With unique set, an animation already held answers -1 and nothing
  // happens. Otherwise it is appended, then asked to collect its motion
  // resources into this library; its index. The caller's counted pointer
  // is consumed; a null animation is a strong assertion failure.
  int32_t AddAnimation(QmCstPtr<QmAnimation> animation, bool unique);
  // Appends the other library's resources and animations (shared). 0.
  int32_t Append(const QmAnimationLibrary& other);

  QmCountedPtrArray<QmAnimated> m_aResources;
  QmCountedPtrArray<QmAnimation> m_aAnimations;
};

class QM_KERNEL_API QmU3DMotionResource : public QmAnimated {
  QM_IDENTITY(QmU3DMotionResource)

 public:
  QmU3DMotionResource() = default;
  // Every track copied (names shared, key frames copied).
  QmU3DMotionResource(const QmU3DMotionResource&) = default;
  ~QmU3DMotionResource() override;

  QmBaseAnimation* Clone() const override;

  QmValueArray<QmU3DMotionTrack> m_aTracks;
};

class QM_KERNEL_API QmU3DMotionInformation : public QmAnimationChannel {
  QM_IDENTITY(QmU3DMotionInformation)

 public:
  // No resource, no linked item, attributes 0, time offset 0, time scale
  // 1.0.
  QmU3DMotionInformation() = default;
  // The same motion resource (shared); a new linked item copied from the
  // source's, for which this motion information becomes reference father;
  // the values copied.
  QmU3DMotionInformation(const QmU3DMotionInformation& other);
  QmU3DMotionInformation& operator=(const QmU3DMotionInformation&) = delete;
  // Leaves the fathers of its linked item, releases the item and the
  // resource.
  ~QmU3DMotionInformation() override;

  QmBaseAnimation* Clone() const override;

  // Nothing when the item is the current one. Otherwise the current item
  // (if any) drops this motion information as reference father, the slot
  // takes the new item (counted) and the new item (if any) registers it.
  void SetLinkedItem(QmMarkupLinkedItem* item);
  QmMarkupLinkedItem* GetLinkedItem() const { return m_pLinkedItem.Get(); }
  // The address of the linked-item slot with count 1, or null with count
  // 0 when there is none. (The entity root's GetLinkedItems slot answers
  // items of another class and keeps answering none here.)
  QmCstPtr<QmMarkupLinkedItem>* GetMotionLinkedItems(uint32_t& count);

  QmCstPtr<QmU3DMotionResource> m_pMotionResource;
  QmCstPtr<QmMarkupLinkedItem> m_pLinkedItem;
  uint32_t m_uiAttributes = 0;
  double m_dTimeOffset = 0.0;
  double m_dTimeScale = 1.0;
  bool m_bFlag = false;
};

class QM_KERNEL_API QmU3DAnimationModifier : public QmAnimation {
  QM_IDENTITY(QmU3DAnimationModifier)

 public:
  QmU3DAnimationModifier() = default;
  // The three values and a new copy of each motion information, in order
  // (a null one is a strong assertion failure).
  QmU3DAnimationModifier(const QmU3DAnimationModifier& other);
  QmU3DAnimationModifier& operator=(const QmU3DAnimationModifier&) = delete;
  // Detaches every motion information from its linked item, then releases
  // them.
  ~QmU3DAnimationModifier() override;

  QmBaseAnimation* Clone() const override;
  // Each linked item set on a motion information and not met before in
  // this call goes to items (reference taken), its motion information to
  // holders. A null motion information is a strong assertion failure. 0.
  int32_t CollectLinkedItems(QmTArray<QmPRCBase*>& holders, QmCountedPtrArray<QmMarkupLinkedItem>& items) override;
  // Each motion resource set on a motion information and not met before in
  // this call is appended to the library's resources (whether the library
  // holds it already is not looked at). A null motion information is a
  // strong assertion failure. 0.
  int32_t CollectMotionResources(QmAnimationLibrary& library) override;

  uint32_t AddMotionInformation(QmU3DMotionInformation* motion) {
    return AddToCountedPtrArray(m_aMotionInformations, motion);
  }

  uint32_t m_uiFirstValue = 0;
  uint32_t m_uiSecondValue = 0;
  QmCountedPtrArray<QmU3DMotionInformation> m_aMotionInformations;
  uint32_t m_uiThirdValue = 0;
};
