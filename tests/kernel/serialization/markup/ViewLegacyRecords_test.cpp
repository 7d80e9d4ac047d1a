// Views in their older native form (streams below 6300): the markups of
// the view named by position in the owner's markup list, the view sets
// rebuilt from them, the tail value, flags C and D and the plane; what the
// form has no place for is refused; damaged records fail with a status.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "../StartedKernelTest.h"
#include "MarkupTestSupport.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmDrwRow.h"
#include "markup/QmMarkupText.h"
#include "product/QmFilter.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgPlane.h"
#include "serialization/markup/QmAnnotationEntityNativeStream.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmNativeMarkupsBlock.h"
#include "serialization/markup/QmProductMarkupSerializationHelper.h"
#include "serialization/markup/QmViewLegacyStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeProductDefinition.h"
#include "serialization/native/QmNativeProductStructure.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmReferenceFrame.h"
#include "view/QmView.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

class ViewLegacyRecordsTest : public gfxtest::SessionTest {
 protected:
  void SetUp() override {
    gfxtest::SessionTest::SetUp();
    part = new QmPartDefinition;
    for (const char16_t* text : {u"A", u"B", u"C"}) {
      auto* markup = new QmMarkupText;
      markup->m_aLines = {QmString(text)};
      auto* item = new QmAnnotationItem;
      item->m_pMarkup = markup;
      part->AddAnnotationEntity(item);
      markups.push_back(markup);
    }
  }
  void TearDown() override {
    part = nullptr;
    gfxtest::SessionTest::TearDown();
  }
  QmCstPtr<QmPartDefinition> part;
  std::vector<QmMarkup*> markups;
};

QmgAxis2Placement Shifted(double x) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, 2.0, -1.0);
  return placement;
}

// A view of the given markups: from 4191 in two view sets (the second one
// empty), below in annotation items.
QmView* MakeView(const std::vector<QmMarkup*>& shown, uint32_t v) {
  auto* view = new QmView;
  view->m_uiTailValue = 1234;
  view->m_bFlagC = false;
  view->m_bFlagD = true;
  EXPECT_EQ(view->SetPlaneFromPlacement(Shifted(5.0)), 0u);
  if (v >= QmViewLegacyStream::kViewSetVersion) {
    QmCstPtr<QmAnnotationViewSet> set(new QmAnnotationViewSet);
    for (QmMarkup* m : shown) {
      auto* item = new QmAnnotationItem;
      item->m_pMarkup = m;
      set->AddAnnotation(item);
    }
    set->SetView(view);
    QmCstPtr<QmAnnotationViewSet> empty(new QmAnnotationViewSet);
    empty->SetView(view);
  } else {
    for (QmMarkup* m : shown) {
      auto* item = new QmAnnotationItem;
      item->m_pMarkup = m;
      view->AddAnnotation(item);
    }
  }
  return view;
}

// The view as text: its annotations by kind and markup position in the
// owner's list, the tail value, the flags and the plane's origin.
std::string Describe(const QmView& view, const std::vector<QmMarkup*>& owner) {
  auto position = [&](const QmMarkup* m) {
    for (std::size_t i = 0; i < owner.size(); ++i)
      if (owner[i] == m) return std::to_string(i);
    return std::string("?");
  };
  std::string out = "view";
  for (uint32_t i = 0; i < view.m_aAnnotations.GetCount(); ++i) {
    const QmAnnotationEntity* entity = view.m_aAnnotations.GetAt(i);
    if (const auto* set = dynamic_cast<const QmAnnotationViewSet*>(entity)) {
      out += " set" + std::string(set->GetView() == &view ? "" : "(other view)") + " [";
      for (uint32_t k = 0; k < set->m_apEntries.GetCount(); ++k) {
        const auto* item = dynamic_cast<const QmAnnotationItem*>(set->m_apEntries.GetAt(k));
        out += item != nullptr ? " " + position(item->GetMarkup()) : std::string(" ?");
      }
      out += " ]";
    } else if (const auto* item = dynamic_cast<const QmAnnotationItem*>(entity)) {
      out += " item " + position(item->GetMarkup());
    } else {
      out += " other";
    }
  }
  out += " tail " + std::to_string(view.m_uiTailValue) + " " + std::to_string(view.m_bFlagC) +
         std::to_string(view.m_bFlagD);
  const auto* plane = dynamic_cast<const QmgPlane*>(view.GetPlane());
  if (plane == nullptr) return out + " no plane";
  QmgVector3d origin, normal;
  plane->GetDefinition(&origin, &normal);
  return out + " plane " + std::to_string(origin.m_dX) + " " + std::to_string(normal.m_dZ);
}

