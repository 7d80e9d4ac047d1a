// The mesh benchmark's peer: Open CASCADE's incremental mesh at the same
// linear deflection and angle, on the same solids built from the same
// parameters (MeshPeer.h). The deviation is measured with its own surface
// projection on each face's surface. The meshes are read back through
// Open CASCADE's own shape writer (the triangulation section of each
// face), never through the triangulation classes' inline accessors: some
// packagings lack a header those need (compat/ stands in for it so that
// the other headers compile). Built only where Open CASCADE's development
// packages are installed.
#include "../MeshPeer.h"
#include "OcctMesherOfShape.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax2d.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>

namespace meshpeer {
namespace {

// The knot cells of a B-spline face past which the deviation's projection
// searches its grid through a tree.
constexpr int kGridTreeCells = 4096;

TColStd_Array1OfReal Reals(const std::vector<double>& v) {
  TColStd_Array1OfReal a(1, static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a.SetValue(static_cast<int>(i) + 1, v[i]);
  return a;
}

TColStd_Array1OfInteger Integers(const std::vector<uint32_t>& v) {
  TColStd_Array1OfInteger a(1, static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a.SetValue(static_cast<int>(i) + 1, static_cast<int>(v[i]));
  return a;
}

// Distinct knots and multiplicities of a full knot vector.
void Compress(const std::vector<double>& full, std::vector<double>& knots, std::vector<uint32_t>& multiplicities) {
  for (double k : full) {
    if (!knots.empty() && knots.back() == k)
      ++multiplicities.back();
    else {
      knots.push_back(k);
      multiplicities.push_back(1);
    }
  }
}

Handle(Geom_BSplineSurface) MakeSurface(const NurbsFace& f) {
  TColgp_Array2OfPnt poles(1, static_cast<int>(f.uCount), 1, static_cast<int>(f.vCount));
  TColStd_Array2OfReal weights(1, static_cast<int>(f.uCount), 1, static_cast<int>(f.vCount));
  for (uint32_t i = 0; i < f.uCount; ++i)
    for (uint32_t j = 0; j < f.vCount; ++j) {
      const size_t k = i * f.vCount + j;
      poles.SetValue(i + 1, j + 1, gp_Pnt(f.poles[3 * k], f.poles[3 * k + 1], f.poles[3 * k + 2]));
      weights.SetValue(i + 1, j + 1, f.weights.empty() ? 1.0 : f.weights[k]);
    }
  const TColStd_Array1OfReal uk = Reals(f.uKnots), vk = Reals(f.vKnots);
  const TColStd_Array1OfInteger um = Integers(f.uMultiplicities), vm = Integers(f.vMultiplicities);
  if (f.weights.empty()) return new Geom_BSplineSurface(poles, uk, vk, um, vm, f.uDegree, f.vDegree);
  return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, f.uDegree, f.vDegree);
}

NurbsFace PatchFace() {
  NurbsFace f;
  f.uDegree = f.vDegree = kPatchDegree;
  f.uCount = f.vCount = kPatchPoles;
  for (uint32_t i = 0; i < kPatchPoles; ++i)
    for (uint32_t j = 0; j < kPatchPoles; ++j) {
      double p[3];
      PatchPole(i, j, p);
      f.poles.insert(f.poles.end(), p, p + 3);
    }
  Compress(PatchKnots(), f.uKnots, f.uMultiplicities);
  f.vKnots = f.uKnots;
  f.vMultiplicities = f.uMultiplicities;
  return f;
}

TopoDS_Shape TrimmedPatch() {
  Handle(Geom_BSplineSurface) surface = MakeSurface(PatchFace());
  Handle(Geom2d_Circle) trim = new Geom2d_Circle(gp_Ax2d(gp_Pnt2d(kTrimCentreU, kTrimCentreV), gp_Dir2d(1, 0)), kTrimRadius);
  TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(trim, surface);
  BRepLib::BuildCurves3d(edge);
  TopoDS_Wire wire = BRepBuilderAPI_MakeWire(edge);
  BRepBuilderAPI_MakeFace face(surface, wire, true);
  return face.IsDone() ? face.Shape() : TopoDS_Shape();
}

TopoDS_Shape Build(Solid solid, const std::vector<NurbsFace>* faces) {
  switch (solid) {
    case Solid::Sphere: return BRepPrimAPI_MakeSphere(kSphereRadius).Shape();
    case Solid::Torus: return BRepPrimAPI_MakeTorus(kTorusMajor, kTorusMinor).Shape();
    case Solid::Tube: {
      TopoDS_Shape outer = BRepPrimAPI_MakeCylinder(kTubeOuterRadius, kTubeHeight).Shape();
      // The hole's cylinder passes both caps, so that the cut has no
      // coincident faces.
      TopoDS_Shape hole =
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), kTubeInnerRadius, kTubeHeight + 2).Shape();
      BRepAlgoAPI_Cut cut(outer, hole);
      return cut.IsDone() ? cut.Shape() : TopoDS_Shape();
    }
    case Solid::TrimmedPatch: return TrimmedPatch();
    case Solid::NurbsFaces: {
      if (faces == nullptr) return TopoDS_Shape();
      BRep_Builder builder;
      TopoDS_Compound compound;
      builder.MakeCompound(compound);
      for (const NurbsFace& f : *faces) {
        BRepBuilderAPI_MakeFace face(MakeSurface(f), Precision::Confusion());
        if (!face.IsDone()) return TopoDS_Shape();
        builder.Add(compound, face.Shape());
      }
      return compound;
    }
  }
  return TopoDS_Shape();
}

class OcctMesher : public PeerMesher {
 public:
  OcctMesher(TopoDS_Shape shape, double deflection, double angle)
      : m_shape(std::move(shape)), m_deflection(deflection), m_angle(angle) {}

