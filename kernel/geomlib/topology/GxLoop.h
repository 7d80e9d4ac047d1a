#pragma once
// GxLoop: a boundary of a face, used by two loop-uses (one per face-use);
// it names the one in the face's side-1 face-use. Loops sit in no list.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/topology/GxTopology.h"

class GxLoopuse;

class QM_GEOMLIB_API GxLoop : public GxTopology {
 public:
  GxLoop() = default;
  ~GxLoop() override;

  uint32_t GetTypeId() const override { return kGxClassLoop; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassLoop || GxTopology::IsKindOf(classId); }

  // Whether the loop's loop-use is the first of its face-use's list (the
  // one made first: the outer loop).
  bool IsOuter() const;

  GxLoopuse* GetLoopuse() const { return m_pLoopuse; }
  void SetLoopuse(GxLoopuse* loopuse) { m_pLoopuse = loopuse; }

 private:
  GxLoopuse* m_pLoopuse = nullptr;
};
