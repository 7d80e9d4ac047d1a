// The consistency checks below the body: connex, shell (with its
// connectivity test), loop and co-edge, and the vertex merge that follows
// the flip of a co-edge. The face level between shell and loop belongs to
// the face (QmFace::CheckConsistency).
//
// Each level returns a status and, given a report, appends a record for
// every problem it finds (QmConsistencyReport.h); the codes and their texts
// are in QmConsistencyCodes.def. Statuses of several
// children are merged with QmKGeomCombineStatus; 6 (a curve end outside
// its vertex's tolerance) is the one combined status that never stops a
// walk in the stop-early mode.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qmkgeom/QmKGeomStatus.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmConsistencyCodes.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmShellSplit.h"
#include "topology/QmTopoCheckSupport.h"

using namespace qm::topocheck;

namespace {

const char16_t kCoEdgeSource[] = u"topology/coedge";
const char16_t kShellSource[] = u"topology/shell";
const char16_t kLoopSource[] = u"topology/loop";

constexpr uint32_t kFaceTypeId = 1000009;
constexpr uint32_t kOutOfTolerance = kQmConsistencyOutOfTolerance;
constexpr uint32_t kNotConnected = kQmConsistencyNotConnected;
// The most entries of one block of the shell's co-edge map: a larger shell
// takes several.
constexpr uint64_t kMapBlockMost = 4096;

QmConsistencyRecord* PathOf(QmConsistencyReport* report) {
  return report != nullptr ? &QmConsistencyPathRecord(*report) : nullptr;
}

void SetShellIndex(QmConsistencyReport* report, int32_t index) {
  if (QmConsistencyRecord* path = PathOf(report)) path->m_uiShell = static_cast<uint32_t>(index);
}
void SetFaceIndex(QmConsistencyReport* report, int32_t index) {
  if (QmConsistencyRecord* path = PathOf(report)) path->m_uiFace = static_cast<uint32_t>(index);
}
void SetCoEdgeIndex(QmConsistencyReport* report, int32_t index) {
  if (QmConsistencyRecord* path = PathOf(report)) path->m_uiCoEdge = static_cast<uint32_t>(index);
}

uint32_t Record(QmConsistencyReport* report, uint32_t code) { return QmRecordConsistencyProblem(report, code); }

// The surface point at uv. A uv a hair beyond a bounded range of the
// surface (exchanged data often ends its parameter curves some 1e-9 of the
// range past the knots, where the surface refuses to evaluate) is taken at
// the range's end, within a millionth of the range; the distance from the
// vertex then decides whether the curve fits.
uint32_t EvaluateNearRange(const QmgSurface& surface, QmgVector2d uv, const double* tolerance, QmgVector3d* point) {
  const uint32_t status = surface.Evaluate(uv, tolerance, point);
  if (status == 0) return 0;
  const QmgDomain natural = surface.GetNaturalDomain();
  double* at[2] = {&uv.m_dX, &uv.m_dY};
  const double low[2] = {natural.m_min.m_dX, natural.m_min.m_dY};
  const double high[2] = {natural.m_max.m_dX, natural.m_max.m_dY};
  bool moved = false;
  for (int d = 0; d < 2; ++d) {
    if (surface.IsPeriodicInDirection(d == 0)) continue;
    const double slack = 1e-6 * (high[d] - low[d]);
    if (!(slack > 0.0) || !std::isfinite(slack)) continue;
    if (*at[d] < low[d] && *at[d] >= low[d] - slack) {
      *at[d] = low[d];
      moved = true;
    } else if (*at[d] > high[d] && *at[d] <= high[d] + slack) {
      *at[d] = high[d];
      moved = true;
    }
  }
  return moved ? surface.Evaluate(uv, tolerance, point) : status;
}

// The ring neighbours of the co-edge that lie in faces of the shell, as
// QmCoEdge::GetNeighboursInShell finds them (the same walk round the ring,
// ended where a chain comes back to a member, and the same map or father
// search): how many (none past the first with stopAtFirst), and the first.
// A body is checked at every mesh: the walk keeps the few members of a
// ring here instead of the arrays that search fills, and leaves a longer
// ring, or a shell without its map, to it.
constexpr uint32_t kRingMembersKept = 16;

uint32_t NeighboursInShell(const QmCoEdge& coEdge, QmShell& shell, const QmMapPtrToPtr* map, bool stopAtFirst,
                           QmCoEdge*& first) {
  first = nullptr;
  const QmCoEdge* members[kRingMembersKept];
  uint32_t kept = 0, found = 0;
  bool searched = map == nullptr;
  for (QmCoEdge* p = coEdge.GetNextNeighbour(); !searched && p != nullptr && p != &coEdge; p = p->GetNextNeighbour()) {
    if (std::find(members, members + kept, p) != members + kept) break;
    if (kept == kRingMembersKept) {
      searched = true;
      break;
    }
    members[kept++] = p;
    void* value = nullptr;
    if (!map->Lookup(p, value)) continue;
    if (reinterpret_cast<uintptr_t>(value) >= shell.GetNumberOfFaces()) ThrowStrongAssertFailed();
    if (found++ == 0) first = p;
    if (stopAtFirst) break;
  }
  if (!searched) return found;
  QmCountedPtrArray<QmCoEdge> inShell;
  coEdge.GetNeighboursInShell(shell, map, stopAtFirst, inShell, nullptr);
  first = inShell.GetCount() != 0 ? inShell.GetAt(0) : nullptr;
  return inShell.GetCount();
}

// The start and the end vertex of the co-edge in its own direction.
QmVertex* CoEdgeStartVertex(const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return nullptr;
  return coEdge.GetOrientation() == 1 ? edge->GetStartVertex() : edge->GetEndVertex();
}
QmVertex* CoEdgeEndVertex(const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return nullptr;
  return coEdge.GetOrientation() == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
}

// The orientation byte of the face that holds the co-edge, through the map
// or the shell's father search.
// The orientation the face at the index gives its loops in the shell: its
// orientation in the shell, turned when the face lies against its surface
// (surface sense 0), since the loops run in the surface's parameter space
// and the face's side is the surface's normal turned by both. The meshing
// turns such a face the same way. An unknown orientation (2) stays unknown.
uint8_t EffectiveFaceOrientation(QmShell& shell, uint32_t index) {
  const uint8_t orientation = shell.GetFaceOrientation(index);
  const QmFace* face = shell.GetFace(index);
  if (orientation > 1 || face == nullptr || face->GetSurfaceSense() != 0) return orientation;
  return static_cast<uint8_t>(1 - orientation);
}

uint32_t FaceOrientationOf(QmShell& shell, const QmMapPtrToPtr* map, const QmCoEdge& coEdge, uint8_t& out) {
  void* value = nullptr;
  if (map != nullptr && map->Lookup(const_cast<QmCoEdge*>(&coEdge), value)) {
    const auto index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
    if (index >= shell.GetNumberOfFaces()) ThrowStrongAssertFailed();
    out = EffectiveFaceOrientation(shell, index);
    return 0;
  }
  QmTopoItem* face = nullptr;
  QmTArray<uint32_t> path;
  const uint32_t status = shell.FindFather(kFaceTypeId, const_cast<QmCoEdge*>(&coEdge), face, &path);
  if (status != 0) return Traced(status, kCoEdgeSource, __LINE__);
  if (face == nullptr || path.GetCount() == 0) return Traced(20, kCoEdgeSource, __LINE__);
  out = EffectiveFaceOrientation(shell, path[0]);
  return 0;
}

}  // namespace

