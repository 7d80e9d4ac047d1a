// The chains of generic feature type data: blocks written once and shared
// by index afterwards, the bytes of older streams and the identifiers of
// newer ones, links to shared blocks, the named values of enumerations,
// and the host's stream user data.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "serialization/topology/QmFeatureTypeDataContext.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

// The host: block h is followed by g_oNext[h]; its bytes are "block h".
std::map<uint64_t, uint64_t> g_oNext;
int g_iLinks = 0;
int g_iInitialised = 0;
int g_iReleased = 0;
bool g_bFailWrite = false;
int g_iHostData = 7;

int32_t Serialize(QmFeatureTypeDataState& s, bool reading) {
  if (!reading) {
    if (g_bFailWrite) return 1;
    const std::string text = "block " + std::to_string(s.m_uiCurrent);
    s.m_aBytes.assign(text.begin(), text.end());
    const auto next = g_oNext.find(s.m_uiCurrent);
    s.m_uiNext = next != g_oNext.end() ? next->second : 0;
    return 0;
  }
  if (s.m_bLink || s.m_aBytes.empty()) {
    ++g_iLinks;
    return 0;
  }
  const std::string text(s.m_aBytes.begin(), s.m_aBytes.end());
  if (text.rfind("block ", 0) != 0) return 1;
  s.m_uiCurrent = std::stoull(text.substr(6));
  return 0;
}

QmFeatureNamedValues g_oValuesRead;
int32_t NamedValues(QmFeatureTypeDataState&, QmFeatureNamedValues& values, bool reading) {
  if (reading) {
    g_oValuesRead = values;
  } else {
    values = {{1, QmString(u"one")}, {-2, QmString(u"minus two")}};
  }
  return 0;
}
int32_t Initialise(void** data) {
  ++g_iInitialised;
  *data = &g_iHostData;
  return 0;
}
void Release(void* data) {
  if (data == &g_iHostData) ++g_iReleased;
}

const QmFeatureTypeCallbacks kHost = {&Serialize, &NamedValues, &Initialise, &Release};

class FeatureTypeDataTest : public ::testing::Test {
 protected:
  FeatureTypeDataTest() { Reset(); }
  ~FeatureTypeDataTest() override { Reset(); }
  static void Reset() {
    g_oNext.clear();
    g_iLinks = g_iInitialised = g_iReleased = 0;
    g_bFailWrite = false;
    g_oValuesRead.clear();
  }
};

}  // namespace

// Feature 1 uses the chain 1 -> 2, feature 2 the same chain, feature 3 the
// chain 3 -> 2 (which meets the shared block), feature 4 none.
TEST_F(FeatureTypeDataTest, SharedBlocksAreWrittenOnceAndReadBack) {
  for (uint32_t version : {17138u, 17139u}) {
    SCOPED_TRACE(version);
    Reset();
    g_oNext = {{1, 2}, {3, 2}};
    const uint64_t firsts[4] = {1, 1, 3, 0};
    bool newly[4] = {};
    uint64_t secondBits = 0;
    QmSerializationHelper writeData(version);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      QmFeatureTypeDataContext context;
      for (int f = 0; f < 4; ++f) {
        const uint64_t before = s.CurrentBits().BitCount();
        EXPECT_EQ(context.WriteChain(s, &kHost, firsts[f], nullptr, &newly[f]), 1u);
        if (f == 1) secondBits = s.CurrentBits().BitCount() - before;
      }
      EXPECT_EQ(g_iInitialised, 1) << "once per context";
    });
    EXPECT_EQ(g_iReleased, 1) << "the context released the host's data";
    EXPECT_TRUE(newly[0]);
    EXPECT_FALSE(newly[1]);
    // The second chain: a first block, already written, its index 1.
    QmSerializationHelper alone(version);
    const Written index = Write(alone, [](QmSerialization& s) { s.WriteInteger(1); }, false);
    EXPECT_EQ(secondBits, 2 + index.bits);

    Reset();
    QmDeserializationHelper readData(version);
    uint64_t read[4] = {};
    bool newlyRead[4] = {};
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) {
                QmFeatureTypeDataContext context;
                for (int f = 0; f < 4; ++f)
                  if (!context.ReadChain(r, &kHost, read[f], nullptr, &newlyRead[f])) return 0;
                return 1;
              }),
              1);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(read[f], firsts[f]) << f;
    EXPECT_TRUE(newlyRead[0]);
    EXPECT_FALSE(newlyRead[1]);
    EXPECT_TRUE(newlyRead[2]);
    EXPECT_EQ(g_iLinks, 2) << "the link of chain 3 to block 2, told twice";
    EXPECT_EQ(AcceptedPrefixes(w, version,
                               [](QmDeserialization& r) {
                                 QmFeatureTypeDataContext context;
                                 uint64_t first = 0;
                                 for (int f = 0; f < 4; ++f)
                                   if (!context.ReadChain(r, &kHost, first, nullptr)) return 0;
                                 return 1;
                               }),
              0);
  }
}

TEST_F(FeatureTypeDataTest, WithoutCallbacksNothingTravelsAndAFailingHostStopsTheWrite) {
  QmFeatureTypeCallbacks none;
  QmSerializationHelper writeData(17139);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmFeatureTypeDataContext context;
    EXPECT_EQ(context.WriteChain(s, nullptr, 1, nullptr), 1u);
    EXPECT_EQ(context.WriteChain(s, &none, 1, nullptr), 1u);
  }, false);
  EXPECT_EQ(w.bits, 0u);
  QmDeserializationHelper readData(17139);
  gfxtest::Reader r(w, readData);
  QmFeatureTypeDataContext context;
  uint64_t first = 5;
  EXPECT_EQ(context.ReadChain(r.reader, &none, first, nullptr), 1);
  EXPECT_EQ(first, 0u);

  g_bFailWrite = true;
  Write(writeData, [&](QmSerialization& s) {
    QmFeatureTypeDataContext failing;
    EXPECT_EQ(failing.WriteChain(s, &kHost, 1, nullptr), 0u);
    EXPECT_EQ(s.GetError(), 1u);
  }, false);
}

TEST_F(FeatureTypeDataTest, NamedValuesTravelWithTheFirstBlock) {
  QmSerializationHelper writeData(17139);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmFeatureTypeDataContext context;
    EXPECT_EQ(context.WriteNamedValues(s, &kHost, 1, nullptr), 1u);
  });
  QmDeserializationHelper readData(17139);
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) {
              QmFeatureTypeDataContext context;
              return context.ReadNamedValues(r, &kHost, 1, nullptr);
            }),
            1);
  ASSERT_EQ(g_oValuesRead.size(), 2u);
  EXPECT_EQ(g_oValuesRead[1].first, -2);
  EXPECT_EQ(g_oValuesRead[1].second.Compare(u"minus two"), 0);
}
