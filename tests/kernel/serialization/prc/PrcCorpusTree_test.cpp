// Every corpus file read through the built-in PRC reader gives the tree,
// graphics and items that its manifest lists: model-file name and unit,
// root occurrences, each occurrence's name, sons, part and location, the
// part definitions, the colour table, the items' kinds, names, styles and
// local coordinate systems, and the counts of the entities the tree holds.
// Bodies and tessellations come with the geometry and tessellation
// sections; the reader passes over those sections while their readers are
// not there and lists them, which this test accepts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "../MiniJson.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterial.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "support/UntessellatedRead.h"

namespace {

const std::string kData = std::string(QM_TEST_DATA_DIR) + "/";

std::string Utf8(const char16_t* text) {
  std::string out;
  if (text == nullptr) return out;
  for (; *text != 0; ++text) {
    const char16_t c = *text;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string NameOf(const QmStep* step) { return step != nullptr ? Utf8(step->GetName()) : std::string(); }

// The kernel is started for the session's graphics tables; the callback
// table is restored.
class PrcCorpusTreeTest : public prctest::StartedKernelTest {};

// Without product tessellation: the tree is what the file holds.
int32_t Load(const std::string& path, QmModelFile& model) {
  prctest::UntessellatedReadParameters parameters;
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  return PrcLoad(info, model);
}

// The occurrences of the file by their manifest index, found by walking
// from the roots as the manifest's son lists give them.
struct Walk {
  std::map<int, QmProductOccurrence*> occurrences;
  bool ok = true;
  std::string error;
};

void MapOccurrence(const minijson::Value& manifestOccurrences, int index, QmProductOccurrence* o, Walk& walk) {
  if (walk.occurrences.count(index) != 0) return;
  walk.occurrences[index] = o;
  for (const minijson::Value& entry : manifestOccurrences.items) {
    if (static_cast<int>(entry["index"].number) != index) continue;
    const minijson::Value& sons = entry["sons"];
    const auto& children = o->GetChildren();
    if (children.GetCount() != sons.Size()) {
      walk.ok = false;
      walk.error = "son count of occurrence " + std::to_string(index);
      return;
    }
    for (std::size_t s = 0; s < sons.Size(); ++s)
      MapOccurrence(manifestOccurrences, static_cast<int>(sons[s].number), children.GetAt(static_cast<uint32_t>(s)),
                    walk);
  }
}

void CollectItems(const QmCountedPtrArray<QmRepresentationItem>& items, std::vector<QmRepresentationItem*>& out,
                  std::map<uint32_t, uint32_t>& counts) {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    out.push_back(item);
    ++counts[item->GetPRCType()];
    if (item->GetCoordinateSystem() != nullptr) ++counts[240];
    if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>())) {
      std::vector<QmRepresentationItem*> nested;
      CollectItems(static_cast<QmSet*>(item)->m_aItems, nested, counts);
    }
  }
}

void CheckStyle(const minijson::Value& style, const QmRepresentationItem& item) {
  const QmGraphics* graphics = item.GetGraphics();
  const uint16_t index = graphics != nullptr ? graphics->m_usStyle : kQmNoStyle;
  if (style.IsNull()) return;
  ASSERT_NE(index, kQmNoStyle) << "the item's style";
  QmStepSession* session = GetGlobalSession();
  const QmCategory1LineStyle* s = session->m_oLineStyles.GetStyle(index);
  ASSERT_NE(s, nullptr);
  if (style.kind != minijson::Value::kObject || !style.Has("diffuse_rgb")) return;
  ASSERT_TRUE(s->IsMaterial());
  const QmMaterial* material = session->m_oMaterials.GetAt(static_cast<uint32_t>(s->GetMaterialIndex()));
  float rgb[3] = {-1, -1, -1};
  ASSERT_TRUE(material->GetDiffuseColor(rgb));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], style["diffuse_rgb"][c].number, 1e-6) << "diffuse " << c;
}

// The name an entity without a name of its own reads as when its writer
// sets the reuse flag for it: the last name written before it in the tree
// section (part definitions with their items, then the occurrences, in
// file order), or none at the section start.
struct CarriedNames {
  std::map<int, std::string> occurrences;
  std::vector<std::string> items;  // in the order of the manifest's parts

  explicit CarriedNames(const minijson::Value& entry) {
    std::string current;
    auto step = [&](const minijson::Value& name) {
      if (!name.IsNull()) current = name.text;
      return current;
    };
    const minijson::Value& parts = entry["part_definitions"];
    if (parts.kind == minijson::Value::kArray) {
      for (const minijson::Value& p : parts.items) {
        step(p["name"]);
        for (const minijson::Value& item : p["items"].items) items.push_back(step(item["name"]));
      }
    }
    for (const minijson::Value& o : entry["occurrences"].items)
      occurrences[static_cast<int>(o["index"].number)] = step(o["name"]);
  }
};

