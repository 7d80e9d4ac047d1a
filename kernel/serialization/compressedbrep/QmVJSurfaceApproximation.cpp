/*
 * Replaces a face's surface by a B-spline surface within the coder's base tolerance settings. A
 * temporary one-face model is tessellated to find where grid lines are needed in u and v; the
 * surface's own B-spline form is taken if it is small for that grid, and otherwise a bicubic
 * surface is interpolated through points and derivatives sampled on the grid. A return of 0 does
 * not mean that a surface was made: the caller must look at the produced flag, which stays false
 * when no grid is found or the interpolated net is too large.
 */
#include "serialization/compressedbrep/QmVJSurfaceApproximation.h"

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomInterpolateSurface.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJSurfacePreparation.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr uint32_t kTessellationFlags = 13;

constexpr QmKGeomUnitTrace<uint32_t> Traced{u"serialization/compressedbrep/vjwriter"};

double Diagonal(const QmgBox& box) {
  return box.IsEmpty() ? 0.0 : std::sqrt((box.m_max - box.m_min).SquaredLength());
}

// Completes a list of two values or more with the domain ends it lacks.
void AddDomainEnds(std::vector<double>& values, double start, double end) {
  // Fewer than two values are left alone, and the caller later replaces such a list by the domain
  // ends. For the domain 0 to 1, the list 0.2, 0.7 becomes 0, 0.2, 0.7, 1. The test of front and
  // back relies on ascending order.
  if (values.size() < 2) return;
  if (values.front() > start + 1e-6) values.insert(values.begin(), start);
  if (values.back() < end - 1e-6) values.push_back(end);
}

// The grid parameter values of the restricted surface from the
// tessellation of a one-face model on a copy of it. false when the model
// cannot be made or the tessellation fails.
bool CollectGridValues(const QmTopoContext& context, const QmgSurface& restricted, double tolerance,
                       std::vector<double>* us, std::vector<double>* vs) {
  // Without the face tessellator nothing is built.
  auto* tessellate = CompressionPreparationServices().faceParameterPoints;
  if (tessellate == nullptr) return false;
  QmgCountedPtr<QmgSurface> copy;
  // The temporary model is built on a clone, so restricted itself is not handed to it.
  if (restricted.Clone(&copy) != 0 || !copy) return false;
  QmBrepModel* made = nullptr;
  if (CreateBrepModelFromSurface(*copy, made) != 0 || made == nullptr) return false;
  QmCstPtr<QmBrepModel> model(made);
  QmBrepData* body = model->GetBrepData();
  QmTopoContext* modelContext = body != nullptr ? body->GetTopoContext() : nullptr;
  if (modelContext == nullptr) return false;
  const double tolerances[4] = {context.m_dGranularity, context.m_dTolerance, context.m_dSmallestFaceThickness,
                                context.m_dScale};
  // The tessellation then runs under the tolerances of the face's own context rather than those of
  // a new model.
  modelContext->SetTolerances(tolerances);
  QmgBox box;
  // The negated comparison also catches a NaN diagonal. The box of the surface itself is the
  // fallback.
  if (model->ComputeBoundingBox(box, 0) != 0 || !(Diagonal(box) > 0.0)) {
    box = QmgBox();
    if (restricted.ComputeBox(nullptr, &box) != 0) return false;
  }
  const double diagonal = Diagonal(box);
  if (!(diagonal > 0.0) || !std::isfinite(diagonal) || !(tolerance > 0.0)) return false;
  QmGraphicParameters parameters;
  // The divisor grows as the tolerance shrinks: a diagonal of 8 with a tolerance of 0.01 gives 8 /
  // 0.04 = 200.
  parameters.m_dDivisor = diagonal / (4.0 * tolerance);
  parameters.m_dAngle = 0.0;
  parameters.m_uiFlags = kTessellationFlags;
  QmTArray<QmgVector2d> points;
  if (tessellate(*model, parameters, points) != 0) return false;

  const QmgDomain domain = restricted.GetDomain();
  // Values closer than a thousandth of the domain count as one grid line: a width of 10 gives
  // 0.01. The floor of 1e-6 takes over for widths below 0.001.
  const double toleranceU = std::fmax(1e-6, (domain.m_max.m_dX - domain.m_min.m_dX) / 1000.0);
  const double toleranceV = std::fmax(1e-6, (domain.m_max.m_dY - domain.m_min.m_dY) / 1000.0);
  for (uint32_t i = 0; i < points.GetCount(); ++i) {
    if (!std::isfinite(points[i].m_dX) || !std::isfinite(points[i].m_dY)) continue;
    InsertVJDistinctValue(points[i].m_dX, *us, toleranceU);
    InsertVJDistinctValue(points[i].m_dY, *vs, toleranceV);
  }
  AddDomainEnds(*us, domain.m_min.m_dX, domain.m_max.m_dX);
  AddDomainEnds(*vs, domain.m_min.m_dY, domain.m_max.m_dY);
  return true;
}

}  // namespace

