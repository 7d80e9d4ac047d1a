// The files a stream below 6300 refers to: resolving a name next to the
// file being read, in the base name's directory or in the search
// directories, opening it after the quick header check, and the table's
// lookups and merge.
#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDirectory.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "core/QmCountedArrays.h"
#include "qmos/File.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "representation/QmPoint.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmExternalFileTable.h"

namespace {

// Read once during static initialisation, before any fixture is constructed. The constructor
// copies these bytes into each file that has to pass as PRC.
const std::string kPrc = ScratchDirectory::ReadFile(std::string(QM_TEST_DATA_DIR) + "/prc/cylinder_disk.prc");

QmString Wide(const std::string& text) { return QmString(text.c_str()); }

// Three directories holding files of the same names.
class ExternalFileTableTest : public ::testing::Test {
 protected:
  ExternalFileTableTest() : m_oScratch("externalfiles") {
    // Each directory gets one file named after itself, found nowhere else, and a part.prc that
    // exists in all three. The first shows that a directory is searched at all, the second which
    // directory wins.
    for (const char* dir : {"here", "base", "search"}) {
      qmos::MakeDirectory(std::u16string_view(Wide(m_oScratch.File(dir)).GetText()));
      m_oScratch.WriteFile(std::string(dir) + "/" + dir + ".prc", kPrc);
      m_oScratch.WriteFile(std::string(dir) + "/part.prc", kPrc);
    }
    m_oScratch.WriteFile("here/not_prc.prc", "no header here");
    // Lies one level above the three directories, so "../escaped.prc" names a file that really
    // exists. An empty result for it therefore means that the name was refused, not that nothing
    // was found.
    m_oScratch.WriteFile("escaped.prc", kPrc);
    AddSearchDirectory(m_oParameters.m_oAssemblySearch.m_oData, Wide(m_oScratch.File("search") + "/"), QmString(u""),
                       false);
    m_oStatus.m_pReadParameters = &m_oParameters;
    m_oReader.SetStatusRecord(&m_oStatus);
  }
  // Returns the resolved path as narrow text, or an empty string when nothing was resolved. The
  // cast keeps only the low byte of each UTF-16 unit, so comparisons hold for ASCII paths only. A
  // new QmReferencedFile for each call keeps an earlier result from being reused.
  std::string Resolve(const char* name, const QmString* base) {
    QmReferencedFile file{QmString(name)};
    const QmString& path = ResolveReferencedFilePath(file, &m_oReader, base);
    std::string out;
    for (const char16_t* p = path.GetText(); p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
    return out;
  }
  // Declaration order matters from here on: the stream is built over m_aucNone and the reader over
  // the stream. The reader, declared last, is destroyed first, while the status record and
  // parameters it points to still exist.
  ScratchDirectory m_oScratch;
  QmReadParameters m_oParameters;
  QmInfoLoadFile m_oStatus;
  uint8_t m_aucNone[1] = {0};
  QmgMemoryInputStream m_oStream{m_aucNone, 0};
  QmDeserialization m_oReader{&m_oStream, 0, true};
};

}  // namespace

TEST_F(ExternalFileTableTest, NamesResolveNextToTheFileThenInTheBaseThenInTheSearchDirectories) {
  ASSERT_FALSE(kPrc.empty());
  // Passed without a trailing separator, while the search directory was added with one; both have
  // to give a path with a single backslash before the name.
  const QmString base = Wide(m_oScratch.File("base"));
  m_oStatus.m_oFileName = Wide(m_oScratch.File("here/main.prc"));
  EXPECT_EQ(Resolve("part.prc", &base), m_oScratch.File("here") + "\\part.prc");
  EXPECT_EQ(Resolve("base.prc", &base), m_oScratch.File("base") + "\\base.prc");
  EXPECT_EQ(Resolve("search.prc", &base), m_oScratch.File("search") + "\\search.prc");
  EXPECT_EQ(Resolve("missing.prc", &base), "");
  // Without a path in the status record the base comes first.
  m_oStatus.m_oFileName = QmString();
  EXPECT_EQ(Resolve("part.prc", &base), m_oScratch.File("base") + "\\part.prc");
  // A name read from a stream never leaves its directory.
  m_oStatus.m_oFileName = Wide(m_oScratch.File("here/main.prc"));
  const std::string absolute = m_oScratch.File("escaped.prc");
  for (const char* name : {"..\\escaped.prc", "../escaped.prc", "a\\..\\..\\escaped.prc", absolute.c_str(),
                           "C:\\escaped.prc", ""})
    EXPECT_EQ(Resolve(name, &base), "") << name;
}

TEST_F(ExternalFileTableTest, OnlyFilesThatPassTheQuickCheckOpen) {
  m_oStatus.m_oFileName = Wide(m_oScratch.File("here/main.prc"));
  QmReferencedFile prc{QmString(u"part.prc")}, other{QmString(u"not_prc.prc")};
  std::FILE* stream = OpenReferencedFile(prc, &m_oReader, nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_NE(prc.m_uiVersion, 0u);
  // The second call returns the same FILE pointer, so repeated opens of one entry neither leak a
  // handle nor need more than one close.
  EXPECT_EQ(OpenReferencedFile(prc, &m_oReader, nullptr), stream) << "an open stream is kept";
  EXPECT_EQ(OpenReferencedFile(other, &m_oReader, nullptr), nullptr);
  EXPECT_FALSE(other.m_sResolvedPath.IsEmpty()) << "resolved, but not a PRC file";
  // Closing clears the version together with the stream, so a closed entry looks like one that was
  // never opened.
  CloseReferencedFile(prc);
  EXPECT_EQ(prc.m_pStream, nullptr);
  EXPECT_EQ(prc.m_uiVersion, 0u);
}

TEST_F(ExternalFileTableTest, LookupsAndMerge) {
  QmCstPtr<QmPoint> a(new QmPoint), b(new QmPoint), c(new QmPoint);
  QmExternalFileTable table;
  // Entries are addressed by position, here 0 to 2. Entries 0 and 2 share a file name but not an
  // entity, so a lookup by name stops at 0 while a lookup by entity still reaches 2.
  table.AddEntry(a.Get(), QmString(u"one.prc"));
  table.AddEntry(b.Get(), QmString(u"two.prc"));
  table.AddEntry(c.Get(), QmString(u"one.prc"));
  EXPECT_EQ(table.FindFileName(QmString(u"one.prc")), 0) << "the first of two";
  EXPECT_EQ(table.FindFileName(QmString(u"three.prc")), -1);
  EXPECT_EQ(table.GetEntityByFileName(QmString(u"two.prc")).Get(), b.Get());
  EXPECT_EQ(table.FindEntity(c.Get()), 2);
  QmString name;
  EXPECT_TRUE(table.GetFileNameOf(b.Get(), &name));
  EXPECT_EQ(name.Compare(u"two.prc"), 0);
  table.m_pOwner = b.Get();
  EXPECT_FALSE(table.GetFileNameOf(b.Get(), &name)) << "the owner, even with an entry";
  QmCstPtr<QmPoint> d(new QmPoint);
  // The first argument is the entity to look for and the second its replacement. d is not in the
  // table yet, hence -1; the swapped call finds a at 0 and puts d there.
  EXPECT_EQ(table.ReplaceEntity(d.Get(), a.Get()), -1);
  EXPECT_EQ(table.ReplaceEntity(a.Get(), d.Get()), 0);
  EXPECT_EQ(table.FindEntity(d.Get()), 0);

  m_oStatus.m_oFileName = Wide(m_oScratch.File("here/main.prc"));
  QmExternalFileTable other;
  other.AddEntry(nullptr, QmString(u"part.prc"));
  other.AddEntry(nullptr, QmString(u"here.prc"));
  EXPECT_EQ(table.MergeFrom(other), 0xFFFFFFFFu) << "different counts";
  // Brings the other table to three entries, the count that the merge requires.
  other.AddEntry(nullptr, QmString(u"part.prc"));
  std::FILE* theirs[3];
  for (uint32_t i = 0; i < 3; ++i) theirs[i] = OpenReferencedFile(other.GetEntry(i).m_oFile, &m_oReader, nullptr);
  QmReferencedFile mine{QmString(u"part.prc")};
  std::FILE* own = OpenReferencedFile(mine, &m_oReader, nullptr);
  ASSERT_NE(own, nullptr);
  // Entry 1 now has an open stream of its own, while 0 and 2 have none, so one merge covers both
  // outcomes.
  table.GetEntry(1).m_oFile = std::move(mine);
  // Entries are paired by position, not by name: entry 0 is still one.prc, yet it takes the stream
  // of the other table's part.prc. A stream taken over is cleared in its source, so two entries
  // never hold the same one; a stream not taken stays where it was.
  EXPECT_EQ(table.MergeFrom(other), 0u);
  EXPECT_EQ(table.GetEntry(0).m_oFile.m_pStream, theirs[0]);
  EXPECT_EQ(table.GetEntry(1).m_oFile.m_pStream, own) << "an entry with its own stream keeps it";
  EXPECT_EQ(other.GetEntry(1).m_oFile.m_pStream, theirs[1]);
  EXPECT_EQ(other.GetEntry(0).m_oFile.m_pStream, nullptr);
}
