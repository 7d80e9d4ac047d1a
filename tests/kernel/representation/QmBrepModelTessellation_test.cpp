#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/QmStatusText.h"
#include "QmBrepModelTestSupport.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPlane.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/Qm3DTessData.h"
#include "QmSampleBodies.h"
#include "tessellation/QmTessData.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

namespace {

using breptest::NewBody;

// What the tessellator doubles saw.
struct Calls {
  int standard = 0;
  int triangulated = 0;
  int iterative = 0;
  int refinement = 0;
  int merged = 0;
  int built = 0;
  double preparedChord = 0.0;
  double triangulationChord = 0.0;
  double angleRadians = 0.0;
  bool poolGiven = false;
  uint32_t records = 3;
  uint32_t failed = 0;
  uint32_t iterativeStatus = 0;
  bool meshed = true;  // false: records without a pool, which no output takes
  std::vector<std::u16string> warnings;
  std::vector<std::u16string> errors;
  std::vector<int> warningNumbers;
  // What each warning names as its context.
  std::vector<std::u16string> warningContexts;
  uint32_t refinementStatus = 0;
};
Calls g_calls;

int CaptureWarning(const char16_t* context, const char16_t* format, ...) {
  g_calls.warningContexts.emplace_back(context != nullptr ? context : u"");
  va_list args;
  va_start(args, format);
  const std::u16string f(format);
  if (f == u"%s") {
    g_calls.warnings.emplace_back(va_arg(args, const char16_t*));
  } else {
    g_calls.warnings.push_back(f);
    if (f.find(u"%d") != std::u16string::npos) g_calls.warningNumbers.push_back(va_arg(args, int));
  }
  va_end(args);
  return 0;
}

int CaptureError(const char16_t*, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  if (std::u16string(format) == u"%s") g_calls.errors.emplace_back(va_arg(args, const char16_t*));
  va_end(args);
  return 0;
}

using breptest::AddFaceRecords;

void RegisterAll() {
  QmBrepTessellators& t = BrepTessellators();
  t.tessellateFaces = [](QmBrepData&, QmGraphicParameters& p, QmArrayOfTessData& faces) {
    ++g_calls.standard;
    g_calls.preparedChord = p.m_dChordHeight;
    if (g_calls.meshed)
      AddFaceRecords(faces, g_calls.records);
    else
      for (uint32_t i = 0; i < g_calls.records; ++i) faces.Add(new QmTessData);
    return g_calls.failed;
  };
  t.triangulateFace = [](QmTessData&, QmFace&, uint32_t, double, double chord) {
    ++g_calls.triangulated;
    g_calls.triangulationChord = chord;
    return 0u;
  };
  t.iterativeTessellate = [](QmGraphicParameters& p, QmArrayOfTessData& faces, QmBrepData&, QmPoolOfPoints& pool) {
    ++g_calls.iterative;
    g_calls.preparedChord = p.m_dChordHeight;
    g_calls.poolGiven = faces.GetPoolOfPoints() == &pool;
    AddFaceRecords(faces, g_calls.records);
    return g_calls.iterativeStatus;
  };
  t.refinementMesh = [](QmBrepData&, QmArrayOfTessData& faces, double, double angle, double) {
    ++g_calls.refinement;
    g_calls.angleRadians = angle;
    g_calls.poolGiven = faces.GetPoolOfPoints() != nullptr;
    AddFaceRecords(faces, g_calls.records);
    return g_calls.refinementStatus;
  };
  t.mergeFaces = [](QmArrayOfTessData&, double) {
    ++g_calls.merged;
    return 0u;
  };
}

// The output the library built from the face records: one face record per
// record, the three points of the pool.
void ExpectBuiltOutput(const Qm3DTessData* output, uint32_t records) {
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->m_usFlags & 0x2, 0x2);
  EXPECT_EQ(output->GetNumberOfFaces(), records);
  EXPECT_EQ(output->GetNumberOfCoordinates(), 9u);
}

class BrepModelTessellationTest : public breptest::BrepModelTest {
 protected:
  void SetUp() override {
    BrepModelTest::SetUp();
    g_calls = Calls();
    savedWarning = g_PrintFunctions.m_warning;
    savedError = g_PrintFunctions.m_error;
    g_PrintFunctions.m_warning = &CaptureWarning;
    g_PrintFunctions.m_error = &CaptureError;
    context = new QmTopoContext;
    // A context with tolerances of its own.
    context->m_dGranularity = 0.01;
    context->m_dSmallestFaceThickness = 0.002;
    context->m_ucTolerancesSet = 1;
    QmBrepModel* out = nullptr;
    ASSERT_EQ(QmBrepModel::Create(NewBody(context.Get(), 3), 0, out), 0u);
    model = out;
    request.m_oParameters.m_dChordHeight = 0.5;
  }
  void TearDown() override {
    g_PrintFunctions.m_warning = savedWarning;
    g_PrintFunctions.m_error = savedError;
    BrepModelTest::TearDown();
  }

  TPrintContextFunction savedWarning = nullptr;
  TPrintContextFunction savedError = nullptr;
  QmCstPtr<QmTopoContext> context;
  QmCstPtr<QmBrepModel> model;
  QmTessellationRequest request;
};

