#pragma once
// GxGrid: a uniform voxel grid over a box that finds the registered
// objects a ray (a half-line) may meet, voxel after voxel in the order the
// ray passes them. Objects are opaque pointers with a box; the grid never
// looks inside them. Calling order: AddElement for every object, then per
// ray one StartRay and NextRayHits calls until done (a caller may stop
// earlier; a new ray abandons the walk of the last one).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/cache/GxMemBlockMgr.h"

class GxGrid;

inline constexpr uint32_t kGxClassGrid = 14210;

// One registered object: the mark of the last ray that reported it, the
// centre and radius of its bounding sphere, its box and the object.
struct GxGridElement {
  uint32_t m_uiRayMark;
  GxVector3d m_oCenter;
  double m_dRadius;
  GxExtent3d m_oBox;
  void* m_pObject;
};

// A voxel of the grid. Its elements (those whose box overlaps it) are kept
// per column of voxels along the third axis, each with its span of voxels
// in the column.
struct GxVoxel {
  GxGrid* m_pGrid;
};

// Whether the point lies in the box widened by the tolerance.
QM_GEOMLIB_API bool GxIsPointInExtent3d(const GxExtent3d& box, const GxVector3d& point, double tolerance);
// The parameters [entry, exit] of the line P + t D inside the box. Code 0
// the line misses it, 1 it touches it (entry = exit within 1e-12), 2 it
// crosses it. kGxDegenerate for a direction shorter than 1e-3.
QM_GEOMLIB_API GxStatus GxClipLineToExtent3d(const GxExtent3d& box, const GxVector3d& point,
                                             const GxVector3d& direction, int32_t* code, double* entry,
                                             double* exit);

class QM_GEOMLIB_API GxGrid : public GxObject {
 public:
  // The grid of counts[0] x counts[1] x counts[2] cells over the box. A
  // grid without cells, with more cells than kMaxVoxels, over an empty or
  // flat box, or without memory for its columns is unusable: every
  // operation then answers kGxBadArgument. The voxel records are made
  // when first asked for (GetVoxel, GetVoxelsInBox; one thread at a time);
  // the walk of a ray needs none.
  static constexpr uint64_t kMaxVoxels = 1u << 24;
  GxGrid(const GxExtent3d& box, const uint32_t counts[3]);
  GxGrid(const GxGrid&) = delete;
  GxGrid& operator=(const GxGrid&) = delete;
  ~GxGrid() override;

  uint32_t GetTypeId() const override { return kGxClassGrid; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassGrid || GxObject::IsKindOf(classId); }
  bool IsUsable() const { return m_pColumns != nullptr; }

  // Registers the object in every voxel its box overlaps. kGxBadArgument
  // for a box with a corner outside the grid (listed nowhere),
  // kGxOutOfMemory when the registrations cannot grow. The voxels' lists
  // are laid out, in registration order, by the first ray after it.
  GxStatus AddElement(void* object, const GxExtent3d& box);
  // The voxels the box overlaps, x outermost; kGxBadArgument (none) when a
  // corner lies outside the grid, kGxOutOfMemory without memory for them.
  GxStatus GetVoxelsInBox(const GxExtent3d& box, GxTA<GxVoxel*>& voxels) const;
  // The voxel of the point; outside set (indices untouched) when the point
  // is not in the grid.
  GxStatus GetVoxelIndex(const GxVector3d& point, int32_t indices[3], bool* outside) const;
  GxExtent3d GetVoxelExtent(const int32_t indices[3]) const;
  GxVoxel* GetVoxel(int32_t i, int32_t j, int32_t k) const;

  // Starts a walk along origin + t direction; missed set (kGxSuccess) when
  // the ray does not meet the grid. kGxBadArgument for a direction
  // shorter than 1e-6, kGxOutOfMemory when the voxels' lists cannot be
  // laid out.
  GxStatus StartRay(const GxVector3d& origin, const GxVector3d& direction, bool* missed);
  // The objects first met in the next voxels of the walk that hold any,
  // sorted by entry parameter, with their entry and exit parameters along
  // the ray; each object once per ray, none entered beyond maxParameter.
  // done is set when the walk has left the grid.
  GxStatus NextRayHits(double maxParameter, bool* done, GxTA<GxGridElement*>& hits, GxTA<double>& entries,
                       GxTA<double>& exits);

  uint32_t GetRayNumber() const { return m_uiRayNumber; }
  double GetTolerance() const { return m_dTolerance; }

 private:
  // An element with the voxels its box overlaps.
  struct Registration {
    GxGridElement* m_pElement;
    int32_t m_aiFirst[3];
    int32_t m_aiLast[3];
  };

  // A column's elements are the m_uiCount entries from m_uiFirst on.
  struct Column {
    uint32_t m_uiFirst;
    uint32_t m_uiCount;
  };
  // An element of a column over the voxels m_iFirst to m_iLast of it.
  struct ColumnEntry {
    GxGridElement* m_pElement;
    int32_t m_iFirst;
    int32_t m_iLast;
  };

  bool IndexOf(const double point[3], int32_t indices[3]) const;
  // The voxel records, made on the first call; null without memory.
  GxVoxel* GetVoxels() const;
  // Lays every column's list out in m_pColumnEntries from the
  // registrations, in registration order.
  GxStatus BuildCells();

  GxExtent3d m_oBox;
  int32_t m_aiCounts[3] = {};
  double m_adCell[3] = {};
  double m_dTolerance = 0.0;
  uint32_t m_uiRayNumber = 0;
  mutable GxVoxel* m_pVoxels = nullptr;
  GxMemBlockMgr m_oElements;
  GxTA<Registration> m_aRegistrations;
  Column* m_pColumns = nullptr;
  ColumnEntry* m_pColumnEntries = nullptr;
  bool m_bCellsBuilt = true;

  // The current ray.
  double m_adOrigin[3] = {};
  double m_adDirection[3] = {};
  double m_dParameter = 0.0;
  double m_adEntry[3] = {};
  double m_adNextCrossing[3] = {};
  double m_adParameterStep[3] = {};
  double m_aadStepVector[3][3] = {};
  double m_aadCrossingPoint[3][3] = {};
  int32_t m_aiIndexStep[3] = {};
  int32_t m_aiEndIndex[3] = {};
  int32_t m_aiCurrent[3] = {};
  bool m_bRayActive = false;
};
