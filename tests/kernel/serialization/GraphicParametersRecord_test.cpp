// The plain native record of a tessellation request.
#include <gtest/gtest.h>

#include "serialization/QmGraphicParametersRecord.h"
#include "tessellation/QmGraphicParameters.h"

#include "PrcTessellationStreams.h"

using prctest::MemoryReader;
using prctest::MemoryWriter;

TEST(GraphicParametersRecord, PlainFormRoundTrip) {
  for (uint32_t version : {6200u, 8137u}) {
    SCOPED_TRACE(version);
    QmGraphicParameters defaults;
    QmGraphicParameters changed;
    changed.m_dDivisor = 300.0;
    changed.m_dAngle = 15.5;
    changed.m_uiFlags = 0x22;
    changed.m_dChordHeight = 0.125;
    // Two different values, so that exchanged option bytes would show.
    changed.m_aucOptions[0] = 7;
    changed.m_aucOptions[1] = 200;
    changed.m_oReferenceBox = QmgBox(-1, -2, -3, 4, 5, 6);
    // The defaults make the round trip too, not only a record with changed fields.
    for (const QmGraphicParameters* p : {&defaults, &changed}) {
      MemoryWriter w(version);
      EXPECT_EQ(QmGraphicParametersRecord::Serialize(*p, w.Writer()), 1u);
      w.Writer().WriteUnsignedInteger(12345);  // what follows the record
      MemoryReader r(w.Finish(), version);
      QmGraphicParameters read;
      // Moved off its default first; otherwise a read that never set the divisor could pass for a
      // correct read of the defaults.
      read.m_dDivisor = 1.0;
      // Remembered because the object is filled in place: reading the record must not replace the
      // array it already holds.
      QmArrayOfTessData* array = read.GetFaceTessellations();
      ASSERT_NE(QmGraphicParametersRecord::Deserialize(read, r.Reader()), 0);
      EXPECT_EQ(read.m_dDivisor, p->m_dDivisor);
      EXPECT_EQ(read.m_dAngle, p->m_dAngle);
      EXPECT_EQ(read.m_uiFlags, p->m_uiFlags);
      EXPECT_EQ(read.m_dChordHeight, p->m_dChordHeight);
      EXPECT_EQ(read.m_aucOptions[0], p->m_aucOptions[0]);
      EXPECT_EQ(read.m_aucOptions[1], p->m_aucOptions[1]);
      EXPECT_TRUE(read.m_oReferenceBox == p->m_oReferenceBox);
      EXPECT_EQ(read.GetFaceTessellations(), array) << "the array stays";
      uint32_t next = 0;
      ASSERT_TRUE(r.Reader().ReadUnsignedInteger(&next));
      EXPECT_EQ(next, 12345u) << "the record ends where it was written";
    }
  }
}

TEST(GraphicParametersRecord, TessellationFormIsRefused) {
  MemoryWriter w(8137);
  // The leading bit tells the two forms apart. Set to true it announces the tessellation form,
  // which is refused both by the answer 0 and by an error on the stream, so either one can be
  // tested.
  w.Writer().WriteBit(true);
  w.Writer().WriteInteger(0);
  MemoryReader r(w.Finish(), 8137);
  QmGraphicParameters read;
  EXPECT_EQ(QmGraphicParametersRecord::Deserialize(read, r.Reader()), 0);
  EXPECT_NE(r.Reader().GetError(), 0u);
}
