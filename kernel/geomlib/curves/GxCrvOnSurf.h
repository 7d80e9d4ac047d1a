#pragma once
// GxCrvOnSurf: the 3D curve C(t) = S(u(t), v(t)) that a curve of a
// surface's parameter plane traces on the surface (the third coordinate of
// the parameter-space curve is not used). It is a B-spline curve whose
// data is made only when asked for: until then it evaluates, bounds and
// answers its knots exactly through the two objects; the first B-spline
// operation that needs control points approximates the curve once
// (BuildBSplineData), and from then on that data answers. Every change of
// the geometry drops the data again. A build reached from a const
// operation changes the curve: a curve read from several threads is built
// first or read from one.
//
// It holds the parameter-space curve and the surface either by counted
// reference (each may be shared; a change goes to a private copy of a
// shared one, and the last release deletes it) or, for a short-lived
// wrapper, borrowed: then the caller keeps both alive and owns them.
//
// The uv domain is the part of the parameter plane the curve lies in: at
// a knot line, partial derivatives are taken from the side of its middle.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxBSplineCurve.h"

class GxSurface;

inline constexpr uint32_t kGxClassCrvOnSurf = 15210;

class QM_GEOMLIB_API GxCrvOnSurf : public GxBSplineCurve {
 public:
  // The domain defaults to the surface's natural domain. Borrowed objects
  // are neither counted nor deleted.
  GxCrvOnSurf(GxCurve* uvCurve, GxSurface* surface, const GxExtent2d* domain, bool counted = true);
  // The same holders, the domain copied; tolerance 0 and no B-spline data.
  GxCrvOnSurf(const GxCrvOnSurf& source);
  GxCrvOnSurf& operator=(const GxCrvOnSurf&) = delete;
  ~GxCrvOnSurf() override;

  uint32_t GetTypeId() const override { return kGxClassCrvOnSurf; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassCrvOnSurf || GxBSplineCurve::IsKindOf(classId);
  }
  const GxCurve* GetUVCurve() const { return m_pUVCurve; }
  const GxSurface* GetSurface() const { return m_pSurface; }
  const GxExtent2d& GetUVDomain() const { return m_oDomain; }
  // The tolerance of the approximations that need none of their own
  // (below 1e-12: a millionth of the curve's length in five chords).
  void SetApproximationTolerance(double tolerance) { m_dTolerance = tolerance; }
  // Whether the B-spline data is present (else the curve answers exactly).
  bool IsApproximated() const { return HasData(); }

  // The approximation within the stored tolerance, the parameter-space
  // curve's distinct knots as breaks, becomes the curve's B-spline data;
  // present data is kept. kGxOutOfMemory when none is made.
  GxStatus BuildBSplineData() override;

  bool IsBounded() const override;
  // A copy in the context holding the same objects; the copy of a
  // borrowing curve holds copies of its own of both, so that it outlives
  // the borrowed ones. kGxOutOfMemory, a null output, when a copy fails.
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  // With B-spline data, that of the B-spline. Otherwise orders 0 to 2 by
  // the chain rule; higher orders from differences of the second
  // derivative at a thousandth of the interval (backwards near its end).
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  // Orders 0 to 2 by the chain rule whether or not the B-spline data is
  // present, through the parameter-space curve's
  // extended evaluation and, where that leaves the surface's domain and
  // allowOutside is set, the surface's continuation; kGxBadArgument above
  // order 2 or for a surface without a continuation off its domain.
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  GxStatus EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                 bool polynomialExtension) const override;
  // The parameter-space curve's interval; its knots and their count until
  // the B-spline data is present, then those of the data.
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  GxStatus GetKnots(GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;
  int32_t GetKnotCount() const override;
  // With B-spline data, the box (and slab) of its control points;
  // otherwise the surface's volume over the uv box of the parameter-space
  // curve's volume over the interval (the empty uv box when that has none);
  // a surface that cannot bound itself leaves the volumes of the curve's
  // own points.
  GxStatus ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const override;
  // Each change below drops the B-spline data.
  // The surface moved by the frame (and the per-axis scales, when given):
  // a private copy of it when it is shared; the surface kind's status.
  GxStatus Transform(const GxAxis2Placement& frame, const double* scale) override;
  // Changes of the parameter-space curve (a private copy when shared).
  GxStatus Reverse(const GxExtent1d& interval, GxExtent1d* reversed) override;
  GxStatus Reparametrize(const GxExtent1d& interval) override;
  GxStatus Trim(const GxExtent1d& interval) override;
  // The B-spline approximation over the interval (null: the whole curve)
  // within the tolerance, the parameter-space curve's knots as breaks;
  // the deviation reached is written. kGxBadArgument when approximation is
  // not allowed (the curve has no exact B-spline form).
  GxStatus CreateSubCurve(GxContext* context, const GxExtent1d* interval, bool approximate, double tolerance,
                          double* deviation, GxCurve** curve) const;
  // No part is made without leave to approximate: kGxBadArgument.
  GxStatus CreateSubCurve(GxContext* context, const GxExtent1d* interval, uint32_t options,
                          GxCurve** curve) const override;
  // The approximation over the whole curve within the stored tolerance.
  GxStatus CreateApproximation(GxContext* context, double* deviation, GxBSplineCurve** curve) const;

 private:
  // The source's domain and attributes over the given objects, counted.
  GxCrvOnSurf(const GxCrvOnSurf& source, GxCurve* uvCurve, GxSurface* surface);
  // The breaks of an approximation over [a, b]: a, the distinct knots of
  // the parameter-space curve strictly inside, b.
  GxStatus CollectBreaks(const GxExtent1d& range, GxTA<double>& breaks) const;
  // The parameter-space curve to change: a private copy when it is shared.
  GxCurve* WritableUVCurve();
  GxStatus ChangeUVCurve(uint32_t operation, const GxExtent1d& interval, GxExtent1d* reversed);
  void SideFlags(double u, double v, uint32_t* sideU, uint32_t* sideV) const;

  double m_dTolerance = 0.0;
  bool m_bBuilding = false;
  GxCurve* m_pUVCurve;
  GxSurface* m_pSurface;
  GxExtent2d m_oDomain;
  bool m_bCounted;
};
