// Surfaces of a topology context trimmed to what their faces use (see
// QmShrinkGeometry.h).
#include "topology/tools/QmShrinkGeometry.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmToolUVDomain.h"
#include "topology/tools/QmUnsharedSurfaces.h"

namespace td = qm::tooldomain;

namespace {

constexpr char16_t kUnit[] = u"topology/tools/topocontexttools";
constexpr int kRetries = 10;
constexpr double kHugeRatio = 1000.0;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

void Record(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

// The box table entry of a surface: a new entry takes the domain; an
// existing one grows by it (an empty entry takes it).
void AddToTable(std::map<const QmgSurface*, QmgDomain>& table, const QmgSurface* surface, const QmgDomain& d) {
  auto [at, added] = table.emplace(surface, d);
  if (!added) td::Unite(at->second, d);
}

// A face domain degenerate in a direction is widened there by 1e-10 on
// both sides when its UV curves leave it and the surface is neither
// closed nor periodic in that direction.
void WidenDegenerateDomain(const QmFace& face, const QmgSurface& surface, QmgDomain& d) {
  if ((!td::IsDegenerate(d, true) && !td::IsDegenerate(d, false)) || !face.HasAllUVCurves(false)) return;
  const QmgDomain curves = td::UVCurvesBox(face);
  if (td::IsDomainInside(d, curves)) return;
  for (bool u : {true, false}) {
    const QmgParam1d* map = u ? surface.GetFirstSectionCurve() : surface.GetSecondSectionCurve();
    if (!td::IsDegenerate(d, u) || surface.IsClosedInDirection(u) ||
        (map != nullptr && map->GetType() == kQmgTypePeriodicParam1d))
      continue;
    if (u) {
      d.m_min.m_dX -= 1e-10;
      d.m_max.m_dX += 1e-10;
    } else {
      d.m_min.m_dY -= 1e-10;
      d.m_max.m_dY += 1e-10;
    }
  }
}

// A domain refused by the surface (the library's status for a domain it
// cannot take).
bool IsRefused(uint32_t status) { return status == kQmToolBadArgument || status == kQmgSurfaceBadArgument; }

// Restricts the copy to B; a refused domain is retried with a domain moving
// between B and the copy's own domain, at most ten times.
uint32_t RestrictWithRetries(QmgSurface& copy, const QmgDomain& b) {
  uint32_t status = copy.SetDomain(b);
  const QmgDomain s = copy.GetDomain();
  QmgDomain moving = b;
  bool refused = IsRefused(status);
  for (int attempt = 0; attempt < kRetries && IsRefused(status); ++attempt) {
    const QmgDomain& towards = refused ? s : b;
    moving = QmgDomain((moving.m_min.m_dX + towards.m_min.m_dX) / 2, (moving.m_min.m_dY + towards.m_min.m_dY) / 2,
                       (moving.m_max.m_dX + towards.m_max.m_dX) / 2, (moving.m_max.m_dY + towards.m_max.m_dY) / 2);
    const uint32_t step = copy.SetDomain(moving);
    if (step == 0) {
      refused = false;
      status = copy.SetDomain(b);
    } else {
      refused = true;
      status = step;
    }
  }
  return status;
}

// Extends B's closed directions that its faces nearly cover to the
// source's whole domain; where B runs past an end of that domain (faces
// whose loops cross the end of the period), to the whole period from B's
// start, which holds their loops.
void ExtendNearlyClosed(const QmgSurface& source, QmgDomain& b) {
  const QmgDomain s = source.GetDomain();
  for (const bool u : {true, false}) {
    const double period = td::Width(s, u);
    if (!source.IsClosedInDirection(u) || !(td::Width(b, u) > 0.9 * period)) continue;
    double& low = u ? b.m_min.m_dX : b.m_min.m_dY;
    double& high = u ? b.m_max.m_dX : b.m_max.m_dY;
    if (td::IsIntervalInside(td::Side(s, u), td::Side(b, u))) {
      low = u ? s.m_min.m_dX : s.m_min.m_dY;
      high = u ? s.m_max.m_dX : s.m_max.m_dY;
    } else {
      high = low + period;
    }
  }
}

void AttachAll(const QmCountedPtrArray<QmFace>& faces) {
  for (uint32_t i = 0; i < faces.m_uiCount; ++i)
    if (QmFace* face = faces.m_pData[i].Get()) face->AttachLoops();
}

}  // namespace

namespace QmTopoContextTools {

uint32_t UpdateFaceDomains(QmTopoContext& context, bool updateFlag) {
  QmCountedPtrArray<QmFace> faces;
  if (const uint32_t s = context.CollectFaces(faces, nullptr, false); s != 0) return Trace(s, __LINE__);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace* face = faces.m_pData[i].Get();
    if (face != nullptr && face->UpdateUVDomain(context, updateFlag) != 0)
      Record("QMKERNEL_TRIMHUGENURBS_FACE_SHRINKGEOMETRY_FAILURE");
  }
  return 0;
}

uint32_t ShrinkGeometry(QmTopoContext& context, QmBrepData* body, bool updateFlag, bool extend) {
  // 1. The faces.
  if (context.GetNumberOfBodies() == 0 || (body != nullptr && !context.HasBody(body)))
    return Trace(kQmToolBadArgument, __LINE__);
  QmCountedPtrArray<QmFace> faces;
  if (const uint32_t s = context.CollectFaces(faces, body, true); s != 0) return Trace(s, __LINE__);
  if (faces.m_uiCount == 0) return 0;
  // 2. With a body among others: every face of the context on its surfaces.
  if (body != nullptr && context.GetNumberOfBodies() > 1) {
    std::set<const QmgSurface*> own;
    for (uint32_t i = 0; i < faces.m_uiCount; ++i)
      if (const QmgSurface* s = faces.m_pData[i]->GetSurface()) own.insert(s);
    QmCountedPtrArray<QmFace> all;
    if (const uint32_t s = context.CollectFaces(all, nullptr, false); s != 0) return Trace(s, __LINE__);
    QmCountedPtrArray<QmFace> selected;
    for (uint32_t i = 0; i < all.m_uiCount; ++i)
      if (own.count(all.m_pData[i]->GetSurface()) != 0) selected.Append(all.m_pData[i].Get());
    faces.Swap(selected);
  }
  // 3. and 4. Face domains, and the box table.
  std::map<const QmgSurface*, QmgDomain> table;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces.m_pData[i];
    face.UpdateUVDomain(context, updateFlag);  // its result is not needed
    const QmgSurface* surface = face.GetSurface();
    if (surface == nullptr) continue;
    QmgDomain d;
    face.GetUVDomain(d);
    WidenDegenerateDomain(face, *surface, d);
    // A face's surface is never trimmed short of its loops, nor cut to
    // part of a period its loops run round from elsewhere than the seam.
    const bool widened = WidenUVDomainToLoops(face, context, d);
    const QmgDomain beforeSeams = d;
    WidenBoxAcrossSeams(face, context, d);
    if (widened || !(d == beforeSeams)) face.SetUVDomain(d);
    AddToTable(table, surface, d);
  }
  // 5. The slots to trim.
  std::vector<QmgCountedPtr<QmgSurface>*> slots;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces.m_pData[i];
    const QmgSurface* surface = face.GetSurface();
    if (surface == nullptr) continue;
    const QmgDomain& b = table[surface];
    if (td::Width(b, true) == 0.0 || td::Width(b, false) == 0.0) continue;
    if (td::IsDomainInside(surface->GetDomain(), b) || surface->IsKindOf(kQmgTypePlane) ||
        surface->IsKindOf(kQmgTypeTorus))
      slots.push_back(&face.m_pSurface);
  }
  // 6. Private copies.
  std::vector<QmUnsharedSurface> copies;
  if (const uint32_t s = QmUnshareSurfaceSlots(slots, copies, kUnit); s != 0) return Trace(s, __LINE__);
  // 7. Each copy trimmed to its source's entry.
  uint32_t result = 0;
  for (const QmUnsharedSurface& c : copies) {
    QmgDomain b = table[c.source.Get()];
    if (extend) ExtendNearlyClosed(*c.source, b);
    if (RestrictWithRetries(*c.copy, b) != 0) result = Trace(kQmToolRefused, __LINE__);
  }
  // 8. Loops and co-edges on the copies.
  AttachAll(faces);
  return result;
}

