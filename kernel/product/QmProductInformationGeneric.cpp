#include "product/QmProductInformationGeneric.h"

QmProductInformationGeneric::~QmProductInformationGeneric() = default;
