/*
 * Exercises the validation-property records, which hold measured values and compare a stored
 * record with a computed one. In the comparisons the stored record stands on the left of == or !=,
 * decides which values are looked at, and receives the resulting codes in m_aChecked and
 * m_aErrors; the name methods turn those lists into text. The part record is checked for passing
 * comparison, merge and transformation on to its sub-records. The fixture's tests share one
 * tolerance table through a static pointer, so a changed threshold applies from the next
 * comparison on.
 */
#include "accessor/validation/ZrValProps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "accessor/validation/ValidationThresholds.h"
#include "accessor/validation/ZrAsmValProps.h"
#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrPartValProps.h"
#include "accessor/validation/ZrViewValProps.h"
#include "transformation/QmMatrix.h"

namespace {

// Copies a code list into a vector so that one EXPECT_EQ compares length, order and repeats
// together. The codes become plain integers, which lets tests expect literal numbers.
std::vector<uint32_t> Codes(const QmTArray<ETypeErrorValProps>& list) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < list.GetCount(); ++i) out.push_back(list[i]);
  return out;
}

// Every record reads the process-wide table; each test installs its own
// and takes it away again.
class ValidationRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    for (double& v : m_table.m_adValues) v = 0.01;
    // The records keep reading m_table itself, not a snapshot: a later m_table.Set takes effect in
    // the next comparison without another call here.
    ZrValProps::SetTolerances(&m_table);
  }
  // m_table dies with the fixture, so the static pointer has to be cleared or later comparisons
  // would read a destroyed table.
  void TearDown() override { ZrValProps::SetTolerances(nullptr); }
  ValidationThresholds m_table;
};

TEST_F(ValidationRecords, GeometricMergeWeighsCentresAndUnitesBoxes) {
  ZrGeomValProps a, b;
  // The second member is the weight of the centre. The merged x is (0*2 + 4*6) / (2 + 6) = 3, and
  // the weights add up to 8.
  a.m_oCentreOfGravity = {std::array<double, 3>{0, 0, 0}, 2.0};
  b.m_oCentreOfGravity = {std::array<double, 3>{4, 0, 0}, 6.0};
  a.m_dVolume = 1.0;
  b.m_dVolume = 2.0;
  a.m_uiFacets = 3;
  b.m_uiFacets = 4;
  // Point set centres carry no weight: the merge takes the midpoint, (0 + 2) / 2 = 1, although the
  // facet counts differ.
  a.m_oPointSetCentre = std::array<double, 3>{0, 0, 0};
  b.m_oPointSetCentre = std::array<double, 3>{2, 2, 2};
  // A box holds three minima, then three maxima. The union works per axis, so y runs from min(0,
  // 0.5) = 0 to max(1, 2) = 2.
  a.m_oBox = std::array<double, 6>{0, 0, 0, 1, 1, 1};
  b.m_oBox = std::array<double, 6>{-1, 0.5, 0, 0.5, 2, 3};
  a += b;
  ASSERT_TRUE(a.m_oCentreOfGravity.m_oPoint);
  EXPECT_DOUBLE_EQ((*a.m_oCentreOfGravity.m_oPoint)[0], 3.0);
  EXPECT_DOUBLE_EQ(a.m_oCentreOfGravity.m_dWeight, 8.0);
  EXPECT_DOUBLE_EQ(a.m_dVolume, 3.0);
  EXPECT_EQ(a.m_uiFacets, 7u);
  EXPECT_DOUBLE_EQ((*a.m_oPointSetCentre)[1], 1.0);
  EXPECT_EQ(*a.m_oBox, (std::array<double, 6>{-1, 0, 0, 1, 2, 3}));

  // An absent centre takes the other's, with its weight.
  ZrGeomValProps c, d;
  d.m_oCentreOfGravity = {std::array<double, 3>{1, 2, 3}, 5.0};
  c += d;
  EXPECT_EQ(*c.m_oCentreOfGravity.m_oPoint, (std::array<double, 3>{1, 2, 3}));
  EXPECT_DOUBLE_EQ(c.m_oCentreOfGravity.m_dWeight, 5.0);

  // Two centres whose weights cancel give their plain mean, not a NaN.
  ZrGeomValProps e, f;
  e.m_oCentreOfGravity = {std::array<double, 3>{0, 0, 0}, 1.0};
  f.m_oCentreOfGravity = {std::array<double, 3>{2, 0, 0}, -1.0};
  // The weights 1 and -1 add up to 0, which a weighted mean would divide by; the fallback is (0 +
  // 2) / 2 = 1.
  e += f;
  EXPECT_DOUBLE_EQ((*e.m_oCentreOfGravity.m_oPoint)[0], 1.0);
}

