#pragma once
// The closest points of two B-reps in closed form, where their geometry
// has one, ahead of the topology solver's general search (sampled nearest
// points on adapter surfaces, classified curve pieces on parallel
// planes):
// - a ball (a B-rep of one face covering a whole kernel sphere, bounded
//   by its seams and poles alone) against any B-rep whose boundary keeps
//   at least the radius from its centre: the nearest points of that B-rep
//   to the centre, each paired with the point of the sphere towards it;
// - two polyhedra (plane faces, straight edges, at most 64 faces and 256
//   edges each): the nearest of every pair of edges (their ends, so the
//   vertices, included), of every vertex and the face it projects into,
//   and 0 where an edge passes through a face; the nearest pair of two
//   polyhedral boundaries is one of these.
// Every pair within the tolerance of the smallest distance is given, the
// point on a first, in the order of QmGxTopologyQueries.h. decided false
// (nothing appended) for other B-reps, one being edited or a tolerance
// that is negative or not finite: the general solve then answers.
#include <cstdint>

#include "base/QmTArray.h"
#include "qmkgeom/QmgVector3d.h"

class GxBrep;

// 0, or -1 when a solve or a classification fails (nothing appended).
int32_t GetClosestPointsInClosedForm(GxBrep* a, GxBrep* b, double tolerance, bool* decided,
                                     QmTArray<QmgVector3d>& points);
