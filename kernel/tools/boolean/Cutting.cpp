#include "tools/boolean/Cutting.h"

#include <cmath>
#include <exception>
#include <vector>

#include "core/QmPointerAttribute.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgVector2d.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyFace.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/map/FaceEdgeIndex.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Boolean {

namespace {

using Tessellated::Solid;
using Tessellated::TraceBoolean;
using Tessellated::TraceBooleanAnswering;

constexpr const char16_t* kUnit = u"tools/boolean/boolean_cutting";
constexpr double kSubtractionTolerance = 1e-6;
constexpr double kCleaning = 1e-6;        // squared distance of points taken as one
constexpr double kFlat = 1e-6;            // squared length of a direction that extrudes nothing
constexpr double kZeroSquared = 1e-24;
constexpr double kWalk = 1e-12;
constexpr float kMergeTolerance = 5e-9f;
constexpr double kFaceTolerance = 5e-9;
constexpr uint16_t kNoStyle = 65535;

bool Finite(const QmgVector3d& v) { return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ); }

bool AllFinite(const QmArrayBase<QmgVector3d>& points) {
  for (uint32_t i = 0; i < points.m_uiCount; ++i)
    if (!Finite(points.m_pData[i])) return false;
  return true;
}

// The sum of the cross products of the fan from point first over the
// points up to last (exclusive), normalised; -1 (normal null) for fewer
// than two points. first and last -1 mean the whole array.
int32_t ComputePolygonNormal(const std::vector<QmgVector3d>& points, double normal[3], int32_t first, int32_t last) {
  normal[0] = normal[1] = normal[2] = 0.0;
  const int32_t count = static_cast<int32_t>(points.size());
  const int32_t f = first < 0 ? 0 : first;
  const int32_t l = last < 0 ? count : last;
  if (l - f < 2) return -1;
  QmgVector3d sum(0, 0, 0);
  for (int32_t j = f + 1; j + 2 <= l; ++j)
    sum = sum + (points[j] - points[f]).Cross(points[j + 1] - points[f]);
  const double squared = sum.SquaredLength();
  if (squared > kZeroSquared) sum = sum * (1.0 / std::sqrt(squared));
  normal[0] = sum.m_dX;
  normal[1] = sum.m_dY;
  normal[2] = sum.m_dZ;
  return 0;
}

// Point 0, every inner point where the profile turns by more than 0.01
// radian (or meets a null segment), and the last point.
void FindProfileCorners(const std::vector<QmgVector3d>& points, QmTArray<unsigned int>& corners) {
  corners.SetCapacity(0);
  corners.Append(0);
  const uint32_t m = static_cast<uint32_t>(points.size());
  const double limit = std::cos(0.01);
  auto direction = [&](uint32_t from) {
    QmgVector3d d = points[from + 1] - points[from];
    const double squared = d.SquaredLength();
    return squared > kZeroSquared ? d * (1.0 / std::sqrt(squared)) : QmgVector3d(0, 0, 0);
  };
  for (uint32_t j = 1; j + 1 < m; ++j) {
    const QmgVector3d a = direction(j - 1), b = direction(j);
    const double la = std::sqrt(a.SquaredLength()), lb = std::sqrt(b.SquaredLength());
    bool straight = false;
    if (la * lb > 0) {
      const double cosine = a.Dot(b) / (la * lb);
      straight = cosine >= limit || cosine <= -limit;
    }
    if (!straight) corners.Append(j);
  }
  if (m > 0) corners.Append(m - 1);
}

