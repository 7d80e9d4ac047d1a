// A torus (a sphere) less a patch, with the patch as a second face: the big
// face's only loop goes round neither direction of the surface, and the
// face covers everything outside it (on the sphere both poles). Meshed end to end through the B-rep model by the
// default method, at the default request and a finer one, the two faces
// close up: every edge of the triangles is used once in each direction
// (points at the same place being one point), the big face's seams share
// its own points, the mesh faces out everywhere, keeps within the chord
// height of the torus and covers its area.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "../tessellationi/TessellatorTestSupport.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

using V = QmgVector3d;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;  // the surfaces' parameters are in degrees

QmCstPtr<QmgCurve> UVLine(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(V(u0, v0, 0), V(u1, v1, 0), 2, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

QmCstPtr<QmgCurve> Arc(const QmgAxis2Placement& frame, double radius, double from, double to) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateArcCurve(frame, radius, from, to, 3, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

// The 3D curve of an iso-parameter line of the surface, from (u0, v0) to
// (u1, v1) (one of the two parameters fixed, angles in radians).
using IsoCurve = std::function<QmCstPtr<QmgCurve>(double u0, double v0, double u1, double v1)>;

// A closed body of two faces on one surface: the patch [u1, u2] x [v1, v2]
// (one loop of four co-edges along iso lines, counterclockwise in the
// parameters) and the rest of the surface (one loop on the same four edges,
// clockwise: a hole). Parameters in radians.
QmBrepData* PatchAndRest(const QmgCountedPtr<QmgSurface>& surface, const IsoCurve& iso, double u1, double u2, double v1,
                         double v2) {
  QmBrepData* made = nullptr;
  if (QmBrepData::Create(nullptr, 0, made) != 0) return nullptr;
  QmCstPtr<QmBrepData> body(made);
  QmCstPtr<QmShell> shell(new QmShell(0));
  std::vector<QmCstPtr<QmVertex>> vertices;
  std::vector<QmCstPtr<QmEdge>> edges;
  auto point = [&](double u, double v) {
    V p;
    surface->Evaluate(QmgVector2d(u * kDegrees, v * kDegrees), &p);
    return p;
  };
  // Corners counterclockwise: (u1, v1), (u2, v1), (u2, v2), (u1, v2).
  const double cu[4] = {u1, u2, u2, u1}, cv[4] = {v1, v1, v2, v2};
  for (int k = 0; k < 4; ++k) vertices.emplace_back(new QmUniqueVertex(point(cu[k], cv[k]), 0.0));
  // Edge k from corner k to corner k + 1 along the patch's boundary.
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    edges.emplace_back(new QmEdge(vertices[k].Get(), vertices[n].Get(), iso(cu[k], cv[k], cu[n], cv[n]).Get(),
                                  QmgInterval(), 0.0));
  }
  std::map<const QmEdge*, QmCoEdge*> firstUse;
  auto use = [&](int k, bool with) {
    const int a = with ? k : (k + 1) % 4, b = with ? (k + 1) % 4 : k;
    QmCstPtr<QmgCurve> uv = UVLine(cu[a] * kDegrees, cv[a] * kDegrees, cu[b] * kDegrees, cv[b] * kDegrees);
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(with ? 1 : 0, nullptr, uv.Get(), 1, edges[k].Get()));
    auto first = firstUse.find(edges[k].Get());
    if (first == firstUse.end())
      firstUse.emplace(edges[k].Get(), coEdge.Get());
    else
      first->second->SetNeighbour(coEdge.Get());
    return coEdge;
  };
  QmCstPtr<QmLoop> around(new QmLoop(1));
  for (int k = 0; k < 4; ++k) around->AddCoEdge(use(k, true).Get());
  QmCstPtr<QmLoop> hole(new QmLoop(1));
  for (int k = 3; k >= 0; --k) hole->AddCoEdge(use(k, false).Get());
  QmCstPtr<QmFace> patch(new QmFace(surface.Get(), 1, 0, QmgDomain(), 0.0));
  patch->AddLoop(around);
  patch->SetUVDomain(QmgDomain(u1 * kDegrees, v1 * kDegrees, u2 * kDegrees, v2 * kDegrees));
  QmCstPtr<QmFace> rest(new QmFace(surface.Get(), 1, -1, QmgDomain(), 0.0));
  rest->AddLoop(hole);
  shell->AddFace(patch, 1);
  shell->AddFace(rest, 1);
  shell->UpdateClosedFlag();
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(shell);
  body->AddConnex(connex);
  body->SetTolerance(1e-6);
  QmBrepData* out = body.Get();
  out->AddReference();
  body.Reset();
  out->m_uiCount = 0;
  return out;
}

struct BodyCase {
  const char* name;
  std::function<QmBrepData*()> make;
  std::function<double(const V&)> distance;  // to the surface
  std::function<V(const V&)> outward;        // the surface's normal direction near a point
  double area;
  double patchArea;  // of the body's first face
  double diagonal;   // of the whole surface's box
};

std::vector<BodyCase> Cases() {
  std::vector<BodyCase> cases;
  const double R = 3.0, r = 1.0;
  QmgCountedPtr<QmgSurface> torus;
  EXPECT_EQ(QmgTorus::Create(SampleFrame(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)), R, r, &torus), 0u);
  // u round the axis, v round the tube: a v line is a circle about the
  // axis, a u line a circle of the tube.
  IsoCurve iso = [R, r](double u0, double v0, double u1, double v1) {
    if (v0 == v1) return Arc(SampleFrame(V(0, 0, r * std::sin(v0)), V(1, 0, 0), V(0, 1, 0)), R + r * std::cos(v0), u0, u1);
    return Arc(SampleFrame(V(R * std::cos(u0), R * std::sin(u0), 0), V(std::cos(u0), std::sin(u0), 0), V(0, 0, 1)), r, v0,
               v1);
  };
  auto tube = [R](const V& p) {
    const double rho = std::hypot(p.m_dX, p.m_dY);
    return V(p.m_dX - R * p.m_dX / rho, p.m_dY - R * p.m_dY / rho, p.m_dZ);
  };
  auto distance = [tube, r](const V& p) { return std::fabs(std::sqrt(tube(p).SquaredLength()) - r); };
  const double area = 4 * kPi * kPi * R * r;
  // A patch off the interior grid's lines, and one whose sides lie on them
  // (the grid's points then fall on the hole's loop).
  auto patch = [R, r](double u1, double u2, double v1, double v2) {
    return r * (u2 - u1) * (R * (v2 - v1) + r * (std::sin(v2) - std::sin(v1)));
  };
  cases.push_back({"torus less a patch", [torus, iso] { return PatchAndRest(torus, iso, 0.4, 1.1, 0.3, 1.2); },
                   distance, tube, area, patch(0.4, 1.1, 0.3, 1.2), std::sqrt(8.0 * 8.0 * 2 + 2.0 * 2.0)});
  cases.push_back({"torus less a patch on grid lines",
                   [torus, iso] { return PatchAndRest(torus, iso, kPi / 4, kPi / 2, kPi / 8, 3 * kPi / 8); }, distance,
                   tube, area, patch(kPi / 4, kPi / 2, kPi / 8, 3 * kPi / 8), std::sqrt(8.0 * 8.0 * 2 + 2.0 * 2.0)});
  // A sphere less a patch off its poles: the big face holds both poles.
  const double S = 2.0;
  QmgCountedPtr<QmgSurface> sphere;
  EXPECT_EQ(QmgSphere::Create(SampleFrame(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)), S, &sphere), 0u);
  // u round the axis, v the latitude: a v line is a parallel, a u line a
  // meridian.
  IsoCurve meridians = [S](double u0, double v0, double u1, double v1) {
    if (v0 == v1) return Arc(SampleFrame(V(0, 0, S * std::sin(v0)), V(1, 0, 0), V(0, 1, 0)), S * std::cos(v0), u0, u1);
    return Arc(SampleFrame(V(0, 0, 0), V(std::cos(u0), std::sin(u0), 0), V(0, 0, 1)), S, v0, v1);
  };
  auto centred = [](const V& p) { return p; };
  auto onSphere = [S](const V& p) { return std::fabs(std::sqrt(p.SquaredLength()) - S); };
  auto zone = [S](double u1, double u2, double v1, double v2) { return S * S * (u2 - u1) * (std::sin(v2) - std::sin(v1)); };
  cases.push_back({"sphere less a patch", [sphere, meridians] { return PatchAndRest(sphere, meridians, 0.4, 1.1, 0.3, 0.9); },
                   onSphere, centred, 4 * kPi * S * S, zone(0.4, 1.1, 0.3, 0.9), 4.0 * std::sqrt(3.0)});
  cases.push_back({"sphere less a patch on grid lines",
                   [sphere, meridians] { return PatchAndRest(sphere, meridians, kPi / 4, kPi / 2, -kPi / 8, kPi / 8); },
                   onSphere, centred, 4 * kPi * S * S, zone(kPi / 4, kPi / 2, -kPi / 8, kPi / 8), 4.0 * std::sqrt(3.0)});
  return cases;
}

