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
// relative accuracy tolerance. A copy of the model's B-rep data is
// prepared (geometry shrunk, loopless faces bounded, faces split at their
// seams, UV curves checked) and measured: the model itself is left as it
// is. The volume fields are those of a solid, or of a body whose shells
// all close; otherwise 0. 0 (a model without geometry leaves the record as
// it is); 15 for a co-edge without UV curve; 406 when a face cannot be
// integrated, or the body lies so far from the origin for its size that a
// double no longer tells its points apart; -1 when the face splitting is
// not available; the status of the copy or of the preparation (14 when a
// face's seam split fails, 15 when its loop split fails). On a failure the
// record holds the raw sums of the faces done before.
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
