/*
 * Builds small B-rep bodies whose surfaces, 3D edge curves and UV curves are made to agree with
 * one another. The curved shapes drive a BodyBuilder directly: vertices, then edges, then co-edges
 * gathered into loops and faces, and Finish last. The flat ones are given as point lists and index
 * loops, which BuildPolyhedron turns into the same calls. In the closed bodies each edge with a
 * curve is used twice, in opposite senses. A body or surface that cannot be made gives null
 * instead of a partial body.
 */
#include "QmSampleBodies.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

using Vec3 = QmgVector3d;

constexpr double kPi = 3.14159265358979323846;
// Tolerance of the sample bodies' topology contexts.
constexpr double kSampleTolerance = 1e-6;

// Puts the shell, its closed flag computed, into the body as its one connex
// and hands the body over with reference count 0.
QmBrepData* FinishSampleBody(QmCstPtr<QmBrepData>& held, QmShell& shell) {
  // Computed here because the shell has all its faces by now.
  shell.UpdateClosedFlag();
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(&shell);
  held->AddConnex(connex);
  held->SetTolerance(kSampleTolerance);
  QmBrepData* body = held.Get();
  // The extra reference keeps the body alive while held lets go. With held as the only owner the
  // count runs 1, 2, 1 and is then set to 0 without a release, so the caller's first counted
  // pointer becomes the owner. Afterwards held is empty.
  body->AddReference();
  held.Reset();
  body->m_uiCount = 0;
  return body;
}

QmgAxis2Placement Identity() { return SampleFrame(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)); }

// Passes the object between the two kinds of counted pointer through its raw address, which needs
// both to share the count kept in the object itself. An empty pointer stays empty.
QmCstPtr<QmgCurve> Take(const QmgCountedPtr<QmgCurve>& curve) { return QmCstPtr<QmgCurve>(curve.Get()); }

QmCstPtr<QmgCurve> Line3(const Vec3& a, const Vec3& b) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(a, b, 3, &curve);
  return Take(curve);
}

// A straight UV curve from (u0, v0) to (u1, v1).
QmCstPtr<QmgCurve> LineUV(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(Vec3(u0, v0, 0), Vec3(u1, v1, 0), 2, &curve);
  return Take(curve);
}

// A full circle in the frame's xy plane, starting on its x axis.
QmCstPtr<QmgCurve> Circle(const QmgAxis2Placement& frame, double radius, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> curve;
  // The angles are in degrees here. With dimension 2 the frame's origin and axes are read as UV
  // values.
  QmKGeomCreateCircleCurve(frame, radius, &curve, 0.0, 360.0, dimension);
  return Take(curve);
}

QmCstPtr<QmgSurface> Take(const QmgCountedPtr<QmgSurface>& surface) {
  return QmCstPtr<QmgSurface>(surface.Get());
}

// Builds one body: vertices, edges and co-edges (linked into the rings of
// their edges as they are made), loops, faces, one shell, one connex.
class BodyBuilder {
 public:
  BodyBuilder() {
    QmBrepData* body = nullptr;
    // If this fails m_pBody stays empty. IsValid reports it, and callers ask before they add
    // anything.
    if (QmBrepData::Create(nullptr, 0, body) == 0) m_pBody = body;
    m_pShell = new QmShell(0);
  }

  bool IsValid() const { return static_cast<bool>(m_pBody); }

