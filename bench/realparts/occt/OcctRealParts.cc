// Open CASCADE's side of the real-parts benchmark: the sample parts of
// occt-misc read by BRepTools into the plain form of RealPartData.h, and
// the peer rows on the same shapes: BRepGProp's surface and volume
// properties, BRepMesh's meshes, and BRepBuilderAPI_Sewing of the part's
// faces, each copied on its own. Built only where Open CASCADE's
// development packages are installed; the parts are read from occt-misc's
// data folder, and a part that is missing or holds geometry the plain form
// has no kind for is named and left out.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "../../OcctComparison.h"
#include "../../tessellation/MeshPeer.h"
#include "../../physicalproperties/occt/OcctGProps.h"
#include "../RealPartData.h"

namespace realparts {

namespace {

Point ToPoint(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
Point ToPoint(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

Frame ToFrame(const gp_Ax3& a) {
  Frame f;
  f.origin = ToPoint(a.Location());
  f.x = ToPoint(a.XDirection());
  f.y = ToPoint(a.YDirection());
  f.z = ToPoint(a.Direction());
  return f;
}

Frame ToFrame(const gp_Ax2& a) { return ToFrame(gp_Ax3(a)); }

void FillCurveSpline(const Handle(Geom_BSplineCurve)& c, Spline& out) {
  out.degree = c->Degree();
  out.count = c->NbPoles();
  for (int i = 1; i <= c->NbPoles(); ++i) out.poles.push_back(ToPoint(c->Pole(i)));
  if (c->IsRational())
    for (int i = 1; i <= c->NbPoles(); ++i) out.weights.push_back(c->Weight(i));
  for (int i = 1; i <= c->NbKnots(); ++i) {
    out.knots.push_back(c->Knot(i));
    out.multiplicities.push_back(c->Multiplicity(i));
  }
}

void FillCurveSpline(const Handle(Geom2d_BSplineCurve)& c, Spline& out) {
  out.degree = c->Degree();
  out.count = c->NbPoles();
  for (int i = 1; i <= c->NbPoles(); ++i) out.poles.push_back({c->Pole(i).X(), c->Pole(i).Y(), 0.0});
  if (c->IsRational())
    for (int i = 1; i <= c->NbPoles(); ++i) out.weights.push_back(c->Weight(i));
  for (int i = 1; i <= c->NbKnots(); ++i) {
    out.knots.push_back(c->Knot(i));
    out.multiplicities.push_back(c->Multiplicity(i));
  }
}

// The edge's 3D curve over its range, from its first vertex to its last.
bool ReadEdgeCurve(const TopoDS_Edge& edge, Curve& out, std::string& why) {
  if (BRep_Tool::Degenerated(edge)) return true;
  double f = 0, l = 0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
  if (curve.IsNull()) {
    why = "an edge without 3D curve that is not degenerate";
    return false;
  }
  Handle(Geom_Curve) basis = curve;
  while (basis->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) basis = Handle(Geom_TrimmedCurve)::DownCast(basis)->BasisCurve();
  if (basis->IsKind(STANDARD_TYPE(Geom_Line))) {
    out.kind = Curve::Kind::Line;
    out.a = ToPoint(basis->Value(f));
    out.b = ToPoint(basis->Value(l));
    return true;
  }
  if (basis->IsKind(STANDARD_TYPE(Geom_Circle))) {
    Handle(Geom_Circle) c = Handle(Geom_Circle)::DownCast(basis);
    out.kind = Curve::Kind::Circle;
    out.frame = ToFrame(c->Position());
    out.r1 = c->Radius();
    out.t0 = f;
    out.t1 = l;
    return true;
  }
  if (basis->IsKind(STANDARD_TYPE(Geom_Ellipse))) {
    Handle(Geom_Ellipse) e = Handle(Geom_Ellipse)::DownCast(basis);
    out.kind = Curve::Kind::Ellipse;
    out.frame = ToFrame(e->Position());
    out.r1 = e->MajorRadius();
    out.r2 = e->MinorRadius();
    out.t0 = f;
    out.t1 = l;
    return true;
  }
  // Everything else as a B-spline over the range (exact for B-splines and
  // conics, an approximation of nothing here).
  Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, f, l));
  if (spline.IsNull()) {
    why = std::string("a 3D curve that does not convert: ") + basis->DynamicType()->Name();
    return false;
  }
  if (spline->IsPeriodic()) spline->SetNotPeriodic();
  out.kind = Curve::Kind::Spline;
  FillCurveSpline(spline, out.spline);
  return true;
}

// The co-edge's parameter curve on the face, in the co-edge's own sense.
bool ReadParameterCurve(const TopoDS_Edge& used, const TopoDS_Face& face, Curve& out, std::string& why) {
  double f = 0, l = 0;
  Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(used, face, f, l);
  if (curve.IsNull()) {
    why = "a co-edge without parameter curve";
    return false;
  }
  const bool reversed = used.Orientation() == TopAbs_REVERSED;
  Handle(Geom2d_Curve) basis = curve;
  while (basis->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)))
    basis = Handle(Geom2d_TrimmedCurve)::DownCast(basis)->BasisCurve();
  if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
    gp_Pnt2d a = basis->Value(f), b = basis->Value(l);
    if (reversed) std::swap(a, b);
    out.kind = Curve::Kind::Line;
    out.a = {a.X(), a.Y(), 0.0};
    out.b = {b.X(), b.Y(), 0.0};
    return true;
  }
  Handle(Geom2d_BSplineCurve) spline = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(curve, f, l));
  if (spline.IsNull()) {
    why = std::string("a parameter curve that does not convert: ") + basis->DynamicType()->Name();
    return false;
  }
  if (spline->IsPeriodic()) spline->SetNotPeriodic();
  if (reversed) spline->Reverse();
  out.kind = Curve::Kind::Spline;
  FillCurveSpline(spline, out.spline);
  return true;
}

