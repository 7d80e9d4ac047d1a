/*
 * Answers distance and contact queries by running one global solver through a series of passes,
 * each pairing one kind of entity of operand A with one kind of operand B. A query checks its
 * arguments, empties the solutions, fetches the cached trees and hands a pass list to RunPasses,
 * which builds a local solver per pass. SolvePass then searches each item of tree A against tree
 * B, and LocalSolve passes the surviving item pairs to that local solver. The passes of a query
 * share one solver, so its solution array and best value carry on from pass to pass. Face
 * silhouettes are made separately and kept in the surface's evaluation cache where that cache can
 * hold them.
 */
#include "geomlib/topology/GxTopologySolver.h"

#include <cmath>
#include <initializer_list>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/cache/GxAltSrfCache.h"
#include "geomlib/cache/GxBrepCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/cache/GxTree.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxTopoLocalSolver.h"

namespace {

// The types each query takes, as bits of the type (types below 15).
constexpr uint32_t kBrepBrepTypes = 32313;
// Bit n stands for type n. 32315 is 32313 + 2, so a curve query takes type 1 as well, which a
// query on two B-reps refuses.
constexpr uint32_t kCurveBrepTypes = 32315;
// 32569 is 32313 + 256, which is bit 8, so type 8 is taken for a point operand alone.
constexpr uint32_t kPointBrepTypes = 32569;

// The range test must come first, because shifting a 32-bit mask by 32 or more is undefined.
bool IsTypeTaken(uint32_t mask, uint32_t type) { return type < 15 && ((mask >> type) & 1u) != 0; }

// Reads three values, so the caller must have ruled out null. A single nonzero component is enough
// for a direction, and the length need not be 1.
bool IsFiniteDirection(const double* v) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(v[k])) return false;
  return v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0;
}

// The types measured along a line or across an axis need their
// directions: three finite values, not all 0, and for 10 to 12 a
// reference direction as well that does not run along the axis.
bool HasDirections(uint32_t type, const double* auxiliary) {
  if (type < 8 || type > 14) return true;
  // Type 8 and type 9 stop after this test and need three values. Types 10 to 12 go on to read
  // six, so their array must be that long.
  if (auxiliary == nullptr || !IsFiniteDirection(auxiliary)) return false;
  if (type < 10 || type > 12) return true;
  if (!IsFiniteDirection(auxiliary + 3)) return false;
  const GxVector3d a{auxiliary[0], auxiliary[1], auxiliary[2]}, r{auxiliary[3], auxiliary[4], auxiliary[5]};
  // The squared cross product is |a|²|r|² times the squared sine of the angle between them, so
  // 1e-24 demands a sine above 1e-12 whatever the lengths. With a = (0,0,1) and r = (0,0,5) it is
  // 0 > 25e-24, which refuses r, while r = (1,0,1) gives 1 > 2e-24 and passes.
  return Cross(a, r).SquaredLength() > 1e-24 * a.SquaredLength() * r.SquaredLength();
}

// The checks every query makes before it empties the solutions.
GxStatus CheckQuery(uint32_t mask, uint32_t type, double tolerance, GxBrep* brepA, GxBrep* brepB,
                    const double* auxiliary) {
  // The order decides which status a query with several bad arguments returns: type, directions,
  // tolerance, then the B-reps. A failure here leaves the caller's earlier solutions untouched.
  if (!IsTypeTaken(mask, type)) return kGxDegenerate;
  if (!HasDirections(type, auxiliary)) return kGxBadArgument;
  // The negated comparison also catches NaN, for which tolerance >= 0.0 is false. A tolerance of
  // exactly 0 is accepted.
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  if (brepA == nullptr) return kGxOutOfMemory;
  // brepB is null for curve and point queries and is then passed over. SolveBreps, which needs
  // both, tests it for null itself.
  if (brepA->GetDropSingleCEntity() != 0 || (brepB != nullptr && brepB->GetDropSingleCEntity() != 0))
    return kGxBadArgument;
  return kGxSuccess;
}

