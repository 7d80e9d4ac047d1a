// Legacy items held by a part definition and written as PRC: each is
// written in its converted form (legacy solids and surfaces as B-rep
// models, faceted items as poly B-rep models, geometric sets as sets) and
// read back as that class with its body, tessellation or members; an item
// that cannot be converted is left out and the rest of the file reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "QmSampleBodies.h"
#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "product/QmFilter.h"
#include "product/QmPartDefinition.h"
#include "product/QmStepEntityReference.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldCsgSolid.h"
#include "representation/QmSphere.h"
#include "representation/QmBlock.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "tessellation/Qm3DTessData.h"
#include "topology/QmBrepData.h"

namespace {

// Both the CSG case and the plain solids build on this part. Its name differs from the "legacy
// item" name that the conversion test gives the outer item, so a read-back name of "legacy item"
// can't have come from the part inside.
QmCstPtr<QmOldBrep> MakePart(QmBrepData* body) {
  QmCstPtr<QmOldBrep> part(new QmOldBrep);
  part->SetBrepData(body);
  // The part's graphics ride in the converted model's user data.
  part->SetNameW(u"legacy part");
  return part;
}

// The part carries a tessellation and no B-rep body, which is why the faceted cases are checked
// for a tessellation and not for a face count. MakeSampleCube fills the pointer passed as its
// first argument.
QmCstPtr<QmOldPolyBrep> MakePolyPart() {
  QmCstPtr<QmOldPolyBrep> part(new QmOldPolyBrep);
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, 0x2, 0xFFFF, true);
  part->m_pTessellation = cube;
  return part;
}

// What an item comes back as.
enum class Expect { kBrepModel, kPolyBrepModel, kSet, kLeftOut };

// One row of the conversion table. It holds a factory instead of a finished item, so each test
// that uses the row gets a fresh legacy item, and no item is shared between two models. m_eExpect
// decides which of the two numbers below are looked at.
struct LegacyCase {
  const char* m_szName;
  std::function<QmCstPtr<QmRepresentationItem>()> m_fMake;
  Expect m_eExpect;
  // For a B-rep row, 0 means the type is not compared, as in the CSG and feature-based rows. For a
  // poly B-rep row the value is compared whatever it is, so 0 would not switch that check off.
  uint32_t m_uiLegacyType;  // of the B-rep or poly B-rep model read back
  // Compared only in rows that expect a B-rep model; the 0 in the other rows is filler.
  uint32_t m_uiFaces;       // of the body read back
};

