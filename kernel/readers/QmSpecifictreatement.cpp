// The order of the treatment steps, the default bodies of the hooks and
// the graphics helpers of the product-tree treatments.
#include "readers/QmSpecifictreatement.h"

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "view/QmView.h"
#include "view/QmViewFlagWord.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"

#include <algorithm>
#include <cmath>

QmSpecifictreatement::~QmSpecifictreatement() = default;

// Later steps work on the tree with its prototypes already expanded, so the expansion must stay
// ahead of them. Any answer other than 0 counts as a failure and is passed on as -1.
int32_t QmSpecifictreatement::Run() {
  if (PrepareTree() != 0) return -1;
  if (ExpandAllPrototypes() != 0) return -1;
  // Without read parameters neither early end applies, and the whole sequence runs.
  if (m_pReadParameters != nullptr) {
    const bool statusOnly = m_pReadParameters->m_iLoadStatusMode == -2;
    if (statusOnly) MarkAllUnloaded();
    if (statusOnly || m_pReadParameters->m_ucNestedRead != 0) return 0;
  }
  if (UpdateTree() != 0) return -1;
  if (TreatOccurrences() != 0) return -1;
  if (PostTreatOccurrences() != 0) return -1;
  if (FinishTreatment() != 0) return -1;
  return 0;
}

int32_t QmSpecifictreatement::TreatOccurrences() {
  if (m_pModelFile == nullptr) return -1;
  const QmCountedPtrArray<QmProductOccurrence>& roots = m_pModelFile->GetRootOccurrences();
  const uint32_t count = roots.GetCount();
  // The list is the model file's own, not a copy, and a treatment may change it. Roots added
  // meanwhile are not treated because the count is taken beforehand, and the second test keeps the
  // index valid if the list shrinks.
  for (uint32_t i = 0; i < count && i < roots.GetCount(); ++i) {
    // The counted pointer keeps the root alive during its treatment, even if the treatment takes
    // it out of the list.
    QmCstPtr<QmProductOccurrence> root(roots.GetAt(i));
    if (root != nullptr) TreatOccurrence(root.Get());
  }
  return 0;
}

QmReadParameters* QmSpecifictreatement::CreateReadParameters(QmProductOccurrence*) {
  if (m_pReadParameters == nullptr) return nullptr;
  // The format index of the bound parameters tells the copy function which format to copy for; the
  // occurrence plays no part in this default.
  return CreateReadParametersCopy(static_cast<uint32_t>(m_pReadParameters->GetFormatIndex()), *m_pReadParameters);
}

// The step hooks answer 0 by default, so Run passes through those a format does not override.
int32_t QmSpecifictreatement::TreatOccurrence(QmProductOccurrence*) { return 0; }
int32_t QmSpecifictreatement::FinishTreatment() { return 0; }
void QmSpecifictreatement::OnOccurrenceExpanded(QmProductOccurrence*, QmProductOccurrence*) {}
void QmSpecifictreatement::TreatPartDefinition(QmPartDefinition*) {}
int32_t QmSpecifictreatement::PrepareTree() { return 0; }
int32_t QmSpecifictreatement::UpdateTree() { return 0; }
int32_t QmSpecifictreatement::PostTreatOccurrences() { return 0; }
int32_t QmSpecifictreatement::UnusedHook() { return 0; }
void QmSpecifictreatement::FilterConfigurations(QmModelFile*, QmArrayBase<QmReadConfigurationRecord>*) {}
bool QmSpecifictreatement::RegisterOccurrenceFile(QmProductOccurrence*, QmString&) { return false; }
void QmSpecifictreatement::ResetFileRegistry() {}
void* QmSpecifictreatement::GetFileRegistry() { return nullptr; }
void QmSpecifictreatement::TreatOccurrenceAfter(QmProductOccurrence*) {}

