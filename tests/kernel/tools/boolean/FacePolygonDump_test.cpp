// The debug dumps of polygon faces: off unless turned on, the text of
// intervals, cutting segments and arrows, and the files they go to.
#include "tools/boolean/FacePolygonDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/TessellatedSolid.h"

namespace {

using namespace QmKernelTools::Boolean::Tessellated;  // NOLINT: the dumped types

// What the writer put into a scratch file.
template <typename Write>
std::string Written(Write write) {
  // The scratch file has no name to clean up and disappears when it is closed, so tests running
  // side by side cannot collide.
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  write(file);
  // Goes back to the start, and is also required between writing and reading on the same stream.
  std::rewind(file);
  std::string text;
  // c is an int so that a byte of value 0xFF is not mistaken for EOF.
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

TEST(FacePolygonDump, IntervalsSegmentsAndArrowsAsText) {
  // The position reads loop 0, segment 2, parameter 0.25 and comes out as (L:0S:2P:0.250000).
  LineInterval interval(0.5, QmgVector3d(1, 2, 3), {PointOnSegment{0, 2, 0.25}}, eIn);
  interval.m_uiIndexInPool = 7;
  EXPECT_EQ(Written([&](std::FILE* f) { DumpLineInterval(f, interval, "Segment 0 Start"); }),
            "POINT 1.000000 2.000000 3.000000 Segment 0 Start Param0.500000 Index7 (L:0S:2P:0.250000)\n");
  // Without a pool index and positions those parts are left out of the line, and an empty label is
  // replaced by LineInterval.
  interval.m_uiIndexInPool = kNoIndex;
  interval.m_aPositions.clear();
  EXPECT_EQ(Written([&](std::FILE* f) { DumpLineInterval(f, interval, ""); }),
            "POINT 1.000000 2.000000 3.000000 LineInterval Param0.500000\n");
  // A default interval writes nothing, not even a line break.
  EXPECT_EQ(Written([&](std::FILE* f) { DumpLineInterval(f, LineInterval(), "x"); }), "");

  CuttingLine line;
  CuttingSegment segment;
  // The status printed for the segment is that of its start, ToInsert; the end's status does not
  // appear in the expected line.
  segment.m_sStart = LineInterval(0.0, QmgVector3d(0, 0, 0), {}, eToInsert);
  segment.m_sStart.m_uiIndexInPool = 4;
  segment.m_sEnd = LineInterval(1.0, QmgVector3d(1, 0, 0), {}, eOut);
  segment.m_sEnd.m_uiIndexInPool = 9;
  segment.m_setCoplanarFaces = {2};
  line.m_aSegments.push_back(segment);
  const std::string text = Written([&](std::FILE* f) { DumpCuttingLine(f, line, "CuttingLine"); });
  EXPECT_NE(text.find("SEGMENT 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 "
                      "CuttingSegment IndexInPool4 9ToInsert Coplanar( F2 )\n"),
            std::string::npos)
      << text;
  // The closing line has 19 characters with its line break, so this holds if and only if the text
  // ends with it. A missing line gives npos and fails.
  EXPECT_EQ(text.rfind("SETEND CuttingLine\n"), text.size() - 19);

  // The arrow of a segment of no length is its point nine times.
  const std::string arrow =
      Written([&](std::FILE* f) { WriteArrowStripe(f, QmgVector3d(1, 1, 1), QmgVector3d(1, 1, 1), {0, 0, 1}); });
  std::string expected = "STRIPE\n";
  for (int k = 0; k < 9; ++k) expected += "1.000000 1.000000 1.000000\n";
  // No line break after ENDSTRIPE: the face dump below continues on that line with the segment's
  // label.
  EXPECT_EQ(arrow, expected + "ENDSTRIPE");
}

TEST(FacePolygonDump, FacesGoToTheirSolidsFileOnlyWhenTurnedOn) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0}) tess->GetCoordinatesForWrite().Append(float(v));
  Solid solid(tess.Get(), nullptr, true);
  LoopPolygonContainer loops;
  // Pool references are offsets of a point's first coordinate, not point numbers: 3 is the second
  // point, (1, 0, 0). The loop repeats its first reference to close.
  loops.m_aLoops.emplace_back(std::vector<uint64_t>{0, 3, 6, 0});
  // The contact is stored at vertex 1 and shows up in the text of segment 1, the one that starts
  // there.
  loops.At(0).m_aVertices[1].m_setContacts = {5};
  loops.At(0).m_eInnerStatus = eLoopOuter;
  FacePolygon face(&solid, kFaceOutside, QmgVector3d(), QmgVector3d(0, 0, 1), loops);
  face.m_iIndex = 2;

  // A stream that is passed in gets the text although this test has not turned the dump on; the
  // switch governs the files.
  const std::string text = Written([&](std::FILE* f) { DumpFacePolygon("", face, "", false, f); });
  EXPECT_NE(text.find("POINT 1.000000 0.000000 0.000000 Point 1 uiPool:3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ENDSTRIPE Loop Segment 1 Status:UnknownContact: F5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SETEND Loop 0 InnerStatus:Outer IntersectionStatus:Unknown\n"), std::string::npos);
  // 36 is the length of the closing line with its line break; the same number cuts it off again in
  // the comparison of the file.
  EXPECT_EQ(text.rfind("SETEND Face Data Index:2 Status:Out\n"), text.size() - 36);

  // The solid's number is part of the folder's name and of the file's, so the dump of another
  // solid does not mix with this one.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qmk_dump_" + std::to_string(solid.GetNumber()));
  std::filesystem::create_directories(folder);
  FacePolygonDumpSettings settings;
  settings.m_sFolder = folder.string();
  SetFacePolygonDump(settings);
  // Setting a folder alone does not turn the dump on.
  EXPECT_FALSE(IsDumpEnabled());
  DumpFacePolygon("x", face, "", false, nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  settings.m_bEnabled = true;
  SetFacePolygonDump(settings);
  DumpFacePolygon("x", face, "", false, nullptr);
  { DumpSet set("x", face, "Outer"); }
  // The settings outlive the test, so the defaults are put back before the file is read and later
  // tests write no files.
  SetFacePolygonDump(FacePolygonDumpSettings());
  const std::filesystem::path file = folder / ("OpBool_solid_" + std::to_string(solid.GetNumber()) + "_x.txt");
  std::ifstream in(file);
  std::stringstream read;
  read << in.rdbuf();
  // The file holds the same text as the stream did, followed by the lines DumpSet wrote on
  // entering and leaving its scope. The second write must therefore append and not start the file
  // anew.
  EXPECT_EQ(read.str(), text.substr(0, text.size() - 36) + "SETEND Face Data Index:2 Status:Out\nSET\nSETEND Outer\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
