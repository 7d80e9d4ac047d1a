// The globals rows of the kernel's own tables and of the physical
// materials: what the pre-pass listed in the write data is written, and
// read back into the session with the file positions mapped.
#include <gtest/gtest.h>

#include <string>

#include "../GraphicsStreamSupport.h"
#include "graphic/QmCamera.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmTextureDefinition.h"
#include "normes/QmNorme.h"
#include "normes/QmStandardGeneral.h"
#include "normes/QmStandardsMap.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/prc/QmGlobalsKernelTables.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/graphics/QmStandardStream.h"
#include "serialization/graphics/QmTextureStream.h"

namespace {

// Writer and reader helpers are both built with this one version, so they agree on the layout. It
// lies above 15083, so material properties rows carry their fields here.
constexpr uint32_t kVersion = 23306;

class GlobalsKernelTablesTest : public gfxtest::SessionTest {};

// Writing and reading share one session, so the rows read back land beside the objects they were
// written from. The checks must therefore tell a new entry from an old one.
TEST_F(GlobalsKernelTablesTest, RowsCarryWhatThePrePassListed) {
  // Two session standards; a standard set uses the second one only.
  for (const char16_t* name : {u"ANSI", u"ISO"}) {
    auto* s = new QmStandardGeneral();
    s->m_sName = QmString(name);
    session->m_oStandards.m_apStandards.emplace_back(s);
  }
  QmNorme set;
  // Positions count from 0, so 1 means the ISO standard. The file then holds a single row, whose
  // file position 0 differs from its session position 1, and a reader that skipped the mapping
  // would be noticed.
  set.m_aiStandards.Append(1);
  QmCstPtr<QmCamera> camera(new QmCamera());
  camera->m_dZoomFactor = 3.0;
  QmTextureDefinition definition;
  auto* op = new QmMappingOperator();
  op->m_uiOperator = 2;
  definition.SetMappingObject(op);
  QmCstPtr<QmMaterialProperties> properties(
      new QmMaterialProperties(4.5, QmString(u"copper"), QmCstPtr<QmMaterialPhysic>(new QmMaterialHoneyComb())));

  QmSerializationHelper writeData(kVersion);
  // The prepare calls must come first, because the write calls put out only what has been listed
  // in the write data by then. The material properties are registered in the graphics tables
  // directly, without a prepare call.
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    QmStandardStream::PrepareSerialization(set, w);
    QmSceneStream::PrepareSerializationPRC(*camera, w);
    QmTextureStream::PrepareSerializationPRC(definition, w);
    writeData.GetGraphicsTables().RegisterMaterialProperties(properties.Get());
    QmGlobalsKernelTables::WriteStandards(w);
    QmGlobalsKernelTables::WriteCameras(w);
    QmGlobalsKernelTables::WriteMappingOperators(w);
    QmGlobalsKernelTables::WriteMaterialProperties(w);
  });
  // Taken before the read, because reading adds to the same session and the checks below compare
  // with the earlier size.
  const uint32_t standardsBefore = session->m_oStandards.GetCount();
  const uint32_t propertiesBefore = session->m_oMaterialProperties.GetCount();
  QmDeserializationHelper readData(kVersion);
  ASSERT_EQ(gfxtest::Read(written, readData,
                          [](QmDeserialization& r) {
                            // The readers run in the order of the writers, each starting where the
                            // last one stopped. The && chain ends at the first table that fails,
                            // giving 0.
                            return QmGlobalsKernelTables::ReadStandards(r) && QmGlobalsKernelTables::ReadCameras(r) &&
                                           QmGlobalsKernelTables::ReadMappingOperators(r) &&
                                           QmGlobalsKernelTables::ReadMaterialProperties(r)
                                       ? 1
                                       : 0;
                          }),
            1);
  const QmFileIndexMaps& maps = readData.GetIndexMaps();
  ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kStandards), 1u);
  // The new row is expected right behind the standards already there, even though an ISO standard
  // is among them: with two before the read, file position 0 maps to 2.
  EXPECT_EQ(maps.GetMapped(QmFileIndexMaps::kStandards, 0), static_cast<int32_t>(standardsBefore));
  const auto* standard =
      dynamic_cast<const QmStandardGeneral*>(session->m_oStandards.m_apStandards[standardsBefore].Get());
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(std::u16string(standard->m_sName.GetText()), u"ISO");
  ASSERT_EQ(maps.m_apCameras.size(), 1u);
  EXPECT_EQ(maps.m_apCameras[0]->m_dZoomFactor, 3.0);
  // Mapping operators are kept in the maps as bare values and cameras as objects, so neither is
  // looked up in the session as standards and material properties are.
  EXPECT_EQ(maps.m_aMappingOperators, (std::vector<int32_t>{2}));
  ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kMaterialProperties), 1u);
  const int32_t p = maps.GetMapped(QmFileIndexMaps::kMaterialProperties, 0);
  // A negative position would turn into a huge one in the unsigned cast below.
  ASSERT_GE(p, static_cast<int32_t>(0));
  const QmMaterialProperties* read = session->m_oMaterialProperties.GetAt(static_cast<uint32_t>(p));
  EXPECT_DOUBLE_EQ(read->m_dDensity, 4.5);
  EXPECT_EQ(std::u16string(read->m_sText.GetText()), u"copper");
  EXPECT_NE(read->m_pMaterialPhysic.Get(), nullptr);
  // Equality is allowed: the row may map to an entry the session already had or to a new one.
  EXPECT_GE(session->m_oMaterialProperties.GetCount(), propertiesBefore);
}

TEST_F(GlobalsKernelTablesTest, RowsWithoutReadDataOrPastTheStreamFail) {
  QmSerializationHelper writeData(kVersion);
  // The stream holds a row count of 4294967295 and no rows behind it.
  const auto huge = gfxtest::Write(writeData, [](QmSerialization& w) { w.WriteUnsignedInteger(0xFFFFFFFF); }, false);
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    // Each reader gets its own data and stream, so an error or position left by one cannot decide
    // the result of the next.
    QmDeserializationHelper readData(kVersion);
    gfxtest::Reader held(huge, readData);
    int (*read[])(QmDeserialization&) = {&QmGlobalsKernelTables::ReadStandards, &QmGlobalsKernelTables::ReadCameras,
                                         &QmGlobalsKernelTables::ReadMappingOperators,
                                         &QmGlobalsKernelTables::ReadMaterialProperties};
    EXPECT_EQ(read[row](held.reader), 0);
    EXPECT_NE(held.reader.GetError(), 0u);
  }
  // Before 15083 material properties hold no field: a count of them is
  // refused at once instead of being read without end.
  QmSerializationHelper oldData(15000);
  // Rows without fields take no bytes, so the end of the stream could not stop a loop over
  // 4294967295 of them. The count itself has to be refused, which is why the exact error is
  // checked here and not in the loop above.
  const auto old = gfxtest::Write(oldData, [](QmSerialization& w) { w.WriteUnsignedInteger(0xFFFFFFFF); }, false);
  QmDeserializationHelper oldRead(15000);
  gfxtest::Reader held(old, oldRead);
  EXPECT_EQ(QmGlobalsKernelTables::ReadMaterialProperties(held.reader), 0);
  EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
}

}  // namespace
