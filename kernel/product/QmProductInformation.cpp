#include "product/QmProductInformation.h"

QmProductInformation::~QmProductInformation() = default;

QmProductInformation* QmProductInformation::Clone() const { return new QmProductInformation(*this); }
