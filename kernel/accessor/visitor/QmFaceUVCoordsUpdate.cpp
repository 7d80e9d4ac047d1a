/*
 * Rewrites the texture pairs of one face record in place, by its mapping type and operator.
 * UpdateFaceUVCoords turns away mappings it has no rule for, takes scales from the surface where
 * the operator needs them, gathers one vertex per texture pair and detaches a shared texture array
 * before one of the branches writes. In the surfacic mode the face's entry in the work data is
 * filled first, because the ratio is sampled over it, and the face's directions stay there for
 * later faces. The dump at the end reports and changes no pair.
 */
#include "accessor/visitor/QmFaceUVCoordsUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "accessor/visitor/QmFaceTextureVertices.h"
#include "base/DebugStatistics.h"
#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmTextureApplication.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopologyStatus.h"

namespace qmtexture {

namespace {

constexpr const char16_t* kUnit = u"accessor/visitor/visitoruvcoordupdater";
constexpr uint32_t kMissing = 200;
constexpr uint32_t kMappingParametric = 2;
constexpr uint32_t kMappingOperator = 3;

// Unset and exactly "0" are off; other text is on, so "00" and "false" also switch on.
bool SwitchOn(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::strcmp(value, "0") != 0;
}

// The static is initialised at the first call, so a later change of the environment has no effect
// in this process.
bool IsOrientationDumpOn() {
  static const bool on = SwitchOn("ZRVQ_DUMP_TEXTURE_ORIENT");
  return on;
}

// 1/|Su| and 1/|Sv| at uv.
uint32_t DerivativeScales(const QmgSurface& surface, const QmgVector2d& uv, float& scaleU, float& scaleV) {
  const double tolerance = 1e-8;
  QmgVector3d d[4];  // point, Sv, Su, Suv
  const uint32_t status = surface.EvaluateDerivatives(uv, 1, &tolerance, d);
  if (status != 0) return status;
  // The scale is the parameter step that moves about one model unit: with |Su| = 4 it is 0.25, and
  // a parameter difference of 0.5 divided by it gives 2 units. On a failed evaluation the outputs
  // are left unwritten.
  scaleU = static_cast<float>(1.0 / std::sqrt(d[2].SquaredLength()));
  scaleV = static_cast<float>(1.0 / std::sqrt(d[1].SquaredLength()));
  return 0;
}

// Evaluates at the middle of the surface's whole domain, not of the part the face covers: 0..6 by
// 0..10 gives (3, 5).
uint32_t CentreScales(const QmFace* face, float& scaleU, float& scaleV) {
  const QmgSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
  if (surface == nullptr) return kMissing;
  const QmgDomain domain = surface->GetDomain();
  return DerivativeScales(*surface,
                          {(domain.m_min.m_dX + domain.m_max.m_dX) / 2, (domain.m_min.m_dY + domain.m_max.m_dY) / 2},
                          scaleU, scaleV);
}

// The vertices of the set, one per texture pair (the first in set order).
std::vector<QmFaceTextureVertex> OnePerTexturePair(const std::set<QmFaceTextureVertex>& vertices) {
  // Vertices with different points or normals can share one texture offset. The pairs are
  // rewritten in place, so each may come up once: 6 divided by a scale of 2 is 3, and a second
  // pass would make it 1.5.
  std::set<uint32_t> seen;
  std::vector<QmFaceTextureVertex> out;
  for (const QmFaceTextureVertex& vertex : vertices)
    if (seen.insert(vertex.m_uiTexture).second) out.push_back(vertex);
  return out;
}

// Names the axis when d lies within 0.01 radian (about 0.57 degree) of it and otherwise writes the
// components: (0, 0, 5) gives _Zplus, (1, 1, 0) gives _1_1_0. A vector shorter than 1e-12 has no
// usable direction and is written as components too.
std::string DescribeDirection(const QmgVector3d& d) {
  static const struct {
    QmgVector3d axis;
    const char* name;
  } kAxes[] = {{{100, 0, 0}, "Xplus"}, {{-100, 0, 0}, "Xmoins"}, {{0, 100, 0}, "Yplus"},
               {{0, -100, 0}, "Ymoins"}, {{0, 0, 100}, "Zplus"}, {{0, 0, -100}, "Zmoins"}};
  const double length = d.SquaredLength();
  if (length >= 1e-24)
    for (const auto& axis : kAxes) {
      // Rounding can push the quotient slightly past 1, where acos gives NaN and the axis would
      // not be recognised.
      const double cosine = std::clamp(d.Dot(axis.axis) / std::sqrt(length * axis.axis.SquaredLength()), -1.0, 1.0);
      if (std::acos(cosine) < 0.01) return std::string("_") + axis.name;
    }
  std::ostringstream text;
  text << "_" << d.m_dX << "_" << d.m_dY << "_" << d.m_dZ;
  return text.str();
}

// Needs a face with a surface, which the caller has checked before its surfacic branch.
void ShowSurfacicRatio(const QmFace& face, const QmUVRatio& ratio) {
  auto word = [](bool b) { return b ? "true" : "false"; };
  std::fprintf(stderr, "stComputeUVRatioSurfacic dScaleU:%lf dScaleV:%lf bSwapUV:%s bReverseU:%s bReverseV:%s\n",
               static_cast<double>(ratio.m_fScaleU), static_cast<double>(ratio.m_fScaleV), word(ratio.m_bSwap),
               word(ratio.m_bReverseU), word(ratio.m_bReverseV));
  uint32_t coEdges = 0;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    if (const QmLoop* loop = face.GetLoop(l)) coEdges += loop->GetCoEdges().m_uiCount;
  std::fprintf(stderr, "%s Loops : %d, coedges : %d \n", face.GetSurface()->GetClassName(),
               static_cast<int>(face.GetNumberOfLoops()), static_cast<int>(coEdges));
}

}  // namespace

bool IsSurfacicTextureMode() {
  static const bool on = SwitchOn("ZRVQ_SURFACIC_TEXTURE");
  return on;
}

uint32_t ComputeUVRatioOperator5(const QmFace* face, uint8_t orientation, float& scaleU, float& scaleV) {
  if (face == nullptr || face->GetSurface() == nullptr) return QmTopoTrace(kMissing, kUnit, __LINE__);
  const uint32_t status = CentreScales(face, scaleU, scaleV);
  if (status != 0) return status;
  if (orientation == 0) scaleU = -scaleU;
  if (face->GetSurface()->GetType() == kQmgTypeCone) scaleV = -scaleU;
  return 0;
}

uint32_t ComputeUVRatioOperator6(const QmFace* face, float& scaleU, float& scaleV) {
  if (face == nullptr || face->GetSurface() == nullptr) return QmTopoTrace(kMissing, kUnit, __LINE__);
  return CentreScales(face, scaleU, scaleV);
}

std::string DescribeTextureOrientation(const QmFace& face, uint8_t orientation, uint32_t faceIndex,
                                       const QmUVRatio& ratio, const double lo[2], const double hi[2]) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || ratio.m_fScaleU == 0.0f || ratio.m_fScaleV == 0.0f) return {};
  // The texture's origin and the ends of its unit U and V steps, to be carried through the ratio
  // onto the surface.
  float corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  QmgVector3d p[3], q[3];
  for (int k = 0; k < 3; ++k) {
    ApplyUVRatio(ratio, corners[k], lo, hi);
    if (!std::isfinite(corners[k][0]) || !std::isfinite(corners[k][1])) return {};
    if (surface->Evaluate({corners[k][0], corners[k][1]}, &p[k]) != 0 ||
        surface->Evaluate({corners[k][1], corners[k][0]}, &q[k]) != 0)
      return {};
  }
  // q holds the corners evaluated with their parameters exchanged. With unit scales and no swap or
  // reversal, q[1] and p[2] are both the surface at (0, 1), so up follows V in either case.
  const QmgVector3d up = orientation == 0 ? p[2] - p[0] : q[1] - q[0];
  const QmgVector3d right = orientation == 0 ? p[1] - p[0] : q[2] - q[0];
  return "UpDir_face" + std::to_string(faceIndex + 1) + DescribeDirection(up) + "___RightDir_face" +
         std::to_string(faceIndex + 1) + DescribeDirection(right);
}

