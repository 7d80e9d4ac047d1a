#include "tessellation/QmBrepGeometricBox.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmSurfaceBoxHelpers.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kSmallestDiagonal = 1e-12;
constexpr double kCurveSampleStep = 0.1;
constexpr int kUVCurveDivisions = 5;

// What is known of an edge met: whether its 3D curve was boxed, else the
// co-edge (and its face) of the highest-priority surface that uses it.
struct EdgeRecord {
  uint32_t m_uiSequence = 0;
  bool m_bDone = false;
  uint32_t m_uiSurfaceKind = kQmgTypeParametricSurface;
  const QmCoEdge* m_pCoEdge = nullptr;
  const QmFace* m_pFace = nullptr;
};

void Merge(QmgBox& result, const QmgBox& part) {
  if (part.IsValid()) result.Extend(part);
}

double Diagonal(const QmgBox& box) {
  const QmgVector3d d = box.m_max - box.m_min;
  return std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
}

void AddVertex(const QmVertex* vertex, std::set<const QmVertex*>& seen, QmgBox& result) {
  if (vertex == nullptr || !seen.insert(vertex).second) return;
  QmgVector3d p;
  vertex->GetPoint(p);
  result.Extend(p);
}

// The curve's box over the interval; from 11 samples when the box cannot
// be had.
void AddCurve(const QmgCurve& curve, const QmgInterval& interval, QmgBox& result) {
  QmgBox part;
  if (curve.ComputeBox(&interval, &part) != 0 || !part.IsValid()) {
    part.SetEmpty();
    for (double s = 0.0; s <= 1.0 + 1e-9; s += kCurveSampleStep) {
      QmgVector3d p;
      if (curve.EvaluatePoint((1.0 - s) * interval.m_dMin + s * interval.m_dMax, &p) == 0) part.Extend(p);
    }
  }
  if (part.IsValid() && !IsBoxBeyondLimit(part)) Merge(result, part);
}

// Points of the surface along the co-edge's UV curve: the inner fifths
// when both vertices are in the box already, else from its start.
void AddUVCurvePoints(const EdgeRecord& record, bool bothVertices, QmgBox& result) {
  const QmgCurve* uv = record.m_pCoEdge != nullptr ? record.m_pCoEdge->GetUVCurve() : nullptr;
  const QmgSurface* surface = record.m_pFace != nullptr ? record.m_pFace->GetSurface() : nullptr;
  if (uv == nullptr || surface == nullptr) return;
  const QmgInterval interval = uv->GetInterval();
  if (interval.IsEmpty()) return;
  const int first = bothVertices ? 1 : 0;
  const int last = bothVertices ? kUVCurveDivisions - 1 : kUVCurveDivisions;
  for (int k = first; k <= last; ++k) {
    const double s = static_cast<double>(k) / kUVCurveDivisions;
    QmgVector3d p;
    if (uv->EvaluatePoint((1.0 - s) * interval.m_dMin + s * interval.m_dMax, &p) != 0) continue;
    QmgVector3d q;
    if (surface->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &q) == 0) result.Extend(q);
  }
}

// A face whose loops run only along seams and poles (each edge used twice
// by the face, or without 3D curve): its edges do not bound it, as for a
// face without loops.
bool HasOnlySeamLoops(const QmFace& face) {
  // The face's edges, sorted: an edge's uses lie side by side.
  std::vector<const QmEdge*> uses;
  uses.reserve(face.CountCoEdges());
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    if (const QmLoop* loop = face.GetLoop(l))
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c)
        if (const QmCoEdge* coEdge = loop->GetCoEdge(c)) uses.push_back(coEdge->GetEdge());
  std::sort(uses.begin(), uses.end(), std::less<const QmEdge*>());
  for (size_t k = 0; k < uses.size();) {
    const QmEdge* edge = uses[k];
    size_t count = 0;
    for (; k < uses.size() && uses[k] == edge; ++k) ++count;
    if (edge != nullptr && edge->GetCurve() != nullptr && count < 2) return false;
  }
  return true;
}

bool IsClosedSurface(const QmgSurface& surface, double tolerance) {
  return surface.IsClosedWithin(true, tolerance) || surface.IsClosedWithin(false, tolerance);
}

// A face whose domain covers the whole period of a closed direction of its
// surface: its edges need not bound it. The rest of a sphere or a torus
// outside a hole has only the hole's edges, a band round a sphere bulges
// beyond the parallels that bound it.
bool SpansClosedDirection(const QmFace& face, double tolerance) {
  const QmgSurface& surface = *face.GetSurface();
  QmgDomain domain;
  face.GetUVDomain(domain);
  if (domain.IsEmpty()) return false;
  const QmgDomain whole = surface.GetDomain();
  const auto spans = [](double low, double high, double wholeLow, double wholeHigh) {
    const double period = wholeHigh - wholeLow;
    return period > 0.0 && high - low >= period * (1.0 - 1e-9);
  };
  return (surface.IsClosedWithin(true, tolerance) &&
          spans(domain.m_min.m_dX, domain.m_max.m_dX, whole.m_min.m_dX, whole.m_max.m_dX)) ||
         (surface.IsClosedWithin(false, tolerance) &&
          spans(domain.m_min.m_dY, domain.m_max.m_dY, whole.m_min.m_dY, whole.m_max.m_dY));
}

