// The product tree on a realistic assembly (the sample assembly: a root, a
// sub-assembly, parts shared by several occurrences): insertion, removal,
// moving, instancing through prototypes and external data, the effective
// members, searches, copies, unloading, boxes and the refusal of cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmRepresentationItem.h"
#include "core/QmCascadedAttributes.h"
#include "markup/QmMarkup.h"
#include "model/QmBaseAnimation.h"
#include "product/QmPublication.h"
#include "product/QmPublicationSet.h"
#include "view/QmView.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmAnnotationItem.h"
#include "support/ScratchDirectory.h"
#include "view/QmAnnotationSet.h"

namespace {

using Occurrence = QmCstPtr<QmProductOccurrence>;

// Gives the name as the occurrence reports it through FindName, which falls back to the
// prototype's name when there is none of its own. A null occurrence reads "(none)", while one
// without any name gives an empty string, so the two stay apart in a failure message.
std::string NameOf(const QmProductOccurrence* o) {
  if (o == nullptr) return "(none)";
  const char16_t* name = o->FindName();
  std::string out;
  // Each 16-bit unit is cut down to one char, which is right for ASCII names only. A test name
  // with other letters would come out garbled.
  for (; name != nullptr && *name != 0; ++name) out += static_cast<char>(*name);
  return out;
}

// Keeps the order of the array, so one comparison with an expected vector checks the number of
// children, their identity by name and their sequence.
std::vector<std::string> Names(const QmCountedPtrArray<QmProductOccurrence>& array) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < array.GetCount(); ++i) out.push_back(NameOf(array.GetAt(i)));
  return out;
}

// The returned pointer holds the only reference. The reference counts expected in the tests below
// start from this 1.
Occurrence Named(const char16_t* name) {
  Occurrence o(new QmProductOccurrence);
  o->SetNameW(name);
  return o;
}

// Returns a new object that nobody owns yet; the tests hand it straight to SetLocation. Only the
// origin is set, and the axes keep the placement's defaults.
QmCartesianTransformation3d* Translation(double x, double y, double z) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, y, z);
  return new QmCartesianTransformation3d(placement, false, 1.0);
}

// The result has no owner yet and goes either to SetProductInformation or into a counted pointer.
// The path serves only as a text to compare, so no such file has to exist; the load-state test,
// which needs a real file, sets its path with SetFilePath.
QmProductInformationGeneric* Information(const char16_t* path) {
  auto* information = new QmProductInformationGeneric;
  information->AssignFilePath(QmString(path));
  return information;
}

// Pins down the sample that most of the later tests build on. If the sample changes, this test
// should fail first and show which names, placements or shared parts the expectations elsewhere
// have to follow.
TEST(QmOccurrenceTree, SampleAssemblyShape) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& root = *sample.m_pRoot;
  EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"Base plate", "Column pair", "Lid"}));
  EXPECT_EQ(Names(sample.m_pColumnPair->GetChildren()), (std::vector<std::string>{"Column A", "Column B"}));
  for (const Occurrence& child : {sample.m_pBasePlate, sample.m_pColumnPair, sample.m_pLid})
    EXPECT_EQ(child->GetParent(), &root);
  // Instanced parts: one part definition under two occurrences each.
  EXPECT_EQ(sample.m_pColumnA->GetPartDefinition(), sample.m_pColumnB->GetPartDefinition());
  EXPECT_EQ(sample.m_pBasePlate->GetPartDefinition(), sample.m_pLid->GetPartDefinition());
  QmCountedPtrArray<QmPartDefinition> parts;
  // Four occurrences carry a part, but a part is listed once, at its first appearance: the block
  // through the base plate, then the column through Column A.
  root.CollectPartDefinitions(parts);
  ASSERT_EQ(parts.GetCount(), 2u);
  EXPECT_EQ(parts.GetAt(0), sample.m_pBlockPart.Get());
  EXPECT_EQ(parts.GetAt(1), sample.m_pColumnPart.Get());
  // Attributes of the root and of a part.
  ASSERT_NE(root.FindAttributes(), nullptr);
  EXPECT_EQ(root.FindAttributes()->GetCount(), 2u);
  ASSERT_NE(sample.m_pColumnPart->FindAttributes(), nullptr);
  EXPECT_EQ(sample.m_pColumnPart->FindAttributes()->GetCount(), 2u);
  // Placements: Column B sits at (0, 3, 0) in the pair, the pair at
  // (3, 0, 1) in the root. The bodies are the unit cube and a cylinder of
  // radius 1 and height 2.
  EXPECT_EQ(LocationOrigin(*sample.m_pColumnB), QmgVector3d(0, 3, 0));
  EXPECT_EQ(LocationOrigin(*sample.m_pColumnPair), QmgVector3d(3, 0, 1));
  // Compares the six coordinates with a tolerance, since boxes taken through placements or
  // computed from bodies can differ in the last digits.
  auto near = [](const QmgBox& a, const QmgBox& b) {
    const double e = 1e-9;
    return std::abs(a.m_min.m_dX - b.m_min.m_dX) < e && std::abs(a.m_min.m_dY - b.m_min.m_dY) < e &&
           std::abs(a.m_min.m_dZ - b.m_min.m_dZ) < e && std::abs(a.m_max.m_dX - b.m_max.m_dX) < e &&
           std::abs(a.m_max.m_dY - b.m_max.m_dY) < e && std::abs(a.m_max.m_dZ - b.m_max.m_dZ) < e;
  };
  // The box is in the pair's own frame, without its placement. Column A covers (-1, -1, 0) to (1,
  // 1, 2); Column B is the same moved by 3 in y, so it ends at y = 4.
  EXPECT_PRED2(near, ComputePlacedBox(*sample.m_pColumnPair), QmgBox(-1, -1, 0, 1, 4, 2));
  // Here the pair's placement (3, 0, 1) counts and moves its box to (2, -1, 1) to (4, 4, 3). The
  // base plate brings in the corner at x = 0 and z = 0, and the lid, a unit cube placed at z = 3,
  // raises the top to 4.
  EXPECT_PRED2(near, ComputePlacedBox(root), QmgBox(0, -1, 0, 4, 4, 4));
  // With real bodies the part boxes come from the bodies themselves.
  if (sample.m_bHasBodies) {
    for (const auto& [part, expected] : {std::pair{sample.m_pBlockPart, QmgBox(0, 0, 0, 1, 1, 1)},
                                         std::pair{sample.m_pColumnPart, QmgBox(-1, -1, 0, 1, 1, 2)}}) {
      QmgBox fromBody;
      // ComputeBoundingBox reports success as 0 and fills the box passed in. ASSERT stops here on
      // failure, because comparing an unfilled box would only add a misleading second error.
      ASSERT_EQ(part->m_aRepresentationItems.GetAt(0)->ComputeBoundingBox(fromBody, 0), 0u);
      EXPECT_PRED2(near, fromBody, expected);
    }
  }
}

