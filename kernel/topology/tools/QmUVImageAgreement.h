#pragma once
// The check a closed-form UV image of an edge passes before it stands for
// the edge on its face (the planar and analytic images share it).
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"

namespace QmKernelTools {

// The distance, relative to the edge's size, within which an image stands
// for its edge.
inline constexpr double kUVImageAgreement = 1e-9;

// Whether the image on the surface meets the edge's curve over the interval
// at evenly spaced parameters within kUVImageAgreement of the edge's size:
// three points for a line (its image is exact once its ends and middle meet
// the edge, both maps being affine along it), nine for a conic.
inline bool UVImageMeetsTheEdge(const QmgSurface& surface, const QmgCurve& curve, const QmgCurve& image,
                                const QmgInterval& interval, double size) {
  const int samples = curve.GetType() == kQmgTypeLine ? 2 : 8;
  const double bound = kUVImageAgreement * size;
  for (int i = 0; i <= samples; ++i) {
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / samples;
    QmgVector3d p, uv, q;
    if (curve.EvaluatePoint(t, &p) != 0 || image.EvaluatePoint(t, &uv) != 0 ||
        surface.Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &q) != 0)
      return false;
    if (!((p - q).SquaredLength() <= bound * bound)) return false;
  }
  return true;
}

}  // namespace QmKernelTools