uint32_t TrimHugeNurbs(QmTopoContext& context) {
  QmCountedPtrArray<QmFace> faces;
  if (const uint32_t s = context.CollectFaces(faces, nullptr, false); s != 0) return Trace(s, __LINE__);
  std::map<const QmgSurface*, QmgDomain> table;  // B-spline -> union of its huge faces' domains
  std::vector<QmgCountedPtr<QmgSurface>*> offsets, bsplines;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces.m_pData[i];
    const QmgSurface* surface = face.GetSurface();
    if (surface == nullptr) continue;
    const bool offset = surface->GetType() == kQmgTypeOffsetSurface;
    const QmgSurface* spline = offset ? static_cast<const QmgOffsetSurface*>(surface)->GetBasisSurface() : surface;
    if (spline == nullptr || spline->GetType() != kQmgTypeBSplineSurface) continue;
    if (face.UpdateUVDomain(context, false) != 0) continue;
    QmgDomain d;
    face.GetUVDomain(d);
    QmgBox faceBox, surfaceBox;
    if (surface->ComputeBox(&d, &faceBox) != 0 || spline->ComputeBox(nullptr, &surfaceBox) != 0) continue;
    const double faceSize = std::sqrt((faceBox.m_max - faceBox.m_min).SquaredLength());
    const double surfaceSize = std::sqrt((surfaceBox.m_max - surfaceBox.m_min).SquaredLength());
    if (!(surfaceSize > kHugeRatio * faceSize)) continue;
    (offset ? offsets : bsplines).push_back(&face.m_pSurface);
    AddToTable(table, spline, d);
  }
  // Offset surfaces: a trimmed copy each, and their bases go with the
  // B-splines.
  std::vector<QmUnsharedSurface> copies;
  if (const uint32_t s = QmUnshareSurfaceSlots(offsets, copies, kUnit); s != 0) return Trace(s, __LINE__);
  for (const QmUnsharedSurface& c : copies) {
    if (c.copy->GetType() != kQmgTypeOffsetSurface || c.source->GetType() != kQmgTypeOffsetSurface) {
      Trace(kQmToolMissing, __LINE__);
      return kQmToolRefused;
    }
    auto* copy = static_cast<QmgOffsetSurface*>(c.copy);
    const QmgSurface* basis = static_cast<const QmgOffsetSurface*>(c.source.Get())->GetBasisSurface();
    if (const uint32_t s = copy->SetDomain(table[basis]); s != 0) return Trace(s, __LINE__);
    // The copy's basis is its own clone: it stands for the source's basis
    // in the table.
    if (copy->m_basis) {
      table[copy->m_basis.Get()] = table[basis];
      bsplines.push_back(&copy->m_basis);
    }
  }
  std::vector<QmUnsharedSurface> splines;
  if (const uint32_t s = QmUnshareSurfaceSlots(bsplines, splines, kUnit); s != 0) return Trace(s, __LINE__);
  for (const QmUnsharedSurface& c : splines) {
    Record("QMKERNEL_TRIMHUGENURBS");
    if (const uint32_t s = c.copy->SetDomain(table[c.source.Get()]); s != 0) return Trace(s, __LINE__);
  }
  AttachAll(faces);
  return 0;
}

}  // namespace QmTopoContextTools
