#pragma once
// Precise tolerances: how far an edge's 3D curve and the parameter curves
// of its co-edges on their surfaces lie apart, measured by sampling; the
// edge's own tolerance is set to that gap and the tolerances of its
// vertices are widened so that they cover the ends of the widened edge.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmCoEdge;
class QmFace;
class QmgCurve;

namespace QmKernelTools {

// Every edge and vertex of the body, against the body's tolerance: an
// edge's tolerance becomes its measured gap when that exceeds both its
// tolerance and the body's; with allowDecrease it also becomes the gap
// when smaller (0 when the gap is within the body's tolerance). The
// vertices are then rebuilt as unique vertices and widened to the edge
// ends. sampleCount: per curve, at least 6. 0, 200 for a missing body or
// context, or the traced failure of a step (edges already set stay so).
QM_KERNEL_API uint32_t ComputePreciseTolerance(QmBrepData* body, bool allowDecrease, uint32_t sampleCount);

// The same for the edges of one face and their vertices, against the
// given base tolerance; the vertices are widened, not rebuilt.
QM_KERNEL_API uint32_t ComputePreciseToleranceOfFace(QmFace* face, double baseTolerance, bool allowDecrease,
                                                     uint32_t sampleCount);

// The gap of the co-edge's edge over all its co-edges (for an edge without
// 3D curve: half the largest distance between their curves on their
// surfaces). Writes nothing to the topology. 0, or 200 without co-edge or
// edge.
QM_KERNEL_API uint32_t ComputePreciseToleranceOfEdge(const QmCstPtr<QmCoEdge>& coEdge, double baseTolerance,
                                                     double& gap, uint32_t sampleCount);

// The gap between this co-edge's parameter curve on its surface and its
// edge's 3D curve (0 when either is missing). Writes nothing. 0, or 200
// without co-edge.
QM_KERNEL_API uint32_t ComputePreciseToleranceOfCoEdge(const QmCstPtr<QmCoEdge>& coEdge, double& gap,
                                                       uint32_t sampleCount);

// Raises maximum to the largest distance from sampleCount points of a to
// b (a local projection seeded at the matching parameter, global when it
// does not converge or lands far). sameSense: both run the same way.
// 0, or the status of a failed evaluation or projection.
QM_KERNEL_API uint32_t DistanceBetweenCurves(const QmgCurve& a, const QmgCurve& b, uint32_t sampleCount,
                                             bool sameSense, double threshold, double& maximum);

}  // namespace QmKernelTools
