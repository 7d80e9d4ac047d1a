#pragma once
// The numerical engine of a face's physical properties: twenty surface
// integrals (area, the volume contribution, first moments, products and
// moments of inertia about a reference point) turned into line integrals
// along curves of the face's parameter plane by Green's theorem. The outer
// integration runs along a parameter curve; its integrand at a curve point
// is an inner integral, along one parameter direction from the face's base
// corner to that point, of the surface integrand. Both levels use the same
// adaptive quadrature of the whole vector at once: Gauss-Legendre rules of
// 3, 6, 12, ... 96 points on a span until two successive rules agree; a
// span the largest does not settle is halved, and its pieces take the
// 7-point Gauss rule and its 15-point Kronrod extension, each piece halved
// again where the two do not agree.
#include <cstdint>
#include <memory>
#include <vector>

#include "qmkgeom/QmgBox.h"

class QmFace;
class QmgBSplineSurfaceCells;
class QmgCurve;
class QmgSurface;

namespace QmKernelTools::PhysicalProperties {

inline constexpr uint32_t kIntegrandCount = 20;

// The state of one face attempt.
struct QmFaceIntegrationContext {
  QmFaceIntegrationContext(const QmFace& face, const QmgSurface& surface, double tolerance,
                           const double reference[3], const QmgBox& surfaceBox);
  ~QmFaceIntegrationContext();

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
  // Set when an inner integral running backwards (the curve point below
  // the base corner) failed: the face is worth another try from another
  // base corner.
  bool m_bNegativeStep = false;
  // The surface's 3D box over its own domain (sets the error scales).
  QmgBox m_surfaceBox;
  // The error scales of the twenty entries, from the box and the reference.
  double m_adScales[kIntegrandCount] = {};
  // The smallest rule that served the last integral of each level: the
  // next one starts there (neighbouring integrals are alike).
  int m_iInnerRule = 0;
  int m_iOuterRule = 0;
  // Surface evaluations so far, and the most the face may take: its work
  // is bounded, by a share that grows with its surface's knot cells.
  uint64_t m_uiEvaluations = 0;
  uint64_t m_uiMostEvaluations = 0;
  // The surface's knot lines in u and in v (increasing, in the face's
  // parameters): its derivatives may jump across them, so inner integrals
  // are cut there and outer ones where the curve crosses them.
  std::vector<double> m_knotsU, m_knotsV;
  // A B-spline surface of a degree above those the surface's evaluation
  // runs with loops of fixed length is evaluated through its Bezier
  // cells (null otherwise).
  std::unique_ptr<QmgBSplineSurfaceCells> m_pCells;
};

// Integrates the twenty values over [t1, t2] of the current curve (the
// boundary integrand) into values (the integrals are added to them), with
// the relative accuracy epsilon, the interval cut first at the given
// increasing parameters strictly inside it (the curve's own breaks; may be
// null) and where the curve crosses a knot line of the surface. 0; -1 when
// the quadrature does not settle within its work bound (values unchanged);
// the status of a failing evaluation.
uint32_t IntegrateAlongCurve(QmFaceIntegrationContext& context, double values[kIntegrandCount], double epsilon,
                             double t1, double t2, const double* breaks, uint32_t breakCount);

}  // namespace QmKernelTools::PhysicalProperties
