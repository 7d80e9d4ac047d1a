// Construction geometry of B-rep models: the sample bodies and every B-rep
// body of the corpus files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/QmCstPtr.h"
#include "extract/QmBrepExtraction.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCurve.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmPoint.h"
#include "QmSampleBodies.h"

namespace {

// Compares the named points, curves and surfaces extracted from B-rep bodies with the known sizes
// of sample shapes and with the surfaces of a corpus. An extraction fills the array that
// m_pResults points to, and the tests then find items by name and read their geometry back. A
// whole solid gives nothing, so the tests reach its geometry through a face model, a surface model
// or a selection of face, loop and edge indexes. The last test feeds hand-made edges straight to
// the axis search.
QmCstPtr<QmBrepModel> Model(QmBrepData* body) {
  QmBrepModel* model = nullptr;
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_EQ(QmBrepModel::Create(body, 0, model), 0u);
  return QmCstPtr<QmBrepModel>(model);
}

// A missing name becomes an empty string, since building a string from a null pointer is
// undefined. The result is compared by text, not by address.
std::u16string NameOf(const QmRepresentationItem* item) {
  const char16_t* name = item->GetName();
  return name != nullptr ? std::u16string(name) : std::u16string();
}

// Returns the first item of that name, or null. The pointer is borrowed from items, so look it up
// again once the array has been filled anew.
const QmRepresentationItem* Named(const QmExtractedItems& items, const std::u16string& name) {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    if (NameOf(items.GetAt(i)) == name) return items.GetAt(i);
  }
  return nullptr;
}

// The items of one face, through its own face model.
uint32_t ExtractFaceItems(QmBrepModel& model, uint32_t face, QmExtractedItems& out, QmExtractParameters& p) {
  QmCstPtr<QmRepresentationItem> faceModel;
  // A failure to make the face model is passed on as an unsigned value, so -1 arrives at the
  // caller as 0xFFFFFFFF.
  const int32_t status = ExtractFace(&model, face, faceModel);
  if (status != 0) return static_cast<uint32_t>(status);
  EXPECT_EQ(NameOf(faceModel.Get()), u"Extracted face");
  // p keeps pointing at out after the return; a caller must not extract with the same p once that
  // array is gone.
  p.m_pResults = &out;
  return ExtractBrepModelParameters(static_cast<QmBrepModel&>(*faceModel), p);
}

TEST(BrepExtraction, TheSampleCylindersLateralFaceGivesItsAxisAndRadius) {
  QmCstPtr<QmBrepModel> model = Model(CreateSampleCylinder());
  QmCountedPtrArray<QmCanonicFaceAxe> axes;
  ASSERT_EQ(ExtractCanonicFaceAxes(model.Get(), axes, -1), 0);
  ASSERT_EQ(axes.GetCount(), 1u);
  const QmCanonicFaceAxe& a = *axes.GetAt(0);
  EXPECT_EQ(a.m_iFace, -1);
  EXPECT_NEAR(a.m_dRadius, 1.0, 1e-9);
  EXPECT_NEAR(a.m_dHeight, 2.0, 1e-6);
  // The axis may point up or down, so only the size of the z component is checked.
  EXPECT_NEAR(std::fabs(a.m_adAxisDirection[2]), 1.0, 1e-12);
  EXPECT_NEAR(a.m_adAxisPoint[0], 0.0, 1e-9);
  EXPECT_NEAR(a.m_adAxisPoint[1], 0.0, 1e-9);
  EXPECT_NEAR(a.m_adAxisPoint[2], 1.0, 1e-6);
  // The cube has no cylindrical face; an item without B-rep model fails.
  ASSERT_EQ(ExtractCanonicFaceAxes(Model(CreateSampleUnitCube()).Get(), axes, -1), 0);
  // The array still held the cylinder's entry, so a count of 0 also shows that the call empties it
  // first.
  EXPECT_EQ(axes.GetCount(), 0u);
  QmCurve curve;
  EXPECT_EQ(ExtractCanonicFaceAxes(&curve, axes, -1), -1);
  EXPECT_EQ(ExtractCanonicFaceAxes(nullptr, axes, -1), -1);
}

