#pragma once
// GxPlane: a plane patch S(u, v) = O + (u su) X + (v sv) Y over a parameter
// rectangle, answered in closed form from its orthonormal frame; the
// B-spline data of the base (degree 1, the four corners) is rebuilt after
// every change so that the general algorithms see the same patch. The
// domain [-12345, 12345] in both directions stands for the infinite plane.
#include <cstdint>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

struct GxAnalyticIntersection;

inline constexpr uint32_t kGxClassPlane = 15011;
inline constexpr double kGxUnboundedRange = 12345.0;

class QM_GEOMLIB_API GxPlane : public GxBSplineSurface {
 public:
  // The frame from the origin and two perpendicular directions (see
  // GxAxis2Placement::SetOriginAndAxes for its status); no B-spline data.
  GxPlane(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y, double scaleU, double scaleV,
          const GxExtent2d& domain);
  // The infinite plane through the origin with the normal; X and Y from the
  // normal alone.
  GxPlane(const GxVector3d& origin, const GxVector3d& normal);
  GxPlane(const GxPlane& source) = default;
  ~GxPlane() override;

  uint32_t GetTypeId() const override { return kGxClassPlane; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassPlane || GxBSplineSurface::IsKindOf(classId); }
  bool IsAnalytic() const override { return true; }
  bool IsBounded() const override;
  bool IsPeriodic() const override { return true; }

  // Infinite planes; kGxDegenerate (no plane) for a null or non-orthogonal
  // definition, kGxOutOfMemory.
  static GxStatus CreateFromOriginAndAxes(GxContext* context, const double definition[9], GxPlane*& plane);
  static GxStatus CreateFromOriginAndNormal(GxContext* context, const GxVector3d& origin, const GxVector3d& normal,
                                            GxPlane*& plane);

  // 1 and a new plane when the surface is a non-rational bilinear patch
  // whose partials are perpendicular at two opposite corners with one
  // normal there (the plane keeps a copy of its data); 0 and no plane
  // otherwise.
  static uint32_t CreateFromBilinearSurface(GxContext* context, const GxBSplineSurface& surface, GxPlane** plane);

