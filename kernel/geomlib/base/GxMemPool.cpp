/*
 * Defines the pool markers' destructors, which have nothing to release.
 */
#include "geomlib/base/GxMemPool.h"

GxMemPool::~GxMemPool() = default;

GxQmMemPool::~GxQmMemPool() = default;
