#include "zrlibwrapper/QmGxClosedFormNearest.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceSampledLoops.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxSolutionOperandPoint.h"
#include "geomlib/topology/GxTopologySolver.h"
#include "geomlib/topology/GxVertex.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace {

// The smallest distance problem of the topology solver.
constexpr uint32_t kClosestPoints = 3;
constexpr double kNoBound = 1e20;
// The most faces and edges a polyhedron may have to be measured pair by
// pair.
constexpr uint32_t kMostFaces = 64;
constexpr uint32_t kMostEdges = 256;

// The pairs found so far within the tolerance of the smallest.
struct Nearest {
  struct Pair {
    GxVector3d a, b;
    double distance;
  };
  double tolerance = 0.0;
  double best = HUGE_VAL;
  std::vector<Pair> pairs;

  // The bound a candidate must come within to count.
  double Reach() const { return best + tolerance; }
  // p on the first B-rep, q on the second. The pairs a nearer one leaves
  // behind go once they are as many again as those kept.
  void Offer(const GxVector3d& p, const GxVector3d& q) {
    const double d = (p - q).Length();
    if (!(d <= Reach())) return;
    if (d < best) {
      best = d;
      if (pairs.size() >= 2 * kept + 64) Compact();
    }
    pairs.push_back({p, q, d});
  }
  void Compact() {
    const double reach = Reach();
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [reach](const Pair& x) { return x.distance > reach; }),
                pairs.end());
    kept = pairs.size();
  }
  // The pairs within the tolerance of the smallest distance, each once.
  void Append(QmTArray<QmgVector3d>& points) {
    Compact();
    const auto key = [](const Pair& x) { return std::make_tuple(x.a.x, x.a.y, x.a.z, x.b.x, x.b.y, x.b.z); };
    std::sort(pairs.begin(), pairs.end(), [&](const Pair& x, const Pair& y) { return key(x) < key(y); });
    pairs.erase(std::unique(pairs.begin(), pairs.end(), [&](const Pair& x, const Pair& y) { return key(x) == key(y); }),
                pairs.end());
    for (const Pair& k : pairs) {
      points.Append(QmgVector3d(k.a.x, k.a.y, k.a.z));
      points.Append(QmgVector3d(k.b.x, k.b.y, k.b.z));
    }
  }
  size_t kept = 0;
};

template <typename T>
bool Children(const GxOwningTopology* list, GxTA<T*>& children) {
  children.SetSize(0);
  return list == nullptr || list->GetChildrenAs(children) == kGxSuccess;
}

// The centre and radius of a B-rep of one face covering a whole kernel
// sphere: its box spans the surface's domain and its edges are seams.
bool IsBall(const GxBrep& brep, GxVector3d* centre, double* radius) {
  GxTA<GxFace*> faces;
  if (!Children(brep.GetFaceList(), faces) || faces.GetCount() != 1 || faces[0] == nullptr) return false;
  GxFace& face = *faces[0];
  const GxSurface* surface = face.GetSurface();
  if (surface == nullptr || !surface->IsKindOf(kGxClassQmgSurface) ||
      !static_cast<const GxQmgSurface*>(surface)->GetSphere(centre, radius))
    return false;
  const GxExtent2d domain = surface->GetNaturalUVDomain(), &box = face.GetParameterBox();
  const double slackU = 1e-9 * (domain.UMax() - domain.UMin()), slackV = 1e-9 * (domain.VMax() - domain.VMin());
  if (!(box.UMin() <= domain.UMin() + slackU && box.UMax() >= domain.UMax() - slackU &&
        box.VMin() <= domain.VMin() + slackV && box.VMax() >= domain.VMax() - slackV))
    return false;
  GxTA<GxEdge*> edges;
  face.GetEdges(edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (edges[i] == nullptr || edges[i]->IsSeamOnSurface(surface) != 1) return false;
  return true;
}

// The ball against the other B-rep: decided false where the other's
// boundary comes nearer its centre than the radius (and the tolerance).
GxStatus BallAgainst(const GxVector3d& centre, double radius, GxBrep* other, bool ballFirst, Nearest& nearest,
                     bool* decided) {
  *decided = false;
  GxSolutionArray solutions;
  GxStatus status =
      GxTopologySolver::SolvePointBrep(other, centre, kClosestPoints, 0, nearest.tolerance, kNoBound, nullptr, solutions);
  if (status != kGxSuccess) return status;
  std::vector<GxVector3d> feet;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxVector3d q;
    if ((status = GxGetSolutionOperandPoint(solutions[i], 0, &q)) != kGxSuccess) return status;
    if (!((q - centre).Length() >= radius + nearest.tolerance)) return kGxSuccess;
    feet.push_back(q);
  }
  if (feet.empty()) return kGxSuccess;
  for (const GxVector3d& q : feet) {
    const GxVector3d p = centre + (radius / (q - centre).Length()) * (q - centre);
    if (ballFirst) nearest.Offer(p, q);
    else nearest.Offer(q, p);
  }
  *decided = true;
  return kGxSuccess;
}

