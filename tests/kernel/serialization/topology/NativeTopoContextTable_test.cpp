// The topology contexts of the native form: bodies registered by context,
// their (context, body) pairs, the table written and read back, record
// deletion, and the release of a model-file server's read data.
#include <gtest/gtest.h>

#include <vector>

#include "../GraphicsStreamSupport.h"
#include "QmSampleBodies.h"
#include "base/QmStrongAssertFailed.h"
#include "model/QmModelFileServer.h"
#include "representation/QmPoint.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopoContextTable.h"
#include "topology/QmBrepData.h"
#include "topology/QmClientBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

class NativeTopoContextTableTest : public SessionTest {};

struct Pair {
  int32_t context, body;
  bool operator==(const Pair& o) const { return context == o.context && body == o.body; }
};

Pair Find(const QmTopoContextTable& table, const QmPRCAllBase* entity) {
  Pair p{0, 0};
  table.FindBody(entity, p.context, p.body);
  return p;
}

// Three bodies: the cube and a second body in the cube's context, the
// cylinder in a context of its own.
struct Bodies {
  Bodies() : cube(CreateSampleUnitCube()), cylinder(CreateSampleCylinder()), twin(CreateSampleUnitCube()) {
    twin->SetTopoContext(QmCstPtr<QmTopoContext>(cube->GetTopoContext()));
  }
  QmCstPtr<QmBrepData> cube, cylinder, twin;
};

}  // namespace

TEST_F(NativeTopoContextTableTest, BodiesOfOneContextShareARecord) {
  Bodies b;
  QmTopoContextTable table;
  EXPECT_EQ(table.RegisterBody(b.cube.Get()), 1u);
  EXPECT_EQ(table.RegisterBody(b.cylinder.Get()), 1u);
  EXPECT_EQ(table.RegisterBody(b.twin.Get()), 1u);
  EXPECT_EQ(table.RegisterBody(b.cube.Get()), 1u) << "registered again: the same pair";
  EXPECT_EQ(table.GetRecordCount(), 2u);
  EXPECT_EQ(table.CountBodies(), 3u);
  EXPECT_EQ(Find(table, b.cube.Get()), (Pair{0, 0}));
  EXPECT_EQ(Find(table, b.twin.Get()), (Pair{0, 1}));
  EXPECT_EQ(Find(table, b.cylinder.Get()), (Pair{1, 0}));
  EXPECT_EQ(table.GetBody(0, 1), b.twin.Get());
  EXPECT_EQ(table.GetBody(2, 0), nullptr);
  EXPECT_EQ(table.GetBody(0, 2), nullptr);

  // Not a body, a body without context, a body of an unknown context.
  QmCstPtr<QmPoint> point(new QmPoint);
  QmCstPtr<QmBrepData> loose(new QmBrepData);
  QmCstPtr<QmBrepData> other(CreateSampleSphere());
  EXPECT_EQ(table.RegisterBody(point.Get()), 0u);
  EXPECT_EQ(table.RegisterBody(loose.Get()), 0u);
  EXPECT_EQ(table.RegisterBody(nullptr), 0u);
  for (const QmPRCAllBase* entity : {static_cast<const QmPRCAllBase*>(point.Get()),
                                     static_cast<const QmPRCAllBase*>(loose.Get()),
                                     static_cast<const QmPRCAllBase*>(other.Get())})
    EXPECT_EQ(Find(table, entity), (Pair{-1, -1}));
  EXPECT_EQ(table.GetRecordCount(), 2u);
}

TEST_F(NativeTopoContextTableTest, TheTableReadsBackItsBodiesAndTruncationsFail) {
  for (uint32_t version : {5000u, 5271u, 5272u, 6299u}) {
    SCOPED_TRACE(version);
    Bodies b;
    QmSerializationHelper writeData(version);
    QmTopoContextTable& table = writeData.GetTopoContextTable();
    for (QmBrepData* body : {b.cube.Get(), b.cylinder.Get(), b.twin.Get()}) table.RegisterBody(body);
    const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(table.Write(s), 1u); });
    QmDeserializationHelper readData(version);
    QmTopoContextTable& read = readData.GetTopoContextTable();
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return read.Read(r); }), 1);
    ASSERT_EQ(read.GetRecordCount(), 2u);
    EXPECT_EQ(read.CountBodies(), 3u);
    ASSERT_NE(read.GetBody(0, 1), nullptr);
    ASSERT_NE(read.GetBody(1, 0), nullptr);
    EXPECT_EQ(read.GetBody(0, 1)->GetTopoContext(), read.GetBody(0, 0)->GetTopoContext());
    EXPECT_NE(read.GetBody(1, 0)->GetTopoContext(), read.GetBody(0, 0)->GetTopoContext());
    EXPECT_EQ(static_cast<QmBrepData*>(read.GetBody(0, 0))->GetNumberOfFaces(), b.cube->GetNumberOfFaces());
    EXPECT_EQ(static_cast<QmBrepData*>(read.GetBody(1, 0))->GetNumberOfFaces(), b.cylinder->GetNumberOfFaces());
    // The bodies read are found under their pairs again.
    EXPECT_EQ(Find(read, read.GetBody(0, 1)), (Pair{0, 1}));
    // Contexts of a stream of the older form are to be written anew.
    EXPECT_TRUE(read.GetBody(0, 0)->GetTopoContext()->IsModified());
    EXPECT_EQ(AcceptedPrefixes(w, version, [](QmDeserialization& r) {
                QmTopoContextTable t;
                return t.Read(r);
              }),
              0);
  }
}

