// Model clean-up before export, on the sample assembly and corpus models:
// what is removed is gone, the rest (names, placements, styles, items)
// unchanged.
#include "util/QmModelCleanUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "SharedSubAssemblyTree.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "util/QmPRCWriteStructureCheck.h"
#include "core/QmFatherList.h"
#include "graphic/QmCamera.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmSpotLight.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "representation/QmBrepModel.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPointSet.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"
#include "qmos/Env.h"
#include "tessellation/Qm3DTessData.h"

namespace {

// Runs the clean-up on a sample assembly and on files, and compares the model as text before and
// after. Describe turns occurrences, parts and items into lines; Without and Replaced derive from
// the earlier lines what a flag should leave, so a change nobody asked for fails as well. The
// fixture starts the kernel, adds items to the sample and takes everything down in reverse; Clean
// passes the flags on. What the lines do not show, such as links, cameras, lights, companions and
// tessellations, is checked directly on the objects.
std::string Narrow(const char16_t* text) {
  std::string out;
  // Null gives an empty text. Each unit from 0x80 up becomes a question mark, so names that differ
  // only there look the same.
  for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// Gives the titles in stored order, each in brackets, as in [Material][Radius]; the values are not
// shown. The brackets let a test take out one whole title without touching a longer one that
// contains it.
std::string Attributes(const QmPRCAllBase& entity) {
  std::string out;
  if (const QmArrayOfModellerAttributes* a = entity.FindAttributes()) {
    for (uint32_t i = 0; i < a->GetCount(); ++i) {
      QmString title;
      a->GetAt(i).GetTitleString(title);
      out += "[" + Narrow(title.GetText()) + "]";
    }
  }
  return out;
}

void DescribeItems(const QmCountedPtrArray<QmRepresentationItem>& items, const std::string& path,
                   std::vector<std::string>& out) {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmRepresentationItem* item = items.GetAt(i);
    // The class and the name are joined by a colon, so ":edge" finds an item of any class by the
    // start of its name, while "QmBrepModel:Block" finds only the solid.
    const std::string here = path + "/" + item->GetClassName() + ":" + Narrow(item->GetName());
    // 65535 stands for an item without a graphics block.
    out.push_back(here + " style " + std::to_string(item->GetGraphics() ? item->GetGraphics()->m_usStyle : 65535) +
                  " " + Attributes(*item));
    // The lines of the content begin with the path of their set, so leaving out the lines with the
    // set's name leaves out its content too.
    if (item->IsKindOf(qm::ident::QmSet::id)) DescribeItems(static_cast<const QmSet*>(item)->m_aItems, here, out);
  }
}

// One line per occurrence (path of names, placement, attributes) and per
// item of its part (class, name, style, attributes).
void Describe(QmProductOccurrence& o, const std::string& path, std::vector<std::string>& out, int depth = 0) {
  // Limits the recursion, so that an occurrence found among its own descendants cannot make it run
  // without end.
  if (depth > 64) return;
  const std::string here = path + "/" + Narrow(o.FindName());
  const QmgVector3d at = LocationOrigin(o);
  // std::to_string writes six decimals, so placements are compared to that precision.
  out.push_back(here + " @" + std::to_string(at.m_dX) + "," + std::to_string(at.m_dY) + "," +
                std::to_string(at.m_dZ) + " " + Attributes(o));
  if (QmPartDefinition* part = o.GetPartDefinition()) {
    out.push_back(here + " part " + Narrow(part->GetName()) + " " + Attributes(*part));
    DescribeItems(part->m_aRepresentationItems, here, out);
  }
  for (uint32_t i = 0; i < o.GetChildren().GetCount(); ++i) Describe(*o.GetChildren().GetAt(i), here, out, depth + 1);
}

// Roots start from an empty path. The line of the root therefore contains "/Bench @", which the
// lines of its sons, starting with "/Bench/", do not.
std::vector<std::string> Describe(QmModelFile& model) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    Describe(*model.GetRootOccurrences().GetAt(i), "", out);
  return out;
}

// The lines that hold none of the texts.
std::vector<std::string> Without(const std::vector<std::string>& lines, std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    bool keep = true;
    for (const char* t : texts) keep = keep && line.find(t) == std::string::npos;
    if (keep) out.push_back(line);
  }
  return out;
}

