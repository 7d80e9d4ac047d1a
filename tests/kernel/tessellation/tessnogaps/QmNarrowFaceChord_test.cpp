#include "tessellation/tessnogaps/QmNarrowFaceChord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessnogaps/QmNarrowFaceTable.h"

namespace {

using Polyline = std::vector<QmgVector3d>;

// A face record whose loops are the closed polylines given, each as one
// stripe of pool points (the first point again at the end).
// With lead, that many other points come first in the pool (the loops'
// indexes moved as a later round of the face pass moves them).
QmCstPtr<QmSolidFaceTessData> FaceOf(const std::vector<Polyline>& loops, int lead = 0) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (int k = 0; k < lead; ++k) pool->AddPoint(QmgVector3d(100.0 + k, 0.0, 0.0));
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  for (const Polyline& loop : loops) {
    QmCstPtr<QmStripe> stripe(new QmStripe);
    int first = -1;
    for (const QmgVector3d& p : loop) {
      const int index = static_cast<int>(pool->AddPoint(p));
      if (first < 0) first = index;
      stripe->m_aIndexes.Append(index);
      stripe->m_aParameters.Append(0.0);
      stripe->m_aParameters.Append(0.0);
    }
    stripe->m_aIndexes.Append(first);
    stripe->m_aParameters.Append(0.0);
    stripe->m_aParameters.Append(0.0);
    QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
    stripes->Add(stripe.Get());
    face->AddLoop(stripes.Get());
  }
  return face;
}

// A strip 10 long and `width` wide: one side out, the other back, the
// points of its sides a unit apart and staggered by half a unit.
Polyline Strip(double width) {
  Polyline p;
  for (int k = 0; k <= 10; ++k) p.emplace_back(k, 0.0, 0.0);
  for (int k = 9; k >= 0; --k) p.emplace_back(k + 0.5, width, 0.0);
  return p;
}

// A strip `total` long whose first `narrow` units are 0.1 wide and the
// rest a unit wide, its sides' points staggered as the strip's.
Polyline Stepped(int narrow, int total) {
  Polyline p;
  for (int k = 0; k <= total; ++k) p.emplace_back(k, 0.0, 0.0);
  for (int k = total - 1; k >= narrow; --k) p.emplace_back(k + 0.5, 1.0, 0.0);
  p.emplace_back(narrow, 1.0, 0.0);
  p.emplace_back(narrow, 0.1, 0.0);
  for (int k = narrow - 1; k >= 0; --k) p.emplace_back(k + 0.5, 0.1, 0.0);
  return p;
}

Polyline Circle(double radius, int points) {
  Polyline p;
  for (int k = 0; k < points; ++k) {
    const double a = 2.0 * 3.14159265358979323846 * k / points;
    p.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.0);
  }
  return p;
}

TEST(QmNarrowFaceChord, AFaceHardlyWiderThanTheChordsSagTakesAQuarterOfItsWidth) {
  struct Case {
    const char* name;
    std::vector<Polyline> loops;
    double chord;
    double expected;
  };
  const Case cases[] = {
      {"a strip 0.1 wide at a chord height of 0.09", {Strip(0.1)}, 0.09, 0.025},
      {"the strip at a chord height below half its width", {Strip(0.1)}, 0.04, 0.04},
      {"a ring 0.05 wide between two loops", {Circle(1.0, 64), Circle(1.05, 64)}, 0.09, 0.0125},
      // Most runs of segments lie wholly beyond the nearest one found.
      {"the ring with 250 points a loop", {Circle(1.0, 250), Circle(1.05, 250)}, 0.09, 0.0125},
      // Points of a loop beside each other, and the corners where two
      // sides meet, lie along the loop from each other: not across.
      // The median counts every point, those far across the face too.
      {"a strip narrow over most of its length", {Stepped(16, 20)}, 0.09, 0.025},
      {"a strip narrow over a fifth of its length", {Stepped(4, 20)}, 0.09, 0.09},
      // The median falls on the last point of the narrow part or the first
      // of the wide one: every point of the wide part, its segment across
      // beyond twice the height, counts once.
      {"a strip narrow over just under half its points", {Stepped(9, 20)}, 0.09, 0.09},
      {"a strip narrow over just over half its points", {Stepped(10, 20)}, 0.09, 0.025},
      // A hole far from both sides counts its points too.
      {"the narrow strip with a hole in its wide part",
       {Stepped(16, 20), {{18.0, 0.4, 0}, {18.2, 0.4, 0}, {18.2, 0.6, 0}, {18.0, 0.6, 0}}}, 0.09, 0.025},
      {"the wide strip with a hole in its wide part",
       {Stepped(4, 20), {{18.0, 0.4, 0}, {18.2, 0.4, 0}, {18.2, 0.6, 0}, {18.0, 0.6, 0}}}, 0.09, 0.09},
      // With a hole the median takes the hole's points too, all of them far
      // from any segment across: the narrow part must hold more points
      // (23 and 25 of the 48 points have a segment across within twice
      // the height).
      {"the strip narrow over just under half its points, with a hole",
       {Stepped(11, 20), {{18.0, 0.4, 0}, {18.2, 0.4, 0}, {18.2, 0.6, 0}, {18.1, 0.7, 0}, {18.0, 0.6, 0}}}, 0.09,
       0.09},
      {"the strip narrow over just over half its points, with a hole",
       {Stepped(12, 20), {{18.0, 0.4, 0}, {18.2, 0.4, 0}, {18.2, 0.6, 0}, {18.1, 0.7, 0}, {18.0, 0.6, 0}}}, 0.09,
       0.025},
      {"a disc", {Circle(1.0, 64)}, 0.09, 0.09},
      {"a square of four corners", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, 0.09, 0.09},
      {"a square of many points", {{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {0.5, 1, 0},
                                   {0, 1, 0}, {0, 0.5, 0}}}, 0.09, 0.09},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmSolidFaceTessData> face = FaceOf(c.loops);
    EXPECT_NEAR(NarrowFaceChordHeight(*face, c.chord), c.expected, 5e-4) << c.name;
  }
}

