#pragma once
// GxRegion: a region of a B-rep, in the B-rep's list of regions; its
// children are shells. A void region is empty space (the infinite region,
// a cavity), any other region material.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/topology/GxOwningTopology.h"

class QM_GEOMLIB_API GxRegion : public GxOwningTopology {
 public:
  GxRegion() = default;
  ~GxRegion() override;

  uint32_t GetTypeId() const override { return kGxClassRegion; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassRegion || GxOwningTopology::IsKindOf(classId);
  }
  GxBrep* GetBrep() const override;

  uint32_t IsVoid() const { return m_uiVoid; }
  void SetVoid(uint32_t isVoid) { m_uiVoid = isVoid; }

 private:
  uint32_t m_uiVoid = 0;
};