// One face record over the pool holding one poly face of the loop (pool
// point numbers, mapped to the merged pool's coordinate offsets).
QmCstPtr<QmPolyBrepData> FaceRecord(QmPoolOfPoints* pool, const std::vector<uint32_t>& loop,
                                    const QmTArray<uint32_t>& remap, bool reverse) {
  QmCstPtr<QmPolyBrepData> record(new QmPolyBrepData(pool, kFaceTolerance));
  QmPolyFaceNoNormal face;
  QmTArray<int> indexes;
  indexes.SetCapacity(static_cast<uint32_t>(loop.size()));
  for (size_t k = 0; k < loop.size(); ++k) {
    const uint32_t point = loop[reverse ? loop.size() - 1 - k : k];
    indexes.Append(static_cast<int>(remap[point]));
  }
  face.m_aLoops.Append(indexes);
  face.ComputeNormal(*pool);
  record->m_aPolyFacesNoNormal.Append(face);
  record->UpdateEntityFlags();
  return record;
}

// The prism of the profile between interval[0] and interval[1] times the
// direction: the bottom face, the top face, then one side face per run of
// the profile between two corners; loops turn outward when the interval
// is increasing. A direction whose squared length is below 1e-6 gives the
// profile alone, as a faceted surface.
int32_t ExtrudeProfile(const QmArrayBase<QmgVector3d>& profile, const QmgVector3d& direction,
                       const double interval[2], QmCstPtr<QmRepresentationItem>& out) {
  out = nullptr;
  const uint32_t n = profile.m_uiCount;
  if (n <= 2) return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  if (!AllFinite(profile) || !Finite(direction) || !std::isfinite(interval[0]) || !std::isfinite(interval[1]))
    return TraceBooleanAnswering(200, 20, kUnit, __LINE__);

  // Points closer than the cleaning distance to their successor (round
  // the profile) go; the kept profile is closed explicitly.
  std::vector<QmgVector3d> q;
  for (uint32_t i = 0; i < n; ++i) {
    const QmgVector3d& next = profile.m_pData[i + 1 < n ? i + 1 : 0];
    if ((next - profile.m_pData[i]).SquaredLength() > kCleaning) q.push_back(profile.m_pData[i]);
  }
  if (q.size() < 3) return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  if ((q.back() - q.front()).SquaredLength() > kCleaning) q.push_back(q.front());
  const uint32_t m = static_cast<uint32_t>(q.size());
  const uint32_t distinct = m - 1;

  QmTArray<unsigned int> corners;
  FindProfileCorners(q, corners);
  double normal[3];
  ComputePolygonNormal(q, normal, -1, -1);
  const bool flat = direction.SquaredLength() < kFlat;
  const bool reversed = QmgVector3d(normal[0], normal[1], normal[2]).Dot(direction) < 0;
  const bool same = !reversed;

  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (uint32_t j = 0; j < distinct; ++j) pool->AddPoint(q[j] + direction * interval[0]);
  if (!flat)
    for (uint32_t j = 0; j < distinct; ++j) pool->AddPoint(q[j] + direction * interval[1]);
  QmTArray<uint32_t> remap, normalRemap;
  QmCstPtr<QmNormalizedPoolOfPoints> merged;
  if (pool->MergeCoincident(kMergeTolerance, kMergeTolerance, remap, normalRemap, merged) != 0 || !merged) return -1;

  QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> stored(new QmStoredArrayOfSolidFaceTessDataPolyFace);
  auto addFace = [&](const std::vector<uint32_t>& loop, bool reverse) {
    stored->m_aPending.push_back(FaceRecord(merged.Get(), loop, remap, reverse));
    stored->m_aStyles.Append(kNoStyle);
    stored->m_aBehaviours.Append(0);
  };
  std::vector<uint32_t> loop;
  for (uint32_t j = 0; j < distinct; ++j) loop.push_back(j);
  addFace(loop, same);
  if (!flat) {
    loop.clear();
    for (uint32_t j = 0; j < distinct; ++j) loop.push_back(distinct + j);
    addFace(loop, reversed);
    // Profile point q of a side face: bottom q (q = m - 1 is point 0), top
    // m - 1 + q (2 (m - 1) is the top of point m - 1, that is of point 0).
    auto bottom = [&](uint32_t p) { return p == distinct ? 0u : p; };
    auto top = [&](uint32_t p) { return p == distinct ? distinct : distinct + p; };
    for (uint32_t c = 1; c < corners.GetCount(); ++c) {
      const uint32_t c0 = corners[c - 1], c1 = corners[c];
      loop.clear();
      for (uint32_t p = c0; p <= c1; ++p) loop.push_back(bottom(p));
      for (uint32_t p = c1 + 1; p-- > c0;) loop.push_back(top(p));
      addFace(loop, reversed);
    }
  }

  QmCstPtr<QmPolyBrepModel> model;
  if (const uint32_t status = QmPolyBrepModel::Create(QmCstPtr<QmAnyTessData>(stored.Get()),
                                                      flat ? QmPolyBrepModel::kFacetedSurface
                                                           : QmPolyBrepModel::kFacetedSolid,
                                                      model);
      status != 0 || !model)
    return TraceBoolean(status != 0 ? static_cast<int32_t>(status) : -1, kUnit, __LINE__);
  out = QmCstPtr<QmRepresentationItem>(model.Get());
  return 0;
}

