// A text as geometry: its curves against FreeType's own outlines of the
// same glyphs of a real font, the pen, the names of the character sets and
// the planar faces.
#include "markup/tess/QmTextGeometry.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "qmfontmgr/QmFontMgr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu";

// The face's name as the font manager forms it: the family, then the style
// unless it is the regular one.
std::u16string FullName(FT_Face face) {
  std::u16string name;
  for (const char* c = face->family_name; c && *c; ++c) name += static_cast<char16_t>(static_cast<unsigned char>(*c));
  const std::string style = face->style_name ? face->style_name : "";
  if (!style.empty() && style != "Regular" && style != "Book") {
    name += u' ';
    for (char c : style) name += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return name;
}

// FreeType's outline of one character in em units: the on-curve points of
// each contour, and the curve densely sampled.
struct FtContour {
  std::vector<std::array<double, 2>> onCurve;
  std::vector<std::array<double, 2>> dense;
};

struct FtSink {
  std::vector<FtContour>* contours;
  double scale;
  double x = 0, y = 0;
  void Point(double px, double py, bool on) {
    const std::array<double, 2> p = {px * scale, py * scale};
    if (on) contours->back().onCurve.push_back(p);
    contours->back().dense.push_back(p);
    x = px, y = py;
  }
};

int FtMove(const FT_Vector* to, void* user) {
  auto& s = *static_cast<FtSink*>(user);
  s.contours->emplace_back();
  s.Point(to->x, to->y, true);
  return 0;
}
int FtLine(const FT_Vector* to, void* user) {
  auto& s = *static_cast<FtSink*>(user);
  const double x0 = s.x, y0 = s.y;
  for (int i = 1; i < 64; ++i) s.Point(x0 + (to->x - x0) * i / 64.0, y0 + (to->y - y0) * i / 64.0, false);
  s.Point(to->x, to->y, true);
  return 0;
}
int FtConic(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto& s = *static_cast<FtSink*>(user);
  const double x0 = s.x, y0 = s.y;
  for (int i = 1; i < 256; ++i) {
    const double t = i / 256.0, u = 1 - t;
    s.Point(u * u * x0 + 2 * u * t * c->x + t * t * to->x, u * u * y0 + 2 * u * t * c->y + t * t * to->y, false);
  }
  s.Point(to->x, to->y, true);
  return 0;
}
int FtCubic(const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* user) {
  auto& s = *static_cast<FtSink*>(user);
  const double x0 = s.x, y0 = s.y;
  for (int i = 1; i < 256; ++i) {
    const double t = i / 256.0, u = 1 - t;
    s.Point(u * u * u * x0 + 3 * u * u * t * a->x + 3 * u * t * t * b->x + t * t * t * to->x,
            u * u * u * y0 + 3 * u * u * t * a->y + 3 * u * t * t * b->y + t * t * t * to->y, false);
  }
  s.Point(to->x, to->y, true);
  return 0;
}

std::vector<FtContour> FreeTypeOutline(FT_Face face, char32_t c) {
  std::vector<FtContour> contours;
  EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  FT_Outline_Funcs funcs{};
  funcs.move_to = FtMove;
  funcs.line_to = FtLine;
  funcs.conic_to = FtConic;
  funcs.cubic_to = FtCubic;
  FtSink sink{&contours, 1.0 / face->units_per_EM};
  EXPECT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink), 0);
  return contours;
}

double Advance(FT_Face face, char32_t c) {
  EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  return static_cast<double>(face->glyph->advance.x) / face->units_per_EM;
}

std::vector<QmgVector3d> CurvePoints(QmRepresentationItem* item) {
  auto* curve = dynamic_cast<QmCurve*>(item);
  EXPECT_NE(curve, nullptr);
  std::vector<QmgVector3d> out;
  if (curve == nullptr) return out;
  QmgArray<QmgVector3d> points;
  EXPECT_EQ(QmKGeomGetPolyLinePoints(QmCurve::GetCurveAndInterval(*curve).m_pCurve, nullptr, &points), 0u);
  for (uint32_t i = 0; i < points.Count(); ++i) out.push_back(points[i]);
  return out;
}

