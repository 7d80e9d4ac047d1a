// The bodies of HLR_bench.cpp through Open CASCADE's polyhedral hidden-line
// removal in the same run, on our mesh: the cube, cylinder and sphere made
// by BRepPrimAPI_MakeBox / MakeCylinder / MakeSphere and the real parts as
// BRepTools reads them, each read into the plain form, built into the
// kernel's B-rep and meshed by our mesher (HLR_bench.cpp); a copy of the
// shape then takes that mesh: every face a triangulation of our points
// with their surface parameters, every tessellated wire a polygon on it,
// so HLRBRep_PolyAlgo meshes nothing and computes on the triangles ours
// computes on. Every call runs HLRBRep_PolyAlgo with a projector along the
// same view and extracts with HLRBRep_PolyHLRToShape the visible and
// hidden lines of every kind (sharp edges, outlines, smooth edges, seams),
// as our side hands out all of them. Before the run both sides' triangle
// counts and lengths are printed and compared; after the run, both times
// per call and the ratio of our calls per second to theirs (above 1: we
// are faster).
//
// The triangulations are made by Open CASCADE's own reader of its text
// form (Poly::ReadTriangulation) and counted through its writer, never
// through the triangulation's inline code, so the benchmark compiles with
// the stand-in for the header some packagings leave out
// (tessellation/occt/compat). Built only where Open CASCADE's development
// packages are installed.
#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <Poly.hxx>
#include <Precision.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../OcctComparison.h"
#include "../../realparts/occt/OcctPartReader.h"
#include "../HLRData.h"

using namespace hlrbench;

bool AddOurRow(const std::string& name, const realparts::Part& part, double deflection,
               std::vector<Lengths>& lengths, SharedMesh& mesh, std::string& why);

namespace {

TopoDS_Shape SampleShape(Body body) {
  switch (body) {
    case Body::Cube: return BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
    case Body::Cylinder: return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    case Body::Sphere: return BRepPrimAPI_MakeSphere(1.0).Shape();
  }
  return TopoDS_Shape();
}

// The segments in the picture of the shapes' edges (a line as one, other
// curves as 32 chords), each edge an owner; the largest coordinate.
void SegmentsOf(std::initializer_list<TopoDS_Shape> shapes, std::vector<std::array<double, 4>>& segments,
                std::vector<size_t>& owners, double& largest) {
  size_t owner = 0;
  for (const TopoDS_Shape& shape : shapes) {
    if (shape.IsNull()) continue;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next(), ++owner) {
      const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
      const int chords = curve.GetType() == GeomAbs_Line ? 1 : 32;
      const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
      gp_Pnt previous = curve.Value(t0);
      for (int k = 1; k <= chords; ++k) {
        const gp_Pnt next = curve.Value(t0 + (t1 - t0) * k / chords);
        segments.push_back({previous.X(), previous.Y(), next.X(), next.Y()});
        owners.push_back(owner);
        largest = std::fmax(largest, std::fmax(std::fabs(next.X()), std::fabs(next.Y())));
        previous = next;
      }
    }
  }
}

double LengthOf(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0.0;
  GProp_GProps properties;
  BRepGProp::LinearProperties(shape, properties);
  return properties.Mass();
}

