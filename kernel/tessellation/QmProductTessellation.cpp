#include "tessellation/QmProductTessellation.h"

#include "core/QmCountedArrays.h"
#include "core/QmStep.h"

QmProductTessellation::~QmProductTessellation() { ClearCountedPtrArray(m_aEntities); }
