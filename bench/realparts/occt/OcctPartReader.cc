// Open CASCADE's reading of a real part: a sample part of occt-misc read by
// BRepTools, or by the STEP or IGES reader (once per name), and written
// into the plain form of RealPartData.h. A shape holding geometry the plain
// form has no kind for (surfaces of revolution, of extrusion, offset ones,
// curves likewise) is converted to B-splines by Open CASCADE first
// (BRepBuilderAPI_NurbsConvert, which keeps its topology and brings the
// parameter curves along); a part that is missing or still cannot be read
// is refused with the reason. Shared by the benchmarks that measure real
// parts; built only where Open CASCADE's development packages are
// installed, the STEP and IGES readers only with QM_BENCH_WITH_OCCT_EXCHANGE
// (where its data-exchange packages are).
#include "OcctPartReader.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BoundedCurve.hxx>
#include <Geom2d_Conic.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedCurve.hxx>
#include <Geom_Conic.hxx>
#include <Geom_ElementarySurface.hxx>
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
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Mat.hxx>
#if QM_BENCH_WITH_OCCT_EXCHANGE
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "../RealPartData.h"

namespace realparts {

namespace {

// Open CASCADE's points and directions both become a plain Point; a direction arrives with unit
// length, since gp_Dir normalizes itself.
Point ToPoint(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
Point ToPoint(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

// All three axes are copied rather than y worked out from z and x, because a gp_Ax3 may be
// left-handed and a derived y would then point the other way.
Frame ToFrame(const gp_Ax3& a) {
  Frame f;
  f.origin = ToPoint(a.Location());
  f.x = ToPoint(a.XDirection());
  f.y = ToPoint(a.YDirection());
  f.z = ToPoint(a.Direction());
  return f;
}

Frame ToFrame(const gp_Ax2& a) { return ToFrame(gp_Ax3(a)); }

// Appends to the lists, so the spline must come in empty. Knots are stored once each with their
// multiplicities: a cubic of 4 poles with knots 0 and 1 has multiplicities 4 and 4, whose sum is
// count + degree + 1 = 8.
void FillCurveSpline(const Handle(Geom_BSplineCurve)& c, Spline& out) {
  out.degree = c->Degree();
  out.count = c->NbPoles();
  for (int i = 1; i <= c->NbPoles(); ++i) out.poles.push_back(ToPoint(c->Pole(i)));
  // The weights stay empty for a polynomial curve, so an empty list means that all weights are
  // equal.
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
  // Parameter curves share the 3D spline form: u and v go into the first two coordinates and the
  // third is zero.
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
  // A degenerate edge, such as the pole of a sphere, has no curve in space. It succeeds with the
  // curve left untouched, and the edge still gets its vertices and tolerance from the caller.
  if (BRep_Tool::Degenerated(edge)) return true;
  double f = 0, l = 0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
  if (curve.IsNull()) {
    why = "an edge without 3D curve that is not degenerate";
    return false;
  }
  // A trimmed curve has the parameters of its basis, so f and l still hold on the curve found
  // underneath.
  Handle(Geom_Curve) basis = curve;
  while (basis->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) basis = Handle(Geom_TrimmedCurve)::DownCast(basis)->BasisCurve();
  if (basis->IsKind(STANDARD_TYPE(Geom_Line))) {
    out.kind = Curve::Kind::Line;
    // A line is kept as its two end points, without parameters: from origin (1, 0, 0) along x with
    // f = 0 and l = 5 it becomes (1, 0, 0) to (6, 0, 0).
    out.a = ToPoint(basis->Value(f));
    out.b = ToPoint(basis->Value(l));
    return true;
  }
  if (basis->IsKind(STANDARD_TYPE(Geom_Circle))) {
    Handle(Geom_Circle) c = Handle(Geom_Circle)::DownCast(basis);
    out.kind = Curve::Kind::Circle;
    out.frame = ToFrame(c->Position());
    out.r1 = c->Radius();
    // The angles are in radians from the frame's x axis and are not folded into one turn: an arc
    // from 1.5 pi to 2.5 pi keeps 2.5 pi, so t1 stays above t0.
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
  // A periodic spline holds fewer poles than count + degree + 1 knots call for, and the plain
  // fields filled here do not record periodicity, so it is opened first.
  if (spline->IsPeriodic()) spline->SetNotPeriodic();
  out.kind = Curve::Kind::Spline;
  FillCurveSpline(spline, out.spline);
  return true;
}

// The co-edge's parameter curve on the face, in the co-edge's own sense.
bool ReadParameterCurve(const TopoDS_Edge& used, const TopoDS_Face& face, Curve& out, std::string& why) {
  double f = 0, l = 0;
  // A seam edge has two parameter curves on the one face, and the edge's orientation picks between
  // them. That is why the edge is passed as the wire uses it and not as the edge map holds it.
  Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(used, face, f, l);
  if (curve.IsNull()) {
    why = "a co-edge without parameter curve";
    return false;
  }
  // The stored parameter curve runs with the edge, not with the co-edge, so a reversed use has to
  // be turned round below.
  const bool reversed = used.Orientation() == TopAbs_REVERSED;
  Handle(Geom2d_Curve) basis = curve;
  while (basis->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)))
    basis = Handle(Geom2d_TrimmedCurve)::DownCast(basis)->BasisCurve();
  // Only straight lines keep a kind of their own here; circles and ellipses in the parameter plane
  // go on to the spline conversion, unlike those in space.
  if (basis->IsKind(STANDARD_TYPE(Geom2d_Line))) {
    gp_Pnt2d a = basis->Value(f), b = basis->Value(l);
    // With f giving (0, 0) and l giving (2, 0), a reversed co-edge runs from (2, 0) to (0, 0).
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
  // Reversing keeps the parameter range but mirrors the knots within it: 0, 1, 3 become 0, 2, 3. A
  // point at u on the edge's curve is then found at first + last - u on this one.
  if (reversed) spline->Reverse();
  out.kind = Curve::Kind::Spline;
  FillCurveSpline(spline, out.spline);
  return true;
}

// Tries each kind in turn; a DownCast to the wrong kind gives a null handle, so the first that is
// not null decides. What passes all the analytic kinds must be a B-spline or become one.
bool ReadSurface(const TopoDS_Face& face, Surface& out, std::string& why) {
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) {
    why = "a face without surface";
    return false;
  }
  // The rectangular bounds are dropped, as the face's loops carry its limits.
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
    // The reference radius is the one in the plane of the frame's origin, and the half angle is in
    // radians. At distance v along the side the radius is r1 + v sin(angle): 5 with 30 degrees and
    // v = 4 gives 7.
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
  // Reached by surfaces of revolution, extrusion or offset when a shape comes straight to
  // ReadShape, without the conversion that PartShapeEntry makes first.
  if (spline.IsNull()) {
    why = std::string("a surface kind the plain form has not: ") + surface->DynamicType()->Name();
    return false;
  }
  // Opening a periodic surface changes it in place, and this handle may be the shape's own
  // surface. Without the copy the cached shape that PartShape hands out would change too.
  spline = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
  if (spline->IsUPeriodic()) spline->SetUNotPeriodic();
  if (spline->IsVPeriodic()) spline->SetVNotPeriodic();
  out.kind = Surface::Kind::Spline;
  Spline& s = out.spline;
  s.degree = spline->UDegree();
  s.vDegree = spline->VDegree();
  s.count = spline->NbUPoles();
  s.vCount = spline->NbVPoles();
  // Rational in one direction is enough: there is then one weight for each pole, in the order of
  // the poles.
  const bool rational = spline->IsURational() || spline->IsVRational();
  // The v index runs fastest, so pole (i, j) counted from 1 lies at (i - 1) * vCount + (j - 1):
  // with vCount = 4, pole (2, 3) is at 6.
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

// The faces of the shape outside its shells, in sets joined by shared
// edges (each set in the order the faces come, the sets in the order of
// their first faces).
std::vector<std::vector<TopoDS_Face>> LooseFaceSets(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer f(shape, TopAbs_FACE, TopAbs_SHELL); f.More(); f.Next())
    faces.push_back(TopoDS::Face(f.Current()));
  // A union-find over the face indices: each face starts as a set of its own, and a shared edge
  // merges two sets.
  std::vector<std::size_t> root(faces.size());
  for (std::size_t i = 0; i < root.size(); ++i) root[i] = i;
  // Climbs to the set's representative, pointing each visited face at its grandparent on the way
  // so that later climbs are shorter.
  const auto find = [&root](std::size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  // The map takes an edge as the same whatever its orientation, so two neighbours that run along
  // it in opposite senses get one index.
  TopTools_IndexedMapOfShape edges;
  std::map<int, std::size_t> firstFace;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (TopExp_Explorer e(faces[i], TopAbs_EDGE); e.More(); e.Next()) {
      const int edge = edges.Add(e.Current());
      auto [at, added] = firstFace.emplace(edge, i);
      // The representative need not be the set's first face. If face 2 shares an edge with face 0
      // and then one with face 1, face 0 is hung under face 1.
      if (!added) root[find(i)] = find(at->second);
    }
  std::vector<std::vector<TopoDS_Face>> sets;
  // Sets are numbered as their first face is met, not by representative, which keeps the order of
  // the sets independent of how the merges went.
  std::map<std::size_t, std::size_t> setOf;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // The size is taken before the insertion, so a representative met for the first time gets the
    // number of the set added next.
    auto [at, added] = setOf.emplace(find(i), sets.size());
    if (added) sets.emplace_back();
    sets[at->second].push_back(faces[i]);
  }
  return sets;
}

// Turns a shape into a Part whose records refer to each other by index. The two maps fix the
// numbering of vertices and edges for the whole reading, so Read must be given the shape that the
// constructor mapped.
class Reader {
 public:
  explicit Reader(const TopoDS_Shape& shape) {
    // MapShapes enters a shared vertex or edge once and numbers from 1; the plain form counts from
    // 0, hence the - 1 at each lookup.
    TopExp::MapShapes(shape, TopAbs_VERTEX, m_vertices);
    TopExp::MapShapes(shape, TopAbs_EDGE, m_edges);
  }

  // Vertices and edges are written in map order before any face, so that the indices the co-edges
  // store point at records already there. On failure the part is left partly filled.
  bool Read(const TopoDS_Shape& shape, Part& part, std::string& why) {
    for (int i = 1; i <= m_vertices.Extent(); ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(m_vertices(i));
      part.vertices.push_back({ToPoint(BRep_Tool::Pnt(v)), BRep_Tool::Tolerance(v)});
    }
    for (int i = 1; i <= m_edges.Extent(); ++i) {
      // Taken forward, so that start, end and curve all follow the edge's own direction; each
      // co-edge records its own sense separately.
      const TopoDS_Edge edge = TopoDS::Edge(m_edges(i).Oriented(TopAbs_FORWARD));
      TopoDS_Vertex first, last;
      TopExp::Vertices(edge, first, last);
      if (first.IsNull() || last.IsNull()) {
        why = "an edge without both vertices";
        return false;
      }
      Edge e;
      // A closed edge, such as a full circle, has the same vertex at both ends, and start equals
      // end.
      e.start = m_vertices.FindIndex(first) - 1;
      e.end = m_vertices.FindIndex(last) - 1;
      e.tolerance = BRep_Tool::Tolerance(edge);
      if (!ReadEdgeCurve(edge, e.curve, why)) return false;
      part.edges.push_back(std::move(e));
    }
    // Each solid gives one connex with all its shells, outer and inner. The explorer does not drop
    // repeats: a face used by two solids is read twice, into two records.
    for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next()) {
      std::vector<Shell> connex;
      for (TopExp_Explorer h(s.Current(), TopAbs_SHELL); h.More(); h.Next())
        if (!ReadShell(h.Current(), part, connex, why)) return false;
      // A solid without shells bounds nothing: no connex of its own.
      if (!connex.empty()) part.connexes.push_back(std::move(connex));
    }
    // The third argument skips shells inside solids, which were read above; each remaining shell
    // becomes a connex by itself.
    for (TopExp_Explorer h(shape, TopAbs_SHELL, TopAbs_SOLID); h.More(); h.Next()) {
      std::vector<Shell> connex;
      if (!ReadShell(h.Current(), part, connex, why)) return false;
      part.connexes.push_back(std::move(connex));
    }
    // Faces outside shells: an open shell for each set of them joined by
    // their edges.
    std::vector<Shell> loose;
    // All loose sets share one connex, with a shell for each set: five loose faces joined as three
    // and two give one connex of two shells.
    for (const std::vector<TopoDS_Face>& joined : LooseFaceSets(shape)) {
      loose.emplace_back();
      for (const TopoDS_Face& face : joined) {
        loose.back().faces.push_back(static_cast<int>(part.faces.size()));
        if (!ReadFace(face, part, why)) return false;
      }
    }
    if (!loose.empty()) part.connexes.push_back(std::move(loose));
    // A wire part (edges alone) reads into its vertices and edges.
    if (part.faces.empty() && part.edges.empty()) {
      why = "no face and no edge";
      return false;
    }
    return true;
  }

 private:
  bool ReadShell(const TopoDS_Shape& shell, Part& part, std::vector<Shell>& connex, std::string& why) {
    Shell out;
    // For a shell Open CASCADE answers this from its edges: closed means that none is left free.
    out.closed = BRep_Tool::IsClosed(shell);
    for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
      // The index is noted before the face is read; it holds because ReadFace appends exactly one
      // record when it succeeds.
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
    // The mass of surface properties is the area. ConvertPart compares the mesh with it, in total
    // and face by face.
    out.area = own.Mass();
    if (!ReadSurface(face, out.surface, why)) return false;
    // Wires and edges as they run on the surface: the forward face.
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    // The outer wire is put first, so that loop 0 is the outer boundary whenever one is found; the
    // loop below adds the others and skips this one.
    const TopoDS_Wire outer = BRepTools::OuterWire(forward);
    std::vector<TopoDS_Wire> wires;
    if (!outer.IsNull()) wires.push_back(outer);
    for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More(); w.Next())
      if (outer.IsNull() || !w.Current().IsSame(outer)) wires.push_back(TopoDS::Wire(w.Current()));
    for (const TopoDS_Wire& wire : wires) {
      std::vector<CoEdge> loop;
      // The wire explorer follows edges from vertex to vertex and ends where it finds no next one.
      // Counting the edges separately shows this: 4 walked of 5 in the wire refuses the face
      // instead of leaving its loop open.
      int inWire = 0;
      for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) ++inWire;
      for (BRepTools_WireExplorer e(wire, forward); e.More(); e.Next()) {
        const TopoDS_Edge& used = e.Current();  // with its orientation in the wire
        CoEdge c;
        // The lookup ignores orientation, and an edge the map has not gives 0 and so -1, which
        // refuses the face below.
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
    // Appended only when complete, so a refused face leaves no record behind.
    part.faces.push_back(std::move(out));
    return true;
  }

  TopTools_IndexedMapOfShape m_vertices;
  TopTools_IndexedMapOfShape m_edges;
};

// Whether the geometry of the shape is all of kinds the plain form holds
// (or converts exactly, as B-splines over the used range): analytic
// surfaces, B-spline and Bezier ones, trimmed ones of these; curves of the
// edges and faces likewise.
bool HasPlainKinds(const TopoDS_Shape& shape) {
  // The handle is passed by value: peeling off the trims moves this copy only, not the face's
  // surface.
  const auto plainSurface = [](Handle(Geom_Surface) s) {
    while (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface)))
      s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
    return !s.IsNull() && (s->IsKind(STANDARD_TYPE(Geom_ElementarySurface)) ||
                           s->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) || s->IsKind(STANDARD_TYPE(Geom_BezierSurface)));
  };
  const auto plainCurve = [](Handle(Geom_Curve) c) {
    while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
      c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
    // A missing curve passes, since it is no reason to convert; ReadEdgeCurve later accepts it on
    // a degenerate edge and refuses it on another.
    return c.IsNull() || c->IsKind(STANDARD_TYPE(Geom_Conic)) || c->IsKind(STANDARD_TYPE(Geom_Line)) ||
           c->IsKind(STANDARD_TYPE(Geom_BoundedCurve));
  };
  const auto plainCurve2d = [](Handle(Geom2d_Curve) c) {
    while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)))
      c = Handle(Geom2d_TrimmedCurve)::DownCast(c)->BasisCurve();
    return c.IsNull() || c->IsKind(STANDARD_TYPE(Geom2d_Conic)) || c->IsKind(STANDARD_TYPE(Geom2d_Line)) ||
           c->IsKind(STANDARD_TYPE(Geom2d_BoundedCurve));
  };
  // Parameter curves belong to an edge together with a face, so they are checked face by face; the
  // 3D curves follow once for the whole shape, which also covers edges without a face.
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    if (!plainSurface(BRep_Tool::Surface(face))) return false;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      double first = 0, last = 0;
      if (!plainCurve2d(BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), face, first, last))) return false;
    }
  }
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    double first = 0, last = 0;
    if (!plainCurve(BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last))) return false;
  }
  return true;
}

