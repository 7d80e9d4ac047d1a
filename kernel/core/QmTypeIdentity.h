#pragma once
// Type identity of the model classes, generated from the catalogue
// core/catalogue/QmTypeIdentities.def.
//
// Every model object answers five identity questions through the virtual
// slots of QmgCountedObjectWithType: GetType (its class id), IsKindOf (is a
// given id in its kind chain), GetClassName, GetKindOfDepth (the position of
// a given id in its kind chain, 0xFFFFFFFF when absent) and GetPRCType. The
// catalogue holds one row per class; this header turns each row into a tag
// type in namespace qm::ident whose constexpr functions give the answers, and
// QM_IDENTITY(Tag) writes the five overrides into a class body:
//
//   class QM_KERNEL_API QmFace : public QmTopoItem {
//     QM_IDENTITY(QmFace)
//    public: ...
//   };
//   QM_CHECK_IDENTITY(QmFace, QmTopoItem);   // in QmFace.cpp
//
// The kind tests unroll at compile time into a few integer comparisons: no
// table, no allocation, no lock.
#include <array>
#include <cstdint>
#include <type_traits>

#include "base/QmStrongAssertFailed.h"

class QmgCountedObjectWithType;
class QmgAdditionalData;
class QmgObjectWithAdditionalData;

// The PRC-type column's "root default": 2 for classes below QmStep, 0 for
// every other class.
#define QM_PRC_ROOT (::qm::ident::kPrcRootDefault)