bool ReadSurface(const TopoDS_Face& face, Surface& out, std::string& why) {
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) {
    why = "a face without surface";
    return false;
  }
  while (surface->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
    surface = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)->BasisSurface();
  if (auto plane = Handle(Geom_Plane)::DownCast(surface); !plane.IsNull()) {
    out.kind = Surface::Kind::Plane;
    out.frame = ToFrame(plane->Position());
    return true;
  }
  if (auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface); !cylinder.IsNull()) {
    out.kind = Surface::Kind::Cylinder;
    out.frame = ToFrame(cylinder->Position());
    out.r1 = cylinder->Radius();
    return true;
  }
  if (auto cone = Handle(Geom_ConicalSurface)::DownCast(surface); !cone.IsNull()) {
    out.kind = Surface::Kind::Cone;
    out.frame = ToFrame(cone->Position());
    out.r1 = cone->RefRadius();
    out.angle = cone->SemiAngle();
    return true;
  }
  if (auto sphere = Handle(Geom_SphericalSurface)::DownCast(surface); !sphere.IsNull()) {
    out.kind = Surface::Kind::Sphere;
    out.frame = ToFrame(sphere->Position());
    out.r1 = sphere->Radius();
    return true;
  }
  if (auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface); !torus.IsNull()) {
    out.kind = Surface::Kind::Torus;
    out.frame = ToFrame(torus->Position());
    out.r1 = torus->MajorRadius();
    out.r2 = torus->MinorRadius();
    return true;
  }
  Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface);
  if (spline.IsNull() && surface->IsKind(STANDARD_TYPE(Geom_BezierSurface)))
    spline = GeomConvert::SurfaceToBSplineSurface(surface);
  if (spline.IsNull()) {
    why = std::string("a surface kind the plain form has not: ") + surface->DynamicType()->Name();
    return false;
  }
  spline = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
  if (spline->IsUPeriodic()) spline->SetUNotPeriodic();
  if (spline->IsVPeriodic()) spline->SetVNotPeriodic();
  out.kind = Surface::Kind::Spline;
  Spline& s = out.spline;
  s.degree = spline->UDegree();
  s.vDegree = spline->VDegree();
  s.count = spline->NbUPoles();
  s.vCount = spline->NbVPoles();
  const bool rational = spline->IsURational() || spline->IsVRational();
  for (int i = 1; i <= s.count; ++i)
    for (int j = 1; j <= s.vCount; ++j) {
      s.poles.push_back(ToPoint(spline->Pole(i, j)));
      if (rational) s.weights.push_back(spline->Weight(i, j));
    }
  for (int i = 1; i <= spline->NbUKnots(); ++i) {
    s.knots.push_back(spline->UKnot(i));
    s.multiplicities.push_back(spline->UMultiplicity(i));
  }
  for (int j = 1; j <= spline->NbVKnots(); ++j) {
    s.vKnots.push_back(spline->VKnot(j));
    s.vMultiplicities.push_back(spline->VMultiplicity(j));
  }
  return true;
}

