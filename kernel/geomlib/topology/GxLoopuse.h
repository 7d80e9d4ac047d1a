#pragma once
// GxLoopuse: one use of a loop, in a face-use's list. It holds a cycle of
// edge-uses (through their next and previous in loop) from its first
// element, or a single vertex-use (a vertex loop).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxTopology.h"

class GxEdge;
class GxEdgeuse;
class GxFaceuse;
class GxLoop;
class GxVertex;
class GxVertexuse;

class QM_GEOMLIB_API GxLoopuse : public GxTopology {
 public:
  GxLoopuse() = default;
  ~GxLoopuse() override;

  uint32_t GetTypeId() const override { return kGxClassLoopuse; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassLoopuse || GxTopology::IsKindOf(classId);
  }
  GxShell* GetShell() const override;

  GxFaceuse* GetFaceuse() const;
  bool IsVertexLoop() const { return m_uiContentKind == kGxClassVertexuse; }
  // The cycle from the first element (nothing for a vertex loop); a cycle
  // that does not come back within the B-rep's bounds stops there.
  void GetEdgeuses(GxTA<GxEdgeuse*>& edgeuses) const;
  void GetEdges(GxTA<GxEdge*>& edges) const;
  void GetVertexuses(GxTA<GxVertexuse*>& vertexuses) const;
  void GetVertices(GxTA<GxVertex*>& vertices) const;
  // Makes the loop-use the parent of the cycle of edge-uses from the first
  // one. kGxOutOfMemory for null; kGxBadArgument when the cycle does not
  // come back within the array bound (the uses reached keep the parent).
  GxStatus SetEdgeuseCycle(GxEdgeuse* first);
  // Tells the face of this loop-use, when it has one, that its trimming
  // changed (its trimmed-surface cache is then out of date).
  void NoteTrimmingChanged() const;

  GxLoop* GetLoop() const { return m_pLoop; }
  void SetLoop(GxLoop* loop) { m_pLoop = loop; }
  GxLoopuse* GetMate() const { return m_pMate; }
  void SetMate(GxLoopuse* mate) { m_pMate = mate; }
  uint32_t GetRank() const { return m_uiRank; }
  void SetRank(uint32_t rank) { m_uiRank = rank; }
  uint32_t GetContentKind() const { return m_uiContentKind; }
  void SetContentKind(uint32_t kind) { m_uiContentKind = kind; }
  GxTopology* GetFirstElement() const { return m_pFirst; }
  void SetFirstElement(GxTopology* first);

 private:
  GxLoop* m_pLoop = nullptr;
  GxLoopuse* m_pMate = nullptr;
  uint32_t m_uiRank = 0;
  uint32_t m_uiContentKind = kGxClassTopology;
  GxTopology* m_pFirst = nullptr;
};