// ---- connex -------------------------------------------------------------------------

uint32_t QmConnex::CheckConsistency(QmTopoContext* context, uint8_t flags, QmConsistencyReport* report) {
  uint32_t result = 0;
  // A shell checked again after a split holds one connected part; it is
  // not split a second time, so the walk always ends. The flags are kept
  // only once a shell is split (a check without repair splits none).
  QmTArray<uint8_t> splitDone;
  for (uint32_t i = 0; i < m_aShells.m_uiCount; ++i) {
    SetShellIndex(report, static_cast<int32_t>(i));
    QmShell* shell = Required(m_aShells.m_pData[i].Get());
    uint32_t status = shell->CheckConsistency(context, flags, report);
    const bool splitBefore = i < splitDone.GetCount() && splitDone[i] != 0;
    if (status == kNotConnected && (flags & kQmCheckRepair) != 0 && !splitBefore) {
      while (splitDone.GetCount() <= i) splitDone.Append(0);
      splitDone[i] = 1;
      QmCountedPtrArray<QmShell> parts;
      const uint32_t split = SplitShellIntoConnectedShells(*shell, 0, parts);
      // The split's status takes the place of what was gathered so far.
      result = split;
      if (parts.GetCount() != 0) {
        for (uint32_t k = 0; k < parts.GetCount(); ++k) AddShell(QmCstPtr<QmShell>(parts.GetAt(k)));
        --i;  // shell i again; the appended parts follow in their turn
        continue;
      }
    }
    if (status != 0) {
      result = QmKGeomCombineStatus(result, status);
      if ((flags & kQmCheckStopEarly) != 0 && result != kOutOfTolerance) break;
    }
  }
  SetShellIndex(report, -1);
  return result;
}