// The tests for a missing surface come before the first write, so their early returns leave the
// arrays as they were. A missing mapping, or one of another type, is no error and returns 0.
uint32_t UpdateFaceUVCoords(Qm3DTessData& tessellation, QmBrepData* brep, const QmFaceTessData& record,
                            const QmFace* face, uint8_t orientation, QmUVCoordWorkData& work, uint32_t faceIndex,
                            const QmTextureApplication& application) {
  const QmMappingType* mapping = application.GetTextureDefinition()->GetMappingObject();
  if (mapping == nullptr) return 0;
  const uint32_t type = mapping->GetMappingType();
  if (type != kMappingParametric && type != kMappingOperator) return 0;
  const QmMappingOperator* mappingOperator =
      type == kMappingOperator ? dynamic_cast<const QmMappingOperator*>(mapping) : nullptr;
  if (type == kMappingOperator && mappingOperator == nullptr) return 0;
  const uint32_t op = mappingOperator != nullptr ? mappingOperator->GetOperator() : 0;

  QmUVRatio ratio;
  if (op == 5 || op == 6) {
    const uint32_t status = op == 5 ? ComputeUVRatioOperator5(face, orientation, ratio.m_fScaleU, ratio.m_fScaleV)
                                    : ComputeUVRatioOperator6(face, ratio.m_fScaleU, ratio.m_fScaleV);
    if (status != 0) return QmTopoTrace(status, kUnit, __LINE__);
  }
  if (record.m_uiStartTriangulated >= tessellation.m_aTriangulatedIndexes.GetCount()) ThrowStrongAssertFailed();
  std::set<QmFaceTextureVertex> vertexSet;
  CollectFaceTextureVertices(tessellation, record, vertexSet);
  const std::vector<QmFaceTextureVertex> vertices = OnePerTexturePair(vertexSet);
  const bool surfacic = IsSurfacicTextureMode() && op == 6;
  const QmgSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
  if (type == kMappingParametric && application.HasSurfaceDomainCenterUV() && surface == nullptr) return 0xFFFFFFFFu;
  // The branches for these operators use the surface without testing it again.
  if (type == kMappingOperator && (surfacic || op == 10) && surface == nullptr)
    return QmTopoTrace(kMissing, kUnit, __LINE__);
  if (vertices.empty()) return 0;

  // Private copies of shared arrays before anything is written.
  if (QmSharedFloatArray* holder = tessellation.GetTextureCoordinatesHolder(); holder && holder->GetOwnerCount() > 1)
    tessellation.SetTextureCoordinatesCopy(holder->m_aValues);
  // Taken after the copy, so the writes below go to this tessellation's own array and not to one
  // that other owners still read.
  QmTArray<float>& texture = tessellation.GetTextureCoordinatesForWrite();
  const QmTArray<float>& points = tessellation.GetCoordinatesForWrite();
  const QmTArray<float>& normals = tessellation.GetNormalsForWrite();

  double lo[2] = {1e8, 1e8}, hi[2] = {-1e13, -1e14};
  if (surfacic) {
    QmgVector3d sum;
    for (const QmFaceTextureVertex& vertex : vertices) {
      const float* normal = &normals[vertex.m_uiNormal];
      sum = sum + QmgVector3d{normal[0], normal[1], normal[2]};
      for (int k = 0; k < 2; ++k) {
        lo[k] = std::min(lo[k], static_cast<double>(texture[vertex.m_uiTexture + k]));
        hi[k] = std::max(hi[k], static_cast<double>(texture[vertex.m_uiTexture + k]));
      }
    }
    const bool closedU = surface->IsClosedInDirection(true), closedV = surface->IsClosedInDirection(false);
    const QmgDomain domain = surface->GetDomain();
    if (faceIndex >= work.m_aDomains.size()) ThrowStrongAssertFailed();
    // Fills the domain that ComputeSurfacicUVRatio samples, so it has to run before it. On a
    // closed surface it may also shift pairs by a period.
    ComputeFaceUVDomain(tessellation, record, work.m_aDomains[faceIndex], closedU, closedV,
                        closedU ? domain.m_max.m_dX - domain.m_min.m_dX : 0.0,
                        closedV ? domain.m_max.m_dY - domain.m_min.m_dY : 0.0);
    const double length = sum.SquaredLength();
    const QmgVector3d n = length > 1e-24 ? sum * (1.0 / std::sqrt(length)) : QmgVector3d{};
    const uint32_t status = ComputeSurfacicUVRatio(brep, face, n, orientation, work, faceIndex, ratio);
    if (status != 0) return QmTopoTrace(status, kUnit, __LINE__);
    ShowSurfacicRatio(*face, ratio);
  }

  if (type == kMappingParametric) {
    if (application.HasSurfaceDomainCenterUV()) {
      const bool closed[2] = {surface->IsClosedInDirection(true), surface->IsClosedInDirection(false)};
      const QmgDomain domain = surface->GetDomain();
      const double period[2] = {domain.m_max.m_dX - domain.m_min.m_dX, domain.m_max.m_dY - domain.m_min.m_dY};
      const double centre[2] = {application.m_dSurfaceDomainCenterU, application.m_dSurfaceDomainCenterV};
      for (const QmFaceTextureVertex& vertex : vertices)
        for (int k = 0; k < 2; ++k) {
          if (!closed[k]) continue;
          // The window is one period wide around the centre: centre 0 and period 6 give -3..3, so
          // 5 becomes -1 and -4 becomes 2. A value exactly on a bound stays.
          const double low = centre[k] - period[k] / 2, high = low + period[k];
          float& value = texture[vertex.m_uiTexture + k];
          if (value > high) value = static_cast<float>(value - period[k]);
          else if (value < low) value = static_cast<float>(value + period[k]);
        }
    }
  } else if (op == 10) {
    double box[4] = {texture[vertices[0].m_uiTexture], texture[vertices[0].m_uiTexture + 1],
                     texture[vertices[0].m_uiTexture], texture[vertices[0].m_uiTexture + 1]};
    for (const QmFaceTextureVertex& vertex : vertices)
      for (int k = 0; k < 2; ++k) {
        box[k] = std::min(box[k], static_cast<double>(texture[vertex.m_uiTexture + k]));
        box[k + 2] = std::max(box[k + 2], static_cast<double>(texture[vertex.m_uiTexture + k]));
      }
    const double cu = (box[0] + box[2]) / 2, cv = (box[1] + box[3]) / 2;
    const uint32_t status = DerivativeScales(*surface, {cu, cv}, ratio.m_fScaleU, ratio.m_fScaleV);
    if (status != 0) return QmTopoTrace(status, kUnit, __LINE__);
    for (const QmFaceTextureVertex& vertex : vertices) {
      float* pair = &texture[vertex.m_uiTexture];
      // Dividing by 1/|Su| turns the distance from the centre into model length: with |Su| = 4,
      // centre 2 and value 3 the result is 4.
      pair[0] = static_cast<float>((pair[0] - cu) / ratio.m_fScaleU);
      pair[1] = static_cast<float>((pair[1] - cv) / ratio.m_fScaleV);
    }
  } else {
    for (const QmFaceTextureVertex& vertex : vertices) {
      float* pair = &texture[vertex.m_uiTexture];
      // Zero in either scale selects the operator's own projection from point and normal, which
      // also keeps the divisions below away from a zero divisor.
      if (ratio.m_fScaleU == 0.0f || ratio.m_fScaleV == 0.0f) {
        mappingOperator->ComputeTextureCoordinates(&points[vertex.m_uiPoint], &normals[vertex.m_uiNormal], pair);
      } else if (surfacic) {
        ApplyUVRatio(ratio, pair, lo, hi);
      } else {
        pair[0] = pair[0] / ratio.m_fScaleU;
        pair[1] = pair[1] / ratio.m_fScaleV;
      }
    }
  }

  // Runs last because operator 10 and the surfacic mode settle the ratio only in the steps above.
  if (IsOrientationDumpOn() && face != nullptr && AreDebugStatisticsEnabled()) {
    const std::string text = DescribeTextureOrientation(*face, orientation, faceIndex, ratio, lo, hi);
    if (!text.empty())
      RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, text.c_str(), nullptr, nullptr);
  }
  return 0;
}

}  // namespace qmtexture
