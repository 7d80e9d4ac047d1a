#pragma once
// GxSurfOfRevolution: the surface swept by a profile curve turning about an
// axis. It keeps the analytic description (profile, frame, angular and
// profile ranges) beside the rational B-spline form of its base: the
// analytic one answers points and derivatives exactly in (angle in
// degrees, profile parameter), the B-spline one (built by
// BuildBSplineData) is what the general algorithms of the library work
// on. The B-spline form's angular parameter runs over the same degrees and
// agrees with the angle at the ends of its quarter-turn arcs; its profile
// parameter is the profile's.
//
// S(u, v) = O + Rot(u)(C(v) - O), the axis the line through the frame's
// origin along z = x cross y, angle 0 the x direction.
#include <cstdint>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxPolarConversion.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

class GxBSplineCurve;
class GxPlane;
class GxSolutionArray;
struct GxAnalyticIntersection;

inline constexpr uint32_t kGxClassSurfOfRevolution = 15020;
// The highest partial order of the analytic evaluation in each direction.
inline constexpr uint32_t kGxMaxAnalyticOrder = 3;

class QM_GEOMLIB_API GxSurfOfRevolution : public GxBSplineSurface {
 public:
  // Takes ownership of the profile (may be null). The domain is (angle
  // min, profile min, angle max, profile max); with uvSwapped the B-spline
  // form puts the profile direction first. No B-spline form yet.
  GxSurfOfRevolution(GxCurve* profile, const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y,
                     const GxExtent2d& domain, uint32_t uvSwapped);
  // The copy owns a copy of the profile.
  GxSurfOfRevolution(const GxSurfOfRevolution& source);
  ~GxSurfOfRevolution() override;

  uint32_t GetTypeId() const override { return kGxClassSurfOfRevolution; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassSurfOfRevolution || GxBSplineSurface::IsKindOf(classId);
  }
  bool IsAnalytic() const override { return true; }
  GxStatus Copy(GxContext* context, GxSurface** copy) const override;

  // The analytic point at (angle in degrees, profile parameter), not
  // clamped; kGxBadArgument without a profile or for a parameter that is
  // not a number.
  GxStatus EvaluateAnalyticPoint(double u, double v, GxVector3d* point) const;
  // Point and partials to orders (ou, ov), each at most kGxMaxAnalyticOrder, in the layout
  // of GxSurface::Evaluate (u in degrees); (u, v) is clamped into the
  // domain first.
  GxStatus EvaluateAnalyticDerivatives(double u, double v, uint32_t ou, uint32_t ov, GxVector3d* out) const;
  // The defining parametrisation is the analytic one: the point at (angle
  // in degrees, profile parameter), not clamped, and the point with its
  // partials to orders at most 1 each (kGxBadArgument above), clamped into
  // the domain.
  GxStatus EvaluatePointInSTEPParameters(double u, double v, GxVector3d* point) const override;
  GxStatus EvaluateDerivativesInSTEPParameters(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU,
                                               uint32_t sideV, uint16_t totalOrder, GxVector3d* out) const override;
  // The analytic parameters of a parameter pair of the B-spline form (the
  // angle taken from the point itself).
  GxStatus MapParametersToAnalytic(double s, double t, double* u, double* v) const;
  // The B-spline form's parameters of an analytic pair (angle in degrees
  // within the range, profile parameter); kGxBadArgument for an angle
  // outside the range or a parameter that is not a number.
  GxStatus MapParametersFromAnalytic(double u, double v, double* s, double* t) const;
  // The B-spline form: the profile (its B-spline data, over the profile
  // range of the domain) swept through the angular range in arcs of at
  // most 90 degrees. kGxBadArgument without a profile, for an empty
  // domain or an angular range outside [-360, 360] of more than a turn;
  // kGxDegenerate for a frame that is not orthonormal.
  GxStatus BuildBSplineData() override;

  // The surface of revolution a B-spline surface is, when every curve of
  // its first direction is a circle (or part of one) about one axis within
  // the tolerance, over the natural domain, and its first direction is
  // clamped: the profile is the first column of its net, the angles run
  // from 0 over the turn it makes. kGxBadArgument when it is no such
  // surface (or its data is not finite); the output is untouched then.
  static GxStatus CreateFromBSplineSurface(GxContext* context, const GxBSplineSurface& surface, double tolerance,
                                           GxSurfOfRevolution*& revolution);