TEST_F(BrepModelTessellationTest, DispatchChoosesTheTessellatorByFlags) {
  struct Case {
    uint32_t flags;
    int standard, iterative, refinement;
  };
  const Case cases[] = {{0x0, 1, 0, 0},    {0x1, 1, 0, 0},     {0x40, 0, 0, 1},
                        {0x80, 0, 1, 0},   {0x1000, 0, 1, 0},  {0x40 | 0x80, 0, 0, 1}};
  RegisterAll();
  for (const Case& c : cases) {
    g_calls = Calls();
    model->RemoveTessellation(true);
    QmTessellationRequest r;
    r.m_oParameters.m_dChordHeight = 0.5;
    r.m_oParameters.m_uiFlags = c.flags;
    ASSERT_EQ(model->TessellateBody(r, nullptr), 0u) << c.flags;
    EXPECT_EQ(g_calls.standard, c.standard) << c.flags;
    EXPECT_EQ(g_calls.iterative, c.iterative) << c.flags;
    EXPECT_EQ(g_calls.refinement, c.refinement) << c.flags;
    EXPECT_EQ(g_calls.triangulated, c.standard * 3) << c.flags;  // one Delaunay pass per face
    EXPECT_EQ(g_calls.merged, 0);
    if (c.standard != 0) {
      EXPECT_EQ(r.m_oParameters.m_uiFlags & 0x5u, 0x5u);
      EXPECT_EQ(g_calls.triangulationChord, 0.5);
    } else {
      EXPECT_TRUE(g_calls.poolGiven) << c.flags;
    }
    ExpectBuiltOutput(static_cast<Qm3DTessData*>(model->GetTessellation()), 3);
  }
}

TEST_F(BrepModelTessellationTest, RefinementMeshGetsTheAngleInRadians) {
  RegisterAll();
  request.m_oParameters.m_uiFlags = 0x40;
  ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
  EXPECT_DOUBLE_EQ(g_calls.angleRadians, 40.0 * 3.14159265358979323846 / 180.0);
}

// A refinement mesh that falls short of the request is reported as unmet,
// with a warning naming the item.
TEST_F(BrepModelTessellationTest, ARefinementMeshShortOfTheRequestIsReportedForItsItem) {
  RegisterAll();
  g_calls.records = 3;
  g_calls.refinementStatus = 5;
  model->SetNameW(u"housing");
  request.m_oParameters.m_uiFlags = 0x40;
  EXPECT_EQ(model->TessellateBody(request, nullptr), kQmTessRequestUnmet);
  EXPECT_EQ(request.m_oParameters.m_uiFaceSkipStatus, 1u);
  ASSERT_EQ(g_calls.warningContexts.size(), 1u);
  EXPECT_EQ(g_calls.warningContexts[0], u"housing");
}

