#include "graphic/QmMaterials.h"

QmMaterials::~QmMaterials() = default;
