#pragma once
// The box of a body from its geometry, without a tessellation: vertices
// and edge curves first, then what the faces' surfaces add where the edges
// do not bound the body.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

class QmBrepData;

// The box (empty when the geometry gives none). With edgesFirst, the
// costly surface boxes are asked only when the edges give no usable box
// (or for closed faces without loops, which no edge bounds). Always 0.
QM_KERNEL_API uint32_t ComputeBrepGeometricBox(const QmBrepData& body, QmgBox& box, bool edgesFirst);