  GxStatus Copy(GxContext* context, GxSurface** copy) const override;
  GxStatus BuildBSplineData() override;
  // Parameters are clamped into the domain.
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                    uint16_t totalOrder, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override;
  GxStatus ComputeUnitNormal(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* normal) const override;
  GxExtent2d GetNaturalUVDomain() const override { return m_oDomain; }
  GxExtent2d GetUVDomain() const override { return m_oDomain; }
  uint32_t IsDegenerateAt(double, double, uint32_t*, const double*, bool) const override { return 0; }
  uint32_t IsClosedInDirection(const GxExtent2d&, uint32_t, const double*) const override { return 0; }
  // Problem type 3 (nearest point, minima): the foot of the
  // perpendicular, clamped into the extent (the nearest point of a
  // rectangle of the orthogonal parametrisation); type 0 (the point's
  // places on the plane) the same foot when it lies within the tolerance
  // of the point, else none. Type 5 (critical
  // points): the foot only when it lies inside the extent. Type 4
  // (maxima): the farthest corners of the extent, those within the
  // tolerance of the farthest all kept, in the order (umin, vmin),
  // (umin, vmax), (umax, vmin), (umax, vmax).
  GxStatus SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, double tolerance,
                              const double* distanceBound, bool allSolutions,
                              GxSolutionArray& solutions) const override;

  // The parameter-space image in closed form (GxPlaneUVCurves.cpp): of a
  // line, the line between the images of its ends clamped into the domain
  // over the interval; of a B-spline curve, the 2D curve of its control
  // points' images, trimmed to the interval, when every control point lies
  // on the normal line through the foot of its image inside the domain
  // within the tolerance. Every other curve, and a B-spline curve that
  // fails that test, goes to the general march. maxDeviation is the
  // largest distance of the curve from the plane's points of its image
  // (for a B-spline curve that of its control points, a bound), value the
  // curve's largest distance from the plane (the same bound).
  GxStatus CreateUVCurvesFromCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                   const GxExtent1d& interval, double tolerance, double* maxDeviation, double* value,
                                   GxTA<GxCurve*>& curves, bool extend = false, const double* cap = nullptr,
                                   bool quick = false, bool* lateStart = nullptr) const override;
  // The dropped image of a B-spline piece (a line, a conic, any B-spline
  // curve, or a kernel line or ellipse through its B-spline form) in
  // closed form: the 2D curve of its control points' feet, trimmed to the
  // interval, when that lies inside the extent; deviation the piece's
  // largest distance from the plane (on samples).
  GxStatus DropCurvePiece(GxContext* context, const GxExtent2d& extent, const GxCurve& curve,
                          const GxExtent1d& interval, double tolerance, double* deviation, double* second,
                          GxTA<GxCurve*>& uvCurves) const override;
  // The foot of the perpendicular, not clamped, whatever the other
  // arguments.
  GxStatus ProjectPointWithExtension(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                     double tolerance, const double* distance, bool allSolutions, bool extend,
                                     GxSolutionArray& solutions) const override;

  // In closed form; a line parallel to the plane that lies in it meets it
  // along the range of its part inside the parameter rectangle.
  GxStatus IntersectLine(const GxVector3d& point, const GxVector3d& direction, const GxExtent1d* interval,
                         bool firstHit, const GxExtent2d& extent, double tolerance,
                         GxSolutionArray& solutions) const override;

  // Editing in closed form (each change rebuilds the B-spline data).
  // Transform: the frame composed with the transformation; a uniform
  // scale multiplies the origin and both parameter scales first;
  // kGxBadArgument (nothing changed) for scales that are not uniform.
  GxStatus Transform(const GxAxis2Placement& frame, const double* scales) override;
  // Stores the extent (the old one kept when the rebuild fails).
  GxStatus SetUVDomain(const GxExtent2d& extent) override;
  // SetUVDomain for an extent inside the domain; kGxBadArgument otherwise.
  GxStatus TrimToUVDomain(const GxExtent2d& extent) override;
  // The same patch over the target domain: new origin and scales.
  GxStatus Reparametrize(const GxExtent2d& target) override;
  // Exchanges the axes, the scales and the domain's directions (the
  // normal turns over).
  GxStatus SwapUV() override;
  // The domain grown to cover the extent; periodicity codes are ignored.
  GxStatus ExtendToUVDomain(const GxExtent2d& extent);
  GxStatus ExtendToUVDomain(const GxExtent2d& extent, const uint8_t*) override { return ExtendToUVDomain(extent); }
  // Both parameter directions are straight lines.
  GxStatus GetLinearDirections(uint32_t* linearU, uint32_t* linearV) const override {
    if (linearU == nullptr || linearV == nullptr) return kGxBadArgument;
    *linearU = *linearV = 1;
    return kGxSuccess;
  }
  // Moves the origin to the foot of the point; the scales (1, 1) and the
  // foot's shift along X and Y (unscaled) are written when asked for.
  GxStatus RecenterAtPoint(const GxVector3d& point, double scales[2], double shift[2]);
  // With another plane: both domains grow to hold the other's corners;
  // unified is set when both changes succeed. Another kind changes nothing.
  GxStatus UnifyDomainWith(GxSurface& other, bool* unified);

  // Whether the other plane lies in this one within the tolerance: the
  // smaller of the largest distances of either patch's corners to the
  // other's plane (written as the deviation when it is within). Another
  // kind is never coincident.
  GxStatus IsCoincidentWith(const GxSurface& other, double tolerance, bool* coincident, double* deviation) const;
  // The exact iso-line as a line whose parameter is the surface parameter
  // along it, over the domain or the given extent.
  GxStatus CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value, double tolerance,
                                       GxBSplineCurve** curve, const GxExtent2d* extent) const override;
  // The plane moved by the signed distance along its normal, appended.
  GxStatus CreateOffsetSurfaces(GxContext* context, double distance, GxTA<GxSurface*>& surfaces) const;
  GxStatus CreateOffsetSurfaces(GxContext* context, double distance, double,
                                GxTA<GxSurface*>& surfaces) const override {
    return CreateOffsetSurfaces(context, distance, surfaces);
  }
  // The straight line from the parameters (a, b) along the direction (0:
  // v changes) to the extent's upper or lower bound, in space or (as a
  // parameter line) in the parameter plane, over [0, 1]; kGxDegenerate
  // when it has no length. The tolerance is not used.
  GxStatus CreateIsoCurveToBoundary(GxContext* context, const GxExtent2d& extent, double a, double b,
                                    bool parameterLine, bool towardUpper, uint32_t direction, double tolerance,
                                    GxCurve** curve) const override;
  // Whether the point's parameters, widened by the offset (a length), reach
  // the bounds of the infinite plane.
  GxStatus IsOutsideParameterRange(const GxVector3d& point, bool* outside, const double* offset) const;

  // The plane over the extent met with the other plane over its extent:
  // the common segment as a line over [0, 1] (the whole line over
  // [-12345, 12345] when either plane is infinite); nothing for planes
  // apart or parallel; the not-handled flag for coincident ones. The
  // tolerance (default 1e-6 of the patch's size) widens touching patches.
  GxStatus IntersectWithPlane(GxContext* context, const GxExtent2d& extent, const GxPlane& other,
                              const GxExtent2d& otherExtent, const double* tolerance,
                              GxAnalyticIntersection& answer) const;

  const GxAxis2Placement& GetFrame() const { return m_oFrame; }
  void GetParameterScales(double* su, double* sv) const { *su = m_dScaleU, *sv = m_dScaleV; }
  GxStatus SetParameterScales(double su, double sv);
  // The parameters of the foot of the perpendicular, not clamped.
  void ProjectPointToUV(const GxVector3d& point, double* u, double* v) const;
  GxStatus GetFrameStatus() const { return m_uiFrameStatus; }

 private:
  // The part of the line (lying in the plane, at the distance) over [lo,
  // hi] inside the rectangle of the extent and the domain: one range, one
  // point where it only touches a corner, or nothing.
  GxStatus IntersectLineInPlane(const GxVector3d& point, const GxVector3d& direction, double lo, double hi,
                                const GxExtent2d& extent, double distance, GxSolutionArray& solutions) const;

  GxAxis2Placement m_oFrame;
  GxExtent2d m_oDomain;
  double m_dScaleU = 1.0;
  double m_dScaleV = 1.0;
  GxStatus m_uiFrameStatus = kGxSuccess;
};