// ---- shell --------------------------------------------------------------------------

uint32_t QmShell::CheckConnected(const QmMapPtrToPtr& coEdgeFaceIndexMap, QmTArray<uint8_t>* reachedFlags) {
  const uint32_t count = GetNumberOfFaces();
  if (count < 2) return 0;
  QmTArray<uint8_t> local;
  QmTArray<uint8_t>& reached = reachedFlags != nullptr ? *reachedFlags : local;
  // Both arrays are made at their full size at once (each face enters the
  // work list once): a body is checked at every mesh.
  reached.SetCapacity(0);
  reached.SetCapacity(count);
  for (uint32_t i = 0; i < count; ++i) reached.Append(0);
  reached[0] = 1;
  QmTArray<uint32_t> work;
  work.SetCapacity(count);
  work.Append(0);
  while (work.GetCount() != 0) {
    const uint32_t index = work[work.GetCount() - 1];
    --work.m_uiCount;
    const QmFace* face = GetFace(index);
    if (face == nullptr) continue;
    ForEachCoEdgeOfFace(*face, [&](QmCoEdge& coEdge) {
      QmCoEdge* neighbour = nullptr;
      if (NeighboursInShell(coEdge, *this, &coEdgeFaceIndexMap, true, neighbour) == 0) return;
      void* value = nullptr;
      if (!coEdgeFaceIndexMap.Lookup(neighbour, value)) return;
      const auto other = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
      if (other < count && reached[other] == 0) {
        reached[other] = 1;
        work.Append(other);
      }
    });
  }
  for (uint32_t i = 0; i < count; ++i)
    if (reached[i] == 0 && GetFace(i) != nullptr) return kNotConnected;
  return 0;
}

uint32_t QmShell::CheckConsistency(QmTopoContext* context, uint8_t flags, QmConsistencyReport* report) {
  // The map is sized for the shell's co-edges, its table and its entries
  // in one block each: a body is checked at every mesh, and a table of the
  // default size costs more than a small shell.
  const uint64_t uses = CountCoEdgeUses(*this);
  QmMapPtrToPtr map(static_cast<int>(std::clamp<uint64_t>(uses, QmMapPtrToPtr::kDefaultBlockSize, kMapBlockMost)));
  map.InitHashTable(QmMapPtrToPtr::HashSizeFor(uses), false);
  BuildCoEdgeFaceIndexMap(map);
  if (IsClosed())
    flags |= kQmCheckNeighbourRequired;
  else
    flags &= static_cast<uint8_t>(~kQmCheckNeighbourRequired);
  flags |= kQmCheckNeighbours;

  if ((flags & kQmCheckSkipConnectivity) == 0) {
    const uint32_t connected = CheckConnected(map, nullptr);
    if (connected != 0) return Record(report, connected);
  }

  uint32_t result = 0;
  for (uint32_t i = 0; i < GetNumberOfFaces(); ++i) {
    SetFaceIndex(report, static_cast<int32_t>(i));
    QmFace* face = Required(GetFace(i));
    uint32_t status = face->CheckConsistency(context, this, &map, flags, report);
    const uint8_t orientation = i < m_aFaceOrientations.GetCount() ? m_aFaceOrientations[i] : 2;
    if (orientation > 2) {
      status = Record(report, kMinusOne);
    } else if (orientation == 2 && (status == 0 || status == kOutOfTolerance)) {
      status = Record(report, kQmConsistencyFaceOrientation);
    }
    if (status != 0) result = QmKGeomCombineStatus(result, status);
  }
  // The face index stays at the last face: a record of the next shell's
  // connectivity test still carries it.
  return result;
}

