// The changed-file scan over files written, rewritten and removed in a
// scratch folder: changed occurrences found again (with their sons loaded
// or not), lost, collected once through shared prototypes; the same on
// product definitions; lookups by path ignoring case.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "product/QmProductInformationGeneric.h"
#include "product/QmProductRelationship.h"
#include "qmos/Text.h"
#include "readers/QmReloadContext.h"
#include "support/ScratchDirectory.h"

namespace {

QmString Wide(const std::string& s) { return QmString(qmos::Utf8ToUtf16(s).c_str()); }

// The tests share three small files and helpers that tie an occurrence to one of them. Order
// matters in each test: a record made before Change() later reports its file as modified, while
// one made afterwards takes the changed file as its starting point.
class ChangedFiles : public ::testing::Test {
 protected:
  ChangedFiles() : m_oScratch("reloadscan") {
    for (const char* name : {"top.asm", "gear.prt", "bolt.prt"}) m_oScratch.WriteFile(name, "first");
  }
  QmProductInformation* Info(const std::string& name) {
    auto* information = new QmProductInformationGeneric;
    // Set only once the file exists on disk, since later modification checks on this record are
    // measured against the file as it is now.
    information->SetFilePath(Wide(m_oScratch.File(name)));
    return information;
  }
  // The flags go straight into the load state. Most occurrences here get 2; the test that needs a
  // son counted as not loaded sets the word to 0 afterwards.
  QmCstPtr<QmProductOccurrence> Occurrence(const std::string& file, uint32_t flags) {
    QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
    occurrence->SetProductInformation(Info(file));
    occurrence->m_sLoadState.m_uiFlags = flags;
    return occurrence;
  }
  // The text grows from 5 to 14 characters, so the file differs in size even if both writes get
  // the same time stamp. Calling it twice on one file writes the same text again.
  void Change(const std::string& name) { m_oScratch.WriteFile(name, "second, longer"); }

  ScratchDirectory m_oScratch;
};

TEST_F(ChangedFiles, ARecordMadeAfterItsFileChangedSeesItUnchanged) {
  QmCstPtr<QmProductOccurrence> before = Occurrence("gear.prt", 2);
  // The file rewritten, longer and later.
  Change("gear.prt");
  std::error_code ignored;
  const auto path = std::filesystem::path(m_oScratch.File("gear.prt"));
  // Moves the write time 100 seconds on, so it differs from the one first seen however coarse the
  // file system's clock is. This has to come before the next record is made, or that record would
  // see a change too.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(100),
                                   ignored);
  QmCstPtr<QmProductOccurrence> after = Occurrence("gear.prt", 2);
  QmReloadContext context;
  // Only the newer occurrence is scanned. The older one is asked directly at the end and must
  // still report the change, which shows that the state is kept per record and not per path.
  context.m_pRootOccurrence = after;
  QmCountedPtrArray<QmProductOccurrence> found, lost;
  EXPECT_EQ(CollectModifiedOccurrences(context, found, lost), 0);
  EXPECT_EQ(found.GetCount() + lost.GetCount(), 0u);
  EXPECT_TRUE(before->GetProductInformation()->IsFileModified());
}

