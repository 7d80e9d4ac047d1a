// The compressed tessellation form against the plain form deflated by zlib,
// for a sphere of about 100,000 triangles and the mesh of large_mesh.prc:
// counters "bytes_per_triangle" (compressed form) and
// "deflated_plain_bytes_per_triangle" (the plain PRC tessellation of the
// same mesh through zlib's deflate), "triangles_per_second" of the encode
// or decode, and "deflate_triangles_per_second" for the deflate of the
// plain form, all measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeflater.h"
#include "qmkgeom/QmgInputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

#include "SphereTriangles.h"

namespace {

// Measures encoding and decoding of a triangle mesh in the compressed tessellation form, and sets
// its size against the deflated plain form. Two makers supply the mesh, one computed and one read
// from a PRC file, and both hand over the same type, so Encode and Decode take the maker as a
// function pointer. Each of them builds the mesh, runs its timed loop with its own clock, and then
// deflates the plain form once for the comparison counters. This version is set on the writers and
// on the decoding reader, so the bytes are read back under the version they were written with.
constexpr uint32_t kVersion = 8137;

QmCstPtr<Qm3DTessData> Sphere() {
  QmCstPtr<Qm3DTessData> out(new Qm3DTessData);
  Qm3DTessData& t = *out;
  const uint32_t stacks = 224, slices = 224;
  const double pi = 3.14159265358979323846, radius = 50.0;
  QmTArray<float>& c = t.GetCoordinatesForWrite();
  QmTArray<float>& n = t.GetNormalsForWrite();
  // Takes a point of the unit sphere, which is also its outward normal. Coordinates and normals
  // grow together, so one offset addresses both arrays.
  auto add = [&](double x, double y, double z) {
    for (double v : {x, y, z}) c.Append(static_cast<float>(radius * v));
    for (double v : {x, y, z}) n.Append(static_cast<float>(v));
  };
  // The points go in as pole, rings, pole, and the triangle indexes have to follow that order.
  // With 224 slices, ring i and slice j land at 1 + (i - 1) * 224 + j, and the last pole at 49953.
  // The loop leaves out i = 0 and i = stacks so that each pole is stored once.
  add(0, 0, 1);
  for (uint32_t i = 1; i < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) {
      const double th = pi * i / stacks, ph = 2 * pi * j / slices;
      add(std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th));
    }
  add(0, 0, -1);
  const std::vector<uint32_t> tri = SphereTriangles(stacks, slices);
  for (uint32_t v : tri) {
    // Each corner takes two entries, one for the normal and one for the point. Both are offsets
    // into the float arrays, not point numbers, so vertex 2 is stored as 6 and 6.
    t.m_aTriangulatedIndexes.Append(3 * v);
    t.m_aTriangulatedIndexes.Append(3 * v);
  }
  QmFaceTessData* face = t.SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(static_cast<uint32_t>(tri.size() / 3));
  t.m_usFlags |= 1;
  return out;
}

QmCstPtr<Qm3DTessData> LargeMesh() {
  std::ifstream in(std::string(QM_TEST_DATA_DIR) + "/prc/large_mesh.prc", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QmDeserializationHelper file;
  file.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmDeserialization reader(bytes.data(), bytes.size(), false);
  // A file that could not be opened leaves bytes empty and ends here. The header calls return 1 on
  // success, and each failure in this function gives a null pointer, which the callers report as a
  // skipped row.
  if (bytes.empty() || reader.ReadHeader(&file, nullptr) != 1 || reader.ReadModelFileHeader() != 1) return {};
  QmDeserializationHelper* structure = file.GetFileStructureReadData(0);
  if (structure == nullptr) return {};
  uint32_t code = 0, attributes = 0;
  QmString name;
  // The code, the attribute number and the name stand before the table in this section. They are
  // read just to move the stream past them.
  if (!reader.GetStream()->Seek(structure->GetFileStructureInfo().m_aSectionOffsets[3]) ||
      !reader.ReadUnsignedInteger(&code) || !reader.ReadUnsignedInteger(&attributes) ||
      !reader.ReadRepeatableString(name))
    return {};
  reader.SetFileReadData(structure);
  QmTessellationSerializationHelper& table = structure->GetTessellationTable();
  if (!table.ReadPRCSection(reader, true) || table.GetCount() == 0) return {};
  QmMemoryManageableObject* t = table.GetTessellation(0);
  // The table hands out a general object, so its kind is checked before the cast below.
  if (t == nullptr || !t->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>())) return {};
  return QmCstPtr<Qm3DTessData>(static_cast<Qm3DTessData*>(t));
}

