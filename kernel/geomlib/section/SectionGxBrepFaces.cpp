#include "geomlib/section/SectionGxBrepFaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/section/GetSingleLongAttribute107.h"
#include "geomlib/section/IntersectSurfaceWithSectionPlane.h"
#include "geomlib/section/RemoveSectionCurvesOnCurves.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"

namespace {

constexpr const char16_t* kSource = u"geomlib/SectionGxBrepFaces";
// Samples of an edge curve of a face that may lie in the plane.
constexpr double kFirstSample = 0.251;
constexpr double kSecondSample = 0.752;
// Samples of the plane test of an edge curve.
constexpr int kPlaneSamples = 10;

uint32_t stTrace(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

void* stKey(int32_t id) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(id)); }

// The distance of the curve's point at t from the plane; false when it
// cannot be evaluated or measured.
bool stDistance(const GxCurve& curve, double t, const GxVector3d& q, const GxVector3d& n, double* distance) {
  GxVector3d p;
  return curve.EvaluatePoint(t, &p) == kGxSuccess && GxDistancePointToPlane(q, n, p, distance) == kGxSuccess;
}

// The edge's curve over its interval lies in the plane within the
// tolerance: eleven samples from its start in tenths of its length.
bool stCurveOnPlane(const GxEdge& edge, const GxVector3d& q, const GxVector3d& n, double tolerance) {
  const GxExtent1d& interval = edge.GetInterval();
  for (int k = 0; k <= kPlaneSamples; ++k) {
    const double t = k == kPlaneSamples ? interval.m_dMax : interval.m_dMin + interval.Length() * k / kPlaneSamples;
    double d = 0.0;
    if (!stDistance(*edge.GetCurve(), t, q, n, &d) || d > tolerance) return false;
  }
  return true;
}

// A copy of the curve over the interval (the whole curve without one).
GxStatus stCopy(GxContext* context, const GxCurve& curve, const GxExtent1d* interval, GxCurve** copy) {
  *copy = nullptr;
  GxStatus status = curve.Copy(context, copy);
  if (status == kGxSuccess && *copy == nullptr) status = kGxOutOfMemory;
  if (status == kGxSuccess && interval != nullptr) status = (*copy)->Trim(*interval);
  if (status != kGxSuccess) {
    delete *copy;
    *copy = nullptr;
  }
  return status;
}

// Hands the library curve to the output as a kernel curve.
uint32_t stAppend(const GxCurve& curve, QmgArray<QmgCurve*>& output, int32_t line) {
  QmgCountedPtr<QmgCurve> converted;
  if (const uint32_t status = ConvertGxCurveToKernel(&curve, &converted); status != kGxConvOk)
    return stTrace(status, line);
  if (output.Append(converted.Get()) == 0xFFFFFFFFu) return stTrace(kGxOutOfMemory, line);
  converted->AddReference();
  return kGxSuccess;
}

// The edge's curve over the edge's interval (a trimmed copy where the
// curve runs beyond the edge) handed to the output.
uint32_t stAppendEdge(GxContext* context, const GxEdge& edge, QmgArray<QmgCurve*>& output, int32_t line) {
  const GxCurve& curve = *edge.GetCurve();
  GxExtent1d natural;
  curve.GetNaturalInterval(&natural);
  const GxExtent1d& interval = edge.GetInterval();
  const double slack = (std::fabs(natural.m_dMin) + std::fabs(natural.m_dMax) + 1.0) * 1e-12;
  if (interval.IsEmpty() || (interval.m_dMin <= natural.m_dMin + slack && interval.m_dMax >= natural.m_dMax - slack))
    return stAppend(curve, output, line);
  GxCurve* piece = nullptr;
  if (const GxStatus status = stCopy(context, curve, &interval, &piece); status != kGxSuccess)
    return stTrace(status, line);
  const uint32_t status = stAppend(*piece, output, line);
  delete piece;
  return status;
}

// The vertex lies in the plane within its tolerance.
bool stVertexInPlane(const GxVertex* vertex, const GxVector3d& q, const GxVector3d& n) {
  double d = 0.0;
  return GxDistancePointToPlane(q, n, vertex->GetPoint(), &d) == kGxSuccess && d <= vertex->GetTolerance();
}

// The face's surface is a plane, or a flat bilinear B-spline patch.
bool stPlanarSurface(GxContext* context, const GxSurface* surface) {
  if (surface == nullptr) return false;
  if (surface->IsKindOf(kGxClassPlane)) return true;
  if (surface->GetTypeId() != kGxClassBSplineSurface) return false;
  GxPlane* plane = nullptr;
  const uint32_t made =
      GxPlane::CreateFromBilinearSurface(context, static_cast<const GxBSplineSurface&>(*surface), &plane);
  delete plane;
  return made != 0;
}

