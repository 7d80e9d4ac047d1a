// The base tolerance of a compressed body: the largest multiple of the body's
// own tolerance within the requested one, the request taken in the body's
// units (divided by the body and shared scale factors the writer carries).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CompressionTestFixture.h"

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "topology/QmBrepData.h"

namespace {

class CompressedBrepToleranceFactor : public cbreptest::CompressionTest {};

// The tolerance the body is read back with (0 when it does not read back).
double WrittenTolerance(QmBrepData& body, double requested, double bodyFactor, double sharedFactor) {
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.SetVersion(8137);
    writer.SetBrepCompressionTolerance(requested);
    writer.SetBodyScaleFactors(bodyFactor, sharedFactor);
    if (WriteCompressedBrepData(writer, body) != 1) return 0.0;
    writer.Flush();
  }
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization reader(&in, 0, false);
  reader.SetVersion(8137);
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type) || type != 156) return 0.0;
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return 0.0;
  QmCstPtr<QmBrepData> decoded(raw);
  if (ReadCompressedBrepDataFromStream(reader, 8137, 8137, *decoded) != 1) return 0.0;
  return decoded->GetTolerance();
}

TEST_F(CompressedBrepToleranceFactor, FactorIsTheFlooredQuotientInTheBodysUnits) {
  const struct {
    double requested, bodyFactor, sharedFactor;
    uint32_t factor;
  } cases[] = {
      {0.1, 1, 1, 100},
      {0.0005, 1, 1, 1},  // below the body's tolerance: the body's own
      {0.5, 1, 1, 500},   // no cap at 100
      {0.35, 1, 1, 349},  // 0.35 / 0.001 falls just below 350
      // A body drawn 10 times larger keeps the request in model units.
      {0.1, 10, 1, 10},
      {0.1, 2, 5, 10},
      {0.1, 1, 1000, 1},
      // Factors that are no scale count as 1.
      {0.1, 0, 1, 100},
      {0.1, 1e-13, 1, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requested << " scales " << c.bodyFactor << " x " << c.sharedFactor);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    ASSERT_TRUE(body);
    ASSERT_EQ(body->SetTolerance(0.001), 0u);
    EXPECT_DOUBLE_EQ(WrittenTolerance(*body, c.requested, c.bodyFactor, c.sharedFactor), c.factor * 0.001);
  }
}

}  // namespace
