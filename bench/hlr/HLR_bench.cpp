// Hidden-line removal of one meshed body seen obliquely (HLRData.h), the
// body meshed once outside the timed loop; every call sets the view, adds
// the model, computes and collects the results, then releases them (calls
// per second in the items_per_second counter). Alone it measures the sample
// cube, cylinder and sphere. With Open CASCADE installed, the same cube,
// cylinder and sphere made by its primitives and the real parts go through
// its plain form into the kernel's B-rep, our mesher meshes each, and that
// mesh is the one both sides compute on: HLRBRep_PolyAlgo takes it as the
// faces' triangulations (occt/OcctHLR.cc), the visible, hidden and
// silhouette lengths of both sides compared first, in the timed view and
// from the axes.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "HLRData.h"
#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRResult.h"
#include "transformation/QmMatrix.h"
#ifdef QM_BENCH_WITH_OCCT
#include "../realparts/RealPartBody.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDataIterator.h"
#endif

using namespace hlrbench;
using QmKernelTools::HLR::HLRMap;
using QmKernelTools::HLR::HLRResult;

namespace {

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

QmMatrix View(const ViewDirection& direction) {
  const double* w0 = direction.toViewer;
  const double* right = direction.right;
  const double wl = std::sqrt(w0[0] * w0[0] + w0[1] * w0[1] + w0[2] * w0[2]);
  const double w[3] = {w0[0] / wl, w0[1] / wl, w0[2] / wl};
  const double d = right[0] * w[0] + right[1] * w[1] + right[2] * w[2];
  double u[3] = {right[0] - d * w[0], right[1] - d * w[1], right[2] - d * w[2]};
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= ul;
  const double v[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
  const double e[16] = {u[0], v[0], w[0], 0, u[1], v[1], w[1], 0, u[2], v[2], w[2], 0, 0, 0, 0, 1};
  return QmMatrix(e);
}

// One computation; the lengths when asked (the doubled ones within the
// chord height when it is given).
int32_t Picture(QmBrepModel& model, Lengths* lengths, const ViewDirection& direction = kTimedView,
                double chord = 0.0) {
  HLRMap map;
  map.SetView(View(direction), QmMatrix(), 0, 0);
  int32_t status = map.AddModel(&model, nullptr, 0, QmTArray<int>());
  if (status == 0) status = map.Compute();
  std::vector<std::unique_ptr<HLRResult>> results;
  if (status == 0) status = map.GetResults(results);
  // The visible edges' segments, each piece an owner.
  std::vector<std::array<double, 4>> visibleSegments;
  std::vector<size_t> owners;
  double largest = 0.0;
  for (size_t r = 0; r < results.size(); ++r) {
    if (lengths != nullptr)
      for (const auto& piece : results[r]->m_aPieces) {
        QmgArray<QmgVector3d> points;
        if (QmKGeomGetPolyLinePoints(piece.m_pCurve.Get(), nullptr, &points) != 0) continue;
        double length = 0.0;
        for (uint32_t k = 1; k < points.Count(); ++k)
          length += std::hypot(points[k].m_dX - points[k - 1].m_dX, points[k].m_dY - points[k - 1].m_dY);
        for (uint32_t k = 0; k < points.Count(); ++k)
          largest = std::fmax(largest, std::fmax(std::fabs(points[k].m_dX), std::fabs(points[k].m_dY)));
        if (piece.m_uState == 1 && piece.m_uWireId != 0xFFFFFFFFu)
          for (uint32_t k = 1; k < points.Count(); ++k) {
            visibleSegments.push_back({points[k - 1].m_dX, points[k - 1].m_dY, points[k].m_dX, points[k].m_dY});
            owners.push_back(visibleSegments.size() == 1 ? 0 : owners.back() + (k == 1 ? 1 : 0));
          }
        (piece.m_uState == 1 ? lengths->visible : lengths->hidden) += length;
        // A silhouette is on no wire.
        if (piece.m_uWireId == 0xFFFFFFFFu)
          lengths->silhouettes += length;
        else
          (piece.m_uState == 1 ? lengths->edgesVisible : lengths->edgesHidden) += length;
      }
  }
  if (lengths != nullptr) {
    lengths->edgesVisibleTwice = DoubledLength(visibleSegments, owners, 1e-6 * largest);
    if (chord > 0.0) lengths->edgesVisibleTwiceWithinChord = DoubledLength(visibleSegments, owners, chord);
    lengths->ok = status == 0;
  }
  return status;
}

}  // namespace

#ifdef QM_BENCH_WITH_OCCT
namespace {

// The mesh of the model as both sides take it; false with the reason when
// its faces or wires do not stand for the part's faces and co-edges.
bool SharedMeshOf(QmBrepModel& model, const realparts::Part& part, SharedMesh& mesh, std::string& why) {
  mesh = SharedMesh();
  QmBaseTessData* base = model.GetTessellation();
  if (base == nullptr || !base->IsKindOf(::qm::ident::TypeOf<Qm3DTessData::QmIdentityTag>())) {
    why = "our mesh is no 3D tessellation";
    return false;
  }
  Qm3DTessData& tessellation = *static_cast<Qm3DTessData*>(base);
  if (tessellation.GetNumberOfFaces() != part.faces.size()) {
    why = "our mesh has another face count than the part";
    return false;
  }
  const QmTArray<float>& xyz = tessellation.GetCoordinatesForWrite();
  const uint32_t coordinates = xyz.GetCount();
  for (uint32_t i = 0; i + 2 < coordinates; i += 3) mesh.points.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
  const QmTArray<unsigned int>& wireIndexes = tessellation.m_aWireIndexes;
  auto point = [&](uint32_t offset, uint32_t& out) {
    if (offset % 3 != 0 || uint64_t{offset} + 3 > coordinates) return false;
    out = offset / 3;
    return true;
  };
  mesh.faces.resize(part.faces.size());
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    const QmFaceTessData* record = tessellation.GetFaceTessData(f);
    if (record == nullptr) continue;
    SharedMesh::Face& face = mesh.faces[f];
    QmTessDataIteratorTriangleNormal triangles(*record, tessellation, 0xFFFF, 0);
    std::vector<uint32_t> textures(3 * static_cast<size_t>(triangles.m_aIndexes.GetCount()) + 3);
    uint32_t v[6];
    while (triangles.GetNextTriangle(v, textures.data()) == 0) {
      std::array<uint32_t, 3> t{};
      for (int k = 0; k < 3; ++k)
        if (!point(v[2 * k], t[k])) {
          why = "our mesh names a point past its points";
          return false;
        }
      face.triangles.push_back(t);
    }
    // The k-th wire lies on the k-th co-edge of the face's loops; the
    // degenerate ones (poles, apexes) come last, as points.
    std::vector<SharedMesh::Wire> coEdges;
    for (const auto& loop : part.faces[f].loops)
      for (const realparts::CoEdge& c : loop)
        if (part.edges[c.edge].curve.kind != realparts::Curve::Kind::None) {
          SharedMesh::Wire wire;
          wire.edge = c.edge;
          wire.withEdge = c.withEdge;
          coEdges.push_back(wire);
        }
    QmTessDataIteratorWire wires(*record, tessellation);
    uint32_t w[5];
    size_t k = 0;
    while (wires.GetNextWire(w) == 0) {
      if (uint64_t{w[1]} + w[2] > wireIndexes.GetCount()) {
        why = "our mesh has a wire past its wire indexes";
        return false;
      }
      if (k >= coEdges.size()) {
        // A vertex loop's wire: one point, maybe repeated.
        bool point = true;
        for (uint32_t i = 1; i < w[2] && point; ++i) point = wireIndexes[w[1] + i] == wireIndexes[w[1]];
        if (!point) {
          why = "our mesh has more wires than the face has co-edges";
          return false;
        }
        continue;
      }
      SharedMesh::Wire& wire = coEdges[k++];
      for (uint32_t i = 0; i < w[2]; ++i) {
        uint32_t p = 0;
        if (!point(wireIndexes[w[1] + i], p)) {
          why = "our mesh's wire names a point past its points";
          return false;
        }
        wire.points.push_back(p);
      }
    }
    if (k != coEdges.size()) {
      why = "our mesh has fewer wires than the face has co-edges";
      return false;
    }
    face.wires = std::move(coEdges);
  }
  return true;
}

}  // namespace

