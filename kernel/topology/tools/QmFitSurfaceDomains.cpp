// Surface domains fitted to their faces' boundaries (see
// QmFitSurfaceDomains.h).
#include "topology/tools/QmFitSurfaceDomains.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWritableGeometry.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmToolUVDomain.h"

namespace td = qm::tooldomain;

namespace {

constexpr char16_t kUnit[] = u"topology/tools/trimmingtools";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// The faces' boundary boxes and, per surface, the union of its faces'
// boxes and the number of faces on it, for one run.
class FaceDomainAccumulator {
 public:
  struct FaceEntry {
    QmFace* face;
    QmgDomain box;
    bool hasAllUVCurves;
  };

  void Add(QmFace& face, const QmgDomain& box, bool hasAllUVCurves) {
    auto [at, added] = m_faceIndices.emplace(&face, m_faces.size());
    if (added)
      m_faces.push_back({&face, box, hasAllUVCurves});
    else
      m_faces[at->second] = {&face, box, hasAllUVCurves};
    auto [s, newSurface] = m_surfaceIndices.emplace(face.GetSurface(), m_surfaceDomains.size());
    if (newSurface) {
      m_surfaceDomains.push_back(box);
      m_surfaceFaceCounts.push_back(1);
    } else {
      td::Unite(m_surfaceDomains[s->second], box);
      ++m_surfaceFaceCounts[s->second];
    }
  }
  const std::vector<FaceEntry>& Faces() const { return m_faces; }
  uint32_t& FaceCount(const QmgSurface* surface) { return m_surfaceFaceCounts[m_surfaceIndices.at(surface)]; }

 private:
  std::unordered_map<const QmFace*, size_t> m_faceIndices;
  std::unordered_map<const QmgSurface*, size_t> m_surfaceIndices;
  std::vector<FaceEntry> m_faces;
  std::vector<QmgDomain> m_surfaceDomains;
  std::vector<uint32_t> m_surfaceFaceCounts;
};

// The union of the boxes of the face's UV curves; the face's domain when
// none has one.
QmgDomain FaceBox(const QmFace& face) {
  bool any = false;
  QmgDomain box = td::UVCurvesBox(face, &any);
  if (!any) face.GetUVDomain(box);
  return box;
}

// A copy of the loop for the face: the same orientations, copies of the UV
// curves and graphics, the same edges; each new co-edge joins its source's
// ring of neighbours.
uint32_t stCopyLoop(const QmLoop& loop, QmCstPtr<QmLoop>& out) {
  QmCstPtr<QmLoop> copy(new QmLoop(loop.GetOrientation()));
  if (!copy) return Trace(kQmToolMissing, __LINE__);
  copy->CopyGraphicsAndAttributes(loop);
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    QmCoEdge* source = loop.GetCoEdge(i);
    if (source == nullptr) continue;
    QmCstPtr<QmgCurve> uv;
    if (const QmgCurve* curve = source->GetUVCurve()) {
      uv = curve->Clone();
      if (!uv) return Trace(kQmToolMissing, __LINE__);
    }
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(source->GetOrientation(), nullptr, uv.Get(), source->GetUVOrientation(),
                                           source->GetEdge()));
    source->SetNeighbour(coEdge.Get());
    coEdge->CopyGraphicsAndAttributes(*source);
    copy->AddCoEdge(coEdge.Get());
  }
  out = copy;
  return 0;
}

double Width(const QmgDomain& d, bool u) { return td::Width(d, u); }

// The period a closed direction is fitted with: the face's own width when
// it exceeds the surface's and the box is narrower, else the surface's.
double PeriodFor(const QmgDomain& d, const QmgDomain& f, const QmgDomain& s, bool u) {
  const double w = Width(d, u), fw = Width(f, u), p0 = Width(s, u);
  const double x = std::fabs(fw) > std::fabs(p0) ? fw : p0;
  return (fw - p0 >= (std::fabs(x) + 1.0) * 1e-12 && w < fw) ? fw : p0;
}

// The face box centred in a window of width p in the direction.
void SetWindow(QmgDomain& n, const QmgDomain& d, double p, bool u) {
  const double lo = (u ? d.m_min.m_dX : d.m_min.m_dY) - (p - Width(d, u)) / 2.0;
  if (u) {
    n.m_min.m_dX = lo;
    n.m_max.m_dX = lo + p;
  } else {
    n.m_min.m_dY = lo;
    n.m_max.m_dY = lo + p;
  }
}

// The extension domain: from S's minimum, width p in the direction.
void SetFromMinimum(QmgDomain& x, const QmgDomain& s, double p, bool u) {
  if (u) {
    x.m_min.m_dX = s.m_min.m_dX;
    x.m_max.m_dX = s.m_min.m_dX + p;
  } else {
    x.m_min.m_dY = s.m_min.m_dY;
    x.m_max.m_dY = s.m_min.m_dY + p;
  }
}

bool Leaves(const QmgDomain& d, const QmgDomain& f, bool u) {
  const QmgInterval a = td::Side(d, u), b = td::Side(f, u);
  return a.m_dMin < b.m_dMin || b.m_dMax < a.m_dMax;
}

// What a change computes for one face: the new surface domain (also the
// face's new domain) and the change itself; false when it is not made.
using Change = bool (*)(QmgSurface& surface, const QmgDomain& d, const QmgDomain& f, const QmgDomain& s, bool keep,
                        QmgDomain& n);