// The measure by its definition, every point against every segment: for
// each loop point (its coordinates as the pool keeps them), the distance to
// the nearest segment across the face (on another loop, or on its own
// loop only where the way round to it is more than three times as long);
// a quarter of the median of those distances when it is below twice the
// height, else the height.
double MeasuredOneByOne(const std::vector<Polyline>& given, double height) {
  std::vector<Polyline> loops;
  for (const Polyline& loop : given) {
    Polyline& kept = loops.emplace_back();
    for (const QmgVector3d& p : loop)
      kept.emplace_back(static_cast<float>(p.m_dX), static_cast<float>(p.m_dY), static_cast<float>(p.m_dZ));
  }
  auto length = [](const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); };
  std::vector<std::vector<double>> along(loops.size());
  std::vector<double> round(loops.size());
  for (size_t a = 0; a < loops.size(); ++a) {
    const Polyline& p = loops[a];
    for (size_t k = 0; k < p.size(); ++k) along[a].push_back(k == 0 ? 0.0 : along[a][k - 1] + length(p[k - 1], p[k]));
    round[a] = along[a].back() + length(p.back(), p.front());
  }
  std::vector<double> distances;
  for (size_t a = 0; a < loops.size(); ++a)
    for (size_t i = 0; i < loops[a].size(); ++i) {
      const QmgVector3d& p = loops[a][i];
      double nearest = -1.0;
      for (size_t b = 0; b < loops.size(); ++b)
        for (size_t j = 0; j < loops[b].size(); ++j) {
          const size_t k = (j + 1) % loops[b].size();
          double way = HUGE_VAL;
          if (a == b) {
            const auto wayTo = [&](double t) {
              const double x = std::fabs(t - along[a][i]);
              return std::min(x, round[a] - x);
            };
            way = std::min(wayTo(along[b][j]), wayTo(k == 0 ? round[a] : along[b][k]));
            if (!(way > 0.0)) continue;
          }
          const QmgVector3d& s = loops[b][j];
          const QmgVector3d st = loops[b][k] - s;
          const double l2 = st.SquaredLength();
          const double t = std::clamp(l2 > 0.0 ? (p - s).Dot(st) / l2 : 0.0, 0.0, 1.0);
          const double d = std::sqrt((p - (s + st * t)).SquaredLength());
          if (a == b && !(way > 3.0 * d)) continue;
          if (nearest < 0.0 || d < nearest) nearest = d;
        }
      if (nearest >= 0.0) distances.push_back(nearest);
    }
  if (distances.empty()) return height;
  const auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
  std::nth_element(distances.begin(), middle, distances.end());
  return *middle < 2.0 * height && *middle > 0.0 ? 0.25 * *middle : height;
}

// A closed polyline round a strip `length` long and `width` wide with
// `points` points a side, each moved off its place by up to `jitter` (the
// same moves on every run).
Polyline JitteredStrip(double length, double width, int points, double jitter) {
  uint32_t state = 12345u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 2.0;
  };
  Polyline p;
  for (int k = 0; k < points; ++k) p.emplace_back(length * k / (points - 1) + jitter * next(), jitter * next(), 0.0);
  for (int k = points - 1; k >= 0; --k)
    p.emplace_back(length * (k + 0.5) / points + jitter * next(), width + jitter * next(), jitter * next());
  return p;
}

