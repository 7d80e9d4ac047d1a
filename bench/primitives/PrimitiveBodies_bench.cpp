// The primitive body builders: the closed cylinder and the rectangular
// plane body, each built from nothing in every call (calls per second in
// the items_per_second counter). The peer makes a parameter curve for
// every co-edge, so the rows paired with it (BM_CylinderBody,
// BM_PlaneBody) ask our builders for theirs too (in closed form, both
// images of the cylinder's seam), and the rows ...WithoutUVCurves time the
// builders without them (ours only). With Open CASCADE installed the same
// bodies are built by it in the same run (occt/OcctPrimitives.cc), both
// sides' areas and volumes and our co-edges' uv curves (each against its
// edge at sampled parameters) checked first and
// the ratios printed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "PrimitiveData.h"
#include "representation/QmBrepModel.h"
#include "tools/brepconstructor/CylinderBodyBuilder.h"
#include "tools/brepconstructor/PlaneBodyBuilder.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "core/QmCountedPtrLists.h"
#include "../../tests/kernel/topology/tools/UVImageTestSupport.h"
#include "../../tests/kernel/tools/brepconstructor/PrimitiveMeasures.h"

using namespace primitivebench;

namespace {

QmgAxis2Placement Placement(const Frame& frame) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(frame.origin[0], frame.origin[1], frame.origin[2]);
  p.m_xAxis = QmgVector3d(frame.x[0], frame.x[1], frame.x[2]);
  p.m_zAxis = QmgVector3d(frame.z[0], frame.z[1], frame.z[2]);
  p.m_yAxis = p.m_zAxis.Cross(p.m_xAxis);
  p.Update();
  return p;
}

uint32_t BuildCylinder(bool uvCurves, QmCstPtr<QmBrepModel>& model) {
  return CreateCylinderBody(Placement(kCylinderFrame), kCylinderRadius, kCylinderHeight, true, model, uvCurves);
}

uint32_t BuildPlane(bool uvCurves, QmCstPtr<QmBrepModel>& model) {
  return CreatePlaneBody(Placement(kPlaneFrame), kPlaneSizeU, kPlaneSizeV, model, uvCurves);
}

// The co-edges of the model's body, those left without uv curve, and how
// far the others' uv curves lie from their edges.
void CountUVCurves(const QmBrepModel& model, Measures& m) {
  QmBrepData& body = *model.GetBrepData();
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (body.GetCoEdges(coEdges, nullptr) != 0) return;
  m.coEdges = coEdges.GetCount();
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge& coEdge = *coEdges.GetAt(i);
    if (coEdge.GetUVCurve() == nullptr) {
      ++m.withoutUVCurve;
      continue;
    }
    QmFace* face = nullptr;
    if (coEdge.GetEdge() == nullptr || coEdge.GetEdge()->GetCurve() == nullptr || coEdge.GetLoop() == nullptr ||
        coEdge.GetLoop()->GetFace(&body, face) != 0 || face == nullptr || face->GetSurface() == nullptr) {
      ++m.uvUnmeasured;
      continue;
    }
    const double off = uvimagetest::LargestDistanceFromTheEdge(*face->GetSurface(), coEdge);
    m.uvOffEdge = std::isfinite(off) ? std::fmax(m.uvOffEdge, off) : HUGE_VAL;
  }
}

void BM_Body(benchmark::State& state, uint32_t (*build)(bool, QmCstPtr<QmBrepModel>&), bool uvCurves) {
  for (auto _ : state) {
    QmCstPtr<QmBrepModel> model;
    if (build(uvCurves, model) != 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(model.Get());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The model's own query on the body the builder makes.
template <typename Build>
void Query(Build build, Measures& out) {
  QmCstPtr<QmBrepModel> bare;
  if (build(false, bare) != 0) return;
  const primitivetest::ModelProperties p = primitivetest::ComputeModelProperties(*bare, 0.99);
  out.queried = p.status == 0;
  out.queriedArea = p.area;
  out.queriedVolume = p.volume;
}

Measures OursCylinderMeasures() {
  QmCstPtr<QmBrepModel> model;
  if (BuildCylinder(true, model) != 0) return {};
  const primitivetest::ExactMeasures m = primitivetest::MeasureExactly(*model);
  Measures out{true, m.area, m.volume};
  CountUVCurves(*model, out);
  Query(BuildCylinder, out);
  return out;
}

Measures OursPlaneMeasures() {
  QmCstPtr<QmBrepModel> model;
  if (BuildPlane(true, model) != 0) return {};
  const primitivetest::ExactMeasures m = primitivetest::MeasureExactly(*model);
  Measures out{true, m.area, 0.0};
  CountUVCurves(*model, out);
  Query(BuildPlane, out);
  return out;
}

BENCHMARK_CAPTURE(BM_Body, CylinderBody, BuildCylinder, true)->Name("BM_CylinderBody");
BENCHMARK_CAPTURE(BM_Body, PlaneBody, BuildPlane, true)->Name("BM_PlaneBody");
BENCHMARK_CAPTURE(BM_Body, CylinderBodyWithoutUVCurves, BuildCylinder, false)->Name("BM_CylinderBodyWithoutUVCurves");
BENCHMARK_CAPTURE(BM_Body, PlaneBodyWithoutUVCurves, BuildPlane, false)->Name("BM_PlaneBodyWithoutUVCurves");
