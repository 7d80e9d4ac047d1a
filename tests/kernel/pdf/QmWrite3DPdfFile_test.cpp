// The one-page 3D PDF around a PRC stream: 17 objects in a fixed order, the
// 3D annotation with its stream, a default view fitted to the box, and a
// file that qpdf accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "pdf/QmWrite3DPdfFile.h"
#include "support/PdfTestReader.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDirectory.h"

namespace {

using pdftest::Value;

// Each byte becomes one UTF-16 unit with no decoding, so the path comes out right only while it is
// plain ASCII.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The file as read back from disk, with the parse of those same bytes. Tests look in `bytes` for
// raw text and in `reader` for objects.
struct Written {
  std::string bytes;
  pdftest::Reader reader;
};

// Returns void because the fatal gtest assertions need that, so the result goes out through `out`.
// A failed ASSERT ends only this helper, not the test that called it.
void WritePdf(const std::string& prc, const double box[6], Written& out, const std::string& path) {
  ASSERT_TRUE(Write3DPdfFile(reinterpret_cast<const uint8_t*>(prc.data()), static_cast<uint32_t>(prc.size()), box,
                             Wide(path).c_str()));
  out.bytes = ScratchDirectory::ReadFile(path);
  ASSERT_TRUE(out.reader.Parse(out.bytes)) << out.reader.Error();
}

// A missing entry or one that is not an array gives an empty vector. Callers therefore compare the
// whole vector or assert its size before they index it.
std::vector<double> Numbers(const Value* v) {
  std::vector<double> out;
  if (v && v->kind == Value::Array)
    for (const Value& item : v->items) out.push_back(item.number);
  return out;
}

// Object numbers are part of what is tested. The references are followed from the trailer to
// catalog 6, page tree 7, page 8 and annotation 9, and from view 11 to 12, 13 and 14. Creating one
// more object early in the writer would shift the later numbers and fail here.
TEST(Write3DPdfFile, TheDocumentHasItsSeventeenObjectsAndTheStreamHoldsThePrcBytes) {
  ScratchDirectory scratch("pdf3d");
  std::string prc;
  // 7919 is odd, so the low byte runs through all 256 values before it repeats. The data thus
  // holds zero bytes, line ends and parentheses, which must survive the stream unchanged.
  for (int i = 0; i < 20000; ++i) prc += static_cast<char>((i * 7919) & 0xFF);
  const double box[6] = {-1, -2, -3, 4, 5, 6};
  Written w;
  WritePdf(prc, box, w, scratch.File("model.pdf"));
  const pdftest::Reader& r = w.reader;

  EXPECT_EQ(r.Header(), "%PDF-1.7");
  // One more than the 17 objects, because a cross-reference table also has an entry for the free
  // object 0. The trailer's Size follows the same count.
  EXPECT_EQ(r.XrefSize(), 18u);
  ASSERT_EQ(r.Objects().size(), 17u);
  const Value* root = r.Trailer().Find("Root");
  const Value* info = r.Trailer().Find("Info");
  ASSERT_TRUE(root && info);
  EXPECT_EQ(root->ref, 6u);
  EXPECT_EQ(info->ref, 17u);
  EXPECT_EQ(r.Trailer().Find("Size")->number, 18.0);
  EXPECT_EQ(r.Trailer().keyOrder, (std::vector<std::string>{"Info", "Root", "Size"}));

  const Value& catalog = r.Get(6)->value;
  // Comparing the key list checks two things at once: the keys are sorted by byte value, and no
  // further key is present. In the annotation below, digits sort before letters, so "3DA" precedes
  // "F".
  EXPECT_EQ(catalog.keyOrder, (std::vector<std::string>{"PageLayout", "Pages", "Type", "ViewerPreferences"}));
  EXPECT_EQ(catalog.Find("Pages")->ref, 7u);
  const Value& pages = r.Get(7)->value;
  EXPECT_EQ(pages.Find("Count")->number, 1.0);
  ASSERT_EQ(pages.Find("Kids")->items.size(), 1u);
  EXPECT_EQ(pages.Find("Kids")->items[0].ref, 8u);
  const Value& page = r.Get(8)->value;
  // In points, 72 to the inch, this is 11 by 8.5 inches: a Letter page in landscape.
  EXPECT_EQ(Numbers(page.Find("MediaBox")), (std::vector<double>{0, 0, 792, 612}));
  EXPECT_EQ(page.Find("Parent")->ref, 7u);
  EXPECT_EQ(page.Find("Annots")->items[0].ref, 9u);
  EXPECT_EQ(page.Find("Resources"), nullptr);

  const Value& annotation = r.Get(9)->value;
  EXPECT_EQ(annotation.keyOrder,
            (std::vector<std::string>{"3DA", "3DD", "3DV", "F", "P", "Rect", "Subtype", "Type"}));
  EXPECT_EQ(annotation.Find("Subtype")->text, "3D");
  // 68 is 64 + 4, the ReadOnly and Print annotation flags.
  EXPECT_EQ(annotation.Find("F")->number, 68.0);
  const Value& activation = r.Get(10)->value;
  EXPECT_EQ(activation.Find("A")->text, "PO");
  EXPECT_EQ(activation.Find("DIS")->text, "I");
  EXPECT_TRUE(activation.Find("TB")->boolean);

  const pdftest::Object* stream = r.Get(15);
  ASSERT_TRUE(stream && stream->hasStream);
  EXPECT_EQ(stream->value.Find("Type")->text, "3D");
  EXPECT_EQ(stream->value.Find("Subtype")->text, "PRC");
  EXPECT_EQ(stream->value.Find("VA")->items[0].ref, 11u);
  // Length counts the bytes as stored in the file, after encoding, and not the 20000 bytes of
  // `prc`.
  EXPECT_EQ(static_cast<std::size_t>(stream->value.Find("Length")->number), stream->rawStream.size());
  std::string inflated;
  ASSERT_TRUE(r.DecodedStream(*stream, inflated));
  EXPECT_EQ(inflated, prc);

  const Value& view = r.Get(11)->value;
  EXPECT_EQ(view.Find("XN")->text, "Home");
  EXPECT_EQ(view.Find("MS")->text, "M");
  EXPECT_EQ(view.Find("LS")->ref, 13u);
  EXPECT_EQ(view.Find("BG")->ref, 14u);
  EXPECT_EQ(view.Find("P")->ref, 12u);
  EXPECT_EQ(r.Get(13)->value.Find("Subtype")->text, "Headlamp");
  // Exact comparison works because reals are written with six decimals: 0.25098 goes out as
  // 0.250980 and parses to the same double.
  EXPECT_EQ(Numbers(r.Get(14)->value.Find("C")), (std::vector<double>{0.25098, 0.25098, 0.25098}));
  EXPECT_TRUE(r.Get(16)->value.Find("FitWindow")->boolean);
  // The length is given because the text holds zero bytes that would end a C string: 2 bytes of
  // byte order mark plus 10 letters of 2 bytes make 22.
  EXPECT_EQ(r.Get(17)->value.Find("Producer")->text, std::string("\xFE\xFF\0H\0a\0l\0v\0e\0r\0g\0r\0u\0n", 22));
  EXPECT_EQ(r.Get(2)->value.Find("Helvetica")->ref, 3u);
  EXPECT_EQ(r.Get(5)->value.Find("BaseFont")->text, "Courier");

  // The view: eye at distance d = |diagonal| from the centre, looking at it.
  const std::vector<double> c2w = Numbers(view.Find("C2W"));
  // Four groups of three numbers: three axes, then the position. Indexes 6 to 8 are the viewing
  // direction and 9 to 11 the eye.
  ASSERT_EQ(c2w.size(), 12u);
  // The midpoint of the box, for example (-1 + 4) / 2 = 1.5 in x. The sides are 5, 7 and 9, so d
  // is the root of 155, about 12.45.
  const double cx = 1.5, cy = 1.5, cz = 1.5;
  const double d = std::sqrt(25.0 + 49.0 + 81.0);
  const double ex = c2w[9] - cx, ey = c2w[10] - cy, ez = c2w[11] - cz;
  EXPECT_NEAR(std::sqrt(ex * ex + ey * ey + ez * ez), d, 1e-5);
  // The direction is the unit vector from the eye to the centre, hence the offset negated and
  // divided by its length d.
  EXPECT_NEAR(c2w[6], -ex / d, 1e-5);
  EXPECT_NEAR(c2w[7], -ey / d, 1e-5);
  EXPECT_NEAR(c2w[8], -ez / d, 1e-5);
  // Distance and direction would also agree for an eye on the opposite side of the box. The sign
  // settles that it stands on the low x side.
  EXPECT_LT(ex, 0.0);
  EXPECT_NEAR(view.Find("CO")->number, d, 1e-5);
  const Value& projection = r.Get(12)->value;
  EXPECT_NEAR(projection.Find("OS")->number, 1.0 / d, 1e-6);
  EXPECT_NEAR(projection.Find("FOV")->number, 0.5 * d * 180.0 / 3.141592653589793, 1e-5);
  EXPECT_EQ(projection.Find("OB")->text, "Min");
}

// With both corners equal the diagonal is 0, so anything the view divides by it needs a substitute
// value.
TEST(Write3DPdfFile, APointBoxAndNoBytesStillGiveTheWholeDocument) {
  ScratchDirectory scratch("pdf3dpoint");
  const double box[6] = {2, 3, 4, 2, 3, 4};
  Written w;
  WritePdf("", box, w, scratch.File("point.pdf"));
  ASSERT_EQ(w.reader.Objects().size(), 17u);
  const Value& view = w.reader.Get(11)->value;
  const std::vector<double> c2w = Numbers(view.Find("C2W"));
  ASSERT_EQ(c2w.size(), 12u);
  // The eye falls on the point itself, so the direction has no length and is written as zeros.
  // Indexes 3 to 5 are not compared.
  for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(c2w[static_cast<std::size_t>(i)], 0.0) << i;
  EXPECT_NEAR(c2w[9], 2.0, 1e-6);
  EXPECT_NEAR(c2w[10], 3.0, 1e-6);
  EXPECT_NEAR(c2w[11], 4.0, 1e-6);
  EXPECT_EQ(view.Find("CO")->number, 0.0);
  // The scale is otherwise 1 / d; for d = 0 it is 1.
  EXPECT_EQ(w.reader.Get(12)->value.Find("OS")->number, 1.0);
  EXPECT_EQ(w.reader.Get(12)->value.Find("FOV")->number, 0.0);
  const pdftest::Object* stream = w.reader.Get(15);
  ASSERT_TRUE(stream && stream->hasStream);
  // Even empty input encodes to some bytes, so the stored stream is not empty although it decodes
  // to nothing.
  EXPECT_GT(stream->rawStream.size(), 0u);
  std::string inflated;
  EXPECT_TRUE(w.reader.DecodedStream(*stream, inflated));
  EXPECT_TRUE(inflated.empty());
}

// A box without finite corners (a damaged model's) gets the view of the
// box reduced to the origin: the document holds numbers only, no "nan" or
// "inf" that a viewer cannot read.
TEST(Write3DPdfFile, TheViewOfABoxWithoutFiniteCornersHoldsOnlyNumbers) {
  ScratchDirectory scratch("pdf3dnonfinite");
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In the last case every corner is finite, but a side is 1e308 + 1e308 = 2e308, above the
  // largest double of about 1.8e308, and becomes infinite. A test of the corners alone would let
  // it through.
  const struct {
    const char* what;
    double box[6];
  } cases[] = {
      {"infinite corners", {-inf, -inf, -inf, inf, inf, inf}},
      {"an undefined corner", {nan, 0, 0, 1, 1, 1}},
      {"all undefined", {nan, nan, nan, nan, nan, nan}},
      {"one infinite side", {0, 0, 0, 1, inf, 1}},
      {"a diagonal too long for a number", {-1e308, -1e308, -1e308, 1e308, 1e308, 1e308}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Written w;
    WritePdf("prc", c.box, w, scratch.File("nonfinite.pdf"));
    // The search covers the whole file and is case-sensitive, so the trailer's own "Info" key does
    // not match "inf".
    for (const char* word : {"nan", "inf", "NAN", "INF"}) EXPECT_EQ(w.bytes.find(word), std::string::npos) << word;
    const Value& view = w.reader.Get(11)->value;
    const std::vector<double> c2w = Numbers(view.Find("C2W"));
    ASSERT_EQ(c2w.size(), 12u);
    for (double v : c2w) EXPECT_TRUE(std::isfinite(v));
    // The whole box is replaced, not just the bad coordinate: "one infinite side" has a sound x
    // range of 0 to 1, yet the eye's x is 0 and not 0.5.
    EXPECT_NEAR(c2w[9], 0.0, 1e-9);
    EXPECT_NEAR(c2w[10], 0.0, 1e-9);
    EXPECT_NEAR(c2w[11], 0.0, 1e-9);
    EXPECT_EQ(view.Find("CO")->number, 0.0);
    const Value& projection = w.reader.Get(12)->value;
    EXPECT_EQ(projection.Find("OS")->number, 1.0);
    EXPECT_EQ(projection.Find("FOV")->number, 0.0);
  }
}

// A write cut short by the file-size limit is reported, and what it had
// written is gone: no cut document stays at the path.
TEST(Write3DPdfFile, AWriteCutShortIsReportedAndLeavesNoFile) {
  ScratchDirectory scratch("pdf3dcut");
  const double box[6] = {0, 0, 0, 1, 1, 1};
  std::string prc;
  for (int i = 0; i < 20000; ++i) prc += static_cast<char>((i * 7919) & 0xFF);
  Written whole;
  WritePdf(prc, box, whole, scratch.File("whole.pdf"));
  ASSERT_GT(whole.bytes.size(), 1024u);
  // The last limit lacks a single byte, so even a failure that shows only when the end of the file
  // is written out must be reported.
  for (uint64_t limit : {uint64_t{1}, uint64_t{1024}, uint64_t{whole.bytes.size() - 1}}) {
    SCOPED_TRACE(limit);
    const std::string path = scratch.File("cut.pdf");
    // 0: reported; 1: reported as written.
    const int answer = RunUnderFileSizeLimit(limit, [&] {
      return Write3DPdfFile(reinterpret_cast<const uint8_t*>(prc.data()), static_cast<uint32_t>(prc.size()), box,
                            Wide(path).c_str())
                 ? 1
                 : 0;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The one entry left is whole.pdf, written before the limits were applied.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left either";
  }
  // A document cut short over an existing file leaves that file as it was.
  ASSERT_TRUE(scratch.WriteFile("kept.pdf", "an older document"));
  // The same document was asserted above to be larger than 1024 bytes, so this write is certain to
  // be cut.
  const int answer = RunUnderFileSizeLimit(1024, [&] {
    return Write3DPdfFile(reinterpret_cast<const uint8_t*>(prc.data()), static_cast<uint32_t>(prc.size()), box,
                          Wide(scratch.File("kept.pdf")).c_str())
               ? 1
               : 0;
  });
  EXPECT_EQ(answer, 0);
  // The old content survives only if the target is not truncated or removed before the new
  // document is complete.
  EXPECT_EQ(ScratchDirectory::ReadFile(scratch.File("kept.pdf")), "an older document");
}

TEST(Write3DPdfFile, AnOutputThatCannotBeOpenedIsReported) {
  ScratchDirectory scratch("pdf3dfail");
  const double box[6] = {0, 0, 0, 1, 1, 1};
  const std::string path = scratch.File("no/such/dir/x.pdf");
  EXPECT_FALSE(Write3DPdfFile(reinterpret_cast<const uint8_t*>("abc"), 3, box, Wide(path).c_str()));
  EXPECT_EQ(ScratchDirectory::ReadFile(path), "");
  // A null path must give false and not be read.
  EXPECT_FALSE(Write3DPdfFile(nullptr, 0, box, nullptr));
}

TEST(Write3DPdfFile, QpdfFindsNoFault) {
  // Without qpdf the test is skipped on a developer's machine but fails under CI, so CI cannot
  // pass without the check having run.
  if (std::system("command -v qpdf >/dev/null 2>&1") != 0) {
    if (std::getenv("CI")) FAIL() << "qpdf is not installed (scripts/install-deps.sh installs it)";
    GTEST_SKIP() << "qpdf not installed";
  }
  ScratchDirectory scratch("pdf3dqpdf");
  const std::string path = scratch.File("check.pdf");
  const double box[6] = {0, 0, 0, 10, 20, 30};
  const std::string prc(3000, 'p');
  Written w;
  WritePdf(prc, box, w, path);
  // The single quotes keep paths with spaces in one piece. The output goes to a file so that a
  // failure can show it.
  const std::string command = "qpdf --check '" + path + "' >'" + scratch.File("qpdf.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  // qpdf also exits with a nonzero status for mere warnings, so 0 demands a file without those
  // too.
  EXPECT_EQ(status, 0) << ScratchDirectory::ReadFile(scratch.File("qpdf.txt"));
}

}  // namespace
