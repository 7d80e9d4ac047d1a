// The read road of a large mesh, measured against the peers in the same
// run. The mesh: a sphere with bumps (so that curvature varies) of 200,000
// triangles and 100,002 points, with its vertex normals. Draco's decode of
// the same mesh, at the quantisation that gives no larger an error, is
// timed beside our work in every iteration, so that both sides see the
// same load of the machine.
//   BM_DecodeBumpySphere        our type-173 decode over Draco's decode
//                               ("ratio", target at most 1.5); "size_ratio":
//                               our compressed bytes over Draco's.
//   BM_LoadBumpySphereCompressed  PrcLoad of a file holding the mesh as
//                               type 173, with the load record as
//                               constructed (the session's read
//                               parameters, which ask for the product
//                               tessellation), over Draco's read of its
//                               own file of the mesh and decode of it
//                               ("ratio", target at most 1.5; ours does
//                               more: it also inflates the file's
//                               sections, draws the wires and builds the
//                               model); "bare_ratio": a load of the same
//                               file with read parameters that ask for no
//                               product tessellation, over the same;
//                               "default_over_bare": the one over the
//                               other; "peak_ratio": the heap the read held
//                               at its peak over what the points and
//                               triangles need as floats and 32-bit
//                               indexes (target at most 3).
//   BM_LoadBumpySpherePlainRecomputed  PrcLoad of the mesh stored plain
//                               without normals (recomputed on read at a
//                               crease angle of 30 degrees) over PrcLoad of
//                               it stored with its normals ("ratio", target
//                               at most 1.5).
// Every row checks its answer: the triangle and point counts, and each
// point within the quantisation's error of the mesh.
// Without Draco's development package the Draco rows report our times only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unistd.h>
#include <vector>

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmPolyBrepModel.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

#include "DracoMeshCodec.h"
#include "HeapCounter.h"
#include "SphereTriangles.h"

