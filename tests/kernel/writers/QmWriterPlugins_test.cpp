// The writer plug-in table, filled from real writer modules
// (tests/modules/writermoda.cpp and writermodb.cpp).
#include "writers/QmWriterPlugins.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/QmString.h"
#include "graphic/QmRgbColors.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "base/TPrintFunctions.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmStepSession.h"
#include "product/QmProductOccurrence.h"
#include "qmos/Module.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmPlane.h"
#include "representation/QmReferenceOnCSYSItem.h"
#include "representation/QmSet.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "writers/QmModelFileWriterData.h"

namespace {

// Loads real shared libraries into the process-wide table of writer functions and checks what
// entities then answer. LoadWriterModule resolves the functions of one format, WriteByPlugin goes
// to the entry for the entity's kind, and an empty entry answers -1. The table outlives a single
// test, so the fixture resets it before and after each one. The tests also look inside the
// modules, to see which arguments arrived and whether a module has really been unloaded.
const std::u16string kModuleDir = u"" QM_TEST_MODULE_DIR;

// Builds the full file name from the bare module name: writermoda becomes libwritermoda.so in the
// test module directory.
QmString ModulePath(const char16_t* name) { return QmString((kModuleDir + u"/lib" + name + u".so").c_str()); }

constexpr int32_t kStl = 12;
constexpr int32_t kPdf = 32;

// Searches only what the process has already loaded, so a false answer after a reset shows that
// the module was really let go.
bool ModuleIsLoaded(const char16_t* name) { return qmos::FindLoadedModule(name) != nullptr; }

// Calls an exported function that takes no arguments. The cast is unchecked, so R must match the
// function's real return type. A missing module or symbol yields R(), which is 0 or a null
// pointer, and does not stop the test.
template <typename R>
R CallModule(const char16_t* module, const char* name) {
  void* handle = qmos::FindLoadedModule(module);
  if (handle == nullptr) return R();
  auto* f = reinterpret_cast<R (*)()>(qmos::ResolveSymbol(handle, name));
  return f != nullptr ? f() : R();
}

// What each entity of the fixture's families answers.
struct Answers {
  // The constants below fill these members by position, so reordering them would silently change
  // what each test expects.
  int32_t model, brep, plane, face, curve, cartesian, general, pureFace, colours;
};

// Every test starts and ends with the default table.
class QmWriterPlugins : public ::testing::Test {
 protected:
  void SetUp() override { ResetWriterFunctions(); }
  void TearDown() override { ResetWriterFunctions(); }

  // One entity of each family, written through its own WriteByPlugin.
  struct Entities {
    QmCstPtr<QmModelFile> model{new QmModelFile};
    QmCstPtr<QmBrepModel> brep{new QmBrepModel};
    QmCstPtr<QmPlane> plane{new QmPlane};
    QmCstPtr<QmFace> face{new QmFace};
    QmCstPtr<QmCurve> curve{new QmCurve};
    QmCstPtr<QmCartesianTransformation3d> cartesian{new QmCartesianTransformation3d};
    QmCstPtr<QmGeneralTransformation3d> general{new QmGeneralTransformation3d};
    QmCstPtr<QmNewPureVoidFace> pureFace{new QmNewPureVoidFace};
    QmCstPtr<QmRgbColors> colours{new QmRgbColors};
  };

