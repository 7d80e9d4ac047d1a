#pragma once
// Line and step geometry against a parameter box, used by the walks of the
// solvers and tracers that must stay within a face's domain.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector2d.h"

// The parameters [lo, hi] of the line P + s D inside the box (widened by
// 1e-9 on every side), from the box sides the line crosses. *inside is 1
// when the line runs through the box and *interval (lo, hi) is written; 0
// when it misses the box or only touches it at one point, with *interval
// left as it was. Always kGxSuccess.
QM_GEOMLIB_API GxStatus GxClipLineToExtent2d(const GxExtent2d& box, const GxVector2d& point,
                                             const GxVector2d& direction, uint32_t* inside, double interval[2]);

// The step s along D from P, shortened so that P + s D does not leave the
// box (widened by just under 1e-10): first against the u sides, then
// against the v sides.
QM_GEOMLIB_API double GxClampStepToDomain(const GxExtent2d& box, const GxVector2d& point,
                                          const GxVector2d& direction, double step);