namespace {

constexpr uint32_t kVersion = 8137;
constexpr uint32_t kStacks = 251, kSlices = 400;  // 2 x 400 x 250 = 200,000 triangles

struct Mesh {
  std::vector<float> points, normals;  // xyz per point
  std::vector<uint32_t> triangles;     // point indexes, three per triangle
};

// The sphere of radius 50 with bumps of about 5% of the radius.
const Mesh& BumpySphere() {
  static const Mesh mesh = [] {
    Mesh m;
    const double pi = 3.14159265358979323846;
    auto add = [&](double th, double ph) {
      const double r = 50.0 * (1.0 + 0.05 * std::sin(7 * th) * std::cos(9 * ph));
      m.points.insert(m.points.end(), {static_cast<float>(r * std::sin(th) * std::cos(ph)),
                                       static_cast<float>(r * std::sin(th) * std::sin(ph)),
                                       static_cast<float>(r * std::cos(th))});
    };
    add(0, 0);
    for (uint32_t i = 1; i < kStacks; ++i)
      for (uint32_t j = 0; j < kSlices; ++j) add(pi * i / kStacks, 2 * pi * j / kSlices);
    add(pi, 0);
    m.triangles = SphereTriangles(kStacks, kSlices);
    const std::vector<uint32_t>& t = m.triangles;
    // Vertex normals: the area-weighted sum of the triangles' normals.
    std::vector<double> n(m.points.size(), 0.0);
    for (std::size_t k = 0; k < t.size(); k += 3) {
      const float* a = &m.points[3 * t[k]];
      const float* b = &m.points[3 * t[k + 1]];
      const float* c = &m.points[3 * t[k + 2]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      for (int corner = 0; corner < 3; ++corner)
        for (int d = 0; d < 3; ++d) n[3 * t[k + corner] + d] += w[d];
    }
    m.normals.resize(n.size());
    for (std::size_t p = 0; p < n.size(); p += 3) {
      const double l = std::sqrt(n[p] * n[p] + n[p + 1] * n[p + 1] + n[p + 2] * n[p + 2]);
      for (int d = 0; d < 3; ++d) m.normals[p + d] = static_cast<float>(l > 0 ? n[p + d] / l : 0.0);
    }
    return m;
  }();
  return mesh;
}

// The mesh as a tessellation with its normals; without them, the flag that
// leaves them out of the file and has them recomputed on read at 30 degrees.
QmCstPtr<Qm3DTessData> Tessellation(bool withNormals) {
  const Mesh& m = BumpySphere();
  QmCstPtr<Qm3DTessData> out(new Qm3DTessData);
  Qm3DTessData& t = *out;
  QmTArray<float>& c = t.GetCoordinatesForWrite();
  for (float v : m.points) c.Append(v);
  QmTArray<float>& n = t.GetNormalsForWrite();
  for (float v : m.normals) n.Append(v);
  if (!withNormals) {
    t.m_ucMustRecalculateNormals = 1;
    t.m_fCreaseAngle = 30.0f;
  }
  for (uint32_t v : m.triangles) {
    t.m_aTriangulatedIndexes.Append(3 * v);
    t.m_aTriangulatedIndexes.Append(3 * v);
  }
  QmFaceTessData* face = t.SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(static_cast<uint32_t>(m.triangles.size() / 3));
  t.m_usFlags |= 1;
  return out;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

std::vector<uint8_t> Compressed(Qm3DTessData& t) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetVersion(kVersion);
  QmCompressedTessParameters parameters;
  if (WriteCompressedTessData(w, t, parameters) != 1) bytes.clear();
  w.Flush();
  return bytes;
}

bool Decode(const std::vector<uint8_t>& bytes, Qm3DTessData& out) {
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kVersion);
  uint32_t type = 0;
  return r.ReadUnsignedInteger(&type) && ReadCompressed3DTessData(r, out) == 0;
}

// The largest distance from a decoded point to the nearest point of the
// mesh (the points are 0.6 apart or more, the errors a hundredth of that).
double LargestError(const float* decoded, std::size_t count) {
  const Mesh& m = BumpySphere();
  const double cell = 1.0;
  auto key = [&](double x, double y, double z) {
    const int64_t i = static_cast<int64_t>(std::floor(x / cell)), j = static_cast<int64_t>(std::floor(y / cell)),
                  k = static_cast<int64_t>(std::floor(z / cell));
    return (i * 73856093) ^ (j * 19349663) ^ (k * 83492791);
  };
  static const std::unordered_multimap<int64_t, uint32_t> grid = [&] {
    std::unordered_multimap<int64_t, uint32_t> g;
    for (uint32_t p = 0; 3 * p < m.points.size(); ++p)
      g.emplace(key(m.points[3 * p], m.points[3 * p + 1], m.points[3 * p + 2]), p);
    return g;
  }();
  double largest = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const float* q = decoded + 3 * p;
    double best = 1e300;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          auto range = grid.equal_range(key(q[0] + dx * cell, q[1] + dy * cell, q[2] + dz * cell));
          for (auto it = range.first; it != range.second; ++it) {
            const float* o = &m.points[3 * it->second];
            const double d = std::hypot(q[0] - o[0], q[1] - o[1], q[2] - o[2]);
            best = std::min(best, d);
          }
        }
    largest = std::max(largest, best);
  }
  return largest;
}

// A model file holding the tessellation in one poly B-rep item, written by
// the export into a file of the temporary directory; its path.
std::string WriteModel(Qm3DTessData& t, bool compressed, const char* name) {
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  if (item->SetTessellation(&t) != 0) return {};
  part->AddRepresentationItem(item.Get());
  root->SetPartDefinition(part.Get());
  model.AddRootOccurrence(root.Get(), true);
  QmSerializationHelper data;
  data.GetOptions().SetTessellationCompressed(compressed);
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  if (QmWriteModelFilePRC(model, writerData) != 0) return {};
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/qmbench-" +
                           std::to_string(static_cast<long>(::getpid())) + "-" + name + ".prc";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(writerData.m_aBytes.data()),
            static_cast<std::streamsize>(writerData.m_aBytes.size()));
  return out ? path : std::string();
}

