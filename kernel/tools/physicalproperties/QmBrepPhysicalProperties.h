#pragma once
// The physical properties of a B-rep model from its exact geometry: surface
// area, enclosed volume, the centroids of the surface and of the volume and
// their inertia about those centroids. Every face is integrated over its
// parameter domain, its surface integrals turned into line integrals along
// its loops (see QmFaceIntegration.h). Also the second-moment helpers of
// the tessellation-based computation.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"

class QmBrepModel;
class QmgMatrix;

namespace QmKernelTools::PhysicalProperties {

// Adds the model's properties into record (the caller zeroes it) with the
// relative accuracy tolerance. The model's B-rep data is prepared in place
// first (geometry shrunk, loopless faces bounded, faces split at their
// seams, UV curves checked). 0 (a model without geometry leaves the record
// as it is); 15 for a co-edge without UV curve; 406 when a face cannot be
// integrated; the status of the preparation. On a failure the record holds
// the raw sums of the faces done before.
QM_KERNEL_API uint32_t ComputeBrepModelProperties(QmBrepModel& model, QmPhysicalPropertiesRecord& record,
                                                  double tolerance);

// The second-moment matrix (the integral of x x^T about the origin) of the
// triangle p0 p1 p2 of the given area (surface), or of the signed
// tetrahedron (origin, p0, p1, p2) (volume). The points are relative to the
// reference point, which is not used.
QM_KERNEL_API void ComputeTriangleSecondMoments(const double p0[3], const double p1[3], const double p2[3],
                                                const double* area, const double reference[3], bool surface,
                                                QmgMatrix& out);

// c += m (a b^T + b a^T + a a^T): with a = -b, b the centroid relative to
// the old reference point, the parallel-axis shift to the centroid.
QM_KERNEL_API void ShiftSecondMoments(const double* mass, const double a[3], const double b[3], QmgMatrix& c);

}  // namespace QmKernelTools::PhysicalProperties
