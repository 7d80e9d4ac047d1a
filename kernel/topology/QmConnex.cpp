#include "topology/QmConnex.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmConnex, QmTopoItem);

QmConnex::~QmConnex() { ClearCountedPtrArray(m_aShells); }
