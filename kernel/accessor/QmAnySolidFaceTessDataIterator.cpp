#include "accessor/QmAnySolidFaceTessDataIterator.h"

QmAnySolidFaceTessDataIterator::~QmAnySolidFaceTessDataIterator() = default;
QmAnyIteratorPoint::~QmAnyIteratorPoint() = default;
QmAnyIteratorNormal::~QmAnyIteratorNormal() = default;
QmAnyIteratorPointNormal::~QmAnyIteratorPointNormal() = default;
QmAnyIteratorTriangle::~QmAnyIteratorTriangle() = default;
QmAnyIteratorTriangleNormal::~QmAnyIteratorTriangleNormal() = default;
QmAnyIteratorTriangleNormalSimple::~QmAnyIteratorTriangleNormalSimple() = default;
QmAnyIteratorEntitiesBounds::~QmAnyIteratorEntitiesBounds() = default;
QmAnyIteratorEntitiesEdges::~QmAnyIteratorEntitiesEdges() = default;
QmAnyIteratorWire::~QmAnyIteratorWire() = default;
