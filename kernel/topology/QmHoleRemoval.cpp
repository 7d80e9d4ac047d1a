// Detection and removal of cylindrical through holes: the cylindrical
// faces of a body that form a hole are found and classified, every hole
// is reported through the print callback, and those whose radius does not
// exceed the given value leave their shells together with the rim loops
// they cut into the neighbouring faces.
#include "topology/QmHoleRemoval.h"

#include <cmath>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoCheckSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/QmTopologyStatus.h"
#include "topology/QmVertex.h"

namespace {

constexpr char16_t kSource[] = u"topology/brepdata";
constexpr double kPointTolerance = 5e-9;

uint32_t Trace(uint32_t status, int32_t line) { return QmTopoTrace(status, kSource, line); }

// Hole kinds: 0 none; 1 two loops each going once around the cylinder; 2
// one loop holding a seam, each arc bordered by one loop; 3 half of a hole
// (four co-edges, two of them half a turn apart on one neighbouring loop);
// 4 two halves joined.
struct HoleCandidate {
  // Held after the surface scale is applied, so it is the size that is printed and compared with
  // the maximum radius.
  double radius = 0.0;
  QmgAxis2Placement placement;
  uint32_t kind = 0;
  QmFace* face = nullptr;
  // Set only when a second half joins and the kind becomes 4. It stays null for the other kinds,
  // so users test it first.
  QmFace* secondFace = nullptr;
  // Filled for kind 3 with the loop that both lines along the axis border. It is the key for
  // finding the other half, and it stays set after the join, where IsCrossingHole uses it to tell
  // the other half from a rim.
  QmLoop* otherLoop = nullptr;
};
using CandidatePtr = std::shared_ptr<HoleCandidate>;

// The maps hold positions in the candidates vector. These stay valid because candidates are only
// appended, never erased or reordered. The key in byLoop is the first loop of the candidate's
// face, which is what the second half of a hole looks up.
struct CandidateMaps {
  std::vector<CandidatePtr> candidates;
  std::map<const QmLoop*, size_t> byLoop;
  std::map<const QmFace*, size_t> byFace;
};

struct ShellEntry {
  QmShell* shell = nullptr;
  // Kept per face so that a neighbour that loses a rim can be classified again with the same
  // orientation rule as in the first pass.
  uint8_t orientation = 2;
};

// The loop of the co-edge's partner (its next neighbour), null without one.
QmLoop* PartnerLoop(const QmCoEdge& coEdge) {
  // A co-edge that is its own next neighbour borders nothing, so it counts as having no partner.
  const QmCoEdge* partner = coEdge.GetNextNeighbour();
  return partner != nullptr && partner != &coEdge ? partner->GetLoop() : nullptr;
}

QmCoEdge* CoEdgeAt(const QmLoop& loop, uint32_t index) {
  QmCoEdge* coEdge = loop.GetCoEdge(index);
  if (coEdge == nullptr) ThrowStrongAssertFailed();
  return coEdge;
}

QmLoop* LoopAt(const QmFace& face, uint32_t index) {
  QmLoop* loop = face.GetLoop(index);
  if (loop == nullptr) ThrowStrongAssertFailed();
  return loop;
}

// The UV point at the start or end of a co-edge: from its UV curve, or
// the edge vertex projected on the surface.
bool CoEdgeEndUV(const QmCoEdge& coEdge, const QmgSurface& surface, bool atEnd, QmgVector2d& uv) {
  // With a UV curve its own end points decide. A failure there is final and does not fall back to
  // projecting the vertex.
  if (coEdge.GetUVCurve() != nullptr)
    return (atEnd ? coEdge.GetUVEndPoint(uv) : coEdge.GetUVStartPoint(uv)) == 0;
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return false;
  // Co-edge orientation 0 runs against the edge, so its end is the edge's start vertex. With
  // orientation 0 and atEnd true both sides are true and the start vertex is taken; with
  // orientation 1 and atEnd true the end vertex is taken.
  const bool edgeStart = (coEdge.GetOrientation() == 0) == atEnd;
  const QmVertex* vertex = edgeStart ? edge->GetStartVertex() : edge->GetEndVertex();
  if (vertex == nullptr) return false;
  QmgVector3d point;
  vertex->GetPoint(point);
  double tolerance = kPointTolerance;
  QmgArray<QmgSurfacePointResult> results;
  bool found = surface.ProjectPoint(point, true, nullptr, &tolerance, 0, &results) == 0 && results.Count() != 0;
  if (found) uv = QmgVector2d(results[0].m_dU, results[0].m_dV);
  results.Clear();
  return found;
}

// Sorts a face by its loops alone and leaves kind 0 when no pattern fits. The caller must have
// checked that the face has a surface, since the test for a half reads its period without a null
// check. A nonzero status comes only from the winding computation; a face that is simply no hole
// returns 0.
uint32_t ClassifyHoleFace(const QmFace& face, double tolerance, uint32_t& kind, QmLoop*& otherLoop) {
  kind = 0;
  otherLoop = nullptr;
  const uint32_t loops = face.GetNumberOfLoops();
  if (loops == 2) {
    bool pass = true;
    for (uint32_t li = 0; li < 2 && pass; ++li) {
      const QmLoop* loop = LoopAt(face, li);
      const QmLoop* common = nullptr;
      for (uint32_t ci = 0; ci < loop->GetCoEdgeCount() && pass; ++ci) {
        const QmLoop* partner = PartnerLoop(*CoEdgeAt(*loop, ci));
        // Each of the two loops must border one single neighbouring loop along its whole length. A
        // co-edge without a partner, or a change from one neighbour to another, rules the face
        // out.
        if (partner == nullptr || (common != nullptr && partner != common)) pass = false;
        common = partner;
      }
      if (!pass || common == nullptr) {
        pass = false;
        break;
      }
      bool winds = false;
      uint32_t status = ComputeLoopPeriodicWinding(*loop, tolerance, winds);
      if (status != 0) return Trace(status, __LINE__);
      // Bordering one loop is not enough: a closed cut in the side of the cylinder does that too,
      // but its winding is zero.
      pass = winds;
    }
    if (pass) kind = 1;
    return 0;
  }
  if (loops != 1) return 0;
  const QmLoop* loop = LoopAt(face, 0);
  const uint32_t n = loop->GetCoEdgeCount();
  // A seam: a co-edge whose partner lies in the same loop.
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoEdge* coEdge = CoEdgeAt(*loop, i);
    const QmCoEdge* partner = coEdge->GetNextNeighbour();
    if (partner == nullptr || partner->GetLoop() != loop) continue;
    uint32_t j = 0;
    // The seam appears twice in the loop, at i and at j. These two positions split the remaining
    // co-edges into the two arcs tested below.
    if (!loop->FindCoEdgeIndex(partner, j) || j == i) continue;
    bool eachOne = true;
    for (int arc = 0; arc < 2 && eachOne; ++arc) {
      const uint32_t from = arc == 0 ? i : j, to = arc == 0 ? j : i;
      std::set<const QmLoop*> bordered;
      // Walks cyclically from behind one seam co-edge up to the other. With n = 4 and the seam at
      // 0 and 2, the first arc visits co-edge 1 and the second visits co-edge 3, the index
      // wrapping from 3 to 0.
      for (uint32_t k = (from + 1) % n; k != to; k = (k + 1) % n) {
        const QmCoEdge* c = CoEdgeAt(*loop, k);
        const QmLoop* p = PartnerLoop(*c);
        if (p == loop) continue;
        bordered.insert(p);
      }
      // A null partner was inserted like a loop, so an arc with an open co-edge either has two
      // entries or the single entry null, and both fail. An empty arc fails as well.
      eachOne = bordered.size() == 1 && *bordered.begin() != nullptr;
    }
    if (eachOne) kind = 2;
    // The first seam found settles the face, whatever the result, so a face with a seam is never
    // tried as half of a hole.
    return 0;
  }
  // Half of a hole: four co-edges, two opposite ones on one neighbouring
  // loop, running along the axis half a turn apart.
  if (n != 4) return 0;
  const QmgSurface* surface = face.GetSurface();
  const double period = surface->GetPeriod(true);
  if (!(period > 0.0)) return 0;
  // Angles are compared to a thousandth of a turn. With a period of 6.2832 the margin is about
  // 0.0063.
  const double margin = period / 1000.0;
  for (uint32_t i = 0; i < 4; ++i) {
    const QmCoEdge* a = CoEdgeAt(*loop, i);
    const QmCoEdge* b = CoEdgeAt(*loop, (i + 2) % 4);
    QmLoop* pa = PartnerLoop(*a);
    if (pa == nullptr || pa == loop || pa != PartnerLoop(*b)) continue;
    QmgVector2d a0, a1, b0, b1;
    if (!CoEdgeEndUV(*a, *surface, false, a0) || !CoEdgeEndUV(*a, *surface, true, a1) ||
        !CoEdgeEndUV(*b, *surface, false, b0) || !CoEdgeEndUV(*b, *surface, true, b1))
      continue;
    // Both co-edges must keep their u value from start to end, that is, run along the axis. The
    // negated comparison also rejects a value that is not a number.
    if (!(std::fabs(a0.m_dX - a1.m_dX) < margin) || !(std::fabs(b0.m_dX - b1.m_dX) < margin)) continue;
    // Whole turns are dropped before the comparison with half a turn. With a period of 6.2832, u
    // values 0.5 and 3.6416 are 3.1416 apart and match; 0.5 and 9.9248 are 9.4248 apart, which
    // reduces to 3.1416 and matches too.
    const double apart = std::fmod(std::fabs(a0.m_dX - b0.m_dX), period);
    if (std::fabs(apart - period / 2.0) < margin) {
      kind = 3;
      otherLoop = pa;
      return 0;
    }
  }
  return 0;
}

