// Laying out and drawing a table of 10,000 mixed markup items: spot and
// line weldings, measurement points, fasteners, leader arrows and notes
// with leaders, each read from a small markup once and then drawn into a
// fresh markup drawing per iteration. Counter: items per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/QmCstPtr.h"
#include "markup/QmKRiFastener.h"
#include "markup/QmKRiLeaderArrow.h"
#include "markup/QmKRiLineWelding.h"
#include "markup/QmKRiMeasurementPoint.h"
#include "markup/QmKRiNote.h"
#include "markup/QmKRiSpotWelding.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// Works in two stages: MakeItems fills a markup for each index and has a matching item read its
// values from it, then the benchmark draws the items that were kept. Reading happens once, before
// the timed loop, so the figures cover layout and drawing but not the conversion from markup to
// item. Each item is drawn into its own tessellation and drawing state, whose construction is
// therefore part of the cost per item. Positions in space come from At, which sets x and y and
// leaves the third coordinate as constructed.
QmMarkupPosition3d* At(double x, double y) {
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  return p;
}

std::vector<QmCstPtr<QmKRiLink>> MakeItems(int count, const QmMarkupTessParam& parameters) {
  QmgAxis2Placement axes;
  QmgCountedPtr<QmgSurface> plane;
  // A single plane is made up front and shared by the line weldings, whose positions are
  // two-dimensional and refer to it.
  QmgPlane::Create(axes, &plane);
  std::vector<QmCstPtr<QmKRiLink>> items;
  for (int i = 0; i < count; ++i) {
    // The grid step is 1, with integer division for the row: i = 250 lands at x = 50, y = 2.
    const double x = i % 100, y = i / 100;
    QmKRiLink* item = nullptr;
    QmCstPtr<QmMarkup> markup;
    // Remainders 4 and 5 both reach the default case, so notes are about a third of the mix: 3,332
    // of 10,000 indices, against 1,667 for each other kind.
    switch (i % 6) {
      case 0: {
        auto* m = new QmMarkupSpotWelding;
        m->m_auiValues[1] = 2;
        m->m_auiValues[2] = 3;
        m->m_ucFlag = 1;
        m->m_pPosition = At(x, y);
        markup = m;
        item = new QmKRiSpotWelding;
        break;
      }
      case 1: {
        auto* m = new QmMarkupMeasurementPoint;
        m->m_sString = QmString(u"5");
        m->m_pPosition = At(x, y);
        markup = m;
        item = new QmKRiMeasurementPoint;
        break;
      }
      case 2: {
        auto* m = new QmMarkupFastener;
        m->m_asStrings[0] = QmString(u"cbdowelho");
        m->m_pPosition = At(x, y);
        markup = m;
        item = new QmKRiFastener;
        break;
      }
      case 3: {
        auto* m = new QmMarkupLineWelding;
        m->m_auiCounts[0] = 12;
        m->m_auiCounts[1] = 4;
        m->m_auiSecondValues[0] = 19;
        m->m_uiWord = 0x3F00;
        auto* p = new QmMarkupPosition2d;
        p->m_pPlane = plane;
        p->m_adPoint[0] = x;
        p->m_adPoint[1] = y;
        m->m_pPosition = p;
        markup = m;
        item = new QmKRiLineWelding;
        break;
      }
      default: {
        auto* m = new QmMarkupText;
        m->m_aLines.emplace_back(u"note");
        m->m_pPosition = At(x, y);
        auto* leader = new QmMarkupLeader;
        // The leader starts at the text's own position. For i = 4 its points are (4, 0), (4.5,
        // 0.2) and (3, -1).
        leader->m_aPositions.Append(At(x, y));
        leader->m_aPositions.Append(At(x + 0.5, y + 0.2));
        leader->m_aPositions.Append(At(x - 1, y - 1));
        leader->m_pSymbol = new QmLeaderSymbol;
        m->m_aLeaders.Append(leader);
        markup = m;
        item = new QmKRiNote;
        break;
      }
    }
    // The new item is held before the call that can fail. Only a return of 0 puts it in the list,
    // so the list can end up shorter than count.
    QmCstPtr<QmKRiLink> held(item);
    if (item->SetFromMarkup(markup, parameters) == 0) {
      // The anchor is saved once, after the markup has filled the item and before any drawing.
      item->SaveAnchor();
      items.push_back(held);
    }
  }
  return items;
}

void BM_DrawMixedMarkupItems(benchmark::State& state) {
  QmMarkupTessParam parameters;
  const auto items = MakeItems(static_cast<int>(state.range(0)), parameters);
  for (auto _ : state) {
    for (const auto& item : items) {
      QmMarkupTessData tess;
      QmMarkupDrawingState drawing;
      item->m_ucNeedsLayout = 1;
      item->BuildMarkupTessData(tess, parameters, drawing);
      benchmark::DoNotOptimize(tess.GetFloatCount());
    }
  }
  // Counts the items kept rather than the number asked for, so the rate stays right if some could
  // not be filled.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(items.size()));
}
BENCHMARK(BM_DrawMixedMarkupItems)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
