// Damaged compressed bodies: every answer is a clear status (the stream's
// error code), never a crash, a hang or an allocation the data merely
// claims.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "CompressionTestFixture.h"

#include "CompressedBrepTestFiles.h"

#include "QmSampleBodies.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "topology/QmBrepData.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

constexpr uint32_t kVersion = 8137;

// Reads a body from the bytes; the stream's error code through *error.
int32_t ReadBytes(const std::vector<uint8_t>& bytes, uint32_t* error) {
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return -1;
  QmCstPtr<QmBrepData> body(raw);
  const int32_t r = ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body);
  *error = reader.GetError();
  return r;
}

// A body's content from its base content on, built field by field.
class Content {
 public:
  Content() : m_memory(m_bytes), m_writer(&m_memory) { m_writer.SetVersion(kVersion); }
  QmgSerialization& W() { return m_writer; }
  // Base content without base information, behaviour 0, the tolerance,
  // index width w and the counts A and B.
  Content& Header(double tolerance, uint32_t width = 1) {
    m_writer.WriteBit(false);
    m_writer.WriteCharacter(0);
    m_writer.WriteDouble(tolerance);
    WriteVJLengthedValue(m_writer, width);
    WriteVJUnsignedBits(m_writer, 0, width);
    WriteVJUnsignedBits(m_writer, 0, width);
    return *this;
  }
  std::vector<uint8_t> Bytes() {
    m_writer.Flush();
    return m_bytes;
  }

 private:
  std::vector<uint8_t> m_bytes;
  QmgMemoryOutputStream m_memory;
  QmgSerialization m_writer;
};

std::vector<uint8_t> WrittenBody(QmBrepData* (*make)()) {
  QmCstPtr<QmBrepData> cube(make());
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  {
    QmgSerialization writer(&memory);
    writer.SetVersion(kVersion);
    EXPECT_EQ(WriteCompressedBrepDataToStream(writer, kVersion, *cube, 0.1), 1);
    writer.Flush();
  }
  // Without the type code: the reader is entered after it.
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization skip(&in, 0, false);
  uint32_t type = 0;
  EXPECT_TRUE(skip.ReadUnsignedInteger(&type));
  EXPECT_EQ(type, 156u);
  // 156 takes 10 bits: re-pack the rest from bit 10 on.
  std::vector<uint8_t> rest;
  const size_t bits = bytes.size() * 8;
  for (size_t bit = 10; bit < bits; bit += 8) {
    uint32_t byte = 0;
    for (size_t k = 0; k < 8; ++k) {
      const size_t at = bit + k;
      const uint32_t b = at < bits ? (bytes[at / 8] >> (7 - at % 8)) & 1u : 0u;
      byte = (byte << 1) | b;
    }
    rest.push_back(static_cast<uint8_t>(byte));
  }
  return rest;
}

TEST(CompressedBrepBadInput, EveryTruncationOfABodyFailsWithAStatus) {
  const std::vector<uint8_t> whole = WrittenBody(&CreateSampleUnitCube);
  uint32_t error = 0;
  ASSERT_EQ(ReadBytes(whole, &error), 1) << error;
  // The last byte holds padding only for some lengths: cut from the start
  // up to two bytes short of the end.
  for (size_t n = 0; n + 2 < whole.size(); ++n) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    error = 0;
    EXPECT_EQ(ReadBytes(cut, &error), 0) << "cut at " << n;
    EXPECT_NE(error, 0u) << "cut at " << n;
  }
}

// The sphere's face of three loops needs the face tessellator (not built
// yet) to settle its outer loop: a stand-in takes the first loop.
class CompressedBrepFlips : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = CompressionPreparationServices();
    cbreptest::StandInFaceTessellator();
  }
  void TearDown() override { CompressionPreparationServices() = m_saved; }
  QmCompressionPreparationServices m_saved;
};