// A method whose tessellator is not registered is "not available" and
// leaves no tessellation: the refinement mesh and the iterative
// tessellator register themselves, so they are taken out here (the fixture
// restores them).
TEST_F(BrepModelTessellationTest, UnregisteredTessellatorsAreNotAvailable) {
  BrepTessellators().refinementMesh = nullptr;
  BrepTessellators().iterativeTessellate = nullptr;
  for (uint32_t flags : {0x40u, 0x80u, 0x1000u}) {
    request.m_oParameters.m_uiFlags = flags;
    EXPECT_EQ(model->TessellateBody(request, nullptr), 0xFFFFFFFFu) << flags;
    EXPECT_EQ(model->GetTessellation(), nullptr);
  }
  // Tessellators without an output builder: still not available.
  RegisterAll();
  BrepTessellators().buildOutput = nullptr;
  EXPECT_EQ(model->TessellateBody(request, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(model->GetTessellation(), nullptr);
}

TEST_F(BrepModelTessellationTest, ExistingTessellationTargetAndOutputFailure) {
  RegisterAll();
  // A tessellation the model was given answers no request: the body is
  // meshed for it; the same request again is answered by that mesh, another
  // one is meshed anew.
  QmCstPtr<Qm3DTessData> existing(new Qm3DTessData);
  model->SetTessellation(existing.Get());
  EXPECT_EQ(model->TessellateBody(request, nullptr), 0u);
  EXPECT_EQ(g_calls.standard, 1);
  const QmBaseTessData* made = model->GetTessellation();
  EXPECT_NE(made, existing.Get());
  QmTessellationRequest again;
  again.m_oParameters.m_dChordHeight = 0.5;
  EXPECT_EQ(model->TessellateBody(again, nullptr), 0u);
  EXPECT_EQ(g_calls.standard, 1);
  EXPECT_EQ(model->GetTessellation(), made);
  QmTessellationRequest finer;
  finer.m_oParameters.m_dChordHeight = 0.25;
  EXPECT_EQ(model->TessellateBody(finer, nullptr), 0u);
  EXPECT_EQ(g_calls.standard, 2);
  EXPECT_EQ(g_calls.preparedChord, 0.25);
  model->SetTessellation(existing.Get());

  QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
  EXPECT_EQ(model->TessellateBody(request, target.Get()), 0u);
  ExpectBuiltOutput(target.Get(), 3);
  EXPECT_EQ(target->GetReferenceCount(), 1u);
  EXPECT_EQ(model->GetTessellation(), existing.Get());

  // Records without points give no output: the build fails.
  model->RemoveTessellation(true);
  g_calls.meshed = false;
  EXPECT_EQ(model->TessellateBody(request, nullptr), 1u);
  EXPECT_EQ(model->GetTessellation(), nullptr);

  QmBrepModel empty;
  EXPECT_EQ(empty.TessellateBody(request, nullptr), 200u);
}

TEST_F(BrepModelTessellationTest, MergePassRunsWithAMergeDistance) {
  RegisterAll();
  request.m_oParameters.m_dMergeDistance = 0.1;
  ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
  EXPECT_EQ(g_calls.merged, 1);
}

TEST_F(BrepModelTessellationTest, IterativeFailureIsReportedAndTheOutputStillBuilt) {
  RegisterAll();
  g_calls.iterativeStatus = 9;
  request.m_oParameters.m_uiFlags = 0x80;
  EXPECT_EQ(model->TessellateBody(request, nullptr), 0u);
  ASSERT_EQ(g_calls.errors.size(), 1u);
  EXPECT_EQ(g_calls.errors[0], u"Body Tessellation failed\n");
  EXPECT_EQ(request.m_oParameters.m_uiFaceSkipStatus, 0u);
}

TEST_F(BrepModelTessellationTest, SettingsWrittenAndChordRaisedToTheGranularity) {
  RegisterAll();
  request.m_oParameters.m_dChordHeight = 0.001;
  request.m_oParameters.m_aucOptions[0] = 3;
  request.m_oParameters.m_aucOptions[1] = 4;
  ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
  EXPECT_EQ(TessellatorSettings().m_dGranularity, 0.001);  // capped
  EXPECT_EQ(TessellatorSettings().m_dSmallestFaceThickness, 0.002);
  EXPECT_EQ(TessellatorSettings().m_aucOptionBytes[0], 3);
  EXPECT_EQ(TessellatorSettings().m_aucOptionBytes[1], 4);
  EXPECT_EQ(request.m_oParameters.m_dChordHeight, 0.001);

  // The granularity is the context's, capped at 0.001: a context
  // granularity of 1 on a body a few units wide must not turn a height of
  // 0.02 into 10. A height the caller gave below it takes the granularity
  // down with it and is kept (the raise to ten times the granularity, a
  // request not met, is left for heights below a millionth of the body's
  // size: OnlyAGivenChordHeightRaisedToTheGranularityIsReported).
  const struct {
    double contextGranularity;
    double chord;
    uint32_t flags;
    double absolute;
    double prepared;
    uint32_t status;
  } cases[] = {
      {0.01, 0.001, 1, 0.0, 0.001, 0u},       // not below the capped granularity: kept
      {0.01, 0.0005, 1, 0.0, 0.0005, 0u},     // below it: the granularity follows, kept
      {1.0, 0.02, 1, 0.0, 0.02, 0u},          // a coarse context granularity raises nothing
      {0.0001, 0.00005, 1, 0.0, 0.00005, 0u}, // below a granularity finer than the cap: kept
      {0.0001, 0.0002, 1, 0.0, 0.0002, 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contextGranularity);
    SCOPED_TRACE(c.chord);
    SCOPED_TRACE(c.absolute);
    context->m_dGranularity = c.contextGranularity;
    model->RemoveTessellation(true);
    request.m_oParameters.m_dChordHeight = c.chord;
    request.m_oParameters.m_uiFlags = c.flags;
    request.m_oParameters.m_dAbsoluteChordHeight = c.absolute;
    g_calls.warnings.clear();
    ASSERT_EQ(model->TessellateBody(request, nullptr), c.status);
    EXPECT_DOUBLE_EQ(g_calls.preparedChord, c.prepared);
    EXPECT_EQ(request.m_oParameters.m_uiFacesLeftOut, 0u);
    const bool warned =
        std::find(g_calls.warnings.begin(), g_calls.warnings.end(),
                  u"Chord height below the tessellation granularity: meshed at ten times the granularity\n") !=
        g_calls.warnings.end();
    EXPECT_EQ(warned, c.status != 0);
    ASSERT_NE(model->GetTessellation(), nullptr);  // the mesh is kept either way
  }
  request.m_oParameters.m_uiFlags = 1;
  context->m_dGranularity = 0.01;
  request.m_oParameters.m_dChordHeight = 0.001;

  // The iterative tessellator keeps the chord as given.
  model->RemoveTessellation(true);
  request.m_oParameters.m_uiFlags = 0x80;
  ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
  EXPECT_DOUBLE_EQ(g_calls.preparedChord, 0.001);
}

TEST_F(BrepModelTessellationTest, AContextWithoutTolerancesTakesTheSessions) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  struct StopAtEnd {
    ~StopAtEnd() { StopKernel(); }
  } stop;
  RegisterAll();
  QmCstPtr<QmTopoContext> fresh(new QmTopoContext);
  fresh->m_dScale = 2.0;
  ASSERT_FALSE(fresh->AreTolerancesSet());
  QmBrepModel* out = nullptr;
  ASSERT_EQ(QmBrepModel::Create(NewBody(fresh.Get(), 2), 0, out), 0u);
  QmCstPtr<QmBrepModel> scaled(out);
  ASSERT_EQ(scaled->TessellateBody(request, nullptr), 0u);
  // The session's granularity and thickness (no model file: 0.001 each),
  // in the context's units.
  EXPECT_TRUE(fresh->AreTolerancesSet());
  const QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  EXPECT_DOUBLE_EQ(fresh->GetGranularity(), session->GetCurrentGranularity() / 2.0);
  EXPECT_DOUBLE_EQ(fresh->GetSmallestFaceThickness(), session->GetCurrentSmallestFaceThickness() / 2.0);
  EXPECT_DOUBLE_EQ(TessellatorSettings().m_dGranularity, fresh->GetGranularity());
  EXPECT_DOUBLE_EQ(TessellatorSettings().m_dSmallestFaceThickness, fresh->GetSmallestFaceThickness());
  // Tolerances once set stay.
  fresh->m_dGranularity = 0.25;
  scaled->RemoveTessellation(true);
  ASSERT_EQ(scaled->TessellateBody(request, nullptr), 0u);
  EXPECT_EQ(TessellatorSettings().m_dGranularity, 0.001);  // 0.25, capped
}

TEST_F(BrepModelTessellationTest, PreparedChordIsInBodyUnits) {
  RegisterAll();
  UseScale(*model->GetBrepData(), 2.0);
  QmGraphicParameters p;
  p.m_dChordHeight = 0.5;
  p.m_dSecondChordValue = 0.25;
  QmGraphicParameters c;
  bool derived = true;
  ASSERT_EQ(model->PrepareTessellationParameters(p, c, derived, true), 0u);
  EXPECT_FALSE(derived);
  EXPECT_EQ(c.m_dChordHeight, 0.25);
  EXPECT_EQ(c.m_dSecondChordValue, 0.125);
  EXPECT_EQ(p.m_dChordHeight, 0.5);
}

// A model over the unit cube whose body has the scale: its box has the
// diagonal scale x sqrt(3).
QmCstPtr<QmBrepModel> ScaledCube(double scale) {
  QmBrepModel* out = nullptr;
  EXPECT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 0, out), 0u);
  QmCstPtr<QmBrepModel> cube(out);
  if (cube) {
    EXPECT_EQ(cube->GetBrepData()->SetScale(scale), 0u);
  }
  return cube;
}