  QmVertex* Vertex(const Vec3& point) {
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(point, 0.0));
    // The builder keeps a reference of its own, so the plain pointer it returns stays usable for
    // as long as the builder lives.
    m_aVertices.push_back(vertex);
    return vertex.Get();
  }

  // An edge from start to end on the curve (its whole interval), or an
  // edge without curve.
  QmEdge* Edge(QmVertex* start, QmVertex* end, const QmCstPtr<QmgCurve>& curve) {
    QmCstPtr<QmEdge> edge(new QmEdge(start, end, curve.Get(), QmgInterval(), 0.0));
    m_aEdges.push_back(edge);
    return edge.Get();
  }

  // A co-edge on the edge in the given sense, its UV curve running with it,
  // joined to the ring of the edge's earlier co-edges.
  QmCstPtr<QmCoEdge> Use(QmEdge* edge, uint8_t orientation, const QmCstPtr<QmgCurve>& uvCurve) {
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(orientation, nullptr, uvCurve.Get(), 1, edge));
    // The first co-edge on an edge is remembered and later ones are linked to it: a cylinder's
    // seam is used up, then down, and the second use joins the first. The map holds plain
    // pointers, so the caller must keep each co-edge, in a loop or a face, until the last use of
    // its edge is made.
    auto first = m_oFirstUse.find(edge);
    if (first == m_oFirstUse.end())
      m_oFirstUse.emplace(edge, coEdge.Get());
    else
      first->second->SetNeighbour(coEdge.Get());
    return coEdge;
  }

  static QmCstPtr<QmLoop> Loop(const std::vector<QmCstPtr<QmCoEdge>>& coEdges) {
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    // The order given is the order of travel around the loop.
    for (const QmCstPtr<QmCoEdge>& coEdge : coEdges) loop->AddCoEdge(coEdge.Get());
    return loop;
  }

  // A face used against its surface (sense 0) faces that way in the shell
  // too.
  QmFace* Face(const QmCstPtr<QmgSurface>& surface, int16_t outerLoop, const QmgDomain& domain,
               const std::vector<QmCstPtr<QmLoop>>& loops, uint8_t sense = 1) {
    // outerLoop is an index into loops, 0 for the first; the sphere and the torus pass -1, having
    // no loop that bounds the others.
    QmCstPtr<QmFace> face(new QmFace(surface.Get(), sense, outerLoop, QmgDomain(), 0.0));
    for (const QmCstPtr<QmLoop>& loop : loops) face->AddLoop(loop);
    // An empty domain is not set, so a caller can leave it out.
    if (!domain.IsEmpty()) face->SetUVDomain(domain);
    m_pShell->AddFace(face, sense);
    return face.Get();
  }

  // The finished body (count 0), its shell's closed flag computed.
  QmBrepData* Finish() {
    // Without a body there is nothing to hand over. After a successful call m_pBody is empty, so a
    // builder makes one body only.
    if (!m_pBody) return nullptr;
    return FinishSampleBody(m_pBody, *m_pShell);
  }

 private:
  QmCstPtr<QmBrepData> m_pBody;
  QmCstPtr<QmShell> m_pShell;
  // These two lists own what Vertex and Edge return as plain pointers.
  std::vector<QmCstPtr<QmVertex>> m_aVertices;
  std::vector<QmCstPtr<QmEdge>> m_aEdges;
  // The first co-edge made on each edge, through which later ones join its ring.
  std::map<const QmEdge*, QmCoEdge*> m_oFirstUse;
};

// A planar face: the plane through origin with the axes x and y (its
// normal x cross y), and loops of point indexes, each in its sense of
// travel (the outer loop counterclockwise around the normal, holes
// clockwise). Shared edges are found by their two points.
struct PlanarFace {
  Vec3 origin;
  Vec3 x;
  Vec3 y;
  // The first loop is the outer one: BuildPolyhedron passes index 0 for it.
  std::vector<std::vector<int>> loops;
};

