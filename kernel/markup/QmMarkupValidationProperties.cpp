// A markup's validation properties: what its linked geometry measures and
// what it draws (lengths, areas, counts and centres).
#include <array>
#include <cmath>
#include <vector>

#include "accessor/validation/ZrPMIValProps.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupReservedAttributes.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmMarkupTessReader.h"
#include "tessellation/QmTessDataPhysicalProperties.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

// Fills a validation record from two sources: the geometry that the markup's links point at, and
// the lines and triangles drawn by the markup and its leaders. ComputeValidationProperties clears
// the record, totals the linked areas and lengths, then passes one Gathered through each drawing
// so that all of them add to the same sums. Centres are kept as measure-weighted sums and divided
// by their totals only at the end. Whatever cannot be measured adds nothing and does not stop the
// rest.
constexpr double kTiny = 1e-12;
// Items nested in sets deeper than this are not measured.
constexpr int kMaxSetDepth = 64;
// Measures in the model's own units (one factor per axis).
constexpr double kUnitScale[3] = {1.0, 1.0, 1.0};

// The sums of one record while they are gathered: the centres as weighted
// sums until the end.
struct Gathered {
  double m_dLength = 0.0;
  double m_dArea = 0.0;
  uint32_t m_uiSegments = 0;
  uint32_t m_uiTriangles = 0;
  // Each segment's length times its midpoint, summed; dividing by m_dLength gives the centre of
  // the drawn lines. m_adAreaSum does the same with triangle areas and centroids.
  std::array<double, 3> m_adLineSum{0.0, 0.0, 0.0};
  std::array<double, 3> m_adAreaSum{0.0, 0.0, 0.0};
  // Both flags are set only after a contribution of at least kTiny, so the final division by the
  // total never divides by zero.
  bool m_bLine = false;
  bool m_bArea = false;

  // Adds an open polyline. For (0,0,0), (2,0,0), (2,4,0) the segments are 2 and 4 long, so length
  // grows by 6, the segment count by 2 and the line sum by (2*1 + 4*2, 2*0 + 4*2, 0) = (10, 8, 0).
  void AddPolyline(const std::vector<QmgVector3d>& points) {
    if (points.size() < 2) return;
    double length = 0.0;
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    for (size_t i = 1; i < points.size(); ++i) {
      const QmgVector3d d = points[i] - points[i - 1];
      const double l = std::sqrt(d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ);
      length += l;
      sum[0] += l * 0.5 * (points[i].m_dX + points[i - 1].m_dX);
      sum[1] += l * 0.5 * (points[i].m_dY + points[i - 1].m_dY);
      sum[2] += l * 0.5 * (points[i].m_dZ + points[i - 1].m_dZ);
    }
    // The negated test also turns away a NaN length, which would otherwise spoil the totals for
    // good. Nothing was written to the members before this point, so a rejected polyline leaves no
    // segment count behind either.
    if (!(length >= kTiny)) return;
    m_dLength += length;
    m_uiSegments += static_cast<uint32_t>(points.size() - 1);
    for (int k = 0; k < 3; ++k) m_adLineSum[k] += sum[k];
    m_bLine = true;
  }

  // Three points make one triangle, and one or two points left over at the end are ignored. For
  // (0,0,0), (3,0,0), (0,4,0) the cross product is (0,0,12), the area 6, the centroid (1, 4/3, 0)
  // and the weighted sum (6, 8, 0).
  void AddTriangles(const std::vector<QmgVector3d>& points) {
    double area = 0.0;
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    const size_t count = points.size() / 3;
    for (size_t t = 0; t < count; ++t) {
      const QmgVector3d& a = points[3 * t];
      const QmgVector3d& b = points[3 * t + 1];
      const QmgVector3d& c = points[3 * t + 2];
      const QmgVector3d u = b - a;
      const QmgVector3d v = c - a;
      const double cx = u.m_dY * v.m_dZ - u.m_dZ * v.m_dY;
      const double cy = u.m_dZ * v.m_dX - u.m_dX * v.m_dZ;
      const double cz = u.m_dX * v.m_dY - u.m_dY * v.m_dX;
      // Half the length of the cross product, so the winding of a triangle does not matter and
      // areas never cancel each other.
      const double s = 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
      area += s;
      sum[0] += s * (a.m_dX + b.m_dX + c.m_dX) / 3.0;
      sum[1] += s * (a.m_dY + b.m_dY + c.m_dY) / 3.0;
      sum[2] += s * (a.m_dZ + b.m_dZ + c.m_dZ) / 3.0;
    }
    if (!(area >= kTiny)) return;
    // The count includes triangles of zero area when the list as a whole is large enough to keep.
    AddArea(area, static_cast<uint32_t>(count), sum);
  }

