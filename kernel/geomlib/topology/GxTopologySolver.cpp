#include "geomlib/topology/GxTopologySolver.h"

#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/cache/GxBrepCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxTree.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxTopoLocalSolver.h"

namespace {

// The types each query takes, as bits of the type (types below 15).
constexpr uint32_t kBrepBrepTypes = 32313;
constexpr uint32_t kCurveBrepTypes = 32315;
constexpr uint32_t kPointBrepTypes = 32569;

bool IsTypeTaken(uint32_t mask, uint32_t type) { return type < 15 && ((mask >> type) & 1u) != 0; }

// The types measured along a line or across an axis that a query does not
// answer yet: the point query answers the ray and the line (8, 9).
bool IsWaitingType(uint32_t type, bool pointQuery) {
  if (pointQuery && (type == 8 || type == 9)) return false;
  return type >= 8 && type <= 14;
}

// The line types need their direction: three finite values, not all 0.
bool HasDirection(uint32_t type, const double* auxiliary) {
  if (type != 8 && type != 9) return true;
  if (auxiliary == nullptr) return false;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(auxiliary[k])) return false;
  return auxiliary[0] != 0.0 || auxiliary[1] != 0.0 || auxiliary[2] != 0.0;
}

// The checks every query makes before it empties the solutions.
GxStatus CheckQuery(uint32_t mask, uint32_t type, double tolerance, GxBrep* brepA, GxBrep* brepB,
                    bool pointQuery = false, const double* auxiliary = nullptr) {
  if (!IsTypeTaken(mask, type)) return kGxDegenerate;
  if (IsWaitingType(type, pointQuery)) return kGxNotAvailable;
  if (!HasDirection(type, auxiliary)) return kGxBadArgument;
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  if (brepA == nullptr) return kGxOutOfMemory;
  if (brepA->GetDropSingleCEntity() != 0 || (brepB != nullptr && brepB->GetDropSingleCEntity() != 0))
    return kGxBadArgument;
  return kGxSuccess;
}

GxBrepCache* CacheOf(GxBrep* brep) {
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindBrep, brep);
  return entry != nullptr && entry->IsKindOf(kGxClassBrepCache) ? static_cast<GxBrepCache*>(entry) : nullptr;
}

// A tree over one boxed item.
struct OneItemTree {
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
  GxBrepCache* cache = CacheOf(brep);
  if (cache == nullptr) return kGxOutOfMemory;
  OneItemTree own(box, payload);
  if (own.status != kGxSuccess) return own.status;
  const Pass passes[] = {{side, &own.tree, kGxTopoVertex, cache->GetVertexTree()},
                         {side, &own.tree, kGxTopoEdge, cache->GetEdgeTree()},
                         {side, &own.tree, kGxTopoFace, cache->GetFaceTree()}};
  return RunPasses(solver, passes + first, end - first, point, curve, interval);
}

}  // namespace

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
  GxStatus status = CheckQuery(kBrepBrepTypes, problemType, tolerance, brepA, brepB);
  if (status == kGxSuccess && brepB == nullptr) status = kGxOutOfMemory;
  if (status != kGxSuccess) return status;
  solutions.Empty();
  GxBrepCache* a = CacheOf(brepA);
  GxBrepCache* b = CacheOf(brepB);
  if (a == nullptr || b == nullptr) return kGxOutOfMemory;
  GxTopologySolver solver(problemType, maxSolutions, tolerance, bound, auxiliary, &solutions);
  GxTree *va = a->GetVertexTree(), *ea = a->GetEdgeTree(), *fa = a->GetFaceTree();
  GxTree *vb = b->GetVertexTree(), *eb = b->GetEdgeTree(), *fb = b->GetFaceTree();
  const Pass passes[] = {
      {kGxTopoVertex, va, kGxTopoVertex, vb}, {kGxTopoVertex, va, kGxTopoEdge, eb},
      {kGxTopoEdge, ea, kGxTopoVertex, vb},   {kGxTopoEdge, ea, kGxTopoEdge, eb},
      {kGxTopoVertex, va, kGxTopoFace, fb},   {kGxTopoFace, fa, kGxTopoVertex, vb},
      {kGxTopoEdge, ea, kGxTopoFace, fb},     {kGxTopoFace, fa, kGxTopoEdge, eb},
      {kGxTopoFace, fa, kGxTopoFace, fb}};
  constexpr uint32_t kAll = sizeof(passes) / sizeof(passes[0]);
  if (problemType == 5) return RunPasses(solver, passes + kAll - 1, 1, nullptr, nullptr, nullptr);
  return RunPasses(solver, passes, kAll, nullptr, nullptr, nullptr);
}

