// Real PRC files written by an independent program: file header, file
// structure headers, every section inflated through the streams, and the
// first fields of the globals and model file sections, against the
// corpus manifest. The files are read from tests/data/prc.
#include <gtest/gtest.h>

#include "QmgTestHelpers.h"

#include <string>
#include <vector>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmos/File.h"

namespace {

// File names are appended to this string as they stand, so it has to end with a path separator.
const std::string& kDir = qmgtest::kCorpusDir;
using qmgtest::ReadAll;

struct Expected {
  std::string file;
  uint64_t bytes = 0;
  uint32_t minVersion = 0, authVersion = 0, fileStructures = 0, uncompressed = 0;
  std::string modelName;
  double unitMm = 0;
};

// The text after "key": in chunk (whitespace skipped), or "".
std::string ValueAfter(const std::string& chunk, const std::string& key) {
  // The first match in chunk wins, so a key that occurs twice gives the earlier value. The step
  // over the key counts its two quotes and the colon: "bytes": is 5 + 3 = 8 characters.
  std::size_t at = chunk.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  at += key.size() + 3;
  // Opening brackets and braces are skipped too, so a list yields its first element and an object
  // its first key. Tabs and carriage returns are not skipped.
  while (at < chunk.size() && (chunk[at] == ' ' || chunk[at] == '\n' || chunk[at] == '[' || chunk[at] == '{'))
    ++at;
  // The result is a window of up to 200 characters, not just the value. Callers must stop at the
  // value's end themselves, and a nested key has to lie within the window to be found.
  return chunk.substr(at, 200);
}

// A missing key gives -1. std::stod stops at the first character that is not part of the number,
// so the text behind the value does no harm, but it throws when the value is not a number at all.
double NumberAfter(const std::string& chunk, const std::string& key) {
  std::string v = ValueAfter(chunk, key);
  return v.empty() ? -1 : std::stod(v);
}

std::vector<Expected> Manifest() {
  std::vector<uint8_t> raw = ReadAll(kDir + "manifest.json");
  std::string text(raw.begin(), raw.end());
  std::vector<Expected> out;
  const std::string marker = "\"file\": \"";
  std::vector<std::size_t> starts;
  // An entry starts at a marker whose quoted name ends in .prc: q is the closing quote, so the
  // four characters before it are the extension. Entries with other names are passed over, and
  // their text stays in the chunk of the entry before.
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    std::size_t q = text.find('"', at + marker.size());
    if (q != std::string::npos && text.compare(q - 4, 4, ".prc") == 0) starts.push_back(at);
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Each chunk ends where the next entry starts, which keeps a lookup from taking a value of the
    // following file when a key is absent here.
    std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    std::string chunk = text.substr(starts[i], end - starts[i]);
    Expected e;
    std::size_t nameStart = marker.size();
    e.file = chunk.substr(nameStart, chunk.find('"', nameStart) - nameStart);
    e.bytes = static_cast<uint64_t>(NumberAfter(chunk, "bytes"));
    e.fileStructures = static_cast<uint32_t>(NumberAfter(chunk, "file_structures"));
    e.uncompressed = static_cast<uint32_t>(NumberAfter(chunk, "uncompressed_files"));
    e.unitMm = NumberAfter(chunk, "unit_mm");
    // The opening bracket is already skipped, so std::stoul reads the first number up to the
    // comma, and the second call starts behind the comma. Without a comma both versions stay 0.
    std::string versions = ValueAfter(chunk, "versions");
    std::size_t comma = versions.find(',');
    if (comma != std::string::npos) {
      e.minVersion = static_cast<uint32_t>(std::stoul(versions));
      e.authVersion = static_cast<uint32_t>(std::stoul(versions.substr(comma + 1)));
    }
    // The name is searched for inside the text of the model file entry, because a plain search of
    // the chunk would return whichever "name" comes first.
    std::string model = ValueAfter(chunk, "model_file");
    std::string name = ValueAfter(model, "name");
    // Only a quoted value is a name; null leaves modelName empty. For "ab" in quotes the closing
    // quote is at index 3, so 2 characters are taken from index 1.
    if (!name.empty() && name[0] == '"') e.modelName = name.substr(1, name.find('"', 1) - 1);
    out.push_back(e);
  }
  return out;
}

