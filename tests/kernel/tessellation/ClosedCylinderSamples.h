#pragma once
// Closed cylinders whose edges meet the lateral face in ways the sample
// cylinder does not: a top circle that is a rational B-spline (its
// parameters are not the lateral face's angle), circles that start off the
// seam (no seam edge, both loops of the lateral face cross the seam), and
// the faces in either order; the same solid with a cone for its lateral
// face. With them the whole unit sphere whose only
// loop is a vertex at its north pole. Shared by the tessellation tests.
#include <cmath>
#include <cstdint>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

// The unit circle at height z as a rational quadratic B-spline of nine
// poles starting at angle 0 (parameters 0 to 4, one per quarter).
inline QmgCountedPtr<QmgCurve> RationalCircle(double z) {
  const double w = std::sqrt(0.5);
  const QmgVector3d poles[9] = {{1, 0, z},  {1, 1, z},   {0, 1, z},  {-1, 1, z}, {-1, 0, z},
                                {-1, -1, z}, {0, -1, z}, {1, -1, z}, {1, 0, z}};
  const double weights[9] = {1, w, 1, w, 1, w, 1, w, 1};
  const double knots[5] = {0, 1, 2, 3, 4};
  const uint32_t multiplicities[5] = {3, 2, 2, 2, 3};
  QmgCountedPtr<QmgBSplineCurve> made;
  if (QmgBSplineCurve::Create(poles, 9, weights, knots, multiplicities, 5, 2, 3, 0, &made) != 0) return {};
  return QmgCountedPtr<QmgCurve>(made.Get());
}

// What MakeClosedCylinder builds.
struct ClosedCylinderRow {
  const char* m_sName;
  double m_dStartDegrees;  // where both circles start; 0: on the seam, with a seam edge
  bool m_bRationalTop;     // the top circle a rational B-spline (start 0 only)
  bool m_bDiscsFirst;      // the two discs come before the lateral face in the shell
  bool m_bNoSeamEdge = false;  // at start 0 too, two loops of one circle each
  // Without seam edge: the lateral face's top circle runs the same way as
  // its bottom one (u increasing), so its loops bound no part of the
  // surface (a broken face, for the statuses).
  bool m_bTopTurned = false;
  // Not 0: the lateral face a cone of this half angle, of radius 1 at the
  // bottom and 1 + 2 tan(angle) at the top, instead of the cylinder.
  double m_dHalfAngleDegrees = 0.0;
};