// The box in the plane z = 0 of a loop's edge curves (polylines).
struct LoopBox {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  bool Inside(const LoopBox& other) const { return x0 > other.x0 && y0 > other.y0 && x1 < other.x1 && y1 < other.y1; }
};

LoopBox BoxOfLoop(const QmLoop& loop) {
  LoopBox box;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmEdge* edge = dynamic_cast<const QmEdge*>(loop.GetCoEdge(i)->GetEdge());
    if (edge == nullptr) continue;
    QmgArray<QmgVector3d> points;
    EXPECT_EQ(QmKGeomGetPolyLinePoints(edge->GetCurve(), nullptr, &points), 0u);
    for (uint32_t k = 0; k < points.Count(); ++k) {
      box.x0 = std::min(box.x0, points[k].m_dX), box.x1 = std::max(box.x1, points[k].m_dX);
      box.y0 = std::min(box.y0, points[k].m_dY), box.y1 = std::max(box.y1, points[k].m_dY);
    }
  }
  return box;
}

class TextGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kFontDirectory)) GTEST_SKIP() << "no DejaVu fonts";
    FontLibDeleteFontMgr();
    QmFontMgr* manager = FontLibCreateFontMgr(nullptr);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(FontLibFindFontKey(u"DejaVu Sans", 12, 0, m_oKey, kFontCharSetUnset));
    // FreeType opens the file of the face the key names.
    const std::u16string name = manager->GetFaceName(m_oKey.GetFontIndex());
    ASSERT_EQ(FT_Init_FreeType(&m_pLibrary), 0);
    for (const auto& entry : std::filesystem::directory_iterator(kFontDirectory)) {
      if (entry.path().extension() != ".ttf") continue;
      FT_Face face = nullptr;
      if (FT_New_Face(m_pLibrary, entry.path().c_str(), 0, &face) != 0) continue;
      if (FullName(face) == name) {
        m_pFace = face;
        break;
      }
      FT_Done_Face(face);
    }
    ASSERT_NE(m_pFace, nullptr) << "no file for the key's face";
  }
  void TearDown() override {
    if (m_pFace) FT_Done_Face(m_pFace);
    if (m_pLibrary) FT_Done_FreeType(m_pLibrary);
    FontLibDeleteFontMgr();
  }
  QmFontKey m_oKey;
  FT_Library m_pLibrary = nullptr;
  FT_Face m_pFace = nullptr;
};

}  // namespace

// Each character becomes a set of one curve per contour; every on-curve
// point of FreeType's contour is a vertex of the curve, every vertex lies
// on FreeType's curve, and the pen ends at the sum of the advances.
TEST_F(TextGeometry, CurvesFollowFreeTypesOutlineOfEachCharacter) {
  const std::u16string text = u"g8 O";
  QmSet* result = nullptr;
  double pen = -1;
  EXPECT_EQ(CreateTextGeometry(m_oKey, text.c_str(), result, pen, nullptr, false), 0);
  ASSERT_NE(result, nullptr);
  QmCstPtr<QmSet> hold(result);
  // The space has no contour and no set.
  ASSERT_EQ(result->GetNumberOfItems(), 3u);
  double expectedPen = 0;
  uint32_t set = 0;
  for (size_t c = 0; c < text.size(); ++c) {
    const double x0 = expectedPen;
    expectedPen += Advance(m_pFace, text[c]);
    if (text[c] == u' ') continue;
    SCOPED_TRACE(testing::Message() << "character " << char(text[c]));
    auto* characterSet = dynamic_cast<QmSet*>(result->m_aItems[set++].Get());
    ASSERT_NE(characterSet, nullptr);
    EXPECT_EQ(std::u16string(characterSet->GetName()), text.substr(c));
    const auto ft = FreeTypeOutline(m_pFace, text[c]);
    ASSERT_EQ(characterSet->GetNumberOfItems(), ft.size());
    for (size_t k = 0; k < ft.size(); ++k) {
      const auto points = CurvePoints(characterSet->m_aItems[static_cast<uint32_t>(k)].Get());
      ASSERT_GE(points.size(), ft[k].onCurve.size());
      for (const auto& p : ft[k].onCurve) {
        double best = 1e9;
        for (const auto& q : points) best = std::min(best, std::hypot(q.m_dX - (x0 + p[0]), q.m_dY - p[1]));
        EXPECT_LT(best, 1e-9) << "on-curve point " << p[0] << ", " << p[1];
      }
      for (const auto& q : points) {
        EXPECT_EQ(q.m_dZ, 0.0);
        double best = 1e9;
        for (const auto& p : ft[k].dense) best = std::min(best, std::hypot(q.m_dX - (x0 + p[0]), q.m_dY - p[1]));
        EXPECT_LT(best, 2e-3) << "vertex " << q.m_dX << ", " << q.m_dY;
      }
    }
  }
  EXPECT_NEAR(pen, expectedPen, 1e-5);
}

