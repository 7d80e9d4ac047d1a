#include "model/QmBaseAnimation.h"

QM_CHECK_IDENTITY(QmBaseAnimation, QmPRCBase);
QM_CHECK_IDENTITY(QmAnimationLibrary, QmBaseAnimation);
QM_CHECK_IDENTITY(QmAnimation, QmBaseAnimation);
QM_CHECK_IDENTITY(QmAnimationChannel, QmBaseAnimation);
QM_CHECK_IDENTITY(QmAnimated, QmBaseAnimation);
QM_CHECK_IDENTITY(QmU3DAnimationModifier, QmAnimation);
QM_CHECK_IDENTITY(QmU3DMotionResource, QmAnimated);
QM_CHECK_IDENTITY(QmU3DMotionInformation, QmAnimationChannel);

QmBaseAnimation::~QmBaseAnimation() = default;
QmAnimationLibrary::~QmAnimationLibrary() = default;
QmAnimation::~QmAnimation() = default;
QmAnimationChannel::~QmAnimationChannel() = default;
QmAnimated::~QmAnimated() = default;
QmU3DAnimationModifier::~QmU3DAnimationModifier() = default;
QmU3DMotionResource::~QmU3DMotionResource() = default;
QmU3DMotionInformation::~QmU3DMotionInformation() = default;