// ---- loop ---------------------------------------------------------------------------

uint32_t QmLoop::CheckConsistency(QmTopoContext* context, QmShell* shell, QmMapPtrToPtr* coEdgeFaceIndexMap,
                                  uint8_t flags, QmConsistencyReport* report) {
  uint32_t result = 0;
  const uint32_t count = GetCoEdgeCount();
  for (uint32_t i = 0; i < count; ++i) {
    SetCoEdgeIndex(report, static_cast<int32_t>(i));
    QmCoEdge* coEdge = Required(GetCoEdge(i));
    uint32_t status = coEdge->CheckConsistency(context, shell, coEdgeFaceIndexMap, flags, report);
    if (status == 0 && coEdge->GetLoop() != this) status = kMinusOne;
    if (status != 0) {
      result = QmKGeomCombineStatus(result, status);
      if ((flags & kQmCheckStopEarly) != 0 && result != kOutOfTolerance) break;
    }
  }
  SetCoEdgeIndex(report, -1);
  if (result != 0 && result != kOutOfTolerance) return result;

  if (count == 0) {
    if (GetOrientation() == 2) return QmKGeomCombineStatus(result, Record(report, kQmConsistencyLoopOrientation));
    return result;
  }

  // The chain: each co-edge starts where the one before it ends.
  if (count > 1) {
    const QmCoEdge* first = Required(GetCoEdge(0));
    QmVertex* chainStart = CoEdgeStartVertex(*first);
    QmVertex* previousEnd = CoEdgeEndVertex(*first);
    for (uint32_t i = 1; i < count; ++i) {
      SetCoEdgeIndex(report, static_cast<int32_t>(i));
      const QmCoEdge* coEdge = Required(GetCoEdge(i));
      QmVertex* start = CoEdgeStartVertex(*coEdge);
      if (previousEnd != nullptr && start != nullptr && previousEnd != start) {
        result = Record(report, kQmConsistencyOrientation);
        break;
      }
      previousEnd = CoEdgeEndVertex(*coEdge);
      if (i == count - 1 && previousEnd != nullptr && chainStart != nullptr && previousEnd != chainStart) {
        result = Record(report, kQmConsistencyOrientation);
      }
    }
    SetCoEdgeIndex(report, -1);
  }
  if (GetOrientation() == 2) return QmKGeomCombineStatus(result, Record(report, kQmConsistencyLoopOrientation));
  return result;
}

// ---- co-edge ------------------------------------------------------------------------

