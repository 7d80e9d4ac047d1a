// The type catalogue walked as a whole: every row becomes a small class
// that uses the same macros a model class uses (QM_IDENTITY, or nothing for
// classes that answer as their base or as the root), and each class is asked
// the five identity questions through the virtual slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmStep.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentityTable.h"
#include "qmkgeom/QmgCountedPtr.h"

namespace {

using qm::ident::Form;
using qm::ident::kNotAKind;
using qm::ident::kNoRow;
using qm::ident::kRowCount;
using qm::ident::kTypeIdentityTable;
using qm::ident::QmTypeIdentityRecord;

// Id of QmStep, one of the two roots that the root test asks each probe about. An entity class has
// it at the end of its chain, as in 1000009, 1000001, 1000041 for QmFace.
constexpr uint32_t kStepId = 1000041;
constexpr uint32_t kPRCBaseId = 1000044;

// ---- one probe class per catalogue row ------------------------------------------

// Rows with an identity of their own: the macro under test.
#define QM_TYPE(Tag, Id, Parent, Name, Prc)   \
  struct Probe_##Tag : QmgCountedObjectWithType { \
    QM_IDENTITY(Tag)                          \
  };
// Goes through QM_TYPE only to get the same struct. The zeros stand in for arguments that the body
// drops, since QM_IDENTITY takes the tag alone. They are not the expected answers:
// QmKRiCADDimensionAngle still answers id 4.
#define QM_KRI_DIMENSION(Tag, Base, Identity, Name) QM_TYPE(Tag, 0, Base, Name, 0)
// An empty body leaves all five slots with the root's defaults: type 0, name "Unknown", PRC code 0
// and a kind of nothing, not even of id 0.
#define QM_NO_IDENTITY(Tag, Spelling) \
  struct Probe_##Tag : QmgCountedObjectWithType {};
#include "core/catalogue/QmTypeIdentities.def"

// Rows that answer as their base: a class that derives and overrides nothing.
#define QM_TYPE(Tag, Id, Parent, Name, Prc)
// Needs a pass of its own, because a base class must be complete before a class derives from it.
// The first pass has defined the probes with an identity and those without one, so a row here may
// name any of them wherever it stands in the catalogue.
#define QM_AS_BASE(Tag, Base) \
  struct Probe_##Tag : Probe_##Base {};
#include "core/catalogue/QmTypeIdentities.def"

#define QM_TYPE(Tag, Id, Parent, Name, Prc) static const Probe_##Tag probe_##Tag;
#define QM_KRI_DIMENSION(Tag, Base, Identity, Name) static const Probe_##Tag probe_##Tag;
#define QM_AS_BASE(Tag, Base) static const Probe_##Tag probe_##Tag;
#define QM_NO_IDENTITY(Tag, Spelling) static const Probe_##Tag probe_##Tag;
#include "core/catalogue/QmTypeIdentities.def"

// The probe of every row, in row order (null for family rows).
const QmgCountedObjectWithType* const kProbes[kRowCount] = {
#define QM_FAMILY(Name, FirstId, LastId) nullptr,
#define QM_TYPE(Tag, Id, Parent, Name, Prc) &probe_##Tag,
#define QM_KRI_DIMENSION(Tag, Base, Identity, Name) &probe_##Tag,
#define QM_AS_BASE(Tag, Base) &probe_##Tag,
#define QM_NO_IDENTITY(Tag, Spelling) &probe_##Tag,
#include "core/catalogue/QmTypeIdentities.def"
};

// Linear search by exact tag. Family rows are passed over because they have no probe, so an index
// from here leads to a non-null entry of kProbes. When no row matches, the result is null and
// *index keeps its old value.
const QmTypeIdentityRecord* FindRow(const std::string& tag, uint32_t* index = nullptr) {
  for (uint32_t i = 0; i < kRowCount; ++i)
    if (kTypeIdentityTable[i].form != Form::Family && tag == kTypeIdentityTable[i].tag) {
      if (index) *index = i;
      return &kTypeIdentityTable[i];
    }
  return nullptr;
}