  // Calls each family once with the same option block. The expectations do not abort, so one wrong
  // entry still lets the others be reported.
  static void ExpectAnswers(Entities& e, const Answers& want, QmModelFileWriterData* data) {
    EXPECT_EQ(e.model->WriteByPlugin(data), want.model);
    EXPECT_EQ(e.brep->WriteByPlugin(data), want.brep);
    EXPECT_EQ(e.plane->WriteByPlugin(data), want.plane);
    EXPECT_EQ(e.face->WriteByPlugin(data), want.face);
    EXPECT_EQ(e.curve->WriteByPlugin(data), want.curve);
    EXPECT_EQ(e.cartesian->WriteByPlugin(data), want.cartesian);
    EXPECT_EQ(e.general->WriteByPlugin(data), want.general);
    EXPECT_EQ(e.pureFace->WriteByPlugin(data), want.pureFace);
    EXPECT_EQ(e.colours->WriteByPlugin(data), want.colours);
  }
};

// -1 means that the table has no function for the entity. A writer's own failure, such as -4711,
// is passed through unchanged and stays distinct from it.
constexpr Answers kNothingLoaded{-1, -1, -1, -1, -1, -1, -1, -1, -1};
// writermoda for Stl: the B-rep writer fails with -4711; no curve or
// general-transformation writer.
constexpr Answers kModuleAStl{1201, -4711, 1211, 1200, -1, 1215, -1, 1279, 1203};
// writermoda for Pdf: the model file alone, though the module exports more.
constexpr Answers kModuleAPdf{3202, -1, -1, -1, -1, -1, -1, -1, -1};

TEST_F(QmWriterPlugins, ClassesReachTheEntryOfTheirKind) {
  struct Case {
    const char* name;
    QmCstPtr<QmStep> entity;
    QmWriterKind kind;
  };
  // The most specific kind wins: a plane is also a B-rep model but maps to Plane, and a direction
  // is also a curve but maps to Direction. Face and shell have no kind of their own here and fall
  // back to Step.
  const Case cases[] = {
      {"plain step", QmCstPtr<QmStep>(new QmStep), QmWriterKind::Step},
      {"face", QmCstPtr<QmStep>(new QmFace), QmWriterKind::Step},
      {"shell", QmCstPtr<QmStep>(new QmShell), QmWriterKind::Step},
      {"B-rep model", QmCstPtr<QmStep>(new QmBrepModel), QmWriterKind::BrepModel},
      {"plane, a B-rep model", QmCstPtr<QmStep>(new QmPlane), QmWriterKind::Plane},
      {"curve", QmCstPtr<QmStep>(new QmCurve), QmWriterKind::Curve},
      {"direction, a curve", QmCstPtr<QmStep>(new QmDirection), QmWriterKind::Direction},
      {"reference on a coordinate system", QmCstPtr<QmStep>(new QmReferenceOnCSYSItem),
       QmWriterKind::CoordinateSystem},
      {"set", QmCstPtr<QmStep>(new QmSet), QmWriterKind::Set},
      {"plain item", QmCstPtr<QmStep>(new QmRepresentationItem), QmWriterKind::RepresentationItem},
      {"occurrence", QmCstPtr<QmStep>(new QmProductOccurrence), QmWriterKind::ProductOccurrence},
      {"part", QmCstPtr<QmStep>(new QmPartDefinition), QmWriterKind::PartDefinition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The casts make a failure print readable numbers, since a scoped enumeration has no stream
    // output by default.
    EXPECT_EQ(static_cast<int>(WriterKindOf(*c.entity)), static_cast<int>(c.kind));
  }
}

TEST_F(QmWriterPlugins, FunctionNames) {
  struct Case {
    QmWriterKind kind;
    int32_t format;
    const char16_t* name;
  };
  // A name is the kind's class, then Writer, then the format's suffix: BrepModel with 49 gives
  // QmBrepModelWriterGltf. Combinations that no loader resolves give an empty name.
  const Case cases[] = {
      {QmWriterKind::BrepModel, 49, u"QmBrepModelWriterGltf"},
      {QmWriterKind::MarkupDimension, 56, u"QmMarkupDimensionWriterQif"},
      {QmWriterKind::NewPureFace, 44, u"QmNewPureFaceWriterXTBridge"},
      {QmWriterKind::Step, 45, u"QmStepWriter3mf"},
      {QmWriterKind::ModelFile, kPdf, u"QmModelFileWriterPdf"},
      {QmWriterKind::BrepModel, kPdf, u""},  // Pdf resolves the model file only
      {QmWriterKind::Step, 24, u""},         // PRC: no loader
      {QmWriterKind::Step, 0, u""},
      {QmWriterKind::Step, -1, u""},
      {QmWriterKind::Step, 58, u""},
  };
  for (const Case& c : cases) {
    QmString name;
    GetWriterFunctionName(c.kind, c.format, name);
    // Null and empty names are treated alike, so the test does not fix which of them an unresolved
    // combination leaves.
    EXPECT_EQ(std::u16string(name.IsNull() ? u"" : name.GetText()), std::u16string(c.name)) << c.format;
  }
}

TEST_F(QmWriterPlugins, WithoutModuleEveryEntityAnswersMinusOne) {
  Entities e;
  QmModelFileWriterData data;
  ExpectAnswers(e, kNothingLoaded, &data);
  EXPECT_EQ(GetLoadedWriterFormat(), -1);
}

TEST_F(QmWriterPlugins, LoadCallUnloadReload) {
  Entities e;
  QmModelFileWriterData data;
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  EXPECT_EQ(GetLoadedWriterFormat(), kStl);
  ExpectAnswers(e, kModuleAStl, &data);

  // The function receives the entity, as the root of its family, and the
  // caller's option block.
  const int before = CallModule<int>(u"writermoda", "WriterModCalls");
  EXPECT_EQ(e.plane->WriteByPlugin(&data), 1211);
  // The counter was read just before the call, so a difference of one shows that the function ran
  // exactly once.
  EXPECT_EQ(CallModule<int>(u"writermoda", "WriterModCalls"), before + 1);
  // The module records a bare address. The cast yields the address of the QmStep part, which is
  // what the writer receives and which need not equal the plane's own address if the class has
  // several bases.
  EXPECT_EQ(CallModule<void*>(u"writermoda", "WriterModLastEntity"), static_cast<QmStep*>(e.plane.Get()));
  EXPECT_EQ(CallModule<void*>(u"writermoda", "WriterModLastData"), &data);
  // A null option block is handed on as it is and does not stop the call.
  EXPECT_EQ(e.model->WriteByPlugin(nullptr), 1201);
  EXPECT_EQ(CallModule<void*>(u"writermoda", "WriterModLastEntity"), e.model.Get());
  EXPECT_EQ(CallModule<void*>(u"writermoda", "WriterModLastData"), nullptr);

  // The reset empties the table and lets the module go.
  EXPECT_EQ(ResetWriterFunctions(), 0);
  EXPECT_FALSE(ModuleIsLoaded(u"writermoda"));
  ExpectAnswers(e, kNothingLoaded, &data);
  EXPECT_EQ(GetLoadedWriterFormat(), -1);

  // A reload resolves the same functions again.
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  ExpectAnswers(e, kModuleAStl, &data);
  // Loading the module in force once more keeps one module and the same
  // entries; a reset still unloads it.
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  ExpectAnswers(e, kModuleAStl, &data);
  // One reset must be enough even after two loads of the same module. System loaders count how
  // often a library is opened, so a reference left over from the second load would keep it in
  // memory.
  ResetWriterFunctions();
  EXPECT_FALSE(ModuleIsLoaded(u"writermoda"));
}

TEST_F(QmWriterPlugins, TheLoaderOfAFormatDecidesWhatIsResolved) {
  Entities e;
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  // The same module is loaded for another format. The model's answer moves from 1201 to 3202, and
  // the plane's falls from 1211 to -1 because the Stl entries do not survive.
  ASSERT_EQ(LoadWriterModule(kPdf, ModulePath(u"writermoda")), 0);
  EXPECT_EQ(GetLoadedWriterFormat(), kPdf);
  ExpectAnswers(e, kModuleAPdf, nullptr);
}

TEST_F(QmWriterPlugins, FailedLoadsLeaveTheTableAsItWas) {
  Entities e;
  // A working module goes in first, so that a failed load has something it could damage.
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  struct Case {
    const char* what;
    int32_t format;
    QmString path;
  };
  // The rows fail at different stages: a format without a loader, a file that cannot be opened as
  // a module, and a module that opens but offers no function for the format. 0x7FFFFFFF is the
  // largest 32-bit index.
  const Case cases[] = {
      {"PRC has no loader", 24, ModulePath(u"writermoda")},
      {"index 0 has no loader", 0, ModulePath(u"writermoda")},
      {"negative index", -1, ModulePath(u"writermoda")},
      {"index past the table", 58, ModulePath(u"writermoda")},
      {"huge index", 0x7FFFFFFF, ModulePath(u"writermoda")},
      {"absent module", kStl, ModulePath(u"nosuchwritermodule")},
      {"empty path", kStl, QmString(u"")},
      {"null path", kStl, QmString()},
      {"a file that is no module", kStl, QmString(u"" QM_TEST_DATA_DIR "/prc/manifest.md")},
      {"module without writer functions", kStl, ModulePath(u"plainmod")},
      {"module without the format's functions", 31, ModulePath(u"writermodb")},
  };
  // There is no reset between rows, so damage done by one failed load would also show in the rows
  // after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadWriterModule(c.format, c.path), kQmWriterLoadFailed);
    EXPECT_EQ(GetLoadedWriterFormat(), kStl);
    ExpectAnswers(e, kModuleAStl, nullptr);
  }
  // A module refused keeps no reference of the table's.
  EXPECT_FALSE(ModuleIsLoaded(u"writermodb"));
}

TEST_F(QmWriterPlugins, TwoModulesGivingOneEntry) {
  Entities e;
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  EXPECT_EQ(e.model->WriteByPlugin(nullptr), 1201);
  // The module loaded last owns the whole table: nothing of the first one
  // survives, and the first is let go.
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermodb")), 0);
  EXPECT_EQ(e.model->WriteByPlugin(nullptr), 1202);
  // An answer of -4711 here would mean that the first module's B-rep entry was still in the table.
  EXPECT_EQ(e.brep->WriteByPlugin(nullptr), -1);
  EXPECT_EQ(e.face->WriteByPlugin(nullptr), -1);
  EXPECT_FALSE(ModuleIsLoaded(u"writermoda"));
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  ExpectAnswers(e, kModuleAStl, nullptr);
  EXPECT_FALSE(ModuleIsLoaded(u"writermodb"));
}

TEST_F(QmWriterPlugins, TheSessionWritesThroughTheStepEntry) {
  // The print functions are global, so they are copied before the kernel starts and put back after
  // it stops, leaving later tests with what they had.
  const TPrintFunctions saved = g_PrintFunctions;
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(static_cast<int>(WriterKindOf(*session)), static_cast<int>(QmWriterKind::Step));
  // With no module loaded the session answers -1 like other entities. After the load it reaches
  // the same Step function as a face, which answers 1200.
  EXPECT_EQ(session->WriteByPlugin(nullptr), -1);
  ASSERT_EQ(LoadWriterModule(kStl, ModulePath(u"writermoda")), 0);
  EXPECT_EQ(session->WriteByPlugin(nullptr), 1200);
  // The kernel's stop leaves the table as it is.
  StopKernel();
  g_PrintFunctions = saved;
  EXPECT_EQ(GetLoadedWriterFormat(), kStl);
}

// Three threads keep calling one entity while this thread swaps and empties the table. A call must
// find either an empty entry or a function whose module stays loaded until the call returns, since
// otherwise the thread would run unmapped code.
TEST_F(QmWriterPlugins, CallsWhileAnotherThreadLoadsAndResets) {
  QmCstPtr<QmModelFile> model(new QmModelFile);
  std::atomic<bool> stop{false};
  std::atomic<int> unexpected{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t) {
    writers.emplace_back([&] {
      while (!stop.load()) {
        const int32_t answer = model->WriteByPlugin(nullptr);
        // Only three answers are possible: -1 from an empty entry, 1201 from writermoda and 1202
        // from writermodb. Mismatches are counted atomically and checked after the threads have
        // joined.
        if (answer != -1 && answer != 1201 && answer != 1202) ++unexpected;
      }
    });
  }
  for (int round = 0; round < 100; ++round) {
    // Even rounds load writermoda and odd ones writermodb, with a reset every third round. Round 0
    // therefore resets the first module and round 3 the second, so both are unloaded by a reset as
    // well as by replacement.
    LoadWriterModule(kStl, ModulePath(round % 2 == 0 ? u"writermoda" : u"writermodb"));
    if (round % 3 == 0) ResetWriterFunctions();
  }
  // The flag must be set before joining, because the threads loop until they see it. Joining also
  // has to come before the locals they capture by reference go out of scope.
  stop = true;
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(unexpected.load(), 0);
}

}  // namespace