TEST(QmOccurrenceTree, PartDefinitionsComeInWalkOrderWithOneReferenceEach) {
  // O instantiates P and has its own child C; P has the children C and D.
  // The walk meets O, P, C, D: parts Z, Y, X, W.
  Occurrence o = Named(u"O"), p = Named(u"P"), c = Named(u"C"), d = Named(u"D");
  QmCstPtr<QmPartDefinition> z(new QmPartDefinition), y(new QmPartDefinition), x(new QmPartDefinition),
      w(new QmPartDefinition);
  o->SetPartDefinition(z.Get());
  p->SetPartDefinition(y.Get());
  c->SetPartDefinition(x.Get());
  d->SetPartDefinition(w.Get());
  ASSERT_EQ(p->AddChild(c.Get()), 0u);
  ASSERT_EQ(p->AddChild(d.Get()), 0u);
  o->SetPrototype(p.Get());
  // C is now reachable twice, as a child of P and as a child of O. Its part X must still come out
  // once, and P's part Y must precede it although C is O's own child.
  ASSERT_EQ(o->AddChild(c.Get()), 0u);
  QmCountedPtrArray<QmPartDefinition> parts;
  o->CollectPartDefinitions(parts);
  ASSERT_EQ(parts.GetCount(), 4u);
  const QmPartDefinition* expected[] = {z.Get(), y.Get(), x.Get(), w.Get()};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parts.GetAt(i), expected[i]) << i;
    // The count would be 4 if a part had been appended twice or if the walk had kept a reference.
    EXPECT_EQ(expected[i]->GetReferenceCount(), 3u) << i;  // test, occurrence, output
  }
  // The walk's marks are gone: a second walk finds the same parts.
  QmCountedPtrArray<QmPartDefinition> again;
  o->CollectPartDefinitions(again);
  EXPECT_EQ(again.GetCount(), 4u);
  parts.Clear();
  // Clearing the first array gives back just its own references. The test, the occurrence and the
  // second array still hold one each, which makes 3 again.
  EXPECT_EQ(z->GetReferenceCount(), 3u);
}

TEST(QmOccurrenceTree, InsertRemoveAndMove) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& root = *sample.m_pRoot;
  Occurrence screw = Named(u"Screw");
  screw->SetPartDefinition(sample.m_pColumnPart.Get());

  struct Case {
    uint32_t index;
    std::vector<std::string> expected;
  };
  // The root starts with three children, so index 3 already means the end. Larger values are
  // treated as 3, including 0xFFFFFFFF, where adding 1 to the index would wrap round to 0.
  const Case cases[] = {
      {0, {"Screw", "Base plate", "Column pair", "Lid"}},
      {2, {"Base plate", "Column pair", "Screw", "Lid"}},
      {3, {"Base plate", "Column pair", "Lid", "Screw"}},
      {99, {"Base plate", "Column pair", "Lid", "Screw"}},        // past the end: appended
      {0xFFFFFFFFu, {"Base plate", "Column pair", "Lid", "Screw"}},  // the largest index too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_EQ(root.InsertChild(c.index, screw.Get()), 0u);
    EXPECT_EQ(Names(root.GetChildren()), c.expected);
    EXPECT_EQ(screw->GetParent(), &root);
    EXPECT_EQ(screw->GetReferenceCount(), 2u);
    // RemoveChild returns the place the child had, and 0xFFFFFFFF when it was not a child.
    // Removing the screw also restores the three original children, which the next row relies on.
    EXPECT_NE(root.RemoveChild(screw.Get()), 0xFFFFFFFFu);
    EXPECT_EQ(screw->GetParent(), nullptr);
    EXPECT_EQ(screw->GetReferenceCount(), 1u);
  }
  EXPECT_EQ(root.RemoveChild(screw.Get()), 0xFFFFFFFFu);

  // Moving Column B from the pair to the root, in front of the lid.
  QmProductOccurrence* b = sample.m_pColumnB.Get();
  // A move is a removal followed by an insertion. The removal clears the parent link and returns
  // 1, the old place in the pair; index 2 of the root is then the place of the lid, which shifts
  // back by one.
  EXPECT_EQ(sample.m_pColumnPair->RemoveChild(b), 1u);
  ASSERT_EQ(root.InsertChild(2, b), 0u);
  EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"Base plate", "Column pair", "Column B", "Lid"}));
  EXPECT_EQ(Names(sample.m_pColumnPair->GetChildren()), (std::vector<std::string>{"Column A"}));
  EXPECT_EQ(b->GetParent(), &root);
  EXPECT_EQ(b->GetReferenceCount(), 2u);  // the sample and the root

  // Replacing the lid keeps its place.
  Occurrence cover = Named(u"Cover");
  // The old child comes first and the new one second. The old one loses its parent link just as
  // with RemoveChild.
  ASSERT_EQ(root.ReplaceChild(sample.m_pLid.Get(), cover.Get()), 0u);
  EXPECT_EQ(Names(root.GetChildren()), (std::vector<std::string>{"Base plate", "Column pair", "Column B", "Cover"}));
  EXPECT_EQ(sample.m_pLid->GetParent(), nullptr);

  // Removing all children must also clear their parent links and release the references. The base
  // plate lives on because the sample holds it, and the cover is back to the test's own reference.
  root.RemoveAllChildren();
  EXPECT_EQ(root.GetChildren().GetCount(), 0u);
  EXPECT_EQ(sample.m_pBasePlate->GetParent(), nullptr);
  EXPECT_EQ(cover->GetReferenceCount(), 1u);
}

