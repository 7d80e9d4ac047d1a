// The global tables of a native stream: what the registered entities use
// is written (colours clamped to 0..1), read back into the session with
// the references between the tables renumbered through the file's maps,
// equal placements shared, the skip flag leaving out the later tables,
// and short input refused.
#include <gtest/gtest.h>

#include <string>

#include "../GraphicsStreamSupport.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmRgbColors.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmCoordinateSystem.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/native/QmNativeGlobalTables.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeGlobalTablesTest = SessionTest;

std::string Rgb(const QmStepSession& session, int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) + 2 >= session.m_oColors.GetFloatCount()) return "none";
  const float* c = &session.m_oColors.m_afComponents[static_cast<uint32_t>(index)];
  return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

QmCstPtr<QmCoordinateSystem> Frame(double x) {
  QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, 0.0, 0.0);
  cs->SetTransformation(new QmCartesianTransformation3d(placement, false, 1.0));
  return cs;
}

// A colour style, a material style and two equal frames, written at
// versions around the material (5073) and line pattern (5286) gates:
// read back, the styles name the session's entries of the same content.
TEST_F(NativeGlobalTablesTest, TablesReadBackWithTheirReferencesRenumbered) {
  for (uint32_t version : {3000u, 4100u, 5100u, 5300u, 6200u}) {
    SCOPED_TRACE(version);
    QmCategory1LineStyle plain;
    // Channels outside 0..1 are clamped when written.
    plain.SetRgbColorIndex(session->m_oColors.AddColor(1.2f, -0.1f, 0.5f));
    plain.m_fWidth = 2.0f;
    const uint16_t plainIndex = session->m_oLineStyles.AddLineStyle(plain);
    const uint32_t diffuse = session->m_oColors.AddColor(0.25f, 0.75f, 1.0f);
    const uint32_t black = session->m_oColors.AddColor(0.0f, 0.0f, 0.0f);
    QmCstPtr<QmMaterial> material(new QmMaterialGeneric(black, diffuse, black, black, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f));
    QmCategory1LineStyle shaded;
    shaded.SetMaterialIndex(static_cast<int32_t>(session->m_oMaterials.AddMaterial(material)));
    const uint16_t shadedIndex = session->m_oLineStyles.AddLineStyle(shaded);

    QmSerializationHelper writeData(version);
    writeData.GetGraphicsTables().RegisterStyle(plainIndex);
    writeData.GetGraphicsTables().RegisterStyle(shadedIndex);
    writeData.RegisterCoordinateSystem(Frame(4.0).Get());
    writeData.RegisterCoordinateSystem(Frame(4.0).Get());
    const Written written =
        Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeGlobalTables::Write(w, false), 1u); });

    QmDeserializationHelper readData(version);
    ASSERT_EQ(Read(written, readData, [](QmDeserialization& r) { return QmNativeGlobalTables::Read(r, false); }), 1);
    QmFileIndexMaps& maps = readData.GetIndexMaps();
    ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kStyles), 2u);
    const QmCategory1LineStyle* first = session->m_oLineStyles.GetStyle(maps.GetMapped(QmFileIndexMaps::kStyles, 0));
    const QmCategory1LineStyle* second = session->m_oLineStyles.GetStyle(maps.GetMapped(QmFileIndexMaps::kStyles, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(first->m_fWidth, 2.0f);
    EXPECT_EQ(Rgb(*session, first->GetRgbColorIndex()), Rgb(*session, static_cast<int32_t>(session->m_oColors.AddColor(1.0f, 0.0f, 0.5f))));
    // Streams without materials carry the material's diffuse colour.
    int32_t colour = second->GetRgbColorIndex();
    if (version >= QmNativeGlobalTables::kMaterialsVersion) {
      ASSERT_TRUE(second->IsMaterial());
      const QmMaterial* read = session->m_oMaterials.GetAt(static_cast<uint32_t>(second->GetMaterialIndex()));
      colour = read->GetRgbColorIndex();
    } else {
      EXPECT_FALSE(second->IsMaterial());
    }
    EXPECT_EQ(Rgb(*session, colour), Rgb(*session, static_cast<int32_t>(diffuse)));
    // Equal placements share the session's entry.
    ASSERT_EQ(readData.GetCoordinateSystems().size(), 2u);
    EXPECT_EQ(readData.GetCoordinateSystems()[0].Get(), readData.GetCoordinateSystems()[1].Get());

    EXPECT_EQ(AcceptedPrefixes(written, version, [](QmDeserialization& r) { return QmNativeGlobalTables::Read(r, false); }),
              0);
  }
}

// With the skip flag the block ends after the coordinate systems (and,
// from 6005, the standards): the topology, markup and tessellation tables
// are left out on both sides.
TEST_F(NativeGlobalTablesTest, SkipFlagLeavesOutTheLaterTables) {
  for (uint32_t version : {5000u, 6200u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper full(version);
    QmSerializationHelper skipped(version);
    const Written whole = Write(full, [](QmSerialization& w) { QmNativeGlobalTables::Write(w, false); });
    const Written part = Write(skipped, [](QmSerialization& w) { QmNativeGlobalTables::Write(w, true); });
    EXPECT_LT(part.bits, whole.bits);
    QmDeserializationHelper readData(version);
    EXPECT_EQ(Read(part, readData, [](QmDeserialization& r) { return QmNativeGlobalTables::Read(r, true); }), 1);
  }
}

}  // namespace
