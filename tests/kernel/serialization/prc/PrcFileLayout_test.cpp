// The PRC writer and reader: versions and options, strings, names and
// graphics with their repeat bits, the identifiers of file structures, the
// file header and file-structure table of both version families, and the
// statuses and messages of failed streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../PrcTestStreams.h"
#include "model/QmFileStructure.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmMD5Digest.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmDeserializationSectionGuard.h"
#include "serialization/stream/QmSerializationSectionGuard.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "tessellation/QmTessData.h"
#include "writers/QmWriteLogManager.h"
#include "writers/QmWriterData.h"

namespace {

using prctest::BuildFile;
using prctest::FilePlan;

// Takes the high nibble first, so a byte prints as it is read in a digest string: 0xd4 gives 'd'
// from 0xd4 >> 4 and '4' from 0xd4 & 15. Zero bytes give an empty string.
std::string Hex(const uint8_t* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

// The message lengths matter as much as the text. MD5 works in 64-byte blocks that end with a 0x80
// byte and an 8-byte length. The 62-byte message leaves no room for those 9 bytes and needs a
// second block for padding, while the 80-byte message already crosses a block boundary with its
// data.
TEST(PrcDigest, Rfc1321TestSuite) {
  const struct {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    uint8_t digest[16];
    QmMD5Digest::Compute(c.message, std::strlen(c.message), digest);
    EXPECT_EQ(Hex(digest, 16), c.digest) << c.message;
    // The same digest when the message arrives in pieces of 1 and 7 bytes.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}}) {
      // A new object per piece size, so no state carries over from the previous run. For the empty
      // message the loop below makes no pass, and Finish runs without any Update before it.
      QmMD5Digest md5;
      for (std::size_t at = 0; at < std::strlen(c.message); at += piece) {
        // std::min trims the last piece to what is left: the 26-letter alphabet in pieces of 7
        // goes in as 7, 7, 7 and 5 bytes. Without it the last Update would read past the message.
        md5.Update(c.message + at, std::min(piece, std::strlen(c.message) - at));
      }
      md5.Finish(digest);
      EXPECT_EQ(Hex(digest, 16), c.digest) << c.message << " in pieces of " << piece;
    }
  }
}

TEST(PrcIdentifiers, TableKeepsOrderAndFindsIndexes) {
  QmFileStructureIdentifierTable table;
  EXPECT_EQ(table.Find(QmPRCIdentifier(1, 2, 3, 4), 10), -1) << "empty table";
  EXPECT_EQ(table.Insert(QmPRCIdentifier(5, 0, 0, 0), 0), 0u);
  EXPECT_EQ(table.Insert(QmPRCIdentifier(1, 0, 0, 9), 1), 0u);
  EXPECT_EQ(table.Insert(QmPRCIdentifier(1, 0, 1, 0), 2), 1u);
  // Words compare as unsigned numbers.
  EXPECT_EQ(table.Insert(QmPRCIdentifier(0x80000000u, 0, 0, 0), 3), 3u);
  // Changing the size must leave the entries sorted and findable, so the order check and the
  // searches come after it. The loop runs to GetCount instead of a fixed 6, and a comparison of 0
  // is allowed, so equal neighbours pass.
  table.Resize(6);
  for (uint32_t i = 1; i < table.GetCount(); ++i) {
    EXPECT_LE(table.GetAt(i - 1).m_oIdentifier.Compare(table.GetAt(i).m_oIdentifier), 0) << i;
  }
  EXPECT_EQ(table.Find(QmPRCIdentifier(1, 0, 1, 0), 4), 2);
  EXPECT_EQ(table.Find(QmPRCIdentifier(0x80000000u, 0, 0, 0), 4), 3);
  EXPECT_EQ(table.Find(QmPRCIdentifier(0x80000000u, 0, 0, 0), 3), -1) << "index beyond the file structures";
  EXPECT_EQ(table.Find(QmPRCIdentifier(7, 7, 7, 7), 4), -1);
}

// Follows identifiers through the root helper and its two children. The root makes the children
// and assigns its own identifier first, with index -1; the children then get theirs with their
// index, which lands in word 2. The state set on a child decides whether its identifier is saved
// for later or taken back from the saved one.
TEST(PrcIdentifiers, FileStructureIdentifiersAreAssignedOnceAndKept) {
  QmSerializationHelper root;
  QmCstPtr<QmFileStructure> a(new QmFileStructure);
  QmCstPtr<QmFileStructure> b(new QmFileStructure);
  QmSerializationHelper* first = root.MakeFileStructureWriteData(a.Get(), 0);
  QmSerializationHelper* second = root.MakeFileStructureWriteData(b.Get(), 0);
  root.AssignFileStructureIdentifier(-1);
  // The state must be set before the assignment below: an identifier assigned while in the writing
  // state is also kept as the saved one, and the last part of the test relies on that copy.
  first->GetFileStructureInfo().m_uiState = QmFileStructureInfo::kStateWriting;
  first->AssignFileStructureIdentifier(0);
  second->AssignFileStructureIdentifier(1);
  const QmPRCIdentifier idA = first->GetFileStructureInfo().GetIdentifier();
  const QmPRCIdentifier idB = second->GetFileStructureInfo().GetIdentifier();
  // Nothing is registered for either structure, so the digest gives both the same words to fold.
  // The index in word 2 is enough to keep the two identifiers apart.
  EXPECT_FALSE(idA.IsZero());
  EXPECT_EQ(idA.m_auiWords[2], 0u);
  EXPECT_EQ(idB.m_auiWords[2], 1u);
  EXPECT_NE(idA, idB);
  // Words 0 and 1 fold the MD5 digest of what was written for the entries
  // (nothing registered yet: the digest of no bytes).
  EXPECT_EQ(idA.m_auiWords[0], 0xd98c1dd4u ^ 0x04b2008fu);
  // The digest of no bytes, d41d8cd98f00b204e9800998ecf8427e, is read as four little-endian words:
  // 0xd98c1dd4, 0x04b2008f, 0x980980e9 and 0x7e42f8ec. Word 0 is the first pair combined by XOR,
  // 0xdd3e1d5b, and word 1 the second pair, 0xe64b7805.
  EXPECT_EQ(idA.m_auiWords[1], 0x980980e9u ^ 0x7e42f8ecu);
  EXPECT_EQ(first->GetSavedIdentifier(), idA) << "saved while its file is written";
  EXPECT_EQ(root.FindFileStructureIndex(idA), 0);
  EXPECT_EQ(root.FindFileStructureIndex(idB), 1);
  EXPECT_EQ(first->FindFileStructureIndex(idB), 1) << "children look in the root's table";

  // Written once (state 5), a changed identifier returns to the saved one.
  first->GetFileStructureInfo().m_uiState = QmFileStructureInfo::kStateWritten;
  // Stands in for an identifier that changed after the first write. Since the state is now
  // written, the next assignment must not compute a new one: references already made to this
  // structure use the saved value.
  first->GetFileStructureInfo().SetIdentifier(QmPRCIdentifier(9, 9, 9, 9));
  first->AssignFileStructureIdentifier(0);
  EXPECT_EQ(first->GetFileStructureInfo().GetIdentifier(), idA);
}

// The Register methods answer true when the entry is new, which tells a caller whether it still
// has to be written. Unit indexes are compared by value and forgotten by Reset, whereas
// tessellations are told apart by object: a and b are both freshly made and empty, yet both
// register.
TEST(PrcOptions, RegistrationsAreMadeOnce) {
  QmSerializationHelper data;
  EXPECT_TRUE(data.RegisterUnitIndex(3));
  EXPECT_FALSE(data.RegisterUnitIndex(3));
  EXPECT_TRUE(data.RegisterUnitIndex(0));
  data.Reset();
  EXPECT_TRUE(data.RegisterUnitIndex(3)) << "a new write starts without units";
  QmCstPtr<QmTessData> a(new QmTessData);
  QmCstPtr<QmTessData> b(new QmTessData);
  // Made before the tessellations are registered, because a registration on the outer data is
  // passed on to the nested data. The last check depends on it: the nested data refuses a although
  // it was registered through the outer object.
  data.MakeNestedWriteData();
  EXPECT_TRUE(data.RegisterTessellation(a.Get()));
  EXPECT_FALSE(data.RegisterTessellation(a.Get()));
  EXPECT_TRUE(data.RegisterTessellation(b.Get()));
  // Null is refused like a duplicate and does not count, so four calls leave a count of 2.
  EXPECT_FALSE(data.RegisterTessellation(nullptr));
  EXPECT_EQ(data.GetTessellationCount(), 2u);
  EXPECT_FALSE(data.GetNestedWriteData()->RegisterTessellation(a.Get())) << "known to the nested data";
}

// Covers how a version is chosen. A helper made without a number takes the library's current file
// and kernel versions; one made with a number uses it for both. A stream reports its own version
// until BeginFile gives it write data, and from then on the version of that data.
TEST(PrcOptions, VersionsAndFlags) {
  QmSerializationHelper current;
  EXPECT_EQ(current.GetVersion(), QmKGeomGetCurrentPRCVersion());
  EXPECT_EQ(current.GetKernelVersion(), QmKGeomGetCurrentKernelVersion());
  EXPECT_EQ(current.GetOptions().GetMinimalVersion(), 7094u);
  EXPECT_TRUE(current.IsUncompressedCurrentVersionWrite());
  current.GetOptions().SetCompression(true, true);
  EXPECT_FALSE(current.IsUncompressedCurrentVersionWrite());

  QmSerializationHelper old(5000);
  EXPECT_EQ(old.GetVersion(), 5000u);
  EXPECT_EQ(old.GetKernelVersion(), 5000u);
  // No compression was switched on for this helper; its version, 5000 instead of the current one,
  // is enough to make the answer false.
  EXPECT_FALSE(old.IsUncompressedCurrentVersionWrite());
  old.GetOptions().SetSecondFlags(0x03);
  EXPECT_TRUE(old.GetOptions().TestFlag(QmPRCWriteOptions::kCompressedStream)) << "bit 1 of the second byte";
  // The second byte replaces the flag and is not merged into it: 0x03 has bit 1 set and turns the
  // compressed stream on, and 0x01 without bit 1 turns it off again.
  old.GetOptions().SetSecondFlags(0x01);
  EXPECT_FALSE(old.GetOptions().TestFlag(QmPRCWriteOptions::kCompressedStream));

  QmSerialization writer;
  writer.SetVersion(4000);
  EXPECT_EQ(writer.GetVersion(), 4000u) << "without write data the stream's own version";
  EXPECT_FALSE(writer.TestSaveParameterFlagA());
  // From here the stream answers from old: the version set above, 4000, gives way to 5000,
  // parameter flag A becomes true, and the authoring version is recorded in the options of old.
  // The write data is therefore changed by starting a file with it.
  writer.BeginFile(&old, nullptr, nullptr);
  EXPECT_EQ(writer.GetVersion(), 5000u);
  EXPECT_TRUE(writer.TestSaveParameterFlagA());
  EXPECT_EQ(old.GetOptions().m_uiLegacyAuthoringVersion, 5000u);
  EXPECT_FALSE(writer.TestSaveParameterFlagB()) << "no root: no compressed stream";
}

std::vector<uint8_t> FlushedBytes(const std::function<void(QmSerialization&)>& write, QmSerializationHelper* data,
                                  uint64_t* bits = nullptr) {
  // Runs one write callback against a memory stream and returns the bytes. With null data
  // BeginFile is skipped, so the callback works on a stream without write data, which suits plain
  // values but not names or graphics with their repeat state.
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  if (data != nullptr) w.BeginFile(data, nullptr, nullptr);
  write(w);
  // Taken before Flush, so the number is that of the bits the callback wrote. The returned vector
  // holds whole bytes and cannot tell that: 43 bits occupy 6 bytes.
  if (bits != nullptr) *bits = w.CurrentBits().BitCount();
  w.Flush();
  return bytes;
}

// A repeat hands the reader the whole previous record: a record that
// differs in any behaviour bit (the active-path and geometric-set marks of
// bits 14 and 15 included) is written in full and keeps its own.
TEST(PrcRepeats, AGraphicsRecordRepeatsOnlyWhenAllItsBehaviourBitsAgree) {
  // The pairs differ in bit 14 (0x0009 and 0x4009), in bit 15 (0x8009 and 0x0009) or in both
  // (0x0001 and 0xC001); the last two are equal. They also go both ways, from a clear bit to a set
  // one and from a set bit to a clear one.
  const struct {
    uint16_t first, second;
    // A 0 does not mean that no bits are written; it marks a record written in full, which is
    // checked as more than one bit.
    uint64_t secondBits;  // 1 for a repeat
  } cases[] = {
      {0x0009, 0x4009, 0}, {0x8009, 0x0009, 0}, {0x0001, 0xC001, 0}, {0x4009, 0x4009, 1}, {0xC001, 0xC001, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    QmSerializationHelper data;
    data.MakeNestedWriteData();
    QmPRCGraphicsRecord first;
    first.m_usLayer = 2;
    first.m_usStyle = 7;
    first.m_usBehaviour = c.first;
    // Copied from the first, so layer 2 and style 7 agree and the behaviour word alone decides
    // whether the record is a repeat.
    QmPRCGraphicsRecord second = first;
    second.m_usBehaviour = c.second;
    uint64_t secondBits = 0;
    const std::vector<uint8_t> bytes = FlushedBytes(
        [&](QmSerialization& w) {
          w.SerializeGraphics(first);
          // Counted inside the callback because the total would include the first record. The
          // difference is the cost of the second record by itself.
          const uint64_t before = w.CurrentBits().BitCount();
          w.SerializeGraphics(second);
          secondBits = w.CurrentBits().BitCount() - before;
        },
        &data);
    if (c.secondBits == 1) {
      EXPECT_EQ(secondBits, 1u);
    } else {
      EXPECT_GT(secondBits, 1u);
    }
    // The reader keeps its own previous record and gets nested data just as the writer did. Both
    // sides have to go through the same sequence of records, since a repeat bit means nothing
    // without the record before it.
    QmDeserializationHelper readData;
    readData.MakeNestedReadData();
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetFileReadData(&readData);
    QmPRCGraphicsRecord g;
    ASSERT_TRUE(r.DeserializeGraphics(g));
    EXPECT_EQ(g.m_usBehaviour, c.first);
    ASSERT_TRUE(r.DeserializeGraphics(g));
    EXPECT_EQ(g.m_usBehaviour, c.second);
    // Style 7 must arrive both ways: from the stream when the second record was written in full,
    // and from the remembered record when a single bit stood for it.
    EXPECT_EQ(g.m_usStyle, 7);
  }
}

// Names and graphics each have a current value that a single bit can repeat. For names it starts
// as the empty string, so the first write is already a repeat; "part" goes out in full and is then
// repeated, and the null string differs from "part" and has to replace it. The reads below must
// follow the same order.
TEST(PrcRepeats, NamesAndGraphicsRoundTrip) {
  QmSerializationHelper data;
  data.MakeNestedWriteData();
  QmPRCGraphicsRecord red;
  red.m_usLayer = 2;
  red.m_usStyle = 7;
  red.m_usBehaviour = 0x0009;
  // A separate object with equal values, so the single bit shows that records are compared by
  // content and not by address.
  const QmPRCGraphicsRecord redAgain = red;
  uint64_t bits = 0;
  const std::vector<uint8_t> bytes = FlushedBytes(
      [&](QmSerialization& w) {
        w.WriteRepeatableString(QmString(u""));  // the empty current name: 1 bit
        w.WriteRepeatableString(QmString(u"part"));
        w.WriteRepeatableString(QmString(u"part"));
        w.WriteRepeatableString(QmString());  // null counts as empty
        w.SerializeGraphics(red);
        const uint64_t before = w.CurrentBits().BitCount();
        w.SerializeGraphics(redAgain);
        EXPECT_EQ(w.CurrentBits().BitCount() - before, 1u) << "equal graphics write a single bit";
        // A default record differs from red, so it is written although it carries no settings. It
        // reads back as layer 0xFFFF, style 0xFFFF and behaviour 1, the same values a reader
        // starts with.
        w.SerializeGraphics(QmPRCGraphicsRecord());
      },
      &data, &bits);

  QmDeserializationHelper readData;
  readData.MakeNestedReadData();
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetFileReadData(&readData);
  QmString name;
  ASSERT_TRUE(r.ReadRepeatableString(name));
  EXPECT_TRUE(name.IsEmpty());
  ASSERT_TRUE(r.ReadRepeatableString(name));
  EXPECT_EQ(std::u16string(name.GetText()), u"part");
  ASSERT_TRUE(r.ReadRepeatableString(name));
  EXPECT_EQ(std::u16string(name.GetText()), u"part");
  ASSERT_TRUE(r.ReadRepeatableString(name));
  // A null string does not survive as null on this path: it was written as an empty name and is
  // read as one.
  EXPECT_TRUE(name.IsEmpty());
  QmPRCGraphicsRecord g;
  ASSERT_TRUE(r.DeserializeGraphics(g));
  EXPECT_EQ(g.m_usLayer, 2);
  EXPECT_EQ(g.m_usStyle, 7);
  EXPECT_EQ(g.m_usBehaviour, 0x0009);
  ASSERT_TRUE(r.DeserializeGraphics(g));
  EXPECT_EQ(g.m_usStyle, 7);
  EXPECT_EQ(g.m_usBehaviour, 0x0009);
  ASSERT_TRUE(r.DeserializeGraphics(g));
  EXPECT_EQ(g.m_usLayer, 0xFFFF);
  EXPECT_EQ(g.m_usStyle, 0xFFFF);
  EXPECT_EQ(g.m_usBehaviour, 1);

  // After Flush a repeat bit gives the initial graphics.
  const std::vector<uint8_t> one = {0x80};
  // The single byte 0x80 is 1000 0000 and bits are read from the top, so the first bit is 1, the
  // repeat bit. No record comes before it in this stream, and the reader has to fall back on the
  // initial values.
  QmgMemoryInputStream again(one.data(), one.size());
  QmDeserialization r2(&again, 0, false);
  r2.SetFileReadData(&readData);
  r2.Flush();
  ASSERT_TRUE(r2.DeserializeGraphics(g));
  EXPECT_EQ(g.m_usLayer, 0xFFFF);
  EXPECT_EQ(g.m_usStyle, 0xFFFF);
  EXPECT_EQ(g.m_usBehaviour, 1);
}

TEST(PrcRepeats, HostileStringCountFailsWithoutAllocating) {
  // Presence bit, then the count 0xFFFFFFFF as an UnsignedInteger.
  std::vector<uint8_t> bytes = FlushedBytes(
      [](QmSerialization& w) {
        // An UnsignedInteger takes 9 bits for each value byte and one closing bit, so this count
        // needs 4 * 9 + 1 = 37 bits. With the presence bit the stream is 38 bits long, and no
        // characters follow that could back the count.
        w.WriteBit(true);
        w.WriteUnsignedInteger(0xFFFFFFFFu);
      },
      nullptr);
  QmDeserialization r(bytes.data(), bytes.size(), true);
  QmString out;
  // The reader has to hold the count against the data that is left before it makes room for the
  // text, and report the stream as corrupt. Believing the count would ask for more than four
  // billion characters.
  EXPECT_FALSE(r.ReadWideString(out));
  EXPECT_EQ(r.GetError(), static_cast<uint32_t>(kQmgStreamCorrupt));
}

// Adds nothing to its base: user data is written from and read into an entity's additional data,
// so the tests need no real model entity.
class UserDataHolder : public QmgObjectWithAdditionalData {};

// Gives null both when the entity has no record of this kind and when the record is of another
// type, so a test can check for absence with the same call. The pointer does not own the record;
// the entity has to outlive its use.
QmgAdditionalDataBaseTypes* UserDataOf(const QmgObjectWithAdditionalData& entity) {
  return dynamic_cast<QmgAdditionalDataBaseTypes*>(entity.FindAdditionalData(kQmPRCUserDataKind).Get());
}

// The first integer of a record is the number of bits, the rest are the words that hold them.
// Writing needs enough words: 33 bits take 2 words and 65 take 3, so {65, 1, 2} with its two words
// is refused. A refusal must leave the stream untouched, which is why its bit count is 0.
TEST(PrcUserData, WordsTravelAndKeepExistingData) {
  const struct {
    const char* what;
    std::vector<int32_t> integers;
    bool written;
    // The count costs 10 bits here: 9 for its one byte and 1 to close. Then exactly the counted
    // bits follow, so 33 gives 10 + 32 + 1 = 43 and the last word is cut to its lowest bit.
    uint64_t bits;  // bits in the stream, 0 when nothing is written
  } cases[] = {
      {"33 bits: the count, one word and one bit", {33, 0x12345678, 1}, true, 10 + 32 + 1},
      {"a whole word", {32, -1}, true, 10 + 32},
      {"fewer words than the count says", {65, 1, 2}, false, 0},
      {"no count", {}, false, 0},
  };
  for (const auto& c : cases) {
    UserDataHolder source;
    auto* record = new QmgAdditionalDataBaseTypes(kQmPRCUserDataKind);
    for (int32_t v : c.integers) record->m_aiIntegers.Append(v);
    source.AddAdditionalData(record);
    uint64_t bits = 0;
    bool written = false;
    const std::vector<uint8_t> bytes =
        FlushedBytes([&](QmSerialization& w) { written = w.WriteUserData(kQmPRCUserDataKind, &source); }, nullptr, &bits);
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(bits, c.bits) << c.what;
    // A refused record left no bits behind, so there is nothing to read back.
    if (!c.written) continue;

    UserDataHolder fresh;
    QmDeserialization r(bytes.data(), bytes.size(), true);
    ASSERT_EQ(r.ReadUserData(kQmPRCUserDataKind, &fresh), 1) << c.what;
    ASSERT_NE(UserDataOf(fresh), nullptr);
    ASSERT_EQ(UserDataOf(fresh)->m_aiIntegers.Count(), c.integers.size()) << c.what;
    // Starts at 0 so that the bit count is compared too: the reader has to rebuild the whole
    // record, count first, and not just the words after it.
    for (uint32_t i = 0; i < c.integers.size(); ++i) {
      EXPECT_EQ(UserDataOf(fresh)->m_aiIntegers[i], c.integers[i]) << c.what << " " << i;
    }
    // An entity that already carries user data keeps it.
    UserDataHolder holder;
    auto* own = new QmgAdditionalDataBaseTypes(kQmPRCUserDataKind);
    own->m_aiIntegers.Append(7);
    holder.AddAdditionalData(own);
    QmDeserialization again(bytes.data(), bytes.size(), true);
    // The read still returns 1 and consumes the data; the incoming words are dropped and not
    // appended. The holder therefore ends with its single integer 7.
    ASSERT_EQ(again.ReadUserData(kQmPRCUserDataKind, &holder), 1);
    ASSERT_EQ(UserDataOf(holder)->m_aiIntegers.Count(), 1u);
    EXPECT_EQ(UserDataOf(holder)->m_aiIntegers[0], 7);
  }
  // A count of zero, and a count the data cannot hold.
  const std::vector<uint8_t> zero = {0x00};
  // The byte 0x00 starts with a 0 bit, which closes an UnsignedInteger at once and gives a count
  // of 0. That is a valid, empty block: the read succeeds and attaches no record.
  QmDeserialization r(zero.data(), zero.size(), true);
  UserDataHolder none;
  EXPECT_EQ(r.ReadUserData(kQmPRCUserDataKind, &none), 1);
  EXPECT_EQ(UserDataOf(none), nullptr);
  const std::vector<uint8_t> claim = FlushedBytes([](QmSerialization& w) { w.WriteUnsignedInteger(0xFFFFFFFFu); }, nullptr);
  QmDeserialization r2(claim.data(), claim.size(), true);
  // This count promises about four billion bits while the stream ends right after it, so the read
  // returns 0, sets an error and attaches nothing. The holder is still empty from the read before,
  // which makes it fit for this check.
  EXPECT_EQ(r2.ReadUserData(kQmPRCUserDataKind, &none), 0);
  EXPECT_NE(r2.GetError(), 0u);
  EXPECT_EQ(UserDataOf(none), nullptr);
}

// A nested block writes into separate data while its object lives, and on destruction it puts the
// bit count and the collected bits into the outer stream. Reading takes two steps: the caller
// reads the count itself, then a guard switches the reader to its nested data for the content.
TEST(PrcNesting, BlocksSwitchToTheNestedDataAndBack) {
  QmSerializationHelper data(7000);
  QmSerializationHelper* nested = data.MakeNestedWriteData();
  EXPECT_EQ(data.MakeNestedWriteData(), nested) << "made once";
  EXPECT_EQ(nested->GetVersion(), 7000u);
  uint64_t bits = 0;
  const std::vector<uint8_t> bytes = FlushedBytes(
      [&](QmSerialization& w) {
        {
          // The braces around this object are part of the test. Its destructor ends the block and
          // brings back the outer data, so the check for &data has to stand after the closing
          // brace.
          QmSerializationNestedBlock block(w);
          EXPECT_EQ(w.GetFileWriteData(), nested);
          w.WriteUnsignedInteger(5);  // 10 bits inside the block
        }
        EXPECT_EQ(w.GetFileWriteData(), &data);
      },
      &data, &bits);
  EXPECT_EQ(bits, 10u + 10u) << "user data: the bit count 10, then the 10 bits";

  QmDeserializationHelper readData;
  QmDeserializationHelper* nestedRead = readData.MakeNestedReadData();
  QmDeserialization r(bytes.data(), bytes.size(), true);
  r.SetFileReadData(&readData);
  uint32_t count = 0;
  uint32_t value = 0;
  // The guard below only switches the read data, so the count must be read before it is made.
  // Otherwise the count 10 would be taken for the value 5.
  ASSERT_TRUE(r.ReadUnsignedInteger(&count));
  EXPECT_EQ(count, 10u);
  {
    QmDeserializationNestedRead guard(r);
    EXPECT_EQ(r.GetFileReadData(), nestedRead);
    ASSERT_TRUE(r.ReadUnsignedInteger(&value));
  }
  EXPECT_EQ(r.GetFileReadData(), &readData);
  EXPECT_EQ(value, 5u);
  // Without nested data the block keeps the data it had.
  QmSerializationHelper plain;
  // The returned bytes are of no interest here; the check runs inside the callback. It shows that
  // a block may be opened without calling MakeNestedWriteData first.
  FlushedBytes(
      [&](QmSerialization& w) {
        QmSerializationNestedBlock block(w);
        EXPECT_EQ(w.GetFileWriteData(), &plain);
      },
      &plain);
}

TEST(PrcSetup, SubStreamsCopyTheirParentAndPasswordsAreChecked) {
  QmSerializationHelper data;
  QmSerializationHelper child;
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization parent(&out);
  QmWriterData writerData;
  uint32_t stop = 0;
  // The table keeps the address of stop, so the variable has to live as long as the streams that
  // use the table. Setting it to 1 later cancels them without another call.
  TPrintFunctions table = prctest::MakeRecordingTable(&stop);
  parent.SetCallbacks(&table);
  parent.SetWriterData(&writerData);
  QmCstPtr<QmFileStructure> root(new QmFileStructure);
  parent.BeginFile(&data, root.Get(), nullptr);
  // Passwords are refused with -1 when empty or 256 characters long. Both refusals come before the
  // valid one, so the password read back is the one that was accepted.
  EXPECT_EQ(parent.SetPassword(""), -1);
  EXPECT_EQ(parent.SetPassword(std::string(256, 'p').c_str()), -1);
  EXPECT_EQ(parent.SetPassword("secret"), 0);
  EXPECT_STREQ(parent.GetPassword(), "secret");
  QmSerialization sub;
  sub.CopySetup(parent, &child);
  EXPECT_EQ(sub.GetFileWriteData(), &child);
  // The two getters part here: the file write data is the child given to CopySetup, while the
  // current write data is still that of the parent.
  EXPECT_EQ(sub.GetCurrentWriteData(), &data);
  EXPECT_EQ(sub.GetRoot(), root.Get());
  EXPECT_EQ(sub.GetWriterData(), &writerData);
  EXPECT_EQ(sub.GetCallbacks(), &table);
  EXPECT_STREQ(sub.GetPassword(), "secret");
  // Set after the setup was copied, so the sub-stream can see it only through the shared table and
  // not through a value taken at copy time. The flag stays at 1, and the reader part below uses it
  // for its own cancel check.
  stop = 1;
  EXPECT_TRUE(sub.IsCancelledOrFailed()) << "the stop flag";

  QmDeserializationHelper readData;
  QmInfoLoadFile record;
  const uint8_t none = 0;
  // A length of 0 with a valid address gives a reader without data, which is enough because just
  // its settings are copied.
  QmDeserialization reader(&none, 0, true);
  reader.SetCallbacks(&table);
  reader.SetStatusRecord(&record);
  reader.m_ullSpare = 1;
  QmDeserialization subReader;
  EXPECT_EQ(subReader.CopySetup(reader, &readData), 1);
  EXPECT_EQ(subReader.GetFileReadData(), &readData);
  EXPECT_EQ(subReader.GetStatusRecord(), &record);
  EXPECT_EQ(subReader.GetCallbacks(), &table);
  EXPECT_EQ(subReader.m_ullSpare, 1u);
  EXPECT_TRUE(subReader.IsCancelled());
}

// One body for the write and read sides. Data needs the three current values with their getters
// and setters and a Reset; Guard needs a constructor for each kind of value, chosen by the
// argument's type.
template <class Data, class Guard>
void CheckSectionGuards() {
  Data data;
  // Made-up addresses that are compared and not followed. They differ from each other and from
  // null, so a mixed-up or lost value shows.
  auto* helper = reinterpret_cast<QmProductMarkupSerializationHelper*>(0x10);
  auto* record = reinterpret_cast<QmProductOccurrenceToSerialize*>(0x20);
  {
    Guard outer(data, record);
    EXPECT_EQ(data.GetCurrentOccurrenceRecord(), record);
    {
      Guard markup(data, helper);
      Guard value(data, uint64_t{7});
      EXPECT_EQ(data.GetCurrentMarkupHelper(), helper);
      EXPECT_EQ(data.GetCurrentOccurrenceRecord(), record);
      EXPECT_EQ(data.GetCurrentSectionValue(), 7u);
      // The two inner guards were made for the markup helper and the section value, not for the
      // record. The record still comes back when they end, so a guard saves all three values and
      // not merely the one it sets.
      data.SetCurrentOccurrenceRecord(nullptr);  // changed inside: restored at the end
    }
    EXPECT_EQ(data.GetCurrentMarkupHelper(), nullptr);
    EXPECT_EQ(data.GetCurrentOccurrenceRecord(), record);
    EXPECT_EQ(data.GetCurrentSectionValue(), 0u);
  }
  // The outer guard gives back what it found, which was null on new data.
  EXPECT_EQ(data.GetCurrentOccurrenceRecord(), nullptr);
  data.SetCurrentSectionValue(3);
  data.Reset();
  EXPECT_EQ(data.GetCurrentSectionValue(), 0u);
}

TEST(PrcSetup, SectionGuardsRestoreAllThreeValues) {
  CheckSectionGuards<QmSerializationHelper, QmSerializationSectionGuard>();
  CheckSectionGuards<QmDeserializationHelper, QmDeserializationSectionGuard>();
}

// The first call finds no status record, which is the way to the parameters, so it cannot reach
// them. With the record in place, false leaves the mode at 5 and true sets it to 2. The starting
// value 5 differs from 2 and from a plain zero, so an unwanted write would show.
TEST(PrcSetup, ReadParameterModeNeedsAStatusRecord) {
  QmReadParameters parameters;
  parameters.m_iReadMode = 5;
  QmInfoLoadFile record;
  record.m_pReadParameters = &parameters;
  const uint8_t none = 0;
  QmDeserialization reader(&none, 0, true);
  reader.SetReadParameterMode(true);
  reader.SetStatusRecord(&record);
  reader.SetReadParameterMode(false);
  EXPECT_EQ(parameters.m_iReadMode, 5);
  reader.SetReadParameterMode(true);
  EXPECT_EQ(parameters.m_iReadMode, 2);
}

// The stream mode of the write data overrides its options: both compressions are requested, yet
// the stream reports neither for B-rep and tessellation and sets flag B for the stream as a whole.
// This holds without a root, unlike the flag that comes from the options of an old version.
TEST(PrcSetup, StreamModeWritesCompressedStreamWithPlainTessellation) {
  QmSerializationHelper data(5000);
  data.m_ucStreamMode = 1;
  data.GetOptions().SetCompression(true, true);
  QmSerialization writer;
  writer.BeginFile(&data, nullptr, nullptr);
  EXPECT_EQ(writer.GetSaveParameterByte(), 1);
  EXPECT_TRUE(writer.TestSaveParameterFlagB());
  EXPECT_FALSE(writer.IsBrepCompressed());
  EXPECT_FALSE(writer.IsTessellationCompressed());
  EXPECT_TRUE(writer.IsTessellationWritten());
}

// ---- statuses and messages ------------------------------------------------------------

class PrcMessages : public ::testing::Test {
 protected:
  // The recording is shared by the whole test program, so it is emptied before and after a test.
  // Messages left by one test would otherwise be counted by the next.
  void SetUp() override { prctest::Record() = {}; }
  void TearDown() override { prctest::Record() = {}; }
  uint32_t m_uiStop = 0;
  // The table is built with the address of m_uiStop, so a test cancels its streams by setting that
  // member to 1.
  TPrintFunctions m_oTable = prctest::MakeRecordingTable(&m_uiStop);
};

// Several codes share a status, and the text is what tells them apart: 1, 4 and 6 all give -1006.
// A later version is the one case that goes to the message slot. Code 9 stands for a code without
// a text of its own and falls to the general status and text.
TEST_F(PrcMessages, ReadErrorsGiveStatusesAndMessages) {
  const struct {
    uint32_t code;
    int32_t status;
    const char16_t* text;
    bool message;  // through the message slot, else the error slot
  } cases[] = {
      {0, 0, nullptr, false},
      {1, -1006, u"PRC file is corrupted\n", false},
      {2, -1004, u"Not enough memory to read PRC file\n", false},
      {3, -1002, u"System error when reading file\n", false},
      {4, -1006, u"Unexpected end of file\n", false},
      {5, -1011, u"File decompression failed\n", false},
      {6, -1006, u"Invalid password\n", false},
      {7, -1099, u"PRC file is from a later version\n", true},
      {9, -1099, u"Undocumented PRC read error\n", false},
  };
  for (const auto& c : cases) {
    // Emptied for each case, since the size checks below expect exactly one entry.
    prctest::Record() = {};
    const uint8_t none = 0;
    QmDeserialization r(&none, 0, true);
    r.SetCallbacks(&m_oTable);
    r.SetError(c.code);
    EXPECT_EQ(r.GetReadStatus(), c.status) << c.code;
    // Without a status record nothing is reported.
    r.ReportReadError();
    EXPECT_TRUE(prctest::Record().errors.empty() && prctest::Record().warnings.empty() &&
                prctest::Record().messages.empty())
        << c.code;
    QmInfoLoadFile record;
    r.SetStatusRecord(&record);
    r.ReportReadError();
    // Without an error the report leaves the record as it was, so it still says not loaded
    // although GetReadStatus gives 0. Success has to be recorded elsewhere.
    EXPECT_EQ(record.m_iStatus, c.code == 0 ? QmInfoLoadFile::kStatusNotLoaded : c.status) << c.code;
    const auto& into = c.message ? prctest::Record().messages : prctest::Record().errors;
    const auto& other = c.message ? prctest::Record().errors : prctest::Record().messages;
    if (c.text == nullptr) {
      EXPECT_TRUE(into.empty()) << c.code;
    } else {
      ASSERT_EQ(into.size(), 1u) << c.code;
      EXPECT_EQ(into[0], c.text);
    }
    EXPECT_TRUE(other.empty()) << c.code;
    EXPECT_TRUE(prctest::Record().warnings.empty()) << c.code << ": nothing goes to the warning slot";
  }
  // A stopped read reports nothing.
  prctest::Record() = {};
  // Cancelling wins over the error: with code 1 set, neither a text nor a status is delivered, so
  // the record stays at not loaded.
  m_uiStop = 1;
  const uint8_t none = 0;
  QmDeserialization r(&none, 0, true);
  QmInfoLoadFile record;
  r.SetCallbacks(&m_oTable);
  r.SetStatusRecord(&record);
  r.SetError(1);
  r.ReportReadError();
  EXPECT_TRUE(prctest::Record().errors.empty());
  EXPECT_EQ(record.m_iStatus, QmInfoLoadFile::kStatusNotLoaded);
}

TEST_F(PrcMessages, WriteErrorsGiveStatusesAndMessages) {
  const struct {
    uint32_t code;
    int32_t status;
    const char16_t* text;
  } cases[] = {
      {0, 0, nullptr},
      {1, -2099, u"Data are corrupted\n"},
      {2, -2004, u"Not enough memory to write PRC file\n"},
      {3, -2002, u"System error when writing file\n"},
      {4, -2099, u"File compression failed\n"},
      {6, -2099, u"Undocumented PRC write error\n"},
  };
  // Shared by all cases, while the stream is new in each. The error must be heard again in the
  // next case, so having reported it belongs to the stream and not to the writer data or the log.
  QmWriterData writerData;
  QmWriteLogManager log;
  for (const auto& c : cases) {
    prctest::Record() = {};
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetCallbacks(&m_oTable);
    w.SetError(c.code);
    EXPECT_EQ(w.GetWriteStatus(), c.status) << c.code;
    // A report without writer data is silent and must not use up the single report, because the
    // next one, with writer data, has to deliver the text.
    w.ReportWriteError();
    EXPECT_TRUE(prctest::Record().errors.empty()) << "without writer data: " << c.code;
    w.SetWriterData(&writerData, &log);
    w.ReportWriteError();
    if (c.text == nullptr) {
      EXPECT_TRUE(prctest::Record().errors.empty());
    } else {
      ASSERT_EQ(prctest::Record().errors.size(), 1u) << c.code;
      EXPECT_EQ(prctest::Record().errors[0], c.text);
      // The record and the export both report at their end: the host
      // hears the error once.
      w.ReportWriteError();
      EXPECT_EQ(prctest::Record().errors.size(), 1u) << c.code;
    }
    const std::size_t printed = prctest::Record().messages.size();
    // Returns the error code itself, not the status derived from it: code 1 gives 1 here and -2099
    // from GetWriteStatus.
    EXPECT_EQ(w.FinishWriteLog(), c.code);
    // A failed write ends its log without summary.
    if (c.code != 0) {
      EXPECT_EQ(prctest::Record().messages.size(), printed) << c.code;
    }
    EXPECT_EQ(w.IsCancelledOrFailed(), c.code != 0);
  }
}

// The flags decide which lines appear. With no flags the B-rep line stands alone; without B-rep
// the tessellation line is printed even though the written flag is not set; with both compressions
// each line names its tolerance. The B-rep tolerance is set below, while the 0.010000 for
// tessellation is what the stream has without a setting.
TEST_F(PrcMessages, WriteStatisticsLines) {
  const struct {
    uint8_t flags;
    std::vector<std::u16string> lines;
  } cases[] = {
      {0, {u"Brep uncompressed\n", u"\n", u"Save Attributes\t: 0\n"}},
      {QmPRCWriteOptions::kNoBrep,
       {u"No Brep\n", u"\n", u"Tessellation uncompressed\n", u"\n", u"Save Attributes\t: 0\n"}},
      {QmPRCWriteOptions::kCompressedBrep | QmPRCWriteOptions::kTessellationWritten |
           QmPRCWriteOptions::kCompressedTessellation | QmPRCWriteOptions::kSaveAttributes,
       {u"Brep compressed, tolerance (mm)\t: 0.250000\n", u"\n",
        u"Tessellation compressed, tolerance (mm)\t: 0.010000\n", u"\n", u"Save Attributes\t: 1\n"}},
  };
  QmWriterData writerData;
  QmWriteLogManager log;
  for (const auto& c : cases) {
    prctest::Record() = {};
    QmSerializationHelper data;
    data.GetOptions().m_ucFlags = c.flags;
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetCallbacks(&m_oTable);
    w.BeginFile(&data, nullptr, nullptr);
    w.SetBrepCompressionTolerance(0.25);
    w.PrintWriteStatistics(u"Model");
    EXPECT_TRUE(prctest::Record().messages.empty()) << "no statistics without writer data";
    w.SetWriterData(&writerData, &log);
    w.PrintWriteStatistics(u"Model");
    // The option lines stand between the log's options and writing-phase
    // titles.
    const std::vector<std::u16string>& got = prctest::Record().messages;
    // Eight lines come before the option lines and three after them, so the total depends on the
    // flags: 8 + 3 + 3 = 14 for no flags and 8 + 5 + 3 = 16 for the other two. The slice below
    // cuts the same 8 and 3 away, so a change to the log's titles has to be followed in both
    // places.
    ASSERT_EQ(got.size(), 8u + c.lines.size() + 3u) << int(c.flags);
    EXPECT_EQ(got[1], u"PRC file writer\n");
    EXPECT_EQ(got[2], u"Exporting model : Model\n");
    EXPECT_EQ(std::vector<std::u16string>(got.begin() + 8, got.end() - 3), c.lines) << int(c.flags);
    EXPECT_EQ(got[got.size() - 2], u"---------- Writing phase     --------------------------------------\n");
  }
}

// ---- file layout from version 6300 -----------------------------------------------------

struct ReadResult {
  // Becomes 1 only when the header and the table after it were both read.
  int ok = 0;
  int32_t status = QmInfoLoadFile::kStatusNotLoaded;
  uint32_t error = 0;
};

// Reads the header and, if that worked, the table. The stream and its status record end with this
// function, so their results are copied out; the status is the one the reader stored by itself, as
// no report is requested here.
ReadResult ReadLayout(const std::vector<uint8_t>& bytes, QmDeserializationHelper& data) {
  QmInfoLoadFile record;
  QmDeserialization r(bytes.data(), bytes.size(), false);
  r.SetStatusRecord(&record);
  ReadResult result;
  result.ok = r.ReadHeader(&data, nullptr);
  if (result.ok) result.ok = r.ReadModelFileHeader();
  result.status = record.m_iStatus;
  result.error = r.GetError();
  return result;
}

TEST(PrcFileLayout, WrittenTableReadsBack) {
  FilePlan plan;
  plan.fileStructures = 3;
  plan.minimal = 7094;
  // One file with bytes and one without: the empty file must keep its place in the list and not be
  // skipped.
  plan.headerFiles = {{1, 2, 3}, {}};
  const std::vector<uint8_t> bytes = BuildFile(plan);
  ASSERT_GT(bytes.size(), 200u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "PRC");
  EXPECT_EQ(prctest::GetWord(bytes, prctest::kMinimalVersionAt), 7094u);
  EXPECT_EQ(prctest::GetWord(bytes, prctest::kAuthoringVersionAt), 8137u);
  EXPECT_EQ(prctest::GetWord(bytes, prctest::kFileStructureCountAt), 3u);

  QmDeserializationHelper data;
  // The caller lets the header decide whether the file is foreign.
  data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  const ReadResult result = ReadLayout(bytes, data);
  ASSERT_EQ(result.ok, 1) << result.error;
  EXPECT_EQ(data.GetVersion(), 8137u);
  EXPECT_EQ(data.GetMinimalVersion(), 7094u);
  EXPECT_EQ(data.GetKernelVersion(), 8137u);
  EXPECT_TRUE(data.IsForeignFile()) << "zero application identifier";
  ASSERT_EQ(data.GetFileStructureCount(), 3u);
  EXPECT_EQ(data.m_uiEndOfFile, bytes.size());
  ASSERT_EQ(data.GetUncompressedFiles().size(), 2u);
  EXPECT_EQ(data.GetUncompressedFiles()[0].m_aBytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(data.GetUncompressedFiles()[1].m_aBytes.empty());
  for (uint32_t i = 0; i < 3; ++i) {
    QmFileStructureInfo& info = data.GetFileStructureReadData(i)->GetFileStructureInfo();
    EXPECT_EQ(info.GetIdentifier(), prctest::LastIdentifiers()[i]) << i;
    // The table is searched by identifier and must lead back to the same index, so both directions
    // are covered: index to identifier and identifier to index.
    EXPECT_EQ(data.FindFileStructureIndex(info.GetIdentifier()), static_cast<int32_t>(i));
    ASSERT_EQ(info.m_aSectionSizes.size(), 6u);
    EXPECT_EQ(info.m_aSectionSizes[0], static_cast<int32_t>(kQmPRCFileStructureHeaderBytes)) << i;
    // Each file structure's own header names it.
    QmDeserialization r(bytes.data(), bytes.size(), false);
    QmPRCIdentifier id, app;
    // Starts at 7 so that the 0 expected below can come only from the header that was read.
    uint32_t files = 7;
    ASSERT_TRUE(ReadFileStructureHeader(r, info.m_aSectionOffsets[0], id, app, files));
    EXPECT_EQ(id, info.GetIdentifier());
    EXPECT_EQ(files, 0u);
  }

  // The kernel's own application identifier makes it one of ours.
  SetKernelApplicationId(plan.application);
  QmDeserializationHelper own;
  own.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  ASSERT_EQ(ReadLayout(BuildFile(plan), own).ok, 1);
  EXPECT_FALSE(own.IsForeignFile());
  // A caller that marks the file foreign keeps it so.
  QmDeserializationHelper forced;
  ASSERT_EQ(ReadLayout(BuildFile(plan), forced).ok, 1);
  EXPECT_TRUE(forced.IsForeignFile());
}

TEST(PrcFileLayout, BadHeadersAndTablesFailWithTheirStatus) {
  const std::vector<uint8_t> good = BuildFile(FilePlan());
  const uint32_t fsCountAt = prctest::kFileStructureCountAt;
  // Steps over the count (4 bytes), the 16-byte identifier, one word and the number of offsets, 28
  // bytes in all. The edits count on a table with one file structure and six offsets: offsetsAt +
  // 6 * 4 is the word after the offsets, 4 further is the end of the file, and 8 further the
  // number of uncompressed files.
  const std::size_t offsetsAt = fsCountAt + 4 + 16 + 4 + 4;  // first section offset
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    int32_t status;
  } cases[] = {
      {"signature", [](std::vector<uint8_t>& b) { b[1] = 'X'; }, -1006},
      {"minimal version 6299", [](std::vector<uint8_t>& b) { prctest::PutWord(b, 3, 6299); }, -1006},
      {"minimal version newer than the library",
       [](std::vector<uint8_t>& b) {
         // Both versions go up together. Raising the minimal version alone would put it above the
         // authoring version, which is a corrupt header with -1006, and the check against the
         // library's version with its own status -1007 would not be seen.
         prctest::PutWord(b, 3, 9000);
         prctest::PutWord(b, 7, 9000);
       },
       -1007},
      {"authoring below minimal", [](std::vector<uint8_t>& b) { prctest::PutWord(b, 7, 7000); }, -1006},
      {"cut inside the versions", [](std::vector<uint8_t>& b) { b.resize(9); }, -1006},
      {"cut inside the identifier", [](std::vector<uint8_t>& b) { b.resize(20); }, -1006},
      {"cut inside the table", [](std::vector<uint8_t>& b) { b.resize(60); }, -1006},
      {"file-structure count beyond the data",
       [fsCountAt](std::vector<uint8_t>& b) { prctest::PutWord(b, fsCountAt, 0x7FFFFFFF); }, -1006},
      {"offset count beyond the data",
       [fsCountAt](std::vector<uint8_t>& b) { prctest::PutWord(b, fsCountAt + 4 + 16 + 4, 0xFFFFFFF0u); }, -1006},
      {"fewer than six offsets",
       [fsCountAt](std::vector<uint8_t>& b) { prctest::PutWord(b, fsCountAt + 4 + 16 + 4, 2); }, -1006},
      {"offsets going back",
       [offsetsAt](std::vector<uint8_t>& b) { prctest::PutWord(b, offsetsAt + 8, 50); }, -1006},
      {"section inside the header", [offsetsAt](std::vector<uint8_t>& b) { prctest::PutWord(b, offsetsAt, 10); },
       -1006},
      {"end of file beyond the data",
       [offsetsAt](std::vector<uint8_t>& b) { prctest::PutWord(b, offsetsAt + 6 * 4 + 4, 0x7FFFFFFF); }, -1006},
      {"uncompressed file beyond the data",
       [offsetsAt](std::vector<uint8_t>& b) {
         prctest::PutWord(b, offsetsAt + 6 * 4 + 8, 1);
       },
       -1006},
  };
  for (const auto& c : cases) {
    // Each edit gets a new copy of the good file, so a failure comes from that one change.
    std::vector<uint8_t> bytes = good;
    c.edit(bytes);
    QmDeserializationHelper data;
    const ReadResult result = ReadLayout(bytes, data);
    EXPECT_EQ(result.ok, 0) << c.what;
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_NE(result.error, 0u) << c.what;
  }
}

// ---- the single stream below 6300 -------------------------------------------------------

std::vector<uint8_t> WriteLegacy(QmSerializationHelper& data, QmgCountedObjectWithType* root,
                                 const std::vector<QmString>& strings,
                                 const std::function<void(QmSerialization&)>& body) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  // The writer and the layer need each other: the layer is built with the writer's address, so the
  // writer is made first without a stream and is given the layer afterwards. Data then passes from
  // the writer through the layer into memory.
  QmSerialization writer;
  QmgLegacyOutputStream layer(&writer, &memory);
  writer.SetStream(&layer);
  writer.BeginFile(&data, root, &strings);
  body(writer);
  // Has to run while the layer and the memory stream still exist, and before the bytes are
  // returned, or the last unfinished bits would be lacking.
  writer.Flush();
  return bytes;
}

TEST(PrcLegacyLayout, HeaderListsAndScrambledStringsReadBack) {
  // Spreads over the single-stream versions up to 6299, the last one before the table layout
  // starts at 6300. 6003 is included because the list of referenced files is read back from that
  // version on.
  const uint32_t versions[] = {3000, 4000, 5000, 6003, 6150, 6299};
  QmCstPtr<QmFileStructure> root(new QmFileStructure);
  for (uint32_t version : versions) {
    for (bool compressed : {false, true}) {
      QmSerializationHelper data(version);
      if (compressed) data.GetOptions().SetSecondFlags(QmPRCWriteOptions::kCompressedStream);
      auto files = std::make_shared<QmPRCReferencedFileList>();
      files->AddFile(QmString(u"sub1.prc"));
      files->AddFile(QmString(u"sub\u00e92.prc"));
      files->m_oBaseName = QmString(u"base");
      data.GetOptions().m_pReferencedFiles = files;
      // The second string is null and must come back as null, not as empty. This differs from
      // repeatable names, where null is written as the empty string.
      const std::vector<QmString> strings = {QmString(u"header \u20ac"), QmString()};
      const std::vector<uint8_t> bytes = WriteLegacy(data, root.Get(), strings, [](QmSerialization& w) {
        w.WriteQmString(QmString(u"Zo\u00eb"));
        // Follows the string to show that the reader stops at the right bit: if the scrambled text
        // were read one bit too long or too short, this number would come out wrong.
        w.WriteUnsignedInteger(12345);
      });

      QmDeserializationHelper readData;
      QmDeserialization r(bytes.data(), bytes.size(), true);
      ASSERT_EQ(r.ReadHeader(&readData, nullptr), 1) << version << " error " << r.GetError();
      EXPECT_EQ(readData.GetVersion(), version);
      EXPECT_EQ(readData.GetMinimalVersion(), version);
      EXPECT_EQ(r.GetAuthoringVersion(), version);
      EXPECT_EQ(r.TestReadParameterFlagB(), compressed) << version;
      const auto& read = r.GetHeaderRecord().GetHeaderStrings();
      ASSERT_EQ(read.size(), 2u) << version;
      EXPECT_EQ(std::u16string(read[0].GetText()), u"header \u20ac") << version;
      EXPECT_TRUE(read[1].IsNull());
      // Below 6003 the list was set on the write data as well, but nothing is expected of it on
      // the read side.
      if (version >= 6003) {
        ASSERT_NE(readData.GetOptions().m_pReferencedFiles, nullptr) << version;
        EXPECT_EQ(readData.GetOptions().m_pReferencedFiles->GetCount(), 2u);
        EXPECT_EQ(std::u16string(readData.GetOptions().m_pReferencedFiles->GetFileName(1).GetText()), u"sub\u00e92.prc");
        EXPECT_EQ(std::u16string(readData.GetOptions().m_pReferencedFiles->m_oBaseName.GetText()), u"base");
      }
      QmString text;
      ASSERT_TRUE(r.ReadWideString(text)) << version;
      EXPECT_EQ(std::u16string(text.GetText()), u"Zo\u00eb") << version;
      uint32_t value = 0;
      ASSERT_TRUE(r.ReadUnsignedInteger(&value));
      EXPECT_EQ(value, 12345u);
    }
  }
}

TEST(PrcLegacyLayout, StringsAreScrambledInTheStream) {
  QmCstPtr<QmFileStructure> root(new QmFileStructure);
  QmSerializationHelper data(5000);
  const std::vector<uint8_t> bytes =
      WriteLegacy(data, root.Get(), {}, [](QmSerialization& w) { w.WriteQmString(QmString(u"PLAINTEXTPLAINTEXT")); });
  const std::string all(bytes.begin(), bytes.end());
  // The bytes of the text appear at no bit position.
  for (int shift = 0; shift < 8; ++shift) {
    // The stream is not aligned to bytes, so the text could start at any bit. The whole stream is
    // moved left by the shift before searching: 'P' is 0x50, and three bits late it is stored as
    // 0x0A 0x00; (0x0A << 3) | (0x00 >> 5) gives 0x50 again.
    std::string shifted;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      shifted += static_cast<char>((bytes[i] << shift) | (shift == 0 ? 0 : bytes[i + 1] >> (8 - shift)));
    }
    EXPECT_EQ(shifted.find("PLAIN"), std::string::npos) << shift;
  }
}