namespace qm::ident {

// GetKindOfDepth of an id outside the chain (also "no parent" in tables).
inline constexpr uint32_t kNotAKind = 0xFFFFFFFFu;
inline constexpr uint32_t kPrcRootDefault = 0xFFFFFFFEu;
inline constexpr uint16_t kNoRow = 0xFFFFu;

// How a catalogue row answers.
enum class Form : uint8_t {
  Family,        // a block of ids (tables only)
  None,          // root defaults: id 0, no kinds, "Unknown", PRC 0
  SiblingRoot,   // a sibling-library root; answers as None
  Own,           // its own id; chain continues at the catalogue base
  Shared,        // as Own, with an id that another class also has
  Skip,          // as Own, but the chain leaves out the declared base
  KRiDimension,  // the id and kinds of another class, own name and depth
  AsBase,        // the whole identity of its C++ base
};

constexpr bool HasOwnIdentity(Form f) {
  return f == Form::Own || f == Form::Shared || f == Form::Skip || f == Form::KRiDimension;
}

// Row numbers of the catalogue, in file order (family rows included), so
// that tables built from the same file can refer to each other by index.
enum Row : uint16_t {
#define QM_FAMILY(Name, FirstId, LastId) kFamilyRow_##Name,
#define QM_TYPE(Tag, Id, Parent, Name, Prc) kRow_##Tag,
#define QM_KRI_DIMENSION(Tag, Base, Identity, Name) kRow_##Tag,
#define QM_AS_BASE(Tag, Base) kRow_##Tag,
#define QM_NO_IDENTITY(Tag, Spelling) kRow_##Tag,
#include "core/catalogue/QmTypeIdentities.def"
  kRowCount
};

// The end of a kind chain that does not stop at a class without identity.
struct QmNoKindChain {
  static constexpr Form form = Form::None;
  static constexpr uint32_t id = kNotAKind;
  using chain_parent = QmNoKindChain;
  using declared_base = QmNoKindChain;
  static constexpr const char* name = "Unknown";
  static constexpr const char* tag = "QmNoKindChain";
  static constexpr const char* spelling = "";
  static constexpr uint32_t listed_prc = 0;
  static constexpr uint16_t row = kNoRow;
};

// Pass 1: every tag is declared, so that rows may name a base that comes
// later in the file.
#define QM_TYPE(Tag, Id, Parent, Name, Prc) struct Tag;
#define QM_KRI_DIMENSION(Tag, Base, Identity, Name) struct Tag;
#define QM_AS_BASE(Tag, Base) struct Tag;
#define QM_NO_IDENTITY(Tag, Spelling) struct Tag;
#include "core/catalogue/QmTypeIdentities.def"

// Pass 2: the tags' content. chain_parent is where the kind chain goes on;
// declared_base is the catalogue's direct base (the C++ base).
#define QM_IDENT_TAG_(Tag, Form_, Id, Chain, Base, Name, Spelling, Prc) \
  struct Tag {                                                        \
    static constexpr Form form = Form::Form_;                          \
    static constexpr uint32_t id = Id;                                 \
    using chain_parent = Chain;                                        \
    using declared_base = Base;                                        \
    static constexpr const char* name = Name;                          \
    static constexpr const char* tag = #Tag;                           \
    static constexpr const char* spelling = Spelling;                  \
    static constexpr uint32_t listed_prc = Prc;                        \
    static constexpr uint16_t row = kRow_##Tag;                        \
  };
#define QM_TYPE(Tag, Id, Parent, Name, Prc) QM_IDENT_TAG_(Tag, Own, Id, Parent, Parent, Name, "", Prc)
#define QM_TYPE_SHARED(Tag, Id, Parent, Name, Prc) \
  QM_IDENT_TAG_(Tag, Shared, Id, Parent, Parent, Name, "", Prc)
#define QM_TYPE_SKIP(Tag, Id, Chain, Base, Name, Prc) QM_IDENT_TAG_(Tag, Skip, Id, Chain, Base, Name, "", Prc)
#define QM_KRI_DIMENSION(Tag, Base, Identity, Name) \
  QM_IDENT_TAG_(Tag, KRiDimension, kNotAKind, Identity, Base, Name, "", 0)
#define QM_AS_BASE(Tag, Base) QM_IDENT_TAG_(Tag, AsBase, kNotAKind, Base, Base, "", "", 0)
#define QM_NO_IDENTITY(Tag, Spelling) \
  QM_IDENT_TAG_(Tag, None, kNotAKind, QmNoKindChain, QmNoKindChain, "Unknown", Spelling, 0)
#define QM_SIBLING_ROOT(Tag, Spelling) \
  QM_IDENT_TAG_(Tag, SiblingRoot, kNotAKind, QmNoKindChain, QmNoKindChain, "Unknown", Spelling, 0)
#include "core/catalogue/QmTypeIdentities.def"
#undef QM_IDENT_TAG_

// ---- the identity answers of a tag -----------------------------------------

template <class T>
constexpr bool AnswersAsRoot() {
  return T::form == Form::None || T::form == Form::SiblingRoot;
}

// GetType.
template <class T>
constexpr uint32_t TypeOf() {
  if constexpr (AnswersAsRoot<T>()) {
    return 0;
  } else if constexpr (T::form == Form::AsBase || T::form == Form::KRiDimension) {
    return TypeOf<typename T::chain_parent>();
  } else {
    return T::id;
  }
}

// GetKindOfDepth: 0 for the own id, then one more per step along the chain.
template <class T>
constexpr uint32_t KindOfDepth(uint32_t id) {
  if constexpr (AnswersAsRoot<T>()) {
    return kNotAKind;
  } else if constexpr (T::form == Form::AsBase) {
    return KindOfDepth<typename T::declared_base>(id);
  } else {
    if (id == TypeOf<T>()) return 0;
    const uint32_t d = KindOfDepth<typename T::chain_parent>(id);
    return d == kNotAKind ? d : d + 1;
  }
}

// IsKindOf. A dimension item keeps the kind test of the class it takes its
// id from (the same answers as its depth being defined).
template <class T>
constexpr bool IsKindOf(uint32_t id) {
  return KindOfDepth<T>(id) != kNotAKind;
}

// GetClassName: a static literal.
template <class T>
constexpr const char* NameOf() {
  if constexpr (AnswersAsRoot<T>()) {
    return "Unknown";
  } else if constexpr (T::form == Form::AsBase) {
    return NameOf<typename T::declared_base>();
  } else {
    return T::name;
  }
}

// True when the class derives from QmStep (through its catalogue bases).
template <class T>
constexpr bool IsBelowStep() {
  if constexpr (std::is_same_v<T, QmStep>) {
    return true;
  } else if constexpr (AnswersAsRoot<T>()) {
    return false;
  } else {
    return IsBelowStep<typename T::declared_base>();
  }
}

// GetPRCType: the listed code, else the root default.
template <class T>
constexpr uint32_t PrcOf() {
  if constexpr (AnswersAsRoot<T>()) {
    return 0;
  } else if constexpr (T::form == Form::AsBase) {
    return PrcOf<typename T::declared_base>();
  } else if constexpr (T::listed_prc != kPrcRootDefault) {
    return T::listed_prc;
  } else {
    return IsBelowStep<T>() ? 2u : 0u;
  }
}

// The kind chain: the ids IsKindOf accepts, nearest first. A dimension
// item's chain is its identity class's (its own id is that one's).
template <class T>
constexpr uint32_t ChainLength() {
  if constexpr (AnswersAsRoot<T>()) {
    return 0;
  } else if constexpr (T::form == Form::AsBase || T::form == Form::KRiDimension) {
    return ChainLength<typename T::chain_parent>();
  } else {
    return 1 + ChainLength<typename T::chain_parent>();
  }
}

template <class T>
constexpr std::array<uint32_t, ChainLength<T>()> ChainOf() {
  if constexpr (AnswersAsRoot<T>()) {
    return {};
  } else if constexpr (T::form == Form::AsBase || T::form == Form::KRiDimension) {
    return ChainOf<typename T::chain_parent>();
  } else {
    std::array<uint32_t, ChainLength<T>()> out{};
    out[0] = T::id;
    const auto rest = ChainOf<typename T::chain_parent>();
    for (std::size_t i = 0; i < rest.size(); ++i) out[i + 1] = rest[i];
    return out;
  }
}

// ---- tags of C++ classes -----------------------------------------------------

// The catalogue tag of a class: the one QM_IDENTITY or QM_WITHOUT_IDENTITY
// gave it (inherited by a class that answers as its base), or the sibling
// library's roots.
template <class C>
struct TagOfClass {
  using type = typename C::QmIdentityTag;
};
template <>
struct TagOfClass<::QmgCountedObjectWithType> {
  using type = QmgCountedObjectWithType;
};
template <>
struct TagOfClass<::QmgAdditionalData> {
  using type = QmgAdditionalData;
};
template <>
struct TagOfClass<::QmgObjectWithAdditionalData> {
  using type = QmgObjectWithAdditionalData;
};
template <class C>
using TagOf = typename TagOfClass<C>::type;

// The object a forwarding class answers for; a missing one is a broken
// invariant.
template <class P>
inline const auto& HeldOrAssert(const P& held) {
  if (!held) ThrowStrongAssertFailed();
  return *held;
}

}  // namespace qm::ident