QmBrepData* BuildPolyhedron(const std::vector<Vec3>& points, const std::vector<PlanarFace>& faces) {
  BodyBuilder builder;
  if (!builder.IsValid()) return nullptr;
  // Kept in the order of points, so that one index serves for both the position and the vertex.
  std::vector<QmVertex*> vertices;
  for (const Vec3& p : points) vertices.push_back(builder.Vertex(p));
  // Edge between two points, its curve from the lower index to the higher.
  std::map<std::pair<int, int>, QmEdge*> edges;
  auto edgeOf = [&](int a, int b) {
    // The sorted pair makes both directions of travel find one edge: 3 to 1 and 1 to 3 both give
    // the key (1, 3).
    const std::pair<int, int> key(std::min(a, b), std::max(a, b));
    auto found = edges.find(key);
    if (found != edges.end()) return found->second;
    QmEdge* edge = builder.Edge(vertices[key.first], vertices[key.second],
                                Line3(points[key.first], points[key.second]));
    edges.emplace(key, edge);
    return edge;
  };
  for (const PlanarFace& spec : faces) {
    const QmgAxis2Placement frame = SampleFrame(spec.origin, spec.x, spec.y);
    QmgCountedPtr<QmgSurface> plane;
    if (QmgPlane::Create(frame, &plane) != 0) return nullptr;
    // UV is the offset from the frame's origin measured along its axes, read from the finished
    // frame and not from spec. On the cube's bottom face, with x axis (0, 1, 0), corner 2 at (0,
    // 1, 0) becomes (1, 0).
    auto uvOf = [&](int i) {
      const Vec3 d = points[i] - frame.m_origin;
      return std::pair<double, double>(d.Dot(frame.m_xAxis), d.Dot(frame.m_yAxis));
    };
    QmgDomain domain;
    std::vector<QmCstPtr<QmLoop>> loops;
    for (const std::vector<int>& indexes : spec.loops) {
      std::vector<QmCstPtr<QmCoEdge>> coEdges;
      for (size_t k = 0; k < indexes.size(); ++k) {
        const int a = indexes[k];
        // The remainder closes the loop: after the last index comes the first.
        const int b = indexes[(k + 1) % indexes.size()];
        const auto [u0, v0] = uvOf(a);
        const auto [u1, v1] = uvOf(b);
        // The edge's curve runs from the lower index to the higher, so the sense follows from
        // comparing them. The cube's bottom loop goes 3 to 1 (sense 0) and its right face 1 to 3
        // (sense 1) on the same edge. The UV line always runs in the direction of travel.
        coEdges.push_back(builder.Use(edgeOf(a, b), a < b ? 1 : 0, LineUV(u0, v0, u1, v1)));
        // Merging the start points is enough, as each point of the loop starts one side.
        MergeUVDomain(domain, QmgDomain(u0, v0, u0, v0));
      }
      loops.push_back(BodyBuilder::Loop(coEdges));
    }
    builder.Face(Take(plane), 0, domain, loops);
  }
  return builder.Finish();
}

// Corner (i, j, k) of the unit cube has the index i + 2 j + 4 k.
std::vector<Vec3> CubeCorners() {
  std::vector<Vec3> corners;
  // x must vary fastest for the index rule to hold: index 5 is (1, 0, 1). The index loops of
  // CubeFaces depend on it.
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) corners.emplace_back(i, j, k);
  return corners;
}

// The six faces of the unit cube, outward normals, top face last.
std::vector<PlanarFace> CubeFaces() {
  // The order matters to other functions here: the cut corner replaces the loops of faces 2, 4 and
  // 5, the open shell drops the last face, and the curveless edge is taken from face 0.
  return {
      {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0), {{0, 2, 3, 1}}},  // bottom, -z
      {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), {{0, 1, 5, 4}}},  // front, -y
      {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0), {{2, 6, 7, 3}}},  // back, +y
      {Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), {{0, 4, 6, 2}}},  // left, -x
      {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), {{1, 3, 7, 5}}},  // right, +x
      {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0), {{4, 5, 7, 6}}},  // top, +z
  };
}

}  // namespace

// The normal is x cross y, so reversing y turns the plane over: x (1, 0, 0) with y (0, -1, 0)
// faces down. Update runs last, once all the axes are set.
QmgAxis2Placement SampleFrame(const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& y) {
  QmgAxis2Placement frame;
  frame.m_origin = origin;
  frame.m_xAxis = x;
  frame.m_yAxis = y;
  frame.m_zAxis = x.Cross(y);
  frame.Update();
  return frame;
}

// Wraps a shell the caller has already filled, recomputing its closed flag. Null if no body can be
// made.
QmBrepData* CreateSampleBodyFromShell(QmShell& shell) {
  QmBrepData* created = nullptr;
  if (QmBrepData::Create(nullptr, 0, created) != 0) return nullptr;
  QmCstPtr<QmBrepData> held(created);
  return FinishSampleBody(held, shell);
}

QmBrepData* CreateSampleUnitCube() { return BuildPolyhedron(CubeCorners(), CubeFaces()); }