// Every loop of the body has co-edges, every co-edge an edge with its two
// vertices, no edge more than two co-edges.
bool IsWhole(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  std::map<const QmEdge*, int> uses;
  for (uint32_t f = 0; f < faces.m_uiCount; ++f)
    for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = faces[f]->GetLoop(l);
      if (loop->GetCoEdgeCount() == 0) return false;
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        const QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
        if (edge == nullptr || edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr ||
            ++uses[edge] > 2)
          return false;
      }
    }
  return true;
}

TEST_F(CompressedBrepFlips, FlippedBitsNeverCrashAndFailWithAStatus) {
  // Lines, the three circle forms, point loops and a face with a hole;
  // a damaged body that still reads is a whole one.
  for (QmBrepData* (*make)() :
       {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere, &CreateSampleFaceWithHole}) {
   const std::vector<uint8_t> whole = WrittenBody(make);
   for (size_t bit = 0; bit < whole.size() * 8; ++bit) {
    std::vector<uint8_t> flipped = whole;
    flipped[bit / 8] ^= static_cast<uint8_t>(0x80u >> (bit % 8));
    QmgMemoryInputStream memory(flipped.data(), flipped.size());
    QmgDeserialization reader(&memory, 0, false);
    reader.SetVersion(kVersion);
    QmBrepData* raw = nullptr;
    ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
    QmCstPtr<QmBrepData> body(raw);
    const int32_t r = ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body);
    EXPECT_TRUE(r == 1 || (r == 0 && reader.GetError() != 0)) << "bit " << bit;
    if (r == 1) {
      EXPECT_TRUE(IsWhole(*body)) << "bit " << bit;
    }
   }
  }
}

TEST(CompressedBrepBadInput, TolerancesThatGiveNoQuantisationStepAreRefused) {
  for (double tolerance : {0.0, -0.1, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
    Content content;
    content.Header(tolerance);
    content.W().WriteBit(true);  // one connex, one shell
    content.W().WriteBit(true);  // one face
    uint32_t error = 0;
    EXPECT_EQ(ReadBytes(content.Bytes(), &error), 0) << tolerance;
    EXPECT_EQ(error, 1u) << tolerance;
  }
}

TEST(CompressedBrepBadInput, CountsAndIndexesPastTheDataAreRefused) {
  struct Case {
    const char* what;
    void (*fill)(QmgSerialization& w);
  };
  const Case cases[] = {
      {"a connex count of 2^30", [](QmgSerialization& w) {
         w.WriteBit(false);
         WriteVJLengthedValue(w, 1u << 30);
       }},
      {"a face count of 2^30", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(false);
         WriteVJLengthedValue(w, 1u << 30);
       }},
      {"a face kind without record class", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         w.WriteBit(false);
         WriteVJUnsignedBits(w, 0xF, 4);
       }},
      {"an end-of-loop marker as a face", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         WriteVJKindCode(w, kQmVJEndOfLoop);
       }},
      {"an edge index past every table", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         WriteVJKindCode(w, kQmVJAnaPlane);
         w.WriteDouble(0.0);
         w.WriteDouble(0.0);
         w.WriteBit(true);
         w.WriteBit(true);   // face orientation
         w.WriteBit(true);   // has loops
         w.WriteBit(true);   // loop orientation
         w.WriteBit(false);  // an edge reference
         WriteVJUnsignedBits(w, (1u << 30) + 5, 31);
       }},
      {"a B-spline record with 65535 x 65535 control points", [](QmgSerialization& w) {
         w.WriteBit(true);
         w.WriteBit(true);
         WriteVJKindCode(w, kQmVJAnaBSplineSurface);
         w.WriteBit(true);   // face orientation
         w.WriteBit(false);  // no loops
         WriteVJUnsignedBits(w, 1, 5);
         WriteVJUnsignedBits(w, 1, 5);
         for (int dir = 0; dir < 2; ++dir) {
           WriteVJUnsignedBits(w, 65535, 16);
           w.WriteBit(false);
           WriteVJUnsignedBits(w, 2, 2);
           for (int k = 1; k < 65535; ++k) w.WriteBit(true);
         }
       }},
  };
  for (const Case& c : cases) {
    Content content;
    // Index width 31 so that the reference above can name any index.
    content.Header(0.01, 31);
    c.fill(content.W());
    uint32_t error = 0;
    EXPECT_EQ(ReadBytes(content.Bytes(), &error), 0) << c.what;
    EXPECT_NE(error, 0u) << c.what;
  }
}

}  // namespace

