// The PRC write structure check: models our writer writes pass; broken
// trees are named by the kind at fault.
#include "util/QmPRCWriteStructureCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmBaseAnimation.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBrepData.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace {

// Each test runs between a kernel start and stop of its own. The fixture also supplies the
// write-then-read round trip, so that the check can be run on a model that went through real PRC
// bytes and not just on one built in memory.
class QmPRCWriteStructureCheck : public ::testing::Test {
 protected:
  // The print function table is global, so it is copied before the kernel starts. TearDown puts it
  // back after the kernel has stopped, which keeps a change made during the run from reaching
  // later tests.
  void SetUp() override {
    m_saved = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    g_PrintFunctions = m_saved;
  }

  // Returns the PrcLoad status, where the callers take 0 as success. The model is filled in place,
  // so callers pass a newly constructed one.
  static int32_t Load(const std::string& path, QmModelFile& model) {
    QmInfoLoadFile info;
    info.m_oFileName = QmString(path.c_str());
    return PrcLoad(info, model);
  }

  // The model as our writer writes it and reads it back.
  int32_t WriteAndRead(QmModelFile& source, QmModelFile& back) {
    QmSerializationHelper data;
    std::vector<uint8_t> bytes;
    // A failed write returns its own status at once, so nothing is loaded and the caller's
    // assertion shows the writer's code and not a load error.
    if (const int32_t status = prctest::WriteModelToBytes(source, data, bytes); status != 0) return status;
    // Every call uses the same scratch name and loads it straight away, so the file is just a step
    // between the two models and not something to come back to later.
    m_scratch.WriteFile("written.prc", std::string(bytes.begin(), bytes.end()));
    return Load(m_scratch.File("written.prc"), back);
  }

  // Holds the global table between SetUp and TearDown; it has no meaning outside that span.
  TPrintFunctions m_saved;
  ScratchDirectory m_scratch{"writestructurecheck"};
};

// The sample assembly in a model of one file structure, every item with a
// graphics block.
void SampleModel(QmModelFile& model, QmSampleAssembly& sample) {
  sample = BuildSampleAssembly();
  // Both parts need graphics on all their items before any case runs: an item without them is a
  // fault of its own (status 1000065) and would hide the fault a case means to show.
  for (QmPartDefinition* part : {sample.m_pBlockPart.Get(), sample.m_pColumnPart.Get()})
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
      part->m_aRepresentationItems.GetAt(i)->SetGraphics(new QmGraphics);
  // The root is entered twice, as a root of the model and as a root of the one file structure.
  // Leaving out the second half gives 1000047, as the case that clears the file structures shows.
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  structure->GetRootOccurrences().Append(sample.m_pRoot.Get());
  model.GetFileStructures().Append(structure.Get());
}

// Three sources are tried: an empty model, the sample assembly before and after a round trip, and
// corpus files after one. A new structural rule in the check must let all of them through.
TEST_F(QmPRCWriteStructureCheck, ModelsOurWriterWritesPass) {
  // An empty model passes, and the writer's division of it (which would
  // give it a main file structure) is not done on it.
  QmModelFile nothing;
  EXPECT_EQ(CheckModelFileForPRCWrite(nothing), 0u);
  EXPECT_EQ(nothing.GetMainFileStructure(), nullptr);

  QmModelFile model;
  QmSampleAssembly sample;
  SampleModel(model, sample);
  EXPECT_EQ(CheckModelFileForPRCWrite(model), 0u);
  // The count is still one after the check, so the check reads the division into file structures
  // without redoing it.
  EXPECT_EQ(model.GetFileStructures().GetCount(), 1u);
  QmModelFile back;
  // An assertion and not an expectation, because checking a model that failed to load would say
  // nothing about the check.
  ASSERT_EQ(WriteAndRead(model, back), 0);
  EXPECT_EQ(CheckModelFileForPRCWrite(back), 0u);

  // The corpus models are checked after our writer has rewritten them, not as loaded: the promise
  // tested is about what the writer produces, not about what other files contain.
  for (const char* file : {"groups_nested.prc", "colours_transparency.prc", "labels_text.prc", "supp_curves.prc",
                           "mesh_triangles.prc", "cylinder_disk.prc", "sphere_analytic.prc"}) {
    SCOPED_TRACE(file);
    QmModelFile corpus;
    // A failed assertion leaves the whole test, so files later in the list are then not tried; the
    // trace names the file that stopped it.
    ASSERT_EQ(Load(std::string(QM_TEST_DATA_DIR) + "/prc/" + file, corpus), 0);
    QmModelFile rewritten;
    ASSERT_EQ(WriteAndRead(corpus, rewritten), 0);
    EXPECT_EQ(CheckModelFileForPRCWrite(rewritten), 0u);
  }
}

