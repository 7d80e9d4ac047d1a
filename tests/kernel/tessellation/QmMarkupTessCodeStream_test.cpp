// The code stream of a markup tessellation: what each writer puts into the
// codes and the coordinates, walking it back, block patching, colours and
// texts, and streams that cannot be walked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmRgbColors.h"
#include "qmfontmgr/QmFontKey.h"
#include "tessellation/QmMarkupSymbols.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "transformation/QmMatrix.h"

namespace {

using Codes = std::vector<uint32_t>;
using Floats = std::vector<float>;

Codes CodesOf(const QmMarkupTessData& t) { return Codes(t.GetCodes(), t.GetCodes() + t.GetCodeCount()); }
Floats FloatsOf(const QmMarkupTessData& t) { return Floats(t.GetFloats(), t.GetFloats() + t.GetFloatCount()); }

// The kinds met walking the stream, and the walker's status.
std::vector<int> Kinds(const QmMarkupTessData& t, int* status = nullptr) {
  // The walker is given the number of floats but not the floats themselves. It stops at an entity
  // that claims more than are left, so the loop also ends on a broken stream. The status tells the
  // two ends apart: 0 for a full walk, 20 for a broken one.
  QmMarkupTessWalker walker(t.GetCodes(), t.GetCodeCount(), t.GetFloatCount());
  QmMarkupTessEntity e;
  std::vector<int> kinds;
  while (walker.Next(e)) kinds.push_back(e.m_iKind);
  if (status) *status = walker.GetStatus();
  return kinds;
}

// A tessellation holding exactly these codes, floatCount floats (0, 1,
// 2, ...) and that many texts.
void Fill(QmMarkupTessData& t, const Codes& codes, uint32_t floatCount, uint32_t texts) {
  // Each AddText also writes an entity and a text of its own, so the codes and texts are replaced
  // after this loop and not before it.
  for (uint32_t i = 0; i < floatCount; ++i) {
    const float v = float(i);
    t.AddText(u"", &v, 1);  // the only writer of single floats
  }
  t.m_aCodes = QmTArray<unsigned>();
  for (uint32_t c : codes) t.m_aCodes.Append(c);
  t.m_aTexts.Release();
  for (uint32_t i = 0; i < texts; ++i) t.m_aTexts.Append(QmString(u"t"));
}

// Installs a colour table of its own in the session and restores the
// previous tables and the colour override on exit.
class MarkupStream : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the table starts empty and the first colour gets
  // index 0. The session points into the fixture until TearDown, which must put the old tables
  // back before m_oColours dies.
  void SetUp() override {
    m_oSaved = SessionGraphicsTables();
    SessionGraphicsTables().colours = &m_oColours;
    QmMarkupTessData::GetColorOverride(m_oSavedOverride);
    m_bSavedEnabled = QmMarkupTessData::IsColorOverrideEnabled();
  }
  void TearDown() override {
    SessionGraphicsTables() = m_oSaved;
    QmMarkupTessData::SetColorOverride(m_oSavedOverride);
    QmMarkupTessData::EnableColorOverride(m_bSavedEnabled);
  }
  QmRgbColors m_oColours;
  QmSessionGraphicsTables m_oSaved;
  QmRgbColor m_oSavedOverride;
  bool m_bSavedEnabled = false;
};

// The bare words of the four block kinds, with an integer count of zero. An end is this word and a
// float count of 0; a patched begin adds the number of code words that follow it up to and
// including its end.
constexpr uint32_t kFaceView = 0x4C00000, kFrameDraw = 0x4E00000, kFixedSize = 0x5000000, kMatrix = 0x8000000;

