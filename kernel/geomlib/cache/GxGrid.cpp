/*
 * Sorts boxed objects into a uniform voxel grid and walks rays through it, so that a ray is tested
 * only against objects near its path. AddElement turns a box into a range of voxel indices and
 * marks the layout stale; BuildCells later packs the ranges into one array, with a list per column
 * along the third axis. StartRay sets up the next crossing for each axis, and NextRayHits advances
 * these crossings and collects objects. The walk state and the ray marks live in the grid and its
 * elements, so a grid serves one walk at a time.
 */
#include "geomlib/cache/GxGrid.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxAlloc.h"

namespace {

// Elements per block of the element pool: ten per voxel, but a grid grows
// its pool in small blocks, so that a few registrations take little.
constexpr uint64_t kMaxElementsPerBlock = 256;

void stToArray(const GxVector3d& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

double stAxis(const GxVector3d& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// A 2 x 3 x 4 grid has 24 voxels and gets blocks of 240 elements; a 10 x 10 x 10 grid is held to
// 256. A zero count is taken as 1 to keep the product from becoming 0.
uint32_t stBlockSize(const uint32_t counts[3]) {
  uint64_t voxels = 1;
  for (int a = 0; a < 3; ++a) voxels *= counts[a] == 0 ? 1 : counts[a];
  if (voxels > GxGrid::kMaxVoxels) voxels = 1;
  return static_cast<uint32_t>(std::min<uint64_t>(10 * voxels, kMaxElementsPerBlock));
}

}  // namespace

bool GxIsPointInExtent3d(const GxExtent3d& box, const GxVector3d& p, double tolerance) {
  return box.m_oMin.x - tolerance <= p.x && p.x <= box.m_oMax.x + tolerance && box.m_oMin.y - tolerance <= p.y &&
         p.y <= box.m_oMax.y + tolerance && box.m_oMin.z - tolerance <= p.z && p.z <= box.m_oMax.z + tolerance;
}

// Intersects the line's parameter intervals between the three pairs of box faces: t0 is the latest
// entry, t1 the earliest exit. For the unit cube, P = (-1, 0.5, 0.5) and D = (1, 0, 0), x gives
// [1, 2] and y and z set no limit, so the code is 2 with entry 1 and exit 2. On code 0 entry and
// exit are not written.
GxStatus GxClipLineToExtent3d(const GxExtent3d& box, const GxVector3d& point, const GxVector3d& direction,
                              int32_t* code, double* entry, double* exit) {
  if (!(direction.SquaredLength() >= 1e-6)) return kGxDegenerate;
  double t0 = -1e20;
  double t1 = 1e20;
  for (int a = 0; a < 3; ++a) {
    const double d = stAxis(direction, a);
    const double p = stAxis(point, a);
    const double lo = stAxis(box.m_oMin, a);
    const double hi = stAxis(box.m_oMax, a);
    double in = -1e20;
    double out = 1e20;
    if (d > 1e-12) {
      in = (lo - p) / d;
      out = (hi - p) / d;
    } else if (d < -1e-12) {
      in = (hi - p) / d;
      out = (lo - p) / d;
    }
    t0 = std::max(t0, in);
    t1 = std::min(t1, out);
  }
  // The midpoint decides between hit and miss. It falls outside the box when the line runs beside
  // a parallel pair of faces, and also when t0 exceeds t1 because the line leaves one pair before
  // it enters another. The tolerance grows with the coordinates to allow for rounding.
  const GxVector3d middle = point + (0.5 * (t0 + t1)) * direction;
  const double tolerance = (std::max({std::fabs(middle.x), std::fabs(middle.y), std::fabs(middle.z)}) + 1.0) * 1e-12;
  *code = 0;
  if (!GxIsPointInExtent3d(box, middle, tolerance)) return kGxSuccess;
  if (std::fabs(t0 - t1) < 1e-12) {
    *code = 1;
  } else if (!(t1 > t0)) {
    return kGxSuccess;
  } else {
    *code = 2;
  }
  *entry = t0;
  *exit = t1;
  return kGxSuccess;
}

GxGrid::GxGrid(const GxExtent3d& box, const uint32_t counts[3])
    : m_oBox(box), m_oElements(sizeof(GxGridElement), stBlockSize(counts), GetMemPool()) {
  uint64_t voxels = 1;
  bool usable = true;
  for (int a = 0; a < 3; ++a) {
    m_aiCounts[a] = counts[a] > 0x7FFFFFFFu ? 0 : static_cast<int32_t>(counts[a]);
    const double extent = stAxis(box.m_oMax, a) - stAxis(box.m_oMin, a);
    usable = usable && m_aiCounts[a] > 0 && std::isfinite(extent) && extent > 0.0;
    voxels *= m_aiCounts[a] > 0 ? static_cast<uint64_t>(m_aiCounts[a]) : 0;
    // Tested after every factor, so an overflow cannot pass for a small grid: two factors below
    // 2^31 stay under 2^62, and a product already above 2^24 has ruled the grid out before the
    // third.
    if (voxels > kMaxVoxels) usable = false;
    m_adCell[a] = m_aiCounts[a] > 0 ? extent / m_aiCounts[a] : 0.0;
  }
  m_dTolerance = (std::max({std::fabs(m_adCell[0]), std::fabs(m_adCell[1]), std::fabs(m_adCell[2])}) + 1.0) * 1e-8;
  if (!usable) return;
  // One column for each (i, j) pair, hence the division by the third count. The pointer doubles as
  // the usable flag, so it must stay null for a refused grid.
  m_pColumns = static_cast<Column*>(GxCalloc(static_cast<std::size_t>(voxels / m_aiCounts[2]), sizeof(Column),
                                             GetMemPool()));
}

GxGrid::~GxGrid() {
  GxFree(m_pColumnEntries);
  GxFree(m_pColumns);
  GxFree(m_pVoxels);
  m_oElements.FreeAllBlocks();
}

GxVoxel* GxGrid::GetVoxels() const {
  if (m_pVoxels != nullptr || !IsUsable()) return m_pVoxels;
  const uint64_t voxels = uint64_t(m_aiCounts[0]) * uint64_t(m_aiCounts[1]) * uint64_t(m_aiCounts[2]);
  m_pVoxels = static_cast<GxVoxel*>(GxCalloc(static_cast<std::size_t>(voxels), sizeof(GxVoxel), GetMemPool()));
  if (m_pVoxels != nullptr)
    for (uint64_t v = 0; v < voxels; ++v) m_pVoxels[v].m_pGrid = const_cast<GxGrid*>(this);
  return m_pVoxels;
}

GxVoxel* GxGrid::GetVoxel(int32_t i, int32_t j, int32_t k) const {
  if (!IsUsable() || i < 0 || j < 0 || k < 0 || i >= m_aiCounts[0] || j >= m_aiCounts[1] || k >= m_aiCounts[2])
    return nullptr;
  GxVoxel* voxels = GetVoxels();
  if (voxels == nullptr) return nullptr;
  // The third index runs fastest: in a 4 x 3 x 5 grid voxel (1, 2, 0) is record (1 * 3 + 2) * 5 +
  // 0 = 25.
  return &voxels[(static_cast<std::size_t>(i) * m_aiCounts[1] + j) * m_aiCounts[2] + k];
}

bool GxGrid::IndexOf(const double point[3], int32_t indices[3]) const {
  int32_t found[3];
  for (int a = 0; a < 3; ++a) {
    const double lo = stAxis(m_oBox.m_oMin, a);
    double f = (point[a] - lo) / (stAxis(m_oBox.m_oMax, a) - lo);
    // Written as a negated range test so that a NaN is refused too.
    if (!(f >= 0.0 && f <= 1.0)) return false;
    // The upper face belongs to the last cell: with 10 cells, f = 1 becomes index 9 and not 10. A
    // point at 0.7 of the way gets index 7 of 10, or 3 of 5.
    if (f > 0.999999999999) f -= 1e-12;
    found[a] = std::min(static_cast<int32_t>(f * m_aiCounts[a]), m_aiCounts[a] - 1);
  }
  // Copied only after all three axes have passed, which leaves the caller's indices untouched for
  // a point outside.
  for (int a = 0; a < 3; ++a) indices[a] = found[a];
  return true;
}

GxStatus GxGrid::GetVoxelIndex(const GxVector3d& point, int32_t indices[3], bool* outside) const {
  if (!IsUsable()) return kGxBadArgument;
  double p[3];
  stToArray(point, p);
  *outside = !IndexOf(p, indices);
  return kGxSuccess;
}

GxExtent3d GxGrid::GetVoxelExtent(const int32_t indices[3]) const {
  double lo[3];
  double hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = stAxis(m_oBox.m_oMin, a) + indices[a] * m_adCell[a];
    hi[a] = lo[a] + m_adCell[a];
  }
  GxExtent3d box;
  if (lo[0] > hi[0] || lo[1] > hi[1] || lo[2] > hi[2]) {
    box.m_oMin = box.m_oMax = GxVector3d{0, 0, 0};
    return box;
  }
  box.m_oMin = GxVector3d{lo[0], lo[1], lo[2]};
  box.m_oMax = GxVector3d{hi[0], hi[1], hi[2]};
  return box;
}

GxStatus GxGrid::GetVoxelsInBox(const GxExtent3d& box, GxTA<GxVoxel*>& voxels) const {
  voxels.SetSize(0);
  if (!IsUsable()) return kGxBadArgument;
  double lo[3];
  double hi[3];
  stToArray(box.m_oMin, lo);
  stToArray(box.m_oMax, hi);
  int32_t first[3];
  int32_t last[3];
  if (!IndexOf(lo, first) || !IndexOf(hi, last)) return kGxBadArgument;
  if (GetVoxels() == nullptr) return kGxOutOfMemory;
  for (int32_t i = first[0]; i <= last[0]; ++i)
    for (int32_t j = first[1]; j <= last[1]; ++j)
      for (int32_t k = first[2]; k <= last[2]; ++k) {
        const uint32_t count = voxels.GetCount();
        voxels.Add(GetVoxel(i, j, k));
        // A failed Add shows only in the count; the partial list is then dropped, so the caller
        // never gets part of a box.
        if (voxels.GetCount() != count + 1) {
          voxels.SetSize(0);
          return kGxOutOfMemory;
        }
      }
  return kGxSuccess;
}

GxStatus GxGrid::AddElement(void* object, const GxExtent3d& box) {
  if (!IsUsable()) return kGxBadArgument;
  auto* element = static_cast<GxGridElement*>(m_oElements.NewElement());
  if (element == nullptr) return kGxOutOfMemory;
  element->m_uiRayMark = 0;
  element->m_oCenter = 0.5 * (box.m_oMin + box.m_oMax);
  element->m_dRadius = 0.5 * (box.m_oMax - box.m_oMin).Length();
  element->m_oBox = box;
  element->m_pObject = object;
  Registration registration;
  registration.m_pElement = element;
  double lo[3];
  double hi[3];
  stToArray(box.m_oMin, lo);
  stToArray(box.m_oMax, hi);
  if (!IndexOf(lo, registration.m_aiFirst) || !IndexOf(hi, registration.m_aiLast)) return kGxBadArgument;
  const uint32_t count = m_aRegistrations.GetCount();
  m_aRegistrations.Add(registration);
  if (m_aRegistrations.GetCount() != count + 1) return kGxOutOfMemory;
  // Only marks the lists stale, so a run of registrations costs one rebuild. A walk under way
  // picks the new object up as well, since NextRayHits calls BuildCells before it reads the lists.
  m_bCellsBuilt = false;
  return kGxSuccess;
}

// Packs the lists by counting sort: count the elements of each column, turn the counts into start
// offsets, then copy the elements in. An element takes one entry per column, however many voxels
// it spans there: a range of 1 to 2 by 0 to 3 columns gives 8 entries.
GxStatus GxGrid::BuildCells() {
  if (m_bCellsBuilt) return kGxSuccess;
  // The total first, so that a grid too full to lay out stays as it was.
  uint64_t total = 0;
  for (uint32_t r = 0; r < m_aRegistrations.GetCount(); ++r) {
    const Registration& g = m_aRegistrations[r];
    // Has to leave out the same registrations as forEachColumn below, or the array size would not
    // match the entries written.
    if (g.m_aiLast[0] < g.m_aiFirst[0] || g.m_aiLast[1] < g.m_aiFirst[1] || g.m_aiLast[2] < g.m_aiFirst[2]) continue;
    total += uint64_t(g.m_aiLast[0] - g.m_aiFirst[0] + 1) * uint64_t(g.m_aiLast[1] - g.m_aiFirst[1] + 1);
    if (total > kGxArrayLimit) return kGxOutOfMemory;
  }
  ColumnEntry* entries = nullptr;
  if (total != 0) {
    entries =
        static_cast<ColumnEntry*>(GxCalloc(static_cast<std::size_t>(total), sizeof(ColumnEntry), GetMemPool()));
    if (entries == nullptr) return kGxOutOfMemory;
  }
  GxFree(m_pColumnEntries);
  m_pColumnEntries = entries;
  const std::size_t columns = static_cast<std::size_t>(m_aiCounts[0]) * m_aiCounts[1];
  for (std::size_t c = 0; c < columns; ++c) m_pColumns[c].m_uiFirst = m_pColumns[c].m_uiCount = 0;
  const auto forEachColumn = [this](const Registration& g, auto&& visit) {
    if (g.m_aiLast[2] < g.m_aiFirst[2]) return;
    for (int32_t i = g.m_aiFirst[0]; i <= g.m_aiLast[0]; ++i) {
      Column* row = &m_pColumns[static_cast<std::size_t>(i) * m_aiCounts[1]];
      for (int32_t j = g.m_aiFirst[1]; j <= g.m_aiLast[1]; ++j) visit(row[j]);
    }
  };
  for (uint32_t r = 0; r < m_aRegistrations.GetCount(); ++r)
    forEachColumn(m_aRegistrations[r], [](Column& column) { ++column.m_uiCount; });
  uint32_t first = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    m_pColumns[c].m_uiFirst = first;
    first += m_pColumns[c].m_uiCount;
    // The count restarts at 0 to serve as fill position in the last pass, which brings it back to
    // its full value. Counts of 2, 0 and 3 give starts of 0, 2 and 2.
    m_pColumns[c].m_uiCount = 0;
  }
  for (uint32_t r = 0; r < m_aRegistrations.GetCount(); ++r) {
    const Registration& g = m_aRegistrations[r];
    const ColumnEntry entry{g.m_pElement, g.m_aiFirst[2], g.m_aiLast[2]};
    forEachColumn(g, [entries, &entry](Column& column) { entries[column.m_uiFirst + column.m_uiCount++] = entry; });
  }
  m_bCellsBuilt = true;
  return kGxSuccess;
}

