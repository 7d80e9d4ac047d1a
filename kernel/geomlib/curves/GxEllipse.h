#pragma once
// GxEllipse: an elliptic arc C(θ) = O + rx cos θ X + ry sin θ Y given by
// its frame, radii and angle interval (degrees), carried at the same time
// as its exact rational quadratic B-spline. Two parameters coexist: the
// B-spline parameter of Evaluate and the natural interval ([0, 1] when
// built), and the angle of GetInterval, SetInterval, EvaluateExact and
// ComputeParameterOfPoint. GxCircle is the ellipse with equal radii.
#include <cstdint>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxBSplineCurve.h"

inline constexpr uint32_t kGxClassEllipse = 14022;
inline constexpr uint32_t kGxClassCircle = 14021;

class QM_GEOMLIB_API GxEllipse : public GxBSplineCurve {
 public:
  // The axes are made unit; the B-spline form is built at once.
  GxEllipse(const GxVector3d& origin, const GxVector3d& xAxis, const GxVector3d& yAxis, const GxExtent1d& angles,
            double rx, double ry, uint32_t dimension);
  ~GxEllipse() override;

  uint32_t GetTypeId() const override { return kGxClassEllipse; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassEllipse || GxBSplineCurve::IsKindOf(classId);
  }
  bool IsAnalytic() const override { return true; }
  const GxAxis2Placement& GetFrame() const { return m_oFrame; }
  double GetXRadius() const { return m_dRx; }
  double GetYRadius() const { return m_dRy; }
  bool IsCircular() const;

  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  GxStatus BuildBSplineData() override;
  GxStatus SetDefinition(uint32_t dimension, const GwCurve* source) override;
  // The angle interval in degrees.
  GxExtent1d* GetInterval(GxExtent1d* interval) const override;
  GxStatus SetInterval(const GxExtent1d& angles) override;
  // Moves the frame and the B-spline form together; a scale must be
  // uniform (kGxBadArgument otherwise) and scales the radii.
  GxStatus Transform(const GxAxis2Placement& frame, const double* scale) override;
  // Trims the B-spline form and takes the angles of its new ends.
  GxStatus Trim(const GxExtent1d& interval) override;
  // Closed-form point and first derivative (per degree) at an angle in
  // degrees, clamped into the arc; more derivatives: kGxBadArgument.
  GxStatus EvaluateExact(double angle, uint32_t derivatives, bool side, GxVector3d* out) const override;
  // The angle (degrees) of a point on the ellipse; kGxBadArgument off it.
  GxStatus ComputeParameterOfPoint(const GxVector3d& point, double* angle) const override;
  // The closest point of a circular arc or of a part of it (types 0 and 3)
  // from the circle's closest angles, through the polar conversion of its
  // form (an arc whose form has none goes the general way): off the part
  // the part's end nearer round the circle, a point on the axis both ends,
  // a point in the seam's direction both ends of a full circle unless the
  // hint (a GxVector3d or null) chooses a side.
  GxStatus SolvePointDistanceSpecialCase(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                         const void* reserved, double tolerance, const double* value,
                                         uint32_t maxSolutions, GxSolutionArray& solutions) const override;
  // Two circles in closed form: coplanar ones by their circle meeting,
  // ones in planes at a wide angle by the common line of the planes; each
  // candidate is projected onto both curves and kept within the tolerance.
  // Parallel planes apart, coincident circles, planes at a small angle and
  // an ellipse that is not a circle leave it to the general method
  // (generalNeeded 1).
  GxStatus IntersectCurveSpecialCase(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                                     double tolerance, uint32_t* generalNeeded,
                                     GxSolutionArray& solutions) const override;
  // A circle with a line (the other curve, read as the segment of its
  // interval): where the line crosses the circle's plane, or, for a line
  // within 10 degrees of the plane, where its projection meets the circle.
  // Any other curve kind goes the general way.
  GxStatus IntersectCurveSpecialCaseSwapped(const GxExtent1d& interval, const GxCurve& other,
                                            const GxExtent1d& otherInterval, double tolerance,
                                            uint32_t* generalNeeded, GxSolutionArray& solutions) const override;
  // The B-spline parameter of an angle (degrees) of the arc.
  GxStatus ParameterOfAngle(double angle, double* t) const;
  // The angles (degrees) of the points of the whole circle closest to the
  // point: none for a point on the axis (every point is as close), two (0
  // and 360) for a point in the seam's direction on a full circle, the
  // arc's end for one in the seam's direction on an arc that reaches the
  // seam from below, otherwise one in [0, 360). The tolerance widens the
  // seam by its angle on the circle.
  GxStatus ProjectPointOnCircle(const GxVector3d& point, double tolerance, uint32_t* count, double angles[2]) const;
  // A point problem over an angle interval (degrees), answered in angles:
  // the ellipse is restricted to the interval (and stays so), its B-spline
  // form solved by SolvePointDistance, and each parameter of a solution
  // turned into the angle of its point (the interval's own ends at the
  // ends of the form).
  GxStatus SolvePointDistanceAnalytic(const GxExtent1d& angles, uint32_t type, const GxVector3d& point,
                                      double tolerance, const double* value, uint32_t maxSolutions,
                                      GxSolutionArray& solutions);

 private:
  // The candidate points projected onto this curve and the other; the
  // pairs within the tolerance are the solutions, refined by a local
  // closest-approach solve where allowed. The other curve is projected
  // first when asked.
  GxStatus RefineIntersections(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                               double tolerance, const GxVector3d* candidates, uint32_t count, bool allowLocal,
                               bool otherFirst, GxSolutionArray& solutions) const;

  GxAxis2Placement m_oFrame;
  double m_dStart;
  double m_dEnd;
  double m_dRx;
  double m_dRy;
};

class QM_GEOMLIB_API GxCircle : public GxEllipse {
 public:
  GxCircle(const GxVector3d& origin, const GxVector3d& xAxis, const GxVector3d& yAxis, const GxExtent1d& angles,
           double radius, uint32_t dimension);
  ~GxCircle() override;
  uint32_t GetTypeId() const override { return kGxClassCircle; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassCircle || GxEllipse::IsKindOf(classId); }
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
};