// The tool's stored tessellation converted into its computed one, with the
// default request; a failure leaves the tool without tessellation, which
// Compute then reports.
void ConvertTool(QmRepresentationItem& tool) {
  QmTessellationRequest request;
  request.m_ucFirstFlag = 1;
  request.m_ucKeepStoredForm = 0;
  tool.ConvertTessellation(request);
}

bool IsSolidItem(const QmRepresentationItem& item) {
  if (item.IsKindOf(::qm::ident::TypeOf<QmBrepModel::QmIdentityTag>()))
    return static_cast<const QmBrepModel&>(item).IsSolid();
  if (item.IsKindOf(::qm::ident::TypeOf<QmPolyBrepModel::QmIdentityTag>()))
    return static_cast<const QmPolyBrepModel&>(item).IsSolid();
  return false;
}

bool IsSolidPolyBrep(const QmRepresentationItem* item) {
  return item != nullptr && item->IsKindOf(::qm::ident::TypeOf<QmPolyBrepModel::QmIdentityTag>()) &&
         static_cast<const QmPolyBrepModel*>(item)->IsSolid();
}

}  // namespace

Cutting::Cutting() = default;
Cutting::~Cutting() = default;

int32_t Cutting::AddItem(const QmRepresentationItem* item, const QmMatrix* placement) {
  try {
    return AddItemUnguarded(item, placement);
  } catch (const std::exception&) {
    return TraceBoolean(-1, kUnit, __LINE__);
  }
}