// A child is refused when the parent can be reached from it, whether through children, a prototype
// or external data. Any of these links would otherwise send the recursive walks round in a circle.
TEST(QmOccurrenceTree, CyclesAreRefused) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& root = *sample.m_pRoot;
  QmProductOccurrence& pair = *sample.m_pColumnPair;
  Occurrence instanceOfRoot = Named(u"Instance of the root");
  instanceOfRoot->SetPrototype(sample.m_pRoot.Get());
  Occurrence holder = Named(u"Holder");  // holds the root through its external data
  // Besides holding the root, this makes the holder the root's parent, as the test of external
  // data below shows for its own pair.
  holder->SetExternalData(sample.m_pRoot.Get());

  struct Case {
    const char* what;
    QmProductOccurrence* parent;
    QmProductOccurrence* child;
  };
  // The last two rows have no plain parent-child loop. The instance leads back to the root through
  // its prototype; the holder leads through its external data to the root, then to the pair and so
  // to Column B.
  const Case cases[] = {
      {"itself", &root, &root},
      {"its parent", &pair, &root},
      {"its grand-parent", sample.m_pColumnA.Get(), &root},
      {"an instance of itself", &root, instanceOfRoot.Get()},
      {"an occurrence whose external data holds it", sample.m_pColumnB.Get(), holder.Get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = Names(c.parent->GetChildren());
    // The trace is emptied for every row, so the total of 2 further down stands for exactly the
    // two refused calls, one message each.
    QmKGeomClearTrace();
    EXPECT_EQ(c.parent->AddChild(c.child), 200u);
    EXPECT_EQ(c.parent->InsertChild(0, c.child), 200u);
    EXPECT_EQ(QmKGeomTraceTotal(), 2u);
    EXPECT_EQ(Names(c.parent->GetChildren()), before);
    // ReplaceChild needs an existing child to replace, so a parent without children skips this
    // part. A refused replacement has to leave the old child both in its place and linked to its
    // parent; checking after the removal would lose it.
    if (c.parent->GetChildren().GetCount() != 0) {
      QmProductOccurrence* first = c.parent->GetChildren().GetAt(0);
      if (first != c.child) {
        EXPECT_EQ(c.parent->ReplaceChild(first, c.child), 200u);
        EXPECT_EQ(c.parent->GetChildren().GetAt(0), first);
        EXPECT_EQ(first->GetParent(), c.parent);
      }
    }
  }
  // A brother is fine, and so is the same part under a second parent.
  EXPECT_EQ(pair.AddChild(sample.m_pBasePlate.Get()), 0u);
  // Undoes the link made at the start, which had put the holder above the root as its parent.
  holder->SetExternalData(nullptr);

  // Null children are broken invariants.
  EXPECT_THROW(root.AddChild(nullptr), QmStrongAssertFailed);
  EXPECT_THROW(root.InsertChild(0, nullptr), QmStrongAssertFailed);
  EXPECT_THROW(root.ReplaceChild(sample.m_pLid.Get(), nullptr), QmStrongAssertFailed);
  EXPECT_THROW(root.RemoveChild(nullptr), QmStrongAssertFailed);
}

// Follows the rules by which an occurrence without a value of its own finds one. Children and
// names fall back to the prototype, while external data brings in a location, a product
// information and a part definition under conditions of its own.
TEST(QmOccurrenceTree, PrototypeSonsAndExternalData) {
  QmSampleAssembly sample = BuildSampleAssembly();
  // An instance of the column pair: no children of its own.
  Occurrence instance = Named(u"Second pair");
  instance->SetPrototype(sample.m_pColumnPair.Get());
  EXPECT_EQ(Names(instance->GetEffectiveSons()), (std::vector<std::string>{"Column A", "Column B"}));
  // The Find methods return the address of the member that holds the value, not the value.
  // Comparing addresses therefore proves that the pair itself supplies the product information.
  EXPECT_EQ(instance->FindProductInformation(), &sample.m_pColumnPair->m_pProductInformation);
  EXPECT_EQ(instance->FindLocation()->Get(), sample.m_pColumnPair->GetLocation());
  EXPECT_EQ(instance->FindReferencedOccurrence(), sample.m_pColumnPair.Get());
  // One child of its own hides all of the prototype's.
  Occurrence extra = Named(u"Extra");
  // The two lists are never merged. An instance that should show one more child than its prototype
  // needs all of them as its own.
  instance->AddChild(extra.Get());
  EXPECT_EQ(Names(instance->GetEffectiveSons()), (std::vector<std::string>{"Extra"}));
  instance->RemoveChild(extra.Get());

  // The part definition through the prototype chain, with its holder.
  Occurrence columnInstance = Named(u"Column C");
  columnInstance->SetPrototype(sample.m_pColumnA.Get());
  QmProductOccurrence* owner = nullptr;
  EXPECT_EQ(columnInstance->FindPartDefinition(&owner)->Get(), sample.m_pColumnPart.Get());
  // The optional out argument names the occurrence where the part was found, here one step up the
  // prototype chain. The instance itself stays without a part.
  EXPECT_EQ(owner, sample.m_pColumnA.Get());
  EXPECT_STREQ(NameOf(columnInstance.Get()).c_str(), "Column C");
  Occurrence unnamed(new QmProductOccurrence);
  unnamed->SetPrototype(sample.m_pColumnA.Get());
  EXPECT_EQ(NameOf(unnamed.Get()), "Column A");

  // External data: its location wins; its product information applies only
  // to an occurrence without children.
  Occurrence reference = Named(u"Reference");
  reference->SetLocation(Translation(1, 2, 3));
  reference->SetProductInformation(Information(u"own.asm"));
  Occurrence external = Named(u"External");
  external->SetLocation(Translation(7, 8, 9));
  external->SetProductInformation(Information(u"external.prt"));
  external->SetPartDefinition(sample.m_pBlockPart.Get());
  reference->SetExternalData(external.Get());
  EXPECT_EQ(external->GetParent(), reference.Get());
  // The reference has a location of its own at (1, 2, 3), yet the external one at (7, 8, 9) is
  // returned.
  EXPECT_EQ(reference->FindLocation()->Get(), external->GetLocation());
  EXPECT_EQ(reference->FindProductInformation()->Get(), external->GetProductInformation());
  EXPECT_EQ(reference->FindPartDefinition()->Get(), sample.m_pBlockPart.Get());
  // The temporary pointer ends with this statement, and from then on the child list alone keeps
  // the son alive.
  reference->AddChild(Named(u"Son").Get());
  EXPECT_EQ(reference->FindProductInformation()->Get(), reference->GetProductInformation());
  // With a child present the external data is no longer asked, and the reference has no part of
  // its own. The result is then a valid address of an empty member, so it is the content that has
  // to be tested for null.
  EXPECT_EQ(reference->FindPartDefinition()->Get(), nullptr);
  QmCountedPtrArray<QmProductOccurrence> sons;
  sons.Append(sample.m_pLid.Get());  // replaced by the collection
  reference->CollectSons(sons);
  // The occurrence's own children come first and the external data last, as one more son. The lid
  // put in beforehand is gone because CollectSons replaces the contents.
  EXPECT_EQ(Names(sons), (std::vector<std::string>{"Son", "External"}));
  reference->SetExternalData(nullptr);
  EXPECT_EQ(external->GetParent(), nullptr);
}

