/*
 * Finds which way round a face's loops run by meshing the face on its own and looking at the side
 * of each loop segment on which the inside triangles lie. The entry points share one routine,
 * which builds a one-face body, tessellates its edges, prepares the face mesh and then either
 * orients the loops or looks for neighbouring loops. Orientation 2 marks a loop as undecided: the
 * signed lengths settle only such loops, so a recomputation first sets every loop to 2. On closed
 * surfaces a second check may then turn all the loops over together. The neighbour search floods
 * the inside triangles from each loop and changes nothing in the face.
 */
#include "tessellation/iterativetessellation/IterativeLoopOrientation.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/iterativetessellation/AnalyseSurfaceClosure.h"
#include "tessellation/iterativetessellation/IterativeDebugEvent.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/iterativetessellation/iterativetessellation";
// No loop has this index; it marks a loop for which no neighbour was found.
constexpr uint32_t kNone = 0xFFFFFFFFu;

uint32_t Trace(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

bool IsSuper(const IterativePreparedFace& face, const IterativeMeshTriangle& t) {
  return face.mesh.IsSuperVertex(t.v[0]) || face.mesh.IsSuperVertex(t.v[1]) || face.mesh.IsSuperVertex(t.v[2]);
}

// The loop segment on either side of edge k of the triangle, or -1.
int SegmentOnEdge(const IterativePreparedFace& face, int triangle, int k) {
  // Edge k runs from corner k+1 to corner k+2 with the triangle on its left. A segment stored in
  // that direction is found first; otherwise the pair is looked up reversed, which finds a segment
  // that has this triangle on its right.
  const int own = face.BoundarySegment(triangle, k);
  if (own >= 0) return own;
  const IterativeMeshTriangle& T = face.mesh.Triangles()[static_cast<size_t>(triangle)];
  if (!T.c[k]) return -1;
  const auto it = face.segmentOf.find({T.v[(k + 2) % 3], T.v[(k + 1) % 3]});
  return it == face.segmentOf.end() ? -1 : static_cast<int>(it->second);
}

// Window sides bound the mesh too, but they belong to no loop and must not vote on a loop's
// orientation.
bool OnLoop(const IterativeBoundarySegment& s) { return s.edge != nullptr && s.windowSide < 0; }

// Regions of triangles joined across edges that are not constraints; the
// part outside the window (around the super triangle) is one outside
// region.
void CountMeshRegions(const IterativePreparedFace& face, uint32_t& inside, uint32_t& outside) {
  inside = outside = 0;
  const auto& tris = face.mesh.Triangles();
  std::vector<uint8_t> seen(tris.size(), 0);
  std::vector<int> stack;
  for (size_t i = 0; i < tris.size(); ++i) {
    if (!tris[i].alive || seen[i]) continue;
    bool super = false;
    // Marked when pushed, not when popped, so that a triangle reached from two neighbours enters
    // the stack once.
    seen[i] = 1;
    stack.push_back(static_cast<int>(i));
    while (!stack.empty()) {
      const int t = stack.back();
      stack.pop_back();
      const IterativeMeshTriangle& T = tris[static_cast<size_t>(t)];
      super = super || IsSuper(face, T);
      for (int k = 0; k < 3; ++k) {
        const int o = T.n[k];
        if (o < 0 || T.c[k] || seen[static_cast<size_t>(o)]) continue;
        seen[static_cast<size_t>(o)] = 1;
        stack.push_back(o);
      }
    }
    // The first triangle's flag speaks for the whole region, since the flood never crosses a
    // constraint. A region touching a super vertex counts as outside whatever that flag says.
    if (super || !tris[i].inside) ++outside;
    else ++inside;
  }
}

// Whether the classification of a closed domain is the wrong way round.
uint32_t IsFaceOrientationInverted(IterativeTessContext& context, const IterativePreparedFace& face, bool& flip) {
  // Only two kinds of domain can be flipped: one periodic both ways, or one periodic in a single
  // direction with both ends of the surface degenerate. On any other surface the classification
  // stands.
  flip = false;
  const IterativeFaceFrame& f = face.frame;
  const QmgSurface& surface = *f.surface;
  uint8_t minDegenerate = 0, maxDegenerate = 0, minIsV = 0, maxIsV = 0;
  AnalyseSurfaceClosure(surface, context.bodyTolerance, minDegenerate, maxDegenerate, minIsV, maxIsV);
  const bool bothPeriodic = f.periodic[0] && f.periodic[1];
  const bool poles = f.periodic[0] != f.periodic[1] && minDegenerate && maxDegenerate;
  if (!bothPeriodic && !poles) return 0;
  uint32_t inside = 0, outside = 0;
  CountMeshRegions(face, inside, outside);
  // Several inside regions against at most one outside region means the two are swapped; the
  // reverse, handled below, confirms the classification. With 3 inside and 1 outside the answer is
  // to flip, with 1 inside and 3 outside to keep. Counts such as 1 and 1, or 2 and 2, decide
  // nothing and go on to the tests below.
  if (inside >= 2 && outside < 2) {
    flip = true;
    return 0;
  }
  if (inside < 2 && outside > 1) return 0;
  const auto& tris = face.mesh.Triangles();
  // Looks for a cut with outside triangles on both sides, that is, an edge carrying a segment in
  // each direction. Finding one is enough to flip.
  for (size_t i = 0; i < tris.size() && !flip; ++i) {
    const IterativeMeshTriangle& T = tris[i];
    if (!T.alive || T.inside) continue;
    for (int k = 0; k < 3 && !flip; ++k) {
      if (face.BoundarySegment(static_cast<int>(i), k) < 0 || T.n[k] < 0) continue;
      const IterativeMeshTriangle& O = tris[static_cast<size_t>(T.n[k])];
      if (O.inside) continue;
      for (int j = 0; j < 3; ++j)
        if (O.n[j] == static_cast<int>(i) && face.BoundarySegment(T.n[k], j) >= 0) flip = true;
    }
  }
  if (!poles) return 0;
  // The two poles: which of them the inside reaches and the loops do not.
  const QmgDomain domain = surface.GetDomain();
  // The degenerate sides lie at the two ends of the domain, so its minimum and maximum corners
  // each evaluate to a pole.
  QmgVector3d pole[2];
  if (const uint32_t s = surface.EvaluatePoint(domain.m_min, &pole[0]); s != 0) return Trace(s, __LINE__);
  if (const uint32_t s = surface.EvaluatePoint(domain.m_max, &pole[1]); s != 0) return Trace(s, __LINE__);
  const auto& verts = face.mesh.Vertices();
  // The distances start at the largest double, so a face without inside triangles or loop segments
  // reads as reaching no pole.
  double dIn[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  double dLoop[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  for (const IterativeMeshTriangle& T : tris) {
    if (!T.alive || !T.inside) continue;
    for (const int v : T.v)
      for (int p = 0; p < 2; ++p)
        dIn[p] = std::fmin(dIn[p], std::sqrt((context.points[verts[static_cast<size_t>(v)].point] - pole[p]).SquaredLength()));
  }
  for (const IterativeBoundarySegment& s : face.segments) {
    if (!OnLoop(s)) continue;
    for (const int v : {s.a, s.b})
      for (int p = 0; p < 2; ++p)
        dLoop[p] = std::fmin(dLoop[p], std::sqrt((context.points[verts[static_cast<size_t>(v)].point] - pole[p]).SquaredLength()));
  }
  const double tol = context.bodyTolerance;
  // When a loop keeps clear of at least one pole, this result replaces the one from the cut edges.
  // If the loops touch neither pole and the inside reaches both, dIn = {0, 0} and dLoop = {3, 4}
  // give a flip. If the inside reaches just one, dIn = {0, 5} with the same dLoop keeps the
  // classification, as for a cap around one pole.
  if (dLoop[0] > tol || dLoop[1] > tol)
    flip = (dIn[0] < tol && dLoop[0] > tol && !(dIn[1] > tol && dLoop[1] > tol)) ||
           (dIn[1] < tol && dLoop[1] > tol && !(dIn[0] > tol && dLoop[0] > tol));
  return 0;
}

// Signed lengths: + where the inside lies on the segment's left.
uint32_t OrientLoopsFromMesh(IterativeTessContext& context, const IterativePreparedFace& face, QmFace& model) {
  const uint32_t loopCount = model.GetNumberOfLoops();
  std::vector<double> loopSum(loopCount, 0.0);
  std::vector<std::vector<double>> coEdgeSum(loopCount);
  for (uint32_t l = 0; l < loopCount; ++l) {
    const QmLoop* loop = model.GetLoop(l);
    // A null loop gets an empty row, so the range check below drops its segments.
    coEdgeSum[l].assign(loop != nullptr ? loop->GetCoEdgeCount() : 0, 0.0);
  }
  const auto& verts = face.mesh.Vertices();
  for (const IterativeBoundarySegment& s : face.segments) {
    if (!OnLoop(s) || s.loop >= loopCount || s.coEdge >= coEdgeSum[s.loop].size()) continue;
    // Two segments on one mesh edge (both sides of a cut) tell nothing.
    if (face.segmentOf.count({s.b, s.a}) != 0) continue;
    int k = -1;
    const int t = face.mesh.TriangleOnLeft(s.a, s.b, k);
    if (t < 0) continue;
    const IterativeMeshTriangle& T = face.mesh.Triangles()[static_cast<size_t>(t)];
    const double length =
        std::sqrt((context.points[verts[static_cast<size_t>(s.a)].point] - context.points[verts[static_cast<size_t>(s.b)].point])
                      .SquaredLength());
    const double signedLength = T.inside ? length : -length;
    const QmEdge* edge = s.edge->edge;
    // A closed edge has the same vertex at both ends, so its own direction may be the wrong one.
    // It is left out of the loop's sum and judged against that sum afterwards.
    if (edge == nullptr || edge->GetStartVertex() != edge->GetEndVertex()) loopSum[s.loop] += signedLength;
    coEdgeSum[s.loop][s.coEdge] += signedLength;
  }
  for (uint32_t l = 0; l < loopCount; ++l) {
    QmLoop* loop = model.GetLoop(l);
    if (loop == nullptr) continue;
    // A loop made only of closed edges sums to 0 and counts as positive. One circle with a coedge
    // sum of -6 therefore has its coedge turned, and the loop gets orientation 1.
    const bool positive = loopSum[l] >= 0.0;
    if (loop->GetOrientation() == 2) {
      for (uint32_t c = 0; c < coEdgeSum[l].size(); ++c) {
        QmCoEdge* coEdge = loop->GetCoEdge(c);
        // The sign is taken relative to the loop. With a loop sum of -10, a closed edge at +3
        // becomes -3 and is turned, while one at -3 agrees with the loop and stays.
        const double sum = positive ? coEdgeSum[l][c] : -coEdgeSum[l][c];
        const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
        if (edge == nullptr || edge->GetStartVertex() != edge->GetEndVertex() || !(sum < 0.0)) continue;
        // A closed edge run the wrong way round its loop.
        coEdge->SetOrientation(coEdge->GetOrientation() != 0 ? 0 : 1);
        // The parameter curve is turned along with the coedge, so that the two keep their relative
        // direction.
        if (coEdge->GetUVCurve() != nullptr) coEdge->SetUVOrientation(coEdge->GetUVOrientation() != 0 ? 0 : 1);
      }
      loop->SetOrientation(positive ? 1 : 0);
    }
  }
  // This has to follow the loop above, because it swaps orientations already settled. It also
  // swaps loops that came in with 0 or 1; the coedges stay as they are.
  bool flip = false;
  if (const uint32_t s = IsFaceOrientationInverted(context, face, flip); s != 0) return s;
  if (flip)
    for (uint32_t l = 0; l < loopCount; ++l)
      if (QmLoop* loop = model.GetLoop(l); loop != nullptr && loop->GetOrientation() <= 1)
        loop->SetOrientation(static_cast<uint8_t>(1 - loop->GetOrientation()));
  return 0;
}

// For each loop of kind 1, the first loop of kind 2 that its inside
// region reaches (kNone when none does).
void FindNeighbourLoops(const IterativePreparedFace& face, const std::vector<uint8_t>& kinds,
                        std::vector<uint32_t>& neighbour) {
  const auto& tris = face.mesh.Triangles();
  neighbour.assign(kinds.size(), kNone);
  // The seeds of every loop in one pass: inside triangles on its segments.
  std::vector<std::vector<int>> seeds(kinds.size());
  for (size_t i = 0; i < tris.size(); ++i) {
    if (!tris[i].alive || !tris[i].inside) continue;
    for (int k = 0; k < 3; ++k) {
      const int id = SegmentOnEdge(face, static_cast<int>(i), k);
      if (id < 0) continue;
      const IterativeBoundarySegment& s = face.segments[static_cast<size_t>(id)];
      // Triangles are visited in index order, so comparing with the last seed is enough to keep
      // out a triangle that has two edges on the same loop.
      if (OnLoop(s) && s.loop < kinds.size() && (seeds[s.loop].empty() || seeds[s.loop].back() != static_cast<int>(i)))
        seeds[s.loop].push_back(static_cast<int>(i));
    }
  }
  std::vector<uint8_t> reached(tris.size(), 0);
  std::vector<int> queue;
  for (uint32_t l = 0; l < kinds.size(); ++l) {
    if (kinds[l] != 1) continue;
    queue.clear();
    for (const int t : seeds[l])
      if (!reached[static_cast<size_t>(t)]) reached[static_cast<size_t>(t)] = 1, queue.push_back(t);
    // The queue is never popped, only walked by index, so that afterwards it still lists each
    // triangle marked for this loop. The search runs breadth first and stops at the first loop of
    // kind 2.
    for (size_t q = 0; q < queue.size() && neighbour[l] == kNone; ++q) {
      const IterativeMeshTriangle& T = tris[static_cast<size_t>(queue[q])];
      for (int k = 0; k < 3 && neighbour[l] == kNone; ++k) {
        const int id = SegmentOnEdge(face, queue[q], k);
        // A segment ends the flood whether or not it belongs to a loop; a constraint without a
        // segment stops it just below.
        if (id >= 0) {
          const IterativeBoundarySegment& s = face.segments[static_cast<size_t>(id)];
          if (OnLoop(s) && s.loop < kinds.size() && kinds[s.loop] == 2) neighbour[l] = s.loop;
          continue;
        }
        const int o = T.n[k];
        if (T.c[k] || o < 0 || reached[static_cast<size_t>(o)]) continue;
        reached[static_cast<size_t>(o)] = 1;
        queue.push_back(o);
      }
    }
    // Clearing just the visited triangles lets the next loop start afresh without resetting the
    // whole array.
    for (const int t : queue) reached[static_cast<size_t>(t)] = 0;
  }
}

// The face meshed alone, then its loops oriented (orient) and the
// neighbours of the loops of kind 1 found (kinds given).
uint32_t ComputeFaceLoopOrientations(QmFace& face, QmTopoContext* topoContext, bool orient,
                                     const std::vector<uint8_t>* kinds, std::vector<uint32_t>* neighbour,
                                     uint8_t* fallback) {
  QmBrepData* created = nullptr;
  if (const uint32_t s = CreateBrepDataFromFace(&face, 1, topoContext, 0, created); s != 0 || created == nullptr)
    return Trace(s != 0 ? s : 200, __LINE__);
  // Declared before the context, which keeps a plain pointer to the body, so that the body is
  // destroyed after it.
  QmCstPtr<QmBrepData> body(created);
  // The box starts inverted, with its maximum below its minimum, so a box that was never filled
  // fails the validity test and leaves the diagonal at 0 without taking the early return.
  double box[6] = {0, 0, 0, -1, -1, -1};
  if (const uint32_t s = body->ComputeBoundingBox(box, true, nullptr); s != 0) return Trace(s, __LINE__);
  double diagonal = 0.0;
  const bool valid = box[3] >= box[0] && box[4] >= box[1] && box[5] >= box[2];
  if (valid) {
    diagonal = std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                         (box[5] - box[2]) * (box[5] - box[2]));
    if (diagonal == 0.0) return 0;  // a face without extent: nothing to learn
  }
  IterativeTessContext context;
  context.body = body.Get();
  context.scale = 1.0;
  context.bodyTolerance = body->GetTolerance();
  if (!std::isfinite(context.bodyTolerance) || context.bodyTolerance < 0.0) context.bodyTolerance = 0.0;
  ReadIterativeTessellationOptions(context.options);
  // The chord height is 1/2000 of the box diagonal: 0.05 for a diagonal of 100. An invalid or
  // infinite box falls back on the floor of 0.001, which gives 5e-7.
  context.chordHeight = std::fmax(std::isfinite(diagonal) ? diagonal : 0.0, 0.001) / 2000.0;
  context.angleRadians = 40.0 * 3.14159265358979323846 / 180.0;
  // The steps run in this order on one context: the edges are tessellated and the seam crossings
  // put in before the face mesh is prepared from them.
  if (const uint32_t s = TessellateIterativeEdges(context); s != 0) return Trace(s, __LINE__);
  InsertIterativeSeamCrossings(context, face);
  IterativePreparedFace prepared;
  if (const uint32_t s = PrepareIterativeFace(context, face, prepared); s != 0) return Trace(s, __LINE__);
  if (orient) {
    if (const uint32_t s = OrientLoopsFromMesh(context, prepared, face); s != 0) return s;
    if (fallback != nullptr) *fallback = 0;
  }
  if (kinds != nullptr && neighbour != nullptr) FindNeighbourLoops(prepared, *kinds, *neighbour);
  return 0;
}

uint32_t LoopOrientationService(QmFace& face, QmTopoContext& context, uint8_t& out) {
  out = 0;
  return ComputeLoopOrientationWithIterativeTess(face, &context, &out);
}

// Runs during static initialisation, so the service is registered without any explicit call.
const bool g_registered = [] {
  FaceGeometryServices().computeLoopOrientationsIterative = &LoopOrientationService;
  return true;
}();

}  // namespace

uint32_t ComputeLoopOrientationWithIterativeTess(QmFace& face, QmTopoContext* context, uint8_t* fallback) {
  const uint32_t status = ComputeFaceLoopOrientations(face, context, true, nullptr, nullptr, fallback);
  if (status != 0) RecordIterativeEvent("QMKERNEL_COMPUTELOOPORIENTATIONWITHITERATIVETESS_FAILURE");
  return status;
}

uint32_t RecomputeLoopOrientationsWithIterativeTess(QmFace& face, QmTopoContext* context, bool restoreAll) {
  const uint32_t count = face.GetNumberOfLoops();
  std::vector<uint8_t> saved(count, 2);
  for (uint32_t l = 0; l < count; ++l)
    if (QmLoop* loop = face.GetLoop(l); loop != nullptr) {
      saved[l] = loop->GetOrientation();
      // An orientation of 0 or 1 would be kept as it is, so each loop is made undecided for the
      // new computation.
      loop->SetOrientation(2);
    }
  uint8_t fallback = 0;
  const uint32_t status = ComputeLoopOrientationWithIterativeTess(face, context, &fallback);
  bool someChanged = false, someKept = false;
  for (uint32_t l = 0; l < count; ++l)
    if (const QmLoop* loop = face.GetLoop(l); loop != nullptr)
      (loop->GetOrientation() == saved[l] ? someKept : someChanged) = true;
  if (status == 0 && (fallback == 0 || (count > 1 && someChanged && someKept))) {
    for (uint32_t l = 0; l < count; ++l)
      if (const QmLoop* loop = face.GetLoop(l); loop != nullptr && loop->GetOrientation() != saved[l])
        RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_LOOP_ORIENTATION_CHANGE");
    return 0;
  }
  // Puts the saved orientations back. Without restoreAll, a loop that was undecided before keeps
  // whatever it has now. The caller gets 0 here as well, so the status does not show that the
  // computation failed.
  for (uint32_t l = 0; l < count; ++l)
    if (QmLoop* loop = face.GetLoop(l); loop != nullptr && (restoreAll || saved[l] != 2))
      loop->SetOrientation(saved[l]);
  return 0;
}

uint32_t ComputeLoopNeighbours(QmFace& face, QmTopoContext* context, const QmTArray<uint8_t>& marks,
                               QmTArray<uint32_t>& out) {
  const uint32_t count = face.GetNumberOfLoops();
  // There must be one mark per loop. On a mismatch out is left untouched.
  if (marks.GetCount() != count) {
    Trace(200, __LINE__);
    return static_cast<uint32_t>(-1);
  }
  out.m_uiCount = 0;
  std::vector<uint8_t> kinds(count);
  for (uint32_t l = 0; l < count; ++l) kinds[l] = marks[l] != 0 ? 2 : 1;
  std::vector<uint32_t> neighbour;
  // With orient false the loops keep their orientations; only the neighbour search runs.
  if (const uint32_t s = ComputeFaceLoopOrientations(face, context, false, &kinds, &neighbour, nullptr); s != 0)
    return Trace(s, __LINE__);
  bool missing = false;
  for (uint32_t l = 0; l < count; ++l) {
    // The neighbour list stays empty when the face has no extent; each loop then reads as having
    // none.
    const uint32_t index = l < neighbour.size() ? neighbour[l] : kNone;
    out.Append(index);
    if (kinds[l] == 1 && index == kNone) missing = true;
  }
  // out is filled even when this reports a missing neighbour. With marks {1, 0, 0} and both
  // unmarked loops reaching loop 0, out is {kNone, 0, 0} and the result 0; if the last one reaches
  // none, out ends in kNone and the result is -1.
  return missing ? static_cast<uint32_t>(-1) : 0;
}
