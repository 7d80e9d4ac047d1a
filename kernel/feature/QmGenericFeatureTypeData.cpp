#include "feature/QmGenericFeatureTypeData.h"

QmGenericFeatureTypeData::~QmGenericFeatureTypeData() = default;