// In face mode each character is one planar model, here on the plane that
// the frame's rows place at z = 5 and turned a quarter about z.
TEST_F(TextGeometry, FacesLieOnTheFramesPlane) {
  QmMatrix frame;
  for (int i = 0; i < 16; ++i) frame[i] = 0;
  frame[1] = 1;    // x row: along y
  frame[4] = -1;   // y row: along -x
  frame[10] = 1;
  frame[14] = 5;   // origin at z = 5
  frame[15] = 1;
  QmSet* result = nullptr;
  double pen = 0;
  EXPECT_EQ(CreateTextGeometry(m_oKey, u"LT", result, pen, &frame, true), 0);
  ASSERT_NE(result, nullptr);
  QmCstPtr<QmSet> hold(result);
  ASSERT_EQ(result->GetNumberOfItems(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    auto* model = dynamic_cast<QmBrepModel*>(result->m_aItems[i].Get());
    ASSERT_NE(model, nullptr);
    QmgBox box;
    ASSERT_EQ(model->ComputeBoundingBox(box, 0), 0u);
    EXPECT_NEAR(box.m_min.m_dZ, 5, 1e-6);
    EXPECT_NEAR(box.m_max.m_dZ, 5, 1e-6);
    EXPECT_LE(box.m_max.m_dX, 1e-6);  // text runs along +y, glyphs rise along -x from the baseline
    EXPECT_LT(box.m_min.m_dX, -0.5);
  }
  // An empty text makes nothing and resets the outputs.
  EXPECT_EQ(CreateTextGeometry(m_oKey, u"", result, pen, nullptr, false), 0);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(pen, 0.0);
}

// Characters of several contours: every piece is a face of its own whose
// holes lie inside its outer loop ("O": the counter inside the outline;
// "i": stem and dot side by side; "%": two rings with their counters and
// the slash).
TEST_F(TextGeometry, FacesKeepEveryHoleInsideItsOuterLoop) {
  struct Case {
    const char16_t* text;
    uint32_t faces;
    uint32_t holes;
  } cases[] = {{u"O", 1, 1}, {u"i", 2, 0}, {u"%", 3, 2}, {u"8", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "character " << char(c.text[0]));
    QmSet* result = nullptr;
    double pen = 0;
    EXPECT_EQ(CreateTextGeometry(m_oKey, c.text, result, pen, nullptr, true), 0);
    ASSERT_NE(result, nullptr);
    QmCstPtr<QmSet> hold(result);
    ASSERT_EQ(result->GetNumberOfItems(), c.faces);
    uint32_t holes = 0;
    for (uint32_t m = 0; m < c.faces; ++m) {
      auto* model = dynamic_cast<QmBrepModel*>(result->m_aItems[m].Get());
      ASSERT_NE(model, nullptr);
      ASSERT_EQ(model->GetBrepData()->CountFaces(), 1u);
      const QmFace* face = model->GetBrepData()->GetFace(0, nullptr, nullptr);
      ASSERT_NE(face, nullptr);
      const uint32_t outer = face->GetOuterLoopIndex();
      ASSERT_LT(outer, face->GetNumberOfLoops());
      const LoopBox outerBox = BoxOfLoop(*face->GetLoop(outer));
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        if (l == outer) continue;
        ++holes;
        EXPECT_TRUE(BoxOfLoop(*face->GetLoop(l)).Inside(outerBox)) << "face " << m << " loop " << l;
      }
    }
    EXPECT_EQ(holes, c.holes);
  }
}
