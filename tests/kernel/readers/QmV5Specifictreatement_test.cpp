// The V5 treatment on trees as the V5 reader delivers them: components
// newer than the assembly (one warning per component, missing children
// added, failed components dropped, the recorded time brought forward),
// the hidden-state and style hints of the expansion, and lines far longer
// than their part.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "base/TPrintFunctions.h"
#include "model/QmFileStructure.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "readers/QmReadParameters.h"
#include "readers/QmV5Specifictreatement.h"
#include "representation/QmCurve.h"

using namespace treatment_trees;

namespace {

std::vector<std::u16string> g_aWarnings;
int RecordWarning(const char16_t*, const char16_t* format, ...) {
  g_aWarnings.emplace_back(format != nullptr ? format : u"");
  return 0;
}

struct WarningCapture {
  TPrintFunctions saved = g_PrintFunctions;
  WarningCapture() {
    g_aWarnings.clear();
    g_PrintFunctions.m_warning = &RecordWarning;
  }
  ~WarningCapture() { g_PrintFunctions = saved; }
};

Occurrence Dated(const std::string& name, const char* path, uint32_t time) {
  Occurrence o = Node(name, path);
  o->GetProductInformation()->m_uFileTime = time;
  return o;
}

TEST(V5Treatment, ANewerComponentIsReportedOnceAndItsInstancesFollowIt) {
  WarningCapture capture;
  Occurrence root = Dated("root", "top.CATProduct", 5);
  Occurrence component = Dated("component", "c.CATProduct", 7);
  Occurrence k1 = Dated("k1", "k1.CATPart", 7), k2 = Dated("k2", "k2.CATPart", 7), failed = Dated("f", "f.CATPart", 7);
  failed->m_sLoadState.SetLoadLevel(kQmLoadLevelError);
  component->AddChild(k1.Get());
  component->AddChild(k2.Get());
  component->AddChild(failed.Get());
  std::vector<Occurrence> instances;
  for (int i = 0; i < 3; ++i) {
    Occurrence instance = Dated("instance" + std::to_string(i), "c.CATProduct", 6);
    instance->SetPrototype(component.Get());
    Occurrence c1 = Node("c1");
    c1->SetPrototype(k1.Get());
    Occurrence cf = Node("cf");
    cf->SetPrototype(failed.Get());
    instance->AddChild(c1.Get());
    instance->AddChild(cf.Get());
    root->AddChild(instance.Get());
    instances.push_back(instance);
  }
  auto model = Model(3, {root});
  QmCstPtr<QmFileStructure> structure(new QmFileStructure(failed));
  model->GetFileStructures().Append(structure.Get());
  QmV5Specifictreatement t;
  t.m_pModelFile = model.Get();
  ASSERT_EQ(t.UpdateTree(), 0);
  ASSERT_EQ(g_aWarnings.size(), 1u);
  EXPECT_NE(g_aWarnings[0].find(u"more recent"), std::u16string::npos);
  for (const Occurrence& instance : instances) {
    ASSERT_EQ(instance->GetChildren().GetCount(), 2u) << NameOf(instance.Get());
    EXPECT_EQ(Child(instance.Get(), 0)->GetPrototype(), k1.Get());
    EXPECT_EQ(Child(instance.Get(), 1)->GetPrototype(), k2.Get());  // added, the failed one dropped
    EXPECT_EQ(instance->GetProductInformation()->m_uFileTime, 7u);
  }
}

TEST(V5Treatment, EqualDatesChangeNothing) {
  WarningCapture capture;
  Occurrence root = Dated("root", "top.CATProduct", 5), component = Dated("c", "c.CATProduct", 6);
  Occurrence instance = Dated("i", "c.CATProduct", 6), k = Dated("k", "k.CATPart", 6);
  component->AddChild(k.Get());
  instance->SetPrototype(component.Get());
  instance->AddChild(Node("own").Get());
  root->AddChild(instance.Get());
  auto model = Model(3, {root});
  QmV5Specifictreatement t;
  t.m_pModelFile = model.Get();
  t.UpdateTree();
  EXPECT_TRUE(g_aWarnings.empty());
  EXPECT_EQ(ChildNames(instance.Get()), (std::vector<std::string>{"own"}));
}

TEST(V5Treatment, ExpansionCarriesHiddenStateAndStyle) {
  Occurrence prototype = Node("p", "p.CATProduct"), hidden = Node("h", "h.CATPart");
  QmGraphics* graphics = hidden->GetOrCreateGraphics();
  graphics->m_usBehaviour = 0;
  graphics->m_usStyle = 3;
  prototype->AddChild(hidden.Get());
  Occurrence user = Node("user");
  QmV5Specifictreatement t;
  t.ExpandPrototype(user.Get(), prototype.Get());
  ASSERT_EQ(user->GetChildren().GetCount(), 1u);
  EXPECT_EQ(Child(user.Get(), 0)->GetGraphics()->m_usBehaviour, kQmGraphicsFatherHeritageShow);
  EXPECT_EQ(Child(user.Get(), 0)->GetGraphics()->m_usStyle, 3);
  EXPECT_EQ(Child(user.Get(), 0)->GetPrototype(), hidden.Get());
}

QmCstPtr<QmCurve> Line(double length) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(length, 0, 0), 3, &curve), 0u);
  return QmCstPtr<QmCurve>(new QmCurve(curve.Get(), nullptr));
}

TEST(V5Treatment, LinesFarLongerThanTheirPartAreShortenedToItsSize) {
  const QmgBox box(0, 0, 0, 10, 0, 0);
  QmCstPtr<QmCurve> longLine = Line(200000.0), shortLine = Line(99999.0);
  EXPECT_EQ(QmV5Specifictreatement::TrimLongLine(longLine.Get(), box, true), 0);
  const QmgInterval trimmed = longLine->GetCurve()->GetInterval();
  EXPECT_NEAR(trimmed.m_dMax, 200000.0 / (200000.0 / 11.0), 1e-6);
  EXPECT_NEAR(trimmed.m_dMin, 0.0, 1e-12);
  EXPECT_EQ(QmV5Specifictreatement::TrimLongLine(shortLine.Get(), box, true), -1);
  EXPECT_NEAR(shortLine->GetCurve()->GetInterval().m_dMax, 99999.0, 1e-6);
  // A part of curves only has no valid box: nothing is trimmed.
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmCurve> another = Line(300000.0);
  part->AddRepresentationItem(another.Get());
  QmV5Specifictreatement t;
  t.TreatPartDefinition(part.Get());
  EXPECT_NEAR(another->GetCurve()->GetInterval().m_dMax, 300000.0, 1e-6);
}

}  // namespace

namespace {

TEST(V5Treatment, APrototypeThatContainsItsUserEndsTheExpansion) {
  // The prototype's child instantiates the prototype again.
  Occurrence prototype = Node("p", "p.CATProduct"), inner = Node("inner", "i.CATProduct");
  prototype->AddChild(inner.Get());
  inner->SetPrototype(prototype.Get());
  Occurrence root = Node("root", "r.CATProduct"), user = Node("user");
  user->SetPrototype(prototype.Get());
  root->AddChild(user.Get());
  auto model = Model(3, {root});
  QmV5Specifictreatement t;
  t.m_pModelFile = model.Get();
  EXPECT_EQ(t.Run(), -1);
  inner->SetPrototype(nullptr);
}

}  // namespace
