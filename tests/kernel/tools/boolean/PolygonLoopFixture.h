#pragma once
// The unit square as one closed loop (5 vertices, 4 segments) over a pool of
// its four corners, and short makers of loop positions and line intervals.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tools/boolean/LineClassification.h"
#include "tools/boolean/PolygonLoop.h"

namespace boolean_test {

using QmKernelTools::Boolean::Tessellated::IntervalStatus;
using QmKernelTools::Boolean::Tessellated::LineInterval;
using QmKernelTools::Boolean::Tessellated::LoopPolygonContainer;
using QmKernelTools::Boolean::Tessellated::PointOnSegment;

inline PointOnSegment At(uint64_t loop, uint64_t seg, double t) { return PointOnSegment{loop, seg, t}; }

inline LineInterval Interval(double t, const QmgVector3d& p, std::vector<PointOnSegment> positions = {},
                             IntervalStatus status = QmKernelTools::Boolean::Tessellated::eUnknown) {
  return LineInterval(t, p, positions, status);
}

class SquareLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pPool = QmCstPtr<QmPoolOfPoints>(new QmPoolOfPoints);
    for (const QmgVector3d& p : m_aCorners) m_pPool->AddPoint(p);
    m_oLoops.m_aLoops.emplace_back(std::vector<uint64_t>{0, 3, 6, 9, 0});
  }
  const QmgVector3d m_aCorners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  QmCstPtr<QmPoolOfPoints> m_pPool;
  LoopPolygonContainer m_oLoops;
};

}  // namespace boolean_test
