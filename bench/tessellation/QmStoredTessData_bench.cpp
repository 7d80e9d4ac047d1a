// A stored tessellation of about one million triangles (a sphere of 1001
// circle points: pole triangles and four-vertex strips): building it,
// walking its triangles with the stored face iterator beside a plain
// indexed triangle array over the same points, and converting it to the
// PRC form (arrays shared, and fans and strips split into triangles).
// Counters: triangles per second and bytes per triangle; the two walks in
// one run give their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "core/QmCstPtr.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

constexpr uint32_t kCirclePoints = 1001;

QmCstPtr<QmStoredSRawTessData> Sphere() {
  QmCstPtr<QmStoredSRawTessData> t(new QmStoredSRawTessData);
  QmPrimitiveTessParameters p;
  p.m_uiNumberOfCirclePoints = kCirclePoints;
  CreateSphereTessellation(*t, 1.0f, p);
  return t;
}

void Report(benchmark::State& state, uint64_t triangles, uint64_t bytes) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * triangles));
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["bytes_per_triangle"] = static_cast<double>(bytes) / static_cast<double>(triangles);
}

void BM_BuildStored(benchmark::State& state) {
  uint64_t triangles = 0, bytes = 0;
  for (auto _ : state) {
    QmCstPtr<QmStoredSRawTessData> t = Sphere();
    triangles = t->GetNumberOfTriangles();
    bytes = t->GetMemorySize();
    benchmark::DoNotOptimize(t.Get());
  }
  Report(state, triangles, bytes);
}
BENCHMARK(BM_BuildStored)->Unit(benchmark::kMillisecond);

void BM_IterateStored(benchmark::State& state) {
  QmCstPtr<QmStoredSRawTessData> t = Sphere();
  const uint64_t triangles = t->GetNumberOfTriangles();
  for (auto _ : state) {
    QmAnyIteratorTriangle it(t->m_oFace, *t);
    const float* p[3];
    double sum = 0.0;
    while (it.Next(p) == 0) sum += p[0][0] + p[1][1] + p[2][2];
    benchmark::DoNotOptimize(sum);
  }
  Report(state, triangles, t->GetMemorySize());
}
BENCHMARK(BM_IterateStored)->Unit(benchmark::kMillisecond);

// The triangles of the stored tessellation as three point indexes each.
std::vector<uint32_t> PlainTriangles(QmStoredSRawTessData& t) {
  std::vector<uint32_t> plain;
  QmAnyIteratorTriangle it(t.m_oFace, t);
  uint32_t v[3];
  while (it.ComputeNext(v) == 0) plain.insert(plain.end(), v, v + 3);
  return plain;
}

// The same triangles as three point indexes each in one plain array.
void BM_IteratePlainArray(benchmark::State& state) {
  QmCstPtr<QmStoredSRawTessData> t = Sphere();
  const std::vector<uint32_t> plain = PlainTriangles(*t);
  const float* c = t->GetCoordinates();
  const uint64_t triangles = plain.size() / 3;
  for (auto _ : state) {
    double sum = 0.0;
    for (std::size_t i = 0; i < plain.size(); i += 3) sum += c[plain[i]] + c[plain[i + 1] + 1] + c[plain[i + 2] + 2];
    benchmark::DoNotOptimize(sum);
  }
  Report(state, triangles, 4ull * t->GetNumberOfCoordinates() + 4ull * plain.size());
}
BENCHMARK(BM_IteratePlainArray)->Unit(benchmark::kMillisecond);

// Both walks in one run: "ratio" is the stored walk's time over the plain
// array's, "stored_ns_per_triangle" what the stored walk adds per triangle.
void BM_IterateStoredOverPlainArray(benchmark::State& state) {
  QmCstPtr<QmStoredSRawTessData> t = Sphere();
  const std::vector<uint32_t> plain = PlainTriangles(*t);
  const float* c = t->GetCoordinates();
  const uint64_t triangles = plain.size() / 3;
  double stored = 0, flat = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    double sum = 0.0;
    QmAnyIteratorTriangle it(t->m_oFace, *t);
    const float* p[3];
    while (it.Next(p) == 0) sum += p[0][0] + p[1][1] + p[2][2];
    const auto t1 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < plain.size(); i += 3) sum += c[plain[i]] + c[plain[i + 1] + 1] + c[plain[i + 2] + 2];
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sum);
    stored += std::chrono::duration<double>(t1 - t0).count();
    flat += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = flat > 0 ? stored / flat : 0;
  state.counters["stored_ns_per_triangle"] = 1e9 * stored / (static_cast<double>(state.iterations()) * triangles);
  state.counters["plain_ns_per_triangle"] = 1e9 * flat / (static_cast<double>(state.iterations()) * triangles);
}
BENCHMARK(BM_IterateStoredOverPlainArray)->Unit(benchmark::kMillisecond);

void BM_ConvertToPrc(benchmark::State& state) {
  QmCstPtr<QmStoredSRawTessData> t = Sphere();
  QmTessellationRequest request;
  request.m_ucKeepStoredForm = 1;
  request.m_ucFirstFlag = static_cast<uint8_t>(state.range(0));
  const uint64_t triangles = t->GetNumberOfTriangles();
  uint64_t bytes = 0;
  for (auto _ : state) {
    Qm3DTessData* prc = nullptr;
    t->CreateBaseTessData(request, &prc);
    QmCstPtr<Qm3DTessData> held(prc);
    bytes = 4ull * (prc->GetNumberOfCoordinates() + prc->GetNumberOfNormalCoordinates() +
                    prc->m_aTriangulatedIndexes.GetCount());
    benchmark::DoNotOptimize(prc);
  }
  Report(state, triangles, bytes);
}
BENCHMARK(BM_ConvertToPrc)->Arg(0)->Arg(1)->ArgName("triangles_only")->Unit(benchmark::kMillisecond);

}  // namespace