Lengths Picture(const TopoDS_Shape& shape, bool measure, const ViewDirection& view = kTimedView, double chord = 0.0) {
  Handle(HLRBRep_PolyAlgo) algorithm = new HLRBRep_PolyAlgo();
  algorithm->Load(shape);
  const gp_Ax2 frame(gp_Pnt(0, 0, 0), gp_Dir(view.toViewer[0], view.toViewer[1], view.toViewer[2]),
                     gp_Dir(view.right[0], view.right[1], view.right[2]));
  algorithm->Projector(HLRAlgo_Projector(frame));
  algorithm->Update();
  HLRBRep_PolyHLRToShape lines;
  lines.Update(algorithm);
  Lengths out;
  out.ok = true;
  if (!measure) {
    // All the lines our side hands out: visible and hidden, of every kind.
    TopoDS_Shape compounds[8] = {lines.VCompound(),        lines.OutLineVCompound(), lines.Rg1LineVCompound(),
                                 lines.RgNLineVCompound(), lines.HCompound(),        lines.OutLineHCompound(),
                                 lines.Rg1LineHCompound(), lines.RgNLineHCompound()};
    benchmark::DoNotOptimize(compounds);
    return out;
  }
  // Sharp edges, smooth edges and seams (edges of one face); outlines.
  out.edgesVisible =
      LengthOf(lines.VCompound()) + LengthOf(lines.Rg1LineVCompound()) + LengthOf(lines.RgNLineVCompound());
  out.edgesHidden =
      LengthOf(lines.HCompound()) + LengthOf(lines.Rg1LineHCompound()) + LengthOf(lines.RgNLineHCompound());
  std::vector<std::array<double, 4>> segments;
  std::vector<size_t> owners;
  double largest = 0.0;
  SegmentsOf({lines.VCompound(), lines.Rg1LineVCompound(), lines.RgNLineVCompound()}, segments, owners, largest);
  out.edgesVisibleTwice = DoubledLength(segments, owners, 1e-6 * largest);
  if (chord > 0.0) out.edgesVisibleTwiceWithinChord = DoubledLength(segments, owners, chord);
  const double outlinesVisible = LengthOf(lines.OutLineVCompound()), outlinesHidden = LengthOf(lines.OutLineHCompound());
  out.silhouettes = outlinesVisible + outlinesHidden;
  out.visible = out.edgesVisible + outlinesVisible;
  out.hidden = out.edgesHidden + outlinesHidden;
  return out;
}

// The exact length in the picture of the shape's silhouettes seen from the
// view, found on its faces' surfaces: the line where the surface normal is
// square to the view, traced cell by cell over a fine grid of each face's
// parameter range (the normal's component along the view, linear in each
// cell's sides), kept where it lies inside the face. On the face's
// boundary (a seam or an edge on the outline) the edge draws the line; a
// face seen edge-on all over has none.
double ExactSilhouettes(const TopoDS_Shape& shape, const ViewDirection& view) {
  gp_Vec w(view.toViewer[0], view.toViewer[1], view.toViewer[2]);
  w.Normalize();
  constexpr int kCells = 192;
  double total = 0.0;
  std::vector<double> f((kCells + 1) * (kCells + 1));
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face& face = TopoDS::Face(e.Current());
    const BRepAdaptor_Surface surface(face);
    if (surface.GetType() == GeomAbs_Plane) continue;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    const double du = (u1 - u0) / kCells, dv = (v1 - v0) / kCells;
    double largest = 0.0;
    for (int i = 0; i <= kCells; ++i)
      for (int j = 0; j <= kCells; ++j) {
        double u = u0 + i * du, v = v0 + j * dv;
        gp_Pnt p;
        gp_Vec su, sv;
        surface.D1(u, v, p, su, sv);
        gp_Vec normal = su ^ sv;
        // At a pole or an apex the normal is taken a little inside: there
        // one derivative vanishes but for rounding, and the cross product
        // of the other with that rounding points anywhere (a sphere's pole
        // row crossed the outline in every cell next to it).
        const double a = su.Magnitude(), b = sv.Magnitude();
        if (a <= 1e-9 * b || b <= 1e-9 * a || normal.Magnitude() <= 1e-12 * (a * b + 1e-300)) {
          u += (i == kCells ? -1e-4 : 1e-4) * du;
          v += (j == kCells ? -1e-4 : 1e-4) * dv;
          surface.D1(u, v, p, su, sv);
          normal = su ^ sv;
        }
        const double m = normal.Magnitude();
        const double value = m > 0.0 ? normal.Dot(w) / m : 0.0;
        f[i * (kCells + 1) + j] = value;
        largest = std::fmax(largest, std::fabs(value));
      }
    if (largest < 1e-6) continue;
    BRepTopAdaptor_FClass2d inside(face, 1e-6 * std::fmax(u1 - u0, v1 - v0));
    auto at = [&](int i, int j) { return f[i * (kCells + 1) + j]; };
    for (int i = 0; i < kCells; ++i)
      for (int j = 0; j < kCells; ++j) {
        const int corner[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        gp_Pnt2d crossing[4];
        int count = 0;
        for (int k = 0; k < 4; ++k) {
          const int* a = corner[k];
          const int* b = corner[(k + 1) % 4];
          const double fa = at(a[0], a[1]), fb = at(b[0], b[1]);
          if ((fa >= 0.0) == (fb >= 0.0)) continue;
          const double t = fa / (fa - fb);
          crossing[count++] = gp_Pnt2d(u0 + (a[0] + t * (b[0] - a[0])) * du, v0 + (a[1] + t * (b[1] - a[1])) * dv);
        }
        for (int k = 0; k + 1 < count; k += 2) {
          const gp_Pnt2d mid((crossing[k].X() + crossing[k + 1].X()) / 2, (crossing[k].Y() + crossing[k + 1].Y()) / 2);
          if (inside.Perform(mid) != TopAbs_IN) continue;
          const gp_Vec d(surface.Value(crossing[k].X(), crossing[k].Y()),
                         surface.Value(crossing[k + 1].X(), crossing[k + 1].Y()));
          total += (d - w * d.Dot(w)).Magnitude();
        }
      }
  }
  return total;
}

