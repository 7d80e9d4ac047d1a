/*
 * Builds a face, and on request a body around it, from the parameter rectangle of a surface. The
 * domain and its seams are settled first, then the four sides are sampled in space and the
 * collapsed ones dropped. The remaining sides become co-edges in loop order, with seam pairs
 * sharing an edge, and vertices are merged where that sharing makes junctions coincide. The body
 * builder calls the face builder, wraps its result and writes the tolerance into the topology
 * context.
 */
#include "topology/tools/QmCreateFaceFromSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// One direction of the domain: the range used and whether its two sides
// meet along a seam. 20 when a face range outside the surface's range is
// not one of its periods.
uint32_t PickRange(double faceMin, double faceMax, double surfaceMin, double surfaceMax, bool surfaceClosed,
                   double& outMin, double& outMax, bool& closed) {
  auto inside = [](double x, double lo, double hi) {
    // The slack grows with the size of the bounds, and the added 1.0 keeps it above zero when both
    // are 0.
    const double tol = (std::fabs(lo) + std::fabs(hi) + 1.0) * 1e-12;
    return lo - tol <= x && x <= hi + tol;
  };
  outMin = faceMin;
  outMax = faceMax;
  if (inside(faceMin, surfaceMin, surfaceMax) && inside(faceMax, surfaceMin, surfaceMax)) {
    // The sides meet only if the face covers the whole closed range. On a closed surface range
    // 0..4, a face range 1..3 gets closed = false and so two separate edges.
    closed = surfaceClosed && inside(surfaceMin, faceMin, faceMax) && inside(surfaceMax, faceMin, faceMax);
    return 0;
  }
  const double faceWidth = std::max(faceMax - faceMin, 0.0), surfaceWidth = std::max(surfaceMax - surfaceMin, 0.0);
  // A range reaching outside is accepted only as one full period: against a closed 0..4, 2..6 has
  // the same width and passes, while 3..6 is refused.
  if (!surfaceClosed || std::fabs(faceWidth - surfaceWidth) > (std::max(faceWidth, surfaceWidth) + 1.0) * 1e-12)
    return 20;
  closed = true;
  return 0;
}

struct Side {
  QmgCountedPtr<QmgCurve> line;
  // The point in space at the side's first corner, later used to place a vertex.
  QmgVector3d start;
  // The side's number in the rectangle, 0 to 3. It can differ from the position in the vector,
  // since collapsed sides are left out.
  int index = 0;
};

int Find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

