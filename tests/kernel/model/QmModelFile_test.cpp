/*
 * Checks how a model file is set up, what it owns, and what it lets go. The fixture starts the
 * kernel before each of its tests and stops it afterwards, and that start provides the session in
 * which a new model file registers itself. Tests build small graphs of product definitions or
 * occurrences, hand them to the file, and read back lists, boxes, units and status numbers.
 * Objects sit in counted pointers, so many checks compare reference counts: a count of 1 means
 * that the test's own pointer is the last holder. Reading and writing go through a table of
 * replaceable functions, which a second fixture empties and later restores.
 */
#include "model/QmModelFile.h"

#include <gtest/gtest.h>

#include <string>

#include "base/QmStrongAssertFailed.h"
#include "core/QmPointerAttribute.h"
#include "markup/QmMarkup.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFileStreamServices.h"
#include "model/QmModellerInformation.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "product/QmKernelStart.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "product/QmStepSession.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmRepresentationItem.h"
#include "view/QmDrawing.h"
#include "view/QmAnnotationItem.h"

namespace {

// A test body's local pointers are destroyed before TearDown runs, so the objects they hold are
// released while the kernel is still up.
class ModelFileTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a kernel that
  // did not start.
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// Only x varies, while y and z run from 0 to 1, so the expected union of several boxes can be read
// from x alone. Box(0, 2) spans (0, 0, 0) to (2, 1, 1).
QmgBox Box(double x0, double x1) { return QmgBox(x0, 0, 0, x1, 1, 1); }

// parent uses child through a new relationship.
void Link(QmProductDefinition* parent, QmProductDefinition* child) {
  // The child is set before the relationship is added, so the parent is never given a relationship
  // without a child.
  auto* link = new QmProductRelationship();
  link->SetRelatedDefinition(child);
  parent->AddRelationship(link);
}

// A reader's own record: the unit lives in its own field and is defined
// when it is not 0.
class FormatRecord : public QmProductInformation {
 public:
  explicit FormatRecord(double unit) : m_dUnit(unit) {}
  // Only the unit is carried over; the base class part of the new record starts from its defaults.
  QmProductInformation* Clone() const override { return new FormatRecord(m_dUnit); }
  // Any other key is answered as undefined. FormatRecord(2.54) defines the unit and
  // FormatRecord(0.0) does not, which lets one class play both cases in the unit test.
  bool HasValue(uint32_t key) const override { return key == kQmProductKeyUnit && m_dUnit != 0.0; }
  // On false, out keeps the value it had, so a caller has to look at the result first.
  bool GetDoubleValue(uint32_t key, double& out) const override {
    if (!HasValue(key)) return false;
    out = m_dUnit;
    return true;
  }
  double m_dUnit;
};

}  // namespace

