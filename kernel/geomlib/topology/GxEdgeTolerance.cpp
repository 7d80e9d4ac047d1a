// Tolerances derived from the geometry: a vertex's from the edge ends that
// meet at it, and the check (and repair) of an edge's ends.
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

// Measures how far edge ends lie from their vertices in 3D and widens vertex tolerances to cover
// the gaps. The vertex update evaluates its edge-uses at their start and asks for twice the
// largest distance when that exceeds the present tolerance: at 0.01, a distance of 0.004 changes
// nothing, while 0.006 asks for 0.012. The edge check compares the curve's two ends with the
// vertices, then the intervals of the parameter curves.
GxStatus GxVertex::UpdateTolerance() {
  GxTA<GxVertexuse*> uses;
  if (GetChildrenAs(uses) != kGxSuccess) return kGxBadArgument;
  double largest = 0.0;
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    if (uses[i]->GetParentKind() != kGxClassEdgeuse) continue;
    auto* edgeuse = static_cast<GxEdgeuse*>(uses[i]->GetParent());
    if (edgeuse == nullptr) return kGxOutOfMemory;
    GxVector3d start;
    const GxStatus status = edgeuse->Evaluate(0.0, false, &start, nullptr);
    if (status != kGxSuccess) return status;
    largest = std::fmax(largest, (start - m_oPoint).Length());
  }
  if (largest > 0.5 * m_dTolerance) SetTolerance(2.0 * largest, true);
  return kGxSuccess;
}

namespace {

// The gap between an end of the curve and its vertex, within bounds or
// repaired: kGxBadArgument when it is not.
GxStatus stCheckEnd(GxVertex* vertex, const GxVector3d& end, bool repair) {
  if (vertex == nullptr) return kGxOutOfMemory;
  const double gap = (end - vertex->GetPoint()).Length();
  const double tolerance = vertex->GetTolerance();
  if (!(gap > tolerance)) return kGxSuccess;
  // At tolerance 0.001 a gap of 0.05 is repaired by asking for 0.1, while 0.2 is refused. With a
  // zero tolerance no gap can be repaired.
  if (!repair || !(gap < 100.0 * tolerance)) return kGxBadArgument;
  vertex->SetTolerance(2.0 * gap, true);
  return kGxSuccess;
}

bool stSameParameter(double a, double b) { return std::fabs(a - b) < (std::fabs(a) + 1.0) * 1e-12; }

}  // namespace

GxStatus GxEdge::CheckEndVertices(bool repair) {
  GxEdgeuse* first = GetFirstEdgeuse();
  if (first == nullptr || m_pCurve == nullptr) return kGxOutOfMemory;
  // The curve's lower end belongs to the vertex where the use of sense 1 starts; starting from a
  // use of sense 2 would compare each end with the wrong vertex.
  GxEdgeuse* along = first->GetSense() == 2 ? first->GetSideRecord() : first;
  if (along == nullptr || along->GetStart() == nullptr) return kGxOutOfMemory;
  GxVertex* v1 = along->GetStart()->GetVertex();
  GxVertex* v2 = GetOtherVertex(v1);
  GxVector3d p1, p2;
  GxStatus status = m_pCurve->EvaluatePoint(m_oInterval.m_dMin, &p1);
  if (status == kGxSuccess) status = m_pCurve->EvaluatePoint(m_oInterval.m_dMax, &p2);
  if (status != kGxSuccess) return status;
  if ((status = stCheckEnd(v1, p1, repair)) != kGxSuccess) return status;
  if ((status = stCheckEnd(v2, p2, repair)) != kGxSuccess) return status;
  GxTA<GxEdgeuse*> uses;
  if (GetEdgeuses(uses) != kGxSuccess) return kGxBadArgument;
  // EvaluateFrameOnFace reads a parameter curve at the edge's own parameter, so both must span the
  // same interval.
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    const GxCurve* curve = uses[i]->GetParameterCurve();
    if (curve == nullptr) continue;
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    if (!stSameParameter(natural.m_dMin, m_oInterval.m_dMin) || !stSameParameter(natural.m_dMax, m_oInterval.m_dMax))
      return kGxBadArgument;
  }
  return kGxSuccess;
}
