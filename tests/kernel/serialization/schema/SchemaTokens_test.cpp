/*
 * Runs small token programs over bit streams and checks that a reader consumes exactly the data
 * they describe. The words of a token list come from the test itself, from a schema section read
 * off the stream, or from the built-in description tables. Most run tests write their data with a
 * known word behind it, execute the tokens through a QmDeserialization, and then look for that
 * word, so reading too little or too much shows up. The section tests need the schema read before
 * the content it describes, because both come from the same reader. Failing input is expected to
 * end in a read status, while an absent list trips an assertion.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmPhysics.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/schema/QmSchemaDescriptions.h"
#include "serialization/schema/QmSchemaEntityReaders.h"
#include "serialization/schema/QmSchemaInterpreter.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

// Written behind the data of a run. A reader that stops early or runs past its fields finds some
// other value here, or the end of the data.
constexpr uint32_t kSentinel = 0x5EED;
// One above the version this library knows, so a version block carrying it is entered, while a
// block carrying kQmKGeomCurrentPRCVersion itself is passed over.
constexpr uint32_t kNewer = kQmKGeomCurrentPRCVersion + 1;

// Collects what the callback writes, then appends the sentinel, so callers must not write it
// themselves. The flush has to come before the return, since the writer is destroyed only after
// the result has been taken.
std::vector<uint8_t> Written(const std::function<void(QmSerialization&)>& write) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  write(w);
  w.WriteUnsignedInteger(kSentinel);
  w.Flush();
  return bytes;
}

// A reader over written bits with a file read data attached.
struct ReadFixture {
  // Members are initialized in declaration order, not in the order of this list: bytes must
  // precede in, and in must precede r, because each is built on the one before. The bytes are
  // copied, so a temporary from Written may be passed in.
  explicit ReadFixture(const std::vector<uint8_t>& b) : bytes(b), in(bytes.data(), bytes.size()), r(&in, 0, false) {
    r.SetFileReadData(&data);
  }
  bool Run(const std::vector<uint32_t>& tokens) {
    return r.ExecuteSchemaTokens(tokens.data(), static_cast<uint32_t>(tokens.size()));
  }
  // True when the next word is the sentinel: the run read exactly its data.
  bool AtSentinel() {
    // Reading the word also consumes it, so this can be asked only once per run, after everything
    // else has been read.
    uint32_t v = 0;
    return r.ReadUnsignedInteger(&v) && v == kSentinel;
  }
  std::vector<uint8_t> bytes;
  QmDeserializationHelper data;
  QmgMemoryInputStream in;
  QmDeserialization r;
};

void WriteUnsigneds(QmSerialization& w, std::initializer_list<uint32_t> values) {
  for (uint32_t v : values) w.WriteUnsignedInteger(v);
}

// The content of an entity of type 205 (a reference on a PRC entity):
// the entity's type, whether it is in this file structure, its identifier.
void WriteReferenceOnBase(QmSerialization& w) {
  w.WriteUnsignedInteger(232);
  w.WriteBit(true);
  w.WriteUnsignedInteger(99);
}

// Entities read by the kernel's own readers (registered when the library
// loads); a listed type is read into scratch read data.
class SchemaRun : public ::testing::Test {};

// One program with its input: data writes exactly the fields that tokens must consume, and name
// labels the case in a failure message.
struct RunCase {
  const char* name;
  std::vector<uint32_t> tokens;
  std::function<void(QmSerialization&)> data;
};

// Checks each construct by its effect on the stream position. Many cases use a computed value as a
// repeat count, so the number of integers read reveals the value.
TEST_F(SchemaRun, ConstructsReadExactlyTheirData) {
  // Operands are unsigned words, so a negative constant is passed as its 32-bit pattern. In the
  // divide case -7 / 2 gives -3, and adding 5 gives a count of 2, which matches the two integers
  // written. Rounding down would give -4 and a count of 1, leaving one integer in front of the
  // sentinel.
  const uint32_t minus7 = static_cast<uint32_t>(-7);
  // As the lists are used here, 19 and 21 open and close a block, 16 repeats with a count taken
  // from the data, 15 repeats with a computed count, 17 is a condition and 26 a constant. The loop
  // index case reads a count of 3 but takes an integer only in the round whose index equals 1, so
  // 77 is the single value consumed.
  const std::vector<RunCase> cases = {
      {"empty block", {19, 21}, [](QmSerialization&) {}},
      {"repeat of count 0 reads the count", {19, 16, 19, 3, 21, 21}, [](QmSerialization& w) { WriteUnsigneds(w, {0}); }},
      {"repeat of count 3", {19, 16, 19, 3, 21, 21}, [](QmSerialization& w) { WriteUnsigneds(w, {3, 10, 11, 12}); }},
      {"condition false passes the entity over", {19, 24, 0, 4, 17, 37, 25, 0, 26, 1, 6, 205, 21},
       [](QmSerialization& w) { w.WriteInteger(2); }},
      {"condition true reads the entity", {19, 24, 0, 4, 17, 37, 25, 0, 26, 1, 6, 205, 21},
       [](QmSerialization& w) {
         // The 1 is stored in variable 0 and compared with the constant 1, so the entity behind
         // the condition is read. The case before writes 2, and then the entity's operand 205 must
         // be stepped over without touching the stream.
         w.WriteInteger(1);
         WriteReferenceOnBase(w);
       }},
      {"else branch read", {19, 17, 26, 0, 3, 18, 4, 21}, [](QmSerialization& w) { w.WriteInteger(-5); }},
      {"loop index counts rounds", {19, 16, 17, 37, 27, 26, 1, 3, 21},
       [](QmSerialization& w) { WriteUnsigneds(w, {3, 77}); }},
      {"loop index outside a repeat is 0", {19, 17, 37, 27, 26, 0, 3, 21},
       [](QmSerialization& w) { WriteUnsigneds(w, {5}); }},
      {"outer variable assigned in an inner block", {19, 24, 0, 26, 5, 19, 23, 0, 26, 2, 21, 15, 25, 0, 3, 21},
       [](QmSerialization& w) { WriteUnsigneds(w, {1, 2}); }},
      {"inner variable gone after its block", {19, 19, 24, 1, 26, 3, 21, 15, 25, 1, 3, 21},
       [](QmSerialization&) {}},
      {"undefined variable reads 0", {19, 15, 25, 9, 3, 21}, [](QmSerialization&) {}},
      {"divide truncates towards zero", {19, 15, 31, 30, 26, minus7, 26, 2, 26, 5, 3, 21},
       [](QmSerialization& w) { WriteUnsigneds(w, {1, 2}); }},
      {"labelled value replaced by its construct", {19, 15, 40, 9, 26, 1, 3, 21},
       [](QmSerialization& w) { WriteUnsigneds(w, {4}); }},
      {"reading flag is 1", {19, 15, 28, 3, 21}, [](QmSerialization& w) { WriteUnsigneds(w, {4}); }},
      {"known version block reads nothing", {19, 20, kQmKGeomCurrentPRCVersion, 3, 21, 21}, [](QmSerialization&) {}},
      {"newer version block is read", {19, 20, kNewer, 3, 1, 7, 21, 21},
       [](QmSerialization& w) {
         // The four values match tokens 3, 1 and 7: an unsigned integer, one double, then two
         // doubles for the single token 7.
         w.WriteUnsignedInteger(8);
         w.WriteDouble(1.5);
         w.WriteDouble(2.5);
         w.WriteDouble(3.5);
       }},
      {"skipped repeat consumes its body's operands", {19, 17, 26, 0, 15, 26, 4, 6, 802, 21},
       [](QmSerialization&) {}},
      {"string, bit, character, box", {19, 5, 0, 2, 11, 21},
       [](QmSerialization& w) {
         w.WriteWideString(QmString(u"extra"));
         w.WriteBit(true);
         w.WriteCharacter('x');
         // The box takes six doubles.
         for (int i = 0; i < 6; ++i) w.WriteDouble(i);
       }},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReadFixture f(Written(c.data));
    ASSERT_TRUE(f.Run(c.tokens));
    EXPECT_TRUE(f.AtSentinel());
    EXPECT_EQ(f.r.GetError(), 0u);
  }
}

// Expects a false result together with kReadFailure for lists that are badly formed, compute
// something undefined, nest too deeply or ask for more work than the input justifies. None of them
// may crash or run on for billions of steps.
TEST_F(SchemaRun, MalformedOrHostileListsFailWithReadStatus) {
  // A hundred thousand opened blocks with no end. A reader that recursed without a limit could
  // exhaust its stack before noticing that the list is unfinished.
  std::vector<uint32_t> deep(100000, 19);
  const std::vector<std::pair<const char*, std::vector<uint32_t>>> cases = {
      {"lone EndBlock", {21}},
      {"word above the last token", {41}},
      {"lone Else", {18}},
      {"unterminated block", {19, 26, 1}},
      {"missing operand", {19, 26}},
      {"variable outside a block", {22, 0}},
      {"repeat outside a block", {16, 3}},
      {"divide by zero", {19, 30, 26, 1, 26, 0, 21}},
      {"smallest integer divided by -1", {19, 30, 26, 0x80000000u, 26, 0xFFFFFFFFu, 21}},
      {"huge variable number", {19, 24, 0xFFFFFFFFu, 26, 1, 21}},
      {"huge repeat of nothing", {19, 15, 26, 0xFFFFFFFFu, 26, 0, 21}},
      {"huge count read past the data", {19, 16, 3, 21}},
      {"nesting too deep", deep},
      {"entity of a type nobody reads", {19, 6, 9999, 21}},
      {"kernel type without reader", {19, 6, 501, 21}},
      {"category nobody reads", {19, 12, 4242, 21}},
  };
  for (const auto& [name, tokens] : cases) {
    SCOPED_TRACE(name);
    // The same data serves every list. Only a list that reads its count sees the first word, and
    // then 4294967295 rounds face just the 1 and the sentinel, so the data runs out almost at
    // once.
    ReadFixture f(Written([](QmSerialization& w) { WriteUnsigneds(w, {0xFFFFFFFFu, 1}); }));
    EXPECT_FALSE(f.Run(tokens));
    EXPECT_EQ(f.r.GetReadStatus(), QmDeserialization::kReadFailure);
  }
  ReadFixture f(Written([](QmSerialization&) {}));
  // An empty list counts as a mistake of the caller, not as bad file content, so it throws instead
  // of setting a read status.
  EXPECT_THROW(f.r.ExecuteSchemaTokens(nullptr, 0), QmStrongAssertFailed);
}

// A repeat of a construct that reads nothing, its count read from the
// data: the run ends with a status as soon as the input stops paying for
// its steps, instead of after the largest number of steps of a run. Each
// file is a version pick byte (bits 4 to 6 an entry of the table), then
// a schema section and the data it describes.
TEST_F(SchemaRun, RepeatsOfNothingEndAsSoonAsTheInputStopsPaying) {
  // Eight entries, one for each value that three bits can hold, so the masked index cannot leave
  // the table. A first byte of 0x35 gives 3 and selects 15083.
  constexpr uint32_t kVersions[] = {7094, 7095, 8137, 15083, 15216, 23244, 23306, 30000};
  for (const char* name : {"repeat_of_nothing_1.bin", "repeat_of_nothing_2.bin", "repeat_of_nothing_3.bin"}) {
    SCOPED_TRACE(name);
    std::ifstream file(std::string(QM_TEST_DATA_DIR) + "/schema/" + name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened yields an empty vector. Stopping here keeps the code below
    // from reading bytes[0] and from wrapping size() - 1 around.
    ASSERT_GT(bytes.size(), 1u);
    QmgMemoryInputStream in(bytes.data() + 1, bytes.size() - 1);
    QmDeserializationHelper data(kVersions[(bytes[0] >> 4) & 7]);
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    data.MakeNestedReadData();
    QmDeserialization r(&in, 0, false);
    r.SetFileReadData(&data);
    // The section is read from the same stream as the content, which leaves the reader at the
    // first word of the described data.
    ASSERT_TRUE(QmgSchema::Deserialize(&data.GetSchema(), r));
    const auto types = data.GetSchema().GetTypeDescriptions();
    ASSERT_EQ(types.size(), 1u);
    // Zero means the skip failed. The status below tells that it ended as a read failure.
    EXPECT_EQ(r.SkipSchemaContent(types[0].first), 0);
    EXPECT_EQ(r.GetReadStatus(), QmDeserialization::kReadFailure);
  }
}

// A repeat whose every round reads a value runs as long as the data:
// here 200 000 rounds, far more than the tokens alone pay for.
TEST_F(SchemaRun, RepeatsThatReadRunAsLongAsTheData) {
  // Each round reads one bit, so the steps are matched by input. The bit is set when i is
  // divisible by 3, so 66667 rounds also run the inner block that defines a variable.
  constexpr uint32_t kRounds = 200000;
  ReadFixture f(Written([](QmSerialization& w) {
    w.WriteUnsignedInteger(kRounds);
    for (uint32_t i = 0; i < kRounds; ++i) w.WriteBit(i % 3 == 0);
  }));
  // { repeat (UnsignedInteger count) { if (Bit) { define 1 = 5 } } }
  EXPECT_TRUE(f.Run({19, 16, 19, 17, 0, 19, 24, 1, 26, 5, 21, 21, 21}));
  // Confirms that no round was dropped: stopping early would leave bits in front of the sentinel.
  EXPECT_TRUE(f.AtSentinel());
}

// Plays a reader meeting content from a newer writer: it reads the fields it knows itself, then
// lets the schema carry it over the rest. The skips must follow the order in which the entities
// were written.
TEST_F(SchemaRun, SchemaSectionSkipsExtraAndUnknownContent) {
  // A newer writer added a field to type 802 and wrote a type 9001 this
  // reader does not know; both are described in the schema section.
  QmgSchema written;
  auto* extra = new QmgSchemaDescription;
  // Describes only the added part, an unsigned integer and a double in a block of the newer
  // version. The known field is not in the list, so it must be read before the skip is called.
  extra->SetTokens({19, 39, 1, 20, kNewer, 3, 1, 21, 21});
  QmgSchema::AddTypeDescription(&written, 802, extra);
  auto* unknown = new QmgSchemaDescription;
  // The repeat takes its count from the data, here 2, and reads one integer per round. Token 12
  // with operand 75 then reads the surface.
  unknown->SetTokens({19, 20, kNewer, 16, 19, 4, 21, 12, 75, 21, 21});
  QmgSchema::AddTypeDescription(&written, 9001, unknown);
  const std::vector<uint8_t> bytes = Written([&](QmSerialization& w) {
    // The section goes first, because the reader needs the descriptions before it reaches the
    // content they describe.
    QmgSchema::Write(&written, w);
    w.WriteUnsignedInteger(7);  // what this reader knows of 802
    w.WriteUnsignedInteger(42);  // the extra field
    w.WriteDouble(0.25);
    w.WriteUnsignedInteger(2);  // the unknown entity: two integers and a surface of type 0
    w.WriteInteger(-1);
    w.WriteInteger(-2);
    w.WriteUnsignedInteger(0);
  });
  ReadFixture f(bytes);
  ASSERT_TRUE(QmgSchema::Deserialize(&f.data.GetSchema(), f.r));
  EXPECT_EQ(f.data.GetSchema().GetCount(), 2u);
  uint32_t known = 0;
  // Takes the known field by hand. Skipping 802 without this step would start the described fields
  // one word too early.
  ASSERT_TRUE(f.r.ReadUnsignedInteger(&known));
  EXPECT_EQ(known, 7u);
  EXPECT_TRUE(f.r.SkipSchemaContent(802));
  EXPECT_TRUE(f.r.SkipSchemaContent(9001));
  EXPECT_TRUE(f.r.SkipSchemaContent(733)) << "an undescribed type has nothing to skip";
  EXPECT_TRUE(f.AtSentinel());

  // An empty stream with no read data attached. Success here means that the skip neither reads nor
  // reports an error when there is no schema to consult.
  QmgMemoryInputStream none(nullptr, 0);
  QmDeserialization bare(&none, 0, false);
  EXPECT_TRUE(bare.SkipSchemaContent(802)) << "without read data there is no schema";
}

// Sections whose counts do not fit their data, or that repeat a type, must fail and leave the
// schema empty.
TEST(SchemaSection, HostileSectionsGiveReadStatus) {
  const std::vector<std::pair<const char*, std::function<void(QmSerialization&)>>> cases = {
      {"huge type count", [](QmSerialization& w) { WriteUnsigneds(w, {0xFFFFFFFFu}); }},
      {"huge token count", [](QmSerialization& w) { WriteUnsigneds(w, {1, 802, 0x7FFFFFFFu, 19}); }},
      {"token list cut short", [](QmSerialization& w) { WriteUnsigneds(w, {1, 802, 1000, 19, 21}); }},
      {"type described twice", [](QmSerialization& w) { WriteUnsigneds(w, {2, 802, 1, 21, 802, 1, 21}); }},
  };
  for (const auto& [name, write] : cases) {
    SCOPED_TRACE(name);
    // Written is not used here, since its sentinel would add a word to the input. The cut-short
    // case announces 1000 tokens and really ends after two.
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    write(w);
    w.Flush();
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    QmDeserializationHelper data;
    r.SetFileReadData(&data);
    EXPECT_FALSE(QmgSchema::Deserialize(&data.GetSchema(), r));
    EXPECT_EQ(r.GetReadStatus(), QmDeserialization::kReadFailure);
    // Nothing of a failed section is kept, not even the first description of 802 in the duplicate
    // case, which is complete by itself.
    EXPECT_EQ(data.GetSchema().GetCount(), 0u);
  }
}

// Covers when Describe fills a record: a missing or reset one gets the table's tokens, while one
// that holds tokens or was added by the caller stays as it is.
TEST(SchemaDescriptions, TablesDescribeTypes) {
  QmgSchema schema;
  ASSERT_TRUE(QmSchemaDescriptions::Describe(&schema, 2));
  const QmgSchemaDescription* record = QmgSchema::FindTypeEntry(&schema, 2);
  ASSERT_NE(record, nullptr);
  // Inside the 15083 block, an integer from the data is compared with the constant 1, and only a
  // match leads to an entity of type 802. The version in the block is also what GetVersions
  // reports.
  EXPECT_EQ(record->GetTokens(), (std::vector<uint32_t>{19, 39, 1, 20, 15083, 17, 37, 26, 1, 4, 6, 802, 21, 21}));
  EXPECT_EQ(record->GetVersions(), (std::vector<uint32_t>{15083}));
  ASSERT_EQ(record->GetDescriptionStrings().size(), 1u);
  EXPECT_EQ(record->GetDescriptionStrings()[0], "Description of PRC_TYPE_ROOT_PRCBaseWithGraphics Schema");

  // A record that asks for its description is refilled in place, its
  // text kept once; a filled one is left alone.
  QmgSchema::FindTypeEntry(&schema, 2)->Reset();
  ASSERT_TRUE(QmSchemaDescriptions::Describe(&schema, 2));
  // The address must not change on a refill, because record, taken before the reset, is still used
  // below.
  EXPECT_EQ(QmgSchema::FindTypeEntry(&schema, 2), record);
  EXPECT_EQ(record->GetTokens().size(), 14u);
  EXPECT_EQ(record->GetDescriptionStrings().size(), 1u);
  QmgSchema::FindTypeEntry(&schema, 2)->SetTokens({19, 21});
  ASSERT_TRUE(QmSchemaDescriptions::Describe(&schema, 2));
  EXPECT_EQ(record->GetTokens(), (std::vector<uint32_t>{19, 21}));

  // A type described once keeps the description it has.
  auto* own = new QmgSchemaDescription;
  QmgSchema::AddTypeDescription(&schema, 733, own);
  ASSERT_TRUE(QmSchemaDescriptions::Describe(&schema, 733));
  // Describe reported success although the record is empty: one added without tokens is not
  // treated like one that was reset.
  EXPECT_TRUE(QmgSchema::FindTypeEntry(&schema, 733)->GetTokens().empty());
  EXPECT_FALSE(QmSchemaDescriptions::Describe(&schema, 9999));
  EXPECT_FALSE(QmSchemaDescriptions::Describe(nullptr, 2));

  QmgSchema isotropic;
  QmSchemaDescriptions::Describe(&isotropic, 806);
  // One type may carry several version blocks, and their versions are listed in ascending order
  // here.
  EXPECT_EQ(QmgSchema::FindTypeEntry(&isotropic, 806)->GetVersions(), (std::vector<uint32_t>{15216, 23244, 23306}));
}

// Goes through an object's own SerializeSchema instead of calling the table directly. The result
// for 802 is two unsigned integers in a block of version 15083.
TEST(SchemaDescriptions, ClassesDescribeThroughRegisteredServices) {
  QmgSchema schema;
  QmPhysics physics;
  physics.SerializeSchema(&schema);
  ASSERT_TRUE(QmgSchema::HasTypeDescription(&schema, 802));
  EXPECT_EQ(QmgSchema::FindTypeEntry(&schema, 802)->GetTokens(),
            (std::vector<uint32_t>{19, 39, 1, 20, 15083, 3, 3, 21, 21}));
}

// Every description of the table runs on data it describes: one round of
// each repeat and every condition false, so only plain fields are read;
// the run leaves the stream exactly after them.
TEST_F(SchemaRun, EveryTableDescriptionRuns) {
  // Walks the types the table itself lists, so an entry added later is run too. One that reads
  // fields then needs its own case in the switch below, or the sentinel check fails.
  for (uint32_t type : QmSchemaDescriptions::GetTypes()) {
    SCOPED_TRACE(type);
    QmgSchema schema;
    ASSERT_TRUE(QmSchemaDescriptions::Describe(&schema, type));
    const std::vector<uint32_t>& tokens = QmgSchema::FindTypeEntry(&schema, type)->GetTokens();
    // Fields by type, in the order the description reads them.
    const std::vector<uint8_t> bytes = Written([type](QmSerialization& w) {
      switch (type) {
        // The 0 differs from the 1 the description compares with, so no entity of type 802 has to
        // follow.
        case 2: w.WriteInteger(0); break;
        case 209:
          w.WriteWideString(QmString(u"mm"));
          w.WriteWideString(QmString(u"length"));
          w.WriteDouble(0.001);
          w.WriteBit(false);
          w.WriteUnsignedInteger(1);
          w.WriteUnsignedInteger(3);
          w.WriteDouble(1.0);
          w.WriteWideString(QmString(u"x"));
          w.WriteInteger(-1);
          break;
        case 801:
          w.WriteDouble(1.0);
          w.WriteWideString(QmString(u"steel"));
          w.WriteInteger(0);
          break;
        // A material count of zero, which matches a globals description holding no material
        // entities.
        case 303: w.WriteUnsignedInteger(0); break;
        // These two integers are consumed, which shows that a block of version 15083 lies above
        // what this library knows and is therefore entered.
        case 802: WriteUnsigneds(w, {1, 2}); break;
        case 804: for (int i = 0; i < 13; ++i) w.WriteDouble(i); break;
        case 805: for (int i = 0; i < 6; ++i) w.WriteDouble(i); break;
        case 806: for (int i = 0; i < 8; ++i) w.WriteDouble(i); break;
        case 807: for (int i = 0; i < 17; ++i) w.WriteDouble(i); break;
        case 808: for (int i = 0; i < 19; ++i) w.WriteDouble(i); break;
        case 809: for (int i = 0; i < 12; ++i) w.WriteDouble(i); break;
        // Only the sentinel is written, so a description that read even one field would fail the
        // check after the run.
        default: break;  // versions this library knows: nothing read
      }
    });
    ReadFixture f(bytes);
    ASSERT_TRUE(f.Run(tokens));
    EXPECT_TRUE(f.AtSentinel());
  }
}

// The globals' description holds one material-properties entity per
// physical material the globals write, after their count.
TEST(SchemaDescriptions, GlobalsDescribeTheirPhysicalMaterials) {
  // The number of materials is built into the description, not read as a repeat count, so a
  // description fits only globals with that same number. For 2 the list is 19, 39, 1, 20, 15083,
  // 3, then 6, 801 twice, then 21, 21.
  for (uint32_t materials : {0u, 2u}) {
    SCOPED_TRACE(materials);
    QmgSchema schema;
    ASSERT_TRUE(QmSchemaDescriptions::DescribeGlobals(&schema, materials));
    std::vector<uint32_t> expected = {19, 39, 1, 20, 15083, 3};
    for (uint32_t i = 0; i < materials; ++i) expected.insert(expected.end(), {6, 801});
    expected.insert(expected.end(), {21, 21});
    const QmgSchemaDescription* record = QmgSchema::FindTypeEntry(&schema, 303);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetTokens(), expected);
    EXPECT_EQ(record->GetDescriptionStrings(),
              std::vector<std::string>{"Description of PRC_TYPE_ASM_FileStructureGlobals Schema"});
  }
}

// A reader can be set only for a listed type: for 11 the call returns null, and the lookup
// afterwards still finds nothing.
TEST(SchemaEntityReaders, KernelTypesListed) {
  EXPECT_EQ(QmSchemaEntityReaders::GetTypeCount(), 84u);
  EXPECT_TRUE(QmSchemaEntityReaders::IsKernelType(1506));
  EXPECT_FALSE(QmSchemaEntityReaders::IsKernelType(11)) << "curves belong to the library";
  EXPECT_STREQ(QmSchemaEntityReaders::GetClassName(2), "QmPoint");
  EXPECT_EQ(QmSchemaEntityReaders::SetReader(11, [](QmDeserialization&) { return true; }), nullptr);
  EXPECT_EQ(QmSchemaEntityReaders::GetReader(11), nullptr);
}

}  // namespace

namespace {

// The schema of a file structure travels from version 7094 on; the
// entities' descriptions raise the minimal version for reading to what
// the schema requires.
TEST(SchemaSection, TravelsWithTheFileStructureFrom7094) {
  // The two versions sit on either side of the limit. At 7093 the writer must leave the section
  // out and the reader must not look for it, so the sentinel comes first in the stream and both
  // sides have to agree.
  for (uint32_t version : {7093u, 7094u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper write(version);
    QmPhysics().SerializeSchema(&write.GetSchema());
    std::vector<uint8_t> bytes;
    {
      // The scope ends the writer and its stream before the reader is built over the same bytes.
      QmgMemoryOutputStream out(bytes);
      QmSerialization w(&out);
      w.BeginFile(&write, nullptr, nullptr);
      w.WriteSchemaSection();
      w.WriteUnsignedInteger(kSentinel);
      w.Flush();
    }
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    QmDeserializationHelper read(version);
    r.SetFileReadData(&read);
    ASSERT_TRUE(r.ReadSchemaSection());
    // The read call succeeds for both versions, so this is what tells whether a section was really
    // there.
    EXPECT_EQ(QmgSchema::HasTypeDescription(&read.GetSchema(), 802), version >= 7094);
    uint32_t v = 0;
    ASSERT_TRUE(r.ReadUnsignedInteger(&v));
    EXPECT_EQ(v, kSentinel);
  }

  // A parent, a child and the child's nested data start at 6300, 6300 and 8000. With 7095 required
  // by the child's schema, the first two rise to 7095 and the third keeps its higher value.
  QmSerializationHelper root;
  root.GetOptions().m_uiMinimalVersion = 6300;
  QmSerializationHelper* child = root.MakeFileStructureWriteData(nullptr, 0);
  child->MakeNestedWriteData();
  child->GetOptions().m_uiMinimalVersion = 6300;
  child->GetNestedWriteData()->GetOptions().m_uiMinimalVersion = 8000;
  child->GetSchema().SetRequiredVersion(7095);
  child->RaiseMinimalVersionToSchema();
  EXPECT_EQ(child->GetOptions().m_uiMinimalVersion, 7095u);
  EXPECT_EQ(root.GetOptions().m_uiMinimalVersion, 7095u);
  EXPECT_EQ(child->GetNestedWriteData()->GetOptions().m_uiMinimalVersion, 8000u) << "never lowered";
  child->Reset();
  // Reset drops the 7095 set above and returns to 7094, the first version whose files carry a
  // schema.
  EXPECT_EQ(child->GetSchema().GetRequiredVersion(), 7094u);
}

}  // namespace

namespace {

// The writer has no stream, because describing goes into the schema of the bound write data and
// writes no bits. BeginFile must come first, as it makes that binding.
TEST(SchemaDescriptions, TransformationsDescribeInTheWriteDataSchema) {
  QmSerializationHelper data;
  QmSerialization writer;
  writer.BeginFile(&data, nullptr, nullptr);
  QmCstPtr<QmGeneralTransformation3d> general(new QmGeneralTransformation3d);
  QmCstPtr<QmCartesianTransformation3d> cartesian(new QmCartesianTransformation3d);
  ASSERT_EQ(general->GetPRCType(), 207u);
  EXPECT_EQ(general->SerializeSchemaPRC(writer), 0u);
  // Returns the same success code as the general transformation but adds no description, so the
  // status alone does not tell whether one was made.
  EXPECT_EQ(cartesian->SerializeSchemaPRC(writer), 0u);
  EXPECT_EQ(data.GetSchema().GetCount(), 1u) << "only the general transformation is described";
  // The block repeats token 1 a constant 16 times, which stands for sixteen doubles.
  EXPECT_EQ(QmgSchema::FindTypeEntry(&data.GetSchema(), 207)->GetTokens(),
            (std::vector<uint32_t>{19, 39, 1, 20, 7331, 15, 26, 16, 1, 21, 21}));
  // A second call must neither fail nor append the description text again.
  EXPECT_EQ(general->SerializeSchemaPRC(writer), 0u);
  EXPECT_EQ(QmgSchema::FindTypeEntry(&data.GetSchema(), 207)->GetDescriptionStrings().size(), 1u)
      << "described once";
}

}  // namespace
