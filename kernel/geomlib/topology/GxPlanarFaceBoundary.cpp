#include "geomlib/topology/GxPlanarFaceBoundary.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"

namespace {

// Above this many edges the general classification, whose cost grows more
// slowly with them, is left to answer.
constexpr uint32_t kMostEdges = 64;

double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The distance from (px, py) to the segment from (ax, ay) to (bx, by).
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, dd = dx * dx + dy * dy;
  const double t = dd > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / dd, 0.0, 1.0) : 0.0;
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

}  // namespace

GxPlanarFaceBoundary::Point GxPlanarFaceBoundary::Project(const GxVector3d& p) const {
  const GxVector3d d = p - m_oOrigin;
  return {Dot(d, m_oX), Dot(d, m_oY)};
}

bool GxPlanarFaceBoundary::ToFrame(double u, double v, Point& out) const {
  GxVector3d p;
  if (m_pFace == nullptr || m_pFace->GetSurface()->EvaluatePoint(u, v, &p) != kGxSuccess) return false;
  out = Project(p);
  return std::isfinite(out.x) && std::isfinite(out.y);
}

bool GxPlanarFaceBoundary::Build(GxFace& face) {
  m_pFace = nullptr;
  m_aSegments.clear();
  m_aCircles.clear();
  const GxSurface* surface = face.GetSurface();
  if (surface == nullptr || !surface->IsKindOf(kGxClassPlane)) return false;
  // The frame from three corners of the domain; the parameters must map
  // affinely (the middle onto the middle of opposite corners).
  const GxExtent2d d = surface->GetNaturalUVDomain();
  if (!(d.UMin() < d.UMax() && d.VMin() < d.VMax()) || !std::isfinite(d.UMax() - d.UMin()) ||
      !std::isfinite(d.VMax() - d.VMin()))
    return false;
  GxVector3d o, pu, pv, pm, pc;
  if (surface->EvaluatePoint(d.UMin(), d.VMin(), &o) != kGxSuccess ||
      surface->EvaluatePoint(d.UMax(), d.VMin(), &pu) != kGxSuccess ||
      surface->EvaluatePoint(d.UMin(), d.VMax(), &pv) != kGxSuccess ||
      surface->EvaluatePoint(d.UMax(), d.VMax(), &pc) != kGxSuccess ||
      surface->EvaluatePoint(0.5 * (d.UMin() + d.UMax()), 0.5 * (d.VMin() + d.VMax()), &pm) != kGxSuccess)
    return false;
  const GxVector3d du = pu - o, dv = pv - o;
  const double size = du.Length() + dv.Length();
  GxVector3d n = Cross(du, dv);
  const double nl = n.Length();
  if (!(nl > 0.0) || !std::isfinite(size) || !((pm - 0.5 * (o + pc)).Length() <= 1e-12 * size)) return false;
  m_oOrigin = o;
  m_oNormal = (1.0 / nl) * n;
  m_oX = (1.0 / du.Length()) * du;
  m_oY = Cross(m_oNormal, m_oX);

  double tolerance = face.GetTolerance();
  GxTA<GxLoopuse*> loopuses;
  face.GetLoopuses(loopuses);
  if (loopuses.GetCount() == 0) return false;
  uint32_t edgeCount = 0;
  double area = 0.0;
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxEdgeuse*> edgeuses;
    loopuses[l]->GetEdgeuses(edgeuses);
    if (edgeuses.GetCount() == 0) return false;
    for (uint32_t k = 0; k < edgeuses.GetCount(); ++k) {
      const GxEdge* edge = edgeuses[k] != nullptr ? edgeuses[k]->GetEdge() : nullptr;
      const GxCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
      GxVertex* start = edge != nullptr ? edge->GetStartVertex() : nullptr;
      if (curve == nullptr || start == nullptr || ++edgeCount > kMostEdges) return false;
      GxVertex* end = edge->GetOtherVertex(start);
      if (end == nullptr) return false;
      tolerance = std::max({tolerance, edge->GetTolerance(), start->GetTolerance(), end->GetTolerance()});
      const GxExtent1d& interval = edge->GetInterval();
      if (curve->IsKindOf(kGxClassLine)) {
        GxVector3d a, b;
        if (!(interval.m_dMin < interval.m_dMax) || curve->EvaluatePoint(interval.m_dMin, &a) != kGxSuccess ||
            curve->EvaluatePoint(interval.m_dMax, &b) != kGxSuccess)
          return false;
        if (!(std::fabs(Dot(a - o, m_oNormal)) <= tolerance) || !(std::fabs(Dot(b - o, m_oNormal)) <= tolerance))
          return false;
        const Point pa = Project(a), pb = Project(b);
        m_aSegments.push_back({pa, pb});
        // The use runs the curve's way, or backwards with sense 2.
        const double run = edgeuses[k]->GetSense() == 2 ? -1.0 : 1.0;
        area += run * 0.5 * (pa.x * pb.y - pb.x * pa.y);
        continue;
      }
      // A whole circle: a closed edge on a circle in the plane.
      if (!curve->IsKindOf(kGxClassEllipse) || end != start) return false;
      const auto* ellipse = static_cast<const GxEllipse*>(curve);
      if (!ellipse->IsCircular()) return false;
      const GxAxis2Placement& frame = ellipse->GetFrame();
      const GxVector3d axis = Cross(frame.m_oX, frame.m_oY);
      const double r = ellipse->GetXRadius();
      if (!(std::fabs(Dot(axis, m_oNormal)) >= 1.0 - 1e-12) || !(r > 0.0) || !std::isfinite(r) ||
          !(std::fabs(Dot(frame.m_oOrigin - o, m_oNormal)) <= tolerance))
        return false;
      // The edge runs round the whole circle: its ends meet at one point.
      GxExtent1d angles;
      ellipse->GetInterval(&angles);
      if (!(angles.m_dMax - angles.m_dMin >= 360.0 - 1e-9) || !(interval.m_dMax - interval.m_dMin > 0.0)) return false;
      m_aCircles.push_back({Project(frame.m_oOrigin), r});
      // The circle turns from its x axis to its y axis.
      const double turn = Dot(axis, m_oNormal) > 0.0 ? 1.0 : -1.0;
      area += (edgeuses[k]->GetSense() == 2 ? -turn : turn) * 3.14159265358979323846 * r * r;
    }
  }
  double extent = 0.0;
  for (const Segment& s : m_aSegments)
    extent = std::max({extent, std::fabs(s.a.x), std::fabs(s.a.y), std::fabs(s.b.x), std::fabs(s.b.y)});
  for (const Circle& c : m_aCircles)
    extent = std::max({extent, std::fabs(c.centre.x) + c.radius, std::fabs(c.centre.y) + c.radius});
  m_dReach = 10.0 * tolerance + 1e-9 * extent;
  m_dExtent = extent;
  m_dSignedArea = area;
  if (!std::isfinite(m_dReach) || !std::isfinite(area)) {
    m_aSegments.clear();
    m_aCircles.clear();
    return false;
  }
  m_pFace = &face;
  return true;
}