// The shape of the part's file; null with the reason.
bool ReadFile(const PartSource& source, TopoDS_Shape& shape, std::string& why) {
  const std::string path = std::string(kPartDataFolder) + source.file;
  try {
    if (source.format == PartFormat::Brep) {
      BRep_Builder builder;
      if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull()) {
        why = "not found or not read in " + path + " (occt-misc is not installed?)";
        return false;
      }
      return true;
    }
#if QM_BENCH_WITH_OCCT_EXCHANGE
    // Both readers derive from XSControl_Reader, so one function serves STEP and IGES.
    const auto transfer = [&](XSControl_Reader& reader) {
      if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
        why = "not found or not read in " + path + " (occt-misc is not installed?)";
        return false;
      }
      // OneShape gathers what the roots gave, as a compound when there are several, so a file with
      // many parts still yields one shape.
      if (reader.TransferRoots() == 0 || (shape = reader.OneShape()).IsNull()) {
        why = "the reader transfers no shape from " + path;
        return false;
      }
      return true;
    };
    if (source.format == PartFormat::Step) {
      STEPControl_Reader reader;
      return transfer(reader);
    }
    IGESControl_Reader reader;
    return transfer(reader);
#else
    why = "built without Open CASCADE's STEP and IGES readers (libocct-data-exchange-dev is not installed; "
          "scripts/install-deps.sh --bench installs it)";
    return false;
