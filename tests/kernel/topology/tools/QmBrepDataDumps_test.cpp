// The debug dumps: PRC files of items, bodies and vertices, and the
// orientation text, written only at the caller's path, as a file name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "UVToolsTestSupport.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "model/QmModelFile.h"
#include "product/QmProductOccurrence.h"
#include "qmos/Text.h"
#include "representation/QmBrepModel.h"
#include "representation/QmSet.h"
#include "support/ScratchDirectory.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmBrepDataDumps.h"
#include "topology/tools/QmToolStatus.h"

using namespace uvtest;
using namespace QmBrepDataTools;

namespace {

// True for anything stat can reach, a folder as much as a file; a failing stat of whatever cause
// counts as absent.
bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The test paths are UTF-8 strings and the dumps take a QmString, so each path goes through UTF-16
// first.
QmString Kernel(const std::string& utf8) { return QmString(qmos::Utf8ToUtf16(utf8).c_str()); }

// gtest builds a new fixture for each test, so each one gets its own ScratchDirectory object for
// its file names.
class BrepDataDumps : public prctest::StartedKernelTest {
 protected:
  ScratchDirectory m_oDir{"brepdumps"};
};

// Checks with EXPECT because gtest's ASSERT macros return without a value and can't be used here.
// The pointer starts null, so it is never uninitialised when it is wrapped.
QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* model = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, model), 0u);
  return QmCstPtr<QmBrepModel>(model);
}

TEST_F(BrepDataDumps, WritesAnItemAsPrc) {
  Body cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> model = ModelOf(cube.Get());
  // In rows of four this is the identity with a 5 at the end of the first row. The cases below
  // check that a file results, not where the item lands in it.
  const double shift[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct Case {
    const char* name;
    const double* matrix;
    bool asReference;
  };
  for (const Case& c : {Case{"plain.prc", nullptr, true}, Case{"located.prc", shift, false},
                        Case{"referenced.prc", shift, true}}) {
    SCOPED_TRACE(c.name);
    const std::string path = m_oDir.File(c.name);
    EXPECT_EQ(DumpToPrcFile(model.Get(), Kernel(path), c.matrix, c.asReference), 0u);
    // The first three bytes identify the file. An empty one yields an empty string here, so it
    // fails the comparison instead of throwing.
    EXPECT_EQ(ScratchDirectory::ReadFile(path).substr(0, 3), "PRC");
  }
  QmCstPtr<QmModelFile> wrapped;
  EXPECT_EQ(WrapInModelFile(model.Get(), wrapped, nullptr, false), 0u);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->GetRootOccurrences().GetCount(), 1u);
  // `wrapped` still holds the model file of the call before, so the next check shows that a
  // refused call also clears its output.
  EXPECT_EQ(WrapInModelFile(nullptr, wrapped, nullptr, false), kQmToolBadArgument);
  EXPECT_FALSE(wrapped);
}

TEST_F(BrepDataDumps, APathIsAFileNameOnly) {
  Body cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> model = ModelOf(cube.Get());
  // A folder that does not exist: -1 and no file.
  const std::string missing = m_oDir.File("no/such/folder/dump.prc");
  EXPECT_EQ(DumpToPrcFile(model.Get(), Kernel(missing), nullptr, true), kQmToolRefused);
  EXPECT_FALSE(Exists(missing));
  // Shell text in the name is part of the name, never run.
  const std::string odd = m_oDir.File("$(touch ran) `touch ran2`; echo.prc");
  EXPECT_EQ(DumpToPrcFile(model.Get(), Kernel(odd), nullptr, true), 0u);
  EXPECT_TRUE(Exists(odd));
  EXPECT_FALSE(Exists(m_oDir.File("ran")));
  // A relative name resolves against the working directory, which is where a touch started by a
  // shell would leave its file.
  EXPECT_FALSE(Exists("ran2"));
  EXPECT_EQ(DumpToPrcFile(model.Get(), QmString(), nullptr, true), kQmToolBadArgument);
}

TEST_F(BrepDataDumps, WritesBodiesAndKeepsTheirOwners) {
  Body cube(CreateSampleUnitCube());
  Body cylinder(CreateSampleCylinder());
  // Only the cube is put into a model here, so the list mixes a body given an owner with one that
  // is not.
  QmCstPtr<QmBrepModel> owner = ModelOf(cube.Get());
  QmTArray<QmBrepData*> bodies;
  bodies.Append(cube.Get());
  bodies.Append(cylinder.Get());
  const std::string path = m_oDir.File("bodies.prc");
  EXPECT_EQ(DumpBrepDatasToPrcFile(bodies, Kernel(path)), 0u);
  EXPECT_EQ(ScratchDirectory::ReadFile(path).substr(0, 3), "PRC");
  // The owner must be the very same model as before; a dump that moved the body into another model
  // and left it there would fail here.
  EXPECT_EQ(cube->GetOwner(), owner.Get());
  EXPECT_EQ(DumpBrepDatasToPrcFile(bodies, Kernel(m_oDir.File("none/bodies.prc"))), kQmToolRefused);
}

