// The whole-body checks of a B-rep body and the repairs of its local
// tolerances: the consistency walk with its problem report, the manifold
// test of co-edge use and vertex sharing, the range test of local
// tolerances and the two tolerance repairs.
#include "topology/QmBrepChecks.h"

#include <cfloat>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomStatus.h"
#include "topology/QmTopoCheckSupport.h"

using namespace qm::topocheck;

namespace {

const char16_t kSource[] = u"topology/brepdata";
constexpr uint32_t kOutOfTolerance = 6;
constexpr uint32_t kRepaired = 7;

}  // namespace

uint32_t QmBrepData::CheckConsistency(uint8_t flags, QmConsistencyReport* report) {
  QmBodyReadingAccess access(*this);
  QmTopoContext* context = GetTopoContext();
  if ((flags & kQmCheckRepair) != 0 && context != nullptr) context->SetModified(true);

  // The walk keeps its path record at position 0 of a report of its own,
  // so that what the caller's report already holds is left alone.
  QmConsistencyReport local;
  QmConsistencyReport* walkReport = report != nullptr ? &local : nullptr;
  if (walkReport != nullptr) walkReport->Append(QmConsistencyRecord{});

  uint32_t result = 0;
  for (uint32_t i = 0; i < m_aConnexes.m_uiCount; ++i) {
    if (walkReport != nullptr) (*walkReport)[0].m_uiConnex = i;
    QmConnex* connex = Required(m_aConnexes.m_pData[i].Get());
    const uint32_t status = connex->CheckConsistency(context, flags, walkReport);
    if (status != 0) {
      result = QmKGeomCombineStatus(result, status);
      if ((flags & kQmCheckStopEarly) != 0 && result != kOutOfTolerance) break;
    }
  }

  if (walkReport != nullptr)
    for (uint32_t i = 1; i < walkReport->GetCount(); ++i) report->Append((*walkReport)[i]);

  if (result != 0 && AreDebugStatisticsEnabled())
    RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, "QMKERNEL_CHECKCONSISTENCY", "Failure",
                         nullptr);
  return result;
}

bool QmBrepData::GetCoEdgePairs(QmArrayBase<QmCountedPtrEntry<QmTopoItem>>* out) {
  QmBodyReadingAccess access(*this);
  QmCountedPtrArray<QmCoEdge> coEdges;
  CollectCoEdges(*this, coEdges);

  // Use count per co-edge of the body, kept as a number in the map.
  QmMapPtrToPtr uses(10);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) uses.SetAt(coEdges.GetAt(i), nullptr);
  QmMapPtrToPtr reported(10);
  bool manifold = true;
  // True when the walk may stop (no output wanted).
  auto problem = [&](QmTopoItem* item) {
    manifold = false;
    if (out == nullptr) return true;
    void* value = nullptr;
    if (!reported.Lookup(item, value)) {
      reported.SetAt(item, item);
      AppendCountedPtrPair(*out, item);
    }
    return false;
  };
  auto bump = [&](QmCoEdge* coEdge) {
    void*& slot = uses[coEdge];
    const auto count = reinterpret_cast<uintptr_t>(slot);
    slot = reinterpret_cast<void*>(count + 1);
    return count;
  };

  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* coEdge = coEdges.GetAt(i);
    if (bump(coEdge) >= 2 && problem(coEdge)) return false;
    QmCountedPtrArray<QmCoEdge> neighbours;
    coEdge->GetNeighbours(neighbours);
    for (uint32_t k = 0; k < neighbours.GetCount(); ++k) {
      QmCoEdge* neighbour = neighbours.GetAt(k);
      void* value = nullptr;
      if (neighbour == nullptr || !uses.Lookup(neighbour, value)) continue;
      if (bump(neighbour) >= 2 && problem(neighbour)) return false;
    }
  }

  // A vertex belongs to one connex only.
  QmMapPtrToPtr seen(10);
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = Required(m_aConnexes.m_pData[c].Get());
    QmCountedPtrArray<QmVertex> vertices;
    connex->GetVertices(vertices);
    for (uint32_t k = 0; k < vertices.GetCount(); ++k) {
      void* value = nullptr;
      if (seen.Lookup(vertices.GetAt(k), value) && problem(vertices.GetAt(k))) return false;
    }
    for (uint32_t k = 0; k < vertices.GetCount(); ++k) seen.SetAt(vertices.GetAt(k), vertices.GetAt(k));
  }
  return manifold;
}

uint32_t QmBrepData::CheckToleranceRange(uint8_t fix) {
  QmBodyReadingAccess access(*this);
  if (fix != 0) OpenEditingAccess();
  const double tolerance = GetTolerance();
  double minimum = DBL_MAX;
  double maximum = -DBL_MAX;
  auto take = [&](double value) {
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
  };

  QmCountedPtrArray<QmEdge> edges;
  CollectEdges(*this, edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const QmEdge* edge = edges.GetAt(i);
    const double own = edge->GetTolerance();
    if (own != 0.0 && own != tolerance) take(own);
    for (const QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      if (vertex == nullptr) continue;
      const double vertexTolerance = vertex->GetTolerance();
      if (vertexTolerance > tolerance) take(vertexTolerance);
    }
  }
  ForEachFace(*this, [&](QmFace& face, QmShell&, uint32_t) {
    const double own = face.GetTolerance();
    if (own != 0.0 && own != tolerance) take(own);
  });

  const bool inRange = minimum > 0.99 * tolerance && maximum < 100.0 * tolerance;
  if (fix != 0) return ResetLocalTolerances();
  return inRange ? 0 : kOutOfTolerance;
}

uint32_t QmBrepData::ResetLocalTolerances() {
  OpenEditingAccess();
  const double tolerance = GetTolerance();
  bool reset = false;
  auto needless = [&](double own) { return own != 0.0 && !(own > tolerance); };

  QmCountedPtrArray<QmEdge> edges;
  CollectEdges(*this, edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmEdge* edge = edges.GetAt(i);
    if (needless(edge->GetTolerance())) {
      edge->SetTolerance(0.0);
      reset = true;
    }
    for (QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      if (vertex == nullptr || vertex->GetType() != kUniqueVertexType) continue;
      if (needless(vertex->GetTolerance())) {
        vertex->GetStoredTolerance() = 0.0;
        reset = true;
      }
    }
  }
  ForEachFace(*this, [&](QmFace& face, QmShell&, uint32_t) {
    if (needless(face.GetTolerance())) {
      face.SetTolerance(0.0);
      reset = true;
    }
  });
  return reset ? kRepaired : 0;
}

uint32_t QmBrepData::FixVertexTolerances() {
  OpenEditingAccess();
  const double tolerance = GetTolerance();
  QmCountedPtrArray<QmCoEdge> coEdges;
  CollectCoEdges(*this, coEdges);
  uint32_t result = 0;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (coEdges.GetAt(i)->FixVertexTolerances(tolerance) == kRepaired) result = kRepaired;
  return result;
}

uint32_t QmCheckBrepDataConsistency(QmBrepData& body, uint32_t options, void* report) {
  return body.CheckConsistency(static_cast<uint8_t>(options), static_cast<QmConsistencyReport*>(report));
}
