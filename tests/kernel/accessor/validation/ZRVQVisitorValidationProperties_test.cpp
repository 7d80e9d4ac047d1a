/*
 * Runs the validation property visitor over a small assembly and compares its stored records,
 * report text and failure counts with known values. Walk with computeOnly set stores the computed
 * properties; a later Walk without it compares the model with them, so a test makes its change
 * between the two. A model without stored records has nothing to compare and fails nothing. Other
 * tests call the property computation, the shell detaching and the transformation visitor directly
 * on shapes made by hand. The threshold table is shared through a static pointer, which the
 * fixture sets before the walks and clears afterwards.
 */
#include "accessor/visitor/ZRVQVisitorValidationProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "QmSampleAssembly.h"
#include "QmSampleBodies.h"
#include "accessor/validation/DetachedInnerShells.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrGeomValPropsComputation.h"
#include "accessor/validation/ZrValPropsStoredForm.h"
#include "accessor/validation/ZrViewValProps.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyWire.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DWireTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmMakeScale.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmShell.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace {

// Narrows each 16-bit unit to one char, which is exact for ASCII text such as the names in these
// tests. A null pointer gives an empty string.
std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// The text of the entity's report attribute entry ("Checked" or "Error").
std::string ReportEntry(const QmPRCAllBase* entity, const char* entry) {
  const QmModellerAttribute* report = FindValidationAttribute(entity, kReportValidationTitle);
  // An empty result covers three cases: no report attribute, no entry of this title, and an entry
  // without text. Tests compare with "" to state that no error was recorded.
  if (report == nullptr) return "";
  QmString title;
  for (uint32_t i = 0; i < report->GetValueCount(); ++i) {
    const QmSingleModellerAttribute& value = report->GetValue(i);
    // The copy belongs to the caller and is released with free, so the comparison is finished
    // before that.
    char* utf8 = value.GetTitle(title).GetUtf8Copy();
    const bool match = utf8 != nullptr && std::string(utf8) == entry;
    std::free(utf8);
    if (match && value.GetString() != nullptr) return value.GetString();
  }
  return "";
}

