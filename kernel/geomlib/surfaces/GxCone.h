#pragma once
// GxCone: the surface of revolution of a straight generator: a right
// circular cone, a frustum, or a cylinder when both radii are equal. The
// generator lies in the half-plane of the frame's x axis; its point at
// profile parameter v sits at axial height v with radius
// radius1 + v tan(halfAngle) (the half-angle in degrees, positive when the
// radius grows with the height).
#include <cstdint>

#include "geomlib/surfaces/GxSurfOfRevolution.h"

class GxPlane;
struct GxAnalyticIntersection;

inline constexpr uint32_t kGxClassCone = 15012;

class QM_GEOMLIB_API GxCone : public GxSurfOfRevolution {
 public:
  // The cone of the radius at height 0 and the half-angle over a full turn
  // and the heights [-12345, 12345]; radius2 is the radius at the top.
  GxCone(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y, double radius, double halfAngle,
         uint32_t uvSwapped, uint32_t reversedSense);
  // The frustum of radius r1 at height 0 and r2 at height h over the angles
  // [a0, a1]; an unordered range or a negative height leaves the domain
  // all 0. With generatorAsSegment the generator is a B-spline segment
  // instead of a line.
  GxCone(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y, double r1, double r2, double a0, double a1,
         double h, uint32_t uvSwapped, uint32_t reversedSense, uint32_t generatorAsSegment);
  GxCone(const GxCone& source) = default;
  ~GxCone() override;

  uint32_t GetTypeId() const override { return kGxClassCone; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassCone || GxSurfOfRevolution::IsKindOf(classId);
  }
  GxStatus Copy(GxContext* context, GxSurface** copy) const override;

  // The generator turned about the axis by the angle (degrees).
  GxStatus CreateMeridianCurve(GxContext* context, double angle, GxCurve** curve) const override;
  // The circle of the cone at the axial height of the point, over the
  // angular range (run clockwise about z with reversedSense). A height
  // within the tolerance of an end of the range is taken as that end;
  // kGxBadArgument outside the range, kGxDegenerate at an apex.
  GxStatus CreateParallelCircleAtPoint(GxContext* context, const GxVector3d& point, double tolerance,
                                       GxBSplineCurve** circle) const;
  // Exact comparison of the two radii.
  bool IsCylinder() const { return m_dRadius1 == m_dRadius2; }

  // The cone a B-spline surface is: a surface of revolution (as
  // GxSurfOfRevolution::CreateFromBSplineSurface finds it) whose profile
  // is straight within the tolerance. kGxBadArgument otherwise.
  static GxStatus CreateFromBSplineSurface(GxContext* context, const GxBSplineSurface& surface, double tolerance,
                                           GxCone*& cone);

  // The cone met with the plane in closed form: generator lines for a
  // plane parallel to the axis (only through the axis for a true cone), a
  // circle (a point curve at an apex) for one perpendicular to it, the
  // whole ellipse for an oblique plane that is not as steep as a
  // generator. Parabolas, hyperbolas and planes within 2 degrees of the
  // axis direction set the not-handled flag. The tolerance (default 1e-6)
  // decides touching and the ends of the height range.
  GxStatus IntersectWithPlane(GxContext* context, const GxPlane& plane, const double* tolerance,
                              GxAnalyticIntersection& answer) const override;

  // The cone met with another in closed form: coaxial cones in circles
  // (coaxial cylinders of one radius in the circles bounding their
  // overlap, marked kGxOverlapBoundary), parallel cylinders in lines,
  // cylinders of one radius whose axes cross in two whole ellipses.
  // Other configurations, and cones that coincide over a range, set the
  // not-handled flag. The tolerance defaults to 1e-6 of the cones' size.
  GxStatus IntersectWithCone(GxContext* context, const GxCone& other, const double* tolerance,
                             GxAnalyticIntersection& answer) const;

  // As the surface of revolution; circles then run the other way round.
  GxStatus SwapUV() override;
  // The same cone turned about its axis by the angle (degrees) over the
  // same analytic domain: its point at (u, v) is this cone's at
  // (u + angle, v). The new cone is the caller's.
  GxStatus CreateRotatedCone(GxContext* context, double angle, GxCone** cone) const;

  // The cone at the signed distance along the normal (taken at the middle
  // of the start generator), appended to the array as a new cone owned by
  // the caller; nothing when the offset generator lies within the
  // tolerance of the axis.
  GxStatus CreateOffsetSurfaces(GxContext* context, double distance, double tolerance,
                                GxTA<GxSurface*>& surfaces) const override;

  // As the surface of revolution, recognised as a cone again (its radii
  // follow).
  using GxSurfOfRevolution::Transform;

  double GetRadius1() const { return m_dRadius1; }
  double GetRadius2() const { return m_dRadius2; }
  double GetHalfAngle() const { return m_dHalfAngle; }
  uint32_t IsReversedSense() const { return m_uiReversedSense; }
  // The radius at the axial height.
  double RadiusAtHeight(double height) const;

 protected:
  GxStatus RecogniseForm(GxContext* context, const GxBSplineSurface& form, double tolerance,
                         GxSurfOfRevolution*& recognised) const override;
  void TakeAnalyticData(GxSurfOfRevolution& recognised) override;

 private:
  GxStatus IntersectCrossingCylinders(GxContext* context, const GxCone& other, double tolerance,
                                      GxAnalyticIntersection& answer) const;

  double m_dRadius1 = 0.0;
  double m_dRadius2 = 0.0;
  double m_dHalfAngle = 0.0;
  uint32_t m_uiReversedSense = 0;
  uint32_t m_uiGeneratorAsSegment = 0;
};
