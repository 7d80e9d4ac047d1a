#pragma once
// GxConic: a planar conic in closed form, placed in the xy plane by a
// rotation θ and a translation: p = R(-θ) q(t) + (tx, ty). Kinds: 0 an
// ellipse x = a (1 - t²)/(1 + t²), y = 2bt/(1 + t²) once around over
// [-1, 3]; 1 the branch x > 0 of a hyperbola over [-0.999999, 0.999999];
// 2 the parabola y² = 4ax (x = at², y = 2at); 3 the line y = a (x = t);
// the last two over [-999, 999]. Always two-dimensional.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector2d.h"
#include "geomlib/curves/GxCurve.h"

inline constexpr uint32_t kGxClassConic = 14020;

enum GxConicKind : uint32_t {
  kGxConicEllipse = 0,
  kGxConicHyperbola = 1,
  kGxConicParabola = 2,
  kGxConicLine = 3,
};

class QM_GEOMLIB_API GxConic : public GxCurve {
 public:
  GxConic(uint32_t kind, double a, double b);
  ~GxConic() override;

  uint32_t GetTypeId() const override { return kGxClassConic; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassConic || GxCurve::IsKindOf(classId); }
  uint32_t GetKind() const { return m_uiKind; }

  // Point, first and second derivative; more: kGxBadArgument after those.
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;

  // The parameters where the conic meets A x² + B xy + C y² + D x + E y +
  // F = 0 (given in its local frame), appended.
  virtual GxStatus IntersectImplicitConic(const double coefficients[6], GxTA<double>& parameters,
                                          const void* reserved) const;
  // (A, B, C, D, E, F) of the placed conic.
  virtual GxStatus GetImplicitEquation(double coefficients[6]) const;
  // Applies p -> R(φ) p + d.
  virtual GxStatus RotateAndTranslate(double angle, const GxVector2d& d);
  // The meeting points of two conics about a common centre (their
  // translations are not used); kGxBadArgument with a parabola.
  virtual GxStatus IntersectConcentricConic(const GxConic& other, const void* reserved,
                                            GxTA<GxVector2d>& points) const;

  // The parameter that reproduces the point within 1e-6, if any.
  GxStatus FindParameterOfPoint(const GxVector3d& point, uint32_t* found, double* t) const;
  // The meeting points of two conics: records with the parameters (u, v).
  GxStatus IntersectWithConic(const GxExtent1d& interval, const GxConic& other, const GxExtent1d& otherInterval,
                              double tolerance, GxSolutionArray& solutions) const;

 private:
  uint32_t m_uiKind;
  double m_dA;
  double m_dB;
  double m_dTx = 0.0;
  double m_dTy = 0.0;
  double m_dAngle = 0.0;
  double m_dSine = 0.0;
  double m_dCosine = 1.0;
};