  // The circle the profile point at t describes over the angular range,
  // its radius and centre; kGxBadArgument for t outside the profile's
  // interval, kGxDegenerate for a point on the axis.
  GxStatus CreateParallelCircle(GxContext* context, double t, GxBSplineCurve** circle, double* radius,
                                GxVector3d* centre) const;
  // A copy of the profile turned about the axis by the angle (degrees).
  virtual GxStatus CreateMeridianCurve(GxContext* context, double angle, GxCurve** curve) const;
  // Point/surface distance problems in closed form, answered in the
  // B-spline form's parameters (kGxSolutionPoint records: value the
  // distance, t1 and t2 the form's u and v): the point turned into the
  // profile's half-plane is solved on the profile over the extent's
  // profile range with the problem type, tolerance, bound and
  // allSolutions, and each of its solutions is taken to every angle
  // candidate of the point (ComputeAngleParameters) through the polar
  // conversion of the form's angular parameter. With a direction, a point
  // at the seam keeps the candidate on the direction's side, and on a
  // smoothly closed profile an end solution is dropped when the direction
  // leaves the profile there. Problem type 0 keeps the solutions within
  // the tolerance; without a direction the other types keep the solutions
  // on the point's own meridian (a candidate angle the range's end stands
  // in for is no foot of the point).
  // kGxBadArgument (the caller goes the general way) without valid polar
  // tables for the current form, with a profile off the axis plane or not
  // wholly on one side of the axis (a B-spline profile's control points
  // are read), for an extent that does not span the form's whole angular
  // range, or when the profile's solve finds nothing to refine.
  GxStatus SolvePointDistanceAnalytically(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                          const GxVector3d* direction, double tolerance, const double* distanceBound,
                                          bool allSolutions, GxSolutionArray& solutions) const override;
  // The tables that map the angles of the range onto the B-spline form's
  // angular parameter, built with the form from one of its angular
  // iso-curves; invalid when no such arc exists (a profile on the axis).
  const GxPolarConversion& GetPolarConversion() const { return m_oPolarConversion; }

  // The surface at the signed distance along the normal: the profile
  // offset in its plane (approximated within the tolerance) swept about the
  // axis over the angular range, a B-spline surface over this one's
  // natural domain appended to the array and owned by the caller; nothing
  // when the offset profile closes on itself. A profile off the axis plane
  // gets the general offset surface.
  GxStatus CreateOffsetSurfaces(GxContext* context, double distance, double tolerance,
                                GxTA<GxSurface*>& surfaces) const override;

  // The angles (degrees) at which the point's meridian half-plane meets the
  // angular range, and the point turned into the profile's half-plane. A
  // point on the axis gives both ends of the range. The candidates are the
  // point's angle and its copies a whole turn either way (lowest first)
  // that lie within 10 degrees of the range, clamped into it: near the
  // seam of a full turn both the angle and the range's end across the
  // seam; a range reaching below 0 or past 360 degrees meets the point at
  // the copy it holds. There may be none.
  GxStatus ComputeAngleParameters(const GxVector3d& point, GxVector3d* profilePoint, uint32_t* count,
                                  double angles[2]) const;

  // Point inversion: the analytic (angle, profile parameter) of the
  // surface point nearest to the given one, from the angle of its meridian
  // and the nearest point of the profile to it turned into the profile's
  // half-plane. The location answers how unique (u, v) is:
  // kGxLocationUnique, kGxLocationOnAxis (the point lies within the
  // tolerance of the axis: any angle will do), kGxLocationAtSeam (the angle
  // has two candidates), kGxLocationAtProfileEnd (a closed profile and v at
  // one of its ends) or both of the last two. A profile off the axis plane
  // is inverted on the B-spline form. kGxBadArgument when the point has no
  // angle within the range or the profile no nearest point.
  GxStatus LocatePointParameter(const GxExtent2d& extent, const GxVector3d& point, double tolerance, double* u,
                                double* v, uint32_t* location) const override;

  // The parameter-space image, in the B-spline form's parameters, of a
  // line or a circle (GxLine, GxEllipse of equal radii) lying on the
  // surface over the interval, in closed form (GxRevolutionUVCurves.cpp):
  // each point's analytic parameters (the angle of its meridian, its foot
  // on the profile) taken to the form, the image followed at the curve's
  // own parameter by cubic Hermite spans that take the image's points and
  // derivatives at their ends, halved until their surface points lie
  // within the tolerance of the curve's at the same parameter (a uv line
  // when the evenly run chord already does). Over a full turn the angles
  // run on from the interval's middle, so an image starting or ending on
  // the seam takes the seam's copy on its own side. deviation is the
  // largest distance found at the spans' test points. kGxBadArgument (the
  // caller goes the general way) for another curve, a point off the
  // surface or on the axis, an image leaving the angular range, a profile
  // off the axis plane, a form without valid polar tables or spans that
  // do not come within the tolerance.
  GxStatus CreateUVCurveOfLineOrCircle(GxContext* context, const GxCurve& curve, const GxExtent1d& interval,
                                       double tolerance, double* deviation, GxBSplineCurve** image) const;
  // The B-spline form's angular parameter at an angle of the range
  // (degrees); kGxBadArgument outside the range.
  GxStatus MapAngleToBSplineParameter(double angle, double* parameter) const;
  // SolvePointDistance over an extent in analytic parameters (inside the
  // domain), its solutions' parameters (angle, profile parameter): the
  // general solve on the part of the B-spline form the extent covers. A
  // solution at an end of the angular extent gets that end's angle (on a
  // full turn the far end is the near end's meridian). kGxBadArgument
  // without a B-spline form, for one reparametrised since it was built,
  // or an extent outside the domain.
  GxStatus SolvePointDistanceSpecialized(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                         double tolerance, const double* distanceBound, bool allSolutions,
                                         GxSolutionArray& solutions) const;

