// Fill patterns: the kinds' equality, creation and colour indexes, the
// derived data of hatch lines, the built-in tiles, the fill-pattern table's
// find-or-add with identities per file structure, and the symbol signs
// stored as patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmRgbColors.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/QmMarkupSymbols.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmHatchingPatternLine.h"
#include "view/QmPatterns.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace {

// A started kernel for one test; stopped again afterwards.
class FillPatternsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A session left over from an earlier test would bring its table entries along and shift the
    // indexes expected here, so its absence is asserted before the start. A failure in SetUp keeps
    // the test body from running.
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    session = GetGlobalSession();
  }
  void TearDown() override { StopKernel(); }
  // Borrowed from the kernel, which ends the session in StopKernel; a test must not delete it.
  QmStepSession* session = nullptr;
};

// Turns a name into a string, so that EXPECT_EQ compares characters and not addresses. A null name
// becomes a visible marker, which keeps "no name" distinct from an empty name.
std::u16string Text(const char16_t* s) { return s != nullptr ? std::u16string(s) : std::u16string(u"<null>"); }

// The defaults for colour and flag leave the pattern as Create made it. The pitch must be
// positive: ASSERT macros need a void function, so a refused pitch is merely reported here and the
// next line would then use a null pointer.
QmCstPtr<QmPattern> Dotting(double pitch, uint32_t colour = 0xFFFFFFFFu, uint8_t flag = 0,
                            const char16_t* name = nullptr) {
  QmDottingPattern* p = nullptr;
  EXPECT_EQ(QmDottingPattern::Create(pitch, p), 0);
  p->m_uiColorIndex = colour;
  p->m_ucFlag = flag;
  if (name != nullptr) p->SetNameW(name);
  return QmCstPtr<QmPattern>(p);
}

// The word is a colour index such as 3, or a material word with the top bit set such as
// 0x80000005. The colour listing and the remap treat the two forms differently.
QmCstPtr<QmPattern> Solid(uint32_t word) {
  QmSolidPattern* p = nullptr;
  EXPECT_EQ(QmSolidPattern::Create(word, p), 0);
  return QmCstPtr<QmPattern>(p);
}

// Returns a heap object that belongs to the caller until AddLine takes it into a pattern. The
// steps and the period are not set here; they come from ComputeSteps or from adding the line.
QmHatchingPatternLine* Line(double sx, double sy, double ox, double oy, double angle, uint16_t style = 0) {
  auto* l = new QmHatchingPatternLine();
  l->m_adStart[0] = sx;
  l->m_adStart[1] = sy;
  l->m_adOffset[0] = ox;
  l->m_adOffset[1] = oy;
  l->m_dAngle = angle;
  l->m_usStyle = style;
  return l;
}

// Passes the lines on to the pattern. They must differ from one another by more than the
// comparison tolerance: AddLine also returns 0 for an equal line but leaves it with the caller,
// and this helper would then lose it.
QmCstPtr<QmPattern> Hatching(std::initializer_list<QmHatchingPatternLine*> lines) {
  QmHatchingPattern* p = nullptr;
  EXPECT_EQ(QmHatchingPattern::Create(p), 0);
  for (QmHatchingPatternLine* l : lines) EXPECT_EQ(p->AddLine(l), 0);
  return QmCstPtr<QmPattern>(p);
}

// Each call builds a new tessellation, so two pictures from the same points are equal in content
// but are different objects.
QmCstPtr<QmMarkupTessData> Picture(std::vector<QmgVector3d> points) {
  QmCstPtr<QmMarkupTessData> t(new QmMarkupTessData());
  t->AddPolyline(points);
  return t;
}

QmCstPtr<QmPattern> Own(const QmCstPtr<QmMarkupTessData>& picture, double w = 1.0, double h = 1.0) {
  QmVPicturePattern* p = nullptr;
  EXPECT_EQ(QmVPicturePattern::CreateFromTessellation(picture, w, h, p), 0);
  return QmCstPtr<QmPattern>(p);
}

