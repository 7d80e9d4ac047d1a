/*
 * Samples the edges and faces of a B-rep body into flat coordinate arrays, three doubles per point
 * or vector. The model-wide functions walk the body, sample each co-edge or face into a fresh
 * local record and store it only on success, so one bad element doesn't stop the rest. Face
 * samples also get an inside bit from a classifier made once per face. The exported sampling
 * functions run their static counterparts through QmToolGuarded, and the static ones call each
 * other directly, so a whole-model run has a single guard.
 */
#include "tools/sampling/SampleEdgesAndFaces.h"

#include <cmath>

#include "base/TPrintFunctions.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmFaceIntersectManager.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace zrvq::tools::sampling {

namespace {

constexpr const char16_t* kFaceUnit = u"tools/sampling/face_information";
// Serves both as the precision of curve evaluation and as the tolerance for surface normals.
constexpr double kPrecision = 5e-9;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kFaceUnit};

void AppendPoint(std::vector<double>& out, const double p[3]) { out.insert(out.end(), p, p + 3); }

// Only labels the warning about an undetermined sample; -1 stands for a face without graphics.
int32_t PersistentIdentifier(const QmFace& face) {
  const QmGraphics* graphics = face.GetGraphics();
  return graphics != nullptr ? static_cast<int32_t>(graphics->m_uiCADPersistentIdentifier) : -1;
}

}  // namespace

static uint32_t stSampleCoEdge(const QmCoEdge& coEdge, const ExtractParameters& parameters, SampledEdge& out) {
  QmCstPtr<QmgCurve> curve;
  QmgInterval interval;
  if (const uint32_t status = coEdge.Get3DCurveAndInterval(curve, interval); status != 0) return status;
  if (!curve) return kQmToolMissing;
  const int32_t n = static_cast<int32_t>(parameters.GetSamplesPerCoEdge());
  for (int32_t i = 1; i <= n; ++i) {
    const double s = static_cast<double>(i) / n;
    // Since i runs from 1 to n, the last s is exactly 1 and t lands on the interval's end. An
    // interval from 0 to 8 with n = 4 gives 2, 4, 6 and 8.
    const double t = (1.0 - s) * interval.m_dMin + s * interval.m_dMax;
    QmgVector3d values[2];
    // The order 1 asks for the first derivative too: values[0] is the point, values[1] the
    // derivative that becomes the tangent.
    if (const uint32_t status = curve->Evaluate(t, kPrecision, 1, values); status != 0) return status;
    double point[3] = {values[0].m_dX, values[0].m_dY, values[0].m_dZ};
    if (parameters.GetNormalize()) parameters.NormalizePoint(point);
    const QmgVector3d& d = values[1];
    const double squared = d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ;
    double tangent[3] = {0.0, 0.0, 0.0};
    // The test is on the squared length, so derivatives of length 1e-12 or less give a zero
    // tangent instead of a division by almost nothing. The zero vector is still appended, which
    // keeps points and tangents paired. A derivative (3, 0, 4) has the square 25 and gives (0.6,
    // 0, 0.8).
    if (squared > 1e-24) {
      const double length = std::sqrt(squared);
      tangent[0] = d.m_dX / length;
      tangent[1] = d.m_dY / length;
      tangent[2] = d.m_dZ / length;
    }
    AppendPoint(out.m_adPoints, point);
    AppendPoint(out.m_adTangents, tangent);
  }
  return 0;
}