struct Segment {
  GxVector3d p, q;
};

struct PlaneFace {
  GxFace* face;
  const GxPlane* plane;
  GxVector3d origin, normal;
  GxExtent3d box;
};

// The parts of a polyhedron, false when it is none.
struct Polyhedron {
  std::vector<GxVector3d> vertices;
  std::vector<Segment> edges;
  std::vector<PlaneFace> faces;

  bool Gather(const GxBrep& brep) {
    GxTA<GxFace*> faceList;
    GxTA<GxEdge*> edgeList;
    GxTA<GxVertex*> vertexList;
    if (!Children(brep.GetFaceList(), faceList) || !Children(brep.GetEdgeList(), edgeList) ||
        !Children(brep.GetVertexList(), vertexList))
      return false;
    if (faceList.GetCount() == 0 || faceList.GetCount() > kMostFaces || edgeList.GetCount() > kMostEdges) return false;
    for (uint32_t i = 0; i < faceList.GetCount(); ++i) {
      GxFace* face = faceList[i];
      const GxSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
      if (surface == nullptr || !surface->IsKindOf(kGxClassPlane)) return false;
      const auto* plane = static_cast<const GxPlane*>(surface);
      PlaneFace f{face, plane, plane->GetFrame().m_oOrigin, plane->GetFrame().m_oZ, {}};
      if (f.normal.Normalize() != kGxSuccess || face->GetBoundingBox(&f.box) != kGxSuccess || f.box.IsEmpty())
        return false;
      faces.push_back(f);
    }
    for (uint32_t i = 0; i < edgeList.GetCount(); ++i) {
      const GxEdge* edge = edgeList[i];
      const GxCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
      if (curve == nullptr) return false;
      const bool straight = curve->IsKindOf(kGxClassLine) ||
                            (curve->IsKindOf(kGxClassQmgCurve) &&
                             static_cast<const GxQmgCurve*>(curve)->GetKernelCurve() != nullptr &&
                             static_cast<const GxQmgCurve*>(curve)->GetKernelCurve()->IsKindOf(kQmgTypeLine));
      if (!straight) return false;
      Segment s;
      if (curve->EvaluatePoint(edge->GetInterval().m_dMin, &s.p) != kGxSuccess ||
          curve->EvaluatePoint(edge->GetInterval().m_dMax, &s.q) != kGxSuccess)
        return false;
      edges.push_back(s);
    }
    for (uint32_t i = 0; i < vertexList.GetCount(); ++i)
      if (vertexList[i] != nullptr) vertices.push_back(vertexList[i]->GetPoint());
    return true;
  }
};