// The table is built on the first call and shared by reference afterwards. Row 0 is also picked by
// index in the reference test, which needs an item that converts and is not left out, so a new row
// belongs after it.
const std::vector<LegacyCase>& Cases() {
  static const std::vector<LegacyCase> cases = {
      {"manifold solid",
       [] {
         QmCstPtr<QmOldManifoldSolidBrep> solid(new QmOldManifoldSolidBrep);
         solid->m_pBrep = MakePart(CreateSampleUnitCube());
         return QmCstPtr<QmRepresentationItem>(solid.Get());
       },
       Expect::kBrepModel, kQmLegacyManifoldSolidBrep, 6},
      {"shell-based surface model",
       [] {
         QmCstPtr<QmOldShellBasedSurfaceModel> model(new QmOldShellBasedSurfaceModel);
         model->m_pShell = MakePart(CreateSampleOpenShell());
         return QmCstPtr<QmRepresentationItem>(model.Get());
       },
       Expect::kBrepModel, kQmLegacyShellBasedSurfaceModel, 5},
      {"untrimmed surface",
       [] {
         QmCstPtr<QmOldUntrimmedSurface> surface(new QmOldUntrimmedSurface);
         // The surface takes the body directly, with no legacy part between them as in the solid
         // cases.
         surface->SetBrepData(CreateSampleFaceWithHole());
         return QmCstPtr<QmRepresentationItem>(surface.Get());
       },
       Expect::kBrepModel, kQmLegacyUntrimmedSurface, 1},
      {"CSG solid",
       [] {
         QmCstPtr<QmOldCsgSolid> solid(new QmOldCsgSolid);
         // The temporary returned by MakePart lives only to the end of this statement, so the
         // member has to take its own hold on the part here.
         solid->m_pBrepPart = MakePart(CreateSampleCylinder()).Get();
         return QmCstPtr<QmRepresentationItem>(solid.Get());
       },
       Expect::kBrepModel, 0, 3},
      {"feature-based solid",
       [] {
         QmCstPtr<QmOldFeatureBasedSolid> solid(new QmOldFeatureBasedSolid);
         solid->SetOldBrep(MakePart(CreateSampleUnitCube()).Get());
         return QmCstPtr<QmRepresentationItem>(solid.Get());
       },
       Expect::kBrepModel, 0, 6},
      {"faceted solid",
       [] {
         QmCstPtr<QmOldFacetedSolidBrep> solid(new QmOldFacetedSolidBrep);
         solid->m_pPolyBrep = MakePolyPart();
         return QmCstPtr<QmRepresentationItem>(solid.Get());
       },
       Expect::kPolyBrepModel, QmPolyBrepModel::kFacetedSolid, 0},
      {"faceted surface",
       [] {
         QmCstPtr<QmOldFacetedSurface> surface(new QmOldFacetedSurface);
         surface->m_pPolyBrep = MakePolyPart();
         return QmCstPtr<QmRepresentationItem>(surface.Get());
       },
       Expect::kPolyBrepModel, QmPolyBrepModel::kFacetedSurface, 0},
      {"geometric set",
       [] {
         QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
         // The array goes to the point built from it below and is not freed in this factory.
         auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
         coordinates[0] = 1.0;
         coordinates[1] = 2.0;
         coordinates[2] = 3.0;
         QmCstPtr<QmPoint> point(new QmPoint(coordinates));
         QmCstPtr<QmOldManifoldSolidBrep> solid(new QmOldManifoldSolidBrep);
         solid->m_pBrep = MakePart(CreateSampleUnitCube());
         // The test checks the members by position, point first and solid second, so the order of
         // these two calls matters.
         set->AddRepresentationItem(point.Get(), false);
         set->AddRepresentationItem(solid.Get(), false);
         return QmCstPtr<QmRepresentationItem>(set.Get());
       },
       Expect::kSet, 0, 0},
      // A legacy part on its own has no written form of its own.
      {"legacy B-rep part alone", [] { return QmCstPtr<QmRepresentationItem>(MakePart(CreateSampleUnitCube()).Get()); },
       Expect::kLeftOut, 0, 0},
  };
  return cases;
}

// Gives 0 for a null item, for an item that is not a B-rep model and for a model without a body.
// The B-rep rows expect at least 1 face, so each of these shows up as a failed comparison and not
// as a crash. The kind is tested before the cast because the cast itself checks nothing.
uint32_t FaceCount(const QmRepresentationItem* item) {
  if (item == nullptr || !item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) return 0;
  const QmBrepData* body = static_cast<const QmBrepModel*>(item)->GetBrepData();
  return body != nullptr ? body->CountFaces() : 0;
}

