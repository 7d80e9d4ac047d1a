#pragma once
// QmKernelTools::HLR::HLRGrid: the faces that can hide, in a uniform grid of
// the geometry library over their boxes in view coordinates, so that the
// faces in front of a point are found by walking a ray towards the viewer.
// A ray straight towards the viewer passes only the column of cells above
// its point: the grid keeps the faces of each column in lists of its own,
// and such a ray reads one list instead of walking the cells. A few faces
// are only listed with their boxes, which a ray then tests in turn: for
// them that is quicker than the walk through the cells.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "geomlib/base/GxExtent3d.h"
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
  // boxes it meets, where they are listed), each once, in the order the
  // walk meets them, appended to faces unless there already; missed when
  // the ray does not meet the grid. -1 when the ray cannot start, or a
  // step fails.
  static constexpr size_t kListedFaces = 64;
  int32_t FindFacesAlongRay(const double p[3], const double direction[3], bool& missed,
                            std::vector<HLRFace*>& faces) const;

 private:
  HLRGrid() = default;
  // Lays out the column lists from the grid's faces; false when a box
  // has a corner outside the grid.
  bool BuildColumns(const std::vector<HLRFace*>& faces, const std::vector<GxExtent3d>& boxes);
  // FindFacesAlongRay for the direction (0, 0, 1), from the column lists:
  // the same faces in the same order as the walk through the cells.
  int32_t FindFacesAbove(const double p[3], bool& missed, std::vector<HLRFace*>& faces) const;

  GxGrid* m_pGrid = nullptr;
  // A face of the grid with its box and the sphere round it, as the walk
  // tests them.
  struct GridFace {
    HLRFace* face;
    GxExtent3d box;
    GxVector3d centre;
    double radius;
  };
  // A face in a column over its cells first to last along it.
  struct ColumnEntry {
    uint32_t face;
    int32_t first;
    int32_t last;
  };
  std::vector<GridFace> m_aFaces;
  // Column (i, j) holds the entries m_aColumnStart[c] to m_aColumnStart[c + 1]
  // (c = i * counts[1] + j), in the order the faces were added.
  std::vector<uint32_t> m_aColumnStart;
  std::vector<ColumnEntry> m_aColumnEntries;
  GxExtent3d m_sGridBox;
  int32_t m_aCounts[3] = {0, 0, 0};
  // Without grid: the faces (at most kListedFaces) and their boxes, grown
  // by m_dSlack.
  std::vector<std::pair<HLRFace*, QmgBox>> m_aListed;
  double m_dSlack = 0.0;
};

}  // namespace QmKernelTools::HLR