GxStatus GxGrid::StartRay(const GxVector3d& origin, const GxVector3d& direction, bool* missed) {
  *missed = false;
  // Cleared first, so that after a ray that fails or misses NextRayHits does not go on with the
  // previous walk.
  m_bRayActive = false;
  if (!IsUsable()) return kGxBadArgument;
  if (!(direction.SquaredLength() >= 1e-12)) return kGxBadArgument;
  if (const GxStatus built = BuildCells(); built != kGxSuccess) return built;
  GxVector3d unit = direction;
  const GxStatus normalized = unit.Normalize();
  if (normalized != kGxSuccess) return normalized;
  stToArray(unit, m_adDirection);
  stToArray(origin, m_adOrigin);

  double t = 0.0;
  int32_t code = 0;
  double entry = 0.0;
  double exit = 0.0;
  if (GxIsPointInExtent3d(m_oBox, origin, 0.0)) {
    int32_t at[3];
    if (!IndexOf(m_adOrigin, at)) return kGxBadArgument;
    // For an origin inside the grid the walk begins where the line enters the origin's voxel,
    // which is at or behind the origin, so t is normally zero or negative.
    const GxStatus status = GxClipLineToExtent3d(GetVoxelExtent(at), origin, unit, &code, &entry, &exit);
    if (status != kGxSuccess) return status;
    t = code != 0 ? entry : 0.0;
  } else {
    const GxStatus status = GxClipLineToExtent3d(m_oBox, origin, unit, &code, &entry, &exit);
    if (status != kGxSuccess) return status;
    if (code == 0) {
      *missed = true;
      return kGxSuccess;
    }
    t = entry;
  }
  m_dParameter = t;
  for (int a = 0; a < 3; ++a) m_adEntry[a] = m_adOrigin[a] + t * m_adDirection[a];
  double probe[3];
  // The entry point lies on a voxel face, where rounding could choose either side; the small step
  // forward chooses the voxel ahead.
  for (int a = 0; a < 3; ++a) probe[a] = m_adOrigin[a] + (t + m_dTolerance) * m_adDirection[a];
  if (!IndexOf(probe, m_aiCurrent)) {
    *missed = true;
    return kGxSuccess;
  }
  const GxExtent3d voxel = GetVoxelExtent(m_aiCurrent);
  for (int a = 0; a < 3; ++a) {
    const double d = m_adDirection[a];
    m_aiIndexStep[a] = 0;
    m_aiEndIndex[a] = 0;
    if (std::fabs(d) < 1e-12) {
      m_adNextCrossing[a] = 1e20;
      m_adParameterStep[a] = 0.0;
    } else if (d < 0.0) {
      m_aiIndexStep[a] = -1;
      m_aiEndIndex[a] = -1;
      m_adNextCrossing[a] = t + (stAxis(voxel.m_oMin, a) - m_adEntry[a]) / d;
      m_adParameterStep[a] = m_adCell[a] / std::fabs(d);
    } else {
      m_aiIndexStep[a] = 1;
      m_aiEndIndex[a] = m_aiCounts[a];
      // With cells 2 wide from x = 0, origin x = 3 and direction +x, voxel 1 spans 2 to 4 and t is
      // -1. The next crossing is then -1 + (4 - 2) / 1 = 1, at x = 4, and later ones follow at
      // steps of 2.
      m_adNextCrossing[a] = t + (stAxis(voxel.m_oMax, a) - m_adEntry[a]) / d;
      m_adParameterStep[a] = m_adCell[a] / d;
    }
    for (int c = 0; c < 3; ++c) {
      m_aadStepVector[a][c] = m_adParameterStep[a] * m_adDirection[c];
      m_aadCrossingPoint[a][c] =
          m_adNextCrossing[a] < 1e20 ? m_adOrigin[c] + m_adNextCrossing[a] * m_adDirection[c] : 0.0;
    }
  }
  // Elements start with mark 0 and the first ray gets number 1, so a new number outdates the
  // earlier marks without visiting the elements.
  ++m_uiRayNumber;
  m_bRayActive = true;
  return kGxSuccess;
}

