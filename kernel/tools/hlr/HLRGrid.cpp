#include "tools/hlr/HLRGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/cache/GxGrid.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLRFace.h"

namespace QmKernelTools::HLR {

namespace {
constexpr const char16_t* kUnit = u"tools/hlr/hlr_grid";
}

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
  for (size_t k = 0; k < elements.size() && k < boxes.size(); ++k) {
    if (elements[k] == nullptr || !boxes[k].IsValid()) continue;
    if (grid->AddElement(elements[k], ConvertKernelBox(boxes[k])) != kGxSuccess) {
      delete grid;
      return nullptr;
    }
  }
  HLRGrid* out = new HLRGrid;
  out->m_pGrid = grid;
  return out;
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
  for (bool done = false; !done;) {
    // A step that fails leaves the walk unfinished: the faces found may
    // miss some in front of the point, so the answer would be unsound.
    if (m_pGrid->NextRayHits(1e20, &done, hits, entries, exits) != kGxSuccess) {
      QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
      return -1;
    }
    for (uint32_t k = 0; k < hits.GetCount(); ++k) {
      HLRFace* face = static_cast<HLRFace*>(static_cast<HLRElement*>(hits[k]->m_pObject));
      if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    }
  }
  return 0;
}

}  // namespace QmKernelTools::HLR