uint32_t QmCoEdge::CheckConsistency(QmTopoContext* context, QmShell* shell, QmMapPtrToPtr* coEdgeFaceIndexMap,
                                    uint8_t flags, QmConsistencyReport* report) {
  QmLoop* loop = GetLoop();
  if (loop == nullptr) return kMinusOne;

  // The neighbour across the edge within the shell.
  QmCstPtr<QmCoEdge> neighbour;
  if (shell != nullptr) {
    QmCoEdge* first = nullptr;
    const uint32_t inShell = NeighboursInShell(*this, *shell, coEdgeFaceIndexMap, false, first);
    if (inShell > 1)
      flags &= static_cast<uint8_t>(~kQmCheckNeighbours);
    else if (inShell == 1)
      neighbour = first;
  }
  QmCoEdge* other = neighbour.Get();

  QmEdge* edge = GetEdge();
  if (edge == nullptr) {
    Record(report, kMinusOne);
    return Traced(200, kCoEdgeSource, __LINE__);
  }

  // A point co-edge: no geometry, one vertex at both ends, alone in its loop.
  if (GetUVCurve() == nullptr && edge->GetCurve() == nullptr) {
    if (edge->GetStartVertex() != edge->GetEndVertex()) return Record(report, kMinusOne);
    if (loop->GetCoEdgeCount() > 1) return Record(report, kQmConsistencyPointCoEdgeNotAlone);
  }

  bool inconsistent = false;
  if ((flags & kQmCheckNeighbours) != 0 && ((flags & kQmCheckNeighbourRequired) != 0 || other != nullptr)) {
    if (other == nullptr) {
      if (!loop->IsVertexLoop()) return Record(report, kQmConsistencyNoNeighbour);
    } else if (shell != nullptr) {
      const QmLoop* otherLoop = other->GetLoop();
      if (otherLoop == nullptr) {
        Record(report, kMinusOne);
        return Traced(200, kCoEdgeSource, __LINE__);
      }
      uint8_t faceOrientation = 2;
      uint8_t otherFaceOrientation = 2;
      uint32_t status = FaceOrientationOf(*shell, coEdgeFaceIndexMap, *this, faceOrientation);
      if (status != 0) return status;
      status = FaceOrientationOf(*shell, coEdgeFaceIndexMap, *other, otherFaceOrientation);
      if (status != 0) return status;
      const bool sameFaces = faceOrientation == otherFaceOrientation;
      const bool sameLoops = loop->GetOrientation() == otherLoop->GetOrientation();
      const bool sameCoEdges = GetOrientation() == other->GetOrientation();
      // Two consistent uses of an edge run in opposite effective directions.
      inconsistent = (sameFaces != sameLoops && !sameCoEdges) || (sameFaces == sameLoops && sameCoEdges);
    }
  }

  if ((flags & kQmCheckOrientationOnly) != 0 && inconsistent) return Record(report, kQmConsistencyOrientation);
  if (GetUVCurve() != nullptr && GetUVOrientation() == 2) return Record(report, kQmConsistencyOrientation);
  if (GetOrientation() == 2) return Record(report, kQmConsistencyOrientation);

  QmVertex* start = edge->GetStartVertex();
  QmVertex* end = edge->GetEndVertex();
  if ((start == nullptr || end == nullptr) && (flags & kQmCheckAcceptMissingVertices) == 0)
    return Record(report, kQmConsistencyMissingVertex);
  if ((flags & kQmCheckOrientationOnly) != 0) return 0;

  const double contextTolerance = ContextTolerance(context);
  const double startTolerance = start != nullptr ? Effective(start->GetTolerance(), contextTolerance) : DBL_MAX;
  const double endTolerance = end != nullptr ? Effective(end->GetTolerance(), contextTolerance) : DBL_MAX;

  if (inconsistent) {
    if ((flags & kQmCheckRepair) == 0 || start == nullptr || end == nullptr) return Record(report, kQmConsistencyOrientation);
    const double gap = Distance(PointOf(*start), PointOf(*end));
    if (!(gap < startTolerance) && !(gap < endTolerance)) return Record(report, kQmConsistencyOrientation);
    // Both ends lie at one place: the co-edge may run the other way.
    SetOrientation(GetOrientation() == 1 ? 0 : 1);
    if (start != end && shell != nullptr && MergeEndVertexIntoStart(context, *shell) != 0) return kQmConsistencyOrientation;
  }

  // The geometry against the vertices.
  const double edgeTolerance = Effective(edge->GetTolerance(), contextTolerance);
  bool curveFits = true;
  if (const QmgCurve* curve = edge->GetCurve(); curve != nullptr && start != nullptr && end != nullptr) {
    const QmgInterval interval = edge->GetInterval();
    QmgVector3d point;
    curve->EvaluatePoint(interval.m_dMin, &point, kQmgCurveEvaluationTolerance);
    curveFits = Distance(point, PointOf(*start)) < startTolerance;
    if (curveFits) {
      curve->EvaluatePoint(interval.m_dMax, &point, kQmgCurveEvaluationTolerance);
      curveFits = Distance(point, PointOf(*end)) < endTolerance;
    }
  } else if (curve != nullptr && end != nullptr) {
    // No start vertex: only the end can be compared.
    QmgVector3d point;
    curve->EvaluatePoint(edge->GetInterval().m_dMax, &point, kQmgCurveEvaluationTolerance);
    curveFits = Distance(point, PointOf(*end)) < endTolerance;
  }

  bool uvFits = true;
  const QmgCurve* uvCurve = GetUVCurve();
  const QmgSurface* surface = loop->GetSurface();
  if (uvCurve != nullptr && surface != nullptr) {
    const QmgInterval uvInterval = uvCurve->GetInterval();
    const bool along = GetUVOrientation() == GetOrientation();
    const double mapTolerance = edgeTolerance / 10.0;
    auto fits = [&](double parameter, const QmVertex* vertex, double tolerance) {
      if (vertex == nullptr) return true;
      QmgVector3d uv;
      uvCurve->EvaluatePoint(parameter, &uv, kQmgCurveEvaluationTolerance);
      QmgVector3d point;
      if (EvaluateNearRange(*surface, QmgVector2d(uv.m_dX, uv.m_dY), &mapTolerance, &point) != 0) return false;
      return Distance(point, PointOf(*vertex)) < tolerance;
    };
    uvFits = fits(along ? uvInterval.m_dMin : uvInterval.m_dMax, start, startTolerance) &&
             fits(along ? uvInterval.m_dMax : uvInterval.m_dMin, end, endTolerance);
  }

  if (curveFits && uvFits) return 0;
  if (!curveFits) {
    // The UV curves on both sides fit: the 3D curve is the odd one out.
    if ((flags & kQmCheckRepair) != 0 && uvCurve != nullptr && uvFits && other != nullptr &&
        other->GetUVCurve() != nullptr) {
      edge->SetCurve(nullptr);
      return 0;
    }
    return Record(report, kOutOfTolerance);
  }
  if ((flags & kQmCheckRepair) != 0 && edge->GetCurve() != nullptr) {
    SetUVCurve(nullptr);
    return 0;
  }
  return Record(report, kOutOfTolerance);
}