// The triangle count of the face's triangulation, read from Open CASCADE's
// own text of it; -1 without one.
long TriangleCountOf(const TopoDS_Face& face) {
  TopLoc_Location location;
  const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(face, location);
  if (triangulation.IsNull()) return -1;
  std::ostringstream text;
  Poly::Write(triangulation, text, Standard_True);
  std::istringstream in(text.str());
  std::string word;
  long nodes = -1, triangles = -1;
  in >> word >> nodes >> triangles;
  return word == "Poly_Triangulation" && in ? triangles : -1;
}

// Gives the face of the plain form's face our mesh of it: the
// triangulation of our points (in the face's own frame) with their surface
// parameters, triangles turned the way the surface's normal points, and
// each wire a polygon on it, with the edge's parameters at its points.
class FaceMeshGiver {
 public:
  // borrowed: per edge, the wire of another face whose points the
  // edge's polygon on this face takes.
  FaceMeshGiver(const TopoDS_Face& face, const SharedMesh& mesh, const SharedMesh::Face& ours,
                const std::map<int, const SharedMesh::Wire*>& borrowed)
      : m_face(face),
        m_forward(TopoDS::Face(face.Oriented(TopAbs_FORWARD))),
        m_mesh(mesh),
        m_ours(ours),
        m_borrowed(borrowed) {}

  bool Give(const std::vector<TopoDS_Edge>& edges, double deflection, std::string& why) {
    m_tolerance = deflection;
    m_surface = BRep_Tool::Surface(m_forward);
    if (m_surface.IsNull()) {
      why = "a face without surface";
      return false;
    }
    BRepTools::UVBounds(m_forward, m_u0, m_u1, m_v0, m_v1);
    const double du = 1e-6 * std::max(1.0, m_u1 - m_u0), dv = 1e-6 * std::max(1.0, m_v1 - m_v0);
    m_projector.Init(m_surface, m_u0 - du, m_u1 + du, m_v0 - dv, m_v1 + dv);
    if (!Triangles(why) || !Wires(edges, why)) return false;
    std::ostringstream text;
    text.precision(17);
    text << "Poly_Triangulation\n" << m_nodes.size() << ' ' << m_triangles.size() << " 1\n" << deflection << '\n';
    const gp_Trsf toFace = m_face.Location().Transformation().Inverted();
    for (const Node& n : m_nodes) {
      const std::array<double, 3>& p = m_mesh.points[n.point];
      const gp_Pnt local = gp_Pnt(p[0], p[1], p[2]).Transformed(toFace);
      text << local.X() << ' ' << local.Y() << ' ' << local.Z() << '\n';
    }
    for (const Node& n : m_nodes) text << n.u << ' ' << n.v << '\n';
    for (const auto& t : m_triangles) text << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
    std::istringstream in(text.str());
    const Handle(Poly_Triangulation) triangulation = Poly::ReadTriangulation(in);
    if (triangulation.IsNull()) {
      why = "Open CASCADE refused a face's triangulation";
      return false;
    }
    BRep_Builder builder;
    builder.UpdateFace(m_face, triangulation);
    const TopLoc_Location location = m_face.Location();
    for (const auto& [edge, polygons] : m_polygons) {
      if (!polygons[0].IsNull() && !polygons[1].IsNull())
        builder.UpdateEdge(edges[edge], polygons[0], polygons[1], triangulation, location);
      else
        builder.UpdateEdge(edges[edge], polygons[0].IsNull() ? polygons[1] : polygons[0], triangulation, location);
    }
    return true;
  }