TEST_F(MarkupStream, EveryWriterWritesItsEntityAndTheWalkGivesItBack) {
  const double p0[3] = {1, 2, 3}, p1[3] = {4, 5, 6}, p2[3] = {7, 8, 9}, p3[3] = {10, 11, 12};
  // An entity is a code word, a float count and its integers. The low 20 bits of the code word
  // count the integers, the higher bits give the type: 0x4200001, 0, 7 is a picture with one
  // integer and no floats. Lengths are in floats, so two points give 6.
  struct Case {
    const char* name;
    std::function<void(QmMarkupTessData&)> write;
    Codes codes;
    Floats floats;
    std::vector<int> kinds;
  };
  const float tf[2] = {0.5f, 0.25f};
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The pattern's five integers are the arguments 4, 5, 1 and then the point count of each list, 1
  // and 0, so an empty list still takes a word. A text with a null float pointer gets float count
  // 0 although the call names 2.
  const std::vector<Case> cases = {
      {"polyline",
       [&](QmMarkupTessData& t) {
         t.BeginPolyline();
         t.AddPoint(p0);
         t.AddPoint(p1);
         t.EndEntity();
       },
       {0, 6},
       {1, 2, 3, 4, 5, 6},
       {QmMarkupTessEntity::kPolyline}},
      {"polygon", [&](QmMarkupTessData& t) { t.AddPolygon({{1, 2, 3}, {4, 5, 6}}); }, {0x6000000, 6},
       {1, 2, 3, 4, 5, 6}, {16}},
      {"points",
       [&](QmMarkupTessData& t) {
         t.BeginPoints();
         t.AppendPoint(p0);
         t.EndEntity();
       },
       {0x5E00000, 3},
       {1, 2, 3},
       {15}},
      {"triangles",
       [&](QmMarkupTessData& t) {
         t.BeginTriangles();
         t.AppendTriangle(p0, p1, p2);
         // Given 0, the entity ends with the number of floats really appended, here 9; the quads
         // below pass their 12 themselves.
         t.EndEntityWithCount(0);
       },
       {0x4400000, 9},
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {2}},
      {"quads",
       [&](QmMarkupTessData& t) {
         t.BeginQuads();
         t.AppendQuad(p0, p1, p2, p3);
         t.EndEntityWithCount(12);
       },
       {0x4600000, 12},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {3}},
      {"picture", [](QmMarkupTessData& t) { t.AddPicture(7); }, {0x4200001, 0, 7}, {}, {1}},
      {"pattern", [](QmMarkupTessData& t) { t.AddPattern(4, 5, 1, {{{1, 2, 3}}, {}}); },
       {0x4000005, 3, 4, 5, 1, 1, 0}, {1, 2, 3}, {0}},
      {"cylinder", [](QmMarkupTessData& t) { t.AddCylinder(1, 2, 3); }, {0x5400000, 3}, {1, 2, 3}, {10}},
      {"line stipple",
       [](QmMarkupTessData& t) {
         t.BeginLineStipple(9);
         t.EndLineStipple();
       },
       {0x5800001, 0, 9, 0x5800000, 0},
       {},
       {12, 12}},
      {"line width",
       [](QmMarkupTessData& t) {
         t.BeginLineWidth(0.5f);
         t.EndLineWidth();
       },
       {0x6200000, 1, 0x6200000, 0},
       {0.5f},
       {17, 17}},
      {"text with floats", [&](QmMarkupTessData& t) { t.AddText(u"a", tf, 2); }, {0x5C00001, 2, 0}, {0.5f, 0.25f},
       {14}},
      {"text without floats", [&](QmMarkupTessData& t) { t.AddText(u"a", nullptr, 2); }, {0x5C00001, 0, 0}, {},
       {14}},
      {"face view block",
       [&](QmMarkupTessData& t) {
         // The end goes back and patches the begin: 4 code words, the polyline's 2 and the end's
         // own 2, and 9 floats, the origin's 3 and the polyline's 6. The walk still gives the
         // polyline, so it steps into a block and does not jump over it by these counts.
         t.BeginFaceViewMode(1, 2, 3);
         t.BeginPolyline();
         t.AddPoint(p0);
         t.AddPoint(p1);
         t.EndEntity();
         t.EndFaceViewMode();
       },
       {kFaceView + 4, 9, 0, 6, kFaceView, 0},
       {1, 2, 3, 1, 2, 3, 4, 5, 6},
       {6, QmMarkupTessEntity::kPolyline, 6}},
      {"frame draw block",
       [](QmMarkupTessData& t) {
         t.BeginFrameDrawMode(1, 2, 3);
         t.EndFrameDrawMode();
       },
       {kFrameDraw + 2, 3, kFrameDraw, 0},
       {1, 2, 3},
       {7, 7}},
      {"fixed size block",
       [](QmMarkupTessData& t) {
         t.BeginFixedSizeMode(1, 2, 3);
         t.AddPicture(1);
         t.EndFixedSizeMode();
       },
       {kFixedSize + 5, 3, 0x4200001, 0, 1, kFixedSize, 0},
       {1, 2, 3},
       {8, 1, 8}},
      {"matrix block",
       [&](QmMarkupTessData& t) {
         t.BeginMatrix(identity);
         t.EndMatrix();
       },
       {kMatrix + 2, 16, kMatrix, 0},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       {QmMarkupTessEntity::kMatrix, QmMarkupTessEntity::kMatrix}},
      {"colour", [](QmMarkupTessData& t) { t.AddColor(255, 0, 0); }, {0x5600002, 0, 0x0000FF, 0}, {}, {11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmMarkupTessData t;
    c.write(t);
    EXPECT_EQ(CodesOf(t), c.codes);
    EXPECT_EQ(FloatsOf(t), c.floats);
    int status = -1;
    EXPECT_EQ(Kinds(t, &status), c.kinds);
    EXPECT_EQ(status, 0);
    // A sound stream survives the check unchanged.
    t.Validate();
    EXPECT_EQ(CodesOf(t), c.codes);
  }
}

TEST_F(MarkupStream, PointIndexesFontWordsAndTextIndexes) {
  QmMarkupTessData t;
  const double p[3] = {1, 2, 3};
  t.BeginPolyline();
  // AddPoint returns the place of the point's first float in the coordinates, so the second point
  // is at 3. AddText returns the index of the text, which is also the last word of its entity.
  EXPECT_EQ(t.AddPoint(p), 0u);
  EXPECT_EQ(t.AddPoint(p), 3u);
  t.EndEntity();
  EXPECT_EQ(t.AddText(u"first", nullptr, 0), 0u);
  EXPECT_EQ(t.AddText(u"second", nullptr, 0), 1u);
  EXPECT_EQ(CodesOf(t).back(), 1u);

  QmMarkupTessData f;
  f.AddFont(QmFontKey());  // the default key: index -1, size 0, no attributes
  EXPECT_EQ(CodesOf(f), (Codes{0x5A00002, 0, 0xFFFFFFFFu, 0}));
}

TEST_F(MarkupStream, ColoursAreFoundOrAddedAndARepeatedColourReplacesTheLastOne) {
  QmMarkupTessData t;
  EXPECT_EQ(t.AddColor(255, 0, 0), 0u);
  EXPECT_EQ(t.AddColor(0, 255, 0), 3u);  // red-channel index of the second colour
  // Nothing is drawn between the two colours, so the second overwrites the first and the stream
  // holds 4 words, not 8. After the polyline below, red needs a new entity, or the polyline would
  // lose its green.
  EXPECT_EQ(CodesOf(t), (Codes{0x5600002, 0, 0x00FF00, 3}));
  t.AddPolyline({{0, 0, 0}});
  EXPECT_EQ(t.AddColor(255, 0, 0), 0u);
  EXPECT_EQ(CodesOf(t), (Codes{0x5600002, 0, 0x00FF00, 3, 0, 3, 0x5600002, 0, 0x0000FF, 0}));
  EXPECT_EQ(m_oColours.GetCount(), 2u);

  // Colours by index: only red-channel indexes of the table are taken.
  QmMarkupTessData byIndex;
  // With two colours, 0 and 3 are valid. Of the bad ones, 1 is no multiple of three, 6 is one
  // colour past the end, and 2^32 would turn into the valid 0 if it were cut to 32 bits before the
  // check.
  for (int64_t bad : {int64_t{-3}, int64_t{1}, int64_t{6}, int64_t{0x100000000}}) byIndex.AddColorIndex(bad);
  EXPECT_EQ(byIndex.GetCodeCount(), 0u);
  byIndex.AddColorIndex(3);
  EXPECT_EQ(CodesOf(byIndex), (Codes{0x5600002, 0, 0x00FF00, 3}));

  // The override replaces every colour written while it is on.
  QmRgbColor blue;
  blue.m_fBlue = 1.0f;
  QmMarkupTessData::SetColorOverride(blue);
  QmMarkupTessData::EnableColorOverride(true);
  QmMarkupTessData o;
  // Blue becomes the third colour of the table, hence index 6. In the packed word red is the
  // lowest byte and blue the third, which gives 0xFF0000.
  EXPECT_EQ(o.AddColor(255, 0, 0), 6u);
  EXPECT_EQ(CodesOf(o), (Codes{0x5600002, 0, 0xFF0000, 6}));

  // Without a session colour table the index is "none".
  SessionGraphicsTables().colours = nullptr;
  QmMarkupTessData none;
  EXPECT_EQ(none.AddColor(1, 2, 3), 0xFFFFFFFFu);
}

TEST_F(MarkupStream, AnEndWithoutItsBeginChangesNoOtherEntity) {
  struct Case {
    const char* name;
    std::function<void(QmMarkupTessData&)> end;
  };
  const std::vector<Case> ends = {
      {"face view", [](QmMarkupTessData& t) { t.EndFaceViewMode(); }},
      {"frame draw", [](QmMarkupTessData& t) { t.EndFrameDrawMode(); }},
      {"fixed size", [](QmMarkupTessData& t) { t.EndFixedSizeMode(); }},
      {"matrix", [](QmMarkupTessData& t) { t.EndMatrix(); }},
  };
  for (const Case& c : ends) {
    SCOPED_TRACE(c.name);
    // On a stream that starts with another entity.
    QmMarkupTessData t;
    t.AddPolyline({{1, 2, 3}, {4, 5, 6}});
    c.end(t);
    // An end that took a missing begin for position 0 would write its counts over these two words
    // of the polyline.
    EXPECT_EQ(CodesOf(t)[0], 0u);
    EXPECT_EQ(CodesOf(t)[1], 6u);
    // After a Reset that dropped the begin it remembered.
    QmMarkupTessData r;
    r.BeginFaceViewMode(0, 0, 0);
    r.BeginFrameDrawMode(0, 0, 0);
    r.BeginFixedSizeMode(0, 0, 0);
    const double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    r.BeginMatrix(id);
    r.Reset();
    c.end(r);
    // The end's own two words and nothing else: the begin positions remembered before Reset no
    // longer exist in the codes and must not be written to.
    EXPECT_EQ(r.GetCodeCount(), 2u);
    // A second end leaves the block as the first end patched it.
    QmMarkupTessData twice;
    twice.BeginFaceViewMode(1, 2, 3);
    twice.EndFaceViewMode();
    twice.EndFaceViewMode();
    // The first end counts 2 words into the begin. Patching again would make that 4, since a
    // second end of two words has followed.
    EXPECT_EQ(CodesOf(twice), (Codes{kFaceView + 2, 3, kFaceView, 0, kFaceView, 0}));
  }
}

TEST_F(MarkupStream, MalformedStreamsAreEmptiedByTheCheckAndNeverReadPastTheirEnds) {
  struct Case {
    const char* name;
    Codes codes;
    uint32_t floats;
    uint32_t texts;
    bool kept;
  };
  // A stream is kept when its counts fit the codes and coordinates, even if its structure makes
  // little sense: unknown types and unmatched or crossed blocks can still be stepped over. A bad
  // stream may start well, as in 0, 3, 0, where a whole polyline comes before a lone code word.
  const std::vector<Case> cases = {
      {"empty", {}, 0, 0, true},
      {"code word without its count", {0, 3, 0}, 3, 0, false},
      {"floats past the coordinates", {0, 9}, 6, 0, false},
      {"float count near 2^32", {0, 0xFFFFFFFFu}, 3, 0, false},
      {"integer words past the codes", {0x4200003, 0, 1}, 0, 0, false},
      {"integer count at its maximum", {0x42FFFFF, 0}, 0, 0, false},
      {"matrix begin without its 16 floats", {kMatrix, 16, kMatrix, 0}, 15, 0, false},
      {"block begin without its origin", {kFaceView, 3, kFaceView, 0}, 2, 0, false},
      {"colour without its two integers", {0x5600001, 0, 7}, 0, 0, false},
      {"colour last, integers cut", {0, 0, 0x5600002, 0}, 0, 0, false},
      {"text index past the texts", {0x5C00001, 0, 2}, 0, 2, false},
      {"text without its index", {0x5C00000, 0}, 0, 1, false},
      {"reserved bit 28 (no kind)", {0x10000000, 0}, 0, 0, false},
      {"reserved bit 20", {0x00100000, 0}, 0, 0, false},
      {"reserved bit 31", {0x80000000, 0}, 0, 0, false},
      {"type without a meaning, counts right", {0x4A00001, 3, 5}, 3, 0, true},
      {"matrix end without its begin", {kMatrix, 0, 0, 0}, 0, 0, true},
      {"block begin never ended", {kFrameDraw, 3, 0, 0}, 3, 0, true},
      {"nested blocks out of order", {kFaceView, 3, kMatrix, 16, kFaceView, 0, kMatrix, 0}, 19, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmMarkupTessData t;
    Fill(t, c.codes, c.floats, c.texts);
    ASSERT_EQ(CodesOf(t), c.codes);
    ASSERT_EQ(t.GetFloatCount(), c.floats);
    // The other readers stop cleanly on the raw stream.
    QmgBox box;
    // The readers run before Validate, which would leave them nothing of a bad stream. A walk that
    // breaks off gives -1 here even when sound points came first, as in 0, 3, 0.
    const int boxStatus = t.ComputeBoundingBox(box);
    QmgVector3d origin;
    (void)t.GetFrameDrawOrigin(origin);
    QmMarkupTessData* baked = t.BakeMatrices(QmMatrix());
    ASSERT_NE(baked, nullptr);
    delete baked;
    QmMarkupTessData appended;
    // Append takes the code words over unchecked, so the raw stream lives on here after Validate
    // has emptied t, and the walk status below is read from this copy.
    appended.Append(t);
    EXPECT_EQ(appended.GetCodeCount(), c.codes.size());

    // True for kept and emptied streams alike, so the return value does not tell a caller that
    // data was dropped; the counts do.
    EXPECT_TRUE(t.Validate());
    if (c.kept) {
      EXPECT_EQ(CodesOf(t), c.codes);
      EXPECT_EQ(t.GetFloatCount(), c.floats);
    } else {
      EXPECT_EQ(t.GetCodeCount(), 0u);
      EXPECT_EQ(t.GetFloatCount(), 0u);
      // Text and colour integers are checked by Validate; everything else
      // already stops the walk.
      int status = 0;
      Kinds(appended, &status);
      const std::string name = c.name;
      // The expected status hangs on words in the case names, so renaming a case can change it.
      // The three cases matched here have counts that fit, and just the number or the value of
      // their integers is wrong.
      const bool walkable = name.find("text") != std::string::npos || name.find("two integers") != std::string::npos;
      EXPECT_EQ(status, walkable ? 0 : 20);
      EXPECT_EQ(boxStatus, -1);
    }
  }
}

TEST_F(MarkupStream, AppendRenumbersTheAppendedTextsAndCopiesAreDeep) {
  QmMarkupTessData a, b;
  for (const char16_t* s : {u"a0", u"a1", u"a2"}) a.AddText(s, nullptr, 0);
  b.AddText(u"b0", nullptr, 0);
  b.AddPolyline({{1, 1, 1}});
  b.AddText(u"b1", nullptr, 0);
  // a already holds three texts, so b's indexes 0 and 1 become 3 and 4. Unshifted, b's entities
  // would show a's first texts.
  EXPECT_EQ(a.Append(b), 0);
  EXPECT_EQ(a.GetTextCount(), 5u);
  std::vector<uint32_t> indexes;
  QmMarkupTessWalker walker(a.GetCodes(), a.GetCodeCount(), a.GetFloatCount());
  QmMarkupTessEntity e;
  while (walker.Next(e))
    if (e.IsType(QmMarkupTessCode::kText)) indexes.push_back(a.GetCodes()[e.IntegerPos()]);
  EXPECT_EQ(indexes, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(QmString(a.m_aTexts[4]).Compare(u"b1"), 0);
  EXPECT_EQ(FloatsOf(a), (Floats{1, 1, 1}));

  // Appending to itself doubles the stream.
  b.Append(b);
  // b has 8 words, two texts of 3 and a polyline of 2. Source and target are the same arrays here,
  // so the old sizes must bound the copy. The last word goes from index 1 to 1 + 2 = 3.
  EXPECT_EQ(b.GetTextCount(), 4u);
  EXPECT_EQ(b.GetCodeCount(), 16u);
  EXPECT_EQ(b.GetCodes()[15], 3u);

  b.m_sLabel = u"label";
  QmBaseTessData* copy = nullptr;
  // Given a null pointer, CloneInto makes the object, and the caller deletes it.
  ASSERT_EQ(b.CloneInto(copy), 0);
  auto* c = static_cast<QmMarkupTessData*>(copy);
  EXPECT_EQ(CodesOf(*c), CodesOf(b));
  EXPECT_EQ(FloatsOf(*c), FloatsOf(b));
  EXPECT_NE(c->GetFloats(), b.GetFloats());
  EXPECT_EQ(c->m_sLabel.Compare(u"label"), 0);
  c->Reset();
  EXPECT_EQ(c->GetCodeCount(), 0u);
  EXPECT_EQ(c->GetTextCount(), 0u);
  EXPECT_EQ(c->m_sLabel.Compare(u"label"), 0);
  EXPECT_EQ(b.GetTextCount(), 4u);
  delete c;
}

TEST_F(MarkupStream, BoundingBoxAndFrameDrawOrigin) {
  QmMarkupTessData empty;
  QmgBox given(0, 0, 0, 1, 1, 1);
  // Without points the box stays as given, and the status speaks of the box, not the stream: 0 for
  // one that already has an extent, -1 for one still empty.
  EXPECT_EQ(empty.ComputeBoundingBox(given), 0);
  EXPECT_EQ(given, QmgBox(0, 0, 0, 1, 1, 1));
  QmgBox none;
  EXPECT_EQ(empty.ComputeBoundingBox(none), -1);

  QmMarkupTessData t;
  t.BeginFrameDrawMode(7, 8, 9);  // block origins are not drawn
  t.AddPolyline({{-1, 0, 2}, {3, 4, 5}});
  // These three floats are not a point; read as one, they would stretch the box to 100.
  t.AddCylinder(100, 100, 100);
  t.EndFrameDrawMode();
  QmgBox box;
  EXPECT_EQ(t.ComputeBoundingBox(box), 0);
  EXPECT_EQ(box, QmgBox(-1, 0, 2, 3, 4, 5));
  QmgVector3d origin;
  ASSERT_TRUE(t.GetFrameDrawOrigin(origin));
  EXPECT_EQ(origin, QmgVector3d(7, 8, 9));
  EXPECT_FALSE(empty.GetFrameDrawOrigin(origin));
}

TEST_F(MarkupStream, BakingAppliesNestedMatricesAndDropsTheBlocks) {
  QmMarkupTessData t;
  const double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  const double scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  t.BeginMatrix(shift);
  t.AddColor(1, 2, 3);
  t.BeginMatrix(scale);  // the second begin of its kind: the first stays unpatched
  // The innermost matrix applies first: (1, 1, 1) is scaled to (2, 2, 2), shifted to (12, 2, 2)
  // and moved by the start matrix to (12, 102, 2). The next polyline has lost the scale alone and
  // gives (11, 101, 1).
  t.AddPolyline({{1, 1, 1}});
  t.EndMatrix();
  t.AddText(u"x", nullptr, 0);
  t.AddPolyline({{1, 1, 1}});
  t.EndMatrix();
  t.AddPicture(3);
  t.AddCylinder(1, 1, 1);
  t.EndMatrix();  // unbalanced: nothing to pop
  t.AddPolyline({{1, 1, 1}});

  QmMatrix start;
  start.SetTranslation(0, 100, 0);
  QmMarkupTessData* baked = t.BakeMatrices(start);
  ASSERT_NE(baked, nullptr);
  std::vector<int> kinds = Kinds(*baked);
  EXPECT_EQ(kinds, (std::vector<int>{11, QmMarkupTessEntity::kPolyline, 14, QmMarkupTessEntity::kPolyline, 2,
                                     QmMarkupTessEntity::kPolyline}));
  const Floats f = FloatsOf(*baked);
  // The cylinder's 3 floats have become 32 triangles of 9 floats each, so the total is 3 + 3 + 288
  // + 3 = 297. The colour and the text pass through, while the picture is dropped.
  ASSERT_EQ(f.size(), 3u + 3u + 32u * 9u + 3u);
  EXPECT_EQ(Floats(f.begin(), f.begin() + 3), (Floats{12, 102, 2}));  // shift after scale
  EXPECT_EQ(Floats(f.begin() + 3, f.begin() + 6), (Floats{11, 101, 1}));
  // The surplus end does not take away the start matrix, so y still gets its 100.
  EXPECT_EQ(Floats(f.end() - 3, f.end()), (Floats{1, 101, 1}));
  EXPECT_EQ(baked->GetTextCount(), 1u);
  delete baked;
}

TEST_F(MarkupStream, ArcsConesAndMarkers) {
  // A full circle with a 10 degree step: start, 37 arc points, end.
  QmMarkupTessData arc;
  const double c[2] = {0, 0}, s[2] = {1, 0};
  // Equal start and end points mean a full circle, not an empty arc. 360 / 10 is 36 steps and so
  // 37 points; with the start and end written as well there are 39 points, or 117 floats.
  arc.AddArc(c, s, s, nullptr, true, false, 10.0);
  EXPECT_EQ(CodesOf(arc), (Codes{0, 3 * 39}));
  QmMarkupTessData centred;
  centred.AddArc(c, s, s, nullptr, false, true, 10.0);
  EXPECT_EQ(CodesOf(centred), (Codes{0x6000000, 3 * 41}));
  // Such a step gives no usable number of points, so nothing is written, not even an empty entity.
  // NaN needs its own case because it fails every ordered comparison: a test for step <= 0 would
  // let it through.
  for (double step : {0.0, -10.0, std::nan("")}) {
    QmMarkupTessData none;
    none.AddArc(c, s, s, nullptr, true, false, step);
    const double c3[3] = {0, 0, 0}, s3[3] = {1, 0, 0}, n3[3] = {0, 0, 1};
    none.AddArc3D(c3, s3, s3, n3, true, step);
    EXPECT_EQ(none.GetCodeCount(), 0u);
  }

  // A quarter arc in 3D: 9 points then the end; as a fan, 9 triangles.
  const double c3[3] = {0, 0, 0}, s3[3] = {1, 0, 0}, e3[3] = {0, 1, 0}, n3[3] = {0, 0, 1};
  QmMarkupTessData arc3;
  arc3.AddArc3D(c3, s3, e3, n3, true, 10.0);
  EXPECT_EQ(CodesOf(arc3), (Codes{0, 3 * 10}));
  QmMarkupTessData fan;
  fan.AddArc3D(c3, s3, e3, n3, false, 10.0);
  EXPECT_EQ(CodesOf(fan), (Codes{0x4400000, 9 * 9}));

  const QmMatrix identity;
  QmMarkupTessData cone;
  // The return value counts what was drawn: triangles for a last argument of 0, lines for 1 and 2.
  // The triangles share one entity, while the 8 lines of the wire are 8 entities.
  EXPECT_EQ(cone.AddCone(identity, 1, 0.5f, 2, 4, 4, 0), 32u);
  EXPECT_EQ(CodesOf(cone), (Codes{0x4400000, 32 * 9}));
  QmMarkupTessData outline;
  EXPECT_EQ(outline.AddCone(identity, 0, 1, 2, 6, 3, 2), 6u);  // the generatrices alone
  QmMarkupTessData wire;
  EXPECT_EQ(wire.AddCone(identity, 1, 1, 2, 4, 0, 1), 4u + 4u);  // one ring and the generatrices
  EXPECT_EQ(Kinds(wire).size(), 8u);
  QmMarkupTessData other;
  EXPECT_EQ(other.AddCone(identity, 1, 1, 1, 4, 4, 3), 0u);
  EXPECT_EQ(other.GetCodeCount(), 0u);

  struct Marker {
    uint8_t kind;
    size_t entities;
  };
  // The second number is how many entities draw the marker, 0 meaning that nothing is written. The
  // values 32 and 33 lie on either side of the last kind that draws, and 255 is the largest a
  // uint8_t can hold.
  for (const Marker& m : {Marker{0, 0}, Marker{1, 2}, Marker{2, 2}, Marker{3, 0}, Marker{14, 1}, Marker{17, 1},
                          Marker{18, 1}, Marker{21, 3}, Marker{23, 1}, Marker{30, 2}, Marker{31, 2}, Marker{32, 2},
                          Marker{33, 0}, Marker{255, 0}}) {
    SCOPED_TRACE(int(m.kind));
    QmMarkupTessData t;
    t.AddMarker(m.kind, 2.0f, 0.0f, nullptr);
    EXPECT_EQ(Kinds(t).size(), m.entities);
  }
  QmMarkupTessData square;
  QmMatrix shift;
  shift.SetTranslation(5, 0, 0);
  square.AddMarker(23, 2.0f, 0.0f, &shift);
  const Floats corner = FloatsOf(square);
  // A marker of size 2 reaches 1 from its centre, here moved to (5, 0, 0), so the corner is (4,
  // -1, 0).
  EXPECT_EQ(Floats(corner.begin(), corner.begin() + 3), (Floats{4, -1, 0}));
}

}  // namespace

namespace {

TEST(MarkupSymbols, SignsAndTheSymbolEntity) {
  struct Sign {
    int32_t kind;
    std::vector<int> kinds;
    uint32_t floats;
  };
  const int line = QmMarkupTessEntity::kPolyline;
  // Two lines of two points have 2 * 2 * 3 = 12 floats, three have 18, and the polygon's 27 are 9
  // points. The kinds 0, 4 and -1 fall back to that polygon instead of giving null.
  for (const Sign& s : {Sign{1, {line, line}, 12}, Sign{2, {line, line, line}, 18}, Sign{3, {line, line}, 12},
                        Sign{0, {16}, 27}, Sign{4, {16}, 27}, Sign{-1, {16}, 27}}) {
    SCOPED_TRACE(s.kind);
    QmMarkupTessData* sign = MakeMarkupSymbolTessellation(s.kind);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(Kinds(*sign), s.kinds);
    EXPECT_EQ(sign->GetFloatCount(), s.floats);
    EXPECT_EQ(sign->m_ucBehaviour & 8, 0);
    QmgBox box;
    EXPECT_EQ(sign->ComputeBoundingBox(box), 0);
    EXPECT_EQ(box.m_max.m_dX, 0.5);
    EXPECT_EQ(box.m_min.m_dY, -0.5);
    delete sign;
  }

  QmMarkupTessData t;
  EXPECT_EQ(AddMarkupSymbolEntity(t, 1, 2, 3, 7), 2u);
  EXPECT_EQ(CodesOf(t), (Codes{0x5200001, 3, 7}));
  EXPECT_EQ(FloatsOf(t), (Floats{1, 2, 3}));
  EXPECT_EQ(Kinds(t), std::vector<int>{9});
  t.Validate();
  EXPECT_EQ(t.GetCodeCount(), 3u);
}

}  // namespace