// Tests one face and, if it looks like a hole or half of one, records it in the maps. out stays
// null for a face that is none. A second half is not recorded on its own: it upgrades the
// candidate of the first half, and out then names that shared candidate.
uint32_t DetectHoleCandidate(QmFace& face, uint8_t orientation, double tolerance, CandidateMaps& maps,
                             CandidatePtr& out) {
  out.reset();
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || surface->GetType() != kQmgTypeCylinder) return 0;
  // Material inside the cylinder: a boss.
  if (surface->HasReversedOrientation() == (orientation == 0)) return 0;
  auto candidate = std::make_shared<HoleCandidate>();
  candidate->face = &face;
  QmgVector3d scale;
  uint32_t status =
      static_cast<const QmgCylinder*>(surface)->GetDefinition(&candidate->placement, &candidate->radius, &scale);
  if (status != 0) return Trace(status, __LINE__);
  // The definition gives the radius before scaling. A radius of 5 with an x scale of -2 becomes
  // 10; the absolute value keeps a mirroring scale from making it negative.
  candidate->radius *= std::fabs(scale.m_dX);
  status = ClassifyHoleFace(face, tolerance, candidate->kind, candidate->otherLoop);
  if (status != 0) return Trace(status, __LINE__);
  if (candidate->kind == 0 || face.GetNumberOfLoops() == 0) return 0;
  QmLoop* firstLoop = LoopAt(face, 0);
  if (candidate->kind == 3) {
    // A half is closed all round: its two lines along the axis border the
    // other half's loop, its two arcs the rim loops that the hole cut into
    // the neighbouring faces (or its own loop). A co-edge bordering
    // nothing leaves an open face, not half of a hole.
    for (uint32_t li = 0; li < face.GetNumberOfLoops(); ++li) {
      const QmLoop* loop = LoopAt(face, li);
      for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci)
        if (PartnerLoop(*CoEdgeAt(*loop, ci)) == nullptr) return 0;
    }
    auto found = maps.byLoop.find(candidate->otherLoop);
    if (found != maps.byLoop.end()) {
      HoleCandidate& half = *maps.candidates[found->second];
      // The link must hold both ways: this face names the other's loop, and the other names this
      // face's first loop. A half that has been joined already has kind 4 and is not joined again.
      if (half.kind == 3 && half.otherLoop == firstLoop) {
        QmgVector3d axis = half.placement.m_zAxis;
        axis.Normalize();
        const double offAxis =
            QmKGeomDistancePointToLineUnit(half.placement.m_origin, axis, candidate->placement.m_origin);
        const double originGap = std::sqrt((half.placement.m_origin - candidate->placement.m_origin).SquaredLength());
        // The halves must agree in radius, and their placements must have nearly the same origin,
        // all within the body's tolerance. Otherwise this face is recorded below as a half of its
        // own.
        if (tolerance > std::fabs(half.radius - candidate->radius) && tolerance > originGap && tolerance > offAxis) {
          // Changes the shared object, so the queue in RemoveHoles, which holds pointers to the
          // same candidates, sees the joined hole without a second entry.
          half.kind = 4;
          half.secondFace = &face;
          out = maps.candidates[found->second];
          return 0;
        }
      }
    }
  }
  maps.candidates.push_back(candidate);
  maps.byLoop[firstLoop] = maps.candidates.size() - 1;
  maps.byFace[&face] = maps.candidates.size() - 1;
  out = candidate;
  return 0;
}

