#include "zrlibwrapper/QmPolyFaceMap.h"

QmPolyFaceMap::~QmPolyFaceMap() = default;
