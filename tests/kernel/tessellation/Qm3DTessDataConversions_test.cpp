// Conversions of 3D tessellations: a body's tessellation assembled from its
// computed face tessellations, the flat mesh with per-face styles, and the
// wires drawn again from the triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <set>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmTessMeshDescription.h"

namespace {

template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

template <class T>
void Set(QmTArray<T>& a, const std::vector<T>& values) {
  a.SetCapacity(0);
  for (const T& v : values) a.Append(v);
}

// A normalized pool of count points, point i at (i, 10 + i, 100 + i), with
// normals count floats long (0.5 each).
QmNormalizedPoolOfPoints* Pool(uint32_t count, uint32_t normalFloats) {
  auto* pool = new QmNormalizedPoolOfPoints;
  for (uint32_t i = 0; i < count; ++i)
    pool->AddPoint(static_cast<float>(i), static_cast<float>(10 + i), static_cast<float>(100 + i));
  for (uint32_t i = 0; i < normalFloats; ++i) pool->m_oNormalizedCoordinates.Append(0.5f);
  return pool;
}

QmFaceTriangle Triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t normal) {
  return QmFaceTriangle{{{3 * a, normal}, {3 * b, normal}, {3 * c, normal}}};
}

// One closed loop of a single stripe through the points (point numbers).
void AddLoop(QmSolidFaceTessData& face, const std::vector<int>& points) {
  QmCstPtr<QmStripe> stripe(new QmStripe);
  for (int p : points) stripe->m_aIndexes.Append(3 * p);
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(stripe.Get());
  face.AddLoop(loop.Get());
}

// Over a pool of 10 points: face A, two triangles on the points 1, 2, 4, 5
// with its loop; face B, one strip 5, 7, 9; then an entry without face
// tessellation. Points 0, 3, 6 and 8 are used by no face.
QmCstPtr<QmArrayOfTessData> SixOfTenPoints() {
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  QmNormalizedPoolOfPoints* pool = Pool(10, 6);
  faces->SetPoolOfPoints(pool);
  QmCstPtr<QmSolidFaceTessData> a(new QmSolidFaceTessData(pool, 1, 4, 0xFFFF));
  a->m_aTriangles.Append(Triangle(1, 2, 4, 0));
  a->m_aTriangles.Append(Triangle(2, 5, 4, 3));
  AddLoop(*a, {1, 2, 5, 4});
  QmCstPtr<QmSolidFaceTessData> b(new QmSolidFaceTessData(pool, 1, 0xFFFF, 0xFFFF));
  const QmFaceVertex strip[] = {{15, 0}, {21, 0}, {27, 3}};
  b->AddTriangleStrip(strip, 3);
  faces->Add(a.Get());
  faces->Add(b.Get());
  faces->Add(nullptr);
  return faces;
}

std::vector<uint32_t> FacePoints(const Qm3DTessData& t, uint32_t face) {
  QmTArray<unsigned int> points, normals;
  EXPECT_EQ(t.CollectFaceTriangles(face, points, normals, nullptr), 0u);
  return Values(points);
}

std::vector<uint32_t> FaceWirePoints(const Qm3DTessData& t, uint32_t face) {
  const QmFaceTessData& r = *t.GetFaceTessData(face);
  uint32_t count = 0;
  for (uint32_t w = 0; w < r.m_aSizesWire.GetCount(); ++w) count += r.m_aSizesWire[w] & 0x3FFFu;
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(t.m_aWireIndexes[r.m_uiStartWire + i]);
  return out;
}

