// The native record of a model file's modeller information: the single
// modeller type of the oldest streams, the counted list of later ones, the
// text, and refusal of short or malformed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "model/QmModellerInformation.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/native/QmNativeModellerInformation.h"
#include "support/QmStringText.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeModellerInformationTest = SessionTest;

std::vector<int32_t> Types(const QmModellerInformation& information) {
  std::vector<int32_t> out;
  for (uint32_t i = 0; i < information.m_aModellerTypes.GetCount(); ++i)
    out.push_back(static_cast<int32_t>(information.m_aModellerTypes[i]));
  return out;
}

using qm::test::Text;

TEST_F(NativeModellerInformationTest, RoundTripKeepsTypesAndTextByVersion) {
  struct Case {
    uint32_t version;
    std::vector<int32_t> types;
    const char16_t* text;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {5000, {}, u"", {}},
      {5000, {2}, u"modeller", {2}},
      {5000, {2, 24, 7}, u"three systems", {2, 24, 7}},
      {3148, {24, 2}, u"first list version", {24, 2}},
      // Older streams carry the first type only; none is read back as 0.
      {3147, {24, 2}, u"single", {24}},
      {3000, {}, u"none", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmModellerInformation source;
    for (int32_t t : c.types) source.AddModellerType(static_cast<EModellerType>(t));
    source.SetName(QmString(c.text));
    QmSerializationHelper writeData(c.version);
    const Written written =
        Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModellerInformation::Write(source, w), 1u); });

    QmModellerInformation target(static_cast<EModellerType>(9), u"held before");
    QmDeserializationHelper readData(c.version);
    ASSERT_EQ(Read(written, readData,
                   [&](QmDeserialization& r) { return QmNativeModellerInformation::Read(target, r); }),
              1);
    EXPECT_EQ(Types(target), c.expected);
    EXPECT_EQ(Text(target.GetName()), std::u16string(c.text));

    EXPECT_EQ(AcceptedPrefixes(written, c.version,
                               [](QmDeserialization& r) {
                                 QmModellerInformation scratch;
                                 return QmNativeModellerInformation::Read(scratch, r);
                               }),
              0);
  }
}

TEST_F(NativeModellerInformationTest, RefusesNegativeOrOverlongCount) {
  for (int32_t count : {-1, 0x7FFFFFFF}) {
    SCOPED_TRACE(count);
    QmSerializationHelper writeData(5000);
    const Written written = Write(writeData, [&](QmSerialization& w) {
      w.WriteInteger(count);
      w.WriteInteger(2);
    });
    QmDeserializationHelper readData(5000);
    Reader in(written, readData);
    QmModellerInformation target;
    EXPECT_EQ(QmNativeModellerInformation::Read(target, in.reader), 0);
    // A negative count is corrupt data; an overlong one ends with the
    // stream's own end-of-data error.
    if (count < 0) {
      EXPECT_EQ(in.reader.GetError(), kQmgStreamCorrupt);
    }
    else
      EXPECT_NE(in.reader.GetError(), 0u);
    EXPECT_LT(target.m_aModellerTypes.GetCount(), 16u);  // only what the stream held
  }
}

}  // namespace