int32_t Cutting::AddItemUnguarded(const QmRepresentationItem* item, const QmMatrix* placement) {
  if (item == nullptr || (!item->IsKindOf(::qm::ident::TypeOf<QmBrepModel::QmIdentityTag>()) &&
                          !item->IsKindOf(::qm::ident::TypeOf<QmPolyBrepModel::QmIdentityTag>())))
    return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  QmBaseTessData* tessellation = item->GetTessellation();
  if (tessellation == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (!tessellation->IsKindOf(::qm::ident::TypeOf<Qm3DTessData::QmIdentityTag>()))
    return TraceBooleanAnswering(200, -1, kUnit, __LINE__);

  // Registered from here on, whatever becomes of the index.
  QmCstPtr<Map::FaceEdgeIndex> index(new Map::FaceEdgeIndex);
  m_aItems.Append(item);
  m_aPlacements.Append(placement);
  m_aTessellations.Append(QmCstPtr<Qm3DTessData>(static_cast<Qm3DTessData*>(tessellation)));
  m_aFaceEdgeIndexes.Append(index);

  // A model made by an earlier cut: its index stands for its source.
  const QmgCountedPtr<QmgAdditionalData> attribute = item->FindAdditionalData(kQmKindFaceEdgeIndex);
  if (const auto* pointer = dynamic_cast<const QmPointerAttribute*>(attribute.Get()); pointer != nullptr)
    if (const auto* earlier = dynamic_cast<const Map::FaceEdgeIndex*>(pointer->GetObject()); earlier != nullptr) {
      index->CopyIndexes(*earlier);
      return 0;
    }

  index->SetItem(QmCstPtr<QmRepresentationItem>(const_cast<QmRepresentationItem*>(item)), placement);
  const QmBrepData* body = item->GetType() == ::qm::ident::TypeOf<QmBrepModel::QmIdentityTag>()
                               ? static_cast<const QmBrepModel*>(item)->GetBrepData()
                               : nullptr;
  if (const int32_t status = index->Build(body, static_cast<Qm3DTessData*>(tessellation)); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

int32_t Cutting::Compute(int32_t lineNumber) {
  try {
    return ComputeUnguarded(lineNumber);
  } catch (const std::exception&) {
    // Memory exhausted or an index out of range: the results so far stay.
    return TraceBoolean(-1, kUnit, __LINE__);
  }
}

int32_t Cutting::ComputeUnguarded(int32_t lineNumber) {
  m_aResults.Release();
  m_aCutFaces.Release();
  if (!m_pTool) return 0;
  // A tool without volume (a profile extruded by a null direction) is no
  // closed solid: the subtraction would classify against an open sheet.
  if (!IsSolidItem(*m_pTool)) return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  const uint32_t operands = m_aTessellations.GetCount();
  m_aResults.Reserve(operands);
  m_aCutFaces.Reserve(operands);
  QmBaseTessData* toolTessellation = m_pTool->GetTessellation();
  const Qm3DTessData* tool = toolTessellation != nullptr &&
                                     toolTessellation->IsKindOf(::qm::ident::TypeOf<Qm3DTessData::QmIdentityTag>())
                                 ? static_cast<const Qm3DTessData*>(toolTessellation)
                                 : nullptr;
  for (uint32_t i = 0; i < operands; ++i) {
    // The subtraction consumes the tool's solid: one for every operand.
    QmCstPtr<Solid> toolSolid;
    if (const int32_t status = Solid::Create(tool, nullptr, nullptr, true, toolSolid, lineNumber, 1); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
    const bool closed = IsSolidItem(*m_aItems[i]);
    Map::FaceEdgeIndex* index = m_aFaceEdgeIndexes[i].Get();
    QmCstPtr<Solid> operand;
    if (const int32_t status = Solid::Create(m_aTessellations[i].Get(), m_aPlacements[i], index, closed, operand,
                                             lineNumber, 1);
        status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
    m_dTolerance = kSubtractionTolerance;
    bool touching = false;
    if (const int32_t status = operand->SubtractWithDump(toolSolid.Get(), m_dTolerance, touching, lineNumber);
        status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
    QmCstPtr<Qm3DTessData> rest;
    if (operand->BuildResultTessellation(rest) != 0) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
    if (!rest) {
      // Nothing of the operand remains.
      m_aResults.Append(QmCstPtr<QmPolyBrepModel>());
      m_aCutFaces.Append(QmCstPtr<QmBrepModel>());
      continue;
    }
    QmCstPtr<QmPolyBrepModel> result(new QmPolyBrepModel);
    if (const uint32_t status = result->SetTessellation(rest.Get()); status != 0)
      return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
    result->SetLegacyType(closed ? QmPolyBrepModel::kFacetedSolid : QmPolyBrepModel::kFacetedSurface);
    m_aResults.Append(result);
    result->AddAdditionalData(new QmPointerAttribute(kQmKindFaceEdgeIndex, index, 1, 0));
    QmCstPtr<QmBrepModel> created;
    if (const int32_t status = operand->ExportCreatedFaces(created, index); status != 0) {
      // The result is listed; its cut faces are not.
      m_aCutFaces.Append(QmCstPtr<QmBrepModel>());
      return TraceBoolean(status, kUnit, __LINE__);
    }
    m_aCutFaces.Append(created);
    if (created) result->AddAdditionalData(new QmPointerAttribute(kQmKindCutFaces, created.Get(), 1, 0));
  }
  return 0;
}

int32_t Cutting::SetToolFromClosedProfile(const QmTArray<QmgVector3d>& points, const QmgVector3d& direction) {
  try {
    m_pTool = nullptr;
    const double interval[2] = {0.0, 1.0};
    if (const int32_t status = ExtrudeProfile(points, direction, interval, m_pTool); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
    ConvertTool(*m_pTool);
    return 0;
  } catch (const std::exception&) {
    m_pTool = nullptr;
    return TraceBoolean(-1, kUnit, __LINE__);
  }
}

int32_t Cutting::SetToolFromPolyline(const QmTArray<QmgVector3d>& points, const QmgVector3d& direction,
                                     const QmgVector3d& secondDirection) {
  try {
    return SetToolFromPolylineUnguarded(points, direction, secondDirection);
  } catch (const std::exception&) {
    m_pTool = nullptr;
    return TraceBoolean(-1, kUnit, __LINE__);
  }
}

int32_t Cutting::SetToolFromPolylineUnguarded(const QmTArray<QmgVector3d>& points, const QmgVector3d& direction,
                                              const QmgVector3d& secondDirection) {
  m_pTool = nullptr;
  const uint32_t n = points.m_uiCount;
  if (n < 2) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  if (!AllFinite(points) || !Finite(direction) || !Finite(secondDirection))
    return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  const QmgVector3d* p = points.m_pData;
  if (n > 2 && std::sqrt((p[n - 1] - p[0]).SquaredLength()) < kWalk) return SetToolFromClosedProfile(points, direction);

  // The operands' box and the polyline, grown by a twentieth of its
  // diagonal on each side.
  QmgBox box;
  for (uint32_t i = 0; i < m_aTessellations.GetCount(); ++i) {
    double b[6];
    if (m_aTessellations[i]->ComputeBoundingBox(b, m_aPlacements[i]) != 0) continue;
    box.Extend(QmgBox(b[0], b[1], b[2], b[3], b[4], b[5]));
  }
  for (uint32_t i = 0; i < n; ++i) box.Extend(p[i]);
  const double grow = std::sqrt((box.m_max - box.m_min).SquaredLength()) / 20.0;
  box = QmgBox(box.m_min.m_dX - grow, box.m_min.m_dY - grow, box.m_min.m_dZ - grow, box.m_max.m_dX + grow,
               box.m_max.m_dY + grow, box.m_max.m_dZ + grow);
  const double r = std::sqrt((box.m_max - box.m_min).SquaredLength()) / 2.0;
  const QmgVector3d centre = (box.m_min + box.m_max) * 0.5;

  QmgVector3d origin(0, 0, 0);
  QmKGeomProjectPointOnPlane(p[0], direction, centre, &origin);
  QmgTransformation frame;
  if (const uint32_t status = frame.Init(origin, p[1] - p[0], secondDirection, 0); status != 0)
    return TraceBoolean(static_cast<int32_t>(status), kUnit, __LINE__);
  auto local = [&](const QmgVector3d& point) {
    const QmgVector3d l = QmKGeomPointToLocalCoordinates(frame, point);
    return QmgVector2d(l.m_dX, l.m_dY);
  };
  const QmgVector3d& xAxis = frame.GetPlacement().m_xAxis;
  const QmgVector3d& yAxis = frame.GetPlacement().m_yAxis;
  auto space = [&](const QmgVector2d& l) { return origin + xAxis * l.m_dX + yAxis * l.m_dY; };
  const QmgBox square(-r, -r, 0.0, r, r, 0.0);
  // The entry of the line through the point along the direction into the
  // square, when the point lies past it (the line's entry behind it).
  auto extend = [&](QmgVector2d& point, const QmgVector2d& along) {
    double entry = 0.0, exit = 0.0;
    if (QmKGeomIntersectBoxWithLine(square, QmgVector3d(point.m_dX, point.m_dY, 0.0),
                                    QmgVector3d(along.m_dX, along.m_dY, 0.0), &entry, &exit) != 0 ||
        !(entry < 0.0))
      return false;
    point = QmgVector2d(point.m_dX + entry * along.m_dX, point.m_dY + entry * along.m_dY);
    return true;
  };
  QmgVector2d start = local(p[0]);
  const bool startExtended = extend(start, QmgVector2d(1.0, 0.0));
  QmgVector2d end = local(p[n - 1]);
  const QmgVector2d before = local(p[n - 2]);
  const bool endExtended = extend(end, QmgVector2d(before.m_dX - end.m_dX, before.m_dY - end.m_dY));

  // Up from the start, then clockwise along the border to the end.
  auto distance = [](const QmgVector2d& a, const QmgVector2d& b) { return std::hypot(a.m_dX - b.m_dX, a.m_dY - b.m_dY); };
  std::vector<QmgVector2d> walk;
  QmgVector2d at = start;
  bool reached = false;
  for (int k = 0; k < 5 && !reached; ++k) {
    if (distance(at, end) <= kWalk) break;
    walk.push_back(at);
    static const double kSteps[5][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    const QmgVector2d step(kSteps[k][0], kSteps[k][1]);
    const QmgVector2d next = k == 1 ? QmgVector2d(r, at.m_dY)
                             : k == 3 ? QmgVector2d(-r, at.m_dY)
                             : QmgVector2d(at.m_dX, k == 2 ? -r : r);
    double t = 0.0;
    QmKGeomProjectPointOnLine2d(at, step, end, &t);
    if (t > -kWalk && distance(QmgVector2d(at.m_dX + t * step.m_dX, at.m_dY + t * step.m_dY), end) < kWalk) {
      if (endExtended) walk.push_back(end);
      reached = true;
      break;
    }
    at = next;
  }
  if (!reached) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);

  // The polyline from its (extended) start to its (extended) end, then back
  // along the border.
  QmTArray<QmgVector3d> closed;
  closed.SetCapacity(n + static_cast<uint32_t>(walk.size()));
  for (uint32_t i = 0; i < n; ++i) closed.Append(p[i]);
  for (size_t w = walk.size(); w-- > 0;) {
    const QmgVector3d point = space(walk[w]);
    if (w + 1 == walk.size() && endExtended)
      closed[n - 1] = point;
    else if (w == 0 && startExtended)
      closed[0] = point;
    else
      closed.Append(point);
  }

  // Along the direction through the whole grown box.
  QmgVector3d unit(0, 0, 0);
  const double squared = direction.SquaredLength();
  if (squared > kZeroSquared) unit = direction * (1.0 / std::sqrt(squared));
  double interval[2] = {0.0, 0.0};
  QmKGeomProjectPointOnLine(origin, direction, centre - unit * r, &interval[0]);
  QmKGeomProjectPointOnLine(origin, direction, centre + unit * r, &interval[1]);
  if (const int32_t status = ExtrudeProfile(closed, direction, interval, m_pTool); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  ConvertTool(*m_pTool);
  return 0;
}

int32_t Cutting::PrepareTool(QmCstPtr<QmRepresentationItem>& tool) {
  try {
    if (!tool) return TraceBoolean(200, kUnit, __LINE__);
    if (!IsSolidPolyBrep(tool.Get())) return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
    ConvertTool(*tool);
    return 0;
  } catch (const std::exception&) {
    return TraceBoolean(-1, kUnit, __LINE__);
  }
}

}  // namespace QmKernelTools::Boolean