TEST(Qm3DTessDataAssembly, UsedPointsAreKeptInPoolOrderAndRenumbered) {
  QmCstPtr<QmArrayOfTessData> faces = SixOfTenPoints();
  QmTArray<uint32_t> map;
  bool dropped = false;
  EXPECT_EQ(Qm3DTessData::BuildUsedPointMap(*faces, 10, map, dropped), 6u);
  EXPECT_TRUE(dropped);
  const uint32_t no = 0xFFFFFFFFu;
  EXPECT_EQ(Values(map), (std::vector<uint32_t>{no, 0, 1, no, 2, 3, no, 4, no, 5}));

  // Texture coordinates for the whole body, texture indexes for face A only.
  QmTArray<float> uv;
  Set(uv, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
  QmTArray<uint32_t> textureA;
  Set(textureA, {0u, 2u, 4u, 2u, 4u, 0u});
  const QmTArray<uint32_t>* perFace[] = {&textureA, nullptr, nullptr};

  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  ASSERT_EQ(t->SetFromArrayOfTessData(*faces, &uv, perFace), 0u);
  std::vector<float> expected;
  for (uint32_t p : {1u, 2u, 4u, 5u, 7u, 9u})
    for (float c : {static_cast<float>(p), 10.0f + p, 100.0f + p}) expected.push_back(c);
  EXPECT_EQ(Values(t->GetCoordinatesForWrite()), expected);
  EXPECT_EQ(Values(t->GetTextureCoordinatesForWrite()), Values(uv));
  // The normals took over the pool's storage.
  EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 6u);
  EXPECT_EQ(static_cast<QmNormalizedPoolOfPoints*>(faces->GetPoolOfPoints())->m_oNormalizedCoordinates.GetCount(), 0u);

  ASSERT_EQ(t->GetNumberOfFaces(), 3u);
  const QmFaceTessData& a = *t->GetFaceTessData(0);
  EXPECT_EQ(a.m_usUsedEntitiesFlag, kQmTessTriangleTextured);
  EXPECT_EQ(Values(a.m_aStyles), (std::vector<uint16_t>{4}));
  EXPECT_EQ(FacePoints(*t, 0), (std::vector<uint32_t>{0, 3, 6, 3, 9, 6}));
  EXPECT_EQ(FaceWirePoints(*t, 0), (std::vector<uint32_t>{0, 3, 9, 6}));
  QmTArray<unsigned int> points, normals, textures;
  ASSERT_EQ(t->CollectFaceTriangles(0, points, normals, &textures), 0u);
  EXPECT_EQ(Values(normals), (std::vector<uint32_t>{0, 0, 0, 3, 3, 3}));
  EXPECT_EQ(Values(textures), Values(textureA));
  EXPECT_EQ(t->GetFaceTessData(1)->m_usUsedEntitiesFlag, kQmTessTriangleStripe);
  EXPECT_EQ(FacePoints(*t, 1), (std::vector<uint32_t>{9, 12, 15}));
  EXPECT_EQ(t->GetFaceTessData(0)->m_ucNoTessellation, 0u);

  // The entry without face tessellation: an empty record, marked.
  const QmFaceTessData& none = *t->GetFaceTessData(2);
  EXPECT_EQ(none.m_ucNoTessellation, 1u);
  EXPECT_EQ(none.m_usUsedEntitiesFlag, 0u);
  EXPECT_EQ(none.m_aSizesTriangulated.GetCount() + none.m_aSizesWire.GetCount(), 0u);

  EXPECT_EQ(t->m_usFlags & 1u, 1u);
  ASSERT_FALSE(faces->m_oBoundingSphere.IsEmpty());
  EXPECT_EQ(t->m_oBoundingSphere.m_fRadius, faces->m_oBoundingSphere.m_fRadius);
  EXPECT_EQ(t->m_oBoundingSphere.m_afCenter[1], faces->m_oBoundingSphere.m_afCenter[1]);
}

