// Linking a chain of occurrences one son at a time with AddChild, from its
// top and from its bottom. Both orders should grow about linearly with the
// chain's length (the cycle check of each link takes a step or two).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/QmCstPtr.h"
#include "product/QmProductOccurrence.h"

namespace {

using Occurrence = QmCstPtr<QmProductOccurrence>;

void ChainLinkedFromItsTop(benchmark::State& state) {
  const int64_t length = state.range(0);
  for (auto _ : state) {
    Occurrence top(new QmProductOccurrence);
    QmProductOccurrence* last = top.Get();
    for (int64_t i = 1; i < length; ++i) {
      Occurrence son(new QmProductOccurrence);
      if (last->AddChild(son.Get()) != 0) state.SkipWithError("a link was refused");
      last = son.Get();
    }
    benchmark::DoNotOptimize(last);
  }
  state.SetComplexityN(length);
}

void ChainLinkedFromItsBottom(benchmark::State& state) {
  const int64_t length = state.range(0);
  for (auto _ : state) {
    Occurrence top(new QmProductOccurrence);
    for (int64_t i = 1; i < length; ++i) {
      Occurrence father(new QmProductOccurrence);
      if (father->AddChild(top.Get()) != 0) state.SkipWithError("a link was refused");
      top = father;
    }
    benchmark::DoNotOptimize(top.Get());
  }
  state.SetComplexityN(length);
}

}  // namespace

BENCHMARK(ChainLinkedFromItsTop)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();
BENCHMARK(ChainLinkedFromItsBottom)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();
