/*
 * Gives the virtual destructor its single definition, outside the class.
 */
#include "core/QmMemoryManageableObject.h"

QmMemoryManageableObject::~QmMemoryManageableObject() = default;
