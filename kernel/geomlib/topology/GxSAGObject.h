#pragma once
// GxSAGObject: the base of the B-rep as a whole. Its kind-of test answers
// for itself and the attribute carrier, not for the topology classes it
// derives from.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/topology/GxOwningTopology.h"

class QM_GEOMLIB_API GxSAGObject : public GxOwningTopology {
 public:
  GxSAGObject() = default;
  ~GxSAGObject() override;

  uint32_t GetTypeId() const override { return kGxClassSAGObject; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassSAGObject || GxAObject::IsKindOf(classId);
  }
  void Notify(uint32_t event, void* argument1, void* argument2) override;
};
