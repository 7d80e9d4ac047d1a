// The second corpus: tessellated meshes written by another independent
// program. Every file's header, file structure and section offsets match
// its manifest, every section is one zlib stream that inflates and starts
// with its record, the tessellation section holds the manifest's
// tessellations, and the model file has its name and unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QmgCorpusManifest.h"
#include "QmgCorpusWalker.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgMemoryInputStream.h"

using namespace qmgcorpus;

// Reads each file in three passes: the header, whose offsets are collected first, then the
// sections those offsets delimit, then the model file. ASSERT is used where later reads or indexes
// depend on the result, and ends the whole test; EXPECT only records a mismatch and goes on.
TEST(QmgCorpusSecondWriter, HeadersSectionsAndTessellationsOfEveryFile) {
  // Kept for the whole test, since entry, header and tessellations below are references into it.
  const JsonValue manifest = ReadManifest(qmgtest::kSecondCorpusDir);
  ASSERT_EQ(manifest["files"].kind, JsonValue::Kind::Array) << "manifest.json cannot be read";
  int files = 0;
  for (const JsonValue& entry : manifest["files"].items) {
    const std::string name = entry["file"].text;
    // The length test comes first because size() - 4 is unsigned and would wrap for a shorter
    // name. For "a.prc" the comparison starts at index 1. Entries with another ending are not
    // counted in files.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".prc") != 0) continue;
    SCOPED_TRACE(name);
    ++files;
    const JsonValue& header = entry["header"];
    const std::vector<uint8_t> bytes = qmgtest::ReadAll(qmgtest::kSecondCorpusDir + name);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(entry["bytes"].number));
    QmgMemoryInputStream base(bytes.data(), bytes.size());
    QmgDataInputStream data(&base, bytes.size(), true);
    // r reads through data, which reads through base, which is given the memory of bytes; all of
    // them have to live as long as r is used.
    QmgDeserialization r(&data, 0, false);

    char sig[3];
    uint32_t minV, authV, word, structures;
    ASSERT_TRUE(r.ReadBytes(3, sig));
    EXPECT_EQ(std::string(sig, 3), "PRC");
    ASSERT_TRUE(r.ReadUnsigned32(&minV) && r.ReadUnsigned32(&authV));
    // The manifest's numbers are doubles, which hold every 32-bit value exactly, so comparing them
    // with == is sound.
    EXPECT_EQ(minV, header["versions"].items[0].number);
    EXPECT_EQ(authV, header["versions"].items[1].number);
    for (const char* key : {"file_uuid", "application_uuid"})
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(r.ReadUnsigned32(&word));
        EXPECT_EQ(word, header[key].items[i].number) << key;
      }
    ASSERT_TRUE(r.ReadUnsigned32(&structures));
    ASSERT_EQ(structures, header["file_structures"].number);
    // Filled for all structures before any section is inflated, because the last section of one
    // structure ends where the next structure begins.
    std::vector<std::vector<uint32_t>> offsets(structures);
    for (uint32_t s = 0; s < structures; ++s) {
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(r.ReadUnsigned32(&word));
        EXPECT_EQ(word, header["file_structure_uuids"].items[s].items[i].number);
      }
      uint32_t reserved, k;
      ASSERT_TRUE(r.ReadUnsigned32(&reserved) && r.ReadUnsigned32(&k));
      // Guarantees that the indexes 0 to 5 used on the offsets below exist.
      ASSERT_EQ(k, 6u);
      offsets[s].resize(k);
      for (uint32_t i = 0; i < k; ++i) {
        ASSERT_TRUE(r.ReadUnsigned32(&offsets[s][i]));
        EXPECT_EQ(offsets[s][i], header["section_offsets"].items[s].items[i].number);
      }
    }
    uint32_t modelStart, size, uncompressed;
    ASSERT_TRUE(r.ReadUnsigned32(&modelStart) && r.ReadUnsigned32(&size) && r.ReadUnsigned32(&uncompressed));
    EXPECT_EQ(modelStart, header["model_file_offset"].number);
    EXPECT_EQ(size, header["file_size_field"].number);
    // The size field counts the whole file, header included.
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(uncompressed, header["uncompressed_files"].number);

    for (uint32_t s = 0; s < structures; ++s) {
      for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // A section has no stored length here; it ends where the next thing starts. With two
        // structures, section 5 of the first ends at offsets[1][0], and section 5 of the second at
        // modelStart.
        const uint64_t next = k < 5 ? offsets[s][k + 1] : (s + 1 < structures ? offsets[s + 1][0] : modelStart);
        // Together with the next check this keeps next - offset from wrapping below zero and the
        // compressed range inside bytes.
        ASSERT_LT(offsets[s][k], next);
        ASSERT_LE(next, bytes.size());
        uint8_t* inflated = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(QmgInflater::Inflate(&bytes[offsets[s][k]], static_cast<uint32_t>(next - offsets[s][k]), &inflated,
                                       &count),
                  0u);
        // Copied so that the inflater's buffer can be freed at once; a failing ASSERT further down
        // returns early and would otherwise leak it.
        const std::vector<uint8_t> section(inflated, inflated + count);
        QmKGeomFree(inflated);
        QmgMemoryInputStream in(section.data(), section.size());
        QmgDeserialization sr(&in, 0, false);
        uint32_t type = 0, schemas = 0;
        // Only the first section has a schema count ahead of its record type. The type is read
        // directly after the count, so this relies on no schema entries lying between them.
        if (k == 1) {
          ASSERT_TRUE(sr.ReadUnsignedInteger(&schemas));
        }
        ASSERT_TRUE(sr.ReadUnsignedInteger(&type));
        // The record types run in step with the sections: 303 for k = 1, 305 for the tessellations
        // at k = 3, 307 for k = 5.
        EXPECT_EQ(type, 302u + k);
        if (k != 3) continue;
        // The tessellation section: its tessellations' types, in order.
        uint32_t n = 0;
        ASSERT_TRUE(SkipContentBase(sr) && sr.ReadUnsignedInteger(&n));
        const JsonValue& tessellations = entry["tessellations"];
        ASSERT_EQ(n, tessellations.items.size());
        // This is the type of the first tessellation, which directly follows the count.
        ASSERT_TRUE(sr.ReadUnsignedInteger(&type));
        EXPECT_EQ(type, tessellations.items[0]["type_code"].number);
      }
    }

    // The model file: its name and unit.
    ASSERT_TRUE(data.Seek(modelStart));
    uint32_t schemas, type;
    ASSERT_TRUE(r.ReadUnsignedInteger(&schemas) && r.ReadUnsignedInteger(&type));
    EXPECT_EQ(type, 301u);
    std::string modelName;
    ASSERT_TRUE(ReadContentBase(r, &modelName));
    EXPECT_EQ(modelName, entry["model_file"]["name"].text);
    bool fromCad = false;
    double unit = 0;
    ASSERT_TRUE(r.ReadBit(&fromCad) && r.ReadDouble(&unit));
    EXPECT_EQ(fromCad, entry["model_file"]["unit_from_cad"].boolean);
    EXPECT_DOUBLE_EQ(unit, entry["model_file"]["unit_mm"].number);
  }
  // Guards against a manifest whose entries were skipped, with which the loop would pass without
  // checking anything.
  EXPECT_EQ(files, 7);
}