// A surface model on the one face surface of a sample body.
QmCstPtr<QmBrepModel> SurfaceModelOf(QmBrepData* body) {
  QmCstPtr<QmBrepModel> solid = Model(body);
  QmCstPtr<QmNewPureFace> face;
  EXPECT_NE(solid->GetPureFace(face, 0).Get(), nullptr);
  // Works on a copy of the surface, as solid and face are released when the function returns.
  QmgCountedPtr<QmgSurface> copy(face->CopyFaceSurface(false));
  QmBrepModel* model = nullptr;
  EXPECT_EQ(CreateBrepModelFromSurface(*copy, model), 0u);
  return QmCstPtr<QmBrepModel>(model);
}

TEST(BrepExtraction, TheSampleSphereAndTorusGiveTheirCentreAndCircles) {
  QmCstPtr<QmBrepModel> sphere = SurfaceModelOf(CreateSampleSphere());
  QmExtractedItems out;
  QmExtractParameters p;
  p.m_dTolerance = 1e-6;
  p.m_pResults = &out;
  ASSERT_EQ(ExtractBrepModelParameters(*sphere, p), 0u);
  const QmRepresentationItem* centre = Named(out, u"Sphere center");
  ASSERT_NE(centre, nullptr);
  // The cast rests on the name alone: an item called "Sphere center" has to be a QmPoint, with
  // three coordinates.
  const double* c = static_cast<const QmPoint*>(centre)->m_pCoordinates;
  // The sample sphere is centred at the origin, so the length of the coordinate vector is the
  // error itself.
  EXPECT_NEAR(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), 0.0, 1e-9);
  const QmRepresentationItem* circle = Named(out, u"Sphere base circle");
  ASSERT_NE(circle, nullptr);
  QmgAxis2Placement placement;
  double r = 0.0;
  QmgVector3d scale;
  ASSERT_EQ(static_cast<QmgCircle*>(static_cast<const QmCurve*>(circle)->GetCurve())->GetDefinition(&placement, &r, &scale),
            0u);
  EXPECT_NEAR(r, 1.0, 1e-9);
  EXPECT_NE(Named(out, u"Basis Surface 1"), nullptr);

  QmCstPtr<QmBrepModel> torus = Model(CreateSampleTorus());
  ASSERT_EQ(ExtractFaceItems(*torus, 0, out, p), 0u);
  EXPECT_NE(Named(out, u"Edges 3d 1 Loop 1"), nullptr);
  // The torus extraction has refilled out, so the sphere's circle may no longer be used and the
  // pointer is set anew.
  circle = Named(out, u"Torus major circle");
  ASSERT_NE(circle, nullptr);
  ASSERT_EQ(static_cast<QmgCircle*>(static_cast<const QmCurve*>(circle)->GetCurve())->GetDefinition(&placement, &r, &scale),
            0u);
  // The major circle is the iso-curve at the start of the minor angle: the
  // outer equator, of radius 3 + 1.
  EXPECT_NEAR(r, 4.0, 1e-9);
  circle = Named(out, u"Torus minor circle");
  ASSERT_NE(circle, nullptr);
  ASSERT_EQ(static_cast<QmgCircle*>(static_cast<const QmCurve*>(circle)->GetCurve())->GetDefinition(&placement, &r, &scale),
            0u);
  EXPECT_NEAR(r, 1.0, 1e-9);
}

TEST(BrepExtraction, AModelsOwnCallGivesWhatTheFunctionGives) {
  QmCstPtr<QmBrepModel> sphere = SurfaceModelOf(CreateSampleSphere());
  QmExtractedItems direct, own;
  QmExtractParameters p;
  p.m_dTolerance = 1e-6;
  p.m_pResults = &direct;
  ASSERT_EQ(ExtractBrepModelParameters(*sphere, p), 0u);
  p.m_pResults = &own;
  // Calling through the base type checks that its ExtractParameters reaches the B-rep extraction.
  QmRepresentationItem& item = *sphere;
  ASSERT_EQ(item.ExtractParameters(p), 0u);
  // Two empty arrays would agree in everything compared below, so at least one item is required.
  ASSERT_GT(own.GetCount(), 0u);
  ASSERT_EQ(own.GetCount(), direct.GetCount());
  for (uint32_t i = 0; i < own.GetCount(); ++i) {
    EXPECT_EQ(NameOf(own.GetAt(i)), NameOf(direct.GetAt(i)));
    EXPECT_EQ(own.GetAt(i)->GetType(), direct.GetAt(i)->GetType());
  }
  // A solid gives nothing; a bad tolerance and a missing array a status.
  QmCstPtr<QmBrepModel> solid = Model(CreateSampleCylinder());
  QmRepresentationItem& solidItem = *solid;
  EXPECT_EQ(solidItem.ExtractParameters(p), 0u);
  // The array held the sphere's items until this call, so a solid does not just add nothing, it
  // leaves the array empty.
  EXPECT_EQ(own.GetCount(), 0u);
  p.m_dTolerance = std::numeric_limits<double>::quiet_NaN();
  // The tolerance is checked at level 1 too, not just at the default level of 3.
  p.m_iLevel = 1;
  EXPECT_EQ(item.ExtractParameters(p), kQmExtractBadTolerance);
  p.m_pResults = nullptr;
  // The tolerance is still NaN here, so the missing array is reported ahead of the bad tolerance.
  EXPECT_EQ(item.ExtractParameters(p), kQmExtractWrongItem);
}

