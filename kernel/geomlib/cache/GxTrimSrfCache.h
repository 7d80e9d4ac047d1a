#pragma once
// GxTrimSrfCache: the surface cache of a face's surface extended by the
// face's trimming. The parameter curves of the face's edge-uses and its
// vertex-uses are entered into the patch tree: the leaves a trimming curve
// crosses are halved in their parameter box down to a cell size (a
// twentieth of the domain's clamped diagonal) and carry the curve's
// edge-use in their edge ring, the leaves within a vertex's tolerance box
// carry the vertex-use in their vertex ring, and every leaf is then
// classified as inside the face, outside it or on its boundary, one point
// classification per connected region of leaves no trimming touches.
//
// The face is not stored: it is the owner of the surface. The cache
// describes the face as it was when built; the face marks it stale when
// its loops change and the trimmed-surface manager rebuilds it on the next
// request. During the build the B-rep's drop-single-compound flag is held
// set, so that a trimmed-surface entry asked for meanwhile by the face
// operations the build calls is neither built nor thrown away.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/cache/GxSurfaceCache.h"

class GxEdgeuse;
class GxFace;
class GxVertexuse;
struct GxTreeNode;

inline constexpr uint32_t kGxClassTrimSrfCache = 16300;

class QM_GEOMLIB_API GxTrimSrfCache : public GxSurfaceCache {
 public:
  // The cache of the face's surface over its natural domain with the
  // criteria of GxSurfaceCache.
  GxTrimSrfCache(GxFace* face, double chordTolerance, double angleTolerance, double aspectRatioLimit,
                 double edgeLengthLimit, double minimumEdgeSize, double minimumRelativeSize);

  uint32_t GetTypeId() const override { return kGxClassTrimSrfCache; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassTrimSrfCache || GxSurfaceCache::IsKindOf(classId);
  }

  // With the trimming built (pruning set, ready, not stale): whether the
  // point lies in the face or on its boundary. Otherwise always inside.
  GxStatus IsInsideDomain(double u, double v, bool* inside) const override;
  // The surface's patches, then the trimming and the leaf classification.
  // kGxSuccess with the cache left untrimmed and not ready while the
  // face's B-rep is being edited (its drop-single-compound flag set);
  // kGxOutOfMemory for an edge-use without a B-spline parameter curve;
  // kGxDegenerate when the trimming lies off the surface's domain. A
  // build that reaches this cache again returns kGxSuccess at once,
  // leaving the tree to the build in progress.
  GxStatus Build() override;
  // After a failed trimming: starts over as the plain cache of the
  // surface, ready and untrimmed, so that the face is served without
  // trimming until it changes. A stale mark is kept.
  GxStatus ServeUntrimmed();

  // Enters the edge-use's parameter curve: the leaves it crosses become
  // boundary leaves with the edge-use in their edge ring, halved first
  // (with refine) down to the cell size. The trimmed box grows by the
  // curve's box.
  GxStatus InsertEdgeuse(GxEdgeuse* edgeuse, bool refine, GxExtent2d& trimmedBox);
  // Enters the vertex-use: the leaves within its tolerance box become
  // boundary leaves with the vertex-use in their vertex ring.
  GxStatus InsertVertexuse(GxVertexuse* vertexuse, GxExtent2d& trimmedBox);
  // Gives every leaf its region state and classified flag, and every
  // interior node the states its children agree on.
  GxStatus ClassifyLeaves();
  // The next leaf on the stack with the region state and no classified
  // flag; the children of unclassified interior nodes are pushed on the
  // way. Null when the stack runs empty.
  static GxTreeNode* FindUnclassifiedLeaf(uint32_t region, GxTA<GxTreeNode*>& stack);

  // The owner of the surface when it is a face, else null.
  GxFace* GetFace() const;
  // The nearest (or with farthest the farthest) point to the point on the
  // boundary of the face, along the parameter curves of its edge-uses:
  // (u, v) and the distance, found false when the face has none. For the
  // solves whose pruning keeps to the face and find neither inside it.
  GxStatus FindBoundaryExtremum(const GxVector3d& point, bool farthest, bool* found, double* u, double* v,
                                double* distance) const;
  bool IsBuildInProgress() const { return m_uiBuildInProgress != 0; }
  // Ready, classified and not stale: the leaf states can be trusted.
  bool HasClassifiedLeaves() const;
  // The box of the trimming within the surface's domain, once built (the
  // unbounded default before). The cache's own domain stays the surface's natural
  // one: its tree covers it whole, and solves may ask over all of it.
  const GxExtent2d& GetTrimmedBox() const { return m_oTrimmedBox; }

 private:
  // The box holding both (the other alone when the first is empty).
  static GxExtent2d Unite(const GxExtent2d& a, const GxExtent2d& b);
  // Sets the classified flag of each ancestor whose children both have
  // theirs; with a state, gives it (and the reference) to each ancestor
  // whose children both hold it, boundary to every ancestor.
  static void UpdateAncestors(GxTreeNode* node, uint32_t region, void* reference);

  GxExtent2d m_oTrimmedBox;
  uint32_t m_uiBuildInProgress = 0;
};
