#pragma once
// B-spline curve (kind 14033), rational or not, 2D or 3D: the only kind
// accepted as UV curve. Control points live in space (no placement); the
// parameter is the knot value (identity map over [knots[p], knots[n]]).
// Stored as a full knot vector and homogeneous coefficients (w x, w y,
// [w z,] w for rational curves), the PRC NURBS form.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"

class QMKGEOM_API QmgBSplineCurve : public QmgCurve {
 public:
  // From control points (count), weights (null: not rational), distinct
  // knots with their multiplicities (knotCount values each), the degree
  // and the dimension (2: the z of the points is ignored). 0 and a new
  // curve in *out; 200 for a knot vector that does not match the control
  // points, a degree outside 1..kQmgBSplineMaxDegree, non-finite values or
  // weights that are not positive.
  static uint32_t Create(const QmgVector3d* points, uint32_t count, const double* weights,
                         const double* distinctKnots, const uint32_t* multiplicities, uint32_t knotCount,
                         uint32_t degree, uint32_t dimension, int reserved, QmgCountedPtr<QmgBSplineCurve>* out);
  // The same from a full knot vector (count + degree + 1 values).
  static uint32_t CreateWithFullKnots(const QmgVector3d* points, uint32_t count, const double* weights,
                                      const double* knots, uint32_t knotCount, uint32_t degree, uint32_t dimension,
                                      QmgCountedPtr<QmgBSplineCurve>* out);

  QmgBSplineCurve(const QmgBSplineCurve& other);
  ~QmgBSplineCurve() override;

  uint32_t GetType() const override { return kQmgTypeBSplineCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgBSplineCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 13; }
  QmgCurve* Clone() const override;

  // The definition in the form Create takes: points (dehomogenised),
  // weights (empty when not rational), distinct knots, multiplicities.
  uint32_t GetDefinition(QmgArray<QmgVector3d>* points, QmgArray<double>* weights, QmgArray<double>* knots,
                         QmgArray<uint32_t>* multiplicities, uint32_t* degree, uint32_t* dimension,
                         bool* rational) const;
  uint32_t GetDegree() const { return m_uiDegree; }
  bool IsRational() const { return m_bRational; }
  uint32_t GetControlPointCount() const { return m_points.Count() / Stride(); }
  uint32_t GetControlPoints(QmgArray<QmgVector3d>* points) const;
  uint32_t GetWeights(QmgArray<double>* weights) const;
  // Distinct knot values, ends included.
  uint32_t GetKnotValues(QmgArray<double>* knots) const;
  const QmgArray<double>& GetFullKnots() const { return m_knots; }
  // Stored coefficients: Stride() doubles per control point.
  const QmgArray<double>& GetCoefficients() const { return m_points; }
  uint32_t Stride() const { return m_uiDimension + (m_bRational ? 1u : 0u); }

  // Removes every interior knot whose removal moves the (homogeneous)
  // control points by at most the tolerance, one knot at a time (each
  // removal checked on its own). The parameter range is kept. 0; 200 for
  // an invalid definition or a negative or non-finite tolerance.
  uint32_t RemoveKnots(double tolerance, uint32_t* removed = nullptr);
  // Cuts the curve to the interval (knot insertion).
  uint32_t SetInterval(const QmgInterval& interval) override;
  uint32_t Extend(const QmgInterval& interval) override { return SetInterval(interval); }
  // Affine map of the knots onto the range.
  uint32_t SetParameterRange(const QmgInterval& range) override;
  uint32_t Reverse() override;
  uint32_t SetPlacement(const QmgAxis2Placement& placement) override;
  uint32_t Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale = nullptr) override;
  uint32_t ComputeBox(const QmgInterval* interval, QmgBox* box) const override;
  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  // Reads the record after the type code (13).
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t GetSamplesPerSpan() const override { return m_uiDegree + 3; }
  bool HasExactBSplineForm() const override { return true; }
  uint32_t Validate() const override;

  // Builds from the stored form (full knots, homogeneous coefficients).
  uint32_t SetFromHomogeneous(uint32_t degree, uint32_t dimension, bool rational, const QmgArray<double>& knots,
                              const QmgArray<double>& coefficients);

  uint32_t m_uiDegree = 1;
  bool m_bRational = false;
  QmgArray<double> m_knots;   // full vector
  QmgArray<double> m_points;  // Stride() doubles per control point
  uint32_t m_uiKnotType = 1;  // PRC knot type (1 unspecified)
  uint32_t m_uiCurveForm = 0; // PRC curve form (0 unspecified)

 private:
  explicit QmgBSplineCurve(uint32_t dimension);
  void ResetMap();
};
