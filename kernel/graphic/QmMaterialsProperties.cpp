#include "graphic/QmMaterialsProperties.h"

QmMaterialsProperties::~QmMaterialsProperties() = default;
