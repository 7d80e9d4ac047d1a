// Every sample body written compressed and read back: the same topology,
// every sampled point of the decoded faces and edges within the coder's
// tolerance of the original, the record each face kind gets, and the
// bodies the coder refuses (written in the plain form instead).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CompressionTestFixture.h"

#include "CompressedBrepTestFiles.h"
#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "geomlib/base/GxInterrupt.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJFaceAnalysis.h"
#include "serialization/compressedbrep/QmVJFaceDomainSnap.h"
#include "serialization/compressedbrep/QmVJFaceUVDomain.h"
#include "serialization/compressedbrep/QmVJIsoFaceMark.h"
#include "serialization/compressedbrep/QmVJSurfacePreparation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

// The standard face tessellator (which settles the outer loop of a face
// with several loops) is not built yet: its entry is stood in for by one
// that takes the first loop, restored afterwards.
class CompressedBrepRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = CompressionPreparationServices();
    cbreptest::StandInFaceTessellator();
    m_savedPrint = g_PrintFunctions;
    g_PrintFunctions.m_message = &Record;
    Messages().clear();
    m_savedBase = *GetVJBaseTolerance();
    // The projection of missing curves runs in the NURBS library: a stop
    // word another host left registered must not cancel it.
    m_pSavedStop = GxGetInterruptFlag();
    GxSetInterruptFlag(nullptr);
  }
  void TearDown() override {
    GxSetInterruptFlag(m_pSavedStop);
    CompressionPreparationServices() = m_saved;
    g_PrintFunctions = m_savedPrint;
    // Every write and read sets the coder tolerances.
    SetVJCoderTolerances(m_savedBase);
  }
  static std::vector<std::u16string>& Messages() {
    static std::vector<std::u16string> messages;
    return messages;
  }
  static int Record(const char16_t*, ...) {
    Messages().push_back(kQmVJUncompressedMessage);
    return 0;
  }

  QmCompressionPreparationServices m_saved;
  TPrintFunctions m_savedPrint = g_PrintFunctions;
  double m_savedBase = 0.0;
  uint32_t* m_pSavedStop = nullptr;
};

// The coder's analysis of the body's first face (a fatal failure when it
// fails).
void AnalyseFirstFace(QmBrepData& body, QmCstPtr<QmVJFace>& record) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  ASSERT_EQ(AnalyseVJFace(*faces[0], record), 0);
}

struct Written {
  std::vector<uint8_t> bytes;
  int32_t result = 0;
};

Written Write(QmBrepData& body, uint32_t version = 8137, double requested = 0.1) {
  Written out;
  QmgMemoryOutputStream memory(out.bytes);
  {
    QmgSerialization writer(&memory);
    writer.SetVersion(version);
    out.result = WriteCompressedBrepDataToStream(writer, version, body, requested);
    writer.Flush();
  }
  return out;
}

QmCstPtr<QmBrepData> Read(const std::vector<uint8_t>& bytes, uint32_t* error, uint32_t version = 8137) {
  QmgMemoryInputStream memory(bytes.data(), bytes.size());
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(version);
  uint32_t type = 0;
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return {};
  QmCstPtr<QmBrepData> body(raw);
  if (version >= 6300 && (!reader.ReadUnsignedInteger(&type) || type != 156)) return {};
  if (version < 6300) {
    bool compressed = false;
    if (!reader.ReadBoolean(&compressed) || !compressed) return {};
  }
  const int32_t r = ReadCompressedBrepDataFromStream(reader, version, version, *body);
  *error = reader.GetError();
  return r == 1 ? body : QmCstPtr<QmBrepData>();
}

struct Shape {
  uint32_t connexes = 0, shells = 0, faces = 0, loops = 0, coEdges = 0, edges = 0, vertices = 0;
  bool operator==(const Shape& o) const {
    return connexes == o.connexes && shells == o.shells && faces == o.faces && loops == o.loops &&
           coEdges == o.coEdges && edges == o.edges && vertices == o.vertices;
  }
};

Shape ShapeOf(QmBrepData& body) {
  Shape s;
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexArray();
  s.connexes = connexes.m_uiCount;
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    s.shells += connex->GetNumberOfShells();
    QmCountedPtrArray<QmEdge> edges;
    QmCountedPtrArray<QmVertex> vertices;
    connex->GetEdges(edges);
    connex->GetVertices(vertices);
    s.edges += edges.GetCount();
    s.vertices += vertices.GetCount();
  }
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  s.faces = faces.m_uiCount;
  for (uint32_t f = 0; f < faces.m_uiCount; ++f) {
    s.loops += faces[f]->GetNumberOfLoops();
    for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) s.coEdges += faces[f]->GetLoop(l)->GetCoEdgeCount();
  }
  return s;
}

// The largest distance from points of the original's faces (a 10 x 10
// grid over each face's domain) to the decoded face's surface, and from
// 100 points of each original edge to the nearest decoded edge curve.
double LargestDeviation(QmBrepData& original, QmBrepData& decoded, uint32_t* samples) {
  QmTArray<QmFace*> a, b;
  original.GetFaces(a, nullptr);
  decoded.GetFaces(b, nullptr);
  double largest = 0.0;
  *samples = 0;
  for (uint32_t f = 0; f < a.m_uiCount && f < b.m_uiCount; ++f) {
    const QmgSurface* sa = a[f]->GetSurface();
    const QmgSurface* sb = b[f]->GetSurface();
    if (sa == nullptr || sb == nullptr) return 1e30;
    QmgDomain domain;
    a[f]->GetUVDomain(domain);
    if (domain.IsEmpty()) domain = sa->GetDomain();
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 10; ++j) {
        const QmgVector2d uv(domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * i / 9.0,
                             domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * j / 9.0);
        QmgVector3d p;
        if (sa->Evaluate(uv, &p) != 0) continue;
        QmgArray<QmgSurfacePointResult> results;
        if (sb->ProjectPoint(p, true, nullptr, nullptr, 1, &results) != 0 || results.m_uiCount == 0) return 1e30;
        largest = std::fmax(largest, results[0].m_dDistance);
        ++*samples;
      }
    }
  }
  QmArrayBase<QmCstPtr<QmConnex>>& ca = original.GetConnexArray();
  QmArrayBase<QmCstPtr<QmConnex>>& cb = decoded.GetConnexArray();
  QmCountedPtrArray<QmEdge> ea, eb;
  for (uint32_t c = 0; c < ca.m_uiCount; ++c) ca.m_pData[c]->GetEdges(ea);
  for (uint32_t c = 0; c < cb.m_uiCount; ++c) cb.m_pData[c]->GetEdges(eb);
  for (uint32_t e = 0; e < ea.GetCount(); ++e) {
    const QmEdge* edge = ea.GetAt(e);
    if (edge->GetCurve() == nullptr) continue;
    const QmgInterval range = edge->GetInterval();
    for (int k = 0; k < 100; ++k) {
      QmgVector3d p;
      if (edge->GetCurve()->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 99.0, &p) != 0) continue;
      double nearest = 1e30;
      for (uint32_t d = 0; d < eb.GetCount(); ++d) {
        const QmEdge* other = eb.GetAt(d);
        if (other->GetCurve() == nullptr) continue;
        const QmgInterval otherRange = other->GetInterval();
        QmgArray<QmgCurvePointResult> results;
        if (other->GetCurve()->ProjectPoint(&otherRange, p, true, nullptr, nullptr, 0, &results) == 0 &&
            results.m_uiCount > 0)
          nearest = std::fmin(nearest, results[0].m_dValue);
      }
      largest = std::fmax(largest, nearest);
      ++*samples;
    }
  }
  return largest;
}

// Whether every decoded face faces the same side as its original: the
// normals seen through the faces' shell orientations agree at the middle of
// each original face.
bool SameSides(QmBrepData& original, QmBrepData& decoded) {
  QmTArray<QmFace*> a, b;
  QmTArray<uint8_t> oa, ob;
  original.GetFaces(a, &oa);
  decoded.GetFaces(b, &ob);
  for (uint32_t f = 0; f < a.m_uiCount && f < b.m_uiCount; ++f) {
    const QmgSurface* sa = a[f]->GetSurface();
    const QmgSurface* sb = b[f]->GetSurface();
    QmgDomain domain;
    a[f]->GetUVDomain(domain);
    if (domain.IsEmpty()) domain = sa->GetDomain();
    // A point inside the face, away from seams and poles.
    const QmgVector2d uv(domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * 0.37,
                         domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * 0.41);
    QmgVector3d p, na, nb;
    if (sa->Evaluate(uv, &p) != 0 || sa->EvaluateNormal(uv, &na) != 0) return false;
    QmgArray<QmgSurfacePointResult> results;
    if (sb->ProjectPoint(p, true, nullptr, nullptr, 1, &results) != 0 || results.m_uiCount == 0) return false;
    if (sb->EvaluateNormal(QmgVector2d(results[0].m_dU, results[0].m_dV), &nb) != 0) return false;
    const double sideA = (oa[f] == 1) == (a[f]->GetSurfaceSense() == 1) ? 1.0 : -1.0;
    const double sideB = (ob[f] == 1) == (b[f]->GetSurfaceSense() == 1) ? 1.0 : -1.0;
    if (na.Dot(nb) * sideA * sideB <= 0.0) return false;
  }
  return true;
}

// An oblique placement that takes the samples off the coder's grid.
QmgAxis2Placement Oblique() {
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(0.12345, -3.3217, 7.771);
  QmgVector3d x(0.8, 0.5, 0.3), y(-0.5, 0.8, 0.1);
  x.Normalize();
  y = y - x * y.Dot(x);
  y.Normalize();
  frame.m_xAxis = x;
  frame.m_yAxis = y;
  frame.m_zAxis = x.Cross(y);
  frame.Update();
  return frame;
}

