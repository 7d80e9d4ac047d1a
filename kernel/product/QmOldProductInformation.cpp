#include "product/QmOldProductInformation.h"

QmOldProductInformation::~QmOldProductInformation() = default;