// Treats one voxel per round and returns after the first round that leaves hits. The last call can
// set done and still return hits, so a caller must use the hits before it acts on done.
GxStatus GxGrid::NextRayHits(double maxParameter, bool* done, GxTA<GxGridElement*>& hits, GxTA<double>& entries,
                             GxTA<double>& exits) {
  *done = false;
  // Emptied, not freed: a walk fills the same arrays call after call.
  hits.RemoveAt(0, hits.GetCount());
  entries.RemoveAt(0, entries.GetCount());
  exits.RemoveAt(0, exits.GetCount());
  if (!IsUsable()) return kGxBadArgument;
  if (!m_bRayActive) {
    *done = true;
    return kGxSuccess;
  }
  if (const GxStatus built = BuildCells(); built != kGxSuccess) return built;
  const GxVector3d origin{m_adOrigin[0], m_adOrigin[1], m_adOrigin[2]};
  const GxVector3d direction{m_adDirection[0], m_adDirection[1], m_adDirection[2]};
  // Every round steps one voxel further, so a walk ends after at most
  // nx + ny + nz rounds.
  for (;;) {
    const int32_t* at = m_aiCurrent;
    const bool inside = at[0] >= 0 && at[1] >= 0 && at[2] >= 0 && at[0] < m_aiCounts[0] && at[1] < m_aiCounts[1] &&
                        at[2] < m_aiCounts[2];
    const Column* column = inside ? &m_pColumns[static_cast<std::size_t>(at[0]) * m_aiCounts[1] + at[1]] : nullptr;
    const uint32_t listed = column != nullptr ? column->m_uiCount : 0;
    const ColumnEntry* list = listed != 0 ? m_pColumnEntries + column->m_uiFirst : nullptr;
    for (uint32_t e = 0; e < listed; ++e) {
      if (list[e].m_iFirst > at[2] || list[e].m_iLast < at[2]) continue;
      GxGridElement* element = list[e].m_pElement;
      if (element->m_uiRayMark == m_uiRayNumber) continue;
      const GxVector3d foot = origin + Dot(element->m_oCenter - origin, direction) * direction;
      if ((element->m_oCenter - foot).SquaredLength() > element->m_dRadius * element->m_dRadius) continue;
      int32_t code = 0;
      double entry = 0.0;
      double exit = 0.0;
      const GxStatus status = GxClipLineToExtent3d(element->m_oBox, origin, direction, &code, &entry, &exit);
      if (status != kGxSuccess) return status;
      // Drops boxes that the line misses, that lie wholly behind the origin or that are entered
      // too late. They stay unmarked, so a later voxel may test them again, perhaps under another
      // maxParameter.
      if (code == 0 || exit < -1e-12 || entry > maxParameter) continue;
      element->m_uiRayMark = m_uiRayNumber;
      // Hides the outer at until the end of this loop body. The search passes equal parameters, so
      // ties keep the order in which they were found: an entry of 2 goes between 1 and 3, and a
      // second 2 behind the first.
      uint32_t at = 0;
      while (at < entries.GetCount() && !(entries[at] > entry)) ++at;
      const uint32_t count = hits.GetCount();
      hits.InsertAt(at, element);
      entries.InsertAt(at, entry);
      exits.InsertAt(at, exit);
      if (hits.GetCount() != count + 1 || entries.GetCount() != count + 1 || exits.GetCount() != count + 1)
        return kGxOutOfMemory;
    }
    const double* next = m_adNextCrossing;
    // The nearest crossing leads to the next voxel. On a tie the higher axis steps first, and the
    // other follows in the next round at the same parameter.
    const int axis = (next[1] > next[0] && next[2] > next[0]) ? 0 : (next[2] > next[1]) ? 1 : 2;
    m_aiCurrent[axis] += m_aiIndexStep[axis];
    if (m_aiIndexStep[axis] == 0 || m_aiCurrent[axis] == m_aiEndIndex[axis]) {
      *done = true;
      m_bRayActive = false;
      return kGxSuccess;
    }
    m_dParameter = m_adNextCrossing[axis];
    m_adNextCrossing[axis] += m_adParameterStep[axis];
    for (int c = 0; c < 3; ++c) {
      m_adEntry[c] = m_aadCrossingPoint[axis][c];
      m_aadCrossingPoint[axis][c] += m_aadStepVector[axis][c];
    }
    if (hits.GetCount() != 0) return kGxSuccess;
  }
}