// Uses the row index for both the table and kProbes, which list the rows in the same order. A
// misspelt tag throws, so the test fails with that tag in the message and no null row is used.
const QmgCountedObjectWithType& Probe(const std::string& tag) {
  uint32_t index = 0;
  if (FindRow(tag, &index) == nullptr) throw std::runtime_error("no row " + tag);
  return *kProbes[index];
}

// Dimension rows are left out although they answer an id, because it is their base's: 4 for
// QmKRiCADDimensionAngle. Counting them would make the sharing test report that id as shared.
bool HasIdOfItsOwn(Form f) { return f == Form::Own || f == Form::Shared || f == Form::Skip; }

// Every id that appears in the catalogue, plus a few that no class has.
std::set<uint32_t> AllIds() {
  // kNotAKind is asked as an id too, since the table uses it to mark a row without one. No class
  // may claim to be a kind of it.
  std::set<uint32_t> ids = {2, 18, 999999, 1000000, 1000056, 1001902, kNotAKind};
  for (const auto& r : kTypeIdentityTable)
    if (HasIdOfItsOwn(r.form)) ids.insert(r.id);
  return ids;
}

// The depth of an id for a row, walked over the table's links (a second,
// plainly written reading of the chain rule, to hold the generated code to).
uint32_t WalkedDepth(uint32_t row, uint32_t id) {
  // The walk follows chainParentRow, not the declared base, so it leaves out the same classes as a
  // skipping chain does. For QmFace and id 1000041 it passes 1000009 and 1000001 and returns 2.
  const auto& r = kTypeIdentityTable[row];
  switch (r.form) {
    case Form::None:
    case Form::SiblingRoot:
    case Form::Family:
      return kNotAKind;
    case Form::AsBase:
      // Adds no step, because such a class has no link of its own: QmMaterialCatiav5 has 1001604
      // at depth 0 and 1000044 at depth 1, just as QmMaterial does.
      return WalkedDepth(r.declaredBaseRow, id);
    default: {
      // The nearest match wins. A dimension row holds the same id as its parent row, so
      // QmKRiCADDimensionAngle finds 4 at depth 0, yet the parent still counts as a step and 13
      // comes out at 2.
      if (r.id == id) return 0;
      if (r.chainParentRow == kNoRow) return kNotAKind;
      const uint32_t d = WalkedDepth(r.chainParentRow, id);
      // kNotAKind has to pass through unchanged. It is the largest uint32_t, so adding 1 would
      // wrap to 0, which means "this is the object's own id".
      return d == kNotAKind ? d : d + 1;
    }
  }
}

// True when the row's declared ancestry reaches the row of the given tag.
bool DerivesFrom(uint32_t row, const char* ancestorTag) {
  // Follows the declared bases, so classes that a chain skips still count, and a row counts as its
  // own ancestor. The guard ends the walk after kRowCount steps if the links should ever form a
  // loop.
  for (uint32_t guard = 0; row != kNoRow && guard < kRowCount; ++guard) {
    if (std::strcmp(kTypeIdentityTable[row].tag, ancestorTag) == 0) return true;
    row = kTypeIdentityTable[row].declaredBaseRow;
  }
  return false;
}

// ---- the catalogue as a whole -------------------------------------------------------

TEST(QmTypeCatalogue, EveryClassAnswersItsRowThroughTheVirtualSlots) {
  const std::set<uint32_t> ids = AllIds();
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& r = kTypeIdentityTable[i];
    // Must come before the probe is dereferenced, since the kProbes entry of a family row is null.
    if (r.form == Form::Family) continue;
    SCOPED_TRACE(r.tag);
    const QmgCountedObjectWithType& p = *kProbes[i];
    // A row without an id stores kNotAKind, but the virtual slot answers 0 for it.
    EXPECT_EQ(p.GetType(), r.id == kNotAKind ? 0u : r.id);
    EXPECT_STREQ(p.GetClassName(), r.name);
    EXPECT_EQ(p.GetPRCType(), r.prc);
    const bool rootDefaults = r.form == Form::None || r.form == Form::SiblingRoot;
    if (rootDefaults) {
      EXPECT_EQ(p.GetType(), 0u);
      EXPECT_STREQ(p.GetClassName(), "Unknown");
      EXPECT_EQ(p.GetPRCType(), 0u);
      // Type 0 alone does not mean "no identity": QmKRi has 0 as a real id and is a kind of it,
      // while these classes answer 0 and are not.
      EXPECT_FALSE(p.IsKindOf(0));
    } else {
      EXPECT_TRUE(p.IsKindOf(p.GetType()));
      EXPECT_EQ(p.GetKindOfDepth(p.GetType()), 0u);
    }
    for (uint32_t id : ids) {
      const uint32_t depth = WalkedDepth(i, id);
      // ASSERT and not EXPECT: each row is tried against every id, so one bad chain could
      // otherwise print hundreds of failures. The first mismatch ends the whole test, and later
      // rows are then not checked.
      ASSERT_EQ(p.GetKindOfDepth(id), depth) << "id " << id;
      ASSERT_EQ(p.IsKindOf(id), depth != kNotAKind) << "id " << id;
    }
  }
}

