#include "tessellation/QmTessDataIterator.h"

QmTessDataIterator::~QmTessDataIterator() = default;
QmTessDataIteratorTriangleNormal::~QmTessDataIteratorTriangleNormal() = default;
QmTessDataIteratorEntitiesBounds::~QmTessDataIteratorEntitiesBounds() = default;
QmTessDataIteratorEntitiesEdges::~QmTessDataIteratorEntitiesEdges() = default;
QmTessDataIteratorWire::~QmTessDataIteratorWire() = default;