// The edge's curve stays in the plane at a quarter and three quarters of
// its interval (the second sample only when the first lies strictly
// within the tolerance). An edge without curve passes.
bool stEdgeStaysInPlane(const GxEdge& edge, const GxVector3d& q, const GxVector3d& n) {
  const GxCurve* curve = edge.GetCurve();
  if (curve == nullptr) return true;
  const GxExtent1d& interval = edge.GetInterval();
  const double a = interval.m_dMin, b = interval.m_dMax;
  double d = 0.0;
  if (!stDistance(*curve, std::clamp(a + kFirstSample * (b - a), a, b), q, n, &d)) return false;
  if (d < edge.GetTolerance() && !stDistance(*curve, std::clamp(a + kSecondSample * (b - a), a, b), q, n, &d))
    return false;
  return d <= edge.GetTolerance();
}

// Whether the pieces cover the whole of the natural interval (their
// lengths add up to it within a relative 1e-9; the pieces of one curve do
// not overlap).
bool stCoverWhole(const GxTA<GxCurve*>& pieces, const GxExtent1d& natural) {
  double covered = 0.0;
  for (uint32_t k = 0; k < pieces.GetCount(); ++k) {
    GxExtent1d range;
    pieces[k]->GetNaturalInterval(&range);
    covered += range.Length();
  }
  return pieces.GetCount() != 0 && covered >= natural.Length() * (1.0 - 1e-9);
}

// The pieces of the section curves that lie in the face, appended: each
// curve is cut where the face's boundary meets the plane, so that the
// pieces of neighbouring faces meet, and a curve of any kind (an adapter
// surface's circle as much as a B-spline) keeps its pieces. A closed curve
// whose pieces cover it whole (cut only where it crosses a seam, say)
// comes out whole.
GxStatus stTrimToFace(GxContext* context, GxFace& face, const GxPlane& plane, const GxTA<GxCurve*>& curves,
                      GxTA<GxCurve*>& trimmed) {
  for (uint32_t k = 0; k < curves.GetCount(); ++k) {
    GxCurve* curve = curves[k];
    GxTA<GxCurve*> one, pieces;
    one.Add(curve);
    if (const GxStatus status = face.TrimPlanarSectionCurves(context, plane, nullptr, one, pieces);
        status != kGxSuccess)
      return status;
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    if (pieces.GetCount() > 1 && curve->IsClosed(natural, face.GetTolerance()) && stCoverWhole(pieces, natural)) {
      GxCurve* whole = nullptr;
      if (const GxStatus status = stCopy(context, *curve, nullptr, &whole); status != kGxSuccess) {
        trimmed.Append(pieces);
        return status;
      }
      for (uint32_t p = 0; p < pieces.GetCount(); ++p) delete pieces[p];
      pieces.SetSize(0);
      pieces.Add(whole);
    }
    trimmed.Append(pieces);
  }
  return kGxSuccess;
}

class FaceSection {
 public:
  FaceSection(GxContext* context, const GxBrep& brep, const GxVector3d& q, const GxVector3d& n, double tolerance,
              double angle, GxMapPtrToPtr& ids, QmgArray<QmgCurve*>& output)
      : m_context(context), m_brep(brep), m_q(q), m_n(n), m_tolerance(tolerance), m_angle(angle), m_ids(ids),
        m_output(output) {}

  uint32_t Run(GxFace& face) {
    GxTA<GxEdge*> edges;
    face.GetEdges(edges);
    GxTA<uint8_t> inPlane;
    bool all = true;
    for (uint32_t k = 0; k < edges.GetCount(); ++k) {
      const GxEdge* edge = edges[k];
      const GxVertex* first = edge->GetFirstVertex();
      const GxVertex* other = first != nullptr ? edge->GetOtherVertex(first) : nullptr;
      bool flag = first == nullptr || stVertexInPlane(first, m_q, m_n);
      if (flag && other != nullptr && other != first) flag = stVertexInPlane(other, m_q, m_n);
      inPlane.Add(flag ? 1 : 0);
      all = all && flag;
    }
    // A face without edges (the whole of its surface) lies in the plane
    // only by its surface, which the crossing below tells.
    if (all && edges.GetCount() != 0 && stPlanarSurface(m_context, face.GetSurface())) {
      bool lies = true;
      for (uint32_t k = 0; k < edges.GetCount() && lies; ++k) {
        if (stEdgeStaysInPlane(*edges[k], m_q, m_n)) continue;
        inPlane[k] = 0;
        lies = false;
      }
      if (lies) return OutputBoundary(edges);
    }
    return CrossingFace(face, edges, inPlane);
  }

