#include "feature/QmFeatureGroup.h"

QM_CHECK_IDENTITY(QmFeatureGroup, QmFeature);

QmFeatureGroup::~QmFeatureGroup() = default;