TEST_F(NativeTopoContextTableTest, DeletedRecordsLeaveEmptySlotsAndBadIndexesChangeNothing) {
  Bodies b;
  QmTopoContextTable table;
  table.RegisterBody(b.cube.Get());
  table.RegisterBody(b.cylinder.Get());
  EXPECT_THROW(table.DeleteRecords({0, 2}), QmStrongAssertFailed);
  EXPECT_NE(table.GetRecord(0), nullptr) << "checked before anything is deleted";
  table.DeleteRecords({0});
  EXPECT_EQ(table.GetRecordCount(), 2u);
  EXPECT_EQ(table.GetRecord(0), nullptr);
  EXPECT_EQ(table.GetBody(0, 0), nullptr);
  EXPECT_EQ(table.GetBody(1, 0), b.cylinder.Get());
  EXPECT_EQ(table.CountBodies(), 1u);
  EXPECT_EQ(Find(table, b.cube.Get()), (Pair{-1, -1}));
  table.DeleteRecords({0});  // an empty slot again: nothing
  table.Clear();
  EXPECT_EQ(table.GetRecordCount(), 0u);
}

// The server's read data holds three records; the body entries name them.
TEST_F(NativeTopoContextTableTest, ReleasingTheServersReadDataKeepsWhatWaitingBodiesNeed) {
  enum Kind { kBody, kWaiting, kLoaded };
  struct Entry {
    Kind kind;
    uint32_t context;
  };
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::vector<bool> kept;  // per record
    bool entriesCleared;
  };
  const Case cases[] = {
      {"no entries", {}, {false, false, false}, true},
      {"last entry loaded", {{kWaiting, 0}, {kLoaded, 1}}, {false, false, false}, true},
      {"last entry a plain body", {{kWaiting, 0}, {kBody, 1}}, {false, false, false}, true},
      {"first entry waiting", {{kWaiting, 0}, {kBody, 1}, {kWaiting, 2}}, {true, true, true}, false},
      {"done before the first waiting", {{kBody, 0}, {kLoaded, 1}, {kBody, 0}, {kWaiting, 1}, {kBody, 2}, {kWaiting, 2}},
       {false, true, true}, false},
      {"an entry naming no record", {{kBody, 7}, {kWaiting, 1}}, {true, true, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmModelFileServer server;
    Bodies b;
    QmCstPtr<QmBrepData> third(CreateSampleTorus());
    QmTopoContextTable& table = server.m_oReadData.GetTopoContextTable();
    for (QmBrepData* body : {b.cube.Get(), b.cylinder.Get(), third.Get()}) table.RegisterBody(body);
    for (const Entry& e : c.entries) {
      QmServerBodyEntry entry;
      if (e.kind == kBody) {
        entry.m_pEntity = CreateSampleUnitCube();
      } else {
        auto* client = new QmClientBrepData;
        client->m_aucFlags[0] = e.kind == kLoaded ? 1 : 0;
        entry.m_pEntity = client;
      }
      entry.m_uiContextIndex = e.context;
      server.m_aBodyEntries.push_back(entry);
    }
    EXPECT_EQ(server.ReleaseReadData(), 0u);
    EXPECT_EQ(server.m_aBodyEntries.empty(), c.entriesCleared);
    if (c.entriesCleared) {
      EXPECT_EQ(table.GetRecordCount(), 0u);
      continue;
    }
    EXPECT_EQ(server.m_aBodyEntries.size(), c.entries.size());
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(table.GetRecord(i) != nullptr, c.kept[i]) << i;
  }
}