  // The same surface turned about its axis by the angle (degrees), its
  // profile the meridian there: its point at (u, v) is this surface's at
  // (u + angle, v). It gets its B-spline form when this one has one. The
  // new surface is the caller's.
  GxStatus CreateRotatedSurface(GxContext* context, double angle, GxSurfOfRevolution** surface) const;

  // The surface met with the plane in closed form where the profile lies
  // in an axis plane: a plane through the axis in the meridians it holds
  // within the angular range, a plane across the axis in the parallel
  // circles where the profile crosses it. Any other plane, a plane holding
  // a straight piece of the profile, or an axis parallel to the plane
  // beside it sets the not-handled flag.
  virtual GxStatus IntersectWithPlane(GxContext* context, const GxPlane& plane, const double* tolerance,
                                      GxAnalyticIntersection& answer) const;
  // The surface met in closed form with another surface by its kind: a
  // plane as IntersectWithPlane meets it, a cone of a cone as
  // GxCone::IntersectWithCone, then any surface of revolution (cones
  // among them) on the same axis as IntersectWithSurfOfRevolution. Other
  // kinds and configurations set the not-handled flag.
  GxStatus IntersectAnalytically(GxContext* context, const GxSurface& other, const double* tolerance,
                                 GxAnalyticIntersection& answer) const;
  // The surface met in closed form with another surface of revolution (or
  // cone) on the same axis, over the angles both sweep: where their
  // meridians in a common half-plane cross, a circle over each common arc
  // (a point curve for a common single angle); where the meridians
  // coincide, the band they share given by its bounding meridians and
  // circles, marked kGxOverlapBoundary (a single angle gives its meridian
  // piece alone; the start meridian of a range in two pieces is marked
  // kGxIntersectionCurve).
  // Axes more than 1e-6 degrees apart or apart by more than a hundredth of
  // the tolerance, a profile off the axis plane, or the surface itself
  // set the not-handled flag. The tolerance defaults to a millionth of
  // this surface's size.
  GxStatus IntersectWithSurfOfRevolution(GxContext* context, const GxSurfOfRevolution& other,
                                         const double* tolerance, GxAnalyticIntersection& answer) const;

  // Moves the B-spline form and derives the analytic data from it again
  // (a uniform scale only; kGxBadArgument otherwise, or when the moved
  // form is no longer recognised, the surface then unchanged).
  GxStatus Transform(const GxAxis2Placement& frame, const double* scales) override;

  // Exchanges the B-spline form's directions; the analytic parameters
  // stay (angle, profile) and follow the exchanged form.
  GxStatus SwapUV() override;

  const GxCurve* GetProfile() const { return m_pProfile; }
  const GxAxis2Placement& GetFrame() const { return m_oFrame; }
  GxStatus GetFrameStatus() const { return m_uiFrameStatus; }
  const GxExtent2d& GetAnalyticDomain() const { return m_oDomain; }
  bool IsProfileInAxisPlane() const { return m_uiProfileInAxisPlane != 0; }
  uint32_t IsUVSwapped() const { return m_uiUVSwapped; }

 protected:
  // The analytic surface of a moved B-spline form (this kind's
  // recogniser), and the taking over of its analytic data.
  virtual GxStatus RecogniseForm(GxContext* context, const GxBSplineSurface& form, double tolerance,
                                 GxSurfOfRevolution*& recognised) const;
  virtual void TakeAnalyticData(GxSurfOfRevolution& recognised);
  // Replaces the owned profile.
  void SetProfile(GxCurve* profile);
  void SetAnalyticDomain(const GxExtent2d& domain) { m_oDomain = domain; }
  // The polar tables of the current form, from its angular iso-curve at the
  // profile point farthest from the axis; invalid (kGxSuccess) when the
  // profile keeps to the axis or that curve is no arc of the kind the
  // tables describe.
  GxStatus BuildPolarConversion();

  GxAxis2Placement m_oFrame;
  GxStatus m_uiFrameStatus = kGxSuccess;

 private:
  GxStatus EvaluateAnalyticDerivativesAt(double u, double v, uint32_t ou, uint32_t ov, GxVector3d* out) const;

  GxCurve* m_pProfile = nullptr;
  uint32_t m_uiProfileInAxisPlane = 1;
  GxExtent2d m_oDomain;
  uint32_t m_uiUVSwapped = 0;
  GxPolarConversion m_oPolarConversion;
};