struct Mesh {
  uint32_t status = 0;
  double chord = 0.0;
  uint32_t triangles = 0;
  uint32_t emptyFaces = 0;
  double deviation = 0.0;  // of triangle centres and edge midpoints
  double area = 0.0;
  double patchArea = 0.0;  // of the first face record
  uint32_t facing[2] = {0, 0};  // triangles facing out, in
  uint32_t unpaired = 0;        // directed edges without their opposite
  uint32_t repeated = 0;        // directed edges used twice
  uint32_t degenerate = 0;
  // The face of the rest of the surface alone, by its own point indexes:
  // inner edges not used once each way, and loop edges not used once.
  uint32_t restUnpaired = 0;
  uint32_t restLoopEdges = 0;
};

Mesh MeshBody(QmBrepModel& model, const BodyCase& c, double divisor, double refine = 0.0) {
  Mesh m;
  QmTessellationRequest request;
  request.m_oParameters.m_dDivisor *= divisor;
  if (refine > 0.0) {
    // The refinement meshes to the request's chord height: the absolute one
    // asked for by its flag.
    request.m_oParameters.m_uiFlags |= kQmTessFlagRefinementMesh | kQmTessFlagAbsoluteChord;
    request.m_oParameters.m_dAbsoluteChordHeight = refine;
  }
  model.m_pTessellation = nullptr;
  m.status = model.TessellateBody(request, nullptr);
  m.chord = request.m_oParameters.m_dChordHeight;
  const auto* tess = dynamic_cast<const Qm3DTessData*>(model.GetTessellation());
  const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
  if (tess == nullptr || tess->GetCoordinatesHolder() == nullptr || faces == nullptr) return m;
  const QmTArray<float>& xyz = tess->GetCoordinatesHolder()->m_aValues;
  // Points at the same place (the faces on either side of an edge keep
  // their own pool entries) are one point.
  std::map<std::array<float, 3>, uint32_t> welded;
  auto weld = [&](uint32_t i) {
    return welded.emplace(std::array<float, 3>{xyz[i], xyz[i + 1], xyz[i + 2]}, uint32_t(welded.size())).first->second;
  };
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> directed;
  for (uint32_t f = 0; f < tess->GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    if (tess->CollectFaceTriangles(f, points, normals, nullptr) != 0 || points.GetCount() == 0) {
      ++m.emptyFaces;
      continue;
    }
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
      V p[3];
      for (int i = 0; i < 3; ++i) p[i] = V(xyz[points[k + i]], xyz[points[k + i] + 1], xyz[points[k + i] + 2]);
      const uint32_t t[3] = {weld(points[k]), weld(points[k + 1]), weld(points[k + 2])};
      const V n = (p[1] - p[0]).Cross(p[2] - p[0]);
      if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || n.SquaredLength() == 0.0) ++m.degenerate;
      m.area += 0.5 * std::sqrt(n.SquaredLength());
      if (f == 0) m.patchArea += 0.5 * std::sqrt(n.SquaredLength());
      const V centre = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
      m.deviation = std::max(m.deviation, c.distance(centre));
      ++m.facing[n.Dot(c.outward(centre)) > 0.0 ? 0 : 1];
      for (int i = 0; i < 3; ++i) {
        m.deviation = std::max(m.deviation, c.distance((p[i] + p[(i + 1) % 3]) * 0.5));
        ++directed[{t[i], t[(i + 1) % 3]}];
      }
      ++m.triangles;
    }
  }
  for (const auto& [edge, count] : directed) {
    if (count > 1) ++m.repeated;
    if (directed.count({edge.second, edge.first}) == 0) ++m.unpaired;
  }
  // The rest face (the body's second face): its seams carry the same
  // points on both sides.
  const auto* rest = faces->GetCount() > 1 ? dynamic_cast<const QmSolidFaceTessData*>(faces->GetAt(1)) : nullptr;
  if (rest == nullptr) {
    ++m.restUnpaired;
    return m;
  }
  std::set<std::pair<uint32_t, uint32_t>> loopEdges;
  for (uint32_t l = 0; l < rest->m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = rest->m_aLoops.m_pData[l].Get();
    for (uint32_t j = 0; loop != nullptr && j < loop->GetCount(); ++j) {
      const QmStripe& stripe = loop->GetStripe(j);
      for (uint32_t k = 0; k + 1 < stripe.m_aIndexes.GetCount(); ++k) {
        const auto a = uint32_t(stripe.m_aIndexes[k]), b = uint32_t(stripe.m_aIndexes[k + 1]);
        if (a != b) loopEdges.insert({std::min(a, b), std::max(a, b)});
      }
    }
  }
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> own;
  for (const std::array<uint32_t, 3>& t : CollectFaceTriangleCorners(*rest))
    for (int i = 0; i < 3; ++i) ++own[{t[i], t[(i + 1) % 3]}];
  for (const auto& [edge, count] : own) {
    const bool onLoop = loopEdges.count({std::min(edge.first, edge.second), std::max(edge.first, edge.second)}) != 0;
    const uint32_t back = own.count({edge.second, edge.first}) != 0 ? own.at({edge.second, edge.first}) : 0;
    if (onLoop) {
      if (count + back != 1) ++m.restUnpaired;
    } else if (count != 1 || back != 1) {
      ++m.restUnpaired;
    }
  }
  for (const auto& edge : loopEdges)
    if (own.count(edge) != 0 || own.count({edge.second, edge.first}) != 0) ++m.restLoopEdges;
  m.restLoopEdges = uint32_t(loopEdges.size()) - m.restLoopEdges;  // loop edges the triangles miss
  return m;
}

