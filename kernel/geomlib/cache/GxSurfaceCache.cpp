/*
 * Cuts a surface into a tree of patches with bounding volumes that searches can prune.
 * BuildPatches lays a u-major grid of Bezier leaves, exact pieces of a B-spline surface or bicubic
 * approximations, and RefineNode halves them until NeedsSplit asks for no more; PairLeaves then
 * joins neighbours upwards to one root. A deferred build leaves the grid leaves whole, to be
 * refined singly by RefineDeferred or together by CompleteDeferred, which also pairs them again.
 * Nodes and records live in pools, so node pointers die with a rebuild or reset. A failed build is
 * remembered in m_bBuildFailed and stops EnsureTree.
 */
#include "geomlib/cache/GxSurfaceCache.h"

#include "geomlib/cache/GxTrimRecords.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwNetMeasures.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/nurbs/GwSurfaceSegments.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace {

// A B-spline surface with more span pairs, or whose patches would hold
// more control points than that many bicubic ones, is cut on a uniform
// grid.
constexpr uint64_t kMaxExactPatches = 20000;
// 320000 points: patches of degree 5 by 5 hold 36 points, so at most 8888 of them are cut exactly.
constexpr uint64_t kMaxExactPatchPoints = kMaxExactPatches * 16;
// The bytes past which no leaf of one cache is split further.
constexpr std::size_t kMaxRefinedBytes = std::size_t{32} << 20;
// These count grid values, not cells: 100 values bound 99 cells, and six even values bound five.
constexpr uint32_t kMaxUniformValues = 100;
constexpr uint32_t kMaxBreakValues = 5;
constexpr uint32_t kEvenBreakValues = 6;

// 13 becomes 16 and 16 stays 16. The Bezier block behind a patch header thus starts at a multiple
// of eight bytes from the start of the record.
std::size_t RoundUp8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// An empty b is skipped, since its corners are no points of a box.
GxExtent3d Union(const GxExtent3d& a, const GxExtent3d& b) {
  GxExtent3d box = a;
  if (!b.IsEmpty()) {
    box.Add(b.m_oMin);
    box.Add(b.m_oMax);
  }
  return box;
}

// Gives the flatness measure a plain function to call; the untyped pointer must be a GxSurface, as
// NeedsSplit passes it.
GxStatus EvaluateSurfacePoint(const void* surface, double u, double v, GxVector3d* point) {
  return static_cast<const GxSurface*>(surface)->EvaluatePoint(u, v, point);
}

// Ends 1, the values between 3: a grid that is not the surface's own.
void FillGridContinuity(uint32_t count, GxTA<GxContinuityType>& continuity) {
  // Four values give gap, G1, G1, gap.
  continuity.SetSize(0);
  for (uint32_t i = 0; i < count; ++i)
    continuity.Add(i == 0 || i + 1 == count ? kGxContinuityGap : kGxContinuityG1);
}

}  // namespace

// Nothing is built here. The constructor fixes the degrees and record size of an exact surface;
// BuildPatches replaces both when it falls back to bicubic cells. A minimum relative size that is
// not positive becomes 0.001.
GxSurfaceCache::GxSurfaceCache(GxSurface* surface, const GxExtent2d& domain, double chordTolerance,
                               double angleTolerance, double aspectRatioLimit, double edgeLengthLimit,
                               double minimumEdgeSize, double minimumRelativeSize)
    : m_pSurface(surface),
      m_oDomain(domain),
      m_dChordTolerance(chordTolerance),
      m_dAngleTolerance(angleTolerance),
      m_dAspectRatioLimit(aspectRatioLimit),
      m_dEdgeLengthLimit(edgeLengthLimit),
      m_dMinimumEdgeSize(minimumEdgeSize),
      m_dMinimumRelativeSize(minimumRelativeSize > 0.0 ? minimumRelativeSize : 0.001),
      m_oBoundaryPlanes(surface, domain) {
  // An adapter surface gets no patches: Build succeeds without a tree and EnsureTree answers null.
  m_bAdapter = surface != nullptr && surface->IsKindOf(kGxClassAdapterSurface);
  if (IsExactBSpline()) {
    const GwSurface* data = static_cast<const GxBSplineSurface*>(surface)->GetSurfaceData();
    m_usDegreeU = data->p;
    m_usDegreeV = data->q;
  }
  // A record is the patch header followed by its Bezier block. The last two arguments are the last
  // knot indices: a cubic direction has eight knots, so 7.
  m_uRecordSize = RoundUp8(sizeof(GxSrfPatch)) + RoundUp8(GwSurfaceBlockSize(m_usDegreeU, m_usDegreeV,
                                                                            2u * m_usDegreeU + 1, 2u * m_usDegreeV + 1));
}

GxSurfaceCache::~GxSurfaceCache() {
  delete m_pTree;
  DestroyRecords();
  DestroyMemos();
}

// The pointers are set to null so that a later call finds nothing to delete and NewPoolElement
// makes the two trim pools and the split pool afresh.
void GxSurfaceCache::DestroyRecords() {
  for (GxMemBlockMgr** pool : {&m_pPatches, &m_pSplitRecords, &m_pTrimVertices, &m_pTrimEdges}) {
    delete *pool;
    *pool = nullptr;
  }
}

// The two node lists point into the tree's pool, so they must be emptied with it. Clearing the
// failure flag lets EnsureTree build again.
void GxSurfaceCache::ResetToUnbuilt() {
  delete m_pTree;
  m_pTree = nullptr;
  m_aGridLeaves.SetSize(0);
  m_aInteriorNodes.SetSize(0);
  DestroyRecords();
  DestroyMemos();
  m_aContinuityU.SetSize(0);
  m_aContinuityV.SetSize(0);
  m_bBuildFailed = false;
}

namespace {

constexpr uint32_t kTrimRecordsPerBlock = 30;

// The pool is made with its first element, so a cache without trimming or box leaves pays nothing
// for it. Null means that either the pool or the element could not be had.
void* NewPoolElement(GxMemBlockMgr*& pool, std::size_t size, GxMemPool* memory) {
  if (pool == nullptr) pool = new (std::nothrow) GxMemBlockMgr(size, kTrimRecordsPerBlock, memory);
  return pool != nullptr ? pool->NewElement() : nullptr;
}

}  // namespace

