#pragma once
// Faces whose pole lies inside them: spherical caps (the unit sphere cut
// along circles of latitude, with the bands between them) and a cone round
// its apex. Each cap has one loop, a circle once round u, and no seam edge
// and no pole loop. With them the two halves of a torus between loops round
// its axis. Shared by the tessellation tests.
#include <cmath>
#include <cstdint>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

// A set of sphere zones as faces: the cuts' latitudes (degrees, north to
// south) and which zones are faces (north to south), for MakeSphereZones.
struct SphereZoneRow {
  const char* m_sName;
  std::vector<double> m_aLatitudes;
  std::vector<bool> m_aKeep;
};

// The caps with their pole inside, one or both sides of one cut.
inline const std::vector<SphereZoneRow>& SphereCapRows() {
  static const std::vector<SphereZoneRow> rows = {
      {"north hemisphere", {0.0}, {true, false}},
      {"south hemisphere", {0.0}, {false, true}},
      {"both hemispheres", {0.0}, {true, true}},
      {"north cap above 30 degrees", {30.0}, {true, false}},
      {"north cap above 60 degrees", {60.0}, {true, false}},
      {"south cap below -30 degrees", {-30.0}, {false, true}},
      {"south cap below -60 degrees", {-60.0}, {false, true}},
      {"the sphere south of 30 degrees", {30.0}, {false, true}},
      {"both sides of 30 degrees", {30.0}, {true, true}},
      {"both sides of -60 degrees", {-60.0}, {true, true}},
  };
  return rows;
}

// The unit sphere at the origin cut along circles of latitude (degrees,
// from north to south, each strictly between -90 and 90): zone 0 lies above
// the first circle (the north pole inside), zone k between circles k - 1
// and k (a band, its two loops once round u each), the last zone below the
// last circle (the south pole inside). The zones whose keep entry is true
// become faces (all of them: a closed shell). Inward: the faces are used
// against the sphere, facing its centre, their loops turned (the face on
// their right in the sphere's parameters). A new body (reference count 0),
// or null when it cannot be built.
inline QmBrepData* MakeSphereZones(const std::vector<double>& latitudes, const std::vector<bool>& keep,
                                   bool inward = false) {
  if (latitudes.empty() || keep.size() != latitudes.size() + 1) return nullptr;
  const double kPi = 3.14159265358979323846;
  QmgCountedPtr<QmgSurface> sphere;
  const QmgAxis2Placement frame = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  if (QmgSphere::Create(frame, 1.0, &sphere) != 0) return nullptr;
  const QmgDomain d = sphere->GetDomain();
  std::vector<QmCstPtr<QmEdge>> edges;
  std::vector<double> vs;
  for (const double degrees : latitudes) {
    const double latitude = degrees * kPi / 180.0;
    // The circle's v, whatever units the domain is in.
    vs.push_back(d.m_min.m_dY + (latitude + 0.5 * kPi) / kPi * (d.m_max.m_dY - d.m_min.m_dY));
    QmgCountedPtr<QmgCurve> circle;
    const QmgAxis2Placement circleFrame =
        SampleFrame(QmgVector3d(0, 0, std::sin(latitude)), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
    if (QmKGeomCreateCircleCurve(circleFrame, std::cos(latitude), &circle, 0.0, 360.0, 3) != 0) return nullptr;
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(std::cos(latitude), 0, std::sin(latitude)), 0.0));
    edges.emplace_back(new QmEdge(vertex.Get(), vertex.Get(), circle.Get(), QmgInterval(), 0.0));
  }
  std::vector<QmCoEdge*> firstUse(edges.size(), nullptr);
  QmCstPtr<QmShell> shell(new QmShell(0));
  for (size_t zone = 0; zone < keep.size(); ++zone) {
    if (!keep[zone]) continue;
    QmCstPtr<QmFace> face(new QmFace(sphere.Get(), inward ? 0 : 1, 0, QmgDomain(), 0.0));
    // The circle above the zone, then the one below it. The face lies
    // below the circle above it (u decreasing along it) and above the one
    // below it (u increasing): on the left of each (inward: the other way
    // round each, the face on its right).
    for (const bool above : {true, false}) {
      if (above ? zone == 0 : zone == edges.size()) continue;
      const size_t e = above ? zone - 1 : zone;
      const bool down = above != inward;  // u decreasing along the circle
      QmgCountedPtr<QmgCurve> uv;
      if (QmKGeomCreateLineCurve(QmgVector3d(down ? d.m_max.m_dX : d.m_min.m_dX, vs[e], 0),
                                 QmgVector3d(down ? d.m_min.m_dX : d.m_max.m_dX, vs[e], 0), 2, &uv) != 0)
        return nullptr;
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(down ? 0 : 1, nullptr, uv.Get(), 1, edges[e].Get()));
      if (firstUse[e] == nullptr)
        firstUse[e] = coEdge.Get();
      else
        firstUse[e]->SetNeighbour(coEdge.Get());
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      loop->AddCoEdge(coEdge.Get());
      face->AddLoop(loop);
    }
    shell->AddFace(face, inward ? 0 : 1);
  }
  return CreateSampleBodyFromShell(*shell);
}