  void Drop() override { BRepTools::Clean(m_shape); }

  uint64_t Mesh() override {
    BRepMesh_IncrementalMesh mesh(m_shape, m_deflection, Standard_False, m_angle, Standard_False);
    return mesh.IsDone() ? 1 : 0;
  }

  PeerMesh Measure() override {
    PeerMesh out;
    for (TopExp_Explorer e(m_shape, TopAbs_FACE); e.More(); e.Next()) {
      const TopoDS_Face& face = TopoDS::Face(e.Current());
      std::vector<gp_Pnt> nodes;
      std::vector<int> triangles;
      if (!ReadTriangulation(face, nodes, triangles)) continue;
      out.triangles += triangles.size() / 3;
      out.largestDeviation = std::max(out.largestDeviation, LargestDeviation(face, nodes, triangles));
    }
    return out;
  }

  double MeasureTriangles(const std::vector<std::vector<double>>& faceCorners) override {
    double largest = 0.0;
    size_t f = 0;
    for (TopExp_Explorer e(m_shape, TopAbs_FACE); e.More(); e.Next(), ++f) {
      if (f >= faceCorners.size()) return -1.0;
      const std::vector<double>& corners = faceCorners[f];
      std::vector<gp_Pnt> nodes;
      std::vector<int> triangles;
      for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        nodes.emplace_back(corners[i], corners[i + 1], corners[i + 2]);
        triangles.push_back(static_cast<int>(triangles.size()));
      }
      largest = std::max(largest, LargestDeviation(TopoDS::Face(e.Current()), nodes, triangles));
    }
    return f == faceCorners.size() ? largest : -1.0;
  }

