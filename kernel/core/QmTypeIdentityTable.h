#pragma once
// The type catalogue as a constexpr table, one record per row of
// core/catalogue/QmTypeIdentities.def in file order (family rows included),
// for dumps, tests and the consistency checks below. The identity code of
// the classes does not use it: QM_IDENTITY answers from the tags directly.
#include <cstdint>

#include "core/QmTypeIdentity.h"

namespace qm::ident {

struct QmTypeIdentityRecord {
  Form form;
  const char* tag;       // the row's tag (family rows: the family's name)
  const char* spelling;  // C++ spelling of a class without identity, else ""
  uint32_t id;           // GetType; family rows: the first id of the block
  const char* name;      // GetClassName
  // The id of the row the kind chain continues at (for a class answering
  // as its base: the base's id), kNotAKind at the end of the chain;
  // family rows: the last id of the block.
  uint32_t chainParentId;
  uint32_t prc;             // GetPRCType
  uint16_t chainParentRow;  // row of that class, kNoRow for none
  uint16_t declaredBaseRow; // row of the catalogue's direct base, kNoRow for none
  uint32_t chainLength;     // ids in the kind chain
};

template <class T>
constexpr uint16_t RowOf() {
  return T::row;
}

template <class T>
constexpr QmTypeIdentityRecord RecordOf() {
  using P = typename T::chain_parent;
  uint32_t parentId = kNotAKind;
  if constexpr (!AnswersAsRoot<P>()) parentId = TypeOf<P>();
  return {T::form,      T::tag,       T::spelling, TypeOf<T>(),   NameOf<T>(),
          parentId,     PrcOf<T>(),   RowOf<P>(),  RowOf<typename T::declared_base>(),
          ChainLength<T>()};
}

inline constexpr QmTypeIdentityRecord kTypeIdentityTable[kRowCount] = {
#define QM_FAMILY(Name, FirstId, LastId) \
  {Form::Family, #Name, "", FirstId, "", LastId, 0, kNoRow, kNoRow, 0},
#define QM_TYPE(Tag, Id, Parent, Name, Prc) RecordOf<Tag>(),
#define QM_KRI_DIMENSION(Tag, Base, Identity, Name) RecordOf<Tag>(),
#define QM_AS_BASE(Tag, Base) RecordOf<Tag>(),
#define QM_NO_IDENTITY(Tag, Spelling) RecordOf<Tag>(),
#include "core/catalogue/QmTypeIdentities.def"
};

// ---- consistency of the catalogue ----------------------------------------------

// A row with an id of its own (not a dimension item, which borrows one).
constexpr bool IsIdRow(const QmTypeIdentityRecord& r) {
  return r.form == Form::Own || r.form == Form::Shared || r.form == Form::Skip;
}

// Families are well formed and pairwise disjoint.
constexpr bool FamiliesAreDisjoint() {
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& a = kTypeIdentityTable[i];
    if (a.form != Form::Family) continue;
    if (a.id > a.chainParentId) return false;
    for (uint32_t j = i + 1; j < kRowCount; ++j) {
      const auto& b = kTypeIdentityTable[j];
      if (b.form != Form::Family) continue;
      if (!(a.chainParentId < b.id || b.chainParentId < a.id)) return false;
    }
  }
  return true;
}

// The first row whose id lies outside the family it is listed in, or
// kRowCount when all are inside.
constexpr uint32_t FirstRowOutsideItsFamily() {
  uint32_t first = 1, last = 0;  // no family yet: nothing fits
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& r = kTypeIdentityTable[i];
    if (r.form == Form::Family) {
      first = r.id;
      last = r.chainParentId;
    } else if (IsIdRow(r) && (r.id < first || r.id > last)) {
      return i;
    }
  }
  return kRowCount;
}

// The first row whose id is shared without the mark, or marked shared
// without being shared; kRowCount when every shared id is marked.
constexpr uint32_t FirstRowWithUnmarkedSharing() {
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& a = kTypeIdentityTable[i];
    if (!IsIdRow(a)) continue;
    bool shared = false;
    for (uint32_t j = 0; j < kRowCount; ++j) {
      const auto& b = kTypeIdentityTable[j];
      if (j != i && IsIdRow(b) && b.id == a.id) {
        shared = true;
        if (a.form != Form::Shared || b.form != Form::Shared) return i;
      }
    }
    if (a.form == Form::Shared && !shared) return i;
  }
  return kRowCount;
}

// Rows that lean on another row lean on the right kind: a class answering
// as its base has a base with an identity; a dimension item borrows the id
// of a class with an id of its own that is one of its ancestors; a chain
// that skips its declared base continues at an ancestor of that base.
constexpr bool IsAncestorRow(uint16_t ancestor, uint16_t row) {
  for (uint32_t guard = 0; row != kNoRow && guard < kRowCount; ++guard) {
    if (row == ancestor) return true;
    row = kTypeIdentityTable[row].declaredBaseRow;
  }
  return false;
}

constexpr uint32_t FirstRowWithBadReference() {
  for (uint32_t i = 0; i < kRowCount; ++i) {
    const auto& r = kTypeIdentityTable[i];
    switch (r.form) {
      case Form::AsBase: {
        if (r.declaredBaseRow == kNoRow) return i;
        const Form f = kTypeIdentityTable[r.declaredBaseRow].form;
        if (!HasOwnIdentity(f) && f != Form::AsBase) return i;
        break;
      }
      case Form::KRiDimension:
        if (r.chainParentRow == kNoRow || !IsIdRow(kTypeIdentityTable[r.chainParentRow]) ||
            !IsAncestorRow(r.chainParentRow, r.declaredBaseRow))
          return i;
        break;
      case Form::Skip:
        if (r.declaredBaseRow == kNoRow || r.chainParentRow == r.declaredBaseRow) return i;
        if (r.chainParentRow != kNoRow && !IsAncestorRow(r.chainParentRow, r.declaredBaseRow)) return i;
        break;
      default:
        break;
    }
  }
  return kRowCount;
}

}  // namespace qm::ident
