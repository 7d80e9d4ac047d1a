// Markup linked items in PRC form: the four flags, the link's value byte,
// its leader symbol and (from kernel version 14140) the reference's value
// come back; a cut record fails instead of reading on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmModelFile.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

using PrcMarkupLinkedItemTest = gfxtest::SessionTest;

// An item is written to memory for a given kernel version, read back for the same version and
// compared field by field. WriteItem and ReadItem set up matching streams and helpers around the
// entity factory, and the test runs them on both sides of version 14140, with and without a leader
// symbol. The file version stays at this constant throughout, so only the kernel version changes
// what comes back.
constexpr uint32_t kVersion = 8137;

std::vector<uint8_t> WriteItem(QmMarkupLinkedItem& item, uint32_t kernelVersion) {
  QmModelFile model;
  std::vector<uint8_t> bytes;
  QmSerializationHelper data(kVersion);
  data.GetOptions().m_uiKernelVersion = kernelVersion;
  data.MakeNestedWriteData();
  QmgMemoryOutputStream memory{bytes};
  QmgDataOutputStream layer{&memory, 1000000, true};
  QmSerialization writer;
  writer.SetStream(&layer);
  writer.BeginFile(&data, &model, nullptr);
  // Prepare runs on the same writer before Write, once BeginFile has tied that writer to its
  // helper and model.
  QmPRCEntityFactory::Prepare(&item, writer);
  EXPECT_EQ(QmPRCEntityFactory::Write(&item, writer), 1u);
  // The data passes through two stream layers, so it is flushed before the vector is returned.
  writer.Flush();
  return bytes;
}

// Answers 0 when the read fails, which the cut records rely on; otherwise the entity is in out.
int ReadItem(const std::vector<uint8_t>& bytes, uint32_t kernelVersion, QmCstPtr<QmPRCAllBase>& out) {
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDataInputStream layer(&memory, bytes.size(), true);
  QmDeserialization reader(&layer, 0, false);
  QmDeserializationHelper data(kVersion);
  data.GetOptions().m_uiKernelVersion = kernelVersion;
  // A file of the kernel's own: its user data is parsed.
  data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  // The nested read data has options of its own, so the kernel version is set there as well.
  data.MakeNestedReadData()->GetOptions().m_uiKernelVersion = kernelVersion;
  reader.SetFileReadData(&data);
  return QmPRCEntityFactory::ReadWithCode(reader, 0, out);
}

TEST_F(PrcMarkupLinkedItemTest, FlagsAndValuesComeBack) {
  const struct {
    uint32_t kernelVersion;
    // The item is always written with 42; version 14139 lies just below the limit, so there the
    // value comes back as 0.
    uint32_t referenceValue;
    bool symbol;
  } cases[] = {{14140, 42, false}, {14139, 0, false}, {14140, 42, true}, {14139, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kernelVersion) + (c.symbol ? " with symbol" : ""));
    QmCstPtr<QmMarkupLinkedItem> written(new QmMarkupLinkedItem);
    written->SetNameW(u"link");
    written->m_ucFlags = 0x0A;  // leader detached, show leader
    written->m_ucValue = 7;
    written->SetFlags(42);
    if (c.symbol) {
      written->m_pLeaderSymbol = new QmLeaderSymbol;
      written->m_pLeaderSymbol->m_iKind = 5;
      written->m_pLeaderSymbol->m_dSize = 1.25;
      written->m_pLeaderSymbol->m_dAngle = 15.0;
    }
    const std::vector<uint8_t> bytes = WriteItem(*written, c.kernelVersion);
    QmCstPtr<QmPRCAllBase> entity;
    ASSERT_NE(ReadItem(bytes, c.kernelVersion, entity), 0);
    ASSERT_NE(entity.Get(), nullptr);
    // Checked before the static_cast below, which would not notice an entity of another type.
    ASSERT_TRUE(entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupLinkedItem>()));
    const auto& read = static_cast<const QmMarkupLinkedItem&>(*entity);
    EXPECT_EQ(read.m_ucFlags, 0x0A);
    EXPECT_EQ(read.m_ucValue, 7);
    EXPECT_EQ(read.GetFlags(), c.referenceValue);
    EXPECT_EQ(read.GetTarget(), nullptr);
    EXPECT_EQ(read.GetOccurrence(), nullptr);
    // Stops the test if the symbol is missing, as the checks below dereference it.
    ASSERT_EQ(read.m_pLeaderSymbol.Get() != nullptr, c.symbol);
    if (c.symbol) {
      EXPECT_EQ(read.m_pLeaderSymbol->m_iKind, 5);
      // 1.25 and 15.0 are exact in binary, so comparing without a tolerance is right.
      EXPECT_EQ(read.m_pLeaderSymbol->m_dSize, 1.25);
      EXPECT_EQ(read.m_pLeaderSymbol->m_dAngle, 15.0);
    }

    // The record is cut at a quarter and at half of its length, and both times the read has to
    // answer 0.
    for (std::size_t cut : {bytes.size() / 4, bytes.size() / 2}) {
      SCOPED_TRACE(cut);
      QmCstPtr<QmPRCAllBase> partial;
      EXPECT_EQ(ReadItem(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
                         c.kernelVersion, partial),
                0);
    }
  }
}

}  // namespace