GxTrimVertexRecord* GxSurfaceCache::NewTrimVertexRecord() {
  return static_cast<GxTrimVertexRecord*>(NewPoolElement(m_pTrimVertices, sizeof(GxTrimVertexRecord), GetMemPool()));
}

GxTrimEdgeRecord* GxSurfaceCache::NewTrimEdgeRecord() {
  return static_cast<GxTrimEdgeRecord*>(NewPoolElement(m_pTrimEdges, sizeof(GxTrimEdgeRecord), GetMemPool()));
}

uint32_t GxSurfaceCache::GetTrimVertexRecordCount() const {
  return m_pTrimVertices != nullptr ? m_pTrimVertices->GetCount() : 0;
}

uint32_t GxSurfaceCache::GetTrimEdgeRecordCount() const {
  return m_pTrimEdges != nullptr ? m_pTrimEdges->GetCount() : 0;
}

bool GxSurfaceCache::IsExactBSpline() const {
  if (m_pSurface == nullptr || !m_pSurface->IsKindOf(kGxClassBSplineSurface)) return false;
  // A power-basis patch has coefficients, not Bezier nets: it is
  // approximated like any evaluated surface.
  const auto* bspline = static_cast<const GxBSplineSurface*>(m_pSurface);
  // Decides whether patches are cut from the surface's own net or fitted to evaluated points;
  // NeedsSplit and SplitNode ask it again for each leaf.
  return bspline->GetSurfaceData() != nullptr && !bspline->IsPowerBasis();
}

// Without trimming the whole rectangle counts as inside, whatever the parameters.
GxStatus GxSurfaceCache::IsInsideDomain(double, double, bool* inside) const {
  if (inside != nullptr) *inside = true;
  return kGxSuccess;
}

// Counts whole pool blocks, used or not, so the figure rises in steps. NeedsSplit holds it against
// the refinement budget.
std::size_t GxSurfaceCache::GetMemorySize() const {
  std::size_t bytes = sizeof(*this);
  if (m_pPatches != nullptr)
    bytes += std::size_t{m_pPatches->GetBlockCount()} * m_pPatches->GetElementsPerBlock() * m_uRecordSize;
  if (m_pSplitRecords != nullptr)
    bytes += std::size_t{m_pSplitRecords->GetBlockCount()} * m_pSplitRecords->GetElementsPerBlock() * sizeof(GxSrfPatch);
  if (m_pTrimVertices != nullptr)
    bytes += std::size_t{m_pTrimVertices->GetBlockCount()} * kTrimRecordsPerBlock * sizeof(GxTrimVertexRecord);
  if (m_pTrimEdges != nullptr)
    bytes += std::size_t{m_pTrimEdges->GetBlockCount()} * kTrimRecordsPerBlock * sizeof(GxTrimEdgeRecord);
  if (m_pTree != nullptr) {
    GxMemBlockMgr& nodes = m_pTree->NodePool();
    bytes += sizeof(GxTree) + std::size_t{nodes.GetBlockCount()} * nodes.GetElementsPerBlock() * sizeof(GxTreeNode);
  }
  bytes += (m_aContinuityU.GetCount() + m_aContinuityV.GetCount()) * sizeof(GxContinuityType);
  return bytes;
}

// The outcome is kept in m_bBuildFailed, so a failed build is not repeated by each search that
// calls EnsureTree; ResetToUnbuilt or a later successful build clears it.
GxStatus GxSurfaceCache::Build() {
  if (m_bAdapter) return kGxSuccess;
  GxTA<GxTreeNode*> leaves;
  GxStatus status = BuildPatches(leaves);
  if (status == kGxSuccess) status = BuildHierarchy(leaves);
  m_bBuildFailed = status != kGxSuccess;
  return status;
}

GxTree* GxSurfaceCache::EnsureTree() {
  if (m_bAdapter || m_bBuildFailed) return nullptr;
  // The patches alone: a derived cache's own build (a face's trimming)
  // runs only when its manager asks for it.
  if (m_pTree == nullptr || m_pTree->GetRoot() == nullptr) {
    // The qualified name bypasses virtual dispatch, so an override of Build is not run from here.
    if (GxSurfaceCache::Build() != kGxSuccess) return nullptr;
  }
  CompleteDeferred();
  // Asked a second time because completing the deferred leaves can fail too.
  if (m_bBuildFailed) return nullptr;
  return m_pTree != nullptr && m_pTree->GetRoot() != nullptr ? m_pTree : nullptr;
}

GxStatus GxSurfaceCache::BuildDeferred() {
  if (m_bAdapter) return kGxSuccess;
  GxTA<GxTreeNode*> leaves;
  // While this is set, BuildPatches marks exact leaves as waiting instead of refining them, and
  // PairLeaves lists the interior nodes it makes.
  m_bDeferBuild = true;
  GxStatus status = BuildPatches(leaves);
  // The hierarchy's nodes are kept for the pairing again only where leaves
  // wait.
  m_bDeferBuild = m_aGridLeaves.GetCount() > 0;
  if (status == kGxSuccess) status = BuildHierarchy(leaves);
  m_bDeferBuild = false;
  m_bBuildFailed = status != kGxSuccess;
  // After a failure, or when no leaf waits, the lists have no further use.
  if (status != kGxSuccess || m_aGridLeaves.GetCount() == 0) {
    m_aGridLeaves.SetSize(0);
    m_aInteriorNodes.SetSize(0);
  }
  return status;
}

GxStatus GxSurfaceCache::RefineDeferred(GxTreeNode* node) {
  // A leaf already refined is answered with success, so callers may come to the same leaf
  // repeatedly.
  if (!IsDeferredLeaf(node)) return kGxSuccess;
  GxSrfPatch* record = GetPatch(node);
  // Cleared before the refinement, so a leaf whose refinement failed is not tried again;
  // CompleteDeferred turns such a failure into a failed build.
  record->m_uiDeferred = 0;
  // A refined leaf's cone is its children's.
  record->m_uiHasCone = 0;
  return RefineNode(node);
}

