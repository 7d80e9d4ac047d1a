#pragma once
// GxVertexuse: one use of a vertex, in the vertex's list. Its parent is
// the edge-use that starts at it (kGxClassEdgeuse), the loop-use of a
// vertex loop (kGxClassLoopuse) or a shell (kGxClassShell).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/topology/GxTopology.h"

class GxFaceuse;
struct GxFaceCopyMaps;
class GxLoopuse;
class GxVertex;

class QM_GEOMLIB_API GxVertexuse : public GxTopology {
 public:
  GxVertexuse() = default;
  ~GxVertexuse() override;

  uint32_t GetTypeId() const override { return kGxClassVertexuse; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassVertexuse || GxTopology::IsKindOf(classId);
  }
  GxShell* GetShell() const override;

  GxVertex* GetVertex() const;
  // The loop-use of a vertex loop, or that of the parent edge-use; null
  // otherwise.
  GxLoopuse* GetLoopuse() const;
  GxFaceuse* GetFaceuse() const;
  // The (u, v) of the vertex on the surface of the vertex-use's face: from
  // the start of its edge-use's parameter curve by a local projection, else
  // by a global one, which raises the vertex tolerance to twice the
  // distance when the vertex lies farther than its tolerance plus the
  // face's. kGxOutOfMemory (missing data) without face, surface or parent;
  // kGxBadArgument when no projection is found or the vertex-use lies in a
  // shell.
  GxStatus ComputeUV(double* u, double* v) const;
  // The (u, v) point of the vertex-use on its face's surface: the start of
  // its edge-use's parameter curve, or for a vertex loop the projection of
  // the vertex onto the surface over the face's box. kGxBadArgument
  // outside a face or where no point is found.
  GxStatus GetParameterPoint(GxVector3d* uv) const;
  // Deletes the vertex-use of a vertex loop together with the vertex-use
  // of the mate loop-use (its neighbour in the vertex's list); the loop-uses
  // are left to the caller. kGxSuccess and nothing done for a vertex-use
  // outside a vertex loop; kGxOutOfMemory without the neighbour,
  // kGxBadArgument when it is not a use of the same loop.
  static GxStatus DeleteVertexLoopPair(GxVertexuse* use);
  // A copy in no list, with the source's parent kind and parent (the
  // parent's image once the maps hold one); recorded in the vertex-use
  // map, the vertex as its own image in the vertex map. Null without
  // memory.
  GxVertexuse* CopyInto(GxFaceCopyMaps& maps) const;

  uint32_t GetParentKind() const { return m_uiParentKind; }
  GxTopology* GetParent() const { return m_pParent; }
  void SetParent(uint32_t kind, GxTopology* parent) {
    m_uiParentKind = kind;
    m_pParent = parent;
  }

 private:
  uint32_t m_uiParentKind = 0;
  GxTopology* m_pParent = nullptr;
};
