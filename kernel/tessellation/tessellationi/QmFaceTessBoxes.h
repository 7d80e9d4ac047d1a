#pragma once
// One 3D box per face tessellation of a result array, optionally through a
// matrix (row-vector form: x' = x m[0] + y m[4] + z m[8] + m[12]). Faces
// over one shared pool are boxed from what they use of it: the points of
// their triangles when they have any, else the points of their loops, iso
// lines and interior stripes; other entries use their own box. A null
// entry keeps the empty box.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"

class QmArrayOfTessData;
class QmMatrix;

QM_KERNEL_API void ComputeFaceTessBoxes(const QmArrayOfTessData& faces, QmTArray<QmgBox>& boxes,
                                        const QmMatrix* matrix);