// The faces of MakeSphereCaps.
enum SphereCapFaces : int {
  kSphereNorthCap = 1,  // the face above the circle (the north pole inside)
  kSphereBothCaps = 2,  // both faces, sharing the circle: a closed shell
  kSphereSouthCap = 3,  // the face below the circle (the south pole inside)
};

// The unit sphere cut along the circle of latitude latitudeDegrees (-90 to
// 90 exclusive): its face or faces on either side, each with one loop (the
// circle) and its pole inside.
inline QmBrepData* MakeSphereCaps(int faces, double latitudeDegrees = 0.0) {
  return MakeSphereZones({latitudeDegrees}, {faces != kSphereSouthCap, faces != kSphereNorthCap});
}

// The cone round the z axis from its apex at (0, 0, -1) up to the unit
// circle at z = 0 (half angle 45 degrees; the surface's domain ends at the
// apex), alone or closed by the unit disc at z = 0 (withBase; the disc is
// the shell's first face with baseFirst, else its second). A new body
// (reference count 0), or null when it cannot be built.
inline QmBrepData* MakeConeCap(bool withBase, bool baseFirst = false) {
  const QmgAxis2Placement frame = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  QmgCountedPtr<QmgSurface> cone, disc;
  if (QmgCone::Create(frame, 1.0, 45.0, &cone) != 0 || QmgPlane::Create(frame, &disc) != 0) return nullptr;
  const QmgDomain whole = cone->GetDomain();
  const QmgDomain d(whole.m_min.m_dX, -1.0, whole.m_max.m_dX, 0.0);
  if (cone->SetDomain(d) != 0) return nullptr;
  QmgCountedPtr<QmgCurve> circle, uvLine, uvCircle;
  if (QmKGeomCreateCircleCurve(frame, 1.0, &circle, 0.0, 360.0, 3) != 0 ||
      QmKGeomCreateLineCurve(QmgVector3d(d.m_max.m_dX, 0, 0), QmgVector3d(d.m_min.m_dX, 0, 0), 2, &uvLine) != 0 ||
      QmKGeomCreateCircleCurve(frame, 1.0, &uvCircle, 0.0, 360.0, 2) != 0)
    return nullptr;
  QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0));
  QmCstPtr<QmEdge> edge(new QmEdge(vertex.Get(), vertex.Get(), circle.Get(), QmgInterval(), 0.0));
  QmCstPtr<QmShell> shell(new QmShell(0));
  // The cone lies below the circle: its co-edge runs against the edge (u
  // decreasing); the disc looks up and its co-edge runs with the edge.
  QmCstPtr<QmCoEdge> onCone(new QmCoEdge(0, nullptr, uvLine.Get(), 1, edge.Get()));
  QmCstPtr<QmLoop> coneLoop(new QmLoop(1));
  coneLoop->AddCoEdge(onCone.Get());
  QmCstPtr<QmFace> coneFace(new QmFace(cone.Get(), 1, 0, d, 0.0));
  coneFace->AddLoop(coneLoop);
  QmCstPtr<QmFace> discFace;
  if (withBase) {
    QmCstPtr<QmCoEdge> onDisc(new QmCoEdge(1, nullptr, uvCircle.Get(), 1, edge.Get()));
    onCone->SetNeighbour(onDisc.Get());
    QmCstPtr<QmLoop> discLoop(new QmLoop(1));
    discLoop->AddCoEdge(onDisc.Get());
    discFace = new QmFace(disc.Get(), 1, 0, QmgDomain(-1, -1, 1, 1), 0.0);
    discFace->AddLoop(discLoop);
  }
  if (discFace && baseFirst) shell->AddFace(discFace, 1);
  shell->AddFace(coneFace, 1);
  if (discFace && !baseFirst) shell->AddFace(discFace, 1);
  return CreateSampleBodyFromShell(*shell);
}

