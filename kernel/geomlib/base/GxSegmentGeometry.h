#pragma once
// Line segments within a tolerance: intersection points, closest approach
// and the small lists that keep their results (at most three distinct
// points; at most two candidates whose distances lie within the tolerance
// of each other).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

// Stores P unless a stored point is within the tolerance; kGxBadArgument
// when three points are already stored.
QM_GEOMLIB_API GxStatus GxAddDistinctPoint(uint32_t* count, GxVector3d points[3], double tolerance,
                                           const GxVector3d& P);
// Keeps the best candidates (s, t, distance): at most two, within the
// tolerance of each other.
QM_GEOMLIB_API void GxKeepBestCandidates(double distance, double s, double t, double tolerance, uint32_t* count,
                                         double sList[2], double tList[2], double distances[2]);
// The closest approach of segments A0-A1 and B0-B1 as at most two
// candidates; kGxBadArgument for a degenerate segment (the end candidates
// are kept).
QM_GEOMLIB_API GxStatus GxClosestApproachSegments(const GxVector3d& A0, const GxVector3d& A1, const GxVector3d& B0,
                                                  const GxVector3d& B1, double tolerance, uint32_t* count, double s[2],
                                                  double t[2], double distances[2]);
// Intersection points of the segments within the tolerance (an overlap
// gives its two ends).
QM_GEOMLIB_API GxStatus GxIntersectSegmentSegment(const GxVector3d& A0, const GxVector3d& A1, const GxVector3d& B0,
                                                  const GxVector3d& B1, double tolerance, uint32_t* count,
                                                  GxVector3d points[3]);
// Segment P-Q against R0-R1 seen along N (projected onto the plane through
// P normal to N): at most two (s, t, distance).
QM_GEOMLIB_API GxStatus GxIntersectSegmentsInProjection(const GxVector3d& P, const GxVector3d& Q, const GxVector3d& R0,
                                                        const GxVector3d& R1, const GxVector3d& N, double tolerance,
                                                        uint32_t* count, double s[2], double t[2],
                                                        double distances[2]);