TEST_F(ModelFileTest, ConstructionRegistersWithDefaultsAndDestructionLeaves) {
  // The global session is there because the fixture started the kernel; without a start it is
  // null.
  QmStepSession& session = *GetGlobalSession();
  {
    // This pointer is the sole owner, so the end of the block destroys the file. The session count
    // has to be read after the block to show that the file has left.
    QmCstPtr<QmModelFile> file = new QmModelFile();
    EXPECT_EQ(file->GetType(), 1000047u);
    EXPECT_STREQ(file->GetClassName(), "QmModelFile");
    ASSERT_NE(file->GetModelName(), nullptr);
    EXPECT_EQ(file->GetModelName()[0], u'\0');  // empty, not null
    ASSERT_NE(file->GetModellerInformation(), nullptr);
    // A fresh record holds the largest 32-bit value here, not 0.
    EXPECT_EQ(file->GetModellerInformation()->m_uiCount, 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(file->GetSetting1(), 0.001);
    EXPECT_DOUBLE_EQ(file->GetSetting2(), 1e-6);
    EXPECT_DOUBLE_EQ(file->GetUnit(), 1.0);
    EXPECT_DOUBLE_EQ(file->GetSetting8(), 1.0);
    EXPECT_DOUBLE_EQ(file->GetSetting16(), 0.001);
    // GetModelSize gives the same number for a file that has no boxes.
    EXPECT_DOUBLE_EQ(file->GetSetting32(), 10000.0);
    EXPECT_EQ(file->GetShortSetting(), 3);
    // An ASSERT, because the lookup at index 0 makes sense only when one file is registered.
    ASSERT_EQ(session.GetModelFileCount(), 1u);
    EXPECT_EQ(session.GetModelFile(0), file.Get());
  }
  EXPECT_EQ(session.GetModelFileCount(), 0u);
}

TEST_F(ModelFileTest, ASharedModellerInformationIsCopied) {
  // The counted pointer already holds the record when it is passed on, and that is what makes the
  // file copy it instead of taking it.
  QmCstPtr<QmModellerInformation> shared = new QmModellerInformation();
  shared->m_aModellerTypes.Append(static_cast<EModellerType>(24));
  QmCstPtr<QmModelFile> file = new QmModelFile(QmString(), shared.Get(), nullptr);
  EXPECT_NE(file->GetModellerInformation(), shared.Get());
  // The count stays at 1: the file keeps no reference to the shared record, so the two can change
  // independently.
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  EXPECT_EQ(file->GetModellerInformation()->m_aModellerTypes.GetCount(), 1u);
  ASSERT_NE(file->GetModelName(), nullptr);  // a null name gives the empty text
  // An uncounted one is taken over.
  auto* own = new QmModellerInformation();
  // The test keeps only a plain pointer to this record, so it does not touch it again once a later
  // call has replaced it in the file.
  own->m_aModellerTypes.Append(static_cast<EModellerType>(24));
  // The seven numbers all differ, so a value stored in the wrong place shows. The third, 3, comes
  // back as the unit and the seventh, 7, as the short setting.
  file->SetModellerAndSettings(own, QmString(u"n"), 1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(file->GetModellerInformation(), own);
  EXPECT_DOUBLE_EQ(file->GetUnit(), 3.0);
  EXPECT_EQ(file->GetShortSetting(), 7);
  // The index is taken from the modeller type stored in the record.
  EXPECT_EQ(file->m_oProductInformation.GetFormatIndex(), 24);
  // Without one, as the constructor: a new, empty record replaces the held
  // one, and the format index follows it.
  file->SetModellerAndSettings(nullptr, QmString(u"n"), 1, 2, 8, 4, 5, 6, 7);
  ASSERT_NE(file->GetModellerInformation(), nullptr);
  EXPECT_EQ(file->GetModellerInformation()->m_aModellerTypes.GetCount(), 0u);
  EXPECT_EQ(file->GetModellerInformation()->m_uiCount, 0xFFFFFFFFu);
  EXPECT_EQ(file->m_oProductInformation.GetFormatIndex(), 0);
  EXPECT_DOUBLE_EQ(file->GetUnit(), 8.0);
}

TEST_F(ModelFileTest, BoundingBoxesAndModelSize) {
  QmCstPtr<QmModelFile> file = new QmModelFile();
  EXPECT_FALSE(file->HasValidBoundingBoxes());
  EXPECT_FALSE(file->GetBoundingBox().IsValid());
  // With no definition there is nothing to measure, and the default size is answered.
  EXPECT_DOUBLE_EQ(file->GetModelSize(), 10000.0);

  QmCstPtr<QmProductDefinition> a = new QmProductDefinition(), b = new QmProductDefinition(),
                                child = new QmProductDefinition();
  // The roots cover x from 0 to 2 and from 5 to 9, and the child 100 to 200. A union that missed
  // the child would end at 9.
  a->m_oBoundingBox = Box(0, 2);
  b->m_oBoundingBox = Box(5, 9);
  child->m_oBoundingBox = Box(100, 200);  // not a root itself: it counts through b
  Link(b.Get(), child.Get());
  file->AddProductDefinition(a.Get());
  file->AddProductDefinition(b.Get());
  EXPECT_EQ(file->GetProductDefinitions().GetCount(), 3u);  // the child came with b
  // The child is in the list but is used by b, which leaves a and b as roots.
  EXPECT_EQ(file->CountRootProductDefinitions(), 2u);
  EXPECT_TRUE(file->HasValidBoundingBoxes());
  const QmgBox box = file->GetBoundingBox();
  EXPECT_DOUBLE_EQ(box.m_min.m_dX, 0.0);
  EXPECT_DOUBLE_EQ(box.m_max.m_dX, 200.0);
  // The union runs from (0, 0, 0) to (200, 1, 1). Its diagonal would be about 200.005, which this
  // comparison rejects, so the size is not the diagonal.
  EXPECT_DOUBLE_EQ(file->GetModelSize(), 200.0);

  // One root whose box is not valid (here through its child) empties the
  // union, although the other root's box is valid.
  child->m_oBoundingBox.SetEmpty();
  EXPECT_TRUE(file->HasValidBoundingBoxes());  // no definition has representation items
  EXPECT_FALSE(file->GetBoundingBox().IsValid());
  // The reset reaches into the definitions: the box of a, valid until now, is empty afterwards.
  file->ResetBoundingBoxes();
  EXPECT_FALSE(a->m_oBoundingBox.IsValid());
}

TEST_F(ModelFileTest, ProductDefinitionsAreAddedOnceAndCollectedByKind) {
  QmCstPtr<QmModelFile> file = new QmModelFile();
  QmCstPtr<QmProductDefinition> root = new QmProductDefinition(), part = new QmProductDefinition(),
                                container = new QmProductDefinition(), configuration = new QmProductDefinition();
  Link(root.Get(), part.Get());
  Link(root.Get(), part.Get());  // used twice
  // The two load state bits decide the kind: 0x4 makes a definition count as a container, 0x8 as a
  // configuration.
  container->m_sLoadState.m_uiFlags = 0x4;
  configuration->m_sLoadState.m_uiFlags = 0x8;
  // Adding a root also adds what it uses, so part takes index 1 although it is never passed in
  // here. The repeated add and the null add change nothing, which leaves four entries.
  file->AddProductDefinition(root.Get());
  file->AddProductDefinition(root.Get());
  file->AddProductDefinition(container.Get());
  file->AddProductDefinition(configuration.Get());
  file->AddProductDefinition(nullptr);
  ASSERT_EQ(file->GetProductDefinitions().GetCount(), 4u);
  EXPECT_EQ(file->FindProductDefinitionIndex(part.Get()), 1u);
  // A lookup that finds nothing answers 0xFFFFFFFF, so the result must be compared with it before
  // it serves as an index.
  EXPECT_EQ(file->FindProductDefinitionIndex(nullptr), 0xFFFFFFFFu);

  QmCountedPtrArray<QmProductDefinition> out;
  // Root, container and configuration are used by no other definition. The plain query then leaves
  // out the two flagged ones.
  EXPECT_EQ(file->GetRootProductDefinitions(out), 3u);
  QmCountedPtrArray<QmProductDefinition> plain;
  EXPECT_EQ(file->GetPlainRootProductDefinitions(plain), 1u);
  EXPECT_EQ(plain.GetAt(0), root.Get());
  EXPECT_EQ(file->CountContainerProductDefinitions(), 1u);
  EXPECT_EQ(file->CountConfigurationProductDefinitions(), 1u);
  QmCountedPtrArray<QmProductDefinition> containers;
  EXPECT_EQ(file->GetContainerProductDefinitions(containers), 1u);
  // One match, yet room for four: the capacity equals the number of definitions in the file, the
  // largest result there could be.
  EXPECT_EQ(containers.GetCapacity(), 4u);

  file->RemoveProductDefinition(part);
  EXPECT_EQ(file->GetProductDefinitions().GetCount(), 3u);
  file->RemoveProductDefinition(part);  // absent: nothing
  EXPECT_EQ(file->GetProductDefinitions().GetCount(), 3u);
  // Part is listed again, so the release below runs with both ends of the links in the list.
  file->AddProductDefinition(part.Get());
  // This empties the list, frees its storage, and cuts both directions of each link: the
  // relationships of the parent and the back list of the child.
  file->ReleaseProductDefinitionLinks();
  EXPECT_EQ(file->GetProductDefinitions().GetCount(), 0u);
  EXPECT_EQ(file->GetProductDefinitions().GetCapacity(), 0u);
  EXPECT_EQ(root->m_aRelationships.GetCount(), 0u);
  EXPECT_EQ(part->m_aSubProducts.GetCount(), 0u);
}

TEST_F(ModelFileTest, DestroyingTheModelUnlinksItsProductDefinitions) {
  // Declared outside the block, so both definitions outlive the file and can be inspected
  // afterwards.
  QmCstPtr<QmProductDefinition> root = new QmProductDefinition(), part = new QmProductDefinition();
  {
    QmCstPtr<QmModelFile> file = new QmModelFile();
    Link(root.Get(), part.Get());
    file->AddProductDefinition(root.Get());
  }
  // Without the unlinking the two would hold each other forever.
  EXPECT_EQ(root->m_aRelationships.GetCount(), 0u);
  EXPECT_EQ(part->m_aSubProducts.GetCount(), 0u);
  // The remaining reference is the local pointer; neither the file nor the other definition holds
  // one.
  EXPECT_EQ(root->GetReferenceCount(), 1u);
  EXPECT_EQ(part->GetReferenceCount(), 1u);
}

TEST_F(ModelFileTest, ReleasingTheProductDefinitionsDropsTheLinkedPointersOfMarkupsAndImportedSolids) {
  // The key under which both attributes are stored and later looked up.
  constexpr uint32_t kLinkedPointer = 10151;
  QmCstPtr<QmModelFile> file = new QmModelFile();
  QmCstPtr<QmProductDefinition> assembly = new QmProductDefinition(), part = new QmProductDefinition();
  Link(assembly.Get(), part.Get());
  QmCstPtr<QmMarkup> markup = new QmMarkup();
  ASSERT_EQ(markup->AddAdditionalData(new QmPointerAttribute(kLinkedPointer, part.Get(), 1, 0)), 0u);
  QmCstPtr<QmAnnotationItem> annotation = new QmAnnotationItem();
  // The markup is reached from the assembly only through this annotation, so the release has to go
  // through annotations to find its attribute.
  annotation->m_pMarkup = markup.Get();
  assembly->AddAnnotationEntity(annotation.Get());
  QmCstPtr<QmImportedSolid> solid = new QmImportedSolid();
  ASSERT_EQ(solid->AddAdditionalData(new QmPointerAttribute(kLinkedPointer, part.Get(), 1, 0)), 0u);
  // The solid sits in the item list of part while its attribute points back to part, so this path
  // closes on itself.
  part->m_aRepresentationItems.Append(solid.Get());
  file->AddProductDefinition(assembly.Get());
  ASSERT_EQ(file->GetProductDefinitions().GetCount(), 2u);

  // Beyond clearing the list and the links, this call removes the pointer attributes, which would
  // otherwise still refer to part.
  file->ReleaseProductDefinitions();
  EXPECT_FALSE(markup->FindAdditionalData(kLinkedPointer));
  EXPECT_FALSE(solid->FindAdditionalData(kLinkedPointer));
  EXPECT_EQ(file->GetProductDefinitions().GetCount(), 0u);
  EXPECT_EQ(assembly->m_aRelationships.GetCount(), 0u);
  EXPECT_EQ(part->GetSubProducts().GetCount(), 0u);
  EXPECT_EQ(part->GetReferenceCount(), 1u);  // nothing holds it any more
}

// The native stream bodies, played by the test; the library's own
// registrations come back afterwards.
class ModelFileStreamTest : public ModelFileTest {
 protected:
  // The table is copied after the kernel start, so that anything registered by the start is in the
  // copy. It is then reset, and each test begins with empty slots.
  void SetUp() override {
    ModelFileTest::SetUp();
    m_saved = ModelFileStreamServices();
    ModelFileStreamServices() = QmModelFileStreamServices{};
  }
  // The reverse order of SetUp: the table is put back first, then the kernel stops.
  void TearDown() override {
    ModelFileStreamServices() = m_saved;
    ModelFileTest::TearDown();
  }
  QmModelFileStreamServices m_saved;
};

TEST_F(ModelFileStreamTest, NativeSlotsGoThroughTheRegisteredBodies) {
  QmCstPtr<QmModelFile> file = new QmModelFile();
  QmSerialization writer;
  // The content of neither stream matters, because the bodies registered below leave their stream
  // argument unused.
  QmDeserialization reader(nullptr, 0, false);
  // Empty slots have fixed answers: -1 for the plugin write and 22 for both stream calls.
  EXPECT_EQ(file->WriteByPlugin(nullptr), -1);
  EXPECT_EQ(file->Serialize(writer), 22u);
  EXPECT_EQ(file->Deserialize(reader), 22u);

  // A reference to the shared table, not a copy, so each assignment takes effect for the next call
  // on the file.
  QmModelFileStreamServices& s = ModelFileStreamServices();
  s.writeByPlugin = [](QmModelFile&, QmModelFileWriterData*) -> int32_t { return 3; };
  s.serialize = [](QmModelFile&, QmSerialization&) -> uint32_t { return 0; };
  // A read of the older structure: one assembly using one part.
  s.deserialize = [](QmModelFile& model, QmDeserialization&) -> uint32_t {
    // Both pointers end with this function; afterwards the assembly lives on through the model's
    // list.
    QmCstPtr<QmProductDefinition> assembly = new QmProductDefinition(), part = new QmProductDefinition();
    part->AddRepresentationItem(QmCstPtr<QmRepresentationItem>(new QmRepresentationItem()).Get());
    Link(assembly.Get(), part.Get());
    model.AddProductDefinition(assembly.Get());
    return 0;
  };
  EXPECT_EQ(file->WriteByPlugin(nullptr), 3);
  EXPECT_EQ(file->Serialize(writer), 0u);
  // A body that answers 0 triggers the conversion: the assembly becomes one root occurrence and
  // its part becomes the one child below it.
  EXPECT_EQ(file->Deserialize(reader), 0u);
  // The read ends with the occurrence tree; the definitions are released.
  EXPECT_EQ(file->GetProductDefinitions().GetCount(), 0u);
  ASSERT_EQ(file->GetRootOccurrences().GetCount(), 1u);
  EXPECT_EQ(file->GetRootOccurrences().GetAt(0)->GetChildren().GetCount(), 1u);
  // A failed read is answered as it is, without a conversion.
  s.deserialize = [](QmModelFile& model, QmDeserialization&) -> uint32_t {
    // The definition is added before the failure is reported, so the checks can tell whether the
    // file still converts or clears it.
    model.AddProductDefinition(QmCstPtr<QmProductDefinition>(new QmProductDefinition()).Get());
    return 5;
  };
  EXPECT_EQ(file->Deserialize(reader), 5u);
  EXPECT_EQ(file->GetProductDefinitions().GetCount(), 1u);
  // This is still the root from the successful read before; the failed one added none.
  EXPECT_EQ(file->GetRootOccurrences().GetCount(), 1u);
}

TEST_F(ModelFileTest, EmptyModelsHaveNoGeometryAndEmptyDrawings) {
  QmCstPtr<QmModelFile> file = new QmModelFile();
  EXPECT_TRUE(file->IsEmpty());
  QmCstPtr<QmProductOccurrence> root = new QmProductOccurrence(new QmProductInformationGeneric, nullptr, nullptr);
  // The level has to count as loaded, because an occurrence at level -2 makes the drawings check
  // answer false, as the end of this test shows.
  root->m_sLoadState.m_iLoadLevel = 4;
  file->AddRootOccurrence(root.Get(), false);
  EXPECT_TRUE(file->HasEmptyDrawings());
  EXPECT_TRUE(file->IsEmpty());
  QmCstPtr<QmProductDefinition> definition = new QmProductDefinition();
  definition->MarkLoaded();
  file->AddProductDefinition(definition.Get());
  EXPECT_TRUE(file->IsEmpty());
  // A drawing with a sheet makes the drawings non-empty.
  QmCstPtr<QmDrawing> drawing = new QmDrawing();
  // The temporary pointer lives until the end of the statement, so the sheet has an owner during
  // the whole call.
  drawing->AddSheet(QmCstPtr<QmDrawingSheet>(new QmDrawingSheet).Get());
  definition->AddDrawing(drawing.Get());
  EXPECT_FALSE(file->HasEmptyDrawings());
  EXPECT_FALSE(file->IsEmpty());
  // The file is not empty, yet has no geometry: IsEmpty also takes drawings into account,
  // HasNoGeometry does not.
  EXPECT_TRUE(file->HasNoGeometry());
  // An occurrence not known to be loaded is not known to be empty.
  definition->m_aDrawings.Clear();
  EXPECT_TRUE(file->IsEmpty());
  root->m_sLoadState.m_iLoadLevel = -2;
  EXPECT_FALSE(file->HasEmptyDrawings());
}

TEST_F(ModelFileTest, RootOccurrencesAndTheirIndexList) {
  QmCstPtr<QmModelFile> file = new QmModelFile();
  QmCstPtr<QmProductOccurrence> o[3] = {new QmProductOccurrence(), new QmProductOccurrence(),
                                        new QmProductOccurrence()};
  // With true, the call also fills the index list and returns 0, 1 and 2 in turn.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(file->AddRootOccurrence(o[i].Get(), true), i);
  EXPECT_EQ(file->AddRootOccurrence(nullptr, true), 0xFFFFFFFFu);
  // Taking out the middle root renumbers the index list: 0, 1, 2 becomes 0, 1 and not 0, 2.
  file->RemoveRootOccurrence(o[1]);
  ASSERT_EQ(file->GetRootOccurrenceIndices().GetCount(), 2u);
  EXPECT_EQ(file->GetRootOccurrenceIndices()[0], 0u);
  EXPECT_EQ(file->GetRootOccurrenceIndices()[1], 1u);
  EXPECT_EQ(file->GetRootOccurrences().GetCount(), 2u);
  EXPECT_EQ(o[1]->GetReferenceCount(), 1u);
  file->RemoveRootOccurrence(o[1]);  // not there: nothing
  EXPECT_EQ(file->GetRootOccurrenceIndices().GetCount(), 2u);
  // Without index: the position in the root list.
  EXPECT_EQ(file->AddRootOccurrence(o[1].Get(), false), 2u);
  EXPECT_EQ(file->GetRootOccurrenceIndices().GetCount(), 2u);

  // Top roots: those without a parent.
  o[0]->AddChild(o[2].Get());
  QmCountedPtrArray<QmProductOccurrence> top;
  EXPECT_EQ(file->GetTopRootOccurrences(top), 2u);
  // The link is undone, so the steps below start again from three roots without parents.
  o[0]->RemoveChild(o[2].Get());

  file->CreateRootOccurrence();  // roots exist: nothing
  EXPECT_EQ(file->GetRootOccurrences().GetCount(), 3u);
  file->RemoveAllRootOccurrences();
  EXPECT_EQ(file->GetRootOccurrences().GetCount(), 0u);
  EXPECT_EQ(file->GetRootOccurrenceIndices().GetCount(), 2u);  // left as it was
  file->CreateRootOccurrence();
  ASSERT_EQ(file->GetRootOccurrences().GetCount(), 1u);
  EXPECT_NE(file->GetRootOccurrences().GetAt(0)->GetProductInformation(), nullptr);
  // The new entry joins the two that stayed, giving three indices for one root. The length of this
  // list therefore does not tell how many roots there are.
  EXPECT_EQ(file->GetRootOccurrenceIndices().GetCount(), 3u);
}

TEST_F(ModelFileTest, DestructionClearsTheParentsOfItsOccurrences) {
  QmCstPtr<QmProductOccurrence> child = new QmProductOccurrence();
  {
    QmCstPtr<QmModelFile> file = new QmModelFile();
    // Declared after the file, so this pointer is released first and the file is the last owner of
    // the root when it is destroyed.
    QmCstPtr<QmProductOccurrence> root = new QmProductOccurrence();
    root->AddChild(child.Get());
    file->AddRootOccurrence(root.Get(), true);
  }
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(child->GetReferenceCount(), 1u);
}

TEST_F(ModelFileTest, DefinedUnit) {
  QmCstPtr<QmModelFile> file = new QmModelFile();
  // Starting at -1 makes it visible that a failed lookup, answered with 303, writes 0 into the
  // result.
  double unit = -1;
  EXPECT_EQ(file->GetDefinedUnit(unit), 303u);
  EXPECT_EQ(unit, 0.0);

  // Found on a grandchild.
  QmCstPtr<QmProductOccurrence> root = new QmProductOccurrence(), son = new QmProductOccurrence(),
                                grandson = new QmProductOccurrence();
  auto* information = new QmProductInformationGeneric();
  // The value in slot 2 and the defined bit belong together: 4 is 1 shifted left by 2.
  information->m_oValues.m_adValues[2] = 25.4;
  information->m_uiDefinedKeys = 4;
  grandson->SetProductInformation(information);
  son->AddChild(grandson.Get());
  root->AddChild(son.Get());
  file->AddRootOccurrence(root.Get(), true);
  EXPECT_EQ(file->GetDefinedUnit(unit), 0u);
  EXPECT_DOUBLE_EQ(unit, 25.4);

  // A per-format record answers through its keyed queries.
  QmCstPtr<QmProductOccurrence> other = new QmProductOccurrence();
  other->SetProductInformation(new FormatRecord(2.54));
  file->RemoveAllRootOccurrences();
  // Both roots now lead to a unit. The one added first wins, so 2.54 is expected and not 25.4.
  file->AddRootOccurrence(other.Get(), false);
  file->AddRootOccurrence(root.Get(), false);
  EXPECT_EQ(file->GetDefinedUnit(unit), 0u);
  EXPECT_DOUBLE_EQ(unit, 2.54);
  // A record that does not define the unit is passed over.
  other->SetProductInformation(new FormatRecord(0.0));
  EXPECT_EQ(file->GetDefinedUnit(unit), 0u);
  EXPECT_DOUBLE_EQ(unit, 25.4);

  // The model's own definition comes first.
  file->m_oProductInformation.m_oValues.m_adValues[2] = 1000.0;
  file->m_oProductInformation.m_uiDefinedKeys = 4;
  EXPECT_EQ(file->GetDefinedUnit(unit), 0u);
  EXPECT_DOUBLE_EQ(unit, 1000.0);
}

TEST_F(ModelFileTest, FiltersAndTheMainFileStructure) {
  QmCstPtr<QmModelFile> file = new QmModelFile();
  QmCstPtr<QmFilter> filter = new QmFilter();
  file->AddFilter(filter);
  // The same filter again gives no second entry.
  file->AddFilter(filter);
  EXPECT_EQ(file->GetFilters().GetCount(), 1u);
  EXPECT_EQ(GetCountedRefMember11(file.Get()).Get(), nullptr);
  file->SetMainFileStructure(new QmFileStructure());
  QmCstPtr<QmFileStructure> main = GetCountedRefMember11(file.Get());
  ASSERT_NE(main.Get(), nullptr);
  // One reference belongs to the file and one to the local pointer that the accessor returned.
  EXPECT_EQ(main->GetReferenceCount(), 2u);
  EXPECT_EQ(GetCountedRefMember11(nullptr).Get(), nullptr);
}

// Plain TEST, without the fixture, so no kernel is started. The null session at the beginning also
// relies on earlier tests having stopped theirs.
TEST(QmModelFileWithoutSession, WorksWithoutRegistering) {
  ASSERT_EQ(GetGlobalSession(), nullptr);
  QmCstPtr<QmModelFile> file = new QmModelFile();
  EXPECT_DOUBLE_EQ(file->GetSetting1(), 0.001);
}

TEST_F(ModelFileTest, AGivenProductInformationIsAssigned) {
  // A local object: its content is assigned to the record embedded in the file, and the two stay
  // separate.
  QmProductInformationGeneric information;
  information.AssignFilePath(QmString(u"/data/model.prc"));
  information.m_oValues.m_adValues[2] = 25.4;
  information.m_uiDefinedKeys = 4;
  information.SetFormatIndex(24);
  QmCstPtr<QmModelFile> file = new QmModelFile(QmString(u"model"), nullptr, &information);
  // The text is wrapped in a string object because comparing bare character pointers would compare
  // addresses.
  EXPECT_EQ(std::u16string(file->m_oProductInformation.GetFilePath().GetText()), u"/data/model.prc");
  // The defined unit replaces the default of 1.0.
  EXPECT_DOUBLE_EQ(file->GetUnit(), 25.4);
  // The index of the given record survives here although no modeller information is passed, unlike
  // SetModellerAndSettings without one, which sets it to 0.
  EXPECT_EQ(file->m_oProductInformation.GetFormatIndex(), 24);
  double unit = 0;
  EXPECT_EQ(file->GetDefinedUnit(unit), 0u);
  EXPECT_DOUBLE_EQ(unit, 25.4);
  EXPECT_EQ(std::u16string(file->GetModelName()), u"model");
}
