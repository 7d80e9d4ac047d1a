// Building (IFC) entities: identities of the family, names, and the
// get-or-create operations of the building-model container.
#include "product/QmIfcModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "product/QmPartDefinition.h"
#include "representation/QmBrepModel.h"

namespace {

using namespace zrvq::bim::ifc;

TEST(QmIfcRoot, IdentitiesOfTheFamily) {
  const QmString id(u"2O2Fr$t4X7Zf8NOew3FLOH");
  // depthOfRoot is the number of derivation steps from a row's class up to QmRoot. QmWall needs 6
  // and QmWallStandardCase, one class further down, needs 7. A class inserted anywhere in the
  // chain shifts the depth of everything below it, so these numbers have to follow such a change.
  const struct {
    std::unique_ptr<QmRoot> object;
    uint32_t type;
    const char* className;
    const char16_t* ifcName;
    uint32_t depthOfRoot;
  } cases[] = {
      {std::make_unique<QmRoot>(id), 1001691, "QmRoot", u"IfcRoot", 0},
      {std::make_unique<QmProject>(id), 1001665, "QmProject", u"IfcProject", 4},
      {std::make_unique<QmZone>(id), 1001708, "QmZone", u"IfcZone", 4},
      {std::make_unique<QmSite>(id), 1001694, "QmSite", u"IfcSite", 5},
      {std::make_unique<QmOpeningElement>(id), 1001659, "QmOpeningElement", u"IfcOpeningElement", 7},
      {std::make_unique<QmFurnishingElement>(id), 1001645, "QmFurnishingElement", u"IfcFurnishingElement", 5},
      {std::make_unique<QmWall>(id), 1001705, "QmWall", u"IfcWall", 6},
      {std::make_unique<QmWallStandardCase>(id), 1001706, "QmWallStandardCase", u"IfcWallStandardCase", 7},
      {std::make_unique<QmColumn>(id), 1001621, "QmColumn", u"IfcColumn", 6},
      {std::make_unique<QmWindow>(id), 1001707, "QmWindow", u"IfcWindow", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.object->GetType(), c.type) << c.className;
    EXPECT_STREQ(c.object->GetClassName(), c.className);
    EXPECT_EQ(QmString(c.object->GetIfcName()).Compare(c.ifcName), 0) << c.className;
    EXPECT_EQ(c.object->GetPRCType(), 0u);
    EXPECT_EQ(c.object->GetKindOfDepth(c.type), 0u);
    EXPECT_EQ(c.object->GetKindOfDepth(1001691), c.depthOfRoot) << c.className;
    EXPECT_TRUE(c.object->IsKindOf(1001691));
    EXPECT_FALSE(c.object->IsKindOf(0));  // the memory-manageable root has no id of its own
    EXPECT_EQ(c.object->GetGlobalId().Compare(id), 0);
    // An object built from an identifier alone carries no entity reference. The container's
    // get-or-create calls attach one, as the model test further down checks.
    EXPECT_EQ(c.object->GetEntityReference(), nullptr);
  }
  // The depths add up along the chain: 1 step to the wall, 2 to the type above it, and 1 + 6 = 7
  // to the root as in the table.
  QmWallStandardCase wall(id);
  EXPECT_TRUE(wall.IsKindOf(1001705));
  EXPECT_EQ(wall.GetKindOfDepth(1001705), 1u);
  EXPECT_EQ(wall.GetKindOfDepth(1001617), 2u);
  EXPECT_FALSE(wall.IsKindOf(1001651));  // the group id (also a material's)
  QmProject project(id);
  EXPECT_TRUE(project.m_sFirstText.IsEmpty());
  EXPECT_TRUE(project.m_sSecondText.IsEmpty());
}

TEST(QmIfcRoot, Names) {
  QmSlab slab(QmString(u"slab-1"));
  EXPECT_FALSE(slab.HasName());
  // A slab that was never named returns a null text pointer, not an empty string, so a caller has
  // to test HasName or the pointer before reading.
  EXPECT_EQ(slab.GetNameText(), nullptr);
  slab.SetNameW(u"");
  EXPECT_FALSE(slab.HasName());  // empty text is no name
  QmString name(u"Ground slab");
  slab.SetName(name);
  EXPECT_TRUE(slab.HasName());
  // Comparing the pointers, not the characters, proves that SetName shares the string's buffer and
  // makes no copy.
  EXPECT_EQ(slab.GetNameText(), name.GetText());  // shared
  slab.SetNameW(u"Roof slab");
  EXPECT_EQ(slab.GetName().Compare(u"Roof slab"), 0);
  // The slab shared its buffer with this string, so SetNameW must switch the slab to a new text.
  // Writing into the shared buffer would have renamed the caller's string as well.
  EXPECT_EQ(name.Compare(u"Ground slab"), 0);
  slab.SetNameAndDescription(QmString(u"N"), QmString(u"D"));
  EXPECT_EQ(slab.GetDescription().Compare(u"D"), 0);
}

TEST(QmIfcModel, ExistingObjectsAreFoundNotDuplicated) {
  QmCstPtr<QmBrepModel> brep(new QmBrepModel);
  QmModel model;
  const QmString id(u"wall-01");
  QmBuildingElement* wall =
      model.GetOrCreateBuildingElement(1001705, id, QmString(u"Wall"), QmString(u"Outer"), brep.Get());
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->GetType(), 1001705u);
  EXPECT_EQ(wall->GetName().Compare(u"Wall"), 0);
  ASSERT_NE(wall->GetEntityReference(), nullptr);
  EXPECT_EQ(wall->GetEntityReference()->GetEntity(), brep.Get());
  // The returned pointer is borrowed: the count of 1 belongs to the model's list. A caller that
  // wants the wall to outlive the model has to take a reference of its own.
  EXPECT_EQ(wall->GetReferenceCount(), 1u);  // the list's reference only
  EXPECT_EQ(brep->GetReferenceCount(), 2u);