 private:
  // The largest distance of a triangle centre or edge midpoint to the
  // face's surface: the nearer of Open CASCADE's projection over the
  // surface's bounds and its local search from the mean of the corners'
  // parameters (the projection's sampled start misses the nearest foot of
  // some points on a thin B-spline face, whose distance then stays at a
  // tenth of a millimetre however fine the mesh), a failed projection
  // counting as 0. The corners' parameters are their feet's: nodes of equal
  // coordinates are one node, and each node is found by a local search from
  // a neighbour's foot, projected over the bounds only where it starts a
  // connected part or the search does not find it on the surface. The
  // local search bounds each sample's distance; samples are settled largest
  // bound first and projected over the bounds only while their bound passes
  // the largest distance found: the figure projecting every point gives, at
  // the cost of the sort and of the few samples near it (a projection over
  // the bounds samples the whole surface, so one for each point left a fine
  // mesh of a large B-spline face measuring for hours). Where a node's
  // projection over the bounds ends at a farther foot than its neighbour's
  // start finds, its samples' searches start nearer and the figure is the
  // smaller, truer one.
  static double LargestDeviation(const TopoDS_Face& face, const std::vector<gp_Pnt>& nodes,
                                 const std::vector<int>& triangles) {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    if (Precision::IsInfinite(u0) || Precision::IsInfinite(u1) || Precision::IsInfinite(v0) ||
        Precision::IsInfinite(v1)) {
      // Unbounded directions (the cylinders): the face's range, widened.
      double fu0, fu1, fv0, fv1;
      BRepTools::UVBounds(face, fu0, fu1, fv0, fv1);
      if (Precision::IsInfinite(u0) || Precision::IsInfinite(u1)) u0 = fu0 - 1, u1 = fu1 + 1;
      if (Precision::IsInfinite(v0) || Precision::IsInfinite(v1)) v0 = fv0 - 1, v1 = fv1 + 1;
    }
    // On a B-spline surface of many knot cells (terrain: 309 by 320) the
    // projection's grid holds some hundred thousand points, each point's
    // search walking all of them (40 ms a point): there its tree of the
    // same grid finds the nearest sample (half a millisecond).
    const Handle(Geom_BSplineSurface) bspline = Handle(Geom_BSplineSurface)::DownCast(surface);
    const bool manyCells =
        !bspline.IsNull() && (bspline->NbUKnots() - 1) * (bspline->NbVKnots() - 1) > kGridTreeCells;
    GeomAPI_ProjectPointOnSurf projector;
    projector.Init(surface, u0, u1, v0, v1, manyCells ? Extrema_ExtAlgo_Tree : Extrema_ExtAlgo_Grad);
    const GeomAdaptor_Surface adaptor(surface, u0, u1, v0, v1);
    Extrema_GenLocateExtPS local(adaptor);
    // The distance, and the foot's parameters when one was found.
    auto project = [&](const gp_Pnt& p, double* uv) {
      projector.Perform(p);
      if (projector.NbPoints() == 0) return 0.0;
      if (uv != nullptr) projector.LowerDistanceParameters(uv[0], uv[1]);
      return projector.LowerDistance();
    };
    // The local search's distance (infinite when it finds nothing) and foot.
    auto search = [&](const gp_Pnt& p, const double* start, double* uv) {
      try {
        local.Perform(p, start[0], start[1]);
        if (!local.IsDone()) return HUGE_VAL;
        if (uv != nullptr) local.Point().Parameter(uv[0], uv[1]);
        return std::sqrt(local.SquareDistance());
      } catch (const Standard_Failure&) {
        return HUGE_VAL;
      }
    };
    // The nodes, equal coordinates welded, and each triangle's three.
    std::map<std::array<double, 3>, size_t> weld;
    std::vector<size_t> corner(triangles.size());
    std::vector<gp_Pnt> points;
    for (size_t i = 0; i < triangles.size(); ++i) {
      const gp_Pnt& p = nodes[static_cast<size_t>(triangles[i])];
      const auto [at, added] = weld.emplace(std::array<double, 3>{p.X(), p.Y(), p.Z()}, points.size());
      if (added) points.push_back(p);
      corner[i] = at->second;
    }
    // The triangles around each node.
    std::vector<size_t> first(points.size() + 1, 0), around(corner.size());
    for (size_t c : corner) ++first[c + 1];
    for (size_t n = 0; n < points.size(); ++n) first[n + 1] += first[n];
    std::vector<size_t> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < corner.size(); ++i) around[fill[corner[i]]++] = i / 3;
    // Each node's parameters, from a neighbour's foot outward.
    std::vector<std::array<double, 2>> uv(points.size(), {0.0, 0.0});
    std::vector<char> placed(points.size(), 0);
    std::vector<size_t> queue;
    for (size_t seed = 0; seed < points.size(); ++seed) {
      if (placed[seed]) continue;
      project(points[seed], uv[seed].data());
      placed[seed] = 1;
      queue.assign(1, seed);
      for (size_t q = 0; q < queue.size(); ++q) {
        const size_t n = queue[q];
        for (size_t a = first[n]; a < first[n + 1]; ++a)
          for (int k = 0; k < 3; ++k) {
            const size_t m = corner[3 * around[a] + k];
            if (placed[m]) continue;
            const gp_Pnt& p = points[m];
            const double onSurface =
                1e-6 * std::max({std::fabs(p.X()), std::fabs(p.Y()), std::fabs(p.Z()), Precision::Confusion()});
            if (!(search(p, uv[n].data(), uv[m].data()) <= onSurface)) project(p, uv[m].data());
            placed[m] = 1;
            queue.push_back(m);
          }
      }
    }
    // The samples with their local bounds, largest first.
    struct Sample {
      gp_Pnt point;
      double bound;
    };
    std::vector<Sample> samples;
    samples.reserve(4 * (triangles.size() / 3));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const size_t* c = &corner[i];
      const gp_Pnt centre((points[c[0]].XYZ() + points[c[1]].XYZ() + points[c[2]].XYZ()) / 3.0);
      const double mean[2] = {(uv[c[0]][0] + uv[c[1]][0] + uv[c[2]][0]) / 3.0,
                              (uv[c[0]][1] + uv[c[1]][1] + uv[c[2]][1]) / 3.0};
      samples.push_back({centre, search(centre, mean, nullptr)});
      for (int k = 0; k < 3; ++k) {
        const size_t a = c[k], b = c[(k + 1) % 3];
        const double middle[2] = {0.5 * (uv[a][0] + uv[b][0]), 0.5 * (uv[a][1] + uv[b][1])};
        const gp_Pnt point((points[a].XYZ() + points[b].XYZ()) / 2.0);
        samples.push_back({point, search(point, middle, nullptr)});
      }
    }
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.bound > b.bound; });
    double largest = 0.0;
    for (const Sample& s : samples) {
      if (!(s.bound > largest)) break;
      largest = std::max(largest, std::min(project(s.point, nullptr), s.bound));
    }
    return largest;
  }

  // The face's triangulation from the shape writer's text: after the line
  // "Triangulations 1", the counts of nodes and triangles, whether UV nodes
  // follow, the deflection; the nodes (x y z), the UV nodes (u v) when
  // given, the triangles (three node numbers from 1). Nodes are placed by
  // the face's location; triangle numbers become indexes from 0.
  static bool ReadTriangulation(const TopoDS_Face& face, std::vector<gp_Pnt>& nodes, std::vector<int>& triangles) {
    std::ostringstream written;
    BRepTools::Write(face, written, Standard_True, Standard_False, TopTools_FormatVersion_VERSION_2);
    const std::string text = written.str();
    const size_t at = text.find("\nTriangulations ");
    if (at == std::string::npos) return false;
    std::istringstream in(text.substr(at + 1));
    std::string word;
    int count = 0, nodeCount = 0, triangleCount = 0, hasUV = 0;
    double deflection = 0;
    if (!(in >> word >> count) || count < 1) return false;
    if (!(in >> nodeCount >> triangleCount >> hasUV >> deflection) || nodeCount < 3 || triangleCount < 1) return false;
    const gp_Trsf placement = face.Location().Transformation();
    nodes.resize(static_cast<size_t>(nodeCount));
    for (gp_Pnt& p : nodes) {
      double x, y, z;
      if (!(in >> x >> y >> z)) return false;
      p = gp_Pnt(x, y, z).Transformed(placement);
    }
    for (int i = 0; hasUV != 0 && i < nodeCount; ++i) {
      double u, v;
      if (!(in >> u >> v)) return false;
    }
    triangles.resize(3 * static_cast<size_t>(triangleCount));
    for (int& n : triangles) {
      if (!(in >> n) || n < 1 || n > nodeCount) return false;
      --n;
    }
    return true;
  }

  TopoDS_Shape m_shape;
  double m_deflection;
  double m_angle;
};

}  // namespace

