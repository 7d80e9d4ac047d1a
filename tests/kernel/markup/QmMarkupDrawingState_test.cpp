// The drawing state of markup items: its matrix stack (the multiplied
// matrix acts first), its colour stack and the colour last written.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmMarkupDrawingState.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"

namespace {

// Reads three doubles from p. The tolerance is needed because the sine and cosine of 90 degrees do
// not come out as exactly 1 and 0 in floating point.
void ExpectPoint(const double* p, double x, double y, double z) {
  EXPECT_NEAR(p[0], x, 1e-12);
  EXPECT_NEAR(p[1], y, 1e-12);
  EXPECT_NEAR(p[2], z, 1e-12);
}

TEST(QmMarkupDrawingState, MatrixStackComposesLocalFirstAndKeepsItsBottom) {
  QmMarkupDrawingState state;
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
  EXPECT_EQ(state.GetForcedColor(), nullptr);
  state.PopMatrix();  // the bottom matrix stays
  EXPECT_EQ(state.GetMatrixDepth(), 1u);

  // Transformations change only the top matrix, so the pop below brings the origin back to 0, 0,
  // 0.
  state.PushMatrix();
  state.Translate(1, 2, 0);
  ExpectPoint(state.TransformPoint(0, 0, 0), 1, 2, 0);
  state.PopMatrix();
  ExpectPoint(state.TransformPoint(0, 0, 0), 0, 0, 0);

  state.PushMatrix();
  // Angles are in degrees, and a positive turn takes X to Y. The later cases take Y to Z and Z to
  // X.
  state.RotateZ(90);
  ExpectPoint(state.TransformPoint(1, 0, 0), 0, 1, 0);
  state.LoadIdentity();
  state.Translate(5, 0, 0);
  // The point 1 is doubled to 2 and then moved by 5, giving 7. The other order would give (1 + 5)
  // * 2 = 12.
  state.Scale(2, 2, 2);  // acts before the translation
  ExpectPoint(state.TransformPoint(1, 0, 0), 7, 0, 0);
  double v[3] = {1, 0, 0};
  state.TransformVector(v);  // no translation
  ExpectPoint(v, 2, 0, 0);
  state.LoadIdentity();
  // Slant adds 0.5 times y to x: 1 + 0.5 * 2 = 2, with y unchanged.
  state.Slant(0.5);
  ExpectPoint(state.TransformPoint(1, 2, 0), 2, 2, 0);
  state.LoadIdentity();
  state.RotateX(90);
  ExpectPoint(state.TransformPoint(0, 1, 0), 0, 0, 1);
  state.LoadIdentity();
  state.RotateY(90);
  ExpectPoint(state.TransformPoint(0, 0, 1), 1, 0, 0);
  state.PopMatrix();
  EXPECT_EQ(state.GetMatrixDepth(), 1u);
}

TEST(QmMarkupDrawingState, ColourStackAndLastSetColour) {
  QmMarkupDrawingState state;
  EXPECT_EQ(state.GetTopColor(), (QmMarkupDrawingState::Colour{255, 255, 255}));
  state.PushColor();
  state.SetColor({10, 20, 30});
  state.PopColor();
  // The colour last set outlives the pop, although the top of the stack is white again.
  ASSERT_NE(state.GetForcedColor(), nullptr);
  EXPECT_EQ(*state.GetForcedColor(), (QmMarkupDrawingState::Colour{10, 20, 30}));
  EXPECT_EQ(state.GetTopColor(), (QmMarkupDrawingState::Colour{255, 255, 255}));
  // Unlike the matrix stack, this one can lose its bottom entry, after which reading or setting
  // the top colour throws.
  state.PopColor();
  state.PopColor();  // an empty stack pops nothing
  EXPECT_EQ(state.GetColorDepth(), 0u);
  EXPECT_THROW(state.GetTopColor(), QmStrongAssertFailed);
  EXPECT_THROW(state.SetColor({1, 2, 3}), QmStrongAssertFailed);
}

TEST(QmMarkupDrawingState, ColourBlocksAreWrittenOnlyWhenTheColourChanges) {
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  state.WriteColor(tess, {1, 2, 3});
  tess.BeginPolyline();
  tess.AddPoint(state.TransformPoint(0, 0, 0));
  tess.EndEntity();
  state.WriteColor(tess, {1, 2, 3});  // same colour: nothing
  auto colours = qm::test::OfKind(qm::test::ReadEntities(tess), qm::test::kColor);
  ASSERT_EQ(colours.size(), 1u);
  // Red sits in the lowest byte: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(colours[0].ints[0], 1u + (2u << 8) + (3u << 16));
  state.WriteColor(tess, {1, 2, 3}, true);  // forced: written, state kept
  colours = qm::test::OfKind(qm::test::ReadEntities(tess), qm::test::kColor);
  EXPECT_EQ(colours.size(), 2u);
}

}  // namespace