TEST_F(ChangedFiles, OccurrencesWithoutProductInformationArePassedOver) {
  QmCstPtr<QmProductOccurrence> top = Occurrence("top.asm", 2), bare(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> gear = Occurrence("gear.prt", 2);
  top->AddChild(bare.Get());
  // gear hangs below an occurrence that has no product information, so it is reached only if the
  // scan steps over bare and still visits its sons.
  bare->AddChild(gear.Get());
  Change("gear.prt");
  QmReloadContext context;
  context.m_pRootOccurrence = top;
  QmCountedPtrArray<QmProductOccurrence> found, lost;
  // The context lists no fresh occurrences, so the changed gear can only be lost. Lost entries
  // alone leave the result at 0, which is why the arrays are checked as well.
  EXPECT_EQ(CollectModifiedOccurrences(context, found, lost), 0);
  ASSERT_EQ(lost.GetCount(), 1u);
  EXPECT_EQ(lost.GetAt(0), gear.Get());
}

TEST_F(ChangedFiles, OccurrencesFoundAgainLostOrWithSonsNotLoaded) {
  QmReloadContext context;
  QmCstPtr<QmProductOccurrence> top = Occurrence("top.asm", 2);
  QmCstPtr<QmProductOccurrence> gear = Occurrence("gear.prt", 2);
  QmCstPtr<QmProductOccurrence> bolt = Occurrence("bolt.prt", 2);
  top->AddChild(gear.Get());
  top->AddChild(bolt.Get());
  context.m_pRootOccurrence = top;
  QmCountedPtrArray<QmProductOccurrence> found, lost;
  // Nothing changed.
  EXPECT_EQ(CollectModifiedOccurrences(context, found, lost), 0);
  // The sum is zero only if both arrays are empty.
  EXPECT_EQ(found.GetCount() + lost.GetCount(), 0u);

  // gear changed and is in the fresh model: found (1); bolt changed and is
  // not: lost.
  Change("gear.prt");
  Change("bolt.prt");
  // The fresh tree is built after both files changed and holds top.asm and gear.prt but no
  // bolt.prt, which makes bolt the lost one.
  QmCstPtr<QmProductOccurrence> fresh = Occurrence("top.asm", 2);
  fresh->AddChild(Occurrence("gear.prt", 2).Get());
  // Only the root of the fresh tree is listed, so finding gear again requires the search to go
  // down into its sons.
  context.m_aOccurrences.Append(fresh.Get());
  EXPECT_EQ(CollectModifiedOccurrences(context, found, lost), 1);
  ASSERT_EQ(found.GetCount(), 1u);
  // The array receives the old occurrence from the scanned tree, not its fresh counterpart.
  EXPECT_EQ(found.GetAt(0), gear.Get());
  ASSERT_EQ(lost.GetCount(), 1u);
  EXPECT_EQ(lost.GetAt(0), bolt.Get());

  // top changed too: found again, but its son bolt is not loaded: 2.
  Change("top.asm");
  bolt->m_sLoadState.m_uiFlags = 0;
  // Emptied so that the counts below speak for the next scan alone.
  found.Clear();
  lost.Clear();
  EXPECT_EQ(CollectModifiedOccurrences(context, found, lost), 2);
  // These two are top and gear. The equal result of 2 above is not this count: it reports the son
  // that is not loaded, just as 1 reported a plain find.
  EXPECT_EQ(found.GetCount(), 2u);
  EXPECT_EQ(found.GetAt(0), top.Get());  // parents first

  QmCstPtr<QmProductOccurrence> byPath;
  FindOccurrenceByFilePath(context, byPath, Wide(m_oScratch.File("GEAR.PRT")));
  // The scratch folder's name has no letters of another case to clash.
  ASSERT_TRUE(byPath);
  EXPECT_EQ(byPath->GetProductInformation()->m_oFilePath.CompareNoCase(Wide(m_oScratch.File("gear.prt")).GetText()),
            0);
  // byPath still holds the previous hit here, so the check below also proves that a failed lookup
  // resets the pointer.
  FindOccurrenceByFilePath(context, byPath, Wide(m_oScratch.File("nothing.prt")));
  EXPECT_FALSE(byPath);
}

TEST_F(ChangedFiles, AnOccurrenceSharedThroughPrototypesIsCollectedOnce) {
  QmReloadContext context;
  QmCstPtr<QmProductOccurrence> top = Occurrence("top.asm", 2);
  QmCstPtr<QmProductOccurrence> gear = Occurrence("gear.prt", 2);
  QmCstPtr<QmProductOccurrence> first(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> second(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> shared(new QmProductOccurrence);
  // top.asm stays unchanged in this test, so the shared prototype itself is never collected. first
  // and second carry no product information of their own.
  shared->SetProductInformation(Info("top.asm"));
  shared->AddChild(gear.Get());
  first->SetPrototype(shared.Get());
  // gear can now be reached twice, as top, first, shared, gear and as top, second, shared, gear.
  // Without a check for repeats the lost array would hold it two times.
  second->SetPrototype(shared.Get());
  top->AddChild(first.Get());
  top->AddChild(second.Get());
  context.m_pRootOccurrence = top;
  Change("gear.prt");
  QmCountedPtrArray<QmProductOccurrence> found, lost;
  EXPECT_EQ(CollectModifiedOccurrences(context, found, lost), 0);
  EXPECT_EQ(found.GetCount(), 0u);
  ASSERT_EQ(lost.GetCount(), 1u);
  EXPECT_EQ(lost.GetAt(0), gear.Get());
}

TEST_F(ChangedFiles, ProductDefinitionsAreScannedThroughTheirSubProducts) {
  QmReloadContext context;
  QmCstPtr<QmProductDefinition> top(new QmProductDefinition);
  top->SetProductInformation(Info("top.asm"));
  QmCstPtr<QmProductDefinition> gear(new QmProductDefinition);
  gear->SetProductInformation(Info("gear.prt"));
  // The sub-product hangs on a relationship rather than directly on its parent, so the scan has to
  // go through the link to reach gear.
  QmCstPtr<QmProductRelationship> link(new QmProductRelationship(gear.Get(), nullptr, nullptr));
  top->AddRelationship(link.Get());
  context.m_pRootDefinition = top;
  QmCstPtr<QmProductDefinition> fresh(new QmProductDefinition);
  // This record is made before gear.prt changes, so it goes stale along with the scanned one. It
  // is still accepted as the match below, because the match goes by path and not by file state.
  fresh->SetProductInformation(Info("gear.prt"));
  context.m_aDefinitions.Append(fresh.Get());
  QmCountedPtrArray<QmProductDefinition> found, lost;
  // A fresh definition for gear.prt is already listed, yet the result is 0: a match alone counts
  // for nothing until the file has changed.
  EXPECT_EQ(CollectModifiedProductDefinitions(context, found, lost), 0);
  Change("gear.prt");
  EXPECT_EQ(CollectModifiedProductDefinitions(context, found, lost), 1);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_EQ(found.GetAt(0), gear.Get());
  QmCstPtr<QmProductDefinition> byPath;
  FindProductDefinitionByFilePath(context, byPath, Wide(m_oScratch.File("gear.prt")));
  // Both gear and fresh carry this path. Getting fresh shows that the lookup searches the listed
  // definitions and not the tree under the root.
  EXPECT_EQ(byPath.Get(), fresh.Get());
  // A removed file is a changed one; a context without a root scans nothing.
  std::remove(m_oScratch.File("top.asm").c_str());
  found.Clear();
  lost.Clear();
  // gear is still changed and found, which gives the 1, while top has no fresh definition and is
  // lost.
  EXPECT_EQ(CollectModifiedProductDefinitions(context, found, lost), 1);
  ASSERT_EQ(lost.GetCount(), 1u);
  EXPECT_EQ(lost.GetAt(0), top.Get());
  QmReloadContext empty;
  QmCountedPtrArray<QmProductOccurrence> none;
  // One array can serve as both outputs because nothing is written to it.
  EXPECT_EQ(CollectModifiedOccurrences(empty, none, none), 0);
  // Breaks the ring from top over the link to gear and back to top. Counted pointers in a ring
  // keep each other alive after the local ones are gone.
  top->ClearRelationships();  // a sub-product holds its user
}

}  // namespace