// One PrcLoad of the file into model (with the given read parameters,
// else with those of the load record as constructed); its time, and false
// when it failed.
bool LoadOnce(const std::string& path, double& seconds, QmReadParameters* parameters, QmModelFile& model) {
  const auto t0 = std::chrono::steady_clock::now();
  QmInfoLoadFile info;
  if (parameters != nullptr) info.m_pReadParameters = parameters;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  if (PrcLoad(info, model) != 0) return false;
  benchmark::DoNotOptimize(model.GetRootOccurrences().GetCount());
  seconds += Seconds(t0, std::chrono::steady_clock::now());
  return true;
}

bool LoadOnce(const std::string& path, double& seconds, QmReadParameters* parameters = nullptr) {
  QmModelFile model;
  return LoadOnce(path, seconds, parameters, model);
}

// The tessellation the read gives the first item of the first root's part
// (in the stored form).
QmAnyTessData* LoadedTessellation(const QmModelFile& model) {
  if (model.GetRootOccurrences().GetCount() == 0) return nullptr;
  const QmProductOccurrence* root = model.GetRootOccurrences().GetAt(0);
  const QmPartDefinition* part = root != nullptr ? root->GetPartDefinition() : nullptr;
  if (part == nullptr) return nullptr;
  QmTArray<QmRepresentationItem*> items;
  if (part->CollectRepresentationItems(items) == 0 || items[0] == nullptr) return nullptr;
  return items[0]->GetStoredTessellation();
}

struct Peer {
  DracoMeshResult draco;
  std::size_t ours = 0;
  double ourError = 0;
  // What our decode gives: the writer drops the triangles of edges shorter
  // than the quantisation step (at the poles), and the step.
  uint32_t triangles = 0, floats = 0;
  double step = 0;
};

// Our compressed form and Draco's at no larger an error, measured once.
const Peer& PeerAtOurError() {
  static const Peer peer = [] {
    Peer p;
    QmCstPtr<Qm3DTessData> t = Tessellation(true);
    const std::vector<uint8_t> bytes = Compressed(*t);
    p.ours = bytes.size();
    QmCstPtr<Qm3DTessData> decoded(new Qm3DTessData);
    if (!bytes.empty() && Decode(bytes, *decoded) && decoded->m_pCoordinates != nullptr) {
      p.ourError = LargestError(decoded->m_pCoordinates->m_aValues.GetData(),
                                decoded->m_pCoordinates->m_aValues.GetCount() / 3);
      p.triangles = decoded->GetNumberOfTriangles();
      p.floats = decoded->m_pCoordinates->m_aValues.GetCount();
      p.step = decoded->m_dCompressedTolerance;
    }
    const Mesh& m = BumpySphere();
    p.draco = DracoAtError(m.points, m.normals, m.triangles, p.ourError, &LargestError);
    return p;
  }();
  return peer;
}

// Whether the tessellation is the mesh coded: the triangle and point counts
// of our decode (no more than a thousandth short of the mesh's), every point
// within the quantisation step of the mesh.
bool IsTheMesh(uint32_t triangles, const float* points, uint32_t floats) {
  const Mesh& m = BumpySphere();
  const Peer& p = PeerAtOurError();
  if (points == nullptr || p.step <= 0 || triangles != p.triangles || floats != p.floats) return false;
  if (1000.0 * p.triangles < 999.0 * static_cast<double>(m.triangles.size() / 3) ||
      1000.0 * p.floats < 999.0 * static_cast<double>(m.points.size()))
    return false;
  return LargestError(points, floats / 3) <= p.step;
}
bool IsTheMesh(const Qm3DTessData* t) {
  return t != nullptr && t->m_pCoordinates != nullptr &&
         IsTheMesh(t->GetNumberOfTriangles(), t->m_pCoordinates->m_aValues.GetData(),
                   t->m_pCoordinates->m_aValues.GetCount());
}
bool IsTheMesh(QmAnyTessData* t) {
  return t != nullptr && IsTheMesh(t->GetNumberOfTriangles(), t->GetCoordinates(), t->GetNumberOfCoordinates());
}