// The big face's loop goes round neither direction of the surface: the
// face is meshed across its seams (on the sphere down to the pole lines),
// the hole cut out by the loop's direction.
// Meshed on the open plane it covered only the hole's side, or left the
// seams apart. The refinement mesh leaves such a face to the default
// method's mesh, stitched to the refined edges.
TEST(DelaunayHoledClosedFaces, ASurfaceLessAPatchAndThePatchCloseUp) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* name;
    double divisor;  // the default method: the request's divisor times this
    double refined;  // else the refinement mesh to this chord height
  } requests[] = {{"default", 1.0, 0.0}, {"fine", 4.0, 0.0}, {"refined", 1.0, 0.02}, {"finely refined", 1.0, 0.005}};
  for (const BodyCase& c : Cases()) {
    for (const auto& request : requests) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << request.name << " request");
      // A new body each time: the chord height comes from the box of its
      // geometry, not from one a former mesh stored.
      QmCstPtr<QmBrepData> body(c.make());
      ASSERT_TRUE(body);
      QmBrepModel* made = nullptr;
      ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
      QmCstPtr<QmBrepModel> model(made);
      // The big face reaches beyond its hole's edges: the box of the body's
      // geometry is the whole surface's, whatever the patch.
      double box[6];
      ASSERT_EQ(body->ComputeBoundingBox(box, true, nullptr), 0u);
      EXPECT_NEAR(std::hypot(box[3] - box[0], box[4] - box[1], box[5] - box[2]), c.diagonal, 1e-4 * c.diagonal);
      const Mesh m = MeshBody(*model, c, request.divisor, request.refined);
      EXPECT_EQ(m.status, 0u);
      EXPECT_EQ(m.emptyFaces, 0u);
      ASSERT_GT(m.triangles, 0u);
      EXPECT_EQ(m.degenerate, 0u);
      EXPECT_EQ(m.unpaired, 0u) << "edges with a triangle on one side only";
      EXPECT_EQ(m.repeated, 0u) << "edges used twice the same way";
      EXPECT_EQ(m.restUnpaired, 0u) << "the rest face's seams or hole";
      EXPECT_EQ(m.restLoopEdges, 0u) << "hole edges the rest face's triangles miss";
      EXPECT_EQ(m.facing[1], 0u) << m.facing[0] << " triangles face out";
      // The pool keeps floats: their rounding at the torus's size.
      EXPECT_LE(m.deviation, (request.refined > 0.0 ? request.refined : m.chord) + 1e-6 * 8.0);
      EXPECT_NEAR(m.area, c.area, 0.01 * c.area);
      EXPECT_NEAR(m.patchArea, c.patchArea, 0.01 * c.patchArea);
    }
  }
}

}  // namespace
