#pragma once
// The numerical engine of a face's physical properties: twenty surface
// integrals (area, the volume contribution, first moments, products and
// moments of inertia about a reference point) turned into line integrals
// along curves of the face's parameter plane by Green's theorem, each
// evaluated by an adaptive Cash-Karp Runge-Kutta quadrature of the whole
// vector at once. The outer integration runs along a parameter curve; its
// integrand at a curve point is an inner integral, along one parameter
// direction from the face's base corner to that point, of the surface
// integrand.
#include <cstdint>

#include "qmkgeom/QmgBox.h"

class QmFace;
class QmgCurve;
class QmgSurface;

namespace QmKernelTools::PhysicalProperties {

inline constexpr uint32_t kIntegrandCount = 20;

// The state of one face attempt.
struct QmFaceIntegrationContext {
  QmFaceIntegrationContext(const QmFace& face, const QmgSurface& surface, double tolerance,
                           const double reference[3], const QmgBox& surfaceBox);

  const QmFace& m_face;
  const QmgSurface& m_surface;
  // The parameter curve of the current outer integration.
  const QmgCurve* m_pCurve = nullptr;
  // The coordinate held while an inner integral runs.
  double m_dFixedParameter = 0.0;
  bool m_bInner = false;
  double m_dTolerance;
  double m_adReference[3];
  double m_dUBase = 0.0;
  double m_dVBase = 0.0;
  // false: inner integrals run along v (the outer integrand takes -du/dt);
  // true: along u (dv/dt).
  bool m_bAlongU = false;
  // Set when a negative step underflowed: the face is worth another try
  // from another base corner.
  bool m_bNegativeStep = false;
  // The surface's 3D box over its own domain (sets the error scales).
  QmgBox m_surfaceBox;
};

// Integrates the twenty values over [t1, t2] of the current curve (the
// boundary integrand) starting from values (the integrals are added to
// them), with the relative accuracy epsilon and the first step h1. 0; -1
// when 5000 steps do not reach t2 or a step underflows (values unchanged);
// the status of a failing evaluation.
uint32_t IntegrateAlongCurve(QmFaceIntegrationContext& context, double values[kIntegrandCount], double epsilon,
                             double t1, double t2, double h1);

}  // namespace QmKernelTools::PhysicalProperties