// Which raised heights are reported: a height the caller gave, plain or
// absolute, is (only one below a millionth of the body's size is raised:
// above that the granularity follows it); one the chord rule derived from
// the box's size (the default request) is not.
TEST_F(BrepModelTessellationTest, OnlyAGivenChordHeightRaisedToTheGranularityIsReported) {
  RegisterAll();
  QmCstPtr<QmBrepModel> cube = ScaledCube(1.0);  // diagonal sqrt(3)
  ASSERT_TRUE(cube);
  struct Case {
    const char* name;
    double chord;
    uint32_t flags;
    double absolute;
    double divisor;
    bool raised;
  };
  const Case cases[] = {
      {"a given height below the granularity", 0.0004, 1, 0.5, 600.0, false},
      {"a given height below a millionth of the body's size", 1e-7, 1, 0.5, 600.0, true},
      {"a given height above it", 0.004, 1, 0.5, 600.0, false},
      {"an absolute height below it", 0.0, 1 | kQmTessFlagAbsoluteChord, 0.0004, 600.0, false},
      {"an absolute height below a millionth of the body's size", 0.0, 1 | kQmTessFlagAbsoluteChord, 1e-7, 600.0,
       true},
      {"an absolute height above it", 0.0, 1 | kQmTessFlagAbsoluteChord, 0.004, 600.0, false},
      {"a derived height below it", 0.0, 1, 0.5, 1e5, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QmGraphicParameters p;
    p.m_dChordHeight = k.chord;
    p.m_uiFlags = k.flags;
    p.m_dAbsoluteChordHeight = k.absolute;
    p.m_dDivisor = k.divisor;
    QmGraphicParameters c;
    bool derived = false, raised = !k.raised;
    g_calls.warnings.clear();
    ASSERT_EQ(cube->PrepareTessellationParameters(p, c, derived, false, &raised), 0u);
    EXPECT_EQ(raised, k.raised);
    const double granularity = TessellatorSettings().m_dGranularity;
    const double asked = k.chord > 0.0 ? k.chord : (k.flags & kQmTessFlagAbsoluteChord) ? k.absolute
                                                                                         : std::sqrt(3.0) / k.divisor;
    EXPECT_NEAR(c.m_dChordHeight, asked < granularity ? 10.0 * granularity : asked, 1e-12);
    // (an absolute height that fine is also warned of as a very high level
    // of detail)
    EXPECT_EQ(std::count(g_calls.warnings.begin(), g_calls.warnings.end(),
                         u"Chord height below the tessellation granularity: meshed at ten times the granularity\n"),
              k.raised ? 1 : 0);
    // A height, given or derived, is followed by the granularity down to a
    // millionth of the body's size (a derived one was raised to ten times
    // the granularity, far coarser than the chord rule asks).
    EXPECT_NEAR(granularity, asked < 0.001 ? std::max(asked, 1e-6 * std::sqrt(3.0)) : 0.001, 1e-15);
  }
  EXPECT_STRNE(QmStatusText(kQmTessRequestUnmet), "Unknown status");
}

TEST_F(BrepModelTessellationTest, DerivedChordHeight) {
  RegisterAll();
  const double root3 = std::sqrt(3.0);
  struct Case {
    double diagonal;  // the cube scaled to it
    uint32_t flags;
    double absolute;
    uint32_t status;
    double chord;
    const char16_t* warning;
  };
  const Case cases[] = {
      {1200.0, 0x0, 0.5, 0, 2.0, nullptr},
      {20.0, 0x200, 0.5, 0, 0.5, u"Very low level of detail for tessellation\n"},
      {6000.0, 0x200, 0.5, 0, 0.5, u"Very high level of detail for tessellation\n"},
      {100.0, 0x200, 0.5, 0, 0.5, nullptr},
      {100.0, 0x200, 0.0, 0xFFFFFFFFu, 0.0, nullptr},
  };
  for (const Case& k : cases) {
    const double scale = k.diagonal / root3;
    QmCstPtr<QmBrepModel> cube = ScaledCube(scale);
    ASSERT_TRUE(cube);
    g_calls.warnings.clear();
    QmGraphicParameters p;
    p.m_uiFlags = k.flags;
    p.m_dAbsoluteChordHeight = k.absolute;
    QmGraphicParameters c;
    bool derived = false;
    ASSERT_EQ(cube->PrepareTessellationParameters(p, c, derived, true), k.status) << k.diagonal;
    EXPECT_TRUE(derived);
    if (k.status != 0) continue;
    EXPECT_NEAR(p.m_dChordHeight, k.chord, 1e-9) << k.diagonal;
    EXPECT_NEAR(c.m_dChordHeight, k.chord / scale, 1e-9) << k.diagonal;  // in body units
    EXPECT_TRUE(p.m_oReferenceBox.IsValid());
    EXPECT_NEAR(p.m_oReferenceBox.m_max.m_dX, scale, 1e-9);
    if (k.warning == nullptr) {
      EXPECT_TRUE(g_calls.warnings.empty()) << k.diagonal;
    } else {
      ASSERT_EQ(g_calls.warnings.size(), 1u);
      EXPECT_EQ(g_calls.warnings[0], k.warning);
    }
  }
  // A body without a box: its status is the answer and no chord is made.
  QmGraphicParameters p;
  QmGraphicParameters c;
  bool derived = false;
  EXPECT_EQ(model->PrepareTessellationParameters(p, c, derived, true), 0xFFFFFFFFu);
  EXPECT_TRUE(derived);
  EXPECT_EQ(p.m_dChordHeight, 0.0);
}

// A few failed faces are skipped with a warning, counted and answered with
// the unmet status; more than a fifth fail the body with a status (the
// faces that meshed stay in the array).
TEST_F(BrepModelTessellationTest, FailedFacesAreSkippedOrFailTheBody) {
  RegisterAll();
  g_calls.records = 10;
  struct Case {
    uint32_t failed;
    uint32_t skipStatus;
    const char16_t* message;
    uint32_t status;
  };
  const Case cases[] = {{0, 0, nullptr, 0},
                        {2, 1, u"Skip %d faces during tessellation\n", kQmTessRequestUnmet},
                        {3, 1, u"Tessellation failed\n", 1}};
  for (const Case& k : cases) {
    g_calls.failed = k.failed;
    g_calls.warnings.clear();
    g_calls.warningNumbers.clear();
    QmGraphicParameters p;
    p.m_dChordHeight = 0.5;
    p.m_uiFaceSkipStatus = 7;
    EXPECT_EQ(model->ComputeTessellation(p), k.status) << k.failed;
    EXPECT_EQ(p.m_uiFaceSkipStatus, k.skipStatus) << k.failed;
    EXPECT_EQ(p.m_uiFacesLeftOut, k.failed);
    EXPECT_EQ(p.GetFaceTessellations()->GetCount(), 10u);
    if (k.message == nullptr) {
      EXPECT_TRUE(g_calls.warnings.empty());
    } else {
      ASSERT_EQ(g_calls.warnings.size(), 1u);
      EXPECT_EQ(g_calls.warnings[0], k.message);
    }
  }
  EXPECT_TRUE(g_calls.warningNumbers.empty());  // the last case has no number
  g_calls.failed = 2;
  g_calls.warnings.clear();
  g_calls.warningContexts.clear();
  model->SetNameW(u"");
  QmGraphicParameters p;
  p.m_dChordHeight = 0.5;
  ASSERT_EQ(model->ComputeTessellation(p), kQmTessRequestUnmet);
  ASSERT_EQ(g_calls.warningNumbers.size(), 1u);
  EXPECT_EQ(g_calls.warningNumbers[0], 2);
  // The warning names the item it concerns, here one without a name.
  ASSERT_EQ(g_calls.warningContexts.size(), 1u);
  EXPECT_EQ(g_calls.warningContexts[0], u"unnamed B-rep model");

  g_calls.failed = 0xFFFFFFFFu;
  EXPECT_EQ(model->ComputeTessellation(p), 0xFFFFFFFFu);
}

// What the job doubles saw.
struct JobCalls {
  uint32_t outputKind = 0;
  int32_t mode = 0;
  std::vector<QmAnyTessData*> produced;
  int hooked = 0;
};

QmCstPtr<QmAnyTessData> StoredFromRecords() { return breptest::StoredFromRecords(3); }
JobCalls g_job;

class BrepModelJobTest : public BrepModelTessellationTest {
 protected:
  void SetUp() override {
    BrepModelTessellationTest::SetUp();
    g_job = JobCalls();
    RegisterAll();
    saved = RepresentationItemServices();
    // Stand-ins for the job's entries whose subsystems are not built yet.
    QmRepresentationItemServices& services = RepresentationItemServices();
    services.tessellationForm = [](const QmProductTessellation&) { return g_job.outputKind; };
    services.addProducedTessellation = [](QmProductTessellation&, QmAnyTessData& stored) {
      g_job.produced.push_back(&stored);
    };
    QmBrepTessellators& t = BrepTessellators();
    t.jobMode = [](const QmProductTessellation&) { return g_job.mode; };
    t.tessellationHook = [](QmRepresentationItem&, QmGraphicParameters&) {
      ++g_job.hooked;
      return 0u;
    };
    job.m_oSettings.m_oParameters.m_dChordHeight = 0.5;
  }
  void TearDown() override {
    RepresentationItemServices() = saved;
    BrepModelTessellationTest::TearDown();
  }

  QmRepresentationItemServices saved;
  QmProductTessellation job;
};

TEST_F(BrepModelJobTest, AnExistingTessellationIsKeptUnlessForced) {
  QmCstPtr<Qm3DTessData> existing(new Qm3DTessData);
  model->SetTessellation(existing.Get());
  EXPECT_EQ(model->Tessellate(0, job), 0u);
  EXPECT_EQ(g_calls.standard, 0);
  EXPECT_EQ(model->GetBrepData()->GetNumberOfConnexes(), 1u);
  g_job.mode = 2;  // keep only the tessellation
  EXPECT_EQ(model->Tessellate(0, job), 0u);
  EXPECT_EQ(model->GetBrepData()->GetNumberOfConnexes(), 0u);
  EXPECT_EQ(model->GetTessellation(), existing.Get());
}

TEST_F(BrepModelJobTest, AStoredTessellationGoesToTheJobOrIsConverted) {
  QmCstPtr<QmAnyTessData> stored = StoredFromRecords();
  ASSERT_TRUE(stored);
  model->ShareStoredTessellation(stored);
  EXPECT_EQ(model->Tessellate(0, job), 0u);
  ASSERT_EQ(g_job.produced.size(), 1u);
  EXPECT_EQ(g_job.produced[0], stored.Get());
  EXPECT_EQ(g_calls.standard, 0);

  g_job.outputKind = 2;
  EXPECT_EQ(model->Tessellate(0, job), 0u);
  ExpectBuiltOutput(static_cast<Qm3DTessData*>(model->GetTessellation()), 3);
  EXPECT_EQ(model->GetStoredTessellation(), nullptr);
  EXPECT_EQ(stored->GetReferenceCount(), 1u);
}

TEST_F(BrepModelJobTest, ResultGoesWhereTheOutputKindSays) {
  for (uint32_t kind : {0u, 1u, 2u}) {
    g_job = JobCalls();
    g_job.outputKind = kind;
    g_calls.standard = 0;
    model->ShareStoredTessellation(QmCstPtr<QmAnyTessData>());
    ASSERT_EQ(model->Tessellate(1, job), 0u) << kind;
    EXPECT_EQ(g_calls.standard, 1);
    EXPECT_EQ(g_job.hooked, kind == 1 ? 1 : 0);
    EXPECT_EQ(model->GetStoredTessellation() != nullptr, kind == 0);
    if (kind == 0) {
      EXPECT_EQ(model->GetStoredTessellation()->GetNumberOfFaceTessData(), 3u);
    }
    EXPECT_EQ(g_job.produced.size(), kind == 0 ? 1u : 0u);
    // Only with kind 2 do the face tessellations land in the job's array.
    EXPECT_EQ(job.m_oSettings.m_oParameters.GetFaceTessellations()->GetCount(), kind == 2 ? 3u : 0u) << kind;
    EXPECT_EQ(model->GetBrepData()->GetNumberOfConnexes(), 1u);
  }
  g_job.mode = 3;
  ASSERT_EQ(model->Tessellate(1, job), 0u);
  EXPECT_EQ(model->GetBrepData()->GetNumberOfConnexes(), 0u);
}

TEST_F(BrepModelJobTest, UnregisteredStepsAreNotAvailable) {
  BrepTessellators().makeStoredTessellation = nullptr;  // the fixture restores it
  EXPECT_EQ(model->Tessellate(1, job), 0xFFFFFFFFu);
  EXPECT_EQ(model->GetStoredTessellation(), nullptr);
  g_job.outputKind = 1;
  BrepTessellators().tessellationHook = nullptr;
  EXPECT_EQ(model->Tessellate(1, job), 0xFFFFFFFFu);
  QmBrepModel empty;
  EXPECT_EQ(empty.Tessellate(1, job), 200u);
}

TEST_F(BrepModelTessellationTest, DerivedChordTakesTheBoxOfTheFaceTessellations) {
  RegisterAll();
  QmCstPtr<QmBrepModel> cube = ScaledCube(2.0);
  ASSERT_TRUE(cube);
  QmGraphicParameters p;  // chord height 0: derived
  ASSERT_EQ(cube->ComputeTessellation(p), 0u);
  // The records' points (0, 0, 0)-(1, 2, 3) in body units become the body's
  // box and, back in model units, the reference box.
  EXPECT_EQ(p.m_oReferenceBox, QmgBox(0.0, 0.0, 0.0, 2.0, 4.0, 6.0));
  double bodyBox[6] = {};
  ASSERT_EQ(cube->GetBrepData()->ComputeBoundingBox(bodyBox, false, nullptr), 0u);
  EXPECT_EQ(std::vector<double>(bodyBox, bodyBox + 6), (std::vector<double>{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(cube->GetBrepData()->GetBoundingBoxLevel(), 0x20u);
}

// A tessellation that skipped a face still gives the reference box, but not
// the body's box: the body keeps the box of its geometry.
TEST_F(BrepModelTessellationTest, APartialTessellationLeavesTheBodyBoxAlone) {
  RegisterAll();
  g_calls.failed = 1;
  g_calls.records = 6;
  QmCstPtr<QmBrepModel> cube = ScaledCube(2.0);
  ASSERT_TRUE(cube);
  QmGraphicParameters p;  // chord height 0: derived
  cube->ComputeTessellation(p);
  EXPECT_EQ(p.m_oReferenceBox, QmgBox(0.0, 0.0, 0.0, 2.0, 4.0, 6.0));
  EXPECT_NE(cube->GetBrepData()->GetBoundingBoxLevel(), 0x20u);
}

TEST_F(BrepModelTessellationTest, RecomputeParameterBoxTakesTheFaceTessellationsBox) {
  QmGraphicParameters p;
  p.m_oReferenceBox = QmgBox(7, 7, 7, 8, 8, 8);
  // Without face tessellations: their array gives the empty box.
  if (p.m_pFaceTessellations == nullptr) p.m_pFaceTessellations = new QmArrayOfTessData();
  EXPECT_EQ(QmBrepModel::RecomputeParameterBox(p), 0u);
  EXPECT_TRUE(p.m_oReferenceBox.IsEmpty());
  // A record whose box fails (no pool) leaves the box as it was.
  p.m_oReferenceBox = QmgBox(7, 7, 7, 8, 8, 8);
  QmCstPtr<QmTessData> poolless(new QmTessData);
  p.m_pFaceTessellations->Add(poolless.Get());
  EXPECT_EQ(QmBrepModel::RecomputeParameterBox(p), 0xFFFFFFFFu);
  EXPECT_EQ(p.m_oReferenceBox, QmgBox(7, 7, 7, 8, 8, 8));
  ClearCountedPtrArray(p.m_pFaceTessellations->m_aTessData);
  AddFaceRecords(*p.m_pFaceTessellations, 2);
  EXPECT_EQ(QmBrepModel::RecomputeParameterBox(p), 0u);
  EXPECT_EQ(p.m_oReferenceBox, QmgBox(0.0, 0.0, 0.0, 1.0, 2.0, 3.0));
  // Without the box entry: not available.
  BrepTessellators().faceTessellationsBox = nullptr;  // the fixture restores it
  EXPECT_EQ(QmBrepModel::RecomputeParameterBox(p), 0xFFFFFFFFu);
}

QmCstPtr<QmBrepModel> CubeWithInwardTopModel() {
  QmBrepModel* out = nullptr;
  EXPECT_EQ(QmBrepModel::Create(breptest::CubeWithInwardTop(), kQmLegacyManifoldSolidBrep, out), 0u);
  return QmCstPtr<QmBrepModel>(out);
}

QmTArray<uint8_t>& FaceOrientations(QmBrepModel& model) {
  return model.GetBrepData()->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaceOrientations;
}

// When a face's orientation in its shell is undetermined, the shell's
// orientations are worked out again and every face record, in connex,
// shell and face order, takes its face's orientation as its same-sense
// byte (the tessellator doubles give every record 1). With all of them
// determined the records keep what the tessellator gave them.
TEST_F(BrepModelTessellationTest, UndeterminedShellOrientationsAreWorkedOutAgain) {
  RegisterAll();
  g_calls.records = 6;
  QmCstPtr<QmBrepModel> cube = CubeWithInwardTopModel();
  ASSERT_TRUE(cube);
  QmTArray<uint8_t>& orientations = FaceOrientations(*cube);
  const std::vector<uint8_t> known = {1, 1, 1, 1, 1, 0};
  ASSERT_EQ(std::vector<uint8_t>(orientations.GetData(), orientations.GetData() + orientations.GetCount()), known);
  const auto sameSense = [](QmGraphicParameters& p) {
    std::vector<uint8_t> out;
    QmArrayOfTessData& faces = *p.GetFaceTessellations();
    for (uint32_t i = 0; i < faces.GetCount(); ++i)
      out.push_back(static_cast<QmSolidFaceTessData*>(faces.GetAt(i))->m_ucSameSense);
    return out;
  };
  {
    QmGraphicParameters p;
    p.m_dChordHeight = 0.5;
    ASSERT_EQ(cube->ComputeTessellation(p), 0u);
    EXPECT_EQ(sameSense(p), std::vector<uint8_t>(6, 1));  // all determined: nothing done
  }
  // The undetermined faces: the reversed top itself, another face only
  // (the top's record still follows its face), the first face (the next
  // known one seeds the shell).
  const std::vector<std::vector<uint32_t>> cases = {{5}, {2}, {0, 5}, {1, 3, 4}};
  for (const std::vector<uint32_t>& undetermined : cases) {
    for (uint32_t f = 0; f < 6; ++f) orientations.GetData()[f] = known[f];
    for (uint32_t f : undetermined) orientations.GetData()[f] = 2;
    QmGraphicParameters p;
    p.m_dChordHeight = 0.5;
    ASSERT_EQ(cube->ComputeTessellation(p), 0u) << undetermined[0];
    EXPECT_EQ(std::vector<uint8_t>(orientations.GetData(), orientations.GetData() + 6), known) << undetermined[0];
    EXPECT_EQ(sameSense(p), known) << undetermined[0];
  }
}

// Triangles of each face of a 3D tessellation of the unit cube that face
// out of the cube and into it.
struct Facing {
  uint32_t out = 0;
  uint32_t in = 0;
};
std::vector<Facing> TriangleFacings(Qm3DTessData& t) {
  std::vector<Facing> facings;
  const float* xyz = t.GetCoordinates().GetData();
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    EXPECT_EQ(t.CollectFaceTriangles(f, points, normals, nullptr), 0u);
    Facing facing;
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
      QmgVector3d p[3];
      for (int c = 0; c < 3; ++c) {
        const float* q = xyz + points[k + c];
        p[c] = QmgVector3d(q[0], q[1], q[2]);
      }
      const QmgVector3d normal = (p[1] - p[0]).Cross(p[2] - p[0]);
      const QmgVector3d away = (p[0] + p[1] + p[2]) * (1.0 / 3.0) - QmgVector3d(0.5, 0.5, 0.5);
      (normal.Dot(away) > 0.0 ? facing.out : facing.in)++;
    }
    facings.push_back(facing);
  }
  return facings;
}

// The library's tessellators on the cube whose top face lies on a plane
// looking in and is used reversed: known as reversed or worked out from an
// undetermined orientation, the top's triangles face out like the others'.
// Without the orientation pass the record would keep the same sense the
// tessellator takes for an undetermined face, and its triangles would face
// in.
TEST_F(BrepModelTessellationTest, AFaceWorkedOutAsReversedGetsOutwardTriangles) {
  struct Case {
    uint8_t topOrientation;
    bool pass;
    bool outward;
  } cases[] = {{0, true, true}, {2, true, true}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.topOrientation} << " " << c.pass);
    QmCstPtr<QmBrepModel> cube = CubeWithInwardTopModel();
    ASSERT_TRUE(cube);
    FaceOrientations(*cube).GetData()[5] = c.topOrientation;
    if (!c.pass) BrepTessellators().setRecordSameSense = nullptr;  // the fixture restores it
    QmTessellationRequest r;
    r.m_oParameters.m_dChordHeight = 0.01;
    ASSERT_EQ(cube->TessellateBody(r, nullptr), 0u);
    auto* t = static_cast<Qm3DTessData*>(cube->GetTessellation());
    ASSERT_NE(t, nullptr);
    const std::vector<Facing> facings = TriangleFacings(*t);
    ASSERT_EQ(facings.size(), 6u);
    for (uint32_t f = 0; f < 5; ++f) {
      EXPECT_NE(facings[f].out, 0u) << f;
      EXPECT_EQ(facings[f].in, 0u) << f;
    }
    EXPECT_NE(facings[5].out + facings[5].in, 0u);
    EXPECT_EQ(facings[5].in == 0, c.outward);
    EXPECT_EQ(facings[5].out == 0, !c.outward);
    EXPECT_EQ(FaceOrientations(*cube).GetData()[5], 0u);  // the shell's orientations are worked out in any case
  }
}

