/*
 * Gives the counted base class its destructor, defined out of line.
 */
#include "qmkgeom/QmgCountedObject.h"

QmgCountedObject::~QmgCountedObject() = default;