TEST_F(CompressedBrepRoundTrip, EverySampleBodyComesBackWithinTheTolerance) {
  const struct {
    const char* name;
    QmBrepData* (*make)();
    uint32_t surfaceKind;  // of every decoded face but planes
  } bodies[] = {
      {"cube", &CreateSampleUnitCube, kQmgTypePlane},
      {"cylinder", &CreateSampleCylinder, kQmgTypeCylinder},
      {"sphere", &CreateSampleSphere, kQmgTypeSphere},
      {"torus", &CreateSampleTorus, kQmgTypeTorus},
      {"face with hole", &CreateSampleFaceWithHole, kQmgTypePlane},
      {"open shell", &CreateSampleOpenShell, kQmgTypePlane},
  };
  for (const auto& b : bodies) {
   for (const bool moved : {false, true}) {
    SCOPED_TRACE(b.name);
    SCOPED_TRACE(moved ? "moved off the grid" : "as built");
    QmCstPtr<QmBrepData> body(b.make());
    ASSERT_TRUE(body);
    if (moved) {
      ASSERT_EQ(TransformBrepData(*body, Oblique(), 1.37, false), 0u);
    }
    const Written written = Write(*body);
    ASSERT_EQ(written.result, 1);
    uint32_t error = 0;
    QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
    ASSERT_TRUE(decoded) << "stream error " << error;
    EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded));
    // The sample's tolerance is 1e-6 and the requested one 0.1: T = 0.1.
    const double tolerance = decoded->GetTolerance();
    EXPECT_NEAR(tolerance, 0.1, 1e-9);
    uint32_t samples = 0;
    const double deviation = LargestDeviation(*body, *decoded, &samples);
    std::printf("[ sample   ] %s%s: %zu bytes, %u points, largest deviation %.3g\n", b.name,
                moved ? " (moved)" : "", written.bytes.size(), samples, deviation);
    EXPECT_GE(samples, 100u);
    EXPECT_LE(deviation, tolerance);
    QmTArray<QmFace*> faces;
    decoded->GetFaces(faces, nullptr);
    bool kindSeen = false;
    for (uint32_t f = 0; f < faces.m_uiCount; ++f) {
      ASSERT_NE(faces[f]->GetSurface(), nullptr);
      const uint32_t kind = faces[f]->GetSurface()->GetType();
      EXPECT_TRUE(kind == b.surfaceKind || kind == kQmgTypePlane) << kind;
      kindSeen = kindSeen || kind == b.surfaceKind;
    }
    EXPECT_TRUE(kindSeen) << "an analytic face stays analytic";
    EXPECT_EQ(decoded->CheckConsistency(0, nullptr), 0u);
    EXPECT_TRUE(decoded->GetTopoContext()->IsCompressed());
    EXPECT_TRUE(SameSides(*body, *decoded)) << "faces keep their side";
   }
  }
}

}  // namespace

namespace {

// A face on a surface that no analytic record describes (a sphere
// stretched along its axis) travels with its surface in the stream's own
// form and keeps its side.
TEST_F(CompressedBrepRoundTrip, AFaceWithoutAnalyticRecordTravelsWithItsSurface) {
  QmCstPtr<QmBrepData> body(CreateSampleSphere());
  ASSERT_TRUE(body);
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.m_uiCount, 1u);
  QmgCountedPtr<QmgSurface> stretched;
  ASSERT_EQ(faces[0]->GetSurface()->Clone(&stretched), 0u);
  QmgAxis2Placement placement = stretched->GetPlacement();
  placement.m_scale = QmgVector3d(1.0, 1.0, 1.5);
  ASSERT_EQ(stretched->SetPlacement(placement), 0u);
  faces[0]->SetSurface(stretched.Get());
  QmCstPtr<QmVJFace> record;
  ASSERT_EQ(AnalyseVJFace(*faces[0], record), 0);
  EXPECT_STREQ(record->GetClassName(), "QmVJAnaGenericFace");
  const Written written = Write(*body);
  ASSERT_EQ(written.result, 1);
  uint32_t error = 0;
  QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
  ASSERT_TRUE(decoded) << "stream error " << error;
  EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded));
  uint32_t samples = 0;
  EXPECT_LE(LargestDeviation(*body, *decoded, &samples), decoded->GetTolerance());
  EXPECT_TRUE(SameSides(*body, *decoded));
}

}  // namespace

namespace {

// The cube with its first face on a bilinear B-spline surface through the
// face's corners, the far corner raised by lift along the normal.
QmCstPtr<QmBrepData> CubeWithBSplineFace(double lift) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  QmFace& face = *faces[0];
  const QmgSurface* plane = face.GetSurface();
  QmgDomain domain;
  face.GetUVDomain(domain);
  QmgArray<QmgVector3d> points;
  QmgVector3d p, normal;
  for (double u : {domain.m_min.m_dX, domain.m_max.m_dX}) {
    for (double v : {domain.m_min.m_dY, domain.m_max.m_dY}) {
      plane->Evaluate(QmgVector2d(u, v), &p);
      points.Append(p);
    }
  }
  plane->EvaluateNormal(QmgVector2d(domain.m_min.m_dX, domain.m_min.m_dY), &normal);
  points[3] = points[3] + normal * lift;
  QmgArray<double> uKnots, vKnots;
  QmgArray<uint32_t> multiplicities;
  uKnots.Append(domain.m_min.m_dX);
  uKnots.Append(domain.m_max.m_dX);
  vKnots.Append(domain.m_min.m_dY);
  vKnots.Append(domain.m_max.m_dY);
  multiplicities.Append(2);
  multiplicities.Append(2);
  QmgCountedPtr<QmgBSplineSurface> bspline;
  EXPECT_EQ(QmgBSplineSurface::Create(points, nullptr, uKnots, vKnots, multiplicities, multiplicities, 1, 1, 0, 0,
                                      &bspline),
            0u);
  face.SetSurface(bspline.Get());
  return body;
}

TEST_F(CompressedBrepRoundTrip, APlanarBSplineFaceIsWrittenAsAPlane) {
  const struct {
    double lift;
    const char* record;
    uint32_t decodedKind;
  } cases[] = {
      // Bounded by four straight iso lines: the iso form of the plane.
      {0.0, "QmVJIsoPlane", kQmgTypePlane},
      // A bent face bounded by its surface's sides: an iso B-spline face,
      // its sides rebuilt from the surface (two of them straight).
      {0.3, "QmVJIsoBSplineSurface", kQmgTypeBSplineSurface},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    QmCstPtr<QmBrepData> body = CubeWithBSplineFace(c.lift);
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    QmCstPtr<QmVJFace> record;
    SetVJCoderTolerances(0.1);
    ASSERT_EQ(AnalyseVJFace(*faces[0], record), 0);
    EXPECT_STREQ(record->GetClassName(), c.record);
    const Written written = Write(*body);
    ASSERT_EQ(written.result, 1);
    uint32_t error = 0;
    QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
    ASSERT_TRUE(decoded) << "stream error " << error;
    QmTArray<QmFace*> back;
    decoded->GetFaces(back, nullptr);
    ASSERT_NE(back[0]->GetSurface(), nullptr);
    EXPECT_EQ(back[0]->GetSurface()->GetType(), c.decodedKind);
    uint32_t samples = 0;
    EXPECT_LE(LargestDeviation(*body, *decoded, &samples), decoded->GetTolerance());
    EXPECT_TRUE(SameSides(*body, *decoded));
  }
}

}  // namespace

namespace {

// The geometry section of the topology writes a body compressed when the
// write options ask for it, through QmBrepData::SerializeCompressed; the
// section then holds a type-156 body that the coder reads back.
TEST_F(CompressedBrepRoundTrip, TheGeometrySectionWritesBodiesCompressedWhenAsked) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  std::vector<uint8_t> bytes;
  {
    QmSerializationHelper data;
    data.GetOptions().SetBrepCompressed(true);
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.SetFileWriteData(&data);
    cube->PrepareSerializationPRC(writer);
    data.GetContextHelper().SerializeGeometry(writer);
    writer.Flush();
    writer.SetFileWriteData(nullptr);
  }
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization reader(&in, 0, false);
  cbreptest::ReadBodies read = cbreptest::ReadSectionBodies(reader, reader.GetVersion(), false);
  ASSERT_TRUE(read.ok) << "stream error " << read.error;
  ASSERT_EQ(read.bodies.size(), 1u);
  EXPECT_TRUE(read.plainBodies.empty());
  EXPECT_TRUE(ShapeOf(*cube) == ShapeOf(*read.bodies[0]));
  uint32_t samples = 0;
  EXPECT_LE(LargestDeviation(*cube, *read.bodies[0], &samples), read.bodies[0]->GetTolerance());
}

}  // namespace

namespace {

// Edge curves that are neither lines nor circles (here the cylinder's
// circles as rational B-splines) travel as Hermite chains within the
// tolerance.
TEST_F(CompressedBrepRoundTrip, EdgesOnFreeFormCurvesTravelAsHermiteChains) {
  for (const double requested : {0.1, 0.001}) {
    SCOPED_TRACE(requested);
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    QmCountedPtrArray<QmEdge> edges;
    body->GetConnexArray().m_pData[0]->GetEdges(edges);
    uint32_t converted = 0;
    for (uint32_t e = 0; e < edges.GetCount(); ++e) {
      QmEdge* edge = edges.GetAt(e);
      if (edge->GetCurve() == nullptr || edge->GetCurve()->GetType() != kQmgTypeCircle) continue;
      const QmgInterval range = edge->GetInterval();
      QmgCountedPtr<QmgBSplineCurve> bspline;
      ASSERT_EQ(edge->GetCurve()->ConvertToBSpline(&range, nullptr, &bspline), 0u);
      edge->SetCurve(bspline.Get());
      ++converted;
    }
    ASSERT_EQ(converted, 2u);
    const Written written = Write(*body, 8137, requested);
    ASSERT_EQ(written.result, 1);
    uint32_t error = 0;
    QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
    ASSERT_TRUE(decoded) << "stream error " << error;
    EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded));
    uint32_t samples = 0;
    const double deviation = LargestDeviation(*body, *decoded, &samples);
    std::printf("[ sample   ] cylinder on B-spline edges, T %g: %zu bytes, largest deviation %.3g\n",
                decoded->GetTolerance(), written.bytes.size(), deviation);
    EXPECT_LE(deviation, decoded->GetTolerance());
    EXPECT_EQ(decoded->CheckConsistency(0, nullptr), 0u);
  }
}

}  // namespace

