// The entries readers leave on a product information, through the native
// record of their product information: which fields each kernel version
// carries, the material kinds that travel, locations, and truncated data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterialCatiav5.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "support/QmStringText.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;
using qm::test::Text;

using ProductInformationEntriesTest = SessionTest;

// The stream version stays at the current one and only the kernel version varies, so a difference
// between two results comes from the kernel alone. The option must be set before Write runs the
// callback, since the fields of the record depend on it.
Written WriteAt(const QmProductInformation& info, uint32_t kernel) {
  QmSerializationHelper writeData(kQmKGeomCurrentPRCVersion);
  writeData.GetOptions().m_uiKernelVersion = kernel;
  return Write(writeData, [&](QmSerialization& w) {
    EXPECT_EQ(QmNativeProductInformation::Write(&info, QmProductLoadState(), w), 1u);
  });
}

// The kernel must be the one the record was written with, because it decides which fields are
// expected in the bytes. The result owns what the read made; a read that stores nothing leaves it
// null, which the tests assert against before they use it.
std::unique_ptr<QmProductInformation> ReadAt(const Written& written, uint32_t kernel) {
  QmDeserializationHelper readData(kQmKGeomCurrentPRCVersion);
  readData.GetOptions().m_uiKernelVersion = kernel;
  QmProductInformation* read = nullptr;
  QmProductLoadState state;
  EXPECT_EQ(Read(written, readData, [&](QmDeserialization& r) { return QmNativeProductInformation::Read(r, read, state); }),
            1);
  return std::unique_ptr<QmProductInformation>(read);
}

// Each call makes a new object, so two results for the same x are compared by value and not by
// pointer.
QmCstPtr<QmTransformation3d> Moved(double x) {
  QmgAxis2Placement placement;
  placement.m_origin.m_dX = x;
  return QmCstPtr<QmTransformation3d>(new QmCartesianTransformation3d(placement, false, 1.0));
}

// An entry whose every field differs from its default.
QmProductInformationEntry* FullEntry() {
  auto* entry = new QmProductInformationEntry;
  // The marker stands between two ordinary texts and is expected back as the plain text NewArg, so
  // the count and the order of the texts are tested along with it.
  entry->m_aTexts = {QmString(u"Sub"), QmProductInformationEntry::GetNewArgMarker(), QmString(u"17")};
  auto* material = new QmMaterialGeneric;
  material->m_fShininess = 0.25f;
  material->m_fDiffuseAlpha = 0.5f;
  entry->m_pMaterial = material;
  entry->m_pLocation = Moved(4.0);
  entry->m_bMark = true;
  entry->m_usLayer = 3;
  // Two bits are set so that the kernels can be told apart: one that carries the whole word gives
  // 0x4001 back, one that carries only the shown bit gives 1.
  entry->m_usShowFlags = 0x4000 | 1;
  entry->m_uiKind = QmProductInformationEntry::kFeatureToFaces;
  return entry;
}

