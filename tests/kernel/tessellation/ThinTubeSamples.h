#pragma once
// A short tube with a thin wall: two coaxial walls (cylinders or cones of
// one half angle) between two planes, the caps between them annuli. Each
// wall has one seam edge; each cap two loops, its outer circle and its
// hole. Shared by the tessellation tests.
#include <cmath>
#include <map>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

struct ThinTubeShape {
  double outer = 10.0, inner = 9.5;  // the walls' radii on the bottom plane
  double height = 1.0;
  double halfAngleDegrees = 0.0;     // 0: cylinders; else cones widening upwards
  QmgVector3d origin{0, 0, 0};       // the bottom centre
  QmgVector3d x{1, 0, 0}, y{0, 1, 0};  // the frame's axes (orthonormal); the tube's axis is x × y
};

// A new body (reference count 0), or null when it cannot be built.
inline QmBrepData* MakeThinTube(const ThinTubeShape& shape) {
  using Vec = QmgVector3d;
  const double R = shape.outer, r = shape.inner, h = shape.height;
  const double kPi = 3.14159265358979323846;
  const double widen = h * std::tan(shape.halfAngleDegrees * kPi / 180.0);
  const Vec z(shape.x.m_dY * shape.y.m_dZ - shape.x.m_dZ * shape.y.m_dY,
              shape.x.m_dZ * shape.y.m_dX - shape.x.m_dX * shape.y.m_dZ,
              shape.x.m_dX * shape.y.m_dY - shape.x.m_dY * shape.y.m_dX);
  auto at = [&](double a, double b, double c) { return shape.origin + shape.x * a + shape.y * b + z * c; };
  const QmgAxis2Placement base = SampleFrame(at(0, 0, 0), shape.x, shape.y);
  const QmgAxis2Placement top = SampleFrame(at(0, 0, h), shape.x, shape.y);
  const QmgAxis2Placement down = SampleFrame(at(0, 0, 0), shape.x, shape.y * -1.0);  // looks down
  QmgCountedPtr<QmgSurface> outerWall, innerWall, bottomPlane, topPlane;
  const bool cones = shape.halfAngleDegrees != 0.0;
  if ((cones ? QmgCone::Create(base, R, shape.halfAngleDegrees, &outerWall) : QmgCylinder::Create(base, R, &outerWall)) != 0 ||
      (cones ? QmgCone::Create(base, r, shape.halfAngleDegrees, &innerWall) : QmgCylinder::Create(base, r, &innerWall)) != 0 ||
      QmgPlane::Create(down, &bottomPlane) != 0 || QmgPlane::Create(top, &topPlane) != 0)
    return nullptr;
  const QmgDomain d = outerWall->GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;

  std::vector<QmCstPtr<QmVertex>> vertices;
  std::vector<QmCstPtr<QmEdge>> edges;
  std::vector<QmCstPtr<QmCoEdge>> coEdges;
  std::map<const QmEdge*, QmCoEdge*> firstUse;
  auto curve = [](QmgCountedPtr<QmgCurve>& c) { return QmCstPtr<QmgCurve>(c.Get()); };
  auto circle = [&](const QmgAxis2Placement& frame, double radius, uint32_t dimension) {
    QmgCountedPtr<QmgCurve> c;
    QmKGeomCreateCircleCurve(frame, radius, &c, 0.0, 360.0, dimension);
    return curve(c);
  };
  auto line = [&](const Vec& a, const Vec& b, uint32_t dimension) {
    QmgCountedPtr<QmgCurve> c;
    QmKGeomCreateLineCurve(a, b, dimension, &c);
    return curve(c);
  };
  auto vertex = [&](const Vec& p) {
    vertices.emplace_back(new QmUniqueVertex(p, 0.0));
    return vertices.back().Get();
  };
  auto edge = [&](QmVertex* a, QmVertex* b, const QmCstPtr<QmgCurve>& c) {
    edges.emplace_back(new QmEdge(a, b, c.Get(), QmgInterval(), 0.0));
    return edges.back().Get();
  };
  auto use = [&](QmEdge* e, uint8_t orientation, const QmCstPtr<QmgCurve>& uv) {
    coEdges.emplace_back(new QmCoEdge(orientation, nullptr, uv.Get(), 1, e));
    QmCoEdge* c = coEdges.back().Get();
    auto first = firstUse.find(e);
    if (first == firstUse.end())
      firstUse.emplace(e, c);
    else
      first->second->SetNeighbour(c);
    return c;
  };
  QmCstPtr<QmShell> shell(new QmShell(0));
  auto face = [&](QmgSurface* surface, uint8_t sense, const QmgDomain& domain,
                  const std::vector<std::vector<QmCoEdge*>>& loops) {
    QmCstPtr<QmFace> f(new QmFace(surface, sense, 0, QmgDomain(), 0.0));
    for (const auto& list : loops) {
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      for (QmCoEdge* c : list) loop->AddCoEdge(c);
      f->AddLoop(loop);
    }
    f->SetUVDomain(domain);
    // The shell uses a face against its surface the other way round.
    shell->AddFace(f, sense);
  };
  auto uv = [&](double a, double b, double c, double e) { return line(Vec(a, b, 0), Vec(c, e, 0), 2); };

  const double Rt = R + widen, rt = r + widen;  // the radii on the top plane
  QmVertex* ob = vertex(at(R, 0, 0));
  QmVertex* ot = vertex(at(Rt, 0, h));
  QmVertex* ib = vertex(at(r, 0, 0));
  QmVertex* it = vertex(at(rt, 0, h));
  QmEdge* outerBottom = edge(ob, ob, circle(base, R, 3));
  QmEdge* outerTop = edge(ot, ot, circle(top, Rt, 3));
  QmEdge* innerBottom = edge(ib, ib, circle(base, r, 3));
  QmEdge* innerTop = edge(it, it, circle(top, rt, 3));
  QmEdge* outerSeam = edge(ob, ot, line(at(R, 0, 0), at(Rt, 0, h), 3));
  QmEdge* innerSeam = edge(ib, it, line(at(r, 0, 0), at(rt, 0, h), 3));
  // The outer wall runs counterclockwise in its parameters; the hole's wall
  // faces the axis, against its surface (sense 0), and runs clockwise.
  face(outerWall.Get(), 1, QmgDomain(u0, 0, u1, h),
       {{use(outerBottom, 1, uv(u0, 0, u1, 0)), use(outerSeam, 1, uv(u1, 0, u1, h)),
         use(outerTop, 0, uv(u1, h, u0, h)), use(outerSeam, 0, uv(u0, h, u0, 0))}});
  face(innerWall.Get(), 0, QmgDomain(u0, 0, u1, h),
       {{use(innerSeam, 1, uv(u0, 0, u0, h)), use(innerTop, 1, uv(u0, h, u1, h)),
         use(innerSeam, 0, uv(u1, h, u1, 0)), use(innerBottom, 0, uv(u1, 0, u0, 0))}});
  // The caps: the outer circle counterclockwise, the hole clockwise in each
  // cap's parameters (the bottom cap's frame turns the edges' sense).
  const QmgAxis2Placement plane = SampleFrame(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0));
  const QmgAxis2Placement mirrored = SampleFrame(Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, -1, 0));
  face(bottomPlane.Get(), 1, QmgDomain(-R, -R, R, R),
       {{use(outerBottom, 0, circle(plane, R, 2))}, {use(innerBottom, 1, circle(mirrored, r, 2))}});
  face(topPlane.Get(), 1, QmgDomain(-Rt, -Rt, Rt, Rt),
       {{use(outerTop, 1, circle(plane, Rt, 2))}, {use(innerTop, 0, circle(mirrored, rt, 2))}});

  return CreateSampleBodyFromShell(*shell);
}
