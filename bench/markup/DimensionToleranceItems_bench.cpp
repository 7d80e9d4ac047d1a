// Laying out and drawing a table of 10,000 mixed dimension and tolerance
// items (linear dimensions, GD&T frames of two rows, roughness symbols,
// datum references, centre marks): items per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiCircleCenter.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmKRiReference.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// Fills a grid of items once, straight through the items' own setters, and then draws the whole
// grid again in each timed iteration. MakeItem picks the kind and the grid position from the index
// alone, so the scene is the same on every run. Place supplies a default placement to the kinds
// that need one before their points are added. The benchmark raises each item's layout flag ahead
// of every draw, which makes layout part of the measured work, while building the items stays
// outside it.
constexpr int kItems = 10000;

void Place(QmKRiMarkup& item) {
  // The holder receives a default-built placement together with the function that copy-constructs
  // one, so the concrete type is named here, in both arguments.
  item.m_pPlacement.Set(new QmKRiPlacement, [](const QmKRiPlacement& p) { return new QmKRiPlacement(p); });
}

QmCstPtr<QmKRiLink> MakeItem(int i) {
  // Columns step by 20 along x and rows by 20 along y, 100 items to a row. The row uses integer
  // division before the scaling: i = 250 gives x = 50 * 20 = 1000 and y = 2 * 20 = 40.
  const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
  switch (i % 6) {
    case 0: {
      auto* dim = new QmKRiCADDimensionLinearDistance;
      Place(*dim);
      // The last argument is 0 for both points at x and 1 for both at x + 12, which makes two
      // upright pairs 12 apart. The dimension line's ends at y + 5 lie between the pairs' ends at
      // y and y + 6.
      dim->AddExtensionLinePoint(QmgVector2d{x, y}, 0);
      dim->AddExtensionLinePoint(QmgVector2d{x, y + 6.0}, 0);
      dim->AddExtensionLinePoint(QmgVector2d{x + 12.0, y}, 1);
      dim->AddExtensionLinePoint(QmgVector2d{x + 12.0, y + 6.0}, 1);
      dim->AddDimensionLinePoint(QmgVector2d{x, y + 5.0}, 1, 0);
      dim->AddDimensionLinePoint(QmgVector2d{x + 12.0, y + 5.0}, 1, 1);
      dim->SetArrowSize(2.0, 30.0, 0);
      dim->SetArrowSize(2.0, 30.0, 1);
      return dim;
    }
    case 1: {
      auto* gdt = new QmKRiTolerance;
      gdt->StartFrameGroup();
      for (int r = 0; r < 2; ++r) {
        // The texts are added by the row index returned here, so a row has to exist before its
        // texts.
        const int32_t row = gdt->AddRowWithFrameIndicators(10, 0, nullptr);
        gdt->AddTextToRow(row, QmString(u"0.1"), false, 0);
        gdt->AddTextToRow(row, QmString(u"A"), true, 0);
      }
      gdt->StartFrameGroup();
      // This kind does not go through Place; its position comes from the anchor, which has to be
      // set before it is saved.
      const double anchor[3] = {x, y, 0.0};
      gdt->SetAnchor(anchor, 1);
      gdt->SaveAnchor();
      return gdt;
    }
    case 2: {
      auto* roughness = new QmKRiRoughness;
      Place(*roughness);
      roughness->m_uiBarKind = 2;
      roughness->AddLeaderPoint(QmgVector2d{x, y}, 1);
      roughness->AddLeaderPoint(QmgVector2d{x + 5.0, y + 5.0}, -1);
      return roughness;
    }
    case 3: {
      auto* datum = new QmKRiReference;
      Place(*datum);
      datum->AddLeaderPoint(QmgVector2d{x, y});
      datum->AddLeaderPoint(QmgVector2d{x + 8.0, y});
      return datum;
    }
    case 4: {
      auto* dim = new QmKRiDimensionCV5LinearDistance;
      Place(*dim);
      dim->AddExtensionLinePoint(QmgVector2d{x, y}, 0);
      dim->AddExtensionLinePoint(QmgVector2d{x, y + 6.0}, 0);
      dim->AddExtensionLinePoint(QmgVector2d{x + 12.0, y}, 1);
      dim->AddExtensionLinePoint(QmgVector2d{x + 12.0, y + 6.0}, 1);
      dim->AddDimensionLinePoint(QmgVector2d{x, y + 5.0}, 1, 0);
      dim->AddDimensionLinePoint(QmgVector2d{x + 12.0, y + 5.0}, 1, 1);
      dim->SetArrowSize(2.0, 30.0, 0);
      dim->SetArrowSize(2.0, 30.0, 1);
      return dim;
    }
    default: {
      auto* mark = new QmKRiCircleCenter;
      Place(*mark);
      mark->m_dDiameter = 16.0;
      const double centre[2] = {x, y};
      mark->SetSymbolSize(centre);
      return mark;
    }
  }
}

void BM_LayOutAndDrawDimensionToleranceItems(benchmark::State& state) {
  QmMarkupTessParam parameters;
  parameters.m_fTextHeight = 2.5f;
  parameters.m_uiStandardCount = 1;
  std::vector<QmCstPtr<QmKRiLink>> items;
  items.reserve(kItems);
  for (int i = 0; i < kItems; ++i) items.push_back(MakeItem(i));
  for (auto _ : state) {
    // One tessellation and one drawing state take all the items of an iteration and are made anew
    // for the next, so the output does not grow from iteration to iteration.
    QmMarkupTessData tess;
    QmMarkupDrawingState drawing;
    for (auto& item : items) {
      // Raised again for each draw, so later iterations ask for a layout just as the first one
      // does.
      item->m_ucNeedsLayout = 1;
      item->BuildMarkupTessData(tess, parameters, drawing);
    }
    benchmark::DoNotOptimize(tess.GetFloatCount());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_LayOutAndDrawDimensionToleranceItems)->Unit(benchmark::kMillisecond);

}  // namespace