TEST(QmOccurrenceTree, SetPrototypeCreatesSonsAndExternalData) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& pair = *sample.m_pColumnPair;
  // Sets bits 1, 2 and 7, which is 0x86. Bit 2 marks a container and must not pass to the
  // instance, so 0x82 is left there.
  pair.m_sLoadState.m_uiFlags = 0x82 | 0x4;
  sample.m_pColumnB->SetFlagBit6(true);
  sample.m_pColumnB->GetOrCreateGraphics()->m_usLayer = 7;
  Occurrence external = Named(u"Pair data");
  pair.SetExternalData(external.Get());

  Occurrence instance = Named(u"Instance");
  // The two extra arguments ask for real sons and real external data. Without them, as in the test
  // above, the instance owns neither and only looks them up in the prototype.
  instance->SetPrototype(&pair, true, true);
  EXPECT_EQ(instance->m_sLoadState.m_uiFlags, 0x82u);  // bits 1 and 7 only
  ASSERT_EQ(instance->GetChildren().GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    QmProductOccurrence* made = instance->GetChildren().GetAt(i);
    QmProductOccurrence* source = pair.GetChildren().GetAt(i);
    // Each new son is itself an instance of the matching son of the prototype. It finds its name
    // through that link, whereas bit 6 and the graphics are carried over when it is made.
    EXPECT_EQ(made->GetPrototype(), source);
    EXPECT_EQ(made->GetParent(), instance.Get());
    EXPECT_EQ(made->GetFlagBit6(), source->GetFlagBit6());
    EXPECT_EQ(NameOf(made), NameOf(source));
  }
  EXPECT_EQ(instance->GetChildren().GetAt(1)->GetGraphics()->m_usLayer, 7u);
  ASSERT_NE(instance->GetExternalData(), nullptr);
  EXPECT_EQ(instance->GetExternalData()->GetPrototype(), external.Get());
  EXPECT_EQ(instance->GetExternalData()->GetParent(), instance.Get());
  pair.SetExternalData(nullptr);
}

TEST(QmOccurrenceTree, FlagsAndContainers) {
  Occurrence top = Named(u"Top"), instance = Named(u"Instance");
  instance->SetPrototype(top.Get());
  struct Case {
    uint32_t flags;
    bool container, configuration, bit13, outFlag;
  };
  // Bit 0 only feeds the out argument, 4 means container, 8 configuration and 0x2000 is bit 13.
  // The value 5 is thus a container with the extra flag set, and 9 a configuration with it.
  const Case cases[] = {
      {0x0, false, false, false, false},
      {0x5, true, false, false, true},
      {0x4, true, false, false, false},
      {0x9, false, true, false, true},
      {0x2000, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The flags are set on the prototype alone, so each answer of the instance below has to come
    // through the link.
    top->m_sLoadState.m_uiFlags = c.flags;
    bool out = false;
    EXPECT_EQ(instance->IsContainer(), c.container);
    // The second call runs only if the first says no. For 9 it is therefore IsConfiguration that
    // sets the out flag, and for 5 it is IsContainer.
    EXPECT_EQ(instance->IsContainer(&out) || instance->IsConfiguration(&out), c.container || c.configuration);
    EXPECT_EQ(out, c.outFlag);
    EXPECT_EQ(instance->IsConfiguration(), c.configuration);
    EXPECT_EQ(instance->GetFlagBit13(), c.bit13);
  }
  EXPECT_EQ(instance->SetFlagBit6(true), 0u);
  EXPECT_TRUE(instance->GetFlagBit6());
  EXPECT_EQ(instance->SetFlagBit6(false), 0u);
  instance->MarkReferencedAsLoaded();
  EXPECT_EQ(top->m_sLoadState.m_iLoadLevel, 4);
  // Marking goes to the referenced occurrence, here the prototype, and the instance keeps the
  // level it had.
  EXPECT_EQ(instance->m_sLoadState.m_iLoadLevel, -2);
}

TEST(QmOccurrenceTree, SearchesByProductInformation) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& root = *sample.m_pRoot;
  // Every occurrence needs a product information for the search.
  for (const Occurrence& o : {sample.m_pBasePlate, sample.m_pColumnA, sample.m_pColumnB, sample.m_pLid})
    o->SetProductInformation(Information(u"part.prt"));
  QmCstPtr<QmProductInformationGeneric> pair(Information(u"COLUMN-PAIR.ASM"));
  EXPECT_EQ(root.FindOccurrenceByProductInformation(*pair, 0).Get(), sample.m_pColumnPair.Get());
  // The path matches as before, so the null result comes from the flags alone: 4 was asked for and
  // the pair has 0.
  EXPECT_EQ(root.FindOccurrenceByProductInformation(*pair, 4).Get(), nullptr);  // other flags
  QmCstPtr<QmProductInformationGeneric> part(Information(u"part.prt"));
  EXPECT_EQ(root.FindOccurrenceByProductInformation(*part, 0).Get(), sample.m_pBasePlate.Get());  // pre-order
  QmCstPtr<QmProductInformationGeneric> missing(Information(u"nowhere.prt"));
  EXPECT_EQ(root.FindOccurrenceByProductInformation(*missing, 0).Get(), nullptr);
  EXPECT_EQ(root.FindOccurrenceByFilePath(QmString(u"bench.asm")).Get(), &root);
  EXPECT_TRUE(sample.m_pColumnPair->IsSameProduct(*pair, 0, false));
  EXPECT_FALSE(sample.m_pColumnPair->IsSameProduct(*pair, 1, false));
  Occurrence bare = Named(u"Bare");
  // Asked directly, an occurrence without product information just answers no. The search over a
  // tree is stricter and throws, as the end of this test shows.
  EXPECT_FALSE(bare->IsSameProduct(*pair, 0, true));
  // A missing product information along the search is a broken invariant.
  sample.m_pLid->SetProductInformation(nullptr);
  // The path must be one that nothing matches. A hit on an earlier occurrence would end the walk
  // before it reached the lid, the last child, and nothing would be thrown.
  EXPECT_THROW(root.FindOccurrenceByProductInformation(*missing, 0), QmStrongAssertFailed);
}

TEST(QmOccurrenceTree, ProductValuesAndPartBoxes) {
  QmSampleAssembly sample = BuildSampleAssembly();
  Occurrence bare = Named(u"Bare");
  // These are the defaults of an occurrence that finds no product information at all. The same
  // lack makes it not loadable.
  EXPECT_EQ(bare->GetUnit(), 1.0);
  EXPECT_EQ(bare->GetSetting1(), 0.001);
  EXPECT_EQ(bare->GetSetting2(), 1e-6);
  EXPECT_EQ(bare->GetSetting16(), 0.001);
  EXPECT_FALSE(bare->IsLoadable());

  // A part in inches: its box is scaled by unit / 1000.
  Occurrence inches = Named(u"Inches");
  auto* information = new QmProductInformationGeneric;
  // Entry 2 of the values is the one GetUnit returns.
  information->m_oValues.m_adValues[2] = 25.4;
  inches->SetProductInformation(information);
  inches->SetPartDefinition(sample.m_pColumnPart.Get());
  EXPECT_EQ(inches->GetUnit(), 25.4);
  EXPECT_TRUE(inches->IsLoadable());
  QmgBox box;
  inches->ComputePartBoxes(box);
  // The column is 2 high and has radius 1, so with a factor of 25.4 / 1000 = 0.0254 the top lies
  // at 0.0508 and the lowest x at -0.0254.
  EXPECT_NEAR(box.m_max.m_dZ, 2 * 0.0254, 1e-12);
  EXPECT_NEAR(box.m_min.m_dX, -0.0254, 1e-12);

  // The whole sample without placements: both part boxes scaled by 1/1000.
  QmgBox all;
  sample.m_pRoot->ComputePartBoxes(all);
  // With the default unit 1.0 the factor is 0.001. As placements are left out, Column B falls onto
  // Column A, and the result is the plain column box: x up to 1, z up to 2 and y down to -1, each
  // divided by 1000.
  EXPECT_NEAR(all.m_max.m_dX, 0.001, 1e-12);
  EXPECT_NEAR(all.m_max.m_dZ, 0.002, 1e-12);
  EXPECT_NEAR(all.m_min.m_dY, -0.001, 1e-12);
}

