// The bodies of PrimitiveBodies_bench.cpp built by Open CASCADE in the
// same run, both sides cold (built from nothing in every call):
// BRepPrimAPI_MakeCylinder and BRepBuilderAPI_MakeFace on the same frames
// and sizes, each making the parameter curve of every co-edge as our rows
// paired with them do. Our plane face goes into a shell, a connex and a
// body; theirs goes into a shell and a compound, so both sides build the
// face's containers too. Before the run both sides' areas and volumes are printed with
// the closed forms, ours integrated exactly on our body's geometry and
// theirs by BRepGProp; a relative difference beyond 1e-9 fails the
// program. After the run, both times per call and the ratio of our calls
// per second to theirs (above 1: we are faster). Built only when Open
// CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <cstdio>

#include "../../OcctComparison.h"
#include "../PrimitiveData.h"

using namespace primitivebench;

namespace {

constexpr double kPi = 3.14159265358979323846;

gp_Ax2 Axes(const Frame& frame, double lift) {
  const gp_Dir z(frame.z[0], frame.z[1], frame.z[2]);
  const gp_Pnt origin(frame.origin[0] + lift * frame.z[0], frame.origin[1] + lift * frame.z[1],
                      frame.origin[2] + lift * frame.z[2]);
  return gp_Ax2(origin, z, gp_Dir(frame.x[0], frame.x[1], frame.x[2]));
}

// Open CASCADE's cylinder stands on its frame's origin: its base goes half
// the height down so that both cylinders are the same solid.
TopoDS_Shape TheirCylinder() {
  return BRepPrimAPI_MakeCylinder(Axes(kCylinderFrame, -kCylinderHeight / 2), kCylinderRadius, kCylinderHeight)
      .Shape();
}

TopoDS_Face TheirPlane() {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(Axes(kPlaneFrame, 0.0))), -kPlaneSizeU / 2, kPlaneSizeU / 2,
                                 -kPlaneSizeV / 2, kPlaneSizeV / 2)
      .Face();
}

void BM_Occt_CylinderBody(benchmark::State& state) {
  for (auto _ : state) {
    TopoDS_Shape shape = TheirCylinder();
    benchmark::DoNotOptimize(shape);
  }
  state.SetItemsProcessed(state.iterations());
}

// The plane face in a shell in a compound, as our body holds its face.
TopoDS_Compound TheirPlaneBody() {
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  builder.Add(shell, TheirPlane());
  TopoDS_Compound body;
  builder.MakeCompound(body);
  builder.Add(body, shell);
  return body;
}

void BM_Occt_PlaneBody(benchmark::State& state) {
  for (auto _ : state) {
    TopoDS_Compound body = TheirPlaneBody();
    benchmark::DoNotOptimize(body);
  }
  state.SetItemsProcessed(state.iterations());
}

double Relative(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

void Compare(occtbench::Agreement& agreement, const char* what, double ours, double theirs, double closed,
             double tolerance = 1e-9) {
  std::printf("  %-40s ours %.15g, Open CASCADE %.15g, closed form %.15g\n", what, ours, theirs, closed);
  char label[96];
  std::snprintf(label, sizeof label, "%s: ours against Open CASCADE (relative)", what);
  agreement.Check(label, Relative(ours, theirs), tolerance);
}

void CheckAgreement(occtbench::Agreement& agreement) {
  const Measures cylinder = OursCylinderMeasures();
  const Measures plane = OursPlaneMeasures();
  agreement.CheckNone("bodies our builders failed to make", (cylinder.built ? 0 : 1) + (plane.built ? 0 : 1));
  std::printf("  our co-edges with uv curves: cylinder %u of %u, plane %u of %u\n",
              cylinder.coEdges - cylinder.withoutUVCurve, cylinder.coEdges, plane.coEdges - plane.withoutUVCurve,
              plane.coEdges);
  agreement.CheckNone("our cylinder's co-edges without uv curve", cylinder.withoutUVCurve);
  agreement.CheckNone("our plane body's co-edges without uv curve", plane.withoutUVCurve);
  // Each uv curve lies on its edge through its face's surface, to the
  // rounding of the body's size.
  const double cylinderSize = std::hypot(2.0 * kCylinderRadius, kCylinderHeight);
  const double planeSize = std::hypot(kPlaneSizeU, kPlaneSizeV);
  agreement.CheckNone("our co-edges whose uv curve could not be measured", cylinder.uvUnmeasured + plane.uvUnmeasured);
  agreement.Check("our cylinder's uv curves off their edges / its size", cylinder.uvOffEdge / cylinderSize, 1e-9);
  agreement.Check("our plane body's uv curves off their edges / its size", plane.uvOffEdge / planeSize, 1e-9);
  GProp_GProps surface, volume, planeSurface;
  BRepGProp::SurfaceProperties(TheirCylinder(), surface);
  BRepGProp::VolumeProperties(TheirCylinder(), volume);
  BRepGProp::SurfaceProperties(TheirPlane(), planeSurface);
  const double r = kCylinderRadius, h = kCylinderHeight;
  Compare(agreement, "cylinder area", cylinder.area, surface.Mass(), 2 * kPi * r * h + 2 * kPi * r * r);
  Compare(agreement, "cylinder volume", cylinder.volume, volume.Mass(), kPi * r * r * h);
  Compare(agreement, "plane area", plane.area, planeSurface.Mass(), kPlaneSizeU * kPlaneSizeV);
  // The model's own query, on the bodies as the builders make them
  // (without uv curves), within the accuracy it is asked for.
  agreement.CheckNone("our bodies the model's exact query failed on", (cylinder.queried ? 0 : 1) + (plane.queried ? 0 : 1));
  Compare(agreement, "cylinder area (model's query)", cylinder.queriedArea, surface.Mass(),
          2 * kPi * r * h + 2 * kPi * r * r, 1e-7);
  Compare(agreement, "cylinder volume (model's query)", cylinder.queriedVolume, volume.Mass(), kPi * r * r * h, 1e-7);
  Compare(agreement, "plane area (model's query)", plane.queriedArea, planeSurface.Mass(), kPlaneSizeU * kPlaneSizeV,
          1e-7);
}

}  // namespace

BENCHMARK(BM_Occt_CylinderBody);
BENCHMARK(BM_Occt_PlaneBody);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
