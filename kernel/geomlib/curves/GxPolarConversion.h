#pragma once
// GxPolarConversion: the two parametrisations of a circular arc, its polar
// angle in degrees in the owner's frame and the parameter of its rational
// quadratic B-spline form, mapped onto each other segment by segment in
// closed form. The tables are valid only for a form made of arc segments
// joined at double knots, starting on the frame's x axis and turning in
// its positive sense; for any other curve (a true ellipse among them) they
// stay invalid and the owner goes the general way. The owner rebuilds them
// after every change of its form; the lookups do not read the valid flag.
#include <cstdint>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

class GxBSplineCurve;

class QM_GEOMLIB_API GxPolarConversion {
 public:
  GxPolarConversion() = default;
  GxPolarConversion(const GxPolarConversion& source) = default;
  GxPolarConversion& operator=(const GxPolarConversion&) = delete;
  virtual ~GxPolarConversion();

  // Rebuilds the tables for the curve (the owner's B-spline form) in the
  // frame. kGxBadArgument for a degree other than 2 or end knots that are
  // not triple; kGxSuccess with the tables invalid for a form that is not a
  // piecewise arc of double knots in the frame; evaluation failures as
  // they come.
  GxStatus Build(const GxBSplineCurve& curve, const GxAxis2Placement& frame);
  // The tables of an arc about the frame's axis that starts at the angle
  // (degrees) from the frame's x axis and turns in its positive sense, in
  // the frame's angles: the arc's weights divided by its first (the same
  // curve in the same parameter), the tables built in the frame turned to
  // the start and their angles moved by the start. kGxBadArgument for a
  // degree other than 2 or a first weight that is not positive; the other
  // answers as Build's.
  GxStatus BuildFromArc(const GxBSplineCurve& arc, const GxAxis2Placement& frame, double startAngle);
  // The B-spline parameter of an angle (degrees) and the kind of its
  // segment (1: end weights 1, the standard arc). kGxBadArgument beyond
  // 1e-6 outside the angles, or when the segment has no root.
  GxStatus AngleToParameter(double angle, double* parameter, uint32_t* segmentKind) const;
  // The angle (degrees) of a B-spline parameter and its segment kind.
  GxStatus ParameterToAngle(double parameter, double* angle, uint32_t* segmentKind) const;

  bool IsValid() const { return m_uiValid != 0; }
  // The tables no longer describe the owner's form.
  void Invalidate() { m_uiValid = 0; }
  const GxTA<double>& GetParameters() const { return m_aParameters; }
  const GxTA<double>& GetAngles() const { return m_aAngles; }
  const GxTA<int>& GetSegmentKinds() const { return m_aSegmentKinds; }

 private:
  uint32_t m_uiValid = 0;
  GxTA<double> m_aParameters;
  GxTA<double> m_aAngles;
  GxTA<int> m_aSegmentKinds;
};

// The local parameter s in [0, 1] of the angle alpha on a standard rational
// quadratic arc segment (end weights 1, middle weight cos of half the
// sweep) from a0 to a1, all in radians; alpha is clamped into the segment.
// 0 for an empty segment; kGxBadArgument for values that are not finite or
// a sweep of a whole turn or more.
QM_GEOMLIB_API GxStatus GxArcParameterAtAngle(double a0, double a1, double alpha, double* s);
// The angle (radians) at the parameter p of the standard segment from p0
// to p1 that runs from the angle a0 to a1.
QM_GEOMLIB_API GxStatus GxArcAngleAtParameter(double p0, double p1, double a0, double a1, double p, double* angle);