namespace {

// The record each sample face gets: a plane, cylinder or torus face
// bounded by four iso-parameter lines is an iso face (its last two sides
// implied by the first two), other analytic faces keep their analytic
// records.
TEST_F(CompressedBrepRoundTrip, EachFaceKindGetsItsRecord) {
  const struct {
    QmBrepData* (*make)();
    const char* records;  // the class of each face, in body order
  } cases[] = {
      {&CreateSampleUnitCube, "QmVJIsoPlane QmVJIsoPlane QmVJIsoPlane QmVJIsoPlane QmVJIsoPlane QmVJIsoPlane"},
      {&CreateSampleFaceWithHole, "QmVJAnaPlane"},
      {&CreateSampleCylinder, "QmVJIsoCylinder QmVJAnaPlane QmVJAnaPlane"},
      {&CreateSampleSphere, "QmVJAnaSphere"},
      {&CreateSampleTorus, "QmVJIsoTorus"},
  };
  SetVJCoderTolerances(0.1);
  for (const auto& c : cases) {
    QmCstPtr<QmBrepData> body(c.make());
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    std::string records;
    for (uint32_t f = 0; f < faces.m_uiCount; ++f) {
      QmCstPtr<QmVJFace> record;
      ASSERT_EQ(AnalyseVJFace(*faces[f], record), 0);
      records += std::string(f == 0 ? "" : " ") + record->GetClassName();
    }
    EXPECT_EQ(records, c.records);
  }
}

}  // namespace

namespace {

// One face on the part [u0, u1] x [v0, v1] of the surface (its domain set
// to that part), bounded by the four iso-parameter sides in the order
// v = v0, u = u1, v = v1, u = u0; with sense 0 the face takes the other
// side of the surface.
QmBrepData* MakePatch(QmgCountedPtr<QmgSurface> surface, const QmgDomain& part, uint8_t sense) {
  if (!surface || surface->SetDomain(part) != 0) return nullptr;
  const double u[2] = {part.m_min.m_dX, part.m_max.m_dX}, v[2] = {part.m_min.m_dY, part.m_max.m_dY};
  const QmgVector2d uv[4] = {{u[0], v[0]}, {u[1], v[0]}, {u[1], v[1]}, {u[0], v[1]}};
  QmCstPtr<QmVertex> corners[4];
  for (int k = 0; k < 4; ++k) {
    QmgVector3d p;
    if (surface->Evaluate(uv[k], &p) != 0) return nullptr;
    corners[k] = new QmUniqueVertex(p, 0.0);
  }
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  for (int k = 0; k < 4; ++k) {
    // Sides 0 and 2 run along u (v fixed), sides 1 and 3 along v; sides 2
    // and 3 run against their iso curves.
    const bool alongU = k % 2 == 0;
    const double value = k == 0 ? v[0] : k == 1 ? u[1] : k == 2 ? v[1] : u[0];
    QmgCountedPtr<QmgCurve> iso;
    if (surface->CreateIsoCurve(value, 1e-9, !alongU, &iso) != 0 || !iso) return nullptr;
    const bool against = k >= 2;
    QmVertex* a = corners[k].Get();
    QmVertex* b = corners[(k + 1) % 4].Get();
    QmCstPtr<QmEdge> edge(new QmEdge(against ? b : a, against ? a : b, iso.Get(), QmgInterval(), 0.0));
    QmgCountedPtr<QmgCurve> line;
    QmKGeomCreateLineCurve(QmgVector3d(uv[k].m_dX, uv[k].m_dY, 0), QmgVector3d(uv[(k + 1) % 4].m_dX, uv[(k + 1) % 4].m_dY, 0),
                           2, &line);
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(against ? 0 : 1, nullptr, line.Get(), 1, edge.Get()));
    loop->AddCoEdge(coEdge.Get());
  }
  if (sense == 0) loop->SetOrientation(0);
  QmCstPtr<QmFace> face(new QmFace(surface.Get(), sense, 0, QmgDomain(), 0.0));
  face->AddLoop(loop);
  face->SetUVDomain(part);
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return nullptr;
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  shell->UpdateClosedFlag();
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(shell);
  raw->AddConnex(connex);
  raw->SetTolerance(1e-6);
  return raw;
}

QmgAxis2Placement Tilted() {
  QmgAxis2Placement frame = Oblique();
  frame.m_origin = QmgVector3d(1.5, -0.25, 2.0);
  return frame;
}

// Cone, sphere and torus faces bounded by four iso-parameter sides are
// iso faces: only their first two sides are written, the surface is
// rebuilt from them and the far sides are fitted to the far corners (a
// translate of the opposite side would leave the surface on all three).
TEST_F(CompressedBrepRoundTrip, IsoConeSphereAndTorusPatchesComeBackWithinTheTolerance) {
  auto cone = [](double halfAngle) {
    QmgCountedPtr<QmgSurface> s;
    QmgCone::Create(Tilted(), 2.0, halfAngle, &s);
    return s;
  };
  auto sphere = [] {
    QmgCountedPtr<QmgSurface> s;
    QmgSphere::Create(Tilted(), 3.0, &s);
    return s;
  };
  auto torus = [](double major, double minor) {
    QmgCountedPtr<QmgSurface> s;
    QmgTorus::Create(Tilted(), major, minor, &s);
    return s;
  };
  auto box = [](const QmgCountedPtr<QmgSurface>& s, double a, double b, double c, double d) {
    // A part of the surface's own domain, by fractions of it.
    const QmgDomain all = s ? s->GetDomain() : QmgDomain();
    auto at = [](double lo, double hi, double f) { return lo + (std::fmin(hi, 1e3) - std::fmax(lo, -1e3)) * f; };
    return QmgDomain(at(all.m_min.m_dX, all.m_max.m_dX, a), at(std::fmax(all.m_min.m_dY, -1e3), all.m_max.m_dY, b),
                     at(all.m_min.m_dX, all.m_max.m_dX, c), at(std::fmax(all.m_min.m_dY, -1e3), all.m_max.m_dY, d));
  };
  const struct {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    double a, b, c, d;  // fractions of the domain
    const char* record;
    uint32_t kind;
  } cases[] = {
      {"cone", cone(30.0), 0.1, 0.0, 0.35, 0.001, "QmVJIsoCone", kQmgTypeCone},
      {"steep cone", cone(-60.0), 0.6, 0.0, 0.95, 0.0005, "QmVJIsoCone", kQmgTypeCone},
      {"sphere, one hemisphere", sphere(), 0.1, 0.55, 0.3, 0.9, "QmVJIsoSphere", kQmgTypeSphere},
      {"sphere across the equator", sphere(), 0.7, 0.2, 0.95, 0.8, "QmVJIsoSphere", kQmgTypeSphere},
      {"sphere from the equator", sphere(), 0.4, 0.5, 0.6, 0.75, "QmVJIsoSphere", kQmgTypeSphere},
      {"torus, outer side", torus(4.0, 1.0), 0.1, 0.0, 0.3, 0.2, "QmVJIsoTorus", kQmgTypeTorus},
      {"torus, inner side", torus(4.0, 1.0), 0.6, 0.35, 0.9, 0.6, "QmVJIsoTorus", kQmgTypeTorus},
  };
  for (const auto& c : cases) {
    for (const uint8_t sense : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(sense == 1 ? "with the surface" : "against the surface");
      ASSERT_TRUE(c.surface);
      QmgCountedPtr<QmgSurface> surface(c.surface->Clone());
      QmCstPtr<QmBrepData> body(MakePatch(surface, box(c.surface, c.a, c.b, c.c, c.d), sense));
      ASSERT_TRUE(body);
      ASSERT_EQ(body->CheckConsistency(0, nullptr), 0u);
      SetVJCoderTolerances(0.1);
      QmCstPtr<QmVJFace> record;
      ASSERT_NO_FATAL_FAILURE(AnalyseFirstFace(*body, record));
      EXPECT_STREQ(record->GetClassName(), c.record);
      const Written written = Write(*body);
      ASSERT_EQ(written.result, 1);
      uint32_t error = 0;
      QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
      ASSERT_TRUE(decoded) << "stream error " << error;
      EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded));
      uint32_t samples = 0;
      const double deviation = LargestDeviation(*body, *decoded, &samples);
      std::printf("[ iso face ] %s%s: %zu bytes, largest deviation %.3g\n", c.name, sense == 1 ? "" : " (against)",
                  written.bytes.size(), deviation);
      EXPECT_GE(samples, 100u);
      EXPECT_LE(deviation, decoded->GetTolerance());
      QmTArray<QmFace*> read;
      decoded->GetFaces(read, nullptr);
      ASSERT_EQ(read.m_uiCount, 1u);
      ASSERT_NE(read[0]->GetSurface(), nullptr);
      EXPECT_EQ(read[0]->GetSurface()->GetType(), c.kind);
      EXPECT_EQ(decoded->CheckConsistency(0, nullptr), 0u);
      EXPECT_TRUE(SameSides(*body, *decoded)) << "the face keeps its side";
    }
  }
}

}  // namespace

