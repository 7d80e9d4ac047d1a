#pragma once
// Faces for the face bridge's tests that the sample bodies do not hold (a
// cone frustum, bands round a torus and a cylinder), what a face uses,
// a snapshot to see that a face was left alone, and the exact area of a
// kernel face.
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace qmfacebridgetest {

inline QmFace* FaceAt(QmBrepData& body, uint32_t index) {
  uint8_t orientation = 2;
  return body.GetFacePointer(index, &orientation, nullptr);
}

// The co-edges of the face outside its point loops, their edges (with the
// number of co-edges on each) and the edges' vertices.
struct FaceUses {
  std::set<const QmCoEdge*> coEdges;
  std::set<const QmEdge*> edges;
  std::map<const QmEdge*, uint32_t> useCount;
  std::set<const QmVertex*> vertices;
};

inline FaceUses UsesOf(const QmFace& face) {
  FaceUses uses;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop->IsVertexLoop()) continue;
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* coEdge = loop->GetCoEdge(k);
      uses.coEdges.insert(coEdge);
      const QmEdge* edge = coEdge->GetEdge();
      uses.edges.insert(edge);
      ++uses.useCount[edge];
      if (edge->GetStartVertex() != nullptr) uses.vertices.insert(edge->GetStartVertex());
      if (edge->GetEndVertex() != nullptr) uses.vertices.insert(edge->GetEndVertex());
    }
  }
  return uses;
}

// What the bridge could have touched in a face: its surface, domain,
// outer loop, loops, co-edges with their uv curves and edges with their
// curves, intervals and tolerances.
struct FaceSnapshot {
  const QmgSurface* surface = nullptr;
  QmgDomain domain;
  int16_t outer = 0;
  std::vector<const void*> entities;
  std::vector<const void*> uvCurves;
  std::vector<double> intervals;
  std::vector<double> tolerances;
  bool operator==(const FaceSnapshot&) const = default;
};

inline FaceSnapshot SnapshotOf(const QmFace& face) {
  FaceSnapshot s;
  s.surface = face.GetSurface();
  s.domain = face.GetStoredUVDomain();
  s.outer = face.GetOuterLoopIndexSigned();
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    s.entities.push_back(loop);
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* coEdge = loop->GetCoEdge(k);
      const QmEdge* edge = coEdge->GetEdge();
      s.entities.insert(s.entities.end(),
                        {coEdge, edge, edge->GetCurve(), edge->GetStartVertex(), edge->GetEndVertex()});
      s.uvCurves.push_back(coEdge->GetUVCurve());
      s.tolerances.push_back(edge->GetTolerance());
      s.intervals.push_back(edge->GetStoredInterval().m_dMin);
      s.intervals.push_back(edge->GetStoredInterval().m_dMax);
    }
  }
  return s;
}

// ---- bodies of one face ------------------------------------------------------------

inline QmgAxis2Placement FrameAt(double z) {
  return SampleFrame(QmgVector3d(0, 0, z), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
}

inline QmCstPtr<QmgCurve> CircleAt(double z, double radius) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateCircleCurve(FrameAt(z), radius, &curve, 0.0, 360.0, 3);
  return QmCstPtr<QmgCurve>(curve.Get());
}

