/*
 * Bounds an item by carrying its points one at a time through a matrix and growing a box around
 * the results. Tessellation coordinates come first, then point sets, single points and B-rep
 * control points, and the first source that applies settles the answer. The box is emptied at the
 * start but may be partly filled when false comes back, so it has meaning only after true.
 */
#include "accessor/visitor/QmTransformedItemBox.h"

#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmBaseTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "transformation/QmMatrix.h"

namespace {

void AddTransformed(const QmMatrix& matrix, const QmgVector3d& p, QmgBox& box) {
  QmgVector3d q;
  matrix.TransformPoint(p, q);
  box.Extend(q);
}

// The control points of every face, scaled; false when a face has another
// kind of surface or none.
bool BrepControlBox(QmBrepModel& model, const QmMatrix& matrix, QmgBox& box) {
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr || model.GetStoredTessellation() != nullptr) return false;
  QmTArray<QmFace*> faces;
  if (body->GetFaces(faces, nullptr) != 0 || faces.GetCount() == 0) return false;
  const double scale = model.GetScale();
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmgSurface* surface = faces[f] != nullptr ? faces[f]->GetSurface() : nullptr;
    // A B-spline surface with positive weights lies in the convex hull of its control points, and
    // an affine matrix keeps it there. Other surface types give no such bound here, so a single
    // one rejects the whole body.
    if (surface == nullptr || surface->GetType() != kQmgTypeBSplineSurface) return false;
    QmgArray<QmgVector3d> points;
    if (static_cast<const QmgBSplineSurface*>(surface)->GetDefinitionArrays(&points, nullptr, nullptr, nullptr,
                                                                            nullptr, nullptr) != 0)
      return false;
    // Scaling comes before the matrix, as any translation in the matrix would otherwise be scaled
    // too.
    for (uint32_t i = 0; i < points.Count(); ++i) AddTransformed(matrix, points[i] * scale, box);
  }
  return true;
}

}  // namespace

bool ComputeTransformedItemBox(QmRepresentationItem& item, const QmMatrix& matrix, QmgBox& box) {
  namespace id = qm::ident;
  box.SetEmpty();
  if (QmBaseTessData* tessellation = item.GetTessellation()) {
    if (tessellation->GetCoordinatesHolder() == nullptr) return false;
    const QmTArray<float>& c = tessellation->GetCoordinates();
    // Stops before an incomplete triple: with 7 floats, i takes 0 and 3, and the last float is
    // ignored.
    for (uint32_t i = 0; i + 2 < c.GetCount(); i += 3) AddTransformed(matrix, QmgVector3d(c[i], c[i + 1], c[i + 2]), box);
    return box.IsValid();
  }
  if (item.GetStoredTessellation() != nullptr) return false;
  if (item.IsKindOf(id::TypeOf<id::QmPointSet>())) {
    const QmTArray<QmgVector3d>& points = static_cast<QmPointSet&>(item).m_aPoints;
    for (uint32_t i = 0; i < points.GetCount(); ++i) AddTransformed(matrix, points[i], box);
    return box.IsValid();
  }
  if (item.IsKindOf(id::TypeOf<id::QmPoint>())) {
    const double* c = static_cast<QmPoint&>(item).m_pCoordinates;
    if (c == nullptr) return false;
    AddTransformed(matrix, QmgVector3d(c[0], c[1], c[2]), box);
    return true;
  }
  if (item.IsKindOf(id::TypeOf<id::QmBrepModel>())) return BrepControlBox(static_cast<QmBrepModel&>(item), matrix, box);
  return false;
}