namespace {

// A rational B-spline of degree 2 across (three columns) and 2 or 1 along
// (rows) from its weighted net, row by row.
QmgCountedPtr<QmgSurface> RationalPatch(const std::vector<QmgVector3d>& net, const std::vector<double>& weights,
                                        uint32_t rows) {
  QmgArray<QmgVector3d> points;
  QmgArray<double> w, uKnots, vKnots;
  QmgArray<uint32_t> uMultiplicities, vMultiplicities;
  for (size_t k = 0; k < net.size(); ++k) {
    points.Append(net[k]);
    w.Append(weights[k]);
  }
  for (double knot : {0.0, 1.0}) {
    uKnots.Append(knot);
    vKnots.Append(knot);
    uMultiplicities.Append(rows);
    vMultiplicities.Append(3);
  }
  QmgCountedPtr<QmgBSplineSurface> surface;
  if (QmgBSplineSurface::Create(points, &w, uKnots, vKnots, uMultiplicities, vMultiplicities, rows - 1, 2, 0, 0,
                                &surface) != 0)
    return {};
  return QmgCountedPtr<QmgSurface>(surface.Get());
}

// B-spline faces that are in fact a cylinder, a cone or a sphere travel as
// the analytic records of those surfaces and come back as them.
TEST_F(CompressedBrepRoundTrip, BSplineCylindersConesAndSpheresAreWrittenAsThoseSurfaces) {
  const double h = std::sqrt(0.5);
  // A quarter of a cylinder of radius 2 about z, 3 high.
  std::vector<QmgVector3d> cylinderNet;
  std::vector<double> cylinderWeights;
  for (double z : {0.0, 3.0}) {
    for (const QmgVector3d& p : {QmgVector3d(2, 0, z), QmgVector3d(2, 2, z), QmgVector3d(0, 2, z)}) {
      cylinderNet.push_back(p);
      cylinderWeights.push_back(p.m_dX == 2 && p.m_dY == 2 ? h : 1.0);
    }
  }
  // A quarter turn of the zone of a sphere of radius 3 between the equator
  // and latitude 45 degrees: a 45-degree meridian arc swept a quarter turn.
  const double R = 3.0, t = std::tan(3.14159265358979323846 / 8.0), c = std::cos(3.14159265358979323846 / 8.0);
  const double meridian[3][3] = {{R, 0.0, 1.0}, {R, R * t, c}, {R * h, R * h, 1.0}};  // radius, height, weight
  const double around[3][3] = {{1, 0, 1.0}, {1, 1, h}, {0, 1, 1.0}};                 // x, y, weight
  std::vector<QmgVector3d> sphereNet;
  std::vector<double> sphereWeights;
  for (const auto& m : meridian) {
    for (const auto& a : around) {
      sphereNet.push_back(QmgVector3d(m[0] * a[0], m[0] * a[1], m[1]));
      sphereWeights.push_back(m[2] * a[2]);
    }
  }
  // A quarter of a cone: radius 2 at z = 0, 1 at z = 2.
  std::vector<QmgVector3d> coneNet;
  for (const auto& [r, z] : {std::pair<double, double>{2.0, 0.0}, {1.0, 2.0}})
    for (const QmgVector3d& p : {QmgVector3d(r, 0, z), QmgVector3d(r, r, z), QmgVector3d(0, r, z)}) coneNet.push_back(p);
  const struct {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    const char* record;
    uint32_t kind;
  } cases[] = {
      {"cylinder", RationalPatch(cylinderNet, cylinderWeights, 2), "QmVJAnaCylinder", kQmgTypeCylinder},
      {"cone", RationalPatch(coneNet, cylinderWeights, 2), "QmVJAnaCone", kQmgTypeCone},
      {"sphere", RationalPatch(sphereNet, sphereWeights, 3), "QmVJAnaSphere", kQmgTypeSphere},
  };
  for (const auto& k : cases) {
    for (const uint8_t sense : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(k.name);
      SCOPED_TRACE(sense == 1 ? "with the surface" : "against the surface");
      ASSERT_TRUE(k.surface);
      QmgCountedPtr<QmgSurface> surface(k.surface->Clone());
      QmCstPtr<QmBrepData> body(MakePatch(surface, k.surface->GetDomain(), sense));
      ASSERT_TRUE(body);
      SetVJCoderTolerances(0.1);
      QmCstPtr<QmVJFace> record;
      ASSERT_NO_FATAL_FAILURE(AnalyseFirstFace(*body, record));
      EXPECT_STREQ(record->GetClassName(), k.record);
      const Written written = Write(*body);
      ASSERT_EQ(written.result, 1);
      uint32_t error = 0;
      QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
      ASSERT_TRUE(decoded) << "stream error " << error;
      QmTArray<QmFace*> back;
      decoded->GetFaces(back, nullptr);
      ASSERT_EQ(back.m_uiCount, 1u);
      ASSERT_NE(back[0]->GetSurface(), nullptr);
      EXPECT_EQ(back[0]->GetSurface()->GetType(), k.kind);
      uint32_t samples = 0;
      EXPECT_LE(LargestDeviation(*body, *decoded, &samples), decoded->GetTolerance());
      EXPECT_TRUE(SameSides(*body, *decoded));
      EXPECT_EQ(decoded->CheckConsistency(0, nullptr), 0u);
    }
  }
  // A bent surface that is neither keeps its B-spline record.
  std::vector<QmgVector3d> bent = cylinderNet;
  bent[4] = bent[4] + QmgVector3d(0.5, 0.5, 0.0);
  QmgCountedPtr<QmgSurface> other = RationalPatch(bent, cylinderWeights, 2);
  ASSERT_TRUE(other);
  QmCstPtr<QmBrepData> body(MakePatch(other, other->GetDomain(), 1));
  ASSERT_TRUE(body);
  SetVJCoderTolerances(0.1);
  QmCstPtr<QmVJFace> record;
  ASSERT_NO_FATAL_FAILURE(AnalyseFirstFace(*body, record));
  EXPECT_STRNE(record->GetClassName(), "QmVJAnaCylinder");
  EXPECT_STRNE(record->GetClassName(), "QmVJAnaSphere");
}

}  // namespace

namespace {

// An edge of a face on a composite curve (two halves of the cube's edge)
// comes back as a composite of its pieces.
TEST_F(CompressedBrepRoundTrip, AnEdgeOnACompositeCurveKeepsItsPieces) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  QmCountedPtrArray<QmEdge> edges;
  body->GetConnexArray().m_pData[0]->GetEdges(edges);
  ASSERT_GT(edges.GetCount(), 0u);
  QmEdge* edge = edges.GetAt(0);
  QmgVector3d a, b;
  edge->GetStartVertex()->GetPoint(a);
  edge->GetEndVertex()->GetPoint(b);
  const QmgVector3d m = (a + b) * 0.5;
  QmgCountedPtr<QmgCurve> first, second;
  ASSERT_EQ(QmKGeomCreateLineCurve(a, m, 3, &first), 0u);
  ASSERT_EQ(QmKGeomCreateLineCurve(m, b, 3, &second), 0u);
  QmgCurve* parts[2] = {first.Get(), second.Get()};
  QmgCountedPtr<QmgCompositeCurve> composite;
  ASSERT_EQ(QmgCompositeCurve::Create(parts, nullptr, 2, &composite), 0u);
  edge->SetCurve(composite.Get());
  const Written written = Write(*body);
  ASSERT_EQ(written.result, 1);
  uint32_t error = 0;
  QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
  ASSERT_TRUE(decoded) << "stream error " << error;
  EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded));
  uint32_t samples = 0;
  EXPECT_LE(LargestDeviation(*body, *decoded, &samples), decoded->GetTolerance());
  EXPECT_EQ(decoded->CheckConsistency(0, nullptr), 0u);
  QmCountedPtrArray<QmEdge> back;
  decoded->GetConnexArray().m_pData[0]->GetEdges(back);
  uint32_t composites = 0;
  for (uint32_t e = 0; e < back.GetCount(); ++e) {
    const QmgCurve* curve = back.GetAt(e)->GetCurve();
    if (curve != nullptr && curve->GetType() == kQmgTypeCompositeCurve) {
      ++composites;
      EXPECT_EQ(static_cast<const QmgCompositeCurve*>(curve)->GetCount(), 2u);
    }
  }
  EXPECT_EQ(composites, 1u);
}

}  // namespace

