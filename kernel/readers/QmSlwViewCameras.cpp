// Slw treatment: the cameras of an occurrence's display views fitted to
// what the occurrence shows, in the unit of the top of its tree.
#include <algorithm>
#include <cmath>

#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorComputeBox.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "core/QmGraphics.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgTransformation.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "view/QmView.h"
#include "view/QmViewFlagWord.h"

namespace {

// Compared with squared lengths: a vector no longer than 1e-12 counts as having no direction and
// is not divided by its length.
constexpr double kTinySquared = 1e-24;
// Widens the fitted field by a tenth: an extent of 50 at scale 1 gives a field of 55.
constexpr double kFieldMargin = 1.1;

QmgVector3d Vector(const double v[3]) { return QmgVector3d(v[0], v[1], v[2]); }
double Dot(const QmgVector3d& a, const QmgVector3d& b) { return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ; }
QmgVector3d Cross(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                     a.m_dX * b.m_dY - a.m_dY * b.m_dX);
}
// The unit vector; zero for a vector of squared length at most 1e-24.
QmgVector3d Unit(const QmgVector3d& v) {
  const double squared = Dot(v, v);
  if (squared <= kTinySquared) return QmgVector3d(0.0, 0.0, 0.0);
  return v * (1.0 / std::sqrt(squared));
}
void Store(const QmgVector3d& v, double out[3]) {
  out[0] = v.m_dX;
  out[1] = v.m_dY;
  out[2] = v.m_dZ;
}

// FitViewCamerasBelow dereferences the scene parameters and the camera without a test of its own,
// so it may do so only for views accepted here. A view without a graphics block is refused, not
// taken as shown.
bool Qualifies(QmView* view) {
  if (view == nullptr || view->GetGraphics() == nullptr) return false;
  if ((view->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved) != 0) return false;
  if (!HasViewFlagWord(*view) || !GetViewFlagB(*view)) return false;
  const QmSceneDisplayParameters* scene = view->GetSceneDisplayParameters();
  return scene != nullptr && scene->m_pCamera != nullptr;
}

// The box of what the occurrence shows, in the model's frame.
QmgBox BoxOf(QmProductOccurrence& occurrence) {
  ZRVQVisitorContainer container;
  container.SetRoot(QmCstPtr<QmPRCAllBase>(&occurrence));
  container.AddVisitor(new ZRVQVisitorTransfo(&container));
  container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
  auto* box = new ZRVQVisitorComputeBox(&container, true);
  container.AddVisitor(box);
  occurrence.Accept(container);
  // Returned by value, so the result outlives the container, which is destroyed on return.
  return *box->GetBox();
}

// The scale from the model's unit to that of the top of the tree.
double UnitScaleOf(QmProductOccurrence* occurrence) {
  QmProductOccurrence* top = occurrence;
  // The depth bound ends the climb even if the parents form a loop. The occurrence itself must not
  // be null.
  for (uint32_t depth = 0; top->GetParent() != nullptr && depth < QmSpecifictreatement::kMaxTreeDepth; ++depth)
    top = top->GetParent();
  const double unit = top->GetUnit();
  // The reciprocal of the top's unit: a unit of 4 gives a scale of 0.25. A zero, negative,
  // infinite or NaN unit leaves the lengths unscaled.
  return std::isfinite(unit) && unit > 0.0 ? 1.0 / unit : 1.0;
}

// All geometry is worked out in the model's frame, and the scale is applied only to the values
// written back. The old position and target are read first because they give the viewing direction
// that the new ones keep; the up direction is not changed.
void Fit(QmCamera& camera, const QmgBox& box, double scale) {
  const QmgVector3d centre = (box.m_min + box.m_max) * 0.5;
  const QmgVector3d span = box.m_max - box.m_min;
  const double diagonal = std::sqrt(Dot(span, span));
  const QmgVector3d position = Vector(camera.m_adPosition);
  const QmgVector3d lookAt = Vector(camera.m_adLookAt);
  const QmgVector3d up = Vector(camera.m_adUp);
  // The camera's frame: at its position, the first axis across the view
  // and the up direction; the world frame when position and target meet.
  QmgTransformation frame;
  const QmgVector3d view = lookAt - position;
  if (Dot(view, view) > kTinySquared) frame.Init(position, Cross(view, up), up);
  const QmgVector3d d = Unit(lookAt - frame.GetPlacement().m_origin);
  const QmgVector3d a = Unit(frame.GetPlacement().m_xAxis);
  const QmgVector3d s = Cross(a, d);
  double extent = 0.0;
  // The three bits of the number choose between low and high per axis: corner 5, binary 101, takes
  // the high x, the low y and the high z.
  for (int corner = 0; corner < 8; ++corner) {
    const QmgVector3d p((corner & 1) ? box.m_max.m_dX : box.m_min.m_dX, (corner & 2) ? box.m_max.m_dY : box.m_min.m_dY,
                        (corner & 4) ? box.m_max.m_dZ : box.m_min.m_dZ);
    // The corner's offset from the centre with its part along the viewing direction taken out, so
    // depth does not count towards the extent.
    const QmgVector3d q = p - d * Dot(p - centre, d) - centre;
    // Signed maxima are enough, since the corners lie in opposite pairs around the centre. A box 4
    // wide and 2 high seen straight on gives 2, half its larger side.
    extent = std::max({extent, Dot(s, q), Dot(a, q)});
  }
  camera.m_dZoomFactor = 0.0;
  camera.m_dXFieldOfView = scale * extent * kFieldMargin;
  camera.m_dYFieldOfView = camera.m_dXFieldOfView;
  Store(centre * scale, camera.m_adLookAt);
  // One scaled diagonal back from the new target: a box of 2 by 3 by 6 has a diagonal of 7, so at
  // scale 0.5 the camera stands 3.5 away.
  Store(centre * scale - d * (diagonal * scale), camera.m_adPosition);
}

}  // namespace

void QmSlwSpecifictreatment::FitViewCameras(QmProductOccurrence* occurrence) { FitViewCamerasBelow(occurrence, 0); }

// Goes down to the children only where the effective views are empty or start with a null entry;
// otherwise the occurrence's own views end the descent. The depth bound also stops a tree that
// loops back on itself.
void QmSlwSpecifictreatment::FitViewCamerasBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  const QmCountedPtrArray<QmView> views = occurrence->GetEffectiveViews();
  if (views.GetCount() == 0 || views.GetAt(0) == nullptr) {
    const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) FitViewCamerasBelow(children.GetAt(i), depth + 1);
  }
  bool any = false;
  // Looks for one qualifying view first, so that the visitor pass over the occurrence is not run
  // for nothing. Its single box then serves all the views.
  for (uint32_t i = 0; i < views.GetCount() && !any; ++i) any = Qualifies(views.GetAt(i));
  if (!any) return;
  const QmgBox box = BoxOf(*occurrence);
  // Nothing shown: no box to aim at.
  if (!box.IsValid()) return;
  const double scale = UnitScaleOf(occurrence);
  for (uint32_t i = 0; i < views.GetCount(); ++i)
    if (Qualifies(views.GetAt(i))) Fit(*views.GetAt(i)->GetSceneDisplayParameters()->m_pCamera, box, scale);
}
