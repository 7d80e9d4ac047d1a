// The cuts of PlanarCut_bench.cpp made by Open CASCADE in the same run: the
// same cube, cylinder and sphere built by BRepPrimAPI_MakeBox,
// BRepPrimAPI_MakeCylinder and BRepPrimAPI_MakeSphere in every call
// (BM_Occt_PlanarCut, paired with our fresh model) or once, outside the
// timed loop (BM_Occt_PlanarCutKept), and every call cutting one by the
// case's plane with
// BRepAlgoAPI_Section, its approximation of the section curves switched
// on. Before the run both sides' closed loops and total lengths are
// printed and compared, the lengths within the case's relative agreement
// (a failed cut or a difference fails
// the program); after it, both times per call and the ratio of our
// calls per second to theirs (above 1: we are faster). Built only when Open
// CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <cstdio>
#include <vector>

#include "../../OcctComparison.h"
#include "../PlanarCutData.h"

using namespace planarcutbench;

namespace {

TopoDS_Shape MakeBody(Body body) {
  switch (body) {
    case Body::Cylinder:
      return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    case Body::Sphere:
      return BRepPrimAPI_MakeSphere(1.0).Shape();
    case Body::Cube:
      break;
  }
  return BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
}

const TopoDS_Shape& TheirBody(Body body) {
  static const TopoDS_Shape cube = MakeBody(Body::Cube);
  static const TopoDS_Shape cylinder = MakeBody(Body::Cylinder);
  static const TopoDS_Shape sphere = MakeBody(Body::Sphere);
  switch (body) {
    case Body::Cylinder:
      return cylinder;
    case Body::Sphere:
      return sphere;
    case Body::Cube:
      break;
  }
  return cube;
}

TopoDS_Shape Section(const Case& c, const TopoDS_Shape& body) {
  const gp_Pln plane(gp_Pnt(c.plane[0], c.plane[1], c.plane[2]), gp_Dir(c.plane[3], c.plane[4], c.plane[5]));
  BRepAlgoAPI_Section section(body, plane, Standard_False);
  section.Approximation(Standard_True);
  section.Build();
  return section.IsDone() ? section.Shape() : TopoDS_Shape();
}

void BM_Occt_PlanarCut(benchmark::State& state, const Case& c) {
  for (auto _ : state) benchmark::DoNotOptimize(Section(c, MakeBody(c.body)));
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_PlanarCutKept(benchmark::State& state, const Case& c) {
  for (auto _ : state) benchmark::DoNotOptimize(Section(c, TheirBody(c.body)));
  state.SetItemsProcessed(state.iterations());
}

Cut TheirCut(const Case& c) {
  Cut cut;
  const TopoDS_Shape shape = Section(c, TheirBody(c.body));
  cut.ok = !shape.IsNull();
  std::vector<gp_Pnt> ends;
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
    cut.length += GCPnts_AbscissaPoint::Length(curve, 1e-12);
    ends.push_back(curve.Value(curve.FirstParameter()));
    ends.push_back(curve.Value(curve.LastParameter()));
  }
  cut.loops = sectionloops::CountLoops(ends, [](const gp_Pnt& a, const gp_Pnt& b) { return a.Distance(b); }, kLoopGap);
  return cut;
}

void CheckAgreement(occtbench::Agreement& agreement) {
  for (const Case& c : kCases) {
    const Cut ours = OurCut(c, false);
    const Cut kept = OurCut(c, true);
    const Cut theirs = TheirCut(c);
    std::printf("  %-19s loops ours %ld, Open CASCADE %ld; length ours %.12g, Open CASCADE %.12g\n", c.name,
                ours.loops, theirs.loops, ours.length, theirs.length);
    char label[96];
    std::snprintf(label, sizeof label, "%s: a cut failed", c.name);
    agreement.CheckNone(label, (ours.ok ? 0 : 1) + (kept.ok ? 0 : 1) + (theirs.ok ? 0 : 1));
    std::snprintf(label, sizeof label, "%s: our fresh against kept model, length", c.name);
    agreement.Check(label, std::fabs(ours.length - kept.length) / theirs.length, 1e-12);
    std::snprintf(label, sizeof label, "%s: closed loops", c.name);
    agreement.CheckCount(label, ours.loops, theirs.loops);
    std::snprintf(label, sizeof label, "%s: total length, relative", c.name);
    agreement.Check(label, std::fabs(ours.length - theirs.length) / theirs.length, c.agreement);
  }
}

}  // namespace

const bool kRegistered =
    RegisterCases("BM_Occt_PlanarCut", BM_Occt_PlanarCut) && RegisterCases("BM_Occt_PlanarCutKept", BM_Occt_PlanarCutKept);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
