#pragma once
// GxSurfaceCache: a surface cut into patches that are each flat enough for
// the chord and angle tolerances, kept in a tree of boxes with two children
// per interior node, so that the solvers and tracers can discard a region
// of the parameter domain with one box test. A leaf is an exact Bezier
// patch of a B-spline surface, or a bicubic Bezier approximation of any
// other surface (and of a B-spline surface with more than 20000 span
// pairs, on a uniform grid of at most 100 x 100 values), with its
// parameter box, 3D box, slab volume, the continuity at its sides and, on
// first request, the cone of its normals. The evaluation cache of a plain
// surface of exact patches is built deferred (BuildDeferred): its leaves
// are refined as the nearest-point searches reach them, and all of them
// when the tree is asked for whole, which then is the tree Build makes.
//
// Leaves are numbered u-major at build time (cell (i, j) is leaf
// i * nV + j); the hierarchy pairs neighbouring rows or columns level by
// level. The cache describes its surface as it was when built: a surface
// that changes drops its entries from the global cache, which deletes the
// cache and its memos: up to five stored answers of computations on the
// surface (GxAltSrfCache), the four boundary curves of the whole domain
// and the planes of the boundaries (GxSrfBoundaryPlanes).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "geomlib/base/GxDirectionCone.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/cache/GxAltSrfCache.h"
#include "geomlib/cache/GxMemBlockMgr.h"
#include "geomlib/cache/GxSrfBoundaryPlanes.h"
#include "geomlib/cache/GxTree.h"

class GxCurve;
class GxSurface;
struct GwSurface;
enum GxContinuityType : uint32_t;

inline constexpr uint32_t kGxClassSurfaceCache = 15100;
// The kind-of id of the adapter surfaces over the kernel's own geometry,
// whose caches build no patches.
inline constexpr uint32_t kGxClassAdapterSurface = 15031;

// Kinds of the nodes of a patch tree.
enum GxSurfaceNodeKind : uint32_t {
  kGxSurfaceBezierLeaf = 3,
  kGxSurfaceInteriorNode = 4,
  kGxSurfaceBoxLeaf = 6,
};

// The continuity inside a Bezier patch, and the smallest continuity the
// patch solvers and tracers accept inside a box.
inline constexpr uint32_t kGxPatchInsideContinuity = 7;

// The region states of a node in a face's trimmed cache.
enum GxSurfaceRegion : uint32_t {
  kGxRegionUnclassified = 0,
  kGxRegionInside = 1,
  kGxRegionOutside = 2,
  kGxRegionBoundary = 3,
};

// The record of a node. The trimming members (classified flag, region
// state, reference and the two rings of GxTrimRecords.h) belong to a
// face's trimmed cache and stay cleared here.
struct GxSrfPatch {
  // 0: the children lie side by side in u, 1: in v.
  uint32_t m_uiSplitDirection;
  uint32_t m_uiClassified;
  uint32_t m_uiRegion;
  void* m_pReference;
  // The parameter box: u min, v min, u max, v max.
  double m_aBox[4];
  void* m_pVertexRing;
  void* m_pEdgeRing;
  // Inside, at the low-u, high-u, low-v and high-v sides.
  uint32_t m_aContinuity[5];
  GxParallelepiped m_oVolume;
  uint32_t m_uiHasCone;
  GxDirectionCone m_oCone;
  // The Bezier data of a Bezier leaf, laid out after the record; null for
  // the other kinds.
  GwSurface* m_pBezier;
  // 1 for a leaf of a deferred build whose refinement waits.
  uint32_t m_uiDeferred;

  GxExtent2d GetBox() const { return GxExtent2d(m_aBox[0], m_aBox[1], m_aBox[2], m_aBox[3]); }
};

// The state of a face's trimming in its trimmed cache. ready: the trimming
// is built (at once for an adapter cache); stale: the face's loops changed
// since, so the cache is not to be trusted until it is rebuilt; untrimmed:
// the leaves stand for the whole domain (no trimming entered); pruning:
// the solvers may skip the leaves outside the face; classified: every
// leaf has its region state; switched: a caller has set the untrimmed flag
// for its run (GxPruningPause), and the solvers read it as their
// boundary-search switch.
struct GxTrimFlags {
  uint32_t m_uiReady = 0;
  uint32_t m_uiStale = 0;
  uint32_t m_uiUntrimmed = 1;
  uint32_t m_uiPruning = 0;
  uint32_t m_uiClassified = 0;
  uint32_t m_uiSwitched = 0;
};

struct GxTrimEdgeRecord;
struct GxTrimVertexRecord;

