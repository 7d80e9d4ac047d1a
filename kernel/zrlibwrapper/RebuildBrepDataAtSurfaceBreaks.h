#pragma once
// The rebuild of a kernel body at the breaks of its geometry, through the
// NURBS library: the body becomes a GxBrep, each face is cut along the
// lines where its surface is only C0 (interior knots of full multiplicity
// of a B-spline surface, corners of the profile of an extrusion or a
// revolution), edges that have shrunk to a point are collapsed, and the
// result comes back as a new body whose edges are then cut where their
// co-edges' UV curves turn a corner.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmEdge;
class QmTopoContext;
class QmgCurve;

// out receives a new body (what it held before is released): the rebuilt
// one, or a plain copy of the body when no face was cut and no edge
// collapsed; both go through the edge split and the clean-up of
// degenerate edges. The body is not changed. 0; 200 for a missing body or
// one without topology context; -1 when the body does not convert or the
// library fails (300 when it was interrupted); else the status of the
// copy or of the conversion back, out then null.
QM_KERNEL_API int32_t RebuildBrepDataAtSurfaceBreaks(QmBrepData* body, QmCstPtr<QmBrepData>& out);

// Cuts the edge, in place, at the corners of its co-edges' UV curves (the
// interior knots of a B-spline UV curve where its control polygon turns by
// more than 0.01 rad), each corner of one co-edge's curve mapped linearly
// onto the other's: the edge keeps the first piece, each further piece is
// a new edge without 3D curve or vertices whose one or two new co-edges
// (neighbours of each other) sit next to the co-edges they were cut from.
// 0 (also when nothing is cut); -1 for an edge with no or more than two
// co-edges, or a UV curve that cannot be cut.
QM_KERNEL_API int32_t SplitEdgeAtUVCurveBreaks(QmTopoContext& context, QmCstPtr<QmEdge>& edge);

// Appends the corners of a kernel B-spline curve in increasing order: the
// knots strictly inside it of multiplicity at least its degree where the
// control polygon turns by more than 0.01 rad (above the degree, a gap:
// always). Curves of other kinds have none.
QM_KERNEL_API void AppendCurveCorners(const QmgCurve* curve, std::vector<double>& out);