namespace {

// The source's modelling-kernel attribute no longer describes a body read
// from compressed data: it goes after a successful read and stays after a
// failed one.
TEST(CompressedBrepBadInput, TheSourceKernelAttributeGoesOnlyWithASuccessfulRead) {
  const std::vector<uint8_t> whole = WrittenBody(&CreateSampleUnitCube);
  for (const bool damaged : {false, true}) {
    std::vector<uint8_t> bytes = whole;
    if (damaged) bytes.resize(bytes.size() / 2);
    QmBrepData* raw = nullptr;
    ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
    QmCstPtr<QmBrepData> body(raw);
    QmModellerAttribute attribute;
    QmString title;
    Utf8ToQmString("SOURCE_MODELING_KERNEL", title);
    attribute.SetTitle(title);
    ASSERT_EQ(AddModellerAttribute(body.Get(), attribute), 0u);
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    QmgDeserialization reader(&memory, 0, false);
    reader.SetVersion(kVersion);
    EXPECT_EQ(ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body), damaged ? 0 : 1);
    EXPECT_EQ(FindModellerAttribute(body.Get(), u"SOURCE_MODELING_KERNEL") != nullptr, damaged);
  }
}

}  // namespace

namespace {

// A vertex named by index before its full record reads as a placeholder;
// the edge whose curve waited for it is built once the body is read.
TEST(CompressedBrepBadInput, AVertexReferencedBeforeItsPointGetsItLater) {
  // The points are written on the grid of T = 0.1; the tolerances are
  // put back afterwards.
  struct Restore {
    double base = *GetVJBaseTolerance();
    ~Restore() { SetVJCoderTolerances(base); }
  } restore;
  Content content;
  content.Header(0.1, 2);
  QmgSerialization& w = content.W();
  SetVJCoderTolerances(0.1);
  const QmgVector3d p0(1, 2, 0), p1(3, 2, 0);
  w.WriteBit(true);  // one connex, one shell
  w.WriteBit(true);  // one face
  WriteVJKindCode(w, kQmVJAnaPlane);
  w.WriteDouble(0.0);
  w.WriteDouble(0.0);
  w.WriteBit(true);  // normal (0, 0, 1)
  w.WriteBit(true);  // face orientation
  w.WriteBit(true);  // has loops
  w.WriteBit(true);  // loop orientation
  // Co-edge A, a line from vertex 1 (not known yet) to vertex 0 (new).
  w.WriteBit(true);
  WriteVJKindCode(w, kQmVJLine);
  w.WriteBit(false);
  WriteVJUnsignedBits(w, 1, 2);
  w.WriteBit(true);
  WriteVJPoint(w, p0);
  // Co-edge B, a line from vertex 0 to vertex 1 (its point now).
  w.WriteBit(true);
  WriteVJKindCode(w, kQmVJLine);
  w.WriteBit(false);
  WriteVJUnsignedBits(w, 0, 2);
  w.WriteBit(true);
  WriteVJPoint(w, p1);
  w.WriteBit(true);
  WriteVJKindCode(w, kQmVJEndOfFace);
  w.WriteBit(false);  // the face is not an iso face
  w.WriteBit(false);  // the face's base content
  const std::vector<uint8_t> bytes = content.Bytes();
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  QmBrepData* raw = nullptr;
  ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmBrepData> body(raw);
  ASSERT_EQ(ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body), 1) << reader.GetError();
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.m_uiCount, 1u);
  ASSERT_EQ(faces[0]->GetNumberOfLoops(), 1u);
  const QmEdge* a = faces[0]->GetLoop(0)->GetCoEdge(0)->GetEdge();
  ASSERT_NE(a->GetCurve(), nullptr);
  QmgVector3d start, end;
  const QmgInterval range = a->GetInterval();
  a->GetCurve()->EvaluatePoint(range.m_dMin, &start);
  a->GetCurve()->EvaluatePoint(range.m_dMax, &end);
  EXPECT_NEAR(std::sqrt((start - p1).SquaredLength()), 0.0, 1e-9);
  EXPECT_NEAR(std::sqrt((end - p0).SquaredLength()), 0.0, 1e-9);
  ASSERT_NE(faces[0]->GetSurface(), nullptr);
}

}  // namespace