// Every line with the text replaced.
std::vector<std::string> Replaced(std::vector<std::string> lines, const std::string& from, const std::string& to) {
  // Each search starts again at the beginning of the line, so the new text must not contain the
  // old one, or the loop would not end.
  for (std::string& line : lines)
    for (std::size_t at; (at = line.find(from)) != std::string::npos;) line.replace(at, from.size(), to);
  return lines;
}

// The result is often a temporary that ends with the statement, so the list or part that gets its
// plain pointer must have taken its own share by then.
template <class T>
QmCstPtr<T> Named(const char16_t* name) {
  QmCstPtr<T> item(new T);
  item->SetGraphics(new QmGraphics);  // the name lives in the graphics block
  item->SetNameW(name);
  return item;
}

void AddTitledAttribute(QmgObjectWithAdditionalData* entity, const char16_t* title) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  // The same value everywhere, since the tests compare titles only.
  attribute.AddString("x");
  AddModellerAttribute(entity, attribute);
}

// Some tests call TearDown and SetUp themselves between their cases, so the two must work
// repeatedly within one test and carry nothing over.
class QmModelCleanUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the kernel starts and put back after it has stopped, so that no change to the
    // global print table reaches other tests.
    m_saved = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_sample = BuildSampleAssembly();
    // Extra items of the block part: wires, construction items, a hidden
    // item, sets.
    QmPartDefinition& block = *m_sample.m_pBlockPart;
    // The order counts: the sample's body is item 0 and this curve becomes item 1, and other tests
    // fetch both by index.
    block.AddRepresentationItem(Named<QmCurve>(u"edge").Get());
    block.AddRepresentationItem(Named<QmPoint>(u"mark").Get());
    block.AddRepresentationItem(Named<QmPlane>(u"datum").Get());
    block.AddRepresentationItem(Named<QmCoordinateSystem>(u"axes").Get());
    block.AddRepresentationItem(Named<QmDirection>(u"up").Get());
    QmCstPtr<QmCurve> hidden = Named<QmCurve>(u"hidden");
    // A behaviour of 0 is what makes the clean-up treat the item as hidden.
    hidden->GetGraphics()->m_usBehaviour = 0;
    block.AddRepresentationItem(hidden.Get());
    QmCstPtr<QmSet> wires = Named<QmSet>(u"wires");
    wires->m_aItems.Append(Named<QmCurve>(u"wire 1").Get());
    wires->m_aItems.Append(Named<QmPoint>(u"wire 2").Get());
    block.AddRepresentationItem(wires.Get());
    // Like the set above it holds nothing but wires. Its attribute makes the difference: when the
    // wires go, this set stays, empty, and the other one goes.
    QmCstPtr<QmSet> kept = Named<QmSet>(u"kept set");
    kept->m_aItems.Append(Named<QmCurve>(u"wire 3").Get());
    AddTitledAttribute(kept.Get(), u"__PRC_RESERVED_ATTRIBUTE_Layer");
    block.AddRepresentationItem(kept.Get());
    AddTitledAttribute(m_sample.m_pColumnPart.Get(), u"__PRC_RESERVED_ATTRIBUTE_CADColorIndex");
    // Here the reserved text does not stand at the start of the title, so the attribute is
    // stripped like an ordinary one, whereas the one above is kept.
    AddTitledAttribute(m_sample.m_pColumnPart.Get(), u"My__PRC_RESERVED_ATTRIBUTE");
    m_model.AddRootOccurrence(m_sample.m_pRoot.Get(), true);
  }
  void TearDown() override {
    // The model lets go of the root first and the sample then drops its own pointers, both while
    // the kernel is still running.
    m_model.RemoveAllRootOccurrences();
    m_sample = QmSampleAssembly();
    StopKernel();
    g_PrintFunctions = m_saved;
  }

  // With the default minimum of 0 nothing is removed for its size.
  uint32_t Clean(uint32_t flags, double minimum = 0.0) {
    QmCleanUpOptions options;
    options.m_pModel = &m_model;
    options.m_uiFlags = flags;
    options.m_dMinimumSize = minimum;
    return CleanModelFileForExport(options);
  }

  TPrintFunctions m_saved;
  QmSampleAssembly m_sample;
  QmModelFile m_model;
};

