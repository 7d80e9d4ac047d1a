// The graphics that apply to an occurrence, chosen by the source format of
// its product information: along the prototype chain (format 3), from the
// matching son of the parent prototype's first user (format 5), or its
// own.
#include <gtest/gtest.h>

#include <memory>

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "serialization/prc/QmOccurrenceGraphicsMap.h"
#include "serialization/prc/QmOccurrenceMap.h"

namespace {

class FormatInformation : public QmProductInformationGeneric {
 public:
  explicit FormatInformation(int32_t format) : m_iFormat(format) {}
  int32_t GetFormatIndex() const override { return m_iFormat; }
  QmProductInformation* Clone() const override { return new FormatInformation(*this); }
  int32_t m_iFormat;
};

QmCstPtr<QmProductOccurrence> Occurrence(uint16_t layer, int32_t format = -1, const char16_t* name = nullptr,
                                         uint32_t time = 0) {
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
  o->GetOrCreateGraphics()->m_usLayer = layer;
  if (format >= 0) {
    auto* information = new FormatInformation(format);
    if (name != nullptr) information->SetName(QmString(name));
    information->m_uFileTime = time;
    o->SetProductInformation(information);
  }
  return o;
}

uint16_t LayerOf(QmProductOccurrence& o) {
  std::unique_ptr<QmGraphics> graphics(QmOccurrenceGraphicsMap::Get(o));
  return graphics != nullptr ? graphics->m_usLayer : 0xFFFF;
}

class OccurrenceGraphicsMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    QmOccurrenceMap::Create();
  }
  void TearDown() override {
    QmOccurrenceGraphicsMap::Clear();
    QmOccurrenceMap::Delete();
    StopKernel();
  }
  void Fill(QmModelFile& model) {
    QmOccurrenceMap::Fill(model);
    QmOccurrenceGraphicsMap::Fill(model);
  }
};

}  // namespace

TEST_F(OccurrenceGraphicsMapTest, AlongThePrototypeChain) {
  // The prototype's graphics apply when it has sons, another name and a
  // later file; otherwise the occurrence's own.
  struct Case {
    const char16_t* name;
    uint32_t time;
    bool sons;
    uint16_t expected;
  } cases[] = {
      // The same name without regard to case, an earlier file, no sons.
      {u"B", 5, true, 2}, {u"A", 5, true, 1}, {u"B", 0, true, 1}, {u"B", 5, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    QmCstPtr<QmProductOccurrence> o = Occurrence(1, 3, u"a", 1);
    QmCstPtr<QmProductOccurrence> prototype = Occurrence(2, 0, c.name, c.time);
    QmCstPtr<QmProductOccurrence> son = Occurrence(3);
    if (c.sons) prototype->AddChild(son.Get());
    o->SetPrototype(prototype.Get());
    QmModelFile model;
    model.AddRootOccurrence(o.Get(), true);
    Fill(model);
    EXPECT_EQ(LayerOf(*o), c.expected);
    QmOccurrenceGraphicsMap::Clear();
  }
}

TEST_F(OccurrenceGraphicsMapTest, FromTheParentPrototypesFirstUser) {
  // Root: U (prototype PQ) with son US (prototype SP, layer 7); Q
  // (prototype PQ) with son S (prototype SP, format 5).
  QmCstPtr<QmProductOccurrence> pq = Occurrence(20);
  QmCstPtr<QmProductOccurrence> sp = Occurrence(21);
  QmCstPtr<QmProductOccurrence> root = Occurrence(10);
  QmCstPtr<QmProductOccurrence> u = Occurrence(11);
  QmCstPtr<QmProductOccurrence> us = Occurrence(7);
  QmCstPtr<QmProductOccurrence> q = Occurrence(12);
  QmCstPtr<QmProductOccurrence> s = Occurrence(13, 5);
  u->SetPrototype(pq.Get());
  q->SetPrototype(pq.Get());
  us->SetPrototype(sp.Get());
  s->SetPrototype(sp.Get());
  u->AddChild(us.Get());
  q->AddChild(s.Get());
  root->AddChild(u.Get());
  root->AddChild(q.Get());
  QmModelFile model;
  model.AddRootOccurrence(root.Get(), true);
  Fill(model);
  EXPECT_EQ(LayerOf(*s), 7u);
  // Without the chosen records the occurrence's own graphics apply.
  EXPECT_EQ(LayerOf(*q), 12u);
  QmCstPtr<QmProductOccurrence> bare(new QmProductOccurrence);
  EXPECT_EQ(QmOccurrenceGraphicsMap::Get(*bare), nullptr);
}