using LoopFaceMap = std::map<const QmLoop*, QmFace*>;

// Tells a through hole from a blind one. It takes the faces at the first and last rim co-edge met
// and searches from one to the other across shared edges without passing through the hole. In a
// drilled block the top reaches the bottom over the sides, so the answer is true. The floor of a
// blind hole borders only the hole wall, so the search runs out and the answer is false.
bool IsCrossingHole(const HoleCandidate& candidate, const LoopFaceMap& loopFaces) {
  QmFace* a = nullptr;
  QmFace* b = nullptr;
  const QmFace& face = *candidate.face;
  for (uint32_t li = 0; li < face.GetNumberOfLoops(); ++li) {
    const QmLoop* loop = LoopAt(face, li);
    for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
      const QmLoop* p = PartnerLoop(*CoEdgeAt(*loop, ci));
      if (p == nullptr || p == candidate.otherLoop || p == loop) continue;
      auto found = loopFaces.find(p);
      if (found == loopFaces.end()) continue;
      if (a == nullptr) a = found->second;
      b = found->second;
    }
  }
  if (a == nullptr || b == nullptr) return false;
  if (a == b) return true;
  // The hole's own faces count as visited from the start. Without that the search would cross the
  // hole wall and every blind hole would look open at both ends.
  std::set<const QmFace*> visited = {candidate.face, candidate.secondFace, a};
  std::deque<QmFace*> queue = {a};
  while (!queue.empty()) {
    QmFace* current = queue.front();
    queue.pop_front();
    for (uint32_t li = 0; li < current->GetNumberOfLoops(); ++li) {
      const QmLoop* loop = LoopAt(*current, li);
      for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
        const QmLoop* p = PartnerLoop(*CoEdgeAt(*loop, ci));
        auto found = p != nullptr ? loopFaces.find(p) : loopFaces.end();
        if (found == loopFaces.end()) continue;
        QmFace* next = found->second;
        // Tested before the visited check, so the search ends as soon as the target is seen,
        // without queueing it.
        if (next == b) return true;
        if (visited.insert(next).second) queue.push_back(next);
      }
    }
  }
  return false;
}

