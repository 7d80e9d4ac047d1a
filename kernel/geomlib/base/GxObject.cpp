/*
 * Gives plain objects their defaults: events are ignored, nothing is built.
 */
#include "geomlib/base/GxObject.h"

GxObject::~GxObject() = default;

void GxObject::Notify(uint32_t, void*, void*) {}

uint32_t GxObject::EnsureBuilt() { return 1000; }