namespace {

// An iso B-spline face whose four sides are the surface's own boundary
// iso curves: the surface record, four two-bit side codes and the four
// corners rebuild the face, its edges on the surface's sides.
TEST(CompressedBrepBadInput, AnIsoBSplineFaceRebuildsItsSidesFromTheSurface) {
  struct Restore {
    double base = *GetVJBaseTolerance();
    ~Restore() { SetVJCoderTolerances(base); }
  } restore;
  // The Bezier patch of the corpus.
  const double net[16][3] = {{0, 0, 0},   {10, 0, 5},  {20, 0, -5},  {30, 0, 0},  {0, 10, 5},   {10, 10, 10},
                             {20, 10, 0}, {30, 10, 5}, {0, 20, -5},  {10, 20, 0}, {20, 20, 10}, {30, 20, -5},
                             {0, 30, 0},  {10, 30, 5}, {20, 30, -5}, {30, 30, 0}};
  QmgArray<QmgVector3d> points;
  for (const auto& p : net) points.Append(QmgVector3d(p[0], p[1], p[2]));
  QmgArray<double> knots;
  knots.Append(0.0);
  knots.Append(1.0);
  QmgArray<uint32_t> multiplicities;
  multiplicities.Append(4);
  multiplicities.Append(4);
  QmgCountedPtr<QmgBSplineSurface> patch;
  ASSERT_EQ(QmgBSplineSurface::Create(points, nullptr, knots, knots, multiplicities, multiplicities, 3, 3, 0, 0, &patch),
            0u);
  SetVJCoderTolerances(0.01);
  QmVJIsoBSplineSurface record;
  ASSERT_TRUE(record.PrepareFromSurface(*patch));
  Content content;
  content.Header(0.01, 3);
  QmgSerialization& w = content.W();
  w.WriteBit(true);  // one connex, one shell
  w.WriteBit(true);  // one face
  WriteVJKindCode(w, kQmVJIsoBSplineSurface);
  w.WriteBit(true);   // face orientation
  w.WriteBit(true);   // loop orientation
  w.WriteBit(false);  // side of co-edge 0: u = umin
  w.WriteBit(false);
  w.WriteBit(true);   // the sides in increasing order
  QmVJSerialization state(&w);
  ASSERT_EQ(record.WriteRecord(state), 1);
  for (int k = 0; k < 4; ++k) {
    w.WriteBit(false);  // a new side
    w.WriteBit(true);   // the surface's iso curve
  }
  // Corner k starts co-edge k: (umin, vmax), (umin, vmin), (umax, vmin),
  // (umax, vmax); u runs along the rows of the net (y), v along x.
  const QmgVector3d corners[4] = {QmgVector3d(30, 0, 0), QmgVector3d(0, 0, 0), QmgVector3d(0, 30, 0),
                                  QmgVector3d(30, 30, 0)};
  for (const QmgVector3d& corner : corners) {
    w.WriteBit(true);
    ASSERT_TRUE(WriteVJPoint(w, corner));
  }
  w.WriteBit(true);   // an iso face
  w.WriteBit(false);  // the face's base content
  const std::vector<uint8_t> bytes = content.Bytes();
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  QmBrepData* raw = nullptr;
  ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmBrepData> body(raw);
  ASSERT_EQ(ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body), 1) << reader.GetError();
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.m_uiCount, 1u);
  ASSERT_NE(faces[0]->GetSurface(), nullptr);
  ASSERT_EQ(faces[0]->GetNumberOfLoops(), 1u);
  const QmLoop* loop = faces[0]->GetLoop(0);
  ASSERT_EQ(loop->GetCoEdgeCount(), 4u);
  for (uint32_t k = 0; k < 4; ++k) {
    const QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
    ASSERT_NE(edge->GetCurve(), nullptr);
    QmgVector3d start, end;
    const QmgInterval range = edge->GetInterval();
    edge->GetCurve()->EvaluatePoint(range.m_dMin, &start);
    edge->GetCurve()->EvaluatePoint(range.m_dMax, &end);
    EXPECT_LE(std::sqrt((start - corners[k]).SquaredLength()), 1e-9) << k;
    EXPECT_LE(std::sqrt((end - corners[(k + 1) % 4]).SquaredLength()), 1e-9) << k;
  }
  EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
}

}  // namespace