TEST(BrepExtraction, SolidsGiveNothingAndBadRequestsGiveAStatus) {
  QmCstPtr<QmBrepModel> solid = Model(CreateSampleCylinder());
  QmExtractedItems out;
  QmExtractParameters p;
  p.m_dTolerance = 1e-6;
  p.m_pResults = &out;
  ASSERT_EQ(ExtractBrepModelParameters(*solid, p), 0u);
  EXPECT_EQ(out.GetCount(), 0u);
  // A patch that is no elementary surface: its basis surface and edges
  // only; a face index past the faces gives no face.
  QmCstPtr<QmBrepModel> patch = Model(CreateSampleTrimmedPatch());
  ASSERT_EQ(ExtractFaceItems(*patch, 0, out, p), 0u);
  for (uint32_t i = 0; i < out.GetCount(); ++i) {
    const std::u16string name = NameOf(out.GetAt(i));
    // rfind with position 0 can match at the very start only, which makes it a test for the
    // prefix.
    EXPECT_TRUE(name == u"Basis Surface 1" || name.rfind(u"Edges 3d", 0) == 0);
  }
  QmCstPtr<QmRepresentationItem> none;
  EXPECT_EQ(ExtractFace(patch.Get(), 7, none), -1);
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_EQ(ExtractFace(nullptr, 0, none), static_cast<int32_t>(kQmExtractWrongItem));
  // Recognition needs a positive tolerance; no result array is refused.
  for (double tolerance : {0.0, -1.0, std::nan("")}) {
    // NaN compares false with every number, so a check written as tolerance <= 0 would let it
    // through; the third value covers that.
    p.m_dTolerance = tolerance;
    EXPECT_EQ(ExtractFaceItems(*patch, 0, out, p), kQmExtractBadTolerance) << tolerance;
  }
  p.m_pResults = nullptr;
  // The same solid gave status 0 above, so the array is required even where there is nothing to
  // put into it.
  EXPECT_EQ(ExtractBrepModelParameters(*solid, p), kQmExtractWrongItem);
}