void GxSurfaceCache::CompleteDeferred() {
  // The m_bCompleting flag stops a nested call from starting the same work while the loop below is
  // running.
  if (!IsDeferred() || m_bCompleting || m_bBuildFailed) return;
  m_bCompleting = true;
  bool refined = true;
  // Grid order, as the whole build refines them.
  for (uint32_t k = 0; k < m_aGridLeaves.GetCount() && refined; ++k)
    refined = RefineDeferred(m_aGridLeaves[k]) == kGxSuccess;
  // A refinement that fails (no memory) fails the build, as it fails the
  // whole build: the whole tree is not had (a leaf may be half split), and
  // the deferred searches already running keep the nodes they hold. The
  // pairing waits while a deferred search holds nodes of the tree.
  if (!refined) m_bBuildFailed = true;
  // Refinement shrinks the leaf boxes, and both the interior boxes and the choice of pairing
  // depend on them, so the hierarchy is made anew. If a search holds nodes now, the lists stay and
  // a later call does the pairing; the leaves are then passed over as already refined.
  if (refined && m_uiSearches == 0) {
    GxTA<GxTreeNode*> leaves, reuse;
    for (uint32_t k = 0; k < m_aGridLeaves.GetCount(); ++k) leaves.Add(m_aGridLeaves[k]);
    for (uint32_t k = 0; k < m_aInteriorNodes.GetCount(); ++k) reuse.Add(m_aInteriorNodes[k]);
    // An Add that could not grow its array shows as a short count; the old hierarchy then stays in
    // use.
    if (leaves.GetCount() == m_aGridLeaves.GetCount() && reuse.GetCount() == m_aInteriorNodes.GetCount() &&
        PairLeaves(leaves, &reuse) == kGxSuccess) {
      m_aGridLeaves.SetSize(0);
      m_aInteriorNodes.SetSize(0);
    }
  }
  m_bCompleting = false;
}

// Takes a node and its record from their pools and sets them to a childless state with empty
// volumes. The parent is not told of the new node: SplitNode and PairLeaves set the child links.
// Null when either element is missing.
GxTreeNode* GxSurfaceCache::NewNode(GxTreeNode* parent, uint32_t kind) {
  auto* node = static_cast<GxTreeNode*>(m_pTree->NodePool().NewElement());
  // A box leaf has no Bezier data: its record comes from the smaller pool.
  auto* record = static_cast<GxSrfPatch*>(
      kind == kGxSurfaceBoxLeaf ? NewPoolElement(m_pSplitRecords, sizeof(GxSrfPatch), GetMemPool())
                                : m_pPatches->NewElement());
  if (node == nullptr || record == nullptr) return nullptr;
  record->m_oVolume = GxParallelepiped();
  record->m_oCone = GxDirectionCone();
  // Only Bezier leaves get a net, laid out in the same record behind the header. The layout uses
  // the current degrees, which must be those the record size was computed from.
  if (kind == kGxSurfaceBezierLeaf) {
    record->m_pBezier = GwLayoutSurface(reinterpret_cast<char*>(record) + RoundUp8(sizeof(GxSrfPatch)), m_usDegreeU,
                                        m_usDegreeV, m_usDegreeU, m_usDegreeV, 2u * m_usDegreeU + 1,
                                        2u * m_usDegreeV + 1);
  }
  *node = GxTreeNode{m_pTree, parent, nullptr, nullptr, GxExtent3d{}, kind, 0, record};
  return node;
}

GxStatus GxSurfaceCache::ComputeLeafVolumes(GxTreeNode* node) const {
  GxSrfPatch* record = GetPatch(node);
  const GwSurface* data = record->m_pBezier;
  // The box is stored as u min, v min, u max, v max and read from the first and last knots, so the
  // patch's knots must be filled before this is called.
  record->m_aBox[0] = data->knotsU->knots[0];
  record->m_aBox[2] = data->knotsU->knots[data->knotsU->m];
  record->m_aBox[1] = data->knotsV->knots[0];
  record->m_aBox[3] = data->knotsV->knots[data->knotsV->m];
  // A temporary surface over the record's net gives access to the bounding computation, which
  // fills the node's box and the record's slab.
  GxBSplineSurface view(record->m_pBezier, 1);
  return view.ComputeBoundingVolume(record->GetBox(), &node->m_oBox, &record->m_oVolume);
}

// Fits a bicubic Bezier patch to the cell from the point, the two tangents and the twist at its
// corners. Each corner sets the four control points nearest to it, so the four corners fill the 4
// by 4 net. Neighbouring cells are fitted independently.
GxStatus GxSurfaceCache::ApproximateBicubicPatch(const GxExtent2d& cell, GwSurface* patch) const {
  const double lo[2] = {cell.UMin(), cell.VMin()}, hi[2] = {cell.UMax(), cell.VMax()};
  for (uint32_t k = 0; k < 4; ++k) {
    patch->knotsU->knots[k] = lo[0];
    patch->knotsU->knots[k + 4] = hi[0];
    patch->knotsV->knots[k] = lo[1];
    patch->knotsV->knots[k + 4] = hi[1];
  }
  const double du = hi[0] - lo[0], dv = hi[1] - lo[1];
  for (uint32_t a = 0; a < 2; ++a)
    for (uint32_t b = 0; b < 2; ++b) {
      const double u = a == 0 ? lo[0] : hi[0], v = b == 0 ? lo[1] : hi[1];
      // Toward the inside of the cell from this corner.
      const double su = a == 0 ? 1.0 : -1.0, sv = b == 0 ? 1.0 : -1.0;
      // Filled as point, v derivative, u derivative and mixed derivative, as the use below shows.
      GxVector3d d[4];
      GxStatus status = m_pSurface->Evaluate(u, v, 1, 1, 1 - a, 1 - b, 0, d);
      if (status != kGxSuccess) return status;
      uint32_t direction = 0;
      // Where the surface is degenerate, as at a pole, a tangent at the corner itself may vanish.
      // It is taken a millionth of the cell inside instead, and the twist is the mean of the two
      // shifted points; the corner point stays the exact one.
      if (m_pSurface->IsDegenerateAt(u, v, &direction, nullptr, true) == 1) {
        // The tangents and twist of points just inside the corner.
        GxVector3d alongU[4], alongV[4];
        if ((status = m_pSurface->Evaluate(u + su * du * 1e-6, v, 1, 1, 1 - a, 1 - b, 0, alongU)) != kGxSuccess ||
            (status = m_pSurface->Evaluate(u, v + sv * dv * 1e-6, 1, 1, 1 - a, 1 - b, 0, alongV)) != kGxSuccess)
          return status;
        d[2] = alongU[2];
        d[1] = alongV[1];
        d[3] = 0.5 * (alongU[3] + alongV[3]);
      }
      // The inner control point of a cubic lies a third of the end tangent away. With du 0.6 and a
      // u derivative of (10,0,0) the offset is (2,0,0) at the low end and (-2,0,0) at the high
      // end.
      const GxVector3d eu = (su * du / 3.0) * d[2], ev = (sv * dv / 3.0) * d[1];
      const GxVector3d twist = (su * sv * du * dv / 9.0) * d[3];
      // The corner (u max, v min) fills rows 3 and 2 of columns 0 and 1.
      const uint32_t i = a == 0 ? 0 : 3, j = b == 0 ? 0 : 3;
      const uint32_t i1 = a == 0 ? 1 : 2, j1 = b == 0 ? 1 : 2;
      const GxVector3d corner[4] = {d[0], d[0] + eu, d[0] + ev, d[0] + eu + ev + twist};
      const uint32_t rows[4] = {i, i1, i, i1}, columns[4] = {j, j, j1, j1};
      for (uint32_t k = 0; k < 4; ++k)
        patch->net->rows[rows[k]][columns[k]] = GwPoint{corner[k].x, corner[k].y, corner[k].z, kGwNonRationalW};
    }
  return kGxSuccess;
}

