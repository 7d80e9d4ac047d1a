#pragma once
// The animation entities of a model file (ids 1001800 to 1001832, all
// below QmPRCBase):
//
//   QmBaseAnimation                    1001800  the root
//   QmAnimationLibrary                 1001801  the model's animations
//   QmAnimation                        1001802  one animation
//   QmAnimationChannel                 1001803  one animated channel
//   QmAnimated                         1001804  an animated object
//   QmU3DAnimationModifier             1001830  a U3D animation modifier
//   QmU3DMotionResource                1001831  a U3D motion resource
//   QmU3DMotionInformation             1001832  a U3D motion channel
//
// Their content comes with the product-structure subsystem; a default
// object holds only the defaults below.
#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmBaseAnimation : public QmPRCBase {
  QM_IDENTITY(QmBaseAnimation)

 public:
  QmBaseAnimation() = default;
  QmBaseAnimation(const QmBaseAnimation&) = default;
  ~QmBaseAnimation() override;
};

class QM_KERNEL_API QmAnimationLibrary : public QmBaseAnimation {
  QM_IDENTITY(QmAnimationLibrary)

 public:
  QmAnimationLibrary() = default;
  QmAnimationLibrary(const QmAnimationLibrary&) = default;
  ~QmAnimationLibrary() override;
};

class QM_KERNEL_API QmAnimation : public QmBaseAnimation {
  QM_IDENTITY(QmAnimation)

 public:
  QmAnimation() = default;
  QmAnimation(const QmAnimation&) = default;
  ~QmAnimation() override;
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

class QM_KERNEL_API QmU3DAnimationModifier : public QmAnimation {
  QM_IDENTITY(QmU3DAnimationModifier)

 public:
  QmU3DAnimationModifier() = default;
  QmU3DAnimationModifier(const QmU3DAnimationModifier&) = default;
  ~QmU3DAnimationModifier() override;
};

class QM_KERNEL_API QmU3DMotionResource : public QmAnimated {
  QM_IDENTITY(QmU3DMotionResource)

 public:
  QmU3DMotionResource() = default;
  QmU3DMotionResource(const QmU3DMotionResource&) = default;
  ~QmU3DMotionResource() override;
};

class QM_KERNEL_API QmU3DMotionInformation : public QmAnimationChannel {
  QM_IDENTITY(QmU3DMotionInformation)

 public:
  // Time scale 1.0.
  QmU3DMotionInformation() = default;
  QmU3DMotionInformation(const QmU3DMotionInformation&) = default;
  ~QmU3DMotionInformation() override;

  double m_dTimeScale = 1.0;
};