// In a class body: the five identity overrides of the catalogue row Tag.
// Leaves the access at public.
#define QM_IDENTITY(Tag)                                                                         \
 public:                                                                                         \
  using QmIdentityTag = ::qm::ident::Tag;                                                        \
  static_assert(::qm::ident::HasOwnIdentity(QmIdentityTag::form),                                \
                #Tag " has no identity of its own in the catalogue");                            \
  uint32_t GetType() const override { return ::qm::ident::TypeOf<QmIdentityTag>(); }             \
  bool IsKindOf(uint32_t type) const override { return ::qm::ident::IsKindOf<QmIdentityTag>(type); } \
  const char* GetClassName() const override { return ::qm::ident::NameOf<QmIdentityTag>(); }     \
  uint32_t GetKindOfDepth(uint32_t type) const override {                                        \
    return ::qm::ident::KindOfDepth<QmIdentityTag>(type);                                        \
  }                                                                                              \
  uint32_t GetPRCType() const override { return ::qm::ident::PrcOf<QmIdentityTag>(); }

// In the body of a class without identity that other classes derive from:
// names its catalogue row (so that QM_CHECK_IDENTITY of a derived class can
// compare bases) and overrides nothing. Leaves the access at public.
#define QM_WITHOUT_IDENTITY(Tag)                                                  \
 public:                                                                          \
  using QmIdentityTag = ::qm::ident::Tag;                                         \
  static_assert(::qm::ident::AnswersAsRoot<QmIdentityTag>(),                      \
                #Tag " has an identity in the catalogue; use QM_IDENTITY");

// For a class that answers GetType and IsKindOf for an object it holds (a
// pointer-like member expression, null raising QmStrongAssertFailed); the
// class name, the depth and the PRC type keep what the base answers.
#define QM_IDENTITY_OF_HELD(heldExpression)                                  \
 public:                                                                     \
  uint32_t GetType() const override {                                        \
    return ::qm::ident::HeldOrAssert(heldExpression).GetType();              \
  }                                                                          \
  bool IsKindOf(uint32_t type) const override {                              \
    return ::qm::ident::HeldOrAssert(heldExpression).IsKindOf(type);         \
  }

// At namespace scope, after both classes are complete: Class derives from
// Base, and the catalogue names Base as Class's direct base (for the rows
// whose chain leaves out that base, the declared base is checked).
#define QM_CHECK_IDENTITY(Class, Base)                                                       \
  static_assert(std::is_base_of_v<Base, Class>, #Class " does not derive from " #Base);      \
  static_assert(::qm::ident::HasOwnIdentity(::qm::ident::TagOf<Class>::form),                \
                #Class " lacks QM_IDENTITY");                                                \
  static_assert(std::is_same_v<::qm::ident::TagOf<Class>::declared_base, ::qm::ident::TagOf<Base>>, \
                "the catalogue does not give " #Base " as the base of " #Class)

// The same for a class that answers with its base's identity (catalogue row
// QM_AS_BASE(Tag, ...)): it must not have QM_IDENTITY of its own.
#define QM_CHECK_BASE_IDENTITY(Tag, Class, Base)                                              \
  static_assert(std::is_base_of_v<Base, Class>, #Class " does not derive from " #Base);       \
  static_assert(::qm::ident::Tag::form == ::qm::ident::Form::AsBase,                          \
                #Tag " is not listed as answering with its base's identity");                 \
  static_assert(std::is_same_v<::qm::ident::Tag::declared_base, ::qm::ident::TagOf<Base>>,   \
                "the catalogue does not give " #Base " as the base of " #Class);              \
  static_assert(std::is_same_v<::qm::ident::TagOf<Class>, ::qm::ident::TagOf<Base>>,          \
                #Class " overrides its identity")