TEST_F(ValidationRecords, GeometricBoxMergeTable) {
  using Box = std::array<double, 6>;
  // A box whose minimum exceeds its maximum on an axis counts as empty; here x runs from 1 to -1.
  const Box valid{0, 0, 0, 1, 1, 1}, other{2, 2, 2, 3, 3, 3}, empty{1, 0, 0, -1, 0, 0};
  // Empty boxes must be recognised before uniting. Plain min and max over empty and other would
  // start x at 1 instead of 2, and over the two empty boxes of the last row would give x from 1 to
  // 4, which looks valid. When both are empty, the added one is kept.
  struct Case {
    std::optional<Box> own, add, expected;
  } cases[] = {
      {valid, std::nullopt, valid},   {std::nullopt, other, other}, {valid, other, Box{0, 0, 0, 3, 3, 3}},
      {empty, other, other},          {valid, empty, valid},        {Box{5, 0, 0, 4, 0, 0}, empty, empty},
  };
  for (const Case& c : cases) {
    ZrGeomValProps a, b;
    a.m_oBox = c.own;
    b.m_oBox = c.add;
    a += b;
    EXPECT_EQ(a.m_oBox, c.expected);
  }
}

TEST_F(ValidationRecords, ScalingAndTransforming) {
  ZrGeomValProps g;
  g.m_dVolume = 1.0;
  g.m_dSurfaceArea = 1.0;
  g.m_dWettedArea = 1.0;
  g.m_oCentreOfGravity = {std::array<double, 3>{1, 2, 3}, 7.0};
  // The weight of this centroid serves as the independent surface area, and that of the curve
  // centroid as the curve length, so scaling has to change these weights too.
  g.m_oIndependentSurfaceCentroid = {std::array<double, 3>{1, 0, 0}, 1.0};
  g.m_oIndependentCurveCentroid = {std::array<double, 3>{0, 1, 0}, 1.0};
  g.m_oBox = std::array<double, 6>{0, 0, 0, 1, 2, 3};
  // Volume grows with the cube of the factor (2*2*2 = 8), areas with its square (4), lengths and
  // coordinates linearly. The weight of the centre of gravity is left at 7.
  g.Scale(2.0);
  EXPECT_DOUBLE_EQ(g.m_dVolume, 8.0);
  EXPECT_DOUBLE_EQ(g.m_dSurfaceArea, 4.0);
  EXPECT_DOUBLE_EQ(g.m_dWettedArea, 4.0);
  EXPECT_DOUBLE_EQ(g.GetIndependentSurfaceArea(), 4.0);
  EXPECT_DOUBLE_EQ(g.GetIndependentCurveLength(), 2.0);
  EXPECT_DOUBLE_EQ(g.m_oCentreOfGravity.m_dWeight, 7.0);
  EXPECT_EQ(*g.m_oCentreOfGravity.m_oPoint, (std::array<double, 3>{2, 4, 6}));
  EXPECT_EQ(*g.m_oIndependentCurveCentroid.m_oPoint, (std::array<double, 3>{0, 2, 0}));
  for (int k = 0; k < 6; ++k) EXPECT_NEAR((*g.m_oBox)[k], (std::array<double, 6>{0, 0, 0, 2, 4, 6})[k], 1e-12);

  QmMatrix move;
  move.SetTranslation(10, 0, 0);
  // Acts on the scaled values: the centre's x becomes 2 + 10 = 12, and the box runs from 0 + 10 to
  // 2 + 10.
  g.Transform(move);
  EXPECT_EQ(*g.m_oCentreOfGravity.m_oPoint, (std::array<double, 3>{12, 4, 6}));
  EXPECT_NEAR((*g.m_oBox)[0], 10.0, 1e-12);
  EXPECT_NEAR((*g.m_oBox)[3], 12.0, 1e-12);

  ZrPMIValProps p;
  p.m_dLinkedArea = p.m_dDrawnArea = 1.0;
  p.m_dLinkedLength = p.m_dDrawnLength = 1.0;
  p.m_oLineCentre = std::array<double, 3>{1, 1, 1};
  p.Scale(3.0);
  EXPECT_DOUBLE_EQ(p.m_dLinkedArea, 9.0);
  EXPECT_DOUBLE_EQ(p.m_dDrawnArea, 9.0);
  EXPECT_DOUBLE_EQ(p.m_dDrawnLength, 3.0);
  EXPECT_EQ(*p.m_oLineCentre, (std::array<double, 3>{3, 3, 3}));
  EXPECT_FALSE(p.m_oAreaCentre);

  ZrPMIValProps q;
  q.m_oLineCentre = std::array<double, 3>{0, 0, 0};
  q.m_uiSegmentCount = 2;
  // Both records hold a line centre, yet the merged one has none: line centres are not averaged
  // the way the geometric point set centres are. Segment counts still add.
  p += q;
  EXPECT_FALSE(p.m_oLineCentre);
  EXPECT_EQ(p.m_uiSegmentCount, 2u);
}