class QM_GEOMLIB_API GxSurfaceCache : public GxObject {
 public:
  // The surface (not owned) over the domain; the chord tolerance bounds a
  // leaf's thickness, the angle tolerance (radians) the turning of its
  // control polygons; the aspect-ratio and edge-length limits (0: not
  // used) split long patches; a leaf is split only while it spans at
  // least the minimum relative size of the domain each way (0: 0.001).
  GxSurfaceCache(GxSurface* surface, const GxExtent2d& domain, double chordTolerance, double angleTolerance,
                 double aspectRatioLimit, double edgeLengthLimit, double minimumEdgeSize,
                 double minimumRelativeSize);
  GxSurfaceCache(const GxSurfaceCache&) = delete;
  GxSurfaceCache& operator=(const GxSurfaceCache&) = delete;
  ~GxSurfaceCache() override;

  uint32_t GetTypeId() const override { return kGxClassSurfaceCache; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassSurfaceCache || GxObject::IsKindOf(classId);
  }

  // Whether the parameter point lies in the part of the surface the cache
  // covers: always here.
  virtual GxStatus IsInsideDomain(double u, double v, bool* inside) const;
  // The bytes the cache holds: itself, its pools and its tree.
  virtual std::size_t GetMemorySize() const;
  // The patches, refined, and the hierarchy over them. An adapter cache
  // answers kGxSuccess and stays without a tree.
  virtual GxStatus Build();
  // The patch tree, built on first use (the patches only, never a derived
  // cache's own build) and completed where its build was deferred; null
  // when the build fails or for an adapter cache.
  GxTree* EnsureTree();

  // A deferred build, for exact patches (the others are refined at once):
  // the leaves of the grid with their volumes and the hierarchy over
  // them, each leaf refined only when a search asks for it
  // (RefineDeferred) or when the tree is asked for whole (GetTree,
  // EnsureTree), which refines the rest and pairs the hierarchy again from
  // the refined boxes. The whole tree is then the one Build makes: each
  // leaf's refinement reads only its own patch, and a build whose
  // refinement stopped at the memory budget keeps the leaves it has.
  GxStatus BuildDeferred();
  // Leaves or the pairing still wait exactly while the grid's leaves are
  // kept.
  bool IsDeferred() const { return m_aGridLeaves.GetCount() != 0; }
  static bool IsDeferredLeaf(const GxTreeNode* node) {
    return node != nullptr && node->m_uiKind == kGxSurfaceBezierLeaf && node->m_pRecord != nullptr &&
           GetPatch(node)->m_uiDeferred != 0;
  }
  // Refines a leaf of the deferred build (its box becomes its children's,
  // its normal cone is made again on request); nothing for another node.
  GxStatus RefineDeferred(GxTreeNode* node);
  // The tree as it stands, deferred leaves and all: for the searches that
  // refine the leaves they reach, inside a GxDeferredSearchScope. Null
  // before a build.
  GxTree* GetSearchTree() const { return m_pTree; }
  // Counts the searches running on the deferred tree: while one runs, a
  // request for the whole tree refines the rest but keeps the pairing
  // (the searches hold nodes of it), which is made again afterwards.
  void BeginDeferredSearch() { ++m_uiSearches; }
  void EndDeferredSearch() {
    if (m_uiSearches > 0) --m_uiSearches;
  }

  // Splits the Bezier leaf until each part is flat enough (its box becomes
  // the union of its children's).
  virtual GxStatus RefineNode(GxTreeNode* node);
  // Whether the Bezier leaf must be split and in which direction (0 u, 1
  // v). kGxBadArgument for a node with children or of another kind,
  // kGxOutOfMemory for a box leaf, which has no Bezier data.
  virtual GxStatus NeedsSplit(const GxTreeNode* node, bool* split, uint32_t* direction) const;
  // Halves the leaf in the direction into two Bezier leaves with their
  // data, boxes and volumes; with boxOnly (always for a box leaf) into two
  // box leaves that get their parameter boxes only. The children start
  // with the parent's region state and no trimming records.
  GxStatus SplitNode(GxTreeNode* node, uint32_t direction, bool boxOnly = false);

  // Every node (interior ones too) whose parameter box meets the box
  // within 1e-12; the output is emptied first.
  GxStatus FindNodesInBox(const GxExtent2d& box, GxTA<GxTreeNode*>& nodes);
  // The cone of the node's normals, computed on first request and kept:
  // a leaf's from its Bezier net, an interior node's from its children's.
  // Null for another kind of node or when it cannot be computed.
  const GxDirectionCone* GetPatchNormalCone(GxTreeNode* node);
  // The lowest continuity of a break line crossing the box's middle
  // strictly inside it; kGxPatchInsideContinuity without one.
  uint32_t FindLowestContinuityInBox(const GxExtent2d& box) const;

