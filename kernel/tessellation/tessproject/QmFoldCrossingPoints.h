#pragma once
// The boundary of a face whose surface's parametrisation folds over itself
// gets a point where the fold crosses it: the face's mesh ends its fold
// there, and every face that shares the edge meshes with the same point.
// Only open B-spline surfaces fold this way; any other surface, or a line
// whose neighbouring points face the same way, is left as it is after one
// cross product per point.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/QmSurfaceFoldFinder.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgSurface;

// True when the surface may fold across a line: a B-spline surface closed
// in neither direction.
QM_KERNEL_API bool MayFoldAcrossLines(const QmgSurface& surface, bool closedU, bool closedV);

// Inserts a point between two neighbours of the line (points in order,
// with their UVs and line parameters) wherever the surface folds between
// them: its line parameter, its UV from uvAt and its surface point. A fold
// within a thousandth of the step from a neighbour runs through that point
// and adds none; so does a fold that grazes the line (less than
// kQmFoldGrazingSine across it, the parameter plane scaled to the
// surface's domain): it runs along the line there, as where it meets a
// side the surface nearly collapses on, and a point would only leave
// slivers between the two. The count of points added; the points stay as
// they were when none is (an evaluation that fails adds nothing there).
// With a dip height, a line that crosses the fold and comes back across it
// at the next crossing (no segment between whose ends face apart) dips
// beyond it: where the dip's points, both crossings and the points on
// either side lie within a box whose diagonal is that height, the line
// only grazes the fold, far below the request, and the dip goes whole (its
// crossings are not added and its points are taken out), so that the
// faces' parameter chords along it do not cross each other there (a
// closed line keeps a point between its ends); the count is then of the
// crossings kept.
inline constexpr double kQmFoldGrazingSine = 0.1;
QM_KERNEL_API uint32_t InsertFoldCrossings(const QmgSurface& surface, const QmSurfaceFoldFinder::LineAt& uvAt,
                                           QmEdgeTessPointArray& points, double dipHeight = 0.0);