TEST(QmOccurrenceTree, DeepCloneCopiesTheTreeOnce) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& root = *sample.m_pRoot;
  QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
  // The target lies outside the pair that carries the reference. It can be redirected to the
  // copied lid only if the whole clone shares one registry of originals and copies.
  reference->SetTarget(sample.m_pLid.Get());
  sample.m_pColumnPair->AddEntityReference(reference);
  Occurrence parent = Named(u"Outer");
  // Gives the root a parent, so that the null parent of the clone checked below means something: a
  // clone starts outside the tree of its original.
  parent->AddChild(&root);

  QmCloneRegistry registry;
  Occurrence clone(root.DeepClone(registry));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetReferenceCount(), 1u);
  EXPECT_EQ(clone->GetParent(), nullptr);
  EXPECT_EQ(NameOf(clone.Get()), "Bench");
  ASSERT_EQ(Names(clone->GetChildren()), Names(root.GetChildren()));
  QmProductOccurrence* plate = clone->GetChildren().GetAt(0);
  QmProductOccurrence* pair = clone->GetChildren().GetAt(1);
  QmProductOccurrence* lid = clone->GetChildren().GetAt(2);
  EXPECT_NE(plate, sample.m_pBasePlate.Get());
  EXPECT_EQ(pair->GetParent(), clone.Get());
  // The shared part is copied once and still shared.
  EXPECT_NE(plate->GetPartDefinition(), sample.m_pBlockPart.Get());
  // The registry remembers the copy made for the base plate and hands it out again for the lid.
  // Without it each occurrence would get a part of its own and the instancing would be lost.
  EXPECT_EQ(plate->GetPartDefinition(), lid->GetPartDefinition());
  EXPECT_EQ(pair->GetChildren().GetAt(0)->GetPartDefinition(), pair->GetChildren().GetAt(1)->GetPartDefinition());
  // Locations and product information are the clone's own.
  ASSERT_NE(lid->GetLocation(), nullptr);
  EXPECT_NE(lid->GetLocation(), sample.m_pLid->GetLocation());
  EXPECT_EQ(lid->GetLocation()->GetReferenceCount(), 0xFFFFFFFFu);
  EXPECT_EQ(LocationOrigin(*lid), QmgVector3d(0, 0, 3));
  ASSERT_NE(clone->GetProductInformation(), nullptr);
  EXPECT_NE(clone->GetProductInformation(), root.GetProductInformation());
  // Attributes copied; the entity reference now points at the lid's clone.
  ASSERT_NE(clone->FindAttributes(), nullptr);
  EXPECT_EQ(clone->FindAttributes()->GetCount(), 2u);
  ASSERT_EQ(pair->m_aEntityReferences.GetCount(), 1u);
  EXPECT_EQ(pair->m_aEntityReferences.GetAt(0)->GetTarget(), lid);
  // A second clone through the same registry is the same object.
  EXPECT_EQ(root.DeepClone(registry), clone.Get());
  parent->RemoveChild(&root);
}

TEST(QmOccurrenceTree, DeepClonerCloneOccurrenceOfAnInstance) {
  QmSampleAssembly sample = BuildSampleAssembly();
  Occurrence instance = Named(u"Second pair");
  instance->SetPrototype(sample.m_pColumnPair.Get());
  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmProductOccurrence> out;
  ASSERT_EQ(cloner.CloneOccurrence(instance.Get(), out), 0u);
  ASSERT_TRUE(out);
  // The prototype's sub-tree is copied and the instance's name applied.
  EXPECT_EQ(NameOf(out.Get()), "Second pair");
  EXPECT_EQ(Names(out->GetChildren()), (std::vector<std::string>{"Column A", "Column B"}));
  // The copy has real children in place of the link, so it no longer depends on the column pair or
  // changes with it.
  EXPECT_EQ(out->GetPrototype(), nullptr);
  EXPECT_NE(out->GetChildren().GetAt(0), sample.m_pColumnA.Get());

  // A plain occurrence is copied itself.
  QmCstPtr<QmProductOccurrence> plain;
  ASSERT_EQ(cloner.CloneOccurrence(sample.m_pLid.Get(), plain), 0u);
  EXPECT_EQ(NameOf(plain.Get()), "Lid");
  EXPECT_EQ(cloner.CloneOccurrence(nullptr, plain), 20u);
  // On the error code 20 the out pointer is emptied too. It still held the lid's copy from the
  // call before, which a caller could otherwise take for a result.
  EXPECT_FALSE(plain);
}

TEST(QmOccurrenceTree, CopyFromIsStructural) {
  QmSampleAssembly sample = BuildSampleAssembly();
  Occurrence copy(new QmProductOccurrence);
  copy->CopyFrom(*sample.m_pColumnPair);
  EXPECT_EQ(Names(copy->GetChildren()), (std::vector<std::string>{"Column A", "Column B"}));
  // Unlike DeepClone, CopyFrom keeps the same part definition and does not copy it. The location,
  // checked next, does become an object of its own.
  EXPECT_EQ(copy->GetChildren().GetAt(0)->GetPartDefinition(), sample.m_pColumnPart.Get());
  EXPECT_EQ(LocationOrigin(*copy), QmgVector3d(3, 0, 1));
  EXPECT_NE(copy->GetLocation(), sample.m_pColumnPair->GetLocation());
  // Into itself: only the graphics change and each child gains a twin.
  sample.m_pColumnPair->CopyFrom(*sample.m_pColumnPair);
  // The source is also the target here, so the loop must go by the two children present at the
  // start. Reading the growing list would never come to an end.
  EXPECT_EQ(Names(sample.m_pColumnPair->GetChildren()),
            (std::vector<std::string>{"Column A", "Column B", "Column A", "Column B"}));
}

