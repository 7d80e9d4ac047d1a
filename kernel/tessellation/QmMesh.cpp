#include "tessellation/QmMesh.h"

QM_CHECK_IDENTITY(QmMesh, QmMemoryManageableObject);

QmMesh::QmMesh() = default;
QmMesh::~QmMesh() = default;
