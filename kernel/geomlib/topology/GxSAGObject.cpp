/*
 * Passes notifications straight to GxAObject, past the topology classes between them.
 */
#include "geomlib/topology/GxSAGObject.h"

GxSAGObject::~GxSAGObject() = default;

void GxSAGObject::Notify(uint32_t event, void* argument1, void* argument2) {
  GxAObject::Notify(event, argument1, argument2);
}