inline QmCstPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(a, b, dimension, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

inline QmCstPtr<QmgCurve> LineUV(double u0, double v0, double u1, double v1) {
  return Line(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2);
}

// The body of one face on the surface in the domain; its loops are lists
// of co-edges (edge, sense, uv curve running with the co-edge).
struct CoEdgeSpec {
  QmEdge* edge;
  uint8_t orientation;
  QmCstPtr<QmgCurve> uv;
};

inline QmBrepData* MakeOneFaceBody(const QmCstPtr<QmgSurface>& surface, const QmgDomain& domain,
                                   const std::vector<std::vector<CoEdgeSpec>>& loops) {
  QmCstPtr<QmFace> face(new QmFace(surface.Get(), 1, 0, QmgDomain(), 0.0));
  std::map<const QmEdge*, QmCoEdge*> first;
  for (const std::vector<CoEdgeSpec>& spec : loops) {
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (const CoEdgeSpec& c : spec) {
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(c.orientation, nullptr, c.uv.Get(), 1, c.edge));
      if (auto found = first.find(c.edge); found != first.end())
        found->second->SetNeighbour(coEdge.Get());
      else
        first.emplace(c.edge, coEdge.Get());
      loop->AddCoEdge(coEdge.Get());
    }
    face->AddLoop(loop);
  }
  if (!domain.IsEmpty()) face->SetUVDomain(domain);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

inline QmVertex* NewVertex(const QmgSurface& surface, double u, double v) {
  QmgVector3d point;
  surface.Evaluate(QmgVector2d(u, v), &point);
  return new QmUniqueVertex(point, 0.0);
}

// The part of the cone of radius 1 at z = 0 and half angle 30 degrees
// between z = 0 and z = 1, with a seam edge like the sample cylinder's.
inline QmBrepData* CreateConeFrustumBody() {
  QmgCountedPtr<QmgSurface> cone;
  if (QmgCone::Create(FrameAt(0), 1.0, 30.0, &cone) != 0) return nullptr;
  const QmgDomain d = cone->GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
  const QmCstPtr<QmVertex> low(NewVertex(*cone, u0, 0.0)), high(NewVertex(*cone, u0, 1.0));
  QmgVector3d a, b;
  low->GetPoint(a);
  high->GetPoint(b);
  const QmCstPtr<QmEdge> bottom(new QmEdge(low.Get(), low.Get(), CircleAt(0.0, a.m_dX).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> top(new QmEdge(high.Get(), high.Get(), CircleAt(1.0, b.m_dX).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> seam(new QmEdge(low.Get(), high.Get(), Line(a, b, 3).Get(), QmgInterval(), 0.0));
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(cone.Get()), QmgDomain(u0, 0.0, u1, 1.0),
                         {{{bottom.Get(), 1, LineUV(u0, 0, u1, 0)},
                           {seam.Get(), 1, LineUV(u1, 0, u1, 1)},
                           {top.Get(), 0, LineUV(u1, 1, u0, 1)},
                           {seam.Get(), 0, LineUV(u0, 1, u0, 0)}}});
}

// A band of a surface of revolution about the z axis (u round the axis,
// its start on the x axis) between the parallels v = va and v = vb: each
// loop is one closed circle edge running once round the axis.
inline QmBrepData* CreateBandBodyOn(const QmgCountedPtr<QmgSurface>& surface, double va, double vb) {
  const QmgDomain d = surface->GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
  const QmCstPtr<QmVertex> first(NewVertex(*surface, u0, va)), second(NewVertex(*surface, u0, vb));
  QmgVector3d a, b;
  first->GetPoint(a);
  second->GetPoint(b);
  const QmCstPtr<QmEdge> lower(new QmEdge(first.Get(), first.Get(), CircleAt(a.m_dZ, a.m_dX).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> upper(
      new QmEdge(second.Get(), second.Get(), CircleAt(b.m_dZ, b.m_dX).Get(), QmgInterval(), 0.0));
  const QmgDomain domain(u0, va, u1, vb);
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(surface.Get()), domain,
                         {{{lower.Get(), 1, LineUV(u0, va, u1, va)}}, {{upper.Get(), 0, LineUV(u1, vb, u0, vb)}}});
}

// A band between two circles round the axis: on the torus of radii 3 and
// 1 between its outer and inner equators (v = 0 and half a turn), on the
// cylinder of radius 1 between z = 0 and z = 1.
inline QmBrepData* CreateBandBody(bool torus) {
  QmgCountedPtr<QmgSurface> surface;
  if ((torus ? QmgTorus::Create(FrameAt(0), 3.0, 1.0, &surface) : QmgCylinder::Create(FrameAt(0), 1.0, &surface)) != 0)
    return nullptr;
  const QmgDomain d = surface->GetDomain();
  const double va = torus ? d.m_min.m_dY : 0.0;
  const double vb = torus ? 0.5 * (d.m_min.m_dY + d.m_max.m_dY) : 1.0;
  return CreateBandBodyOn(surface, va, vb);
}

// A thread's face: the strip of the cylinder of radius 1 between the
// helices v = u / 360 and v = u / 360 + 0.5 (u in degrees) over two turns,
// closed by two lines along the axis. Its loop spans 720 degrees of the
// cylinder's periodic direction; the helices are the images of their uv
// lines on the cylinder.
inline QmBrepData* CreateTwoTurnThreadBody() {
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(FrameAt(0), 1.0, &cylinder) != 0) return nullptr;
  const double u0 = cylinder->GetDomain().m_min.m_dX, u1 = u0 + 720.0;
  const double corners[4][2] = {{u0, 0.0}, {u1, 2.0}, {u1, 2.5}, {u0, 0.5}};
  QmCstPtr<QmVertex> vertices[4];
  for (int i = 0; i < 4; ++i) vertices[i] = NewVertex(*cylinder, corners[i][0], corners[i][1]);
  std::vector<QmCstPtr<QmEdge>> edges;
  std::vector<CoEdgeSpec> loop;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const QmCstPtr<QmgCurve> uv = LineUV(corners[i][0], corners[i][1], corners[j][0], corners[j][1]);
    QmgCountedPtr<QmgCurve> image;
    if (QmgCurveOnSurface::Create(cylinder.Get(), uv.Get(), &image) != 0 || !image) return nullptr;
    edges.emplace_back(new QmEdge(vertices[i].Get(), vertices[j].Get(), image.Get(), QmgInterval(), 0.0));
    loop.push_back({edges.back().Get(), 1, uv});
  }
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(cylinder.Get()), QmgDomain(u0, 0.0, u1, 2.5), {loop});
}

// A square of side 10 in the plane z = 0 with the given number of square
// holes in a row: the outer loop counterclockwise, the holes clockwise,
// outer loop 0.
inline QmBrepData* CreatePlaneWithHoles(uint32_t holes) {
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(FrameAt(0), &plane) != 0) return nullptr;
  std::vector<std::vector<CoEdgeSpec>> loops;
  std::vector<QmCstPtr<QmEdge>> edges;
  for (uint32_t l = 0; l <= holes; ++l) {
    const double x0 = l == 0 ? 0.0 : 3.0 * l - 2.0, x1 = l == 0 ? 10.0 : 3.0 * l - 1.0;
    const double y0 = l == 0 ? 0.0 : 1.0, y1 = l == 0 ? 10.0 : 2.0;
    const QmgVector3d corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    std::vector<QmCstPtr<QmVertex>> vertices;
    for (const QmgVector3d& p : corners) vertices.emplace_back(new QmUniqueVertex(p, 0.0));
    std::vector<CoEdgeSpec> loop;
    for (int k = 0; k < 4; ++k) {
      const int a = l == 0 ? k : 3 - k, b = l == 0 ? (k + 1) % 4 : (6 - k) % 4;
      edges.emplace_back(new QmEdge(vertices[a].Get(), vertices[b].Get(), Line(corners[a], corners[b], 3).Get(),
                                    QmgInterval(), 0.0));
      loop.push_back({edges.back().Get(), 1, LineUV(corners[a].m_dX, corners[a].m_dY, corners[b].m_dX, corners[b].m_dY)});
    }
    loops.push_back(loop);
  }
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(plane.Get()), QmgDomain(), loops);
}

