// Entities that a file's schema declares as extra fields: the kernel reads
// each with its class's reader and drops it, leaving the file's read
// tables as they were without the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmPhysics.h"
#include "graphic/QmCamera.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmTextureTransformation.h"
#include "model/QmFileStructure.h"
#include "model/QmFileStructureSection.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmPlacementInformation.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmSet.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/graphics/QmFillPatternStream.h"
#include "serialization/graphics/QmKinematicsStream.h"
#include "serialization/graphics/QmLineStyleStream.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/graphics/QmPhysicsStream.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/schema/QmSchemaEntityReaders.h"
#include "serialization/schema/QmSchemaInterpreter.h"
#include "serialization/schema/QmSchemaScratchRead.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/graphics/QmTextureStream.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmDottingPattern.h"

namespace {

// A version from a newer writer: physics records travel from 15083, the
// physical material of material properties from 15216.
constexpr uint32_t kVersion = 15216;
constexpr uint32_t kSentinel = 0x5EED;
// The type whose schema declares the extra field (the reader of that type
// asks the schema to skip what follows what it knows).
constexpr uint32_t kHost = 9001;

using Tokens = std::vector<uint32_t>;
using Descriptions = std::vector<std::pair<uint32_t, Tokens>>;

// A writer over memory bound to a write data and a model file.
struct Written {
  Written() : data(kVersion), out(bytes), writer(&out) {
    data.MakeNestedWriteData();
    writer.BeginFile(&data, &model, nullptr);
  }
  std::vector<uint8_t> Finish(bool sentinel) {
    if (sentinel) writer.WriteUnsignedInteger(kSentinel);
    writer.Flush();
    return bytes;
  }
  QmModelFile model;
  QmSerializationHelper data;
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out;
  QmSerialization writer;
};

// A reader with a read data of the kernel's own file (nested read data
// present, so that read entities enter the registration table) holding the
// given schema descriptions.
struct Read {
  Read(const std::vector<uint8_t>& b, const Descriptions& descriptions)
      : bytes(b), in(bytes.data(), bytes.size()), reader(&in, 0, false), data(kVersion) {
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    data.MakeNestedReadData();
    for (const auto& [type, tokens] : descriptions) {
      auto* record = new QmgSchemaDescription;
      record->SetTokens(tokens);
      QmgSchema::AddTypeDescription(&data.GetSchema(), type, record);
    }
    reader.SetFileReadData(&data);
  }
  bool AtSentinel() {
    uint32_t v = 0;
    return reader.ReadUnsignedInteger(&v) && v == kSentinel;
  }
  std::vector<uint8_t> bytes;
  QmgMemoryInputStream in;
  QmDeserialization reader;
  QmDeserializationHelper data;
};

// What the read data holds of the entities read.
struct Tables {
  std::size_t registered = 0;
  uint32_t linkTargets = 0;
  std::size_t parts = 0;
  std::size_t occurrences = 0;
  std::size_t pendingTargets = 0;
  std::size_t bodyLinks = 0;
  std::size_t tessellationLinks = 0;
  std::size_t unreadSections = 0;
  uint32_t schemaTypes = 0;
  bool operator==(const Tables&) const = default;
};

void PrintTo(const Tables& t, std::ostream* os) {
  *os << "registered " << t.registered << ", link targets " << t.linkTargets << ", parts " << t.parts
      << ", occurrences " << t.occurrences << ", pending targets " << t.pendingTargets << ", body links "
      << t.bodyLinks << ", tessellation links " << t.tessellationLinks << ", unread sections " << t.unreadSections
      << ", schema types " << t.schemaTypes;
}

Tables TablesOf(QmDeserializationHelper& data) {
  Tables t;
  for (QmDeserializationHelper* d : {&data, data.GetNestedReadData()}) {
    if (d == nullptr) continue;
    for (const QmEntityTypeRecord& r : d->GetRegistrationTable().GetRecords()) t.registered += r.m_aPairs.size();
    t.linkTargets += d->GetLinkReadTables().GetTargetCount();
    t.parts += d->GetTreeRecords().m_aParts.size();
    t.occurrences += d->GetTreeRecords().m_aOccurrences.size();
    t.pendingTargets += d->GetPendingTargets().size();
    t.bodyLinks += d->GetBodyLinks().size();
    t.tessellationLinks += d->GetTessellationLinks().size();
  }
  t.unreadSections = data.GetUnreadSections().size();
  t.schemaTypes = data.GetSchema().GetCount();
  return t;
}

void WriteLinePatternBase(QmSerialization& w) {
  QmCstPtr<QmLinePattern> pattern(new QmLinePattern);
  pattern->SetNameW(u"dashes of a newer writer");
  SetPRCUniqueId(pattern.Get(), 41);
  QmPRCBaseContent::WriteBase(*pattern, w);
}

void WriteReferenceOnBase(QmSerialization& w) {
  w.WriteUnsignedInteger(232);
  w.WriteBit(true);
  w.WriteUnsignedInteger(0xFFFFFFF0u);
}

struct Case {
  const char* name;
  Descriptions schema;  // the host's description and any other
  std::function<void(QmSerialization&)> field;
};

std::vector<Case> Cases() {
  return {
      {"PRC base content", {{kHost, {19, 6, 1, 21}}}, &WriteLinePatternBase},
      {"base with graphics",
       {{kHost, {19, 6, 2, 21}}},
       [](QmSerialization& w) {
         QmCstPtr<QmPoint> point(new QmPoint);
         point->SetNameW(u"point");
         QmPRCBaseContent::WriteStep(*point, w);
       }},
      // The code of a part definition is a field of its own (an unsigned
      // integer), then its content.
      {"part definition through the entity factory",
       {{kHost, {19, 3, 6, 311, 21}}},
       [](QmSerialization& w) {
         QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
         part->SetNameW(u"part");
         SetPRCUniqueId(part.Get(), 12);
         ASSERT_EQ(QmPRCEntityFactory::Write(part.Get(), w), 1u);
       }},
      {"representation items of a category",
       {{kHost, {19, 16, 12, 230, 21}}},
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(2);
         QmCstPtr<QmPointSet> points(new QmPointSet);
         points->GetPoints().Append(QmgVector3d(1, 2, 3));
         SetPRCUniqueId(points.Get(), 7);
         ASSERT_EQ(QmPRCEntityFactory::Write(points.Get(), w), 1u);
         QmCstPtr<QmSet> set(new QmSet);
         set->AddItem(QmCstPtr<QmRepresentationItem>(new QmCurve));
         SetPRCUniqueId(set.Get(), 8);
         ASSERT_EQ(QmPRCEntityFactory::Write(set.Get(), w), 1u);
       }},
      {"reference on a PRC entity", {{kHost, {19, 6, 205, 21}}}, &WriteReferenceOnBase},
      {"line style",
       {{kHost, {19, 3, 6, 701, 21}}},
       [](QmSerialization& w) {
         QmCategory1LineStyle style;
         style.SetNameW(u"style");
         QmLineStyleStream::SerializePRC(style, w);
       }},
      {"physics and material properties",
       {{kHost, {19, 6, 802, 6, 801, 21}}},
       [](QmSerialization& w) {
         QmPhysics physics;
         QmPhysicsStream::Serialize(physics, w);
         QmMaterialProperties properties;
         properties.m_dDensity = 7.8;
         QmPhysicsStream::SerializePRC(properties, w);
       }},
      // Each of these writers writes the code first.
      {"camera, texture and cartesian transformations, constraint set",
       {{kHost, {19, 3, 6, 742, 3, 6, 713, 3, 6, 202, 3, 6, 1504, 21}}},
       [](QmSerialization& w) {
         QmCamera camera;
         QmSceneStream::SerializePRC(camera, w);
         QmTextureTransformation texture;
         QmTextureStream::SerializePRC(texture, w);
         QmCstPtr<QmCartesianTransformation3d> cartesian(new QmCartesianTransformation3d);
         cartesian->SerializePRC(w);
         QmCstPtr<zrvq::mechanism::assembly::QmConstraintSet> set(new zrvq::mechanism::assembly::QmConstraintSet);
         QmKinematicsStream::SerializePRC(*set, w);
       }},
      {"fill pattern and the fill pattern base",
       {{kHost, {19, 6, 723, 6, 722, 21}}},
       [](QmSerialization& w) {
         QmCstPtr<QmDottingPattern> dotting(new QmDottingPattern);
         dotting->m_dPitch = 2.5;
         QmFillPatternStream::SerializePRC(*dotting, w);
         QmPRCBaseContent::WriteBase(*dotting, w);
         w.WriteUnsignedInteger(0);  // no linked pattern
       }},
      // The base content read for the field asks the schema in its turn:
      // its own description holds a reference on a PRC entity.
      {"nested entity of an entity's schema",
       {{kHost, {19, 6, 1, 21}}, {1, {19, 6, 205, 21}}},
       [](QmSerialization& w) {
         WriteLinePatternBase(w);
         WriteReferenceOnBase(w);
       }},
  };
}

class SchemaEntityReadersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

TEST_F(SchemaEntityReadersTest, ExtraFieldsAreReadAndDroppedLeavingTheTablesAlone) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Written w;
    c.field(w.writer);
    Read r(w.Finish(true), c.schema);
    const Tables before = TablesOf(r.data);
    EXPECT_EQ(r.reader.SkipSchemaContent(kHost), 1);
    EXPECT_TRUE(r.AtSentinel()) << "the field was read whole";
    EXPECT_EQ(r.reader.GetError(), 0u);
    EXPECT_EQ(TablesOf(r.data), before);
    EXPECT_EQ(r.reader.GetFileReadData(), &r.data);
    // The schema is the file's again and still runs.
    ASSERT_NE(QmgSchema::FindTypeEntry(&r.data.GetSchema(), kHost), nullptr);
    EXPECT_EQ(QmgSchema::FindTypeEntry(&r.data.GetSchema(), kHost)->GetTokens(), c.schema[0].second);
  }
}

// A newer writer's base with graphics ends with an integer and, when it is
// 1, a physics entity: the class reader of the base content reads what it
// knows and the schema passes over the rest.
TEST_F(SchemaEntityReadersTest, ANewerWritersFieldAfterTheBaseWithGraphicsIsPassedOver) {
  constexpr uint32_t kLater = 30000;
  const Descriptions schema = {{2, {19, 39, 1, 20, kLater, 17, 37, 26, 1, 4, 6, 802, 21, 21}}};
  for (int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    Written w;
    QmCstPtr<QmPoint> point(new QmPoint);
    point->SetNameW(u"point");
    SetPRCUniqueId(point.Get(), 3);
    QmPRCBaseContent::WriteStep(*point, w.writer);
    w.writer.WriteInteger(flag);
    if (flag == 1) QmPhysicsStream::Serialize(QmPhysics(), w.writer);
    Read r(w.Finish(true), schema);
    const Tables before = TablesOf(r.data);
    QmCstPtr<QmPoint> read(new QmPoint);
    ASSERT_EQ(QmPRCBaseContent::ReadStep(*read, r.reader), 1);
    EXPECT_TRUE(r.AtSentinel());
    EXPECT_EQ(std::u16string(read->GetName()), u"point");
    EXPECT_EQ(TablesOf(r.data), before);
  }
}