TEST_F(QmModelCleanUp, WhatIsRemovedIsGoneTheRestStays) {
  struct Case {
    const char* what;
    uint32_t flags;
    // Works out the wanted lines from those taken before the call, so the names and placements of
    // the sample need not be repeated here.
    std::function<std::vector<std::string>(const std::vector<std::string>&)> expected;
  };
  // The hidden item is a curve, so the wire and curve flags remove it as well. The curve flag
  // leaves the points, and with "wire 2" still inside, the set "wires" stays too. The direction
  // counts both as a curve and as a construction item, so three of the flags remove it.
  const Case cases[] = {
      {"nothing asked", 0, [](const auto& b) { return b; }},
      {"hidden items", kQmCleanHidden, [](const auto& b) { return Without(b, {":hidden"}); }},
      {"wires", kQmCleanWires,
       [](const auto& b) {
         // Curves, points and the direction (a curve) go; the set of wires
         // goes with its content, the set with an attribute stays empty.
         return Without(b, {":edge", ":mark", ":up", ":hidden", "wire 1", "wire 2", "wire 3", ":wires"});
       }},
      {"curves", kQmCleanCurves,
       [](const auto& b) { return Without(b, {":edge", ":up", ":hidden", "wire 1", "wire 3"}); }},
      {"construction items", kQmCleanConstruction,
       [](const auto& b) { return Without(b, {":datum", ":axes", ":up"}); }},
      {"solids", kQmCleanSolids,
       [](const auto& b) { return Without(b, {"QmBrepModel:Block", "QmBrepModel:Column"}); }},
      // The samples are solids; a plane is a B-rep model of one face.
      {"surfaces", kQmCleanSurfaces, [](const auto& b) { return Without(b, {":datum"}); }},
      {"attributes", kQmCleanAttributes,
       [](const auto& b) {
         // Stripping attributes removes titles but no lines. The titles that start with the
         // reserved text are not replaced here, so they must still be present afterwards.
         std::vector<std::string> want = Replaced(b, "[Material]", "");
         want = Replaced(want, "[Radius]", "");
         want = Replaced(want, "[My__PRC_RESERVED_ATTRIBUTE]", "");
         want = Replaced(want, "[Designer]", "");
         return Replaced(want, "[Revision]", "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a model that has not been cleaned yet, so the sample is built anew, also
    // before the first case.
    TearDown();
    SetUp();
    const std::vector<std::string> before = Describe(m_model);
    EXPECT_EQ(Clean(c.flags), 0u);
    EXPECT_EQ(Describe(m_model), c.expected(before));
  }
}

TEST_F(QmModelCleanUp, ReferencesToRemovedItemsGoAndTheModelStaysWritable) {
  QmPartDefinition& block = *m_sample.m_pBlockPart;
  QmRepresentationItem* edge = block.m_aRepresentationItems.GetAt(1);
  QmRepresentationItem* body = block.m_aRepresentationItems.GetAt(0);
  // One reference to an item that the wire flag removes and one to the solid, which stays.
  m_sample.m_pBasePlate->AddEntityReference(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(edge)));
  m_sample.m_pBasePlate->AddEntityReference(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(body)));
  // Items without a graphics block get one, and the root goes into a file structure, before the
  // first write check. That check has to pass already, or the one after the clean-up would tell
  // nothing about it.
  for (QmPartDefinition* part : {m_sample.m_pBlockPart.Get(), m_sample.m_pColumnPart.Get()})
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
      if (part->m_aRepresentationItems.GetAt(i)->GetGraphics() == nullptr)
        part->m_aRepresentationItems.GetAt(i)->SetGraphics(new QmGraphics);
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  structure->GetRootOccurrences().Append(m_sample.m_pRoot.Get());
  m_model.GetFileStructures().Append(structure.Get());
  ASSERT_EQ(CheckModelFileForPRCWrite(m_model), 0u);

  EXPECT_EQ(Clean(kQmCleanWires), 0u);
  const auto& references = m_sample.m_pBasePlate->GetEntityReferences();
  // The next line reads entry 0, so the test has to stop here if the list is empty.
  ASSERT_EQ(references.m_uiCount, 1u);
  EXPECT_EQ(references.m_pData[0]->GetTarget(), body);
  EXPECT_EQ(CheckModelFileForPRCWrite(m_model), 0u);
  // TearDown takes out the root occurrences only. The file structures are cleared here, so they do
  // not hold the root when the kernel stops.
  m_model.GetFileStructures().Clear();
}

TEST_F(QmModelCleanUp, SmallItemsGo) {
  const std::vector<std::string> before = Describe(m_model);
  // The unit cube's diagonal is about 1.73, the column's about 3.46.
  EXPECT_EQ(Clean(kQmCleanHidden, 2.0), 0u);
  // The limit of 2.0 lies between the two diagonals, so the block goes and the column stays. The
  // visible wires and construction items stay as well, and are not removed as too small.
  EXPECT_EQ(Describe(m_model), Without(before, {":hidden", "QmBrepModel:Block"}));
}

TEST_F(QmModelCleanUp, CentringMovesTheRootsOnly) {
  const QmgBox before = ComputePlacedBox(*m_sample.m_pRoot);
  ASSERT_TRUE(before.IsValid());
  // Everything except the root's own line, the only one that centring may change.
  const std::vector<std::string> sons = Without(Describe(m_model), {"/Bench @"});
  EXPECT_EQ(Clean(kQmCleanCentre), 0u);
  // The root's location now moves the box's centre to the origin.
  const QmgVector3d moved = LocationOrigin(*m_sample.m_pRoot);
  // The shift is minus the middle of the box: a box from 2 to 6 along x would give -4.
  EXPECT_NEAR(moved.m_dX, -(before.m_min.m_dX + before.m_max.m_dX) / 2, 1e-9);
  EXPECT_NEAR(moved.m_dY, -(before.m_min.m_dY + before.m_max.m_dY) / 2, 1e-9);
  EXPECT_NEAR(moved.m_dZ, -(before.m_min.m_dZ + before.m_max.m_dZ) / 2, 1e-9);
  EXPECT_EQ(Without(Describe(m_model), {"/Bench @"}), sons);
  // A model without geometry is not moved.
  QmModelFile empty;
  QmCstPtr<QmProductOccurrence> lone(new QmProductOccurrence);
  empty.AddRootOccurrence(lone.Get(), true);
  QmCleanUpOptions options;
  options.m_pModel = &empty;
  options.m_uiFlags = kQmCleanCentre;
  EXPECT_EQ(CleanModelFileForExport(options), 0u);
  // The location stays null, so the occurrence does not even get a placement that moves nothing.
  EXPECT_EQ(lone->GetLocation(), nullptr);
  empty.RemoveAllRootOccurrences();
}

TEST_F(QmModelCleanUp, AttributesOfThePartsMarkupsAreStripped) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  AddTitledAttribute(markup.Get(), u"Note");
  AddTitledAttribute(markup.Get(), u"__PRC_RESERVED_ATTRIBUTE_JTPropName");
  QmCstPtr<QmAnnotationItem> annotation(new QmAnnotationItem);
  annotation->m_pMarkup = markup.Get();
  AddTitledAttribute(annotation.Get(), u"Owner");
  m_sample.m_pColumnPart->m_aAnnotationEntities.Append(annotation.Get());
  // First with another flag, to show that attributes stay unless stripping is asked for.
  EXPECT_EQ(Clean(kQmCleanHidden), 0u);
  EXPECT_EQ(Attributes(*markup), "[Note][__PRC_RESERVED_ATTRIBUTE_JTPropName]");
  EXPECT_EQ(Clean(kQmCleanAttributes), 0u);
  EXPECT_EQ(Attributes(*markup), "[__PRC_RESERVED_ATTRIBUTE_JTPropName]");
  EXPECT_EQ(Attributes(*annotation), "");
  // With the markups taken out of the part, they are stripped all the same.
  AddTitledAttribute(markup.Get(), u"Note");
  // The markup leaves the part in the same call that strips it. This works only if it is stripped
  // before it is taken out, or remembered from before. The test's own pointer keeps it alive for
  // the check.
  EXPECT_EQ(Clean(kQmCleanAttributes | kQmCleanMarkups), 0u);
  EXPECT_EQ(m_sample.m_pColumnPart->m_aAnnotationEntities.GetCount(), 0u);
  EXPECT_EQ(Attributes(*markup), "[__PRC_RESERVED_ATTRIBUTE_JTPropName]");
}