namespace {

// The exact B-spline form of the analytic surface over the part of its
// domain (the same corners at the same parameters).
QmgCountedPtr<QmgSurface> BSplineOf(const QmgSurface& analytic, const QmgDomain& part) {
  QmgCountedPtr<QmgBSplineSurface> converted;
  if (analytic.ConvertToNurbs(&part, nullptr, &converted) != 0 || !converted) return {};
  return QmgCountedPtr<QmgSurface>(converted.Get());
}

// The patch of MakePatch whose surface is replaced by its B-spline form
// while its edges stay the analytic surface's iso curves (lines and
// circles), as a converter that keeps exact edges leaves it.
QmCstPtr<QmBrepData> PatchWithExactEdges(const QmgCountedPtr<QmgSurface>& analytic, const QmgDomain& part,
                                          uint8_t sense) {
  QmgCountedPtr<QmgSurface> own(analytic->Clone());
  QmCstPtr<QmBrepData> body(MakePatch(own, part, sense));
  QmgCountedPtr<QmgSurface> bspline = BSplineOf(*analytic, part);
  if (!body || !bspline) return {};
  // The corners must sit at the same parameters on both forms.
  for (const QmgVector2d uv : {part.m_min, part.m_max, QmgVector2d(part.m_min.m_dX, part.m_max.m_dY)}) {
    QmgVector3d a, b;
    if (analytic->Evaluate(uv, &a) != 0 || bspline->Evaluate(uv, &b) != 0) return {};
    if (std::sqrt((a - b).SquaredLength()) > 1e-9) return {};
  }
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  faces[0]->SetSurface(bspline.Get());
  faces[0]->SetUVDomain(bspline->GetDomain());
  return body;
}

// The geometry section holding the body in the plain PRC form.
size_t PlainSectionBytes(QmBrepData& body) {
  std::vector<uint8_t> bytes;
  QmSerializationHelper data;
  data.GetOptions().SetBrepCompressed(false);
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer(&out);
  writer.SetFileWriteData(&data);
  body.PrepareSerializationPRC(writer);
  data.GetContextHelper().SerializeGeometry(writer);
  writer.Flush();
  writer.SetFileWriteData(nullptr);
  return bytes.size();
}

QmgCountedPtr<QmgSurface> Analytic(uint32_t kind) {
  QmgCountedPtr<QmgSurface> s;
  switch (kind) {
    case kQmgTypeCylinder: QmgCylinder::Create(Tilted(), 2.0, &s); break;
    case kQmgTypeCone: QmgCone::Create(Tilted(), 2.0, 30.0, &s); break;
    case kQmgTypeSphere: QmgSphere::Create(Tilted(), 3.0, &s); break;
    case kQmgTypeTorus: QmgTorus::Create(Tilted(), 4.0, 1.0, &s); break;
    default: break;
  }
  return s;
}

// A part of the surface's domain by fractions of it (unbounded directions
// taken over [-1000, 1000]).
QmgDomain PartOf(const QmgSurface& s, double a, double b, double c, double d) {
  const QmgDomain all = s.GetDomain();
  auto at = [](double lo, double hi, double f) {
    lo = std::fmax(lo, -1e3);
    hi = std::fmin(hi, 1e3);
    return lo + (hi - lo) * f;
  };
  return QmgDomain(at(all.m_min.m_dX, all.m_max.m_dX, a), at(all.m_min.m_dY, all.m_max.m_dY, b),
                   at(all.m_min.m_dX, all.m_max.m_dX, c), at(all.m_min.m_dY, all.m_max.m_dY, d));
}

void ExpectDecodedAs(QmBrepData& body, uint32_t kind, size_t* bytes) {
  const Written written = Write(body);
  ASSERT_EQ(written.result, 1);
  *bytes = written.bytes.size();
  uint32_t error = 0;
  QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
  ASSERT_TRUE(decoded) << "stream error " << error;
  EXPECT_TRUE(ShapeOf(body) == ShapeOf(*decoded));
  QmTArray<QmFace*> back;
  decoded->GetFaces(back, nullptr);
  ASSERT_EQ(back.m_uiCount, 1u);
  ASSERT_NE(back[0]->GetSurface(), nullptr);
  EXPECT_EQ(back[0]->GetSurface()->GetType(), kind);
  uint32_t samples = 0;
  const double deviation = LargestDeviation(body, *decoded, &samples);
  EXPECT_GE(samples, 100u);
  EXPECT_LE(deviation, decoded->GetTolerance());
  EXPECT_TRUE(SameSides(body, *decoded)) << "the face keeps its side";
  EXPECT_EQ(decoded->CheckConsistency(0, nullptr), 0u);
}

// B-spline faces that are parts of tori travel as the analytic torus
// record and come back as tori on the original surface, on the outer
// and the inner side of the tube, with the surface and against it.
TEST_F(CompressedBrepRoundTrip, BSplineToriAreWrittenAsToriAndComeBackOnTheSurface) {
  const QmgCountedPtr<QmgSurface> torus = Analytic(kQmgTypeTorus);
  ASSERT_TRUE(torus);
  const struct {
    const char* name;
    double a, b, c, d;
  } cases[] = {
      {"outer side", 0.1, 0.0, 0.3, 0.2},
      {"inner side", 0.6, 0.35, 0.9, 0.6},
      {"across the top", 0.05, 0.1, 0.2, 0.4},
  };
  for (const auto& c : cases) {
    for (const uint8_t sense : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(sense == 1 ? "with the surface" : "against the surface");
      QmgCountedPtr<QmgSurface> bspline = BSplineOf(*torus, PartOf(*torus, c.a, c.b, c.c, c.d));
      ASSERT_TRUE(bspline);
      ASSERT_EQ(bspline->GetType(), kQmgTypeBSplineSurface);
      // Edges on the B-spline's own iso curves: no circles, no iso form.
      QmCstPtr<QmBrepData> body(MakePatch(bspline, bspline->GetDomain(), sense));
      ASSERT_TRUE(body);
      SetVJCoderTolerances(0.1);
      QmCstPtr<QmVJFace> record;
      ASSERT_NO_FATAL_FAILURE(AnalyseFirstFace(*body, record));
      EXPECT_STREQ(record->GetClassName(), "QmVJAnaTorus");
      size_t bytes = 0;
      ExpectDecodedAs(*body, kQmgTypeTorus, &bytes);
    }
  }
  // A tube bent off the torus by a control point moved along the axis is
  // no torus.
  QmgCountedPtr<QmgSurface> bent;
  {
    QmgCountedPtr<QmgSurface> converted = BSplineOf(*torus, PartOf(*torus, 0.1, 0.0, 0.3, 0.2));
    ASSERT_TRUE(converted);
    QmgArray<QmgVector3d> points;
    QmgArray<double> weights, uKnots, vKnots;
    QmgArray<uint32_t> uMultiplicities, vMultiplicities;
    uint32_t uDegree = 0, vDegree = 0;
    ASSERT_EQ(static_cast<QmgBSplineSurface*>(converted.Get())
                  ->GetDefinition(&points, &weights, &uKnots, &vKnots, &uMultiplicities, &vMultiplicities, &uDegree,
                                  &vDegree),
              0u);
    points[points.m_uiCount / 2] = points[points.m_uiCount / 2] + Tilted().m_zAxis * 0.4;
    QmgCountedPtr<QmgBSplineSurface> moved;
    ASSERT_EQ(QmgBSplineSurface::Create(points, weights.m_uiCount > 0 ? &weights : nullptr, uKnots, vKnots,
                                        uMultiplicities, vMultiplicities, uDegree, vDegree, 0, 0, &moved),
              0u);
    bent = QmgCountedPtr<QmgSurface>(moved.Get());
  }
  QmCstPtr<QmBrepData> body(MakePatch(bent, bent->GetDomain(), 1));
  ASSERT_TRUE(body);
  SetVJCoderTolerances(0.1);
  QmCstPtr<QmVJFace> record;
  ASSERT_NO_FATAL_FAILURE(AnalyseFirstFace(*body, record));
  EXPECT_STRNE(record->GetClassName(), "QmVJAnaTorus");
}

// Recognised B-spline faces bounded by four iso lines on straight and
// circular edges take the iso form of their surface: smaller than the
// plain form, decoded as the analytic surface within the tolerance.
TEST_F(CompressedBrepRoundTrip, RecognisedBSplineFacesOnExactEdgesTakeTheIsoForm) {
  const struct {
    uint32_t kind;
    double a, b, c, d;
    const char* record;
  } cases[] = {
      {kQmgTypeCylinder, 0.1, 0.45, 0.35, 0.55, "QmVJIsoCylinder"},
      {kQmgTypeCone, 0.1, 0.5, 0.35, 0.502, "QmVJIsoCone"},
      {kQmgTypeSphere, 0.1, 0.55, 0.3, 0.9, "QmVJIsoSphere"},
      {kQmgTypeTorus, 0.1, 0.0, 0.3, 0.2, "QmVJIsoTorus"},
      {kQmgTypeTorus, 0.6, 0.35, 0.9, 0.6, "QmVJIsoTorus"},
  };
  for (const auto& c : cases) {
    for (const uint8_t sense : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(c.record);
      SCOPED_TRACE(sense == 1 ? "with the surface" : "against the surface");
      const QmgCountedPtr<QmgSurface> analytic = Analytic(c.kind);
      ASSERT_TRUE(analytic);
      QmCstPtr<QmBrepData> body = PatchWithExactEdges(analytic, PartOf(*analytic, c.a, c.b, c.c, c.d), sense);
      ASSERT_TRUE(body);
      SetVJCoderTolerances(0.1);
      QmTArray<QmFace*> faces;
      body->GetFaces(faces, nullptr);
      ASSERT_EQ(faces[0]->GetSurface()->GetType(), kQmgTypeBSplineSurface);
      QmCstPtr<QmVJFace> record;
      ASSERT_EQ(AnalyseVJFace(*faces[0], record), 0);
      EXPECT_STREQ(record->GetClassName(), c.record);
      size_t bytes = 0;
      ExpectDecodedAs(*body, c.kind, &bytes);
      const size_t plain = PlainSectionBytes(*body);
      std::printf("[ iso form ] %s%s: %zu bytes, plain %zu\n", c.record, sense == 1 ? "" : " (against)", bytes, plain);
      EXPECT_LT(bytes * 4, plain);
    }
  }
}

}  // namespace

