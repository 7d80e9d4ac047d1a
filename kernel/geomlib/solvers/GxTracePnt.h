#pragma once
// GxTracePnt: one point of a curve traced on a surface: where it lies on
// its branch, on the surface and in the parameter plane, the directions of
// the curve there, the surface derivatives its tracer evaluated, a value
// the tracer attaches (the drop curve: the squared distance of the curve
// point from its foot) and its kind. A plain record: the tracers hand
// points out of a block store in zeroed memory and never free one alone.
#include <cstdint>

#include "geomlib/base/GxVector3d.h"

enum GxTracePntKind : uint32_t {
  kGxTraceOrdinary = 0,
  // A branch that reaches the point ends there and goes on from it as a
  // new start.
  kGxTraceEndPoint = 1,
  // A branch of its own without marching (degenerate curves).
  kGxTraceIsolated = 2,
};

struct GxTracePnt {
  // The sum of the step lengths from the branch's first point (for the
  // drop curve: the 3D curve's parameter).
  double m_dParam;
  GxVector3d m_oPoint;
  GxVector3d m_oTangent;
  GxVector3d m_oSecond;
  // (u, v), and the uv direction whose image is the tangent:
  // tangent = du Su + dv Sv.
  double m_aUV[2];
  double m_aUVTangent[2];
  double m_aUVSecond[2];
  // The derivative block of the tracer: d[3 i + j] the partial of order i
  // in u and j in v (orders to 2), d[8] replaced by the unit normal.
  GxVector3d m_aDerivs[9];
  double m_dValue;
  uint32_t m_uiKind;
};