// The array must own its curves. Null entries do no harm, since deleting null does nothing, and
// the array ends up empty, so a second call has nothing to free.
void DeleteCurves(GxTA<GxCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  curves.SetSize(0);
}

// Null means either that no entry could be had or that the entry is of another class. The callers
// report both as kGxOutOfMemory.
GxBrepCache* CacheOf(GxBrep* brep) {
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindBrep, brep);
  return entry != nullptr && entry->IsKindOf(kGxClassBrepCache) ? static_cast<GxBrepCache*>(entry) : nullptr;
}

// A tree over one boxed item.
struct OneItemTree {
  // The tree must stay declared before the status: members are initialised in declaration order,
  // and the status comes from inserting into the finished tree. A constructor cannot return a
  // failure, so whoever builds one has to test status before using the tree.
  OneItemTree(const GxExtent3d& box, void* payload) : tree(box), status(tree.Insert(box, payload, 0)) {}
  GxTree tree;
  GxStatus status;
};

// One pass of a query: the local solver of the two sides over the trees.
struct Pass {
  GxTopoSide sideA;
  GxTree* treeA;
  GxTopoSide sideB;
  GxTree* treeB;
};

// A non-null curve needs a non-null interval, which is dereferenced without a test. The sides are
// fixed when a local solver is built, so each pass gets its own, and the operand is set on it
// anew. The first failing pass ends the query and keeps what was already recorded.
GxStatus RunPasses(GxTopologySolver& solver, const Pass* passes, uint32_t count, const GxVector3d* point,
                   const GxCurve* curve, const GxExtent1d* interval) {
  for (uint32_t i = 0; i < count; ++i) {
    GxTopoLocalSolver local(&solver, passes[i].sideA, passes[i].sideB);
    if (point != nullptr) local.SetPoint(*point);
    if (curve != nullptr) local.SetCurve(curve, *interval);
    const GxStatus status = solver.SolvePass(passes[i].treeA, passes[i].treeB, &local);
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// The caller's operand, as a one-item tree, against the vertex, edge and
// face trees of the B-rep (passes first to end, in that order).
GxStatus RunAgainstBrep(GxTopologySolver& solver, GxBrep* brep, GxTopoSide side, const GxExtent3d& box,
                        void* payload, uint32_t first, uint32_t end, const GxVector3d* point, const GxCurve* curve,
                        const GxExtent1d* interval) {
  // first and end select a half-open range of the three passes below: 0 to 3 runs all of them, 2
  // to 3 the faces alone, and 0 to 2 the vertices and edges.
  GxBrepCache* cache = CacheOf(brep);
  if (cache == nullptr) return kGxOutOfMemory;
  OneItemTree own(box, payload);
  if (own.status != kGxSuccess) return own.status;
  const Pass passes[] = {{side, &own.tree, kGxTopoVertex, cache->GetVertexTree()},
                         {side, &own.tree, kGxTopoEdge, cache->GetEdgeTree()},
                         {side, &own.tree, kGxTopoFace, cache->GetFaceTree()}};
  // The passes point at the tree inside own, which therefore has to live until RunPasses returns.
  return RunPasses(solver, passes + first, end - first, point, curve, interval);
}

}  // namespace

// Type 1 searches exactly as type 0. What sets it apart is the shorter pass list chosen in
// SolveCurveBrep, not anything in the solver.
GxTopologySolver::GxTopologySolver(uint32_t problemType, uint32_t maxSolutions, double tolerance, double bound,
                                   const double* auxiliary, GxSolutionArray* solutions)
    : m_uiMaxSolutions(maxSolutions) {
  m_lNumOperands = 2;
  Prepare(problemType == 1 ? 0 : problemType, 1, tolerance, bound, auxiliary, solutions);
  // The ray keeps every hit, ordered along it.
  if (problemType == 8) m_eExtremumKind = kGxExtremumNone;
}

GxStatus GxTopologySolver::SolveBreps(GxBrep* brepA, GxBrep* brepB, uint32_t problemType, uint32_t maxSolutions,
                                      double tolerance, double bound, const double* auxiliary,
                                      GxSolutionArray& solutions) {
  GxStatus status = CheckQuery(kBrepBrepTypes, problemType, tolerance, brepA, brepB, auxiliary);
  // Tested after CheckQuery, so a bad type or tolerance is reported ahead of a missing second
  // B-rep.
  if (status == kGxSuccess && brepB == nullptr) status = kGxOutOfMemory;
  if (status != kGxSuccess) return status;
  solutions.Empty();
  GxBrepCache* a = CacheOf(brepA);
  GxBrepCache* b = CacheOf(brepB);
  if (a == nullptr || b == nullptr) return kGxOutOfMemory;
  GxTopologySolver solver(problemType, maxSolutions, tolerance, bound, auxiliary, &solutions);
  GxTree *va = a->GetVertexTree(), *ea = a->GetEdgeTree(), *fa = a->GetFaceTree();
  GxTree *vb = b->GetVertexTree(), *eb = b->GetEdgeTree(), *fb = b->GetFaceTree();
  // Mixed kinds appear twice, once each way round, because side A must come from brepA for the
  // records to keep A, B order. Vertices and edges run ahead of the faces, so a best value they
  // find is already in force when the face pairs are searched.
  const Pass passes[] = {
      {kGxTopoVertex, va, kGxTopoVertex, vb}, {kGxTopoVertex, va, kGxTopoEdge, eb},
      {kGxTopoEdge, ea, kGxTopoVertex, vb},   {kGxTopoEdge, ea, kGxTopoEdge, eb},
      {kGxTopoVertex, va, kGxTopoFace, fb},   {kGxTopoFace, fa, kGxTopoVertex, vb},
      {kGxTopoEdge, ea, kGxTopoFace, fb},     {kGxTopoFace, fa, kGxTopoEdge, eb},
      {kGxTopoFace, fa, kGxTopoFace, fb}};
  constexpr uint32_t kAll = sizeof(passes) / sizeof(passes[0]);
  // The face against face pass has to stay last in the table: with 9 entries, passes + 9 - 1 picks
  // index 8.
  if (problemType == 5) return RunPasses(solver, passes + kAll - 1, 1, nullptr, nullptr, nullptr);
  return RunPasses(solver, passes, kAll, nullptr, nullptr, nullptr);
}

GxStatus GxTopologySolver::SolveCurveBrep(GxBrep* brep, const GxCurve* curve, const GxExtent1d& interval,
                                          uint32_t problemType, uint32_t maxSolutions, double tolerance,
                                          double bound, const double* auxiliary, GxSolutionArray& solutions) {
  GxStatus status = CheckQuery(kCurveBrepTypes, problemType, tolerance, brep, nullptr, auxiliary);
  if (status == kGxSuccess && (curve == nullptr || interval.IsEmpty())) status = kGxBadArgument;
  if (status != kGxSuccess) return status;
  // From here on a failure returns with the old solutions gone, even if the curve's box cannot be
  // computed.
  solutions.Empty();
  GxExtent3d box;
  status = curve->ComputeBoundingVolume(interval, &box, nullptr);
  if (status != kGxSuccess) return status;
  box.Enlarge(tolerance);
  GxTopologySolver solver(problemType, maxSolutions, tolerance, bound, auxiliary, &solutions);
  // Type 5 asks for the faces alone, type 1 for all but the faces.
  const uint32_t first = problemType == 5 ? 2 : 0;
  // Type 5 gives the range 2 to 3, type 1 gives 0 to 2, and the other types 0 to 3.
  const uint32_t end = problemType == 1 ? 2 : 3;
  // The cast is there because a tree payload is a plain void pointer. The curve also travels as a
  // typed argument, with its interval, to the local solver.
  status = RunAgainstBrep(solver, brep, kGxTopoCurve, box, const_cast<GxCurve*>(curve), first, end, nullptr, curve,
                          &interval);
  if (status != kGxSuccess || problemType != 9) return status;
  // Along a line the curve's start also meets the faces where its line
  // passes through them; those records name the curve first and carry the
  // start's parameter ahead of the face's.
  GxVector3d start;
  if ((status = curve->EvaluatePoint(interval.m_dMin, &start)) != kGxSuccess) return status;
  GxExtent3d startBox;
  startBox.Add(start);
  // The same solver is used again, so these hits join the same solutions and compete with the best
  // value of the curve passes. The range 2 to 3 limits them to faces.
  status = RunAgainstBrep(solver, brep, kGxTopoPoint, startBox, nullptr, 2, 3, &start, nullptr, nullptr);
  // This runs even if the start's pass failed, so that records it had already made take the same
  // form as the others.
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution& s = solutions[i];
    // One entity and two parameters mark a record of the start point on a face. Records from the
    // curve passes name two entities and are left alone.
    if (s.curveCount != 1 || s.paramCount != 2) continue;
    s.curveCount = 2;
    // The face moves to second place before the curve overwrites the first.
    s.curve2 = s.curve1;
    s.curve1 = curve;
    for (GxSolutionEnd* e : {&s.a, &s.b}) {
      // The parameters shift from the back, since the reverse order would overwrite values still
      // needed. For an interval starting at 2 and a face hit at (0.3, 0.7), the end goes from t1 =
      // 0.3, t2 = 0.7 to t1 = 2, t2 = 0.3, extra[0] = 0.7.
      e->extra[0] = e->t2;
      e->t2 = e->t1;
      e->t1 = interval.m_dMin;
    }
    s.paramCount = 3;
  }
  return status;
}

