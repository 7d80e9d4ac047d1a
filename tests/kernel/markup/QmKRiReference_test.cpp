// Datum references, targets and balloons: their texts, the size of the
// datum frame, and where the symbol sits on its leader and anchor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "markup/QmKRiReference.h"
#include "markup/QmKTolerance.h"

namespace {

std::string Narrow(const QmString& s) {
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i) out += static_cast<char>(s.GetAt(i));
  return out;
}

TEST(QmKRiReference, FirstTextAndTargetSize) {
  QmKRiReference datum;
  datum.m_sText1 = QmStringWithFont(QmString(u"A"), QmString(u""));
  EXPECT_EQ(Narrow(datum.ComposeFirstText(true)), "-A-");
  EXPECT_EQ(Narrow(datum.ComposeFirstText(false)), "A");

  QmKRiReference target;
  target.m_uiTargetAreaShape = 1;
  EXPECT_EQ(target.ComposeFirstText(false).Compare(FormatSymbolPlaceholder(0x2300).GetText()), 0);
  target.m_sText1 = QmStringWithFont(QmString(u"6"), QmString(u""));
  EXPECT_EQ(Narrow(target.ComposeFirstText(true)), "-6-");  // text mode drops the placeholder

  EXPECT_EQ(Narrow(QmKRiReference::FormatTargetSize(12.5, 0.1, 1.0, 0.0)), "12.5 ");
  EXPECT_EQ(Narrow(QmKRiReference::FormatTargetSize(12.5, 1.0, 1.0, 25.4)), "0 ");
  EXPECT_EQ(Narrow(QmKRiReference::FormatTargetSize(2.0, 0.01, 2.0, 1.0)), "4.00 ");
}

TEST(QmKRiReference, DatumFrameSize) {
  struct Case {
    const char* name;
    float h, width;
    bool baseline, hasText;
    double scale;
    float lineHeight;
    float margin, W, H;
  } cases[] = {
      {"wide letter", 2.5f, 3.0f, false, true, 0.0, 0.0f, 0.25f, 3.5f, 3.0f},
      {"narrow letter: square", 2.5f, 2.0f, false, true, 0.0, 0.0f, 0.25f, 3.0f, 3.0f},
      {"baseline mode", 2.5f, 3.0f, true, true, 0.0, 0.0f, 2.5f, 5.0f, 5.0f},
      {"height from the standards' scale", 2.0f, 1.0f, false, true, 1.5, 3.0f, 0.2f, 4.5f, 4.5f},
      {"no text: no baseline rule", 2.0f, 0.0f, true, false, 0.0, 0.0f, 0.2f, 2.4f, 2.4f},
  };
  for (const Case& c : cases) {
    const QmDatumFrameSize f =
        QmKRiReference::ComputeFrameSize(c.h, c.width, c.baseline, c.hasText, c.scale, c.lineHeight);
    EXPECT_FLOAT_EQ(f.m_fMargin, c.margin) << c.name;
    EXPECT_FLOAT_EQ(f.m_fWidth, c.W) << c.name;
    EXPECT_FLOAT_EQ(f.m_fHeight, c.H) << c.name;
  }
}

TEST(QmKRiReference, SymbolOnTheLeaderEnd) {
  // A datum frame at the end of a leader running to +x: the centre is R
  // beyond the leader end.
  QmKRiReference datum;
  datum.AddLeaderPoint(QmgVector2d{0.0, 0.0});
  datum.AddLeaderPoint(QmgVector2d{10.0, 0.0});
  datum.m_fText1Width = 3.0f;
  datum.PlaceOnLeader(2.0f);
  const double R = std::sqrt(1.5 * 1.5 + 4.0 * 0.25);
  EXPECT_DOUBLE_EQ(datum.m_adSymbolSize[0], 10.0);
  EXPECT_DOUBLE_EQ(datum.m_sCenter.m_dX, 10.0 + R);

  // A target (split) is pulled back so that its centre is the leader end.
  QmKRiReference target;
  target.m_bSplitSymbol = 1;
  target.m_dSymbolRadius = 4.0;
  target.AddLeaderPoint(QmgVector2d{0.0, 0.0});
  target.AddLeaderPoint(QmgVector2d{0.0, 10.0});
  target.PlaceOnLeader(2.0f);
  EXPECT_EQ(target.m_sCenter, (QmgVector2d{0.0, 10.0}));
  EXPECT_EQ(target.m_aLeaderPoints[1], (QmgVector2d{0.0, 6.0}));
  EXPECT_DOUBLE_EQ(target.m_adSymbolSize[1], 6.0);
  EXPECT_EQ(target.m_sLayoutCenter, target.m_sCenter);

  // One leader point: the centre is the attach point, which moves right by
  // R; a datum (kind 1, unsplit) keeps both.
  QmKRiReference balloon;
  balloon.m_ucKind = 3;
  balloon.m_dSymbolRadius = 1e-13;  // counts as absent
  balloon.m_fText1Width = 4.0f;
  balloon.m_adSymbolSize[0] = 1.0;
  balloon.AddLeaderPoint(QmgVector2d{5.0, 5.0});
  balloon.PlaceOnLeader(2.0f);
  EXPECT_EQ(balloon.m_sCenter, (QmgVector2d{1.0, 0.0}));
  EXPECT_DOUBLE_EQ(balloon.m_adSymbolSize[0], 1.0 + std::sqrt(4.0 + 1.0));
  QmKRiReference lone;
  lone.m_adSymbolSize[0] = 3.0;
  lone.PlaceOnLeader(2.0f);
  EXPECT_DOUBLE_EQ(lone.m_adSymbolSize[0], 3.0);

  // Coincident leader points fall back to the +x direction, no NaN.
  QmKRiReference same;
  same.AddLeaderPoint(QmgVector2d{2.0, 2.0});
  same.AddLeaderPoint(QmgVector2d{2.0, 2.0});
  same.m_dSymbolRadius = 1.0;
  same.PlaceOnLeader(2.0f);
  EXPECT_DOUBLE_EQ(same.m_sCenter.m_dX, 3.0);
  EXPECT_DOUBLE_EQ(same.m_sCenter.m_dY, 2.0);
}

TEST(QmKRiReference, AnchorCodesPlaceTheSymbol) {
  struct Case {
    int32_t code;
    bool frame;
    double x, y;
  } cases[] = {
      {0, true, 0.0, -2.0},  {11, true, -2.0, -1.0}, {22, true, -4.0, 0.0}, {20, true, 0.0, 0.0},
      {7, true, 0.0, 0.0},   {-1, false, 0.0, 0.0},  {0, false, 2.0, -1.0}, {11, false, 0.0, 0.0},
      {21, false, 0.0, 1.0}, {12, false, -2.0, 0.0},
  };
  for (const Case& c : cases) {
    QmgVector2d p{0.0, 0.0};
    QmKRiReference::PlaceByAnchorCode(c.code, c.frame, 4.0, 2.0, p);
    EXPECT_EQ(p, (QmgVector2d{c.x, c.y})) << c.code << (c.frame ? " frame" : " circle");
  }
  EXPECT_EQ(QmKRiReference::LeaderAttachOffset(1, 4.0, 2.0), (QmgVector2d{2.0, 2.0}));
  EXPECT_EQ(QmKRiReference::LeaderAttachOffset(-1, 4.0, 2.0), (QmgVector2d{0.0, 0.0}));
  EXPECT_EQ(QmKRiReference::LeaderAttachOffset(99, 4.0, 2.0), (QmgVector2d{2.0, 1.0}));
}

}  // namespace
