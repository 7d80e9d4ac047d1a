/*
 * Makes single faces on elementary surfaces, and the circular edge that bounds a disk. The
 * creators follow one pattern: set up a frame or take a curve, create the surface, set its domain
 * where the default does not fit, and put a new face on it. The disk combines two of the others,
 * the circle edge and the planar face, and joins them with a loop. No state is kept between calls.
 */
#include "tools/brepconstructor/face_creator/ElementaryFaceCreators.h"

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTransformation.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"

namespace kernel::tools::face_creator {

namespace {

// The circle's parameter runs in radians, unlike the torus domain below, whose full turn is 360.
constexpr double kTwoPi = 6.283185307179586;

// A new face holding the surface.
QmCstPtr<QmFace> stFaceOn(QmgSurface* surface) {
  QmCstPtr<QmFace> face(new QmFace());
  face->SetSurface(surface);
  return face;
}

}  // namespace

uint32_t CreateCircleEdge(const QmgVector3d& centre, const QmgVector3d& normal, double radius,
                          QmCstPtr<QmEdge>& out) {
  out = QmCstPtr<QmEdge>(new QmEdge());
  QmgTransformation placement;
  // The frame is set up from the normal alone, so the caller does not choose where on the circle
  // the parameter 0 lies; CreateDiskFace evaluates the curve to find that point.
  uint32_t status = placement.InitFromDirection(centre, normal);
  if (status != 0) return QmToolTrace(status, u"face_creator/disk", __LINE__);
  QmgCountedPtr<QmgCurve> circle;
  status = QmKGeomCreateArcCurve(placement.GetPlacement(), radius, 0.0, kTwoPi, 3, &circle);
  if (status != 0) return QmToolTrace(status, u"face_creator/disk", __LINE__);
  out->SetCurve(circle.Get());
  return 0;
}

// Everything is built in local holders and the slot is written last, so a failure at any step
// leaves the caller's old face in place.
uint32_t CreateDiskFace(const QmgVector3d& centre, const QmgVector3d& normal, double radius,
                        QmCstPtr<QmFace>& out) {
  QmCstPtr<QmEdge> edge;
  uint32_t status = CreateCircleEdge(centre, normal, radius, edge);
  if (status != 0) return QmToolTrace(status, u"face_creator/disk", __LINE__);
  // The circle starts and ends at one vertex, as a closed edge of a body
  // does.
  QmgVector3d start;
  // The parameter 0 is where the arc made by CreateCircleEdge begins, and after the full turn also
  // where it ends.
  if ((status = edge->GetCurve()->EvaluatePoint(0.0, &start)) != 0)
    return QmToolTrace(status, u"face_creator/disk", __LINE__);
  const QmCstPtr<QmVertex> vertex(new QmUniqueVertex(start, 0.0));
  edge->SetStartVertex(vertex.Get());
  edge->SetEndVertex(vertex.Get());
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
  // The co-edge runs along its edge. A second face that shares the circle must run it the other
  // way, as the lateral face of the cone creator does.
  coEdge->SetOrientation(1);
  if ((status = coEdge->SetEdge(edge.Get())) != 0) return QmToolTrace(status, u"face_creator/disk", __LINE__);
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  if ((status = loop->AddCoEdge(coEdge.Get())) != 0) return QmToolTrace(status, u"face_creator/disk", __LINE__);
  QmCstPtr<QmFace> face;
  // The plane gets the same centre and normal as the circle, so its origin is the disk's centre.
  if ((status = CreatePlanarFace(centre, normal, face)) != 0)
    return QmToolTrace(status, u"face_creator/disk", __LINE__);
  if ((status = face->AddLoop(loop)) != 0) return QmToolTrace(status, u"face_creator/disk", __LINE__);
  // The square just encloses the circle: radius 2 gives (-2, -2, 2, 2). The loop, not the domain,
  // gives the face its round outline.
  if ((status = face->GetSurface()->SetUVDomain(QmgDomain(-radius, -radius, radius, radius))) != 0)
    return QmToolTrace(status, u"face_creator/disk", __LINE__);
  out = face;
  return 0;
}

// The slot is emptied before the first step that can fail, so the caller never finds an old face
// beside an error status.
uint32_t CreatePlanarFace(const QmgVector3d& point, const QmgVector3d& normal, QmCstPtr<QmFace>& out) {
  out.Reset();
  QmgTransformation placement;
  uint32_t status = placement.InitFromDirection(point, normal);
  if (status != 0) return QmToolTrace(status, u"face_creator/planar", __LINE__);
  QmgCountedPtr<QmgSurface> plane;
  status = QmgPlane::Create(placement, &plane);
  if (status != 0) return QmToolTrace(status, u"face_creator/planar", __LINE__);
  out = stFaceOn(plane.Get());
  return 0;
}

// A status other than 0 does not by itself mean that there is no face. For the edges e0, null, e2
// the loop gets two co-edges, the slot receives the face and the call returns kQmToolMissing. With
// several failing edges the last status is the one returned.
uint32_t CreatePlanarFaceFromEdges(const QmCountedPtrArray<QmEdge>& edges, const QmgVector3d& normal,
                                   QmCstPtr<QmFace>& out) {
  QmCstPtr<QmLoop> loop(new QmLoop());
  uint32_t edgeStatus = 0;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmEdge* edge = edges.GetAt(i);
    // A missing edge cannot be attached: a co-edge without edge would
    // break the loop.
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
    uint32_t status = edge != nullptr ? coEdge->SetEdge(edge) : kQmToolMissing;
    if (status != 0) {
      edgeStatus = status;
      continue;
    }
    if ((status = loop->AddCoEdge(coEdge.Get())) != 0) edgeStatus = status;
  }
  // A loop without co-edges would give no point to put the plane through.
  if (loop->GetCoEdgeCount() == 0) return QmToolTrace(kQmToolBadArgument, u"face_creator/planar", __LINE__);
  QmCstPtr<QmVertex> start;
  loop->GetCoEdge(0)->GetEdgeStartVertex(start);
  if (!start) return QmToolTrace(kQmToolBadArgument, u"face_creator/planar", __LINE__);
  // One point and the caller's normal fix the plane. The remaining edges are not compared with it,
  // so the caller has to pass a normal that suits all of them.
  QmgVector3d point;
  start->GetPoint(point);
  QmCstPtr<QmFace> face;
  uint32_t status = CreatePlanarFace(point, normal, face);
  if (status != 0) return status;
  if ((status = face->AddLoop(loop)) != 0) return QmToolTrace(status, u"face_creator/planar", __LINE__);
  out = face;
  return edgeStatus;
}