GxStatus GxTopologySolver::SolvePointBrep(GxBrep* brep, const GxVector3d& point, uint32_t problemType,
                                          uint32_t maxSolutions, double tolerance, double bound,
                                          const double* auxiliary, GxSolutionArray& solutions) {
  GxStatus status = CheckQuery(kPointBrepTypes, problemType, tolerance, brep, nullptr, auxiliary);
  // One infinite or NaN coordinate refuses the point before its box is built.
  if (status == kGxSuccess && !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)))
    status = kGxBadArgument;
  if (status != kGxSuccess) return status;
  solutions.Empty();
  GxExtent3d box;
  box.Add(point);
  GxTopologySolver solver(problemType, maxSolutions, tolerance, bound, auxiliary, &solutions);
  // The payload is null because a point has no entity. Its coordinates reach the local solver
  // through SetPoint.
  return RunAgainstBrep(solver, brep, kGxTopoPoint, box, nullptr, problemType == 5 ? 2 : 0, 3, &point, nullptr,
                        nullptr);
}

GxStatus GxTopologySolver::SolvePass(GxTree* treeA, GxTree* treeB, GxTopoLocalSolver* local) {
  // Tree pointers are not tested by the queries, so a tree that could not be had shows up here. An
  // A tree without items, on the other hand, just gives an empty loop and success.
  if (treeA == nullptr || treeB == nullptr || treeB->GetRoot() == nullptr) return kGxOutOfMemory;
  GxTA<GxTreeItem*> items;
  items.SetCapacity(2048);
  const GxStatus got = treeA->GetAllItems(items);
  if (got != kGxSuccess) return got;
  // LocalSolve calls through this pointer, so it must be set before SolveDomains. The local solver
  // belongs to the caller and has to outlive the pass.
  m_pLocal = local;
  m_lNumOperands = 2;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    OneItemTree one(items[i]->m_oBox, items[i]->m_pPayload);
    if (one.status != kGxSuccess) return one.status;
    GxNodeList roots;
    roots.nodes[0] = one.tree.GetRoot();
    roots.nodes[1] = treeB->GetRoot();
    // The bound carries over from item to item: only the roots change.
    m_aOperands[0] = &one.tree;
    m_aOperands[1] = treeB;
    const GxStatus status = SolveDomains(roots);
    // The one-item tree dies at the end of this iteration, so its pointer is cleared before the
    // status can cause a return.
    m_aOperands[0] = nullptr;
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// Answering 1 for any pair sends it to LocalSolve, whose splitFurther then decides whether the
// search descends.
int GxTopologySolver::IsLeafDomain(const GxNodeList&) { return 1; }

// Needs the local solver set by SolvePass. If a solve fails, splitFurther stays 0 and the status
// goes back at once.
GxStatus GxTopologySolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  const GxTreeNode* nodeA = list.nodes[0];
  const GxTreeNode* nodeB = list.nodes[1];
  GxTA<GxTreeItem*> itemsA, itemsB;
  // A node that is no bucket holds no items.
  if (nodeA->GetItems(itemsA) != kGxSuccess) itemsA.SetSize(0);
  bool haveB = false;
  for (uint32_t i = 0; i < itemsA.GetCount(); ++i) {
    const GxTreeItem* a = itemsA[i];
    // An item of A is first tested against the whole box of node B, which can save both fetching
    // B's items and testing them one by one.
    if (!MayContainSolution(a->m_oBox, nodeB->m_oBox)) continue;
    // B's items are fetched at most once per node pair, and not at all if no item of A passes the
    // test above.
    if (!haveB) {
      if (nodeB->GetItems(itemsB) != kGxSuccess) itemsB.SetSize(0);
      haveB = true;
    }
    for (uint32_t j = 0; j < itemsB.GetCount(); ++j) {
      const GxTreeItem* b = itemsB[j];
      if (!MayContainSolution(a->m_oBox, b->m_oBox)) continue;
      const GxStatus status = m_pLocal->Solve(a->m_pPayload, b->m_pPayload);
      if (status != kGxSuccess) return status;
    }
  }
  *splitFurther = nodeA->HasChildren() || nodeB->HasChildren() ? 1 : 0;
  return kGxSuccess;
}