TEST_F(QmModelCleanUp, TheConversionStepRunsOnEachBrepModel) {
  // With the hole-removal setting, the conversion works on the models'
  // own bodies and drops their computed tessellations: that shows it ran.
  struct Case {
    uint32_t flags;
    bool converted;
  };
  // Bit 9 and bit 10 each start the conversion, alone or together. The first case shows that
  // another flag leaves the tessellations in place.
  const Case cases[] = {{kQmCleanTrailing, false}, {1u << 9, true}, {1u << 10, true}, {3u << 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TearDown();
    SetUp();
    // Holds the meshes here too, so they live on when a model drops its tessellation.
    std::vector<QmCstPtr<Qm3DTessData>> meshes;
    for (QmPartDefinition* part : {m_sample.m_pBlockPart.Get(), m_sample.m_pColumnPart.Get()}) {
      meshes.emplace_back(new Qm3DTessData);
      ASSERT_EQ(part->m_aRepresentationItems.GetAt(0)->SetTessellation(meshes.back().Get()), 0u);
    }
    const std::vector<std::string> before = Describe(m_model);
    // The environment belongs to the whole process, so the variable is set just for this call. The
    // check in between is an EXPECT, which carries on after a failure, so the variable is removed
    // in that case too.
    qmos::SetEnv("NQJ_REMOVE_HOLES", "0.001");
    EXPECT_EQ(Clean(c.flags), 0u);
    qmos::UnsetEnv("NQJ_REMOVE_HOLES");
    for (QmPartDefinition* part : {m_sample.m_pBlockPart.Get(), m_sample.m_pColumnPart.Get()})
      EXPECT_EQ(part->m_aRepresentationItems.GetAt(0)->GetTessellation() == nullptr, c.converted);
    // The conversion may change the bodies but not the names, styles, placements or attributes.
    EXPECT_EQ(Describe(m_model), before);
  }
}

TEST_F(QmModelCleanUp, GeometricSetsLoseTheirWireContent) {
  QmCstPtr<QmGeometricSet> set = Named<QmGeometricSet>(u"geometry");
  set->AddPoint(Named<QmPoint>(u"p").Get(), false);
  set->AddCurve(Named<QmCurve>(u"c").Get(), false);
  // A point set counts as wire content although it is kept among the other items; the plain set
  // added next does not.
  set->AddOtherItem(Named<QmPointSet>(u"cloud").Get(), false);
  QmCstPtr<QmSet> other = Named<QmSet>(u"other");
  set->AddOtherItem(other.Get(), false);
  m_sample.m_pColumnPart->AddRepresentationItem(set.Get());
  EXPECT_EQ(Clean(kQmCleanConstruction), 0u);
  // One point, one curve and two other items: none of them is a construction item, so all four are
  // still there.
  EXPECT_EQ(set->m_aPoints.GetCount() + set->m_aCurves.GetCount() + set->m_aOtherItems.GetCount(), 4u);

  EXPECT_EQ(Clean(kQmCleanWires), 0u);
  EXPECT_EQ(set->m_aPoints.GetCount(), 0u);
  EXPECT_EQ(set->m_aCurves.GetCount(), 0u);
  ASSERT_EQ(set->m_aOtherItems.GetCount(), 1u);
  EXPECT_EQ(set->m_aOtherItems.GetAt(0), other.Get());
  // The set itself stays in its part.
  const auto& items = m_sample.m_pColumnPart->m_aRepresentationItems;
  // The set was added last, so it is looked for at the last place.
  EXPECT_EQ(items.GetAt(items.GetCount() - 1), set.Get());
}

TEST_F(QmModelCleanUp, CompanionEntitiesGoOnlyWhenAsked) {
  QmPartDefinition& column = *m_sample.m_pColumnPart;
  // Companions are kept in a list of their own, which Describe does not read. That is why the
  // description is the same before and after they are removed.
  column.m_aItemCompanions.Append(Named<QmPoint>(u"companion").Get());
  EXPECT_EQ(Clean(kQmCleanHidden | kQmCleanAttributes | kQmCleanMarkups), 0u);
  EXPECT_EQ(column.m_aItemCompanions.GetCount(), 1u);
  const std::vector<std::string> before = Describe(m_model);
  EXPECT_EQ(Clean(kQmCleanTrailing), 0u);
  EXPECT_EQ(column.m_aItemCompanions.GetCount(), 0u);
  EXPECT_EQ(Describe(m_model), before);
}

// A markup of the part with one link to each target.
QmMarkup* AnnotatingMarkup(QmPartDefinition& part, std::initializer_list<QmPRCAllBase*> targets) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  for (QmPRCAllBase* target : targets) {
    QmCstPtr<QmMarkupLinkedItem> link(new QmMarkupLinkedItem);
    link->SetTarget(target);
    // A link of a markup names it as its owner; the links made by AddViewLink name none.
    link->m_pOwner = markup.Get();
    markup->m_aLinkedItems.Append(link.Get());
  }
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  item->m_pMarkup = markup.Get();
  part.m_aAnnotationEntities.Append(item.Get());
  // The local pointers end here. The markup lives on through the annotation item, which the part
  // holds.
  return markup.Get();
}

