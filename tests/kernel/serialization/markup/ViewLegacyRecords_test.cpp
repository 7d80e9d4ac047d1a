// Views in their older native form (streams below 6300): the markups of
// the view named by position in the owner's markup list, the view sets
// rebuilt from them, the tail value, flags C and D and the plane; what the
// form has no place for is refused; damaged records fail with a status.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "MarkupTestSupport.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupText.h"
#include "product/QmFilter.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgPlane.h"
#include "serialization/markup/QmViewLegacyStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeProductStructure.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationViewSet.h"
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
  QmSerializationHelper occurrenceData(6299);
  const Written o = Write(occurrenceData, [&](QmSerialization& s) {
    ASSERT_EQ(QmNativeProductStructure::WriteOccurrence(*occurrence, s), 1u);
  });
  QmDeserializationHelper occurrenceRead(6299);
  QmCstPtr<QmProductOccurrence> occurrenceBack(new QmProductOccurrence);
  ASSERT_EQ(Read(o, occurrenceRead,
                 [&](QmDeserialization& r) {
                   uint32_t type = 0;
                   return r.ReadTypeId(&type) ? QmNativeProductStructure::ReadOccurrence(*occurrenceBack, r) : 0;
                 }),
            1);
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
