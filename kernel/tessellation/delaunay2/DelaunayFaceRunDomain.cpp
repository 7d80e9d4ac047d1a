// The scaled parameter plane of a face: the surface's domain and closure,
// and the two scale factors that make the face's parameter cells roughly
// square and bring the coordinates near unit size.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/IsSurfaceClosedInDirection.h"
#include "tessellation/QmFaceLoopWinding.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"

namespace qmdelaunay {

void DelaunayFaceRun::ReadSurfaceDomain() {
  const QmgDomain d = m_surface->GetDomain();
  stDomain[0] = d.m_min.m_dX;
  stDomain[1] = d.m_min.m_dY;
  stDomain[2] = d.m_max.m_dX;
  stDomain[3] = d.m_max.m_dY;
  // The analyser compared the bounded surface's sides at the closure
  // tolerance when it was made (a tolerance above 0 is its own): over the
  // surface's own domain its answers are the closure test's.
  const double closure = m_settings.closureTolerance;
  const bool sampled = m_analyser && m_analyser->GetStatus() == 0 && closure > 0.0 && std::isfinite(closure) &&
                       !m_surface->IsUnbounded();
  m_bSurfaceClosedU =
      sampled ? m_analyser->IsClosed(0) : IsSurfaceClosedInDirection(m_surface, stDomain, true, closure);
  m_bSurfaceClosedV =
      sampled ? m_analyser->IsClosed(1) : IsSurfaceClosedInDirection(m_surface, stDomain, false, closure);
  // A closed direction is meshed as periodic only where the face goes
  // round it: loops that wind around the surface, in pairs (a band between
  // two of them). A face cut along its seam (its loops run up one side of
  // the seam and down the other) and a face that stops short of the seam
  // mesh as open; so does a single winding loop that closes at a pole (it
  // runs along the pole's line, so its parameter polygon is the face).
  // A face that is the rest of a whole surface outside its holes goes
  // round each closed direction: the seams then lie inside the face (on a
  // sphere-like surface the other direction ends at the poles).
  // A face with an odd number of winding loops, none of which reaches a
  // pole of the other direction, is a cap round a pole it holds inside
  // (a spherical cap, a cone round its apex): its winding loop alone
  // bounds nothing in the parameter plane. It is meshed periodic, and the
  // pole lines its loops miss become mesh vertices (see
  // AnalyseFlatLoopsAndSingularities), so the face reaches its pole.
  m_bCoversRest = CoversSurfaceOutsideLoops();
  const double tolerance = m_settings.closureTolerance;
  stClosedU = (m_bCoversRest && m_bSurfaceClosedU) || FaceGoesRoundSeam(m_face, *m_surface, 0, m_bSurfaceClosedU, tolerance);
  stClosedV = (m_bCoversRest && m_bSurfaceClosedV) || FaceGoesRoundSeam(m_face, *m_surface, 1, m_bSurfaceClosedV, tolerance);
  stPeriodU = stClosedU ? stDomain[2] - stDomain[0] : 0.0;
  stPeriodV = stClosedV ? stDomain[3] - stDomain[1] : 0.0;
  // A closed direction meshed open: the face lies on one side of the seam
  // or across it, and its parameters may be written on either copy of the
  // seam. They are made continuous, so that the face's parameter polygon
  // is the face whichever copy they use.
  const double unwrap[2] = {m_bSurfaceClosedU && !stClosedU ? stDomain[2] - stDomain[0] : 0.0,
                            m_bSurfaceClosedV && !stClosedV ? stDomain[3] - stDomain[1] : 0.0};
  const QmgSurfaceAnalyser* analyser = m_analyser.get();
  m_unwrap = LoopParameterUnwrap(m_face.m_aLoops, unwrap, [analyser](const double uv[2]) {
    return analyser != nullptr && analyser->GetStatus() == 0 && !analyser->IsRegularParameter(QmgVector2d(uv[0], uv[1]));
  });
}

uint32_t DelaunayFaceRun::WindingLoops(int axis) const {
  return CountWindingLoops(m_face, stDomain[axis], stDomain[axis + 2], axis);
}

bool DelaunayFaceRun::CoversSurfaceOutsideLoops() const {
  // Closed both ways, or closed one way with the other's two ends poles.
  const bool whole = (m_bSurfaceClosedU && m_bSurfaceClosedV) ||
                     (m_bSurfaceClosedU != m_bSurfaceClosedV && m_analyser && m_analyser->IsWholeSurface());
  if (!whole || m_face.m_aLoops.m_uiCount == 0) return false;
  // Every loop is a hole the face keeps to one side of: its direction byte
  // says which.
  if (m_face.m_aLoopFlags.GetCount() < m_face.m_aLoops.m_uiCount) return false;
  if (WindingLoops(0) != 0 || WindingLoops(1) != 0) return false;
  if (!m_face.IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessDataLClosed>())) return false;
  const auto& closed = static_cast<const QmSolidFaceTessDataLClosed&>(m_face);
  // The standard tessellator frames holes on such a surface with the
  // domain's rectangle as the one outer closed loop.
  if (closed.m_ucSeamFlags != 1 || closed.m_aSeamIndexes.GetCount() != 1) return false;
  const int outer = closed.m_aSeamIndexes[0];
  if (outer < 0 || uint32_t(outer) >= closed.m_aClosedLoops.m_uiCount) return false;
  const QmArrayOfStripes* rectangle = closed.m_aClosedLoops.m_pData[outer].Get();
  if (rectangle == nullptr) return false;
  double box[4] = {1.0, 0.0, -1.0, 0.0};
  for (uint32_t j = 0; j < rectangle->GetCount(); ++j) {
    const QmStripe& stripe = rectangle->GetStripe(j);
    for (uint32_t k = 0; k + 1 < stripe.m_aParameters.GetCount(); k += 2) {
      const double u = stripe.m_aParameters[k], v = stripe.m_aParameters[k + 1];
      if (!std::isfinite(u) || !std::isfinite(v)) return false;
      if (!IsParameterBoxValid(box)) {
        box[0] = box[2] = u;
        box[1] = box[3] = v;
      }
      box[0] = std::min(box[0], u);
      box[1] = std::min(box[1], v);
      box[2] = std::max(box[2], u);
      box[3] = std::max(box[3], v);
    }
  }
  // The rectangle spans the surface's whole period both ways.
  for (int a = 0; a < 2; ++a) {
    const double period = stDomain[a + 2] - stDomain[a];
    const double slack = 1e-9 * std::max(1.0, std::fabs(period));
    if (!(period > 0.0) || box[a] > stDomain[a] + slack || box[a + 2] < stDomain[a + 2] - slack) return false;
  }
  return true;
}

