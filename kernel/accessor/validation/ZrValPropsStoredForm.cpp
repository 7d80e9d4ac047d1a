/*
 * Converts validation property records to and from modeller attributes with reserved titles.
 * Reading finds the entity's attribute by title, and ForEachEntry hands its values one by one to a
 * lambda that picks the record field by value type and entry title. Writing fills a fresh
 * attribute through the Add helpers and passes it to StoreValidationAttribute, which replaces the
 * entries of an attribute already there or adds a new one. The entry titles tie the two directions
 * together, so a title changed in a writer must also be known to its reader.
 */
#include "accessor/validation/ZrValPropsStoredForm.h"

#include <cstdlib>
#include <functional>

#include "accessor/validation/ZrAsmValProps.h"
#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrPartValProps.h"
#include "accessor/validation/ZrViewValProps.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmPRCAllBase.h"
#include "core/QmSingleModellerAttribute.h"
#include "core/QmTypeIdentity.h"

namespace {

namespace id = qm::ident;

// Compares whole titles, folding only the ASCII letters A to Z, so the result does not depend on
// the locale; other UTF-8 bytes must match exactly.
bool Is(const std::string& title, const char* text) {
  std::size_t i = 0;
  for (; i < title.size() && text[i] != 0; ++i) {
    char a = title[i], b = text[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  // Both texts must end together: "area" against "area total" leaves the loop at i = 4 without a
  // mismatch and is refused here.
  return i == title.size() && text[i] == 0;
}

// Prefix test for entries that carry a suffix, such as "centroid_X", which Is would refuse. Unlike
// Is it respects case.
bool Begins(const std::string& title, const char* text) { return title.rfind(text, 0) == 0; }

// Walks the values of the entity's attribute of that title; false when
// there is none.
bool ForEachEntry(const QmPRCAllBase* entity, const char16_t* title,
                  const std::function<void(const std::string&, const QmSingleModellerAttribute&)>& visit) {
  const QmModellerAttribute* attribute = FindValidationAttribute(entity, title);
  // False means that the attribute is missing; one that exists but holds no values still gives
  // true, with no visit made.
  if (attribute == nullptr) return false;
  QmString shown;
  for (uint32_t i = 0; i < attribute->GetValueCount(); ++i) {
    const QmSingleModellerAttribute& value = attribute->GetValue(i);
    visit(ValidationUtf8(value.GetTitle(shown)), value);
  }
  return true;
}

void WarnUnknown(const char16_t* format, const std::string& title) {
  QmString wide;
  Utf8ToQmString(title.c_str(), wide);
  // The callback is optional, so without one the unknown title is dropped silently. The text
  // passed points into wide and is good only during the call.
  if (g_PrintFunctions.m_warning != nullptr)
    g_PrintFunctions.m_warning(nullptr, format, wide.GetText() != nullptr ? wide.GetText() : u"");
}

// Null counts as no match, which is how the writers refuse a null entity.
bool IsOf(const QmPRCAllBase* entity, uint32_t type) { return entity != nullptr && entity->IsKindOf(type); }

// Undoes the cast in AddIntegerEntry: 3000000000 is stored as -1294967296 and comes back as
// 3000000000.
uint32_t Unsigned(const QmSingleModellerAttribute& value) { return static_cast<uint32_t>(value.GetInteger()); }

}  // namespace

std::string ValidationUtf8(const QmString& text) {
  std::string out;
  // The copy belongs to the caller and is released with free, so it must not outlive this block; a
  // null copy leaves the result empty.
  if (char* utf8 = text.GetUtf8Copy()) {
    out = utf8;
    std::free(utf8);
  }
  return out;
}

QmModellerAttribute* FindValidationAttribute(const QmPRCAllBase* entity, const char16_t* title) {
  return FindModellerAttribute(entity, title);
}

void RemoveValidationAttribute(QmPRCAllBase* entity, const char16_t* title) {
  if (const QmModellerAttribute* found = FindValidationAttribute(entity, title)) {
    // found points at the entity's own attribute, so the removal works from a separate copy that
    // stays intact while that attribute goes away.
    const QmModellerAttribute copy(*found);
    RemoveModellerAttribute(entity, copy);
  }
}

bool SetPointComponent(const std::string& title, double value, ZrValPoint& point) {
  // A partial triple is therefore completed with zeros: a lone "_Y" entry of 4 gives (0, 4, 0).
  if (!point) point = std::array<double, 3>{0.0, 0.0, 0.0};
  if (title.find("_X") != std::string::npos) {
    (*point)[0] = value;
  } else if (title.find("_Y") != std::string::npos) {
    (*point)[1] = value;
  } else if (title.find("_Z") != std::string::npos) {
    (*point)[2] = value;
    // z is written last in each triple, so true tells the caller that the point is complete. The
    // bounding box reader uses this to move on to its second corner.
    return true;
  }
  return false;
}

void AddIntegerEntry(QmModellerAttribute& attribute, const char* title, uint32_t value) {
  // A zero is expressed by the missing entry. Readers leave a field alone when its entry is
  // missing, so reading into a record that already holds a count keeps the old count.
  if (value == 0) return;
  attribute.AddInteger(static_cast<int32_t>(value));
  // Titles are set on the value just appended, hence the last index; nothing may be appended
  // between the two calls.
  attribute.GetValue(attribute.GetValueCount() - 1).SetTitle(QmString(title));
}

void AddRealEntry(QmModellerAttribute& attribute, const char* title, double value) {
  // Only an exact zero is skipped; a tiny value such as 1e-300 is written.
  if (value == 0.0) return;
  attribute.AddReal(value);
  attribute.GetValue(attribute.GetValueCount() - 1).SetTitle(QmString(title));
}

void AddPointEntries(QmModellerAttribute& attribute, const char* title, const ZrValPoint& point) {
  if (!point) return;
  static constexpr const char* kAxes[3] = {"_X", "_Y", "_Z"};
  // Calls AddReal directly because AddRealEntry would drop zero coordinates. For "centre point"
  // and (1, 0, 2) this gives "centre point_X" = 1, "centre point_Y" = 0 and "centre point_Z" = 2.
  // Without a "_Z" entry the bounding box reader would never leave the first corner.
  for (int k = 0; k < 3; ++k) {
    attribute.AddReal((*point)[k]);
    attribute.GetValue(attribute.GetValueCount() - 1).SetTitle(QmString((std::string(title) + kAxes[k]).c_str()));
  }
}

void StoreValidationAttribute(QmPRCAllBase* entity, const char16_t* title, const QmModellerAttribute& filled) {
  // The caller's attribute is const and untitled, so the title is set on a copy.
  QmModellerAttribute attribute(filled);
  attribute.SetTitle(QmString(title));
  if (QmModellerAttribute* existing = FindValidationAttribute(entity, title)) {
    // Entries replaced, the stored title kept as it was spelled.
    const QmString kept = existing->m_sTitle;
    *existing = attribute;
    // The assignment above also overwrote the title. The lookup ignores case, so the stored
    // spelling may differ from the constant and is put back from the copy taken before.
    existing->m_sTitle = kept;
    return;
  }
  AddModellerAttribute(entity, attribute);
}

// Collects the texts of repeated calls under two entries of one attribute. Calls with ("a",
// false), ("b", true) and ("c", false) leave "Checked" = "ac" and "Error" = "b". No separator is
// put between texts, so a caller that wants one includes it.
void AddValidationReportAttribute(QmPRCAllBase* entity, const std::string& text, bool error) {
  if (entity == nullptr) return;
  const char* key = error ? "Error" : "Checked";
  QmModellerAttribute* attribute = FindValidationAttribute(entity, kReportValidationTitle);
  if (attribute == nullptr) {
    QmModellerAttribute created;
    created.SetTitle(QmString(kReportValidationTitle));
    created.AddString(text.c_str());
    created.GetValue(0).SetTitle(QmString(key));
    AddModellerAttribute(entity, created);
    return;
  }
  QmString shown;
  for (uint32_t i = 0; i < attribute->GetValueCount(); ++i) {
    QmSingleModellerAttribute& value = attribute->GetValue(i);
    // The entry key is compared with its case, unlike the attribute title.
    if (ValidationUtf8(value.GetTitle(shown)) != key) continue;
    const char* old = value.GetString();
    // The joined text is built as a separate string before SetString replaces the value, since old
    // points at text obtained from that same value. A null old text counts as empty.
    value.SetString((std::string(old != nullptr ? old : "") + text).c_str());
    return;
  }
  // The attribute exists but has no entry for this key yet, for example on the first error after
  // passed checks.
  attribute->AddString(text.c_str());
  attribute->GetValue(attribute->GetValueCount() - 1).SetTitle(QmString(key));
}

// ---- geometric --------------------------------------------------------------

bool ZrGeomValProps::HasAttributes(const QmPRCAllBase* entity) {
  return FindValidationAttribute(entity, kGeometricValidationTitle) != nullptr ||
         FindValidationAttribute(entity, kTessellatedValidationTitle) != nullptr;
}

// Fills only the fields whose entries occur and leaves the rest as they were, so start from a
// fresh record to get exactly what is stored. When a scalar title occurs twice, the later value
// wins. False means that neither attribute exists and nothing was changed.
bool ZrGeomValProps::ReadFromAttributes(const QmPRCAllBase* entity) {
  ZrValPoint boxMin, boxMax;
  bool inMax = false;
  const auto visit = [&](const std::string& t, const QmSingleModellerAttribute& value) {
    // The value type is settled before the title, so a count stored as a real is not taken as a
    // count.
    if (value.GetValueType() == kQmAttributeInteger) {
      if (Is(t, "number of facets"))
        m_uiFacets = Unsigned(value);
      else if (Is(t, "number of segments"))
        m_uiSegments = Unsigned(value);
      else if (Is(t, "number of independent points"))
        m_uiIndependentPoints = Unsigned(value);
      else
        WarnUnknown(u"Unknown geometric validation property = %s\n", t);
      return;
    }
    if (value.GetValueType() != kQmAttributeReal) {
      WarnUnknown(u"Unknown geometric validation property = %s\n", t);
      return;
    }
    const double v = value.GetReal();
    // Several spellings lead to one field, since entries may carry either geometric or tessellated
    // names. The tests match from the start of the title, so "independent surface area" is not
    // caught by the "surface area" branch.
    if (Begins(t, "volume")) {
      m_dVolume = v;
    } else if (Begins(t, "surface area") || Is(t, "area") || Is(t, "tessellated surface area")) {
      m_dSurfaceArea = v;
    } else if (Begins(t, "wetted area")) {
      m_dWettedArea = v;
    } else if (Begins(t, "independent surface area")) {
      m_oIndependentSurfaceCentroid.m_dWeight = v;
    } else if (Begins(t, "curve length") || Is(t, "independent curve length") || Is(t, "tessellated curve length")) {
      m_oIndependentCurveCentroid.m_dWeight = v;
    } else if (Begins(t, "centroid") || Begins(t, "centre point") || Begins(t, "tessellated surface centre point")) {
      SetPointComponent(t, v, m_oCentreOfGravity.m_oPoint);
    } else if (Begins(t, "independent surface centroid") || Begins(t, "surface centre point")) {
      SetPointComponent(t, v, m_oIndependentSurfaceCentroid.m_oPoint);
    } else if (Begins(t, "tessellated point set centre point")) {
      SetPointComponent(t, v, m_oPointSetCentre);
    } else if (Begins(t, "independent points centre point")) {
      SetPointComponent(t, v, m_oIndependentPointsCentre);
    } else if (Begins(t, "independent curve centroid") || Begins(t, "tessellated curve centre point") ||
               Begins(t, "curve centre point")) {
      SetPointComponent(t, v, m_oIndependentCurveCentroid.m_oPoint);
    } else if (Begins(t, "bounding box")) {
      // Both corners use the same titles and are told apart by order alone. For X 0, Y 0, Z 0, X
      // 10, Y 5, Z 2 the first Z sets inMax, the next three go to boxMax, and the box becomes (0,
      // 0, 0, 10, 5, 2).
      if (inMax)
        SetPointComponent(t, v, boxMax);
      else
        inMax = SetPointComponent(t, v, boxMin);
    } else {
      WarnUnknown(u"Unknown geometric validation property = %s\n", t);
    }
  };
  // The tessellated attribute is read only when the geometric one is missing. The first walk then
  // visited nothing, so inMax and the corners are still untouched for the second.
  if (!ForEachEntry(entity, kGeometricValidationTitle, visit) &&
      !ForEachEntry(entity, kTessellatedValidationTitle, visit))
    return false;
  // inMax is set only by a stored z of the first corner, so boxMin surely has a value here; boxMax
  // may not, and then becomes the origin. Without that z no box is set.
  if (inMax) {
    if (!boxMax) boxMax = std::array<double, 3>{0.0, 0.0, 0.0};
    m_oBox = std::array<double, 6>{(*boxMin)[0], (*boxMin)[1], (*boxMin)[2],
                                   (*boxMax)[0], (*boxMax)[1], (*boxMax)[2]};
  }
  return true;
}

// Refuses an entity of another kind before anything is built, so it stays unchanged.
bool ZrGeomValProps::WriteToEntity(QmPRCAllBase* entity) const {
  if (!IsOf(entity, id::TypeOf<id::QmRepresentationItem>()) && !IsOf(entity, id::TypeOf<id::QmProductOccurrence>()))
    return false;
  QmModellerAttribute a;
  AddRealEntry(a, "volume", m_dVolume);
  AddRealEntry(a, "surface area", m_dSurfaceArea);
  AddRealEntry(a, "independent surface area", GetIndependentSurfaceArea());
  AddRealEntry(a, "independent curve length", GetIndependentCurveLength());
  AddPointEntries(a, "centre point", m_oCentreOfGravity.m_oPoint);
  AddPointEntries(a, "independent surface centroid", m_oIndependentSurfaceCentroid.m_oPoint);
  AddPointEntries(a, "tessellated point set centre point", m_oPointSetCentre);
  AddPointEntries(a, "independent points centre point", m_oIndependentPointsCentre);
  AddPointEntries(a, "independent curve centroid", m_oIndependentCurveCentroid.m_oPoint);
  if (m_oBox) {
    const std::array<double, 6>& b = *m_oBox;
    // The minimum corner must go first, because the reader assigns corners by order.
    AddPointEntries(a, "bounding box", std::array<double, 3>{b[0], b[1], b[2]});
    AddPointEntries(a, "bounding box", std::array<double, 3>{b[3], b[4], b[5]});
  }
  AddIntegerEntry(a, "number of independent points", m_uiIndependentPoints);
  // Runs even when no entry was added, so that entries of an earlier write do not survive in an
  // existing attribute.
  StoreValidationAttribute(entity, kGeometricValidationTitle, a);
  return true;
}

// Both titles have to go: with only the geometric one removed, ReadFromAttributes would fall back
// to the tessellated one and still find properties.
void ZrGeomValProps::RemoveAttributes(QmPRCAllBase* entity) {
  RemoveValidationAttribute(entity, kGeometricValidationTitle);
  RemoveValidationAttribute(entity, kTessellatedValidationTitle);
}

// ---- PMI and view -----------------------------------------------------------

bool ZrPMIValProps::HasAttributes(const QmPRCAllBase* entity) {
  return FindValidationAttribute(entity, kPMIValidationTitle) != nullptr ||
         FindValidationAttribute(entity, kTessellatedValidationTitle) != nullptr;
}

bool ZrPMIValProps::ReadFromAttributes(const QmPRCAllBase* entity) {
  // Polyline and tessellated names share the fields for drawn length and line centre, so either
  // form written by WriteToEntity reads back into the same place.
  return ForEachEntry(entity, kPMIValidationTitle, [&](const std::string& t, const QmSingleModellerAttribute& value) {
    switch (value.GetValueType()) {
      case kQmAttributeReal: {
        const double v = value.GetReal();
        if (Is(t, "affected area"))
          m_dLinkedArea = v;
        else if (Is(t, "affected curve length"))
          m_dLinkedLength = v;
        else if (Is(t, "polyline curve length") || Is(t, "tessellated curve length"))
          m_dDrawnLength = v;
        else if (Is(t, "tessellated surface area"))
          m_dDrawnArea = v;
        else if (Begins(t, "polyline centre point") || Begins(t, "tessellated curve centre point"))
          SetPointComponent(t, v, m_oLineCentre);
        else if (Begins(t, "tessellated surface centre point") || Begins(t, "tessellated centre point"))
          SetPointComponent(t, v, m_oAreaCentre);
        else
          WarnUnknown(u"Unknown PMI validation property = %s\n", t);
        return;
      }
      // The counts of annotations and views stand in the same attribute but belong to
      // ZrViewValProps, so they are passed over here without a warning.
      case kQmAttributeInteger:
        if (Is(t, "number of segments"))
          m_uiSegmentCount = Unsigned(value);
        else if (Is(t, "number of facets"))
          m_uiTriangleCount = Unsigned(value);
        else if (!Is(t, "number of annotations") && !Is(t, "number of views"))
          WarnUnknown(u"Unknown PMI validation property = %s\n", t);
        return;
      case kQmAttributeString:
        if (Is(t, "equivalent unicode string")) {
          // The string pointer may be null, which std::string cannot be assigned from.
          const char* s = value.GetString();
          m_sUnicodeText = s != nullptr ? s : "";
        } else {
          WarnUnknown(u"Unknown PMI validation property = %s\n", t);
        }
        return;
      // Time entries are accepted and ignored, with no warning.
      case kQmAttributeTime:
        return;
      default:
        WarnUnknown(u"Unknown PMI validation property = %s\n", t);
    }
  });
}

bool ZrPMIValProps::WriteToEntity(QmPRCAllBase* entity) const {
  if (!IsOf(entity, id::TypeOf<id::QmMarkup>()) && !IsOf(entity, id::TypeOf<id::QmProductOccurrence>())) return false;
  QmModellerAttribute a;
  AddRealEntry(a, "affected area", m_dLinkedArea);
  AddRealEntry(a, "affected curve length", m_dLinkedLength);
  // m_bTessellated chooses only the titles here; the value comes from the same field either way.
  AddRealEntry(a, m_bTessellated ? "tessellated curve length" : "polyline curve length", m_dDrawnLength);
  // The drawn area and its centre have no polyline counterpart, so they are written for the
  // tessellated form alone.
  if (m_bTessellated) {
    AddRealEntry(a, "tessellated surface area", m_dDrawnArea);
    AddPointEntries(a, "tessellated surface centre point", m_oAreaCentre);
  }
  AddPointEntries(a, m_bTessellated ? "tessellated curve centre point" : "polyline centre point", m_oLineCentre);
  AddIntegerEntry(a, "number of segments", m_uiSegmentCount);
  AddIntegerEntry(a, "number of facets", m_uiTriangleCount);
  StoreValidationAttribute(entity, kPMIValidationTitle, a);
  return true;
}

// The view counts are stored under the same title and disappear with it.
void ZrPMIValProps::RemoveAttributes(QmPRCAllBase* entity) { RemoveValidationAttribute(entity, kPMIValidationTitle); }

bool ZrViewValProps::ReadFromAttributes(const QmPRCAllBase* entity) {
  return ForEachEntry(entity, kPMIValidationTitle, [&](const std::string& t, const QmSingleModellerAttribute& value) {
    if (value.GetValueType() == kQmAttributeInteger && Is(t, "number of annotations"))
      m_uiAnnotations = Unsigned(value);
    else if (value.GetValueType() == kQmAttributeInteger && Is(t, "number of views"))
      m_uiViews = Unsigned(value);
    else
      WarnUnknown(u"Unknown PMI/view validation property = %s\n", t);
  });
}

bool ZrViewValProps::WriteToEntity(QmPRCAllBase* entity) const {
  if (!IsOf(entity, id::TypeOf<id::QmView>()) && !IsOf(entity, id::TypeOf<id::QmProductOccurrence>())) return false;
  QmModellerAttribute a;
  AddIntegerEntry(a, "number of annotations", m_uiAnnotations);
  AddIntegerEntry(a, "number of views", m_uiViews);
  StoreValidationAttribute(entity, kPMIValidationTitle, a);
  return true;
}

// ---- attribute and assembly -------------------------------------------------

bool ZrAttributeValProps::ReadFromAttributes(const QmPRCAllBase* entity) {
  // The position of a title is its index in m_auiCounts, so "face user attributes" fills
  // m_auiCounts[9]. Keep the order in step with the users of that array, and give every one of the
  // kCountKinds slots a title: a null slot would be dereferenced by Is.
  static constexpr const char* kTitles[kCountKinds] = {
      "part user attributes",          "integer user attributes", "real user attributes", "text user attributes",
      "boolean user attributes",       "measure value user attributes", "solid user attributes",
      "vertex user attributes",        "edge user attributes",    "face user attributes",
      "instance user attributes"};
  return ForEachEntry(entity, kAttributeValidationTitle,
                      [&](const std::string& t, const QmSingleModellerAttribute& value) {
                        if (value.GetValueType() == kQmAttributeInteger)
                          for (uint32_t i = 0; i < kCountKinds; ++i)
                            if (Is(t, kTitles[i])) {
                              m_auiCounts[i] = Unsigned(value);
                              // Leaves the lambda, not just the loop, so the warning below is
                              // reached only when no title matched or the value is not an integer.
                              return;
                            }
                        WarnUnknown(u"Unknown attribute validation property = %s\n", t);
                      });
}

void ZrAttributeValProps::RemoveAttributes(QmPRCAllBase* entity) {
  RemoveValidationAttribute(entity, kAttributeValidationTitle);
}

bool ZrAsmValProps::ReadFromAttributes(const QmPRCAllBase* entity) {
  return ForEachEntry(entity, kAssemblyValidationTitle,
                      [&](const std::string& t, const QmSingleModellerAttribute& value) {
                        if (value.GetValueType() == kQmAttributeReal) {
                          // The first centre entry creates the point; without one m_oCentre keeps
                          // its previous state.
                          if (Begins(t, "centre point")) SetPointComponent(t, value.GetReal(), m_oCentre);
                        } else if (value.GetValueType() == kQmAttributeInteger && Is(t, "number of children")) {
                          m_uiChildren = Unsigned(value);
                        } else {
                          WarnUnknown(u"Unknown attribute validation property = %s\n", t);
                        }
                      });
}

// ---- part -------------------------------------------------------------------

bool ZrPartValProps::ReadFromAttributes(const QmPRCAllBase* entity) {
  // Tells whether a reserved attribute was present, not whether a record was kept: it stays true
  // when both records below are dropped for holding only zeros.
  bool found = false;
  if (FindValidationAttribute(entity, kPMIValidationTitle) != nullptr) {
    found = true;
    GetPMIRecord(true)->ReadFromAttributes(entity);
    // Kept only when something stored differs from zero.
    const ZrPMIValProps empty(m_dScale, false);
    // The empty record is built with the same scale as this one, so the comparison turns on the
    // stored values. m_pPMI may be gone after this line.
    if (*m_pPMI == empty) RemoveSubRecord(kValPropsPMIRecord);
    GetViewRecord(true)->ReadFromAttributes(entity);
    const ZrViewValProps emptyView(m_dScale);
    if (*m_pView == emptyView) RemoveSubRecord(kValPropsViewRecord);
  }
  // HasAttributes accepts the same two titles as the reader, so the geometric record is requested
  // only when there is something to read.
  if (ZrGeomValProps::HasAttributes(entity)) {
    found = true;
    GetGeomRecord(true)->ReadFromAttributes(entity);
  }
  if (FindValidationAttribute(entity, kAttributeValidationTitle) != nullptr) {
    found = true;
    GetAttributeRecord(true)->ReadFromAttributes(entity);
  }
  return found;
}

bool ZrPartValProps::WriteToEntity(QmPRCAllBase* entity) const {
  bool written = false;
  if (m_pGeom) written |= m_pGeom->WriteToEntity(entity);
  if (m_pPMI) written |= m_pPMI->WriteToEntity(entity);
  if (m_pView) written |= m_pView->WriteToEntity(entity);
  return written;
}

// The view record needs no call of its own, because its counts go with the PMI attribute.
void ZrPartValProps::RemoveAttributes(QmPRCAllBase* entity) {
  ZrGeomValProps::RemoveAttributes(entity);
  ZrPMIValProps::RemoveAttributes(entity);
  ZrAttributeValProps::RemoveAttributes(entity);
}