class PrcLegacyItemWriteTest : public prctest::StartedKernelTest {
 protected:
  // The model written as PRC and read back with the kernel's user data
  // parsed; the read part of the block.
  QmPartDefinition* WriteAndRead(QmModelFile& model, QmModelFile& read, uint32_t version = 0) {
    // The writer data keeps a plain pointer to this helper, so the helper is declared first and
    // outlives it.
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = version;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    // EXPECT is used because the ASSERT macros return without a value and can't be used in a
    // function that returns a pointer. A failed write is recorded and the read is still tried.
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    const std::vector<uint8_t>& bytes = writerData.m_aBytes;
    // The string is built from an iterator range, so zero bytes in the PRC data are kept and don't
    // end it early. The file name is the same on each call, so a later write in the same test
    // replaces the earlier file.
    m_oScratch.WriteFile("legacy.prc", std::string(bytes.begin(), bytes.end()));
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File("legacy.prc").c_str(), info.m_oFileName);
    EXPECT_EQ(PrcLoad(info, read), 0);
    // A null return tells the caller that no product structure was read; the tests assert on it
    // before they use the part.
    if (read.GetRootOccurrences().GetCount() == 0) return nullptr;
    QmProductOccurrence* root = read.GetRootOccurrences().GetAt(0);
    // The block is the root's first child. The pointer returned belongs to the model in read, so
    // the caller keeps that model alive while using the part.
    return root->GetChildren().GetAt(0)->GetPartDefinition();
  }

  ScratchDirectory m_oScratch{"prclegacyitems"};
};

// Each legacy item, placed after the block's own B-rep model, comes back
// as its current class with its body or tessellation; the block's model
// keeps its place.
// Writing converts a copy of what a legacy CSG solid holds: the solid keeps
// its tree and its part after the write.
TEST_F(PrcLegacyItemWriteTest, WritingLeavesALegacySolidAsItWas) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmCstPtr<QmOldCsgSolid> solid(new QmOldCsgSolid);
  // The solid gets both a ready part and a CSG tree, so the test can see whether writing disturbs
  // either one.
  solid->m_pBrepPart = MakePart(CreateSampleCylinder()).Get();
  QmCstPtr<QmBooleanResult> tree(new QmBooleanResult);
  tree->SetOperation(1);
  tree->SetFirstOperand(new QmSphere);
  tree->SetSecondOperand(new QmBlock);
  solid->SetCsgRoot(tree.Get());
  // Taken before the write and compared by address afterwards, so swapping in an equal copy of the
  // part would fail as well.
  const QmRepresentationItem* part = solid->GetOldBrep();
  sample.m_pBlockPart->m_aRepresentationItems.Append(solid.Get());
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmModelFile read;
  ASSERT_NE(WriteAndRead(model, read), nullptr);
  EXPECT_EQ(solid->GetCsgRoot(), tree.Get());
  EXPECT_EQ(solid->GetOldBrep(), part);
  // A separate model receives the second read, so nothing left from the first one can satisfy the
  // check.
  QmModelFile again;
  ASSERT_NE(WriteAndRead(model, again), nullptr) << "a second write sees the same model";
  EXPECT_EQ(solid->GetCsgRoot(), tree.Get());
}