  static GxSrfPatch* GetPatch(const GxTreeNode* node) { return static_cast<GxSrfPatch*>(node->m_pRecord); }
  // Whether the solvers are to look at the node of a patch tree: false
  // only for a node classified outside its face while the tree's cache is a
  // face's trimmed cache whose trimming is ready, not stale and pruning.
  static bool IsPatchActive(const GxTreeNode* node);
  // Whether the solves on the surface keep to the face of this cache now:
  // its trimming is ready, not stale and pruning, and a GxFaceSolveScope
  // for the surface lives on this thread.
  bool KeepsToFace() const;
  // Whether the solvers are to keep a solution at (u, v) found at the node
  // of a patch tree: false only when the tree's cache is such a trusted,
  // pruning trimmed cache and classifies the point outside its face (a
  // point on the face's boundary is kept, and so is one whose
  // classification fails).
  static bool IsParamInDomain(const GxTreeNode* node, double u, double v);
  // Whether the solvers search the sides of the node's patch that lie on
  // the border of their domain or on a crease for solutions held there.
  // false only while a caller that asked for the face's view has cleared
  // the untrimmed flag of the tree's cache for its run (an intersector run
  // through GxPruningPause): a solve on the plain surface searches the
  // borders whatever state the face's trimming is in, and so does every
  // solve on this thread while a GxBorderSearchScope lives. true for a
  // node without a cache.
  static bool SearchesBoundaries(const GxTreeNode* node);
  GxSurface* GetSurface() const { return m_pSurface; }
  const GxExtent2d& GetDomain() const { return m_oDomain; }
  // The whole tree (a deferred build completed first); null when that
  // completion failed.
  GxTree* GetTree() const {
    if (IsDeferred()) {
      const_cast<GxSurfaceCache*>(this)->CompleteDeferred();
      if (m_bBuildFailed) return nullptr;
    }
    return m_pTree;
  }
  uint32_t GetGridSizeU() const { return m_uiGridU; }
  uint32_t GetGridSizeV() const { return m_uiGridV; }
  // One continuity per break value of the grid in the direction (0 u).
  const GxTA<GxContinuityType>& GetContinuity(uint32_t direction) const {
    return direction == 0 ? m_aContinuityU : m_aContinuityV;
  }
  bool IsAdapterCache() const { return m_bAdapter; }
  // Whether the leaves are exact Bezier patches of the surface (their
  // boxes then hold it), as the build made them.
  bool HasExactPatches() const { return m_bExactPatches; }

  // Memos. AddAltCache files the curves (which the entry takes over, the
  // arrays emptied) under the key as the newest entry, the oldest of five
  // deleted first. FindAltCache answers 1 with B-spline copies of the
  // newest matching entry's curves in the given outputs (owned by the
  // caller), 0 when no entry matches or the copies cannot be made (the
  // outputs then emptied).
  GxStatus AddAltCache(const GxAltSrfCacheKey& key, GxTA<GxCurve*>* curvesA, GxTA<GxCurve*>* curvesB);
  uint32_t FindAltCache(GxContext* context, const GxAltSrfCacheKey& key, GxTA<GxCurve*>* outA,
                        GxTA<GxCurve*>* outB) const;
  uint32_t GetAltCacheCount() const { return m_uiAltCount; }
  const GxAltSrfCache* GetAltCache(uint32_t index) const { return index < m_uiAltCount ? m_apAlt[index] : nullptr; }
  // The iso-curves u = u min, v = v min, u = u max, v = v max of the box
  // within the tolerance, appended to the emptied output. On the whole
  // domain the first curves are kept and handed out again (shared set)
  // while the tolerance asked for is not below theirs; shared curves
  // belong to the cache, the others to the caller.
  GxStatus GetBoundaryCurves(const GxExtent2d& box, double tolerance, bool* shared, GxTA<GxCurve*>& curves);
  GxSrfBoundaryPlanes& GetBoundaryPlanes() { return m_oBoundaryPlanes; }

  // The trimming state and records of a face's trimmed cache. A new record
  // comes zeroed from its pool (30 records a block); null without memory.
  GxTrimFlags& GetTrimFlags() { return m_oTrimFlags; }
  const GxTrimFlags& GetTrimFlags() const { return m_oTrimFlags; }
  GxTrimVertexRecord* NewTrimVertexRecord();
  GxTrimEdgeRecord* NewTrimEdgeRecord();
  uint32_t GetTrimVertexRecordCount() const;
  uint32_t GetTrimEdgeRecordCount() const;