TEST_F(BrepModelTessellationTest, ABodyWithoutContextIsAStrongAssertion) {
  RegisterAll();
  QmBrepModel* out = nullptr;
  ASSERT_EQ(QmBrepModel::Create(NewBody(nullptr, 1), 0, out), 0u);
  QmCstPtr<QmBrepModel> orphan(out);
  EXPECT_THROW(orphan->TessellateBody(request, nullptr), QmStrongAssertFailed);
  EXPECT_EQ(orphan->GetTessellation(), nullptr);
}

// What the loop tessellator (a stand-in: its subsystem is not built yet)
// saw and answers in the thread-like face repair.
struct Filiform {
  bool closed = true;  // the records say their face lies on a closed surface
  double out = 1e-7;
  int loopCalls = 0;
  std::vector<uint8_t> modesDuringCall;
  double localChord = 0.0;
};
Filiform g_fil;

// A sphere whose face keeps only its first point loop.
QmBrepData* SphereWithOnePointLoop() {
  QmBrepData* body = CreateSampleSphere();
  if (body == nullptr) return nullptr;
  QmFace* face = body->GetFace(0, nullptr, nullptr);
  for (uint32_t i = 0; i < face->GetNumberOfLoops(); ++i) {
    if (!face->GetLoop(i)->IsVertexLoop()) continue;
    QmCstPtr<QmLoop> pole(face->GetLoop(i));
    face->SetLoop(0, pole);
    face->SetLoopCount(1);
    face->SetOuterLoopIndex(0);
    break;
  }
  return body;
}