// The measure passes over segments by boxes of runs and of their parts:
// what it finds is what the search of every segment finds, to the bit,
// whatever the number of points (runs and parts cut short at the loop's
// end) and however the loops lie.
TEST(QmNarrowFaceChord, TheMeasureIsTheOneOfEverySegmentSearched) {
  struct Case {
    const char* name;
    std::vector<Polyline> loops;
    double chord;
  };
  const Case cases[] = {
      {"a strip", {Strip(0.1)}, 0.09},
      {"a strip narrow over most of its length", {Stepped(16, 20)}, 0.09},
      {"a strip narrow over just over half its points", {Stepped(10, 20)}, 0.09},
      {"a ring of 250 points a loop", {Circle(1.0, 250), Circle(1.05, 250)}, 0.09},
      {"a ring of 251 and 37 points", {Circle(1.0, 251), Circle(1.05, 37)}, 0.09},
      {"a ring measured at a small height", {Circle(1.0, 253), Circle(1.05, 255)}, 0.02},
      {"a jittered strip of 101 points a side", {JitteredStrip(10.0, 0.1, 101, 0.01)}, 0.09},
      {"a jittered strip of 45 points a side", {JitteredStrip(3.0, 0.3, 45, 0.05)}, 0.1},
      {"a jittered strip, far wider than the height", {JitteredStrip(3.0, 0.3, 45, 0.05)}, 0.01},
      {"a disc of 61 points", {Circle(1.0, 61)}, 0.09},
      {"a jittered strip with a hole",
       {JitteredStrip(10.0, 0.5, 63, 0.02), {{8.0, 0.2, 0}, {8.2, 0.2, 0}, {8.2, 0.3, 0}, {8.0, 0.3, 0}}}, 0.2},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmSolidFaceTessData> face = FaceOf(c.loops);
    EXPECT_EQ(NarrowFaceChordHeight(*face, c.chord), MeasuredOneByOne(c.loops, c.chord)) << c.name;
  }
}

TEST(QmNarrowFaceChord, LoopsThatCannotBeMeasuredKeepTheChordHeight) {
  // No loop, an index outside the pool, more points than are measured.
  QmCstPtr<QmSolidFaceTessData> empty = FaceOf({});
  EXPECT_EQ(NarrowFaceChordHeight(*empty, 0.09), 0.09);
  QmCstPtr<QmSolidFaceTessData> strip = FaceOf({Strip(0.1)});
  strip->m_aLoops.m_pData[0]->GetStripe(0).m_aIndexes[3] = 3000;
  EXPECT_EQ(NarrowFaceChordHeight(*strip, 0.09), 0.09);
  Polyline many;
  for (uint32_t k = 0; k <= kQmNarrowFaceMaxPoints; ++k) many.emplace_back(0.01 * k, 0.0, 0.0);
  for (uint32_t k = 0; k <= kQmNarrowFaceMaxPoints; ++k)
    many.emplace_back(0.01 * (kQmNarrowFaceMaxPoints - k), 0.1, 0.0);
  EXPECT_EQ(NarrowFaceChordHeight(*FaceOf({many}), 0.09), 0.09);
  // A chord height that is not a positive number is handed back.
  EXPECT_EQ(NarrowFaceChordHeight(*FaceOf({Strip(0.1)}), 0.0), 0.0);
}

// A face measured again within one face pass: the same loop points at the
// same height (their pool indexes aside) take the height found before;
// other points or another height are measured again, to what the measure
// gives without the table.
TEST(QmNarrowFaceChord, AFaceMeasuredAgainTakesTheHeightKeptForTheSameLoops) {
  struct Case {
    const char* name;
    std::vector<Polyline> loops;
    int lead;
    double chord;
    bool taken;
  };
  const Case cases[] = {
      {"the same loops", {Strip(0.1)}, 0, 0.09, true},
      {"the same loops at other pool indexes", {Strip(0.1)}, 7, 0.09, true},
      {"a strip of other width", {Strip(0.12)}, 0, 0.09, false},
      {"the strip at another height", {Strip(0.1)}, 0, 0.04, false},
      {"the strip with a hole", {Strip(0.1), {{4.0, 0.04, 0}, {4.2, 0.04, 0}, {4.2, 0.06, 0}}}, 0, 0.09, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double alone = NarrowFaceChordHeight(*FaceOf(c.loops, c.lead), c.chord);
    QmNarrowFaceTable table;
    EXPECT_EQ(QmNarrowFaceTable::Installed(), &table);
    EXPECT_NEAR(NarrowFaceChordHeight(*FaceOf({Strip(0.1)}), 0.09), 0.025, 5e-4);
    EXPECT_EQ(NarrowFaceChordHeight(*FaceOf(c.loops, c.lead), c.chord), alone);
    EXPECT_EQ(table.GetTaken(), c.taken ? 1u : 0u);
  }
  EXPECT_EQ(QmNarrowFaceTable::Installed(), nullptr);
}

}  // namespace