// The occurrence's record written and read back at v (null when the read
// fails).
QmCstPtr<QmProductOccurrence> OccurrenceBack(QmProductOccurrence& occurrence, uint32_t v) {
  QmSerializationHelper writeData(v);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmNativeProductStructure::PrepareOccurrence(occurrence, s);
    EXPECT_EQ(QmNativeProductStructure::WriteOccurrence(occurrence, s), 1u);
  });
  QmDeserializationHelper readData(v);
  QmCstPtr<QmProductOccurrence> back(new QmProductOccurrence);
  const int read = Read(w, readData, [&](QmDeserialization& r) {
    uint32_t type = 0;
    return r.ReadTypeId(&type) ? QmNativeProductStructure::ReadOccurrence(*back, r) : 0;
  });
  return read == 1 ? back : QmCstPtr<QmProductOccurrence>();
}

int ReadView(QmDeserialization& r, QmCstPtr<QmView>& back, QmStep* owner) {
  uint32_t id = 0;
  if (!r.ReadTypeId(&id) || id != QmViewLegacyStream::kTypeId) return 0;
  back = new QmView;
  return QmViewLegacyStream::Deserialize(*back, owner, r);
}

}  // namespace

// At the version gates the view comes back with every member, its markups
// being the owner's at the positions written.
TEST_F(ViewLegacyRecordsTest, ViewsComeBackByVersion) {
  for (uint32_t v : {6299u, 4191u, 4190u, 3000u}) {
    SCOPED_TRACE(v);
    QmCstPtr<QmView> view(MakeView({markups[2], markups[0]}, v));
    QmSerializationHelper writeData(v);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      s.WriteTypeId(QmViewLegacyStream::kTypeId);
      ASSERT_EQ(QmViewLegacyStream::Serialize(*view, part.Get(), s), 1u);
    });
    QmDeserializationHelper readData(v);
    QmCstPtr<QmView> back;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadView(r, back, part.Get()); }), 1);
    EXPECT_EQ(Describe(*back, markups), Describe(*view, markups));
    EXPECT_NE(Describe(*back, markups).find("plane 5.000000 1.000000"), std::string::npos);
    EXPECT_EQ(gfxtest::AcceptedPrefixes(w, v,
                                        [&](QmDeserialization& r) {
                                          QmCstPtr<QmView> cut;
                                          return ReadView(r, cut, part.Get());
                                        }),
              0);
  }
}

// A part definition's record carries its views; a view without plane
// comes back on the identity placement; an occurrence carries its views
// too.
TEST_F(ViewLegacyRecordsTest, PartsAndOccurrencesCarryTheirViews) {
  QmCstPtr<QmPartDefinition> plain(new QmPartDefinition);
  QmCstPtr<QmView> view(new QmView);
  view->m_uiTailValue = 9;
  plain->m_aViews.Append(view.Get());
  QmSerializationHelper writeData(6299);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmNativeProductStructure::PreparePartDefinition(*plain, s);
    ASSERT_EQ(QmNativeProductStructure::WritePartDefinition(*plain, s), 1u);
  });
  QmDeserializationHelper readData(6299);
  QmCstPtr<QmPartDefinition> back(new QmPartDefinition);
  ASSERT_EQ(Read(w, readData,
                 [&](QmDeserialization& r) {
                   uint32_t type = 0;
                   return r.ReadTypeId(&type) ? QmNativeProductStructure::ReadPartDefinition(*back, r) : 0;
                 }),
            1);
  ASSERT_EQ(back->m_aViews.GetCount(), 1u);
  EXPECT_EQ(Describe(*back->m_aViews.GetAt(0), markups), "view tail 9 10 plane 0.000000 1.000000");

  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  occurrence->m_aViews.Append(view.Get());
  QmCstPtr<QmProductOccurrence> occurrenceBack = OccurrenceBack(*occurrence, 6299);
  ASSERT_NE(occurrenceBack.Get(), nullptr);
  ASSERT_EQ(occurrenceBack->m_aViews.GetCount(), 1u);
  EXPECT_EQ(occurrenceBack->m_aViews.GetAt(0)->m_uiTailValue, 9u);
}