// Items taken out of the body stay alive until the removal ends (working
// maps and queued candidates may still name them), then go.
using Removed = std::vector<QmCstPtr<QmTopoItem>>;

uint32_t RemoveFaceFromShell(const std::map<const QmFace*, ShellEntry>& faceShells, QmFace* face, Removed& removed) {
  auto found = faceShells.find(face);
  if (found == faceShells.end()) {
    Trace(kQmTopoMissing, __LINE__);
    return kQmTopoRefused;
  }
  // The reference is taken before the shell lets go of the face, because the shell may hold the
  // last one and the maps still use the address.
  removed.emplace_back(face);
  return found->second.shell->RemoveChild(face) == 0 ? 0 : kQmTopoRefused;
}

}  // namespace

// Adds up the parameter change of every co-edge in u and v. A loop that comes back to its start
// sums to about zero, while one that goes around a periodic direction sums to a whole number of
// periods. A loop without a surface, or on a surface with no periodic direction, does not wind and
// returns status 0.
uint32_t ComputeLoopPeriodicWinding(const QmLoop& loop, double tolerance, bool& winds) {
  (void)tolerance;
  winds = false;
  const QmgSurface* surface = loop.GetSurface();
  if (surface == nullptr) return 0;
  const bool periodic[2] = {surface->IsPeriodic(true), surface->IsPeriodic(false)};
  if (!periodic[0] && !periodic[1]) return 0;
  double total[2] = {0.0, 0.0};
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = CoEdgeAt(loop, i);
    QmgVector2d start, end;
    uint32_t status = coEdge->GetUVStartPoint(start);
    if (status == 0) status = coEdge->GetUVEndPoint(end);
    if (status != 0) return Trace(status, __LINE__);
    total[0] += end.m_dX - start.m_dX;
    total[1] += end.m_dY - start.m_dY;
  }
  for (int d = 0; d < 2; ++d) {
    if (!periodic[d]) continue;
    const double period = surface->GetPeriod(d == 0);
    if (!(period > 0.0)) continue;
    const double turns = std::round(total[d] / period);
    // The sum must lie within a hundredth of a period of a nonzero whole number of turns. With a
    // period of 6.2832, two arcs of 3.1416 give one turn and wind; a sum of 6.0 also rounds to one
    // turn but is 0.2832 off, above the limit of 0.0628, and does not.
    if (turns != 0.0 && std::fabs(total[d] - turns * period) < period / 100.0) winds = true;
  }
  return 0;
}

