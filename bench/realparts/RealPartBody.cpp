/*
 * Builds the kernel's body from a part in plain form, bottom up: vertices, then edges on them,
 * then faces with their loops and co-edges, then shells and connexes. Each stage refers to the
 * earlier ones by index, so the arrays built here keep the part's own order. Surfaces, parameter
 * curves and single parameter points all take their scale from one function, which keeps a face's
 * trimming curves in step with its surface. A geometry the kernel refuses ends the build with a
 * null body and a reason.
 */
#include "RealPartBody.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace realparts {

namespace {

// Degrees per radian, about 57.2958.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

QmgVector3d V(const Point& p) { return QmgVector3d(p[0], p[1], p[2]); }

QmgAxis2Placement PlacementOf(const Frame& f) {
  QmgAxis2Placement p;
  p.m_origin = V(f.origin);
  p.m_xAxis = V(f.x);
  p.m_yAxis = V(f.y);
  p.m_zAxis = V(f.z);
  // Called once the origin and all three axes are set, so that it works from the complete frame.
  p.Update();
  return p;
}

// The scale from Open CASCADE's parameters to the kernel's on a surface:
// angles in degrees, a cone's generatrix parameter to its height.
struct ParameterScale {
  double u = 1.0, v = 1.0;
};

// Surface points, parameter curves and face boxes must all use these factors; changing one here
// without the matching surface creation would shift the trimming against its surface.
ParameterScale ScaleOf(const Surface& s) {
  switch (s.kind) {
    case Surface::Kind::Cylinder: return {kDegrees, 1.0};
    // The generatrix is the slanted side, so its length times the cosine of the semi-angle is the
    // height: at 60 degrees, 10 along the generatrix becomes 5 of height.
    case Surface::Kind::Cone: return {kDegrees, std::cos(s.angle)};
    case Surface::Kind::Sphere:
    case Surface::Kind::Torus: return {kDegrees, kDegrees};
    case Surface::Kind::Plane:
    case Surface::Kind::Spline: break;
  }
  // Planes and splines keep their parameters, both factors being 1.
  return {};
}

QmgCountedPtr<QmgSurface> MakeSurface(const Surface& s) {
  QmgCountedPtr<QmgSurface> out;
  const QmgAxis2Placement placement = PlacementOf(s.frame);
  // Starts as a failure, so a kind that no case handles ends with a null pointer.
  uint32_t status = 1;
  switch (s.kind) {
    case Surface::Kind::Plane: status = QmgPlane::Create(placement, &out); break;
    case Surface::Kind::Cylinder: status = QmgCylinder::Create(placement, s.r1, &out); break;
    case Surface::Kind::Cone: status = QmgCone::Create(placement, s.r1, s.angle * kDegrees, &out); break;
    case Surface::Kind::Sphere: status = QmgSphere::Create(placement, s.r1, &out); break;
    case Surface::Kind::Torus: status = QmgTorus::Create(placement, s.r1, s.r2, &out); break;
    // The poles are appended in the order they are stored, u outer, and the u knots,
    // multiplicities and degree go before those of v to match it.
    case Surface::Kind::Spline: {
      const Spline& n = s.spline;
      QmgArray<QmgVector3d> points;
      QmgArray<double> weights, uKnots, vKnots;
      QmgArray<uint32_t> uMultiplicities, vMultiplicities;
      for (const Point& p : n.poles) points.Append(V(p));
      for (double w : n.weights) weights.Append(w);
      for (double k : n.knots) uKnots.Append(k);
      for (double k : n.vKnots) vKnots.Append(k);
      for (int m : n.multiplicities) uMultiplicities.Append(static_cast<uint32_t>(m));
      for (int m : n.vMultiplicities) vMultiplicities.Append(static_cast<uint32_t>(m));
      QmgCountedPtr<QmgBSplineSurface> spline;
      // A null weights pointer stands for a non-rational surface, which the plain form marks by an
      // empty list.
      status = QmgBSplineSurface::Create(points, n.weights.empty() ? nullptr : &weights, uKnots, vKnots,
                                         uMultiplicities, vMultiplicities, static_cast<uint32_t>(n.degree),
                                         static_cast<uint32_t>(n.vDegree), 0, 0, &spline);
      if (status == 0) out = QmgCountedPtr<QmgSurface>(spline.Get());
      break;
    }
  }
  // A refusal leaves a null result whatever the creation call wrote, so callers need to test only
  // the pointer.
  if (status != 0) out.Reset();
  return out;
}

// A curve of the plain form: a 3D curve (dimension 3), or a parameter
// curve (dimension 2) with its points scaled into the kernel's parameters.
QmgCountedPtr<QmgCurve> MakeCurve(const Curve& c, uint32_t dimension, ParameterScale scale) {
  QmgCountedPtr<QmgCurve> out;
  // With the default scale of 1 a 3D point passes unchanged. On a cylinder the parameter point
  // (pi/2, 3) becomes (90, 3).
  auto mapped = [&](const Point& p) { return QmgVector3d(p[0] * scale.u, p[1] * scale.v, p[2]); };
  uint32_t status = 1;
  switch (c.kind) {
    // Null here means there is no curve, not a refusal; a caller that accepts this kind must check
    // it before treating null as an error.
    case Curve::Kind::None: return out;
    case Curve::Kind::Line: status = QmKGeomCreateSegmentCurve(mapped(c.a), mapped(c.b), dimension, &out); break;
    case Curve::Kind::Circle:
      status = QmKGeomCreateArcCurve(PlacementOf(c.frame), c.r1, c.t0, c.t1, dimension, &out);
      break;
    case Curve::Kind::Ellipse:
      status = QmgEllipse::Create(PlacementOf(c.frame), c.r1, c.r2, c.t0, c.t1, dimension, &out);
      break;
    case Curve::Kind::Spline: {
      const Spline& n = c.spline;
      std::vector<QmgVector3d> points;
      for (const Point& p : n.poles) points.push_back(mapped(p));
      std::vector<uint32_t> multiplicities(n.multiplicities.begin(), n.multiplicities.end());
      QmgCountedPtr<QmgBSplineCurve> spline;
      status = QmgBSplineCurve::Create(points.data(), static_cast<uint32_t>(points.size()),
                                       n.weights.empty() ? nullptr : n.weights.data(), n.knots.data(),
                                       multiplicities.data(), static_cast<uint32_t>(n.knots.size()),
                                       static_cast<uint32_t>(n.degree), dimension, 0, &spline);
      if (status == 0) out = QmgCountedPtr<QmgCurve>(spline.Get());
      break;
    }
  }
  if (status != 0) out.Reset();
  return out;
}

// The box of a parameter curve, from points along it: dense enough for a
// long B-spline (a sphere's face whose edge passes just by the pole reaches
// 3 degrees nearer it than 32 points of its parameter curve do, and a
// surface trimmed to the face would leave that part out).
void ExtendByCurve(const QmgCurve& curve, QmgDomain& box, bool& empty) {
  const QmgInterval range = curve.GetInterval();
  constexpr int kSamples = 1024;
  // The bound is inclusive, so both ends of the range are sampled: 1025 points in all.
  for (int k = 0; k <= kSamples; ++k) {
    const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * k / kSamples;
    QmgVector3d p;
    // A point that cannot be evaluated is skipped; if all of them are, the box and the empty flag
    // stay as they were.
    if (curve.Evaluate(t, 0.0, 0, &p) != 0) continue;
    // The first point seeds the box, so the default box's values never widen it. The flag lives
    // with the caller and carries on over all curves of a face.
    if (empty) {
      box = QmgDomain(p.m_dX, p.m_dY, p.m_dX, p.m_dY);
      empty = false;
    } else {
      box.m_min.m_dX = std::min(box.m_min.m_dX, p.m_dX);
      box.m_min.m_dY = std::min(box.m_min.m_dY, p.m_dY);
      box.m_max.m_dX = std::max(box.m_max.m_dX, p.m_dX);
      box.m_max.m_dY = std::max(box.m_max.m_dY, p.m_dY);
    }
  }
}

}  // namespace