TEST_F(BrepModelTessellationTest, ThreadLikeFaceRepair) {
  RegisterAll();
  QmBrepTessellators& t = BrepTessellators();
  t.tessellateFaces = [](QmBrepData& body, QmGraphicParameters& p, QmArrayOfTessData& faces) {
    ++g_calls.standard;
    AddFaceRecords(faces, body.CountFaces());
    for (uint32_t i = 0; i < faces.GetCount(); ++i)
      static_cast<QmSolidFaceTessData*>(faces.GetAt(i))->m_ucOnClosedSurface = g_fil.closed ? 1 : 0;
    (void)p;
    return 0u;
  };
  BrepDataServices().tessellateLoop = [](QmLoop& loop, QmFace&, QmTessData&, QmGraphicParameters& p, double& out) {
    ++g_fil.loopCalls;
    g_fil.modesDuringCall.push_back(loop.GetOrientation());
    g_fil.localChord = p.m_dChordHeight;
    out = g_fil.out;
    return 0u;
  };
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    bool closed;
    double out;
    int loopCalls;  // the cylinder's three faces have one plain loop each
    bool cleared;
  };
  const Case cases[] = {
      {"repaired", &CreateSampleCylinder, true, 1e-7, 3, true},
      {"open surface", &CreateSampleCylinder, false, 1e-7, 0, false},
      {"three loops", &CreateSampleSphere, true, 1e-7, 0, false},
      {"point loop", &SphereWithOnePointLoop, true, 1e-7, 0, false},
      {"closed on itself", &CreateSampleTorus, true, 1e-7, 0, false},
      {"thick enough", &CreateSampleCylinder, true, 1e-3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_fil = Filiform();
    g_fil.closed = c.closed;
    g_fil.out = c.out;
    QmBrepData* body = c.make();
    ASSERT_NE(body, nullptr);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body, 0, made), 0u);
    QmCstPtr<QmBrepModel> item(made);
    UseScale(*body, 2.0);
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    std::vector<uint8_t> modes;
    for (uint32_t f = 0; f < faces.GetCount(); ++f)
      for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) modes.push_back(faces[f]->GetLoop(l)->GetOrientation());

    QmTessellationRequest r;
    r.m_oParameters.m_dChordHeight = 0.5;
    ASSERT_EQ(item->TessellateBody(r, nullptr), 0u);
    EXPECT_EQ(g_fil.loopCalls, c.loopCalls);
    // The loop is tessellated in mode 2 and gets its own mode back.
    EXPECT_EQ(g_fil.modesDuringCall, std::vector<uint8_t>(c.loopCalls, 2));
    std::vector<uint8_t> after;
    for (uint32_t f = 0; f < faces.GetCount(); ++f)
      for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) after.push_back(faces[f]->GetLoop(l)->GetOrientation());
    EXPECT_EQ(after, modes);
    if (c.loopCalls != 0) {
      EXPECT_DOUBLE_EQ(g_fil.localChord, 0.5 / 2.0 / 10.0);
    }
    // A repaired face's record loses its triangles.
    QmArrayOfTessData& records = *r.m_oParameters.GetFaceTessellations();
    for (uint32_t i = 0; i < records.GetCount(); ++i) {
      const auto* record = static_cast<const QmSolidFaceTessData*>(records.GetAt(i));
      EXPECT_EQ(record->m_aTriangles.GetCount(), c.cleared ? 0u : 1u) << i;
      EXPECT_EQ(record->m_uiTriangleCount, c.cleared ? 0u : 1u) << i;
    }
  }
}

}  // namespace

TEST_F(BrepModelJobTest, APlaneMarksItsStoredTessellationOnSuccess) {
  QmCstPtr<QmPlane> plane(new QmPlane(model->GetBrepData()));
  QmCstPtr<QmAnyTessData> stored(new QmStoredSRawTessData);
  const uint16_t before = static_cast<QmStoredTessData&>(*stored).m_usState;
  ASSERT_EQ(before & 0x4, 0);
  plane->ShareStoredTessellation(stored);
  EXPECT_EQ(plane->Tessellate(0, job), 0u);
  EXPECT_EQ(static_cast<QmStoredTessData&>(*stored).m_usState, before | 0x4);
}
