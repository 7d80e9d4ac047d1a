// Write and read throughput of the PRC bit-stream primitives, and the read
// of a compressed section of a few million mixed primitives against zlib's
// inflate alone on the same bytes (the "ratio" counter: whole read time /
// inflate time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"

namespace {

// Each timed pass moves 65536 values, and the item counters multiply by the same constant, so the
// write and read rates are per value and comparable.
constexpr int kCount = 1 << 16;

enum Kind { kUInt, kInt, kDouble, kBool, kChar };

// Depends on i alone, so every run encodes the same doubles. The last term is dropped when i is a
// multiple of 5: i = 5 gives 0.625 + 0.005 = 0.63, while i = 1 gives 0.125 + 0.001 + 0.5 = 0.626.
double Sample(int i) { return (i % 97) * 0.125 + (i % 13) * 1e-3 + (i % 5 == 0 ? 0.0 : 1.0 / (1 + i % 11)); }

void WriteOne(QmgSerialization& w, Kind kind, int i) {
  switch (kind) {
    // The product wraps modulo 2^32 before the shift, since * binds tighter than >>. Shifts of 0
    // to 23 spread the values from up to 32 significant bits down to at most 9.
    case kUInt: w.WriteUnsignedInteger(static_cast<uint32_t>(i) * 2654435761u >> (i % 24)); break;
    // Odd i gives a negative value, so both signs take turns: 2, -3, 4.
    case kInt: w.WriteInteger((i % 2 ? -1 : 1) * (i % 70000)); break;
    case kDouble: w.WriteDouble(Sample(i)); break;
    case kBool: w.WriteBoolean(i & 1); break;
    case kChar: w.WriteCharacter(static_cast<char>(i)); break;
  }
}

std::vector<uint8_t> Plain(Kind kind) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmgSerialization w(&out);
  for (int i = 0; i < kCount; ++i) WriteOne(w, kind, i);
  w.Flush();
  return bytes;
}

void BM_Write(benchmark::State& state) {
  Kind kind = static_cast<Kind>(state.range(0));
  std::vector<uint8_t> bytes;
  // Reserved once outside the timing, 64 bytes per value. clear() keeps the capacity, so passes
  // that fit in it do not time vector growth.
  bytes.reserve(1 << 22);
  for (auto _ : state) {
    bytes.clear();
    QmgMemoryOutputStream out(bytes);
    QmgSerialization w(&out);
    for (int i = 0; i < kCount; ++i) WriteOne(w, kind, i);
    // The flush is inside the timed pass, so its cost counts as writing.
    w.Flush();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Read(benchmark::State& state) {
  Kind kind = static_cast<Kind>(state.range(0));
  std::vector<uint8_t> bytes = Plain(kind);
  for (auto _ : state) {
    // A new stream and reader in each pass start again at the first byte; the encoded input itself
    // was made before the loop.
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization r(&in, 0, false);
    uint32_t u = 0;
    int32_t s = 0;
    double d = 0;
    bool b = false;
    char c = 0;
    for (int i = 0; i < kCount; ++i) {
      // The reads must follow the kind the bytes were written with. WriteOne switches once per
      // value as well, so both directions carry that branch.
      switch (kind) {
        case kUInt: r.ReadUnsignedInteger(&u); benchmark::DoNotOptimize(u); break;
        case kInt: r.ReadInteger(&s); benchmark::DoNotOptimize(s); break;
        case kDouble: r.ReadDouble(&d); benchmark::DoNotOptimize(d); break;
        case kBool: r.ReadBoolean(&b); benchmark::DoNotOptimize(b); break;
        case kChar: r.ReadCharacter(&c); benchmark::DoNotOptimize(c); break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Both benchmarks get the same arguments, and the enum's value is what state.range(0) returns: 0
// is kUInt, 4 is kChar.
#define KINDS Arg(kUInt)->Arg(kInt)->Arg(kDouble)->Arg(kBool)->Arg(kChar)
BENCHMARK(BM_Write)->KINDS;
BENCHMARK(BM_Read)->KINDS;

// A section of mixed primitives: doubles, integers and booleans in the
// proportions of a tessellation-heavy file.
constexpr int kMixed = 3000000;

// The period of four must match the switch in BM_ReadCompressedSection. It gives 1.5 million
// doubles, 750000 integers and 750000 booleans.
std::vector<uint8_t> MixedSection() {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream base(bytes);
  QmgDataOutputStream data(&base, 1000000, true);
  QmgSerialization w(&data);
  for (int i = 0; i < kMixed; ++i) {
    switch (i % 4) {
      case 0: case 1: w.WriteDouble(Sample(i)); break;
      case 2: w.WriteUnsignedInteger(static_cast<uint32_t>(i % 5000)); break;
      // Here i is 3, 7, 11, 15 and so on, so bit 3 gives false, false, true, true rather than one
      // constant value.
      default: w.WriteBoolean(i & 8); break;
    }
  }
  w.Flush();
  return bytes;
}

void BM_ReadCompressedSection(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the section is built only once.
  static const std::vector<uint8_t> bytes = MixedSection();
  double readSeconds = 0, inflateSeconds = 0;
  for (auto _ : state) {
    // The inner block ends before t1 is taken, so destroying the reader and both streams counts as
    // read time.
    auto t0 = std::chrono::steady_clock::now();
    {
      QmgMemoryInputStream base(bytes.data(), bytes.size());
      QmgDataInputStream data(&base, bytes.size(), true);
      QmgDeserialization r(&data, 0, false);
      double d = 0;
      uint32_t u = 0;
      bool b = false;
      for (int i = 0; i < kMixed; ++i) {
        switch (i % 4) {
          case 0: case 1: r.ReadDouble(&d); benchmark::DoNotOptimize(d); break;
          case 2: r.ReadUnsignedInteger(&u); benchmark::DoNotOptimize(u); break;
          default: r.ReadBoolean(&b); benchmark::DoNotOptimize(b); break;
        }
      }
      if (r.HasError()) state.SkipWithError("read failed");
    }
    auto t1 = std::chrono::steady_clock::now();
    uint8_t* out = nullptr;
    uint32_t n = 0;
    // The same bytes inflated in one call, without decoding any primitive. Freeing the output
    // buffer falls before t2 and so belongs to the inflate time.
    QmgInflater::Inflate(bytes.data(), static_cast<uint32_t>(bytes.size()), &out, &n);
    QmKGeomFree(out);
    auto t2 = std::chrono::steady_clock::now();
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    inflateSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // Means per iteration, in milliseconds. The benchmark's own time spans both halves, so only
  // these counters separate them; a read of 30 ms against an inflate of 20 ms gives a ratio of
  // 1.5.
  state.counters["read_ms"] = 1e3 * readSeconds / state.iterations();
  state.counters["inflate_ms"] = 1e3 * inflateSeconds / state.iterations();
  state.counters["ratio"] = inflateSeconds > 0 ? readSeconds / inflateSeconds : 0;
  state.SetItemsProcessed(state.iterations() * kMixed);
}
BENCHMARK(BM_ReadCompressedSection)->Unit(benchmark::kMillisecond);

}  // namespace