 private:
  struct Node {
    uint32_t point;
    double u, v;
  };

  // The surface parameters of our point (projected once).
  bool Parameters(uint32_t point, gp_Pnt2d& uv) {
    if (auto found = m_uv.find(point); found != m_uv.end()) {
      uv = found->second;
      return true;
    }
    const std::array<double, 3>& p = m_mesh.points[point];
    const gp_Pnt at(p[0], p[1], p[2]);
    double u = 0, v = 0, distance = std::numeric_limits<double>::infinity();
    auto take = [&](GeomAPI_ProjectPointOnSurf& projector) {
      if (!projector.IsDone()) return;
      for (int i = 1; i <= projector.NbPoints(); ++i)
        if (projector.Distance(i) < distance) {
          distance = projector.Distance(i);
          projector.Parameters(i, u, v);
        }
    };
    m_projector.Perform(at);
    take(m_projector);
    // Off the face's bounds (a boundary point a little beyond them), or
    // where the bounded search missed the foot: on the whole surface.
    if (!(distance <= m_tolerance)) {
      GeomAPI_ProjectPointOnSurf whole(at, m_surface);
      take(whole);
    }
    if (!(distance <= m_tolerance)) return false;
    uv.SetCoord(u, v);
    m_uv.emplace(point, uv);
    return true;
  }

  // Whether the surface's u (or v) direction vanishes at the parameters:
  // there (a pole, an apex) that parameter says nothing.
  void Singular(const gp_Pnt2d& uv, bool& inU, bool& inV) const {
    gp_Pnt p;
    gp_Vec su, sv;
    m_surface->D1(uv.X(), uv.Y(), p, su, sv);
    const double scale = su.Magnitude() + sv.Magnitude();
    inU = su.Magnitude() <= 1e-7 * scale;
    inV = sv.Magnitude() <= 1e-7 * scale;
  }

  int NodeOf(uint32_t point, double u, double v) {
    auto [it, added] = m_nodeOf.emplace(std::make_tuple(point, u, v), static_cast<int>(m_nodes.size()));
    if (added) {
      m_nodes.push_back({point, u, v});
      m_nodesOfPoint.emplace(point, it->second);
    }
    return it->second;
  }

  // A periodic parameter moved by periods nearest to the reference.
  static double Nearest(double t, double reference, bool periodic, double period) {
    if (!periodic || !(period > 0)) return t;
    return t + period * std::round((reference - t) / period);
  }