#endif
  } catch (const Standard_Failure& e) {
    // An exception of Open CASCADE becomes a reason like the others, so one bad file does not end
    // the run.
    why = std::string("Open CASCADE fails reading ") + path + ": " + e.GetMessageString();
    return false;
  }
}

struct ReadShapeEntry {
  TopoDS_Shape shape;
  std::string why;  // when the shape is null
  bool converted = false;
};

// The shapes read, by part name (read once); a name the table has not is
// a .brep file of the occ folder.
const ReadShapeEntry& PartShapeEntry(const std::string& name) {
  // A std::map does not move its entries when others are added, so the references returned here
  // and the pointers from PartShape last until the program ends. Failed readings are kept as well
  // and are not tried again.
  static std::map<std::string, ReadShapeEntry> shapes;
  auto found = shapes.find(name);
  if (found != shapes.end()) return found->second;
  ReadShapeEntry entry;
  // An unlisted name "x" is looked for as occ/x.brep.
  const std::string file = "occ/" + name + ".brep";
  const PartSource own{name.c_str(), file.c_str(), PartFormat::Brep};
  const PartSource* source = FindPart(name);
  if (ReadFile(source != nullptr ? *source : own, entry.shape, entry.why) && !HasPlainKinds(entry.shape)) {
    try {
      // One foreign surface or curve converts the whole shape, so its planes and cylinders become
      // splines too. The second argument asks for copied geometry.
      BRepBuilderAPI_NurbsConvert convert(entry.shape, true);
      entry.shape = convert.IsDone() ? convert.Shape() : TopoDS_Shape();
    } catch (const Standard_Failure&) {
      entry.shape.Nullify();
    }
    // Set once a conversion was tried, even if it failed; a null shape is what tells failure.
    entry.converted = true;
    if (entry.shape.IsNull()) entry.why = "Open CASCADE's conversion of its geometry to B-splines fails";
  }
  return shapes.emplace(name, std::move(entry)).first->second;
}

}  // namespace

