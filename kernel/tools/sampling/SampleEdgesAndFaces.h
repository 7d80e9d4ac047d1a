#pragma once
// Regular samples of a B-rep model for the host: along every co-edge, N
// points of its edge's curve with their unit tangents (the interval's
// start left out, its end included); over every face, a grid of points
// and surface normals in the face's UV domain (the domain's maxima left
// out) with one bit per sample telling whether it lies on the trimmed
// face. The counts, the normalise switch and the frame come from an
// ExtractParameters record; with normalise set the points (not the
// tangents or normals) are moved into its frame.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tools/sampling/ExtractParameters.h"
#include "tools/sampling/SampleRecords.h"

class QmBrepModel;
class QmCoEdge;
class QmFace;
class QmFaceIntersectWithUVRay;

namespace zrvq::tools::sampling {

// Appends the co-edge's samples. 0 (also for a count of 0 or less); the
// failure of the curve or of an evaluation (the samples before it stay).
QM_KERNEL_API uint32_t SampleCoEdge(const QmCoEdge& coEdge, const ExtractParameters& parameters,
                                    SampledEdge& out);
// Two slots per edge of the body, in the body's edge order (slots beyond
// the new size go; those below it keep their content until a co-edge
// fills them). A co-edge that cannot be sampled leaves its slot as it was;
// the third and later co-edges of a non-manifold edge are not sampled. 0;
// 20 without body.
QM_KERNEL_API uint32_t SampleEdges(QmBrepModel& model, const ExtractParameters& parameters, SampledEdges& out);
// Appends the face's grid, sample i x nV + j at u = umin + i du / nU,
// v = vmin + j dv / nV. An undetermined inside test is no failure: the
// sample counts as inside and a warning is printed. 0; 20 for a frame
// scale below 1e-12; the traced failure of the classifier or of an
// evaluation.
QM_KERNEL_API uint32_t SampleFace(const QmFace& face, const ExtractParameters& parameters, SampledFace& out);
// One entry per face of the body (a face that cannot be sampled leaves
// its entry as it was; a body without faces leaves the record as it is).
// 0; 20 without body.
QM_KERNEL_API uint32_t SampleFaces(QmBrepModel& model, const ExtractParameters& parameters, SampledFaces& out);

// Whether (u, v) lies on the face: outside its UV domain (bounds
// included) it does not, without asking the classifier; a classifier that
// cannot tell makes it inside and gives its status.
QM_KERNEL_API uint32_t ClassifySamplePoint(const QmFace& face, QmFaceIntersectWithUVRay& classifier, double u,
                                           double v, bool& inside);

}  // namespace zrvq::tools::sampling
