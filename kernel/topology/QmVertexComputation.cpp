// The vertex pass and the vertex tolerance repair.
//
// The pass gives every edge end without vertex a vertex: at each corner
// where co-edges meet, the end points of their 3D and UV curves are
// collected into one QmMultipleVertex shared by all edges that end there,
// so that the corner's point is the centre of the collected points and its
// tolerance covers their spread. Vertices that existed before the pass are
// never changed.
#include <cfloat>

#include "qmkgeom/QmgSurface.h"
#include "topology/QmTopoCheckSupport.h"

using namespace qm::topocheck;

namespace {

const char16_t kCoEdgeSource[] = u"topology/coedge";
constexpr uint32_t kRepaired = 7;

// The two steps of the walk around a corner: from a co-edge to the loop
// neighbour at its edge's start, or at its edge's end. Stored in the
// visited map as 1 and 2 (a map value is never null).
enum class Step : uintptr_t { kStart = 1, kEnd = 2 };

// The vertex at the corner of the edge's start (or end) of the co-edge,
// found by turning around the corner through loops and rings.
QmVertex* FindVertexAroundCorner(const QmCoEdge& from, Step firstStep) {
  const QmEdge* edge = from.GetEdge();
  if (edge != nullptr) {
    QmVertex* own = firstStep == Step::kStart ? edge->GetStartVertex() : edge->GetEndVertex();
    if (own != nullptr) return own;
  }
  QmMapPtrToPtr visited(10);
  QmMapPtrToPtr ringMembers(10);
  const QmCoEdge* ringMember = &from;
  do {
    const QmCoEdge* current = ringMember;
    Step step = firstStep;
    for (;;) {
      const QmCoEdge* next = step == Step::kStart ? current->GetCoEdgeAtEdgeStart() : current->GetCoEdgeAtEdgeEnd();
      if (next == nullptr) break;
      if (current->GetOrientation() == 2 || next->GetOrientation() == 2) {
        Traced(kMinusOne, kCoEdgeSource, __LINE__);
        return nullptr;
      }
      const bool same = next->GetOrientation() == current->GetOrientation();
      if (const QmEdge* nextEdge = next->GetEdge(); nextEdge != nullptr) {
        QmVertex* corner = nullptr;
        if (step == Step::kStart)
          corner = same ? nextEdge->GetEndVertex() : nextEdge->GetStartVertex();
        else
          corner = same ? nextEdge->GetStartVertex() : nextEdge->GetEndVertex();
        if (corner != nullptr) return corner;
      }
      const QmCoEdge* across = next->GetNextNeighbour();
      if (across == nullptr) break;
      // Is the corner at the start of the edge shared by next and across?
      const bool atStart = step == Step::kStart ? !same : same;
      const Step acrossStep = atStart ? Step::kStart : Step::kEnd;
      void* value = nullptr;
      if (visited.Lookup(const_cast<QmCoEdge*>(across), value)) {
        if (static_cast<Step>(reinterpret_cast<uintptr_t>(value)) == acrossStep) break;  // the corner is turned
        Traced(kMinusOne, kCoEdgeSource, __LINE__);
        return nullptr;
      }
      visited.SetAt(const_cast<QmCoEdge*>(across), reinterpret_cast<void*>(static_cast<uintptr_t>(acrossStep)));
      current = across;
      step = acrossStep;
    }
    ringMember = ringMember->GetNextNeighbour();
    // A broken ring that cycles without coming back ends the search too.
    void* value = nullptr;
    if (ringMember != nullptr && ringMembers.Lookup(const_cast<QmCoEdge*>(ringMember), value)) break;
    if (ringMember != nullptr) ringMembers.SetAt(const_cast<QmCoEdge*>(ringMember), const_cast<QmCoEdge*>(ringMember));
  } while (ringMember != nullptr && ringMember != &from);
  return nullptr;
}

bool IsKnown(const QmMapPtrToPtr& existing, const QmVertex* vertex) {
  void* value = nullptr;
  return vertex != nullptr && existing.Lookup(const_cast<QmVertex*>(vertex), value);
}

// Finds or creates the vertex of the edge's start (end) and adds the point
// to it when it is a multiple vertex. A vertex listed in existing (one
// that was there before the vertex pass) is taken as it is.
void AddPointAtEdgeEnd(QmCoEdge& coEdge, const QmgVector3d& point, Step end,
                       const QmMapPtrToPtr* existing = nullptr) {
  QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return;
  QmVertex* found = FindVertexAroundCorner(coEdge, end);
  QmVertex* current = end == Step::kStart ? edge->GetStartVertex() : edge->GetEndVertex();
  if (current == nullptr) {
    QmVertex* vertex = found != nullptr ? found : new QmMultipleVertex();
    if (end == Step::kStart)
      edge->SetStartVertex(vertex);
    else
      edge->SetEndVertex(vertex);
    current = vertex;
  }
  if (existing != nullptr && IsKnown(*existing, current)) return;
  if (current->IsKindOf(kMultipleVertexType)) current->GetPoints().Append(point);
}

}  // namespace