uint32_t QmCoEdge::MergeEndVertexIntoStart(QmTopoContext* context, QmShell& shell) {
  QmEdge* edge = GetEdge();
  if (edge == nullptr) return Traced(200, kCoEdgeSource, __LINE__);
  QmVertex* start = edge->GetStartVertex();
  QmVertex* end = edge->GetEndVertex();
  if (start == nullptr || end == nullptr) return Traced(200, kCoEdgeSource, __LINE__);

  QmCountedPtrArray<QmCoEdge> atEnd;
  const uint32_t status = shell.GetCoEdgesAtVertex(end, atEnd);
  if (status != 0) return Traced(status, kCoEdgeSource, __LINE__);

  const bool startMultiple = start->IsKindOf(kMultipleVertexType);
  const bool endMultiple = end->IsKindOf(kMultipleVertexType);
  const QmgVector3d startPoint = PointOf(*start);
  const QmgVector3d endPoint = PointOf(*end);
  if (startMultiple && endMultiple) {
    QmTArray<QmgVector3d> points;
    QmVertexPointBlock& endPoints = end->GetPoints();
    for (uint32_t i = 0; i < endPoints.GetCount(); ++i) points.Append(endPoints.GetAt(i));
    QmVertexPointBlock& startPoints = start->GetPoints();
    for (uint32_t i = 0; i < points.GetCount(); ++i) startPoints.Append(points[i]);
    return 0;
  }
  const double contextTolerance = ContextTolerance(context);
  const double endTolerance = Effective(end->GetTolerance(), contextTolerance);
  const double gap = Distance(startPoint, endPoint);
  if (start->IsKindOf(kUniqueVertexType)) {
    if (endTolerance + gap > Effective(start->GetTolerance(), contextTolerance))
      start->GetStoredTolerance() = endTolerance + gap;
  } else if (startMultiple) {
    const QmgVector3d offset = endPoint - startPoint;
    const double squared = offset.SquaredLength();
    if (squared > 1e-24) {
      // A point on the far side of the end vertex's tolerance sphere, so
      // that the start vertex's spread covers the end vertex.
      const QmgVector3d direction = offset * (1.0 / std::sqrt(squared));
      start->GetPoints().Append(startPoint + direction * (endTolerance + gap));
    }
  }
  return 0;
}