// The view's list keeps the link alive once the local pointer has ended, so the caller can compare
// the result later.
QmMarkupLinkedItem* AddViewLink(QmView& view, QmPRCAllBase* target) {
  QmCstPtr<QmMarkupLinkedItem> link(new QmMarkupLinkedItem);
  link->SetTarget(target);
  view.m_aLinkedItems.Append(link.Get());
  return link.Get();
}

TEST_F(QmModelCleanUp, LinksToRemovedEntitiesAreCut) {
  QmPartDefinition& block = *m_sample.m_pBlockPart;
  QmRepresentationItem* body = block.m_aRepresentationItems.GetAt(0);
  QmRepresentationItem* hidden = nullptr;
  for (uint32_t i = 0; i < block.m_aRepresentationItems.GetCount(); ++i)
    if (Narrow(block.m_aRepresentationItems.GetAt(i)->GetName()) == "hidden") hidden = block.m_aRepresentationItems.GetAt(i);
  ASSERT_NE(hidden, nullptr);
  // A view of the part linking to the hidden curve and to the body.
  QmCstPtr<QmView> view(new QmView);
  block.m_aViews.Append(view.Get());
  AddViewLink(*view, hidden);
  QmMarkupLinkedItem* kept = AddViewLink(*view, body);
  // A markup of the part linking to the hidden curve and to the body.
  QmMarkup* markup = AnnotatingMarkup(block, {hidden, body});

  // The part lets go of the hidden curve in this call, so its pointer must not be followed
  // afterwards.
  EXPECT_EQ(Clean(kQmCleanHidden), 0u);
  // The markup's links keep their places; the one to the curve loses it.
  ASSERT_EQ(markup->m_aLinkedItems.GetCount(), 2u);
  EXPECT_EQ(markup->m_aLinkedItems.GetAt(0)->GetTarget(), nullptr);
  EXPECT_EQ(markup->m_aLinkedItems.GetAt(1)->GetTarget(), body);
  // A view loses the whole link, unlike the markup, so the link to the body moves from place 1 to
  // place 0.
  ASSERT_EQ(view->m_aLinkedItems.GetCount(), 1u);
  EXPECT_EQ(view->m_aLinkedItems.GetAt(0), kept);
  EXPECT_EQ(kept->GetTarget(), body);
}

