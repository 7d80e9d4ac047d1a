#pragma once
// What a surface's order-1 partials at a point tell (e: point, Sv, Su,
// Suv, as EvaluateDerivativesAt(uv, 1) writes them), shared by the
// surface and its analyser so one evaluation answers both questions.
#include <cstdint>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmg_surface {

// An iso line through the point is shorter than the tolerance, to first
// order over the (bounded) domain; collapsing receives 0 when the u iso
// line does (Su = 0), 1 when the v one does.
bool CollapsesAt(const QmgSurface& surface, const QmgVector3d e[4], double tolerance, int* collapsing);

// The unit normal at (u, v) as QmgSurface::ComputeNormalAt answers it.
uint32_t NormalFromPartials(const QmgSurface& surface, const QmgVector2d& uv, const QmgVector3d e[4],
                            QmgVector3d* normal, bool* degenerate);

}  // namespace qmg_surface
