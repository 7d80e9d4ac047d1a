/*
 * Takes analytic geometry, basis surfaces and edge curves out of the faces of a B-rep model, and
 * derives axes of round faces from them. ExtractBrepModelParameters does the main work face by
 * face and clears its result list before it starts. The selection and axis functions first cut one
 * face out as a model of its own, then run that same extraction on it. Geometry is worked on in
 * body units, with the tolerance divided by the model's scale, and results are brought back to
 * model units before they are handed over. The two extraction entry points are also put into a
 * service table when the program loads.
 */
#include "extract/QmBrepExtraction.h"

#include <algorithm>
#include <cmath>

#include "base/QmTArray.h"
#include "extract/QmAnalyticRecognition.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "extract/QmSurfaceExtractor.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModelExtractionServices.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCurve.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmPoint.h"

namespace {

// Null counts as no, so the callers below can test a face model and cast it to QmBrepModel in
// safety after this one check.
bool IsBrepModel(const QmRepresentationItem* item) { return item != nullptr && item->IsKindOf(qm::ident::QmBrepModel::id); }

// The working surface of a face: its analytic equivalent within the
// tolerance when asked, else a copy.
QmgCountedPtr<QmgSurface> WorkingSurface(const QmgSurface& surface, bool recognise, double tolerance) {
  QmgCountedPtr<QmgSurface> working;
  // Only B-spline surfaces are tried; a surface that is already analytic goes straight to the
  // copy. A recognition that fails is no error either, it just falls through to the copy. The
  // result is empty only when cloning fails, which the caller has to test.
  if (recognise && surface.GetType() == kQmgTypeBSplineSurface &&
      RecogniseAnalyticSurface(surface, tolerance, &working) == 0 && working.Get() != nullptr) {
    return working;
  }
  QmgCountedPtr<QmgSurface> copy;
  if (surface.Clone(&copy) != 0) return QmgCountedPtr<QmgSurface>();
  return copy;
}

// Brings items made in body units back to model units.
void ScaleItems(QmExtractedItems& items, double scale) {
  // Curves and models carry a scale of their own, while a point has its three coordinates
  // multiplied in place. Calling this twice on the same points would therefore scale them twice.
  // Items of other kinds are left as they are.
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    if (item->IsKindOf(qm::ident::QmCurve::id)) {
      static_cast<QmCurve*>(item)->SetScale(&scale);
    } else if (item->IsKindOf(qm::ident::QmBrepModel::id)) {
      static_cast<QmBrepModel*>(item)->SetScale(&scale);
    } else if (item->IsKindOf(qm::ident::QmPoint::id)) {
      double* c = static_cast<QmPoint*>(item)->m_pCoordinates;
      if (c != nullptr) {
        for (int k = 0; k < 3; ++k) c[k] *= scale;
      }
    }
  }
}

// Appends the edge curves of one face to out, named by their place in the loops and numbered from
// 1. The tolerance must already be in body units, because the curves are compared before the scale
// is set on their items.
uint32_t ExtractEdgeCurves(QmNewPureFace& face, bool recognise, double tolerance, QmBrepModel& model,
                           QmExtractedItems& out) {
  QmTArray<uint32_t> loopSizes;
  QmTArray<QmgCurve*> curves;
  QmTArray<uint8_t> senses;
  const uint32_t status = face.GetEdgeCurves(loopSizes, curves, senses, false);
  // The curves are new: each is held here and released with its holder.
  QmCountedPtrArray<QmgCountedObject> held;
  // This runs before the status is tested, so curves handed back along with a failure are released
  // too.
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    if (curves[i] != nullptr) held.Append(curves[i]);
  }
  if (status != 0) return status;
  const double scale = model.GetScale();
  uint32_t k = 0;
  for (uint32_t l = 0; l < loopSizes.GetCount(); ++l) {
    // The curves of all loops lie in one flat array, so k runs on across loops while e restarts.
    // With loop sizes 4 and 1, curve 4 becomes "Edges 3d 1 Loop 2". An empty entry still advances
    // both counters, which keeps the numbers of later edges right.
    for (uint32_t e = 0; e < loopSizes[l] && k < curves.GetCount(); ++e, ++k) {
      QmgCountedPtr<QmgCurve> curve(curves[k]);
      if (curve.Get() == nullptr) continue;
      QmgCountedPtr<QmgCurve> analytic;
      if (recognise && curve->IsKindOf(kQmgTypeBSplineCurve) &&
          RecogniseAnalyticCurve(*curve, curve->GetInterval(), tolerance, &analytic) == 0 && analytic.Get() != nullptr) {
        curve = analytic;
      }
      auto* item = new QmCurve(curve.Get(), nullptr);
      item->SetCoordinateSystemPointer(model.GetCoordinateSystem());
      SetExtractedName(*item, u"STEP:852", u"Edges 3d %i Loop %i", static_cast<int>(e + 1), static_cast<int>(l + 1));
      if (scale != 1.0) item->SetScale(&scale);
      AppendExtracted(out, item);
    }
  }
  return 0;
}

}  // namespace