namespace {

// Every face read as an iso face carries the iso mark ('I', and the side
// code of an iso B-spline face); other faces carry none, and the mark
// outlives the face's base content read after the topology.
TEST_F(CompressedBrepRoundTrip, FacesReadAsIsoFacesCarryTheIsoMark) {
  struct Case {
    const char* name;
    QmCstPtr<QmBrepData> body;
  };
  std::vector<Case> cases;
  cases.push_back({"cube", QmCstPtr<QmBrepData>(CreateSampleUnitCube())});
  {
    // A bent B-spline patch bounded by its surface's sides.
    std::vector<QmgVector3d> net;
    for (double z : {0.0, 3.0})
      for (const QmgVector3d& p : {QmgVector3d(2, 0, z), QmgVector3d(2.5, 2.5, z), QmgVector3d(0, 2, z)}) net.push_back(p);
    net[4] = net[4] + QmgVector3d(0.5, 0.5, 0.0);
    QmgCountedPtr<QmgSurface> bent = RationalPatch(net, std::vector<double>(6, 1.0), 2);
    ASSERT_TRUE(bent);
    cases.push_back({"bent B-spline patch", QmCstPtr<QmBrepData>(MakePatch(bent, bent->GetDomain(), 1))});
  }
  cases.push_back({"face with a hole", QmCstPtr<QmBrepData>(CreateSampleFaceWithHole())});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.body);
    // The records the writer chooses, face by face.
    SetVJCoderTolerances(0.1);
    QmTArray<QmFace*> faces;
    c.body->GetFaces(faces, nullptr);
    std::vector<std::string> records;
    for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
      QmCstPtr<QmVJFace> record;
      ASSERT_EQ(AnalyseVJFace(*faces[i], record), 0);
      records.push_back(record->GetClassName());
    }
    const Written written = Write(*c.body);
    ASSERT_EQ(written.result, 1);
    uint32_t error = 0;
    QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
    ASSERT_TRUE(decoded) << "stream error " << error;
    QmTArray<QmFace*> back;
    decoded->GetFaces(back, nullptr);
    ASSERT_EQ(back.m_uiCount, faces.m_uiCount);
    uint32_t iso = 0, marked = 0;
    for (const std::string& r : records) iso += r.rfind("QmVJIso", 0) == 0 ? 1 : 0;
    for (uint32_t i = 0; i < back.m_uiCount; ++i) {
      uint32_t value = 0xFFFFFFFFu;
      bool hasValue = false;
        if (!FindVJIsoFaceMark(*back[i], &value, &hasValue)) continue;
      ++marked;
      const bool bspline = back[i]->GetSurface() != nullptr && back[i]->GetSurface()->GetType() == kQmgTypeBSplineSurface;
      EXPECT_EQ(hasValue, bspline);
      if (bspline) {
        EXPECT_LT(value, 8u);
      }
    }
    EXPECT_EQ(marked, iso);
    if (std::string(c.name) == "bent B-spline patch") {
      EXPECT_EQ(records[0], "QmVJIsoBSplineSurface");
    }
    if (std::string(c.name) == "face with a hole") EXPECT_EQ(marked, 0u);
    else EXPECT_GT(marked, 0u);
  }
}

}  // namespace

namespace {

TEST(CompressedBrepSurfacePreparation, DistinctValuesAreInsertedInOrder) {
  const struct {
    double value;
    std::vector<double> list, expected;
  } cases[] = {
      {1.05, {1.0, 2.0}, {1.0, 2.0}},
      {1.5, {1.0, 2.0}, {1.0, 1.5, 2.0}},
      {0.5, {1.0}, {0.5, 1.0}},
      {0.95, {1.0}, {1.0}},
      {2.5, {1.0, 2.0}, {1.0, 2.0, 2.5}},
      {1.95, {1.0, 2.0}, {1.0, 2.0}},
      {3.0, {}, {3.0}},
  };
  for (const auto& c : cases) {
    std::vector<double> list = c.list;
    InsertVJDistinctValue(c.value, list, 0.1);
    EXPECT_EQ(list, c.expected) << c.value;
  }
}

// An offset of a cone, outwards or inwards, is the cone on the same axis
// through the offset's points; a face on it travels as a cone.
TEST_F(CompressedBrepRoundTrip, AFaceOnAnOffsetConeTravelsAsACone) {
  QmgCountedPtr<QmgSurface> cone;
  ASSERT_EQ(QmgCone::Create(Tilted(), 2.0, 30.0, &cone), 0u);
  for (const double distance : {0.5, -0.5}) {
    SCOPED_TRACE(distance);
    QmgCountedPtr<QmgSurface> offset;
    ASSERT_EQ(QmgOffsetSurface::Create(cone.Get(), distance, &offset), 0u);
    bool produced = false;
    QmgCountedPtr<QmgSurface> converted;
    ConvertOffsetCone(*static_cast<QmgOffsetSurface*>(offset.Get()), &produced, &converted);
    ASSERT_TRUE(produced);
    ASSERT_EQ(converted->GetType(), kQmgTypeCone);
    // A part of the offset away from the apex (whose far side an offset
    // does not follow).
    const QmgDomain around = PartOf(*offset, 0.1, 0.0, 0.35, 1.0);
    const QmgDomain part(around.m_min.m_dX, 0.0, around.m_max.m_dX, 1.5);
    double largest = 0.0;
    for (int i = 0; i <= 6; ++i) {
      for (int j = 0; j <= 6; ++j) {
        const QmgVector2d uv(part.m_min.m_dX + (part.m_max.m_dX - part.m_min.m_dX) * i / 6.0,
                             part.m_min.m_dY + (part.m_max.m_dY - part.m_min.m_dY) * j / 6.0);
        QmgVector3d p;
        ASSERT_EQ(offset->Evaluate(uv, &p), 0u);
        QmgArray<QmgSurfacePointResult> results;
        ASSERT_EQ(converted->ProjectPoint(p, true, nullptr, nullptr, 1, &results), 0u);
        ASSERT_GT(results.m_uiCount, 0u);
        largest = std::fmax(largest, results[0].m_dDistance);
      }
    }
    EXPECT_LE(largest, 1e-9);
    QmgVector3d n1, n2, p;
    const QmgVector2d middle((part.m_min.m_dX + part.m_max.m_dX) / 2, (part.m_min.m_dY + part.m_max.m_dY) / 2);
    ASSERT_EQ(offset->Evaluate(middle, &p), 0u);
    ASSERT_EQ(offset->EvaluateNormal(middle, &n1), 0u);
    QmgArray<QmgSurfacePointResult> results;
    ASSERT_EQ(converted->ProjectPoint(p, true, nullptr, nullptr, 1, &results), 0u);
    ASSERT_EQ(converted->EvaluateNormal(QmgVector2d(results[0].m_dU, results[0].m_dV), &n2), 0u);
    EXPECT_GT(n1.Dot(n2), 0.0) << "the same side";
    for (const uint8_t sense : {uint8_t(1), uint8_t(0)}) {
      QmgCountedPtr<QmgSurface> own(offset->Clone());
      QmCstPtr<QmBrepData> body(MakePatch(own, part, sense));
      ASSERT_TRUE(body);
      SetVJCoderTolerances(0.1);
      QmCstPtr<QmVJFace> record;
      ASSERT_NO_FATAL_FAILURE(AnalyseFirstFace(*body, record));
      EXPECT_STREQ(record->GetClassName(), "QmVJAnaCone");
      size_t bytes = 0;
      ExpectDecodedAs(*body, kQmgTypeCone, &bytes);
    }
  }
  // An offset of another surface is no cone.
  QmgCountedPtr<QmgSurface> sphere = Analytic(kQmgTypeSphere), offset;
  ASSERT_EQ(QmgOffsetSurface::Create(sphere.Get(), 0.5, &offset), 0u);
  bool produced = true;
  QmgCountedPtr<QmgSurface> converted;
  ConvertOffsetCone(*static_cast<QmgOffsetSurface*>(offset.Get()), &produced, &converted);
  EXPECT_FALSE(produced);
}

// Faces on an offset of a plane, and on cylinders and cones scaled along
// their axis (or across it, x and y alike), keep the records of their kind;
// a cylinder scaled into an ellipse keeps its own surface.
TEST_F(CompressedBrepRoundTrip, OffsetPlanesAndAxiallyScaledSurfacesKeepTheirKind) {
  auto scaled = [](uint32_t kind, const QmgVector3d& scale) {
    QmgCountedPtr<QmgSurface> s;
    if (kind == kQmgTypeCylinder) {
      EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &s), 0u);
    }
    else
      EXPECT_EQ(QmgCone::Create(QmgAxis2Placement(), 2.0, 30.0, &s), 0u);
    EXPECT_EQ(s->Transform(QmgAxis2Placement(), &scale), 0u);
    EXPECT_EQ(s->Transform(Tilted(), nullptr), 0u);
    return s;
  };
  QmgCountedPtr<QmgSurface> plane, offsetPlane;
  ASSERT_EQ(QmgPlane::Create(Tilted(), &plane), 0u);
  ASSERT_EQ(QmgOffsetSurface::Create(plane.Get(), 0.7, &offsetPlane), 0u);
  const struct {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    QmgDomain part;
    const char* record;
    uint32_t kind;
  } cases[] = {
      {"offset plane", offsetPlane, QmgDomain(-1, -2, 3, 1), "QmVJAnaPlane", kQmgTypePlane},
      {"cylinder, z by 1 + 2e-12", scaled(kQmgTypeCylinder, QmgVector3d(1, 1, 1 + 2e-12)), QmgDomain(0.3, -1, 1.9, 2),
       "QmVJAnaCylinder", kQmgTypeCylinder},
      {"cylinder, z by 1 + 5e-13", scaled(kQmgTypeCylinder, QmgVector3d(1, 1, 1 + 5e-13)), QmgDomain(0.3, -1, 1.9, 2),
       "QmVJAnaCylinder", kQmgTypeCylinder},
      {"cylinder, (1.5, 1.5, 3)", scaled(kQmgTypeCylinder, QmgVector3d(1.5, 1.5, 3)), QmgDomain(0.3, -1, 1.9, 2),
       "QmVJAnaCylinder", kQmgTypeCylinder},
      {"cone, (1.5, 1.5, 3)", scaled(kQmgTypeCone, QmgVector3d(1.5, 1.5, 3)), QmgDomain(0.3, 0, 1.9, 1.5),
       "QmVJAnaCone", kQmgTypeCone},
      {"cylinder, (1, 2, 1)", scaled(kQmgTypeCylinder, QmgVector3d(1, 2, 1)), QmgDomain(0.3, -1, 1.9, 2),
       "QmVJAnaGenericFace", kQmgTypeCylinder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.surface);
    QmgCountedPtr<QmgSurface> own(c.surface->Clone());
    QmCstPtr<QmBrepData> body(MakePatch(own, c.part, 1));
    ASSERT_TRUE(body);
    SetVJCoderTolerances(0.1);
    QmCstPtr<QmVJFace> record;
    ASSERT_NO_FATAL_FAILURE(AnalyseFirstFace(*body, record));
    EXPECT_STREQ(record->GetClassName(), c.record);
    size_t bytes = 0;
    ExpectDecodedAs(*body, c.kind, &bytes);
  }
}

}  // namespace

