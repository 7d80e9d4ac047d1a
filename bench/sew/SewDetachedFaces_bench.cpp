// Sewing a body whose faces were detached into separate models, each moved
// by a small gap below the tolerance (SewData.h): the cube, the cylinder and
// the sphere of the samples. The detached models are built for every call,
// outside the timing; every call sews them from nothing and releases what
// it made (calls per second in the items_per_second counter). With Open
// CASCADE installed the same faces are sewn by BRepBuilderAPI_Sewing in the
// same run (occt/OcctSewing.cc), both sides' free edges compared first.
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "SewData.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "tools/sew/Sew.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "../../tests/kernel/tools/sew/DetachedFace.h"

using namespace sewbench;

namespace {

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

QmBrepData* MakeSample(Body body) {
  switch (body) {
    case Body::Cube: return CreateSampleUnitCube();
    case Body::Cylinder: return CreateSampleCylinder();
    case Body::Sphere: return CreateSampleSphere();
  }
  return nullptr;
}

// The mean of the points of the face's vertices.
Vector FaceKey(const QmFace& face) {
  std::set<const QmVertex*> vertices;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      const QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
      if (edge == nullptr) continue;
      if (edge->GetStartVertex() != nullptr) vertices.insert(edge->GetStartVertex());
      if (edge->GetEndVertex() != nullptr) vertices.insert(edge->GetEndVertex());
    }
  }
  Vector mean{};
  for (const QmVertex* v : vertices) {
    QmgVector3d p;
    v->GetPoint(p);
    mean[0] += p.m_dX / vertices.size();
    mean[1] += p.m_dY / vertices.size();
    mean[2] += p.m_dZ / vertices.size();
  }
  return mean;
}

// The body's faces detached, the face of rank r moved by Gap(r); empty
// when one cannot be made.
std::vector<QmCstPtr<QmBrepModel>> DetachedFaces(Body body) {
  if (!KernelStarted()) return {};
  QmCstPtr<QmBrepData> original(MakeSample(body));
  if (original.Get() == nullptr) return {};
  std::vector<Vector> keys;
  for (uint32_t i = 0; i < original->CountFaces(); ++i)
    keys.push_back(FaceKey(*original->GetFacePointer(i, nullptr, nullptr)));
  const std::vector<uint32_t> rank = Ranks(keys);
  std::vector<QmCstPtr<QmBrepModel>> models;
  for (uint32_t i = 0; i < original->CountFaces(); ++i) {
    const Vector gap = Gap(rank[i]);
    models.emplace_back();
    if (sewtest::DetachFace(*original, i, QmgVector3d(gap[0], gap[1], gap[2]), models.back()) != 0) return {};
  }
  return models;
}

struct Inputs {
  std::vector<QmCstPtr<QmBrepModel>> models;
  QmTArray<QmBrepModel*> array;
};

Inputs MakeInputs(Body body) {
  Inputs in;
  in.models = DetachedFaces(body);
  for (const auto& m : in.models) in.array.Append(m.Get());
  return in;
}

// Sews the inputs; the co-edges left without a partner, those on
// degenerate edges (no 3D curve: the sphere's poles) aside, are counted
// in freeEdges.
uint32_t SewInputs(const Inputs& in, long* freeEdges) {
  QmCountedPtrArray<QmBrepModel> out;
  const uint32_t status = QmKernelTools::Sewing::Sew(in.array, kTolerance, out, false, nullptr);
  std::vector<QmCstPtr<QmBrepModel>> held;
  for (uint32_t i = 0; i < out.GetCount(); ++i) held.emplace_back(out[i]);
  if (freeEdges == nullptr) return status;
  *freeEdges = 0;
  for (const auto& model : held) *freeEdges += sewtest::FreeCoEdges(*model);
  return status;
}

// Every call on detached faces made anew (outside the timing): a sewing
// may declare an input that needs no sewing (a closed body) solid, which
// the next call on the same input would pass over.
void BM_Sew(benchmark::State& state, Body body) {
  for (auto _ : state) {
    state.PauseTiming();
    Inputs in = MakeInputs(body);
    state.ResumeTiming();
    if (in.models.empty()) {
      state.SkipWithError("the detached faces could not be made");
      break;
    }
    if (SewInputs(in, nullptr) != 0) {
      state.SkipWithError("sewing failed");
      break;
    }
    state.PauseTiming();
    in = Inputs();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

Sewn OursSewn(Body body) {
  const Inputs in = MakeInputs(body);
  Sewn sewn;
  sewn.faces = static_cast<long>(in.models.size());
  if (in.models.empty()) return sewn;
  // The timed loop sews the same inputs again and again: a second sewing
  // must find them as the first did.
  long again = -1;
  sewn.ok = SewInputs(in, &sewn.freeEdges) == 0 && SewInputs(in, &again) == 0;
  sewn.repeatedFreeEdges = again;
  return sewn;
}

BENCHMARK_CAPTURE(BM_Sew, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_Sew, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_Sew, Sphere, Body::Sphere);