int GxPlanarFaceBoundary::CrossingParity(double u0, double v0, double u1, double v1) const {
  Point p, q;
  if (m_pFace == nullptr || !ToFrame(u0, v0, p) || !ToFrame(u1, v1, q)) return -1;
  return ParityBetween(p, q);
}

int GxPlanarFaceBoundary::SideOf(double u, double v) const {
  Point p;
  // A clearly positive area: a loop run the other way round, or an area
  // lost in rounding, leaves the face's sides to the rays.
  if (m_pFace == nullptr || !(m_dSignedArea > 1e-9 * m_dExtent * m_dExtent) || !ToFrame(u, v, p)) return -1;
  // Along x from beyond the boundary's extent.
  const Point far{std::fabs(p.x) + 2.0 * m_dExtent + 1.0, p.y};
  return ParityBetween(far, p);
}

int GxPlanarFaceBoundary::ParityBetween(const Point& p, const Point& q) const {
  const double reach = m_dReach;
  int parity = 0;
  for (const Circle& c : m_aCircles) {
    const double dp = std::hypot(p.x - c.centre.x, p.y - c.centre.y) - c.radius;
    const double dq = std::hypot(q.x - c.centre.x, q.y - c.centre.y) - c.radius;
    if (!(std::fabs(dp) > reach) || !(std::fabs(dq) > reach)) return -1;
    if ((dp < 0.0) != (dq < 0.0)) parity ^= 1;
  }
  for (const Segment& s : m_aSegments) {
    // Both points and both ends clear of the other segment: the crossing
    // is then told by the sides alone.
    if (!(DistanceToSegment(p.x, p.y, s.a.x, s.a.y, s.b.x, s.b.y) > reach) ||
        !(DistanceToSegment(q.x, q.y, s.a.x, s.a.y, s.b.x, s.b.y) > reach) ||
        !(DistanceToSegment(s.a.x, s.a.y, p.x, p.y, q.x, q.y) > reach) ||
        !(DistanceToSegment(s.b.x, s.b.y, p.x, p.y, q.x, q.y) > reach))
      return -1;
    const double a = Orient(p.x, p.y, q.x, q.y, s.a.x, s.a.y), b = Orient(p.x, p.y, q.x, q.y, s.b.x, s.b.y);
    const double c = Orient(s.a.x, s.a.y, s.b.x, s.b.y, p.x, p.y), d = Orient(s.a.x, s.a.y, s.b.x, s.b.y, q.x, q.y);
    if ((a < 0.0) != (b < 0.0) && (c < 0.0) != (d < 0.0)) parity ^= 1;
  }
  return parity;
}
