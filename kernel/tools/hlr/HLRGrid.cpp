#include "tools/hlr/HLRGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "base/ThreadScratch.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/cache/GxGrid.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLRFace.h"

namespace QmKernelTools::HLR {

namespace {
constexpr const char16_t* kUnit = u"tools/hlr/hlr_grid";

// A face met by a ray up a column: the cell where the walk meets it and
// its entry along the ray. A ray's hits are kept in the thread's list.
struct ColumnHit {
  HLRFace* face;
  int32_t cell;
  double entry;
};

// Whether a hit comes before another along the ray: by its cell, then by
// its entry (equal ones keep their order).
inline bool ComesBefore(const ColumnHit& a, const ColumnHit& b) {
  return a.cell < b.cell || (a.cell == b.cell && a.entry < b.entry);
}

// Up to this many, a column's hits are put in order by insertion and a
// ray's faces looked for along its list; beyond, by a stable sort and a
// set (insertion and the look cost the square of the count: a ray through
// thousands of stacked faces).
constexpr size_t kShortList = 32;

// Appends each face not yet in the list.
class FaceListAppender {
 public:
  explicit FaceListAppender(std::vector<HLRFace*>& faces) : m_faces(faces) {}
  void Add(HLRFace* face) {
    if (m_faces.size() < kShortList) {
      if (std::find(m_faces.begin(), m_faces.end(), face) == m_faces.end()) m_faces.push_back(face);
      return;
    }
    if (m_seen.empty()) m_seen.insert(m_faces.begin(), m_faces.end());
    if (m_seen.insert(face).second) m_faces.push_back(face);
  }