QmBrepData* CreateSampleCubeWithCutCorner(double cut) {
  // At 0 the three new points would fall together on the old corner, at 1 they would fall on its
  // neighbours. The negated test refuses NaN as well.
  if (!(cut > 0.0 && cut < 1.0)) return nullptr;
  // The cube's corners but the last, then the cut's corners on the edges
  // from (1, 1, 1) towards (0, 1, 1), (1, 0, 1) and (1, 1, 0).
  std::vector<Vec3> points = CubeCorners();
  // Removing corner 7, (1, 1, 1), lets the new points take the indexes 7, 8 and 9. A cut of 0.25
  // puts them at (0.75, 1, 1), (1, 0.75, 1) and (1, 1, 0.75).
  points.pop_back();
  points.insert(points.end(), {Vec3(1 - cut, 1, 1), Vec3(1, 1 - cut, 1), Vec3(1, 1, 1 - cut)});
  std::vector<PlanarFace> faces = CubeFaces();
  // Back, right and top are the faces that met at the corner; each gets two of the new points in
  // its place and becomes a pentagon.
  faces[2].loops = {{2, 6, 7, 9, 3}};
  faces[4].loops = {{1, 3, 9, 8, 5}};
  faces[5].loops = {{4, 5, 8, 7, 6}};
  // The axes' cross product is (2, 2, 2), pointing out of the cube, and 7, 8, 9 runs
  // counterclockwise around it.
  faces.push_back({Vec3(1 - cut, 1, 1), Vec3(1, -1, 0), Vec3(1, 1, -2), {{7, 8, 9}}});
  return BuildPolyhedron(points, faces);
}

QmBrepData* CreateSampleCubeWithCurvelessEdge() {
  QmBrepData* cube = CreateSampleUnitCube();
  if (cube == nullptr) return nullptr;
  // The edge between corners 0 and 2, shared by the bottom and left faces. Only its 3D curve goes;
  // the co-edges keep their UV curves.
  cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0)->GetEdge()->SetCurve(nullptr);
  return cube;
}

QmBrepData* CreateSampleOpenShell() {
  std::vector<PlanarFace> faces = CubeFaces();
  // Without the top face its four edges keep a single use each, which leaves the shell open.
  faces.pop_back();
  return BuildPolyhedron(CubeCorners(), faces);
}

QmBrepData* CreateSampleFaceWithHole() {
  const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(4, 4, 0), Vec3(0, 4, 0),
                                    Vec3(1, 1, 0), Vec3(3, 1, 0), Vec3(3, 3, 0), Vec3(1, 3, 0)};
  // The square hole from (1, 1) to (3, 3) is listed as 4, 7, 6, 5 to run clockwise, against the
  // outer loop. Each edge has one use.
  return BuildPolyhedron(points, {{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), {{0, 1, 2, 3}, {4, 7, 6, 5}}}});
}

QmBrepData* CreateSampleNonManifoldBody() {
  const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0),  Vec3(1, 1, 0),
                                    Vec3(0, 0, 1), Vec3(0, 1, 1), Vec3(-1, 0, 0), Vec3(-1, 1, 0)};
  // The edge between points 0 and 1 belongs to all three faces, so its ring has three co-edges.
  // The points do not follow the cube's index rule here: 1 is (0, 1, 0).
  return BuildPolyhedron(points, {
                                     {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), {{0, 2, 3, 1}}},
                                     {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), {{0, 1, 5, 4}}},
                                     {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), {{6, 0, 1, 7}}},
                                 });
}

QmBrepData* CreateSampleCylinder() {
  BodyBuilder builder;
  if (!builder.IsValid()) return nullptr;
  QmgCountedPtr<QmgSurface> lateral;
  QmgCountedPtr<QmgSurface> bottom;
  QmgCountedPtr<QmgSurface> top;
  if (QmgCylinder::Create(Identity(), 1.0, &lateral) != 0 ||
      QmgPlane::Create(SampleFrame(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, -1, 0)), &bottom) != 0 ||
      QmgPlane::Create(SampleFrame(Vec3(0, 0, 2), Vec3(1, 0, 0), Vec3(0, 1, 0)), &top) != 0)
    return nullptr;
  // The u range is taken from the surface, so the UV lines fit it whatever unit its angle has.
  const QmgDomain d = lateral->GetDomain();
  const double u0 = d.m_min.m_dX;
  const double u1 = d.m_max.m_dX;

  // Both vertices lie on the x axis, where the circles start, so a full circle can begin and end
  // at one vertex and the seam can join the two.
  QmVertex* low = builder.Vertex(Vec3(1, 0, 0));
  QmVertex* high = builder.Vertex(Vec3(1, 0, 2));
  QmEdge* bottomCircle = builder.Edge(low, low, Circle(Identity(), 1.0, 3));
  QmEdge* topCircle = builder.Edge(high, high, Circle(SampleFrame(Vec3(0, 0, 2), Vec3(1, 0, 0), Vec3(0, 1, 0)), 1.0, 3));
  QmEdge* seam = builder.Edge(low, high, Line3(Vec3(1, 0, 0), Vec3(1, 0, 2)));

  // The wall unrolls to a rectangle travelled counterclockwise. The seam appears twice, up at u1
  // and down at u0, with a UV line for each side. Braced lists are evaluated left to right, so the
  // co-edges join their rings in the order written.
  builder.Face(Take(lateral), 0, QmgDomain(u0, 0.0, u1, 2.0),
               {BodyBuilder::Loop({builder.Use(bottomCircle, 1, LineUV(u0, 0, u1, 0)),
                                   builder.Use(seam, 1, LineUV(u1, 0, u1, 2)),
                                   builder.Use(topCircle, 0, LineUV(u1, 2, u0, 2)),
                                   builder.Use(seam, 0, LineUV(u0, 2, u0, 0))})});
  // The bottom cap looks down: its UV frame turns the circle clockwise, so
  // its co-edge runs against the edge, counterclockwise in UV.
  builder.Face(Take(bottom), 0, QmgDomain(-1, -1, 1, 1),
               {BodyBuilder::Loop({builder.Use(bottomCircle, 0, Circle(Identity(), 1.0, 2))})});
  // The top circle runs forward here and backward on the wall. Its plane's origin is on the axis,
  // so the UV circle is centred at (0, 0).
  builder.Face(Take(top), 0, QmgDomain(-1, -1, 1, 1),
               {BodyBuilder::Loop({builder.Use(topCircle, 1, Circle(Identity(), 1.0, 2))})});
  return builder.Finish();
}