void DelaunayFaceRun::ComputeLoopsUVBox(double box[4]) const {
  box[0] = 1.0;
  box[1] = 0.0;
  box[2] = -1.0;
  box[3] = 0.0;
  double centre[2] = {0.0, 0.0};
  LoopParameterUnwrap unwrap = m_unwrap;
  for (uint32_t l = 0; l < m_face.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = m_face.m_aLoops.m_pData[l].Get();
    if (loop == nullptr) continue;
    unwrap.StartLoop(l);
    for (uint32_t s = 0; s < loop->GetCount(); ++s) {
      const QmStripe& stripe = loop->GetStripe(s);
      for (uint32_t k = 0; k + 1 < stripe.m_aParameters.GetCount(); k += 2) {
        double uv[2] = {stripe.m_aParameters[k], stripe.m_aParameters[k + 1]};
        unwrap.NextLoopPoint(uv);
        const bool valid = IsParameterBoxValid(box);
        const double periods[2] = {stPeriodU, stPeriodV};
        const bool closed[2] = {stClosedU, stClosedV};
        for (int a = 0; a < 2 && valid; ++a) {
          if (!closed[a]) continue;
          if (uv[a] - centre[a] > periods[a] / 2) uv[a] -= periods[a];
          if (centre[a] - uv[a] > periods[a] / 2) uv[a] += periods[a];
        }
        if (!valid) {
          box[0] = box[2] = uv[0];
          box[1] = box[3] = uv[1];
        } else {
          box[0] = std::min(box[0], uv[0]);
          box[2] = std::max(box[2], uv[0]);
          box[1] = std::min(box[1], uv[1]);
          box[3] = std::max(box[3], uv[1]);
        }
        centre[0] = (box[0] + box[2]) / 2;
        centre[1] = (box[1] + box[3]) / 2;
      }
    }
  }
}

