// Markups drawn through the markup tessellation's front door: a mix of
// balloons, spot weldings, fasteners and GD&T frames, and a mix of
// dimension markups of both families, each made into its item, filled and
// drawn into a fresh drawing; markups per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "markup/QmDimLine.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmDimValue.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// Builds two lists of markups before timing and passes them one by one to TessellateMarkup, with
// default parameters and an empty drawing pointer for each call. The caller handles only markups
// here, so whatever work lies between a markup and its drawing falls inside the timing. Mix places
// its markups in space through At, while Dimensions places text and leaders through InPlane on one
// shared plane. Both benchmarks report markups per second from the length of their list.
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
        // Only multiples of 4 get here, yet the value still runs through all seven steps from 4 to
        // 10, as 4 and 7 share no factor: i = 0, 4, 8 give 4, 8, 5.
        balloon->m_dBalloonDouble = 4.0 + i % 7;
        markup = balloon;
        break;
      }
      case 1: markup = new QmMarkupSpotWelding; break;
      case 2: markup = new QmMarkupFastener; break;
      default: markup = new QmMarkupGdt; break;
    }
    // Position and leader are common to the four kinds. The leader runs from the markup's own
    // position to the origin, so i = 3 gives (3, 6, 0) to (0, 0, 0), and for i = 0 both points
    // coincide.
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
      // Declared inside the loop so that each call starts without a drawing from the markup before
      // it.
      QmCstPtr<QmMarkupTessData> drawing;
      benchmark::DoNotOptimize(TessellateMarkup(markup, parameters, drawing));
      benchmark::DoNotOptimize(drawing.Get());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(markups.size()));
}
BENCHMARK(BM_TessellateMarkups);

QmMarkupPosition2d* InPlane(const QmgCountedPtr<QmgSurface>& plane, double x, double y) {
  auto* p = new QmMarkupPosition2d;
  p->m_pPlane = plane;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  return p;
}

// Linear, radius and angle dimensions of both families (angles always of
// the first), placed on and off their lines.
std::vector<QmCstPtr<QmMarkup>> Dimensions(int count) {
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(QmgAxis2Placement(), &plane);
  std::vector<QmCstPtr<QmMarkup>> markups;
  for (int i = 0; i < count; ++i) {
    auto* d = new QmMarkupDimension;
    // Runs from 10 to 22 and is used twice, as the dimension's stated value and as the extent of
    // the leader geometry below.
    const double w = 10.0 + i % 13;
    d->m_dDimensionReal = w;
    auto* line = new QmDimLine;
    auto* arrow = new QmDimLineSymbol;
    arrow->m_uiKind = 2;
    // Both ends of the line refer to the same symbol object, so a change to it would show at both.
    line->m_pFirstSymbol = arrow;
    line->m_pSecondSymbol = arrow;
    // Follows the same remainder as the switch below, so each dimension type comes with one fixed
    // line value: type 0 with 0, type 5 with 1 and type 4 with 2.
    line->m_uiLineValue = static_cast<uint32_t>(i % 3);
    d->m_pLine = line;
    d->m_pMainValue.Adopt(new QmDimValue);
    // Parity is independent of the remainder by 3, so any six successive indices hold each
    // dimension type once with the bit and once without it.
    if (i % 2 == 1) d->SetBehaviourBit13();
    d->m_pPosition = InPlane(plane, w / 2, 8.0);
    // Appends one leader to d per call, so the order of the calls below is the order of the
    // leaders in the markup.
    const auto leader = [&](std::initializer_list<std::pair<double, double>> points) {
      auto* l = new QmMarkupLeader;
      for (const auto& [x, y] : points) l->m_aPositions.Append(InPlane(plane, x, y));
      d->m_aLeaders.Append(l);
    };
    switch (i % 3) {
      // Two upright leaders w apart, each from height 5 down to 0. With i = 3, w is 13, the
      // leaders stand at x = 0 and x = 13, and the text sits midway at (6.5, 8).
      case 0:
        d->m_uiDimensionType = 0;
        leader({{0.0, 5.0}, {0.0, 0.0}});
        leader({{w, 5.0}, {w, 0.0}});
        break;
      case 1:
        d->m_uiDimensionType = 5;
        leader({{0.0, 0.0}});
        leader({{w, 0.0}});
        break;
      // The first leader is a single point at the origin, and the other two run from 2 to w along
      // the x and y axes, so the legs form a right angle with w as their reach, not as the angle.
      default:
        d->m_uiDimensionType = 4;
        leader({{0.0, 0.0}});
        leader({{2.0, 0.0}, {w, 0.0}});
        leader({{0.0, 2.0}, {0.0, w}});
        break;
    }
    markups.emplace_back(d);
  }
  return markups;
}

void BM_TessellateDimensionMarkups(benchmark::State& state) {
  const std::vector<QmCstPtr<QmMarkup>> markups = Dimensions(1000);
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
BENCHMARK(BM_TessellateDimensionMarkups);

}  // namespace
