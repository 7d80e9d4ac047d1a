#pragma once
// How the boundary loops of a computed face record go round the closed
// directions of the face's surface, and whether the face's triangulation
// therefore runs across the seam of a direction (the parameter plane taken
// as periodic there). The face triangulation and the interior grids of the
// standard tessellator ask the same question, so that grid points lie on a
// seam exactly where the seam runs through the face.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgSurface;
class QmSolidFaceTessData;

// The face record's loops that go round direction axis (0 u, 1 v) whose
// period is hi - lo: each loop's travel in that parameter, every step taken
// the short way round the period, ends more than half a period away.
QM_KERNEL_API uint32_t CountWindingLoops(const QmSolidFaceTessData& face, double lo, double hi, int axis);

// The other direction of axis collapses to a point at one or both of its
// ends (the poles of a sphere, the apex of a cone) and no loop point of the
// face record, evaluated on the surface at its parameters, lies within the
// tolerance of such a point: the face's loops go round the poles without
// reaching them.
QM_KERNEL_API bool LoopsMissEveryPole(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis,
                                      double tolerance);

// No loop goes round direction axis, the face's loops go round the other
// direction (see FaceGoesRoundSeam), and the face lies across the seam of
// axis between them: the loop lowest in axis keeps the face on its low side
// (the outer half of a torus cut along its top and bottom circles), as the
// loops' direction bytes tell. False where a loop lacks its byte or a loop
// round the other direction jumps across the seam of axis.
// The surface is taken to close in both directions.
QM_KERNEL_API bool FaceSpansSeamBetweenLoops(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis,
                                             double tolerance);

// The face is meshed across the seam of direction axis, which its surface
// closes in (closed): its loops go round it in pairs (a band), or an odd
// number of them goes round a pole the face holds inside (a spherical cap,
// a cone round its apex), where the loop alone bounds nothing in the
// parameter plane, or the face spans that seam between loops going round
// the other direction (FaceSpansSeamBetweenLoops), or its only loops are
// the two poles' lines, each along the whole period (a whole sphere-like
// surface whose only boundary is a vertex at a pole). A face whose loops
// follow the seam, stop short of it or close along a pole's line is not.
QM_KERNEL_API bool FaceGoesRoundSeam(const QmSolidFaceTessData& face, const QmgSurface& surface, int axis, bool closed,
                                     double tolerance);
