#pragma once
// B-spline surface (kind 15002), rational or not. Own parameters are the
// knot values: s along the first (outer) direction of the control net, t
// along the second (inner). Control point (i, j), i < count in s, j <
// count in t, is at index i * (count in t) + j (the PRC order). Rational
// nets are stored homogeneous (w x, w y, w z, w); weights are positive.
// The control points are in space: the surface has no placement.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgBSplineSurface : public QmgSurface {
 public:
  ~QmgBSplineSurface() override;

  // From distinct knots with multiplicities (the kernel's form, as
  // GetDefinition gives it): the net has (sum of u multiplicities - u
  // degree - 1) x (the same in v) points, u outer; weights null for a
  // non-rational surface. 200 (traced) for a degree of 0 or above
  // kQmgBSplineMaxDegree, knots that are not increasing or whose counts do
  // not match the net, non-finite values, weights that are not positive;
  // the reserved arguments are 0.
  static uint32_t Create(const QmgArray<QmgVector3d>& points, const QmgArray<double>* weights,
                         const QmgArray<double>& uKnots, const QmgArray<double>& vKnots,
                         const QmgArray<uint32_t>& uMultiplicities, const QmgArray<uint32_t>& vMultiplicities,
                         uint32_t uDegree, uint32_t vDegree, int reserved1, int reserved2,
                         QmgCountedPtr<QmgBSplineSurface>* out);
  // From full knot vectors (count + degree + 1 values each direction).
  static uint32_t CreateWithFullKnots(uint32_t uDegree, uint32_t vDegree, uint32_t uCount, uint32_t vCount,
                                      const double* uKnots, const double* vKnots, const QmgVector3d* points,
                                      const double* weights, QmgCountedPtr<QmgBSplineSurface>* out);
  // From homogeneous coordinates (4 doubles per point) when rational, else
  // 3 per point.
  static uint32_t CreateFromCoefficients(uint32_t uDegree, uint32_t vDegree, uint32_t uCount, uint32_t vCount,
                                         const double* uKnots, const double* vKnots, const double* coefficients,
                                         bool rational, QmgCountedPtr<QmgBSplineSurface>* out);

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;

  // The definition in the kernel's form: Cartesian points (u outer),
  // weights (empty when not rational), distinct knots and multiplicities
  // of u and v, degrees. Null outputs are skipped.
  uint32_t GetDefinition(QmgArray<QmgVector3d>* points, QmgArray<double>* weights, QmgArray<double>* uKnots,
                         QmgArray<double>* vKnots, QmgArray<uint32_t>* uMultiplicities,
                         QmgArray<uint32_t>* vMultiplicities, uint32_t* uDegree, uint32_t* vDegree) const;
  // The same with full knot vectors.
  uint32_t GetDefinitionArrays(QmgArray<QmgVector3d>* points, QmgArray<double>* weights, QmgArray<double>* uKnots,
                               QmgArray<double>* vKnots, uint32_t* uDegree, uint32_t* vDegree) const;
  uint32_t GetDegree(bool uDirection) const { return m_uiDegree[uDirection ? 0 : 1]; }
  bool IsRational() const { return m_bRational; }
  // Number of control points: direction 0 along the inner (t) direction of
  // the net, direction 1 along the outer (s) direction.
  uint32_t GetDirectionProperty(int direction) const { return m_uiCount[direction == 0 ? 1 : 0]; }
  uint32_t GetControlPointCount() const { return m_uiCount[0] * m_uiCount[1]; }
  QmgVector3d GetControlPoint(uint32_t i, uint32_t j) const;
  double GetWeight(uint32_t i, uint32_t j) const;

  // Removes control points that coincide with their neighbour in either
  // direction where a knot can go without changing the surface by more
  // than the tolerance (the usual case: an interior knot of multiplicity
  // degree + 1 at which the surface is continuous, whose two boundary rows
  // are the same points). tolerance <= 0: 1e-10 of the control net's size.
  // 0; *removed (when given) the number of knots removed.
  uint32_t RemoveCoincidentControlPoints(double tolerance, uint32_t* removed = nullptr);
  // Removes, in each direction, every interior knot whose removal moves the
  // (homogeneous) control rows by at most the tolerance, one knot at a time
  // (each removal checked on its own: the sum of the moves may exceed the
  // tolerance). The knot ranges, maps and domain are kept. 0; 200 for an
  // invalid definition or a negative or non-finite tolerance.
  uint32_t RemoveKnots(double tolerance, uint32_t* removed = nullptr);

  // A copy whose natural domain holds the domain (in the current units):
  // each end span the domain passes runs on as its own polynomial (a
  // rational net's numerator and weight alike), the surface over the
  // former range kept point for point; its domain this one's joined with
  // the given one, its maps kept. 0; 200 for a domain that is not finite or
  // empty, one passing the knots of a periodic direction, an empty end span,
  // continued weights that are not positive or no memory.
  uint32_t ExtendEndSpans(const QmgDomain& domain, QmgCountedPtr<QmgBSplineSurface>* out) const;

  // An equal surface whose parameters are its own (identity maps, no
  // exchange, knot range = the domain): the form PRC stores.
  uint32_t MakeCanonical(QmgCountedPtr<QmgBSplineSurface>* out) const;

  uint32_t ComputeBox(const QmgDomain* domain, QmgBox* box) const override;
  uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineSurface>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  void GetSampleCounts(int* nu, int* nv) const override;
  // The rows of the net summed along the inner direction once per line
  // of the grid and the basis of each line once, in the arithmetic of the
  // point evaluation.
  uint32_t EvaluateGrid(const double* u, uint32_t nu, const double* v, uint32_t nv,
                        QmgVector3d* points) const override;
  // The span and basis of each line of the grid found once, each point's
  // net summed as the evaluation sums it.
  uint32_t EvaluateGridPartials(const double* u, uint32_t nu, const double* v, uint32_t nv, QmgVector3d* su,
                                QmgVector3d* sv) const override;
  // The same, with the point and the mixed partial.
  uint32_t EvaluateGridFirstOrder(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                  QmgVector3d* table) const override;
  // The spans and the basis with its derivatives of each line found once,
  // each row of the net summed along each t line once, each point's rows
  // summed as the evaluation sums them.
  uint32_t EvaluateGridSecondPartials(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                      QmgVector3d* table) const override;
  uint32_t TransformControlPoints(const QmgAxis2Placement& transformation) override;

  QmgBSplineSurface();
  QmgBSplineSurface(const QmgBSplineSurface& other);

  // Checks the definition: 0 or 200.
  uint32_t Validate() const;
  uint32_t Stride() const { return m_bRational ? 4u : 3u; }

  uint32_t m_uiDegree[2] = {1, 1};
  uint32_t m_uiCount[2] = {0, 0};
  QmgArray<double> m_knots[2];
  QmgArray<double> m_coefficients;  // stride 3 or 4 per point
  bool m_bRational = false;
  uint32_t m_uiKnotType = 1;    // PRC knot type, kept for the round trip
  uint32_t m_uiSurfaceForm = 9;  // PRC surface form, kept for the round trip
};