// Fills the result list from every face of a surface model; a model that is not a surface gives 0
// and an empty list. An error part way through returns at once and leaves the items of earlier
// faces in the list, so callers must look at the status first.
uint32_t ExtractBrepModelParameters(QmBrepModel& model, QmExtractParameters& parameters) {
  if (parameters.m_pResults == nullptr) return kQmExtractWrongItem;
  QmExtractedItems& out = *parameters.m_pResults;
  out.Clear();
  if (!model.IsSurface()) return 0;
  const bool recognise = parameters.m_iLevel == 1 || parameters.m_iLevel == 3;
  const double scale = model.GetScale();
  // The caller's tolerance is in model units. With a scale of 1000, a tolerance of 0.01 becomes
  // 0.00001 in body units. A zero scale leaves it undivided.
  const double tolerance = scale != 0.0 ? parameters.m_dTolerance / scale : parameters.m_dTolerance;
  // The negated comparison also turns away NaN. Without recognition the tolerance is not checked
  // here.
  if (recognise && (!(tolerance > 0.0) || !std::isfinite(tolerance))) return kQmExtractBadTolerance;
  const bool basis = parameters.m_aucSwitches[0] != 0, construction = parameters.m_aucSwitches[1] != 0,
             edges = parameters.m_aucSwitches[2] != 0, bounded = parameters.m_aucSwitches[3] != 0;
  const uint32_t faces = model.GetNumberOfFaces();
  for (uint32_t f = 0; f < faces; ++f) {
    QmCstPtr<QmNewPureFace> face;
    if (model.GetPureFace(face, f).Get() == nullptr) continue;
    const QmgSurface* surface = face->GetFaceSurface();
    if (surface == nullptr) continue;
    QmgCountedPtr<QmgSurface> working = WorkingSurface(*surface, recognise, tolerance);
    QmExtractedItems list;
    if (construction && working.Get() != nullptr) {
      QmgBox box(1, 0, 0, -1, 0, 0);
      if (model.ComputeBoundingBox(box, 0) != 0) return static_cast<uint32_t>(-1);
      double corners[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                           box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
      // The box covers the whole model, not just this face, and is brought to body units to match
      // the working surface. With a scale of 1000 a corner at 250 becomes 0.25, and ScaleItems
      // later multiplies the extracted points back.
      if (scale != 1.0 && scale != 0.0) {
        for (double& c : corners) c /= scale;
      }
      ExtractSurface(working.Get(), tolerance, model.GetCoordinateSystem(), list, corners, bounded);
    }
    if (basis) {
      // The basis surface is copied from the face itself, not from the working surface, so it
      // keeps its original form even where an analytic one was recognised. Unbounded surfaces are
      // passed over.
      QmgCountedPtr<QmgSurface> copy(face->CopyFaceSurface(false));
      QmBrepModel* basisModel = nullptr;
      if (copy.Get() != nullptr && !copy->IsUnbounded() && CreateBrepModelFromSurface(*copy, basisModel) == 0 &&
          basisModel != nullptr) {
        basisModel->SetCoordinateSystemPointer(model.GetCoordinateSystem());
        SetExtractedName(*basisModel, u"STEP:851", u"Basis Surface %i", static_cast<int>(f + 1));
        // The basis model gets its scale here and goes directly to out. Putting it in list would
        // let ScaleItems handle it again. It also means that it comes before the face's other
        // geometry in the results.
        basisModel->SetScale(&scale);
        AppendExtracted(out, basisModel);
      }
    }
    if (scale != 1.0) ScaleItems(list, scale);
    for (uint32_t i = 0; i < list.GetCount(); ++i) out.Append(list.GetAt(i));
    if (edges) {
      const uint32_t status = ExtractEdgeCurves(*face, recognise, tolerance, model, out);
      if (status != 0) return status;
    }
  }
  return 0;
}

namespace {

bool IsOneOf(const QmgCurve* curve, uint32_t type) { return curve != nullptr && curve->GetType() == type; }

// The normal of a circle's plane, or zero.
bool CircleCentreAndNormal(const QmgCurve& circle, QmgVector3d& centre, QmgVector3d& normal) {
  // The cast is unchecked, so the caller must have made sure that the curve is a circle.
  QmgAxis2Placement p;
  double radius = 0.0;
  QmgVector3d scale;
  if (static_cast<const QmgCircle&>(circle).GetDefinition(&p, &radius, &scale) != 0) return false;
  centre = p.m_origin;
  normal = NormalizedOrZero(p.m_xAxis.Cross(p.m_yAxis));
  return true;
}

}  // namespace

// Looks for the outline of a round face, two circles and two lines, and on success appends a copy
// of the first circle and a segment between the two centres. Only the first two of each kind
// count. When it returns false, out is unchanged.
bool AppendAxisOfCircularEdges(const QmExtractedItems& edges, QmExtractedItems& out) {
  const QmgCurve* circles[2] = {nullptr, nullptr};
  const QmgCurve* lines[2] = {nullptr, nullptr};
  uint32_t circleCount = 0, lineCount = 0;
  for (uint32_t i = 0; i < edges.GetCount() && (circleCount < 2 || lineCount < 2); ++i) {
    const QmRepresentationItem* item = edges.GetAt(i);
    if (item == nullptr || !item->IsKindOf(qm::ident::QmCurve::id)) continue;
    const QmgCurve* curve = static_cast<const QmCurve*>(item)->GetCurve();
    if (IsOneOf(curve, kQmgTypeCircle) && circleCount < 2) circles[circleCount++] = curve;
    else if (IsOneOf(curve, kQmgTypeLine) && lineCount < 2) lines[lineCount++] = curve;
  }
  if (circleCount != 2 || lineCount != 2) return false;
  QmgVector3d c1, c2, n1, n2;
  if (!CircleCentreAndNormal(*circles[0], c1, n1) || !CircleCentreAndNormal(*circles[1], c2, n2)) return false;
  // The absolute value lets circles with opposite normals pass. A zero normal gives 0 and is
  // refused by the range test, and so is NaN.
  const double parallel = std::fabs(n1.Dot(n2));
  if (!(parallel >= 0.999999999999 && parallel <= 1.000000000001) || c1.m_dZ == c2.m_dZ) return false;
  const QmgVector3d d = NormalizedOrZero(c2 - c1);
  QmgVector3d u[2];
  for (int k = 0; k < 2; ++k) {
    QmgVector3d point;
    if (static_cast<const QmgLine*>(lines[k])->GetLineDefinition(&point, &u[k]) != 0) return false;
    u[k] = NormalizedOrZero(u[k]);
  }
  // Both lines must make the same angle with the line of centres, whichever way they run. On a
  // cylinder both values are 1; on a cone with a half angle of 30 degrees both are about 0.866.
  if (!(std::fabs(std::fabs(d.Dot(u[0])) - std::fabs(d.Dot(u[1]))) <= 1e-5)) return false;
  QmgCountedPtr<QmgCurve> circle(circles[0]->Clone());
  QmgCountedPtr<QmgCurve> segment = MakeExtractedSegment(c2, c1);
  // Both curves are made before either is added, so a failure cannot leave a circle without its
  // axis.
  if (circle.Get() == nullptr || segment.Get() == nullptr) return false;
  AddExtractedCurve(circle, nullptr, out);
  AddExtractedCurve(segment, nullptr, out);
  return true;
}

// An index of -1 means not given. Face, loop and edge together select one edge curve, a face alone
// selects its geometry, and a face with only one of the other two selects nothing and returns 0.
uint32_t ExtractBrepModelSelection(QmBrepModel& model, QmBrepExtractParameters& selection) {
  if (selection.m_pResults == nullptr) return kQmExtractWrongItem;
  QmExtractedItems& out = *selection.m_pResults;
  const int32_t face = selection.m_aiIndexes[0], loop = selection.m_aiIndexes[1], edge = selection.m_aiIndexes[2];
  if (face == -1) return 0;
  if (loop != -1 && edge != -1) {
    QmCurve* curve = nullptr;
    const uint32_t status = model.GetCoEdgeCurve(face, loop, edge, &selection.m_dEdgeTolerance, curve);
    // Held before the status test, so the curve is released on every return below.
    QmCstPtr<QmRepresentationItem> held(curve);
    if (status != 0) return status;
    if (curve == nullptr) return 0;
    curve->SetCoordinateSystemPointer(model.GetCoordinateSystem());
    SetExtractedName(*curve, nullptr, u"Edges 3d %i Loop %i", edge, loop);
    out.Append(curve);
    return 0;
  }
  if (loop != -1 || edge != -1) return 0;

  QmCstPtr<QmNewPureFace> pure;
  if (face < 0 || model.GetPureFace(pure, static_cast<uint32_t>(face)).Get() == nullptr) {
    // An index the model has no face for is no face at all.
    if (face < 0 || static_cast<uint32_t>(face) >= model.GetNumberOfFaces()) return 0xFFFFFFFFu;
    return kQmExtractWrongItem;
  }
  QmCstPtr<QmRepresentationItem> faceModel;
  const uint32_t status = model.ExtractFaceModel(face, faceModel);
  if (status != 0) return status;
  if (!IsBrepModel(faceModel.Get())) return kQmExtractWrongItem;
  QmBrepModel& single = static_cast<QmBrepModel&>(*faceModel);
  // Level 1 with the switches given (basis surfaces, surface geometry,
  // edge curves, bounded axes) at the model's tolerance.
  const double tolerance = model.GetTolerance() > 0.0 ? model.GetTolerance() : 1e-6;
  auto extract = [&single, tolerance](const uint8_t (&switches)[4], QmExtractedItems& into) {
    QmExtractParameters request;
    request.m_iLevel = 1;
    std::copy(switches, switches + 4, request.m_aucSwitches);
    request.m_dTolerance = tolerance;
    request.m_pResults = &into;
    return ExtractBrepModelParameters(single, request);
  };
  // Each call clears the list it fills, which is why the edges below go to a list of their own.
  // Any failure is reported as 0xFFFFFFFF, whatever its code was.
  if (extract({1, 1, 0, 1}, out) != 0) return static_cast<uint32_t>(-1);
  if (out.GetCount() != 1) return 0;
  QmExtractedItems edges;
  if (extract({0, 0, 1, 0}, edges) != 0) return static_cast<uint32_t>(-1);
  if (edges.GetCount() < 3) return 0;
  // The result is ignored on purpose: a face without such an outline keeps the item it already has
  // and is still a success.
  AppendAxisOfCircularEdges(edges, out);
  return 0;
}

// The item must yield exactly one B-rep model. The output is emptied first, so it stays null on
// every failure, and the limit on index keeps the cast to int32_t from going negative.
int32_t ExtractFace(const QmRepresentationItem* item, uint32_t index, QmCstPtr<QmRepresentationItem>& out) {
  out = nullptr;
  if (item == nullptr) return static_cast<int32_t>(kQmExtractWrongItem);
  QmTArray<QmBrepModel*> models;
  const_cast<QmRepresentationItem*>(item)->GetBrepModels(models);
  if (models.GetCount() != 1 || index > 0x7FFFFFFFu) return -1;
  QmCstPtr<QmRepresentationItem> face;
  if (models[0]->ExtractFaceModel(static_cast<int32_t>(index), face) != 0 || face.Get() == nullptr) return -1;
  SetExtractedName(*face, u"STEP:853", u"Extracted face");
  out = face;
  return 0;
}

int32_t ExtractCanonicFaceAxes(const QmRepresentationItem* item, QmCountedPtrArray<QmCanonicFaceAxe>& axes,
                               int32_t face) {
  axes.Clear();
  if (item == nullptr) return -1;
  QmTArray<QmBrepModel*> models;
  const_cast<QmRepresentationItem*>(item)->GetBrepModels(models);
  if (models.GetCount() != 1) return -1;
  QmBrepModel& model = *models[0];
  const uint32_t count = model.GetNumberOfFaces();
  // A face index out of range, such as -1, means all faces; index 2 in a model of six visits only
  // face 2.
  const bool one = face >= 0 && static_cast<uint32_t>(face) < count;
  const double tolerance = model.GetTolerance() > 0.0 ? model.GetTolerance() : 1e-6;
  for (uint32_t f = one ? static_cast<uint32_t>(face) : 0; f < (one ? static_cast<uint32_t>(face) + 1 : count); ++f) {
    QmCstPtr<QmRepresentationItem> faceModel;
    if (model.ExtractFaceModel(static_cast<int32_t>(f), faceModel) != 0 || !IsBrepModel(faceModel.Get())) continue;
    QmExtractedItems items;
    QmExtractParameters parameters;
    parameters.m_iLevel = 1;
    parameters.m_aucSwitches[0] = 0;
    parameters.m_aucSwitches[2] = 0;
    parameters.m_aucSwitches[3] = 1;
    parameters.m_dTolerance = tolerance;
    parameters.m_pResults = &items;
    if (ExtractBrepModelParameters(static_cast<QmBrepModel&>(*faceModel), parameters) != 0) continue;
    const QmgCurve* circle = nullptr;
    const QmgCurve* line = nullptr;
    for (uint32_t i = 0; i < items.GetCount() && (circle == nullptr || line == nullptr); ++i) {
      if (!items.GetAt(i)->IsKindOf(qm::ident::QmCurve::id)) continue;
      const QmgCurve* curve = static_cast<QmCurve*>(items.GetAt(i))->GetCurve();
      if (curve == nullptr) continue;
      if (circle == nullptr && curve->GetType() == kQmgTypeCircle) circle = curve;
      if (line == nullptr && curve->GetType() == kQmgTypeLine) line = curve;
    }
    // Both a circle and a line are needed for an axis. A face without them is skipped, so the call
    // can return 0 with no axes at all.
    if (circle == nullptr || line == nullptr) continue;
    QmgAxis2Placement p;
    double radius = 0.0;
    QmgVector3d scale;
    if (static_cast<const QmgCircle*>(circle)->GetDefinition(&p, &radius, &scale) != 0) continue;
    const QmgInterval interval = line->GetInterval();
    QmgVector3d a, b;
    if (line->Evaluate(interval.m_dMin, 5e-9, 0, &a) != 0 || line->Evaluate(interval.m_dMax, 5e-9, 0, &b) != 0) continue;
    const QmgVector3d z = NormalizedOrZero(p.m_zAxis);
    const QmgVector3d mid = (a + b) * 0.5;
    // Projects the middle of the line onto the circle's axis. With the circle at the origin, z
    // along (0, 0, 1) and a line from (5, 0, 2) to (5, 0, 8), the middle is (5, 0, 5), the point
    // (0, 0, 5) and the height 6.
    const QmgVector3d point = p.m_origin + z * (mid - p.m_origin).Dot(z);
    auto* record = new QmCanonicFaceAxe;
    record->m_iFace = face;
    const QmgVector3d x = NormalizedOrZero(p.m_xAxis);
    const double values[3][3] = {{point.m_dX, point.m_dY, point.m_dZ}, {z.m_dX, z.m_dY, z.m_dZ}, {x.m_dX, x.m_dY, x.m_dZ}};
    for (int k = 0; k < 3; ++k) {
      record->m_adAxisPoint[k] = values[0][k];
      record->m_adAxisDirection[k] = values[1][k];
      record->m_adReferenceDirection[k] = values[2][k];
    }
    record->m_dHeight = std::sqrt((b - a).SquaredLength());
    record->m_dRadius = radius;
    axes.Append(record);
  }
  return 0;
}

namespace {

// The initialiser runs once at load and fills the service table, through which callers can reach
// these functions without naming them. The bool only gives it something to initialise.
const bool g_registered = [] {
  BrepModelExtractionServices().extractParameters = &ExtractBrepModelParameters;
  BrepModelExtractionServices().extractSelection = &ExtractBrepModelSelection;
  return true;
}();

}  // namespace