TEST_F(QmModelCleanUp, MarkupLinksToTopologyAreCutWhenAsked) {
  QmPartDefinition& block = *m_sample.m_pBlockPart;
  auto* model = static_cast<QmBrepModel*>(block.m_aRepresentationItems.GetAt(0));
  QmCstPtr<QmReferenceOnTopoItem> face(new QmReferenceOnTopoItem);
  // The reference leads to the body data inside the solid, not to the solid as an item of the
  // part. This is what separates the two links made below.
  face->m_pBody = model->GetBrepData();
  face->m_uiKind = qm::ident::TypeOf<qm::ident::QmBrepData>();
  QmCstPtr<QmView> view(new QmView);
  // The view belongs to an occurrence and the markup to a part, so the links of both places are
  // covered.
  m_sample.m_pBasePlate->m_aViews.Append(view.Get());
  AddViewLink(*view, face.Get());
  QmMarkupLinkedItem* toItem = AddViewLink(*view, model);
  QmMarkup* markup = AnnotatingMarkup(block, {face.Get(), model});
  m_sample.m_pBasePlate->AddEntityReference(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(face.Get())));

  // Without the flag for markup links, the links to topology stay in both places.
  EXPECT_EQ(Clean(kQmCleanHidden), 0u);
  EXPECT_EQ(view->m_aLinkedItems.GetCount(), 2u);
  EXPECT_EQ(markup->m_aLinkedItems.GetAt(0)->GetTarget(), face.Get());
  const std::vector<std::string> before = Describe(m_model);
  EXPECT_EQ(Clean(kQmCleanMarkupLinks), 0u);
  ASSERT_EQ(view->m_aLinkedItems.GetCount(), 1u);
  EXPECT_EQ(view->m_aLinkedItems.GetAt(0), toItem);
  // As with removed items, the view drops its link while the markup keeps the place with a null
  // target.
  ASSERT_EQ(markup->m_aLinkedItems.GetCount(), 2u);
  EXPECT_EQ(markup->m_aLinkedItems.GetAt(0)->GetTarget(), nullptr);
  EXPECT_EQ(markup->m_aLinkedItems.GetAt(1)->GetTarget(), model);
  // The topology reference is not removed: the entity reference to it and
  // the items stay.
  EXPECT_EQ(m_sample.m_pBasePlate->GetEntityReferences().m_uiCount, 1u);
  EXPECT_EQ(Describe(m_model), before);
}