// ---- the area of a kernel face -------------------------------------------------------

// The area of the surface over the face's parameter region, by Green's
// theorem along the loops' uv curves: A = sum over the co-edges of the
// integral of Q(u, v) dv, Q(u, v) the integral of |S_u x S_v| from a fixed
// u to u. Both integrals by composite 10-point Gauss-Legendre rules, far
// finer than the comparisons need; the sign of a co-edge's term follows
// its uv curve's sense in the loop, and the face's area is the absolute
// value of the sum. -1 when an evaluation fails.
inline double FaceArea(const QmFace& face) {
  static const double x[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                              0.9739065285171717};
  static const double w[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                              0.0666713443086881};
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return -1.0;
  bool failed = false;
  auto gauss = [&](double a, double b, int panels, auto&& f) {
    double sum = 0.0;
    const double h = (b - a) / panels;
    for (int p = 0; p < panels; ++p) {
      const double mid = a + (p + 0.5) * h, half = 0.5 * h;
      for (int k = 0; k < 5; ++k) sum += w[k] * half * (f(mid - half * x[k]) + f(mid + half * x[k]));
    }
    return sum;
  };
  auto jacobian = [&](double u, double v) {
    QmgVector3d d[4];
    if (surface->EvaluateDerivatives(QmgVector2d(u, v), 1, nullptr, d) != 0) failed = true;
    const QmgVector3d& su = d[2];
    const QmgVector3d& sv = d[1];
    const double cx = su.m_dY * sv.m_dZ - su.m_dZ * sv.m_dY;
    const double cy = su.m_dZ * sv.m_dX - su.m_dX * sv.m_dZ;
    const double cz = su.m_dX * sv.m_dY - su.m_dY * sv.m_dX;
    return std::sqrt(cx * cx + cy * cy + cz * cz);
  };
  const double u0 = surface->GetDomain().m_min.m_dX;
  double total = 0.0;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    double sum = 0.0;
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* coEdge = loop->GetCoEdge(k);
      const QmgCurve* uv = coEdge->GetUVCurve();
      if (uv == nullptr) continue;  // a point loop
      const QmgInterval interval = uv->GetInterval();
      const double term = gauss(interval.m_dMin, interval.m_dMax, 64, [&](double t) {
        QmgVector3d d[2];
        if (uv->EvaluateDerivativesAt(t, 1, 1e-12, false, d) != 0) failed = true;
        const double q = gauss(u0, d[0].m_dX, 4, [&](double s) { return jacobian(s, d[0].m_dY); });
        return q * d[1].m_dY;
      });
      sum += coEdge->GetUVOrientation() == 1 ? term : -term;
    }
    total += loop->GetOrientation() == 1 ? sum : -sum;
  }
  return failed ? -1.0 : std::fabs(total);
}

}  // namespace qmfacebridgetest