// The pointer leads into the cache shared by all callers of the same name, and the first call for
// a name reads the file.
const TopoDS_Shape* PartShape(const std::string& name) {
  const ReadShapeEntry& entry = PartShapeEntry(name);
  return entry.shape.IsNull() ? nullptr : &entry.shape;
}

bool PartConvertedToNurbs(const std::string& name) { return PartShapeEntry(name).converted; }

bool ReadPart(const std::string& name, Part& out, std::string& why) {
  const ReadShapeEntry& entry = PartShapeEntry(name);
  if (entry.shape.IsNull()) {
    out = Part();
    out.name = name;
    why = entry.why;
    return false;
  }
  // Geometry can also raise an exception after the file was read well, for instance while a curve
  // converts; the part may then be partly filled.
  try {
    return ReadShape(entry.shape, name, out, why);
  } catch (const Standard_Failure& e) {
    why = std::string("Open CASCADE fails reading its geometry: ") + e.GetMessageString();
    return false;
  }
}

bool ReadShape(const TopoDS_Shape& shape, const std::string& name, Part& out, std::string& why) {
  // Cleared first because Reader only appends; a reused Part would otherwise mix two shapes and
  // its indices would point at the wrong records.
  out = Part();
  out.name = name;
  Reader reader(shape);
  return reader.Read(shape, out, why);
}

