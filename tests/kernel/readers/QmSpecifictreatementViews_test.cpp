// Views of the product tree as the treatments leave them: removed views,
// and cameras fitted to what a view shows when the view asks for it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "TreatmentTrees.h"
#include "core/QmCountedArrays.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkup.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "representation/QmPointSet.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "readers/QmSpecifictreatement.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"
#include "view/QmViewFlagWord.h"

using namespace treatment_trees;

namespace {

class TreatmentViews : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// A view showing a note drawn from (0, 0, 0) to (2, 2, 2), with a camera
// looking down the z axis; fitted on request when asked is set.
QmCstPtr<QmView> NoteView(bool asked) {
  QmCstPtr<QmView> view(new QmView());
  QmCstPtr<QmAnnotationItem> note(new QmAnnotationItem());
  note->m_pMarkup = new QmMarkup();
  note->m_pMarkup->m_pTessellation = new QmMarkupTessData();
  note->m_pMarkup->m_pTessellation->AddPolyline({QmgVector3d(0, 0, 0), QmgVector3d(2, 2, 2)});
  view->m_aAnnotations.Append(note.Get());
  auto* scene = new QmSceneDisplayParameters;
  scene->m_pCamera = new QmCamera;
  const double position[3] = {1, 1, 10}, lookAt[3] = {1, 1, 0}, up[3] = {0, 1, 0};
  for (int k = 0; k < 3; ++k) {
    scene->m_pCamera->m_adPosition[k] = position[k];
    scene->m_pCamera->m_adLookAt[k] = lookAt[k];
    scene->m_pCamera->m_adUp[k] = up[k];
  }
  view->SetSceneDisplayParameters(scene);
  view->GetOrCreateGraphics();
  if (asked) SetViewFlagB(*view, true);
  return view;
}

TEST_F(TreatmentViews, ACameraIsAimedAtTheBoxOfWhatTheViewShows) {
  Occurrence root = Node("root"), child = Node("child");
  root->AddChild(child.Get());
  QmCstPtr<QmView> asked = NoteView(true), notAsked = NoteView(false);
  child->AddView(asked.Get());
  child->AddView(notAsked.Get());
  QmSpecifictreatement t;
  t.FitViewCameras(root.Get());
  const QmCamera& camera = *asked->GetSceneDisplayParameters()->m_pCamera;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(camera.m_adLookAt[k], 1.0, 1e-9) << k;
  EXPECT_NEAR(camera.m_adPosition[0], 1.0, 1e-9);
  EXPECT_NEAR(camera.m_adPosition[1], 1.0, 1e-9);
  EXPECT_NEAR(camera.m_adPosition[2], 1.0 + std::sqrt(12.0), 1e-9);
  EXPECT_NEAR(camera.m_dXFieldOfView, 1.0, 1e-9);
  EXPECT_NEAR(camera.m_dYFieldOfView, 1.0, 1e-9);
  EXPECT_EQ(camera.m_dZoomFactor, 0.0);
  EXPECT_EQ(notAsked->GetSceneDisplayParameters()->m_pCamera->m_adPosition[2], 10.0);
}

// The Slw treatment aims a view's camera at the box of what its occurrence
// shows, one box diagonal away, its fields 1.1 times the box's extent
// across the view, all in the unit of the top of the tree.
TEST_F(TreatmentViews, SlwCamerasAreFittedToTheOccurrenceInTheTopsUnit) {
  for (double unit : {1.0, 2.0}) {
    SCOPED_TRACE(unit);
    Occurrence root = Node("root"), child = Node("child");
    auto* information = new QmProductInformationSlwcorvel;
    information->m_oAdditional.m_dScale = unit;
    root->SetProductInformation(information);
    root->AddChild(child.Get());
    QmCstPtr<QmView> asked = NoteView(true), notAsked = NoteView(false);
    child->AddView(asked.Get());
    child->AddView(notAsked.Get());
    // What the child shows: two points spanning the same box as the note
    // (the note belongs to the view, not to the occurrence's box).
    QmTArray<QmgVector3d> corners;
    corners.Append(QmgVector3d(0, 0, 0));
    corners.Append(QmgVector3d(2, 2, 2));
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    QmCstPtr<QmPointSet> points(new QmPointSet(corners));
    part->AddRepresentationItem(points.Get());
    child->SetPartDefinition(part.Get());
    QmSlwSpecifictreatment t;
    t.FitViewCameras(root.Get());
    const double u = 1.0 / unit;
    const QmCamera& camera = *asked->GetSceneDisplayParameters()->m_pCamera;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(camera.m_adLookAt[k], u, 1e-9) << k;
    EXPECT_NEAR(camera.m_adPosition[0], u, 1e-9);
    EXPECT_NEAR(camera.m_adPosition[1], u, 1e-9);
    EXPECT_NEAR(camera.m_adPosition[2], u * (1.0 + std::sqrt(12.0)), 1e-9);
    EXPECT_NEAR(camera.m_dXFieldOfView, 1.1 * u, 1e-9);
    EXPECT_NEAR(camera.m_dYFieldOfView, 1.1 * u, 1e-9);
    EXPECT_EQ(camera.m_dZoomFactor, 0.0);
    EXPECT_EQ(notAsked->GetSceneDisplayParameters()->m_pCamera->m_adPosition[2], 10.0);
  }
}

TEST_F(TreatmentViews, ACameraStaysAsItWasWhenItsViewShowsNothing) {
  const std::pair<const char*, std::function<std::unique_ptr<QmSpecifictreatement>()>> treatments[] = {
      {"base", [] { return std::make_unique<QmSpecifictreatement>(); }},
      {"Slw", [] { return std::make_unique<QmSlwSpecifictreatment>(); }},
  };
  for (const auto& [name, make] : treatments) {
    Occurrence root = Node("root"), child = Node("child");
    root->AddChild(child.Get());
    // A view that asks to be fitted and shows nothing, on an occurrence that
    // shows nothing either.
    QmCstPtr<QmView> view = NoteView(true);
    ClearCountedPtrArray(view->m_aAnnotations);
    child->AddView(view.Get());
    const QmCamera before = *view->GetSceneDisplayParameters()->m_pCamera;
    make()->FitViewCameras(root.Get());
    const QmCamera& after = *view->GetSceneDisplayParameters()->m_pCamera;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(after.m_adPosition[k], before.m_adPosition[k]) << name << " " << k;
      EXPECT_EQ(after.m_adLookAt[k], before.m_adLookAt[k]) << name << " " << k;
    }
    EXPECT_EQ(after.m_dXFieldOfView, before.m_dXFieldOfView) << name;
    EXPECT_EQ(after.m_dYFieldOfView, before.m_dYFieldOfView) << name;
    EXPECT_EQ(after.m_dZoomFactor, before.m_dZoomFactor) << name;
  }
}

TEST_F(TreatmentViews, RemovedViewsAreNotFitted) {
  Occurrence root = Node("root"), prototype = Node("proto"), user = Node("user");
  QmCstPtr<QmView> own = NoteView(true), inherited = NoteView(true);
  user->AddView(own.Get());
  prototype->AddView(inherited.Get());
  user->SetPrototype(prototype.Get());
  root->AddChild(user.Get());
  QmSpecifictreatement t;
  t.MarkViewsRemoved(root.Get());
  EXPECT_NE(own->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
  EXPECT_NE(inherited->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);  // a parentless prototype's
  t.FitViewCameras(root.Get());
  EXPECT_EQ(own->GetSceneDisplayParameters()->m_pCamera->m_adPosition[2], 10.0);
  EXPECT_EQ(inherited->GetSceneDisplayParameters()->m_pCamera->m_adPosition[2], 10.0);
}

}  // namespace