TEST_F(ValidationRecords, NamesOfTheLists) {
  ZrGeomValProps g;
  std::string out = "stale";
  // Without codes the method returns false but still empties the string, so text from an earlier
  // use does not survive.
  EXPECT_FALSE(g.GetErrorNames(out));
  EXPECT_EQ(out, "");
  g.m_aErrors.Append(kValPropVolume);
  g.m_aErrors.Append(kValPropBoundingBox);
  EXPECT_TRUE(g.GetErrorNames(out));
  EXPECT_EQ(out, "Volume/BoundingBox/");

  ZrPartValProps part(1.0, QmString(u"P"));
  // Passing true creates a missing sub-record; without it the getter returns what is there,
  // possibly null.
  part.GetGeomRecord(true)->m_aChecked.Append(kValPropVolume);
  part.GetPMIRecord(true)->m_aChecked.Append(kValPropArea);
  part.GetAttributeRecord(true)->m_aChecked.Append(kValPropTextUserAttributes);
  EXPECT_TRUE(part.GetCheckedNames(out));
  // The sections keep a fixed order, PMI before geometry, even though the geometric record was
  // created first.
  EXPECT_EQ(out, "PMI:Area/GEOMETRY:Volume/ATTRIBUTES:NbTextUserAttributes/");
  EXPECT_FALSE(part.GetErrorNames(out));
  EXPECT_TRUE(part.IsPart());
  EXPECT_FALSE(part.IsGeom());
  EXPECT_TRUE(part.GetGeomRecord()->IsGeom());
  EXPECT_EQ(part.GetGeomRecord()->m_usStatus, kValPropsNotEvaluated);
}

