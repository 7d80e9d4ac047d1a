#pragma once
// GxLoop: a boundary of a face, used by two loop-uses (one per face-use);
// it names the one in the face's side-1 face-use. Loops sit in no list.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/topology/GxTopology.h"

class GxFaceuse;
class GxLoopuse;
struct GxFaceCopyMaps;

// The attribute of a loop that winds around a surface closed in both
// directions (a cutting loop); its value is the loop's winding.
inline constexpr uint32_t kGxCuttingLoopAttribute = 112;

class QM_GEOMLIB_API GxLoop : public GxTopology {
 public:
  GxLoop() = default;
  ~GxLoop() override;

  uint32_t GetTypeId() const override { return kGxClassLoop; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassLoop || GxTopology::IsKindOf(classId); }

  // Whether the loop's loop-use is the first of its face-use's list (the
  // one made first: the outer loop).
  bool IsOuter() const;
  // Whether the loop winds around its face's surface: bit 0 of winding
  // for the u direction, bit 1 for v, set when the loop, walked along its
  // uses in the parameter plane with the parameter followed across the
  // seams, ends a period or more away from where it began. A closed
  // direction byte of 255 or more is unknown and answered from the
  // surface; a direction through a pole met on the way never winds.
  // kGxBadArgument without a loop-use, kGxOutOfMemory without face or
  // surface, or a failing evaluation or projection (winding then partly
  // set).
  GxStatus ComputePeriodicWinding(const double* tolerance, uint8_t* winding, uint8_t* closedU,
                                  uint8_t* closedV) const;

  // Marks the loop as a cutting loop with its winding (a mark already
  // there keeps its value), or unmarks it for a winding of 0.
  void SetCuttingLoop(uint8_t winding);
  bool IsCuttingLoop() const { return FindAttribute(kGxCuttingLoopAttribute) != nullptr; }

  // The copy of a loop for a detached face copy: its loop-use and mate
  // loop-use go to the two face-use copies (first for the loop's own
  // use), its edges are copied whole (GxEdge::CopyInto) unless already
  // copied, and a vertex loop's vertex-uses are copied; all recorded in
  // the maps. Null when a copy fails or the copies' links disagree.
  GxLoop* CopyDetached(GxFaceuse* first, GxFaceuse* second, GxFaceCopyMaps& maps) const;

  GxLoopuse* GetLoopuse() const { return m_pLoopuse; }
  void SetLoopuse(GxLoopuse* loopuse) { m_pLoopuse = loopuse; }

 private:
  GxLoopuse* m_pLoopuse = nullptr;
};