// The triangulated indexes are sized once for what the records append (a
// normal and a point per corner and strip vertex, a texture index more per
// corner of a textured face): the array's block is never grown face by
// face, nor left larger than the records.
TEST(Qm3DTessDataAssembly, TheTriangulatedIndexesAreSizedOnceForTheRecords) {
  QmTArray<uint32_t> textureA;
  Set(textureA, {0u, 2u, 4u, 2u, 4u, 0u});
  const QmTArray<uint32_t>* textured[] = {&textureA, nullptr, nullptr};
  struct Case {
    const char* name;
    const QmTArray<uint32_t>* const* perFace;
    uint32_t entries;
  };
  const Case cases[] = {
      {"without textures", nullptr, 2 * 3 * 2 + 3 * 2},
      {"with a textured face", textured, 2 * 3 * 3 + 3 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmArrayOfTessData> faces = SixOfTenPoints();
    QmTArray<float> uv;
    Set(uv, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
    ASSERT_EQ(t->SetFromArrayOfTessData(*faces, &uv, c.perFace), 0u);
    EXPECT_EQ(t->m_aTriangulatedIndexes.GetCount(), c.entries);
    EXPECT_EQ(t->m_aTriangulatedIndexes.GetCapacity(), c.entries);
  }
}

TEST(Qm3DTessDataAssembly, ExistingContentIsKeptAndThePoolAppendedAfterIt) {
  QmCstPtr<QmArrayOfTessData> faces = SixOfTenPoints();
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  Set(t->GetCoordinatesForWrite(), std::vector<float>(12, -1.0f));
  t->GetCoordinatesForWrite()[4] = -2.0f;
  Set(t->GetNormalsForWrite(), {0.0f, 0.0f, 1.0f});
  Set(t->m_aWireIndexes, {0u, 3u});
  QmFaceTessData* old = t->SetNumberOfFaces(1);
  old->m_usUsedEntitiesFlag = kQmTessTriangle;
  Set(old->m_aSizesTriangulated, {1u});
  Set(t->m_aTriangulatedIndexes, {0u, 0u, 0u, 3u, 0u, 6u});

  ASSERT_EQ(t->SetFromArrayOfTessData(*faces, nullptr, nullptr), 0u);
  const std::vector<float> c = Values(t->GetCoordinatesForWrite());
  ASSERT_EQ(c.size(), 42u);
  EXPECT_EQ(c[4], -2.0f);
  for (uint32_t p = 0; p < 10; ++p) EXPECT_EQ(c[12 + 3 * p + 1], 10.0f + p) << p;
  // Every pool point is appended (no renumbering): the indexes are offset by
  // 12 floats, the normals by the 3 floats there were.
  ASSERT_EQ(t->GetNumberOfNormalCoordinates(), 9u);
  ASSERT_EQ(t->GetNumberOfFaces(), 4u);
  EXPECT_EQ(FacePoints(*t, 0), (std::vector<uint32_t>{0, 3, 6}));
  EXPECT_EQ(FacePoints(*t, 1), (std::vector<uint32_t>{15, 18, 24, 18, 27, 24}));
  EXPECT_EQ(FaceWirePoints(*t, 1), (std::vector<uint32_t>{15, 18, 27, 24}));
  EXPECT_EQ(FacePoints(*t, 2), (std::vector<uint32_t>{27, 33, 39}));
  QmTArray<unsigned int> points, normals;
  ASSERT_EQ(t->CollectFaceTriangles(1, points, normals, nullptr), 0u);
  EXPECT_EQ(Values(normals), (std::vector<uint32_t>{3, 3, 3, 6, 6, 6}));
  EXPECT_EQ(Values(t->m_aWireIndexes).front(), 0u);
  EXPECT_EQ(t->GetFaceTessData(3)->m_ucNoTessellation, 1u);
  // The sphere holds the points that were there before as well.
  EXPECT_GT(t->m_oBoundingSphere.m_fRadius, faces->m_oBoundingSphere.m_fRadius);
}

TEST(Qm3DTessDataAssembly, PoolsThatCannotBeAssembledAreRefused) {
  struct Case {
    const char* name;
    int pool;  // 0 none, 1 plain pool, 2 empty normalized pool
  };
  const Case cases[] = {{"no pool", 0}, {"plain pool", 1}, {"empty normalized pool", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
    if (c.pool == 1) {
      auto* plain = new QmPoolOfPoints;
      plain->AddPoint(1.0f, 2.0f, 3.0f);
      faces->SetPoolOfPoints(plain);
    } else if (c.pool == 2) {
      faces->SetPoolOfPoints(new QmNormalizedPoolOfPoints);
    }
    faces->Add(new QmSolidFaceTessData);
    QmTArray<float> uv;
    Set(uv, {0.25f, 0.75f});
    QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
    EXPECT_EQ(t->SetFromArrayOfTessData(*faces, &uv, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(t->GetNumberOfFaces(), 0u);
    EXPECT_EQ(t->GetNumberOfCoordinates(), 0u);
    // Only the pool without points is met after the textures were copied.
    EXPECT_EQ(t->GetNumberOfTextureCoordinates(), c.pool == 2 ? 2u : 0u);
  }

  // Faces that use no point: the coordinates take over the pool's storage.
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  faces->SetPoolOfPoints(Pool(3, 3));
  faces->Add(nullptr);
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  ASSERT_EQ(t->SetFromArrayOfTessData(*faces, nullptr, nullptr), 0u);
  EXPECT_EQ(t->GetNumberOfCoordinates(), 9u);
  EXPECT_EQ(faces->GetPoolOfPoints()->GetCoordinates()->GetCount(), 0u);
  EXPECT_EQ(t->GetFaceTessData(0)->m_ucNoTessellation, 1u);
}

// ---- flat mesh ---------------------------------------------------------------

class Qm3DTessDataMeshExport : public ::testing::Test {
 protected:
  static int Capture(const char16_t*, ...);
  void SetUp() override {
    saved_ = g_PrintFunctions.m_message;
    g_PrintFunctions.m_message = &Capture;
    Messages().clear();
  }
  void TearDown() override { g_PrintFunctions.m_message = saved_; }
  static std::vector<std::u16string>& Messages() {
    static std::vector<std::u16string> messages;
    return messages;
  }

  TPrintMessageFunction saved_ = nullptr;
};

int Qm3DTessDataMeshExport::Capture(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  Messages().emplace_back(std::u16string(format) == u"%s" ? va_arg(args, const char16_t*) : format);
  va_end(args);
  return 0;
}

TEST_F(Qm3DTessDataMeshExport, FacesSharingAStyleGiveTheCommonStyle) {
  QmKernelStarter kernel;
  QmCategory1LineStyles& table = GetGlobalSession()->m_oLineStyles;
  QmCategory1LineStyle red;
  red.SetRgbColorIndex(5);
  red.m_fWidth = 2.0f;
  const uint16_t style = table.AddLineStyle(red);

  struct Case {
    const char* name;
    int unstyled;  // face left without line attribute (-1: none)
    int twoAttributes;  // face with two line attributes (-1: none)
    int empty;  // face without primitives (-1: none)
  };
  const Case cases[] = {{"all styled", -1, -1, -1}, {"one unstyled", 2, -1, -1}, {"two attributes", -1, 4, -1},
                        {"no tessellation", -1, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages().clear();
    QmCstPtr<Qm3DTessData> t;
    Qm3DTessData::MakeSampleCube(t, false, kQmTessTriangle, 0xFFFF, false);
    for (uint32_t f = 0; f < 6; ++f) Set(t->GetFaceTessData(f)->m_aStyles, {style});
    if (c.unstyled >= 0) Set(t->GetFaceTessData(c.unstyled)->m_aStyles, {});
    if (c.twoAttributes >= 0) Set(t->GetFaceTessData(c.twoAttributes)->m_aStyles, {style, style});
    if (c.empty >= 0) t->GetFaceTessData(c.empty)->m_usUsedEntitiesFlag = 0;

    QmCascadedAttributes attributes;
    QmTessMeshDescription mesh;
    ASSERT_EQ(t->ExportMesh(mesh, &attributes), 0u);
    EXPECT_EQ(mesh.m_aCoordinates.size(), 24u);
    EXPECT_EQ(mesh.m_aNormals.size(), 18u);
    EXPECT_EQ(mesh.m_uiTextureCoordinateCount, 0u);
    EXPECT_TRUE(mesh.m_aTextureIndexesPerVertex.empty());
    std::vector<uint32_t> perFace(6, 2), points;
    if (c.empty >= 0) perFace[c.empty] = 0;
    for (uint32_t f = 0; f < 6; ++f)
      if (static_cast<int>(f) != c.empty)
        for (uint32_t p : FacePoints(*t, f)) points.push_back(p);
    EXPECT_EQ(mesh.m_aTrianglesPerFace, perFace);
    EXPECT_EQ(mesh.m_aPointIndexes, points);
    EXPECT_EQ(mesh.m_aNormalIndexes.size(), points.size());

    const int odd = c.unstyled >= 0 ? c.unstyled : c.twoAttributes >= 0 ? c.twoAttributes : c.empty;
    if (odd < 0) {
      EXPECT_TRUE(mesh.m_aStylesPerFace.empty());
      ASSERT_NE(mesh.m_usStyle, QmTessMeshDescription::kNoStyle);
      const QmCategory1LineStyle* common = table.GetStyle(mesh.m_usStyle);
      ASSERT_NE(common, nullptr);
      EXPECT_EQ(common->m_uiColourOrMaterial, 5u);
      EXPECT_EQ(common->m_fWidth, 2.0f);
      EXPECT_TRUE(Messages().empty());
      continue;
    }
    EXPECT_EQ(mesh.m_usStyle, QmTessMeshDescription::kNoStyle);
    ASSERT_EQ(mesh.m_aStylesPerFace.size(), 6u);
    const uint32_t styled = mesh.m_aStylesPerFace[odd == 0 ? 1 : 0];
    EXPECT_NE(styled, QmTessMeshDescription::kNoStyle);
    for (int f = 0; f < 6; ++f)
      EXPECT_EQ(mesh.m_aStylesPerFace[f], f == odd ? QmTessMeshDescription::kNoStyle : styled) << f;
    const std::vector<std::u16string> expected =
        c.twoAttributes >= 0 ? std::vector<std::u16string>{u"Color per triangle not managed\n"}
        : c.empty >= 0       ? std::vector<std::u16string>{u"Face with no tessellation\n"}
                             : std::vector<std::u16string>{};
    EXPECT_EQ(Messages(), expected);
  }
}

TEST_F(Qm3DTessDataMeshExport, TexturesAreSharedAndNormalsMadeWhenMissing) {
  QmCstPtr<Qm3DTessData> t;
  Qm3DTessData::MakeSampleCube(t, false, kQmTessTriangleTextured, 7, false);
  {
    QmTessMeshDescription mesh;
    ASSERT_EQ(t->ExportMesh(mesh, nullptr), 0u);
    EXPECT_EQ(mesh.GetTextureCoordinatesHolder(), t->GetTextureCoordinatesHolder());
    EXPECT_EQ(t->GetTextureCoordinatesHolder()->GetOwnerCount(), 2u);
    EXPECT_EQ(mesh.m_uiTextureCoordinateCount, 8u);
    EXPECT_EQ(mesh.m_aTextureIndexesPerVertex, std::vector<uint32_t>(6, 1));
    EXPECT_EQ(mesh.m_aTextureIndexes.size(), 36u);
    // Without attributes no styles are worked out.
    EXPECT_TRUE(mesh.m_aStylesPerFace.empty());
    EXPECT_EQ(mesh.m_usStyle, QmTessMeshDescription::kNoStyle);
  }
  EXPECT_EQ(t->GetTextureCoordinatesHolder()->GetOwnerCount(), 1u);

  // A tessellation without normals gets them before the export.
  QmCstPtr<Qm3DTessData> flat;
  Qm3DTessData::MakeSampleCube(flat, false, kQmTessTriangle, 0xFFFF, false);
  flat->ShareNormals(nullptr);
  QmTessMeshDescription mesh;
  ASSERT_EQ(flat->ExportMesh(mesh, nullptr), 0u);
  EXPECT_GT(mesh.m_aNormals.size(), 0u);
  EXPECT_EQ(mesh.m_aNormals.size() % 3, 0u);
  EXPECT_EQ(mesh.m_aNormals.size(), flat->GetNumberOfNormalCoordinates());
  for (uint32_t n : mesh.m_aNormalIndexes) EXPECT_LT(n, mesh.m_aNormals.size());
}

TEST_F(Qm3DTessDataMeshExport, UnusableCoordinatesOrNormalsAreRefused) {
  struct Case {
    const char* name;
    uint32_t coordinates;
    uint32_t normals;
  };
  const Case cases[] = {{"two points", 6, 18}, {"not whole points", 10, 18}, {"normals not whole", 24, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DTessData> t;
    Qm3DTessData::MakeSampleCube(t, false, kQmTessTriangle, 0xFFFF, false);
    t->GetCoordinatesForWrite().SetCapacity(c.coordinates);
    t->GetNormalsForWrite().SetCapacity(c.normals);
    QmTessMeshDescription mesh;
    EXPECT_EQ(t->ExportMesh(mesh, nullptr), 3u);
    EXPECT_TRUE(mesh.m_aPointIndexes.empty());
  }
  QmCstPtr<Qm3DTessData> none(new Qm3DTessData);
  QmTessMeshDescription mesh;
  EXPECT_EQ(none->ExportMesh(mesh, nullptr), 3u);
}

// ---- wires ---------------------------------------------------------------------

// The points of every face's wires lie on the face's own triangles.
void ExpectWiresOnTheirFaces(const Qm3DTessData& t) {
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) {
    const std::vector<uint32_t> triangles = FacePoints(t, f);
    const std::set<uint32_t> own(triangles.begin(), triangles.end());
    for (uint32_t p : FaceWirePoints(t, f)) EXPECT_TRUE(own.count(p) != 0) << "face " << f << " point " << p;
  }
}

std::vector<uint32_t> WireSizes(const Qm3DTessData& t, uint32_t face) {
  return Values(t.GetFaceTessData(face)->m_aSizesWire);
}

TEST(Qm3DTessDataWires, EveryMethodGivesClosedWiresOnTheCube) {
  const uint32_t closed = kQmTessClosedWire;
  struct Case {
    uint16_t method;
    std::vector<uint32_t> sizes;  // of every face
    uint8_t closedAnswer;
  };
  const Case cases[] = {
      // Split at the corners the walk passes; the last wire closes the loop.
      {0x20, {2, 2, 2 | closed}, 1},
      // One run per neighbour face.
      {0x40, {2, 2, 2, 2 | closed}, 1},
      {0x80, {4 | closed}, 0xEE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method 0x" << std::hex << c.method);
    QmCstPtr<Qm3DTessData> t;
    Qm3DTessData::MakeSampleCube(t, false, kQmTessTriangle, 0xFFFF, false);
    uint8_t answer = 0xEE;
    ASSERT_EQ(t->ComputeWires(true, &answer, true, c.method), 0u);
    EXPECT_EQ(answer, c.closedAnswer);
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(WireSizes(*t, f), c.sizes) << f;
    ExpectWiresOnTheirFaces(*t);

    // Without one side the cube is open.
    if (c.closedAnswer != 1) continue;
    QmCstPtr<Qm3DTessData> open;
    Qm3DTessData::MakeSampleCube(open, false, kQmTessTriangle, 0xFFFF, false);
    open->GetFaceTessData(3)->m_usUsedEntitiesFlag = 0;
    answer = 0xEE;
    ASSERT_EQ(open->ComputeWires(true, &answer, true, c.method), 0u);
    EXPECT_EQ(answer, 0u);
  }
}

TEST(Qm3DTessDataWires, KeptWiresStayWithTheirFaceAndRemovalEmptiesAll) {
  QmCstPtr<Qm3DTessData> t;
  Qm3DTessData::MakeSampleCube(t, false, kQmTessTriangle, 0xFFFF, false);
  std::vector<std::vector<uint32_t>> before;
  for (uint32_t f = 0; f < 6; ++f) before.push_back(FaceWirePoints(*t, f));

  // Kept: each face has its old closed wire of five points, then the new
  // one of four.
  ASSERT_EQ(t->ComputeWires(false, 0x80), 0u);
  for (uint32_t f = 0; f < 6; ++f) {
    EXPECT_EQ(WireSizes(*t, f), (std::vector<uint32_t>{5 | kQmTessClosedWire, 4 | kQmTessClosedWire})) << f;
    const std::vector<uint32_t> now = FaceWirePoints(*t, f);
    ASSERT_EQ(now.size(), 9u);
    EXPECT_EQ(std::vector<uint32_t>(now.begin(), now.begin() + 5), before[f]) << f;
  }
  ExpectWiresOnTheirFaces(*t);

  // No method: only the removal happens.
  ASSERT_EQ(t->ComputeWires(true, 0), 0u);
  EXPECT_EQ(t->m_aWireIndexes.GetCount(), 0u);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_TRUE(WireSizes(*t, f).empty()) << f;
}

// A closed record's wires, one closed wire round each triangle: a record
// of plain triangles reads each triangle's points at their places; the
// same triangles in a record that also lists an empty kind go through the
// walk over every kind. Both give the same points and sizes.
TEST(Qm3DTessDataWires, ClosedRecordsOfPlainTrianglesGetTheWiresOfTheWalkOverEveryKind) {
  QmCstPtr<Qm3DTessData> plain, listed;
  Qm3DTessData::MakeSampleCube(plain, false, kQmTessTriangle, 0xFFFF, false);
  Qm3DTessData::MakeSampleCube(listed, false, kQmTessTriangle, 0xFFFF, false);
  for (uint32_t f = 0; f < 6; ++f) {
    QmFaceTessData& record = *listed->GetFaceTessData(f);
    record.m_usUsedEntitiesFlag = static_cast<uint16_t>(record.m_usUsedEntitiesFlag | kQmTessTriangleFan);
    record.m_aSizesTriangulated.Append(0);  // no fan
  }
  ASSERT_EQ(plain->ComputeWires(true, 0), 0u);
  ASSERT_EQ(listed->ComputeWires(true, 0), 0u);
  const std::vector<uint8_t> closed(6, 1);
  ASSERT_EQ(plain->ComputeBoundaryWires(closed), 0u);
  ASSERT_EQ(listed->ComputeBoundaryWires(closed), 0u);
  EXPECT_EQ(plain->m_aWireIndexes.GetCount(), 36u);
  for (uint32_t f = 0; f < 6; ++f) {
    EXPECT_EQ(WireSizes(*plain, f), std::vector<uint32_t>(2, 3 | kQmTessClosedWire)) << f;
    EXPECT_EQ(WireSizes(*plain, f), WireSizes(*listed, f)) << f;
    EXPECT_EQ(FaceWirePoints(*plain, f), FaceWirePoints(*listed, f)) << f;
  }
  ExpectWiresOnTheirFaces(*plain);
}

TEST(Qm3DTessDataWires, ABoundaryPointPastTheCoordinatesStopsTheBoundaryMethod) {
  QmCstPtr<Qm3DTessData> t;
  Qm3DTessData::MakeSampleCube(t, false, kQmTessTriangle, 0xFFFF, false);
  t->GetCoordinatesForWrite().SetCapacity(21);  // the last point is gone
  EXPECT_EQ(t->ComputeWires(true, 0x20), 1u);
}

// The compressed form carries no wires: the rework after reading it draws
// them from the triangles and keeps wires a face has.
TEST(Qm3DTessDataWires, TheReworkAfterACompressedReadDrawsTheWires) {
  QmCstPtr<Qm3DTessData> t;
  Qm3DTessData::MakeSampleCube(t, false, kQmTessTriangle, 0xFFFF, false);
  ASSERT_EQ(t->ComputeWires(true, 0), 0u);
  ASSERT_EQ(t->Rework(Qm3DTessData::kReworkAfterCompressedRead), 0u);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(WireSizes(*t, f).back() & kQmTessClosedWire, kQmTessClosedWire) << f;
  EXPECT_EQ(t->m_aWireIndexes.GetCount(), 36u);
  ExpectWiresOnTheirFaces(*t);
  EXPECT_EQ(t->Rework(0), 0u);
  EXPECT_EQ(t->m_aWireIndexes.GetCount(), 36u);
}

// ---- the output builder of a B-rep model's tessellation ----------------------

// The outward corners of the six sides of the unit cube, corner i at
// (i & 1, (i >> 1) & 1, (i >> 2) & 1).
const uint32_t kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Stands in for the standard face tessellator: two triangles and one loop
// per side of the unit cube over a pool whose first point no face uses.
uint32_t TessellateCubeFaces(QmBrepData&, QmGraphicParameters&, QmArrayOfTessData& faces) {
  auto* pool = new QmNormalizedPoolOfPoints;
  pool->AddPoint(9.0f, 9.0f, 9.0f);
  for (uint32_t i = 0; i < 8; ++i)
    pool->AddPoint(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), static_cast<float>((i >> 2) & 1));
  for (int i = 0; i < 18; ++i) pool->m_oNormalizedCoordinates.Append(i % 4 == 0 ? 1.0f : 0.0f);
  faces.SetPoolOfPoints(pool);
  for (uint32_t f = 0; f < 6; ++f) {
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool, 1, 0xFFFF, 0xFFFF));
    const uint32_t* q = kQuads[f];
    face->m_aTriangles.Append(Triangle(q[0] + 1, q[1] + 1, q[2] + 1, 3 * f));
    face->m_aTriangles.Append(Triangle(q[0] + 1, q[2] + 1, q[3] + 1, 3 * f));
    AddLoop(*face, {static_cast<int>(q[0] + 1), static_cast<int>(q[1] + 1), static_cast<int>(q[2] + 1),
                    static_cast<int>(q[3] + 1)});
    faces.Add(face.Get());
  }
  return 0;
}

class Qm3DTessDataOutputBuilder : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = BrepTessellators(); }
  void TearDown() override { BrepTessellators() = saved_; }

  QmBrepTessellators saved_;
};

TEST_F(Qm3DTessDataOutputBuilder, ABodyTessellationIsAssembledFromItsFaces) {
  ASSERT_NE(BrepTessellators().buildOutput, nullptr);
  QmKernelStarter kernel;
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  // The face tessellators are not part of this library yet.
  BrepTessellators().tessellateFaces = &TessellateCubeFaces;
  BrepTessellators().triangulateFace = [](QmTessData&, QmFace&, uint32_t, double, double) { return 0u; };

  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = 0.1;
  ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
  ASSERT_NE(model->GetTessellation(), nullptr);
  ASSERT_TRUE(model->GetTessellation()->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>()));
  const Qm3DTessData& t = *static_cast<const Qm3DTessData*>(model->GetTessellation());
  EXPECT_EQ(t.m_usFlags & 0x3u, 0x3u);
  // The unused first pool point is dropped: the corners renumbered from 0.
  EXPECT_EQ(t.GetNumberOfCoordinates(), 24u);
  EXPECT_EQ(t.GetNumberOfNormalCoordinates(), 18u);
  ASSERT_EQ(t.GetNumberOfFaces(), 6u);
  EXPECT_EQ(t.GetNumberOfTriangles(), 12u);
  for (uint32_t f = 0; f < 6; ++f) {
    const std::vector<uint32_t> points = FacePoints(t, f);
    const uint32_t* q = kQuads[f];
    EXPECT_EQ(points, (std::vector<uint32_t>{3 * q[0], 3 * q[1], 3 * q[2], 3 * q[0], 3 * q[2], 3 * q[3]})) << f;
    EXPECT_EQ(WireSizes(t, f), (std::vector<uint32_t>{4 | kQmTessClosedWire})) << f;
  }
  ExpectWiresOnTheirFaces(t);
  EXPECT_FALSE(t.m_oBoundingSphere.IsEmpty());
  // The triangles of the six faces close the cube.
  QmTArray<unsigned int> degenerate, freeEdges;
  EXPECT_EQ(t.FindFreeEdges(true, degenerate, freeEdges), 0u);
}

}  // namespace