TEST_F(ValidationRecords, RelativeAndCountRules) {
  // The deviation is relative: 0.04 on 8 is 0.005, under 0.01 but over 0.001. Dividing by a signed
  // -8 would give -0.125 and let the third row pass, so the magnitude has to count.
  struct Case {
    double read, computed, threshold;
    bool passes;
  } cases[] = {
      {8.0, 8.04, 0.01, true},
      {8.0, 8.04, 0.001, false},
      {-8.0, -9.0, 0.01, false},  // a negative stored value is held to the same rule
      {8.0, std::numeric_limits<double>::quiet_NaN(), 0.01, false},
      {std::numeric_limits<double>::quiet_NaN(), 8.0, 0.01, false},
  };
  for (const Case& c : cases) {
    m_table.Set(kThresholdVolume, c.threshold);
    ZrGeomValProps read, computed;
    read.m_dVolume = c.read;
    computed.m_dVolume = c.computed;
    // The comparison fills the lists of its left operand, so it has to run before the two list
    // checks.
    EXPECT_EQ(read == computed, c.passes) << c.read << " " << c.computed;
    EXPECT_EQ(Codes(read.m_aChecked), std::vector<uint32_t>{kValPropVolume});
    EXPECT_EQ(Codes(read.m_aErrors), c.passes ? std::vector<uint32_t>{} : std::vector<uint32_t>{kValPropVolume});
  }

  m_table.Set(kThresholdIndependentCurveLength, 0.001);
  ZrGeomValProps read, computed;
  // Only the weight is set, so the curve length is compared without a point: 0.2 / 40 = 0.005
  // fails at 0.001 and passes at 0.01.
  read.m_oIndependentCurveCentroid.m_dWeight = 40.0;
  computed.m_oIndependentCurveCentroid.m_dWeight = 40.2;
  EXPECT_FALSE(read == computed);
  m_table.Set(kThresholdIndependentCurveLength, 0.01);
  EXPECT_TRUE(read == computed);

  read.m_uiFacets = 12;
  computed.m_uiFacets = 11;
  // Inequality runs the full comparison as well: the facet error read next comes from this call,
  // since the one before it passed.
  EXPECT_TRUE(read != computed);
  EXPECT_EQ(Codes(read.m_aErrors), std::vector<uint32_t>{kValPropNumberOfFacets});
}

