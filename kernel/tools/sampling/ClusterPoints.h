#pragma once
// Clustering of coincident points without a spatial index: the points are
// sorted on x, y and z in turn and each sorted run is swept with a window
// of the tolerance that its leader opens (a point more than the tolerance
// past the leader opens the next window). A cluster is one final z-window;
// its representative is the point that opened it (one input point's own
// coordinates, never an average). Clusters come in order of increasing x
// of their x-window leaders, then y, then z; within equal coordinates the
// earlier input point leads.
//
// Points within the tolerance of each other may still fall into different
// windows (a chain of points running more than the tolerance past its
// leader is cut); every point of a cluster lies within the tolerance of
// its representative on each axis, above it on z.
//
// n < 1: count 0, no representatives, the map untouched. Otherwise the map
// gets n entries, entry i the cluster index of point i. 0 on success; 20
// for a missing coordinate array or count (or more points than 32-bit
// sizes can hold the coordinates of); 305 when the working records
// cannot be allocated (outputs as for n < 1). O(n log n).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

namespace QmKernelTools {

QM_KERNEL_API int ClusterPoints(int n, const float* coordinates, float tolerance, unsigned* clusterCount,
                                QmTArray<float>& representatives, QmTArray<int>& map);
QM_KERNEL_API int ClusterPoints(int n, const double* coordinates, double tolerance, unsigned* clusterCount,
                                QmTArray<double>& representatives, QmTArray<int>& map);

}  // namespace QmKernelTools
