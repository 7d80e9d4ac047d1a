#pragma once
// Checks shared by the primitive-body tests: the topology's consistency
// walk; the area and volume the kernel measures on the body's tessellation
// (the finest accuracy; the mesh's chord error still leaves about 2 % on
// small circles, so the mesh shows orientation and closedness, not the
// last digits); and the exact integrals computed here from the geometry:
// a planar face's area by Green's theorem over its edge curves, any other
// face's over its surface's whole domain, and the volume by the divergence
// theorem (a third of the integral of p . n over the outward faces). The
// primitives benchmark measures its bodies with the same integrals.
#include <cmath>
#include <cstdint>
#include <string>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmBrepData.h"
#include "topology/QmConsistencyReport.h"

namespace primitivetest {

inline constexpr double kPi = 3.14159265358979323846;
// The relative error the mesh measure leaves on circular faces.
inline constexpr double kMeshRelativeError = 2e-2;
// The relative error of the exact integrals (Gauss-Legendre quadrature).
inline constexpr double kExactRelativeError = 1e-9;

// The consistency walk's answer, with the problems it records as text.
inline uint32_t CheckBody(QmBrepData& body, uint8_t flags, std::string& problems) {
  QmConsistencyReport report;
  const uint32_t status = body.CheckConsistency(flags, &report);
  for (uint32_t i = 0; i < report.GetCount(); ++i)
    problems += "code " + std::to_string(report[i].m_uiCode) + " face " + std::to_string(report[i].m_uiFace) +
                " loop " + std::to_string(report[i].m_uiLoop) + "; ";
  return status;
}

struct MeshMeasures {
  uint32_t status = 0xFFFFFFFFu;
  double area = 0.0;
  double volume = 0.0;
  uint8_t closed = 0;
};

inline MeshMeasures Measure(QmBrepModel& model) {
  MeshMeasures m;
  double volumeCentre[3], surfaceCentre[3], surfaceInertia[6], volumeInertia[6];
  const double scale[3] = {1.0, 1.0, 1.0};
  uint32_t count = 0;
  m.status = model.ComputeTessellationPhysicalProperties(scale, volumeCentre, surfaceCentre, &m.area, &m.volume,
                                                         &m.closed, surfaceInertia, volumeInertia, 1.0, &count,
                                                         nullptr);
  return m;
}

// Eight-point Gauss-Legendre nodes and weights on [-1, 1].
inline constexpr double kGaussNodes[8] = {-0.96028985649753629, -0.79666647741362684, -0.52553240991632899,
                                          -0.18343464249564981, 0.18343464249564981,  0.52553240991632899,
                                          0.79666647741362684,  0.96028985649753629};
inline constexpr double kGaussWeights[8] = {0.10122853629037618, 0.22238103445337445, 0.31370664587788738,
                                            0.36268378337836199, 0.36268378337836199, 0.31370664587788738,
                                            0.22238103445337445, 0.10122853629037618};

// f(t) integrated over [a, b] in cells of the Gauss rule.
template <class F>
double Integrate(double a, double b, F f, int cells = 32) {
  double sum = 0.0;
  const double h = (b - a) / cells;
  for (int c = 0; c < cells; ++c)
    for (int k = 0; k < 8; ++k) sum += kGaussWeights[k] * f(a + h * (c + 0.5 + 0.5 * kGaussNodes[k])) * h / 2;
  return sum;
}

struct ExactMeasures {
  double area = 0.0;
  double volume = 0.0;
};

// Area and volume share of a face turned outward by sense (+1 or -1).
inline ExactMeasures MeasureFace(const QmFace& face, double sense) {
  ExactMeasures m;
  const QmgSurface& surface = *face.GetSurface();
  if (surface.GetType() == kQmgTypePlane) {
    // Green: the area is half the integral of n . (p x p') along the
    // boundary in its sense of travel.
    QmgVector3d origin, normal;
    surface.Evaluate(QmgVector2d(0, 0), &origin);
    surface.EvaluateNormal(QmgVector2d(0, 0), &normal);
    double signedArea = 0.0;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      const QmLoop& loop = *face.GetLoop(l);
      for (uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
        const QmCoEdge& coEdge = *loop.GetCoEdge(c);
        const QmgCurve& curve = *coEdge.GetEdge()->GetCurve();
        const QmgInterval interval = coEdge.GetEdge()->GetInterval();
        const double along = coEdge.GetOrientation() == 0 ? -1.0 : 1.0;
        signedArea += along * Integrate(interval.m_dMin, interval.m_dMax, [&](double t) {
          QmgVector3d d[2];
          curve.EvaluateDerivativesAt(t, 1, 0.0, false, d);
          return normal.Dot((d[0] - origin).Cross(d[1])) / 2;
        });
      }
    }
    m.area = sense * signedArea;
    m.volume = sense * origin.Dot(normal) * m.area / 3;
    return m;
  }
  const QmgDomain d = surface.GetDomain();
  m.area = Integrate(d.m_min.m_dX, d.m_max.m_dX, [&](double u) {
    return Integrate(d.m_min.m_dY, d.m_max.m_dY, [&](double v) {
      QmgVector3d s[4];
      surface.EvaluateDerivatives(QmgVector2d(u, v), 1, nullptr, s);
      return std::sqrt(s[1].Cross(s[2]).SquaredLength());
    });
  });
  m.volume = sense * Integrate(d.m_min.m_dX, d.m_max.m_dX, [&](double u) {
    return Integrate(d.m_min.m_dY, d.m_max.m_dY, [&](double v) {
      QmgVector3d s[4];
      surface.EvaluateDerivatives(QmgVector2d(u, v), 1, nullptr, s);
      return s[0].Dot(s[2].Cross(s[1])) / 3;
    });
  });
  return m;
}

// Every face of the model's shells, each turned by its orientation in its
// shell.
inline ExactMeasures MeasureExactly(QmBrepModel& model) {
  ExactMeasures total;
  QmBrepData& body = *model.GetBrepData();
  for (uint32_t c = 0; c < body.GetConnexArray().m_uiCount; ++c) {
    const QmConnex& connex = *body.GetConnexArray().m_pData[c];
    for (uint32_t s = 0; s < connex.GetNumberOfShells(); ++s) {
      const QmShell& shell = *connex.GetShell(s);
      for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
        const ExactMeasures m = MeasureFace(*shell.GetFace(f), shell.GetFaceOrientation(f) == 0 ? -1.0 : 1.0);
        total.area += m.area;
        total.volume += m.volume;
      }
    }
  }
  return total;
}

// The kernel's own exact properties of the model (the query a host
// calls) at the accuracy: its status, area, volume and the centres.
struct ModelProperties {
  uint32_t status = 0;
  double area = 0.0, volume = 0.0;
  double surfaceCentre[3] = {}, volumeCentre[3] = {};
};

inline ModelProperties ComputeModelProperties(QmBrepModel& model, double accuracy) {
  ModelProperties p;
  double surfaceInertia[6], volumeInertia[6];
  uint8_t closed = 0;
  const double scale[3] = {1.0, 1.0, 1.0};
  p.status = model.ComputePhysicalProperties(scale, p.volumeCentre, p.surfaceCentre, &p.area, &p.volume, &closed,
                                             surfaceInertia, volumeInertia, accuracy);
  return p;
}

}  // namespace primitivetest