// A stored value is compared however small the model's unit makes it: a
// volume of 5e-6 stored for a unit cube fails, a cube of a centimetre in
// metres (volume 1e-6) passes with its own volume and fails with half of
// it; only a residue below a part of the model's size to the measure's
// dimension is passed over.
TEST_F(ValidationRecords, SmallStoredValuesAreComparedRelativeToTheModelSize) {
  struct Case {
    const char* what;
    double side;  // of the computed cube, the box
    double read, computed;
    bool checked, passes;
  } cases[] = {
      {"5e-6 stored for a unit cube", 1.0, 5e-6, 1.0, true, false},
      {"a centimetre cube in metres", 0.01, 1e-6, 1e-6, true, true},
      {"half its volume stored", 0.01, 0.5e-6, 1e-6, true, false},
      {"a residue of a flat body", 1.0, 1e-12, 3e-13, false, true},
      {"without a box: compared", 0.0, 5e-6, 1.0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZrGeomValProps read, computed;
    read.m_dVolume = c.read;
    computed.m_dVolume = c.computed;
    // A side of 0 leaves the computed record without a box. No model size is known then, and the
    // stored value is compared.
    if (c.side > 0.0) computed.m_oBox = std::array<double, 6>{0, 0, 0, c.side, c.side, c.side};
    EXPECT_EQ(read == computed, c.passes);
    // A value that is passed over leaves no checked code, so an equal result with an empty list
    // means that nothing was compared.
    EXPECT_EQ(Codes(read.m_aChecked), c.checked ? std::vector<uint32_t>{kValPropVolume} : std::vector<uint32_t>{});
  }
}

TEST_F(ValidationRecords, ZeroReadRecordComparesEqualToAnything) {
  ZrGeomValProps read, computed;
  computed.m_dVolume = 5.0;
  computed.m_oCentreOfGravity = {std::array<double, 3>{1, 1, 1}, 5.0};
  computed.m_oBox = std::array<double, 6>{0, 0, 0, 1, 1, 1};
  computed.m_uiFacets = 9;
  read.m_aErrors.Append(kValPropVolume);  // stale lists are emptied first
  EXPECT_TRUE(read == computed);
  EXPECT_EQ(read.m_aChecked.GetCount(), 0u);
  EXPECT_EQ(read.m_aErrors.GetCount(), 0u);
}

TEST_F(ValidationRecords, DistanceAndBoxRules) {
  m_table.Set(kThresholdCentroid, 1.0);
  // The constructor argument is the scale from model units to millimetres: 0.2 * 10 = 2 exceeds
  // the limit of 1.
  ZrGeomValProps read(10.0), computed(10.0);
  read.m_oCentreOfGravity.m_oPoint = std::array<double, 3>{0.2, 0, 0};
  computed.m_oCentreOfGravity.m_oPoint = std::array<double, 3>{0, 0, 0};
  EXPECT_FALSE(read == computed);  // 0.2 model units are 2 mm
  double distance = 0.0;
  // Called directly, the method appends to the lists without emptying them, so the centroid code
  // now stands there twice. The distance comes back already scaled.
  EXPECT_FALSE(read.ComparePoint(read.m_oCentreOfGravity.m_oPoint, computed.m_oCentreOfGravity.m_oPoint, 1.0,
                                 kValPropCentroid, distance));
  EXPECT_DOUBLE_EQ(distance, 2.0);
  EXPECT_EQ(Codes(read.m_aErrors), std::vector<uint32_t>({kValPropCentroid, kValPropCentroid}));

  // A read points centre without computed counterpart fails; a read box
  // without computed box passes.
  ZrGeomValProps r2, c2;
  r2.m_oIndependentPointsCentre = std::array<double, 3>{1, 1, 1};
  r2.m_oBox = std::array<double, 6>{0, 0, 0, 1, 1, 1};
  EXPECT_FALSE(r2 == c2);
  // The box is listed as checked although it had no counterpart, so a checked code without an
  // error does not prove that two values were compared.
  EXPECT_EQ(Codes(r2.m_aChecked), std::vector<uint32_t>({kValPropIndependentPointCentroid, kValPropBoundingBox}));
  EXPECT_EQ(Codes(r2.m_aErrors), std::vector<uint32_t>{kValPropIndependentPointCentroid});

  // Both corners off: the box code twice.
  m_table.Set(kThresholdBoundingBox, 0.1);
  ZrGeomValProps r3, c3;
  r3.m_oBox = std::array<double, 6>{0, 0, 0, 1, 1, 1};
  c3.m_oBox = std::array<double, 6>{0.5, 0, 0, 1.5, 1, 1};
  EXPECT_FALSE(r3 == c3);
  EXPECT_EQ(Codes(r3.m_aErrors), std::vector<uint32_t>({kValPropBoundingBox, kValPropBoundingBox}));
}

TEST_F(ValidationRecords, ComparisonOrderOfTheCodes) {
  ZrGeomValProps read, computed;
  read.m_dVolume = read.m_dSurfaceArea = read.m_dWettedArea = 1.0;
  // A centre at the origin still counts as present: presence comes from the optional, not from the
  // coordinates.
  read.m_oIndependentSurfaceCentroid = {std::array<double, 3>{0, 0, 0}, 1.0};
  read.m_oIndependentCurveCentroid = {std::array<double, 3>{0, 0, 0}, 1.0};
  read.m_oCentreOfGravity.m_oPoint = std::array<double, 3>{0, 0, 0};
  read.m_oPointSetCentre = read.m_oIndependentPointsCentre = std::array<double, 3>{0, 0, 0};
  read.m_oBox = std::array<double, 6>{0, 0, 0, 1, 1, 1};
  read.m_uiFacets = read.m_uiSegments = read.m_uiIndependentPoints = 1;
  // The result is dropped on purpose; only the list filled by the comparison matters.
  read == computed;
  // Fourteen values are set and fourteen codes come back, in the order of checking rather than
  // numeric order. Reordering the checks changes this list.
  EXPECT_EQ(Codes(read.m_aChecked), std::vector<uint32_t>({1, 2, 3, 5, 7, 4, 6, 8, 11, 10, 14, 12, 13, 9}));

  ZrPMIValProps pr, pc;
  pr.m_dLinkedArea = pr.m_dLinkedLength = pr.m_dDrawnLength = pr.m_dDrawnArea = 1.0;
  pr.m_oLineCentre = pr.m_oAreaCentre = std::array<double, 3>{0, 0, 0};
  pr.m_uiSegmentCount = pr.m_uiTriangleCount = 1;
  pr == pc;
  EXPECT_EQ(Codes(pr.m_aChecked), std::vector<uint32_t>({15, 16, 17, 18, 21, 22, 19, 20}));

  ZrAttributeValProps ar, ac;
  ar.Count(kValPropRealUserAttributes) = 2;
  // The computed record has no such attributes, so 1 meets 0 and fails. Counts that are zero in
  // the stored record leave no code.
  ar.Count(kValPropInstanceUserAttributes) = 1;
  ac.Count(kValPropRealUserAttributes) = 2;
  EXPECT_FALSE(ar == ac);
  EXPECT_EQ(Codes(ar.m_aChecked), std::vector<uint32_t>({30, 38}));
  EXPECT_EQ(Codes(ar.m_aErrors), std::vector<uint32_t>{38});
}

TEST_F(ValidationRecords, WithoutToleranceTableTheMeasuredComparisonsFail) {
  ZrValProps::SetTolerances(nullptr);
  ZrGeomValProps g, gc;
  ZrPMIValProps p, pc;
  ZrAsmValProps a, ac;
  EXPECT_FALSE(g == gc);
  EXPECT_FALSE(p == pc);
  EXPECT_FALSE(a == ac);
  // The refusal leaves both lists empty, so an empty error list alone does not mean that the
  // records matched.
  EXPECT_EQ(g.m_aChecked.GetCount() + g.m_aErrors.GetCount(), 0u);
  // The count records need no table.
  ZrViewValProps v, vc;
  v.m_uiAnnotations = 2;
  vc.m_uiAnnotations = 2;
  EXPECT_TRUE(v == vc);
  ZrAttributeValProps t, tc;
  EXPECT_TRUE(t == tc);
}

TEST_F(ValidationRecords, AssemblyRecord) {
  m_table.Set(kThresholdNotionalSolidsCentroid, 0.5);
  ZrAsmValProps read, computed;
  read.m_uiChildren = 3;
  read.m_oCentre = std::array<double, 3>{1, 0, 0};
  computed.m_uiChildren = 3;
  // The centres lie 1 apart, beyond the 0.5 set above, while the three children match.
  computed.m_oCentre = std::array<double, 3>{1, 1, 0};
  EXPECT_FALSE(read == computed);
  EXPECT_EQ(Codes(read.m_aErrors), std::vector<uint32_t>{kValPropCentrePoint});
  std::string names;
  read.GetCheckedNames(names);
  EXPECT_EQ(names, "NumberOfChildren/CentrePoint/");
}

TEST_F(ValidationRecords, PartRecordsCompareTheirSubRecords) {
  ZrPartValProps read(1.0, QmString(u"A")), computed(1.0, QmString(u"A"));
  read.GetGeomRecord(true)->m_dVolume = 8.0;
  EXPECT_FALSE(read == computed);  // computed has no geometric record
  computed.GetGeomRecord(true)->m_dVolume = 8.0;
  // The geometry agrees by now, so the next failure comes from 1 against 2 annotations.
  read.GetViewRecord(true)->m_uiAnnotations = 1;
  computed.GetViewRecord(true)->m_uiAnnotations = 2;
  EXPECT_FALSE(read == computed);
  // Every sub-record is compared, so the geometric lists are refreshed too.
  EXPECT_EQ(Codes(read.GetGeomRecord()->m_aChecked), std::vector<uint32_t>{kValPropVolume});
  std::string errors;
  read.GetErrorNames(errors);
  EXPECT_EQ(errors, "VIEW:NumberOfAnnotations/");
  computed.GetViewRecord(true)->m_uiAnnotations = 1;
  EXPECT_TRUE(read == computed);
  // Sub-records the read record lacks are not looked at.
  computed.GetPMIRecord(true)->m_dDrawnArea = 3.0;
  EXPECT_TRUE(read == computed);
}

TEST_F(ValidationRecords, PartMergeAndCachedMerge) {
  ZrPartValProps own(2.0, QmString(u"own")), other;
  own.GetGeomRecord(true)->m_dVolume = 1.0;
  own.GetPMIRecord(true)->m_uiSegmentCount = 1;
  own.GetViewRecord(true)->m_uiViews = 1;
  other.GetGeomRecord(true)->m_dVolume = 2.0;
  other.GetAttributeRecord(true)->Count(kValPropTextUserAttributes) = 4;
  other.GetViewRecord(true)->m_uiViews = 5;
  // Copied before the merge, so that a sub-record shared with own would show up as a changed value
  // in copy.
  ZrPartValProps copy(own);
  // Volumes add to 1 + 2 = 3, the PMI record stays because other has none, and the missing
  // attribute record is supplied by other.
  own += other;
  EXPECT_DOUBLE_EQ(own.GetGeomRecord()->m_dVolume, 3.0);
  EXPECT_EQ(own.GetPMIRecord()->m_uiSegmentCount, 1u);
  EXPECT_EQ(own.GetAttributeRecord()->Count(kValPropTextUserAttributes), 4u);
  EXPECT_EQ(own.GetViewRecord()->m_uiViews, 1u);  // views are not merged
  // The copy owns its own sub-records.
  EXPECT_DOUBLE_EQ(copy.GetGeomRecord()->m_dVolume, 1.0);
  EXPECT_EQ(copy.GetAttributeRecord(), nullptr);

  // Unlike +=, this drops a sub-record that other lacks, here the PMI record copied from own.
  // Volumes still add to 3.
  copy.MergeCached(other);
  EXPECT_EQ(copy.GetPMIRecord(), nullptr);  // other has no PMI record
  EXPECT_DOUBLE_EQ(copy.GetGeomRecord()->m_dVolume, 3.0);
  ASSERT_NE(copy.GetAttributeRecord(), nullptr);

  // Sub-records created on demand take the part's scale.
  ZrPartValProps scaled(25.4, QmString());
  EXPECT_DOUBLE_EQ(scaled.GetPMIRecord(true)->m_dScale, 25.4);
  EXPECT_FALSE(scaled.GetPMIRecord()->m_bTessellated);
  scaled.RemoveSubRecord(kValPropsPMIRecord);
  scaled.RemoveSubRecord(7);
  EXPECT_EQ(scaled.GetPMIRecord(), nullptr);

  QmMatrix move;
  move.SetTranslation(0, 0, 1);
  ZrPartValProps placed;
  placed.GetGeomRecord(true)->m_oCentreOfGravity.m_oPoint = std::array<double, 3>{0, 0, 0};
  placed.Transform(move);
  EXPECT_EQ(*placed.GetGeomRecord()->m_oCentreOfGravity.m_oPoint, (std::array<double, 3>{0, 0, 1}));
}

TEST(ValidationThresholdTable, PrintedUnderItsGroups) {
  ValidationThresholds table;
  // The value equals the index, so the number printed after a label shows which slot it was read
  // from.
  for (uint32_t i = 0; i < kThresholdCount; ++i) table.m_adValues[i] = i;
  std::ostringstream out;
  WriteValidationThresholds(out, table);
  const std::string text = out.str();
  // A backward search from position 0 can match only at the very start, which makes this a check
  // of the leading text.
  EXPECT_EQ(text.rfind("Geometry\nVOLUME(%) : 0\n", 0), 0u);
  EXPECT_NE(text.find("BOUNDINGBOX(mm) : 8\nAnnotation\nCURVE_LENGTH(%) : 9\n"), std::string::npos);
  EXPECT_NE(text.find("Assembly\nNOTIONAL_SOLIDS_CENTROID(mm) : 15\n"), std::string::npos);
  EXPECT_STREQ(GetValidationThresholdLabel(kThresholdAffectedArea), "AFFECTED_AREA(%)");
}

}  // namespace