TEST_F(PrcLegacyItemWriteTest, LegacyItemsComeBackConverted) {
  for (const LegacyCase& c : Cases()) {
    // Names the row in failure messages. An ASSERT that fails below leaves the whole test, so the
    // later rows do not run; a failed EXPECT lets them go on.
    SCOPED_TRACE(c.m_szName);
    // The assembly is rebuilt for each row, since the append below changes its block part and
    // items would otherwise pile up from row to row.
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmCstPtr<QmRepresentationItem> legacy = c.m_fMake();
    legacy->SetNameW(u"legacy item");
    sample.m_pBlockPart->m_aRepresentationItems.Append(legacy.Get());
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmModelFile read;
    QmPartDefinition* part = WriteAndRead(model, read);
    ASSERT_NE(part, nullptr);
    const auto& items = part->m_aRepresentationItems;
    // The block starts with one item of its own. A converted item makes two, and one that is left
    // out leaves the count at 1.
    ASSERT_EQ(items.GetCount(), c.m_eExpect == Expect::kLeftOut ? 1u : 2u);
    EXPECT_EQ(items.GetAt(0)->GetType(), qm::ident::TypeOf<qm::ident::QmBrepModel>());
    // With nothing converted there is no item at index 1, so the row has to end before the next
    // line reads it.
    if (c.m_eExpect == Expect::kLeftOut) continue;
    const QmRepresentationItem* back = items.GetAt(1);
    // Must stop on null, because building a string from a null pointer is undefined.
    ASSERT_NE(back->GetName(), nullptr);
    EXPECT_EQ(std::u16string(back->GetName()), u"legacy item");
    switch (c.m_eExpect) {
      case Expect::kBrepModel: {
        ASSERT_EQ(back->GetType(), qm::ident::TypeOf<qm::ident::QmBrepModel>());
        const auto* brep = static_cast<const QmBrepModel*>(back);
        if (c.m_uiLegacyType != 0) {
          EXPECT_EQ(brep->GetLegacyTypeId(), c.m_uiLegacyType);
        }
        // For the CSG row, for example, the cylinder body has to come back with 3 faces; the tree
        // plays no part, as that row sets none.
        EXPECT_EQ(FaceCount(back), c.m_uiFaces);
        break;
      }
      case Expect::kPolyBrepModel: {
        ASSERT_EQ(back->GetType(), qm::ident::TypeOf<qm::ident::QmPolyBrepModel>());
        const auto* poly = static_cast<const QmPolyBrepModel*>(back);
        EXPECT_EQ(poly->m_uiLegacyType, c.m_uiLegacyType);
        // Either form of the tessellation will do; the test doesn't depend on which one the reader
        // fills.
        EXPECT_TRUE(poly->GetTessellation() != nullptr || poly->GetStoredTessellation() != nullptr);
        break;
      }
      case Expect::kSet: {
        ASSERT_EQ(back->GetType(), qm::ident::TypeOf<qm::ident::QmSet>());
        const auto& members = static_cast<const QmSet*>(back)->m_aItems;
        ASSERT_EQ(members.GetCount(), 2u);
        // The set's legacy solid member is converted in turn.
        EXPECT_EQ(members.GetAt(0)->GetType(), qm::ident::TypeOf<qm::ident::QmPoint>());
        EXPECT_EQ(members.GetAt(1)->GetType(), qm::ident::TypeOf<qm::ident::QmBrepModel>());
        // The count is written out here because this row's m_uiFaces is 0; the member was made
        // from the unit cube, which has 6 faces.
        EXPECT_EQ(FaceCount(members.GetAt(1)), 6u);
        break;
      }
      case Expect::kLeftOut:
        break;
    }
  }
}

// A reference made to a legacy item reaches the converted item read back:
// the converted form is written under the legacy item's identifier.
TEST_F(PrcLegacyItemWriteTest, ReferencesToALegacyItemReachItsConvertedForm) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  // Row 0 is the manifold solid. The same object goes into the block's items and into the filter's
  // reference, and that shared identity is what the file has to preserve.
  QmCstPtr<QmRepresentationItem> legacy = Cases()[0].m_fMake();
  sample.m_pBlockPart->m_aRepresentationItems.Append(legacy.Get());
  auto* filter = new QmFilter;
  filter->m_bIsActive = true;
  filter->m_oEntityFilter.m_apEntities.Append(new QmStepEntityReference(legacy.Get()));
  // The filter sits on the root occurrence while its target sits in the child's part, so the
  // reference crosses from one to the other.
  sample.m_pRoot->SetEntityFilter(filter);
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmModelFile read;
  QmPartDefinition* part = WriteAndRead(model, read);
  ASSERT_NE(part, nullptr);
  // Guards the read of index 1 at the end, where the converted solid follows the block's own
  // model.
  ASSERT_EQ(part->m_aRepresentationItems.GetCount(), 2u);
  const QmFilter* got = read.GetRootOccurrences().GetAt(0)->GetEntityFilter();
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->m_oEntityFilter.m_apEntities.GetCount(), 1u);
  const auto* reference = static_cast<const QmStepEntityReference*>(got->m_oEntityFilter.m_apEntities.GetAt(0));
  // Compares addresses: the reference must lead to the very object in the part's list, and an
  // equal copy elsewhere would fail.
  EXPECT_EQ(reference->GetTarget(), part->m_aRepresentationItems.GetAt(1));
}

}  // namespace
