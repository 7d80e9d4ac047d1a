#pragma once
// The sweep tessellator: the faceted solid of closed profile curves swept
// along a path curve, without any exact B-rep: the path and the profiles
// are tessellated by chord height and angle, the profile samples carried
// along the path by moving frames, joined into triangle-strip faces and,
// on request, closed at both ends by caps. The first profile is the outer
// boundary and the others are holes. The result is a new poly B-rep model
// (faceted solid) over a new stored tessellation of solid faces.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "tessellation/sweeptessellator/QmSweepParameters.h"

class QmgCurve;
class QmgSurface;
class QmPolyBrepModel;
class QmgVector3d;

// Status of an empty first profile or of an unusable path.
inline constexpr int kQmSweepBadProfile = 20;

// 0 on success and for an empty profile list (nothing made); 20 for an
// empty first profile or a path without usable definition; the status of
// the path tessellation; -1 when the model was not created.
QM_KERNEL_API int SweepTessellate(const SweepParameters& parameters, const QmgCurve* path,
                                  const std::vector<const QmgCurve*>& profiles, const QmgSurface* surface,
                                  QmCstPtr<QmPolyBrepModel>& model);

// The profile's tessellation points, closed by its first point when the
// curve is open. 0 or the tessellation's status.
QM_KERNEL_API int TessellateSweepProfile(const SweepParameters& parameters, const QmgCurve& profile,
                                         std::vector<QmgVector3d>& points);

// Distance from the path's start to the centre of the first profile's box
// (the box diagonal when that is below 1e-12). 0, or 20 for an unusable
// path.
QM_KERNEL_API int ComputeSweepCircleRadius(const SweepParameters& parameters, const QmgCurve& profile,
                                           const QmgCurve* path, double& radius);