// The inherited test works on nodes, so the two boxes are put into temporary nodes with no other
// content. They live on the stack, and the list pointing at them must not be kept.
bool GxTopologySolver::MayContainSolution(const GxExtent3d& boxA, const GxExtent3d& boxB) {
  GxTreeNode a{}, b{};
  a.m_oBox = boxA;
  b.m_oBox = boxB;
  GxNodeList pair;
  pair.nodes[0] = &a;
  pair.nodes[1] = &b;
  return GxGlobalSolver::MayContainSolution(pair) != 0;
}

// The best value is held as a square, so local solves get its root: 9 becomes 3. For the signed
// minimum the sign is kept outside the root, so -4 becomes -2. When null is returned, value has
// not been written.
const double* GxTopologySolver::GetBound(double* value) const {
  const double best = m_dBestValue;
  if (m_eExtremumKind == kGxExtremumMinimum && best < kGxNoBound) *value = std::sqrt(best);
  else if (m_eExtremumKind == kGxExtremumMaximum && best > 0.0) *value = std::sqrt(best);
  else if (m_eExtremumKind == kGxExtremumSignedMinimum && best < kGxNoBound)
    *value = std::copysign(std::sqrt(std::fabs(best)), best);
  else return nullptr;
  return value;
}

// The new record is filed first and the surplus then cut from the end, so a record that sorts last
// is itself the one dropped. With a maximum of 3 and a fourth record added, RemoveAt(3, 1) removes
// the last.
void GxTopologySolver::Record(const GxSolution& solution) {
  AddSolution(solution, kGxOrderByValue);
  if (m_uiMaxSolutions != 0 && m_pSolutions->GetCount() > m_uiMaxSolutions)
    m_pSolutions->RemoveAt(m_uiMaxSolutions, m_pSolutions->GetCount() - m_uiMaxSolutions);
}

