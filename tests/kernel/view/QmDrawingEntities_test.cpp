// Drawing entities: curve dimensions and references, stored intervals,
// boxes under a matrix, tessellation point counts, flat indexing, filled
// areas, pictures (and solid patterns that tile them) and vertices.
#include <gtest/gtest.h>

#include <cmath>

#include "core/QmCstPtr.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmTextureTransformation.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgPolyline.h"
#include "tessellation/QmGraphicParameters.h"
#include "transformation/QmMatrix.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"
#include "view/QmSolidPattern.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Wraps a raw object in a counting pointer, so an object fresh from new or from a Create call is
// released when the holder goes out of scope. A null pointer gives an empty holder, which the
// pixel format loop further down relies on.
template <class T>
QmCstPtr<T> Held(T* object) {
  return QmCstPtr<T>(object);
}

// The z coordinates are 0 even when the dimension is 3. The dimension argument alone decides
// whether a 2D or a 3D drawing curve accepts the result.
QmgCountedPtr<QmgCurve> Segment(double x0, double y0, double x1, double y1, uint32_t dimension = 2) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(x0, y0, 0), QmgVector3d(x1, y1, 0), dimension, &curve), 0u);
  return curve;
}

// Clears the trace before and after a test, because refused calls leave entries in it and these
// tests provoke refusals on purpose. Declared first in a test body, it is destroyed last, after
// the entities.
struct TraceScope {
  TraceScope() { QmKGeomClearTrace(); }
  ~TraceScope() { QmKGeomClearTrace(); }
};

TEST(QmDrawingEntities, CurveDimensionsAndReferences) {
  TraceScope trace;
  auto flat = Segment(0, 0, 2, 0);
  auto spatial = Segment(0, 0, 2, 0, 3);
  QmDrwCurve* made = nullptr;
  // The 2D entity refuses a 3D curve with 20 and leaves the out pointer null, so there is nothing
  // to release.
  EXPECT_EQ(QmDrwCurve::Create(spatial.Get(), made), 20u);
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(QmDrwCurve::Create(flat.Get(), made), 0u);
  auto curve = Held(made);
  // The entity hands back the very curve it was given, not a copy. Setting that same curve again
  // is accepted.
  EXPECT_EQ(curve->GetCurve(), flat.Get());
  EXPECT_EQ(curve->SetCurve(flat.Get()), 0u);
  QmDrwCurve3D curve3d;
  EXPECT_EQ(curve3d.SetCurve(flat.Get()), 20u);
  EXPECT_EQ(curve3d.SetCurve(spatial.Get()), 0u);

  // A curve without its own takes the referenced one's; dimensions must
  // agree; a chain may not come back.
  auto bare = Held(new QmDrwCurve);
  EXPECT_EQ(bare->GetCurve(), nullptr);
  EXPECT_EQ(bare->SetReferencedCurve(curve.Get()), 0u);
  EXPECT_EQ(bare->GetCurve(), flat.Get());
  auto outer = Held(new QmDrwCurve);
  outer->SetReferencedCurve(bare.Get());
  EXPECT_EQ(outer->GetCurve(), flat.Get());
  // outer refers to bare and bare to curve, so a reference from curve to outer would close the
  // ring. GetCurve follows references to find a curve, and a ring in which no entity had its own
  // would give that search no end.
  EXPECT_EQ(curve->SetReferencedCurve(outer.Get()), 20u) << "a loop";
  auto spatialHolder = Held(new QmDrwCurve3D);
  spatialHolder->SetCurve(spatial.Get());
  EXPECT_EQ(curve->SetReferencedCurve(spatialHolder.Get()), 20u);
  // Neither refusal, the loop or the 3D holder, leaves a reference behind.
  EXPECT_EQ(curve->GetReferencedCurve(), nullptr);
  outer->SetReferencedCurve(nullptr);  // breaks the holds before release
}