// The box of the face's surface: its control points for a B-spline
// surface curved in both directions, else its box over the face's domain
// (the surface's own domain with wholeDomain). Unbounded surfaces add
// nothing.
void AddSurface(const QmFace& face, bool wholeDomain, QmgBox& result) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return;
  QmgBox part;
  if (surface->GetType() == kQmgTypeBSplineSurface) {
    const auto degree = [&](bool u) { return static_cast<const QmgBSplineSurface*>(surface)->GetDegree(u); };
    uint8_t unreliable = 0;
    if ((wholeDomain || (degree(true) != 1 && degree(false) != 1)) &&
        ComputeBSplineSurfaceControlBox(*surface, part, unreliable) == 0 && unreliable == 0) {
      Merge(result, part);
      return;
    }
  }
  if (surface->IsUnbounded()) return;
  QmgDomain domain;
  if (!wholeDomain) face.GetUVDomain(domain);
  if (surface->ComputeBox(wholeDomain ? nullptr : &domain, &part) == 0 && !IsBoxBeyondLimit(part)) Merge(result, part);
}

}  // namespace

uint32_t ComputeBrepGeometricBox(const QmBrepData& body, QmgBox& box, bool edgesFirst) {
  box.SetEmpty();
  // The body's topology stays in memory for the whole walk.
  QmBodyReadingAccess access(body);
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  std::set<const QmVertex*> vertices;
  std::map<const QmEdge*, EdgeRecord> edges;
  std::vector<const QmEdge*> order;

  // Edges: each once, however many faces share it.
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmFace* face = faces[f];
    if (face == nullptr || face->GetSurface() == nullptr) continue;
    const uint32_t kind = face->GetSurface()->GetType();
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      if (loop == nullptr) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        const QmCoEdge* coEdge = loop->GetCoEdge(c);
        const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
        if (edge == nullptr) ThrowStrongAssertFailed();
        auto found = edges.find(edge);
        if (found != edges.end()) {
          EdgeRecord& record = found->second;
          if (!record.m_bDone && GetSurfaceKindPriority(kind) > GetSurfaceKindPriority(record.m_uiSurfaceKind)) {
            record.m_uiSurfaceKind = kind;
            record.m_pCoEdge = coEdge;
            record.m_pFace = face;
          }
          continue;
        }
        EdgeRecord record;
        record.m_uiSequence = static_cast<uint32_t>(order.size());
        AddVertex(edge->GetStartVertex(), vertices, box);
        AddVertex(edge->GetEndVertex(), vertices, box);
        if (const QmgCurve* curve = edge->GetCurve()) {
          AddCurve(*curve, edge->GetInterval(), box);
          record.m_bDone = true;
        } else {
          record.m_uiSurfaceKind = kind;
          record.m_pCoEdge = coEdge;
          record.m_pFace = face;
        }
        edges.emplace(edge, record);
        order.push_back(edge);
      }
    }
  }
  // Edges without 3D curve: points of their best face's surface along the
  // co-edge's UV curve.
  for (const QmEdge* edge : order) {
    const EdgeRecord& record = edges[edge];
    if (record.m_bDone) continue;
    AddUVCurvePoints(record, edge->GetStartVertex() != nullptr && edge->GetEndVertex() != nullptr, box);
  }

  const bool edgeBoxUsable = box.IsValid() && Diagonal(box) > kSmallestDiagonal;
  const double tolerance = body.GetTolerance();
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmFace* face = faces[f];
    if (face == nullptr || face->GetSurface() == nullptr) continue;
    // Edges bound the face, except a closed face without loops or with
    // seam and pole loops only (a sphere bounded by its meridian seam), and
    // a face round the whole of a closed direction.
    if (edgesFirst && edgeBoxUsable && (!HasOnlySeamLoops(*face) || !IsClosedSurface(*face->GetSurface(), tolerance)) &&
        !SpansClosedDirection(*face, tolerance))
      continue;
    AddSurface(*face, false, box);
  }
  if ((!box.IsValid() || Diagonal(box) <= kSmallestDiagonal) && (!edgesFirst || !edgeBoxUsable))
    for (uint32_t f = 0; f < faces.GetCount(); ++f)
      if (faces[f] != nullptr) AddSurface(*faces[f], true, box);
  return 0;
}

namespace {
const bool g_bGeometricBoxRegistered = (BrepTessellators().geometricBox = &ComputeBrepGeometricBox, true);
}  // namespace
