#include "zrlibwrapper/QmFaceMap.h"

QmFaceMap::~QmFaceMap() = default;
