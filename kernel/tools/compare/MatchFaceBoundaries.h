#pragma once
// The boundary matching of the comparison: every boundary edge of a face is
// sampled (from its middle towards its end, then from before the middle
// towards its start) and each sample still undecided is found on a boundary
// edge of the other model (1), inside one of its faces (2) or nowhere (0);
// the states fold into the edge, its loop and its face. A sample inside a
// face of the other model is recorded there as a constraint point, and its
// edge, for an inner sample, as one of that face's foreign edges. An edge
// identical to one of the other model settles both at its first sample.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

namespace QmKernelTools::Compare {

struct QmCompareEdgeData;
struct QmCompareFaceData;
class QmCompareFaceNode;

// Samples the edges of the faces below visited that overlap the box,
// searching the tree below search. 0, or the first failing status
// (traced); a face that cannot be prepared is made not comparable.
QM_KERNEL_API int32_t MatchFaceBoundaries(QmCompareFaceNode& search, QmCompareFaceNode& visited, const QmgBox& box,
                                          double tolerance);

// Sample k of the edge in the face's model frame and its position along the
// polyline: a polyline point, or, for a polyline of fewer than 10 points,
// the edge curve at position / 9 of its interval. 0; -1 for a face not
// comparable; the status of a failing evaluation (traced).
QM_KERNEL_API int32_t GetEdgeSamplePoint(const QmCompareFaceData& face, const QmCompareEdgeData& edge, uint32_t k,
                                         QmgVector3d& point, double tolerance, uint32_t& position);

// The edge record of the tree below node whose curve passes strictly
// within the tolerance (plus the edge's own) of the world point, with the
// curve parameter; with a target and an identical flag, an edge identical
// to the target is taken at once and the flag set. 0, or the status of a
// failing step (traced).
QM_KERNEL_API int32_t FindEdgeNearPoint(const QmgVector3d& point, QmCompareFaceNode& node, double tolerance,
                                        QmCompareEdgeData*& found, double& parameter, const QmCompareEdgeData* target,
                                        bool* identical);

// Foreign edges of the face identical to an earlier one are dropped, the
// others kept in order. Returns 0.
QM_KERNEL_API int32_t RemoveDuplicateForeignEdges(QmCompareFaceData& face);

}  // namespace QmKernelTools::Compare