  // The centre must arrive already multiplied by the area, and the caller must have checked that
  // the area is at least kTiny, since m_bArea is set without a test here.
  void AddArea(double area, uint32_t triangles, const std::array<double, 3>& weightedCentre) {
    m_dArea += area;
    m_uiTriangles += triangles;
    for (int k = 0; k < 3; ++k) m_adAreaSum[k] += weightedCentre[k];
    m_bArea = true;
  }
};

// A curve item made of a drawing: its polyline, as drawn.
void MeasureCurveItem(const QmCurve& curve, Gathered& out) {
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(curve);
  // Only polylines are measured here; another kind of curve, or a record without a curve, adds
  // nothing.
  const auto* polyline = dynamic_cast<const QmgPolyline*>(record.m_pCurve);
  if (polyline == nullptr) return;
  const QmgInterval interval(record.m_dStart, record.m_dEnd);
  QmgArray<QmgVector3d> points;
  // A start after the end means that the curve has no interval of its own, and null is passed in
  // place of one.
  if (polyline->GetPointsInInterval(record.m_dStart <= record.m_dEnd ? &interval : nullptr, &points) != 0) return;
  std::vector<QmgVector3d> line;
  for (uint32_t i = 0; i < points.Count(); ++i) line.push_back(points[i]);
  out.AddPolyline(line);
}

// A representation item made of a drawing: sets by their items, curves
// by their polylines, B-rep models by their tessellation's area.
void MeasureItem(QmRepresentationItem* item, Gathered& out, int depth) {
  // The outermost item has depth 0, so items at depth 64 are still measured and those at 65 are
  // not. The limit also ends the recursion for a set that contains itself.
  if (item == nullptr || depth > kMaxSetDepth) return;
  if (auto* set = dynamic_cast<QmSet*>(item)) {
    for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) MeasureItem(set->m_aItems.GetAt(i), out, depth + 1);
  } else if (const auto* curve = dynamic_cast<const QmCurve*>(item)) {
    MeasureCurveItem(*curve, out);
  } else if (auto* model = dynamic_cast<QmBrepModel*>(item)) {
    QmTessellationRequest request;
    request.m_oParameters = QmGraphicParameters(300.0, 40.0, 1);
    double volumeCentre[3] = {0.0, 0.0, 0.0}, surfaceCentre[3] = {0.0, 0.0, 0.0};
    double surfaceInertia[6] = {}, volumeInertia[6] = {};
    double area = 0.0, volume = 0.0;
    uint8_t closed = 0;
    uint32_t count = 0;
    if (model->ComputeTessellationPhysicalProperties(kUnitScale, volumeCentre, surfaceCentre, &area, &volume, &closed,
                                                     surfaceInertia, volumeInertia, 0.99, &count, &request) != 0 ||
        !(area >= kTiny))
      return;
    // The centre comes back as a point, so it is multiplied by the area to fit the weighted sums.
    // An area of 6 centred at (1, 2, 0) adds (6, 12, 0).
    out.AddArea(area, count, {surfaceCentre[0] * area, surfaceCentre[1] * area, surfaceCentre[2] * area});
  }
}

// Adds one drawing to the sums without resetting them. With entities set the reader hands out
// whole representation items, which are measured by kind; otherwise it hands out point lists,
// which count as triangles when filled and as polylines when not.
void MeasureDrawing(const QmMarkupTessData* drawing, bool outlines, bool entities, Gathered& out) {
  if (drawing == nullptr) return;
  QmMarkupTessReader reader(drawing, outlines, 1.0, false);
  if (entities) {
    QmCstPtr<QmRepresentationItem> item;
    while (reader.CreateRepresentationItem(item)) {
      MeasureItem(item.Get(), out, 0);
      item.Reset();
    }
    return;
  }
  std::vector<QmgVector3d> points;
  bool filled = false, pointsOnly = false;
  QmString text;
  while (reader.ReadNextDrawing(points, filled, pointsOnly, text)) {
    if (pointsOnly || points.empty()) continue;
    // Without filling asked for polygons, only triangles and quads (as
    // pairs of triangles) come filled.
    if (filled)
      out.AddTriangles(points);
    else
      out.AddPolyline(points);
  }
}