// The part must hold at least one item, as the index is not checked. The pointer is borrowed from
// the part's list.
QmRepresentationItem* FirstItem(QmPartDefinition& part) { return part.m_aRepresentationItems.GetAt(0); }

// A view of the holder (a part or an occurrence) with one link to the
// target, naming the occurrence when one is given.
template <class Holder>
QmView* LinkingView(Holder& holder, QmPRCAllBase* target, QmProductOccurrence* named = nullptr) {
  QmCstPtr<QmView> view(new QmView);
  QmCstPtr<QmMarkupLinkedItem> link(new QmMarkupLinkedItem);
  link->SetTarget(target);
  // The occurrence is left unset when none is given, which is the form for a target in the
  // holder's own reach. A part's view may not name one at all: that case expects 1000603.
  if (named != nullptr) link->SetOccurrence(named);
  // Held by the view alone: a father registration would hold the view in
  // turn, and nothing in these tests breaks that cycle.
  view->m_aLinkedItems.Append(link.Get());
  // The local handle ends with this function, so the returned raw pointer relies on the holder's
  // list to keep the view alive.
  holder.m_aViews.Append(view.Get());
  return view.Get();
}

// Returns a new object that nobody counts yet; callers put it in a QmCstPtr at once. The kind is
// set to match the body, so the reference stands for a whole body and not for a face or edge of
// it.
QmReferenceOnTopoItem* BodyReference(QmBody* body) {
  auto* reference = new QmReferenceOnTopoItem;
  reference->m_pBody = body;
  reference->m_uiKind = qm::ident::TypeOf<qm::ident::QmBrepData>();
  return reference;
}

// A kernel markup holding one link to each target (a null target: a
// missing link).
QmMarkup* LinkingMarkup(std::initializer_list<QmPRCAllBase*> targets) {
  // The markup is returned uncounted, so callers wrap it before passing it on. An empty list gives
  // a markup without links, which the leader cases use to keep links out of the picture.
  auto* markup = new QmMarkup;
  for (QmPRCAllBase* target : targets) {
    if (target == nullptr) {
      // The cast gives the null its element type. The entry stays in the list as a gap, so {item,
      // null} yields two entries with the second one missing.
      markup->m_aLinkedItems.Append(static_cast<QmMarkupLinkedItem*>(nullptr));
      continue;
    }
    auto* link = new QmMarkupLinkedItem;
    link->SetTarget(target);
    // The owner is set by hand, as appending to the list directly does not go through a call that
    // takes the markup.
    link->m_pOwner = markup;
    markup->m_aLinkedItems.Append(link);
  }
  return markup;
}

// A part annotation showing the markup.
void Annotate(QmPartDefinition& part, QmMarkup* markup) {
  // The annotation goes to the end of the part's list. The case of a view showing another part's
  // annotation then fetches it back at index 0, so it counts on the part having had none before.
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  item->m_pMarkup = markup;
  part.m_aAnnotationEntities.Append(item.Get());
}

// An animation on the occurrence whose one motion links to the target.
void Animate(QmProductOccurrence& o, QmPRCAllBase* target) {
  // Built from the inside out: link, motion, modifier, library. The check has to go down all four
  // levels from the occurrence to find the target.
  QmCstPtr<QmMarkupLinkedItem> link(new QmMarkupLinkedItem);
  link->SetTarget(target);
  QmCstPtr<QmU3DMotionInformation> motion(new QmU3DMotionInformation);
  motion->SetLinkedItem(link.Get());
  QmCstPtr<QmU3DAnimationModifier> modifier(new QmU3DAnimationModifier);
  modifier->AddMotionInformation(motion.Get());
  // A library nobody counts is handed over as it is.
  auto* library = new QmAnimationLibrary;
  library->m_aAnimations.Append(modifier.Get());
  o.SetAnimationLibrary(library);
}

// The target may be null; the dangling reference case depends on that being passed through
// unchanged.
void Refer(QmProductOccurrence& from, QmPRCAllBase* target) {
  from.AddEntityReference(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(target)));
}