class Reader {
 public:
  explicit Reader(const TopoDS_Shape& shape) {
    TopExp::MapShapes(shape, TopAbs_VERTEX, m_vertices);
    TopExp::MapShapes(shape, TopAbs_EDGE, m_edges);
  }

  bool Read(const TopoDS_Shape& shape, Part& part, std::string& why) {
    for (int i = 1; i <= m_vertices.Extent(); ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(m_vertices(i));
      part.vertices.push_back({ToPoint(BRep_Tool::Pnt(v)), BRep_Tool::Tolerance(v)});
    }
    for (int i = 1; i <= m_edges.Extent(); ++i) {
      const TopoDS_Edge edge = TopoDS::Edge(m_edges(i).Oriented(TopAbs_FORWARD));
      TopoDS_Vertex first, last;
      TopExp::Vertices(edge, first, last);
      if (first.IsNull() || last.IsNull()) {
        why = "an edge without both vertices";
        return false;
      }
      Edge e;
      e.start = m_vertices.FindIndex(first) - 1;
      e.end = m_vertices.FindIndex(last) - 1;
      e.tolerance = BRep_Tool::Tolerance(edge);
      if (!ReadEdgeCurve(edge, e.curve, why)) return false;
      part.edges.push_back(std::move(e));
    }
    for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next()) {
      std::vector<Shell> connex;
      for (TopExp_Explorer h(s.Current(), TopAbs_SHELL); h.More(); h.Next())
        if (!ReadShell(h.Current(), part, connex, why)) return false;
      // A solid without shells bounds nothing: no connex of its own.
      if (!connex.empty()) part.connexes.push_back(std::move(connex));
    }
    for (TopExp_Explorer h(shape, TopAbs_SHELL, TopAbs_SOLID); h.More(); h.Next()) {
      std::vector<Shell> connex;
      if (!ReadShell(h.Current(), part, connex, why)) return false;
      part.connexes.push_back(std::move(connex));
    }
    Shell loose;
    for (TopExp_Explorer f(shape, TopAbs_FACE, TopAbs_SHELL); f.More(); f.Next()) {
      loose.faces.push_back(static_cast<int>(part.faces.size()));
      if (!ReadFace(TopoDS::Face(f.Current()), part, why)) return false;
    }
    if (!loose.faces.empty()) part.connexes.push_back({loose});
    if (part.faces.empty()) {
      why = "no face";
      return false;
    }
    return true;
  }

 private:
  bool ReadShell(const TopoDS_Shape& shell, Part& part, std::vector<Shell>& connex, std::string& why) {
    Shell out;
    out.closed = BRep_Tool::IsClosed(shell);
    for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
      out.faces.push_back(static_cast<int>(part.faces.size()));
      if (!ReadFace(TopoDS::Face(f.Current()), part, why)) return false;
    }
    connex.push_back(std::move(out));
    return true;
  }

  bool ReadFace(const TopoDS_Face& face, Part& part, std::string& why) {
    Face out;
    out.sameSense = face.Orientation() != TopAbs_REVERSED;
    out.tolerance = BRep_Tool::Tolerance(face);
    GProp_GProps own;
    BRepGProp::SurfaceProperties(face, own, kAccuracy);
    out.area = own.Mass();
    if (!ReadSurface(face, out.surface, why)) return false;
    // Wires and edges as they run on the surface: the forward face.
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    const TopoDS_Wire outer = BRepTools::OuterWire(forward);
    std::vector<TopoDS_Wire> wires;
    if (!outer.IsNull()) wires.push_back(outer);
    for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More(); w.Next())
      if (outer.IsNull() || !w.Current().IsSame(outer)) wires.push_back(TopoDS::Wire(w.Current()));
    for (const TopoDS_Wire& wire : wires) {
      std::vector<CoEdge> loop;
      int inWire = 0;
      for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) ++inWire;
      for (BRepTools_WireExplorer e(wire, forward); e.More(); e.Next()) {
        const TopoDS_Edge& used = e.Current();  // with its orientation in the wire
        CoEdge c;
        c.edge = m_edges.FindIndex(used) - 1;
        c.withEdge = used.Orientation() != TopAbs_REVERSED;
        if (c.edge < 0 || !ReadParameterCurve(used, forward, c.uv, why)) return false;
        loop.push_back(std::move(c));
      }
      if (static_cast<int>(loop.size()) != inWire) {
        why = "a wire whose edges do not chain";
        return false;
      }
      out.loops.push_back(std::move(loop));
    }
    part.faces.push_back(std::move(out));
    return true;
  }

  TopTools_IndexedMapOfShape m_vertices;
  TopTools_IndexedMapOfShape m_edges;
};