 private:
  std::vector<HLRFace*>& m_faces;
  std::unordered_set<HLRFace*> m_seen;
};


// GxClipLineToExtent3d for the line p + t (0, 0, 1), step for step: the
// stretch [entry, exit] of the line in the box, false when it misses it.
// Along x and y the line bounds nothing; its middle in the box, widened
// by a millionth of a millionth of the middle's largest coordinate plus
// one, says whether it meets the box.
inline bool ClipUpwards(const GxExtent3d& box, const GxVector3d& p, double& entry, double& exit) {
  const double t0 = std::max(-1e20, box.m_oMin.z - p.z);
  const double t1 = std::min(1e20, box.m_oMax.z - p.z);
  const double half = 0.5 * (t0 + t1);
  const GxVector3d middle{p.x + half * 0.0, p.y + half * 0.0, p.z + half * 1.0};
  const double tolerance = (std::max({std::fabs(middle.x), std::fabs(middle.y), std::fabs(middle.z)}) + 1.0) * 1e-12;
  if (!GxIsPointInExtent3d(box, middle, tolerance)) return false;
  if (!(std::fabs(t0 - t1) < 1e-12) && !(t1 > t0)) return false;
  entry = t0;
  exit = t1;
  return true;
}

}  // namespace

HLRGrid::~HLRGrid() { delete m_pGrid; }

HLRGrid* HLRGrid::Create(const QmgBox& box, const uint32_t counts[3], const std::vector<HLRElement*>& elements,
                         const std::vector<QmgBox>& boxes) {
  size_t count = 0;
  for (size_t k = 0; k < elements.size() && k < boxes.size(); ++k)
    if (elements[k] != nullptr && boxes[k].IsValid()) ++count;
  if (count != 0 && count <= kListedFaces) {
    HLRGrid* out = new HLRGrid;
    const QmgVector3d size = box.m_max - box.m_min;
    out->m_dSlack = 1e-6 * std::sqrt(size.m_dX * size.m_dX + size.m_dY * size.m_dY + size.m_dZ * size.m_dZ) + 1e-12;
    for (size_t k = 0; k < elements.size() && k < boxes.size(); ++k)
      if (elements[k] != nullptr && boxes[k].IsValid())
        out->m_aListed.emplace_back(static_cast<HLRFace*>(elements[k]), boxes[k]);
    return out;
  }
  GxGrid* grid = new (GxBridgeContext()) GxGrid(ConvertKernelBox(box), counts);
  if (grid == nullptr) return nullptr;
  if (!grid->IsUsable()) {
    delete grid;
    return nullptr;
  }
  std::vector<HLRFace*> added;
  std::vector<GxExtent3d> addedBoxes;
  added.reserve(count);
  addedBoxes.reserve(count);
  for (size_t k = 0; k < elements.size() && k < boxes.size(); ++k) {
    if (elements[k] == nullptr || !boxes[k].IsValid()) continue;
    const GxExtent3d converted = ConvertKernelBox(boxes[k]);
    if (grid->AddElement(elements[k], converted) != kGxSuccess) {
      delete grid;
      return nullptr;
    }
    added.push_back(static_cast<HLRFace*>(elements[k]));
    addedBoxes.push_back(converted);
  }
  HLRGrid* out = new HLRGrid;
  out->m_pGrid = grid;
  out->m_sGridBox = ConvertKernelBox(box);
  for (int a = 0; a < 3; ++a) out->m_aCounts[a] = static_cast<int32_t>(counts[a]);
  if (!out->BuildColumns(added, addedBoxes)) {
    delete out;
    return nullptr;
  }
  return out;
}

bool HLRGrid::BuildColumns(const std::vector<HLRFace*>& faces, const std::vector<GxExtent3d>& boxes) {
  // The cells of each box's corners, as the grid registers it.
  const size_t columns = static_cast<size_t>(m_aCounts[0]) * static_cast<size_t>(m_aCounts[1]);
  std::vector<std::array<int32_t, 6>> cells(faces.size());
  m_aFaces.resize(faces.size());
  m_aColumnStart.assign(columns + 1, 0);
  for (size_t k = 0; k < faces.size(); ++k) {
    const GxExtent3d& box = boxes[k];
    bool outsideLow = true, outsideHigh = true;
    if (m_pGrid->GetVoxelIndex(box.m_oMin, &cells[k][0], &outsideLow) != kGxSuccess ||
        m_pGrid->GetVoxelIndex(box.m_oMax, &cells[k][3], &outsideHigh) != kGxSuccess || outsideLow || outsideHigh)
      return false;
    m_aFaces[k] = {faces[k], box, 0.5 * (box.m_oMin + box.m_oMax), 0.5 * (box.m_oMax - box.m_oMin).Length()};
  }
  // A box whose cells run backwards on some axis is in no column.
  auto forEachColumn = [&](size_t k, auto&& visit) {
    const std::array<int32_t, 6>& c = cells[k];
    if (c[3] < c[0] || c[4] < c[1] || c[5] < c[2]) return;
    for (int32_t i = c[0]; i <= c[3]; ++i)
      for (int32_t j = c[1]; j <= c[4]; ++j) visit(static_cast<size_t>(i) * m_aCounts[1] + j);
  };
  for (size_t k = 0; k < faces.size(); ++k) forEachColumn(k, [&](size_t c) { ++m_aColumnStart[c + 1]; });
  for (size_t c = 0; c < columns; ++c) m_aColumnStart[c + 1] += m_aColumnStart[c];
  m_aColumnEntries.resize(m_aColumnStart[columns]);
  std::vector<uint32_t> filled(m_aColumnStart.begin(), m_aColumnStart.end() - 1);
  for (size_t k = 0; k < faces.size(); ++k)
    forEachColumn(k, [&](size_t c) {
      m_aColumnEntries[filled[c]++] = {static_cast<uint32_t>(k), cells[k][2], cells[k][5]};
    });
  return true;
}

int32_t HLRGrid::FindFacesAbove(const double p[3], bool& missed, std::vector<HLRFace*>& faces) const {
  // The start of the walk: the cell of the point, or where the ray enters
  // the grid, stepped in by the grid's tolerance.
  missed = true;
  const GxVector3d origin{p[0], p[1], p[2]};
  const GxVector3d direction{0.0, 0.0, 1.0};
  double t = 0.0;
  int32_t code = 0;
  double entry = 0.0, exit = 0.0;
  int32_t at[3];
  bool outside = false;
  if (GxIsPointInExtent3d(m_sGridBox, origin, 0.0)) {
    if (m_pGrid->GetVoxelIndex(origin, at, &outside) != kGxSuccess || outside) {
      QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
      return -1;
    }
    if (GxClipLineToExtent3d(m_pGrid->GetVoxelExtent(at), origin, direction, &code, &entry, &exit) != kGxSuccess) {
      QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
      return -1;
    }
    t = code != 0 ? entry : 0.0;
  } else {
    if (GxClipLineToExtent3d(m_sGridBox, origin, direction, &code, &entry, &exit) != kGxSuccess) {
      QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
      return -1;
    }
    if (code == 0) return 0;
    t = entry;
  }
  const double step = t + m_pGrid->GetTolerance();
  const GxVector3d probe{origin.x + step * direction.x, origin.y + step * direction.y, origin.z + step * direction.z};
  if (m_pGrid->GetVoxelIndex(probe, at, &outside) != kGxSuccess) {
    QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
    return -1;
  }
  if (outside) return 0;
  missed = false;
  // The walk passes the cells at[2] up to the top of the column and hands
  // out the faces of each cell it enters first, those of one cell by
  // their entry along the ray (equal ones in the column's order): each
  // face of the column that reaches the cell of the start goes with the
  // cell where the walk meets it, the later of its first and the start.
  std::vector<ColumnHit>& hits = ThreadScratch<std::vector<ColumnHit>>();
  hits.clear();
  const size_t column = static_cast<size_t>(at[0]) * m_aCounts[1] + at[1];
  const ColumnEntry* list = m_aColumnEntries.data() + m_aColumnStart[column];
  const size_t listed = m_aColumnStart[column + 1] - m_aColumnStart[column];
  for (size_t e = 0; e < listed; ++e) {
    if (list[e].last < at[2]) continue;
    const GridFace& g = m_aFaces[list[e].face];
    const GxVector3d foot = origin + Dot(g.centre - origin, direction) * direction;
    if ((g.centre - foot).SquaredLength() > g.radius * g.radius) continue;
    if (!ClipUpwards(g.box, origin, entry, exit) || exit < -1e-12 || entry > 1e20) continue;
    const int32_t cell = std::max(list[e].first, at[2]);
    hits.push_back({g.face, cell, entry});
  }
  if (hits.size() <= kShortList) {
    // Each into place after every hit of an earlier cell, or of the same
    // cell not entered later.
    for (size_t i = 1; i < hits.size(); ++i)
      for (size_t k = i; k > 0 && ComesBefore(hits[k], hits[k - 1]); --k) std::swap(hits[k - 1], hits[k]);
  } else {
    std::stable_sort(hits.begin(), hits.end(), ComesBefore);
  }
  FaceListAppender append(faces);
  for (const ColumnHit& hit : hits) append.Add(hit.face);
  return 0;
}

int32_t HLRGrid::FindFacesAlongRay(const double p[3], const double direction[3], bool& missed,
                                   std::vector<HLRFace*>& faces) const {
  missed = true;
  if (m_pGrid == nullptr && !m_aListed.empty()) {
    missed = false;
    for (const auto& [face, box] : m_aListed) {
      // The ray's stretch inside the grown box, by slabs; a coordinate
      // that is not a number excludes nothing.
      const double lo[3] = {box.m_min.m_dX - m_dSlack, box.m_min.m_dY - m_dSlack, box.m_min.m_dZ - m_dSlack};
      const double hi[3] = {box.m_max.m_dX + m_dSlack, box.m_max.m_dY + m_dSlack, box.m_max.m_dZ + m_dSlack};
      double t0 = 0.0, t1 = HUGE_VAL;
      bool meets = true;
      for (int c = 0; c < 3 && meets; ++c) {
        if (direction[c] == 0.0) {
          meets = !(p[c] < lo[c] || p[c] > hi[c]);
          continue;
        }
        double a = (lo[c] - p[c]) / direction[c], b = (hi[c] - p[c]) / direction[c];
        if (a > b) std::swap(a, b);
        t0 = std::fmax(t0, a);
        t1 = std::fmin(t1, b);
        meets = !(t0 > t1);
      }
      if (meets && std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    }
    return 0;
  }
  if (m_pGrid == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  if (direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 1.0) return FindFacesAbove(p, missed, faces);
  bool outside = false;
  if (m_pGrid->StartRay(GxVector3d{p[0], p[1], p[2]}, GxVector3d{direction[0], direction[1], direction[2]},
                        &outside) != kGxSuccess) {
    QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
    return -1;
  }
  if (outside) return 0;
  missed = false;
  // The hits of one step usually fit these buffers: a walk allocates
  // nothing then.
  constexpr uint32_t kBuffered = 32;
  GxGridElement* hitBuffer[kBuffered];
  double entryBuffer[kBuffered];
  double exitBuffer[kBuffered];
  GxTA<GxGridElement*> hits(hitBuffer, kBuffered);
  GxTA<double> entries(entryBuffer, kBuffered), exits(exitBuffer, kBuffered);
  FaceListAppender append(faces);
  for (bool done = false; !done;) {
    // A step that fails leaves the walk unfinished: the faces found may
    // miss some in front of the point, so the answer would be unsound.
    if (m_pGrid->NextRayHits(1e20, &done, hits, entries, exits) != kGxSuccess) {
      QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
      return -1;
    }
    for (uint32_t k = 0; k < hits.GetCount(); ++k) {
      append.Add(static_cast<HLRFace*>(static_cast<HLRElement*>(hits[k]->m_pObject)));
    }
  }
  return 0;
}

}  // namespace QmKernelTools::HLR