void DelaunayFaceRun::ComputeUVScaleFactors() {
  double& su = m_mesh.stScaleU;
  double& sv = m_mesh.stScaleV;
  su = sv = 1.0;
  if (stScaleRetry || m_face.m_aLoops.m_uiCount == 0) return;
  double box[4];
  ComputeLoopsUVBox(box);
  if (!IsParameterBoxValid(box)) return;
  double du = box[2] - box[0], dv = box[3] - box[1];
  if ((du < 1e-8 || dv < 1e-8) && (stClosedU || stClosedV)) {
    // A collapsed box on a closed surface: the side polylines of the
    // stripes tell the real extent.
    for (uint32_t l = 0; l < m_face.m_aLoops.m_uiCount; ++l) {
      const QmArrayOfStripes* loop = m_face.m_aLoops.m_pData[l].Get();
      if (loop == nullptr || loop->GetCount() <= 1) continue;
      for (uint32_t s = 0; s < loop->GetCount(); ++s) {
        const QmStripe& stripe = loop->GetStripe(s);
        for (const QmTArray<double>* side : {&stripe.m_aBoundaryStart, &stripe.m_aBoundaryEnd}) {
          for (uint32_t k = 0; k + 1 < side->GetCount(); k += 2) {
            box[0] = std::min(box[0], (*side)[k]);
            box[2] = std::max(box[2], (*side)[k]);
            box[1] = std::min(box[1], (*side)[k + 1]);
            box[3] = std::max(box[3], (*side)[k + 1]);
          }
        }
      }
    }
    du = box[2] - box[0];
    dv = box[3] - box[1];
  }
  double nU = m_settings.uSamples, nV = m_settings.vSamples;
  double s;
  bool balance = true;
  if (m_settings.uSamples == 0xFFFF && m_settings.vSamples != 0xFFFF) {
    s = nV;
  } else if (m_settings.vSamples == 0xFFFF) {
    s = nU != 0 ? 1.0 / nU : 1.0;
  } else if (m_surface->GetType() == kQmgTypeSphere) {
    s = 1.0;
  } else if (du == 0.0 || dv == 0.0) {
    s = 1.0;
    balance = false;
  } else if (nU == 0 || nV == 0) {
    s = dv / du;
  } else {
    uint32_t points = 0;
    const int16_t ref = m_settings.referenceLoop;
    if (ref >= 0 && static_cast<uint32_t>(ref) < m_face.m_aLoops.m_uiCount && m_face.m_aLoops.m_pData[ref].Get()) {
      const QmArrayOfStripes* loop = m_face.m_aLoops.m_pData[ref].Get();
      for (uint32_t k = 0; k < loop->GetCount(); ++k) points += loop->GetStripe(k).m_aIndexes.GetCount();
    }
    if (points > (nU + nV) * 2 * 100.0) {
      double r = (du / nU) / (dv / nV);
      if (r < 1.0) r = 1.0 / r;
      if (r > 10.0) {
        const double d = (2 * dv + 2 * du) / points;
        nU = std::max(nU, std::trunc(du / d));
        nV = std::max(nV, std::trunc(dv / d));
      }
    }
    s = (dv / nV) / (du / nU);
  }
  su = s;
  sv = 1.0;
  if (balance && (s > 100.0 || s < 0.01)) {
    const double t = std::log10(s);
    su = std::pow(10.0, t * 0.5);
    sv = std::pow(10.0, -t * 0.5);
  }
  const double m = std::max(std::max(std::fabs(box[0]), std::fabs(box[2])), std::max(std::fabs(box[1]), std::fabs(box[3])));
  if (m > 1e-12) {
    const double f = std::floor(1.0 / m);
    if (f > 1.0) {
      su *= f;
      sv *= f;
    }
  }
  if (du > 0 && su * du < 1e-5) {
    const double f = 1e-4 / (su * du);
    su *= f;
    sv *= f;
  }
  if (dv > 0 && sv * dv < 1e-5) {
    const double f = 1e-4 / (sv * dv);
    su *= f;
    sv *= f;
  }
  if (!std::isfinite(su) || !std::isfinite(sv) || su <= 0 || sv <= 0) su = sv = 1.0;
}

void DelaunayFaceRun::ScaleDomainAndBox() {
  if (stClosedU) {
    m_mesh.stBoxMinU = m_mesh.stScaleU * stDomain[0];
    m_mesh.stBoxMaxU = m_mesh.stScaleU * stDomain[2];
    stPeriodU *= m_mesh.stScaleU;
  }
  if (stClosedV) {
    m_mesh.stBoxMinV = m_mesh.stScaleV * stDomain[1];
    m_mesh.stBoxMaxV = m_mesh.stScaleV * stDomain[3];
    stPeriodV *= m_mesh.stScaleV;
  }
  stDomain[0] = m_mesh.stBoxMinU;
  stDomain[1] = m_mesh.stBoxMinV;
  stDomain[2] = m_mesh.stBoxMaxU;
  stDomain[3] = m_mesh.stBoxMaxV;
  for (int i = 0; i < 4; ++i) m_mesh.stDomain[i] = stDomain[i];
  m_mesh.SetPeriodic(stClosedU, stPeriodU, stClosedV, stPeriodV);
}

}  // namespace qmdelaunay