// Reads the attribute every file of this writer puts on the globals and
// on the model file: __PRC_RESERVED_ATTRIBUTE_PRCInternalVersion = Int 8137.
void ExpectInternalVersionAttribute(QmgDeserialization& r) {
  // The fields have no tags, so they must be read in exactly this order. A failed ASSERT leaves
  // only this helper, and the caller goes on from wherever the reader stopped.
  uint32_t n, type, keys, valueType;
  bool titleIsInteger;
  char* title = nullptr;
  ASSERT_TRUE(r.ReadUnsignedInteger(&n));
  EXPECT_EQ(n, 1u);
  ASSERT_TRUE(r.ReadUnsignedInteger(&type));
  EXPECT_EQ(type, 201u);
  // This bit tells how the title is stored; false means a string follows, which is why ReadString
  // comes next.
  ASSERT_TRUE(r.ReadBit(&titleIsInteger));
  EXPECT_FALSE(titleIsInteger);
  ASSERT_TRUE(r.ReadString(&title));
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion");
  // The string belongs to the caller and goes back through QmKGeomFree before title is used for
  // the next read.
  QmKGeomFree(title);
  ASSERT_TRUE(r.ReadUnsignedInteger(&keys));
  EXPECT_EQ(keys, 1u);
  // Read only to move past the bit; its value is not checked. The null title that follows leaves
  // nothing to free.
  ASSERT_TRUE(r.ReadBit(&titleIsInteger));
  ASSERT_TRUE(r.ReadString(&title));
  EXPECT_EQ(title, nullptr);  // written as the null form
  ASSERT_TRUE(r.ReadUnsignedInteger(&valueType));
  EXPECT_EQ(valueType, 1u);
  int32_t value;
  ASSERT_TRUE(r.ReadInteger(&value));
  EXPECT_EQ(value, 8137);
}

// Reads the rest of the current section bit by bit to the end of its
// inflated data (not a zlib failure); the zlib stream must end exactly
// where the next part of the file starts.
void ExpectSectionEnds(QmgDeserialization& r, QmgDataInputStream& data, uint64_t next) {
  uint32_t bit;
  // The loop ends only when a read fails, so an error is expected afterwards and its code tells a
  // normal end from a damaged stream.
  while (r.ReadBits(1, &bit)) {
  }
  EXPECT_EQ(r.GetError(), 4u);  // the end of the inflated data, not a zlib failure
  // The same reader goes on to the next section, so the expected error must not stay set.
  r.SetError(0);
  ASSERT_TRUE(r.Flush());
  // A position before next would mean unread bytes between the sections, one behind it that the
  // inflater took bytes of the following part.
  EXPECT_EQ(data.Tell(), next);
}

