/*
 * Defines only the destructor; the pool's behaviour comes from the base template.
 */
#include "tessellation/QmPoolOfSharedVector3d.h"

QmPoolOfSharedVector3d::~QmPoolOfSharedVector3d() = default;