TEST(PrcLegacyLayout, BadMagicAndHighVersions) {
  // Magic, key, version, the compressed-B-rep flag and the option byte.
  auto header = [](uint32_t magic, uint32_t version) {
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    // The header is written field by field with a plain stream, not with BeginFile and the legacy
    // layer, so the magic and the version can be chosen freely.
    QmSerialization w(&out);
    w.WriteUnsignedInteger(magic);
    w.WriteUnsignedInteger(77);
    w.WriteUnsignedInteger(version);
    w.WriteBoolean(false);
    w.WriteCharacter(0);
    w.WriteUnsignedInteger(0);  // no header strings
    w.Flush();
    return bytes;
  };
  QmDeserializationHelper data;
  // The rest of the header is well formed and the version is a valid one, so the refusal is due to
  // the magic alone.
  std::vector<uint8_t> bad = header(9121967, 5000);
  QmDeserialization r(bad.data(), bad.size(), true);
  EXPECT_EQ(r.ReadHeader(&data, nullptr), 0);
  EXPECT_EQ(r.GetReadStatus(), -1006);

  QmDeserializationHelper high;
  // A stored version can carry an offset of 310000000, which the reader takes off: 310005000
  // becomes 5000. The minimal and kernel versions must follow the reduced number as well, not the
  // stored one.
  std::vector<uint8_t> offset = header(kQmPRCLegacyMagic, 310000000 + 5000);
  QmDeserialization r2(offset.data(), offset.size(), true);
  ASSERT_EQ(r2.ReadHeader(&high, nullptr), 1);
  EXPECT_EQ(high.GetVersion(), 5000u);
  EXPECT_EQ(high.GetMinimalVersion(), 5000u);
  EXPECT_EQ(high.GetKernelVersion(), 5000u);
}

}  // namespace
