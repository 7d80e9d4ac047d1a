#pragma once
// Checks shared by the default-construction tests of the model classes:
// a class is created alone and as an array (through the sibling library's
// pool, since every counted class inherits its operators), and each object
// is held to its row of the type catalogue: id, class name, PRC type, and
// the depth (and kind test) of every id that appears in the catalogue.
//
//   const QmClassCase kCases[] = {QM_CLASS_CASE(QmFilter), ...};
//   for (const auto& c : kCases) CheckDefaultConstruction(c);
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "core/QmTypeIdentityTable.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

namespace qm::test {

// One class: its catalogue tag and how to make and destroy it.
struct QmClassCase {
  const char* tag;
  QmgCountedObjectWithType* (*make)();
  void (*destroy)(QmgCountedObjectWithType*);
  // Makes an array of three, hands each element to the check, then
  // deletes the array with array delete.
  void (*withArray)(void (*check)(const QmgCountedObjectWithType&, const char*), const char*);
};

template <class T>
QmClassCase MakeClassCase(const char* tag) {
  return {tag, []() -> QmgCountedObjectWithType* { return new T; },
          // Through the root: the virtual destructor runs the whole chain.
          [](QmgCountedObjectWithType* o) { delete o; },
          [](void (*check)(const QmgCountedObjectWithType&, const char*), const char* t) {
            T* array = new T[3];
            ASSERT_NE(array, nullptr);
            for (int i = 0; i < 3; ++i) check(array[i], t);
            delete[] array;
          }};
}

#define QM_CLASS_CASE(Class) ::qm::test::MakeClassCase<Class>(#Class)

inline const ident::QmTypeIdentityRecord* FindCatalogueRow(const char* tag, uint32_t* index = nullptr) {
  for (uint32_t i = 0; i < ident::kRowCount; ++i) {
    const auto& r = ident::kTypeIdentityTable[i];
    if (r.form != ident::Form::Family && std::strcmp(r.tag, tag) == 0) {
      if (index) *index = i;
      return &r;
    }
  }
  return nullptr;
}

// The depth of an id along the catalogue's links, read plainly from the
// table (the generated identity code must give the same).
inline uint32_t CatalogueDepth(uint32_t row, uint32_t id) {
  const auto& r = ident::kTypeIdentityTable[row];
  switch (r.form) {
    case ident::Form::None:
    case ident::Form::SiblingRoot:
    case ident::Form::Family:
      return ident::kNotAKind;
    case ident::Form::AsBase:
      return CatalogueDepth(r.declaredBaseRow, id);
    default: {
      if (r.id == id) return 0;
      if (r.chainParentRow == ident::kNoRow) return ident::kNotAKind;
      const uint32_t d = CatalogueDepth(r.chainParentRow, id);
      return d == ident::kNotAKind ? d : d + 1;
    }
  }
}

inline const std::set<uint32_t>& CatalogueIds() {
  static const std::set<uint32_t> ids = [] {
    std::set<uint32_t> s = {2, 18, 1000000, ident::kNotAKind};
    for (const auto& r : ident::kTypeIdentityTable)
      if (r.form == ident::Form::Own || r.form == ident::Form::Shared || r.form == ident::Form::Skip)
        s.insert(r.id);
    return s;
  }();
  return ids;
}

// A freshly made object: count 0 and the identity of its catalogue row.
inline void CheckNewObject(const QmgCountedObjectWithType& object, const char* tag) {
  SCOPED_TRACE(tag);
  uint32_t row = 0;
  const auto* r = FindCatalogueRow(tag, &row);
  ASSERT_NE(r, nullptr) << "no catalogue row";
  EXPECT_EQ(object.GetReferenceCount(), 0u);
  EXPECT_EQ(object.GetType(), r->id == ident::kNotAKind ? 0u : r->id);
  EXPECT_STREQ(object.GetClassName(), r->name);
  EXPECT_EQ(object.GetPRCType(), r->prc);
  for (uint32_t id : CatalogueIds()) {
    const uint32_t depth = CatalogueDepth(row, id);
    ASSERT_EQ(object.GetKindOfDepth(id), depth) << "id " << id;
    ASSERT_EQ(object.IsKindOf(id), depth != ident::kNotAKind) << "id " << id;
  }
}

// Single new and delete, then array new and delete of three.
inline void CheckDefaultConstruction(const QmClassCase& c) {
  QmgCountedObjectWithType* object = c.make();
  ASSERT_NE(object, nullptr) << c.tag;
  CheckNewObject(*object, c.tag);
  c.destroy(object);
  c.withArray(&CheckNewObject, c.tag);
}

}  // namespace qm::test