  // Another type id with the same identifier: the wall, unchanged; the
  // entity given is released.
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  // The identifier alone decides the search. The type id, the names and the entity of this call
  // are used only when nothing is found, so a window id can return a wall.
  EXPECT_EQ(
      model.GetOrCreateBuildingElement(1001707, QmString(u"wall-01"), QmString(u"Window"), QmString(), part.Get()),
      wall);
  EXPECT_EQ(wall->GetName().Compare(u"Wall"), 0);
  EXPECT_EQ(wall->GetEntityReference()->GetEntity(), brep.Get());
  EXPECT_EQ(part->GetReferenceCount(), 1u);
  // Letter case makes another identifier.
  QmBuildingElement* other =
      model.GetOrCreateBuildingElement(1001707, QmString(u"WALL-01"), QmString(), QmString(), nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, wall);
  // Without an entity the new object still gets an entity reference, and that reference holds
  // null. The two levels need separate checks.
  EXPECT_EQ(other->GetEntityReference()->GetEntity(), nullptr);
  EXPECT_EQ(model.m_aBuildingElements.GetCount(), 2u);

  // Groups and zones are found again too, and the model holds them.
  QmGroup* group = model.GetOrCreateGroup(1001651, QmString(u"g"), QmString(u"Group"), QmString(), nullptr);
  ASSERT_NE(group, nullptr);
  // Asking with the zone's type id still returns the plain group, because both kinds share one
  // list and one set of identifiers.
  EXPECT_EQ(model.GetOrCreateGroup(1001708, QmString(u"g"), QmString(), QmString(), nullptr), group);
  QmGroup* zone = model.GetOrCreateGroup(1001708, QmString(u"z"), QmString(), QmString(), nullptr);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetType(), 1001708u);
  EXPECT_EQ(model.m_aGroups.GetCount(), 2u);

  QmProject* project = model.GetOrCreateProject(QmString(u"p"), QmString(u"P"), QmString(), nullptr);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(model.GetOrCreateProject(QmString(u"p"), QmString(), QmString(), nullptr), project);
  EXPECT_EQ(model.m_aProjects.GetCount(), 1u);
}

TEST(QmIfcModel, TypeIdsOfEachList) {
  QmModel model;
  // Each list takes only its own type ids. 1001645, for example, is refused as a building element
  // but created as an other element, and the id 0 creates nothing.
  const struct {
    int list;  // 0 spatial, 1 building element, 2 other element, 3 group
    uint32_t typeId;
    bool created;
  } cases[] = {
      {0, 1001616, true},  {0, 1001619, true},  {0, 1001694, true}, {0, 1001696, true},  {0, 1001705, false},
      {0, 1001697, false}, {1, 1001610, true},  {1, 1001706, true}, {1, 1001618, true},  {1, 1001672, true},
      {1, 1001617, false}, {1, 1001645, false}, {2, 1001645, true}, {2, 1001659, true},  {2, 1001643, false},
      {2, 1001705, false}, {3, 1001651, true},  {3, 1001708, true}, {3, 1001656, false}, {0, 0, false},
  };
  uint32_t n = 0;
  for (const auto& c : cases) {
    QmCstPtr<QmBrepModel> brep(new QmBrepModel);
    // Every row needs a fresh identifier ("id-0", "id-1" and so on). With a repeated one the
    // search would return an earlier object, and the type id under test would never be looked at.
    const QmString id(("id-" + std::to_string(n++)).c_str());
    QmRoot* object = nullptr;
    switch (c.list) {
      case 0:
        object = model.GetOrCreateSpatialStructureElement(c.typeId, id, QmString(), QmString(), brep.Get());
        break;
      case 1:
        object = model.GetOrCreateBuildingElement(c.typeId, id, QmString(), QmString(), brep.Get());
        break;
      case 2:
        object = model.GetOrCreateElement(c.typeId, id, QmString(), QmString(), brep.Get());
        break;
      default:
        object = model.GetOrCreateGroup(c.typeId, id, QmString(), QmString(), brep.Get());
        break;
    }
    EXPECT_EQ(object != nullptr, c.created) << c.list << " " << c.typeId;
    if (object != nullptr) {
      EXPECT_EQ(object->GetType(), c.typeId);
    }
    // Not created: the entity was released.
    EXPECT_EQ(brep->GetReferenceCount(), c.created ? 2u : 1u);
  }
  // The totals equal the rows marked true for each list, 4, 4, 2 and 2, so a refused type id
  // leaves no entry behind.
  EXPECT_EQ(model.m_aSpatialElements.GetCount(), 4u);
  EXPECT_EQ(model.m_aBuildingElements.GetCount(), 4u);
  EXPECT_EQ(model.m_aOtherElements.GetCount(), 2u);
  EXPECT_EQ(model.m_aGroups.GetCount(), 2u);
}

TEST(QmIfcModel, ANullEntryInAListIsABrokenInvariant) {
  QmModel model;
  // The null goes straight into the public array, past the get-or-create calls. The search that
  // follows meets it while comparing identifiers and throws; it does not skip the entry.
  InsertCountedPtrArrayAt(model.m_aProjects, 0, static_cast<QmProject*>(nullptr));
  EXPECT_THROW(model.GetOrCreateProject(QmString(u"p"), QmString(), QmString(), nullptr), QmStrongAssertFailed);
}

}  // namespace