// "Checked_Date", a date yyyy-mm-dd, both in cells of width 20, and the
// line end.
bool IsDateLine(const std::string& line) {
  // The expected line has 20 + 20 + 1 = 41 characters, and each # stands for one digit.
  const std::string form = "Checked_Date        ####-##-##          \n";
  if (line.size() != form.size()) return false;
  for (size_t i = 0; i < form.size(); ++i)
    if (form[i] == '#' ? line[i] < '0' || line[i] > '9' : line[i] != form[i]) return false;
  // The date starts at column 20, so the month is at 20 + 5 = 25 and the day at 20 + 8 = 28. The
  // loop has already proved these characters to be digits, so stoi cannot throw.
  const int month = std::stoi(line.substr(25, 2)), day = std::stoi(line.substr(28, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Holds the sample assembly, its model and the threshold table. Some tests call TearDown and SetUp
// themselves to get a fresh model in the middle of a test, so the pair must stay repeatable.
class ValidationPropertiesCheck : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    for (uint32_t k = 0; k < kThresholdCount; ++k) m_thresholds.Set(static_cast<EValidationThreshold>(k), 0.01);
    // The visitor gets the address of a fixture member. TearDown has to withdraw it, or the static
    // pointer would outlive the table.
    ZRVQVisitorValidationProperties::SetThresholds(&m_thresholds);
    m_sample = BuildSampleAssembly();
    m_model = new QmModelFile();
    m_model->AddRootOccurrence(m_sample.m_pRoot.Get(), true);
    // The part "Block" is shared by two occurrences, so a record changed on this one item can
    // count once or twice, depending on whether the part is checked again.
    m_block = m_sample.m_pBlockPart->m_aRepresentationItems.GetAt(0);
  }

  void TearDown() override {
    ZRVQVisitorValidationProperties::SetThresholds(nullptr);
    ZrValProps::SetTolerances(nullptr);
    // The handles let go of their objects before StopKernel, since the members' own destructors
    // would run after it.
    m_annotation = nullptr;
    m_block = nullptr;
    m_model = nullptr;
    m_sample = QmSampleAssembly();
    StopKernel();
  }

  // One walk with the transformation and colour visitors beside the check;
  // report receives its text, the failure count is returned.
  uint32_t Walk(bool computeOnly, std::string& report, bool markNames = false) {
    return Walk(*m_model, computeOnly, report, markNames);
  }
  uint32_t Walk(QmModelFile& model, bool computeOnly, std::string& report, bool markNames = false,
                uint32_t* compared = nullptr) {
    ZRVQVisitorContainer container;
    // Allows a part to be visited under each of its occurrences; the tests that expect two
    // failures for one bad block rely on it.
    container.SetRevisitPartDefinitions(true);
    container.AddVisitor(new ZRVQVisitorTransfo(&container));
    container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
    // The raw pointer is kept because the report and the counts are read after the walk, while the
    // container is still alive.
    auto* check = new ZRVQVisitorValidationProperties(&container);
    container.AddVisitor(check);
    // The report shows the file name of this path, "bench.prc", and the format "PRC". With
    // markNames, the result is also appended to the entity names, as in "Bench (OK)".
    check->SetReportInformation("/models/bench.prc", "", "qmdemo", "", "PRC", markNames);
    check->SetOptions(computeOnly, false);
    // EXPECT is used because ASSERT needs a function that returns void, and this one returns the
    // failure count.
    EXPECT_EQ(model.Accept(container), 0u);
    report.clear();
    check->GetReport(report);
    if (compared != nullptr) *compared = check->GetComparedCount();
    return check->GetFailureCount();
  }

  ValidationThresholds m_thresholds;
  QmSampleAssembly m_sample;
  QmCstPtr<QmModelFile> m_model;
  QmCstPtr<QmRepresentationItem> m_block;
  QmCstPtr<QmAnnotationItem> m_annotation;
};

TEST_F(ValidationPropertiesCheck, ComputedPropertiesPassASecondCheck) {
  std::string report;
  // This first walk stores the properties. It compares nothing, so its report carries no global
  // result.
  EXPECT_EQ(Walk(true, report), 0u);
  // The unit cube of the part "Block" is stored as a solid.
  ZrGeomValProps stored;
  ASSERT_TRUE(stored.ReadFromAttributes(m_block.Get()));
  // A cube of edge 1 has the volume 1 and the surface 6 * 1 = 6, and its centre lies halfway up,
  // at z = 0.5.
  EXPECT_NEAR(stored.m_dVolume, 1.0, 1e-9);
  EXPECT_NEAR(stored.m_dSurfaceArea, 6.0, 1e-9);
  ASSERT_TRUE(stored.m_oCentreOfGravity.m_oPoint);
  EXPECT_NEAR((*stored.m_oCentreOfGravity.m_oPoint)[2], 0.5, 1e-9);
  EXPECT_TRUE(ZrGeomValProps::HasAttributes(m_sample.m_pRoot.Get()));
  EXPECT_EQ(report.find("Global_Validation"), std::string::npos);
  EXPECT_NE(report.find("SOLID_LIST\nID;VALID_ST;NAME;VOLUME_COMP;"), std::string::npos) << report;

  // The second walk measures the untouched model again and compares it with the records just
  // stored.
  EXPECT_EQ(Walk(false, report, true), 0u) << report;
  EXPECT_NE(report.find("Global_Validation   OK"), std::string::npos) << report;
  EXPECT_NE(report.find("Checked_Model       bench.prc"), std::string::npos) << report;
  // The date of the check in UTC, a key line between the format and the
  // global result.
  const size_t format = report.find("\nModel_Format        PRC                 \n");
  ASSERT_NE(format, std::string::npos) << report;
  // The text matched above is 1 + 20 + 20 + 1 = 42 characters long, so the date line starts 42
  // after it. Its own 41 characters put the next key at 42 + 41 = 83. A change of the cell width
  // moves all of these offsets.
  const std::string line = report.substr(format + 42, 41);
  EXPECT_TRUE(IsDateLine(line)) << line;
  EXPECT_EQ(report.compare(format + 83, 17, "Global_Validation"), 0) << report;
  EXPECT_NE(report.find("Rules_and_Threshold_Deviation"), std::string::npos);
  EXPECT_NE(report.find("PRODUCT:Bench"), std::string::npos) << report;
  EXPECT_NE(report.find("PART_LEVEL"), std::string::npos);
  EXPECT_EQ(report.find(";KO;"), std::string::npos) << report;
  // Children's blocks come before their parents'.
  EXPECT_LT(report.find("PRODUCT:Column A"), report.find("PRODUCT:Column pair"));
  EXPECT_LT(report.find("PRODUCT:Column pair"), report.find("PRODUCT:Bench"));
  // Properties that pass are listed in the "Checked" entry, those that fail in "Error".
  EXPECT_NE(ReportEntry(m_sample.m_pRoot.Get(), "Checked").find("GEOMETRY:Volume/"), std::string::npos);
  EXPECT_EQ(Utf8(m_sample.m_pRoot->GetName()), "Bench (OK)");
}

// Each case changes one thing after the properties were stored; the check
// then fails on that entity and names the property.
// The properties stored by a compute-only walk are written into a PRC
// file with the default options (other attributes not saved) and read
// back: the check of the read model compares them and passes, the
// changed volume of the read model fails. A model that stores nothing
// has nothing to pass: its global result says so.
TEST_F(ValidationPropertiesCheck, StoredPropertiesTravelThroughAPrcFileAndNothingStoredIsNoPass) {
  std::string report;
  uint32_t compared = 0;
  // No failures alone would look like a pass here, so the compared count and the NONE result are
  // tested as well.
  ASSERT_EQ(Walk(*m_model, false, report, false, &compared), 0u);
  EXPECT_EQ(compared, 0u);
  EXPECT_NE(report.find("Global_Validation   NONE"), std::string::npos) << report;
  EXPECT_EQ(report.find("Global_Validation   OK"), std::string::npos) << report;

  EXPECT_EQ(Walk(true, report), 0u);
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  // The writer data keeps a pointer to this helper, which therefore has to live until the write
  // has finished.
  writerData.m_pFileWriteData = &data;
  // The file content is then taken from m_aBytes and written to the scratch directory below.
  writerData.m_ucIntoMemory = 1;
  ASSERT_EQ(QmWriteModelFilePRC(*m_model, writerData), 0);
  ScratchDirectory scratch("validationprc");
  ASSERT_TRUE(scratch.WriteFile("stored.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));
  // Read as the kernel's own file, and as another application's.
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign ? "read as another application's file" : "plain read");
    QmReadPrcParameters parameters;
    prctest::SwitchOffProductTessellation(parameters);
    if (foreign) parameters.m_aucPrcOptions[0] = 0;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(scratch.File("stored.prc").c_str(), info.m_oFileName);
    // Each way of reading fills a new model, so nothing from the first read can make the second
    // one pass.
    QmCstPtr<QmModelFile> read(new QmModelFile());
    ASSERT_EQ(PrcLoad(info, *read), 0);
    EXPECT_EQ(Walk(*read, false, report, false, &compared), 0u) << report;
    // Guards against an empty success: if the records had been lost in the file, the walk would
    // also return 0 failures.
    EXPECT_GE(compared, 2u) << "the block's item and the occurrences";
    EXPECT_NE(report.find("Global_Validation   OK"), std::string::npos) << report;
  }
}

TEST_F(ValidationPropertiesCheck, AChangedModelFailsOnThePropertyThatChanged) {
  // Each case gives the change to make, the entity that must fail and the start of its error
  // entry. Change and entity are functions taking the fixture because the model is rebuilt for
  // each case, so a pointer taken here would be stale.
  struct Case {
    const char* name;
    std::function<void(ValidationPropertiesCheck&)> change;
    std::function<QmPRCAllBase*(ValidationPropertiesCheck&)> entity;
    const char* error;
  } cases[] = {
      {"stored volume",
       [](ValidationPropertiesCheck& t) {
         ZrGeomValProps stored;
         // An ASSERT in this lambda leaves the lambda alone; the test body continues with the
         // checks after it.
         ASSERT_TRUE(stored.ReadFromAttributes(t.m_block.Get()));
         // The cube still measures 1.0, so the stored 1.5 is far beyond the threshold of 0.01.
         stored.m_dVolume = 1.5;
         ASSERT_TRUE(stored.WriteToEntity(t.m_block.Get()));
       },
       [](ValidationPropertiesCheck& t) -> QmPRCAllBase* { return t.m_block.Get(); }, "Volume/"},
      {"moved lid",
       [](ValidationPropertiesCheck& t) {
         QmgAxis2Placement placement;
         placement.m_origin = QmgVector3d(0, 0, 5);
         // The block's own shape stays as it was. The move shows one level up, in the centroid of
         // the root occurrence, which depends on where the lid is placed.
         t.m_sample.m_pLid->SetLocation(new QmCartesianTransformation3d(placement, false, 1.0));
       },
       [](ValidationPropertiesCheck& t) -> QmPRCAllBase* { return t.m_sample.m_pRoot.Get(); }, "GEOMETRY:Centroid/"},
      {"removed markup",
       [](ValidationPropertiesCheck& t) {
         // The lid's stored annotation count still includes the markup, so it no longer matches
         // the model.
         ASSERT_TRUE(t.m_sample.m_pLid->RemoveAnnotationEntity(t.m_annotation.Get(), true));
       },
       [](ValidationPropertiesCheck& t) -> QmPRCAllBase* { return t.m_sample.m_pLid.Get(); },
       "VIEW:NumberOfAnnotations/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left a changed model with marked names and error entries, so each case
    // starts from a new one.
    TearDown();
    SetUp();
    // The markup is added in all cases, before the storing walk, so that its count is part of the
    // stored values.
    m_annotation = new QmAnnotationItem;
    m_annotation->m_pMarkup = new QmMarkup;
    m_sample.m_pLid->AddMarkup(m_annotation.Get());
    std::string report;
    ASSERT_EQ(Walk(true, report), 0u);
    // The unchanged model has to pass first; only then can the failure below be put down to the
    // change.
    ASSERT_EQ(Walk(false, report), 0u) << report;
    c.change(*this);
    // The changed entity alone fails (the part "Block" met again comes
    // from the cache and is not recomputed).
    EXPECT_EQ(Walk(false, report, true), 1u) << report;
    QmPRCAllBase* failed = c.entity(*this);
    EXPECT_NE(ReportEntry(failed, "Error").find(c.error), std::string::npos) << ReportEntry(failed, "Error");
    EXPECT_NE(Utf8(failed->GetName()).find(" (FAIL)"), std::string::npos);
    EXPECT_NE(report.find("Global_Validation   KO"), std::string::npos);
    // Column A and its items were not touched and still pass.
    EXPECT_EQ(ReportEntry(m_sample.m_pColumnA.Get(), "Error"), "");
  }
}

TEST_F(ValidationPropertiesCheck, BadStoredValuesAndAMissingTableAreReportedFailures) {
  std::string report;
  ZrGeomValProps nan;
  // NaN makes every ordered comparison false, so a plain "deviation > threshold" test would let it
  // through. The check has to report it as a failure.
  nan.m_dVolume = std::numeric_limits<double>::quiet_NaN();
  // The surface is the right value for the unit cube, which leaves the volume as the bad one.
  nan.m_dSurfaceArea = 6.0;
  ASSERT_TRUE(nan.WriteToEntity(m_block.Get()));
  // Once for each of the two occurrences of the part "Block".
  EXPECT_EQ(Walk(false, report), 2u) << report;
  EXPECT_NE(ReportEntry(m_block.Get(), "Error").find("Volume/"), std::string::npos);
  EXPECT_NE(report.find("1;KO;"), std::string::npos) << report;

  // Without a threshold table every geometric comparison fails, without an
  // error text.
  ZRVQVisitorValidationProperties::SetThresholds(nullptr);
  TearDown();
  SetUp();
  // SetUp has just registered the table again, so it is withdrawn a second time before the walks.
  ZRVQVisitorValidationProperties::SetThresholds(nullptr);
  ASSERT_EQ(Walk(true, report), 0u);
  EXPECT_GE(Walk(false, report), 1u);
  EXPECT_EQ(report.find("VOLUME(%) :"), std::string::npos);
  EXPECT_EQ(ReportEntry(m_block.Get(), "Error"), "");
}

TEST_F(ValidationPropertiesCheck, AnItemFailingOnGeometryAndAttributesFailsTwice) {
  ZrGeomValProps wrong;
  // The geometry part of the failure: 3.0 is stored for a cube that measures 1.0.
  wrong.m_dVolume = 3.0;
  ASSERT_TRUE(wrong.WriteToEntity(m_block.Get()));
  QmModellerAttribute counts;
  counts.SetTitle(QmString(kAttributeValidationTitle));
  // The attribute part of the failure: a stored count of 4 that the item does not have.
  AddIntegerEntry(counts, "integer user attributes", 4);
  StoreValidationAttribute(m_block.Get(), kAttributeValidationTitle, counts);
  std::string report;
  // No occurrence has a record of its own, so the part "Block" is checked
  // under each of its two occurrences, failing twice each time.
  EXPECT_EQ(Walk(false, report, true), 4u) << report;
  // One suffix is added for each failure. The search is for a substring, so further suffixes from
  // the second occurrence do not disturb it.
  EXPECT_NE(Utf8(m_block->GetName()).find("Block (FAIL) (FAIL)"), std::string::npos) << Utf8(m_block->GetName());
  // Both kinds of failure have to appear in the same entry; the later one must not replace the
  // earlier.
  const std::string errors = ReportEntry(m_block.Get(), "Error");
  EXPECT_NE(errors.find("Volume/"), std::string::npos) << errors;
  EXPECT_NE(errors.find("NbIntegerUserAttributes/"), std::string::npos) << errors;
}

// A view removed from the display, by its own graphics or by the graphics
// that the occurrence's entity reference gives it, is neither checked nor
// counted; the view beside it is.
TEST_F(ValidationPropertiesCheck, RemovedViewsAreNeitherCheckedNorCounted) {
  for (const bool byReference : {false, true}) {
    SCOPED_TRACE(byReference ? "removed by a reference" : "removed by itself");
    TearDown();
    SetUp();
    QmCstPtr<QmView> shown(new QmView);
    QmCstPtr<QmView> removed(new QmView);
    shown->SetNameW(u"Shown");
    removed->SetNameW(u"Removed");
    m_sample.m_pLid->AddView(shown.Get());
    m_sample.m_pLid->AddView(removed.Get());
    if (byReference) {
      // The reference points to the view but belongs to the lid, so the view's own graphics stay
      // without the removed flag in this case.
      QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference(removed.Get()));
      // The flag is added with |= so that the other behaviour bits keep their values.
      reference->GetOrCreateGraphics()->m_usBehaviour |= kQmGraphicsRemoved;
      m_sample.m_pLid->AddEntityReference(reference);
    } else {
      removed->GetOrCreateGraphics()->m_usBehaviour |= kQmGraphicsRemoved;
    }

    std::string report;
    ASSERT_EQ(Walk(true, report), 0u);
    ZrViewValProps stored;
    EXPECT_TRUE(stored.ReadFromAttributes(shown.Get()));
    // The storing walk must skip the removed view as well, not just the comparing one.
    EXPECT_FALSE(stored.ReadFromAttributes(removed.Get()));
    ZrPartValProps lid(1.0, QmString());
    ASSERT_TRUE(lid.ReadFromAttributes(m_sample.m_pLid.Get()));
    // A missing view record is read as 0 views, so the test fails on the count instead of
    // following a null pointer.
    const uint32_t views = lid.GetViewRecord() != nullptr ? lid.GetViewRecord()->m_uiViews : 0u;
    EXPECT_EQ(views, 1u);

    // Wrong values stored on the removed view are not looked at.
    ZrViewValProps wrong;
    // The view has no annotations, so a stored 7 would fail if it were compared.
    wrong.m_uiAnnotations = 7;
    ASSERT_TRUE(wrong.WriteToEntity(removed.Get()));
    EXPECT_EQ(Walk(false, report, true), 0u) << report;
    // Names are marked in this walk, so a name without a suffix shows that the view was passed
    // over.
    EXPECT_EQ(Utf8(removed->GetName()), "Removed");
    EXPECT_EQ(report.find("Removed"), std::string::npos) << report;
    EXPECT_NE(report.find("Shown;"), std::string::npos) << report;
  }
}

TEST_F(ValidationPropertiesCheck, TessellatedItemsAreNotStoredWithComputeOnly) {
  QmTArray<QmgVector3d> points;
  points.Append(QmgVector3d(0, 0, 0));
  points.Append(QmgVector3d(3, 4, 0));
  QmCstPtr<QmPolyWire> wire;
  ASSERT_EQ(QmPolyWire::CreateFromPoints(points, wire), 0u);
  // The wire joins the part beside the solid block, so one walk shows both outcomes: no record on
  // the wire, one on the block.
  m_sample.m_pBlockPart->m_aRepresentationItems.Append(static_cast<QmRepresentationItem*>(wire.Get()));
  std::string report;
  EXPECT_EQ(Walk(true, report), 0u);
  EXPECT_FALSE(ZrGeomValProps::HasAttributes(wire.Get()));
  EXPECT_TRUE(ZrGeomValProps::HasAttributes(m_block.Get()));
}

TEST(ValidationPropertiesComputation, WiresAndPointSetsByHand) {
  QmTArray<QmgVector3d> points;
  // The segments are 5 long (3-4-5 triangle) and 10 long (along z), which gives 2 segments and a
  // total length of 15.
  points.Append(QmgVector3d(0, 0, 0));
  points.Append(QmgVector3d(3, 4, 0));
  points.Append(QmgVector3d(3, 4, 10));
  QmCstPtr<QmPolyWire> wire;
  ASSERT_EQ(QmPolyWire::CreateFromPoints(points, wire), 0u);
  ZrGeomValProps record;
  ZrValPropsComputation::ComputePolyWireProperties(*wire, record);
  EXPECT_DOUBLE_EQ(record.GetIndependentCurveLength(), 15.0);
  EXPECT_EQ(record.m_uiSegments, 2u);
  ASSERT_TRUE(record.m_oIndependentCurveCentroid.m_oPoint);
  // (5 (1.5, 2, 0) + 10 (3, 4, 5)) / 15.
  EXPECT_NEAR((*record.m_oIndependentCurveCentroid.m_oPoint)[0], 2.5, 1e-6);
  EXPECT_NEAR((*record.m_oIndependentCurveCentroid.m_oPoint)[2], 10.0 / 3.0, 1e-6);
  ASSERT_TRUE(record.m_oBox);
  // Index 5 of the box is the upper z bound, here the 10 of the last point.
  EXPECT_DOUBLE_EQ((*record.m_oBox)[5], 10.0);

  QmPointSet set(points);
  ZrGeomValProps cloud;
  ZrValPropsComputation::ComputePointSetProperties(set, cloud);
  ASSERT_TRUE(cloud.m_oPointSetCentre);
  // The points count equally, unlike the wire's centroid, which is weighted by length: y = (0 + 4
  // + 4) / 3 = 8/3.
  EXPECT_DOUBLE_EQ((*cloud.m_oPointSetCentre)[1], 8.0 / 3.0);
  QmPointSet empty;
  ZrGeomValProps none;
  ZrValPropsComputation::ComputePointSetProperties(empty, none);
  // An empty set has no mean, so the centre stays unset instead of becoming a division by zero.
  EXPECT_FALSE(none.m_oPointSetCentre);
}

// A cube [0, 3]^3 with the cavity [1, 2]^3: one connex of two closed
// shells, the inner one facing into the cavity. The inner cube's body is
// kept alive beside the model, whose connex holds its shell.
struct CubeWithCavity {
  QmCstPtr<QmBrepData> m_pInnerBody;
  QmCstPtr<QmBrepModel> m_pModel;
};

// A step that fails returns early with m_pModel still null, so callers must test that handle
// before they use the result.
CubeWithCavity MakeCubeWithCavity() {
  CubeWithCavity made;
  QmCstPtr<QmBrepData> outer(CreateSampleUnitCube());
  made.m_pInnerBody = CreateSampleUnitCube();
  if (!outer || !made.m_pInnerBody) return made;
  if (ScaleBrepData(*outer, 3.0) != 0) return made;
  // The frame keeps the x and y directions and moves the origin to (1, 1, 1), which takes the unit
  // cube to [1, 2]^3, in the middle of the outer cube.
  QmgAxis2Placement moved = SampleFrame(QmgVector3d(1, 1, 1), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  if (TransformBrepData(*made.m_pInnerBody, moved, 1.0, false) != 0) return made;
  QmShell* cavity = made.m_pInnerBody->GetConnexArray().m_pData[0]->GetShell(0);
  // The cube's faces look outwards when it is made. Turning them round makes its volume count as
  // negative, so 27 - 1 = 26 remains.
  for (uint32_t f = 0; f < cavity->m_aFaceOrientations.GetCount(); ++f) cavity->m_aFaceOrientations[f] = 0;
  outer->GetConnexArray().m_pData[0]->AddShell(cavity);
  made.m_pModel = new QmBrepModel;
  made.m_pModel->SetBrepData(outer.Get());
  return made;
}

// Starts and stops the kernel around each test on bodies, without the sample assembly or
// thresholds.
class ValidationPropertiesOfSolids : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// The wetted area is the outer skin's alone; the surface area and the
// volume count the cavity. The body keeps both shells, in their order.
TEST_F(ValidationPropertiesOfSolids, TheWettedAreaOfACubeWithACavityLeavesTheCavityOut) {
  CubeWithCavity cube = MakeCubeWithCavity();
  ASSERT_TRUE(cube.m_pModel);
  QmBrepData* body = cube.m_pModel->GetBrepData();
  QmConnex* connex = body->GetConnexArray().m_pData[0].Get();
  ASSERT_EQ(connex->GetNumberOfShells(), 2u);
  // The shell pointers and the size of the father map are noted before the measurement, which
  // takes the inner shells out for a time and must put everything back.
  const QmShell* first = connex->GetShell(0);
  const QmShell* second = connex->GetShell(1);
  body->BuildFatherMap();
  const size_t mapped = body->GetFatherMap().size();

  ZrGeomValProps record;
  bool closed = false;
  ZrValPropsComputation::ComputeBrepModelProperties(*cube.m_pModel, record, closed);
  EXPECT_TRUE(closed);
  // The outer skin is 6 * 9 = 54 and the cavity adds 6 * 1 = 6, which makes 60. The centre stays
  // at 1.5 because the cavity is concentric with the cube.
  EXPECT_NEAR(record.m_dWettedArea, 54.0, 1e-6);
  EXPECT_NEAR(record.m_dSurfaceArea, 60.0, 1e-6);
  EXPECT_NEAR(record.m_dVolume, 26.0, 1e-6);
  ASSERT_TRUE(record.m_oCentreOfGravity.m_oPoint);
  EXPECT_NEAR((*record.m_oCentreOfGravity.m_oPoint)[0], 1.5, 1e-6);

  ASSERT_EQ(connex->GetNumberOfShells(), 2u);
  // Comparing pointers shows that the same shells are back in their old places; the count alone
  // would miss a swap or a copy.
  EXPECT_EQ(connex->GetShell(0), first);
  EXPECT_EQ(connex->GetShell(1), second);
  EXPECT_EQ(body->GetFatherMap().size(), mapped);
  EXPECT_TRUE(body->IsFatherMapCurrent());

  // A solid without cavities: the wetted area is the surface area.
  QmCstPtr<QmBrepModel> plain(new QmBrepModel);
  plain->SetBrepData(CreateSampleUnitCube());
  ZrGeomValProps whole;
  ZrValPropsComputation::ComputeBrepModelProperties(*plain, whole, closed);
  EXPECT_NEAR(whole.m_dWettedArea, 6.0, 1e-9);
  EXPECT_DOUBLE_EQ(whole.m_dWettedArea, whole.m_dSurfaceArea);
}

// The shells come back however the measure ends, and a second detach
// while shells are held aside changes nothing.
TEST_F(ValidationPropertiesOfSolids, InnerShellsComeBackOnEveryWayOut) {
  CubeWithCavity cube = MakeCubeWithCavity();
  ASSERT_TRUE(cube.m_pModel);
  QmConnex* connex = cube.m_pModel->GetBrepData()->GetConnexArray().m_pData[0].Get();
  const QmShell* second = connex->GetShell(1);
  {
    // The inner block ends the guard's life, and its destructor has to put the cavity shell back.
    DetachedInnerShells inner;
    ASSERT_TRUE(inner.DetachInnerShells(*cube.m_pModel));
    EXPECT_EQ(connex->GetNumberOfShells(), 1u);
    // The guard already holds a shell. A second detach must refuse, or it could lose track of what
    // it has to restore.
    EXPECT_FALSE(inner.DetachInnerShells(*cube.m_pModel));
    // This guard finds a single shell and takes nothing. It is destroyed before the first guard
    // and must leave the connex alone.
    DetachedInnerShells other;
    EXPECT_FALSE(other.DetachInnerShells(*cube.m_pModel));
    // Left by the scope's end, without RestoreInnerShells.
  }
  ASSERT_EQ(connex->GetNumberOfShells(), 2u);
  EXPECT_EQ(connex->GetShell(1), second);
  {
    DetachedInnerShells inner;
    ASSERT_TRUE(inner.DetachInnerShells(*cube.m_pModel));
    inner.RestoreInnerShells();
    // Restoring twice, followed by the destructor, must not add the shell again; the count below
    // has to be 2, not 3.
    inner.RestoreInnerShells();
  }
  EXPECT_EQ(connex->GetNumberOfShells(), 2u);
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  DetachedInnerShells none;
  // A model without a body has nothing to detach, which is answered with false.
  EXPECT_FALSE(none.DetachInnerShells(*empty));
}

TEST(ValidationPropertiesComputation, UserAttributesLeaveOutValidationOnes) {
  QmCstPtr<QmPointSet> item(new QmPointSet);
  QmModellerAttribute user;
  // One attribute carries four values of different types. The counts go by value, so integer, real
  // and text each come to 1.
  user.SetTitle(QmString("material"));
  user.AddInteger(3);
  user.AddReal(2.5);
  user.AddString("steel");
  user.AddTime(7);
  ASSERT_EQ(AddModellerAttribute(item.Get(), user), 0u);
  QmModellerAttribute reserved;
  // This integer sits under a validation title; if it were counted, the integer count would be 2.
  reserved.SetTitle(QmString(kGeometricValidationTitle));
  reserved.AddInteger(1);
  ASSERT_EQ(AddModellerAttribute(item.Get(), reserved), 0u);
  ZrAttributeValProps counts;
  ZrValPropsComputation::CountUserAttributes(*item, counts);
  EXPECT_EQ(counts.Count(kValPropIntegerUserAttributes), 1u);
  EXPECT_EQ(counts.Count(kValPropRealUserAttributes), 1u);
  EXPECT_EQ(counts.Count(kValPropTextUserAttributes), 1u);
  EXPECT_EQ(counts.Count(kValPropPartUserAttributes), 0u);
  EXPECT_EQ(counts.Count(kValPropSolidUserAttributes), 0u);
}

TEST(TransformationVisitorScale, CurrentScaleIsTheAxisLengths) {
  ZRVQVisitorContainer container;
  auto* transformation = new ZRVQVisitorTransfo(&container);
  container.AddVisitor(transformation);
  // Starts at 0 so that a call that left the array untouched could not pass as a scale of 1.
  double scale[3] = {0, 0, 0};
  transformation->GetCurrentScale(scale);
  EXPECT_EQ(scale[0], 1.0);
  EXPECT_EQ(scale[2], 1.0);
  QmMatrix scaled;
  // Three different factors would expose swapped axes.
  scaled.ScaleAxes(2.0, 3.0, 4.0);
  transformation->PushCumulativeMatrix(scaled);
  transformation->GetCurrentScale(scale);
  EXPECT_DOUBLE_EQ(scale[0], 2.0);
  EXPECT_DOUBLE_EQ(scale[1], 3.0);
  EXPECT_DOUBLE_EQ(scale[2], 4.0);
  // A visitor made without a container also reports 1. The array still holds 2, 3, 4 from the last
  // call, so this shows that it is written again.
  ZRVQVisitorTransfo alone;
  alone.GetCurrentScale(scale);
  EXPECT_EQ(scale[1], 1.0);
}

}  // namespace