TEST(QmDrawingEntities, StoredIntervals) {
  TraceScope trace;
  auto flat = Segment(0, 0, 4, 0);  // parameter interval of the segment
  const QmgInterval whole = flat->GetInterval();
  ASSERT_FALSE(whole.IsEmpty());
  QmDrwCurve curve;
  curve.SetCurve(flat.Get());
  // Until a narrower interval is stored, the entity reports the interval of its curve;
  // IsIntervalCurveDomain tells the two states apart.
  EXPECT_TRUE(curve.IsIntervalCurveDomain());
  EXPECT_EQ(curve.GetInterval(), whole);
  const double mid = (whole.m_dMin + whole.m_dMax) / 2;
  EXPECT_EQ(curve.SetInterval(whole.m_dMin, mid), 0u);
  EXPECT_FALSE(curve.IsIntervalCurveDomain());
  EXPECT_EQ(curve.GetInterval(), QmgInterval(whole.m_dMin, mid));
  // A larger interval is not stored but accepted; one beside it is refused.
  QmDrwCurve fresh;
  fresh.SetCurve(flat.Get());
  EXPECT_EQ(fresh.SetInterval(whole.m_dMin - 1, whole.m_dMax + 1), 0u);
  // The request reached 1 past the curve at both ends and got status 0, yet the curve's own
  // interval is still the answer. A caller cannot take 0 as proof that its values were stored.
  EXPECT_EQ(fresh.GetInterval(), whole);
  // From max + 1 to max + 2 there is no part in common with the curve, so this is a failure and
  // not a larger interval.
  EXPECT_EQ(fresh.SetInterval(whole.m_dMax + 1, whole.m_dMax + 2), 0xFFFFFFFFu);
  // Without a curve the interval is stored or passed to the reference.
  QmDrwCurve alone;
  EXPECT_EQ(alone.SetInterval(3, 5), 0u);
  EXPECT_EQ(alone.GetInterval(), QmgInterval(3, 5));
  QmDrwCurve referring;
  referring.SetReferencedCurve(&fresh);
  // Without this extra count, the hold taken by referring would be the only one, and dropping it
  // at the end of the test would delete an object that lives on the stack.
  fresh.AddReference();  // held by the test's stack object as well
  EXPECT_EQ(referring.GetInterval(), whole);
  referring.SetReferencedCurve(nullptr);
}