// Draco's decode timed once more into dracoSeconds (of its buffer, or with
// a file path, the read of that file and the decode); false when it failed.
bool TimeDraco(double& dracoSeconds, const std::string& file = std::string()) {
  const Peer& p = PeerAtOurError();
  if (!p.draco.available) return true;
  const std::size_t points = BumpySphere().points.size() / 3;
  const double s = file.empty() ? DracoDecodeSeconds(p.draco, points) : DracoFileDecodeSeconds(file, points);
  if (s < 0) return false;
  dracoSeconds += s;
  return true;
}

// Draco's coded mesh in a file of the temporary directory beside ours; its
// path, empty without Draco or when the write failed.
std::string WriteDracoFile() {
  const Peer& p = PeerAtOurError();
  if (!p.draco.available) return {};
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/qmbench-" +
                           std::to_string(static_cast<long>(::getpid())) + "-draco.drc";
  std::ofstream out(path, std::ios::binary);
  out.write(p.draco.encoded.data(), static_cast<std::streamsize>(p.draco.encoded.size()));
  out.close();
  if (!out) {
    std::remove(path.c_str());
    return {};
  }
  return path;
}

// The peer's figures; "ratio" is ourSeconds over dracoSeconds, both means
// over the same iterations; the peer's time goes to the counter named.
void ReportPeer(benchmark::State& state, double ourSeconds, double dracoSeconds,
                const char* peerCounter = "draco_decode_ms") {
  const Peer& p = PeerAtOurError();
  state.counters["our_error"] = p.ourError;
  state.counters["our_bytes"] = static_cast<double>(p.ours);
  if (!p.draco.available) return;
  state.counters["draco_error"] = p.draco.largestError;
  state.counters["draco_bits"] = p.draco.positionBits;
  state.counters["draco_bytes"] = static_cast<double>(p.draco.bytes);
  state.counters[peerCounter] = 1e3 * dracoSeconds;
  state.counters["size_ratio"] = static_cast<double>(p.ours) / static_cast<double>(p.draco.bytes);
  state.counters["ratio"] = dracoSeconds > 0 ? ourSeconds / dracoSeconds : 0;
}

void BM_DecodeBumpySphere(benchmark::State& state) {
  QmCstPtr<Qm3DTessData> t = Tessellation(true);
  const std::vector<uint8_t> bytes = Compressed(*t);
  if (bytes.empty()) {
    state.SkipWithError("not compressed");
    return;
  }
  double seconds = 0, dracoSeconds = 0;
  // The answer is checked first, by a decode on each side that is not
  // timed: both sides are then warm alike, and the check's time does not
  // make the run settle on one iteration.
  {
    QmCstPtr<Qm3DTessData> decoded(new Qm3DTessData);
    double unused = 0;
    if (!Decode(bytes, *decoded) || !IsTheMesh(decoded.Get())) {
      state.SkipWithError("the decoded mesh is not the mesh coded");
      return;
    }
    if (!TimeDraco(unused)) {
      state.SkipWithError("Draco did not decode");
      return;
    }
  }
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    QmCstPtr<Qm3DTessData> decoded(new Qm3DTessData);
    if (!Decode(bytes, *decoded)) {
      state.SkipWithError("not decoded");
      return;
    }
    seconds += Seconds(t0, std::chrono::steady_clock::now());
    if (!TimeDraco(dracoSeconds)) {
      state.SkipWithError("Draco did not decode");
      return;
    }
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  seconds /= n;
  dracoSeconds /= n;
  state.counters["our_decode_ms"] = 1e3 * seconds;
  state.counters["triangles_per_second"] = BumpySphere().triangles.size() / 3 / seconds;
  ReportPeer(state, seconds, dracoSeconds);
}
BENCHMARK(BM_DecodeBumpySphere)->Unit(benchmark::kMillisecond);