uint32_t ApproximateFaceSurface(QmTopoContext& context, QmFace* face, const QmgSurface& restricted, bool* produced,
                                QmgCountedPtr<QmgBSplineSurface>* out) {
  if (produced == nullptr || out == nullptr) return Traced(200, __LINE__);
  *produced = false;
  *out = QmgCountedPtr<QmgBSplineSurface>();
  const double tolerance = *GetVJBaseTolerance();

  if (face != nullptr) {
    // The UV curves are moved into the domain before some of them are dropped below, so those that
    // remain fit it.
    face->MoveUVCurvesIntoDomain(context);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      QmLoop* loop = face->GetLoop(l);
      if (loop == nullptr) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        QmCoEdge* coEdge = loop->GetCoEdge(c);
        // A UV curve is dropped only where the edge has a curve of its own to describe the
        // boundary; elsewhere it is kept. The change to the face stays even when no surface is
        // produced afterwards.
        if (coEdge->GetEdge() != nullptr && coEdge->GetEdge()->GetCurve() != nullptr) coEdge->SetUVCurve(nullptr);
      }
    }
  }

  std::vector<double> us, vs;
  // A missing grid is not an error: 0 is returned with produced still false.
  if (!CollectGridValues(context, restricted, tolerance, &us, &vs)) return 0;

  // The surface's own B-spline form, when its net is small for the grid.
  QmgApproximation settings;
  settings.m_dTolerance = tolerance;
  QmgCountedPtr<QmgBSplineSurface> own;
  // A 10 by 12 grid accepts fewer than 480 control points. The product is formed in 64 bits, and
  // an empty list makes the limit 0, which rules this form out.
  if (restricted.ConvertToNurbs(nullptr, &settings, &own) == 0 && own &&
      static_cast<uint64_t>(own->GetControlPointCount()) < 4ull * us.size() * vs.size()) {
    *out = own;
    *produced = true;
    return 0;
  }

  const QmgDomain domain = restricted.GetDomain();
  // A direction with fewer than three values is reduced to the two domain ends, which also ensures
  // that the interpolation gets at least two values each way.
  if (us.size() < 3) us = {domain.m_min.m_dX, domain.m_max.m_dX};
  if (vs.size() < 3) vs = {domain.m_min.m_dY, domain.m_max.m_dY};
  const size_t count = us.size() * vs.size();
  std::vector<QmgVector3d> points(count), du(count), dv(count), twists(count);
  QmgBox sampled;
  const double evaluation = 5e-9;
  for (size_t i = 0; i < us.size(); ++i)
    for (size_t j = 0; j < vs.size(); ++j) {
      // Order 1: point, d/dv, d/du, d2/du dv.
      QmgVector3d d[4];
      if (const uint32_t status = restricted.EvaluateDerivatives(QmgVector2d(us[i], vs[j]), 1, &evaluation, d);
          status != 0)
        return Traced(status, __LINE__);
      // The v index runs fastest: with five v values, i = 2 and j = 3 give k = 13. All four arrays
      // share this layout.
      const size_t k = i * vs.size() + j;
      points[k] = d[0];
      dv[k] = d[1];
      du[k] = d[2];
      twists[k] = d[3];
      sampled.Extend(d[0]);
    }
  QmgCountedPtr<QmgBSplineSurface> grid;
  if (const uint32_t status = QmKGeomInterpolateBicubicSurface(
          us.data(), static_cast<uint32_t>(us.size()), vs.data(), static_cast<uint32_t>(vs.size()), points.data(),
          du.data(), dv.data(), twists.data(), &grid);
      status != 0 || !grid)
    return Traced(status != 0 ? status : 200, __LINE__);
  // The control points can lie far outside the sampled points. With a sampled diagonal of 2, a net
  // diagonal above 200 is refused, and so is a NaN, because the comparison is negated.
  QmgBox net;
  for (uint32_t i = 0; i < grid->m_uiCount[0]; ++i)
    for (uint32_t j = 0; j < grid->m_uiCount[1]; ++j) net.Extend(grid->GetControlPoint(i, j));
  // A net that balloons far beyond the sampled extent is no description of
  // the surface.
  if (!(Diagonal(net) <= 100.0 * Diagonal(sampled))) return 0;
  *out = grid;
  *produced = true;
  return 0;
}
