/*
 * Gives the map's virtual destructor its one definition, outside the header.
 */
#include "tessellation/QmPolyBrepMap.h"

QmPolyBrepMap::~QmPolyBrepMap() = default;