// The kernel's body of the part; null with the reason.
void KernelParameters(const Surface& surface, double u, double v, double& kernelU, double& kernelV) {
  const ParameterScale scale = ScaleOf(surface);
  kernelU = u * scale.u;
  kernelV = v * scale.v;
}

QmBrepData* BuildBody(const Part& part, std::string& why) {
  std::vector<QmCstPtr<QmVertex>> vertices;
  // The body's tolerance is the largest vertex tolerance, but at least 1e-6. Edges and faces carry
  // their own and do not raise it.
  double tolerance = 1e-6;
  for (const Vertex& v : part.vertices) {
    vertices.emplace_back(new QmUniqueVertex(V(v.point), v.tolerance));
    tolerance = std::max(tolerance, v.tolerance);
  }
  std::vector<QmCstPtr<QmEdge>> edges;
  for (const Edge& e : part.edges) {
    QmgCountedPtr<QmgCurve> curve = MakeCurve(e.curve, 3, {});
    // A degenerate edge has no curve by design, so a null curve is an error only for the other
    // kinds.
    if (e.curve.kind != Curve::Kind::None && !curve) {
      why = "an edge curve the kernel refuses";
      return nullptr;
    }
    // The edge's start and end must be valid indices into the part's vertices.
    edges.emplace_back(new QmEdge(vertices[e.start].Get(), vertices[e.end].Get(), curve.Get(), QmgInterval(),
                                  e.tolerance));
  }
  // Kept across all faces, since the two uses of an edge usually lie on different faces; on a seam
  // both lie on the same one.
  std::map<const QmEdge*, QmCoEdge*> firstUse;
  std::vector<QmCstPtr<QmFace>> faces;
  // A face's sense in its shell: 1 when its outside is its surface's
  // normal side (its loops run on the surface as Open CASCADE's forward
  // face's do).
  std::vector<uint8_t> senses;
  for (const Face& f : part.faces) {
    QmgCountedPtr<QmgSurface> surface = MakeSurface(f.surface);
    if (!surface) {
      why = "a surface the kernel refuses";
      return nullptr;
    }
    const ParameterScale scale = ScaleOf(f.surface);
    QmCstPtr<QmFace> face(new QmFace(surface.Get(), 1, 0, QmgDomain(), f.tolerance));
    QmgDomain box;
    bool empty = true;
    // A degenerate edge (a pole, an apex) leaves its loop, which closes in
    // parameter space through the gap, and becomes a vertex loop of its own
    // (the kernel's form of a point on a face's boundary).
    std::vector<QmCstPtr<QmLoop>> pointLoops;
    for (const std::vector<CoEdge>& coEdges : f.loops) {
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      for (const CoEdge& c : coEdges) {
        // Its parameter curve is not read, so it adds nothing to the face's box either.
        if (part.edges[c.edge].curve.kind == Curve::Kind::None) {
          QmCstPtr<QmLoop> point(new QmLoop(1));
          QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, edges[c.edge].Get()));
          point->AddCoEdge(coEdge.Get());
          pointLoops.push_back(point);
          continue;
        }
        QmgCountedPtr<QmgCurve> uv = MakeCurve(c.uv, 2, scale);
        if (!uv) {
          why = "a parameter curve the kernel refuses";
          return nullptr;
        }
        ExtendByCurve(*uv, box, empty);
        QmEdge* edge = edges[c.edge].Get();
        QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(c.withEdge ? 1 : 0, nullptr, uv.Get(), 1, edge));
        // The first co-edge on an edge is recorded; a later one is set as its neighbour, which
        // joins the faces along that edge.
        auto first = firstUse.find(edge);
        if (first == firstUse.end())
          firstUse.emplace(edge, coEdge.Get());
        else
          first->second->SetNeighbour(coEdge.Get());
        loop->AddCoEdge(coEdge.Get());
      }
      face->AddLoop(loop);
    }
    // Added after the ordinary loops, so the outer loop stays first.
    for (const QmCstPtr<QmLoop>& point : pointLoops) face->AddLoop(point);
    // Done only when some point was sampled; otherwise the face keeps the domain it was created
    // with.
    if (!empty) face->SetUVDomain(box);
    faces.push_back(face);
    senses.push_back(f.sameSense ? 1 : 0);
  }
  QmBrepData* body = nullptr;
  if (QmBrepData::Create(nullptr, 0, body) != 0 || body == nullptr) {
    why = "the body cannot be created";
    return nullptr;
  }
  QmCstPtr<QmBrepData> held(body);
  for (const std::vector<Shell>& shells : part.connexes) {
    QmCstPtr<QmConnex> connex(new QmConnex());
    for (const Shell& s : shells) {
      QmCstPtr<QmShell> shell(new QmShell(s.closed ? 1 : 0));
      // Faces and senses were filled together, one entry per face of the part, so one index serves
      // both.
      for (int f : s.faces) shell->AddFace(faces[f], senses[f]);
      connex->AddShell(shell);
    }
    held->AddConnex(connex);
  }
  held->SetTolerance(tolerance);
  // Handed over with count 0: the model's counted pointer owns it.
  body->AddReference();
  // The extra reference taken just before keeps the body alive when this pointer lets go of it;
  // only then is the count set to 0.
  held.Reset();
  body->m_uiCount = 0;
  return body;
}

bool BodyBoxCentre(QmBrepData& body, Point& centre) {
  double box[6];
  // The box holds the minima in 0 to 2 and the maxima in 3 to 5. The negated comparison also
  // rejects a NaN in x, and the centre is then left untouched.
  if (body.ComputeBoundingBox(box, false, nullptr) != 0 || !(box[0] <= box[3])) return false;
  for (int k = 0; k < 3; ++k) centre[k] = 0.5 * (box[k] + box[k + 3]);
  return true;
}

}  // namespace realparts