// Every face of every corpus body: a cylinder's circle has the cylinder's
// radius and lies on its axis, a sphere's centre is the sphere's, and no
// face makes the extraction fail.
TEST(BrepExtraction, CorpusFacesGiveTheGeometryOfTheirSurfaces) {
  // Declared before the corpus and the models, so that these are destroyed before the kernel scope
  // ends.
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  ASSERT_FALSE(corpus.m_aBodies.empty());
  uint32_t cylinders = 0, spheres = 0;
  for (const auto& named : corpus.m_aBodies) {
    SCOPED_TRACE(named.m_sName);
    QmCstPtr<QmBrepModel> model = Model(named.m_pBody.Get());
    for (uint32_t f = 0; f < model->GetNumberOfFaces(); ++f) {
      QmCstPtr<QmNewPureFace> face;
      if (model->GetPureFace(face, f).Get() == nullptr || face->GetFaceSurface() == nullptr) continue;
      const QmgSurface* surface = face->GetFaceSurface();
      // Array and parameters are made anew for each face, so a name found below cannot come from
      // an earlier one.
      QmExtractedItems out;
      QmExtractParameters p;
      p.m_dTolerance = 1e-6;
      const uint32_t status = ExtractFaceItems(*model, f, out, p);
      // Only this one value is passed over; another non-zero status fails the check that follows.
      if (status == static_cast<uint32_t>(-1)) continue;  // no face model for this face
      EXPECT_EQ(status, 0u);
      QmgAxis2Placement placement;
      double r = 0.0;
      QmgVector3d scale;
      if (surface->GetType() == kQmgTypeCylinder) {
        ASSERT_EQ(static_cast<const QmgCylinder*>(surface)->GetDefinition(&placement, &r, &scale), 0u);
        const QmRepresentationItem* circle = Named(out, u"Cylinder circle");
        ASSERT_NE(circle, nullptr);
        QmgAxis2Placement cp;
        double cr = 0.0;
        ASSERT_EQ(static_cast<QmgCircle*>(static_cast<const QmCurve*>(circle)->GetCurve())->GetDefinition(&cp, &cr, &scale),
                  0u);
        // The surface's radius is stored without the face's scale, the circle's with it: a radius
        // of 2 on a face of scale 10 has to give 20. The tolerance grows with the radius, to 1e-7
        // at r = 99.
        EXPECT_NEAR(cr, r * face->GetScale(), 1e-9 * (1.0 + r));
        const QmgVector3d z = NormalizedOrZero(placement.m_zAxis);
        const QmgVector3d d = cp.m_origin - placement.m_origin;
        // Taking away the part of d along z leaves the part across the axis, whose length is the
        // distance of the circle's centre from it. With z = (0, 0, 1) and d = (0.3, 0, 5) that is
        // (0.3, 0, 0), so 0.3. The position along the axis is left free.
        EXPECT_NEAR(std::sqrt((d - z * d.Dot(z)).SquaredLength()), 0.0, 1e-6 * (1.0 + r));
        ++cylinders;
      } else if (surface->GetType() == kQmgTypeSphere) {
        ASSERT_EQ(static_cast<const QmgSphere*>(surface)->GetDefinition(&placement, &r, &scale), 0u);
        const QmRepresentationItem* centre = Named(out, u"Sphere center");
        ASSERT_NE(centre, nullptr);
        const double* c = static_cast<const QmPoint*>(centre)->m_pCoordinates;
        EXPECT_NEAR(c[0], placement.m_origin.m_dX, 1e-9 * (1.0 + r));
        EXPECT_NEAR(c[1], placement.m_origin.m_dY, 1e-9 * (1.0 + r));
        EXPECT_NEAR(c[2], placement.m_origin.m_dZ, 1e-9 * (1.0 + r));
        ++spheres;
      }
    }
  }
  // Without these two checks a corpus with no cylinder or sphere would pass without comparing a
  // single radius or centre.
  EXPECT_GT(cylinders, 0u);
  EXPECT_GT(spheres, 0u);
}

}  // namespace

