// Sketch sets: the curves of a sketch's drawing block as curve items in a
// set, placed by the sketch's matrix and named after the sketch or node.
#include <gtest/gtest.h>

#include <string>

#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureHole.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureSketchTransform.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgLine.h"
#include "qmos/Text.h"
#include "representation/QmSet.h"
#include "transformation/QmMatrix.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"

namespace zf = zrvq::feature;

namespace {

QmgCurve* FlatLine() {
  auto* line = new QmgLine(QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 0));
  line->m_uiDimension = 2;
  return line;
}

// A block of one 3D curve and one 2D curve.
QmCstPtr<QmDrawingBlock> MakeBlock() {
  QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
  auto* curve3d = new QmDrwCurve3D;
  curve3d->SetCurve(new QmgLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)));
  curve3d->SetInterval(0.0, 1.0);
  block->AddEntity(curve3d);
  auto* curve2d = new QmDrwCurve;
  curve2d->SetCurve(FlatLine());
  curve2d->SetInterval(0.0, 2.0);
  block->AddEntity(curve2d);
  return block;
}

std::string NameOf(const QmRepresentationItem* item) {
  return item->GetName() != nullptr ? qmos::Utf16ToUtf8(item->GetName()) : "<none>";
}

class SketchGeometryTest : public testing::Test {
 protected:
  QmKernelStarter kernel;
};

TEST_F(SketchGeometryTest, ASketchGivesItsCurvesPlacedAndNamed) {
  QmCstPtr<QmDrawingBlock> block = MakeBlock();
  QmMatrix placement;
  placement[12] = 10.0;
  // Without placement only the 3D curve is taken.
  QmCstPtr<QmFeature> bare(zf::definition::Sketch::Create(static_cast<zf::definition::Position*>(nullptr), block.Get()));
  QmCstPtr<QmRepresentationItem> set(static_cast<zf::definition::Sketch*>(bare.Get())->BuildSketchSet());
  ASSERT_NE(set.Get(), nullptr);
  EXPECT_EQ(set->GetNumberOfItems(), 1u);

  auto* sketch = zf::definition::Sketch::Create(zf::definition::Position::Create(placement, -1.0), block.Get());
  ASSERT_NE(sketch->GetPlacementMatrix(), nullptr);
  QmCstPtr<QmFeature> node(zf::feature_definition::Extrude::CreateNode(
      zf::feature_definition::Extrude::Create(sketch, nullptr, nullptr), 0));
  node->SetNameW(u"N");
  std::vector<QmRepresentationItem*> sets = static_cast<zf::root::Node*>(node.Get())->BuildNodeSketchSets();
  ASSERT_EQ(sets.size(), 1u);
  QmCstPtr<QmRepresentationItem> held(sets[0]);
  EXPECT_EQ(static_cast<QmSet*>(sets[0])->GetNumberOfItems(), 2u) << "with a placement the 2D curve too";
  EXPECT_EQ(NameOf(sets[0]), "N-Sketch");

  sketch->SetNameW(u"S");
  sets = static_cast<zf::root::Node*>(node.Get())->BuildNodeSketchSets();
  ASSERT_EQ(sets.size(), 1u);
  QmCstPtr<QmRepresentationItem> named(sets[0]);
  EXPECT_EQ(NameOf(sets[0]), "S-Sketch");
}

TEST_F(SketchGeometryTest, SketchesWithoutOneBlockOrWithoutCurvesGiveNothing) {
  QmCstPtr<QmDrawingBlock> first = MakeBlock(), second = MakeBlock();
  auto* twice = zf::definition::Sketch::Create(static_cast<zf::definition::Position*>(nullptr), first.Get());
  zf::AddLinkedEntities(twice, {second.Get()}, 1);
  QmCstPtr<QmFeature> hold(twice);
  EXPECT_EQ(twice->BuildSketchSet(), nullptr) << "two blocks";

  QmCstPtr<QmDrawingBlock> flat(new QmDrawingBlock);
  auto* curve2d = new QmDrwCurve;
  curve2d->SetCurve(FlatLine());
  flat->AddEntity(curve2d);
  QmCstPtr<QmFeature> unplaced(zf::definition::Sketch::Create(static_cast<zf::definition::Position*>(nullptr), flat.Get()));
  EXPECT_EQ(static_cast<zf::definition::Sketch*>(unplaced.Get())->BuildSketchSet(), nullptr)
      << "2D curves without placement";

  const double p[3] = {0, 0, 0}, v[3] = {0, 0, 1};
  auto* shape = new zf::definition::HoleShape();
  zf::AddChild(shape, zf::definition::Sketch::Create(static_cast<zf::definition::Position*>(nullptr), first.Get()));
  zf::AddChild(shape, zf::definition::Sketch::Create(static_cast<zf::definition::Position*>(nullptr), first.Get()));
  QmCstPtr<QmFeature> hole(zf::feature_definition::Hole::Create(1, p, v, nullptr, shape));
  EXPECT_TRUE(static_cast<zf::Basic*>(hole.Get())->BuildSketchSets(QmString(u"h")).empty()) << "a shape of two sketches";
  QmCstPtr<QmFeature> single(zf::feature_definition::Hole::Create(
      1, p, v, nullptr, zf::definition::HoleShape::CreateFromSketch(
                            zf::definition::Sketch::Create(static_cast<zf::definition::Position*>(nullptr), first.Get()))));
  std::vector<QmRepresentationItem*> sets = static_cast<zf::Basic*>(single.Get())->BuildSketchSets(QmString());
  ASSERT_EQ(sets.size(), 1u);
  QmCstPtr<QmRepresentationItem> held(sets[0]);
  EXPECT_EQ(NameOf(sets[0]), "<none>") << "no owner name and an unnamed sketch";
}

}  // namespace