// ---- co-edge ------------------------------------------------------------------------

QmVertex* QmCoEdge::FindStartVertexAroundCorner() const { return FindVertexAroundCorner(*this, Step::kStart); }

QmVertex* QmCoEdge::FindEndVertexAroundCorner() const { return FindVertexAroundCorner(*this, Step::kEnd); }

uint32_t QmCoEdge::AddPointToStartVertex(const QmgVector3d& point) {
  AddPointAtEdgeEnd(*this, point, Step::kStart);
  return 0;
}

uint32_t QmCoEdge::AddPointToEndVertex(const QmgVector3d& point) {
  AddPointAtEdgeEnd(*this, point, Step::kEnd);
  return 0;
}

uint32_t QmCoEdge::FixVertexTolerances(double minimumTolerance) {
  QmEdge* edge = GetEdge();
  if (edge == nullptr) return 0;
  QmVertex* start = edge->GetStartVertex();
  QmVertex* end = edge->GetEndVertex();
  const double startTolerance = start != nullptr ? Effective(start->GetTolerance(), minimumTolerance) : DBL_MAX;
  const double endTolerance = end != nullptr ? Effective(end->GetTolerance(), minimumTolerance) : DBL_MAX;
  uint32_t result = 0;

  // A vertex too far from the curve end: a unique vertex is widened, a
  // multiple vertex takes the end point.
  auto repair = [&](QmVertex* vertex, const QmgVector3d& point, double tolerance) {
    const double gap = Distance(PointOf(*vertex), point);
    if (!(gap >= tolerance)) return;
    if (vertex->IsKindOf(kMultipleVertexType))
      vertex->GetPoints().Append(point);
    else
      vertex->GetStoredTolerance() = gap * 1.1;
    result = kRepaired;
  };

  if (const QmgCurve* curve = edge->GetCurve(); curve != nullptr) {
    const QmgInterval interval = edge->GetInterval();
    QmgVector3d point;
    if (start != nullptr && curve->EvaluatePoint(interval.m_dMin, &point, startTolerance / 10.0) == 0)
      repair(start, point, startTolerance);
    if (end != nullptr && curve->EvaluatePoint(interval.m_dMax, &point, endTolerance / 10.0) == 0)
      repair(end, point, endTolerance);
  }

  const QmgCurve* uvCurve = GetUVCurve();
  const QmgSurface* surface = GetLoop() != nullptr ? GetLoop()->GetSurface() : nullptr;
  if (uvCurve != nullptr && surface != nullptr) {
    const QmgInterval uvInterval = uvCurve->GetInterval();
    const bool along = GetUVOrientation() == GetOrientation();
    auto atEnd = [&](double parameter, QmVertex* vertex, double tolerance) {
      if (vertex == nullptr) return;
      QmgVector3d uv;
      if (uvCurve->EvaluatePoint(parameter, &uv, kQmgCurveEvaluationTolerance) != 0) return;
      const double mapTolerance = tolerance / 10.0;
      QmgVector3d point;
      if (surface->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &mapTolerance, &point) != 0) return;
      repair(vertex, point, tolerance);
    };
    atEnd(along ? uvInterval.m_dMin : uvInterval.m_dMax, start, startTolerance);
    atEnd(along ? uvInterval.m_dMax : uvInterval.m_dMin, end, endTolerance);
  }
  return result;
}