namespace {

// A bicubic wave over [0, 1] x [0, 1] with knots at every eighth.
QmgCountedPtr<QmgSurface> WaveSurface() {
  QmgArray<double> knots;
  QmgArray<uint32_t> multiplicities;
  for (int k = 0; k <= 8; ++k) {
    knots.Append(k / 8.0);
    multiplicities.Append(k == 0 || k == 8 ? 4u : 1u);
  }
  QmgArray<QmgVector3d> points;
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 11; ++j) points.Append(QmgVector3d(i, j, 0.6 * std::sin(0.9 * i) * std::cos(0.7 * j)));
  QmgCountedPtr<QmgBSplineSurface> surface;
  EXPECT_EQ(QmgBSplineSurface::Create(points, nullptr, knots, knots, multiplicities, multiplicities, 3, 3, 0, 0,
                                      &surface),
            0u);
  return QmgCountedPtr<QmgSurface>(surface.Get());
}

// A face on part of a larger B-spline surface keeps only that part of it:
// the record shrinks, and the decoded face stays within the tolerance.
TEST_F(CompressedBrepRoundTrip, ABSplineFaceKeepsOnlyItsPartOfTheSurface) {
  const struct {
    const char* name;
    QmgDomain part;
  } cases[] = {
      {"the whole surface", QmgDomain(0, 0, 1, 1)},
      {"a part on knots", QmgDomain(0.25, 0.25, 0.625, 0.75)},
      {"a part between knots", QmgDomain(0.3, 0.2, 0.7, 0.55)},
  };
  size_t whole = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(MakePatch(WaveSurface(), c.part, 1));
    ASSERT_TRUE(body);
    const Written written = Write(*body, 8137, 0.01);
    ASSERT_EQ(written.result, 1);
    uint32_t error = 0;
    QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
    ASSERT_TRUE(decoded) << "stream error " << error;
    EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded));
    uint32_t samples = 0;
    const double deviation = LargestDeviation(*body, *decoded, &samples);
    std::printf("[ sample   ] wave, %s: %zu bytes, largest deviation %.3g\n", c.name, written.bytes.size(), deviation);
    EXPECT_GE(samples, 100u);
    EXPECT_LE(deviation, decoded->GetTolerance());
    if (whole == 0) {
      whole = written.bytes.size();
      continue;
    }
    EXPECT_LT(written.bytes.size() * 10, whole * 7);
  }
}

TEST_F(CompressedBrepRoundTrip, FaceBoxSidesMoveOntoKnotsOnlyWhereTheIsoCurvesAgree) {
  QmgCountedPtr<QmgSurface> surface = WaveSurface();
  const QmgBSplineSurface& bspline = *static_cast<QmgBSplineSurface*>(surface.Get());
  SetVJCoderTolerances(0.01);
  const struct {
    const char* name;
    bool strict;
    QmgDomain box, snapped;
  } cases[] = {
      {"on knots", true, QmgDomain(0.25, 0.25, 0.75, 0.5), QmgDomain(0.25, 0.25, 0.75, 0.5)},
      // 1e-6 off a knot: the same iso curve within T / 2.
      {"next to knots", true, QmgDomain(0.25 + 1e-6, 0.5 - 1e-6, 0.75 - 1e-6, 0.875 + 1e-6),
       QmgDomain(0.25, 0.5, 0.75, 0.875)},
      // Far from any knot: kept when strict, else out to the next knots.
      {"between knots", true, QmgDomain(0.3, 0.2, 0.7, 0.55), QmgDomain(0.3, 0.2, 0.7, 0.55)},
      {"between knots, not strict", false, QmgDomain(0.3, 0.2, 0.7, 0.55), QmgDomain(0.25, 0.125, 0.75, 0.625)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmgDomain box = c.box;
    ASSERT_EQ(SnapVJFaceDomainToKnots(bspline, c.strict, &box), 0u);
    EXPECT_EQ(box.m_min.m_dX, c.snapped.m_min.m_dX);
    EXPECT_EQ(box.m_min.m_dY, c.snapped.m_min.m_dY);
    EXPECT_EQ(box.m_max.m_dX, c.snapped.m_max.m_dX);
    EXPECT_EQ(box.m_max.m_dY, c.snapped.m_max.m_dY);
  }
  QmgDomain empty;
  EXPECT_EQ(SnapVJFaceDomainToKnots(bspline, true, &empty), 200u);
}

// The face's parameter box from its co-edges' curves; missing ones are
// projected by the surface tools.
TEST_F(CompressedBrepRoundTrip, TheFaceBoxComesFromTheCurvesOfItsCoEdges) {
  const QmgDomain part(0.25, 0.3, 0.6, 0.75);
  auto patch = [&] {
    QmCstPtr<QmBrepData> body(MakePatch(WaveSurface(), part, 1));
    EXPECT_TRUE(body);
    return body;
  };
  auto firstFace = [](QmBrepData& body) {
    QmTArray<QmFace*> faces;
    body.GetFaces(faces, nullptr);
    return faces[0];
  };
  auto same = [](const QmgDomain& a, const QmgDomain& b) {
    return std::fabs(a.m_min.m_dX - b.m_min.m_dX) < 1e-12 && std::fabs(a.m_min.m_dY - b.m_min.m_dY) < 1e-12 &&
           std::fabs(a.m_max.m_dX - b.m_max.m_dX) < 1e-12 && std::fabs(a.m_max.m_dY - b.m_max.m_dY) < 1e-12;
  };
  SetVJCoderTolerances(0.01);
  {
    SCOPED_TRACE("every co-edge has its curve");
    QmCstPtr<QmBrepData> body = patch();
    QmgDomain box;
    ASSERT_EQ(ComputeVJFaceUVDomain(*firstFace(*body), &box, nullptr), 0);
    EXPECT_TRUE(same(box, part));
    // Curves outside the domain of the surface given instead.
    QmgCountedPtr<QmgSurface> smaller(WaveSurface());
    ASSERT_EQ(smaller->SetDomain(QmgDomain(0.3, 0.3, 0.6, 0.75)), 0u);
    EXPECT_EQ(ComputeVJFaceUVDomain(*firstFace(*body), &box, nullptr, smaller.Get()), -1);
    EXPECT_EQ(ComputeVJFaceUVDomain(*firstFace(*body), nullptr, nullptr), 200);
  }
  {
    SCOPED_TRACE("a face on another kind of surface needs the surface given");
    QmgCountedPtr<QmgSurface> cylinder;
    ASSERT_EQ(QmgCylinder::Create(Tilted(), 2.0, &cylinder), 0u);
    QmCstPtr<QmBrepData> body(MakePatch(cylinder, QmgDomain(0.5, 0, 1.5, 1), 1));
    ASSERT_TRUE(body);
    QmgDomain box;
    EXPECT_EQ(ComputeVJFaceUVDomain(*firstFace(*body), &box, nullptr), -1);
    EXPECT_EQ(ComputeVJFaceUVDomain(*firstFace(*body), &box, nullptr, firstFace(*body)->GetSurface()), 0);
    EXPECT_TRUE(same(box, QmgDomain(0.5, 0, 1.5, 1)));
    // Without a curve (the patch does not close the cylinder): the curve is
    // projected and the box stays.
    QmCoEdge* coEdge = firstFace(*body)->GetLoop(0)->GetCoEdge(0);
    coEdge->SetUVCurveAndOrientation(nullptr, 1);
    ASSERT_EQ(ComputeVJFaceUVDomain(*firstFace(*body), &box, nullptr, firstFace(*body)->GetSurface()), 0);
    EXPECT_NEAR(box.m_min.m_dX, 0.5, 1e-6);
    EXPECT_NEAR(box.m_max.m_dX, 1.5, 1e-6);
    EXPECT_NEAR(box.m_min.m_dY, 0.0, 1e-6);
    EXPECT_NEAR(box.m_max.m_dY, 1.0, 1e-6);
  }
  {
    SCOPED_TRACE("a missing curve is projected");
    QmCstPtr<QmBrepData> body = patch();
    QmFace& face = *firstFace(*body);
    QmCoEdge* coEdge = face.GetLoop(0)->GetCoEdge(0);
    QmgCountedPtr<QmgCurve> original(coEdge->GetUVCurve());
    coEdge->SetUVCurveAndOrientation(nullptr, 1);
    QmgDomain box;
    QmVJUVCurveTable table;
    ASSERT_EQ(ComputeVJFaceUVDomain(face, &box, &table), 0);
    EXPECT_NEAR(box.m_min.m_dX, part.m_min.m_dX, 1e-6);
    EXPECT_NEAR(box.m_min.m_dY, part.m_min.m_dY, 1e-6);
    EXPECT_NEAR(box.m_max.m_dX, part.m_max.m_dX, 1e-6);
    EXPECT_NEAR(box.m_max.m_dY, part.m_max.m_dY, 1e-6);
    ASSERT_EQ(table.size(), 1u);
    ASSERT_EQ(table[0].size(), 4u);
    for (const auto& curve : table[0]) EXPECT_TRUE(curve);
    // The projection runs along the side it stands for.
    QmgVector3d a, b, c, d;
    ASSERT_EQ(table[0][0]->GetEndPoints(&a, &b), 0u);
    ASSERT_EQ(original->GetEndPoints(&c, &d), 0u);
    EXPECT_LT(std::fabs(a.m_dX - c.m_dX) + std::fabs(a.m_dY - c.m_dY) + std::fabs(b.m_dX - d.m_dX) +
                  std::fabs(b.m_dY - d.m_dY),
              1e-6);
    EXPECT_EQ(coEdge->GetUVCurve(), nullptr) << "the co-edge is left as it is";
  }
}

}  // namespace

