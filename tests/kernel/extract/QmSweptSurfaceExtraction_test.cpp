// Construction curves of blends, pipes and fillets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "extract/QmExtractedItems.h"
#include "extract/QmSurfaceExtractor.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBlendProeNeu.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgGenericFilletCatia.h"
#include "qmkgeom/QmgPipeSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"

namespace {

// Feeds swept surfaces with known spines and rails to the extractor and checks which curves come
// back, in what order and where they start. Line and Bent make the input curves, ExtractFrom
// flattens the item list into plain values, and the test compares these with a table, one row per
// surface. The differing y and z offsets of the inputs let a start point tell which curve an item
// came from.
QmgCountedPtr<QmgCurve> Line(double y, double z) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, y, z), QmgVector3d(10, y, z), 3, &c), 0u);
  return c;
}

// A curve through three points that is no segment and no arc.
QmgCountedPtr<QmgCurve> Bent(double y) {
  // The height goes 0, 1, 0, 4 while x grows, so neither a line nor a circular arc can replace
  // this curve.
  const QmgVector3d points[4] = {{0, y, 0}, {3, y, 1}, {6, y, 0}, {10, y, 4}};
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreatePolylineCurve(points, 4, 3, &c), 0u);
  return c;
}

// Holds copies of what the items say, so it stays valid after the item list is gone. Entry i of
// kinds and starts belongs to the i-th label.
struct Extracted {
  std::u16string labels;  // joined by '|'
  std::vector<uint32_t> kinds;
  std::vector<QmgVector3d> starts;
  int32_t status = 0;
  bool placed = true;  // every item in the face's coordinate system
};

Extracted ExtractFrom(const QmgSurface* s) {
  QmExtractedItems out;
  Extracted e;
  QmCstPtr<QmCoordinateSystem> face(new QmCoordinateSystem);
  e.status = ExtractSurface(s, 1e-6, face.Get(), out, nullptr, false);
  for (uint32_t i = 0; i < out.GetCount(); ++i) {
    e.placed = e.placed && out.GetAt(i)->GetCoordinateSystem() == face.Get();
    const char16_t* name = out.GetAt(i)->GetName();
    e.labels += (i ? u"|" : u"") + std::u16string(name != nullptr ? name : u"");
    // The cast is unchecked, so ExtractFrom suits just surfaces whose extracted items are curves.
    const QmgCurve* c = static_cast<const QmCurve*>(out.GetAt(i))->GetCurve();
    e.kinds.push_back(c->GetType());
    QmgVector3d p;
    c->Evaluate(c->GetInterval().m_dMin, 5e-9, 0, &p);
    e.starts.push_back(p);
  }
  return e;
}

TEST(SweptSurfaceExtraction, BlendsPipesAndFilletsGiveTheirSpinesAndRails) {
  QmgCountedPtr<QmgCurve> spine = Line(0, 0), rail = Bent(2), bound = Line(1, 1);
  QmgCountedPtr<QmgSurface> xt, proe, pipe, pipeNoRail;
  ASSERT_EQ(QmgBlendXt::Create(spine.Get(), rail.Get(), nullptr, &xt), 0u);
  ASSERT_EQ(QmgBlendProeNeu::Create(nullptr, bound.Get(), nullptr, nullptr, spine.Get(), 1.0, 1.0, &proe), 0u);
  ASSERT_EQ(QmgPipeSurface::Create(spine.Get(), rail.Get(), 0.5, &pipe), 0u);
  ASSERT_EQ(QmgPipeSurface::Create(spine.Get(), rail.Get(), 0.5, &pipeNoRail), 0u);
  // The rail is taken away after creation. The extractor then reports -1 but keeps the spine it
  // had already added, so a failure status does not mean an empty list.
  static_cast<QmgPipeSurface*>(pipeNoRail.Get())->m_rail = QmgCountedPtr<QmgCurve>();
  QmgGenericFilletCatia fillet;
  // Points lie in groups of three per parameter. The centres come back first, as the spine, so the
  // expected starts are (0, 1, 1), (0, 1, 0) and (0, 0, 1).
  for (int k = 0; k < 3; ++k) {
    fillet.m_parameters.Append(k);
    fillet.m_points.Append(QmgVector3d(k, 1, 0));   // first rail
    fillet.m_points.Append(QmgVector3d(k, 0, 1));   // second rail
    fillet.m_points.Append(QmgVector3d(k, 1, 1));   // centre
  }
  QmgGenericFilletCatia tooFew;  // one element: no curve through it

  // An empty kinds list means the curve types are not compared, as for the fillet; labels, starts
  // and status still are.
  const struct {
    const QmgSurface* surface;
    int32_t status;
    std::u16string labels;
    std::vector<uint32_t> kinds;
    std::vector<QmgVector3d> starts;
  } cases[] = {
      // The straight spine comes back as a line, the bent rail as a copy.
      {xt.Get(), 0, u"Spine curve", {kQmgTypeLine}, {{0, 0, 0}}},
      {proe.Get(), 0, u"Rail curve|Spine curve", {bound->GetType(), spine->GetType()}, {{0, 1, 1}, {0, 0, 0}}},
      {pipe.Get(), 0, u"Spine curve|Rail curve", {kQmgTypeLine, rail->GetType()}, {{0, 0, 0}, {0, 2, 0}}},
      {pipeNoRail.Get(), -1, u"Spine curve", {kQmgTypeLine}, {{0, 0, 0}}},
      {&fillet, 0, u"Spine curve|Rail curve|Rail curve", {}, {{0, 1, 1}, {0, 1, 0}, {0, 0, 1}}},
      {&tooFew, 0, u"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    const Extracted e = ExtractFrom(c.surface);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.labels, c.labels);
    EXPECT_TRUE(e.placed);
    if (!c.kinds.empty()) {
      EXPECT_EQ(e.kinds, c.kinds);
    }
    // Stops on a length mismatch, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(e.starts.size(), c.starts.size());
    for (size_t i = 0; i < e.starts.size(); ++i) {
      EXPECT_NEAR(e.starts[i].m_dX, c.starts[i].m_dX, 1e-9);
      EXPECT_NEAR(e.starts[i].m_dY, c.starts[i].m_dY, 1e-9);
      EXPECT_NEAR(e.starts[i].m_dZ, c.starts[i].m_dZ, 1e-9);
    }
  }
}

}  // namespace