namespace {

// ---- the face, loop and edge selection ----------------------------------------------------

TEST(BrepSelectionExtraction, AnEdgeAFaceOrNothingIsSelected) {
  QmCstPtr<QmBrepModel> cube = Model(CreateSampleUnitCube());
  QmExtractedItems out;
  QmBrepExtractParameters s;
  s.m_pResults = &out;
  // No face, or a loop without its edge (and the reverse): nothing.
  const int32_t nothing[][3] = {{-1, -1, -1}, {-1, 0, 0}, {2, 0, -1}, {2, -1, 3}};
  for (const auto& n : nothing) {
    // The three indexes stand in the order face, loop, edge.
    std::copy(n, n + 3, s.m_aiIndexes);
    // An empty or incomplete selection is no error: the status is 0 and the array stays empty.
    EXPECT_EQ(cube->ExtractParameters(s), 0u) << n[0] << " " << n[1] << " " << n[2];
    EXPECT_EQ(out.GetCount(), 0u);
  }
  // An edge: its curve, named by the indexes as given.
  const int32_t edge[3] = {2, 0, 3};
  std::copy(edge, edge + 3, s.m_aiIndexes);
  ASSERT_EQ(cube->ExtractParameters(s), 0u);
  ASSERT_EQ(out.GetCount(), 1u);
  // Edge 3 of loop 0: the name repeats the numbers of the selection without adding 1.
  EXPECT_EQ(NameOf(out.GetAt(0)), u"Edges 3d 3 Loop 0");
  // Checked with ASSERT because the static_cast below is valid only for a QmCurve.
  ASSERT_TRUE(out.GetAt(0)->IsKindOf(qm::ident::QmCurve::id));
  const QmgCurve* line = static_cast<const QmCurve*>(out.GetAt(0))->GetCurve();
  ASSERT_NE(line, nullptr);
  const QmgInterval range = line->GetInterval();
  QmgVector3d a, b;
  ASSERT_EQ(line->Evaluate(range.m_dMin, 5e-9, 0, &a), 0u);
  ASSERT_EQ(line->Evaluate(range.m_dMax, 5e-9, 0, &b), 0u);
  // Both ends of the interval are evaluated, so a length of 1 shows that the curve is limited to
  // the cube's edge and is not an unbounded line.
  EXPECT_NEAR(std::sqrt((b - a).SquaredLength()), 1.0, 1e-9);
  // Indexes the model does not hold give a status and nothing.
  const struct {
    int32_t indexes[3];
    uint32_t status;
  } bad[] = {{{2, 5, 0}, 0xFFFFFFFFu}, {{2, 0, 9}, 0xFFFFFFFFu}, {{6, 0, 0}, 200}, {{-2, 0, 0}, 0xFFFFFFFFu},
             {{6, -1, -1}, 0xFFFFFFFFu}, {{-2, -1, -1}, 0xFFFFFFFFu}};
  // The cube's faces are 0 to 5, so 6 is the first index past them, and -2 shows that just -1
  // stands for no selection. The status depends on the request: face 6 gives 200 when an edge is
  // asked for, but 0xFFFFFFFF when asked for alone.
  for (const auto& c : bad) {
    // The edge found above is still in the array, so it is cleared here; the count of 0 then tells
    // that the failing call added nothing.
    out.Clear();
    std::copy(c.indexes, c.indexes + 3, s.m_aiIndexes);
    EXPECT_EQ(cube->ExtractParameters(s), c.status) << c.indexes[0] << " " << c.indexes[1];
    EXPECT_EQ(out.GetCount(), 0u);
  }
  s.m_pResults = nullptr;
  // The indexes are still the last bad ones, {-2, -1, -1}; the status has to be the one for a
  // missing array all the same.
  EXPECT_EQ(cube->ExtractParameters(s), kQmExtractWrongItem);
}

TEST(BrepSelectionExtraction, AFaceGivesItsSurfacesItemsWithoutItsEdges) {
  QmCstPtr<QmBrepModel> cylinder = Model(CreateSampleCylinder());
  bool lateralSeen = false;
  for (uint32_t f = 0; f < cylinder->GetNumberOfFaces(); ++f) {
    SCOPED_TRACE(f);
    QmExtractedItems out;
    QmBrepExtractParameters s;
    s.m_pResults = &out;
    // Only the face is set; loop and edge keep their default of -1, which selects the face as a
    // whole.
    s.m_aiIndexes[0] = static_cast<int32_t>(f);
    ASSERT_EQ(cylinder->ExtractParameters(s), 0u);
    ASSERT_GT(out.GetCount(), 0u);
    // A name without the prefix gives npos or a later position, never 0.
    for (uint32_t i = 0; i < out.GetCount(); ++i) EXPECT_NE(NameOf(out.GetAt(i)).rfind(u"Edges 3d", 0), 0u);
    // The lateral face gives the cylinder's axis and circle (its surface,
    // unbounded, gives no basis surface; the caps give their planes).
    if (const QmRepresentationItem* circle = Named(out, u"Cylinder circle"); circle != nullptr) {
      // Remembers that the branch ran, as the checks in it would otherwise be skipped without
      // notice if no face gave a circle.
      lateralSeen = true;
      EXPECT_NE(Named(out, u"Cylinder axis"), nullptr);
      QmgAxis2Placement placement;
      double r = 0.0;
      QmgVector3d scale;
      ASSERT_EQ(static_cast<const QmgCircle*>(static_cast<const QmCurve*>(circle)->GetCurve())
                    ->GetDefinition(&placement, &r, &scale),
                0u);
      EXPECT_NEAR(r, 1.0, 1e-9);
    }
  }
  EXPECT_TRUE(lateralSeen);
}

// A face whose surface gives nothing of its own but whose edges are two
// parallel circles and two lines at one angle to the line between their
// centres gets that line as its axis.
TEST(BrepSelectionExtraction, TwoParallelCirclesAndTwoLinesGiveAnAxis) {
  auto circleAt = [](const QmgVector3d& centre, const QmgVector3d& normal) {
    QmgAxis2Placement p;
    EXPECT_TRUE(MakePlacementFromDirection(centre, normal, p));
    // The radius is 1 in every case, also for the cone, whose lines start 2 away from the axis and
    // end 1 away: these cases turn on centres, normals and lines, not on the radius.
    return MakeExtractedCircle(p, 1.0);
  };
  const QmgVector3d z{0, 0, 1}, x{1, 0, 0};
  struct Case {
    const char* name;
    QmgVector3d c1, n1, c2, n2;
    QmgVector3d lineA[2], lineB[2];
    // The expected return value; where it is false, the output has to stay empty too.
    bool axis;
  };
  // The angles are taken against the line between the centres, (0, 0, 2) for the cone. Its lines
  // run along (-1, 0, 2) and (0, 1, 2), both at about 26.6 degrees, so there is an axis. In the
  // last case the lines run along (0, 0, 2) and (-2, 0, 2), at 0 and 45 degrees, so there is none.
  const Case cases[] = {
      {"a cylinder along z", {0, 0, 0}, z, {0, 0, 2}, z, {{1, 0, 0}, {1, 0, 2}}, {{-1, 0, 0}, {-1, 0, 2}}, true},
      {"a cone along z", {0, 0, 0}, z, {0, 0, 2}, z, {{2, 0, 0}, {1, 0, 2}}, {{0, -2, 0}, {0, -1, 2}}, true},
      {"a cylinder tilted", {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 1, 1}, {{1, 0, 0}, {1, 2, 2}}, {{-1, 0, 0}, {-1, 2, 2}}, true},
      // Centres of one third coordinate are not taken.
      {"a cylinder along x", {0, 0, 0}, x, {2, 0, 0}, x, {{0, 1, 0}, {2, 1, 0}}, {{0, -1, 0}, {2, -1, 0}}, false},
      {"circles not parallel", {0, 0, 0}, z, {0, 0, 2}, {0, 1, 1}, {{1, 0, 0}, {1, 0, 2}}, {{-1, 0, 0}, {-1, 0, 2}}, false},
      {"lines at two angles", {0, 0, 0}, z, {0, 0, 2}, z, {{1, 0, 0}, {1, 0, 2}}, {{-1, 0, 0}, {-3, 0, 2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmExtractedItems edges, out;
    // Circles and lines are added by turns, as they follow each other around a lateral face.
    AddExtractedCurve(circleAt(c.c1, c.n1), nullptr, edges);
    AddExtractedCurve(MakeExtractedSegment(c.lineA[0], c.lineA[1]), nullptr, edges);
    AddExtractedCurve(circleAt(c.c2, c.n2), nullptr, edges);
    AddExtractedCurve(MakeExtractedSegment(c.lineB[0], c.lineB[1]), nullptr, edges);
    // Makes sure that no curve was dropped on the way in, since a missing one would change what
    // the search sees.
    ASSERT_EQ(edges.GetCount(), 4u);
    EXPECT_EQ(AppendAxisOfCircularEdges(edges, out), c.axis);
    if (!c.axis) {
      EXPECT_EQ(out.GetCount(), 0u);
      continue;
    }
    // Success adds two items in a fixed order: a circle first, then the axis as a bounded line.
    ASSERT_EQ(out.GetCount(), 2u);
    EXPECT_EQ(static_cast<const QmCurve*>(out.GetAt(0))->GetCurve()->GetType(), kQmgTypeCircle);
    const QmgCurve* axis = static_cast<const QmCurve*>(out.GetAt(1))->GetCurve();
    QmgVector3d a, b;
    ASSERT_EQ(axis->Evaluate(axis->GetInterval().m_dMin, 5e-9, 0, &a), 0u);
    ASSERT_EQ(axis->Evaluate(axis->GetInterval().m_dMax, 5e-9, 0, &b), 0u);
    // The axis runs from the second circle's centre to the first one's: for the cylinder along z
    // from (0, 0, 2) down to (0, 0, 0). Swapping the order of the circles would turn it round.
    EXPECT_NEAR(std::sqrt((a - c.c2).SquaredLength()), 0.0, 1e-9);
    EXPECT_NEAR(std::sqrt((b - c.c1).SquaredLength()), 0.0, 1e-9);
  }
  // A single circle is not enough.
  QmExtractedItems few, out;
  AddExtractedCurve(circleAt({0, 0, 0}, z), nullptr, few);
  AddExtractedCurve(MakeExtractedSegment({1, 0, 0}, {1, 0, 2}), nullptr, few);
  AddExtractedCurve(MakeExtractedSegment({-1, 0, 0}, {-1, 0, 2}), nullptr, few);
  EXPECT_FALSE(AppendAxisOfCircularEdges(few, out));
  EXPECT_EQ(out.GetCount(), 0u);
}

}  // namespace