// The cylinder of radius 1 round the z axis from z = 0 to z = 2, closed by
// its two discs. With a start of 0 the lateral face has one loop (bottom
// circle, seam, top circle, seam again), unless asked for none; otherwise
// two loops of one circle each, both crossing the seam. A new body (reference count 0), or null.
inline QmBrepData* MakeClosedCylinder(const ClosedCylinderRow& row) {
  const double kPi = 3.14159265358979323846;
  const double a = row.m_dStartDegrees * kPi / 180.0;
  const QmgVector3d x(std::cos(a), std::sin(a), 0), y(-std::sin(a), std::cos(a), 0);
  const double radii[2] = {1.0, 1.0 + 2.0 * std::tan(row.m_dHalfAngleDegrees * kPi / 180.0)};
  const QmgAxis2Placement axis = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  QmgCountedPtr<QmgSurface> lateral, bottom, top;
  if ((row.m_dHalfAngleDegrees != 0.0 ? QmgCone::Create(axis, 1.0, row.m_dHalfAngleDegrees, &lateral)
                                      : QmgCylinder::Create(axis, 1.0, &lateral)) != 0 ||
      QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, -1, 0)), &bottom) != 0 ||
      QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, 2), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), &top) != 0)
    return nullptr;
  const QmgDomain whole = lateral->GetDomain();
  const double u0 = whole.m_min.m_dX, u1 = whole.m_max.m_dX, period = u1 - u0;
  const double us = u0 + row.m_dStartDegrees / 360.0 * period;
  QmCstPtr<QmEdge> circles[2];
  QmCstPtr<QmVertex> vertices[2];
  for (int k = 0; k < 2; ++k) {
    const double z = 2.0 * k;
    QmgCountedPtr<QmgCurve> circle;
    if (k == 1 && row.m_bRationalTop) {
      circle = RationalCircle(z);
      if (!circle) return nullptr;
    } else if (QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(0, 0, z), x, y), radii[k], &circle, 0.0, 360.0, 3) !=
               0) {
      return nullptr;
    }
    vertices[k] = new QmUniqueVertex(QmgVector3d(radii[k] * x.m_dX, radii[k] * x.m_dY, z), 0.0);
    circles[k] = new QmEdge(vertices[k].Get(), vertices[k].Get(), circle.Get(), QmgInterval(), 0.0);
  }
  auto line = [](double ua, double va, double ub, double vb) {
    QmgCountedPtr<QmgCurve> c;
    QmKGeomCreateLineCurve(QmgVector3d(ua, va, 0), QmgVector3d(ub, vb, 0), 2, &c);
    return c;
  };
  auto loopOf = [](std::initializer_list<QmCoEdge*> coEdges) {
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (QmCoEdge* c : coEdges) loop->AddCoEdge(c);
    return loop;
  };
  // The lateral face: the bottom circle with its edge (u increasing), the
  // top one against it, the face on the left of both.
  QmCstPtr<QmCoEdge> lowSide(new QmCoEdge(1, nullptr, line(us, 0, us + period, 0).Get(), 1, circles[0].Get()));
  QmCstPtr<QmCoEdge> highSide(row.m_bTopTurned
                                  ? new QmCoEdge(1, nullptr, line(us, 2, us + period, 2).Get(), 1, circles[1].Get())
                                  : new QmCoEdge(0, nullptr, line(us + period, 2, us, 2).Get(), 1, circles[1].Get()));
  QmCstPtr<QmFace> lateralFace(new QmFace(lateral.Get(), 1, 0, QmgDomain(u0, 0.0, u1, 2.0), 0.0));
  QmCstPtr<QmEdge> seam;
  QmCstPtr<QmCoEdge> seamUp, seamDown;
  if (row.m_dStartDegrees == 0.0 && !row.m_bNoSeamEdge) {
    QmgCountedPtr<QmgCurve> seamLine;
    if (QmKGeomCreateLineCurve(QmgVector3d(1, 0, 0), QmgVector3d(radii[1], 0, 2), 3, &seamLine) != 0) return nullptr;
    seam = new QmEdge(vertices[0].Get(), vertices[1].Get(), seamLine.Get(), QmgInterval(), 0.0);
    seamUp = new QmCoEdge(1, nullptr, line(u1, 0, u1, 2).Get(), 1, seam.Get());
    seamDown = new QmCoEdge(0, nullptr, line(u0, 2, u0, 0).Get(), 1, seam.Get());
    seamUp->SetNeighbour(seamDown.Get());
    lateralFace->AddLoop(loopOf({lowSide.Get(), seamUp.Get(), highSide.Get(), seamDown.Get()}));
  } else {
    lateralFace->AddLoop(loopOf({lowSide.Get()}));
    lateralFace->AddLoop(loopOf({highSide.Get()}));
  }
  // The bottom disc looks down: its UV frame turns the circle clockwise,
  // so its co-edge runs against the edge and counterclockwise in UV.
  QmgCountedPtr<QmgCurve> bottomUV, topUV;
  if (QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(x.m_dX, -x.m_dY, 0),
                                           QmgVector3d(x.m_dY, x.m_dX, 0)),
                               1.0, &bottomUV, 0.0, 360.0, 2) != 0 ||
      QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(0, 0, 0), x, y), radii[1], &topUV, 0.0, 360.0, 2) != 0)
    return nullptr;
  QmCstPtr<QmCoEdge> onBottom(new QmCoEdge(0, nullptr, bottomUV.Get(), 1, circles[0].Get()));
  QmCstPtr<QmCoEdge> onTop(new QmCoEdge(1, nullptr, topUV.Get(), 1, circles[1].Get()));
  lowSide->SetNeighbour(onBottom.Get());
  highSide->SetNeighbour(onTop.Get());
  QmCstPtr<QmFace> bottomFace(new QmFace(bottom.Get(), 1, 0, QmgDomain(-1, -1, 1, 1), 0.0));
  bottomFace->AddLoop(loopOf({onBottom.Get()}));
  QmCstPtr<QmFace> topFace(new QmFace(top.Get(), 1, 0, QmgDomain(-radii[1], -radii[1], radii[1], radii[1]), 0.0));
  topFace->AddLoop(loopOf({onTop.Get()}));
  QmCstPtr<QmShell> shell(new QmShell(0));
  if (!row.m_bDiscsFirst) shell->AddFace(lateralFace, 1);
  shell->AddFace(bottomFace, 1);
  shell->AddFace(topFace, 1);
  if (row.m_bDiscsFirst) shell->AddFace(lateralFace, 1);
  return CreateSampleBodyFromShell(*shell);
}

// The whole unit sphere whose only loop is a vertex at its north pole (a
// co-edge without curves on an edge without curve). A new body (reference
// count 0), or null.
inline QmBrepData* MakeSphereWithAPoleVertex() {
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                        &sphere) != 0)
    return nullptr;
  QmCstPtr<QmVertex> north(new QmUniqueVertex(QmgVector3d(0, 0, 1), 0.0));
  QmCstPtr<QmEdge> pole(new QmEdge(north.Get(), north.Get(), nullptr, QmgInterval(), 0.0));
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, pole.Get()));
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  loop->AddCoEdge(coEdge.Get());
  QmCstPtr<QmFace> face(new QmFace(sphere.Get(), 1, 0, QmgDomain(), 0.0));
  face->AddLoop(loop);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}