// The unit sphere's southern half closed by the unit disc at z = 0 looking
// up, the two faces sharing the equator (the disc is the shell's first face
// with discFirst). A new body (reference count 0), or null when it cannot
// be built.
inline QmBrepData* MakeHemisphereOnItsDisc(bool discFirst = false) {
  const QmgAxis2Placement frame = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  QmgCountedPtr<QmgSurface> sphere, disc;
  if (QmgSphere::Create(frame, 1.0, &sphere) != 0 || QmgPlane::Create(frame, &disc) != 0) return nullptr;
  const QmgDomain d = sphere->GetDomain();
  // The equator's v, whatever units the domain is in.
  const double v = 0.5 * (d.m_min.m_dY + d.m_max.m_dY);
  QmgCountedPtr<QmgCurve> circle, uvLine, uvCircle;
  if (QmKGeomCreateCircleCurve(frame, 1.0, &circle, 0.0, 360.0, 3) != 0 ||
      QmKGeomCreateLineCurve(QmgVector3d(d.m_max.m_dX, v, 0), QmgVector3d(d.m_min.m_dX, v, 0), 2, &uvLine) != 0 ||
      QmKGeomCreateCircleCurve(frame, 1.0, &uvCircle, 0.0, 360.0, 2) != 0)
    return nullptr;
  QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0));
  QmCstPtr<QmEdge> edge(new QmEdge(vertex.Get(), vertex.Get(), circle.Get(), QmgInterval(), 0.0));
  // The hemisphere lies below the equator: its co-edge runs against the
  // edge (u decreasing); the disc looks up and its co-edge runs with it.
  QmCstPtr<QmCoEdge> onSphere(new QmCoEdge(0, nullptr, uvLine.Get(), 1, edge.Get()));
  QmCstPtr<QmCoEdge> onDisc(new QmCoEdge(1, nullptr, uvCircle.Get(), 1, edge.Get()));
  onSphere->SetNeighbour(onDisc.Get());
  QmCstPtr<QmLoop> sphereLoop(new QmLoop(1)), discLoop(new QmLoop(1));
  sphereLoop->AddCoEdge(onSphere.Get());
  discLoop->AddCoEdge(onDisc.Get());
  QmCstPtr<QmFace> sphereFace(new QmFace(sphere.Get(), 1, 0, QmgDomain(), 0.0));
  sphereFace->AddLoop(sphereLoop);
  QmCstPtr<QmFace> discFace(new QmFace(disc.Get(), 1, 0, QmgDomain(-1, -1, 1, 1), 0.0));
  discFace->AddLoop(discLoop);
  QmCstPtr<QmShell> shell(new QmShell(0));
  if (discFirst) shell->AddFace(discFace, 1);
  shell->AddFace(sphereFace, 1);
  if (!discFirst) shell->AddFace(discFace, 1);
  return CreateSampleBodyFromShell(*shell);
}

// The torus of major radius 3 and minor radius 1 (or those given) round the
// z axis cut along its top and bottom circles (tube angle 90 and 270
// degrees): the inner half (facing the axis) and the outer half (across the
// seam of v) as faces where asked, each with two loops once round u and no
// seam edge. A new body (reference count 0), or null when it cannot be
// built.
inline QmBrepData* MakeTorusHalves(bool inner, bool outer, double major = 3.0, double minor = 1.0) {
  QmgCountedPtr<QmgSurface> torus;
  if (QmgTorus::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), major, minor,
                       &torus) != 0)
    return nullptr;
  const QmgDomain d = torus->GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
  const double v0 = d.m_min.m_dY, span = d.m_max.m_dY - d.m_min.m_dY;
  const double vTop = v0 + 0.25 * span, vBottom = v0 + 0.75 * span;
  QmCstPtr<QmEdge> circles[2];
  for (int k = 0; k < 2; ++k) {
    const double z = k == 0 ? minor : -minor;
    QmgCountedPtr<QmgCurve> circle;
    if (QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(0, 0, z), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), major,
                                 &circle, 0.0, 360.0, 3) != 0)
      return nullptr;
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(major, 0, z), 0.0));
    circles[k] = new QmEdge(vertex.Get(), vertex.Get(), circle.Get(), QmgInterval(), 0.0);
  }
  QmCoEdge* firstUse[2] = {nullptr, nullptr};
  QmCstPtr<QmShell> shell(new QmShell(0));
  for (const bool isInner : {true, false}) {
    if (!(isInner ? inner : outer)) continue;
    // The inner half lies above the top circle in v (from 90 to 270
    // degrees) and below the bottom one; the outer half the other way round,
    // across the v seam. Each loop keeps its face on its left.
    QmCstPtr<QmFace> face(new QmFace(torus.Get(), 1, 0, QmgDomain(), 0.0));
    for (int k = 0; k < 2; ++k) {
      const double v = k == 0 ? vTop : vBottom;
      const bool increasing = (k == 0) == isInner;
      QmgCountedPtr<QmgCurve> uv;
      if (QmKGeomCreateLineCurve(QmgVector3d(increasing ? u0 : u1, v, 0), QmgVector3d(increasing ? u1 : u0, v, 0), 2,
                                 &uv) != 0)
        return nullptr;
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(increasing ? 1 : 0, nullptr, uv.Get(), 1, circles[k].Get()));
      if (firstUse[k] == nullptr)
        firstUse[k] = coEdge.Get();
      else
        firstUse[k]->SetNeighbour(coEdge.Get());
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      loop->AddCoEdge(coEdge.Get());
      face->AddLoop(loop);
    }
    shell->AddFace(face, 1);
  }
  return CreateSampleBodyFromShell(*shell);
}