// Yields the cell borders of one direction for a surface that is not cut exactly, with one
// continuity code per value. The surface's knots serve when they are two to five rising values
// inside the domain; otherwise the domain is divided evenly.
GxStatus GxSurfaceCache::GetBreakValues(uint32_t direction, GxTA<double>& values,
                                        GxTA<GxContinuityType>& continuity) const {
  values.SetSize(0);
  const double lo = direction == 0 ? m_oDomain.UMin() : m_oDomain.VMin();
  const double hi = direction == 0 ? m_oDomain.UMax() : m_oDomain.VMax();
  GxTA<double> knots;
  bool own = m_pSurface->GetKnots(direction, knots, nullptr) == kGxSuccess;
  for (uint32_t i = 0; own && i < knots.GetCount(); ++i)
    if (knots[i] >= lo && knots[i] <= hi && (values.GetCount() == 0 || knots[i] > values[values.GetCount() - 1]))
      values.Add(knots[i]);
  // One knot dropped above, repeated or outside the domain, rejects the whole set. Knots 0, 1, 2
  // on the domain 0 to 1.5 keep two of three, so the cell borders become 0 and 1.5.
  own = own && values.GetCount() == knots.GetCount() && values.GetCount() >= 2 &&
        values.GetCount() <= kMaxBreakValues;
  if (!own) {
    values.SetSize(0);
    const uint32_t count = knots.GetCount() > kMaxBreakValues ? kEvenBreakValues : 2;
    // The last value is the bound itself, so rounding cannot leave a gap at the end. Eight knots
    // on 0 to 1.5 give 0, 0.3, 0.6, 0.9, 1.2 and 1.5.
    for (uint32_t i = 0; i < count; ++i) values.Add(i + 1 == count ? hi : lo + (hi - lo) * i / (count - 1));
    FillGridContinuity(count, continuity);
    return kGxSuccess;
  }
  uint32_t minimum = 0;
  // The count must match because BuildPatches reads a code at both ends of each cell.
  if (m_pSurface->ComputeContinuity(direction, &minimum, continuity) != kGxSuccess ||
      continuity.GetCount() != values.GetCount())
    FillGridContinuity(values.GetCount(), continuity);
  return kGxSuccess;
}

