#include "feature/QmFeatureReferenceGeometry.h"

QmFeatureReferenceGeometry::~QmFeatureReferenceGeometry() = default;