// What the form has no place for fails the write with a status.
TEST_F(ViewLegacyRecordsTest, WhatTheFormCannotHoldIsRefused) {
  struct Case {
    const char* name;
    uint32_t version;
    std::function<void(QmView&)> change;
    bool withOwner;
  };
  QmCstPtr<QmMarkup> stranger(new QmMarkupText);
  const Case cases[] = {
      {"scene parameters", 6299, [](QmView& v) { v.SetSceneDisplayParameters(new QmSceneDisplayParameters); }, true},
      {"linked item", 6299, [](QmView& v) { v.AddLinkedItem(new QmMarkupLinkedItem); }, true},
      {"display filter", 6299, [](QmView& v) { v.m_aDisplayFilters.Append(new QmFilter); }, true},
      {"annotation item from 4191", 4191,
       [&](QmView& v) {
         auto* item = new QmAnnotationItem;
         item->m_pMarkup = markups[1];
         v.AddAnnotation(item);
       },
       true},
      {"markup outside the owner's list", 4190,
       [&](QmView& v) {
         auto* item = new QmAnnotationItem;
         item->m_pMarkup = stranger.Get();
         v.AddAnnotation(item);
       },
       true},
      {"no owner", 6299, [](QmView&) {}, false},
      {"version 6300", 6300, [](QmView&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmView> view(MakeView({markups[0]}, c.version));
    c.change(*view);
    QmSerializationHelper writeData(c.version);
    Write(writeData, [&](QmSerialization& s) {
      EXPECT_EQ(QmViewLegacyStream::Serialize(*view, c.withOwner ? part.Get() : nullptr, s), 0u);
      EXPECT_TRUE(s.HasError());
    });
  }
}

// Positions outside the owner's list, a count larger than the list, a
// flag that says no owner, a plane that is not a plane and a missing plane
// fail the read with a status.
TEST_F(ViewLegacyRecordsTest, DamagedRecordsFail) {
  QmCstPtr<QmView> empty(new QmView);
  auto head = [&](QmSerialization& s, bool owner) {
    s.WriteTypeId(QmViewLegacyStream::kTypeId);
    QmNativeBaseContent::WriteStep(*empty, s);
    s.WriteBoolean(owner);
  };
  auto tail = [](QmSerialization& s) {
    s.WriteUnsignedInteger(0);
    s.WriteBit(true);
    s.WriteBit(false);
  };
  auto plane = [](QmSerialization& s) {
    QmgCountedPtr<QmgSurface> surface;
    QmgPlane::Create(QmgAxis2Placement(), &surface);
    QmKGeomSerializeOlderSurface(s, surface.Get());
  };
  struct Case {
    const char* name;
    uint32_t version;
    std::function<void(QmSerialization&)> write;
  };
  const Case cases[] = {
      {"no owner flag", 4190, [&](QmSerialization& s) { head(s, false); }},
      {"count above the list", 4190,
       [&](QmSerialization& s) {
         head(s, true);
         s.WriteInteger(4);
         for (int i = 0; i < 4; ++i) s.WriteInteger(0);
       }},
      {"position past the list", 4190,
       [&](QmSerialization& s) {
         head(s, true);
         s.WriteInteger(1);
         s.WriteInteger(3);
       }},
      {"position -1", 6299,
       [&](QmSerialization& s) {
         head(s, true);
         s.WriteInteger(1);
         s.WriteInteger(1);
         s.WriteInteger(-1);
       }},
      {"set count past the data", 6299,
       [&](QmSerialization& s) {
         head(s, true);
         s.WriteInteger(2000000000);
         s.WriteInteger(0);
       }},
      {"no plane", 6299,
       [&](QmSerialization& s) {
         head(s, true);
         s.WriteInteger(0);
         tail(s);
         s.WriteUnsignedInteger(0);
       }},
      {"a curve for the plane", 6299,
       [&](QmSerialization& s) {
         head(s, true);
         s.WriteInteger(0);
         tail(s);
         QmgCountedPtr<QmgCurve> curve;
         QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 0), 2, &curve);
         QmKGeomSerializeOlderCurve(s, curve.Get());
       }},
      {"a valid record read at 6300", 6300,
       [&](QmSerialization& s) {
         head(s, true);
         s.WriteInteger(0);
         tail(s);
         plane(s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    markuptest::ExpectReadFails(c.version, c.write, [&](QmDeserialization& r) {
      QmCstPtr<QmView> back;
      return ReadView(r, back, part.Get());
    });
  }
  // The same valid record reads below 6300.
  QmSerializationHelper writeData(6299);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    head(s, true);
    s.WriteInteger(0);
    tail(s);
    plane(s);
  });
  // Picks of the markup fuzz target: views, version index 4.
  markuptest::KeepAsSeed(w, 0x80 | 4 << 4 | 3, "view_legacy_6299");
  QmDeserializationHelper readData(6299);
  QmCstPtr<QmView> back;
  EXPECT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadView(r, back, part.Get()); }), 1);
}

