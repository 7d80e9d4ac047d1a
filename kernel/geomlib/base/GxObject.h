#pragma once
// GxObject: a library object with a run-time class id. Every class of the
// library answers its own id and whether it is of a given class id (its
// own or one of its bases').
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxRootObject.h"

inline constexpr uint32_t kGxClassObject = 11001;
inline constexpr uint32_t kGxClassMemPool = 11002;

class QM_GEOMLIB_API GxObject : public GxRootObject {
 public:
  ~GxObject() override;
  virtual uint32_t GetTypeId() const { return kGxClassObject; }
  virtual bool IsKindOf(uint32_t classId) const { return classId == kGxClassObject; }
};