GxStatus GxTopologySolver::SolveCurveBrep(GxBrep* brep, const GxCurve* curve, const GxExtent1d& interval,
                                          uint32_t problemType, uint32_t maxSolutions, double tolerance,
                                          double bound, const double* auxiliary, GxSolutionArray& solutions) {
  GxStatus status = CheckQuery(kCurveBrepTypes, problemType, tolerance, brep, nullptr);
  if (status == kGxSuccess && (curve == nullptr || interval.IsEmpty())) status = kGxBadArgument;
  if (status != kGxSuccess) return status;
  solutions.Empty();
  GxExtent3d box;
  status = curve->ComputeBoundingVolume(interval, &box, nullptr);
  if (status != kGxSuccess) return status;
  box.Enlarge(tolerance);
  GxTopologySolver solver(problemType, maxSolutions, tolerance, bound, auxiliary, &solutions);
  // Type 5 asks for the faces alone, type 1 for all but the faces.
  const uint32_t first = problemType == 5 ? 2 : 0;
  const uint32_t end = problemType == 1 ? 2 : 3;
  return RunAgainstBrep(solver, brep, kGxTopoCurve, box, const_cast<GxCurve*>(curve), first, end, nullptr, curve,
                        &interval);
}

GxStatus GxTopologySolver::SolvePointBrep(GxBrep* brep, const GxVector3d& point, uint32_t problemType,
                                          uint32_t maxSolutions, double tolerance, double bound,
                                          const double* auxiliary, GxSolutionArray& solutions) {
  GxStatus status = CheckQuery(kPointBrepTypes, problemType, tolerance, brep, nullptr, true, auxiliary);
  if (status == kGxSuccess && !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)))
    status = kGxBadArgument;
  if (status != kGxSuccess) return status;
  solutions.Empty();
  GxExtent3d box;
  box.Add(point);
  GxTopologySolver solver(problemType, maxSolutions, tolerance, bound, auxiliary, &solutions);
  return RunAgainstBrep(solver, brep, kGxTopoPoint, box, nullptr, problemType == 5 ? 2 : 0, 3, &point, nullptr,
                        nullptr);
}

GxStatus GxTopologySolver::SolvePass(GxTree* treeA, GxTree* treeB, GxTopoLocalSolver* local) {
  if (treeA == nullptr || treeB == nullptr || treeB->GetRoot() == nullptr) return kGxOutOfMemory;
  GxTA<GxTreeItem*> items;
  items.SetCapacity(2048);
  const GxStatus got = treeA->GetAllItems(items);
  if (got != kGxSuccess) return got;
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
    m_aOperands[0] = nullptr;
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

int GxTopologySolver::IsLeafDomain(const GxNodeList&) { return 1; }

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
    if (!MayContainSolution(a->m_oBox, nodeB->m_oBox)) continue;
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

bool GxTopologySolver::MayContainSolution(const GxExtent3d& boxA, const GxExtent3d& boxB) {
  GxTreeNode a{}, b{};
  a.m_oBox = boxA;
  b.m_oBox = boxB;
  GxNodeList pair;
  pair.nodes[0] = &a;
  pair.nodes[1] = &b;
  return GxGlobalSolver::MayContainSolution(pair) != 0;
}

const double* GxTopologySolver::GetBound(double* value) const {
  const double best = m_dBestValue;
  if (m_eExtremumKind == kGxExtremumMinimum && best < kGxNoBound) *value = std::sqrt(best);
  else if (m_eExtremumKind == kGxExtremumMaximum && best > 0.0) *value = std::sqrt(best);
  else if (m_eExtremumKind == kGxExtremumSignedMinimum && best < kGxNoBound)
    *value = std::copysign(std::sqrt(std::fabs(best)), best);
  else return nullptr;
  return value;
}

void GxTopologySolver::Record(const GxSolution& solution) {
  AddSolution(solution, kGxOrderByValue);
  if (m_uiMaxSolutions != 0 && m_pSolutions->GetCount() > m_uiMaxSolutions)
    m_pSolutions->RemoveAt(m_uiMaxSolutions, m_pSolutions->GetCount() - m_uiMaxSolutions);
}