TEST_F(BrepDataDumps, WritesVerticesFlatOrInGroups) {
  Body cube(CreateSampleUnitCube());
  QmCountedPtrArray<QmVertex> held;
  cube->GetTopoContext()->CollectVertices(held, cube.Get(), nullptr);
  QmTArray<QmVertex*> vertices;
  for (uint32_t i = 0; i < held.GetCount(); ++i) vertices.Append(held.GetAt(i));
  // Fixes the valid indices at 0 to 7, on which the groups below rely: 7 is the last vertex and 8
  // the first index past it.
  ASSERT_EQ(vertices.GetCount(), 8u);
  // Without a path: the set, no file.
  QmCstPtr<QmSet> set;
  EXPECT_EQ(DumpVerticesToPrcFile(vertices, QmString(), nullptr, &set), 0u);
  ASSERT_TRUE(set);
  ASSERT_EQ(set->GetNumberOfItems(), 8u);
  EXPECT_EQ(std::u16string(set->m_aItems.GetAt(3)->GetName()), u"Point 3");
  // Groups: a sub-set per group, named by its number, its points by their
  // vertex indices.
  const std::vector<std::vector<uint32_t>> groups = {{0, 1}, {7}};
  const std::string path = m_oDir.File("vertices.prc");
  EXPECT_EQ(DumpVerticesToPrcFile(vertices, Kernel(path), &groups, &set), 0u);
  EXPECT_TRUE(Exists(path));
  ASSERT_EQ(set->GetNumberOfItems(), 2u);
  // The cast is unchecked and holds only because groups were passed; in the flat set above the
  // items are the points themselves.
  const QmSet& second = static_cast<const QmSet&>(*set->m_aItems.GetAt(1));
  EXPECT_EQ(std::u16string(second.GetName()), u"Point 1");
  ASSERT_EQ(second.GetNumberOfItems(), 1u);
  // The group's only point sits at position 0 but is named by its vertex index, 7.
  EXPECT_EQ(std::u16string(second.m_aItems.GetAt(0)->GetName()), u"Point 7");
  const std::vector<std::vector<uint32_t>> empty;
  // An empty list of groups differs from a null one: null gives all 8 points flat, empty gives a
  // set with nothing in it.
  EXPECT_EQ(DumpVerticesToPrcFile(vertices, QmString(), &empty, &set), 0u);
  EXPECT_EQ(set->GetNumberOfItems(), 0u);
  // An index past the vertices: a status, no file.
  const std::vector<std::vector<uint32_t>> past = {{8}};
  const std::string bad = m_oDir.File("past.prc");
  EXPECT_EQ(DumpVerticesToPrcFile(vertices, Kernel(bad), &past, nullptr), kQmToolBadArgument);
  EXPECT_FALSE(Exists(bad));
}

TEST_F(BrepDataDumps, WritesTheOrientationText) {
  Body body(CreateSampleFaceWithHole());
  QmFace* face = FaceOfKind(*body, kQmgTypePlane);
  // Neither 0 nor 1, so the text must say UNKNOWN for this loop. The UV orientation set to 0 on
  // the next line must give the single FALSE among the UV entries.
  face->GetLoop(1)->SetOrientation(2);
  face->GetLoop(1)->GetCoEdge(0)->SetUVOrientation(0);
  const std::string path = m_oDir.File("orientations.txt");
  ASSERT_EQ(DumpOrientations(path.c_str(), body.Get()), 0u);
  const std::string text = ScratchDirectory::ReadFile(path);
  std::string expected = "Face 0d\n   OrientationSurfaceWithShell = TRUE\n";
  for (uint32_t l = 0; l < 2; ++l) {
    expected += "   Loop " + std::to_string(l) + "d\n      OrientationWithSurface = ";
    expected += l == 0 ? "TRUE\n" : "UNKNOWN\n";
    for (uint32_t c = 0; c < 4; ++c) {
      const QmCoEdge* coEdge = face->GetLoop(l)->GetCoEdge(c);
      expected += "      CoEdge " + std::to_string(c) + "d\n         OrientationWithLoop = ";
      // Read from the body, not fixed in the test, since co-edges may run either way along their
      // edges.
      expected += coEdge->GetOrientation() == 1 ? "TRUE\n" : "FALSE\n";
      expected += "         OrientationUVWithLoop = ";
      expected += (l == 1 && c == 0) ? "FALSE\n" : "TRUE\n";
    }
  }
  expected += "\n";
  // Compares the whole text, so an additional face, loop or co-edge, or a change in spacing, fails
  // as well.
  EXPECT_EQ(text, expected);
  // A file that cannot be made: a status, nothing left.
  const std::string missing = m_oDir.File("none/orientations.txt");
  // The missing folder gives kQmToolMissing here, while the PRC dumps answer the same situation
  // with kQmToolRefused.
  EXPECT_EQ(DumpOrientations(missing.c_str(), body.Get()), kQmToolMissing);
  EXPECT_FALSE(Exists(missing));
  EXPECT_EQ(DumpOrientations(nullptr, body.Get()), kQmToolBadArgument);
  EXPECT_EQ(DumpOrientations(path.c_str(), nullptr), kQmToolBadArgument);
}

}  // namespace