// Written by one kernel version and read back by it: the fields that
// version carries survive, the others read at their defaults (an older
// kernel's shown bit sets only bit 0 of the show flags).
TEST_F(ProductInformationEntriesTest, EachKernelVersionCarriesItsFields) {
  struct Case {
    uint32_t kernel;
    bool location;
    uint16_t layer;
    uint16_t showFlags;
    uint32_t kind;
  };
  // The rows stand on both sides of each change: the location is missing at 15050 and there at
  // 15062, the layer and the full show flags start at 15063, the kind at 15160. Layer 65535 and
  // kind 0 are the defaults that a read leaves where the field is not carried.
  const Case cases[] = {
      {15050, false, 65535, 1, 0},
      {15062, true, 65535, 1, 0},
      {15063, true, 3, 0x4001, 0},
      {15159, true, 3, 0x4001, 0},
      {15160, true, 3, 0x4001, QmProductInformationEntry::kFeatureToFaces},
      {kQmKGeomCurrentKernelVersion, true, 3, 0x4001, QmProductInformationEntry::kFeatureToFaces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kernel);
    QmProductInformationSlwcorvel source;
    source.m_oTexts[1] = QmString(u"Part-1");
    source.AddEntry(FullEntry());
    // The full entry has bit 0 set and this one has no bit set, so a kernel that carries the shown
    // bit alone must still tell the two apart.
    auto* hidden = new QmProductInformationEntry;
    hidden->m_usShowFlags = 0;
    source.AddEntry(hidden);
    const Written written = WriteAt(source, c.kernel);
    std::unique_ptr<QmProductInformation> read = ReadAt(written, c.kernel);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetFormatIndex(), 22);
    ASSERT_EQ(read->m_aEntries.size(), 2u);
    const QmProductInformationEntry& got = *read->m_aEntries[0];
    ASSERT_EQ(got.m_aTexts.size(), 3u);
    EXPECT_EQ(Text(got.m_aTexts[0]), u"Sub");
    EXPECT_EQ(Text(got.m_aTexts[1]), u"NewArg");
    EXPECT_EQ(Text(got.m_aTexts[2]), u"17");
    const auto* material = dynamic_cast<const QmMaterialGeneric*>(got.m_pMaterial.Get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_fShininess, 0.25f);
    EXPECT_EQ(material->m_fDiffuseAlpha, 0.5f);
    EXPECT_TRUE(got.m_bMark);
    // Presence is settled first, so the pointer is followed only where a location is expected and
    // was found.
    ASSERT_EQ(got.m_pLocation != nullptr, c.location);
    if (c.location) {
      EXPECT_TRUE(got.m_pLocation->IsEqualWithin(*Moved(4.0), 1e-12));
    }
    EXPECT_EQ(got.m_usLayer, c.layer);
    EXPECT_EQ(got.m_usShowFlags, c.showFlags);
    EXPECT_EQ(got.m_uiKind, c.kind);
    EXPECT_EQ(read->m_aEntries[1]->m_usShowFlags, 0u) << "the hidden state travels at every version";
    // The Slw record's own part still follows the entries.
    EXPECT_EQ(Text(dynamic_cast<const QmProductInformationSlwcorvel&>(*read).m_oTexts[1]), u"Part-1");
    // Fields that this kernel drops now hold their defaults in the read object, yet the second
    // writing must give the same bytes.
    EXPECT_EQ(WriteAt(*read, c.kernel).bytes, written.bytes);
    // Counts the shorter prefixes that a read accepts, which must be none. The helper is given the
    // stream version only, so the callback sets the kernel before each read; otherwise the fields
    // would be looked for by the rules of another kernel. A refused read must also leave an error
    // on the stream.
    EXPECT_EQ(AcceptedPrefixes(written, kQmKGeomCurrentPRCVersion,
                               [&](QmDeserialization& r) {
                                 QmProductInformation* scratch = nullptr;
                                 QmProductLoadState s;
                                 r.GetFileReadData()->GetOptions().m_uiKernelVersion = c.kernel;
                                 const int ok = QmNativeProductInformation::Read(r, scratch, s);
                                 EXPECT_TRUE(ok != 0 || r.GetError() != 0u);
                                 delete scratch;
                                 return ok;
                               }),
              0);
  }
}

// Only a generic material has a native record: another kind reads back as
// no material, and the rest of the entry is kept.
TEST_F(ProductInformationEntriesTest, OnlyGenericMaterialsTravel) {
  QmProductInformationSlwcorvel source;
  auto* entry = new QmProductInformationEntry;
  entry->m_aTexts = {QmString(u"Body")};
  entry->m_pMaterial = new QmMaterialCatiav5;
  entry->m_usLayer = 9;
  source.AddEntry(entry);
  std::unique_ptr<QmProductInformation> read = ReadAt(WriteAt(source, kQmKGeomCurrentKernelVersion),
                                                      kQmKGeomCurrentKernelVersion);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->m_aEntries.size(), 1u);
  EXPECT_EQ(read->m_aEntries[0]->m_pMaterial, nullptr);
  // The layer and the text show that dropping the material does not shift or lose the other
  // fields.
  EXPECT_EQ(read->m_aEntries[0]->m_usLayer, 9u);
  EXPECT_EQ(Text(read->m_aEntries[0]->m_aTexts.at(0)), u"Body");
}

// The Slw configurations' identifiers travel from their kernel version on;
// a block of the kernel before reads as it was written, identifiers unset.
TEST_F(ProductInformationEntriesTest, SlwConfigurationIdentifiersTravelFromTheirKernelVersion) {
  QmProductInformationSlwcorvel source;
  source.m_aConfigurations.resize(2);
  source.m_aConfigurations[0].m_oName = QmString(u"Default");
  source.m_aConfigurations[0].SetIdentifier(7);
  source.m_aConfigurations[1].m_oName = QmString(u"Light");
  // The last kernel without identifiers and the first with them. The second configuration is never
  // given one, so its flag must stay false even where the first configuration brings back its 7.
  for (const uint32_t kernel : {kQmSlwConfigurationIdentifierKernelVersion - 1, kQmSlwConfigurationIdentifierKernelVersion}) {
    SCOPED_TRACE(kernel);
    const bool carried = kernel >= kQmSlwConfigurationIdentifierKernelVersion;
    std::unique_ptr<QmProductInformation> read = ReadAt(WriteAt(source, kernel), kernel);
    ASSERT_NE(read, nullptr);
    const auto& slw = dynamic_cast<const QmProductInformationSlwcorvel&>(*read);
    ASSERT_EQ(slw.m_aConfigurations.size(), 2u);
    EXPECT_EQ(Text(slw.m_aConfigurations[0].m_oName), u"Default");
    EXPECT_EQ(slw.m_aConfigurations[0].m_bIdentifierSet, carried);
    EXPECT_EQ(slw.m_aConfigurations[0].m_uiIdentifier, carried ? 7u : 0u);
    EXPECT_FALSE(slw.m_aConfigurations[1].m_bIdentifierSet);
  }
}

}  // namespace
