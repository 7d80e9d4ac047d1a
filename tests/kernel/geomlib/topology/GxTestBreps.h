#pragma once
// Polyhedral B-reps built through the construction operators: planar faces
// whose loops are lists of corner indices, straight edges shared between
// the faces that meet at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"

namespace gxtest {

struct ContextDeleter {
  void operator()(GxContext* context) const { delete context; }
};
using ContextPtr = std::unique_ptr<GxContext, ContextDeleter>;
inline ContextPtr MakeContext() { return ContextPtr(new GxContext(0, 0, 0, 0)); }

struct PolyFace {
  // Outer loop first (counter-clockwise seen from outside), holes after.
  std::vector<std::vector<int>> loops;
};

struct BuiltBrep {
  GxBrep* brep = nullptr;
  GxStatus status = kGxSuccess;
};

// The plane of a face: origin at its first corner, x along its first side,
// y across it; its domain the box of the face's corners.
inline GxPlane* MakeFacePlane(GxContext* context, const std::vector<GxVector3d>& loop, GxExtent2d* box,
                              GxVector3d* frame = nullptr) {
  GxVector3d normal{0, 0, 0};
  for (size_t i = 0; i < loop.size(); ++i) {
    const GxVector3d& a = loop[i];
    const GxVector3d& b = loop[(i + 1) % loop.size()];
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
  }
  normal = (1.0 / normal.Length()) * normal;
  GxVector3d x = loop[1] - loop[0];
  x = (1.0 / x.Length()) * x;
  const GxVector3d y = Cross(normal, x);
  double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
  for (const GxVector3d& p : loop) {
    const double u = Dot(p - loop[0], x), v = Dot(p - loop[0], y);
    u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
  }
  *box = GxExtent2d(u0, v0, u1, v1);
  if (frame != nullptr) frame[0] = loop[0], frame[1] = x, frame[2] = y;
  GxPlane* plane = new (context) GxPlane(loop[0], x, y, 1.0, 1.0, *box);
  EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
  return plane;
}

// Builds the faces; a solid goes into a region of its own, a sheet into
// one shell of the infinite region. Edge ends are located from points.
// With onePlane every face lies on the first face's plane, shared through
// a compound face.
inline BuiltBrep BuildPolyhedron(GxContext* context, const std::vector<GxVector3d>& points,
                                 const std::vector<PolyFace>& faces, bool solid, bool onePlane = false) {
  BuiltBrep built;
  GxBrepMaker maker;
  maker.Init();
  built.brep = maker.MakeBrep(context, 1e-6);
  if (built.brep == nullptr) {
    built.status = kGxOutOfMemory;
    return built;
  }
  auto fail = [&](GxStatus status) {
    built.status = status;
    return built;
  };
  if (solid && maker.MakeRegion(1, built.brep->GetInfiniteRegion()) == nullptr) return fail(kGxOutOfMemory);
  GxShell* outer = nullptr;
  GxShell* inner = nullptr;
  if (GxStatus s = maker.MakeShells(&outer, &inner); s != kGxSuccess) return fail(s);
  std::vector<GxVertex*> vertices(points.size(), nullptr);
  std::map<std::pair<int, int>, GxEdge*> edges;
  GxPlane* shared = nullptr;
  GxVector3d frame[3];
  for (const PolyFace& face : faces) {
    if (maker.MakeFace(1) == nullptr) return fail(kGxOutOfMemory);
    std::vector<GxVector3d> outerLoop;
    for (int index : face.loops[0]) outerLoop.push_back(points[static_cast<size_t>(index)]);
    GxExtent2d box;
    GxPlane* plane = shared != nullptr ? shared : MakeFacePlane(context, outerLoop, &box, frame);
    if (shared != nullptr) {
      // The face's box in the shared plane's parameters.
      double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
      for (const GxVector3d& p : outerLoop) {
        const double u = Dot(p - frame[0], frame[1]), v = Dot(p - frame[0], frame[2]);
        u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
      }
      box = GxExtent2d(u0, v0, u1, v1);
    }
    if (onePlane) shared = plane;
    if (GxStatus s = maker.SetFaceSurface(plane, box); s != kGxSuccess) return fail(s);
    for (const std::vector<int>& loop : face.loops) {
      if (maker.MakeLoop() == nullptr) return fail(kGxOutOfMemory);
      for (size_t i = 0; i < loop.size(); ++i) {
        const int a = loop[i], b = loop[(i + 1) % loop.size()];
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        auto found = edges.find(key);
        if (found != edges.end()) {
          // The edge runs from its smaller corner to its larger one.
          if (maker.MakeEdge(a < b ? 1 : 2, found->second, nullptr, nullptr) == nullptr) return fail(kGxBadArgument);
          continue;
        }
        for (int corner : {a, b}) {
          if (vertices[static_cast<size_t>(corner)] == nullptr)
            vertices[static_cast<size_t>(corner)] = maker.MakeVertex(points[static_cast<size_t>(corner)], 1e-6);
        }
        const int lo = key.first, hi = key.second;
        GxEdge* edge = maker.MakeEdge(a < b ? 1 : 2, nullptr, vertices[static_cast<size_t>(a)],
                                      vertices[static_cast<size_t>(b)]);
        if (edge == nullptr) return fail(kGxOutOfMemory);
        edges[key] = edge;
        GxLine* line = nullptr;
        if (GxStatus s = GxLine::CreateFromPoints(context, 3, points[static_cast<size_t>(lo)],
                                                  points[static_cast<size_t>(hi)], line);
            s != kGxSuccess)
          return fail(s);
        if (GxStatus s = maker.SetEdgeCurve(line, 0); s != kGxSuccess) return fail(s);
        GxEdgeEndSpec start, end;
        start.m_oPoint = points[static_cast<size_t>(lo)];
        end.m_oPoint = points[static_cast<size_t>(hi)];
        if (GxStatus s = maker.SetEdgeInterval(start, end); s != kGxSuccess) return fail(s);
      }
      if (GxStatus s = maker.EndLoop(); s != kGxSuccess) return fail(s);
    }
    if (GxStatus s = maker.EndFace(); s != kGxSuccess) return fail(s);
  }
  if (GxStatus s = maker.EndShell(); s != kGxSuccess) return fail(s);
  if (solid) {
    if (GxStatus s = maker.EndRegion(); s != kGxSuccess) return fail(s);
  }
  built.status = maker.EndBrep();
  return built;
}

// A box [0, dx] x [0, dy] x [0, dz] as a solid: 6 faces, 12 edges, 8 vertices.
inline BuiltBrep BuildBlock(GxContext* context, double dx, double dy, double dz) {
  const std::vector<GxVector3d> p = {{0, 0, 0},  {dx, 0, 0},  {dx, dy, 0},  {0, dy, 0},
                                     {0, 0, dz}, {dx, 0, dz}, {dx, dy, dz}, {0, dy, dz}};
  const std::vector<PolyFace> faces = {{{{0, 3, 2, 1}}}, {{{4, 5, 6, 7}}}, {{{0, 1, 5, 4}}},
                                       {{{1, 2, 6, 5}}}, {{{2, 3, 7, 6}}}, {{{3, 0, 4, 7}}}};
  return BuildPolyhedron(context, p, faces, true);
}

// A square sheet [0, 4]^2 in z = 0 with a square hole [1, 3]^2.
inline BuiltBrep BuildSheetWithHole(GxContext* context) {
  const std::vector<GxVector3d> p = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                     {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  const std::vector<PolyFace> faces = {{{{0, 1, 2, 3}, {4, 7, 6, 5}}}};
  return BuildPolyhedron(context, p, faces, false);
}

// The face of a B-rep built with exactly one face; null otherwise.
inline GxFace* OnlyFace(const BuiltBrep& built) {
  if (built.brep == nullptr || built.brep->GetFaceList() == nullptr) return nullptr;
  GxTA<GxFace*> faces;
  built.brep->GetFaceList()->GetChildrenAs(faces);
  return faces.GetCount() == 1 ? faces[0] : nullptr;
}

// A B-rep of one face without loops on a plane over the box (the plane's
// domain and the face's box); the plane comes back through plane.
inline GxBrep* BuildLooplessPlaneFace(GxContext* context, const GxExtent2d& box, GxFace** face, GxPlane** plane) {
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context, 1e-6);
  EXPECT_NE(brep, nullptr);
  EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  *face = maker.MakeFace(1);
  *plane = new (context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, box);
  EXPECT_EQ((*plane)->BuildBSplineData(), kGxSuccess);
  EXPECT_EQ(maker.SetFaceSurface(*plane, box), kGxSuccess);
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  return brep;
}

// The n-th child of a list, null past its end.
template <typename T>
T* NthChild(const GxOwningTopology* list, uint32_t n) {
  GxTA<T*> children;
  list->GetChildrenAs(children);
  return n < children.GetCount() ? children[n] : nullptr;
}

// The vertex of the B-rep at the point, null when none lies there.
inline GxVertex* VertexAt(const GxBrep& brep, const GxVector3d& p) {
  GxTA<GxVertex*> vertices;
  brep.GetVertexList()->GetChildrenAs(vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i)
    if ((vertices[i]->GetPoint() - p).Length() < 1e-12) return vertices[i];
  return nullptr;
}

// The holed sheet's single face, with lines made for a test deleted after
// it.
class HoledSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = MakeContext();
    sheet_ = BuildSheetWithHole(context_.get());
    ASSERT_EQ(sheet_.status, kGxSuccess);
    face_ = OnlyFace(sheet_);
    ASSERT_NE(face_, nullptr);
  }
  void TearDown() override {
    for (GxLine* line : lines_) delete line;
    delete sheet_.brep;
  }
  // A line from a to b, in 3D or in the sheet's parameter plane (whose
  // (u, v) are the sheet's (x, y)).
  GxLine* Line(const GxVector3d& a, const GxVector3d& b, uint32_t dimension = 3) {
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context_.get(), dimension, a, b, line), kGxSuccess);
    lines_.push_back(line);
    return line;
  }
  ContextPtr context_;
  BuiltBrep sheet_;
  GxFace* face_ = nullptr;
  std::vector<GxLine*> lines_;
};