// The area of the face a topology reference names by its first index in
// its B-rep, at the body's scale; 0 for other references and when the
// area cannot be had.
double ReferencedFaceArea(const QmReferenceOnTopoItem& reference) {
  auto* brep = dynamic_cast<QmBrepData*>(reference.m_pBody.Get());
  // The context is checked here because ComputeArea below dereferences it, and the index count
  // because the first index is read next.
  if (reference.m_uiKind != qm::ident::TypeOf<qm::ident::QmFace>() || brep == nullptr ||
      reference.m_aIndexes.GetCount() == 0 || brep->GetTopoContext() == nullptr)
    return 0.0;
  QmFace* face = brep->GetFace(reference.m_aIndexes[0], nullptr, nullptr);
  double area = 0.0;
  // A failed, infinite, NaN or negative area becomes 0, so the caller can add the result without a
  // test.
  if (face == nullptr || face->ComputeArea(*brep->GetTopoContext(), area) != 0 || !std::isfinite(area) || area < 0.0)
    return 0.0;
  return area;
}

// The length of the edge a topology reference to an edge or co-edge names
// by its face, loop and co-edge indexes, at the body's scale (measured to
// 0.001 model units); 0 for other references and when the length cannot
// be had.
double ReferencedEdgeLength(const QmReferenceOnTopoItem& reference) {
  namespace id = qm::ident;
  auto* brep = dynamic_cast<QmBrepData*>(reference.m_pBody.Get());
  const bool edge = reference.m_uiKind == id::TypeOf<id::QmEdge>() || reference.m_uiKind == id::TypeOf<id::QmCoEdge>();
  // All three indexes are needed: face, loop within the face, co-edge within the loop. Each of the
  // latter two is compared with its count before it is used.
  if (!edge || brep == nullptr || reference.m_aIndexes.GetCount() < 3 || brep->GetTopoContext() == nullptr) return 0.0;
  const QmFace* face = brep->GetFace(reference.m_aIndexes[0], nullptr, nullptr);
  if (face == nullptr || reference.m_aIndexes[1] >= face->GetNumberOfLoops()) return 0.0;
  const QmLoop* loop = face->GetLoop(reference.m_aIndexes[1]);
  if (loop == nullptr || reference.m_aIndexes[2] >= loop->GetCoEdgeCount()) return 0.0;
  const QmCoEdge* coEdge = loop->GetCoEdge(reference.m_aIndexes[2]);
  const QmEdge* curveEdge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
  const QmgCurve* curve = curveEdge != nullptr ? curveEdge->GetCurve() : nullptr;
  const double scale = brep->GetTopoContext()->GetScale();
  // The negated comparison rejects a scale of zero, below zero or NaN before the tolerance is
  // divided by it.
  if (curve == nullptr || !(scale > 0.0)) return 0.0;
  const QmgInterval interval = curveEdge->GetInterval();
  double length = 0.0;
  // The curve is measured in unscaled units, so the tolerance is brought down to them. At scale 10
  // the curve is measured to 0.0001, and a length of 2.5 is returned as 25.
  if (curve->ComputeLength(&interval, 0.001 / scale, &length) != 0 || !std::isfinite(length)) return 0.0;
  return scale != 1.0 ? length * scale : length;
}

// The area of the face records of a poly-B-rep model's tessellation that
// the linked item names by index in its reserved face-index attribute; a
// model without tessellation is tessellated first. Indexes outside the
// face records add nothing.
double IndexedFacesArea(const QmMarkupLinkedItem& linked, QmPolyBrepModel& model) {
  QmTArray<int32_t> indexes;
  if (!QmMarkupReservedAttributes::GetReservedIntegers(&linked, indexes, QmMarkupReservedAttributes::kFaceIndexes))
    return 0.0;
  // This can change the linked model: a tessellation made here stays with it, which is why the
  // model is not const. The conversion's result is not needed, because the null test below covers
  // a failure.
  if (model.GetTessellation() == nullptr) {
    QmTessellationRequest request;
    request.m_oParameters = QmGraphicParameters(10000.0, 10.0, 29);
    request.m_ucFirstFlag = 1;
    request.m_ucKeepStoredForm = 1;
    (void)model.ConvertTessellation(request);
  }
  const auto* tessellation = dynamic_cast<const Qm3DTessData*>(model.GetTessellation());
  if (tessellation == nullptr) return 0.0;
  uint32_t count = 0;
  const QmFaceTessData* records = tessellation->GetFaceTessDataArray(count);
  if (records == nullptr) return 0.0;
  constexpr double kOrigin[3] = {0.0, 0.0, 0.0};
  double area = 0.0;
  for (uint32_t i = 0; i < indexes.GetCount(); ++i) {
    // The sign is tested before the cast, since a negative index would turn into a large unsigned
    // one. An index listed twice adds its face twice.
    if (indexes[i] < 0 || static_cast<uint32_t>(indexes[i]) >= count) continue;
    // Each face gets fresh sums, so a face that fails leaves the total as it was.
    QmTessPhysicalAccumulator sums;
    if (ComputeTessDataPhysicalProperties(records[indexes[i]], *tessellation, kUnitScale, kOrigin, sums) == 0 &&
        std::isfinite(sums.m_dArea))
      area += sums.m_dArea;
  }
  return area;
}

