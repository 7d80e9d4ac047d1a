// The meshes of the corpus reach their items when a whole file is read
// through the built-in PRC reader: the items read in the tree wait for the
// tessellation section, which gives each its tessellation (converted to its
// stored form).
#include <gtest/gtest.h>

#include <string>

#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmGraphicParameters.h"

namespace id = qm::ident;

namespace {

// Loads whole PRC files with PrcLoad and checks that poly B-rep items found in the product tree
// end up with their meshes in stored form. Two of the tests first write a model into memory with
// QmWriteModelFilePRC and save the bytes to a scratch file, because PrcLoad takes a file name. To
// count points and triangles, a stored tessellation is first turned into a computed one through
// the createBaseTessData service. The tests run on the started kernel that the base fixture
// provides.
class PrcTessellationLoadTest : public prctest::StartedKernelTest {};

// The first poly B-rep item of the parts under the occurrence, depth first.
QmPolyBrepModel* FindPolyBrep(QmProductOccurrence* o, int depth = 0) {
  // The depth limit ends the recursion even if the children should lead back to an occurrence
  // above them.
  if (o == nullptr || depth > 50) return nullptr;
  // The part may sit on a prototype instead of the occurrence itself, so the whole prototype chain
  // is searched before the children.
  for (QmProductOccurrence* p = o; p != nullptr; p = p->GetPrototype()) {
    if (QmPartDefinition* part = p->GetPartDefinition())
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        if (QmRepresentationItem* r = part->m_aRepresentationItems.GetAt(i);
            r != nullptr && r->IsKindOf(id::TypeOf<id::QmPolyBrepModel>()))
          return static_cast<QmPolyBrepModel*>(r);
    // A chain that leads back to its start ends here: for A to B to A, both parts have been
    // searched by then.
    if (p->GetPrototype() == o) break;
  }
  for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i)
    if (QmPolyBrepModel* found = FindPolyBrep(o->GetChildren().GetAt(i), depth + 1)) return found;
  return nullptr;
}

}  // namespace

TEST_F(PrcTessellationLoadTest, PolyBrepItemsGetTheirMeshes) {
  struct Case {
    const char* file;
    // The same counts as in the section test's tables, so converting to the stored form and back
    // must lose no point or triangle.
    uint32_t points, triangles;
  };
  for (const Case& c : {Case{"prc/mesh_triangles.prc", 6, 8}, Case{"prc/mesh_vertex_colours.prc", 4, 2},
                        Case{"prc/large_mesh.prc", 62500, 124002}, Case{"prc-nanoprc/cube_triangles.prc", 8, 12}}) {
    SCOPED_TRACE(c.file);
    QmModelFile model;
    QmInfoLoadFile info;
    Utf8ToQmString((std::string(QM_TEST_DATA_DIR) + "/" + c.file).c_str(), info.m_oFileName);
    // PrcLoad returns 0 for success.
    ASSERT_EQ(PrcLoad(info, model), 0);
    QmPolyBrepModel* item = nullptr;
    for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount() && item == nullptr; ++r)
      item = FindPolyBrep(model.GetRootOccurrences().GetAt(r));
    ASSERT_NE(item, nullptr);
    QmAnyTessData* stored = item->GetStoredTessellation();
    ASSERT_NE(stored, nullptr) << "the section gave the item its tessellation";
    QmBaseTessData* computed = nullptr;
    // The service is a function pointer, so it is asserted before it is called.
    auto create = RepresentationItemServices().createBaseTessData;
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(create(*stored, QmGraphicParameters(), computed), 0u);
    // Takes hold of the computed tessellation so that it is released at the end of this pass, also
    // when a check fails.
    QmCstPtr<QmBaseTessData> held(computed);
    EXPECT_EQ(held->GetNumberOfCoordinates(), c.points * 3);
    EXPECT_EQ(held->GetNumberOfTriangles(), c.triangles);
  }
}

