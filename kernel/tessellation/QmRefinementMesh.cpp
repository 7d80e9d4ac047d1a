#include "tessellation/QmRefinementMesh.h"

QmRefinementMesh::~QmRefinementMesh() = default;