// The signed area the face's side-1 loops enclose in its parameter plane,
// from the parameter curves of their uses sampled along each use.
inline double ParameterArea(GxFace* face) {
  constexpr int kSamples = 64;
  double area = 0.0;
  GxTA<GxLoopuse*> loopuses;
  face->GetLoopuses(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxEdgeuse*> uses;
    loopuses[l]->GetEdgeuses(uses);
    std::vector<GxVector3d> polygon;
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      for (int s = 0; s < kSamples; ++s) {
        GxVector3d uv;
        EXPECT_EQ(uses[k]->Evaluate(static_cast<double>(s) / kSamples, true, &uv, nullptr), kGxSuccess);
        polygon.push_back(uv);
      }
    }
    for (size_t i = 0; i < polygon.size(); ++i) {
      const GxVector3d& a = polygon[i];
      const GxVector3d& b = polygon[(i + 1) % polygon.size()];
      area += 0.5 * (a.x * b.y - b.x * a.y);
    }
  }
  return area;
}

// A line from a to b, kept in the list for deleting after the test.
inline GxLine* MakeKeptLine(GxContext* context, const GxVector3d& a, const GxVector3d& b,
                            std::vector<GxCurve*>& kept) {
  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(context, 3, a, b, line), kGxSuccess);
  kept.push_back(line);
  return line;
}

}  // namespace gxtest
