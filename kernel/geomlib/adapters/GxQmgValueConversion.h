#pragma once
// The values that pass between the sibling geometry library and this
// library in every bridge operation (intervals, parameter domains, boxes,
// placements, slab volumes), copied field by field, each side's empty value
// becoming the other's; and the adapters' parameter maps built from the
// sibling library's parameterisation objects.
#include <cstdint>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgOrientedBox.h"

class GxContext;
class GxQmParam1d;
class QmgParam1d;

// The answers of the bridge's converters.
inline constexpr uint32_t kGxConvOk = 0;
inline constexpr uint32_t kGxConvUnsupportedKind = 20;
inline constexpr uint32_t kGxConvMissingArgument = 200;
inline constexpr uint32_t kGxConvInterrupted = 300;
inline constexpr uint32_t kGxConvLibraryFailure = 0xFFFFFFFFu;

// The context the bridge makes its objects in: the calling thread's own
// library context while the kernel runs (GxThreadLibraryContext), else the
// thread's plain context (GxThreadContext).
QM_GEOMLIB_API GxContext* GxBridgeContext();

// An empty kernel interval (minimum above maximum) gives the empty extent.
QM_GEOMLIB_API GxExtent1d ConvertKernelInterval(const QmgInterval& interval);
// An empty extent gives the kernel's empty interval (1, -1).
QM_GEOMLIB_API QmgInterval ConvertGxInterval(const GxExtent1d& interval);
// An empty kernel domain gives the empty extent.
QM_GEOMLIB_API GxExtent2d ConvertKernelDomain(const QmgDomain& domain);
// An empty extent gives the kernel's empty domain, minimum (1, 0) and
// maximum (-1, 0).
QM_GEOMLIB_API QmgDomain ConvertGxExtent2d(const GxExtent2d& extent);
// An empty kernel box gives the empty extent.
QM_GEOMLIB_API GxExtent3d ConvertKernelBox(const QmgBox& box);
// The frame from the kernel origin, x axis and y axis (z = x cross y); the
// kernel's own z axis and scale are not read.
QM_GEOMLIB_API GxAxis2Placement ConvertKernelPlacement(const QmgAxis2Placement& placement);
// The kernel frame at the origin along the x axis, y towards the y axis;
// the identity when the axes make no frame.
QM_GEOMLIB_API QmgAxis2Placement ConvertGxPlacement(const GxAxis2Placement& placement);
// The slab volume of a kernel oriented box; the default volume (world
// axes, empty intervals) when an interval of the box is empty.
QM_GEOMLIB_API GxParallelepiped ConvertKernelParallelepiped(const QmgOrientedBox& box);

// A new map (the caller deletes it) from a kernel parameterisation object:
// periodic over its interval from its start with its period, or linear
// with scale 1 and offset 0. kGxConvMissingArgument (traced) for a null
// object, another kind of object, a periodic one without a usable period,
// or when the map cannot be made.
QM_GEOMLIB_API uint32_t ConvertKernelParamMap(const QmgParam1d* parameterization, GxQmParam1d** map);
