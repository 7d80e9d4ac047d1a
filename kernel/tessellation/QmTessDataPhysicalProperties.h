#pragma once
// The physical properties of the triangles of one face record of a 3D
// tessellation, added to running sums (the caller starts them at 0, passes
// them for every face record, and divides at the end).
#include "base/QmKernelExport.h"
#include "representation/QmTessPhysicalAccumulator.h"

class Qm3DTessData;
struct QmFaceTessData;

// Every vertex q = (p - reference) * scale, axis by axis. Per triangle:
// area a = |(q1 - q0) x (q2 - q0)| / 2, signed volume v = (q0 x q1) . q2 / 6
// (positive for counter-clockwise vertices seen from outside), surface
// centroid sum a (q0 + q1 + q2) / 3, volume centroid sum v (q0 + q1 + q2) / 4,
// second moments (the integrals of x_i x_j) over the triangle and over the
// tetrahedron (reference, p0, p1, p2). Returns 0.
QM_KERNEL_API uint32_t ComputeTessDataPhysicalProperties(const QmFaceTessData& record, const Qm3DTessData& tessellation,
                                                         const double scale[3], const double reference[3],
                                                         QmTessPhysicalAccumulator& sums);