static uint32_t stSampleEdges(QmBrepModel& model, const ExtractParameters& parameters, SampledEdges& out) {
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return kQmToolBadArgument;
  QmCountedPtrArray<QmEdge> edges;
  body->GetEdges(edges, nullptr);
  // Slot 2 * e + k belongs to co-edge k of edge e, so the second co-edge of edge 1 is in slot 3.
  // Null edges and edges with a single co-edge keep their slots, so the index always leads back to
  // the edge.
  const size_t slots = 2 * static_cast<size_t>(edges.m_uiCount);
  out.m_aadPoints.resize(slots);
  out.m_aadTangents.resize(slots);
  for (uint32_t e = 0; e < edges.m_uiCount; ++e) {
    const QmEdge* edge = edges.m_pData[e].Get();
    if (edge == nullptr) continue;
    QmCountedPtrArray<QmCoEdge> coEdges;
    edge->GetCoEdges(body, coEdges);
    for (uint32_t k = 0; k < coEdges.m_uiCount && k < 2; ++k) {
      const QmCoEdge* coEdge = coEdges.m_pData[k].Get();
      if (coEdge == nullptr) continue;
      // A local record is needed because stSampleCoEdge appends as it goes: a failure halfway
      // leaves samples behind, and these are dropped with the record.
      SampledEdge samples;
      if (stSampleCoEdge(*coEdge, parameters, samples) != 0) continue;
      out.m_aadPoints[2 * e + k] = samples.m_adPoints;
      out.m_aadTangents[2 * e + k] = samples.m_adTangents;
    }
  }
  return 0;
}

uint32_t ClassifySamplePoint(const QmFace& face, QmFaceIntersectWithUVRay& classifier, double u, double v,
                             bool& inside) {
  QmgDomain domain;
  face.GetUVDomain(domain);
  if (u < domain.m_min.m_dX || u > domain.m_max.m_dX || v < domain.m_min.m_dY || v > domain.m_max.m_dY) {
    inside = false;
    return 0;
  }
  bool answer = false;
  if (const uint32_t status = classifier.IsPointInFace(u, v, false, answer); status != 0) {
    // Callers must look at the status to tell this assumed answer from a real one; stSampleFace
    // prints its warning on it.
    inside = true;
    return status;
  }
  inside = answer;
  return 0;
}

static uint32_t stSampleFace(const QmFace& face, const ExtractParameters& parameters, SampledFace& out) {
  // The scale is tested even when normalise is off, so face sampling needs parameters with a
  // computed frame; default-built ones have the scale 0.0 and are refused.
  if (std::fabs(parameters.GetScale()) < 1e-12) return kQmToolBadArgument;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return Traced(kQmToolMissing, __LINE__);
  // The classifier pointer is obtained from this manager, which therefore stays in scope until the
  // grid is done.
  QmFaceIntersectManager manager(1, 0);
  QmFaceIntersectWithUVRay* classifier = nullptr;
  if (const uint32_t status = manager.GetFaceClassifier(&face, classifier); status != 0 || classifier == nullptr)
    return Traced(status != 0 ? status : kQmToolMissing, __LINE__);
  const int32_t nU = static_cast<int32_t>(parameters.GetSamplesU());
  const int32_t nV = static_cast<int32_t>(parameters.GetSamplesV());
  // A count of zero skips the reservation and the loops below, so the face succeeds with no
  // samples.
  if (nU > 0 && nV > 0) {
    const size_t count = static_cast<size_t>(nU) * static_cast<size_t>(nV);
    out.m_adPoints.reserve(out.m_adPoints.size() + 3 * count);
    out.m_adNormals.reserve(out.m_adNormals.size() + 3 * count);
    out.m_abInside.Reserve(out.m_abInside.GetCount() + static_cast<uint32_t>(count));
  }
  QmgDomain domain;
  face.GetUVDomain(domain);
  const double du = domain.m_max.m_dX - domain.m_min.m_dX;
  const double dv = domain.m_max.m_dY - domain.m_min.m_dY;
  const double tolerance = kPrecision;
  for (int32_t i = 0; i < nU; ++i) {
    // Dividing by nU rather than nU - 1 keeps the upper bound out: a domain from 0 to 10 with nU =
    // 5 gives 0, 2, 4, 6 and 8. v follows the same pattern and varies fastest.
    const double u = domain.m_min.m_dX + i * du / nU;
    for (int32_t j = 0; j < nV; ++j) {
      const double v = domain.m_min.m_dY + j * dv / nV;
      QmgVector3d p, n;
      if (const uint32_t status = surface->Evaluate(QmgVector2d(u, v), &p); status != 0) return Traced(status, __LINE__);
      double point[3] = {p.m_dX, p.m_dY, p.m_dZ};
      if (parameters.GetNormalize()) parameters.NormalizePoint(point);
      // Point and normal are both evaluated before either is appended, so a failure leaves the
      // three output arrays describing the same number of samples.
      if (const uint32_t status = surface->EvaluateNormalAt(QmgVector2d(u, v), &tolerance, 1, &n); status != 0)
        return Traced(status, __LINE__);
      const double normal[3] = {n.m_dX, n.m_dY, n.m_dZ};
      AppendPoint(out.m_adPoints, point);
      AppendPoint(out.m_adNormals, normal);
      bool inside = false;
      // The warning names the grid indices i and j, not the parameter values. The bit is appended
      // in either case, so the mask keeps one bit per sample.
      if (ClassifySamplePoint(face, *classifier, u, v, inside) != 0)
        g_PrintFunctions.m_warning(nullptr, u"Sampling - couldn't determine mask for sampled point (u:%d, v:%d) in face %i",
                                   i, j, PersistentIdentifier(face));
      out.m_abInside.Append(inside);
    }
  }
  return 0;
}

