// The treatment factory: one treatment per modeller type, the lookup that
// binds it, replacement and deletion.
#include <gtest/gtest.h>

#include <typeinfo>

#include "TreatmentTrees.h"
#include "readers/Qm3dxmlSpecifictreatement.h"
#include "readers/QmJTSpecifictreatment.h"
#include "readers/QmProESpecifictreatement.h"
#include "readers/QmReadParameters.h"
#include "readers/QmSeSpecifictreatement.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "readers/QmSpecificTreatementFactory.h"
#include "readers/QmStepXMLSpecifictreatement.h"
#include "readers/QmUgSpecifictreatement.h"
#include "readers/QmV5Specifictreatement.h"

using namespace treatment_trees;

namespace {

// The tests look treatments up through small models that carry a modeller type, and compare
// dynamic types and pointers to tell which object came back. A lookup also writes the model and
// the read parameters into the treatment it returns, so those fields are read straight after each
// call. The replacement test counts deletions in this global, while the last test needs no factory
// and deletes what the creators return itself.
int g_iDeleted = 0;
struct Counted : QmSpecifictreatement {
  ~Counted() override { ++g_iDeleted; }
};

TEST(SpecificTreatmentFactory, EachModellerTypeHasItsTreatment) {
  QmSpecificTreatementFactory factory;
  struct Case {
    int32_t type;
    const std::type_info& kind;
  };
  // Types 35, 45 and 55 expect the base class itself: typeid compares exact types, so a derived
  // treatment there would fail.
  const Case cases[] = {{3, typeid(QmV5Specifictreatement)},     {20, typeid(QmJTSpecifictreatment)},
                        {29, typeid(Qm3dxmlSpecifictreatement)}, {35, typeid(QmSpecifictreatement)},
                        {16, typeid(QmProESpecifictreatement)},  {22, typeid(QmSlwSpecifictreatment)},
                        {5, typeid(QmUgSpecifictreatement)},     {37, typeid(QmSeSpecifictreatement)},
                        {52, typeid(QmStepXMLSpecifictreatement)}, {45, typeid(QmSpecifictreatement)},
                        {55, typeid(QmSpecifictreatement)}};
  // Equals the number of rows above, so a treatment registered without a row here is noticed.
  EXPECT_EQ(factory.m_oTreatments.size(), 11u);
  QmReadParameters parameters;
  for (const Case& c : cases) {
    auto model = Model(c.type);
    QmSpecifictreatement* found = factory.FindTreatment(model.Get(), &parameters);
    ASSERT_NE(found, nullptr) << c.type;
    // Dereferencing gives the dynamic type; typeid of the pointer would give the same static type
    // for each row.
    EXPECT_EQ(typeid(*found), c.kind) << c.type;
    EXPECT_EQ(found->m_pModelFile, model.Get());
    EXPECT_EQ(found->m_pReadParameters, &parameters);
    // The same object, rebound, on the next lookup.
    auto other = Model(c.type);
    // Null parameters must overwrite the former binding, not leave it in place.
    EXPECT_EQ(factory.FindTreatment(other.Get(), nullptr), found);
    EXPECT_EQ(found->m_pModelFile, other.Get());
    EXPECT_EQ(found->m_pReadParameters, nullptr);
  }
  // These three share one class, so only comparing the pointers pairwise shows that each type has
  // its own object.
  auto m35 = Model(35), m45 = Model(45), m55 = Model(55);
  QmSpecifictreatement* a = factory.FindTreatment(m35.Get(), nullptr);
  QmSpecifictreatement* b = factory.FindTreatment(m45.Get(), nullptr);
  QmSpecifictreatement* c = factory.FindTreatment(m55.Get(), nullptr);
  EXPECT_TRUE(a != b && b != c && a != c);
}

TEST(SpecificTreatmentFactory, LookupsThatFindNothing) {
  QmSpecificTreatementFactory factory;
  auto none = Model(0), unregistered = Model(4), several = Model(3);
  // Types 3 and 20 are each registered, yet a model carrying both must find nothing instead of the
  // first match.
  several->GetModellerInformation()->AddModellerType(static_cast<EModellerType>(20));
  EXPECT_EQ(factory.FindTreatment(nullptr, nullptr), nullptr);
  EXPECT_EQ(factory.FindTreatment(none.Get(), nullptr), nullptr);
  EXPECT_EQ(factory.FindTreatment(unregistered.Get(), nullptr), nullptr);
  EXPECT_EQ(factory.FindTreatment(several.Get(), nullptr), nullptr);
}

TEST(SpecificTreatmentFactory, ARegisteredTreatmentReplacesTheFormerOneAndIsDeletedWithTheFactory) {
  g_iDeleted = 0;
  auto model = Model(20);
  QmSpecifictreatement* replaced = nullptr;
  {
    // The inner scope ends the factory's life before the count is read.
    QmSpecificTreatementFactory factory;
    // Fetched before the replacement, since afterwards a lookup for type 20 gives the new
    // treatment and this pointer is needed for the delete.
    replaced = factory.FindTreatment(model.Get(), nullptr);
    auto* mine = new Counted;
    // The factory owns the new treatment from here on, so the test must not delete it.
    factory.RegisterTreatment(20, mine);
    factory.RegisterTreatment(99, nullptr);  // a null entry is skipped at deletion
    EXPECT_EQ(factory.FindTreatment(model.Get(), nullptr), mine);
    auto unknown = Model(99);
    EXPECT_EQ(factory.FindTreatment(unknown.Get(), nullptr), nullptr);
  }
  // Exactly one: the factory deleted the registered treatment once. The replaced one is no Counted
  // and would not show here.
  EXPECT_EQ(g_iDeleted, 1);
  delete replaced;  // the factory left it to the caller
}

TEST(SpecificTreatmentFactory, TheCreatorsGiveUnboundTreatments) {
  struct Made {
    QmSpecifictreatement* treatment;
    const std::type_info& kind;
  };
  const Made made[] = {{CreateStepXMLTreatment(), typeid(QmStepXMLSpecifictreatement)},
                       {Create3dxmlSpecifictreatement(), typeid(Qm3dxmlSpecifictreatement)},
                       {CreateSeSpecifictreatement(), typeid(QmSeSpecifictreatement)},
                       {CreateJTSpecifictreatment(), typeid(QmJTSpecifictreatment)},
                       {CreateProESpecifictreatement(), typeid(QmProESpecifictreatement)},
                       {CreateSlwSpecifictreatment(), typeid(QmSlwSpecifictreatment)},
                       {CreateQmUgSpecifictreatement(), typeid(QmUgSpecifictreatement)},
                       {CreateQmV5Specifictreatement(), typeid(QmV5Specifictreatement)}};
  for (const Made& m : made) {
    QmSpecifictreatement* t = m.treatment;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(typeid(*t), m.kind);
    EXPECT_EQ(t->m_pModelFile, nullptr);
    // Without a model bound, both calls must report failure by their return values.
    EXPECT_FALSE(t->ApplyLoadRequest());
    EXPECT_EQ(t->Run(), -1);
    delete t;
  }
}

}  // namespace