QmGraphics* QmSpecifictreatement::NewGraphicsFor(const QmGraphics* source, const QmStep* entity) {
  if (source != nullptr) return new QmGraphics(*source);
  if (entity != nullptr && entity->GetGraphics() != nullptr) return new QmGraphics(*entity->GetGraphics());
  return new QmGraphics;
}

namespace {

void MarkRemoved(QmView* view) {
  if (view == nullptr) return;
  // A view without a graphics block gets one, since the mark has to be stored somewhere. The other
  // behaviour bits are kept, and FitViewCameras skips views that carry this one.
  view->GetOrCreateGraphics()->m_usBehaviour |= kQmGraphicsRemoved;
}

}  // namespace

int32_t QmSpecifictreatement::MarkComponentViewsRemoved() {
  if (m_pModelFile == nullptr) return -1;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) {
    QmProductOccurrence* root = roots.GetAt(r);
    if (root == nullptr) continue;
    QmCountedPtrArray<QmProductOccurrence> sons = root->GetChildren();
    // Each son starts a walk with its own record of visited occurrences, so a prototype shared by
    // two sons is walked twice; setting the same bit again changes nothing.
    for (uint32_t i = 0; i < sons.GetCount(); ++i)
      if (sons.GetAt(i) != nullptr) MarkViewsRemoved(sons.GetAt(i));
  }
  return 0;
}

void QmSpecifictreatement::MarkViewsRemoved(QmProductOccurrence* occurrence) {
  // Children, then a parentless prototype, each occurrence once.
  std::vector<QmProductOccurrence*> stack{occurrence};
  std::unordered_set<const QmProductOccurrence*> seen;
  while (!stack.empty()) {
    QmProductOccurrence* each = stack.back();
    stack.pop_back();
    // The insertion doubles as the visited test: a shared prototype is handled once, and a loop of
    // prototypes or children comes to an end.
    if (each == nullptr || !seen.insert(each).second) continue;
    for (uint32_t i = 0; i < each->GetChildren().GetCount(); ++i) stack.push_back(each->GetChildren().GetAt(i));
    QmProductOccurrence* prototype = each->GetPrototype();
    // A prototype that has a parent is not entered from here; it is left to a walk that reaches it
    // as a child.
    if (prototype != nullptr && prototype->GetParent() == nullptr) stack.push_back(prototype);
    for (uint32_t i = 0; i < each->m_aViews.GetCount(); ++i) MarkRemoved(each->m_aViews.GetAt(i));
    // The mark is set on the part definition's own views, so it also holds for other occurrences
    // that use the same part.
    if (QmPartDefinition* part = each->GetPartDefinition()) {
      for (uint32_t i = 0; i < part->m_aViews.GetCount(); ++i) MarkRemoved(part->m_aViews.GetAt(i));
    }
  }
}

// An explicit stack takes the place of recursion, so deep trees do not use up the call stack. Only
// the occurrences' own views are fitted here, not those of their part definitions.
void QmSpecifictreatement::FitViewCameras(QmProductOccurrence* occurrence) {
  // Children, then a parentless prototype, each occurrence once; the
  // views that ask for it (view flag B) and are not removed.
  std::vector<QmProductOccurrence*> stack{occurrence};
  std::unordered_set<const QmProductOccurrence*> seen;
  while (!stack.empty()) {
    QmProductOccurrence* each = stack.back();
    stack.pop_back();
    if (each == nullptr || !seen.insert(each).second) continue;
    for (uint32_t i = 0; i < each->GetChildren().GetCount(); ++i) stack.push_back(each->GetChildren().GetAt(i));
    QmProductOccurrence* prototype = each->GetPrototype();
    if (prototype != nullptr && prototype->GetParent() == nullptr) stack.push_back(prototype);
    const QmCountedPtrArray<QmView> views = each->m_aViews;
    for (uint32_t i = 0; i < views.GetCount(); ++i) {
      QmView* view = views.GetAt(i);
      if (view == nullptr || view->GetGraphics() == nullptr) continue;
      if ((view->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved) != 0) continue;
      // The flag word is tested for first, so flag B is read only from a view that has the word.
      if (HasViewFlagWord(*view) && GetViewFlagB(*view)) FitViewCamera(view, each);
    }
  }
}