// The same entities read by their classes outside a schema do enter the
// tables: the fixture shows what the scratch read keeps out.
TEST_F(SchemaEntityReadersTest, TheSameEntitiesReadDirectlyEnterTheTables) {
  Written w;
  WriteLinePatternBase(w.writer);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  SetPRCUniqueId(part.Get(), 12);
  ASSERT_EQ(QmPRCEntityFactory::Write(part.Get(), w.writer), 1u);
  Read r(w.Finish(true), {});
  const Tables before = TablesOf(r.data);
  QmCstPtr<QmLinePattern> pattern(new QmLinePattern);
  ASSERT_EQ(QmPRCBaseContent::ReadBase(*pattern, r.reader), 1);
  QmCstPtr<QmPRCAllBase> read;
  ASSERT_EQ(QmPRCEntityFactory::ReadWithCode(r.reader, 0, read), 1);
  EXPECT_TRUE(r.AtSentinel());
  const Tables after = TablesOf(r.data);
  EXPECT_EQ(after.registered, before.registered + 2);
  EXPECT_EQ(after.parts, before.parts + 1);
}

TEST_F(SchemaEntityReadersTest, TruncatedExtraFieldsFailCleanly) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Written w;
    c.field(w.writer);
    std::vector<uint8_t> bytes = w.Finish(false);
    ASSERT_GT(bytes.size(), 1u);
    bytes.resize(bytes.size() / 2);
    Read r(bytes, c.schema);
    const Tables before = TablesOf(r.data);
    EXPECT_EQ(r.reader.SkipSchemaContent(kHost), 0);
    EXPECT_EQ(r.reader.GetReadStatus(), QmDeserialization::kReadFailure);
    EXPECT_EQ(TablesOf(r.data), before);
    EXPECT_EQ(r.reader.GetFileReadData(), &r.data);
    EXPECT_EQ(r.data.GetSchema().GetCount(), c.schema.size()) << "the schema is given back on failure";
  }
}

