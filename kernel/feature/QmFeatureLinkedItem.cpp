#include "feature/QmFeatureLinkedItem.h"

QM_CHECK_IDENTITY(QmFeatureLinkedItem, QmStepExtendedEntityReference);

QmFeatureLinkedItem::~QmFeatureLinkedItem() = default;