TEST(QmOccurrenceTree, Unload) {
  struct Case {
    int32_t level;
    uint32_t rootChildren;
    bool partItems;
  };
  // Levels 3 and 4 change nothing here. Level -2 empties the parts but keeps the tree, and level 5
  // drops the children but leaves the items of the parts, which the sample still holds.
  const Case cases[] = {{3, 3, true}, {4, 3, true}, {-2, 3, false}, {5, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Unload destroys what it works on, so every row needs a newly built sample.
    QmSampleAssembly sample = BuildSampleAssembly();
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
    // Points from the root to an item inside a part. Unloading at -2 or 5 has to clear this target
    // as well, or the reference would keep hold of an item of the unloaded tree.
    reference->SetTarget(sample.m_pBlockPart->m_aRepresentationItems.GetAt(0));
    sample.m_pRoot->AddEntityReference(reference);
    sample.m_pRoot->Unload(c.level);
    EXPECT_EQ(sample.m_pRoot->GetChildren().GetCount(), c.rootChildren);
    EXPECT_EQ(sample.m_pBlockPart->m_aRepresentationItems.GetCount() != 0, c.partItems);
    EXPECT_EQ(sample.m_pColumnPart->m_aRepresentationItems.GetCount() != 0, c.partItems);
    if (c.level == -2 || c.level == 5) {
      EXPECT_EQ(sample.m_pRoot->m_sLoadState.m_iLoadLevel, c.level);
      EXPECT_EQ(reference->GetTarget(), nullptr);
      EXPECT_EQ(sample.m_pRoot->m_aEntityReferences.GetCount(), 0u);  // a root drops them
    }
  }
  // Level -2 drops the children whose referenced occurrence has bit 7.
  QmSampleAssembly sample = BuildSampleAssembly();
  sample.m_pLid->m_sLoadState.m_uiFlags = kQmOccurrenceFlagDetachOnUnload;
  sample.m_pRoot->Unload(-2);
  // Only the lid was given the flag, so it alone leaves the root; its brothers stay although the
  // same level is applied to them.
  EXPECT_EQ(Names(sample.m_pRoot->GetChildren()), (std::vector<std::string>{"Base plate", "Column pair"}));
  EXPECT_EQ(sample.m_pColumnA->m_sLoadState.m_iLoadLevel, -2);
}

TEST(QmOccurrenceTree, LoadStateAfterARead) {
  ScratchDirectory dir("occurrencetree");
  ASSERT_TRUE(dir.WriteFile("part.prt", "first"));
  const std::u16string path = dir.WidePath() + u"/part.prt";
  QmSampleAssembly sample = BuildSampleAssembly();
  Occurrence prototype = Named(u"Column prototype");
  auto* information = new QmProductInformationGeneric;
  information->SetFilePath(QmString(path.c_str()));
  prototype->SetProductInformation(information);
  // Column A has no product information itself and reads the prototype's. Both the file path and
  // the load state are thus found one step up the chain.
  sample.m_pColumnA->SetPrototype(prototype.Get());

  // Nothing loaded yet: the column needs loading, and so does the pair.
  EXPECT_TRUE(sample.m_pColumnA->NeedsLoading(2, 3, nullptr));
  // The pair's own state is not what matters here: a child that needs loading makes its parent
  // need it too.
  EXPECT_TRUE(sample.m_pColumnPair->NeedsLoading(2, 3, nullptr));
  QmCountedPtrArray<QmProductOccurrence> modified;
  // A first argument of 4 ends as level 5 on the column and its prototype, while 1 in the later
  // calls ends as level 2. Nothing is listed as modified, since the file has not changed.
  sample.m_pColumnA->UpdateLoadState(4, 3, &modified);
  EXPECT_EQ(modified.GetCount(), 0u);
  EXPECT_EQ(sample.m_pColumnA->m_sLoadState.m_iLoadLevel, 5);
  EXPECT_EQ(prototype->m_sLoadState.m_iLoadLevel, 5);  // the chain too
  // Level 5 is a load error: not loadable, and no further load asked.
  EXPECT_FALSE(sample.m_pColumnA->IsLoadable());
  QmCountedPtrArray<QmProductOccurrence> listed;
  listed.Append(sample.m_pColumnA.Get());
  // The third argument alters the answer to be expected: asked with a list that names the column,
  // NeedsLoading says yes even at level 5.
  EXPECT_TRUE(sample.m_pColumnA->NeedsLoading(2, 3, &listed));

  // The file changes: the next update lists the occurrence once.
  prototype->m_sLoadState.SetLoadLevel(-2);
  ASSERT_TRUE(dir.WriteFile("part.prt", "second, longer"));
  sample.m_pColumnA->UpdateLoadState(1, 3, &modified);
  // The repeated call checks that an occurrence already in the list is not appended again, so a
  // caller can collect over several updates with one array.
  sample.m_pColumnA->UpdateLoadState(1, 3, &modified);
  EXPECT_EQ(modified.GetCount(), 1u);
  EXPECT_EQ(prototype->m_sLoadState.m_iLoadLevel, 2);
  // Without a product information the update is a broken invariant.
  EXPECT_THROW(sample.m_pColumnB->UpdateLoadState(1, 3, nullptr), QmStrongAssertFailed);
}

TEST(QmOccurrenceTree, AnnotationEntitiesByPath) {
  // Lid: [note, set {dimension, set {tolerance}}]
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& lid = *sample.m_pLid;
  auto item = [](QmMarkup* markup) {
    QmCstPtr<QmAnnotationItem> i(new QmAnnotationItem);
    i->m_pMarkup = markup;
    return i;
  };
  QmCstPtr<QmMarkup> note(new QmMarkup), dimension(new QmMarkup), tolerance(new QmMarkup);
  QmCstPtr<QmAnnotationItem> noteItem = item(note.Get()), dimensionItem = item(dimension.Get()),
                             toleranceItem = item(tolerance.Get());
  QmCstPtr<QmAnnotationSet> outer(new QmAnnotationSet), inner(new QmAnnotationSet);
  inner->m_apEntries.Append(toleranceItem.Get());
  outer->m_apEntries.Append(dimensionItem.Get());
  outer->m_apEntries.Append(inner.Get());
  EXPECT_EQ(lid.AddMarkup(noteItem.Get()), 0u);
  EXPECT_EQ(lid.AddMarkup(outer.Get()), 1u);
  // AddMarkup returns the new entry's index, 0 and 1 above, and 0xFFFFFFFF for an entity that is
  // already there. The lid keeps two entries.
  EXPECT_EQ(lid.AddMarkup(noteItem.Get()), 0xFFFFFFFFu);

  QmTArray<uint32_t> path;
  ASSERT_TRUE(lid.FindAnnotationEntityPath(toleranceItem.Get(), path));
  ASSERT_EQ(path.GetCount(), 3u);
  // Each number is an index one level further down: entry 1 of the lid is the outer set, entry 1
  // of that is the inner set, and its entry 0 is the tolerance.
  EXPECT_EQ(path[0], 1u);
  EXPECT_EQ(path[1], 1u);
  EXPECT_EQ(path[2], 0u);
  EXPECT_EQ(lid.GetAnnotationEntityByPath(path).Get(), toleranceItem.Get());
  QmTArray<uint32_t> none;
  EXPECT_FALSE(lid.FindAnnotationEntityPath(QmCstPtr<QmAnnotationItem>(new QmAnnotationItem).Get(), none));
  EXPECT_EQ(lid.GetAnnotationEntityByPath(none).Get(), nullptr);  // empty path
  // Three ways to go wrong: {0, 0} goes on below the note, which is no set; {5} lies past the
  // lid's two entries; {1, 7} enters the outer set and lies past its two. All give null and no
  // assertion.
  for (std::vector<uint32_t> bad : {std::vector<uint32_t>{0, 0}, {5}, {1, 7}}) {
    QmTArray<uint32_t> p;
    for (uint32_t i : bad) p.Append(i);
    EXPECT_EQ(lid.GetAnnotationEntityByPath(p).Get(), nullptr);
  }

  // Markups: those of the lid's items; an instance reads its prototype's.
  QmCountedPtrArray<QmMarkup> markups;
  QmCountedPtrArray<QmAnnotationItem> items;
  Occurrence instance = Named(u"Lid instance");
  instance->SetPrototype(&lid);
  instance->CollectMarkups(markups, &items);
  // The sets are opened up: the note, the dimension and the tolerance count, while the two sets
  // themselves add nothing to either list.
  EXPECT_EQ(markups.GetCount(), 3u);
  EXPECT_EQ(items.GetCount(), 3u);

  // Removing the tolerance empties the inner set, which goes with it.
  EXPECT_TRUE(lid.RemoveAnnotationEntity(toleranceItem.Get(), true));
  // The outer set had the dimension and the inner set, and now only the dimension. An emptied set
  // left in place would make this 2.
  EXPECT_EQ(outer->m_apEntries.GetCount(), 1u);
  EXPECT_FALSE(lid.RemoveAnnotationEntity(toleranceItem.Get(), true));
  EXPECT_TRUE(lid.RemoveAnnotationEntity(noteItem.Get(), false));
  EXPECT_EQ(lid.m_aAnnotationEntities.GetCount(), 1u);
}

TEST(QmOccurrenceTree, DefaultOccurrenceOfTheSample) {
  QmKernelStarter kernel;
  QmSampleAssembly sample = BuildSampleAssembly();
  QmCstPtr<QmModelFile> model(new QmModelFile());
  model->AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmCstPtr<QmProductOccurrence> out;
  model->GetDefaultOccurrence(out);
  EXPECT_EQ(out.Get(), sample.m_pRoot.Get());
  // A container root: the choice goes down among its sons, where only the
  // column pair has a product information (so is loadable).
  sample.m_pRoot->m_sLoadState.m_uiFlags = kQmOccurrenceFlagContainer;
  model->GetDefaultOccurrence(out);
  EXPECT_EQ(out.Get(), sample.m_pColumnPair.Get());
  // Removed from the tree, it is no longer chosen.
  sample.m_pRoot->RemoveChild(sample.m_pColumnPair.Get());
  // Without the pair no son of the container is loadable. The out pointer, which still held the
  // pair, must be reset to null.
  model->GetDefaultOccurrence(out);
  EXPECT_EQ(out.Get(), nullptr);
}

TEST(QmOccurrenceTree, SameOccurrenceAndProductInformation) {
  Occurrence a = Named(u"A"), b = Named(u"B");
  a->SetProductInformation(Information(u"same.prt"));
  // The paths differ in letter case only and still count as the same product, so the outcome of
  // each row depends on the graphics alone.
  b->SetProductInformation(Information(u"SAME.PRT"));
  struct Case {
    const char* what;
    bool graphicsA, graphicsB;
    uint32_t persistentA, persistentB, idA, idB;
    bool same;
  };
  // The persistent identifiers decide when they are set: 7 and 7 are the same although the others
  // are 1 and 2, while 7 and 8 differ although the others agree. Only when both are 0 do the plain
  // identifiers count.
  const Case cases[] = {
      {"no graphics", false, false, 0, 0, 0, 0, true},
      {"one side only", true, false, 0, 0, 0, 0, false},
      {"same persistent identifiers", true, true, 7, 7, 1, 2, true},
      {"other persistent identifiers", true, true, 7, 8, 1, 1, false},
      {"no persistent, same identifiers", true, true, 0, 0, 3, 3, true},
      {"no persistent, other identifiers", true, true, 0, 0, 3, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Passing null takes away the graphics left over from the row before, which the cases without
    // graphics need.
    a->SetGraphics(c.graphicsA ? new QmGraphics : nullptr);
    b->SetGraphics(c.graphicsB ? new QmGraphics : nullptr);
    if (c.graphicsA) {
      a->GetGraphics()->m_uiCADPersistentIdentifier = c.persistentA;
      a->GetGraphics()->m_uiCADIdentifier = c.idA;
    }
    if (c.graphicsB) {
      b->GetGraphics()->m_uiCADPersistentIdentifier = c.persistentB;
      b->GetGraphics()->m_uiCADIdentifier = c.idB;
    }
    EXPECT_TRUE(a->IsSameOccurrence(*b, false, false, false));
    // The last argument brings the graphics into the comparison. The call above leaves it false
    // and has to say yes for every row, even with graphics on one side only.
    EXPECT_EQ(a->IsSameOccurrence(*b, false, false, true), c.same);
  }
  b->m_sLoadState.m_uiFlags = 4;
  // Only B is a container now, and that difference counts even when the graphics are left out.
  EXPECT_FALSE(a->IsSameOccurrence(*b, false, false, false));

  // Starts as true so that the check below proves that the comparison writes false; an untouched
  // variable would fail it.
  bool changed = true;
  QmCstPtr<QmProductInformationGeneric> other(Information(u"Same.prt"));
  EXPECT_TRUE(a->CompareProductInformation(*other, &changed));
  EXPECT_FALSE(changed);
  QmCstPtr<QmProductInformationGeneric> elsewhere(Information(u"else.prt"));
  EXPECT_FALSE(a->CompareProductInformation(*elsewhere, &changed));
}

TEST(QmOccurrenceTree, VisiblePartBoxesLeaveHiddenOccurrencesOut) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmCascadedAttributes father;
  QmgBox all, parts;
  sample.m_pRoot->ComputeVisiblePartBoxes(all, father);
  sample.m_pRoot->ComputePartBoxes(parts);
  // With nothing hidden both walks do the same arithmetic on the same parts, so the boxes can be
  // compared exactly.
  EXPECT_EQ(all, parts);
  // The columns hidden through bit 6 of the pair: only the block is left.
  sample.m_pColumnPair->SetFlagBit6(true);
  QmgBox visible;
  sample.m_pRoot->ComputeVisiblePartBoxes(visible, father);
  // The columns reached y = -0.001 and z = 0.002. The unit cube scaled by 1/1000 starts at y = 0
  // and ends at z = 0.001, so both limits show that they are gone.
  EXPECT_NEAR(visible.m_min.m_dY, 0.0, 1e-12);
  EXPECT_NEAR(visible.m_max.m_dZ, 0.001, 1e-12);
}

TEST(QmOccurrenceTree, VisiblePartBoxesKeepASharedPartShownUnderOneOfItsInstances) {
  // Prototype P has the son S, whose part has no visibility of its own
  // (behaviour 0). Instance "shown" shows itself only (1); instance
  // "heritage" hands its show down to its sons (1 + 2): S is visible under
  // the second, in whichever order the two come.
  for (bool heritageFirst : {true, false}) {
    Occurrence root = Named(u"root"), prototype = Named(u"P"), son = Named(u"S");
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    part->ExtendBoundingBox(0, 0, 0);
    // The box is given in the part's units. The default factor of 1/1000 turns 1000 into 1, which
    // is why a unit cube is expected below.
    part->ExtendBoundingBox(1000, 1000, 1000);
    son->SetPartDefinition(part.Get());
    son->GetOrCreateGraphics()->m_usBehaviour = 0;
    ASSERT_EQ(prototype->AddChild(son.Get()), 0u);
    Occurrence shown = Named(u"shown"), heritage = Named(u"heritage");
    shown->GetOrCreateGraphics()->m_usBehaviour = kQmGraphicsShow;
    heritage->GetOrCreateGraphics()->m_usBehaviour = kQmGraphicsShow | kQmGraphicsSonHeritageShow;
    shown->SetPrototype(prototype.Get());
    heritage->SetPrototype(prototype.Get());
    // S is reached once under each instance. A walk that marked it as done when hidden under
    // "shown" would miss it under "heritage", and this would show only when "shown" comes first.
    for (const Occurrence& instance : heritageFirst ? std::vector<Occurrence>{heritage, shown}
                                                    : std::vector<Occurrence>{shown, heritage})
      ASSERT_EQ(root->AddChild(instance.Get()), 0u);

    auto unitCube = [](const QmgBox& b) {
      return b.IsValid() && std::abs(b.m_min.m_dX) + std::abs(b.m_min.m_dY) + std::abs(b.m_min.m_dZ) < 1e-12 &&
             std::abs(b.m_max.m_dX - 1) + std::abs(b.m_max.m_dY - 1) + std::abs(b.m_max.m_dZ - 1) < 1e-12;
    };
    QmCascadedAttributes father;
    QmgBox box;
    root->ComputeVisiblePartBoxes(box, father);
    EXPECT_TRUE(unitCube(box)) << heritageFirst;
    // The model file's box goes through the same walk.
    QmCstPtr<QmModelFile> model(new QmModelFile);
    model->AddRootOccurrence(root.Get(), false);
    QmgBox modelBox;
    EXPECT_TRUE(unitCube(model->ComputeBoundingBox(modelBox))) << heritageFirst;
    // Hidden under both instances: nothing.
    heritage->GetOrCreateGraphics()->m_usBehaviour = kQmGraphicsShow;
    QmgBox none;
    root->ComputeVisiblePartBoxes(none, father);
    // A new box is invalid until something extends it, so an invalid result means that no part was
    // counted, not that the box has size zero.
    EXPECT_FALSE(none.IsValid()) << heritageFirst;
  }
}

TEST(QmOccurrenceTree, PublicationsAnimationAndViews) {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& root = *sample.m_pRoot;
  EXPECT_EQ(root.GetPublications(), nullptr);
  // A null publication is ignored, and the set is not created for it either. GetPublications stays
  // null until there is a real entry.
  root.AddPublication(nullptr);
  EXPECT_EQ(root.GetPublications(), nullptr);
  QmCstPtr<QmPublication> publication(new QmPublication);
  root.AddPublication(publication.Get());
  root.AddPublication(publication.Get());  // duplicates are not looked for
  ASSERT_NE(root.GetPublications(), nullptr);
  EXPECT_EQ(root.GetPublications()->GetPublicationCount(), 2u);

  EXPECT_EQ(root.GetAnimationLibrary(), nullptr);
  root.SetAnimationLibrary(new QmAnimationLibrary);
  QmAnimationLibrary* library = root.GetAnimationLibrary();
  ASSERT_NE(library, nullptr);
  root.SetAnimationLibrary(new QmAnimationLibrary);  // the entry is updated
  EXPECT_NE(root.GetAnimationLibrary(), nullptr);
  // Null removes the library, so the getter is back to the state before the first call.
  root.SetAnimationLibrary(nullptr);
  EXPECT_EQ(root.GetAnimationLibrary(), nullptr);

  QmCstPtr<QmView> view(new QmView);
  root.AddView(view.Get());
  root.AddView(view.Get());
  // Views are kept once each, unlike the publications above, where the second call added another
  // entry.
  EXPECT_EQ(root.m_aViews.GetCount(), 1u);
  root.HideViews();
  // HideViews acts on the views themselves by setting a bit in their graphics. The list stays as
  // it was, so a view shared with another owner is hidden there as well.
  EXPECT_NE(view->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
  // An instance without views of its own shows the prototype's.
  Occurrence instance = Named(u"Instance");
  instance->SetPrototype(&root);
  // The addresses match because a reference to the prototype's own list is returned. Changing it
  // through the instance would change the prototype.
  EXPECT_EQ(&instance->GetEffectiveViews(), &root.m_aViews);
}

TEST(QmOccurrenceTree, AttributesThroughThePrototype) {
  QmSampleAssembly sample = BuildSampleAssembly();
  Occurrence instance = Named(u"Instance");
  instance->SetPrototype(sample.m_pRoot.Get());
  // The pointers are equal, so the instance reads the very attributes of the root and has no copy.
  EXPECT_EQ(instance->FindAttributes(), sample.m_pRoot->FindAttributes());
  QmArrayOfModellerAttributes collected;
  sample.m_pColumnA->CollectAttributes(collected, false);
  EXPECT_EQ(collected.GetCount(), 2u);  // the part's material and radius
  QmModellerAttribute own;
  own.SetTitle(QmString(u"Colour"));
  own.AddString("blue");
  AddModellerAttribute(instance.Get(), own);
  // Adding gives the instance attributes of its own, and these are found first from now on.
  // Writing into the ones found through the link would have put the colour on the root and on
  // every other instance of it.
  EXPECT_NE(instance->FindAttributes(), sample.m_pRoot->FindAttributes());
}

}  // namespace