// Every listed type read as a field from data that ends at once, or from
// bytes that are no entity, ends with a status and leaves the tables and
// the schema as they were.
TEST_F(SchemaEntityReadersTest, EveryKernelTypeEndsCleanlyOnBadData) {
  std::vector<uint8_t> noise(256);
  uint32_t seed = 0x12345678u;
  for (uint8_t& b : noise) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs = {
      {"empty", {}}, {"all ones", std::vector<uint8_t>(64, 0xFF)}, {"noise", noise}};
  for (uint32_t type = 0; type < 2000; ++type) {
    if (!QmSchemaEntityReaders::IsKernelType(type)) continue;
    for (const auto& [name, bytes] : inputs) {
      SCOPED_TRACE(testing::Message() << type << " " << name);
      Read r(bytes, {{kHost, {19, 6, type, 21}}});
      const Tables before = TablesOf(r.data);
      const int ok = r.reader.SkipSchemaContent(kHost);
      if (bytes.empty()) { EXPECT_EQ(ok, 0); }
      if (ok == 0) { EXPECT_EQ(r.reader.GetReadStatus(), QmDeserialization::kReadFailure); }
      EXPECT_EQ(TablesOf(r.data), before);
      EXPECT_EQ(r.reader.GetFileReadData(), &r.data);
    }
  }
}

// Types the kernel does not read: a type of the library's (or nobody's)
// goes to the library, which refuses a code it does not know; a listed
// type whose class has no PRC reader yet fails; neither crashes.
TEST_F(SchemaEntityReadersTest, TypesWithoutKernelReaderFailAsBefore) {
  const std::vector<std::pair<const char*, Tokens>> cases = {
      {"code nobody reads", {19, 6, 9999, 21}},
      {"view, no PRC reader yet", {19, 6, 501, 21}},
      {"markup category entity without reader", {19, 12, 502, 21}},
  };
  for (const auto& [name, tokens] : cases) {
    SCOPED_TRACE(name);
    Written w;
    w.writer.WriteUnsignedInteger(501);
    w.writer.WriteUnsignedInteger(1);
    Read r(w.Finish(true), {{kHost, tokens}});
    const Tables before = TablesOf(r.data);
    EXPECT_EQ(r.reader.SkipSchemaContent(kHost), 0);
    EXPECT_EQ(r.reader.GetReadStatus(), QmDeserialization::kReadFailure);
    EXPECT_EQ(TablesOf(r.data), before);
  }
  bool handled = true;
  QmgMemoryInputStream none(nullptr, 0);
  QmDeserialization bare(&none, 0, false);
  EXPECT_TRUE(QmSchemaEntityReaders::ReadAndDrop(bare, 9999, handled));
  EXPECT_FALSE(handled) << "outside the kernel's list the library is asked";
}

// A tree section named as a field would, read into the file structure
// being read, rename it and add a root occurrence: read as a field it
// cannot reach that file structure and fails instead.
TEST_F(SchemaEntityReadersTest, SectionFieldsLeaveTheFileStructureBeingRead) {
  Written w;
  QmFileStructureTree section;
  QmPRCBaseContent::WriteBase(section, w.writer);
  w.writer.WriteUnsignedInteger(0);  // parts
  w.writer.WriteUnsignedInteger(0);  // occurrences
  w.writer.WriteUnsignedInteger(302);
  QmCstPtr<QmFileStructure> other(new QmFileStructure);
  other->SetNameW(u"another structure");
  QmPRCBaseContent::WriteBase(*other, w.writer);
  w.writer.WriteUnsignedInteger(0);
  w.writer.WriteUnsignedInteger(0);
  w.writer.WriteStoredUserDataOrEmptyBlock(&section);
  w.writer.WriteStoredUserDataOrEmptyBlock(&section);
  Read r(w.Finish(true), {{kHost, {19, 6, 304, 21}}});
  QmCstPtr<QmFileStructure> fs(new QmFileStructure);
  fs->SetNameW(u"being read");
  r.data.GetFileStructureInfo().SetFileStructure(fs.Get(), 0);
  const uint32_t roots = fs->GetRootOccurrences().GetCount();
  EXPECT_EQ(r.reader.SkipSchemaContent(kHost), 0);
  EXPECT_EQ(r.reader.GetReadStatus(), QmDeserialization::kReadFailure);
  EXPECT_EQ(std::u16string(fs->GetName()), u"being read");
  EXPECT_EQ(fs->GetRootOccurrences().GetCount(), roots);
  EXPECT_EQ(r.data.GetFileStructureInfo().GetFileStructure(), fs.Get());
}

