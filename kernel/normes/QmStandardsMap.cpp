#include "normes/QmStandardsMap.h"

QmStandardsMap::~QmStandardsMap() = default;
