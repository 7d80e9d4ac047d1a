#pragma once
// The edge insertion across a face that the imprinting of classified
// curve pieces needs: a new edge of four uses from the first vertex to the
// second (both used by the face's loops, possibly the same vertex) over
// the interval of the curve. Ends on two different loops join them into
// one (a vertex loop always goes); ends on one loop split the face, the
// new face taking the new loop and the holes that lie in it.
//
// It stands for the B-rep's own edge insertion and serves the imprinting
// only: it takes both curves in every case (the edge owns the curve, the
// sense-1 uses the parameter curve and its B-spline copy), so that a
// failure leaves the caller nothing to delete.
#include <cstdint>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"

class GxCurve;
class GxEdge;
class GxFace;
class GxLoop;
class GxVertex;

// kGxBadArgument while the B-rep's drop-single-compound flag is clear;
// kGxOutOfMemory for a null face or curve, a failed allocation or an end
// at which the curve runs into no corner of the face; the status of a
// failing corner search, splice, copy or classification otherwise. A
// failure before the first splice leaves the B-rep as it was.
GxStatus GxCurveClassMakeEdgeInFace(GxFace* face, GxVertex* first, GxVertex* second, GxCurve* curve,
                                    GxCurve* parameterCurve, const GxExtent1d& interval, uint32_t sense,
                                    double tolerance, uint8_t wholeCurve, GxEdge** edge, GxLoop** loop,
                                    GxFace** newFace);