std::vector<uint8_t> Compressed(Qm3DTessData& t) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetVersion(kVersion);
  QmCompressedTessParameters parameters;
  // The mesh's own setting is passed on, so the coder is told whether normals are to be
  // recalculated.
  parameters.m_ucRecalculateNormals = t.m_ucMustRecalculateNormals;
  if (WriteCompressedTessData(w, t, parameters) != 1) bytes.clear();
  w.Flush();
  return bytes;
}

std::vector<uint8_t> Plain(Qm3DTessData& t) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetVersion(kVersion);
  QmTessDataPRCWriter::SerializePRC(t, w);
  w.Flush();
  return bytes;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Deflate of the plain form: its size and time.
void DeflatePlain(Qm3DTessData& t, benchmark::State& state, double triangles) {
  // The plain form is built before the clock starts, so the deflate time leaves out the
  // serialization.
  const std::vector<uint8_t> plain = Plain(t);
  uint8_t* out = nullptr;
  uint32_t n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  // A failed deflate shows up as 0 bytes per triangle and does not stop the row.
  if (QmgDeflater::Deflate(plain.data(), static_cast<uint32_t>(plain.size()), &out, &n) != 0) n = 0;
  const auto t1 = std::chrono::steady_clock::now();
  QmKGeomFree(out);
  state.counters["deflated_plain_bytes_per_triangle"] = n / triangles;
  state.counters["plain_bytes_per_triangle"] = plain.size() / triangles;
  state.counters["deflate_triangles_per_second"] = triangles / Seconds(t0, t1);
}

void Encode(benchmark::State& state, QmCstPtr<Qm3DTessData> (*make)()) {
  QmCstPtr<Qm3DTessData> t = make();
  if (t.Get() == nullptr) {
    state.SkipWithError("no mesh");
    return;
  }
  const double triangles = t->GetNumberOfTriangles();
  std::size_t size = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<uint8_t> bytes = Compressed(*t);
    // The sum is taken before the byte vector is released, so that release is not in these
    // seconds.
    seconds += Seconds(t0, std::chrono::steady_clock::now());
    if (bytes.empty()) {
      state.SkipWithError("not compressed");
      return;
    }
    size = bytes.size();
  }
  state.counters["bytes_per_triangle"] = size / triangles;
  // 99904 triangles encoded 10 times in 2 seconds give 499520 per second.
  state.counters["triangles_per_second"] = triangles * state.iterations() / seconds;
  DeflatePlain(*t, state, triangles);
}

void Decode(benchmark::State& state, QmCstPtr<Qm3DTessData> (*make)()) {
  QmCstPtr<Qm3DTessData> t = make();
  if (t.Get() == nullptr) {
    state.SkipWithError("no mesh");
    return;
  }
  const double triangles = t->GetNumberOfTriangles();
  const std::vector<uint8_t> bytes = Compressed(*t);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetVersion(kVersion);
    uint32_t type = 0;
    // A fresh target is made for each pass, so its construction counts as decode time, while its
    // destruction comes after the clock is read.
    QmCstPtr<Qm3DTessData> decoded(new Qm3DTessData);
    // The type number is read first because the decoder starts behind it. Success is 0 here,
    // whereas the writer reports it as 1.
    if (!r.ReadUnsignedInteger(&type) || ReadCompressed3DTessData(r, *decoded) != 0) {
      state.SkipWithError("not decoded");
      return;
    }
    seconds += Seconds(t0, std::chrono::steady_clock::now());
  }
  state.counters["bytes_per_triangle"] = bytes.size() / triangles;
  state.counters["triangles_per_second"] = triangles * state.iterations() / seconds;
  DeflatePlain(*t, state, triangles);
}

void BM_EncodeSphere100k(benchmark::State& state) { Encode(state, &Sphere); }
void BM_DecodeSphere100k(benchmark::State& state) { Decode(state, &Sphere); }
void BM_EncodeLargeMesh(benchmark::State& state) { Encode(state, &LargeMesh); }
void BM_DecodeLargeMesh(benchmark::State& state) { Decode(state, &LargeMesh); }
// The unit affects the times the library prints; the counters keep their own units.
BENCHMARK(BM_EncodeSphere100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSphere100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeLargeMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLargeMesh)->Unit(benchmark::kMillisecond);

}  // namespace
