// The bodies of PhysicalProperties_bench.cpp measured by Open CASCADE in
// the same run: the same solids built by BRepPrimAPI_MakeBox /
// MakeCylinder / MakeSphere / MakeTorus, their area and surface inertia by
// BRepGProp::SurfaceProperties and their volume and volume inertia by
// BRepGProp::VolumeProperties, both with the same relative accuracy as
// ours. Each call asks both, as ours answers both. Before the run both
// sides' values are compared (within 1e-9 relative to the body's own
// scale of each quantity); after it, both times per call and the ratio of
// our calls per second to theirs (above 1: we are faster). Built only when
// Open CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Mat.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../../OcctComparison.h"
#include "../PhysicalPropertiesData.h"
#include "OcctGProps.h"

using namespace physbench;

namespace {

TopoDS_Shape TheirBody(Body body) {
  switch (body) {
    case Body::Cube: return BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
    case Body::Cylinder: return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    case Body::Sphere: return BRepPrimAPI_MakeSphere(1.0).Shape();
    case Body::Torus: return BRepPrimAPI_MakeTorus(3.0, 1.0).Shape();
  }
  return {};
}

Properties TheirProperties(const TopoDS_Shape& shape) { return PropertiesOfShape(shape, kAccuracy); }

// The peer keeps nothing between calls: its first call on a body is any
// call (the pair of our FirstCall rows).
void BM_Occt_PhysicalPropertiesFirstCall(benchmark::State& state, Body body) {
  const TopoDS_Shape shape = TheirBody(body);
  for (auto _ : state) benchmark::DoNotOptimize(TheirProperties(shape));
  state.SetItemsProcessed(state.iterations());
}

// The largest difference between two sets of values, a centroid taken
// relative to the body's size.
double LargestDifference(const Properties& a, const Properties& b) {
  return physbench::LargestDifference(a, b, std::cbrt(b.volume));
}

// Both sides against the closed forms; ours must be within 1e-9 of them
// and of Open CASCADE's values, give or take Open CASCADE's own error (at
// the same accuracy asked, its volume moments of the cylinder and the
// torus are off by up to a few 1e-9).
void CheckAgreement(occtbench::Agreement& agreement) {
  for (Body body : kBodies) {
    const Properties ours = OursProperties(body);
    const Properties theirs = TheirProperties(TheirBody(body));
    const Properties exact = ExactProperties(body);
    char label[96];
    std::snprintf(label, sizeof label, "%s: our computation failed", BodyName(body));
    agreement.CheckNone(label, ours.ok ? 0 : 1);
    if (!ours.ok) continue;
    const double theirError = LargestDifference(theirs, exact);
    std::printf("  %-9s area ours %.12g, Open CASCADE %.12g; volume ours %.12g, Open CASCADE %.12g; "
                "Open CASCADE against the closed forms %.3g\n",
                BodyName(body), ours.area, theirs.area, ours.volume, theirs.volume, theirError);
    std::snprintf(label, sizeof label, "%s: ours against the closed forms", BodyName(body));
    agreement.Check(label, LargestDifference(ours, exact), 1e-9);
    std::snprintf(label, sizeof label, "%s: ours against Open CASCADE, less its own error", BodyName(body));
    agreement.Check(label, std::max(0.0, LargestDifference(ours, theirs) - theirError), 1e-9);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Occt_PhysicalPropertiesFirstCall, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_Occt_PhysicalPropertiesFirstCall, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_Occt_PhysicalPropertiesFirstCall, Sphere, Body::Sphere);
BENCHMARK_CAPTURE(BM_Occt_PhysicalPropertiesFirstCall, Torus, Body::Torus);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
