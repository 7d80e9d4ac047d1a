#include "graphic/QmMappingOperator.h"

QmMappingOperator::~QmMappingOperator() = default;