QmBrepData* CreateSampleSphere() {
  BodyBuilder builder;
  if (!builder.IsValid()) return nullptr;
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(Identity(), 1.0, &sphere) != 0) return nullptr;
  const QmgDomain d = sphere->GetDomain();
  const double u0 = d.m_min.m_dX;
  const double u1 = d.m_max.m_dX;
  const double v0 = d.m_min.m_dY;
  const double v1 = d.m_max.m_dY;

  QmVertex* south = builder.Vertex(Vec3(0, 0, -1));
  QmVertex* north = builder.Vertex(Vec3(0, 0, 1));
  QmgCountedPtr<QmgCurve> meridian;
  // These angles are in radians, unlike those in Circle. The frame's y axis is the world z, so the
  // arc climbs from (0, 0, -1) through (1, 0, 0) to (0, 0, 1), matching south and north.
  QmKGeomCreateArcCurve(SampleFrame(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)), 1.0, -kPi / 2, kPi / 2, 3, &meridian);
  QmEdge* seam = builder.Edge(south, north, Take(meridian));
  // A pole is an edge from a vertex to itself without a curve.
  QmEdge* northPole = builder.Edge(north, north, QmCstPtr<QmgCurve>());
  QmEdge* southPole = builder.Edge(south, south, QmCstPtr<QmgCurve>());

  // The seam's two sides make one loop whose UV lines do not meet: the gaps along v0 and v1 are
  // where a whole side of the UV rectangle shrinks to a pole. Each pole has a loop of its own,
  // without a UV curve.
  builder.Face(Take(sphere), -1, QmgDomain(),
               {BodyBuilder::Loop({builder.Use(seam, 1, LineUV(u1, v0, u1, v1)),
                                   builder.Use(seam, 0, LineUV(u0, v1, u0, v0))}),
                BodyBuilder::Loop({builder.Use(northPole, 1, QmCstPtr<QmgCurve>())}),
                BodyBuilder::Loop({builder.Use(southPole, 1, QmCstPtr<QmgCurve>())})});
  return builder.Finish();
}

QmBrepData* CreateSampleTorus() {
  BodyBuilder builder;
  if (!builder.IsValid()) return nullptr;
  QmgCountedPtr<QmgSurface> torus;
  if (QmgTorus::Create(Identity(), 3.0, 1.0, &torus) != 0) return nullptr;
  const QmgDomain d = torus->GetDomain();
  const double u0 = d.m_min.m_dX;
  const double u1 = d.m_max.m_dX;
  const double v0 = d.m_min.m_dY;
  const double v1 = d.m_max.m_dY;

  // Both circles start here, at 3 + 1 = 4 on the x axis: the major one of radius 4 around the
  // origin, the minor one of radius 1 around (3, 0, 0) in the xz plane.
  QmVertex* corner = builder.Vertex(Vec3(4, 0, 0));
  QmEdge* major = builder.Edge(corner, corner, Circle(Identity(), 4.0, 3));
  QmEdge* minor =
      builder.Edge(corner, corner, Circle(SampleFrame(Vec3(3, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)), 1.0, 3));

  // One loop walks the four sides of the UV rectangle. Opposite sides are the same edge, so two
  // edges give four co-edges, each pair in opposite senses.
  builder.Face(Take(torus), -1, QmgDomain(),
               {BodyBuilder::Loop({builder.Use(major, 1, LineUV(u0, v0, u1, v0)),
                                   builder.Use(minor, 1, LineUV(u1, v0, u1, v1)),
                                   builder.Use(major, 0, LineUV(u1, v1, u0, v1)),
                                   builder.Use(minor, 0, LineUV(u0, v1, u0, v0))})});
  return builder.Finish();
}

