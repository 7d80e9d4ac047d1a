// The unit and tolerance keys the format records answer (given, known with
// a default, the defined-keys mask) and what makes two of them the same
// product.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "product/QmProductInformationFormats.h"
#include "product/QmProductInformationGeneric.h"

namespace {

constexpr uint32_t kKeys[] = {1, 2, 4, 8, 16, 32};
constexpr double kNone = -1.0;  // the key is not answered

struct KeyCase {
  const char* name;
  std::function<QmProductInformation*()> make;
  double given[6];    // GetDoubleValue
  double known[6];    // GetDoubleValueOrDefault
  uint32_t mask;
};

void CheckKeys(const KeyCase& c) {
  std::unique_ptr<QmProductInformation> r(c.make());
  EXPECT_EQ(r->GetDefinedKeys(), c.mask) << c.name;
  for (int i = 0; i < 6; ++i) {
    double v = -7.0;
    const bool given = r->GetDoubleValue(kKeys[i], v);
    EXPECT_EQ(given, c.given[i] != kNone) << c.name << " key " << kKeys[i];
    if (given) {
      EXPECT_DOUBLE_EQ(v, c.given[i]) << c.name << " key " << kKeys[i];
    }
    v = -7.0;
    const bool known = r->GetDoubleValueOrDefault(kKeys[i], v);
    EXPECT_EQ(known, c.known[i] != kNone) << c.name << " key " << kKeys[i];
    if (known) {
      EXPECT_DOUBLE_EQ(v, c.known[i]) << c.name << " key " << kKeys[i];
    }
    EXPECT_EQ(r->HasValue(kKeys[i]), (c.mask & kKeys[i]) != 0) << c.name << " key " << kKeys[i];
  }
  double v = 0.0;
  EXPECT_FALSE(r->GetDoubleValue(64, v)) << c.name;
  EXPECT_FALSE(r->GetDoubleValueOrDefault(3, v)) << c.name << ": only single keys";
}

TEST(ProductInformationFormatKeys, EachFormatAnswersItsKeys) {
  const KeyCase cases[] = {
      {"3dxml", [] { return new QmProductInformation3dxmlcorvel; },
       {kNone, kNone, 1.0, kNone, 0.001, 100000.0}, {0.1, 0.1, 1.0, 1.0, 0.001, 100000.0}, 52},
      {"Cgr", [] { return new QmProductInformationCgrcorvel; },
       {kNone, kNone, 1.0, kNone, 0.001, 100000.0}, {0.1, 0.1, 1.0, 1.0, 0.001, 100000.0}, 52},
      {"Se", [] {
         auto* r = new QmProductInformationSecorvel;
         r->m_dScale = 25.4;
         return r;
       },
       {kNone, kNone, 25.4, kNone, kNone, kNone}, {0.001, 0.001, 25.4, 1.0, 1e-5, 10000.0}, 4},
      {"Step", [] {
         auto* r = new QmProductInformationStepcorvel;
         r->m_dScale = 10.0;
         r->m_dTolerance = 0.02;
         return r;
       },
       {0.02, kNone, 10.0, kNone, 0.02, kNone}, {0.02, 1e-6, 10.0, 1.0, 0.02, 10000.0}, 21},
      {"Xvl", [] { return new QmProductInformationXvlcorvel; },
       {kNone, kNone, kNone, kNone, kNone, kNone}, {0.001, 1e-5, 1.0, 1.0, 1e-5, kNone}, 0},
      // JT: keys 16 and 32 follow from the unit and are always given; key 4
      // only when the stored mask says it was read, which is also what
      // HasValue and the mask report.
      {"JT unit not read", [] {
         auto* r = new QmProductInformationJTcorvel;
         r->m_dScale = 2.0;
         return r;
       },
       {kNone, kNone, kNone, kNone, 0.002, 200000.0}, {0.2, 0.1, 2.0, 1.0, 0.002, 200000.0}, 0},
      {"JT unit read", [] {
         auto* r = new QmProductInformationJTcorvel;
         r->m_dScale = 2.0;
         r->m_usFlags = 4;
         return r;
       },
       {kNone, kNone, 2.0, kNone, 0.002, 200000.0}, {0.2, 0.1, 2.0, 1.0, 0.002, 200000.0}, 4},
  };
  for (const KeyCase& c : cases) CheckKeys(c);
}

TEST(ProductInformationFormatKeys, SameProductOnlyForTheSameFormatByItsRule) {
  QmProductInformationGeneric generic;
  QmProductInformationStepcorvel stepA, stepB;
  stepA.m_uiValue = stepB.m_uiValue = 7;
  stepB.m_dScale = 25.4;  // the unit is no part of the identity
  EXPECT_TRUE(stepA.IsSameProduct(stepB, nullptr));
  stepB.m_uiValue = 8;
  EXPECT_FALSE(stepA.IsSameProduct(stepB, nullptr));
  EXPECT_FALSE(stepA.IsSameProduct(generic, nullptr));

  QmProductInformation3dxmlcorvel x1, x2;
  x1.m_uiValue = 3;
  EXPECT_FALSE(x1.IsSameProduct(x2, nullptr));
  x2.m_uiValue = 3;
  EXPECT_TRUE(x1.IsSameProduct(x2, nullptr));

  QmProductInformationXvlcorvel v1, v2;
  v1.m_oText = QmString(u"Part");
  v2.m_oText = QmString(u"part");
  EXPECT_FALSE(v1.IsSameProduct(v2, nullptr)) << "Xvl texts compare exactly";
  v2.m_oText = QmString(u"Part");
  EXPECT_TRUE(v1.IsSameProduct(v2, nullptr));

  // The records without an identity of their own match any record of
  // their format, and only those.
  QmProductInformationCgrcorvel cgr1, cgr2;
  QmProductInformationJTcorvel jt1, jt2;
  QmProductInformationSecorvel se1, se2;
  jt2.m_dScale = 3.0;
  se2.m_dScale = 1.0;
  EXPECT_TRUE(cgr1.IsSameProduct(cgr2, nullptr));
  EXPECT_TRUE(jt1.IsSameProduct(jt2, nullptr));
  EXPECT_TRUE(se1.IsSameProduct(se2, nullptr));
  EXPECT_FALSE(cgr1.IsSameProduct(jt1, nullptr));
  EXPECT_FALSE(jt1.IsSameProduct(se1, nullptr));
  EXPECT_FALSE(se1.IsSameProduct(generic, nullptr));
  EXPECT_TRUE(jt1.IsSameProductAs(nullptr, jt2));
}

}  // namespace