// A body (the kernel's B-rep built from Open CASCADE's plain form of it)
// meshed to the deflection: its lengths in each view of kViews, the mesh
// both sides compute on, and its timed row registered as
// BM_HiddenLines/<name>; false with the reason when the body cannot be
// built or meshed.
bool AddOurRow(const std::string& name, const realparts::Part& part, double deflection,
               std::vector<Lengths>& lengths, SharedMesh& mesh, std::string& why) {
  lengths.assign(kViewCount, Lengths());
  if (!KernelStarted()) {
    why = "the kernel did not start";
    return false;
  }
  QmBrepData* body = realparts::BuildBody(part, why);
  if (body == nullptr) return false;
  static std::map<std::string, QmCstPtr<QmBrepModel>> models;
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body);
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = deflection;
  const uint32_t status = model->TessellateBody(request, nullptr);
  if (status != 0 && status != kQmTessRequestUnmet) {
    why = "our mesh failed (" + std::to_string(status) + ")";
    return false;
  }
  if (!SharedMeshOf(*model, part, mesh, why)) return false;
  for (size_t v = 0; v < kViewCount; ++v) {
    Picture(*model, &lengths[v], kViews[v], deflection);
    if (!lengths[v].ok) {
      why = std::string("our hidden lines failed from ") + kViews[v].name;
      return false;
    }
  }
  models[name] = model;
  QmBrepModel* held = model.Get();
  benchmark::RegisterBenchmark(("BM_HiddenLines/" + name).c_str(), [held](benchmark::State& state) {
    for (auto _ : state)
      if (Picture(*held, nullptr) != 0) {
        state.SkipWithError("the hidden-line computation failed");
        break;
      }
    state.SetItemsProcessed(state.iterations());
  });
  return true;
}
#else
namespace {

QmBrepData* MakeSample(Body body) {
  switch (body) {
    case Body::Cube: return CreateSampleUnitCube();
    case Body::Cylinder: return CreateSampleCylinder();
    case Body::Sphere: return CreateSampleSphere();
  }
  return nullptr;
}

// The body meshed to the shared chord height; null on failure.
QmCstPtr<QmBrepModel> Meshed(Body body) {
  if (!KernelStarted()) return {};
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(MakeSample(body));
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = kDeflection;
  const uint32_t status = model->TessellateBody(request, nullptr);
  if (status != 0 && status != kQmTessRequestUnmet) return {};
  return model;
}

void BM_HiddenLines(benchmark::State& state, Body body) {
  QmCstPtr<QmBrepModel> model = Meshed(body);
  if (model.Get() == nullptr) {
    state.SkipWithError("the body could not be meshed");
    return;
  }
  for (auto _ : state) {
    if (Picture(*model, nullptr) != 0) {
      state.SkipWithError("the hidden-line computation failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(BM_HiddenLines, Cube, Body::Cube);
BENCHMARK_CAPTURE(BM_HiddenLines, Cylinder, Body::Cylinder);
BENCHMARK_CAPTURE(BM_HiddenLines, Sphere, Body::Sphere);
#endif
