#pragma once
// UV curves of the co-edges of a face on a cylinder, cone, sphere or torus
// in closed form: the parameters of these surfaces are angles and lengths,
// so a ruling or a parallel circle (and a meridian circle of a sphere or a
// torus) has a straight image running with the curve's own parameter.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmCoEdge;
class QmFace;

namespace QmKernelTools {

// Every co-edge of the face without UV curve whose edge curve is a line or
// a circle with a straight image on the face's analytic surface gets that
// image as its UV curve, running with the edge over the edge's interval,
// when the image stays within the surface's domain and meets the edge
// within 1e-9 of the edge's size at every sampled point. A co-edge whose
// image runs along a seam of a closed direction has two images (one on
// each side): it is left without UV curve and appended to seams (may be
// null). Other co-edges are left for the general projection. The number
// of UV curves made in *made (may be null). 0, also for a face whose
// surface is not of these kinds.
QM_KERNEL_API uint32_t MakeExactAnalyticUVCurves(QmFace& face, uint32_t* made = nullptr,
                                                 QmTArray<const QmCoEdge*>* seams = nullptr);

}  // namespace QmKernelTools