QmBrepData* CreateSampleTrimmedPatch() {
  constexpr uint32_t kPoles = 8, kDegree = 3;
  constexpr double kCentre = 0.5, kRadius = 0.4;
  std::vector<Vec3> poles;
  for (uint32_t i = 0; i < kPoles; ++i)
    for (uint32_t j = 0; j < kPoles; ++j) poles.emplace_back(i / 7.0, j / 7.0, 0.5 * std::sin(i * 0.9) * std::cos(j * 0.6));
  // Eight poles of degree 3 need 8 + 3 + 1 = 12 knots; the four equal knots at each end clamp the
  // surface to its border poles.
  const double knots[] = {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> surface;
  if (QmgBSplineSurface::CreateWithFullKnots(kDegree, kDegree, kPoles, kPoles, knots, knots, poles.data(), nullptr,
                                            &surface) != 0)
    return nullptr;
  // The circle covers 0.1 to 0.9 in both parameters, so it stays inside the knots' range from 0 to
  // 1.
  const QmCstPtr<QmgCurve> trim = Circle(SampleFrame(Vec3(kCentre, kCentre, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)), kRadius, 2);
  QmgCountedPtr<QmgCurve> image;
  // The edge's 3D curve is the trim circle carried by the surface, so edge and UV curve come from
  // the same circle.
  if (!trim || QmgCurveOnSurface::Create(surface.Get(), trim.Get(), &image) != 0) return nullptr;
  Vec3 start;
  // The circle starts on its x axis, at UV (0.9, 0.5); the surface point there becomes the closed
  // edge's one vertex.
  surface->Evaluate(QmgVector2d(kCentre + kRadius, kCentre), &start);
  BodyBuilder builder;
  if (!builder.IsValid()) return nullptr;
  QmVertex* vertex = builder.Vertex(start);
  QmEdge* edge = builder.Edge(vertex, vertex, Take(image));
  builder.Face(QmCstPtr<QmgSurface>(surface.Get()), 0, QmgDomain(), {BodyBuilder::Loop({builder.Use(edge, 1, trim)})});
  return builder.Finish();
}

QmBrepData* CreateSampleTube(double outerRadius, double innerRadius, double height, bool seamEdges) {
  // Negated comparisons, so that NaN is refused along with zero, negative and swapped radii.
  if (!(innerRadius > 0.0) || !(outerRadius > innerRadius) || !(height > 0.0)) return nullptr;
  BodyBuilder builder;
  if (!builder.IsValid()) return nullptr;
  const double R = outerRadius, r = innerRadius, h = height;
  const QmgAxis2Placement base = Identity();
  const QmgAxis2Placement top = SampleFrame(Vec3(0, 0, h), Vec3(1, 0, 0), Vec3(0, 1, 0));
  QmgCountedPtr<QmgSurface> outer, inner, bottomPlane, topPlane;
  if (QmgCylinder::Create(base, R, &outer) != 0 || QmgCylinder::Create(base, r, &inner) != 0 ||
      QmgPlane::Create(SampleFrame(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, -1, 0)), &bottomPlane) != 0 ||
      QmgPlane::Create(top, &topPlane) != 0)
    return nullptr;
  const QmgDomain d = outer->GetDomain();
  // Taken from the outer wall and used for the inner one too, as both cylinders stand on the same
  // base frame.
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
  QmVertex* ob = builder.Vertex(Vec3(R, 0, 0));
  QmVertex* ot = builder.Vertex(Vec3(R, 0, h));
  QmVertex* ib = builder.Vertex(Vec3(r, 0, 0));
  QmVertex* it = builder.Vertex(Vec3(r, 0, h));
  QmEdge* outerBottom = builder.Edge(ob, ob, Circle(base, R, 3));
  QmEdge* outerTop = builder.Edge(ot, ot, Circle(top, R, 3));
  QmEdge* innerBottom = builder.Edge(ib, ib, Circle(base, r, 3));
  QmEdge* innerTop = builder.Edge(it, it, Circle(top, r, 3));
  // The outer wall runs counterclockwise in its parameters; the hole's
  // wall faces the axis, against its surface: its loops run clockwise in
  // the surface's parameters.
  using CoEdges = std::vector<QmCstPtr<QmCoEdge>>;
  // With seams each wall has one loop of four co-edges; without them each wall has two loops, one
  // full circle each. The caps below are the same in both cases.
  if (seamEdges) {
    QmEdge* outerSeam = builder.Edge(ob, ot, Line3(Vec3(R, 0, 0), Vec3(R, 0, h)));
    QmEdge* innerSeam = builder.Edge(ib, it, Line3(Vec3(r, 0, 0), Vec3(r, 0, h)));
    builder.Face(Take(outer), 0, QmgDomain(u0, 0, u1, h),
                 {BodyBuilder::Loop(CoEdges{builder.Use(outerBottom, 1, LineUV(u0, 0, u1, 0)),
                                         builder.Use(outerSeam, 1, LineUV(u1, 0, u1, h)),
                                         builder.Use(outerTop, 0, LineUV(u1, h, u0, h)),
                                         builder.Use(outerSeam, 0, LineUV(u0, h, u0, 0))})});
    // Up at u0, along the top, down at u1 and back along the bottom: clockwise in UV, matching the
    // sense 0 passed last.
    builder.Face(Take(inner), 0, QmgDomain(u0, 0, u1, h),
                 {BodyBuilder::Loop(CoEdges{builder.Use(innerSeam, 1, LineUV(u0, 0, u0, h)),
                                         builder.Use(innerTop, 1, LineUV(u0, h, u1, h)),
                                         builder.Use(innerSeam, 0, LineUV(u1, h, u1, 0)),
                                         builder.Use(innerBottom, 0, LineUV(u1, 0, u0, 0))})},
                 0);
  } else {
    // Bottom and top run in opposite directions in u, as they do in the seamed loop, only without
    // the sides that join them.
    builder.Face(Take(outer), 0, QmgDomain(u0, 0, u1, h),
                 {BodyBuilder::Loop(CoEdges{builder.Use(outerBottom, 1, LineUV(u0, 0, u1, 0))}),
                  BodyBuilder::Loop(CoEdges{builder.Use(outerTop, 0, LineUV(u1, h, u0, h))})});
    builder.Face(Take(inner), 0, QmgDomain(u0, 0, u1, h),
                 {BodyBuilder::Loop(CoEdges{builder.Use(innerTop, 1, LineUV(u0, h, u1, h))}),
                  BodyBuilder::Loop(CoEdges{builder.Use(innerBottom, 0, LineUV(u1, 0, u0, 0))})},
                 0);
  }
  // The caps: the outer circle counterclockwise, the hole clockwise in each
  // cap's parameters (the bottom cap's frame turns the edges' sense).
  const QmgAxis2Placement mirrored = SampleFrame(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, -1, 0));
  // This plane's v is the world's -y, so (0, r, 0) has the UV (0, -r). The inner edge used forward
  // therefore runs clockwise here, and the outer edge has to be used backward to run
  // counterclockwise.
  builder.Face(Take(bottomPlane), 0, QmgDomain(-R, -R, R, R),
               {BodyBuilder::Loop(CoEdges{builder.Use(outerBottom, 0, Circle(base, R, 2))}),
                BodyBuilder::Loop(CoEdges{builder.Use(innerBottom, 1, Circle(mirrored, r, 2))})});
  // Here UV agrees with the world's x and y, so the senses are the opposite of the bottom cap's.
  // Each circle edge ends up with one forward and one backward use, between its wall and its cap.
  builder.Face(Take(topPlane), 0, QmgDomain(-R, -R, R, R),
               {BodyBuilder::Loop(CoEdges{builder.Use(outerTop, 1, Circle(base, R, 2))}),
                BodyBuilder::Loop(CoEdges{builder.Use(innerTop, 0, Circle(mirrored, r, 2))})});
  return builder.Finish();
}