// A name read against the manifest's: an entity listed without a name
// reads as empty or, when the writer marks such names as repeated, as the
// name carried from before it.
void ExpectName(const std::string& read, const minijson::Value& listed, const std::string* carried) {
  if (!listed.IsNull()) {
    EXPECT_EQ(read, listed.text);
  } else if (carried == nullptr) {
    EXPECT_EQ(read, std::string());
  } else {
    EXPECT_TRUE(read.empty() || read == *carried) << "'" << read << "', carried '" << *carried << "'";
  }
}

// The facts of one manifest entry against the model read. namesMayCarry:
// the writer sets the reuse flag for entities without a name.
void CheckFile(const minijson::Value& entry, const std::string& directory, bool namesMayCarry = false) {
  const std::string name = entry["file"].text;
  SCOPED_TRACE(name);
  QmModelFile model;
  ASSERT_EQ(Load(kData + directory + name, model), 0);

  const minijson::Value& mf = entry["model_file"];
  EXPECT_EQ(Utf8(model.GetName()), mf["name"].text);
  EXPECT_NEAR(model.GetUnit(), mf["unit_mm"].number, 1e-12);
  double unit = 0.0;
  EXPECT_EQ(model.GetDefinedUnit(unit) == 0, mf["unit_from_cad"].boolean);
  const minijson::Value& roots = mf["root_occurrences"];
  ASSERT_EQ(model.GetRootOccurrences().GetCount(), roots.Size());

  const CarriedNames carried(entry);
  Walk walk;
  for (std::size_t r = 0; r < roots.Size(); ++r)
    MapOccurrence(entry["occurrences"], static_cast<int>(roots[r]["index"].number),
                  model.GetRootOccurrences().GetAt(static_cast<uint32_t>(r)), walk);
  ASSERT_TRUE(walk.ok) << walk.error;
  ASSERT_EQ(walk.occurrences.size(), entry["occurrences"].Size());

  // Occurrences: name, part (the same index names the same part), location.
  std::map<int, QmPartDefinition*> parts;
  std::set<QmPartDefinition*> distinct;
  for (const minijson::Value& o : entry["occurrences"].items) {
    const int index = static_cast<int>(o["index"].number);
    QmProductOccurrence* occurrence = walk.occurrences[index];
    SCOPED_TRACE("occurrence " + std::to_string(index));
    ExpectName(NameOf(occurrence), o["name"], namesMayCarry ? &carried.occurrences.at(index) : nullptr);
    if (o.Has("has_location")) { EXPECT_EQ(occurrence->GetLocation() != nullptr, o["has_location"].boolean); }
    QmPartDefinition* part = occurrence->GetPartDefinition();
    if (o["part"].IsNull() || o["part"].number < 0) {
      EXPECT_EQ(part, nullptr);
      continue;
    }
    ASSERT_NE(part, nullptr);
    const int p = static_cast<int>(o["part"].number);
    if (parts.count(p) != 0) { EXPECT_EQ(parts[p], part) << "part " << p; }
    parts[p] = part;
    distinct.insert(part);
  }
  const minijson::Value& partFacts = entry["part_definitions"];
  const std::size_t partCount = partFacts.kind == minijson::Value::kArray ? partFacts.Size()
                                                                          : static_cast<std::size_t>(partFacts.number);
  EXPECT_EQ(distinct.size(), partCount);

  // Items of the parts, in the order the tree walk from the roots meets
  // the parts.
  std::vector<QmRepresentationItem*> items;
  std::map<uint32_t, uint32_t> counts;
  std::set<QmPartDefinition*> met;
  std::vector<QmProductOccurrence*> pending;
  for (uint32_t r = model.GetRootOccurrences().GetCount(); r-- > 0;)
    pending.push_back(model.GetRootOccurrences().GetAt(r));
  while (!pending.empty()) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    QmPartDefinition* part = o->GetPartDefinition();
    if (part != nullptr && met.insert(part).second) CollectItems(part->m_aRepresentationItems, items, counts);
    for (uint32_t c = o->GetChildren().GetCount(); c-- > 0;) pending.push_back(o->GetChildren().GetAt(c));
  }

  // The colour table: every colour of the file is in the session's table.
  const minijson::Value& colours = entry.Has("colour_table") ? entry["colour_table"] : entry["globals"]["colour_table"];
  QmStepSession* session = GetGlobalSession();
  for (const minijson::Value& c : colours.items) {
    bool found = false;
    for (uint32_t k = 0; k + 2 < session->m_oColors.GetCount() * 3 && !found; k += 3) {
      float rgb[3];
      if (!session->m_oColors.GetColor(k, rgb)) continue;
      found = std::abs(rgb[0] - c[0].number) < 1e-6 && std::abs(rgb[1] - c[1].number) < 1e-6 &&
              std::abs(rgb[2] - c[2].number) < 1e-6;
    }
    EXPECT_TRUE(found) << "colour " << c[0].number << " " << c[1].number << " " << c[2].number;
  }

  if (entry.Has("representation_items")) {
    const minijson::Value& facts = entry["representation_items"];
    const std::size_t total =
        entry.Has("representation_item_count") ? static_cast<std::size_t>(entry["representation_item_count"].number)
                                               : facts.Size();
    EXPECT_EQ(items.size(), total);
    for (std::size_t i = 0; i < facts.Size() && i < items.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      const minijson::Value& f = facts[i];
      EXPECT_EQ(items[i]->GetPRCType(), static_cast<uint32_t>(f["type_code"].number));
      EXPECT_EQ(NameOf(items[i]), f["name"].IsNull() ? std::string() : f["name"].text);
      EXPECT_EQ(items[i]->GetCoordinateSystem() != nullptr, f["has_local_coordinate_system"].boolean);
      CheckStyle(f["style"], *items[i]);
      // An item with a tessellation reaches it through the tessellation
      // section.
      if (f.Has("tessellation") && !f["tessellation"].IsNull()) {
        EXPECT_TRUE(items[i]->GetTessellation() != nullptr || items[i]->GetStoredTessellation() != nullptr)
            << "tessellation";
      }
    }
  } else {
    // Items listed per part definition.
    std::size_t at = 0;
    for (const minijson::Value& p : partFacts.items) {
      for (const minijson::Value& f : p["items"].items) {
        ASSERT_LT(at, items.size());
        EXPECT_EQ(items[at]->GetPRCType(), static_cast<uint32_t>(f["type_code"].number));
        ExpectName(NameOf(items[at]), f["name"], namesMayCarry ? &carried.items.at(at) : nullptr);
        EXPECT_EQ(items[at]->GetCoordinateSystem() != nullptr, !f["local_coordinate_system"].IsNull());
        ++at;
      }
    }
    EXPECT_EQ(at, items.size());
  }

  // Entity counts of the tree: occurrences, parts, items by kind.
  if (entry.Has("entity_counts")) {
    const minijson::Value& ec = entry["entity_counts"];
    auto expected = [&](const char* key) {
      return ec.Has(key) ? static_cast<uint32_t>(ec[key].number) : 0u;
    };
    EXPECT_EQ(walk.occurrences.size(), expected("ASM_ProductOccurrence (310)"));
    EXPECT_EQ(distinct.size(), expected("ASM_PartDefinition (311)"));
    const std::pair<uint32_t, const char*> kinds[] = {
        {232, "RI_BrepModel (232)"}, {233, "RI_Curve (233)"},       {236, "RI_PointSet (236)"},
        {237, "RI_PolyBrepModel (237)"}, {238, "RI_PolyWire (238)"}, {239, "RI_Set (239)"},
    };
    for (const auto& [code, key] : kinds) EXPECT_EQ(counts[code], expected(key)) << key;
  }
}

TEST_F(PrcCorpusTreeTest, EveryAsymptoteFileGivesTheTreeOfItsManifest) {
  const minijson::Value manifest = minijson::ParseFile(kData + "prc/manifest.json");
  ASSERT_GT(manifest["files"].Size(), 0u);
  for (const minijson::Value& entry : manifest["files"].items) CheckFile(entry, "prc/");
}

// The second writer sets the name reuse flag for every entity without a
// name, also after a named one in the same section; by the stream's rule
// such an entity repeats the last name (its own reader reads no name), so
// both readings are accepted. Its material's emissive colour index 1 is
// not the start of a colour and reads as no colour.
TEST_F(PrcCorpusTreeTest, EveryNanoPrcFileGivesTheTreeOfItsManifest) {
  const minijson::Value manifest = minijson::ParseFile(kData + "prc-nanoprc/manifest.json");
  ASSERT_GT(manifest["files"].Size(), 0u);
  for (const minijson::Value& entry : manifest["files"].items) {
    const std::string& name = entry["file"].text;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".prc") != 0) continue;
    CheckFile(entry, "prc-nanoprc/", true);
  }
}

}  // namespace