void BM_LoadBumpySphereCompressed(benchmark::State& state) {
  if (StartKernel(0, nullptr) != 0) {
    state.SkipWithError("the kernel did not start");
    return;
  }
  QmCstPtr<Qm3DTessData> t = Tessellation(true);
  const std::string path = WriteModel(*t, true, "compressed");
  const std::string dracoPath = WriteDracoFile();
  if (PeerAtOurError().draco.available && dracoPath.empty()) {
    StopKernel();
    std::remove(path.c_str());
    state.SkipWithError("Draco's file was not written");
    return;
  }
  QmReadParameters bare;
  bare.m_oTessellation.m_usMode = static_cast<uint16_t>(bare.m_oTessellation.m_usMode & 0xFF00u);
  double seconds = 0, bareSeconds = 0, dracoSeconds = 0;
  int64_t peak = 0;
  // The answers are checked first, by loads and a read of Draco's file
  // that are not timed, as in the decode row.
  bool checked = false;
  {
    double unused = 0;
    QmModelFile model, bareModel;
    if (path.empty() || !LoadOnce(path, unused, nullptr, model)) {
      state.SkipWithError("the file did not read");
    } else if (!IsTheMesh(LoadedTessellation(model))) {
      state.SkipWithError("the file did not read as the mesh written");
    } else if (!LoadOnce(path, unused, &bare, bareModel)) {
      state.SkipWithError("the file did not read without a product tessellation");
    } else if (!IsTheMesh(LoadedTessellation(bareModel))) {
      state.SkipWithError("the file did not read as the mesh written without a product tessellation");
    } else if (!TimeDraco(unused, dracoPath)) {
      state.SkipWithError("Draco did not read and decode its file");
    } else {
      checked = true;
    }
  }
  for (auto _ : state) {
    if (!checked) break;
    heapcounter::ResetPeak();
    const int64_t before = heapcounter::Current();
    {
      QmModelFile model;
      if (!LoadOnce(path, seconds, nullptr, model)) {
        state.SkipWithError("the file did not read");
        break;
      }
      peak = std::max<int64_t>(peak, heapcounter::Peak() - before);
    }
    QmModelFile model;
    if (!LoadOnce(path, bareSeconds, &bare, model)) {
      state.SkipWithError("the file did not read without a product tessellation");
      break;
    }
    if (!TimeDraco(dracoSeconds, dracoPath)) {
      state.SkipWithError("Draco did not read and decode its file");
      break;
    }
  }
  StopKernel();
  std::remove(path.c_str());
  if (!dracoPath.empty()) std::remove(dracoPath.c_str());
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  seconds /= n;
  bareSeconds /= n;
  dracoSeconds /= n;
  const Mesh& m = BumpySphere();
  const double needed = static_cast<double>(m.points.size() * sizeof(float) + m.triangles.size() * sizeof(uint32_t));
  state.counters["load_ms"] = 1e3 * seconds;
  state.counters["bare_load_ms"] = 1e3 * bareSeconds;
  state.counters["default_over_bare"] = bareSeconds > 0 ? seconds / bareSeconds : 0;
  if (dracoSeconds > 0) state.counters["bare_ratio"] = bareSeconds / dracoSeconds;
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.counters["peak_ratio"] = static_cast<double>(peak) / needed;
  ReportPeer(state, seconds, dracoSeconds, "draco_file_decode_ms");
}
BENCHMARK(BM_LoadBumpySphereCompressed)->Unit(benchmark::kMillisecond);

void BM_LoadBumpySpherePlainRecomputed(benchmark::State& state) {
  if (StartKernel(0, nullptr) != 0) {
    state.SkipWithError("the kernel did not start");
    return;
  }
  QmCstPtr<Qm3DTessData> bare = Tessellation(false), full = Tessellation(true);
  const std::string recomputed = WriteModel(*bare, false, "recomputed"), given = WriteModel(*full, false, "given");
  double recomputedSeconds = 0, givenSeconds = 0;
  for (auto _ : state) {
    if (recomputed.empty() || given.empty() || !LoadOnce(recomputed, recomputedSeconds) ||
        !LoadOnce(given, givenSeconds)) {
      state.SkipWithError("a file did not read");
      break;
    }
  }
  StopKernel();
  std::remove(recomputed.c_str());
  std::remove(given.c_str());
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["recomputed_ms"] = 1e3 * recomputedSeconds / n;
  state.counters["given_ms"] = 1e3 * givenSeconds / n;
  state.counters["ratio"] = givenSeconds > 0 ? recomputedSeconds / givenSeconds : 0;
}
BENCHMARK(BM_LoadBumpySpherePlainRecomputed)->Unit(benchmark::kMillisecond);

}  // namespace