// An entity's schema that asks for an entity of its own type recurses
// through the runs: a few levels read, too many fail cleanly instead of
// exhausting the stack.
TEST_F(SchemaEntityReadersTest, NestedEntityRunsAreBounded) {
  // Base content, then a bit: when set, another base content follows.
  const Descriptions schema = {{kHost, {19, 6, 1, 21}}, {1, {19, 17, 0, 6, 1, 21}}};
  for (uint32_t levels : {3u, QmSchemaInterpreter::kMaxNestedRuns - 1, QmSchemaInterpreter::kMaxNestedRuns + 4}) {
    SCOPED_TRACE(levels);
    Written w;
    for (uint32_t i = 0; i < levels; ++i) {
      WriteLinePatternBase(w.writer);
      w.writer.WriteBit(i + 1 < levels);
    }
    Read r(w.Finish(true), schema);
    const Tables before = TablesOf(r.data);
    const bool within = levels < QmSchemaInterpreter::kMaxNestedRuns;
    EXPECT_EQ(r.reader.SkipSchemaContent(kHost), within ? 1 : 0);
    if (within) { EXPECT_TRUE(r.AtSentinel()); }
    if (!within) { EXPECT_EQ(r.reader.GetReadStatus(), QmDeserialization::kReadFailure); }
    EXPECT_EQ(TablesOf(r.data), before);
    EXPECT_EQ(r.data.GetSchema().GetCount(), 2u);
  }
  // A run after a refused one starts with the whole budget again.
  Written w;
  WriteReferenceOnBase(w.writer);
  Read r(w.Finish(true), {{kHost, {19, 6, 205, 21}}});
  EXPECT_EQ(r.reader.SkipSchemaContent(kHost), 1);
  EXPECT_TRUE(r.AtSentinel());
}

// Every listed type has a reader or is read through the entity factory,
// except the classes that have no PRC reader yet.
TEST(SchemaEntityReaders, ListedTypesHaveReaders) {
  const std::vector<uint32_t> waiting = {152, 301, 302};
  for (uint32_t type = 0; type < 2000; ++type) {
    if (!QmSchemaEntityReaders::IsKernelType(type)) continue;
    SCOPED_TRACE(type);
    const bool served =
        QmSchemaEntityReaders::GetReader(type) != nullptr || QmPRCEntityFactory::Find(type) != nullptr;
    const bool waits = std::find(waiting.begin(), waiting.end(), type) != waiting.end();
    EXPECT_NE(served, waits);
  }
}

// Without read data the scratch read changes nothing.
TEST(SchemaScratchRead, WithoutReadDataKeepsTheReaderAsItIs) {
  QmgMemoryInputStream none(nullptr, 0);
  QmDeserialization bare(&none, 0, false);
  {
    QmSchemaScratchRead scratch(bare);
    EXPECT_EQ(scratch.GetScratchData(), nullptr);
    EXPECT_EQ(bare.GetFileReadData(), nullptr);
  }
  QmDeserializationHelper data(kVersion);
  data.SetFileStructureIndex(3);
  data.m_ucSingleStructure = 1;
  bare.SetFileReadData(&data);
  {
    QmSchemaScratchRead scratch(bare);
    QmDeserializationHelper* inside = bare.GetFileReadData();
    ASSERT_EQ(inside, scratch.GetScratchData());
    ASSERT_NE(inside, &data);
    EXPECT_EQ(inside->GetVersion(), kVersion);
    EXPECT_EQ(inside->GetFileStructureIndex(), 3);
    EXPECT_TRUE(bare.IsSingleStructure());
  }
  EXPECT_EQ(bare.GetFileReadData(), &data);
}

}  // namespace