// A model whose two items hold one tessellation object, written by the
// export and read back: the file holds the tessellation once and both
// items get the same tessellation again.
TEST_F(PrcTessellationLoadTest, SharedTessellationWrittenOnceAndReadBackShared) {
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<Qm3DTessData> cube, other;
  // The two cubes differ in faces, layout and colours: six coloured faces here, one uncoloured
  // face in the other.
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, true);
  Qm3DTessData::MakeSampleCube(other, true, 0x4, 0xFFFF, false);
  QmCstPtr<QmPolyBrepModel> a(new QmPolyBrepModel), b(new QmPolyBrepModel), c(new QmPolyBrepModel);
  ASSERT_EQ(a->SetTessellation(cube.Get()), 0u);
  ASSERT_EQ(b->SetTessellation(cube.Get()), 0u);
  // The third item has a tessellation of its own; without it, a reader that gave every item the
  // same object would pass.
  ASSERT_EQ(c->SetTessellation(other.Get()), 0u);
  part->AddRepresentationItem(a.Get());
  part->AddRepresentationItem(b.Get());
  part->AddRepresentationItem(c.Get());
  root->SetPartDefinition(part.Get());
  model.AddRootOccurrence(root.Get(), true);

  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  // The writer data only points to the helper, so data has to live until the write is over.
  writerData.m_pFileWriteData = &data;
  // Makes the export leave its output in m_aBytes, which is saved below.
  writerData.m_ucIntoMemory = 1;
  ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  ScratchDirectory scratch("prctessshared");
  // The string is built from a range, so zero bytes in the file do not cut it short.
  ASSERT_TRUE(scratch.WriteFile("shared.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));

  QmModelFile read;
  QmInfoLoadFile info;
  Utf8ToQmString(scratch.File("shared.prc").c_str(), info.m_oFileName);
  ASSERT_EQ(PrcLoad(info, read), 0);
  QmPolyBrepModel* items[3] = {nullptr, nullptr, nullptr};
  QmPartDefinition* readPart = read.GetRootOccurrences().GetAt(0)->GetPartDefinition();
  ASSERT_NE(readPart, nullptr);
  ASSERT_EQ(readPart->m_aRepresentationItems.GetCount(), 3u);
  // Relies on the items coming back in the order they were added, so that 0 and 1 are the sharing
  // pair and 2 is the single one.
  for (uint32_t i = 0; i < 3; ++i) items[i] = static_cast<QmPolyBrepModel*>(readPart->m_aRepresentationItems.GetAt(i));
  ASSERT_NE(items[0]->GetStoredTessellation(), nullptr);
  // Compares addresses, not contents: two equal copies would fail.
  EXPECT_EQ(items[0]->GetStoredTessellation(), items[1]->GetStoredTessellation()) << "shared again";
  ASSERT_NE(items[2]->GetStoredTessellation(), nullptr);
  EXPECT_NE(items[2]->GetStoredTessellation(), items[0]->GetStoredTessellation());
  EXPECT_EQ(items[0]->GetStoredTessellation()->GetNumberOfPrimitives(), 12u) << "six faces of two triangles";
}

// A file read (its meshes in their stored form) and written again keeps
// its meshes.
TEST_F(PrcTessellationLoadTest, ReadMeshesAreWrittenAgain) {
  QmModelFile model;
  QmInfoLoadFile info;
  Utf8ToQmString((std::string(QM_TEST_DATA_DIR) + "/prc/mesh_vertex_colours.prc").c_str(), info.m_oFileName);
  ASSERT_EQ(PrcLoad(info, model), 0);
  // The loaded items hold stored forms by now, so this export has to turn them back into PRC form
  // first.
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  ScratchDirectory scratch("prctessagain");
  ASSERT_TRUE(scratch.WriteFile("again.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));
  QmModelFile read;
  QmInfoLoadFile again;
  Utf8ToQmString(scratch.File("again.prc").c_str(), again.m_oFileName);
  ASSERT_EQ(PrcLoad(again, read), 0);
  QmPolyBrepModel* item = nullptr;
  for (uint32_t r = 0; r < read.GetRootOccurrences().GetCount() && item == nullptr; ++r)
    item = FindPolyBrep(read.GetRootOccurrences().GetAt(r));
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->GetStoredTessellation(), nullptr);
  QmBaseTessData* computed = nullptr;
  ASSERT_EQ(RepresentationItemServices().createBaseTessData(*item->GetStoredTessellation(), QmGraphicParameters(),
                                                            computed),
            0u);
  QmCstPtr<QmBaseTessData> held(computed);
  EXPECT_EQ(held->GetNumberOfTriangles(), 2u);
  // Four points of three coordinates; the two triangles still share two of their points.
  EXPECT_EQ(held->GetNumberOfCoordinates(), 12u);
}
