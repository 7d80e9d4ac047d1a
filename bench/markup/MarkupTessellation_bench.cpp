// Markups drawn through the markup tessellation's front door: a mix of
// balloons, spot weldings, fasteners and GD&T frames, each made into its
// item and drawn into a fresh drawing; markups per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

QmMarkupPosition3d* At(double x, double y, double z) {
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  p->m_adPoint[2] = z;
  return p;
}

std::vector<QmCstPtr<QmMarkup>> Mix(int count) {
  std::vector<QmCstPtr<QmMarkup>> markups;
  for (int i = 0; i < count; ++i) {
    QmMarkup* markup = nullptr;
    switch (i % 4) {
      case 0: {
        auto* balloon = new QmMarkupBalloon;
        balloon->m_dBalloonDouble = 4.0 + i % 7;
        markup = balloon;
        break;
      }
      case 1: markup = new QmMarkupSpotWelding; break;
      case 2: markup = new QmMarkupFastener; break;
      default: markup = new QmMarkupGdt; break;
    }
    markup->m_pPosition = At(i, 2.0 * i, 0);
    auto* leader = new QmMarkupLeader;
    leader->m_aPositions.Append(At(i, 2.0 * i, 0));
    leader->m_aPositions.Append(At(0, 0, 0));
    markup->m_aLeaders.Append(leader);
    markups.emplace_back(markup);
  }
  return markups;
}

void BM_TessellateMarkups(benchmark::State& state) {
  const std::vector<QmCstPtr<QmMarkup>> markups = Mix(1000);
  const QmMarkupTessParam parameters;
  for (auto _ : state) {
    for (const QmCstPtr<QmMarkup>& markup : markups) {
      QmCstPtr<QmMarkupTessData> drawing;
      benchmark::DoNotOptimize(TessellateMarkup(markup, parameters, drawing));
      benchmark::DoNotOptimize(drawing.Get());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(markups.size()));
}
BENCHMARK(BM_TessellateMarkups);

}  // namespace
