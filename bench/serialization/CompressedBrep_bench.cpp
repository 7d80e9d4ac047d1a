// The compressed B-rep coder on the sample bodies: the size of each body's
// geometry section written compressed beside the same section written in
// the plain PRC form, with the ratio, and the time to write and read the
// compressed form.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "topology/QmBrepData.h"

namespace {

// Writes sample bodies through the compressed B-rep coder and reports section sizes, write times
// and read times as benchmark rows. A row's argument is an index into one shared table, whose
// maker builds the body before the timed loop starts. The size row sends the body through the
// section writer twice, changing just the compression option, while the two timing rows use the
// coder directly on a memory stream. The read row first encodes its body once, then decodes those
// same bytes in its loop.
struct Sample {
  const char* name;
  QmBrepData* (*make)();
};
// The order matters: rows pick bodies by position, and the timing rows stop at index 4, so an
// entry moved or inserted changes which bodies they time.
const Sample kSamples[] = {
    {"cube", &CreateSampleUnitCube},          {"cylinder", &CreateSampleCylinder},
    {"torus", &CreateSampleTorus},            {"face_with_hole", &CreateSampleFaceWithHole},
    {"open_shell", &CreateSampleOpenShell},   {"non_manifold", &CreateSampleNonManifoldBody},
};

// The geometry section holding the one body, compressed or plain (a body
// the coder refuses is written plain either way).
size_t SectionBytes(QmBrepData& body, bool compressed) {
  std::vector<uint8_t> bytes;
  QmSerializationHelper data;
  data.GetOptions().SetBrepCompressed(compressed);
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer(&out);
  writer.SetFileWriteData(&data);
  // SerializeGeometry is given no body, so this call has to come first, on a writer that already
  // has its helper data set.
  body.PrepareSerializationPRC(writer);
  data.GetContextHelper().SerializeGeometry(writer);
  // The size is taken after the flush, so output still held by the writer is counted.
  writer.Flush();
  return bytes.size();
}

std::vector<uint8_t> CompressedBody(QmBrepData& body) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmgSerialization writer(&out);
  WriteCompressedBrepDataToStream(writer, 8137, body, 0.1);
  writer.Flush();
  return bytes;
}

void BM_CompressedSize(benchmark::State& state) {
  const Sample& sample = kSamples[state.range(0)];
  QmCstPtr<QmBrepData> body(sample.make());
  size_t compressed = 0, plain = 0;
  for (auto _ : state) {
    compressed = SectionBytes(*body, true);
    plain = SectionBytes(*body, false);
    benchmark::DoNotOptimize(compressed);
  }
  state.SetLabel(sample.name);
  state.counters["compressed_bytes"] = static_cast<double>(compressed);
  state.counters["plain_bytes"] = static_cast<double>(plain);
  // An empty plain section gives 0 instead of a division by zero; 300 bytes over 1200 gives 0.25.
  state.counters["ratio"] = plain != 0 ? static_cast<double>(compressed) / static_cast<double>(plain) : 0.0;
  std::printf("%-16s compressed %6zu bytes, plain PRC %6zu bytes, ratio %.3f\n", sample.name, compressed, plain,
              plain != 0 ? static_cast<double>(compressed) / static_cast<double>(plain) : 0.0);
}
// DenseRange includes its upper bound, hence the minus one: six samples give 0 to 5.
BENCHMARK(BM_CompressedSize)->DenseRange(0, sizeof(kSamples) / sizeof(kSamples[0]) - 1)->Iterations(1);

void BM_WriteCompressed(benchmark::State& state) {
  QmCstPtr<QmBrepData> body(kSamples[state.range(0)].make());
  for (auto _ : state) benchmark::DoNotOptimize(CompressedBody(*body));
  state.SetLabel(kSamples[state.range(0)].name);
}
BENCHMARK(BM_WriteCompressed)->DenseRange(0, 4);

void BM_ReadCompressed(benchmark::State& state) {
  QmCstPtr<QmBrepData> source(kSamples[state.range(0)].make());
  const std::vector<uint8_t> bytes = CompressedBody(*source);
  for (auto _ : state) {
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    reader.SetVersion(8137);
    uint32_t type = 0;
    // The type number heads the stream and must be consumed before the body reader starts.
    reader.ReadUnsignedInteger(&type);
    QmBrepData* raw = nullptr;
    QmBrepData::Create(nullptr, 0, raw);
    QmCstPtr<QmBrepData> body(raw);
    benchmark::DoNotOptimize(ReadCompressedBrepDataFromStream(reader, 8137, 8137, *body));
  }
  state.SetLabel(kSamples[state.range(0)].name);
}
BENCHMARK(BM_ReadCompressed)->DenseRange(0, 4);

}  // namespace
