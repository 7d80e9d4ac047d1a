#pragma once
// Small services of the library's topology for the host: the faces of a
// B-rep in a kernel array, an edge's curve as a library curve, and the
// deletion of the library objects the host was handed.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class GxBrep;
class GxCurve;
class GxFace;
class GxObject;

namespace Kernel::Topology {
class IEdge;
}

// The B-rep's faces in its face order (not owned); faces is emptied
// first. 0; -1 for a missing B-rep or a damaged face list.
QM_KERNEL_API int32_t CollectGxBrepFaces(const GxBrep* brep, QmTArray<GxFace*>& faces);
// The edge's curve as a library curve (an exact B-spline for a kernel
// B-spline curve, else an adapter), the caller's in *out. 0; -1 for a
// missing edge, curve or output, or a curve that does not convert (*out
// null).
QM_KERNEL_API int32_t ConvertEntityCurveToGx(const Kernel::Topology::IEdge* entity, GxCurve** out);
// Deletes the object; nothing for null. 0.
QM_KERNEL_API int32_t DeleteGxObject(GxObject* object);
