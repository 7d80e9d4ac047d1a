#pragma once
// The feet of a point on a plane, cylinder, sphere or torus from the
// closed form, for the walks that project many points one by one: where
// the formula's foot is the only point of the surface as near as the
// nearest within the tolerance, away from an axis, a pole, a torus's
// centre circle and the sides of the domain, the general projection
// answers it and nothing else (with its twin across a closed seam), and
// the search it runs to confirm it is not needed.
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

// True with out holding the foot's UV, then its twin when it lies on a
// closed seam (the general projection's answers within the tolerance, in
// its order); false with out empty where the general projection must
// answer (another kind, a placement that is not a similarity, the point
// on or next to an axis, a pole or a torus's centre circle, a
// self-intersecting torus, a foot outside the domain or near one of its
// sides, another critical point as near within the tolerance).
QM_KERNEL_API bool ClosedFormFootCandidates(const QmgSurface& surface, const QmgVector3d& point, double tolerance,
                                            std::vector<QmgVector2d>& out);