namespace {

using prctest::Utf8;

std::string Lines(const QmMarkup* m) {
  const auto* text = dynamic_cast<const QmMarkupText*>(m);
  if (text == nullptr) return m == nullptr ? "none" : "other";
  std::string out;
  for (const QmString& line : text->m_aLines) out += Utf8(line.GetText());
  return out;
}

// The owner's annotation entities as text: kind, markup texts, view sets'
// views (by position among the owner's views), frames' rows.
std::string DescribeEntities(const QmCountedPtrArray<QmAnnotationEntity>& entities,
                             const QmCountedPtrArray<QmView>& views) {
  std::string out;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    const QmAnnotationEntity* e = entities.GetAt(i);
    if (const auto* item = dynamic_cast<const QmAnnotationItem*>(e)) {
      out += " item " + Lines(item->GetMarkup());
    } else if (const auto* set = dynamic_cast<const QmAnnotationSet*>(e)) {
      out += dynamic_cast<const QmAnnotationTolSet*>(e) != nullptr ? " tolset" : " set";
      if (const auto* viewSet = dynamic_cast<const QmAnnotationViewSet*>(e)) {
        out += " view";
        for (uint32_t v = 0; v < views.GetCount(); ++v)
          if (views.GetAt(v) == viewSet->GetView()) out += std::to_string(v);
        // The view shows this very set.
        for (uint32_t v = 0; v < views.GetCount(); ++v)
          for (uint32_t k = 0; k < views.GetAt(v)->m_aAnnotations.GetCount(); ++k)
            if (views.GetAt(v)->m_aAnnotations.GetAt(k) == e) out += " shown";
      }
      out += " {" + DescribeEntities(set->m_apEntries, views) + " }";
    } else if (const auto* frame = dynamic_cast<const QmReferenceFrame*>(e)) {
      out += " frame " + Utf8(frame->GetName());
      for (uint32_t r = 0; r < frame->m_aRows.GetCount(); ++r)
        if (const auto* row = dynamic_cast<const QmDrwRow*>(frame->m_aRows.GetAt(r))) out += " row " + Utf8(row->m_sText.GetText());
    } else {
      out += " other";
    }
  }
  return out;
}

std::string DescribePart(const QmPartDefinition& part) {
  std::vector<QmMarkup*> owner;
  QmArrayBase<QmCstPtr<QmMarkup>> collected;
  const_cast<QmPartDefinition&>(part).CollectMarkups(collected, nullptr);
  for (uint32_t i = 0; i < collected.m_uiCount; ++i) owner.push_back(collected.m_pData[i].Get());
  std::string out = "markups";
  for (QmMarkup* m : owner) out += " " + Lines(m);
  ClearCountedPtrArray(collected);
  out += " |" + DescribeEntities(part.m_aAnnotationEntities, part.m_aViews) + " |";
  for (uint32_t v = 0; v < part.m_aViews.GetCount(); ++v) out += " " + Describe(*part.m_aViews.GetAt(v), owner);
  return out;
}