const char* PeerName() { return "Open CASCADE"; }
const char* PeerAbsence() { return ""; }

std::unique_ptr<PeerMesher> MakePeerMesher(Solid solid, const std::vector<NurbsFace>* faces, double deflection,
                                           double angleRadians, std::string& failure) {
  try {
    TopoDS_Shape shape = Build(solid, faces);
    if (shape.IsNull()) {
      failure = "the solid could not be built with Open CASCADE";
      return nullptr;
    }
    return std::make_unique<OcctMesher>(std::move(shape), deflection, angleRadians);
  } catch (const Standard_Failure& e) {
    failure = std::string("Open CASCADE: ") + e.GetMessageString();
    return nullptr;
  }
}

std::unique_ptr<PeerMesher> MakePeerMesherOfFile(const std::string& path, double deflection, double angleRadians,
                                                 std::string& failure) {
  try {
    TopoDS_Shape shape;
    BRep_Builder builder;
    if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull()) {
      failure = "Open CASCADE cannot read " + path;
      return nullptr;
    }
    return std::make_unique<OcctMesher>(std::move(shape), deflection, angleRadians);
  } catch (const Standard_Failure& e) {
    failure = std::string("Open CASCADE: ") + e.GetMessageString();
    return nullptr;
  }
}

std::unique_ptr<PeerMesher> MakePeerMesherOfShape(const TopoDS_Shape& shape, double deflection, double angleRadians,
                                                  std::string& failure) {
  try {
    TopoDS_Shape copy = BRepBuilderAPI_Copy(shape, Standard_True).Shape();
    if (copy.IsNull()) {
      failure = "Open CASCADE cannot copy the shape";
      return nullptr;
    }
    return std::make_unique<OcctMesher>(std::move(copy), deflection, angleRadians);
  } catch (const Standard_Failure& e) {
    failure = std::string("Open CASCADE: ") + e.GetMessageString();
    return nullptr;
  }
}

}  // namespace meshpeer
