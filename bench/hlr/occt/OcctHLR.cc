// The bodies of HLR_bench.cpp through Open CASCADE's polyhedral hidden-line
// removal in the same run: the same bodies built by BRepPrimAPI_MakeBox /
// MakeCylinder / MakeSphere, meshed once by BRepMesh_IncrementalMesh to the
// same chord height, and every call runs HLRBRep_PolyAlgo with a projector
// along the same view and extracts the visible and hidden lines with
// HLRBRep_PolyHLRToShape. Before the run both sides' visible and hidden
// lengths are printed and compared; after the run, both times per call and
// the ratio of our calls per second to theirs (above 1: we are faster).
// Built only when Open CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GProp_GProps.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "../../OcctComparison.h"
#include "../../realparts/occt/OcctPartReader.h"
#include "../HLRData.h"

using namespace hlrbench;

Lengths OurLengths(Body body);
bool AddOurPartRow(const std::string& name, const realparts::Part& part, double deflection, Lengths& lengths,
                   std::string& why);

namespace {

TopoDS_Shape TheirBody(Body body) {
  TopoDS_Shape shape;
  switch (body) {
    case Body::Cube: shape = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(); break;
    case Body::Cylinder: shape = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); break;
    case Body::Sphere: shape = BRepPrimAPI_MakeSphere(1.0).Shape(); break;
  }
  BRepMesh_IncrementalMesh(shape, kDeflection);
  return shape;
}

double LengthOf(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0.0;
  GProp_GProps properties;
  BRepGProp::LinearProperties(shape, properties);
  return properties.Mass();
}

Lengths Picture(const TopoDS_Shape& shape, bool measure) {
  Handle(HLRBRep_PolyAlgo) algorithm = new HLRBRep_PolyAlgo();
  algorithm->Load(shape);
  const gp_Ax2 frame(gp_Pnt(0, 0, 0), gp_Dir(kToViewer[0], kToViewer[1], kToViewer[2]),
                     gp_Dir(kRight[0], kRight[1], kRight[2]));
  algorithm->Projector(HLRAlgo_Projector(frame));
  algorithm->Update();
  HLRBRep_PolyHLRToShape lines;
  lines.Update(algorithm);
  Lengths out;
  out.ok = true;
  if (!measure) {
    TopoDS_Shape visible = lines.VCompound();
    benchmark::DoNotOptimize(visible);
    return out;
  }
  // Sharp edges, outlines, smooth edges and seams (edges of one face).
  out.visible = LengthOf(lines.VCompound()) + LengthOf(lines.OutLineVCompound()) +
                LengthOf(lines.Rg1LineVCompound()) + LengthOf(lines.RgNLineVCompound());
  out.hidden = LengthOf(lines.HCompound()) + LengthOf(lines.OutLineHCompound()) +
               LengthOf(lines.Rg1LineHCompound()) + LengthOf(lines.RgNLineHCompound());
  return out;
}

// A real part as Open CASCADE read it, meshed to the deflection (made once
// per name).
const TopoDS_Shape* TheirPart(const std::string& name, double deflection) {
  static std::map<std::string, TopoDS_Shape> meshed;
  if (auto found = meshed.find(name); found != meshed.end()) return &found->second;
  const TopoDS_Shape* read = realparts::PartShape(name);
  if (read == nullptr) return nullptr;
  TopoDS_Shape shape = *read;
  BRepMesh_IncrementalMesh(shape, deflection);
  return &meshed.emplace(name, shape).first->second;
}

void BM_Occt_HiddenLines(benchmark::State& state, Body body) {
  const TopoDS_Shape shape = TheirBody(body);
  for (auto _ : state) benchmark::DoNotOptimize(Picture(shape, false));
  state.SetItemsProcessed(state.iterations());
}

void CheckAgreement(occtbench::Agreement& agreement) {
  for (Body body : kBodies) {
    const Lengths ours = OurLengths(body);
    const Lengths theirs = Picture(TheirBody(body), true);
    std::printf("  %-10s visible ours %.6f, Open CASCADE %.6f; hidden ours %.6f, Open CASCADE %.6f\n",
                BodyName(body), ours.visible, theirs.visible, ours.hidden, theirs.hidden);
    char label[96];
    std::snprintf(label, sizeof label, "%s: our computation failed", BodyName(body));
    agreement.CheckNone(label, ours.ok ? 0 : 1);
    // The meshes differ (each side's mesher): the lengths agree to the
    // chord height's share of each line (the sphere's seam, half hidden,
    // most loosely); the cube's are exact on both sides.
    const double tolerance = body == Body::Cube ? 1e-6 : body == Body::Cylinder ? 0.01 : 0.05;
    std::snprintf(label, sizeof label, "%s: visible length, relative difference", BodyName(body));
    agreement.Check(label, std::fabs(ours.visible - theirs.visible) / theirs.visible, tolerance);
    std::snprintf(label, sizeof label, "%s: hidden length, relative difference", BodyName(body));
    agreement.Check(label, std::fabs(ours.hidden - theirs.hidden) / std::fmax(theirs.hidden, 1e-9), tolerance);
  }
  // The real parts: both sides' lengths compared, then both rows
  // registered; a part that cannot be read or built is named and left out.
  for (const char* name : kPartNames) {
    realparts::Part part;
    std::string why;
    if (!realparts::ReadPart(name, part, why)) {
      std::printf("  %-10s left out: %s\n", name, why.c_str());
      continue;
    }
    const double deflection = kPartDeflectionOfDiagonal * realparts::PartDiagonal(part);
    Lengths ours;
    if (!AddOurPartRow(name, part, deflection, ours, why)) {
      char label[96];
      std::snprintf(label, sizeof label, "%s: our hidden lines failed", name);
      std::printf("  %-10s %s\n", name, why.c_str());
      agreement.CheckNone(label, 1);
      continue;
    }
    const TopoDS_Shape* shape = TheirPart(name, deflection);
    const Lengths theirs = Picture(*shape, true);
    std::printf("  %-10s visible ours %.6f, Open CASCADE %.6f; hidden ours %.6f, Open CASCADE %.6f\n", name,
                ours.visible, theirs.visible, ours.hidden, theirs.hidden);
    char label[96];
    std::snprintf(label, sizeof label, "%s: visible length, relative difference", name);
    agreement.Check(label, std::fabs(ours.visible - theirs.visible) / theirs.visible, kPartLengthAgreement);
    std::snprintf(label, sizeof label, "%s: hidden length, relative difference", name);
    agreement.Check(label, std::fabs(ours.hidden - theirs.hidden) / std::fmax(theirs.hidden, 1e-9),
                    kPartLengthAgreement);
    const std::string row = std::string("BM_Occt_HiddenLines/") + name;
    benchmark::RegisterBenchmark(row.c_str(), [shape](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(Picture(*shape, false));
      state.SetItemsProcessed(state.iterations());
    });
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Occt_HiddenLines, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_Occt_HiddenLines, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_Occt_HiddenLines, Sphere, Body::Sphere);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
