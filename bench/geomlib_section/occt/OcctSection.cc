// The sections of GxBrepSection_bench.cpp made by Open CASCADE in the same
// run: the same bodies built by BRepPrimAPI_MakeBox / MakeCylinder /
// MakeSphere and the same B-spline patch made a face, in every call
// (BM_Occt_Section, paired with our fresh body) or once, outside the timed
// loop (BM_Occt_SectionKept), and every call cutting one by the case's
// plane with
// BRepAlgoAPI_Section, its approximation of the section curves switched on
// (without it the spline sphere's section comes out 1.7e-6 shorter than
// the circle it is). Before the run both sides'
// curve counts, closed loops and total lengths are printed and compared
// (the lengths within 1e-6 relative); a difference fails the program.
// After the run, both times per call and the ratio of our calls per second
// to theirs (above 1: we are faster). Built only when Open CASCADE's
// development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <cstdio>
#include <vector>

#include "../../OcctComparison.h"
#include "../SectionData.h"

using namespace sectionbench;

namespace {

// The sphere of radius 2 as the rational biquadratic patch of our side,
// made a face over its whole domain.
TopoDS_Shape SplineSphere() {
  static const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  static const double mr[5] = {0, 1, 1, 1, 0}, mz[5] = {-1, -1, 0, 1, 1};
  const double s = std::sqrt(0.5);
  TColgp_Array2OfPnt poles(1, 9, 1, 5);
  TColStd_Array2OfReal weights(1, 9, 1, 5);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 5; ++j) {
      poles(i + 1, j + 1) = gp_Pnt(2.0 * cx[i] * mr[j], 2.0 * cy[i] * mr[j], 2.0 * mz[j]);
      weights(i + 1, j + 1) = (i % 2 == 1 ? s : 1.0) * (j % 2 == 1 ? s : 1.0);
    }
  TColStd_Array1OfReal uKnots(1, 5), vKnots(1, 3);
  TColStd_Array1OfInteger uMults(1, 5), vMults(1, 3);
  const double uk[5] = {0, 0.25, 0.5, 0.75, 1}, vk[3] = {0, 0.5, 1};
  const int um[5] = {3, 2, 2, 2, 3}, vm[3] = {3, 2, 3};
  for (int k = 0; k < 5; ++k) uKnots(k + 1) = uk[k], uMults(k + 1) = um[k];
  for (int k = 0; k < 3; ++k) vKnots(k + 1) = vk[k], vMults(k + 1) = vm[k];
  Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, weights, uKnots, vKnots, uMults, vMults, 2, 2);
  return BRepBuilderAPI_MakeFace(surface, 1e-7).Shape();
}

TopoDS_Shape MakeBody(Body body) {
  switch (body) {
    case Body::Block:
      return BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
    case Body::Cylinder:
      return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    case Body::Sphere:
      return BRepPrimAPI_MakeSphere(2.0).Shape();
    case Body::SplineSphere:
      break;
  }
  return SplineSphere();
}

const TopoDS_Shape& TheirBody(Body body) {
  static const TopoDS_Shape block = MakeBody(Body::Block);
  static const TopoDS_Shape cylinder = MakeBody(Body::Cylinder);
  static const TopoDS_Shape sphere = MakeBody(Body::Sphere);
  static const TopoDS_Shape splineSphere = MakeBody(Body::SplineSphere);
  return body == Body::Block      ? block
         : body == Body::Cylinder ? cylinder
         : body == Body::Sphere   ? sphere
                                  : splineSphere;
}

gp_Pln Plane(const Case& c) {
  return gp_Pln(gp_Pnt(c.point[0], c.point[1], c.point[2]), gp_Dir(c.normal[0], c.normal[1], c.normal[2]));
}

TopoDS_Shape Cut(const Case& c, const TopoDS_Shape& body) {
  BRepAlgoAPI_Section section(body, Plane(c), Standard_False);
  section.Approximation(Standard_True);
  section.Build();
  return section.IsDone() ? section.Shape() : TopoDS_Shape();
}

void BM_Occt_Section(benchmark::State& state, const Case& c) {
  for (auto _ : state) benchmark::DoNotOptimize(Cut(c, MakeBody(c.body)));
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_SectionKept(benchmark::State& state, const Case& c) {
  for (auto _ : state) benchmark::DoNotOptimize(Cut(c, TheirBody(c.body)));
  state.SetItemsProcessed(state.iterations());
}

Section TheirSection(const Case& c) {
  Section s;
  const TopoDS_Shape shape = Cut(c, TheirBody(c.body));
  s.ok = !shape.IsNull();
  std::vector<gp_Pnt> ends;
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    BRepAdaptor_Curve curve(edge);
    s.length += GCPnts_AbscissaPoint::Length(curve, 1e-12);
    ++s.curves;
    ends.push_back(curve.Value(curve.FirstParameter()));
    ends.push_back(curve.Value(curve.LastParameter()));
  }
  s.loops = CountLoops(ends, [](const gp_Pnt& a, const gp_Pnt& b) { return a.Distance(b); });
  return s;
}

void CheckAgreement(occtbench::Agreement& agreement) {
  for (const Case& c : kCases) {
    const Section ours = OurSection(c, false);
    const Section kept = OurSection(c, true);
    const Section theirs = TheirSection(c);
    std::printf("  %-16s curves ours %ld, Open CASCADE %ld; loops ours %ld, Open CASCADE %ld; length ours %.12g, "
                "Open CASCADE %.12g\n",
                c.name, ours.curves, theirs.curves, ours.loops, theirs.loops, ours.length, theirs.length);
    char label[96];
    std::snprintf(label, sizeof label, "%s: a section failed", c.name);
    agreement.CheckNone(label, (ours.ok ? 0 : 1) + (kept.ok ? 0 : 1) + (theirs.ok ? 0 : 1));
    std::snprintf(label, sizeof label, "%s: our fresh against kept body, length", c.name);
    agreement.Check(label, std::fabs(ours.length - kept.length) / theirs.length, 1e-12);
    std::snprintf(label, sizeof label, "%s: section curves", c.name);
    agreement.CheckCount(label, ours.curves, theirs.curves);
    std::snprintf(label, sizeof label, "%s: closed loops", c.name);
    agreement.CheckCount(label, ours.loops, theirs.loops);
    std::snprintf(label, sizeof label, "%s: total length, relative", c.name);
    agreement.Check(label, std::fabs(ours.length - theirs.length) / theirs.length, 1e-6);
  }
}

}  // namespace

const bool kRegistered =
    RegisterCases("BM_Occt_Section", BM_Occt_Section) && RegisterCases("BM_Occt_SectionKept", BM_Occt_SectionKept);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