// Sets both results to 0, then adds each linked entity by its kind. A missing link or entity fails
// every cast and is passed over.
void MeasureLinkedGeometry(const QmMarkup& markup, double& area, double& length) {
  area = 0.0;
  length = 0.0;
  for (uint32_t i = 0; i < markup.m_aLinkedItems.GetCount(); ++i) {
    const QmMarkupLinkedItem* linked = markup.m_aLinkedItems.GetAt(i);
    QmPRCAllBase* entity = linked != nullptr ? linked->GetEntity() : nullptr;
    if (const auto* curve = dynamic_cast<const QmCurve*>(entity)) {
      const QmCurveRecord record = QmCurve::GetCurveAndInterval(*curve);
      if (record.m_pCurve == nullptr) continue;
      const QmgInterval interval(record.m_dStart, record.m_dEnd);
      double l = 0.0;
      // Unlike the drawn curves, a linked curve of any kind is measured, to a tolerance of 0.001.
      if (record.m_pCurve->ComputeLength(record.m_dStart <= record.m_dEnd ? &interval : nullptr, 0.001, &l) == 0 &&
          std::isfinite(l))
        length += l;
    } else if (const auto* reference = dynamic_cast<const QmReferenceOnTopoItem*>(entity)) {
      // Both calls are made for every reference: each returns 0 for kinds that are not its own, so
      // a face adds only area and an edge only length.
      area += ReferencedFaceArea(*reference);
      length += ReferencedEdgeLength(*reference);
    } else if (auto* poly = dynamic_cast<QmPolyBrepModel*>(entity)) {
      area += IndexedFacesArea(*linked, *poly);
    } else if (auto* model = dynamic_cast<QmBrepModel*>(entity)) {
      double volumeCentre[3] = {0.0, 0.0, 0.0}, surfaceCentre[3] = {0.0, 0.0, 0.0};
      double surfaceInertia[6] = {}, volumeInertia[6] = {};
      double a = 0.0, volume = 0.0;
      uint8_t closed = 0;
      // The area of the whole model counts here, whereas a poly-B-rep model above counts only the
      // faces its link names.
      if (model->ComputePhysicalProperties(kUnitScale, volumeCentre, surfaceCentre, &a, &volume, &closed, surfaceInertia,
                                           volumeInertia, 1.0) == 0 &&
          std::isfinite(a))
        area += a;
    }
  }
}

}  // namespace

// Returns 0 in every case; a caller learns what was measured from the record's values, not from
// the result.
uint32_t QmMarkup::ComputeValidationProperties(ZrPMIValProps& record, bool outlines, bool entities) const {
  record.ClearValues();
  MeasureLinkedGeometry(*this, record.m_dLinkedArea, record.m_dLinkedLength);
  Gathered gathered;
  for (uint32_t i = 0; i < m_aLeaders.GetCount(); ++i)
    if (const QmMarkupLeader* leader = m_aLeaders.GetAt(i))
      MeasureDrawing(leader->m_pTessellation.Get(), outlines, entities, gathered);
  MeasureDrawing(m_pTessellation.Get(), outlines, entities, gathered);
  record.m_dDrawnLength = gathered.m_dLength;
  record.m_dDrawnArea = gathered.m_dArea;
  record.m_uiSegmentCount = gathered.m_uiSegments;
  record.m_uiTriangleCount = gathered.m_uiTriangles;
  // With 2 units of line centred at x = 1 and 6 units at x = 5, the sum is 32 and the total 8,
  // which puts the centre at x = 4.
  if (gathered.m_bLine) {
    const double l = gathered.m_dLength;
    record.m_oLineCentre = {gathered.m_adLineSum[0] / l, gathered.m_adLineSum[1] / l, gathered.m_adLineSum[2] / l};
  }
  if (gathered.m_bArea) {
    const double a = gathered.m_dArea;
    record.m_oAreaCentre = {gathered.m_adAreaSum[0] / a, gathered.m_adAreaSum[1] / a, gathered.m_adAreaSum[2] / a};
  }
  // A markup that draws no measurable line, for example only filled triangles, takes the origin of
  // its position surface as line centre. The area centre has no such substitute.
  if (!record.m_oLineCentre && m_pPosition) {
    if (const QmgSurface* surface = m_pPosition->GetSurface(); surface != nullptr && surface->HasPlacement()) {
      const QmgVector3d& o = surface->GetPlacement().m_origin;
      record.m_oLineCentre = {o.m_dX, o.m_dY, o.m_dZ};
    }
  }
  return 0;
}