// The shapes read, by part name (read once).
const TopoDS_Shape* Shape(const std::string& name) {
  static std::map<std::string, TopoDS_Shape> shapes;
  auto found = shapes.find(name);
  if (found == shapes.end()) {
    TopoDS_Shape shape;
    BRep_Builder builder;
    if (!BRepTools::Read(shape, (std::string(kPartFolder) + name + ".brep").c_str(), builder)) shape.Nullify();
    found = shapes.emplace(name, shape).first;
  }
  return found->second.IsNull() ? nullptr : &found->second;
}

}  // namespace

bool ReadPart(const std::string& name, Part& out, std::string& why) {
  out = Part();
  out.name = name;
  const TopoDS_Shape* shape = Shape(name);
  if (shape == nullptr) {
    why = std::string("not found in ") + kPartFolder + " (occt-misc is not installed?)";
    return false;
  }
  Reader reader(*shape);
  return reader.Read(*shape, out, why);
}

// Open CASCADE's properties of the part at the accuracy.
bool TheirProperties(const std::string& name, double accuracy, Properties& out) {
  out = Properties();
  const TopoDS_Shape* shape = Shape(name);
  if (shape == nullptr) return false;
  out = physbench::PropertiesOfShape(*shape, accuracy);
  return true;
}

// The part's faces, each copied on its own (edges and vertices of its
// own, none shared with another face), by part name (made once).
const std::vector<TopoDS_Shape>* DetachedFaces(const std::string& name) {
  static std::map<std::string, std::vector<TopoDS_Shape>> detached;
  if (auto made = detached.find(name); made != detached.end()) return &made->second;
  const TopoDS_Shape* shape = Shape(name);
  if (shape == nullptr) return nullptr;
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer f(*shape, TopAbs_FACE); f.More(); f.Next())
    faces.push_back(BRepBuilderAPI_Copy(f.Current()).Shape());
  return &detached.emplace(name, std::move(faces)).first->second;
}