TEST(QmDrawingEntities, BoxesUnderAMatrix) {
  TraceScope trace;
  // The translation (10, 20, 0) stands in elements 12 to 14, so the point (2, 1) goes to (12, 21).
  double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
  const QmMatrix matrix(shift);
  struct Case {
    const char* name;
    QmCstPtr<QmDrwEntity> entity;
    QmgBox plain, shifted;
  };
  auto flat = Segment(0, 0, 2, 1);
  QmCstPtr<QmDrwCurve> curve(new QmDrwCurve);
  curve->SetCurve(flat.Get());
  QmCstPtr<QmDrwVertices> vertices(new QmDrwVertices);
  vertices->AddVertex(QmgVector2d(-1, 2));
  vertices->AddVertex(QmgVector2d(3, -4));
  QmCstPtr<QmDrwPicture> picture(new QmDrwPicture);
  picture->m_adSize[0] = 5;
  picture->m_adSize[1] = 6;
  picture->m_adPosition[0] = 100;  // not used
  auto left = Segment(-3, 0, 0, 0);
  // The area's box has to join both curves: x runs from -3 on the second segment to 2 on the
  // first, and y from 0 to 1.
  QmgCurve* boundary[] = {flat.Get(), left.Get()};
  QmDrwFilledArea* area = nullptr;
  ASSERT_EQ(QmDrwFilledArea::Create(boundary, 2, 2, 1, area), 0u);
  Case cases[] = {
      {"curve", curve, QmgBox(0, 0, 0, 2, 1, 0), QmgBox(10, 20, 0, 12, 21, 0)},
      {"vertices", vertices, QmgBox(-1, -4, 0, 3, 2, 0), QmgBox(9, 16, 0, 13, 22, 0)},
      {"picture", picture, QmgBox(0, 0, 0, 5, 6, 0), QmgBox(10, 20, 0, 15, 26, 0)},
      {"filled area", QmCstPtr<QmDrwEntity>(area), QmgBox(-3, 0, 0, 2, 1, 0), QmgBox(7, 20, 0, 12, 21, 0)},
      {"bare curve", QmCstPtr<QmDrwEntity>(new QmDrwCurve), QmgBox(), QmgBox()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a single point at the origin and not as the empty box, so the bare curve passes
    // only if the call really writes an empty box.
    QmgBox box(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(c.entity->ComputeBoundingBox(box, nullptr), 0u);
    EXPECT_EQ(box, c.plain);
    // The variable still holds the plain box here. The shifted box must replace it: joined to it,
    // the curve would give x from 0 to 12 instead of 10 to 12.
    ASSERT_EQ(c.entity->ComputeBoundingBox(box, &matrix), 0u);
    EXPECT_EQ(box, c.shifted);
  }
  // A 3D drawing curve needs a plane.
  QmDrwCurve3D spatial;
  auto line = Segment(1, 1, 3, 1, 3);
  spatial.SetCurve(line.Get());
  QmgBox box;
  // Without a plane there is no 2D system to express the box in, and the call answers 200.
  EXPECT_EQ(spatial.ComputeBoundingBox(box, nullptr), 200u);
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(1, 0, 0);
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(placement, &plane), 0u);
  spatial.SetPlane(plane.Get());
  ASSERT_EQ(spatial.ComputeBoundingBox(box, nullptr), 0u);
  // The box is in the plane's coordinates: the plane's origin (1, 0, 0) is taken off, so x from 1
  // to 3 becomes 0 to 2 while y stays 1.
  EXPECT_EQ(box, QmgBox(0, 1, 0, 2, 1, 0));
  QmDrwCurve3D bare;
  // With neither curve nor plane the 3D entity fails, unlike the bare 2D curve in the table above,
  // which succeeds with an empty box.
  EXPECT_EQ(bare.ComputeBoundingBox(box, nullptr), 200u);
}

TEST(QmDrawingEntities, TessellationPointCounts) {
  QmGraphicParameters parameters;
  // In degrees: 90 is the limit of pi/2 that the arc case runs into.
  parameters.m_dAngle = 90.0;
  QmgAxis2Placement placement;
  struct Case {
    const char* name;
    QmgCountedPtr<QmgCurve> curve;
    // The largest distance allowed between arc and chord. On radius r a height h spans the angle 2
    // * acos(1 - h / r): with r = 2, h = 2 gives pi, and h = 0.005 gives about 0.141, which fits
    // 11.1 times into pi/2.
    double chordHeight;
    uint32_t count;
  };
  QmgCountedPtr<QmgCurve> circle, arc;
  ASSERT_EQ(QmgCircle::Create(placement, 2.0, 0.0, 2 * kPi, 2, &circle), 0u);
  ASSERT_EQ(QmgCircle::Create(placement, 2.0, 0.0, kPi / 2, 2, &arc), 0u);
  QmgVector3d points[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  QmgCountedPtr<QmgCurve> polyline;
  ASSERT_EQ(QmgPolyline::Create(points, 4, 2, &polyline), 0u);
  Case cases[] = {
      // A full circle with chord height equal to its radius: step pi/2, n 4,
      // m 6, rounded up to 8.
      {"circle", circle, 2.0, 8},
      // A quarter arc with the chord step pi, limited by the angle to pi/2:
      // n 1, m 2.
      {"arc", arc, 2.0, 2},
      // A fine chord gives small steps: n 11, m 12, rounded up to 16.
      {"fine arc", arc, 0.005, 16},
      {"segment", Segment(0, 0, 1, 1), 0.1, 2},
      {"polyline", polyline, 0.1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parameters.m_dChordHeight = c.chordHeight;
    EXPECT_EQ(QmGetCurveTessellationPointCount(*c.curve, parameters), c.count);
    QmDrwCurve curve;
    curve.SetCurve(c.curve.Get());
    // The entity must give the same count as the free function, since both describe the same
    // curve.
    EXPECT_EQ(curve.GetTessellationPointCount(parameters), c.count);
  }
  // No chord and no angle leaves no step: a count, not an endless one.
  parameters.m_dChordHeight = 0.0;
  parameters.m_dAngle = 0.0;
  EXPECT_EQ(QmGetCurveTessellationPointCount(*circle, parameters), 2u);
  QmDrwVertices vertices;
  vertices.AddVertex(QmgVector2d(0, 0));
  // Vertices are counted one by one, so the zero limits set above have no influence.
  EXPECT_EQ(vertices.GetTessellationPointCount(parameters), 1u);
}

TEST(QmDrawingEntities, FlatIndexingFlagsAndVertices) {
  TraceScope trace;
  QmDrwCurve curve;
  QmDrwVertices vertices;
  for (int i = 0; i < 3; ++i) vertices.AddVertex(QmgVector2d(i, i));
  uint32_t index = 0;
  // The index is passed by reference and travels along a row of entities. One that does not
  // contain it takes off its own number of slots: the curve has one, so 2 becomes 1, and that 1
  // then falls within the three vertices.
  EXPECT_EQ(curve.LocateByFlatIndex(index), &curve);
  index = 2;
  EXPECT_EQ(curve.LocateByFlatIndex(index), nullptr);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(vertices.LocateByFlatIndex(index), &vertices);
  // On a hit the index stays as the position inside the entity, here the second vertex.
  EXPECT_EQ(index, 1u);
  index = 5;
  EXPECT_EQ(vertices.LocateByFlatIndex(index), nullptr);
  // Three vertices were taken off: 5 - 3 = 2 is what the next entity would receive.
  EXPECT_EQ(index, 2u);

  QmgVector2d point;
  EXPECT_EQ(vertices.GetVertex(2, point), 0u);
  EXPECT_EQ(point, QmgVector2d(2, 2));
  // Valid vertex indexes run from 0 to 2, so the count itself is already outside.
  EXPECT_EQ(vertices.GetVertex(3, point), 20u);
  QmTArray<QmgVector2d> points;
  points.Append(QmgVector2d(7, 8));
  QmDrwVertices* made = nullptr;
  ASSERT_EQ(QmDrwVertices::Create(&points, made), 0u);
  EXPECT_EQ(Held(made)->GetVertexCount(), 1u);

  curve.SetFlagBit(1, true);
  curve.SetFlagBit(7, true);
  curve.SetFlagBit(1, false);
  // Clearing bit 1 must leave bit 7 alone: 1 << 7 is 128.
  EXPECT_EQ(curve.m_uiFlags, 128u);
  EXPECT_TRUE(curve.GetFlagBit(7));
  EXPECT_FALSE(curve.GetFlagBit(40));
}

TEST(QmDrawingEntities, FilledAreaChecks) {
  TraceScope trace;
  auto flat = Segment(0, 0, 1, 0);
  QmgCurve* curves[] = {flat.Get()};
  QmgCurve* withNull[] = {flat.Get(), nullptr};
  QmDrwFilledArea* area = nullptr;
  // A pattern index of 0xFFFFFFFF is refused with 20, whereas an empty boundary or a null curve in
  // it gives 0xFFFFFFFF. Callers that compare status codes depend on the difference.
  EXPECT_EQ(QmDrwFilledArea::Create(curves, 1, 2, 0xFFFFFFFFu, area), 20u);
  EXPECT_EQ(QmDrwFilledArea::Create(curves, 0, 2, 0, area), 0xFFFFFFFFu);
  EXPECT_EQ(QmDrwFilledArea::Create(withNull, 2, 2, 0, area), 0xFFFFFFFFu);
  EXPECT_EQ(area, nullptr);
  // After the curve array come the number of curves, the kind and the pattern index, in that
  // order.
  ASSERT_EQ(QmDrwFilledArea::Create(curves, 1, 5, 3, area), 0u);
  auto held = Held(area);
  EXPECT_EQ(held->m_iKind, 5);
  EXPECT_EQ(held->m_iPatternIndex, 3);
  EXPECT_EQ(held->GetBoundary(0), flat.Get());
  // One hold is the test's own pointer, the other the area's boundary.
  EXPECT_EQ(flat->GetReferenceCount(), 2u);
  {
    // A copied area takes its own hold on the shared curve and gives it back when the block ends.
    // Without that hold, destroying the copy would take away the one of the original.
    QmDrwFilledArea copy(*held);
    EXPECT_EQ(flat->GetReferenceCount(), 3u);
  }
  EXPECT_EQ(flat->GetReferenceCount(), 2u);
  const struct {
    double angle;
    uint32_t status;
  } angles[] = {{-2 * kPi, 0}, {2 * kPi, 0}, {7.0, 20}, {-7.0, 20}};
  // Both ends of the range from -2 pi to 2 pi are allowed; 7.0 lies just past 6.283 and is refused
  // in either direction.
  for (const auto& c : angles) EXPECT_EQ(held->SetAngle(c.angle), c.status) << c.angle;
  // A scale this small counts as zero, so the check works with a tolerance and not with an exact
  // comparison.
  EXPECT_EQ(held->SetScale(1e-13), 20u);
  EXPECT_EQ(held->SetScale(2.0), 0u);
}

// Pictures refer to the session's picture table.
class QmDrawingPictures : public ::testing::Test {
 protected:
  // The session is global, so one left over from an earlier test would bring its tables along. The
  // first check stops the test in that case, before a second start.
  void SetUp() override {
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  // GoogleTest also calls this when SetUp fails, so it can run without a successful start.
  void TearDown() override { StopKernel(); }
};

TEST_F(QmDrawingPictures, IndexesWithinTheTable) {
  const double size[2] = {4, 3};
  const double position[2] = {1, 1};
  QmDrwPicture* picture = nullptr;
  // The picture table is still empty, so even index 0 is outside it.
  EXPECT_EQ(QmDrwPicture::Create(0, size, position, picture), 0xFFFFFFFFu);
  EXPECT_EQ(picture, nullptr);
  QmCstPtr<QmPicture> stored(new QmPicture);
  const uint32_t index = GetGlobalSession()->m_oPictures.AddPicture(stored);
  ASSERT_NE(index, 0xFFFFFFFFu);
  ASSERT_EQ(QmDrwPicture::Create(static_cast<int32_t>(index), size, position, picture), 0u);
  auto held = Held(picture);
  EXPECT_EQ(held->m_adSize[0], 4.0);
  // The entity stores only an index; the picture it returns is the table's own object, not a copy.
  EXPECT_EQ(&held->GetPictureConst(), GetGlobalSession()->m_oPictures.GetAt(index));
  // A default entity names no entry of the table. GetPictureConst returns a reference, so it still
  // needs some object to refer to, and that must not be the stored picture.
  QmDrwPicture outside;
  EXPECT_NE(&outside.GetPictureConst(), nullptr);
  EXPECT_NE(&outside.GetPictureConst(), GetGlobalSession()->m_oPictures.GetAt(index));
  EXPECT_EQ(QmDrwPicture::Create(-1, size, position, picture), 0xFFFFFFFFu);
}

// A solid fill pattern that tiles a picture names, as a material index, a
// texture application of the picture over a new colourless material,
// placed at the origin, turned by the angle and scaled to the picture's
// size times the scale.
TEST_F(QmDrawingPictures, SolidPatternTilesThePicture) {
  QmStepSession& session = *GetGlobalSession();
  QmCstPtr<QmPicture> stored(new QmPicture);
  const uint32_t pictureIndex = session.m_oPictures.AddPicture(stored);
  const double size[2] = {4.0, 2.0};
  const double position[2] = {0.0, 0.0};
  QmDrwPicture* made = nullptr;
  ASSERT_EQ(QmDrwPicture::Create(static_cast<int32_t>(pictureIndex), size, position, made), 0u);
  const QmCstPtr<QmDrwPicture> picture(made);
  // Taken beforehand because the test looks at the growth of the material table and does not
  // assume that it starts empty.
  const uint32_t materialsBefore = session.m_oMaterials.GetCount();

  QmSolidPattern* pattern = nullptr;
  ASSERT_EQ(QmSolidPattern::CreateFromPicture(*picture, 1.0, -2.0, 0.5, 3.0, pattern), 0);
  const QmCstPtr<QmSolidPattern> held(pattern);
  ASSERT_TRUE(held->IsMaterial());
  // The low 31 bits of the word are the index into the material table; the top bit has to be
  // masked off before any lookup.
  const uint32_t index = held->m_uiColorWord & 0x7FFFFFFFu;
  ASSERT_EQ(session.m_oMaterials.GetCount(), materialsBefore + 2);  // the support and the texture
  ASSERT_LT(index, session.m_oMaterials.GetCount());
  // The table hands out base class pointers, so the cast is what proves that the entry is a
  // texture application and not a plain material.
  const auto* texture = dynamic_cast<const QmTextureApplication*>(session.m_oMaterials.GetAt(index));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetTextureDefinition()->GetPictureIndex(), static_cast<int32_t>(pictureIndex));
  // The supporting material has no colour.
  const int32_t support = texture->GetSupportingMaterialIndex();
  ASSERT_GE(support, 0);
  const QmMaterial* material = session.m_oMaterials.GetAt(static_cast<uint32_t>(support));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetRgbColorIndex(), -1);
  const QmTextureTransformation* placement = texture->GetTextureDefinition()->GetTextureTransformation();
  ASSERT_NE(placement, nullptr);
  // Origin (1, -2), no pivot, angle 0.5, the picture's 4 x 2 times 3.
  const QmTextureTransformation expected(1.0, -2.0, 0.0, 0.0, 0.5, 12.0, 6.0, false, false);
  EXPECT_TRUE(placement->IsEqual(expected, 1e-9));
  EXPECT_EQ(placement->GetTranslationU(), expected.GetTranslationU());
}

TEST_F(QmDrawingPictures, DataAndPixelsBecomeSessionPictures) {
  const double size[2] = {8, 6};
  QmTArray<unsigned char> bytes;
  // Fifteen bytes lie between the needs of the two raw cases: a 2 x 2 picture takes 12 bytes with
  // three channels and 16 with four.
  for (int i = 0; i < 15; ++i) bytes.Append(static_cast<unsigned char>(i));
  struct Case {
    uint32_t format, width, height, expected;
  } pixelCases[] = {
      {kQmPictureRgba, 2, 2, 0xFFFFFFFFu},  // 16 bytes needed, 15 given
      {kQmPictureRgb, 2, 2, 0},             // 12 bytes needed
      {kQmPictureGrey, 2, 2, 20},
      {kQmPicturePng, 2, 2, 20},
  };
  for (const Case& c : pixelCases) {
    QmDrwPicture* picture = nullptr;
    EXPECT_EQ(QmDrwPicture::CreateFromPixels(c.format, bytes, c.width, c.height, size, picture), c.expected)
        << c.format;
    auto held = Held(picture);
    EXPECT_EQ(picture != nullptr, c.expected == 0) << c.format;
    // A refused case has no picture to look at, and the empty holder must not be dereferenced.
    if (!held) continue;
    const QmPicture& stored = held->GetPictureConst();
    EXPECT_EQ(stored.m_uiFormat, c.format);
    EXPECT_EQ(stored.m_uiWidth, c.width);
    EXPECT_EQ(held->m_adSize[1], 6.0);
    EXPECT_EQ(held->m_adPosition[0], 0.0);
  }
  // CreateFromData takes no width or height, and raw pixels cannot be understood without them, so
  // these four formats are refused.
  for (uint32_t raw : {kQmPictureRgb, kQmPictureRgba, kQmPictureGrey, kQmPictureGreyAlpha}) {
    QmDrwPicture* picture = nullptr;
    EXPECT_EQ(QmDrwPicture::CreateFromData(raw, bytes, size, picture), 20u) << raw;
    EXPECT_EQ(picture, nullptr);
  }
  QmDrwPicture* encoded = nullptr;
  ASSERT_EQ(QmDrwPicture::CreateFromData(kQmPicturePng, bytes, size, encoded), 0u);
  auto held = Held(encoded);
  EXPECT_EQ(held->GetPictureConst().m_uiFormat, kQmPicturePng);
  // The bytes 0 to 14 do not begin with a PNG signature, yet they are accepted and kept in full:
  // creation stores encoded data without decoding it.
  EXPECT_EQ(held->GetPictureConst().m_aucData.GetCount(), 15u);
}

}  // namespace