bool ChangeClosed(QmgSurface& surface, const QmgDomain& d, const QmgDomain& f, const QmgDomain& s, bool,
                  QmgDomain& n) {
  n = s;
  QmgDomain x = s;
  bool needed = false;
  for (bool u : {true, false}) {
    const bool closed = surface.IsClosedInDirection(u);
    const double p0 = Width(s, u);
    needed = needed || !closed || Width(d, u) < p0;
    if (!closed) continue;
    const double p = PeriodFor(d, f, s, u);
    SetWindow(n, d, p, u);
    SetFromMinimum(x, s, p, u);
  }
  if (!needed) return false;
  return surface.Extend(x) == 0 && surface.SetUVDomain(n) == 0;
}

bool ChangeGeneral(QmgSurface& surface, const QmgDomain& d, const QmgDomain& f, const QmgDomain& s, bool keep,
                   QmgDomain& n) {
  n = d;
  QmgDomain x = d;
  bool windowed = false;
  for (bool u : {true, false}) {
    if (!Leaves(d, f, u) || !surface.IsClosedInDirection(u)) continue;
    const double p = PeriodFor(d, f, s, u);
    SetWindow(n, d, p, u);
    SetFromMinimum(x, s, p, u);
    windowed = true;
  }
  if (!windowed) {
    if (keep) {
      n = d;
      return true;
    }
    if (surface.Extend(n) == 0) return true;
  } else if (keep) {
    surface.SetUVDomain(n);  // the extent is kept whatever the change answers
    return true;
  } else if (surface.Extend(x) == 0 && surface.SetUVDomain(n) == 0) {
    return true;
  }
  // Fallback: the box in one direction, the face's domain in the other.
  if (!Leaves(d, f, true) || !Leaves(d, f, false)) return false;
  const QmgDomain first(n.m_min.m_dX, f.m_min.m_dY, n.m_max.m_dX, f.m_max.m_dY);
  if (surface.Extend(first) == 0) {
    n = first;
    return true;
  }
  const QmgDomain second(f.m_min.m_dX, n.m_min.m_dY, f.m_max.m_dX, n.m_max.m_dY);
  if (surface.Extend(second) == 0) {
    n = second;
    return true;
  }
  return false;
}

uint32_t Fit(QmTopoContext& context, bool closedOnly, bool copyLoops, bool keep, Change change) {
  if (!context.IsNoSplit() && !context.IsNoClamp()) return 0;
  QmCountedPtrArray<QmFace> faces;
  if (const uint32_t s = context.BuildFaceIndexMap(faces, false, nullptr); s != 0) return Trace(s, __LINE__);
  // Pass 1: the boxes.
  FaceDomainAccumulator acc;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces.m_pData[i];
    const QmgSurface* surface = face.GetSurface();
    if (surface == nullptr) return Trace(kQmToolMissing, __LINE__);
    if (closedOnly && !surface->IsClosedInDirection(true) && !surface->IsClosedInDirection(false)) continue;
    acc.Add(face, FaceBox(face), face.HasAllUVCurves(false));
  }
  // Pass 2: the fitting.
  uint32_t fitted = 0;
  bool lacking = false;
  for (const FaceDomainAccumulator::FaceEntry& entry : acc.Faces()) {
    QmFace& face = *entry.face;
    QmgSurface* surface = face.GetSurface();
    QmgDomain f;
    face.GetUVDomain(f);
    const QmgDomain& d = entry.box;
    if (!entry.hasAllUVCurves) lacking = true;
    uint32_t& count = acc.FaceCount(surface);
    const bool shared = count > 1;
    const QmgDomain s = surface->GetDomain();
    if (copyLoops && shared)
      for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
        const QmLoop* loop = face.GetLoop(l);
        if (loop == nullptr || loop->GetSurface() == surface) continue;
        QmCstPtr<QmLoop> copy;
        if (const uint32_t st = stCopyLoop(*loop, copy); st != 0) return Trace(st, __LINE__);
        face.SetLoop(l, copy);
        copy->AttachToFace(face);
      }
    if (td::IsDomainInside(s, d)) {
      if (!td::IsDomainInside(f, d)) face.SetUVDomain(d);
      ++fitted;
      continue;
    }
    if (!entry.hasAllUVCurves) continue;
    QmCstPtr<QmgSurface> clone;
    QmgSurface* target = surface;
    if (shared) {
      clone = surface->Clone();
      if (!clone) continue;
      target = clone.Get();
    } else {
      QmGeometryCopyMap processed;
      uint32_t status = 0;
      target = QmTakeWritableSurface(face.m_pSurface, processed, status);
      if (status != 0 || target == nullptr) continue;
    }
    QmgDomain n;
    if (!change(*target, d, f, s, keep, n)) continue;
    if (clone) {
      face.SetSurface(clone.Get());
      face.AttachLoops();
      --count;
    }
    face.SetUVDomain(n);
    ++fitted;
  }
  if (fitted == faces.m_uiCount) {
    context.SetNoClamp(false);
    if (!lacking) context.SetNoSplit(false);
  }
  return 0;
}

}  // namespace

namespace QmTrimmingTools {

uint32_t FitClosedSurfaceDomains(QmTopoContext& context) { return Fit(context, true, false, false, &ChangeClosed); }

uint32_t FitSurfaceDomains(QmTopoContext& context, bool keepExtent) {
  return Fit(context, false, true, keepExtent, &ChangeGeneral);
}

}  // namespace QmTrimmingTools
