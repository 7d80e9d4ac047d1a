/*
 * Defines the destructor, which adds no cleanup of its own.
 */
#include "graphic/QmGeometryTreeComponent.h"

QmGeometryTreeComponent::~QmGeometryTreeComponent() = default;
