#pragma once
// GxShell: a shell of a region. Its child kind tells what its list holds:
// face-uses (kGxClassFaceuse, every shell the construction makes), wire
// edge-uses lying directly in the shell (kGxClassEdgeuse: the head names
// the first of them, which stay in their edges' lists) or a single
// vertex-use (kGxClassVertexuse).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxOwningTopology.h"

class GxEdge;
class GxRegion;

class QM_GEOMLIB_API GxShell : public GxOwningTopology {
 public:
  GxShell() = default;
  ~GxShell() override;

  uint32_t GetTypeId() const override { return kGxClassShell; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassShell || GxOwningTopology::IsKindOf(classId);
  }
  GxBrep* GetBrep() const override;

  GxRegion* GetRegion() const;
  uint32_t GetChildKind() const { return m_uiChildKind; }
  void SetChildKind(uint32_t kind) { m_uiChildKind = kind; }

  // Appends to the array (not emptied first) every edge of the B-rep whose
  // first edge-use lies directly in this shell; none for a shell outside a
  // B-rep. kGxBadArgument for a damaged edge list.
  GxStatus GetWireEdges(GxTA<GxEdge*>& edges) const;
  // Moves the wire edges and face-uses of this shell to the target: the
  // wire edges given (those whose first edge-use lies in this shell), or
  // all of this shell's when null. A shell holding a single vertex-use
  // keeps it.
  GxStatus MoveContentsTo(GxShell* target, const GxTA<GxEdge*>* wireEdges);

 private:
  uint32_t m_uiChildKind = 0;
};
