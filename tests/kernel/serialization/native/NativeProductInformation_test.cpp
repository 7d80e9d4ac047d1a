// The native record of a product information: the old record below 4113,
// the base record with its version and kernel-version gates, the generic
// part, the context words it hands back to its owner, the classes of the
// formats with their own parts, and refusal of short input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductInformationFormats.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "support/QmStringText.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeProductInformationTest = SessionTest;

using qm::test::Text;

void Fill(QmProductInformation& info) {
  info.m_aStrings = {QmString(u"first"), QmString(u"second")};
  info.m_oFilePath = QmString(u"parts/bench.asm");
  info.m_uFileTime = 1234567;
  info.m_uFileSize = 4096;
  info.m_sThirdName = QmString(u"third");
  info.m_sName = QmString(u"text b");
  info.m_aUniqueStrings = {QmString(u"unique")};
  info.m_dFactorA = 2.5;
  info.m_dFactorB = 0.5;
  info.m_uLegacyValue = 1;
}

struct Fields {
  bool files;        // strings, path, time, size (the old record: the strings)
  bool thirdName;
  bool flags;        // 5326 to 7042
  bool thirdWord;    // from 6055
  bool unique;       // from kernel 14293
  bool kernelLater;  // second name and factors from kernel 15082
};

TEST_F(NativeProductInformationTest, RoundTripByVersionAndKernelVersion) {
  struct Case {
    uint32_t version;
    uint32_t kernel;
    bool generic;
    Fields fields;
  };
  const Case cases[] = {
      // The old record: settings, texts, path, third name, defined keys.
      {4000, 4000, true, {true, false, false, false, false, false}},
      {4100, 4100, true, {true, true, false, false, false, false}},
      {4200, 4200, true, {true, true, false, false, false, false}},
      {5000, 5000, true, {true, true, false, false, false, false}},
      {5400, 5400, true, {true, true, true, false, false, false}},
      {6200, 6200, true, {true, true, true, true, false, false}},
      // Another class at a kernel without file fields.
      {5000, 8000, false, {false, true, false, false, false, false}},
      {8137, 14500, true, {false, true, false, true, true, false}},
      {8137, 15100, true, {false, true, false, true, true, true}},
      {8137, 23306, false, {false, true, false, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " kernel " + std::to_string(c.kernel));
    std::unique_ptr<QmProductInformation> source;
    if (c.generic) {
      auto* generic = new QmProductInformationGeneric(0.01, 1e-5, 25.4, 2.0, 0.02, 500.0, 7);
      generic->m_uiDefinedKeys = 4 | 64;
      source.reset(generic);
    } else {
      source.reset(new QmProductInformationCatcorvel);
    }
    Fill(*source);
    QmProductLoadState state;
    state.m_uiFlags = 2;
    state.m_iLoadLevel = 4;
    state.m_iSecondLevel = 1;
    QmSerializationHelper writeData(c.version);
    writeData.GetOptions().m_uiKernelVersion = c.kernel;
    const Written written = Write(writeData, [&](QmSerialization& w) {
      EXPECT_EQ(QmNativeProductInformation::Write(source.get(), state, w), 1u);
    });

    QmDeserializationHelper readData(c.version);
    readData.GetOptions().m_uiKernelVersion = c.kernel;
    QmProductInformation* read = nullptr;
    QmProductLoadState got;
    ASSERT_EQ(Read(written, readData, [&](QmDeserialization& r) { return QmNativeProductInformation::Read(r, read, got); }),
              1);
    std::unique_ptr<QmProductInformation> held(read);
    ASSERT_NE(read, nullptr);
    if (c.generic) {
      ASSERT_TRUE(read->IsGeneric());
      const auto& generic = static_cast<const QmProductInformationGeneric&>(*read);
      EXPECT_DOUBLE_EQ(generic.m_oValues.m_adValues[2], 25.4);
      EXPECT_DOUBLE_EQ(generic.m_oValues.m_adValues[5], 500.0);
      EXPECT_EQ(generic.m_oValues.m_usValue, 7u);
      EXPECT_EQ(generic.m_uiDefinedKeys, 4u | 64u);
    } else {
      EXPECT_NE(dynamic_cast<const QmProductInformationCatcorvel*>(read), nullptr) << "the class of the format";
      EXPECT_EQ(read->GetFormatIndex(), 2);
    }
    const Fields& f = c.fields;
    // The old record carries the texts but not the file's path, time and
    // size.
    const bool old = c.version < QmNativeProductInformation::kOwnFormVersion;
    EXPECT_EQ(read->m_aStrings.size(), f.files ? 2u : 0u);
    EXPECT_EQ(Text(read->m_oFilePath), f.files && !old ? u"parts/bench.asm" : u"");
    EXPECT_EQ(read->m_uFileTime, f.files && !old ? 1234567u : 0u);
    EXPECT_EQ(read->m_uFileSize, f.files && !old ? 4096u : 0u);
    EXPECT_EQ(Text(read->m_sThirdName), f.thirdName ? u"third" : u"");
    EXPECT_EQ(read->m_uLegacyValue, f.flags ? 1u : 0u);
    if (!old) { EXPECT_EQ(got.m_iLoadLevel, 4); }
    EXPECT_EQ(got.m_iSecondLevel, f.thirdWord ? 1 : 3);
    // The owner's flag 2 travels in the generic part of native streams.
    EXPECT_EQ(got.m_uiFlags, c.generic && c.version >= 4253 && c.kernel < 6300 ? 2u : 0u);
    EXPECT_EQ(read->m_aUniqueStrings.size(), f.unique ? 1u : 0u);
    EXPECT_EQ(Text(read->m_sName), f.kernelLater ? u"text b" : u"");
    EXPECT_DOUBLE_EQ(read->m_dFactorA, f.kernelLater ? 2.5 : 1.0);

    EXPECT_EQ(AcceptedPrefixes(written, c.version,
                               [&](QmDeserialization& r) {
                                 QmProductInformation* scratch = nullptr;
                                 QmProductLoadState s;
                                 r.GetFileReadData()->GetOptions().m_uiKernelVersion = c.kernel;
                                 const int ok = QmNativeProductInformation::Read(r, scratch, s);
                                 delete scratch;
                                 return ok;
                               }),
              0);
  }
}

}  // namespace