 protected:
  void SetDomain(const GxExtent2d& domain) { m_oDomain = domain; }
  // Back to a cache never built: no tree, no continuity, no memos, every
  // pool released.
  void ResetToUnbuilt();
  virtual GxStatus BuildPatches(GxTA<GxTreeNode*>& leaves);
  virtual GxStatus BuildHierarchy(GxTA<GxTreeNode*>& leaves);

 private:
  // A node and its record from the pools, null without memory.
  GxTreeNode* NewNode(GxTreeNode* parent, uint32_t kind);
  // The deferred leaves refined in grid order, then the hierarchy paired
  // again (unless a deferred search runs); the build is whole after it.
  void CompleteDeferred();
  // The hierarchy over the grid's leaves, pairing by their boxes; the
  // interior nodes of reuse (in the order they were made) are taken
  // before new ones.
  GxStatus PairLeaves(GxTA<GxTreeNode*>& leaves, const GxTA<GxTreeNode*>* reuse);
  // The box and slab of a Bezier leaf from its data.
  GxStatus ComputeLeafVolumes(GxTreeNode* node) const;
  // The bicubic Bezier patch of the cell from the surface's corner points,
  // tangents and twists.
  GxStatus ApproximateBicubicPatch(const GxExtent2d& cell, GwSurface* patch) const;
  // The break values of a direction for bicubic cells and their
  // continuity: the surface's knots when there are at most five, else six
  // even values.
  GxStatus GetBreakValues(uint32_t direction, GxTA<double>& values, GxTA<GxContinuityType>& continuity) const;
  bool IsExactBSpline() const;
  void DestroyRecords();
  void DestroyMemos();

  GxSurface* m_pSurface;
  GxExtent2d m_oDomain;
  GxTree* m_pTree = nullptr;
  GxMemBlockMgr* m_pPatches = nullptr;
  // The records of box leaves, which need no room for Bezier data, and
  // the two trimming pools.
  GxMemBlockMgr* m_pSplitRecords = nullptr;
  GxMemBlockMgr* m_pTrimVertices = nullptr;
  GxMemBlockMgr* m_pTrimEdges = nullptr;
  GxTA<GxContinuityType> m_aContinuityU;
  GxTA<GxContinuityType> m_aContinuityV;
  // The degrees of the leaves' Bezier data and the bytes of a record.
  uint16_t m_usDegreeU = 3;
  uint16_t m_usDegreeV = 3;
  std::size_t m_uRecordSize = 0;
  uint32_t m_uiGridU = 0;
  uint32_t m_uiGridV = 0;
  double m_dChordTolerance;
  double m_dAngleTolerance;
  double m_dAspectRatioLimit;
  double m_dEdgeLengthLimit;
  double m_dMinimumEdgeSize;
  double m_dMinimumRelativeSize;
  bool m_bAdapter = false;
  bool m_bBuildFailed = false;
  // A build of the patches leaving the leaves unrefined (BuildDeferred).
  bool m_bDeferBuild = false;
  bool m_bCompleting = false;
  uint32_t m_uiSearches = 0;
  // The grid's leaves and the interior nodes of a deferred build, in the
  // order they were made; kept while some leaf or the pairing waits.
  GxTA<GxTreeNode*> m_aGridLeaves;
  GxTA<GxTreeNode*> m_aInteriorNodes;
  bool m_bExactPatches = false;
  static constexpr uint32_t kMaxAltCaches = 5;
  uint32_t m_uiAltCount = 0;
  GxAltSrfCache* m_apAlt[kMaxAltCaches] = {};
  double m_dBoundaryTolerance = 0.0;
  GxCurve* m_apBoundaryCurves[4] = {};
  GxSrfBoundaryPlanes m_oBoundaryPlanes;
  GxTrimFlags m_oTrimFlags;
};

// Marks a deferred search on one or two caches (null: none) for its life.
class GxDeferredSearchScope {
 public:
  GxDeferredSearchScope(GxSurfaceCache* a, GxSurfaceCache* b) : m_pA(a), m_pB(b) {
    for (GxSurfaceCache* c : {m_pA, m_pB})
      if (c != nullptr) c->BeginDeferredSearch();
  }
  ~GxDeferredSearchScope() {
    for (GxSurfaceCache* c : {m_pA, m_pB})
      if (c != nullptr) c->EndDeferredSearch();
  }
  GxDeferredSearchScope(const GxDeferredSearchScope&) = delete;
  GxDeferredSearchScope& operator=(const GxDeferredSearchScope&) = delete;

 private:
  GxSurfaceCache* m_pA;
  GxSurfaceCache* m_pB;
};