// For each file the plain header is read first and supplies the offsets, which then steer the
// seeks to the file structures and at last to the model file. One reader handles both the plain
// fields and the inflated sections.
TEST(QmgCorpus, HeadersAndSectionsOfEveryFile) {
  std::vector<Expected> manifest = Manifest();
  // Without this lower bound an empty or misread manifest would let the loop below pass without
  // checking a file.
  ASSERT_GE(manifest.size(), 16u);
  for (const Expected& e : manifest) {
    SCOPED_TRACE(e.file);
    std::vector<uint8_t> bytes = ReadAll(kDir + e.file);
    ASSERT_EQ(bytes.size(), e.bytes);
    QmgMemoryInputStream base(bytes.data(), bytes.size());
    QmgDataInputStream data(&base, bytes.size(), true);
    QmgDeserialization r(&data, 0, false);

    char sig[3];
    uint32_t minV, authV, word, n;
    ASSERT_TRUE(r.ReadBytes(3, sig));
    EXPECT_EQ(std::string(sig, 3), "PRC");
    ASSERT_TRUE(r.ReadUnsigned32(&minV));
    ASSERT_TRUE(r.ReadUnsigned32(&authV));
    EXPECT_EQ(minV, e.minVersion);
    EXPECT_EQ(authV, e.authVersion);
    // These eight words are read only to keep the position right; their values are not compared.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(r.ReadUnsigned32(&word));
    ASSERT_TRUE(r.ReadUnsigned32(&n));
    ASSERT_EQ(n, e.fileStructures);
    std::vector<std::vector<uint32_t>> uuids(n), offsets(n);
    for (uint32_t s = 0; s < n; ++s) {
      uuids[s].resize(4);
      for (auto& u : uuids[s]) ASSERT_TRUE(r.ReadUnsigned32(&u));
      uint32_t reserved, k;
      ASSERT_TRUE(r.ReadUnsigned32(&reserved));
      ASSERT_TRUE(r.ReadUnsigned32(&k));
      // The code below indexes off[0] to off[5]: the structure's own header and its five sections.
      ASSERT_EQ(k, 6u);
      offsets[s].resize(k);
      for (auto& o : offsets[s]) ASSERT_TRUE(r.ReadUnsigned32(&o));
    }
    uint32_t modelStart, modelEnd, uncompressed;
    ASSERT_TRUE(r.ReadUnsigned32(&modelStart));
    ASSERT_TRUE(r.ReadUnsigned32(&modelEnd));
    ASSERT_TRUE(r.ReadUnsigned32(&uncompressed));
    EXPECT_EQ(modelEnd, bytes.size());
    EXPECT_EQ(uncompressed, e.uncompressed);
    // Signature 3, two versions 8, eight words 32, count 4, then 48 for each structure (16 id, 4
    // reserved, 4 count, 24 offsets) and 12 for the last three words. With one structure that
    // makes 107.
    EXPECT_EQ(data.Tell(), 3 + 8 + 32 + 4 + n * (24 + 4 * 6) + 12u);

    for (uint32_t s = 0; s < n; ++s) {
      const std::vector<uint32_t>& off = offsets[s];
      ASSERT_TRUE(data.Seek(off[0]));
      ASSERT_TRUE(r.ReadBytes(3, sig));
      EXPECT_EQ(std::string(sig, 3), "PRC");
      ASSERT_TRUE(r.ReadUnsigned32(&minV));
      ASSERT_TRUE(r.ReadUnsigned32(&authV));
      EXPECT_EQ(minV, e.minVersion);
      EXPECT_EQ(authV, e.authVersion);
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(r.ReadUnsigned32(&word));
        EXPECT_EQ(word, uuids[s][i]);
      }
      for (int i = 0; i < 4; ++i) ASSERT_TRUE(r.ReadUnsigned32(&word));
      ASSERT_TRUE(r.ReadUnsigned32(&uncompressed));
      EXPECT_EQ(uncompressed, 0u);
      // The structure header takes 3 + 8 + 16 + 16 + 4 = 47 bytes and the first section follows
      // without a gap.
      EXPECT_EQ(data.Tell(), off[1]);

      const uint32_t sectionTypes[] = {303, 304, 305, 306, 307};
      for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // Sections lie back to back: the fifth ends at the next structure's header or, in the last
        // structure, at the model file.
        uint64_t next = k < 5 ? off[k + 1] : (s + 1 < n ? offsets[s + 1][0] : modelStart);
        // The whole section is one zlib stream.
        uint8_t* inflated = nullptr;
        uint32_t inflatedCount = 0;
        // Inflates straight from the file bytes, apart from the reader, so a bad stream shows here
        // before any field is decoded. The output buffer is the caller's to free.
        ASSERT_EQ(QmgInflater::Inflate(&bytes[off[k]], static_cast<uint32_t>(next - off[k]), &inflated,
                                       &inflatedCount),
                  0u);
        QmKGeomFree(inflated);
        EXPECT_GT(inflatedCount, 0u);

        // Seeking afresh keeps a section that ended at the wrong place from shifting the reads of
        // this one.
        ASSERT_TRUE(data.Seek(off[k]));
        uint32_t type;
        // Only the first of the five sections has a schema count ahead of its type; the others
        // begin with the type itself.
        if (k == 1) {
          uint32_t schemaCount;
          ASSERT_TRUE(r.ReadUnsignedInteger(&schemaCount));
          EXPECT_EQ(schemaCount, 0u);
        }
        ASSERT_TRUE(r.ReadUnsignedInteger(&type));
        EXPECT_EQ(type, sectionTypes[k - 1]);
        if (k == 1) {
          ExpectInternalVersionAttribute(r);
          bool sameName;
          uint32_t refs;
          double chord, angle;
          ASSERT_TRUE(r.ReadBit(&sameName));
          // With this bit set no name string follows, so the next field is already the reference
          // count. In the model file the bit is clear and a string has to be read.
          EXPECT_TRUE(sameName);
          ASSERT_TRUE(r.ReadUnsignedInteger(&refs));
          EXPECT_EQ(refs, 0u);
          ASSERT_TRUE(r.ReadDouble(&chord));
          ASSERT_TRUE(r.ReadDouble(&angle));
          EXPECT_EQ(chord, 2000.0);
          EXPECT_EQ(angle, 40.0);
        }
        ExpectSectionEnds(r, data, next);
      }
    }

    // The model file section.
    ASSERT_TRUE(data.Seek(modelStart));
    uint32_t schemaCount, type;
    ASSERT_TRUE(r.ReadUnsignedInteger(&schemaCount));
    EXPECT_EQ(schemaCount, 0u);
    ASSERT_TRUE(r.ReadUnsignedInteger(&type));
    EXPECT_EQ(type, 301u);
    ExpectInternalVersionAttribute(r);
    bool sameName, fromCad;
    char* name = nullptr;
    ASSERT_TRUE(r.ReadBit(&sameName));
    EXPECT_FALSE(sameName);
    ASSERT_TRUE(r.ReadString(&name));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), e.modelName);
    QmKGeomFree(name);
    double unit;
    ASSERT_TRUE(r.ReadBit(&fromCad));
    EXPECT_TRUE(fromCad);
    ASSERT_TRUE(r.ReadDouble(&unit));
    EXPECT_DOUBLE_EQ(unit, e.unitMm);
    ExpectSectionEnds(r, data, modelEnd);
  }
}

}  // namespace