double BoxDistance(const GxExtent3d& box, const GxVector3d& p) {
  const double dx = std::max({0.0, box.m_oMin.x - p.x, p.x - box.m_oMax.x});
  const double dy = std::max({0.0, box.m_oMin.y - p.y, p.y - box.m_oMax.y});
  const double dz = std::max({0.0, box.m_oMin.z - p.z, p.z - box.m_oMax.z});
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The closest points of two segments.
void ClosestOfSegments(const Segment& s, const Segment& t, GxVector3d* a, GxVector3d* b) {
  const double p0[3] = {s.p.x, s.p.y, s.p.z}, p1[3] = {s.q.x, s.q.y, s.q.z};
  const double q0[3] = {t.p.x, t.p.y, t.p.z}, q1[3] = {t.q.x, t.q.y, t.q.z};
  double r = 0.0, u = 0.0;
  QmKernelTools::SpacePartition::ComputeSegmentSegmentSquaredDistance(p0, p1, q0, q1, 1e-12, r, u);
  *a = s.p + r * (s.q - s.p);
  *b = t.p + u * (t.q - t.p);
}

// Whether the point of the face's plane lies in the face or on its
// boundary: the sampled loops where they tell, else the face's own
// classification. false in *ok when that fails.
bool InFace(const PlaneFace& f, const GxVector3d& point, double tolerance, bool* ok) {
  double u = 0.0, v = 0.0;
  f.plane->ProjectPointToUV(point, &u, &v);
  const GxSampledSide quick = GxClassifyBySampledLoops(*f.face, u, v);
  if (quick != GxSampledSide::kUndecided) return quick == GxSampledSide::kInside;
  GxClassRecord record;
  const double within = std::max(tolerance, f.face->GetTolerance());
  if (f.face->ClassifyParameterPoint(u, v, 1, 0, &record, &within, nullptr) != kGxSuccess) {
    *ok = false;
    return false;
  }
  return record.m_uiKind != kGxClassUnclassified;
}

// Each vertex of one polyhedron against each face of the other it
// projects into; the vertices' side first when vertexFirst.
bool VerticesAgainstFaces(const Polyhedron& vertices, const Polyhedron& faces, bool vertexFirst, Nearest& nearest) {
  bool ok = true;
  for (const GxVector3d& p : vertices.vertices)
    for (const PlaneFace& f : faces.faces) {
      if (BoxDistance(f.box, p) > nearest.Reach()) continue;
      const double h = Dot(p - f.origin, f.normal);
      if (std::fabs(h) > nearest.Reach()) continue;
      const GxVector3d foot = p - h * f.normal;
      if (!InFace(f, foot, nearest.tolerance, &ok)) {
        if (!ok) return false;
        continue;
      }
      if (vertexFirst) nearest.Offer(p, foot);
      else nearest.Offer(foot, p);
    }
  return true;
}

// Each edge of one polyhedron through each face of the other: distance 0
// where it passes through inside the face.
bool EdgesThroughFaces(const Polyhedron& edges, const Polyhedron& faces, double tolerance, Nearest& nearest) {
  bool ok = true;
  for (const Segment& s : edges.edges)
    for (const PlaneFace& f : faces.faces) {
      GxExtent3d box;
      box.Add(s.p);
      box.Add(s.q);
      if (box.m_oMax.x < f.box.m_oMin.x - tolerance || box.m_oMin.x > f.box.m_oMax.x + tolerance ||
          box.m_oMax.y < f.box.m_oMin.y - tolerance || box.m_oMin.y > f.box.m_oMax.y + tolerance ||
          box.m_oMax.z < f.box.m_oMin.z - tolerance || box.m_oMin.z > f.box.m_oMax.z + tolerance)
        continue;
      const double h0 = Dot(s.p - f.origin, f.normal), h1 = Dot(s.q - f.origin, f.normal);
      // An edge along the plane or ending on it: the vertex and edge pairs
      // measure it.
      if ((h0 >= 0.0) == (h1 > 0.0) || std::fabs(h0) <= tolerance || std::fabs(h1) <= tolerance) continue;
      const GxVector3d x = s.p + (h0 / (h0 - h1)) * (s.q - s.p);
      if (!InFace(f, x, tolerance, &ok)) {
        if (!ok) return false;
        continue;
      }
      nearest.Offer(x, x);
    }
  return true;
}

// The polyhedra's nearest pairs; false when a classification fails.
bool PolyhedraNearest(const Polyhedron& a, const Polyhedron& b, Nearest& nearest) {
  for (const GxVector3d& p : a.vertices)
    for (const GxVector3d& q : b.vertices) nearest.Offer(p, q);
  for (const Segment& s : a.edges)
    for (const Segment& t : b.edges) {
      GxVector3d p, q;
      ClosestOfSegments(s, t, &p, &q);
      nearest.Offer(p, q);
    }
  if (!VerticesAgainstFaces(a, b, true, nearest) || !VerticesAgainstFaces(b, a, false, nearest)) return false;
  if (nearest.best <= nearest.tolerance) return true;
  return EdgesThroughFaces(a, b, nearest.tolerance, nearest) && EdgesThroughFaces(b, a, nearest.tolerance, nearest);
}

}  // namespace

int32_t GetClosestPointsInClosedForm(GxBrep* a, GxBrep* b, double tolerance, bool* decided,
                                     QmTArray<QmgVector3d>& points) {
  *decided = false;
  if (a == nullptr || b == nullptr || !(tolerance >= 0.0) || !std::isfinite(tolerance) ||
      a->GetDropSingleCEntity() != 0 || b->GetDropSingleCEntity() != 0)
    return 0;
  Nearest nearest;
  nearest.tolerance = tolerance;
  GxVector3d centre;
  double radius = 0.0;
  for (const bool ballFirst : {true, false}) {
    if (!IsBall(ballFirst ? *a : *b, &centre, &radius)) continue;
    if (BallAgainst(centre, radius, ballFirst ? b : a, ballFirst, nearest, decided) != kGxSuccess) return -1;
    if (!*decided) return 0;
    nearest.Append(points);
    return 0;
  }
  Polyhedron pa, pb;
  if (!pa.Gather(*a) || !pb.Gather(*b)) return 0;
  if (!PolyhedraNearest(pa, pb, nearest)) return -1;
  if (nearest.pairs.empty()) return 0;
  *decided = true;
  nearest.Append(points);
  return 0;
}
