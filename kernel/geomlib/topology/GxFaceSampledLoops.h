#pragma once
// A quick test of a parameter point against a face's loops: the parameter
// curves of the loops' edge-uses sampled into closed polygons of the
// face's parameter plane (a vertex loop bounds no area and is passed over)
// and the point counted by the even-odd rule. The polygons are a memo the
// face keeps until its geometry or its loops change (a parameter curve
// replaced without the face told of it goes unseen, as by the face's
// trimmed cache). Near the sampled
// boundary (within twice the chords' largest measured sag and a millionth
// of the face's box) the polygons cannot tell, and neither can they for a
// loop that does not close in the plane (one winding round a closed
// direction), a use without parameter curve or a face without loops:
// those points are left to the face's exact classification
// (GxFace::ClassifyParameterPoint).
#include <cstdint>
#include <vector>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector2d.h"

class GxFace;

enum class GxSampledSide : uint32_t { kInside, kOutside, kUndecided };

// The sampled loops of one face.
struct GxSampledLoops {
  // False when the loops make no polygons (such loops are not kept).
  bool usable = false;
  // The polygons' corners, loop after loop; loop i ends before ends[i]
  // and closes back onto its first corner.
  std::vector<GxVector2d> corners;
  std::vector<uint32_t> ends;
  // Points nearer the polygons than this are undecided.
  double band = 0.0;
};

// The side of (u, v) by the face's sampled loops, made and kept by the
// face on first use.
QM_GEOMLIB_API GxSampledSide GxClassifyBySampledLoops(GxFace& face, double u, double v);