static uint32_t stSampleFaces(QmBrepModel& model, const ExtractParameters& parameters, SampledFaces& out) {
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return kQmToolBadArgument;
  QmCountedPtrArray<QmFace> faces;
  body->GetCountedFaces(faces, nullptr);
  if (faces.m_uiCount == 0) return 0;
  out.m_aadPoints.resize(faces.m_uiCount);
  out.m_aadNormals.resize(faces.m_uiCount);
  out.m_aabInside.resize(faces.m_uiCount);
  for (uint32_t f = 0; f < faces.m_uiCount; ++f) {
    const QmFace* face = faces.m_pData[f].Get();
    if (face == nullptr) continue;
    SampledFace samples;
    // A failed face drops its partial grid with the local record, and later faces keep their own
    // index f.
    if (stSampleFace(*face, parameters, samples) != 0) continue;
    out.m_aadPoints[f] = std::move(samples.m_adPoints);
    out.m_aadNormals[f] = std::move(samples.m_adNormals);
    out.m_aabInside[f] = std::move(samples.m_abInside);
  }
  return 0;
}

uint32_t SampleCoEdge(const QmCoEdge& coEdge, const ExtractParameters& parameters, SampledEdge& out) {
  return QmToolGuarded(kFaceUnit, __LINE__, [&] { return stSampleCoEdge(coEdge, parameters, out); });
}

uint32_t SampleEdges(QmBrepModel& model, const ExtractParameters& parameters, SampledEdges& out) {
  return QmToolGuarded(kFaceUnit, __LINE__, [&] { return stSampleEdges(model, parameters, out); });
}

uint32_t SampleFace(const QmFace& face, const ExtractParameters& parameters, SampledFace& out) {
  return QmToolGuarded(kFaceUnit, __LINE__, [&] { return stSampleFace(face, parameters, out); });
}

uint32_t SampleFaces(QmBrepModel& model, const ExtractParameters& parameters, SampledFaces& out) {
  return QmToolGuarded(kFaceUnit, __LINE__, [&] { return stSampleFaces(model, parameters, out); });
}

// Packs the bits 32 to a word, lowest bit first. A new zero word is pushed whenever the count
// reaches a multiple of 32, so a false bit only needs the count raised. The bit with index 37 goes
// to word 1, position 5.
void SampleBits::Append(bool bit) {
  if (m_uiCount % 32 == 0) m_auiWords.push_back(0);
  if (bit) m_auiWords[m_uiCount / 32] |= 1u << (m_uiCount % 32);
  ++m_uiCount;
}

}  // namespace zrvq::tools::sampling