// Gives the shapes behind a Part's records: faces[i] belongs to part.faces[i] and edges[i] to
// part.edges[i]. This holds only while the walk here and the one in Reader::Read stay in the same
// order.
void PartFacesAndEdges(const TopoDS_Shape& shape, std::vector<TopoDS_Face>& faces, std::vector<TopoDS_Edge>& edges) {
  faces.clear();
  edges.clear();
  TopTools_IndexedMapOfShape edgeMap;
  TopExp::MapShapes(shape, TopAbs_EDGE, edgeMap);
  // The same MapShapes call as in Reader's constructor gives the same numbering, and the edges are
  // turned forward as they are there.
  for (int i = 1; i <= edgeMap.Extent(); ++i) edges.push_back(TopoDS::Edge(edgeMap(i).Oriented(TopAbs_FORWARD)));
  // Reader::Read's walk: the solids' shells, the shells outside solids,
  // the faces outside shells set by set.
  for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next())
    for (TopExp_Explorer h(s.Current(), TopAbs_SHELL); h.More(); h.Next())
      for (TopExp_Explorer f(h.Current(), TopAbs_FACE); f.More(); f.Next()) faces.push_back(TopoDS::Face(f.Current()));
  for (TopExp_Explorer h(shape, TopAbs_SHELL, TopAbs_SOLID); h.More(); h.Next())
    for (TopExp_Explorer f(h.Current(), TopAbs_FACE); f.More(); f.Next()) faces.push_back(TopoDS::Face(f.Current()));
  for (const std::vector<TopoDS_Face>& joined : LooseFaceSets(shape))
    faces.insert(faces.end(), joined.begin(), joined.end());
}

// The diagonal of the box of the part's vertices.
double PartDiagonal(const Part& part) {
  // The limits start reversed so that the first vertex sets both; the part needs at least one.
  // Vertices (0, 0, 0) and (3, 4, 12) give 13. Curves and surfaces that bulge beyond the vertices
  // are not counted.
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

}  // namespace realparts
