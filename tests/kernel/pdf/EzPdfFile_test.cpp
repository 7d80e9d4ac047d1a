// The document writer: header, objects framed at the offsets of the
// cross-reference table, trailer, Flate stream data; an output that cannot
// be opened writes nothing and throws nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pdf/EzPdfArray.h"
#include "pdf/EzPdfDict.h"
#include "pdf/EzPdfFile.h"
#include "pdf/EzPdfZlibFilter.h"
#include "support/PdfTestReader.h"
#include "support/ScratchDirectory.h"

namespace {

// Widens byte by byte without decoding, so only ASCII paths and names come through unchanged.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(EzPdfFile, WritesAClassicCrossReferencedDocument) {
  ScratchDirectory scratch("ezpdffile");
  const std::string path = scratch.File("doc.pdf");
  {
    // The inner block ends the file object's life before the bytes are read back from disk.
    ezpdf::File file(Wide(path).c_str());
    ASSERT_TRUE(file.IsOpen());
    // Objects are numbered in the order they are created: Root becomes 1, the stream dictionary 2
    // and Info 3. The trailer text and the lookup of object 2 below depend on this order, so
    // adding an object in between changes both.
    ezpdf::Dict* root = file.AddTrailerDict(ezpdf::Name("Root"));
    root->SetName(ezpdf::Name("Type"), ezpdf::Name("Catalog"));
    ezpdf::Dict* stream = root->AddDict(ezpdf::Name("S"));
    const std::string payload(5000, 'x');
    stream->AttachCompressedStream(reinterpret_cast<const uint8_t*>(payload.data()),
                                   static_cast<uint32_t>(payload.size()));
    file.AddTrailerDict(ezpdf::Name("Info"))->SetWString(ezpdf::Name("Producer"), u"me");
    file.Close();
    EXPECT_TRUE(file.IsGood());
  }
  const std::string bytes = ScratchDirectory::ReadFile(path);
  EXPECT_EQ(bytes.compare(0, 11, "%PDF-1.7\n\n\n"), 0);
  // The table counts 4 entries for three objects, because entry 0 is the head of the free list,
  // with generation 65535.
  EXPECT_NE(bytes.find("\n\n\nxref\n0 4\n0000000000 65535 f \n"), std::string::npos);
  // Info stands before Root although it was added later, so the key order in the trailer does not
  // follow the order of the calls.
  EXPECT_NE(bytes.find("n \n\n\ntrailer\n<<\n/Info 3 0 R\n/Root 1 0 R\n/Size 4\n>>\n\n\nstartxref\n"),
            std::string::npos);
  // Nothing follows the end marker, not even a line feed.
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "%%EOF");

  pdftest::Reader reader;
  ASSERT_TRUE(reader.Parse(bytes)) << reader.Error();
  EXPECT_EQ(reader.XrefSize(), 4u);
  ASSERT_EQ(reader.Objects().size(), 3u);
  // Every body is preceded by exactly three line feeds.
  for (const auto& [n, object] : reader.Objects()) {
    ASSERT_GE(object.offset, 3u);
    EXPECT_EQ(bytes.substr(object.offset - 3, 3), "\n\n\n") << n;
    // The byte before the three line feeds must be something else, which turns "at least three"
    // into "exactly three".
    EXPECT_NE(bytes[object.offset - 4], '\n') << n;
  }
  const pdftest::Object* s = reader.Get(2);
  ASSERT_TRUE(s && s->hasStream);
  std::string inflated;
  ASSERT_TRUE(reader.DecodedStream(*s, inflated));
  EXPECT_EQ(inflated, std::string(5000, 'x'));
}

// An entry is ten offset digits, a space, five generation digits, a space, the letter, a space and
// a line feed: 10+1+5+1+1+1+1 = 20 bytes. Readers find an entry by multiplying, so the space
// before the line feed has to stay.
TEST(EzPdfFile, OffsetEntriesHaveTenDigitsAndEveryLineTwentyBytes) {
  ScratchDirectory scratch("ezpdfxref");
  const std::string path = scratch.File("x.pdf");
  {
    ezpdf::File file(Wide(path).c_str());
    file.AddTrailerDict(ezpdf::Name("Root"));
    file.Close();
  }
  const std::string bytes = ScratchDirectory::ReadFile(path);
  // Object 1 follows "%PDF-1.7" and three line feeds: offset 11.
  EXPECT_NE(bytes.find("xref\n0 2\n0000000000 65535 f \n0000000011 00000 n \n\n\ntrailer"), std::string::npos);
}

TEST(EzPdfFile, AnOutputThatCannotBeOpenedWritesNothing) {
  ScratchDirectory scratch("ezpdfnodir");
  const std::string path = scratch.File("missing/dir/x.pdf");
  ezpdf::File file(Wide(path).c_str());
  EXPECT_FALSE(file.IsOpen());
  // The document can still be built after the failed open; the failure shows in IsOpen and IsGood,
  // and Close stays quiet.
  file.AddTrailerDict(ezpdf::Name("Root"));
  EXPECT_NO_THROW(file.Close());
  EXPECT_FALSE(file.IsGood());
  EXPECT_EQ(ScratchDirectory::ReadFile(path), "");
}

TEST(EzPdfFile, AFailedStreamThrowsFalseAfterTheLastByte) {
  ScratchDirectory scratch("ezpdfthrow");
  ezpdf::File file(Wide(scratch.File("t.pdf")).c_str());
  file.AddTrailerDict(ezpdf::Name("Root"));
  std::ostringstream out;
  // The stream is bad before the first byte, so every insertion fails. Write reports this by
  // throwing a plain bool, which a handler for std::exception would not catch.
  out.setstate(std::ios_base::badbit);
  try {
    file.Write(out);
    FAIL() << "no exception";
  } catch (bool value) {
    EXPECT_FALSE(value);
  }
}

TEST(EzPdfZlibFilter, EmptyInputGivesTheShortZlibStream) {
  ezpdf::filters::zlib filter(9);
  uint8_t buffer[1000];
  // Reading with no Write before it finishes the stream. The result is not empty, since zlib data
  // has a header and a checksum even around no content.
  filter.Read(buffer, sizeof buffer);
  const std::string compressed(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(filter.GetCount()));
  EXPECT_GT(compressed.size(), 0u);
  std::string out;
  EXPECT_TRUE(pdftest::Inflate(compressed, out));
  EXPECT_TRUE(out.empty());
  // Writes after the stream is finished are ignored.
  const uint8_t late[3] = {1, 2, 3};
  filter.Write(late, 3);
  filter.Read(buffer, sizeof buffer);
  // GetCount tells what the latest Read delivered, not a running total: it was above 0 after the
  // first call and is 0 now.
  EXPECT_EQ(filter.GetCount(), 0u);
  EXPECT_STREQ(filter.GetName(), "FlateDecode");
}

}  // namespace