// Markups A to D: an item of A, a set holding B and a tolerance set of C,
// a reference frame with rows, and a view set of A and D that a view
// shows (from 4191; below, the view shows items of A and D).
void FillPart(QmPartDefinition& part, uint32_t v) {
  std::vector<QmMarkup*> m;
  for (const char16_t* text : {u"A", u"B", u"C", u"D"}) {
    auto* markup = new QmMarkupText;
    markup->m_aLines = {QmString(text)};
    m.push_back(markup);
  }
  auto item = [](QmMarkup* markup) {
    auto* i = new QmAnnotationItem;
    i->m_pMarkup = markup;
    return i;
  };
  part.AddAnnotationEntity(item(m[0]));
  auto* set = new QmAnnotationSet;
  set->AddAnnotation(item(m[1]));
  auto* tolerances = new QmAnnotationTolSet;
  tolerances->AddAnnotation(item(m[2]));
  set->AddAnnotation(tolerances);
  part.AddAnnotationEntity(set);
  auto* frame = new QmReferenceFrame;
  frame->SetNameW(u"A|B");
  auto* row = new QmDrwRow;
  row->m_sText = QmString(u"flatness");
  frame->m_aRows.Append(row);
  part.AddAnnotationEntity(frame);
  auto* view = new QmView;
  view->m_uiTailValue = 77;
  EXPECT_EQ(view->SetPlaneFromPlacement(Shifted(3.0)), 0u);
  if (v >= QmViewLegacyStream::kViewSetVersion) {
    auto* shown = new QmAnnotationViewSet;
    shown->AddAnnotation(item(m[0]));
    shown->AddAnnotation(item(m[3]));
    part.AddAnnotationEntity(shown);
    shown->SetView(view);
  } else {
    part.AddAnnotationEntity(item(m[3]));
    view->AddAnnotation(item(m[0]));
    view->AddAnnotation(item(m[3]));
  }
  part.m_aViews.Append(view);
}

Written WritePart(QmPartDefinition& part, uint32_t v, bool expectWritten = true) {
  QmSerializationHelper writeData(v);
  return Write(writeData, [&](QmSerialization& s) {
    QmNativeProductStructure::PreparePartDefinition(part, s);
    EXPECT_EQ(QmNativeProductStructure::WritePartDefinition(part, s), expectWritten ? 1u : 0u);
    EXPECT_EQ(s.HasError(), !expectWritten);
  });
}

int ReadPart(QmDeserialization& r, QmCstPtr<QmPartDefinition>& back) {
  uint32_t type = 0;
  back = new QmPartDefinition;
  return r.ReadTypeId(&type) && type == QmNativeProductStructure::kPartDefinitionTypeId
             ? QmNativeProductStructure::ReadPartDefinition(*back, r)
             : 0;
}

}  // namespace

// A part with markups, annotation items, sets, a tolerance set, a
// reference frame and a view comes back whole below 6300: the annotation
// tree with each item's markup, the frame's rows, and the view showing the
// part's own view set again (or, below 4191, items of the same markups).
// The part read writes again to the same bytes, and every truncation fails.
TEST_F(ViewLegacyRecordsTest, PartsWithMarkupsAnnotationsAndViewsComeBack) {
  for (uint32_t v : {6299u, 6131u}) {
    SCOPED_TRACE(v);
    QmCstPtr<QmPartDefinition> whole(new QmPartDefinition);
    FillPart(*whole, v);
    const Written w = WritePart(*whole, v);
    QmDeserializationHelper readData(v);
    QmCstPtr<QmPartDefinition> back;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadPart(r, back); }), 1);
    EXPECT_EQ(DescribePart(*back), DescribePart(*whole));
    EXPECT_NE(DescribePart(*back).find("set view0 shown { item A item D }"), std::string::npos);
    const Written again = WritePart(*back, v);
    EXPECT_EQ(again.bytes, w.bytes);
    if (v == 6299) {
      // Pick of the markup fuzz target: a part's markups block and views,
      // version index 4.
      QmSerializationHelper seedData(v);
      const Written seed = Write(seedData, [&](QmSerialization& s) {
        QmPartDefinitionMarkupSerializationHelper markups(whole.Get());
        QmNativeMarkupsBlock::Prepare(markups, s);
        EXPECT_EQ(QmNativeMarkupsBlock::Write(markups, s), 1u);
        EXPECT_EQ(QmViewLegacyStream::WriteViews(whole->m_aViews, *whole, s), 1u);
      });
      markuptest::KeepAsSeed(seed, 0x80 | 4 << 4 | 2, "part_markups_block_6299");
    }
    EXPECT_EQ(gfxtest::AcceptedPrefixes(w, v,
                                        [](QmDeserialization& r) {
                                          QmCstPtr<QmPartDefinition> cut;
                                          return ReadPart(r, cut);
                                        }),
              0);
  }
}

