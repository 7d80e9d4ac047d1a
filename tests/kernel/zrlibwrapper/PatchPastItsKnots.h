#pragma once
// A face whose loop runs a little past the knots of its B-spline surface,
// as faces of exchange files do: the polynomial patch over [0, 10] x
// [0, 10] bounded by a rectangle of its parameter plane that may leave
// that square, its edges the images of the rectangle's sides on the same
// polynomial made over a box that holds them. The same face on that wider
// patch is the reference.
#include <algorithm>

#include "../../platform/qmkgeom/QmgPolynomialPatch.h"
#include "QmFaceGxBridgeFixtures.h"
#include "qmkgeom/QmgCurveOnSurface.h"

namespace qmpatchpasttest {

inline const QmgDomain kPatchKnots(0.0, 0.0, 10.0, 10.0);

// The body of the face bounded by the rectangle, its edges of the given
// tolerance, on the patch over [0, 10] x [0, 10] or, with onWider, on the
// patch over the box that joins that square and the rectangle. Null when a
// part cannot be made.
inline QmBrepData* CreatePatchFaceBody(const QmgDomain& rectangle, double edgeTolerance, bool onWider) {
  using namespace qmfacebridgetest;
  const QmgDomain wider(std::min(rectangle.m_min.m_dX, 0.0), std::min(rectangle.m_min.m_dY, 0.0),
                        std::max(rectangle.m_max.m_dX, 10.0), std::max(rectangle.m_max.m_dY, 10.0));
  QmgCountedPtr<QmgBSplineSurface> reference = qmgpatchtest::PolynomialPatch(wider);
  QmgCountedPtr<QmgBSplineSurface> patch = onWider ? reference : qmgpatchtest::PolynomialPatch(kPatchKnots);
  if (!reference || !patch) return nullptr;
  const double corners[4][2] = {{rectangle.m_min.m_dX, rectangle.m_min.m_dY},
                                {rectangle.m_max.m_dX, rectangle.m_min.m_dY},
                                {rectangle.m_max.m_dX, rectangle.m_max.m_dY},
                                {rectangle.m_min.m_dX, rectangle.m_max.m_dY}};
  QmCstPtr<QmVertex> vertices[4];
  for (int i = 0; i < 4; ++i) vertices[i] = NewVertex(*reference, corners[i][0], corners[i][1]);
  std::vector<QmCstPtr<QmEdge>> edges;
  std::vector<CoEdgeSpec> loop;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const QmCstPtr<QmgCurve> uv = LineUV(corners[i][0], corners[i][1], corners[j][0], corners[j][1]);
    QmgCountedPtr<QmgCurve> image;
    if (QmgCurveOnSurface::Create(reference.Get(), uv.Get(), &image) != 0 || !image) return nullptr;
    edges.emplace_back(new QmEdge(vertices[i].Get(), vertices[j].Get(), image.Get(), QmgInterval(), edgeTolerance));
    loop.push_back({edges.back().Get(), 1, uv});
  }
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(patch.Get()), rectangle, {loop});
}

// The rectangles of the cases: the square left by a thousandth of its side
// below u, on both sides of u, above v; by a twentieth, which the edges'
// tolerance covers in space (the patch runs on some 0.52 there) or not;
// by a fifth (too far whatever the tolerance).
struct PatchCase {
  const char* name;
  QmgDomain rectangle;
  double edgeTolerance;
  bool continued;  // within the reach of the continuation
};
inline const PatchCase kPatchCases[] = {
    {"a thousandth below u", QmgDomain(-0.01, 1.0, 9.0, 9.0), 0.0, true},
    {"a thousandth past both ends of u", QmgDomain(-0.01, 0.0, 10.01, 10.0), 0.0, true},
    {"a thousandth above v and below u", QmgDomain(-0.005, 2.0, 8.0, 10.01), 0.0, true},
    {"a twentieth below u within the edges' tolerance", QmgDomain(-0.5, 1.0, 9.0, 9.0), 0.6, true},
    {"a twentieth below u beyond the edges' tolerance", QmgDomain(-0.5, 1.0, 9.0, 9.0), 0.4, false},
    {"a fifth below u", QmgDomain(-2.0, 1.0, 9.0, 9.0), 5.0, false},
};

}  // namespace qmpatchpasttest
