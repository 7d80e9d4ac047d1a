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
  // Tells the object about an event of its own life (0 copied, 1 split,
  // 2 merged, 3 about to change, 4 changed, 5 created with owned data,
  // 6 destroyed); a plain object does nothing.
  virtual void Notify(uint32_t event, void* argument1, void* argument2);
  // Builds data that a class makes lazily; a plain object has none.
  virtual uint32_t EnsureBuilt();
};