uint32_t QmBrepData::RemoveHoles(double maximumRadius) {
  OpenEditingAccess();
  const double tolerance = GetTolerance();
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  uint32_t status = GetFaces(faces, &orientations);
  if (status != 0) return Trace(status, __LINE__);

  CandidateMaps maps;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (faces[i] == nullptr) ThrowStrongAssertFailed();
    CandidatePtr candidate;
    status = DetectHoleCandidate(*faces[i], orientations[i], tolerance, maps, candidate);
    if (status != 0) return Trace(status, __LINE__);
  }

  std::map<const QmFace*, ShellEntry> faceShells;
  // Taken once before anything is removed. Each rim loop that leaves its face is erased from this
  // map below, so later searches in IsCrossingHole no longer follow it.
  LoopFaceMap loopFaces;
  qm::topocheck::ForEachFace(*this, [&](QmFace& face, QmShell& shell, uint32_t f) {
    faceShells[&face] = ShellEntry{&shell, shell.GetFaceOrientation(f)};
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) loopFaces[LoopAt(face, l)] = &face;
  });
  std::deque<CandidatePtr> queue(maps.candidates.begin(), maps.candidates.end());

  TPrintMessageFunction print = g_PrintFunctions.m_message;
  int32_t removed = 0;
  Removed removedItems;
  std::set<const QmFace*> removedFaces;
  while (!queue.empty()) {
    CandidatePtr candidate = queue.front();
    queue.pop_front();
    // A half still unmatched at this point is neither reported nor removed.
    if (candidate->kind == 3) continue;
    // An earlier removal may have taken a face of this candidate. A null secondFace is harmless
    // here, since null is never put in the set.
    if (removedFaces.count(candidate->face) != 0 || removedFaces.count(candidate->secondFace) != 0) continue;
    QmFace& face = *candidate->face;
    const bool crossing = IsCrossingHole(*candidate, loopFaces);

    // The rim loops must neither go around their own face's surface nor be
    // the outer loop of their face. The hole's own faces are no rims.
    bool keep = false;
    for (uint32_t li = 0; li < face.GetNumberOfLoops() && !keep; ++li) {
      const QmLoop* loop = LoopAt(face, li);
      for (uint32_t ci = 0; ci < loop->GetCoEdgeCount() && !keep; ++ci) {
        QmLoop* rim = PartnerLoop(*CoEdgeAt(*loop, ci));
        if (rim == nullptr) continue;
        auto found = loopFaces.find(rim);
        QmFace* rimFace = found != loopFaces.end() ? found->second : nullptr;
        if (rimFace == candidate->face || rimFace == candidate->secondFace) continue;
        bool winds = false;
        if (ComputeLoopPeriodicWinding(*rim, tolerance, winds) == 0 && winds) {
          keep = true;
          break;
        }
        uint32_t rimIndex = 0;
        bool located = false;
        if (rimFace != nullptr) {
          for (uint32_t k = 0; k < rimFace->GetNumberOfLoops(); ++k)
            if (rimFace->GetLoop(k) == rim) {
              rimIndex = k;
              located = true;
              break;
            }
        }
        if (!located) {
          keep = true;
          break;
        }
        int16_t outer = rimFace->GetOuterLoopIndexSigned();
        // An index of -1 means the outer loop is not known yet, so it is computed. If that fails
        // the hole stays, because the rim might be the outer loop.
        if (outer == -1) {
          QmTopoContext* context = GetTopoContext();
          if (context == nullptr) ThrowStrongAssertFailed();
          if (rimFace->FindOuterLoopIndex(*context, outer) != 0) {
            keep = true;
            break;
          }
        }
        if (static_cast<int32_t>(rimIndex) == outer) keep = true;
      }
    }
    // The limit is inclusive: with a maximum of 2.0 a hole of radius 2.0 goes. A blind hole stays
    // at any radius.
    const bool remove = candidate->radius <= maximumRadius && crossing && !keep;
    const QmgVector3d& o = candidate->placement.m_origin;
    const QmgVector3d& z = candidate->placement.m_zAxis;
    if (print != nullptr)
      print(u"Hole Radius:%lg Location:(%lg,%lg,%lg) Direction:(%lg,%lg,%lg) Crossing:%s Delete:%s\n",
            candidate->radius, o.m_dX, o.m_dY, o.m_dZ, z.m_dX, z.m_dY, z.m_dZ, crossing ? u"yes" : u"no",
            remove ? u"yes" : u"no");
    if (!remove) continue;

    // The loops the hole cut into its neighbours.
    std::set<QmLoop*> ownLoops;
    for (QmFace* f : {candidate->face, candidate->secondFace})
      if (f != nullptr)
        for (uint32_t li = 0; li < f->GetNumberOfLoops(); ++li) ownLoops.insert(LoopAt(*f, li));
    std::vector<QmLoop*> neighbours;
    for (QmFace* f : {candidate->face, candidate->secondFace}) {
      if (f == nullptr) continue;
      for (uint32_t li = 0; li < f->GetNumberOfLoops(); ++li) {
        const QmLoop* loop = LoopAt(*f, li);
        for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
          QmLoop* p = PartnerLoop(*CoEdgeAt(*loop, ci));
          if (p == nullptr || ownLoops.count(p) != 0) continue;
          // A rim made of several edges is met once per co-edge but must be removed once. The
          // vector also keeps the order of discovery, which does not depend on addresses as a set
          // of pointers would.
          if (std::find(neighbours.begin(), neighbours.end(), p) == neighbours.end()) neighbours.push_back(p);
        }
      }
    }
    for (QmLoop* rim : neighbours) {
      auto found = loopFaces.find(rim);
      if (found == loopFaces.end()) {
        Trace(kQmTopoMissing, __LINE__);
        ClearEdgeCoEdgeMap();
        return kQmTopoRefused;
      }
      QmFace* rimFace = found->second;
      if (rimFace == candidate->face || rimFace == candidate->secondFace) continue;
      uint32_t index = 0;
      for (uint32_t k = 0; k < rimFace->GetNumberOfLoops(); ++k)
        if (rimFace->GetLoop(k) == rim) index = k;
      // Read before the removal, because taking out a loop moves the later ones down by one.
      const int16_t outer = rimFace->GetOuterLoopIndexSigned();
      removedItems.emplace_back(rim);
      if (rimFace->RemoveChild(rim) != 0) continue;
      loopFaces.erase(rim);
      if (outer >= 0) {
        // Keeps the index on the same loop. With outer loop 2, removing loop 1 makes it 1.
        // Removing the outer loop itself resets it to -1, unknown. An index that was already
        // unknown is left alone.
        if (outer > static_cast<int32_t>(index))
          rimFace->SetOuterLoopIndex(static_cast<int16_t>(outer - 1));
        else if (outer == static_cast<int32_t>(index))
          rimFace->SetOuterLoopIndex(-1);
        else
          rimFace->SetOuterLoopIndex(outer);
      }
      auto shellEntry = faceShells.find(rimFace);
      // A face whose last boundary is gone leaves its shell as well, and is noted so that queued
      // candidates naming it are skipped.
      if (rimFace->GetNumberOfLoops() == 0) {
        if (shellEntry == faceShells.end()) {
          Trace(kQmTopoMissing, __LINE__);
        } else {
          removedItems.emplace_back(rimFace);
          shellEntry->second.shell->RemoveChild(rimFace);
          removedFaces.insert(rimFace);
        }
        continue;
      }
      if (maps.byFace.count(rimFace) != 0) continue;
      if (shellEntry == faceShells.end()) {
        Trace(kQmTopoMissing, __LINE__);
        continue;
      }
      CandidatePtr next;
      // Losing a rim can turn a neighbour into a hole. A wide bore crossed by a small drill hole
      // has three loops and fits no pattern; once the small rim is gone it has two and can be
      // classified as kind 1. Faces already recorded were skipped above.
      status = DetectHoleCandidate(*rimFace, shellEntry->second.orientation, tolerance, maps, next);
      if (status != 0) {
        ClearEdgeCoEdgeMap();
        return Trace(status, __LINE__);
      }
      // A result of kind 4 is the first half's candidate, which went into the queue when it was
      // recorded, so only new candidates are added.
      if (next && next->kind != 4) queue.push_back(next);
    }
    RemoveFaceFromShell(faceShells, candidate->face, removedItems);
    removedFaces.insert(candidate->face);
    if (candidate->secondFace != nullptr) {
      RemoveFaceFromShell(faceShells, candidate->secondFace, removedItems);
      removedFaces.insert(candidate->secondFace);
    }
    // Counts holes, not faces: a hole made of two halves adds one.
    ++removed;
  }
  // Both early returns inside the removal loop clear this map too, since loops and faces may have
  // left the body by then.
  ClearEdgeCoEdgeMap();
  if (print != nullptr) print(u"%d hole(s) removed in current brepdata\n", removed);
  return 0;
}

uint32_t RemoveHolesOfBody(QmBrepData& body, double maximumRadius) { return body.RemoveHoles(maximumRadius); }