namespace {

struct Vec {
  double x, y, z;
};
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Scale(const Vec& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
// The unit vector, or zero for a vector of squared length at most 1e-24.
Vec Unit(const Vec& a) {
  const double squared = Dot(a, a);
  if (squared <= 1e-24) return {0, 0, 0};
  return Scale(a, 1.0 / std::sqrt(squared));
}

}  // namespace

// Example: a box from (0,0,0) to (2,3,6), seen from (0,0,10) towards the origin with y up, has its
// centre at (1,1.5,3) and a diagonal of 7. The viewing direction is (0,0,-1), so the camera moves
// to (1,1.5,10), looks at the centre and gets both fields set to 1.5.
void QmSpecifictreatement::FitViewCamera(QmView* view, QmProductOccurrence* occurrence) {
  if (view == nullptr || occurrence == nullptr) return;
  QmSceneDisplayParameters* scene = view->GetSceneDisplayParameters();
  if (scene == nullptr || scene->m_pCamera == nullptr) return;
  QmCamera& camera = *scene->m_pCamera;
  // The box is computed for this very view, so two views of one occurrence can get different fits.
  const QmgBox box = occurrence->ComputeViewBox(view);
  // Nothing shown: no box to aim at, the camera stays as it is.
  if (!box.IsValid()) return;
  const Vec low{box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ};
  const Vec high{box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  const Vec centre = Scale(Vec{low.x + high.x, low.y + high.y, low.z + high.z}, 0.5);
  const Vec span = Sub(high, low);
  const double diagonal = std::sqrt(Dot(span, span));
  const Vec position{camera.m_adPosition[0], camera.m_adPosition[1], camera.m_adPosition[2]};
  const Vec lookAt{camera.m_adLookAt[0], camera.m_adLookAt[1], camera.m_adLookAt[2]};
  const Vec up{camera.m_adUp[0], camera.m_adUp[1], camera.m_adUp[2]};
  // Taken from the old position and target, which are overwritten further down; the fit moves the
  // camera but keeps this direction.
  const Vec d = Unit(Sub(lookAt, position));
  const Vec u = Unit(Cross(d, up));
  // The up direction made square to the view, as the stored one may lean: looking along (0,0,-1)
  // with up (0,1,1) gives the across axis (1,0,0) and (0,1,0) here.
  const Vec r = Cross(u, d);
  double extent = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of the corner number selects the low or the high value of one axis, so corner 3 is
    // high x, high y and low z.
    const Vec p{(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z};
    const Vec offset = Sub(p, centre);
    // Removes the part along the viewing direction, leaving the offset as it appears in the view
    // plane.
    const Vec q = Sub(offset, Scale(d, Dot(offset, d)));
    // The box is symmetric about its centre, so the largest signed projection is also the largest
    // in size, and no absolute value is needed.
    extent = std::max({extent, Dot(r, q), Dot(u, q)});
  }
  const Vec eye = Sub(centre, Scale(d, diagonal));
  camera.m_adPosition[0] = eye.x;
  camera.m_adPosition[1] = eye.y;
  camera.m_adPosition[2] = eye.z;
  camera.m_adLookAt[0] = centre.x;
  camera.m_adLookAt[1] = centre.y;
  camera.m_adLookAt[2] = centre.z;
  // The extent is measured from the centre, so it is half the box's larger size along the two view
  // axes. Both fields get the same value, with no margin or unit scale added here.
  camera.m_dXFieldOfView = extent;
  camera.m_dYFieldOfView = extent;
  camera.m_dZoomFactor = 0.0;
}