namespace {

// The unit cube with the edge of its first co-edge on a degree-1 B-spline
// that zigzags 10,000 times across the segment by 0.3 (T = 0.1): no chain
// of the coder follows it, so the face record would stop half-way. The
// body is refused whole, with the message, and nothing is written.
TEST_F(CompressedBrepRoundTrip, ABodyWhoseRecordFailsHalfWayIsRefusedWhole) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  QmEdge* edge = faces[0]->GetLoop(0)->GetCoEdge(0)->GetEdge();
  QmgVector3d s, e;
  edge->GetStartVertex()->GetPoint(s);
  edge->GetEndVertex()->GetPoint(e);
  QmgVector3d across = (e - s).Cross(QmgVector3d(0.3, 0.7, 0.2));
  ASSERT_TRUE(across.Normalize());
  constexpr uint32_t kPoints = 10001;
  std::vector<QmgVector3d> points(kPoints);
  std::vector<double> knots(kPoints);
  std::vector<uint32_t> multiplicities(kPoints, 1);
  for (uint32_t i = 0; i < kPoints; ++i) {
    const double t = static_cast<double>(i) / (kPoints - 1);
    const bool end = i == 0 || i + 1 == kPoints;
    points[i] = s + (e - s) * t + (end ? QmgVector3d() : across * (i % 2 == 0 ? 0.3 : -0.3));
    knots[i] = t;
  }
  multiplicities.front() = multiplicities.back() = 2;
  QmgCountedPtr<QmgBSplineCurve> zigzag;
  ASSERT_EQ(QmgBSplineCurve::Create(points.data(), kPoints, nullptr, knots.data(), multiplicities.data(), kPoints, 1, 3,
                                    0, &zigzag),
            0u);
  edge->SetCurve(zigzag.Get());
  ASSERT_EQ(edge->SetInterval(QmgInterval(0.0, 1.0)), 0u);
  Messages().clear();
  const Written written = Write(*body);
  EXPECT_EQ(written.result, 0);
  EXPECT_TRUE(written.bytes.empty());
  EXPECT_EQ(Messages().size(), 1u);
  // Below version 6300 the refusal is the single bit of a plain body.
  const Written old = Write(*body, 5000);
  EXPECT_EQ(old.result, 0);
  EXPECT_EQ(old.bytes, std::vector<uint8_t>{0});
}

// One face without loops (as files store untrimmed faces) on a part of
// each surface kind: written compressed, it reads back on a surface of the
// same kind within the tolerance.
TEST_F(CompressedBrepRoundTrip, FacesWithoutLoopsReadBackOnEverySurfaceKind) {
  auto make = [](uint32_t kind) {
    QmgCountedPtr<QmgSurface> s;
    switch (kind) {
      case kQmgTypePlane: QmgPlane::Create(Oblique(), &s); break;
      case kQmgTypeCylinder: QmgCylinder::Create(Oblique(), 2.0, &s); break;
      case kQmgTypeCone: QmgCone::Create(Oblique(), 2.0, 30.0, &s); break;
      case kQmgTypeSphere: QmgSphere::Create(Oblique(), 3.0, &s); break;
      case kQmgTypeTorus: QmgTorus::Create(Oblique(), 4.0, 1.0, &s); break;
      default: break;
    }
    return s;
  };
  struct Case {
    const char* name;
    uint32_t kind;
    QmgDomain part;
  };
  const Case cases[] = {
      {"plane", kQmgTypePlane, QmgDomain(-2.0, -1.0, 3.0, 2.0)},
      {"cylinder", kQmgTypeCylinder, QmgDomain(10.0, -1.0, 200.0, 3.0)},
      {"cone", kQmgTypeCone, QmgDomain(0.0, 0.5, 270.0, 2.0)},
      {"sphere", kQmgTypeSphere, QmgDomain(0.0, -60.0, 300.0, 70.0)},
      {"torus", kQmgTypeTorus, QmgDomain(0.0, 0.0, 180.0, 360.0)},
      {"bilinear B-spline", kQmgTypeBSplineSurface, QmgDomain(0.0, 0.0, 1.0, 1.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgSurface> surface;
    if (c.kind == kQmgTypeBSplineSurface) {
      QmgArray<QmgVector3d> points;
      for (const QmgVector3d& p : {QmgVector3d(0, 0, 0), QmgVector3d(0, 2, 0.5), QmgVector3d(3, 0, 0.2),
                                   QmgVector3d(3, 2, 1.5)})
        points.Append(p);
      QmgArray<double> knots;
      knots.Append(0.0);
      knots.Append(1.0);
      QmgArray<uint32_t> multiplicities;
      multiplicities.Append(2);
      multiplicities.Append(2);
      QmgCountedPtr<QmgBSplineSurface> bspline;
      ASSERT_EQ(QmgBSplineSurface::Create(points, nullptr, knots, knots, multiplicities, multiplicities, 1, 1, 0, 0,
                                          &bspline),
                0u);
      surface = QmgCountedPtr<QmgSurface>(bspline.Get());
    } else {
      surface = make(c.kind);
      ASSERT_TRUE(surface);
      ASSERT_EQ(surface->SetDomain(c.part), 0u);
    }
    QmCstPtr<QmFace> face(new QmFace(surface.Get(), 1, 0, QmgDomain(), 0.0));
    QmBrepData* raw = nullptr;
    ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
    QmCstPtr<QmBrepData> body(raw);
    QmCstPtr<QmShell> shell(new QmShell(0));
    shell->AddFace(face, 1);
    QmCstPtr<QmConnex> connex(new QmConnex());
    connex->AddShell(shell);
    body->AddConnex(connex);
    body->SetTolerance(1e-6);
    const Written written = Write(*body);
    ASSERT_EQ(written.result, 1);
    uint32_t error = 0;
    QmCstPtr<QmBrepData> decoded = Read(written.bytes, &error);
    ASSERT_TRUE(decoded) << "stream error " << error;
    EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded));
    QmTArray<QmFace*> back;
    decoded->GetFaces(back, nullptr);
    ASSERT_EQ(back.m_uiCount, 1u);
    ASSERT_NE(back[0]->GetSurface(), nullptr);
    EXPECT_EQ(back[0]->GetSurface()->GetType(), surface->GetType());
    uint32_t samples = 0;
    EXPECT_LE(LargestDeviation(*body, *decoded, &samples), 0.1);
    EXPECT_GT(samples, 0u);
  }
}

// Every plain B-rep body of the corpus written compressed: a body the
// writer accepts reads back, within the tolerance.
TEST_F(CompressedBrepRoundTrip, PlainCorpusBodiesComeBackWithinTheTolerance) {
  const std::string corpus = std::string(QM_TEST_DATA_DIR) + "/prc/";
  uint32_t bodies = 0, written = 0;
  for (const char* name : {"cylinder_disk.prc", "graph_surface.prc", "groups_nested.prc", "patch_bezier_plain.prc",
                           "sphere_analytic.prc", "sphere_nurbs.prc", "tube_thick_lines.prc", "colours_transparency.prc"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = cbreptest::ReadFileBytes(corpus + name);
    uint32_t version = 0;
    const std::vector<uint8_t> section = cbreptest::GeometrySectionBytes(file, &version);
    if (section.empty()) continue;
    const cbreptest::ReadBodies read = cbreptest::ReadCompressedBodies(section, version);
    for (const QmCstPtr<QmBrepData>& body : read.plainBodies) {
      ++bodies;
      const Written out = Write(*body);
      if (out.result != 1) continue;
      ++written;
      uint32_t error = 0;
      QmCstPtr<QmBrepData> decoded = Read(out.bytes, &error);
      ASSERT_TRUE(decoded) << "body " << bodies << ", stream error " << error;
      EXPECT_TRUE(ShapeOf(*body) == ShapeOf(*decoded)) << bodies;
      uint32_t samples = 0;
      EXPECT_LE(LargestDeviation(*body, *decoded, &samples), 0.1) << bodies;
    }
  }
  EXPECT_GT(bodies, 50u);
  EXPECT_GT(written, 50u);
}

}  // namespace

namespace {

// Two bodies written and read at once on two threads, at tolerances a
// hundredfold apart: each comes back within its own.
TEST_F(CompressedBrepRoundTrip, TwoThreadsCodingBodiesAtOnceKeepTheirOwnTolerance) {
  constexpr int kRounds = 15;
  struct Run {
    QmBrepData* (*make)();
    double requested;
    int failures = 0;
    double worst = 0.0;
    double tolerance = 0.0;
  };
  Run runs[2] = {{&CreateSampleTorus, 0.1}, {&CreateSampleCylinder, 0.001}};
  std::atomic<int> ready{0};
  auto work = [&ready](Run* run) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    QmCstPtr<QmBrepData> body(run->make());
    for (int i = 0; i < kRounds; ++i) {
      const Written written = Write(*body, 8137, run->requested);
      uint32_t error = 0;
      QmCstPtr<QmBrepData> decoded = written.result == 1 ? Read(written.bytes, &error) : QmCstPtr<QmBrepData>();
      if (!decoded) {
        ++run->failures;
        continue;
      }
      uint32_t samples = 0;
      run->worst = std::fmax(run->worst, LargestDeviation(*body, *decoded, &samples));
      run->tolerance = std::fmax(run->tolerance, decoded->GetTolerance());
    }
  };
  std::thread a(work, &runs[0]), b(work, &runs[1]);
  a.join();
  b.join();
  for (const Run& run : runs) {
    SCOPED_TRACE(run.requested);
    EXPECT_EQ(run.failures, 0);
    EXPECT_LE(run.tolerance, run.requested);
    EXPECT_LE(run.worst, run.requested);
  }
}

}  // namespace
