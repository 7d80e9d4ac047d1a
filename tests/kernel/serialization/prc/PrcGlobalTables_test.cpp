// The globals tables of a file structure written and read in their two
// parts (the standard part, then the user-data block with the sub-context
// current): the kernel's tables listed in the file structure's write data
// travel in the block and come back into the file structure's read data;
// the material properties of the standard part keep their mapping; the
// kernel version decides which rows exist; a truncated table fails.
#include <gtest/gtest.h>

#include <string>

#include "../GraphicsStreamSupport.h"
#include "graphic/QmCamera.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProperties.h"
#include "normes/QmStandardGeneral.h"
#include "normes/QmStandardsMap.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/prc/QmPRCGlobalTables.h"

namespace {

constexpr uint32_t kVersion = 15216;

class PrcGlobalTablesTest : public gfxtest::SessionTest {
 protected:
  // One session standard, one camera, one mapping operator and one
  // material properties listed in the file structure's write data D (the
  // pre-pass registers them there); D gets its sub-context.
  void Fill(QmSerializationHelper& data, uint32_t kernelVersion) {
    data.GetOptions().m_uiKernelVersion = kernelVersion;
    auto* standard = new QmStandardGeneral();
    standard->m_sName = QmString(u"ISO");
    m_iStandard = static_cast<int32_t>(session->m_oStandards.GetCount());
    session->m_oStandards.m_apStandards.emplace_back(standard);
    QmFileGraphicsTables& tables = data.GetGraphicsTables();
    tables.RegisterStandard(m_iStandard);
    QmCstPtr<QmCamera> camera(new QmCamera());
    camera->m_dZoomFactor = 3.0;
    tables.m_apCameras.push_back(camera);
    tables.m_aMappingOperators.push_back(2);
    m_pProperties =
        new QmMaterialProperties(4.5, QmString(u"copper"), QmCstPtr<QmMaterialPhysic>(new QmMaterialHoneyComb()));
    tables.RegisterMaterialProperties(m_pProperties.Get());
    data.MakeNestedWriteData();
    tables.BuildWrittenTables();
    data.GetNestedWriteData()->GetGraphicsTables().BuildWrittenTables();
  }

  // Both parts, as the globals section writes them.
  static gfxtest::Written WriteBoth(QmSerializationHelper& data) {
    return gfxtest::Write(data, [&](QmSerialization& w) {
      ASSERT_EQ(QmWriteGlobalTables(w, false), 1u);
      w.SetFileWriteData(data.GetNestedWriteData());
      ASSERT_EQ(QmWriteGlobalTables(w, false), 1u);
      w.SetFileWriteData(&data);
    });
  }

  static int ReadBoth(QmDeserialization& r) {
    if (QmReadGlobalTables(r, false) == 0) return 0;
    QmDeserializationNestedRead nested(r);
    return QmReadGlobalTables(r, false) != 0 ? 1 : 0;
  }

  int32_t m_iStandard = -1;
  QmCstPtr<QmMaterialProperties> m_pProperties;
};

TEST_F(PrcGlobalTablesTest, KernelTablesComeBackIntoTheFileStructuresReadData) {
  struct Case {
    uint32_t kernelVersion;
    bool cameras;
    bool operators;
  };
  const Case cases[] = {{18014, false, false}, {18015, true, false}, {22296, true, false}, {22297, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kernelVersion);
    QmSerializationHelper writeData(kVersion);
    Fill(writeData, c.kernelVersion);
    const gfxtest::Written written = WriteBoth(writeData);
    QmDeserializationHelper readData(kVersion);
    readData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    readData.MakeNestedReadData();
    ASSERT_EQ(gfxtest::Read(written, readData, &ReadBoth), 1);

    const QmFileIndexMaps& maps = readData.GetIndexMaps();
    ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kStandards), 1u);
    const int32_t standard = maps.GetMapped(QmFileIndexMaps::kStandards, 0);
    ASSERT_GE(standard, 0);
    const auto* read = dynamic_cast<const QmStandardGeneral*>(
        session->m_oStandards.m_apStandards[static_cast<size_t>(standard)].Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::u16string(read->m_sName.GetText()), u"ISO");
    ASSERT_EQ(maps.m_apCameras.size(), c.cameras ? 1u : 0u);
    if (c.cameras) { EXPECT_EQ(maps.m_apCameras[0]->m_dZoomFactor, 3.0); }
    EXPECT_EQ(maps.m_aMappingOperators, c.operators ? std::vector<int32_t>{2} : std::vector<int32_t>{});

    // The material properties of the standard part map to a session entry
    // of the same content.
    ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kMaterialProperties), 1u);
    const int32_t p = maps.GetMapped(QmFileIndexMaps::kMaterialProperties, 0);
    ASSERT_GE(p, 0);
    const QmMaterialProperties* properties = session->m_oMaterialProperties.GetAt(static_cast<uint32_t>(p));
    EXPECT_DOUBLE_EQ(properties->m_dDensity, 4.5);
    EXPECT_EQ(std::u16string(properties->m_sText.GetText()), u"copper");

    // Nothing was recorded in the sub-context's maps.
    const QmFileIndexMaps& nested = readData.GetNestedReadData()->GetIndexMaps();
    EXPECT_EQ(nested.GetCount(QmFileIndexMaps::kStandards), 0u);
    EXPECT_TRUE(nested.m_apCameras.empty());
    EXPECT_TRUE(nested.m_aMappingOperators.empty());
  }
}

// Every prefix of the two parts fails with an error on the stream.
TEST_F(PrcGlobalTablesTest, TruncatedTablesFail) {
  QmSerializationHelper writeData(kVersion);
  Fill(writeData, 23306);
  const gfxtest::Written written = WriteBoth(writeData);
  const std::size_t whole = static_cast<std::size_t>((written.bits + 7) / 8);
  for (std::size_t n = 0; n + 1 < whole; ++n) {
    QmDeserializationHelper readData(kVersion);
    readData.GetOptions().m_uiKernelVersion = 23306;
    readData.MakeNestedReadData();
    QmgMemoryInputStream stream(written.bytes.data(), n);
    QmDeserialization r(&stream, 0, false);
    r.SetFileReadData(&readData);
    EXPECT_EQ(ReadBoth(r), 0) << n << " bytes";
    EXPECT_NE(r.GetError(), 0u) << n << " bytes";
  }
}

}  // namespace