namespace {

// One plane face (normal +z, on the grid of T = 0.1, index width 2) whose
// loops the case writes: the co-edges of a hand-made topology.
struct HandMadeFace {
  struct Restore {
    double base = *GetVJBaseTolerance();
    ~Restore() { SetVJCoderTolerances(base); }
  } restore;
  Content content;
  QmgSerialization& w;

  HandMadeFace() : w(content.W()) {
    content.Header(0.1, 2);
    SetVJCoderTolerances(0.1);
    w.WriteBit(true);  // one connex, one shell
    w.WriteBit(true);  // one face
    WriteVJKindCode(w, kQmVJAnaPlane);
    w.WriteDouble(0.0);
    w.WriteDouble(0.0);
    w.WriteBit(true);  // normal (0, 0, 1)
    w.WriteBit(true);  // face orientation
    w.WriteBit(true);  // has loops
  }
  void Loop() { w.WriteBit(true); }
  // A vertex given here (its point) or named by index.
  void Point(double x, double y) {
    w.WriteBit(true);
    WriteVJPoint(w, QmgVector3d(x, y, 0));
  }
  void Index(uint32_t i) {
    w.WriteBit(false);
    WriteVJUnsignedBits(w, i, 2);
  }
  // A co-edge with its edge's record (a line); its ends follow.
  void Line() {
    w.WriteBit(true);
    WriteVJKindCode(w, kQmVJLine);
  }
  // A co-edge on an edge named by index.
  void Edge(uint32_t i) {
    w.WriteBit(false);
    WriteVJUnsignedBits(w, i, 2);
  }
  void End(uint32_t kind) {
    w.WriteBit(true);
    WriteVJKindCode(w, kind);
  }
  // The triangle (0, 0), (1, 0), (0, 1): vertices 0, 1, 2 and edges 0, 1, 2.
  void Triangle() {
    Line();
    Point(0, 0);
    Point(1, 0);
    Line();
    Index(1);
    Point(0, 1);
    Line();
    Index(2);
    Index(0);
  }
  std::vector<uint8_t> Bytes() {
    w.WriteBit(false);  // not an iso face
    w.WriteBit(false);  // the face's base content
    return content.Bytes();
  }
};

// Topology the stream names and never gives (edges and vertices by index
// only), a loop without co-edges and an edge with a third co-edge: the
// read fails with status 1 rather than giving a body with an edge without
// vertices, vertices at the origin or an empty loop.
TEST(CompressedBrepBadInput, TopologyThatNamesWhatItNeverGivesIsRefused) {
  struct Case {
    const char* what;
    void (*loops)(HandMadeFace& f);
    int32_t result;
  };
  const Case cases[] = {
      {"the well-formed triangle", [](HandMadeFace& f) {
         f.Loop();
         f.Triangle();
         f.End(kQmVJEndOfFace);
       }, 1},
      {"a co-edge on edge 3, which no record gives", [](HandMadeFace& f) {
         f.Loop();
         f.Line();
         f.Point(0, 0);
         f.Point(1, 0);
         f.Line();
         f.Index(1);
         f.Point(0, 1);
         f.Edge(3);
         f.End(kQmVJEndOfFace);
       }, 0},
      {"vertices 2 and 3 named and never given", [](HandMadeFace& f) {
         f.Loop();
         f.Line();
         f.Point(0, 0);
         f.Point(1, 0);
         f.Line();
         f.Index(1);
         f.Index(2);
         f.Line();
         f.Index(2);
         f.Index(3);
         f.Line();
         f.Index(3);
         f.Index(0);
         f.End(kQmVJEndOfFace);
       }, 0},
      {"edge 0 named by three more co-edges", [](HandMadeFace& f) {
         f.Loop();
         f.Triangle();
         f.Edge(0);
         f.Edge(0);
         f.Edge(0);
         f.End(kQmVJEndOfFace);
       }, 0},
      {"edge 0 named by 100,000 more co-edges", [](HandMadeFace& f) {
         f.Loop();
         f.Triangle();
         for (int i = 0; i < 100000; ++i) f.Edge(0);
         f.End(kQmVJEndOfFace);
       }, 0},
      {"a second loop closed at once", [](HandMadeFace& f) {
         f.Loop();
         f.Triangle();
         f.End(kQmVJEndOfLoop);
         f.Loop();
         f.End(kQmVJEndOfFace);
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandMadeFace face;
    c.loops(face);
    uint32_t error = 0;
    EXPECT_EQ(ReadBytes(face.Bytes(), &error), c.result);
    EXPECT_EQ(error, c.result == 1 ? 0u : 1u);
  }
}

// A B-spline record that claims a net of 4092 x 1024 points (2047 and 513
// distinct knots of multiplicity 2, each after the first one bit) and then
// ends: the net is not sized on the claim.
TEST(CompressedBrepBadInput, AClaimedControlNetIsNotAllocatedBeforeItsData) {
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream memory(bytes);
    QmgSerialization w(&memory);
    w.SetVersion(kVersion);
    WriteVJUnsignedBits(w, 1, 5);
    WriteVJUnsignedBits(w, 1, 5);
    for (uint32_t count : {2047u, 513u}) {
      WriteVJUnsignedBits(w, count, 16);
      w.WriteBit(false);
      WriteVJUnsignedBits(w, 2, 2);
      for (uint32_t k = 1; k < count; ++k) w.WriteBit(true);
    }
    w.WriteBit(false);  // rows not closed
    w.WriteBit(false);
    WriteVJUnsignedBits(w, 8, 20);
    WriteVJUnsignedBits(w, 8, 20);
    w.Flush();
  }
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  QmVJDeserialization state(&reader, kVersion);
  QmCstPtr<QmVJAnaBSplineSurface> record(new QmVJAnaBSplineSurface());
  EXPECT_EQ(record->ReadRecord(state), 0);
  EXPECT_NE(reader.GetError(), 0u);
  EXPECT_LT(record->m_aPoints.capacity(), size_t{1} << 16);
  EXPECT_LT(record->m_aWeights.capacity(), size_t{1} << 16);
}

// A body of 387 bytes whose co-edges crowd onto few edges: the read ends
// with a status at once (it once spent minutes deciding whether its shell
// is closed).
TEST(CompressedBrepBadInput, ABodyCrowdingCoEdgesOntoOneEdgeEndsQuickly) {
  const std::vector<uint8_t> file =
      cbreptest::ReadFileBytes(std::string(QM_TEST_DATA_DIR) + "/compressed_brep/crowded_edge_ring.bin");
  ASSERT_EQ(file.size(), 387u);
  // The first byte chooses the form (a body of authoring version 8137);
  // the type code 156 starts the body.
  const std::vector<uint8_t> bytes(file.begin() + 1, file.end());
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  uint32_t type = 0;
  ASSERT_TRUE(reader.ReadUnsignedInteger(&type));
  ASSERT_EQ(type, 156u);
  QmBrepData* raw = nullptr;
  ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmBrepData> body(raw);
  EXPECT_EQ(ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body), 0);
  EXPECT_NE(reader.GetError(), 0u);
}

}  // namespace