TEST_F(QmModelCleanUp, CentringMovesTheViewScenesWithTheModel) {
  const QmgBox box = ComputePlacedBox(*m_sample.m_pRoot);
  // The same shift as centring gives the root: minus the middle of the placed box on each axis.
  const double offset[3] = {-(box.m_min.m_dX + box.m_max.m_dX) / 2, -(box.m_min.m_dY + box.m_max.m_dY) / 2,
                            -(box.m_min.m_dZ + box.m_max.m_dZ) / 2};
  QmCstPtr<QmCamera> camera(new QmCamera);
  const double position[3] = {10, 20, 30}, target[3] = {1, 2, 3}, centre[3] = {5, 5, 5};
  for (int k = 0; k < 3; ++k) {
    camera->m_adPosition[k] = position[k];
    camera->m_adLookAt[k] = target[k];
  }
  // Two views of the root share the camera; one also has lights.
  std::vector<QmCstPtr<QmView>> views;
  for (int v = 0; v < 2; ++v) {
    views.emplace_back(new QmView);
    auto* scene = new QmSceneDisplayParameters;
    // Both scenes use the same camera, which must be moved once only. If it were moved once for
    // each view, it would end up at its position plus twice the offset.
    scene->m_pCamera = camera.Get();
    if (v == 0) {
      auto* point = new QmPointLight;
      point->m_adLocation[0] = 1;
      scene->AddLight(point);
      auto* spot = new QmSpotLight;
      spot->m_adLocation[1] = 2;
      scene->AddLight(spot);
      auto* directional = new QmDirectionalLight;
      directional->m_adDirection[2] = 1;
      scene->AddLight(directional);
      scene->SetRotationCentre(centre);
    }
    views.back()->SetSceneDisplayParameters(scene);
    m_sample.m_pRoot->m_aViews.Append(views.back().Get());
  }
  EXPECT_EQ(Clean(kQmCleanCentre), 0u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(camera->m_adPosition[k], position[k] + offset[k], 1e-9);
    EXPECT_NEAR(camera->m_adLookAt[k], target[k] + offset[k], 1e-9);
    const QmSceneDisplayParameters& scene = *views[0]->GetSceneDisplayParameters();
    EXPECT_NEAR(scene.GetRotationCentre()[k], centre[k] + offset[k], 1e-9);
    // Lights are numbered in the order they were added. Only x was set for the point light and
    // only y for the spot light, so the other coordinates start from 0 and end at the offset.
    EXPECT_NEAR(static_cast<QmPointLight*>(scene.GetLight(0))->m_adLocation[k], (k == 0 ? 1 : 0) + offset[k], 1e-9);
    // The cast requires QmSpotLight to derive from QmPointLight.
    EXPECT_NEAR(static_cast<QmPointLight*>(scene.GetLight(1))->m_adLocation[k], (k == 1 ? 2 : 0) + offset[k], 1e-9);
    // This light has a direction and no place, so the shift must leave it exactly as it was.
    EXPECT_EQ(static_cast<QmDirectionalLight*>(scene.GetLight(2))->m_adDirection[k], k == 2 ? 1.0 : 0.0);
  }
}

