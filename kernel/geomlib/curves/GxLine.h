#pragma once
// GxLine: the straight line P(t) = origin + t x length x direction over its
// interval, answered in closed form; it is a B-spline curve too and builds
// its degree-1 data only when an inherited operation needs it. The default
// interval [-12345, 12345] marks an unbounded line.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxBSplineCurve.h"

inline constexpr uint32_t kGxClassLine = 14010;
inline constexpr double kGxUnboundedLineEnd = 12345.0;

class QM_GEOMLIB_API GxLine : public GxBSplineCurve {
 public:
  // The fields as given.
  GxLine(const GxVector3d& origin, const GxVector3d& direction, const GxExtent1d& interval, double length,
         uint32_t dimension);
  // An unbounded line; the direction is made unit (its length the scale);
  // the B-spline data is built at once when asked.
  GxLine(const GxVector3d& origin, const GxVector3d& direction, uint32_t dimension, bool build);
  ~GxLine() override;

  uint32_t GetTypeId() const override { return kGxClassLine; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassLine || GxBSplineCurve::IsKindOf(classId); }

  // The line from p0 at 0 to p1 at 1; kGxDegenerate for coincident points.
  static GxStatus CreateFromPoints(GxContext* context, uint32_t dimension, const GxVector3d& p0, const GxVector3d& p1,
                                   GxLine*& line);
  GxStatus GetOriginAndDerivative(GxVector3d* origin, GxVector3d* derivative) const;
  const GxVector3d& GetDirection() const { return m_oDirection; }
  double GetLength() const { return m_dLength; }

  bool IsAnalytic() const override { return true; }
  bool IsBounded() const override;
  GxStatus Transform(const GxAxis2Placement& frame, const double* scale) override;
  GxStatus SetInterval(const GxExtent1d& interval) override;
  double ApproximateLength(const GxExtent1d& interval, uint32_t chords) const override;
  GxStatus ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const override;
  GxStatus ConvertTo2d() override;
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  GxStatus SolvePointDistanceSpecialCase(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                         const void* reserved, double tolerance, const double* value,
                                         uint32_t maxSolutions, GxSolutionArray& solutions) const override;
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  int32_t GetDegree() const override { return 1; }
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  GxExtent1d* GetInterval(GxExtent1d* interval) const override { return GetNaturalInterval(interval); }
  int32_t GetKnotCount() const override { return 2; }
  GxStatus IntersectCurveSpecialCase(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                                     double tolerance, uint32_t* generalNeeded,
                                     GxSolutionArray& solutions) const override;
  GxStatus IntersectCurveSpecialCaseSwapped(const GxExtent1d& interval, const GxCurve& other,
                                            const GxExtent1d& otherInterval, double tolerance,
                                            uint32_t* generalNeeded, GxSolutionArray& solutions) const override;
  bool IsClosed(const GxExtent1d&, double) const override { return false; }
  bool IsDegenerate() const override { return m_oInterval.m_dMax - m_oInterval.m_dMin < 1e-12; }
  GxStatus BuildBSplineData() override;
  GxStatus Reverse(const GxExtent1d& interval, GxExtent1d* reversed) override;
  GxStatus Reparametrize(const GxExtent1d& interval) override;
  GxStatus ComputeParameterOfPoint(const GxVector3d& point, double* t) const override;
  GxStatus Tessellate(const GxExtent1d& interval, double chordTolerance, double angleTolerance, uint32_t minSegments,
                      GxTA<double>* parameters, GxTA<GxVector3d>& points) const override;
  GxStatus Trim(const GxExtent1d& interval) override;
  // The foot of the point on the segment [a, b] (type 4: the farther end);
  // the interval becomes the line's own first.
  virtual GxStatus SolvePointDistanceAnalytic(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                              double tolerance, GxSolutionArray& solutions);

 private:
  GxVector3d At(double t) const { return m_oOrigin + (t * m_dLength) * m_oDirection; }

  GxVector3d m_oOrigin;
  GxVector3d m_oDirection;
  GxExtent1d m_oInterval{-kGxUnboundedLineEnd, kGxUnboundedLineEnd};
  double m_dLength = 1.0;
};