// ---- shell and connex ---------------------------------------------------------------

void QmShell::IndexExistingVertices(QmMapPtrToPtr& map) const {
  uintptr_t number = 0;
  for (uint32_t i = 0; i < GetNumberOfFaces(); ++i) {
    const QmFace* face = GetFace(i);
    if (face == nullptr) continue;
    ForEachCoEdgeOfFace(*face, [&](QmCoEdge& coEdge) {
      const QmEdge* edge = coEdge.GetEdge();
      if (edge == nullptr) return;
      for (QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
        void* value = nullptr;
        if (vertex == nullptr || map.Lookup(vertex, value)) continue;
        map.SetAt(vertex, reinterpret_cast<void*>(number++));
      }
    });
  }
}

uint32_t QmShell::ComputeVertices(QmTopoContext*) {
  // Sized for the shell: its vertices are at most twice its co-edges.
  QmMapPtrToPtr existing(10);
  existing.InitHashTable(QmMapPtrToPtr::HashSizeFor(2 * CountCoEdgeUses(*this)), false);
  IndexExistingVertices(existing);
  uint32_t status = 0;
  for (uint32_t i = 0; i < GetNumberOfFaces(); ++i) {
    const QmFace* face = Required(GetFace(i));
    const QmgSurface* surface = face->GetSurface();
    ForEachCoEdgeOfFace(*face, [&](QmCoEdge& coEdge) {
      QmEdge* edge = coEdge.GetEdge();
      if (edge == nullptr) return;
      const bool startKnown = IsKnown(existing, edge->GetStartVertex());
      const bool endKnown = IsKnown(existing, edge->GetEndVertex());
      if (startKnown && endKnown) return;

      if (edge->GetCurve() != nullptr) {
        QmgVector3d first;
        QmgVector3d last;
        if (coEdge.GetEdgeCurveEnds(first, last) == 0) {
          if (!startKnown) AddPointAtEdgeEnd(coEdge, first, Step::kStart, &existing);
          if (!endKnown) AddPointAtEdgeEnd(coEdge, last, Step::kEnd, &existing);
        }
      }

      const QmgCurve* uvCurve = coEdge.GetUVCurve();
      if (uvCurve == nullptr) return;
      if (coEdge.GetUVOrientation() == 2) {
        if (status != kMinusOne) status = 2;
        return;
      }
      // The UV ends in edge order, mapped onto the face's surface.
      const QmgInterval interval = uvCurve->GetInterval();
      const bool along = coEdge.GetUVOrientation() == coEdge.GetOrientation();
      auto map = [&](double parameter, QmgVector3d& point) {
        QmgVector3d uv;
        if (surface == nullptr || uvCurve->EvaluatePoint(parameter, &uv, kQmgCurveEvaluationTolerance) != 0)
          return false;
        return surface->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &point) == 0;
      };
      QmgVector3d point;
      if (!startKnown) {
        if (map(along ? interval.m_dMin : interval.m_dMax, point))
          AddPointAtEdgeEnd(coEdge, point, Step::kStart, &existing);
        else
          status = kMinusOne;
      }
      if (!endKnown) {
        if (map(along ? interval.m_dMax : interval.m_dMin, point))
          AddPointAtEdgeEnd(coEdge, point, Step::kEnd, &existing);
        else
          status = kMinusOne;
      }
    });
  }
  return status;
}

uint32_t QmConnex::ComputeVertices(QmTopoContext* context) {
  uint32_t result = 0;
  for (uint32_t i = 0; i < m_aShells.m_uiCount; ++i) {
    const uint32_t status = Required(m_aShells.m_pData[i].Get())->ComputeVertices(context);
    if (result == kMinusOne) continue;
    if (status != 0) result = status;
  }
  return result;
}