  bool Triangles(std::string& why) {
    // A closed surface that is not periodic (a B-spline whose ends meet)
    // has its seam at its bounds: a point on it goes to either end.
    double su0 = 0, su1 = 0, sv0 = 0, sv1 = 0;
    m_surface->Bounds(su0, su1, sv0, sv1);
    const bool uPeriodic = m_surface->IsUPeriodic() || m_surface->IsUClosed();
    const bool vPeriodic = m_surface->IsVPeriodic() || m_surface->IsVClosed();
    const double uPeriod = m_surface->IsUPeriodic() ? m_surface->UPeriod() : uPeriodic ? su1 - su0 : 0.0;
    const double vPeriod = m_surface->IsVPeriodic() ? m_surface->VPeriod() : vPeriodic ? sv1 - sv0 : 0.0;
    double turn = 0.0;  // the triangles' normals along the surface's
    for (const auto& t : m_ours.triangles) {
      gp_Pnt2d uv[3];
      bool inU[3], inV[3];
      for (int k = 0; k < 3; ++k) {
        if (!Parameters(t[k], uv[k])) {
          why = "a point of our mesh does not project onto its face";
          return false;
        }
        Singular(uv[k], inU[k], inV[k]);
      }
      // Each parameter taken on the side of the seam where the vertex
      // farthest from the face's bounds lies; where it says nothing, the
      // mean of the others'.
      auto unwrap = [&](auto get, auto set, const bool* singular, bool periodic, double period, double lo, double hi) {
        int reference = -1;
        double margin = -1.0;
        for (int k = 0; k < 3; ++k) {
          if (singular[k]) continue;
          const double m = std::min(std::fabs(get(uv[k]) - lo), std::fabs(hi - get(uv[k])));
          if (m > margin) {
            margin = m;
            reference = k;
          }
        }
        if (reference < 0) return;
        double sum = 0.0;
        int count = 0;
        for (int k = 0; k < 3; ++k)
          if (!singular[k]) {
            set(uv[k], Nearest(get(uv[k]), get(uv[reference]), periodic, period));
            sum += get(uv[k]);
            ++count;
          }
        for (int k = 0; k < 3; ++k)
          if (singular[k]) set(uv[k], sum / count);
      };
      unwrap([](const gp_Pnt2d& p) { return p.X(); }, [](gp_Pnt2d& p, double x) { p.SetX(x); }, inU, uPeriodic,
             uPeriod, m_u0, m_u1);
      unwrap([](const gp_Pnt2d& p) { return p.Y(); }, [](gp_Pnt2d& p, double y) { p.SetY(y); }, inV, vPeriodic,
             vPeriod, m_v0, m_v1);
      std::array<int, 3> nodes{};
      for (int k = 0; k < 3; ++k) nodes[k] = NodeOf(t[k], uv[k].X(), uv[k].Y());
      m_triangles.push_back(nodes);
      const auto& a = m_mesh.points[t[0]];
      const auto& b = m_mesh.points[t[1]];
      const auto& c = m_mesh.points[t[2]];
      const gp_Vec normal = gp_Vec(b[0] - a[0], b[1] - a[1], b[2] - a[2]) ^ gp_Vec(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
      gp_Pnt p;
      gp_Vec su, sv;
      m_surface->D1((uv[0].X() + uv[1].X() + uv[2].X()) / 3, (uv[0].Y() + uv[1].Y() + uv[2].Y()) / 3, p, su, sv);
      turn += normal.Dot(su ^ sv);
    }
    if (turn < 0.0)
      for (auto& t : m_triangles) std::swap(t[1], t[2]);
    return true;
  }

  bool Wires(const std::vector<TopoDS_Edge>& edges, std::string& why) {
    for (const SharedMesh::Wire& wire : m_ours.wires) {
      if (wire.points.size() < 2) continue;
      const auto borrowed = m_borrowed.find(wire.edge);
      const SharedMesh::Wire& source = borrowed != m_borrowed.end() ? *borrowed->second : wire;
      if (wire.edge < 0 || static_cast<size_t>(wire.edge) >= edges.size()) {
        why = "a wire of our mesh names no edge of the shape";
        return false;
      }
      const TopoDS_Edge& edge = edges[wire.edge];
      double f = 0, l = 0;
      const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
      const TopoDS_Edge used = TopoDS::Edge(edge.Oriented(wire.withEdge ? TopAbs_FORWARD : TopAbs_REVERSED));
      double pf = 0, pl = 0;
      const Handle(Geom2d_Curve) onFace = BRep_Tool::CurveOnSurface(used, m_forward, pf, pl);
      if (curve.IsNull() || onFace.IsNull()) {
        why = "an edge of a wire has no curve or no parameter curve on the face";
        return false;
      }
      // The wire's points in the edge's sense, with the edge's parameters.
      std::vector<uint32_t> points = source.points;
      const gp_Pnt first = BRep_Tool::Pnt(TopExp::FirstVertex(edge)), last = BRep_Tool::Pnt(TopExp::LastVertex(edge));
      auto at = [&](uint32_t point) {
        const std::array<double, 3>& p = m_mesh.points[point];
        return gp_Pnt(p[0], p[1], p[2]);
      };
      const bool closed = first.Distance(last) <= Precision::Confusion();
      bool reversed = !source.withEdge;
      if (!closed)
        reversed = at(points.front()).Distance(first) + at(points.back()).Distance(last) >
                   at(points.front()).Distance(last) + at(points.back()).Distance(first);
      if (reversed) std::reverse(points.begin(), points.end());
      const size_t n = points.size();
      TColStd_Array1OfInteger nodes(1, static_cast<int>(n));
      TColStd_Array1OfReal parameters(1, static_cast<int>(n));
      GeomAPI_ProjectPointOnCurve projector;
      projector.Init(curve, f, l);
      for (size_t i = 0; i < n; ++i) {
        double t = i == 0 ? f : l;
        if (i != 0 && i + 1 != n) {
          projector.Perform(at(points[i]));
          if (projector.NbPoints() == 0) {
            why = "a point of our wire does not project onto its edge";
            return false;
          }
          t = projector.LowerDistanceParameter();
        }
        parameters.SetValue(static_cast<int>(i) + 1, t);
        // The node of the point on this side of a seam: nearest to the
        // parameter curve's point.
        const gp_Pnt2d expected = onFace->Value(t);
        int best = -1;
        double nearest = std::numeric_limits<double>::infinity();
        for (auto [it, end] = m_nodesOfPoint.equal_range(points[i]); it != end; ++it) {
          const Node& node = m_nodes[it->second];
          const double d = std::hypot(node.u - expected.X(), node.v - expected.Y());
          if (d < nearest) {
            nearest = d;
            best = it->second;
          }
        }
        // A borrowed point this face's triangles do not have: a node of
        // its own, where the parameter curve has it.
        if (best < 0 && &source != &wire) best = NodeOf(points[i], expected.X(), expected.Y());
        if (best < 0) {
          why = "a point of our wire is on no triangle of its face";
          return false;
        }
        nodes.SetValue(static_cast<int>(i) + 1, best + 1);
      }
      Handle(Poly_PolygonOnTriangulation) polygon = new Poly_PolygonOnTriangulation(nodes, parameters);
      m_polygons[wire.edge][wire.withEdge ? 0 : 1] = polygon;
    }
    return true;
  }

  const TopoDS_Face m_face, m_forward;
  const SharedMesh& m_mesh;
  const SharedMesh::Face& m_ours;
  const std::map<int, const SharedMesh::Wire*>& m_borrowed;
  Handle(Geom_Surface) m_surface;
  double m_u0 = 0, m_u1 = 0, m_v0 = 0, m_v1 = 0;
  double m_tolerance = 0;  // how far off its surface our point may lie
  GeomAPI_ProjectPointOnSurf m_projector;
  std::map<uint32_t, gp_Pnt2d> m_uv;
  std::map<std::tuple<uint32_t, double, double>, int> m_nodeOf;
  std::multimap<uint32_t, int> m_nodesOfPoint;
  std::vector<Node> m_nodes;
  std::vector<std::array<int, 3>> m_triangles;
  // Per edge: the polygon of its forward use, of its reversed use (both on
  // a seam).
  std::map<int, std::array<Handle(Poly_PolygonOnTriangulation), 2>> m_polygons;
};

// A copy of the shape carrying our mesh; a null shape with the reason when
// the mesh does not fit it. triangles: the copy's triangle count;
// differing: the edges whose wires differ between their faces.
TopoDS_Shape WithOurMesh(const TopoDS_Shape& shape, const SharedMesh& mesh, double deflection, long& triangles,
                         long& differing, std::string& why) {
  triangles = 0;
  const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape, Standard_True, Standard_False).Shape();
  std::vector<TopoDS_Face> faces;
  std::vector<TopoDS_Edge> edges;
  realparts::PartFacesAndEdges(copy, faces, edges);
  if (faces.size() != mesh.faces.size()) {
    why = "the copy has another face count than our mesh";
    return TopoDS_Shape();
  }
  // Open CASCADE walks an edge's polygons on its two faces node by node:
  // where our wires of one edge differ between its faces (a point more on
  // one side, which the other face's triangles do not have), the second
  // face's polygon takes the first face's points, those it lacks as nodes
  // on no triangle.
  std::map<int, std::pair<size_t, const SharedMesh::Wire*>> firstUse;  // edge -> face, wire
  std::vector<std::map<int, const SharedMesh::Wire*>> borrowed(faces.size());
  differing = 0;
  for (size_t f = 0; f < mesh.faces.size(); ++f)
    for (const SharedMesh::Wire& wire : mesh.faces[f].wires) {
      if (wire.points.size() < 2) continue;
      const auto [use, first] = firstUse.emplace(wire.edge, std::make_pair(f, &wire));
      if (!first && use->second.first != f && use->second.second->points.size() != wire.points.size()) {
        borrowed[f].emplace(wire.edge, use->second.second);
        ++differing;
      }
    }
  for (size_t f = 0; f < faces.size(); ++f) {
    FaceMeshGiver giver(faces[f], mesh, mesh.faces[f], borrowed[f]);
    if (!giver.Give(edges, deflection, why)) return TopoDS_Shape();
  }
  for (const TopoDS_Face& face : faces) {
    const long count = TriangleCountOf(face);
    if (count < 0) {
      why = "a face of the copy has no triangulation";
      return TopoDS_Shape();
    }
    triangles += count;
  }
  return copy;
}

