#pragma once
// GxShell: a shell of a region. Its child kind tells what its list holds:
// face-uses (kGxClassFaceuse, every shell the construction makes), wire
// edge-uses lying directly in the shell (kGxClassEdgeuse: the head names
// the first of them, which stay in their edges' lists) or a single
// vertex-use (kGxClassVertexuse).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/topology/GxOwningTopology.h"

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

 private:
  uint32_t m_uiChildKind = 0;
};