 private:
  // A face lying in the plane: its edges with a source id not yet output.
  uint32_t OutputBoundary(const GxTA<GxEdge*>& edges) {
    for (uint32_t k = 0; k < edges.GetCount(); ++k) {
      const GxEdge& edge = *edges[k];
      int32_t id = 0;
      void* seen = nullptr;
      if (edge.GetCurve() == nullptr || !GetSingleLongAttribute107(&edge, &id) || m_ids.Lookup(stKey(id), seen) != 0)
        continue;
      if (const uint32_t status = stAppendEdge(m_context, edge, m_output, __LINE__); status != kGxSuccess)
        return status;
      m_ids[stKey(id)] = reinterpret_cast<void*>(1);
    }
    return kGxSuccess;
  }

  uint32_t CrossingFace(GxFace& face, const GxTA<GxEdge*>& edges, const GxTA<uint8_t>& inPlane) {
    GxTA<GxCurve*> edgeCurves;
    GxTA<double> edgeTolerances;
    for (uint32_t k = 0; k < edges.GetCount(); ++k) {
      const GxEdge& edge = *edges[k];
      if (inPlane[k] == 0 || edge.GetCurve() == nullptr) continue;
      int32_t id = 0;
      void* seen = nullptr;
      const bool hasId = GetSingleLongAttribute107(&edge, &id);
      if (!(hasId && m_ids.Lookup(stKey(id), seen) != 0)) {
        if (!stCurveOnPlane(edge, m_q, m_n, edge.GetTolerance())) continue;
        if (const uint32_t status = stAppendEdge(m_context, edge, m_output, __LINE__); status != kGxSuccess)
          return status;
        if (hasId) m_ids[stKey(id)] = reinterpret_cast<void*>(1);
      }
      edgeCurves.Add(edge.GetCurve());
      edgeTolerances.Add(edge.GetTolerance());
    }
    if (face.GetSurface() == nullptr) return kGxSuccess;

    GxTA<GxCurve*> sections, trimmed;
    GxPlane* plane = nullptr;
    uint32_t result = kGxSuccess;
    // A surface the plane cannot be intersected with, or whose curves
    // cannot be trimmed to the face, fails the section: skipping it would
    // answer a section with that face's curves missing as the whole one.
    uint32_t sectioned = IntersectSurfaceWithSectionPlane(*face.GetSurface(), m_context, face.GetParameterBox(), m_q,
                                                          m_n, &m_tolerance, &m_angle, sections, &plane);
    if (sectioned == kGxSuccess && plane != nullptr)
      sectioned = stTrimToFace(m_context, face, *plane, sections, trimmed);
    if (sectioned != kGxSuccess) {
      result = sectioned;
    } else {
      if (edgeCurves.GetCount() != 0)
        RemoveSectionCurvesOnCurves(edgeCurves, edgeTolerances, trimmed,
                                    std::max(m_tolerance, m_brep.GetTolerance()));
      m_output.Reserve(m_output.Count() + trimmed.GetCount());
      for (uint32_t k = 0; k < trimmed.GetCount() && result == kGxSuccess; ++k)
        if (trimmed[k] != nullptr) result = stAppend(*trimmed[k], m_output, __LINE__);
    }
    for (uint32_t k = 0; k < trimmed.GetCount(); ++k) delete trimmed[k];
    delete plane;
    for (uint32_t k = 0; k < sections.GetCount(); ++k) delete sections[k];
    return result;
  }

  GxContext* m_context;
  const GxBrep& m_brep;
  GxVector3d m_q;
  GxVector3d m_n;
  double m_tolerance;
  double m_angle;
  GxMapPtrToPtr& m_ids;
  QmgArray<QmgCurve*>& m_output;
};

}  // namespace

uint32_t SectionGxBrepFaces(const GxBrep& brep, GxContext* context, const GxVector3d& planePoint,
                            const GxVector3d& normal, double tolerance, double angle, GxMapPtrToPtr& sourceIds,
                            QmgArray<QmgCurve*>& output) {
  output.SetSize(0);
  GxTA<GxFace*> faces;
  if (brep.GetFaceList() != nullptr) brep.GetFaceList()->GetChildrenAs(faces);
  FaceSection section(context, brep, planePoint, normal, tolerance, angle, sourceIds, output);
  for (uint32_t k = 0; k < faces.GetCount(); ++k)
    if (const uint32_t status = section.Run(*faces[k]); status != kGxSuccess) return status;
  return kGxSuccess;
}
