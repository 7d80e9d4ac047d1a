/*
 * Defines the virtual destructors of the triangle entities once, outside the header; all are
 * defaulted.
 */
#include "tessellation/QmTriangleBasedEntity.h"

QmTriangleBasedEntity::~QmTriangleBasedEntity() = default;
QmTriangleFan::~QmTriangleFan() = default;
QmTriangleStripe::~QmTriangleStripe() = default;
QmTriangleFanNoNormal::~QmTriangleFanNoNormal() = default;
QmTriangleStripeNoNormal::~QmTriangleStripeNoNormal() = default;
