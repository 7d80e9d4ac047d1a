#pragma once
// GxScaledPlacement: a rigid frame with one scale factor per axis, the
// transformation that adapter surfaces and curves carry between their local
// space and model space. It maps a local p to
//   O + sx px X + sy py Y + sz pz Z,
// the frame matrix times diag(sx, sy, sz, 1). A plain record of 15 doubles:
// copied by value, or cloned into a block of the library's allocator that
// the owner releases with GxFree.
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

struct QM_GEOMLIB_API GxScaledPlacement {
  GxAxis2Placement m_oFrame;
  double m_adScales[3] = {1, 1, 1};

  // A copy in a new block of the library's allocator; kGxOutOfMemory when
  // it cannot be allocated (*out is then null).
  static GxStatus Clone(const GxScaledPlacement& placement, GxScaledPlacement** out);
  // diag(s0, s1, s2, 1).
  static void GetScaleMatrix(const double scales[3], GxMatrix4 out);

  void MapPoint(const GxVector3d& p, GxVector3d* q) const;
  // The inverse of MapPoint; *p is left as it was when a scale is below
  // 1e-12 in magnitude.
  void MapPointToLocal(const GxVector3d& q, GxVector3d* p) const;
  // Replaces this mapping by itself followed by the frame (after scaling by
  // the triple when one is given). The new scales are the lengths of the
  // composed matrix's columns, so they are positive; the y axis is z × x,
  // which is exact when the composition is a rotation times a positive
  // scaling. The status of a failing normalisation otherwise.
  GxStatus Compose(const GxAxis2Placement& frame, const double* scales);
  // Maps a local slab volume to model space: the box of its mapped corners
  // (empty for an empty volume) and/or the slab along the mapped
  // directions. The slab intervals are exact when the three scales are
  // equal, or for a slab along the local axes; an empty interval stays
  // empty, and a negative scale turns its interval round.
  GxStatus MapBoundingVolume(const GxParallelepiped& volume, GxExtent3d* box, GxParallelepiped* slab) const;
};