// The width is overwritten after creation while the height stays as created. Builtin(7, 3.0) is
// thus 3.0 by 25.4, which lets the tests show that sizes take no part in equality.
QmCstPtr<QmPattern> Builtin(int32_t kind, double w = 25.4) {
  QmVPicturePattern* p = nullptr;
  EXPECT_EQ(QmVPicturePattern::CreateBuiltin(kind, p), 0);
  p->m_dWidth = w;
  return QmCstPtr<QmPattern>(p);
}

QmTArray<unsigned int> Indices(std::initializer_list<unsigned int> values) {
  QmTArray<unsigned int> a;
  for (unsigned int v : values) a.Append(v);
  return a;
}

// A std::vector is what gtest can compare and print element by element.
std::vector<unsigned int> ToVector(const QmTArray<unsigned int>& a) {
  std::vector<unsigned int> v;
  for (uint32_t i = 0; i < a.GetCount(); ++i) v.push_back(a[i]);
  return v;
}

TEST_F(FillPatternsTest, EqualityComparesContentOnly) {
  // Name and linked index are both set on this side, while its partner in the table below has
  // another name and no link. The row can be equal only if both are ignored.
  QmCstPtr<QmPattern> named = Dotting(1.0, 3, 0, u"a");
  named->SetLinkedPatternIndex(4);
  const QmCstPtr<QmMarkupTessData> square = Picture({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  struct Case {
    const char* what;
    QmCstPtr<QmPattern> a, b;
    bool equal;
  };
  // The tolerances differ by kind. A pitch off by 1e-13 still matches and one off by 1e-9 does
  // not, whereas a hatch line start off by 1e-7 is accepted. Hatch lines are compared in order, so
  // the same two lines swapped make unequal patterns.
  const Case cases[] = {
      {"pitch within 1e-12", Dotting(1.0, 3), Dotting(1.0 + 1e-13, 3), true},
      {"pitch apart", Dotting(1.0, 3), Dotting(1.0 + 1e-9, 3), false},
      {"name and linked index ignored", named, Dotting(1.0, 3, 0, u"b"), true},
      {"colour index", Dotting(1.0, 3), Dotting(1.0, 6), false},
      {"flag", Dotting(1.0, 3, 0), Dotting(1.0, 3, 1), false},
      {"kinds differ", Dotting(1.0, 3), Solid(3), false},
      {"solid word", Solid(3), Solid(3), true},
      {"solid words differ", Solid(3), Solid(0x80000003u), false},
      {"hatch lines near", Hatching({Line(0, 0, 0, 5, 0.5)}), Hatching({Line(1e-7, 0, 0, 5, 0.5)}), true},
      {"hatch line style", Hatching({Line(0, 0, 0, 5, 0.5, 1)}), Hatching({Line(0, 0, 0, 5, 0.5, 2)}), false},
      {"hatch line order",
       Hatching({Line(0, 0, 0, 5, 0.5), Line(0, 0, 0, 5, 1.0)}),
       Hatching({Line(0, 0, 0, 5, 1.0), Line(0, 0, 0, 5, 0.5)}), false},
      {"hatch line count", Hatching({Line(0, 0, 0, 5, 0.5)}),
       Hatching({Line(0, 0, 0, 5, 0.5), Line(0, 0, 0, 5, 1.0)}), false},
      {"built-in kind, sizes ignored", Builtin(7, 25.4), Builtin(7, 3.0), true},
      {"built-in kinds differ", Builtin(7), Builtin(8), false},
      {"own pictures alike", Own(square, 1, 1), Own(Picture({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 2, 2), true},
      {"own pictures differ", Own(square), Own(Picture({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}})), false},
      {"own pictures of other lengths", Own(square), Own(Picture({{0, 0, 0}, {1, 0, 0}})), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The left operand's class decides the result, so both directions are tried. For a dotting
    // against a solid pattern this runs two different comparisons, and each has to notice the
    // foreign kind.
    EXPECT_EQ(c.a->IsEqual(*c.b), c.equal);
    EXPECT_EQ(c.b->IsEqual(*c.a), c.equal);
  }
  // A kind-9 pattern whose picture went missing equals nothing.
  QmCstPtr<QmPattern> lost = Own(square);
  // This drops the pattern's own reference to the picture; square still holds one, so the second
  // pattern built from it below is complete.
  static_cast<QmVPicturePattern&>(*lost).m_pPicture = nullptr;
  EXPECT_FALSE(lost->IsEqual(*Own(square)));
  // Comparing the object with itself is false too, so IsEqual must not take a shortcut when both
  // addresses are the same.
  EXPECT_FALSE(lost->IsEqual(*lost));
}

TEST_F(FillPatternsTest, CreationChecksItsArguments) {
  QmDottingPattern* dotting = nullptr;
  // NaN stands beside 0 and -1 because comparisons with it are false: a check written as "pitch at
  // or below 0 is refused" would let it through.
  for (double pitch : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(pitch);
    EXPECT_EQ(QmDottingPattern::Create(pitch, dotting), 20);
    EXPECT_EQ(dotting, nullptr);
  }
  ASSERT_EQ(QmDottingPattern::Create(2.5, dotting), 0);
  // The holder takes over the object, so it is released even when a later ASSERT leaves the test
  // early. The raw pointer stays usable as long as the holder lives.
  QmCstPtr<QmDottingPattern> keep(dotting);
  EXPECT_EQ(dotting->m_dPitch, 2.5);
  EXPECT_EQ(dotting->m_uiColorIndex, 0xFFFFFFFFu);
  EXPECT_EQ(dotting->GetLinkedPatternIndex(), -1);

  struct Kind {
    int32_t kind;
    int32_t status;
    uint32_t floats;  // three per point
    uint32_t entities;
  };
  // Kind 9 is refused with 20 because it stands for a caller's own picture, which comes through
  // CreateFromTessellation. Kinds 0, 3 and 6 give -1 instead, so the two refusals can be told
  // apart. Kind 7 holds 54 points, thus 162 floats, in 17 polylines; kind 8 holds 46 points, thus
  // 138 floats, in 8.
  for (const Kind& k : {Kind{9, 20, 0, 0}, Kind{-1, 20, 0, 0}, Kind{3, -1, 0, 0}, Kind{0, -1, 0, 0},
                        Kind{6, -1, 0, 0}, Kind{7, 0, 54 * 3, 17}, Kind{8, 0, 46 * 3, 8}}) {
    SCOPED_TRACE(k.kind);
    QmVPicturePattern* p = nullptr;
    EXPECT_EQ(QmVPicturePattern::CreateBuiltin(k.kind, p), k.status);
    if (k.status != 0) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    QmCstPtr<QmVPicturePattern> hold(p);
    EXPECT_EQ(p->m_iKind, k.kind);
    EXPECT_EQ(p->m_dWidth, 25.4);
    EXPECT_EQ(p->m_dHeight, 25.4);
    ASSERT_TRUE(p->m_pPicture);
    EXPECT_EQ(p->m_pPicture->GetFloatCount(), k.floats);
    // The walker reads the codes in sequence and is also given the float count. Counting the
    // polylines it reports checks that the code stream is well formed, which the float count alone
    // would not show.
    QmMarkupTessWalker walker(p->m_pPicture->GetCodes(), p->m_pPicture->GetCodeCount(),
                              p->m_pPicture->GetFloatCount());
    QmMarkupTessEntity e;
    uint32_t polylines = 0;
    while (walker.Next(e)) polylines += e.m_iKind == QmMarkupTessEntity::kPolyline ? 1 : 0;
    EXPECT_EQ(polylines, k.entities);
    QmgBox box;
    EXPECT_EQ(p->m_pPicture->ComputeBoundingBox(box), 0);
    // The tile spans 25.4 in width and height. The slack of 1e-4 allows for rounding in the stored
    // coordinates.
    EXPECT_LE(box.m_max.m_dX, 25.4 + 1e-4);
    EXPECT_GE(box.m_min.m_dY, -1e-4);
  }

  QmVPicturePattern* own = nullptr;
  // A missing tessellation gives 200 and a size that is not positive gives -1. None of the three
  // refusals touches the output pointer, which is checked once after them.
  EXPECT_EQ(QmVPicturePattern::CreateFromTessellation(QmCstPtr<QmMarkupTessData>(), 1, 1, own), 200);
  const QmCstPtr<QmMarkupTessData> picture = Picture({{0, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(QmVPicturePattern::CreateFromTessellation(picture, 0, 1, own), -1);
  EXPECT_EQ(QmVPicturePattern::CreateFromTessellation(picture, 1, -2, own), -1);
  EXPECT_EQ(own, nullptr);
  ASSERT_EQ(QmVPicturePattern::CreateFromTessellation(picture, 2, 3, own), 0);
  QmCstPtr<QmVPicturePattern> hold(own);
  EXPECT_EQ(own->m_iKind, 9);
  EXPECT_EQ(own->m_pPicture.Get(), picture.Get());  // shared, not copied
  EXPECT_EQ(own->Validate(), 0);

  QmHatchingPattern* hatching = nullptr;
  ASSERT_EQ(QmHatchingPattern::Create(hatching), 0);
  QmCstPtr<QmHatchingPattern> holdHatching(hatching);
  EXPECT_EQ(hatching->AddLine(nullptr), 200);
  EXPECT_EQ(hatching->AddLine(Line(0, 0, 0, 5, 0.25)), 0);
  // An equal line is not taken: the count stays and the caller keeps it.
  QmHatchingPatternLine* twin = Line(0, 0, 0, 5 + 1e-8, 0.25);
  // The offset differs by 1e-8, which counts as equal. The status is 0 just as for an accepted
  // line, so a caller learns from the line count whether it still owns the object and has to
  // delete it.
  EXPECT_EQ(hatching->AddLine(twin), 0);
  EXPECT_EQ(hatching->GetLineCount(), 1u);
  delete twin;
}

TEST_F(FillPatternsTest, CopiesOwnTheirLinesAndShareTheirPictures) {
  // The second line stands upright with an x offset of 3, so its derived x step is 3. That value
  // is read from the clone later and shows that derived data is there as well.
  QmCstPtr<QmPattern> hatching = Hatching({Line(0, 0, 0, 5, 0.0), Line(1, 1, 3, 0, std::numbers::pi / 2)});
  hatching->SetNameW(u"h");
  hatching->SetLinkedPatternIndex(2);
  QmCstPtr<QmPattern> clone(hatching->Clone());
  hatching = nullptr;  // the clone's lines outlive the original's
  ASSERT_TRUE(clone);
  EXPECT_EQ(Text(clone->GetName()), Text(u"h"));
  EXPECT_EQ(clone->GetLinkedPatternIndex(), 2);
  const auto& lines = static_cast<const QmHatchingPattern&>(*clone);
  ASSERT_EQ(lines.GetLineCount(), 2u);
  EXPECT_EQ(lines.GetLine(1)->m_fStepX, 3.0f);

  QmPattern* content = nullptr;
  QmPRCBaseWithFileStructure record;
  const uint32_t file[4] = {0, 0, 0, 9};
  // ExtractIdentity splits a pattern in two: a new object with the content alone, and a record
  // with the name and the file structure's four words. The linked index goes to neither the
  // comparison nor the new object, where it reads -1 again.
  ASSERT_EQ(clone->ExtractIdentity(file, &content, record), 0);
  QmCstPtr<QmPattern> holdContent(content);
  EXPECT_EQ(content->GetName(), nullptr);
  EXPECT_EQ(content->GetLinkedPatternIndex(), -1);
  EXPECT_TRUE(content->IsEqual(*clone));
  EXPECT_EQ(Text(record.GetName()), Text(u"h"));
  EXPECT_EQ(record.m_auiFileStructureId[3], 9u);

  const QmCstPtr<QmMarkupTessData> picture = Picture({{0, 0, 0}, {1, 1, 0}});
  QmCstPtr<QmPattern> own = Own(picture, 4, 5);
  QmCstPtr<QmPattern> ownClone(own->Clone());
  EXPECT_EQ(static_cast<QmVPicturePattern&>(*ownClone).m_pPicture.Get(), picture.Get());
  // The output pointer is reused. The first content object is not lost by this, because
  // holdContent still owns it.
  ASSERT_EQ(own->ExtractIdentity(file, &content, record), 0);
  QmCstPtr<QmPattern> ownContent(content);
  // Sizes are carried over into the content copy even though IsEqual ignores them.
  EXPECT_EQ(static_cast<QmVPicturePattern&>(*ownContent).m_dHeight, 5.0);
  EXPECT_EQ(static_cast<QmVPicturePattern&>(*ownContent).m_pPicture.Get(), picture.Get());
}

TEST_F(FillPatternsTest, ColourIndexesAreListedAndRemapped) {
  struct Case {
    const char* what;
    QmCstPtr<QmPattern> pattern;
    std::vector<unsigned int> listed;  // from an array holding {77}
    QmTArray<unsigned int> oldIndices, newIndices;
    int32_t status;
    std::vector<unsigned int> after;  // listed after the remap
  };
  // Listing normally replaces what the array held, so 77 disappears even for a hatching that lists
  // nothing; a solid material leaves the array alone. In the remap the first match wins: 3 stands
  // at positions 1 and 2 of the old array and becomes 9, not 12. The unset colour 0xFFFFFFFF is
  // listed and remapped like an ordinary index.
  const Case cases[] = {
      {"dotting", Dotting(1, 3), {3}, Indices({0, 3, 3}), Indices({6, 9, 12}), 0, {9}},
      {"dotting without colour", Dotting(1), {0xFFFFFFFFu}, Indices({0xFFFFFFFFu}), Indices({5}), 0, {5}},
      {"dotting, empty old array", Dotting(1, 3), {3}, Indices({}), Indices({}), 20, {3}},
      {"dotting, index not held", Dotting(1, 3), {3}, Indices({0, 6}), Indices({1, 2}), 20, {3}},
      {"dotting, new array too short", Dotting(1, 3), {3}, Indices({0, 3}), Indices({1}), 20, {3}},
      {"solid colour", Solid(6), {6}, Indices({6}), Indices({0}), 0, {0}},
      {"solid material", Solid(0x80000005u), {77}, Indices({0x80000005u}), Indices({0}), 20, {77}},
      {"hatching", Hatching({Line(0, 0, 0, 1, 0)}), {}, Indices({0}), Indices({3}), 0, {}},
      {"vector picture", Builtin(7), {}, Indices({0}), Indices({3}), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmTArray<unsigned int> listed = Indices({77});
    EXPECT_EQ(c.pattern->GetRgbColorIndexes(listed), 0);
    EXPECT_EQ(ToVector(listed), c.listed);
    // The remap changes the pattern in place, so the listing above has to come first and the one
    // below shows the result. After status 20 the colour is as before.
    EXPECT_EQ(c.pattern->RemapRgbColorIndexes(c.oldIndices, c.newIndices), c.status);
    listed = Indices({77});
    c.pattern->GetRgbColorIndexes(listed);
    EXPECT_EQ(ToVector(listed), c.after);
  }
  // The row is picked by position: index 6 is "solid material". Rows inserted above it shift this
  // index.
  auto& solid = static_cast<QmSolidPattern&>(*cases[6].pattern);
  EXPECT_EQ(solid.m_uiColorWord, 0x80000005u);  // a material pattern keeps its word
}

TEST_F(FillPatternsTest, DottingColourComesFromTheSessionTable) {
  // Mid grey is neither expected colour nor the default, so a GetColor that writes nothing is
  // noticed.
  QmRgbColor colour(0.5f, 0.5f, 0.5f);
  static_cast<QmDottingPattern&>(*Dotting(1)).GetColor(colour);
  EXPECT_EQ(colour, GetDefaultDrawingColor());
  const uint32_t red = session->m_oColors.AddColor(QmRgbColor(1, 0, 0));
  const uint32_t green = session->m_oColors.AddColor(QmRgbColor(0, 1, 0));
  // Colour indexes count floats: red is 0 and green is 3. So green + 1 points into the middle of a
  // colour and green + 3 just past the last one; both fall back to the default colour.
  for (uint32_t index : {red, green, green + 1, green + 3, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    QmCstPtr<QmPattern> p = Dotting(1, index);
    static_cast<QmDottingPattern&>(*p).GetColor(colour);
    const QmRgbColor expected = index == red     ? QmRgbColor(1, 0, 0)
                                : index == green ? QmRgbColor(0, 1, 0)
                                                 : GetDefaultDrawingColor();
    EXPECT_EQ(colour, expected);
  }
}

TEST_F(FillPatternsTest, HatchLineStepsPeriodAndRange) {
  const double pi = std::numbers::pi;
  struct Steps {
    double ox, oy, angle;
    float x, y;
  };
  // The steps are where the neighbouring line crosses the axes when the first one passes through
  // the origin. For offset (2, 1) at 45 degrees that line is y = x - 1, which meets the x axis at
  // 1 and the y axis at -1. A line parallel to an axis does not cross it, and that step is 0.
  for (const Steps& s : {Steps{0, 5, 0, 0, 5}, Steps{3, 0, pi / 2, 3, 0}, Steps{3, 0, -pi / 2, 3, 0},
                         Steps{0, 5, pi, 0, 5}, Steps{2, 1, pi / 4, 1, -1}}) {
    SCOPED_TRACE(s.angle);
    QmHatchingPatternLine* line = Line(0, 0, s.ox, s.oy, s.angle);
    line->ComputeSteps();
    EXPECT_NEAR(line->m_fStepX, s.x, 1e-5);
    EXPECT_NEAR(line->m_fStepY, s.y, 1e-5);
    delete line;
  }

  // The period is the absolute length of the style's dash pattern.
  QmTArray<float> dashes;
  // The negative dash counts with its absolute length: 2 + 1 + 3 gives a period of 6, while a
  // plain sum would give 4.
  for (float d : {2.0f, -1.0f, 3.0f}) dashes.Append(d);
  const uint16_t style =
      session->m_oLineStyles.AddLineStyle(QmCategory1LineStyle(0, false, dashes, 1.0f, 0, false));
  QmLinePattern real;
  real.m_afLengths.Append(4.0f);
  real.m_bIsRealLength = true;
  const uint16_t realStyle =
      session->m_oLineStyles.AddLineStyle(QmCategory1LineStyle(0, false, real, 1.0f, 0, false));
  struct Period {
    uint16_t style;
    float period;
    bool realLength;
  };
  for (const Period& p : {Period{style, 6.0f, false}, Period{realStyle, 4.0f, true},
                          Period{static_cast<uint16_t>(realStyle + 1), 0.0f, false}}) {
    SCOPED_TRACE(p.style);
    // The style is looked up in the session's table when the line is added, so the styles have to
    // be there first. The number after the last style names no entry and gives period 0.
    QmCstPtr<QmPattern> hatching = Hatching({Line(0, 0, 0, 5, 0, p.style)});
    const QmHatchingPatternLine* line = static_cast<QmHatchingPattern&>(*hatching).GetLine(0);
    EXPECT_EQ(line->m_fPeriod, p.period);  // derived when the line was added
    EXPECT_EQ(line->IsRealLength(), p.realLength);
  }

  struct Range {
    double sx, sy, ox, oy, angle;
    double box[4];
    int32_t first, last;
  };
  // The range is the box divided by the step, cut toward zero, with one more line on either side.
  // For y from -10 to 20 and step 5 this is -2 to 4, widened to -3 to 5. For 12 down to -12 it is
  // 2.4 and -2.4, cut to 2 and -2, widened to -3 to 3.
  for (const Range& r : {Range{0, 0, 0, 5, 0, {0, -10, 10, 20}, -3, 5},    // y step 5 only
                         Range{0, 0, 3, 0, pi / 2, {-9, 0, 9, 1}, -4, 4},  // x step 3 only
                         Range{0, 0, 0, 0, 0, {-9, -9, 9, 9}, -1, 1},      // no step
                         Range{1, 0, 0, 5, 0, {0, 12, 10, -12}, -3, 3}}) {  // y bounds reversed, truncated
    QmHatchingPatternLine* line = Line(r.sx, r.sy, r.ox, r.oy, r.angle);
    line->ComputeSteps();
    int32_t first = 0, last = 0;
    EXPECT_EQ(line->GetLineRange(r.box, first, last), r.last);
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(last, r.last);
    delete line;
  }
}

TEST_F(FillPatternsTest, TableFindsOrAddsAndKeepsIdentitiesPerFileStructure) {
  QmPatterns& table = session->m_oFillPatterns;
  // An empty candidate is answered with 0xFFFFFFFF and takes up no index, so the next pattern gets
  // 0.
  EXPECT_EQ(table.AddPattern(QmCstPtr<QmPattern>()), 0xFFFFFFFFu);
  EXPECT_EQ(table.AddPattern(Dotting(1.0, 3, 0, u"first")), 0u);
  EXPECT_EQ(table.AddPattern(Dotting(1.0 + 1e-13, 3, 0, u"second")), 0u);
  EXPECT_EQ(table.AddPattern(Solid(3)), 1u);
  EXPECT_EQ(table.AddPattern(Hatching({Line(0, 0, 0, 5, 0)})), 2u);
  EXPECT_EQ(table.AddPattern(Builtin(8)), 3u);
  EXPECT_EQ(table.AddPattern(Builtin(8, 1.0)), 3u);
  EXPECT_EQ(table.AddPattern(Dotting(2.0)), 4u);
  EXPECT_EQ(table.GetCount(), 5u);
  EXPECT_TRUE(table.IsValidIndex(4));
  EXPECT_FALSE(table.IsValidIndex(5));
  EXPECT_FALSE(table.IsValidIndex(-1));

  // Without a file structure the candidate itself is stored.
  QmCstPtr<QmPattern> stored;
  // The caller receives its own object and can change it without touching the entry that others
  // find by content.
  table.GetPattern(stored, 0);
  EXPECT_EQ(Text(stored->GetName()), Text(u"first"));
  EXPECT_NE(stored.Get(), table.m_apPatterns.GetAt(0));  // a clone

  // With one: a content-only entry, the identity recorded for the file.
  const uint32_t fileA[4] = {0, 0, 1, 0};
  const uint32_t fileB[4] = {0, 0, 0, 2};
  const uint32_t fileC[4] = {0, 0, 0, 3};
  const uint32_t index = table.AddPattern(Dotting(7.0, 3, 0, u"inA"), fileA);
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(table.m_apPatterns.GetAt(index)->GetName(), nullptr);
  EXPECT_EQ(table.AddPattern(Dotting(7.0, 3, 0, u"inB"), fileB), index);
  EXPECT_EQ(table.AddPattern(Dotting(7.0, 3, 0, u"againB"), fileB), index);  // the first record stays
  const QmFileStructureIdentities& ids = table.GetIdentities(index);
  ASSERT_EQ(ids.GetCount(), 2u);
  EXPECT_EQ(ids.Get(0).m_auiFileStructureId[3], 2u);  // sorted, first word first
  struct Get {
    const uint32_t* file;
    const char16_t* name;
  };
  // A file without a record and no file at all read the same unnamed content; the name depends on
  // the file, the content does not.
  for (const Get& g : {Get{fileA, u"inA"}, Get{fileB, u"inB"}, Get{fileC, nullptr}, Get{nullptr, nullptr}}) {
    table.GetPattern(stored, index, g.file);
    EXPECT_EQ(Text(stored->GetName()), Text(g.name));
    EXPECT_TRUE(stored->IsEqual(*table.m_apPatterns.GetAt(index)));
  }
  // An entry found by a name-only difference keeps its own identity for a
  // file that recorded none.
  table.GetPattern(stored, 0, fileC);
  EXPECT_EQ(Text(stored->GetName()), Text(u"first"));

  // The count itself is the first index out of range, and reading it throws instead of leaving the
  // output unset.
  EXPECT_THROW(table.GetPattern(stored, table.GetCount()), QmStrongAssertFailed);
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.AddPattern(Solid(3), fileA), 0u);
  EXPECT_EQ(table.GetIdentities(0).GetCount(), 1u);  // no list left over from before the clear
}

TEST_F(FillPatternsTest, SessionResetEmptiesTheTable) {
  const uint32_t file[4] = {0, 0, 0, 1};
  session->m_oFillPatterns.AddPattern(Solid(3), file);
  ASSERT_EQ(session->Reset(), 0u);
  EXPECT_EQ(session->m_oFillPatterns.GetCount(), 0u);
  // Index 0 is given out a second time. Its former pattern had a record for a file structure, so
  // an identity count of 0 shows that the reset dropped the lists together with the entries.
  EXPECT_EQ(session->m_oFillPatterns.AddPattern(Solid(6)), 0u);
  EXPECT_EQ(session->m_oFillPatterns.GetIdentities(0).GetCount(), 0u);
}

TEST_F(FillPatternsTest, SymbolsShareOnePatternPerSign) {
  const uint32_t before = session->m_oFillPatterns.GetCount();
  QmMarkupTessData t;
  // A symbol takes three codes and three floats. The codes end with the index of the sign's fill
  // pattern, and the floats are the position.
  EXPECT_EQ(t.AddSymbol(1, 2, 3, 1), 2u);
  ASSERT_EQ(t.GetCodeCount(), 3u);
  const uint32_t plus = t.GetCodes()[2];
  EXPECT_EQ(t.GetCodes()[0], 0x5200001u);
  EXPECT_EQ(t.GetCodes()[1], 3u);
  EXPECT_EQ(plus, MakeSymbolPlusPattern());
  ASSERT_EQ(t.GetFloatCount(), 3u);
  EXPECT_EQ(t.GetFloats()[0], 1.0f);
  EXPECT_EQ(t.GetFloats()[2], 3.0f);

  std::vector<uint32_t> octagon;
  // Kinds other than 1, 2 and 3 have no sign of their own in this test; 0, 4 and -1 all end up
  // with the octagon.
  for (int32_t kind : {0, 4, -1}) {
    QmMarkupTessData s;
    s.AddSymbol(0, 0, 0, kind);
    octagon.push_back(s.GetCodes()[2]);
  }
  EXPECT_EQ(octagon, (std::vector<uint32_t>(3, MakeSymbolOctagonPattern())));
  QmMarkupTessData a, b;
  a.AddSymbol(0, 0, 0, 2);
  // The two symbols differ in position alone. The position goes into the floats, so both name one
  // pattern.
  b.AddSymbol(5, 5, 5, 2);
  EXPECT_EQ(a.GetCodes()[2], b.GetCodes()[2]);
  const uint32_t cross = MakeSymbolCrossPattern();
  const std::vector<uint32_t> signs = {plus, a.GetCodes()[2], cross, octagon[0]};
  for (size_t i = 0; i < signs.size(); ++i)
    for (size_t j = i + 1; j < signs.size(); ++j) EXPECT_NE(signs[i], signs[j]);
  // The four new entries are the plus, the sign of kind 2, the cross and the octagon. Repeated
  // symbols and the direct Make calls found these again.
  EXPECT_EQ(session->m_oFillPatterns.GetCount(), before + 4);
  QmCstPtr<QmPattern> sign;
  session->m_oFillPatterns.GetPattern(sign, plus);
  EXPECT_EQ(static_cast<QmVPicturePattern&>(*sign).m_iKind, 9);
  EXPECT_EQ(static_cast<QmVPicturePattern&>(*sign).m_dWidth, 1.0);
}

}  // namespace