void CheckAgreement(occtbench::Agreement& agreement) {
  struct Row {
    std::string name;
    TopoDS_Shape shape;
    double deflection;
  };
  std::vector<Row> rows;
  for (Body body : kBodies) {
    std::string name = BodyName(body);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    rows.push_back({name, SampleShape(body), kDeflection});
  }
  for (const char* name : kPartNames) {
    const TopoDS_Shape* read = realparts::PartShape(name);
    if (read == nullptr) {
      std::printf("  %-13s left out: not found in %s (occt-misc is not installed?)\n", name, realparts::kPartFolder);
      continue;
    }
    rows.push_back({name, *read, 0.0});
  }
  // Each body: read into the plain form, built and meshed on our side, its
  // lengths and its row; the mesh given to a copy of the shape, whose
  // lengths are compared; a body that cannot be read is named and left
  // out, a failure on either side fails the program.
  for (Row& row : rows) {
    const char* name = row.name.c_str();
    realparts::Part part;
    std::string why;
    if (!realparts::ReadShape(row.shape, row.name, part, why)) {
      std::printf("  %-13s left out: %s\n", name, why.c_str());
      continue;
    }
    if (row.deflection == 0.0) row.deflection = kPartDeflectionOfDiagonal * realparts::PartDiagonal(part);
    char label[128];
    std::vector<Lengths> ours;
    SharedMesh mesh;
    if (!AddOurRow(row.name, part, row.deflection, ours, mesh, why)) {
      std::printf("  %-13s %s\n", name, why.c_str());
      std::snprintf(label, sizeof label, "%s: our side failed", name);
      agreement.CheckNone(label, 1);
      continue;
    }
    long triangles = 0, differing = 0;
    const TopoDS_Shape shape = WithOurMesh(row.shape, mesh, row.deflection, triangles, differing, why);
    if (shape.IsNull()) {
      std::printf("  %-13s %s\n", name, why.c_str());
      std::snprintf(label, sizeof label, "%s: our mesh given to Open CASCADE", name);
      agreement.CheckNone(label, 1);
      continue;
    }
    std::snprintf(label, sizeof label, "%s: triangles", name);
    agreement.CheckCount(label, static_cast<long>(mesh.TriangleCount()), triangles);
    if (differing != 0)
      std::printf("  %-13s %ld edge(s) whose wires differ between their faces, the first face's points taken\n", name,
                  differing);
    for (size_t v = 0; v < kViewCount; ++v) {
      const Lengths& our = ours[v];
      const Lengths theirs = Picture(shape, true, kViews[v], row.deflection);
      char view[48];
      std::snprintf(view, sizeof view, "%.32s %.8s", name, kViews[v].name);
      std::printf(
          "  %-21s visible ours %.6f, Open CASCADE %.6f (%+.2f%%); hidden ours %.6f, Open CASCADE %.6f (%+.2f%%); "
          "silhouettes ours %.6f, Open CASCADE %.6f\n",
          view, our.visible, theirs.visible, 100.0 * (our.visible - theirs.visible) / std::fmax(theirs.visible, 1e-9),
          our.hidden, theirs.hidden, 100.0 * (our.hidden - theirs.hidden) / std::fmax(theirs.hidden, 1e-9),
          our.silhouettes, theirs.silhouettes);
      const double picture = theirs.visible + theirs.hidden;
      // Where the two differ and Open CASCADE draws visible edges twice
      // (an edge lying over another in the picture), its edges drawn once
      // instead: each copy past the first is hidden.
      double visibleEdges = theirs.edgesVisible, hiddenEdges = theirs.edgesHidden;
      const char* drawnOnce = "";
      if ((std::fabs(our.edgesVisible - visibleEdges) > kEdgeAgreement * picture ||
           std::fabs(our.edgesHidden - hiddenEdges) > kEdgeAgreement * picture) &&
          theirs.edgesVisibleTwice > 0.0) {
        std::printf("  %-21s visible edges drawn twice: Open CASCADE %.6f, ours %.6f\n", view, theirs.edgesVisibleTwice,
                    our.edgesVisibleTwice);
        visibleEdges -= theirs.edgesVisibleTwice;
        hiddenEdges += theirs.edgesVisibleTwice;
        drawnOnce = " (drawn once)";
      }
      // Where they still differ, Open CASCADE's edges drawn once within the
      // chord height: an edge lying under the rim of a face in front with
      // other mesh points is one line of the exact picture, which Open
      // CASCADE draws where its chords pass out of the face's triangles.
      // Ours follow the exact picture and are compared as drawn (two lines
      // of ours that near are two lines of it).
      const double ourVisibleEdges = our.edgesVisible, ourHiddenEdges = our.edgesHidden;
      if ((std::fabs(ourVisibleEdges - visibleEdges) > kEdgeAgreement * picture ||
           std::fabs(ourHiddenEdges - hiddenEdges) > kEdgeAgreement * picture) &&
          theirs.edgesVisibleTwiceWithinChord > theirs.edgesVisibleTwice) {
        std::printf("  %-21s visible edges drawn twice within the chord height: Open CASCADE %.6f (%.3g of the "
                    "picture, counted once), ours %.6f (counted as drawn)\n",
                    view, theirs.edgesVisibleTwiceWithinChord, theirs.edgesVisibleTwiceWithinChord / picture,
                    our.edgesVisibleTwiceWithinChord);
        visibleEdges = theirs.edgesVisible - theirs.edgesVisibleTwiceWithinChord;
        hiddenEdges = theirs.edgesHidden + theirs.edgesVisibleTwiceWithinChord;
        drawnOnce = " (theirs once within the chord)";
      }
      std::snprintf(label, sizeof label, "%s: visible edges, difference / picture%s", view, drawnOnce);
      agreement.Check(label, std::fabs(ourVisibleEdges - visibleEdges) / picture, kEdgeAgreement);
      std::snprintf(label, sizeof label, "%s: hidden edges, difference / picture%s", view, drawnOnce);
      agreement.Check(label, std::fabs(ourHiddenEdges - hiddenEdges) / picture, kEdgeAgreement);
      // Where the two differ, the exact silhouettes from the surfaces; where
      // Open CASCADE's are off them, ours are held to them instead.
      double reference = theirs.silhouettes;
      std::snprintf(label, sizeof label, "%s: silhouettes, relative difference", view);
      if (std::fabs(our.silhouettes - theirs.silhouettes) > kSilhouetteAgreement * std::fmax(theirs.silhouettes, 1e-9)) {
        const double exact = ExactSilhouettes(row.shape, kViews[v]);
        std::printf("  %-21s exact silhouettes %.6f: Open CASCADE's %+.2f%% off them, ours %+.2f%%\n", view, exact,
                    100.0 * (theirs.silhouettes - exact) / std::fmax(exact, 1e-9),
                    100.0 * (our.silhouettes - exact) / std::fmax(exact, 1e-9));
        if (std::fabs(theirs.silhouettes - exact) > kSilhouetteAgreement * std::fmax(exact, 1e-9)) {
          reference = exact;
          std::snprintf(label, sizeof label, "%s: silhouettes against the exact", view);
        }
      }
      agreement.Check(label, std::fabs(our.silhouettes - reference) / std::fmax(reference, 1e-9), kSilhouetteAgreement);
    }
    benchmark::RegisterBenchmark(("BM_Occt_HiddenLines/" + row.name).c_str(), [shape](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(Picture(shape, false));
      state.SetItemsProcessed(state.iterations());
    });
  }
}

}  // namespace

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