// Pins the size of the catalogue, so a row that is lost or given another form shows even if it
// agrees with itself. Adding a class means changing the matching count here.
TEST(QmTypeCatalogue, HoldsEveryListedClass) {
  std::map<Form, int> forms;
  int modelIds = 0;
  for (const auto& r : kTypeIdentityTable) {
    ++forms[r.form];
    // The limit keeps out the small ids of the drawing items, such as 1 to 17. Rows are counted,
    // not distinct ids, so an id shared by two classes adds two. The form test comes first because
    // the marker for "no id" would also pass the limit.
    if (HasIdOfItsOwn(r.form) && r.id >= 1000000) ++modelIds;
  }
  EXPECT_EQ(modelIds, 417);
  EXPECT_EQ(forms[Form::Family], 27);
  // One hollow cylinder, one CSYS reference, seven standard attributes and QmKRiMarkup make 10;
  // the skipping test below lists them all.
  EXPECT_EQ(forms[Form::Skip], 10);        // the three skipping chains and QmKRiMarkup
  // Nine CAD and nine CV5 dimensions.
  EXPECT_EQ(forms[Form::KRiDimension], 18);
  EXPECT_EQ(forms[Form::AsBase], 13);      // 7 model classes, 6 drawing items
  EXPECT_EQ(forms[Form::None], 130);       // 121 classes and 9 parts of drawing items
  EXPECT_EQ(forms[Form::SiblingRoot], 2);
}

// Compares two different links: DerivesFrom reads the declared bases, IsKindOf the chain. They
// must agree on both roots, so a chain may skip a class in between but may not lose its root. A
// class below neither root, such as QmStandardAttribDouble, has to deny both.
TEST(QmTypeCatalogue, EntityChainsEndAtStepOrPRCBase) {
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& r = kTypeIdentityTable[i];
    if (!HasIdOfItsOwn(r.form)) continue;
    SCOPED_TRACE(r.tag);
    const bool belowStep = DerivesFrom(i, "QmStep");
    const bool belowPRCBase = DerivesFrom(i, "QmPRCBase");
    EXPECT_EQ(kProbes[i]->IsKindOf(kStepId), belowStep);
    EXPECT_EQ(kProbes[i]->IsKindOf(kPRCBaseId), belowPRCBase);
    EXPECT_FALSE(belowStep && belowPRCBase);
  }
  EXPECT_TRUE(Probe("QmModelFile").IsKindOf(kPRCBaseId));
  EXPECT_TRUE(Probe("QmFileStructure").IsKindOf(kPRCBaseId));
  EXPECT_TRUE(Probe("QmCategory1LineStyle").IsKindOf(kPRCBaseId));
  EXPECT_FALSE(Probe("QmFace").IsKindOf(kPRCBaseId));
}

