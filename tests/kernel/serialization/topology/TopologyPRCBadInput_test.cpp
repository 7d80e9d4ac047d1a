// Damaged topology streams end with a clear status, never a crash, a hang
// or a huge allocation: references past their tables, records nested
// without end, counts that the stream cannot hold, unknown codes and every
// truncation of a valid stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

// A geometry section's data of one context with one body whose content the
// case writes after the body's base content (code 154 first unless the case
// writes its own code).
std::vector<uint8_t> OneBody(const std::function<void(QmSerialization&)>& body, bool withCode = true) {
  std::vector<uint8_t> bytes;
  QmSerializationHelper data;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetFileWriteData(&data);
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  w.WriteUnsignedInteger(1);  // contexts
  QmTopologyPRC::Write(*context, w);
  w.WriteUnsignedInteger(1);  // bodies
  if (withCode) {
    w.WriteUnsignedInteger(154);
    w.WriteBit(false);      // no base information
    w.WriteCharacter(0);    // no box
  }
  body(w);
  w.Flush();
  return bytes;
}

// A new record of the code with no base information.
void NewRecord(QmSerialization& w, uint32_t code) {
  w.WriteBoolean(false);
  w.WriteUnsignedInteger(code);
  w.WriteBit(false);
}

struct BadCase {
  const char* name;
  std::function<void(QmSerialization&)> write;
  bool withCode;
};

}  // namespace

TEST(TopologyPRCBadInput, DamagedStreamsFailWithTheCorruptDataStatus) {
  const BadCase cases[] = {
      {"connex index past the table",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(1);
         w.WriteBoolean(true);
         w.WriteUnsignedInteger(99);
       },
       true},
      {"edge of a co-edge past the table",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(1);
         NewRecord(w, 151);
         w.WriteUnsignedInteger(1);
         NewRecord(w, 150);
         w.WriteBit(true);
         w.WriteUnsignedInteger(1);
         NewRecord(w, 149);
         w.WriteBoolean(false);
         w.WriteUnsignedInteger(0);  // no surface
         w.WriteBoolean(false);
         w.WriteBoolean(false);
         w.WriteUnsignedInteger(1);
         w.WriteInteger(-1);
         NewRecord(w, 148);
         w.WriteCharacter(1);
         w.WriteUnsignedInteger(1);
         NewRecord(w, 147);
         w.WriteBoolean(true);
         w.WriteUnsignedInteger(1000);
       },
       true},
      {"connexes nested without end",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(1);
         for (int i = 0; i < 200; ++i) {
           NewRecord(w, 151);
           w.WriteUnsignedInteger(1);
         }
       },
       true},
      {"a connex where a shell belongs",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(1);
         NewRecord(w, 151);
         w.WriteUnsignedInteger(1);
         w.WriteBoolean(true);
         w.WriteUnsignedInteger(1);  // the connex itself
       },
       true},
      {"connex count beyond the stream", [](QmSerialization& w) { w.WriteUnsignedInteger(0xFFFFFFFFu); }, true},
      {"points of a vertex beyond the stream",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(1);
         NewRecord(w, 151);
         w.WriteUnsignedInteger(1);
         NewRecord(w, 143);
         w.WriteUnsignedInteger(0xFFFFFFFFu);
       },
       true},
      {"a body code no class reads", [](QmSerialization& w) { w.WriteUnsignedInteger(999); }, false},
      {"a topology code of another family",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(1);
         NewRecord(w, 232);
       },
       true},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const topoprc::ReadResult read = topoprc::ReadGeometry(OneBody(c.write, c.withCode));
    EXPECT_EQ(read.status, 0);
    EXPECT_NE(read.error, 0u);
  }
}

TEST(TopologyPRCBadInput, ContextAndBodyCountsBeyondTheStreamEndWithIt) {
  for (const bool bodies : {false, true})
  for (uint32_t count : {0xFFFFFFFFu, 0x10000000u}) {
    std::vector<uint8_t> bytes;
    {
      QmSerializationHelper data;
      QmgMemoryOutputStream out(bytes);
      QmSerialization w(&out);
      w.SetFileWriteData(&data);
      if (bodies) {
        // One context whose body count the stream cannot hold: a few
        // empty bodies, then the end.
        QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
        w.WriteUnsignedInteger(1);
        QmTopologyPRC::Write(*context, w);
      }
      w.WriteUnsignedInteger(count);
      for (int i = 0; i < 5; ++i) w.WriteUnsignedInteger(0);
      w.Flush();
    }
    const topoprc::ReadResult read = topoprc::ReadGeometry(bytes);
    EXPECT_EQ(read.status, 0);
    EXPECT_NE(read.error, 0u);
  }
}

// Every prefix of a valid stream fails cleanly (the sanitizers watch the
// reads); the whole stream reads.
TEST(TopologyPRCBadInput, EveryTruncationOfAValidStreamFails) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  const std::vector<uint8_t> bytes = topoprc::WriteGeometry({body.Get()});
  ASSERT_GT(bytes.size(), 16u);
  for (std::size_t size = 0; size + 1 < bytes.size(); ++size) {
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    const topoprc::ReadResult read = topoprc::ReadGeometry(prefix);
    ASSERT_EQ(read.status, 0) << size;
  }
  EXPECT_EQ(topoprc::ReadGeometry(bytes).status, 1);
}