// An occurrence's own annotation entities travel in its record.
TEST_F(ViewLegacyRecordsTest, OccurrencesCarryTheirAnnotations) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  auto* item = new QmAnnotationItem;
  item->m_pMarkup = markups[1];
  occurrence->AddMarkup(item);
  QmCstPtr<QmProductOccurrence> back = OccurrenceBack(*occurrence, 6299);
  ASSERT_NE(back.Get(), nullptr);
  EXPECT_EQ(DescribeEntities(back->m_aAnnotationEntities, back->m_aViews), " item B");
}

// What the older records have no place for is refused with a status: an
// item without markup, a reference frame's linked items, a plain tree
// element, a view set in no view, a markup linking another markup.
TEST_F(ViewLegacyRecordsTest, AnnotationsTheOlderRecordsCannotHoldAreRefused) {
  struct Case {
    const char* name;
    std::function<void(QmPartDefinition&)> add;
  };
  const Case cases[] = {
      {"item without markup", [](QmPartDefinition& p) { p.AddAnnotationEntity(new QmAnnotationItem); }},
      {"frame with a linked item",
       [](QmPartDefinition& p) {
         auto* frame = new QmReferenceFrame;
         frame->m_aLinkedItems.Append(new QmMarkupLinkedItem);
         p.AddAnnotationEntity(frame);
       }},
      {"plain tree element", [](QmPartDefinition& p) { p.AddAnnotationEntity(new QmAnnotationTreeElement); }},
      {"view set in no view", [](QmPartDefinition& p) { p.AddAnnotationEntity(new QmAnnotationViewSet); }},
      {"markup linking a markup",
       [](QmPartDefinition& p) {
         auto* first = new QmMarkupText;
         auto* second = new QmMarkupText;
         auto* link = new QmMarkupLinkedItem;
         link->SetEntity(second);
         first->m_aLinkedItems.Append(link);
         for (QmMarkup* m : {static_cast<QmMarkup*>(first), static_cast<QmMarkup*>(second)}) {
           auto* item = new QmAnnotationItem;
           item->m_pMarkup = m;
           p.AddAnnotationEntity(item);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmPartDefinition> refused(new QmPartDefinition);
    c.add(*refused);
    WritePart(*refused, 6299, false);
  }
}

// A markup position not below the count or met twice, and an item naming
// a position outside the block, fail the read with a status.
TEST_F(ViewLegacyRecordsTest, DamagedMarkupsBlocksFail) {
  QmCstPtr<QmMarkup> text(new QmMarkupText);
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  struct Case {
    const char* name;
    std::function<void(QmSerialization&)> write;
  };
  const Case cases[] = {
      {"position past the count",
       [&](QmSerialization& s) {
         s.WriteUnsignedInteger(1);
         s.WriteUnsignedInteger(1);
         QmMarkupNativeStream::Write(*text, s);
         s.WriteUnsignedInteger(0);
       }},
      {"position twice",
       [&](QmSerialization& s) {
         s.WriteUnsignedInteger(2);
         for (int i = 0; i < 2; ++i) {
           s.WriteUnsignedInteger(0);
           QmMarkupNativeStream::Write(*text, s);
         }
         s.WriteUnsignedInteger(0);
       }},
      {"item past the markups",
       [&](QmSerialization& s) {
         s.WriteUnsignedInteger(0);
         s.WriteUnsignedInteger(1);
         s.WriteTypeId(1000701);
         QmNativeBaseContent::WriteStep(*item, s);
         s.WriteInteger(0);
       }},
      {"entity count past the data",
       [&](QmSerialization& s) {
         s.WriteUnsignedInteger(0);
         s.WriteUnsignedInteger(2000000000);
       }},
  };
  auto read = [](QmDeserialization& r) {
    QmCstPtr<QmPartDefinition> back(new QmPartDefinition);
    QmPartDefinitionMarkupSerializationHelper helper(back.Get());
    return QmNativeMarkupsBlock::Read(helper, r);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    markuptest::ExpectReadFails(6299, c.write, read);
  }
  // The same block with its positions right reads.
  QmSerializationHelper writeData(6299);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    s.WriteUnsignedInteger(2);
    for (uint32_t i : {1u, 0u}) {
      s.WriteUnsignedInteger(i);
      QmMarkupNativeStream::Write(*text, s);
    }
    s.WriteUnsignedInteger(0);
  });
  QmDeserializationHelper readData(6299);
  EXPECT_EQ(Read(w, readData, read), 1);
}

// A product definition's markups block carries its markups and annotation
// entities from 4191 (below 4353 a block without markups is a lone count);
// from 3101 to 4190 the markups stand alone and come back as one item
// each, so only items of distinct markups are written there; below 3101
// annotation entities are refused.
TEST_F(ViewLegacyRecordsTest, ProductDefinitionsCarryTheirAnnotations) {
  QmCstPtr<QmPartDefinition> source(new QmPartDefinition);
  FillPart(*source, 4190);
  const char* kTree = " item A set { item B tolset { item C } } item D";
  const struct {
    uint32_t version;
    bool itemsOnly;
    const char* back;  // null: refused
  } cases[] = {
      {6100, false, kTree}, {4353, false, kTree}, {4352, false, kTree}, {4191, false, kTree},
      {4190, false, nullptr}, {4190, true, " item A item D"}, {3101, true, " item A item D"}, {3100, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.itemsOnly ? " items" : " tree"));
    QmModelFile model;
    QmCstPtr<QmProductDefinition> written(new QmProductDefinition);
    // The part's annotations without its frame, whose rows need newer
    // records; with itemsOnly its top items alone.
    for (uint32_t i = 0; i < source->m_aAnnotationEntities.GetCount(); ++i) {
      QmAnnotationEntity* e = source->m_aAnnotationEntities.GetAt(i);
      if (dynamic_cast<QmReferenceFrame*>(e) != nullptr) continue;
      if (c.itemsOnly && dynamic_cast<QmAnnotationItem*>(e) == nullptr) continue;
      written->AddAnnotationEntity(e);
    }
    QmSerializationHelper writeData(c.version);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      QmNativeProductDefinition::Prepare(*written, s);
      EXPECT_EQ(QmNativeProductDefinition::Write(*written, model, s), c.back != nullptr ? 1u : 0u);
      EXPECT_EQ(s.HasError(), c.back == nullptr);
    });
    if (c.back == nullptr) continue;
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmProductDefinition> back(new QmProductDefinition);
    ASSERT_EQ(Read(w, readData,
                   [&](QmDeserialization& r) {
                     uint32_t type = 0;
                     return r.ReadTypeId(&type) ? QmNativeProductDefinition::Read(*back, model, r) : 0;
                   }),
              1);
    const QmCountedPtrArray<QmView> noViews;
    EXPECT_EQ(DescribeEntities(back->m_aAnnotationEntities, noViews), c.back);
  }
}

// From 6300 the native annotation records are the PRC ones on both sides,
// so that a set written natively reads back as the same kind.
TEST_F(ViewLegacyRecordsTest, NativeAnnotationRecordsFrom6300AreThePRCForm) {
  QmCstPtr<QmAnnotationTolSet> set(new QmAnnotationTolSet);
  set->AddAnnotation(new QmAnnotationSet);
  QmSerializationHelper writeData(8137);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    QmAnnotationEntityNativeStream::Prepare(*set, s);
    EXPECT_EQ(QmAnnotationEntityNativeStream::Write(*set, s), 1u);
  });
  QmDeserializationHelper readData(8137);
  // The kernel's own file: the sets' user data is parsed.
  readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmCstPtr<QmAnnotationEntity> back;
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return QmAnnotationEntityNativeStream::Read(r, back); }), 1);
  const QmCountedPtrArray<QmView> noViews;
  QmCountedPtrArray<QmAnnotationEntity> list;
  list.Append(back.Get());
  EXPECT_EQ(DescribeEntities(list, noViews), " tolset { set { } }");
}