// The loop reads the codes from the table, and the cases at the end ask the probes. Comparing
// whole sets catches both a class that newly answers 0 below QmStep and a listed one that no
// longer does.
TEST(QmTypeCatalogue, PrcCodeDefaultsFollowTheRoot) {
  // Below QmStep only these classes answer 0; outside QmStep no default is 2.
  const std::set<std::string> zeroBelowStep = {
      "QmRepresentationItem", "QmDrawingRepresentationItem", "QmAnnotationEntity",
      "QmFeatureBasedEntity", "QmStepExtendedEntityReference", "QmFeatureLinkedItem",
      "QmOldPureCsgSolid"};
  std::set<std::string> found;
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& r = kTypeIdentityTable[i];
    if (r.form == Form::Family) continue;
    if (DerivesFrom(i, "QmStep")) {
      if (r.prc == 0) found.insert(r.tag);
    } else {
      // 2 is the code of QmStep itself, which QmProductDefinition for one also answers. Outside
      // that tree it would mean that a row took its default from the wrong root.
      EXPECT_NE(r.prc, 2u) << r.tag;
    }
  }
  EXPECT_EQ(found, zeroBelowStep);
  const struct {
    const char* tag;
    uint32_t prc;
  } cases[] = {{"QmFace", 149},     {"QmBody", 140},         {"QmProductDefinition", 2},
               {"QmTessData", 0},   {"QmStep", 2},           {"QmTopoItem", 140},
               {"QmPRCBase", 0},    {"QmCsgSelect", 2},      {"QmModelFileServer", 301},
               {"QmDrwClipFrame", 1305}, {"QmKRiTable", 0}, {"QmMaterialProe", 0}};
  for (const auto& c : cases) EXPECT_EQ(Probe(c.tag).GetPRCType(), c.prc) << c.tag;
}

// Works out each name from the tag and the form, then holds the table to it. The order of the
// branches matters: rows without an identity come first whatever their tag looks like, and the
// Tree row must precede the general zrvq_ rule, which would give "Tree" and not "ZRVQTreeData".
TEST(QmTypeCatalogue, ClassNamesFollowTheirRules) {
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& r = kTypeIdentityTable[i];
    if (r.form == Form::Family) continue;
    const std::string tag = r.tag;
    SCOPED_TRACE(tag);
    std::string expected = tag;
    if (r.form == Form::None || r.form == Form::SiblingRoot)
      expected = "Unknown";
    else if (r.form == Form::AsBase)
      expected = kTypeIdentityTable[r.declaredBaseRow].name;
    else if (tag == "zrvq_usability_model_Tree")
      expected = "ZRVQTreeData";
    else if (tag.rfind("zrvq_", 0) == 0)  // a namespace: the last component
      expected = tag.substr(tag.rfind('_') + 1);
    else if (tag.find("Template_") != std::string::npos)  // a template instance
      expected = tag.substr(0, tag.find('_'));
    // For example, zrvq_bim_ifc_QmWall is cut after its last underscore to "QmWall", while a
    // template instance is cut before its first one.
    EXPECT_EQ(r.name, expected);
  }
  EXPECT_STREQ(Probe("zrvq_feature_Basic").GetClassName(), "Basic");
  EXPECT_STREQ(Probe("zrvq_usability_model_Node").GetClassName(), "Node");
  EXPECT_STREQ(Probe("zrvq_bim_ifc_QmWall").GetClassName(), "QmWall");
  EXPECT_STREQ(Probe("zrvq_mechanism_QmConstraint").GetClassName(), "QmConstraint");
  EXPECT_STREQ(Probe("QmBrepDataTopoMapperTemplate_int_QmStepPtr").GetClassName(),
               "QmBrepDataTopoMapperTemplate");
}

