#pragma once
// QmKernelTools::HLR::HLRGrid: the faces that can hide, in a uniform grid of
// the geometry library over their boxes in view coordinates, so that the
// faces in front of a point are found by walking a ray towards the viewer.
// A few faces are only listed with their boxes, which a ray then tests in
// turn: for them that is quicker than the walk through the cells.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

class GxGrid;

namespace QmKernelTools::HLR {

class HLRElement;
class HLRFace;

class QM_KERNEL_API HLRGrid {
 public:
  HLRGrid(const HLRGrid&) = delete;
  HLRGrid& operator=(const HLRGrid&) = delete;
  ~HLRGrid();

  // The grid of counts[0] x counts[1] x counts[2] cells over the box, with
  // every element that has a valid box (boxes[i] for elements[i]). Null
  // when the geometry library cannot make it.
  static HLRGrid* Create(const QmgBox& box, const uint32_t counts[3], const std::vector<HLRElement*>& elements,
                         const std::vector<QmgBox>& boxes);
  // The faces whose cells the ray p + t direction (t >= 0) passes (whose
  // boxes it meets, where they are listed), each once, appended to faces
  // unless there already; missed when the ray does not meet the grid. -1
  // when the ray cannot start, or a step fails.
  static constexpr size_t kListedFaces = 64;
  int32_t FindFacesAlongRay(const double p[3], const double direction[3], bool& missed,
                            std::vector<HLRFace*>& faces) const;

 private:
  HLRGrid() = default;
  GxGrid* m_pGrid = nullptr;
  // Without grid: the faces (at most kListedFaces) and their boxes, grown
  // by m_dSlack.
  std::vector<std::pair<HLRFace*, QmgBox>> m_aListed;
  double m_dSlack = 0.0;
};

}  // namespace QmKernelTools::HLR
