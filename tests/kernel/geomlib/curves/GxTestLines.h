#pragma once
// Helpers of the curve solver tests: an owned line between two points and
// the point of a curve at a parameter.
#include <gtest/gtest.h>

#include <memory>

#include "geomlib/curves/GxLine.h"

inline std::unique_ptr<GxLine> Line(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(context, 3, a, b, line), kGxSuccess);
  return std::unique_ptr<GxLine>(line);
}

inline GxVector3d At(const GxCurve& curve, double t) {
  GxVector3d p;
  EXPECT_EQ(curve.EvaluatePoint(t, &p), kGxSuccess);
  return p;
}
