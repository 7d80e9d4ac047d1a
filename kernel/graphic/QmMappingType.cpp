#include "graphic/QmMappingType.h"

QmMappingType::~QmMappingType() = default;
