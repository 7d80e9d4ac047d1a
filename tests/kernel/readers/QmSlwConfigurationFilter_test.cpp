// The Slw treatment keeps the configurations a read selects and empties
// the others; the default one stays when the selection names nothing that
// exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

// Builds a configuration with three kinds of content, a child, a part definition and a view, so
// that Kept() can tell a full one from an emptied one.
Occurrence Configuration(const std::string& name, int32_t id, bool isDefault) {
  Occurrence o = Node(name);
  auto* record = new QmProductInformationSlwcorvel;
  // This index is the number that a selection has to name.
  record->m_oAdditional.m_iConfigurationIndex = id;
  o->SetProductInformation(record);
  o->m_sLoadState.m_uiFlags |= kQmOccurrenceFlagConfiguration | (isDefault ? kQmOccurrenceFlagDefault : 0u);
  o->AddChild(Node(name + "-part").Get());
  o->SetPartDefinition(new QmPartDefinition());
  o->m_aViews.Append(QmCstPtr<QmView>(new QmView()).Get());
  return o;
}

// The members are built in the order they are declared, before the constructor body links them.
// The model is made last, over the finished tree.
struct Configurations {
  Occurrence root = Node("root");
  Occurrence c1 = Configuration("c1", 1, true);
  Occurrence c2 = Configuration("c2", 2, false);
  Occurrence c3 = Configuration("c3", 3, false);
  Occurrence plain = Node("plain");
  QmCstPtr<QmModelFile> model;
  Configurations() {
    for (Occurrence* o : {&c1, &c2, &c3, &plain}) root->AddChild(o->Get());
    plain->AddChild(Node("plain-part").Get());
    model = Model(0, {root});
  }
  // The configurations that kept their content, and whether the emptied
  // ones lost all of it.
  std::vector<std::string> Kept() const {
    std::vector<std::string> out;
    for (const Occurrence* o : {&c1, &c2, &c3}) {
      if ((*o)->GetChildren().GetCount() != 0) {
        out.push_back(NameOf(o->Get()));
        continue;
      }
      EXPECT_EQ((*o)->GetPartDefinition(), nullptr);
      // An emptied configuration still has its view in the array; the view's graphics are marked
      // as removed instead.
      EXPECT_NE((*o)->m_aViews.GetAt(0)->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
    }
    EXPECT_EQ(plain->GetChildren().GetCount(), 1u);  // not a configuration
    return out;
  }
};

TEST(SlwConfigurationFilter, TheSelectedConfigurationsKeepTheirContent) {
  struct Case {
    std::vector<std::u16string> selected;
    std::vector<std::string> kept;
  };
  // The text -1 stands for the default configuration. A number without a match brings the default
  // in as well, even beside one that matches: 2 and 9 keep c2 for the 2 and c1 for the 9.
  const std::vector<Case> cases = {
      {{}, {"c1"}},
      {{u"2"}, {"c2"}},
      {{u"-1"}, {"c1"}},
      {{u"-1", u"3"}, {"c1", "c3"}},
      {{u"2", u"3"}, {"c2", "c3"}},
      {{u"9"}, {"c1"}},          // names nothing: the default stays
      {{u"2", u"9"}, {"c1", "c2"}},
      {{u" 3x"}, {"c3"}},        // the leading number counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.kept));
    // Filtering empties the tree for good, so each case needs a new one.
    Configurations s;
    std::vector<QmString> selected;
    for (const std::u16string& text : c.selected) selected.emplace_back(text.c_str());
    QmSlwSpecifictreatment t;
    t.FilterSelectedConfigurations(s.model.Get(), selected);
    EXPECT_EQ(s.Kept(), c.kept);
  }
}

TEST(SlwConfigurationFilter, RecordsSelectByTheirValue) {
  Configurations s;
  // The second value is -1 when read as a signed 32-bit number, so it selects the default c1 just
  // as the text -1 does.
  QmReadConfigurationRecord records[2] = {{0, 3}, {0, 0xFFFFFFFFu}};
  QmArrayBase<QmReadConfigurationRecord> list{records, 2, 2};
  QmSlwSpecifictreatment t;
  t.FilterConfigurations(s.model.Get(), &list);
  // The names come in the order Kept() walks the tree, not in the order of the records, which name
  // 3 first.
  EXPECT_EQ(s.Kept(), (std::vector<std::string>{"c1", "c3"}));
  t.FilterConfigurations(nullptr, &list);  // nothing to filter
}

}  // namespace