uint32_t CreateExtrusionFace(const QmgCountedPtr<QmgCurve>& curve, const QmgVector3d& direction,
                             QmCstPtr<QmFace>& out) {
  out.Reset();
  // The surface sweeps along the unit direction so that v measures the
  // length swept: v from 0 to |direction| reaches curve + direction.
  const double length = std::sqrt(direction.SquaredLength());
  // Direction (0, 0, 5) becomes (0, 0, 1) with v from 0 to 5. A null or non-finite length would
  // spoil the division, so the direction is then passed on as it is.
  const QmgVector3d unit = length > 0.0 && std::isfinite(length) ? direction * (1.0 / length) : direction;
  QmgCountedPtr<QmgSurface> surface;
  uint32_t status = QmgExtrusionSurface::Create(curve.Get(), unit, &surface);
  if (status != 0) return QmToolTrace(status, u"face_creator/extrusion", __LINE__);
  // The u range that the surface took from the curve is kept; the v range is the one replaced.
  const QmgDomain own = surface->GetDomain();
  status = surface->SetDomain(QmgDomain(own.m_min.m_dX, 0.0, own.m_max.m_dX, length));
  if (status != 0) return QmToolTrace(status, u"face_creator/extrusion", __LINE__);
  out = stFaceOn(surface.Get());
  return 0;
}

uint32_t CreateRevolutionFace(const QmgCountedPtr<QmgCurve>& curve, const QmgVector3d& axisPoint,
                              const QmgVector3d& axisDirection, double tolerance, double angle,
                              QmCstPtr<QmFace>& out) {
  out.Reset();
  // An angle of -90 about z becomes 90 about the reversed axis, so the domain's upper bound is
  // never negative.
  const QmgVector3d axis = angle < 0.0 ? axisDirection * -1.0 : axisDirection;
  QmgCountedPtr<QmgSurface> surface;
  uint32_t status = QmKGeomCreateRevolutionSurface(curve.Get(), axisPoint, axis, tolerance, &surface);
  if (status != 0) return QmToolTrace(status, u"face_creator/revolution", __LINE__);
  QmgDomain domain = surface->GetDomain();
  // The upper u bound becomes the angle; the lower bound and the v range stay as the surface was
  // created.
  domain.m_max.m_dX = std::fabs(angle);
  if ((status = surface->SetDomain(domain)) != 0) return QmToolTrace(status, u"face_creator/revolution", __LINE__);
  out = stFaceOn(surface.Get());
  return 0;
}

// Sets no domain: the face covers whatever the new sphere surface spans by itself.
uint32_t CreateSphereFace(const QmgVector3d& firstDirection, const QmgVector3d& secondDirection,
                          const QmgVector3d& centre, double radius, QmCstPtr<QmFace>& out) {
  out.Reset();
  QmgTransformation placement;
  uint32_t status = placement.Init(centre, firstDirection, secondDirection, 0);
  if (status != 0) return QmToolTrace(status, u"face_creator/sphere", __LINE__);
  QmgCountedPtr<QmgSurface> sphere;
  status = QmgSphere::Create(placement, radius, &sphere);
  if (status != 0) return QmToolTrace(status, u"face_creator/sphere", __LINE__);
  out = stFaceOn(sphere.Get());
  return 0;
}

uint32_t CreateTorusFace(const QmgVector3d& firstDirection, const QmgVector3d& secondDirection,
                         const QmgVector3d& centre, double majorRadius, double minorRadius, QmCstPtr<QmFace>& out,
                         double startU, double endU) {
  out.Reset();
  QmgTransformation placement;
  uint32_t status = placement.Init(centre, firstDirection, secondDirection, 0);
  if (status != 0) return QmToolTrace(status, u"face_creator/torus", __LINE__);
  QmgCountedPtr<QmgSurface> torus;
  status = QmgTorus::Create(placement, majorRadius, minorRadius, &torus);
  if (status != 0) return QmToolTrace(status, u"face_creator/torus", __LINE__);
  // The domain is set before the face is made, so a range the surface refuses leaves the slot
  // empty. For startU 0 and endU 90 it is (0, 0, 90, 360): v makes the full turn whatever part of
  // u is asked for.
  if ((status = torus->SetUVDomain(QmgDomain(startU, 0.0, endU, 360.0))) != 0)
    return QmToolTrace(status, u"face_creator/torus", __LINE__);
  out = stFaceOn(torus.Get());
  return 0;
}

}  // namespace kernel::tools::face_creator