GxStatus GxTopologySolver::GetFaceSilhouettes(GxFace* face, const GxVector3d& direction, double tolerance,
                                              GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves) {
  // Emptying does not delete, so curves the caller still owns must be held elsewhere before the
  // call.
  curves3d.SetSize(0);
  uvCurves.SetSize(0);
  const GxSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
  if (surface == nullptr) return kGxOutOfMemory;
  // A plane's normal is the same everywhere: seen along any direction it
  // has no silhouette inside the face (seen edge-on, all of it is one, and
  // its edges bound what it shows).
  if (surface->IsKindOf(kGxClassPlane)) return kGxSuccess;
  GxObject* cache = surface->GetEvalCache();
  if (cache == nullptr) return kGxOutOfMemory;
  // An evaluation cache of another class is no error. The silhouettes are then traced on each call
  // and handed over without being stored.
  GxSurfaceCache* memos = cache->IsKindOf(kGxClassSurfaceCache) ? static_cast<GxSurfaceCache*>(cache) : nullptr;
  GxContext* context = face->GetContext();
  // The memo's key: the tracing's tolerances, the direction, and the face,
  // since faces that share the surface trim its silhouettes differently.
  const double traceTolerance = 10.0 * tolerance;
  const double angle = 0.3490658503988659;
  const uint32_t parallel = 0;
  GxAltSrfCacheKey key;
  key.kind = 1;
  key.valueA = traceTolerance;
  key.valueB = angle;
  // The key holds the addresses of direction and of the local parallel, so both must stay valid
  // while the key is used below.
  key.point = &direction;
  key.integerA = &parallel;
  key.reference = face;
  if (memos != nullptr && memos->FindAltCache(context, key, &curves3d, &uvCurves) != 0) return kGxSuccess;

  GxTA<GxCurve*> traced3d, tracedUV, trimmed3d, trimmedUV;
  // A tolerance of 0 is passed on as a null pointer, meaning no length tolerance is given, while
  // the key still carries the 0.
  const double* lengthTolerance = traceTolerance > 0.0 ? &traceTolerance : nullptr;
  GxStatus status = surface->CreateSilhouetteCurves(context, face->GetParameterBox(), direction, 0, lengthTolerance,
                                                    &angle, &traced3d, &tracedUV);
  if (status == kGxSuccess && tracedUV.GetCount() > 0)
    status = face->TrimCurves(context, lengthTolerance, &tracedUV, &traced3d, &trimmedUV, &trimmed3d);
  // The traced curves are freed whether or not trimming succeeded, so the trimmed arrays must hold
  // curves of their own.
  DeleteCurves(traced3d);
  DeleteCurves(tracedUV);
  // A piece whose 3D curve could not be had is of no use to the solves.
  for (uint32_t i = trimmed3d.GetCount(); status == kGxSuccess && i-- > 0;) {
    // The walk goes backwards so that RemoveAt does not shift entries still to be visited. Both
    // arrays lose the same index, which keeps curve i of one beside curve i of the other.
    if (trimmed3d[i] != nullptr && i < trimmedUV.GetCount() && trimmedUV[i] != nullptr) continue;
    delete trimmed3d[i];
    if (i < trimmedUV.GetCount()) {
      delete trimmedUV[i];
      trimmedUV.RemoveAt(i, 1);
    }
    trimmed3d.RemoveAt(i, 1);
  }
  if (status == kGxSuccess && memos != nullptr) {
    // A face without silhouettes is stored too, as two empty arrays, so the return value of
    // FindAltCache tells a hit, not the number of curves. The caller's curves come from that
    // lookup, and anything left in the trimmed arrays is deleted below.
    status = memos->AddAltCache(key, &trimmed3d, &trimmedUV);
    if (status == kGxSuccess && memos->FindAltCache(context, key, &curves3d, &uvCurves) == 0) status = kGxBadArgument;
  } else if (status == kGxSuccess) {
    // No memo to keep them in: the caller takes the trimmed curves.
    for (uint32_t i = 0; i < trimmed3d.GetCount(); ++i) curves3d.Add(trimmed3d[i]);
    for (uint32_t i = 0; i < trimmedUV.GetCount(); ++i) uvCurves.Add(trimmedUV[i]);
    // The caller owns these curves now. Without emptying both arrays, the deletes below would free
    // them under the caller.
    trimmed3d.SetSize(0);
    trimmedUV.SetSize(0);
  }
  DeleteCurves(trimmed3d);
  DeleteCurves(trimmedUV);
  // The lookup may have filled the output before a failure, so both arrays are freed and emptied,
  // and the caller has nothing to clean up.
  if (status != kGxSuccess) {
    DeleteCurves(curves3d);
    DeleteCurves(uvCurves);
  }
  return status;
}
