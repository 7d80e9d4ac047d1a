#include "topology/QmShell.h"

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmShell, QmTopoItem);

QmShell::~QmShell() { ClearCountedPtrArray(m_aFaces); }
