#pragma once
// The small rules by which the co-edge projection decides on which side of
// a seam (or domain bound of a closed direction) a UV point belongs, and
// the tolerances it decides with.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"

class QmgSurface;

using QmUVCandidates = QmTArray<QmgVector2d>;

// The 3D tolerance expressed in u and in v from the surface's first
// derivatives inside the domain (the tolerance itself where a derivative
// vanishes). 0, or the status of a failed evaluation (traced).
QM_KERNEL_API uint32_t ParametricTolerances(const QmgSurface& surface, double tolerance, const QmgDomain& domain,
                                            double& outU, double& outV);
// The parametric tolerance of seam decisions.
QM_KERNEL_API double SeamTolerance(const QmgSurface& surface, double tolerance, const QmgDomain& domain, bool closedU,
                                   bool closedV);
// False when x is about as near to a as to b (within eps); otherwise the
// nearer bound into out and true.
QM_KERNEL_API bool ChooseNearerBound(double x, double a, double b, double eps, double& out);
// A checked coordinate lies within eps (per direction) of one of its bounds.
QM_KERNEL_API bool IsOnDomainBound(const QmgVector2d& uv, bool checkU, bool checkV, const QmgDomain& domain,
                                   const double eps[2]);
// The same with one tolerance for both directions (strictly within).
QM_KERNEL_API bool IsOnDomainBoundScalar(const QmgVector2d& uv, bool checkU, bool checkV, const QmgDomain& domain,
                                         double tolerance);
// Which bounds some candidate lies on (within eps).
QM_KERNEL_API bool CandidatesOnBounds(const QmUVCandidates& candidates, const QmgDomain& domain, bool& onU, bool& onV,
                                      double eps);
QM_KERNEL_API bool AnyCandidateOnSeam(const QmUVCandidates& candidates, bool checkU, bool checkV,
                                      const QmgDomain& domain, const double eps[2]);
// Inverts flagU (else flagV) when the step from a to b is shorter across
// that direction's period; false when neither is.
QM_KERNEL_API bool ToggleWrapFlags(const QmgVector2d& a, const QmgVector2d& b, const QmgDomain& domain, bool& flagU,
                                   bool& flagV);
// a when x is strictly nearer to a than to b, else b.
QM_KERNEL_API double NearerBound(double x, double a, double b);
// -P or +P when the step from a to b is shorter across the period, else
// the step b - a.
QM_KERNEL_API double PeriodShift(double period, double a, double b);