// Uses the fixture for the running kernel; the sample model plays no part here.
TEST_F(QmModelCleanUp, CorpusModels) {
  int files = 0;
  for (const char* file : {"groups_nested.prc", "supp_curves.prc", "wires_curves.prc", "colours_transparency.prc",
                           "points_pixels.prc"}) {
    SCOPED_TRACE(file);
    QmModelFile model;
    QmInfoLoadFile info;
    info.m_oFileName = QmString((std::string(QM_TEST_DATA_DIR) + "/prc/" + file).c_str());
    ASSERT_EQ(PrcLoad(info, model), 0);
    const std::vector<std::string> before = Describe(model);
    QmCleanUpOptions options;
    options.m_pModel = &model;
    options.m_uiFlags = kQmCleanWires;
    EXPECT_EQ(CleanModelFileForExport(options), 0u);
    std::vector<std::string> want;
    for (const std::string& line : before) {
      // The slash and the colon around the class name keep "/QmPoint:" from matching a QmPointSet.
      // The path of a line includes the sets around an item, so classes further up count as well.
      const bool wire = line.find("/QmCurve:") != std::string::npos || line.find("/QmPoint:") != std::string::npos ||
                        line.find("/QmPointSet:") != std::string::npos ||
                        line.find("/QmPolyWire:") != std::string::npos || line.find("/QmDirection:") != std::string::npos;
      if (!wire) want.push_back(line);
    }
    // Sets emptied by the clean-up go too (without attributes).
    const std::vector<std::string> after = Describe(model);
    // Compared in both directions instead of as equal lists: no line may remain that was not
    // wanted, and no wanted line may be missing, except for sets, which go when the clean-up
    // empties them.
    for (const std::string& line : after) EXPECT_NE(std::find(want.begin(), want.end(), line), want.end()) << line;
    for (const std::string& line : want) {
      if (line.find("/QmSet:") != std::string::npos) continue;
      EXPECT_NE(std::find(after.begin(), after.end(), line), after.end()) << line;
    }
    ++files;
  }
  EXPECT_EQ(files, 5);
}

}  // namespace

namespace {

// Sub-assemblies shared through prototypes are measured once, wherever
// they are met: 29 levels of two sons each (2^29 paths), each level's
// second son one unit further along x, the unit box at the bottom. The
// model's box runs from 0 to 30 along x and is centred by its root alone.
TEST(QmModelCleanUpSharedTree, CentringMeasuresSharedSubAssembliesOnce) {
  const TPrintFunctions saved = g_PrintFunctions;
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    // The inner block makes the part, the levels and the model end before the kernel stops.
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    // Two opposite corners span the unit box, so the part needs no geometry of its own to be
    // measured.
    part->ExtendBoundingBox(0.0, 0.0, 0.0);
    part->ExtendBoundingBox(1.0, 1.0, 1.0);
    const auto levels = utiltest::BuildSharedLevels(
        29, [&](QmProductOccurrence& bottom) { bottom.SetPartDefinition(part.Get()); });
    QmModelFile model;
    model.AddRootOccurrence(levels[0].Get(), true);
    QmCleanUpOptions options;
    options.m_pModel = &model;
    options.m_uiFlags = kQmCleanCentre;
    // Walking each path separately would visit the bottom about 537 million times, so the box of a
    // shared level has to be reused.
    EXPECT_EQ(CleanModelFileForExport(options), 0u);
    const QmgVector3d moved = LocationOrigin(*levels[0]);
    // Each of the 29 levels moves the far end one unit further, so the last box starts at 29 and
    // ends at 30, and the middle is 15. Along y and z nothing is moved, which leaves the middle of
    // the unit box, 0.5.
    EXPECT_NEAR(moved.m_dX, -15.0, 1e-9);
    EXPECT_NEAR(moved.m_dY, -0.5, 1e-9);
    EXPECT_NEAR(moved.m_dZ, -0.5, 1e-9);
    model.RemoveAllRootOccurrences();
  }
  StopKernel();
  g_PrintFunctions = saved;
}

}  // namespace