// Sharing must be marked on every row involved: a new class that reuses an id fails here until all
// rows with that id have the form Shared and the id is in the expected set.
TEST(QmTypeCatalogue, SharedIdsAreMarkedAndAnswerAlike) {
  std::map<uint32_t, std::vector<uint32_t>> rowsById;
  for (uint32_t i = 0; i < kRowCount; ++i)
    if (HasIdOfItsOwn(kTypeIdentityTable[i].form)) rowsById[kTypeIdentityTable[i].id].push_back(i);
  std::set<uint32_t> shared;
  for (const auto& [id, rows] : rowsById) {
    if (rows.size() < 2) continue;
    shared.insert(id);
    for (uint32_t a : rows) {
      EXPECT_EQ(kTypeIdentityTable[a].form, Form::Shared) << kTypeIdentityTable[a].tag;
      // With the outer loop this tries each pair in both directions, and each class against
      // itself.
      for (uint32_t b : rows) EXPECT_TRUE(kProbes[a]->IsKindOf(kProbes[b]->GetType()));
    }
  }
  const std::set<uint32_t> expected = {1000047, 1001501, 1001502, 1001503, 1001504, 1001621,
                                       1001641, 1001651, 1001655, 1001656, 1001705};
  EXPECT_EQ(shared, expected);

  EXPECT_EQ(Probe("QmModelFile").GetType(), 1000047u);
  EXPECT_EQ(Probe("QmFileStructure").GetType(), 1000047u);
  EXPECT_STREQ(Probe("QmModelFile").GetClassName(), "QmModelFile");
  EXPECT_STREQ(Probe("QmFileStructure").GetClassName(), "QmFileStructure");
  EXPECT_EQ(Probe("QmLinePattern").GetType(), 1001621u);
  EXPECT_EQ(Probe("zrvq_bim_ifc_QmColumn").GetType(), 1001621u);
  EXPECT_TRUE(Probe("zrvq_bim_ifc_QmColumn").IsKindOf(1001621));
  // Sharing an id does not mean sharing ancestors. The column and the line pattern are both kinds
  // of 1001621, but only the column is a kind of 1001617, so a positive kind test on a shared id
  // does not settle which class the object has.
  EXPECT_FALSE(Probe("QmLinePattern").IsKindOf(1001617));  // the column's base
}

// In each case the position in the chain is the expected depth, and leftOut is an id that must not
// be found. For QmKRiMarkup that is 0, the real id of QmKRi.
TEST(QmTypeCatalogue, SkippingChainsLeaveOutTheirBase) {
  const struct {
    const char* tag;
    std::vector<uint32_t> chain;
    uint32_t leftOut;
  } cases[] = {
      {"QmHollowCylinder", {1000110, 1000103, 1000102, 1000204, 1000101, 1000041}, 1000109},
      {"QmReferenceOnCSYSItem", {1000576, 1000050, 1000041}, 1000062},
      {"QmStandardAttribDouble", {1001582, 1001580}, 1001581},
      {"QmStandardAttribFloat", {1001583, 1001580}, 1001581},
      {"QmStandardAttribInt", {1001584, 1001580}, 1001581},
      {"QmStandardAttribUInt", {1001585, 1001580}, 1001581},
      {"QmStandardAttribString", {1001586, 1001580}, 1001581},
      {"QmStandardAttribADouble", {1001587, 1001580}, 1001581},
      {"QmStandardAttribAInt", {1001588, 1001580}, 1001581},
      {"QmKRiMarkup", {1}, 0},
      // By contrast, a sphere's hollow form keeps its base.
      {"QmHollowSphere", {1000107, 1000106, 1000103, 1000102, 1000204, 1000101, 1000041}, 1000109},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto& p = Probe(c.tag);
    // FindRow can return null, but Probe on the line before has already thrown if the tag has no
    // row.
    EXPECT_EQ(FindRow(c.tag)->chainLength, c.chain.size());
    for (uint32_t d = 0; d < c.chain.size(); ++d) EXPECT_EQ(p.GetKindOfDepth(c.chain[d]), d);
    EXPECT_FALSE(p.IsKindOf(c.leftOut));
    EXPECT_EQ(p.GetKindOfDepth(c.leftOut), kNotAKind);
  }
  // The depth would be 2 if the skipped 1000109 still took up a place.
  EXPECT_EQ(Probe("QmHollowCylinder").GetKindOfDepth(1000103), 1u);
  // The generated chain of a tag, as a constant.
  constexpr auto chain = qm::ident::ChainOf<qm::ident::QmReferenceOnCSYSItem>();
  // Checked while compiling, so a wrong generated chain breaks the build before any test runs.
  static_assert(chain.size() == 3 && chain[0] == 1000576 && chain[1] == 1000050 && chain[2] == 1000041);
}