namespace QmBrepDataTools {

static uint32_t stCreateFaceFromSurface(QmgSurface& surface, double tolerance, QmFace** face, uint8_t withVertices) {
  if (face == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  // 1. The domain and the seams.
  const QmgDomain surfaceDomain = surface.GetDomain();
  QmgDomain domain = surfaceDomain;
  bool closedU = surface.IsClosedInDirection(true), closedV = surface.IsClosedInDirection(false);
  if (*face != nullptr && !(*face)->UsesSurfaceDomain()) {
    const QmgDomain own = (*face)->GetStoredUVDomain();
    // closedU is passed by value as the surface's answer and comes back through the reference as
    // the answer for this face's range.
    uint32_t status = PickRange(own.m_min.m_dX, own.m_max.m_dX, surfaceDomain.m_min.m_dX, surfaceDomain.m_max.m_dX,
                                closedU, domain.m_min.m_dX, domain.m_max.m_dX, closedU);
    if (status == 0)
      status = PickRange(own.m_min.m_dY, own.m_max.m_dY, surfaceDomain.m_min.m_dY, surfaceDomain.m_max.m_dY, closedV,
                         domain.m_min.m_dY, domain.m_max.m_dY, closedV);
    if (status != 0) return Trace(status, __LINE__);
  }

  // 2. The sides that do not collapse to a point.
  const QmgVector2d corners[4] = {domain.m_min, QmgVector2d(domain.m_max.m_dX, domain.m_min.m_dY), domain.m_max,
                                  QmgVector2d(domain.m_min.m_dX, domain.m_max.m_dY)};
  std::vector<Side> sides;
  for (int i = 0; i < 4; ++i) {
    const QmgVector2d& a = corners[i];
    const QmgVector2d& b = corners[(i + 1) % 4];
    // The midpoint is needed because a side running once round a closed surface has equal ends
    // without being a point. On a full circle pa and pb coincide, but pm lies opposite and keeps
    // the side.
    const QmgVector2d m(0.5 * (a.m_dX + b.m_dX), 0.5 * (a.m_dY + b.m_dY));
    QmgVector3d pa, pm, pb;
    uint32_t status = surface.Evaluate(a, &pa);
    if (status == 0) status = surface.Evaluate(m, &pm);
    if (status == 0) status = surface.Evaluate(b, &pb);
    if (status != 0) return Trace(status, __LINE__);
    if (Distance(pa, pm) <= tolerance && Distance(pm, pb) <= tolerance) continue;
    Side side;
    if (QmKGeomCreateLineCurve(QmgVector3d(a.m_dX, a.m_dY, 0), QmgVector3d(b.m_dX, b.m_dY, 0), 2, &side.line) != 0 ||
        !side.line)
      return Trace(kQmToolRefused, __LINE__);
    side.start = pa;
    side.index = i;
    sides.push_back(side);
  }

  // 3, 4. The face and its loop.
  // Nothing fails past this point: a new face goes to the caller with the
  // count 0.
  QmFace* target = *face;
  if (target == nullptr) {
    target = new QmFace(&surface, 1, 0, domain, tolerance);
  } else {
    // A given face has its domain and tolerance overwritten here.
    target->SetUVDomain(domain);
    target->SetTolerance(tolerance);
  }
  QmCstPtr<QmLoop> loop(new QmLoop(1));

  // 5. The edges and co-edges; the second side of a seam pair uses the
  // first side's edge the other way.
  auto seamPartner = [&](int index) {
    if (closedU && (index == 1 || index == 3)) return index == 1 ? 3 : 1;
    if (closedV && (index == 0 || index == 2)) return index == 0 ? 2 : 0;
    return -1;
  };
  const size_t n = sides.size();
  std::vector<QmCoEdge*> coEdges(n, nullptr);
  std::array<QmCoEdge*, 4> bySide{};
  for (size_t i = 0; i < n; ++i) {
    const int partner = seamPartner(sides[i].index);
    // Only the later side of a pair finds a partner already built. On a torus, sides 0 and 1 make
    // edges, then side 2 reuses that of 0 and side 3 that of 1. If the partner collapsed, its slot
    // is null and the side gets its own edge.
    QmCoEdge* first = partner >= 0 && partner < sides[i].index ? bySide[partner] : nullptr;
    QmCstPtr<QmEdge> edge(first != nullptr ? first->GetEdge()
                                           : new QmEdge(nullptr, nullptr, nullptr, sides[i].line->GetInterval(), 0.0));
    if (!edge) return Trace(kQmToolMissing, __LINE__);
    // The two sides of a pair run in opposite directions round the rectangle, hence orientation 0
    // for the second use. Each co-edge keeps its own UV line.
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(first != nullptr ? 0 : 1, nullptr, sides[i].line.Get(), 1, edge.Get()));
    loop->AddCoEdge(coEdge.Get());
    if (first != nullptr) coEdge->SetNeighbour(first);
    coEdges[i] = coEdge.Get();
    bySide[sides[i].index] = coEdge.Get();
  }

  // 6. Vertices at the junctions of the loop; a seam edge walked both ways
  // makes the junctions at its two ends one vertex each.
  if (withVertices != 0 && n != 0) {
    // Junction i is the start of co-edge i, and co-edge i ends at junction i + 1, modulo n.
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    for (size_t i = 0; i < n; ++i) {
      if (coEdges[i]->GetOrientation() != 0) continue;
      const auto firstIt = std::find_if(coEdges.begin(), coEdges.end(),
                                        [&](QmCoEdge* c) { return c != coEdges[i] && c->GetEdge() == coEdges[i]->GetEdge(); });
      if (firstIt == coEdges.end()) continue;
      const size_t f = static_cast<size_t>(firstIt - coEdges.begin());
      // A reversed co-edge i starts where the first use f ends, and ends where f starts. On a
      // cylinder closed in u, i = 3 and f = 1 join junction 3 with 2 and 0 with 1, giving two
      // vertices. On a torus both pairs join and all four junctions become one vertex.
      parent[Find(parent, static_cast<int>(i))] = Find(parent, static_cast<int>((f + 1) % n));
      parent[Find(parent, static_cast<int>((i + 1) % n))] = Find(parent, static_cast<int>(f));
    }
    std::vector<QmCstPtr<QmVertex>> vertexOf(n);
    std::vector<QmVertex*> junction(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
      const int root = Find(parent, static_cast<int>(i));
      // The first junction met in each set creates the vertex at its own corner point; the others
      // reuse it.
      if (!vertexOf[root]) vertexOf[root] = new QmUniqueVertex(sides[i].start, 0.0);
      junction[i] = vertexOf[root].Get();
    }
    for (size_t i = 0; i < n; ++i) {
      QmEdge* edge = coEdges[i]->GetEdge();
      const bool forward = coEdges[i]->GetOrientation() != 0;
      QmVertex* start = junction[i];
      QmVertex* end = junction[(i + 1) % n];
      // A shared edge comes by twice, so an end already set is kept. A reversed co-edge swaps the
      // two junctions, because the edge's start is where that co-edge ends.
      if (edge->GetStartVertex() == nullptr) edge->SetStartVertex(forward ? start : end);
      if (edge->GetEndVertex() == nullptr) edge->SetEndVertex(forward ? end : start);
    }
  }
  target->AddLoop(loop);
  *face = target;
  return 0;
}

static uint32_t stCreateBrepDataFromSurface(QmgSurface& surface, double tolerance, QmBrepData** out, uint8_t withVertices) {
  if (out == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  *out = nullptr;
  QmFace* face = nullptr;
  uint32_t status = CreateFaceFromSurface(surface, tolerance, &face, withVertices);
  if (status != 0) return Trace(status, __LINE__);
  // The new face arrives with count 0; this hold owns it, so it is released if making the body
  // fails.
  QmCstPtr<QmFace> hold(face);
  QmBrepData* body = nullptr;
  status = CreateBrepDataFromFace(face, 1, nullptr, 12, body);
  if (status != 0) return Trace(status, __LINE__);
  if (body == nullptr) return Trace(kQmToolMissing, __LINE__);
  QmTopoContext* context = body->GetTopoContext();
  if (context != nullptr) {
    // SetTolerances takes all four values at once, so the other three are read back and passed on
    // unchanged.
    const double values[4] = {context->GetGranularity(), tolerance, context->GetSmallestFaceThickness(),
                              context->GetScale()};
    context->SetTolerances(values);
  }
  *out = body;
  return 0;
}

}  // namespace QmBrepDataTools

namespace QmBrepDataTools {

uint32_t CreateFaceFromSurface(QmgSurface& surface, double tolerance, QmFace** face, uint8_t withVertices) {
  return QmToolGuarded(kUnit, [&] { return stCreateFaceFromSurface(surface, tolerance, face, withVertices); });
}

uint32_t CreateBrepDataFromSurface(QmgSurface& surface, double tolerance, QmBrepData** out, uint8_t withVertices) {
  return QmToolGuarded(kUnit, [&] { return stCreateBrepDataFromSurface(surface, tolerance, out, withVertices); });
}

}  // namespace QmBrepDataTools
