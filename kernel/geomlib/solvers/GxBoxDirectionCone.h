#pragma once
// The cone of directions from box A toward box B: it holds every direction
// from A's centre to a point of B grown by A's half size. The axis is left
// at its length when the cone is narrower than a half-space; where A's
// centre lies inside the sphere about the grown B the half-angle is pi
// (every direction).
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxStatus.h"

// kGxBadArgument when the axis of a full cone cannot be normalised (the
// half-angle still pi).
QM_GEOMLIB_API GxStatus GxComputeBoxDirectionCone(const GxExtent3d& a, const GxExtent3d& b, GxVector3d* axis,
                                                  double* halfAngle);