// Open CASCADE's sewing of the faces: its free edges.
long TheirSew(const std::vector<TopoDS_Shape>& faces, double tolerance) {
  BRepBuilderAPI_Sewing sewing(tolerance);
  for (const TopoDS_Shape& face : faces) sewing.Add(face);
  sewing.Perform();
  TopoDS_Shape shape = sewing.SewedShape();
  benchmark::DoNotOptimize(shape);
  return sewing.NbFreeEdges();
}

}  // namespace realparts

using namespace realparts;

namespace {

void BM_Occt_RealPartProperties(benchmark::State& state, std::string name) {
  Properties p;
  for (auto _ : state) {
    if (!TheirProperties(name, kAccuracy, p)) {
      state.SkipWithError("the part could not be read");
      break;
    }
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_RealPartMesh(benchmark::State& state, std::string name, double deflection) {
  std::string failure;
  auto mesher = meshpeer::MakePeerMesherOfFile(std::string(kPartFolder) + name + ".brep", deflection,
                                               kMeshAngleDegrees * M_PI / 180.0, failure);
  if (!mesher) {
    state.SkipWithError(failure.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    mesher->Drop();
    state.ResumeTiming();
    benchmark::DoNotOptimize(mesher->Mesh());
  }
  state.counters["triangles"] = static_cast<double>(mesher->Measure().triangles);
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_RealPartSew(benchmark::State& state, std::string name, double tolerance) {
  const std::vector<TopoDS_Shape>* faces = DetachedFaces(name);
  if (faces == nullptr) {
    state.SkipWithError("the part could not be read");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(TheirSew(*faces, tolerance));
  state.SetItemsProcessed(state.iterations());
}

// A check, or, where it is known to fail on the part, its figure and the
// reason; a known failure that no longer fails fails the program.
void CheckOrKnown(occtbench::Agreement& agreement, const char* part, Check check, const char* label, double figure,
                  double tolerance) {
  const KnownDifference* known = nullptr;
  for (const KnownDifference& k : kKnownDifferences)
    if (std::string(k.part) == part && k.check == check) known = &k;
  if (known == nullptr) {
    agreement.Check(label, figure, tolerance);
  } else if (figure > tolerance) {
    std::printf("  %-58s %10.3g  known difference: %s\n", label, figure, known->reason);
  } else {
    char gone[128];
    std::snprintf(gone, sizeof gone, "%s: a known difference is gone (drop its entry)", label);
    agreement.CheckNone(gone, 1);
  }
}

// The diagonal of the box of the part's vertices.
double Diagonal(const Part& part) {
  Point lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  for (const Vertex& v : part.vertices)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v.point[k]);
      hi[k] = std::max(hi[k], v.point[k]);
    }
  double d = 0.0;
  for (int k = 0; k < 3; ++k) d += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  return std::sqrt(d);
}

// Every part is converted and checked; the rows of both sides are
// registered for the parts that convert, the others are named with the
// reason.
void CheckAgreement(occtbench::Agreement& agreement) {
  for (const char* name : kPartNames) {
    Part part;
    std::string why;
    if (!ReadPart(name, part, why)) {
      std::printf("  %-14s left out: %s\n", name, why.c_str());
      continue;
    }
    ConvertedFigures figures;
    if (!ConvertPart(part, figures, why)) {
      std::printf("  %-14s does not convert: %s\n", name, why.c_str());
      char label[96];
      std::snprintf(label, sizeof label, "%s: converts into the kernel's B-rep", name);
      agreement.CheckNone(label, 1);
      continue;
    }
    Properties theirs, ours;
    TheirProperties(name, kAccuracy, theirs);
    const double size = std::cbrt(std::max(std::fabs(theirs.volume), 1e-300));
    std::printf("  %-14s %zu faces, %zu edges; area ours %.10g, Open CASCADE %.10g; volume ours %.10g, "
                "Open CASCADE %.10g\n",
                name, part.faces.size(), part.edges.size(), figures.meshArea, theirs.area, figures.meshVolume,
                theirs.volume);
    char label[96];
    std::snprintf(label, sizeof label, "%s: mesh area and volume against Open CASCADE", name);
    const double meshDifference =
        std::max(std::fabs(figures.meshArea - theirs.area) / theirs.area,
                 std::fabs(figures.meshVolume - theirs.volume) / std::max(std::fabs(theirs.volume), 1e-300));
    CheckOrKnown(agreement, name, Check::MeshArea, label, meshDifference, kMeshAgreement);
    for (const auto& [index, area] : figures.facesApart)
      std::printf("    face %d (surface kind %d): our mesh's area %.10g, Open CASCADE's exact area %.10g\n", index,
                  static_cast<int>(part.faces[index].surface.kind), area, part.faces[index].area);
    std::snprintf(label, sizeof label, "%s: exact properties against Open CASCADE", name);
    const bool computed = OurProperties(name, kAccuracy, ours);
    CheckOrKnown(agreement, name, Check::ExactProperties, label,
                 computed ? physbench::LargestDifference(ours, theirs, size) : 1e300, kExactAgreement);
    const std::string row = name;
    if (computed) {
      benchmark::RegisterBenchmark(("BM_RealPartProperties/" + row).c_str(), OurPropertiesRow, row);
      benchmark::RegisterBenchmark(("BM_Occt_RealPartProperties/" + row).c_str(), BM_Occt_RealPartProperties, row);
    }

    // The body converted to NURBS keeps the source's exact properties.
    ConvertedProperties converted;
    const bool convertedFound = OurConvertedProperties(name, kAccuracy, converted);
    const double convertedDifference = convertedFound && converted.conversion == 0 && converted.computed
                                           ? physbench::LargestDifference(converted.properties, theirs, size)
                                           : 1e300;
    std::printf("  %-14s converted to NURBS: status %u, exact properties %s, largest difference %.3g\n", name,
                converted.conversion, converted.computed ? "computed" : "not computed", convertedDifference);
    std::snprintf(label, sizeof label, "%s: converted to NURBS, exact properties against Open CASCADE", name);
    CheckOrKnown(agreement, name, Check::ConvertedProperties, label, convertedDifference, kExactAgreement);
    if (converted.computed) {
      // Our row alone: the peer has no NURBS form of the part to measure, and
      // its measure of the part as read is the exact-properties row's.
      benchmark::RegisterBenchmark(("BM_RealPartConvertedProperties/" + row).c_str(), OurConvertedPropertiesRow,
                                   row);
    }

    // The sewing of the detached faces: ours must leave no more free edges
    // than Open CASCADE's, and the same again at a second sewing.
    const double tolerance = kSewToleranceOfDiagonal * Diagonal(part);
    SewFigures ourSew;
    const std::vector<TopoDS_Shape>* theirFaces = DetachedFaces(name);
    if (OurSew(name, tolerance, ourSew) && theirFaces != nullptr) {
      const long theirFree = TheirSew(*theirFaces, tolerance);
      std::printf("  %-14s sewn at %.4g: faces ours %ld, Open CASCADE %zu; free edges ours %ld, Open CASCADE %ld\n",
                  name, tolerance, ourSew.faces, theirFaces->size(), ourSew.freeEdges, theirFree);
      std::snprintf(label, sizeof label, "%s: our sewing failed", name);
      agreement.CheckNone(label, ourSew.ok ? 0 : 1);
      std::snprintf(label, sizeof label, "%s: faces detached", name);
      agreement.CheckCount(label, ourSew.faces, static_cast<long>(theirFaces->size()));
      std::snprintf(label, sizeof label, "%s: our free edges beyond Open CASCADE's", name);
      CheckOrKnown(agreement, name, Check::SewFreeEdges, label,
                   static_cast<double>(std::max(ourSew.freeEdges - theirFree, 0L)), 0.0);
      std::snprintf(label, sizeof label, "%s: free edges more at a second sewing", name);
      agreement.CheckNone(label, ourSew.repeatedFreeEdges - ourSew.freeEdges);
      if (ourSew.ok) {
        benchmark::RegisterBenchmark(("BM_RealPartSew/" + row).c_str(), OurSewRow, row, tolerance);
        benchmark::RegisterBenchmark(("BM_Occt_RealPartSew/" + row).c_str(), BM_Occt_RealPartSew, row, tolerance);
      }
    } else {
      std::printf("  %-14s sewing rows left out: the faces could not be detached\n", name);
      std::snprintf(label, sizeof label, "%s: faces detached for the sewing", name);
      agreement.CheckNone(label, 1);
    }

    // The meshes: ours must keep the deflection; both sides' triangles and
    // largest deviations are printed.
    const double deflection = kMeshDeflectionOfDiagonal * Diagonal(part);
    MeshFigures ourMesh;
    std::string failure;
    auto peer = meshpeer::MakePeerMesherOfFile(std::string(kPartFolder) + name + ".brep", deflection,
                                               kMeshAngleDegrees * M_PI / 180.0, failure);
    if (!OurMesh(name, deflection, ourMesh) || !peer || peer->Mesh() == 0) {
      std::printf("  %-14s mesh rows left out: %s\n", name, peer ? "a mesher failed" : failure.c_str());
      continue;
    }
    const meshpeer::PeerMesh theirMesh = peer->Measure();
    std::printf("  %-14s mesh at %.4g: ours %llu triangles (status %u), deviation %.4g; Open CASCADE %llu, %.4g\n",
                name, deflection, static_cast<unsigned long long>(ourMesh.triangles), ourMesh.status,
                ourMesh.deviation, static_cast<unsigned long long>(theirMesh.triangles), theirMesh.largestDeviation);
    for (const auto& [index, distance] : ourMesh.facesBeyond)
      std::printf("    face %d (surface kind %d): mesh up to %.4g from it\n", index,
                  static_cast<int>(part.faces[index].surface.kind), distance);
    std::snprintf(label, sizeof label, "%s: our mesh's deviation over the deflection", name);
    CheckOrKnown(agreement, name, Check::MeshDeflection, label,
                 ourMesh.status == 0 && ourMesh.deviation >= 0.0 ? ourMesh.deviation / deflection : 1e300, 1.001);
    benchmark::RegisterBenchmark(("BM_RealPartMesh/" + row).c_str(), OurMeshRow, row, deflection);
    benchmark::RegisterBenchmark(("BM_Occt_RealPartMesh/" + row).c_str(), BM_Occt_RealPartMesh, row, deflection);

    // The quadtree method on the same part and request (not timed): it must
    // answer 0 and keep the deflection.
    QuadTreeFigures quadTree;
    if (OurQuadTreeMesh(name, deflection, quadTree)) {
      std::printf("  %-14s quadtree mesh at %.4g: %llu triangles (status %d), deviation %.4g\n", name, deflection,
                  static_cast<unsigned long long>(quadTree.triangles), static_cast<int32_t>(quadTree.status),
                  quadTree.deviation);
      for (const auto& [index, distance] : quadTree.facesBeyond)
        std::printf("    face %d (surface kind %d): quadtree mesh up to %.4g from it\n", index,
                    static_cast<int>(part.faces[index].surface.kind), distance);
      std::snprintf(label, sizeof label, "%s: the quadtree mesh's deviation over the deflection", name);
      CheckOrKnown(agreement, name, Check::QuadTreeMesh, label,
                   quadTree.status == 0 && quadTree.deviation >= 0.0 ? quadTree.deviation / deflection : 1e300,
                   1.001);
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