// Each case damages a fresh sample in one way and compares the status. Cases expecting 0 sit among
// them to show that the neighbouring valid form is accepted, so a check that refuses too much
// fails here as well.
TEST_F(QmPRCWriteStructureCheck, BrokenModelsAreNamedByTheKindAtFault) {
  // One row of the table: the name shown on failure, the damage, and the exact status expected,
  // with 0 for a model that must pass.
  struct Case {
    const char* what;
    // Breaks the model; the returned step mends what would otherwise leak.
    std::function<std::function<void()>(QmModelFile&, QmSampleAssembly&)> breakIt;
    uint32_t status;
  };
  // The mending step for cases that leave no cycle behind. It is called like any other, so the
  // loop needs no test for an empty function.
  const auto nothing = [] {};
  const Case cases[] = {
      {"a valid reference to an occurrence below",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // Two valid directions of reach: an occurrence further down the tree, and an item of the
         // part that the occurrence itself shows.
         Refer(*s.m_pRoot, s.m_pColumnB.Get());
         Refer(*s.m_pColumnA, FirstItem(*s.m_pColumnPart));
         return nothing;
       },
       0},
      {"product definitions left",
       [&](QmModelFile& m, QmSampleAssembly&) {
         m.AddProductDefinition(QmCstPtr<QmProductDefinition>(new QmProductDefinition).Get());
         return nothing;
       },
       1000047},
      {"roots without file structures",
       [&](QmModelFile& m, QmSampleAssembly&) {
         m.GetFileStructures().Clear();
         return nothing;
       },
       1000047},
      {"a root with a prototype",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pRoot->SetPrototype(s.m_pLid.Get());
         // The sample is captured by reference, which holds because the loop calls the step while
         // that sample is still in scope.
         return std::function<void()>([&s] { s.m_pRoot->SetPrototype(nullptr); });
       },
       1000047},
      {"a file structure without roots",
       [&](QmModelFile& m, QmSampleAssembly&) {
         m.GetFileStructures().Append(QmCstPtr<QmFileStructure>(new QmFileStructure).Get());
         return nothing;
       },
       1000904},
      {"an occurrence reached from two file structures",
       [&](QmModelFile& m, QmSampleAssembly& s) {
         QmCstPtr<QmFileStructure> second(new QmFileStructure);
         // The column pair is already reached through the sample's root, so the second structure
         // gives it a second path. The new structure has a root, which keeps it clear of the fault
         // in the case above.
         second->GetRootOccurrences().Append(s.m_pColumnPair.Get());
         m.GetFileStructures().Append(second.Get());
         return nothing;
       },
       1000904},
      {"a cycle of sons",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // Column A lies below the column pair, so the walk goes pair, column A, pair and would
         // not end unless the check notices an occurrence it has already met. The step clears the
         // list to let both go.
         s.m_pColumnA->m_aChildren.Append(s.m_pColumnPair.Get());
         return std::function<void()>([&s] { s.m_pColumnA->m_aChildren.Clear(); });
       },
       1000904},
      {"one item in two parts",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pColumnPart->m_aRepresentationItems.Append(FirstItem(*s.m_pBlockPart));
         return nothing;
       },
       1000902},
      {"one item twice in a part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // The same status as for an item shared by two parts: what counts is that an item is met
         // twice, not where.
         s.m_pBlockPart->m_aRepresentationItems.Append(FirstItem(*s.m_pBlockPart));
         return nothing;
       },
       1000902},
      {"a set holding itself",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmSet> set(new QmSet);
         // The set gets graphics so that its holding itself is the one thing wrong with it.
         // Without them 1000065 could be the answer instead.
         set->SetGraphics(new QmGraphics);
         set->m_aItems.Append(set.Get());
         s.m_pBlockPart->m_aRepresentationItems.Append(set.Get());
         // A raw pointer is enough here, since the part's list still holds the set when the step
         // runs; a counted one would add a further holder.
         QmSet* raw = set.Get();
         return std::function<void()>([raw] { raw->m_aItems.Clear(); });
       },
       1000902},
      {"an item without graphics",
       [&](QmModelFile&, QmSampleAssembly& s) {
         FirstItem(*s.m_pColumnPart)->SetGraphics(nullptr);
         return nothing;
       },
       1000065},
      {"a reference to an item of another part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pBasePlate, FirstItem(*s.m_pColumnPart));
         return nothing;
       },
       1000903},
      {"a reference to an item without a part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pBasePlate, QmCstPtr<QmBrepModel>(new QmBrepModel).Get());
         return nothing;
       },
       1000903},
      {"a reference to an occurrence out of reach",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // The lid is in the model and within the root's reach, as the passing view case shows,
         // but not below the base plate. Being in the same model is therefore not enough.
         Refer(*s.m_pBasePlate, s.m_pLid.Get());
         return nothing;
       },
       1000903},
      {"a missing view of a part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pColumnPart->m_aViews.Append(static_cast<QmView*>(nullptr));
         return nothing;
       },
       1000079},
      {"a missing view of an occurrence",
       [&](QmModelFile&, QmSampleAssembly& s) {
         s.m_pLid->m_aViews.Append(static_cast<QmView*>(nullptr));
         return nothing;
       },
       1000079},
      {"an occurrence holding nothing",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // The new occurrence is properly added as a son, so the tree itself is sound; the fault
         // is that it has no content of its own.
         s.m_pColumnPair->AddChild(QmCstPtr<QmProductOccurrence>(new QmProductOccurrence).Get());
         return nothing;
       },
       1000901},
      {"views linking inside their reach",
       [&](QmModelFile&, QmSampleAssembly& s) {
         LinkingView(*s.m_pBlockPart, FirstItem(*s.m_pBlockPart));
         // The pair does not show the column part itself; the link names column B, and the item is
         // looked for from there.
         LinkingView(*s.m_pColumnPair, FirstItem(*s.m_pColumnPart), s.m_pColumnB.Get());
         LinkingView(*s.m_pRoot, s.m_pLid.Get());
         // The cast is unchecked and relies on the first item of the column part being a B-rep
         // model. The same body reference passes on column A here and fails on the base plate
         // further down.
         QmCstPtr<QmReferenceOnTopoItem> body(BodyReference(
             static_cast<QmBrepModel*>(FirstItem(*s.m_pColumnPart))->GetBrepData()));
         LinkingView(*s.m_pColumnA, body.Get());
         Animate(*s.m_pLid, FirstItem(*s.m_pBlockPart));
         return nothing;
       },
       0},
      {"a view linking to an item of another part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         LinkingView(*s.m_pBlockPart, FirstItem(*s.m_pColumnPart));
         return nothing;
       },
       1000603},
      {"a view link naming an occurrence out of reach",
       [&](QmModelFile&, QmSampleAssembly& s) {
         LinkingView(*s.m_pBasePlate, FirstItem(*s.m_pBlockPart), s.m_pLid.Get());
         return nothing;
       },
       1000603},
      {"a part's view link naming an occurrence",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // The link holds the occurrence that holds the part: the cycle is
         // broken after the check.
         QmView* view = LinkingView(*s.m_pColumnPart, FirstItem(*s.m_pColumnPart), s.m_pColumnA.Get());
         return std::function<void()>([view] { view->m_aLinkedItems.Clear(); });
       },
       1000603},
      {"a view linking to what links cannot name",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // A view is a valid object but not a valid link target, so this gives the link status
         // 1000603 even though the target is not null.
         LinkingView(*s.m_pBlockPart, QmCstPtr<QmView>(new QmView).Get());
         return nothing;
       },
       1000603},
      {"a view link to a topology reference into another body",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmReferenceOnTopoItem> body(BodyReference(
             static_cast<QmBrepModel*>(FirstItem(*s.m_pColumnPart))->GetBrepData()));
         // The link's direct target is the reference object, and the fault lies in the body behind
         // it. The status is thus 1000077 and not the 1000603 of a link that goes straight to a
         // foreign item.
         LinkingView(*s.m_pBasePlate, body.Get());
         return nothing;
       },
       1000077},
      {"a view with a missing link",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // The first link is valid and the second is missing, so the check must go through the
         // whole list and not stop at the first good entry.
         QmView* view = LinkingView(*s.m_pBlockPart, FirstItem(*s.m_pBlockPart));
         view->m_aLinkedItems.Append(static_cast<QmMarkupLinkedItem*>(nullptr));
         return nothing;
       },
       1000079},
      {"a view showing another part's annotation",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmMarkup> markup(new QmMarkup);
         Annotate(*s.m_pColumnPart, markup.Get());
         QmCstPtr<QmView> view(new QmView);
         // The annotation is sound and held by the column part; showing it from a view of the
         // block part is the fault.
         view->AddAnnotation(s.m_pColumnPart->m_aAnnotationEntities.GetAt(0));
         s.m_pBlockPart->m_aViews.Append(view.Get());
         return nothing;
       },
       1000700},
      {"a markup linking an item of its part, its leader on that link",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmMarkup> markup(LinkingMarkup({FirstItem(*s.m_pBlockPart)}));
         QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
         leader->m_pLinkedItem = markup->m_aLinkedItems.GetAt(0);
         // The second leader carries no link, which is allowed: a leader without one passes, while
         // a leader with one must use a link from its markup's own list.
         leader->m_pNextLeader = new QmMarkupLeader;
         markup->m_aLeaders.Append(leader.Get());
         Annotate(*s.m_pBlockPart, markup.Get());
         return nothing;
       },
       0},
      {"a markup with a missing linked item",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // A gap in a markup's links has a status of its own, 1000601, where the same gap in a
         // view gives 1000079.
         QmCstPtr<QmMarkup> markup(LinkingMarkup({FirstItem(*s.m_pBlockPart), nullptr}));
         Annotate(*s.m_pBlockPart, markup.Get());
         return nothing;
       },
       1000601},
      {"a markup linking out of its part",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmMarkup> markup(LinkingMarkup({FirstItem(*s.m_pColumnPart)}));
         Annotate(*s.m_pBlockPart, markup.Get());
         return nothing;
       },
       1000603},
      {"a leader down the chain on a link its markup does not hold",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmMarkup> markup(LinkingMarkup({FirstItem(*s.m_pBlockPart)}));
         QmCstPtr<QmMarkupLinkedItem> foreign(new QmMarkupLinkedItem);
         // The foreign link points to an item the markup could rightly link to, so the target is
         // not at fault. What fails is that the link is absent from the markup's list, and it sits
         // on the second leader so that the chain must be followed.
         foreign->SetTarget(FirstItem(*s.m_pBlockPart));
         QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
         leader->m_pNextLeader = new QmMarkupLeader;
         leader->m_pNextLeader->m_pLinkedItem = foreign.Get();
         markup->m_aLeaders.Append(leader.Get());
         Annotate(*s.m_pBlockPart, markup.Get());
         // The step holds the leader's link until the check is done.
         return std::function<void()>([foreign] {});
       },
       1000618},
      {"a missing leader",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmMarkup> markup(LinkingMarkup({}));
         markup->m_aLeaders.Append(static_cast<QmMarkupLeader*>(nullptr));
         Annotate(*s.m_pBlockPart, markup.Get());
         return nothing;
       },
       1000618},
      {"a chain of leaders that loops",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmMarkup> markup(LinkingMarkup({}));
         QmCstPtr<QmMarkupLeader> first(new QmMarkupLeader);
         first->m_pNextLeader = new QmMarkupLeader;
         // The second leader leads back to the first, so a walk along the chain needs a way to
         // notice the loop. The step captures a counted handle, which keeps the first leader valid
         // while the loop is opened.
         first->m_pNextLeader->m_pNextLeader = first;
         markup->m_aLeaders.Append(first.Get());
         Annotate(*s.m_pBlockPart, markup.Get());
         return std::function<void()>([first] { first->m_pNextLeader->m_pNextLeader = nullptr; });
       },
       1000618},
      {"an animation linking out of reach",
       [&](QmModelFile&, QmSampleAssembly& s) {
         // Links in animations follow the same reach as links in views and give the same status,
         // 1000603.
         Animate(*s.m_pBasePlate, FirstItem(*s.m_pColumnPart));
         return nothing;
       },
       1000603},
      {"an animation with a missing entry",
       [&](QmModelFile&, QmSampleAssembly& s) {
         auto* library = new QmAnimationLibrary;
         library->m_aAnimations.Append(static_cast<QmAnimation*>(nullptr));
         s.m_pLid->SetAnimationLibrary(library);
         return nothing;
       },
       1001801},
      {"a reference to a view the occurrence does not hold",
       [&](QmModelFile&, QmSampleAssembly& s) {
         QmCstPtr<QmView> view(new QmView);
         // The view is held by a part, so it does exist in the model; the base plate fails because
         // the view is not among those it can refer to.
         s.m_pColumnPart->m_aViews.Append(view.Get());
         Refer(*s.m_pBasePlate, view.Get());
         return nothing;
       },
       1000903},
      {"a dangling reference",
       [&](QmModelFile&, QmSampleAssembly& s) {
         Refer(*s.m_pLid, nullptr);
         return nothing;
       },
       1000903},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The model and sample are built anew for every case, so damage from one row cannot reach the
    // next.
    QmModelFile model;
    QmSampleAssembly sample;
    SampleModel(model, sample);
    // The order matters: damage, check, mend. Mending earlier would remove the very fault being
    // checked, and the returned step may also be what keeps an object alive until the check is
    // over, as with the foreign link.
    const std::function<void()> mend = c.breakIt(model, sample);
    EXPECT_EQ(CheckModelFileForPRCWrite(model), c.status);
    mend();
    // The roots are taken out after the mending, when the tree has no cycle left in it.
    model.RemoveAllRootOccurrences();
  }
}

}  // namespace