// Each case maps an id to its depth, and an id not in the map must answer kNotAKind. Since the
// maps are written by hand, they also catch a mistake that the table and the generated code have
// in common.
TEST(QmTypeCatalogue, MarkupDrawingItemsUseTheirOwnIds) {
  struct Case {
    const char* tag;
    uint32_t id;
    std::map<uint32_t, uint32_t> depths;
    const char* name;
  };
  const std::map<uint32_t, uint32_t> link = {{13, 0}, {1, 1}};
  const std::map<uint32_t, uint32_t> note = {{7, 0}, {13, 1}, {1, 2}};
  // There is no entry at depth 1, because that place belongs to the base dimension, whose id 4 has
  // already been found at depth 0.
  const std::map<uint32_t, uint32_t> cad = {{4, 0}, {13, 2}, {1, 3}};
  const std::map<uint32_t, uint32_t> cv5 = {{17, 0}, {13, 2}, {1, 3}};
  auto leaf = [](uint32_t id) { return std::map<uint32_t, uint32_t>{{id, 0}, {13, 1}, {1, 2}}; };
  const Case cases[] = {
      {"QmKRi", 0, {{0, 0}}, "QmKRi"},
      {"QmKRiMarkup", 1, {{1, 0}}, "QmKRiMarkup"},
      {"QmKRiView", 1, {{1, 0}}, "QmKRiMarkup"},
      {"QmKRiTolerance", 3, leaf(3), "QmKRiTolerance"},
      {"QmKRiCADDimension", 4, leaf(4), "QmKRiCADDimension"},
      {"QmKRiCADDimensionAngle", 4, cad, "QmKRiCADDimensionAngle"},
      {"QmKRiCADDimensionForeshortened", 4, cad, "QmKRiCADDimensionForeshortened"},
      {"QmKRiCADDimensionLinear", 4, cad, "QmKRiCADDimensionLinear"},
      {"QmKRiCADDimensionLinearCurvilinear", 4, cad, "QmKRiCADDimensionLinearCurvilinear"},
      {"QmKRiCADDimensionLinearDiameter", 4, cad, "QmKRiCADDimensionLinearDiameter"},
      {"QmKRiCADDimensionLinearDistance", 4, cad, "QmKRiCADDimensionLinearDistance"},
      {"QmKRiCADDimensionLinearLength", 4, cad, "QmKRiCADDimensionLinearLength"},
      {"QmKRiCADDimensionLinearRadius", 4, cad, "QmKRiCADDimensionLinearRadius"},
      {"QmKRiCADDimensionOrdinate", 4, cad, "QmKRiCADDimensionOrdinate"},
      {"QmKRiRoughness", 5, leaf(5), "QmKRiRoughness"},
      {"QmKRiReference", 6, leaf(6), "QmKRiReference"},
      {"QmKRiGraphicsText", 7, note, "QmKRiNote"},
      {"QmKRiNote", 7, note, "QmKRiNote"},
      {"QmKRiLocator", 8, leaf(8), "QmKRiLocator"},
      {"QmKRiLineWelding", 9, leaf(9), "QmKRiLineWelding"},
      {"QmKRiSpotWelding", 10, leaf(10), "QmKRiSpotWelding"},
      {"QmKRiFastener", 11, leaf(11), "QmKRiFastener"},
      {"QmKRiMeasurementPoint", 12, leaf(12), "QmKRiMeasurementPoint"},
      {"QmKRiCircleCenter", 13, link, "QmKRiLink"},
      {"QmKRiGraphics", 13, link, "QmKRiLink"},
      {"QmKRiGraphicsWithTexts", 13, link, "QmKRiLink"},
      {"QmKRiLeaderArrow", 13, link, "QmKRiLink"},
      {"QmKRiLink", 13, link, "QmKRiLink"},
      {"QmKRiTable", 14, {{14, 0}, {7, 1}, {13, 2}, {1, 3}}, "QmKRiTable"},
      {"QmKRiNoa", 15, {{15, 0}, {7, 1}, {13, 2}, {1, 3}}, "QmKRiNoa"},
      {"QmKRiBalloon", 16, leaf(16), "QmKRiBalloon"},
      {"QmKRiDimensionCV5", 17, leaf(17), "QmKRiDimensionCV5"},
      {"QmKRiDimensionCV5Angle", 17, cv5, "QmKRiDimensionCV5Angle"},
      {"QmKRiDimensionCV5Foreshortened", 17, cv5, "QmKRiDimensionCV5Foreshortened"},
      {"QmKRiDimensionCV5Linear", 17, cv5, "QmKRiDimensionCV5Linear"},
      {"QmKRiDimensionCV5LinearCurvilinear", 17, cv5, "QmKRiDimensionCV5LinearCurvilinear"},
      {"QmKRiDimensionCV5LinearDiameter", 17, cv5, "QmKRiDimensionCV5LinearDiameter"},
      {"QmKRiDimensionCV5LinearDistance", 17, cv5, "QmKRiDimensionCV5LinearDistance"},
      {"QmKRiDimensionCV5LinearLength", 17, cv5, "QmKRiDimensionCV5LinearLength"},
      {"QmKRiDimensionCV5LinearRadius", 17, cv5, "QmKRiDimensionCV5LinearRadius"},
      {"QmKRiDimensionCV5Ordinate", 17, cv5, "QmKRiDimensionCV5Ordinate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto& p = Probe(c.tag);
    EXPECT_EQ(p.GetType(), c.id);
    EXPECT_STREQ(p.GetClassName(), c.name);
    EXPECT_EQ(p.GetPRCType(), 0u);
    // Runs a little past 17, the highest drawing item id, and includes 0, which only QmKRi may
    // accept.
    for (uint32_t id = 0; id <= 20; ++id) {
      const auto it = c.depths.find(id);
      EXPECT_EQ(p.GetKindOfDepth(id), it == c.depths.end() ? kNotAKind : it->second) << "id " << id;
      EXPECT_EQ(p.IsKindOf(id), it != c.depths.end()) << "id " << id;
    }
  }
  // The drawing items' parts have no identity.
  EXPECT_EQ(Probe("QmKRiFrame").GetType(), 0u);
  // Answers type 0 like QmKRi, but unlike it is not a kind of 0.
  EXPECT_FALSE(Probe("QmKRiFrame").IsKindOf(0));
}

TEST(QmTypeCatalogue, DocumentedAnswers) {
  const auto& brep = Probe("QmBrepData");
  const struct {
    uint32_t id, depth;
  } brepDepths[] = {{1000012, 0}, {1000020, 1}, {1000001, 2}, {1000041, 3}, {1000044, kNotAKind}};
  for (const auto& c : brepDepths) EXPECT_EQ(brep.GetKindOfDepth(c.id), c.depth) << c.id;
  // A caller that keeps the depth in a signed integer sees -1 for "not a kind".
  EXPECT_EQ(static_cast<int32_t>(brep.GetKindOfDepth(1000044)), -1);

  const auto& cylinder = Probe("QmHollowCylinder");
  EXPECT_FALSE(cylinder.IsKindOf(1000109));
  EXPECT_TRUE(cylinder.IsKindOf(1000103));

  const auto& proe = Probe("QmMaterialProe");
  EXPECT_EQ(proe.GetType(), 1001604u);
  EXPECT_STREQ(proe.GetClassName(), "QmMaterial");
  EXPECT_EQ(Probe("QmMaterialCatiav5").GetKindOfDepth(1000044), 1u);

  const auto& basic = Probe("zrvq_feature_Basic");
  // The ids are listed from the class upwards, so d counts the expected depths 0 to 3. It advances
  // once per id because EXPECT_EQ evaluates its arguments once.
  for (uint32_t d = 0; uint32_t id : {1000359u, 1000251u, 1000101u, 1000041u})
    EXPECT_EQ(basic.GetKindOfDepth(id), d++);

  // A class without an identity.
  const auto& none = Probe("QmGraphicParameters");
  EXPECT_EQ(none.GetType(), 0u);
  EXPECT_STREQ(none.GetClassName(), "Unknown");
  for (uint32_t id : AllIds()) {
    EXPECT_FALSE(none.IsKindOf(id));
    EXPECT_EQ(none.GetKindOfDepth(id), kNotAKind);
  }
}

// ---- the consistency checks catch bad rows ------------------------------------------

TEST(QmTypeCatalogue, ConsistencyChecksPass) {
  static_assert(qm::ident::FamiliesAreDisjoint());
  // These three functions return the index of the first offending row, so kRowCount, one past the
  // last index, means that none was found.
  static_assert(qm::ident::FirstRowOutsideItsFamily() == kRowCount);
  static_assert(qm::ident::FirstRowWithUnmarkedSharing() == kRowCount);
  static_assert(qm::ident::FirstRowWithBadReference() == kRowCount);
  // Every family row's block holds the rows listed after it.
  uint32_t first = 0, last = 0;
  for (const auto& r : kTypeIdentityTable) {
    if (r.form == Form::Family) {
      // A family row uses its id fields for the block's limits: id holds the first id and
      // chainParentId the last. They apply until the next family row, so the check depends on the
      // order of the table.
      first = r.id;
      last = r.chainParentId;
    } else if (HasIdOfItsOwn(r.form)) {
      EXPECT_GE(r.id, first) << r.tag;
      EXPECT_LE(r.id, last) << r.tag;
    }
  }
}

// ---- the roots through real objects ---------------------------------------------------

TEST(QmEntityRootIdentity, RootsAnswerTheirRows) {
  // Real model classes this time, not probes, so this also shows that the classes themselves carry
  // the identity their row describes.
  QmStep step;
  QmTopoItem topo;
  QmPRCBase base;
  QmPRCBaseWithFileStructure withFile;
  QmMemoryManageableObject plain;
  const struct {
    const QmgCountedObjectWithType* object;
    uint32_t type;
    const char* name;
    uint32_t prc;
    std::vector<uint32_t> chain;
  } cases[] = {
      {&step, 1000041, "QmStep", 2, {1000041}},
      {&topo, 1000001, "QmTopoItem", 140, {1000001, 1000041}},
      {&base, 1000044, "QmPRCBase", 0, {1000044}},
      {&withFile, 1000044, "QmPRCBase", 0, {1000044}},
      {&plain, 0, "Unknown", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.object->GetType(), c.type);
    EXPECT_STREQ(c.object->GetClassName(), c.name);
    EXPECT_EQ(c.object->GetPRCType(), c.prc);
    for (uint32_t d = 0; d < c.chain.size(); ++d) EXPECT_EQ(c.object->GetKindOfDepth(c.chain[d]), d);
    for (uint32_t other : {0u, 1000044u, 1000041u, 1000001u, 1000012u}) {
      // The expected answer comes from the chain because the same five ids are put to all objects:
      // 1000041 is right for topo and wrong for base. The plain object has an empty chain and must
      // refuse them all, 0 included.
      const bool inChain = std::find(c.chain.begin(), c.chain.end(), other) != c.chain.end();
      EXPECT_EQ(c.object->IsKindOf(other), inChain) << other;
    }
  }
}

// A class that answers GetType and IsKindOf for the object it holds.
class HeldIdentity : public QmMemoryManageableObject {
  // Only GetType and IsKindOf are passed on to m_held; the name, the PRC code and the depth stay
  // those of the holder.
  QM_IDENTITY_OF_HELD(m_held)

 public:
  QmgCountedPtr<QmgCountedObjectWithType> m_held;
};

// The order matters: the empty holder is asked first, then the same holder with an object in it.
// While it is empty the two forwarded questions throw, and the others still answer because they do
// not need the object.
TEST(QmEntityRootIdentity, ForwardingClassAnswersForItsObject) {
  HeldIdentity holder;
  EXPECT_THROW(holder.GetType(), QmStrongAssertFailed);
  EXPECT_THROW(holder.IsKindOf(1000041), QmStrongAssertFailed);
  EXPECT_STREQ(holder.GetClassName(), "Unknown");
  EXPECT_EQ(holder.GetKindOfDepth(0), kNotAKind);

  holder.m_held = new QmTopoItem();
  EXPECT_EQ(holder.GetType(), 1000001u);
  EXPECT_TRUE(holder.IsKindOf(1000041));
  EXPECT_FALSE(holder.IsKindOf(1000044));
  EXPECT_STREQ(holder.GetClassName(), "Unknown");
  // The holder answers 1000001 as its type and yet has no depth for it, so with such a class
  // IsKindOf and GetKindOfDepth cannot stand in for each other.
  EXPECT_EQ(holder.GetKindOfDepth(1000001), kNotAKind);
  // The held QmTopoItem would answer 140.
  EXPECT_EQ(holder.GetPRCType(), 0u);
}

}  // namespace
