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

namespace {

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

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
    const std::string here = path + "/" + item->GetClassName() + ":" + Narrow(item->GetName());
    out.push_back(here + " style " + std::to_string(item->GetGraphics() ? item->GetGraphics()->m_usStyle : 65535) +
                  " " + Attributes(*item));
    if (item->IsKindOf(qm::ident::QmSet::id)) DescribeItems(static_cast<const QmSet*>(item)->m_aItems, here, out);
  }
}

// One line per occurrence (path of names, placement, attributes) and per
// item of its part (class, name, style, attributes).
void Describe(QmProductOccurrence& o, const std::string& path, std::vector<std::string>& out, int depth = 0) {
  if (depth > 64) return;
  const std::string here = path + "/" + Narrow(o.FindName());
  const QmgVector3d at = LocationOrigin(o);
  out.push_back(here + " @" + std::to_string(at.m_dX) + "," + std::to_string(at.m_dY) + "," +
                std::to_string(at.m_dZ) + " " + Attributes(o));
  if (QmPartDefinition* part = o.GetPartDefinition()) {
    out.push_back(here + " part " + Narrow(part->GetName()) + " " + Attributes(*part));
    DescribeItems(part->m_aRepresentationItems, here, out);
  }
  for (uint32_t i = 0; i < o.GetChildren().GetCount(); ++i) Describe(*o.GetChildren().GetAt(i), here, out, depth + 1);
}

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
  for (std::string& line : lines)
    for (std::size_t at; (at = line.find(from)) != std::string::npos;) line.replace(at, from.size(), to);
  return lines;
}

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
  attribute.AddString("x");
  AddModellerAttribute(entity, attribute);
}

class QmModelCleanUp : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_sample = BuildSampleAssembly();
    // Extra items of the block part: wires, construction items, a hidden
    // item, sets.
    QmPartDefinition& block = *m_sample.m_pBlockPart;
    block.AddRepresentationItem(Named<QmCurve>(u"edge").Get());
    block.AddRepresentationItem(Named<QmPoint>(u"mark").Get());
    block.AddRepresentationItem(Named<QmPlane>(u"datum").Get());
    block.AddRepresentationItem(Named<QmCoordinateSystem>(u"axes").Get());
    block.AddRepresentationItem(Named<QmDirection>(u"up").Get());
    QmCstPtr<QmCurve> hidden = Named<QmCurve>(u"hidden");
    hidden->GetGraphics()->m_usBehaviour = 0;
    block.AddRepresentationItem(hidden.Get());
    QmCstPtr<QmSet> wires = Named<QmSet>(u"wires");
    wires->m_aItems.Append(Named<QmCurve>(u"wire 1").Get());
    wires->m_aItems.Append(Named<QmPoint>(u"wire 2").Get());
    block.AddRepresentationItem(wires.Get());
    QmCstPtr<QmSet> kept = Named<QmSet>(u"kept set");
    kept->m_aItems.Append(Named<QmCurve>(u"wire 3").Get());
    AddTitledAttribute(kept.Get(), u"__PRC_RESERVED_ATTRIBUTE_Layer");
    block.AddRepresentationItem(kept.Get());
    AddTitledAttribute(m_sample.m_pColumnPart.Get(), u"__PRC_RESERVED_ATTRIBUTE_CADColorIndex");
    AddTitledAttribute(m_sample.m_pColumnPart.Get(), u"My__PRC_RESERVED_ATTRIBUTE");
    m_model.AddRootOccurrence(m_sample.m_pRoot.Get(), true);
  }
  void TearDown() override {
    m_model.RemoveAllRootOccurrences();
    m_sample = QmSampleAssembly();
    StopKernel();
    g_PrintFunctions = m_saved;
  }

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
    std::function<std::vector<std::string>(const std::vector<std::string>&)> expected;
  };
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
         std::vector<std::string> want = Replaced(b, "[Material]", "");
         want = Replaced(want, "[Radius]", "");
         want = Replaced(want, "[My__PRC_RESERVED_ATTRIBUTE]", "");
         want = Replaced(want, "[Designer]", "");
         return Replaced(want, "[Revision]", "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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
  m_sample.m_pBasePlate->AddEntityReference(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(edge)));
  m_sample.m_pBasePlate->AddEntityReference(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(body)));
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
  ASSERT_EQ(references.m_uiCount, 1u);
  EXPECT_EQ(references.m_pData[0]->GetTarget(), body);
  EXPECT_EQ(CheckModelFileForPRCWrite(m_model), 0u);
  m_model.GetFileStructures().Clear();
}

TEST_F(QmModelCleanUp, SmallItemsGo) {
  const std::vector<std::string> before = Describe(m_model);
  // The unit cube's diagonal is about 1.73, the column's about 3.46.
  EXPECT_EQ(Clean(kQmCleanHidden, 2.0), 0u);
  EXPECT_EQ(Describe(m_model), Without(before, {":hidden", "QmBrepModel:Block"}));
}

TEST_F(QmModelCleanUp, CentringMovesTheRootsOnly) {
  const QmgBox before = ComputePlacedBox(*m_sample.m_pRoot);
  ASSERT_TRUE(before.IsValid());
  const std::vector<std::string> sons = Without(Describe(m_model), {"/Bench @"});
  EXPECT_EQ(Clean(kQmCleanCentre), 0u);
  // The root's location now moves the box's centre to the origin.
  const QmgVector3d moved = LocationOrigin(*m_sample.m_pRoot);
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
  EXPECT_EQ(lone->GetLocation(), nullptr);
  empty.RemoveAllRootOccurrences();
}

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
      const bool wire = line.find("/QmCurve:") != std::string::npos || line.find("/QmPoint:") != std::string::npos ||
                        line.find("/QmPointSet:") != std::string::npos ||
                        line.find("/QmPolyWire:") != std::string::npos || line.find("/QmDirection:") != std::string::npos;
      if (!wire) want.push_back(line);
    }
    // Sets emptied by the clean-up go too (without attributes).
    const std::vector<std::string> after = Describe(model);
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
