// Tessellations are registered with the writer's compression values of the
// moment, and a compressed tessellation is coded with the tolerance in its
// own units: the writer's tolerance divided by the unit and the scale of
// the part being prepared, the placement scale of the enclosing content
// and the writer's compression scales.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmPolyBrepModel.h"
#include "serialization/topology/QmCompressionParameters.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/Qm3DTessData.h"

#include "../PrcTessellationStreams.h"

using prctest::MemoryReader;
using prctest::MemoryWriter;

namespace {

// Finer than what the coder chooses for the sample cube by itself.
constexpr double kTolerance = 1e-3;

struct Case {
  const char* name;
  QmCompressionParameters part;
  double compressionScale, compressionScaleFactor;
  double divisor;
};

const Case kCases[] = {
    {"plain", {1.0, 1.0, 1.0}, 1.0, 1.0, 1.0},
    {"part in centimetres", {10.0, 1.0, 1.0}, 1.0, 1.0, 10.0},
    {"part shown at twice its size under a scaled placement", {1.0, 2.0, 4.0}, 1.0, 1.0, 8.0},
    {"writer's compression scales", {1.0, 1.0, 1.0}, 2.0, 2.5, 5.0},
    {"all of them", {0.1, 3.0, 2.0}, 2.0, 1.0, 1.2},
};

}  // namespace

TEST(TessellationCompressionValues, CompressedTessellationIsCodedWithTheToleranceInItsOwnUnits) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, true);
    QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
    item->SetTessellation(cube.Get());
    MemoryWriter w(8137);
    w.Data().GetOptions().SetTessellationCompressed(true);
    w.Writer().SetBrepCompressionTolerance(kTolerance);
    w.Writer().SetCompressionScales(c.compressionScale, c.compressionScaleFactor);
    QmCompressionParameters part = c.part;
    {
      QmPartCompressionScope scope(&w.Data(), &part);
      QmPRCRepresentationItems::PrepareItem(*item, w.Writer());
    }
    QmTessellationSerializationHelper& table = w.Data().GetTessellationTable();
    ASSERT_EQ(table.GetCount(), 1u);
    const QmTessellationCompressionValues values = table.GetCompressionValues(0);
    EXPECT_DOUBLE_EQ(values.m_dTolerance, kTolerance);
    EXPECT_DOUBLE_EQ(values.m_dScale, c.part.m_dUnit * c.part.m_dScale * c.part.m_dCurrentScale);
    EXPECT_DOUBLE_EQ(values.m_dScaleFactor, c.compressionScale * c.compressionScaleFactor);
    table.WriteSection(w.Writer());

    // The section: the count, then the compressed entry, whose tolerance
    // follows its two flags.
    MemoryReader r(w.Finish(), 8137);
    uint32_t count = 0, code = 0;
    bool calculated = false, hasFaces = false;
    double tolerance = 0.0;
    ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&count) && r.Reader().ReadUnsignedInteger(&code));
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(code, 173u) << "written compressed";
    ASSERT_TRUE(r.Reader().ReadBit(&calculated) && r.Reader().ReadBit(&hasFaces) && r.Reader().ReadDouble(&tolerance));
    EXPECT_DOUBLE_EQ(tolerance, kTolerance / c.divisor);
  }
}

// The native pre-pass registers the same values; below 6300 they are the
// write data's own compression parameters (a part's do not apply).
TEST(TessellationCompressionValues, NativePrePassRegistersTheWritersValues) {
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, true);
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  item->SetTessellation(cube.Get());
  MemoryWriter w(6200);
  w.Writer().SetBrepCompressionTolerance(kTolerance);
  w.Writer().SetCompressionScales(2.0, 1.5);
  w.Data().GetCompressionParameters() = QmCompressionParameters{10.0, 1.0, 2.0};
  QmCompressionParameters part{5.0, 5.0, 5.0};
  {
    QmPartCompressionScope scope(&w.Data(), &part);
    QmNativeRepresentationItems::PrepareItem(*item, w.Writer());
  }
  QmTessellationSerializationHelper& table = w.Data().GetTessellationTable();
  ASSERT_EQ(table.GetCount(), 1u);
  const QmTessellationCompressionValues values = table.GetCompressionValues(0);
  EXPECT_DOUBLE_EQ(values.m_dTolerance, kTolerance);
  EXPECT_DOUBLE_EQ(values.m_dScale, 20.0);
  EXPECT_DOUBLE_EQ(values.m_dScaleFactor, 3.0);
  EXPECT_DOUBLE_EQ(QmTessellationSerializationHelper::CoderToleranceOf(values), kTolerance / 60.0);
}

// Scales that are not usable count as 1, and a tolerance of 0 stays 0 (the
// coder then chooses its own).
TEST(TessellationCompressionValues, UnusableScalesCountAsOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    QmTessellationCompressionValues values;
    double expected;
  } cases[] = {
      {{0.1, 0.0, 2.0}, 0.05}, {{0.1, nan, 1.0}, 0.1}, {{0.1, 4.0, inf}, 0.025}, {{0.1, -2.0, 1e-13}, 0.1},
      {{0.0, 5.0, 5.0}, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(QmTessellationSerializationHelper::CoderToleranceOf(c.values), c.expected)
        << c.values.m_dTolerance << " " << c.values.m_dScale << " " << c.values.m_dScaleFactor;
}