// Starts from nothing: the old tree and records go first, so nodes held from an earlier build are
// invalid afterwards. On success the leaves are returned u-major but without a root, which
// PairLeaves sets.
GxStatus GxSurfaceCache::BuildPatches(GxTA<GxTreeNode*>& leaves) {
  if (m_bAdapter || m_pSurface == nullptr) return kGxBadArgument;
  leaves.SetSize(0);
  // Written as a negated test so that a NaN bound is refused as well.
  if (!(m_oDomain.UMin() <= m_oDomain.UMax() && m_oDomain.VMin() <= m_oDomain.VMax())) return kGxBadArgument;
  delete m_pTree;
  DestroyRecords();
  m_aGridLeaves.SetSize(0);
  m_aInteriorNodes.SetSize(0);
  m_pTree = new (GetContext()) GxTree(GxExtent3d{});
  if (m_pTree == nullptr) return kGxOutOfMemory;
  m_pTree->SetOwner(this);
  m_pTree->NodePool().FreeAllBlocks();
  // A tree without a root is what EnsureTree takes for not yet built, so a build that stops half
  // way is not mistaken for a finished one.
  m_pTree->SetRoot(nullptr);

  // The grid of cells: the knot spans of an exact B-spline surface, else
  // break values (or, for a B-spline surface too fine to cut exactly, a
  // uniform grid) of bicubic cells.
  const GwSurface* data = IsExactBSpline() ? static_cast<const GxBSplineSurface*>(m_pSurface)->GetSurfaceData() : nullptr;
  uint32_t nU = 0, nV = 0;
  bool exact = false;
  GxTA<double> valuesU, valuesV;
  if (data != nullptr) {
    nU = GwCountKnotSpans(data->knotsU, data->p);
    nV = GwCountKnotSpans(data->knotsV, data->q);
    if (nU == 0 || nV == 0) return kGxBadArgument;
    // Computed in 64 bits, as the products may exceed 32. A bicubic surface of 200 by 100 spans
    // gives 20000 patches and 320000 points and is just cut exactly.
    exact = uint64_t{nU} * nV <= kMaxExactPatches &&
            uint64_t{nU} * nV * (uint64_t{data->p} + 1) * (uint64_t{data->q} + 1) <= kMaxExactPatchPoints;
    m_bExactPatches = exact;
    if (!exact) {
      // The grid spans the surface's natural domain, as the exact spans would, and not the cache
      // domain.
      const GxExtent2d d = m_pSurface->GetNaturalUVDomain();
      // 150 spans give 100 values and so 99 cells; a single span still gets the two values a cell
      // needs.
      const uint32_t cu = std::max(2u, std::min(nU, kMaxUniformValues)), cv = std::max(2u, std::min(nV, kMaxUniformValues));
      for (uint32_t i = 0; i < cu; ++i) valuesU.Add(i + 1 == cu ? d.UMax() : d.UMin() + (d.UMax() - d.UMin()) * i / (cu - 1));
      for (uint32_t j = 0; j < cv; ++j) valuesV.Add(j + 1 == cv ? d.VMax() : d.VMin() + (d.VMax() - d.VMin()) * j / (cv - 1));
      FillGridContinuity(cu, m_aContinuityU);
      FillGridContinuity(cv, m_aContinuityV);
    }
  } else {
    GxStatus status = GetBreakValues(0, valuesU, m_aContinuityU);
    if (status == kGxSuccess) status = GetBreakValues(1, valuesV, m_aContinuityV);
    if (status != kGxSuccess) return status;
  }
  if (!exact) {
    // Must come before the pool is made, since the pool's element size and the layout in NewNode
    // follow from these degrees.
    m_usDegreeU = m_usDegreeV = 3;
    m_uRecordSize = RoundUp8(sizeof(GxSrfPatch)) + RoundUp8(GwSurfaceBlockSize(3, 3, 7, 7));
    nU = valuesU.GetCount() - 1;
    nV = valuesV.GetCount() - 1;
  }
  m_uiGridU = nU;
  m_uiGridV = nV;
  const uint32_t cells = nU * nV;
  // Blocks hold 30 to 100 records: 4 cells give 30, 50 cells give 66, 1000 cells give 100.
  m_pPatches = new (std::nothrow)
      GxMemBlockMgr(m_uRecordSize, std::min(std::max(cells + 16, 30u), 100u), GetMemPool());
  if (m_pPatches == nullptr) return kGxOutOfMemory;

  // The leaves, u-major, with their continuity at the sides.
  for (uint32_t i = 0; i < nU; ++i)
    for (uint32_t j = 0; j < nV; ++j) {
      GxTreeNode* node = NewNode(nullptr, kGxSurfaceBezierLeaf);
      if (node == nullptr || GetPatch(node)->m_pBezier == nullptr) return kGxOutOfMemory;
      leaves.Add(node);
      if (!exact) {
        const GxStatus status = ApproximateBicubicPatch(GxExtent2d(valuesU[i], valuesV[j], valuesU[i + 1], valuesV[j + 1]),
                                                        GetPatch(node)->m_pBezier);
        if (status != kGxSuccess) return status;
      }
    }
  if (exact) {
    GxTA<GwSurface*> patches;
    // The decomposition writes straight into the leaves' records, so no net is copied. The order
    // of the leaves is the u-major order used throughout.
    for (uint32_t k = 0; k < leaves.GetCount(); ++k) patches.Add(GetPatch(leaves[k])->m_pBezier);
    if (GwDecomposeSurfaceToBezier(data, patches.GetData()) != 0) return kGxBadArgument;
    uint32_t minimum = 0;
    if (m_pSurface->ComputeContinuity(0, &minimum, m_aContinuityU) != kGxSuccess ||
        m_aContinuityU.GetCount() != nU + 1)
      FillGridContinuity(nU + 1, m_aContinuityU);
    if (m_pSurface->ComputeContinuity(1, &minimum, m_aContinuityV) != kGxSuccess ||
        m_aContinuityV.GetCount() != nV + 1)
      FillGridContinuity(nV + 1, m_aContinuityV);
  }
  // A second pass, because the volumes need nets that the decomposition fills for the whole grid
  // at once. Slot 0 is the patch's inside, 1 and 2 its u min and u max sides, 3 and 4 its v min
  // and v max sides.
  for (uint32_t i = 0; i < nU; ++i)
    for (uint32_t j = 0; j < nV; ++j) {
      GxTreeNode* node = leaves[i * nV + j];
      GxSrfPatch* record = GetPatch(node);
      record->m_aContinuity[0] = kGxPatchInsideContinuity;
      record->m_aContinuity[1] = m_aContinuityU[i];
      record->m_aContinuity[2] = m_aContinuityU[i + 1];
      record->m_aContinuity[3] = m_aContinuityV[j];
      record->m_aContinuity[4] = m_aContinuityV[j + 1];
      const GxStatus status = ComputeLeafVolumes(node);
      if (status != kGxSuccess) return status;
    }
  // Only exact patches wait: an approximation's box need not hold the
  // surface until its refinement brings it close.
  if (m_bDeferBuild && m_bExactPatches) {
    // Refined when a search or a request for the whole tree comes to them.
    for (uint32_t k = 0; k < leaves.GetCount(); ++k) {
      GetPatch(leaves[k])->m_uiDeferred = 1;
      m_aGridLeaves.Add(leaves[k]);
    }
    // A short list means an Add failed, and a leaf left out of it would not be refined by
    // CompleteDeferred.
    return m_aGridLeaves.GetCount() == leaves.GetCount() ? kGxSuccess : kGxOutOfMemory;
  }
  for (uint32_t k = 0; k < leaves.GetCount(); ++k) {
    const GxStatus status = RefineNode(leaves[k]);
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// Splits depth first until NeedsSplit declines. On the way back the node's box becomes the union
// of its children's, which fits closer than the box of its own net. Boxes of ancestors above the
// starting node are not touched.
GxStatus GxSurfaceCache::RefineNode(GxTreeNode* node) {
  bool split = false;
  uint32_t direction = 0;
  GxStatus status = NeedsSplit(node, &split, &direction);
  if (status != kGxSuccess || !split) return status;
  if ((status = SplitNode(node, direction)) != kGxSuccess) return status;
  if ((status = RefineNode(node->m_pLeft)) != kGxSuccess || (status = RefineNode(node->m_pRight)) != kGxSuccess)
    return status;
  node->m_oBox = Union(node->m_pLeft->m_oBox, node->m_pRight->m_oBox);
  return kGxSuccess;
}

GxStatus GxSurfaceCache::NeedsSplit(const GxTreeNode* node, bool* split, uint32_t* direction) const {
  if (split == nullptr || direction == nullptr) return kGxBadArgument;
  *split = false;
  *direction = 0;
  if (node == nullptr || node->HasChildren()) return kGxBadArgument;
  // A box leaf has no net to measure, so it is answered with an error instead of a verdict.
  if (node->m_uiKind == kGxSurfaceBoxLeaf) return kGxOutOfMemory;
  if (node->m_uiKind != kGxSurfaceBezierLeaf) return kGxBadArgument;
  const GxSrfPatch* record = GetPatch(node);
  const GxExtent2d box = record->GetBox();
  bool wanted = false;
  uint32_t chosen = 0;
  // The chord test: a slab thicker than the tolerance.
  GxExtent1d e0, e1, e2;
  record->m_oVolume.GetIntervals(&e0, &e1, &e2);
  // The third interval of the volume is taken as the slab's thickness. A chord tolerance of 1e-6
  // or less switches the chord test off, since its square is then not above 1e-12.
  const double chord2 = m_dChordTolerance * m_dChordTolerance, thickness = e2.Length();
  double du = 0.0, dv = 0.0, au = 0.0, av = 0.0;
  const bool approximated = !IsExactBSpline();
  const bool needChord = chord2 > 1e-12 && thickness * thickness > chord2;
  // The tolerance comes in radians and the measures are compared in degrees: 0.2 becomes about
  // 11.46.
  const double angle = m_dAngleTolerance * 180.0 / std::numbers::pi;
  // A thin slab of the surface's own net needs its turning only: its
  // deviations decide nothing then, and where a bound shows the turning
  // within the tolerance, the angles need no measure either.
  bool turnsWithin = false;
  // When this succeeds it has dealt with the angles, and the costlier flatness measure below is
  // skipped.
  const bool turning = !needChord && !approximated && angle > 1e-12 &&
                       GwMeasurePatchTurning(record->m_pBezier, angle, &au, &av, &turnsWithin);
  if ((needChord || angle > 1e-12) && !turning) {
    // A slab thicker than the chord tolerance is split by its deviations
    // alone: its turning angles are not measured.
    const GxStatus status = GwMeasurePatchFlatness(approximated ? EvaluateSurfacePoint : nullptr,
                                                   approximated ? m_pSurface : nullptr, &box, record->m_pBezier, &du,
                                                   &dv, needChord ? nullptr : &au, needChord ? nullptr : &av);
    if (status != kGxSuccess) return status;
  }
  if (needChord) {
    wanted = true;
    // The split goes across the direction that deviates more; a tie goes to u.
    chosen = dv > du ? 1 : 0;
  } else if (angle > 1e-12 && (au > angle || av > angle)) {
    wanted = true;
    chosen = av > au ? 1 : 0;
  } else if (m_dAspectRatioLimit != 0.0 || m_dEdgeLengthLimit != 0.0) {
    // The shape tests on the corner points.
    const GwSurface* data = record->m_pBezier;
    const uint32_t lr = data->net->lastRow, lc = data->net->lastColumn;
    // The corners of a Bezier net lie on the patch, so no evaluation is needed.
    const auto corner = [&](uint32_t i, uint32_t j) {
      const GwPoint c = GwToCartesian(data->net->rows[i][j]);
      return GxVector3d{c.x, c.y, c.z == kGwPlanarZ ? 0.0 : c.z};
    };
    const GxVector3d c00 = corner(0, 0), c10 = corner(lr, 0), c01 = corner(0, lc), c11 = corner(lr, lc);
    const double lu = std::max((c10 - c00).Length(), (c11 - c01).Length());
    const double lv = std::max((c01 - c00).Length(), (c11 - c10).Length());
    // With lengths 10 and 2 and a ratio limit of 4, the ratio 5 asks for a split in u, which
    // leaves pieces of about 5 by 2. A zero length skips the ratio and so the division.
    if ((m_dEdgeLengthLimit != 0.0 && (lu > m_dEdgeLengthLimit || lv > m_dEdgeLengthLimit)) ||
        (m_dAspectRatioLimit != 0.0 && lu > 0.0 && lv > 0.0 &&
         (lu / lv > m_dAspectRatioLimit || lv / lu > m_dAspectRatioLimit))) {
      // A patch whose shorter edge is already below the minimum is left alone, however long the
      // other one is.
      wanted = !(m_dMinimumEdgeSize != 0.0 && std::min(lu, lv) < m_dMinimumEdgeSize);
      chosen = lu > lv ? 0 : 1;
    }
  }
  if (!wanted) return kGxSuccess;
  // A leaf below the smallest relative size each way is kept whole, and so
  // is every leaf once the cache holds its budget: the leaves stay exact
  // patches of the surface, only less flat, and a net of high degree cannot
  // drive one cache's memory.
  const double r = m_dMinimumRelativeSize;
  // Both widths must pass, so a patch narrow in one direction is not split in the other either.
  // With a limit of 0.001 a patch as wide as the domain is halved at most ten times in a
  // direction, as 1/512 passes and 1/1024 does not. This bounds the recursion of RefineNode.
  if (box.UMax() - box.UMin() >= r * (m_oDomain.UMax() - m_oDomain.UMin()) &&
      box.VMax() - box.VMin() >= r * (m_oDomain.VMax() - m_oDomain.VMin()) && GetMemorySize() < kMaxRefinedBytes) {
    *split = true;
    *direction = chosen;
  }
  return kGxSuccess;
}

// Halves a leaf at the middle of its parameter box, u for direction 0 and v for 1. Children of a
// box leaf are box leaves, since there is no net to cut.
GxStatus GxSurfaceCache::SplitNode(GxTreeNode* node, uint32_t direction, bool boxOnly) {
  if (node == nullptr || node->HasChildren() || direction > 1) return kGxBadArgument;
  if (node->m_uiKind != kGxSurfaceBezierLeaf && node->m_uiKind != kGxSurfaceBoxLeaf) return kGxBadArgument;
  boxOnly = boxOnly || node->m_uiKind == kGxSurfaceBoxLeaf;
  const uint32_t kind = boxOnly ? kGxSurfaceBoxLeaf : kGxSurfaceBezierLeaf;
  GxSrfPatch* parent = GetPatch(node);
  // Both children are made before the node is linked to them, so running out of memory here leaves
  // it a whole leaf. A failure further down leaves it with children.
  GxTreeNode* left = NewNode(node, kind);
  GxTreeNode* right = left != nullptr ? NewNode(node, kind) : nullptr;
  if (right == nullptr) return kGxOutOfMemory;
  if (!boxOnly && (GetPatch(left)->m_pBezier == nullptr || GetPatch(right)->m_pBezier == nullptr))
    return kGxOutOfMemory;
  node->m_pLeft = left;
  node->m_pRight = right;
  const GxExtent2d box = parent->GetBox();
  parent->m_uiSplitDirection = direction;
  const double m = direction == 0 ? 0.5 * (box.UMin() + box.UMax()) : 0.5 * (box.VMin() + box.VMax());
  GxSrfPatch* halves[2] = {GetPatch(left), GetPatch(right)};
  const GxExtent2d cells[2] = {
      direction == 0 ? GxExtent2d(box.UMin(), box.VMin(), m, box.VMax())
                     : GxExtent2d(box.UMin(), box.VMin(), box.UMax(), m),
      direction == 0 ? GxExtent2d(m, box.VMin(), box.UMax(), box.VMax())
                     : GxExtent2d(box.UMin(), m, box.UMax(), box.VMax())};
  // The halves inherit the region but count as unclassified, and they start without the parent's
  // reference and rings.
  for (GxSrfPatch* half : halves) {
    if (!boxOnly) std::copy(parent->m_aContinuity, parent->m_aContinuity + 5, half->m_aContinuity);
    half->m_uiRegion = parent->m_uiRegion;
    half->m_uiClassified = 0;
    half->m_pReference = nullptr;
    half->m_pVertexRing = nullptr;
    half->m_pEdgeRing = nullptr;
  }
  if (boxOnly) {
    for (uint32_t h = 0; h < 2; ++h) {
      halves[h]->m_pBezier = nullptr;
      std::fill(halves[h]->m_aContinuity, halves[h]->m_aContinuity + 5, 0u);
      std::fill(halves[h]->m_aBox, halves[h]->m_aBox + 4, 0.0);
      // A half with reversed bounds keeps the zero box.
      if (cells[h].UMin() > cells[h].UMax() || cells[h].VMin() > cells[h].VMax()) continue;
      halves[h]->m_aBox[0] = cells[h].UMin();
      halves[h]->m_aBox[1] = cells[h].VMin();
      halves[h]->m_aBox[2] = cells[h].UMax();
      halves[h]->m_aBox[3] = cells[h].VMax();
    }
    // Box leaves get no volumes: their 3D box stays as NewNode set it.
    return kGxSuccess;
  }
  // The new sides inside the parent are smooth.
  halves[0]->m_aContinuity[direction == 0 ? 2 : 4] = kGxPatchInsideContinuity;
  // A split in u makes the u max side of the left half and the u min side of the right half inner
  // sides; a split in v does so for slots 4 and 3.
  halves[1]->m_aContinuity[direction == 0 ? 1 : 3] = kGxPatchInsideContinuity;
  // A B-spline surface's patch is cut, which keeps its shape. For another surface the halves are
  // fitted anew to the surface, so that refinement brings them closer to it.
  if (IsExactBSpline()) {
    GwSurface* first = halves[0]->m_pBezier;
    GwSurface* second = halves[1]->m_pBezier;
    if (GwSplitSurface(parent->m_pBezier, m, direction == 0 ? 1 : 2, &first, &second, GetMemPool()) != 0)
      return kGxBadArgument;
  } else {
    for (uint32_t h = 0; h < 2; ++h) {
      const GxStatus status = ApproximateBicubicPatch(cells[h], halves[h]->m_pBezier);
      if (status != kGxSuccess) return status;
    }
  }
  GxStatus status = ComputeLeafVolumes(left);
  if (status == kGxSuccess) status = ComputeLeafVolumes(right);
  return status;
}

GxStatus GxSurfaceCache::BuildHierarchy(GxTA<GxTreeNode*>& leaves) { return PairLeaves(leaves, nullptr); }

// Joins the grid level by level until one node is left, which becomes the root. The leaf count
// must equal the grid's cells. Each joining turns two nodes into one, so n leaves need n - 1
// interior nodes whatever the pairing, and the nodes listed by a deferred build are enough for the
// second pairing.
GxStatus GxSurfaceCache::PairLeaves(GxTA<GxTreeNode*>& leaves, const GxTA<GxTreeNode*>* reuse) {
  if (m_bAdapter || m_pTree == nullptr) return kGxBadArgument;
  if (leaves.GetCount() == 0 || leaves.GetCount() != m_uiGridU * m_uiGridV) return kGxBadArgument;
  uint32_t reused = 0;
  uint32_t rows = m_uiGridU, columns = m_uiGridV;
  GxTA<GxTreeNode*> level;
  for (uint32_t k = 0; k < leaves.GetCount(); ++k) level.Add(leaves[k]);
  GxTA<GxTreeNode*> next;
  const auto pair = [&](GxTreeNode* a, GxTreeNode* b, uint32_t split) -> GxTreeNode* {
    GxTreeNode* node = nullptr;
    if (reuse != nullptr && reused < reuse->GetCount()) {
      // As new: no parent yet, no cone, no volume.
      node = (*reuse)[reused++];
      node->m_pParent = nullptr;
      GxSrfPatch* record = GetPatch(node);
      record->m_uiHasCone = 0;
      record->m_oCone = GxDirectionCone();
      record->m_oVolume = GxParallelepiped();
    } else {
      node = NewNode(nullptr, kGxSurfaceInteriorNode);
      if (node == nullptr) return nullptr;
      if (m_bDeferBuild) {
        const uint32_t before = m_aInteriorNodes.GetCount();
        m_aInteriorNodes.Add(node);
        // A node missing from the list could not be reused later, so a failed Add fails the
        // pairing.
        if (m_aInteriorNodes.GetCount() == before) return nullptr;
      }
    }
    node->m_pLeft = a;
    node->m_pRight = b;
    node->m_oBox = Union(a->m_oBox, b->m_oBox);
    a->m_pParent = b->m_pParent = node;
    GxSrfPatch* record = GetPatch(node);
    const GxSrfPatch *ra = GetPatch(a), *rb = GetPatch(b);
    record->m_uiSplitDirection = split;
    // The parameter box spans both children, as the 3D box does; FindNodesInBox prunes by it.
    record->m_aBox[0] = std::min(ra->m_aBox[0], rb->m_aBox[0]);
    record->m_aBox[1] = std::min(ra->m_aBox[1], rb->m_aBox[1]);
    record->m_aBox[2] = std::max(ra->m_aBox[2], rb->m_aBox[2]);
    record->m_aBox[3] = std::max(ra->m_aBox[3], rb->m_aBox[3]);
    return node;
  };
  // The squared diagonal of the joint box measures how compact a pair would be; comparing needs no
  // root.
  const auto diagonal2 = [](const GxTreeNode* a, const GxTreeNode* b) {
    const GxExtent3d box = Union(a->m_oBox, b->m_oBox);
    return (box.m_oMax - box.m_oMin).SquaredLength();
  };
  while (rows > 1 || columns > 1) {
    // Rows are paired unless columns are the closer neighbours.
    bool pairRows = columns == 1;
    // The first cell and its two neighbours decide for the whole level; a tie pairs rows.
    if (rows > 1 && columns > 1)
      pairRows = !(diagonal2(level[0], level[columns]) > diagonal2(level[0], level[1]));
    next.SetSize(0);
    if (pairRows) {
      // An odd last row moves up unpaired: 5 rows become 3, then 2, then 1. Leaves may therefore
      // hang at different depths.
      for (uint32_t r = 0; r < rows; r += 2)
        for (uint32_t c = 0; c < columns; ++c) {
          GxTreeNode* node = r + 1 < rows ? pair(level[r * columns + c], level[(r + 1) * columns + c], 0)
                                          : level[r * columns + c];
          if (node == nullptr) return kGxOutOfMemory;
          next.Add(node);
        }
      rows = (rows + 1) / 2;
    } else {
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; c += 2) {
          GxTreeNode* node = c + 1 < columns ? pair(level[r * columns + c], level[r * columns + c + 1], 1)
                                             : level[r * columns + c];
          if (node == nullptr) return kGxOutOfMemory;
          next.Add(node);
        }
      columns = (columns + 1) / 2;
    }
    level.SetSize(0);
    for (uint32_t k = 0; k < next.GetCount(); ++k) level.Add(next[k]);
  }
  level[0]->m_pParent = nullptr;
  m_pTree->SetRoot(level[0]);
  return kGxSuccess;
}

// Lists the nodes whose parameter box meets the given one, inner nodes included. Without a tree,
// as for an adapter surface or a failed build, the list is empty and the status is still success.
GxStatus GxSurfaceCache::FindNodesInBox(const GxExtent2d& box, GxTA<GxTreeNode*>& nodes) {
  nodes.SetSize(0);
  GxTree* tree = EnsureTree();
  if (tree == nullptr) return kGxSuccess;
  GxTA<GxTreeNode*> stack;
  stack.Add(tree->GetRoot());
  while (stack.GetCount() > 0) {
    GxTreeNode* node = stack[stack.GetCount() - 1];
    stack.SetSize(stack.GetCount() - 1);
    const GxSrfPatch* record = GetPatch(node);
    // Boxes that merely touch count as meeting, with 1e-12 to spare. A node that fails is dropped
    // with its whole subtree.
    if (record->m_aBox[0] <= box.UMax() + 1e-12 && record->m_aBox[1] <= box.VMax() + 1e-12 &&
        box.UMin() - 1e-12 <= record->m_aBox[2] && box.VMin() - 1e-12 <= record->m_aBox[3]) {
      nodes.Add(node);
      // The right child is stacked first so that the left one is taken first; a parent comes
      // before its children in the list.
      if (node->m_pRight != nullptr) stack.Add(node->m_pRight);
      if (node->m_pLeft != nullptr) stack.Add(node->m_pLeft);
    }
  }
  return kGxSuccess;
}

// Found on demand and kept in the record: a Bezier leaf's cone comes from its net, an inner node's
// from merging its children's.
const GxDirectionCone* GxSurfaceCache::GetPatchNormalCone(GxTreeNode* node) {
  if (node == nullptr) return nullptr;
  GxSrfPatch* record = GetPatch(node);
  if (record->m_uiHasCone != 0) return &record->m_oCone;
  if (node->HasChildren()) {
    const GxDirectionCone* a = GetPatchNormalCone(node->m_pLeft);
    const GxDirectionCone* b = a != nullptr ? GetPatchNormalCone(node->m_pRight) : nullptr;
    // If one child has no cone, nothing is marked as kept and the next call tries again.
    if (b == nullptr) return nullptr;
    record->m_oCone = *a;
    record->m_oCone.Merge(*b);
  } else if (node->m_uiKind == kGxSurfaceBezierLeaf) {
    GxBSplineSurface view(record->m_pBezier, 1);
    if (view.ComputeBoundingVolume(record->GetBox(), nullptr, nullptr, &record->m_oCone) != kGxSuccess)
      return nullptr;
  } else {
    // A box leaf has no net, so the cone it got in NewNode is returned and not marked as computed.
    return &record->m_oCone;
  }
  record->m_uiHasCone = 1;
  return &record->m_oCone;
}

// Returns the lowest code of a knot line that crosses the inside of the box, or the code of a
// patch's inside when none does.
uint32_t GxSurfaceCache::FindLowestContinuityInBox(const GxExtent2d& box) const {
  uint32_t lowest = kGxPatchInsideContinuity;
  for (uint32_t direction = 0; direction < 2; ++direction) {
    GxTA<double> knots;
    if (m_pSurface == nullptr || m_pSurface->GetKnots(direction, knots, nullptr) != kGxSuccess) continue;
    const GxTA<GxContinuityType>& codes = GetContinuity(direction);
    const double lo = direction == 0 ? box.UMin() : box.VMin(), hi = direction == 0 ? box.UMax() : box.VMax();
    // The shorter count keeps the index valid in both arrays. The loop leaves out the first and
    // last entries, which are the ends of the surface.
    const uint32_t count = std::min(knots.GetCount(), codes.GetCount());
    for (uint32_t i = 1; i + 1 < count; ++i) {
      const double t = knots[i];
      // A knot on the border of the box does not count: with knots 0, 1, 2 and a box from 0 to 1,
      // the knot at 1 is passed over.
      if (codes[i] <= lowest && t >= lo && t <= hi && t - lo > 1e-12 && hi - t > 1e-12) lowest = codes[i];
    }
  }
  return lowest;
}
