/*
 * Sends single and array allocation of derived classes through QmKGeomAllocate and QmKGeomFree;
 * being noexcept, new yields null on failure instead of throwing.
 */
#include "qmkgeom/QmgMemoryObject.h"

#include "qmkgeom/QmKGeomMemory.h"

void* QmgMemoryObject::operator new(std::size_t bytes) noexcept { return QmKGeomAllocate(bytes); }
void QmgMemoryObject::operator delete(void* memory) noexcept { QmKGeomFree(memory); }
void* QmgMemoryObject::operator new[](std::size_t bytes) noexcept { return QmKGeomAllocate(bytes); }
void QmgMemoryObject::operator delete[](void* memory) noexcept { QmKGeomFree(memory); }
