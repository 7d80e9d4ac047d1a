/*
 * Builds the leaf atoms of a typed feature tree and names them. The constructors write family,
 * value kind and index into m_uiFeatureTypeCode and put the payload in the single-value field or
 * the list field; the creators return raw pointers from new. Value atoms read that code back to
 * find their type name, while atoms of a fixed kind answer their class name. CADType gets its
 * number from rows of QmFeatureCADTypes.def, expanded once by type id and once by entity class,
 * where the first match decides.
 */
#include "feature/QmFeatureDataAtoms.h"

#include "core/QmStep.h"
#include "feature/QmFeatureEnumNames.h"
#include "representation/QmPrimitiveWithFeatureType.h"

namespace zrvq::feature::data {

namespace {

// The kCode constants show the layout: 0xB00020 is family 11, type 2, index 0.
uint32_t Code(uint32_t family, uint32_t type, uint32_t index) { return MakeCode(family, type, index); }

// The first id whose row the selected column maps.
int32_t KindOfTypeId(uint32_t typeId, bool forPrimitive) {
  struct Row {
    uint32_t id;
    int32_t kind;
    // The row counts when the id was read from a primitive's m_iFeatureType.
    bool primitive;
    // The row counts when the id is passed in directly, as CreateFromTypeId does.
    bool byId;
  };
  // The kind macro is defined empty here, so its rows vanish and only the id rows become array
  // entries. CreateFromEntity does the reverse with the same file.
  static constexpr Row kRows[] = {
#define QM_CAD_TYPE_OF_ID(id, kind, primitive, byId) {id, kind, primitive, byId},
#define QM_CAD_TYPE_OF_KIND(id, kind)
#include "feature/QmFeatureCADTypes.def"
#undef QM_CAD_TYPE_OF_ID
#undef QM_CAD_TYPE_OF_KIND
  };
  // An equal id is not enough: a row with primitive false and byId true is passed over in a
  // primitive lookup, and the search goes on to later rows with that id.
  for (const Row& row : kRows)
    if (row.id == typeId && (forPrimitive ? row.primitive : row.byId)) return row.kind;
  return 0;
}

}  // namespace

// Works from the code alone, not from the C++ class, so a BValue (family 10, type 2) whose kind
// had no name would answer "IValue".
QmString& GetValueKindName(QmString& out, const QmFeature& atom) {
  const uint32_t code = atom.m_uiFeatureTypeCode;
  const uint32_t type = TypeOf(code);
  const char* plain = nullptr;
  EnumTable table = EnumTable::DoubleValueKind;
  switch (FamilyOf(code)) {
    case 10: plain = "IValue", table = EnumTable::IntegerValueKind; break;
    case 11: plain = "DValue", table = EnumTable::DoubleValueKind; break;
    case 12: plain = "SValue", table = EnumTable::StringValueKind; break;
    default: out = QmString("Value"); return out;
  }
  // Type 0 means no kind and skips the lookup, so the table is not consulted for it.
  const char* name = type != 0 ? FindEnumName(table, static_cast<int32_t>(type)) : nullptr;
  out = QmString(name != nullptr ? name : plain);
  return out;
}

// These four classes take their name from the code, so it can differ between two atoms of one
// class. The classes under QM_SHORT_NAME answer a fixed text: a Unit says "Unit", while a DValue
// with the same code 0xB00020 says what the table holds for kind 2.
#define QM_VALUE_KIND_NAME(Name) \
  QmString& Name::GetTypeName(QmString& out) const { return GetValueKindName(out, *this); }
QM_VALUE_KIND_NAME(IValue)
QM_VALUE_KIND_NAME(BValue)
QM_VALUE_KIND_NAME(DValue)
QM_VALUE_KIND_NAME(SValue)
#undef QM_VALUE_KIND_NAME

#define QM_SHORT_NAME(Name)                                  \
  QmString& Name::GetTypeName(QmString& out) const {          \
    out = QmString(#Name);                                   \
    return out;                                              \
  }
QM_SHORT_NAME(Unit)
QM_SHORT_NAME(LinearParameter)
QM_SHORT_NAME(UVParameter)
QM_SHORT_NAME(ExtentionAndStep)
QM_SHORT_NAME(CADType)
QM_SHORT_NAME(FeatureMode)
QM_SHORT_NAME(DepthType)
QM_SHORT_NAME(PatternType)
QM_SHORT_NAME(HoleType)
QM_SHORT_NAME(DepthLevelType)
QM_SHORT_NAME(RevAngleType)
QM_SHORT_NAME(ChamferType)
QM_SHORT_NAME(FilletType)
QM_SHORT_NAME(FilletLengthType)
QM_SHORT_NAME(FilletConicType)
QM_SHORT_NAME(LengthMode)
QM_SHORT_NAME(PatternMasterType)
QM_SHORT_NAME(ReferenceMasterType)
#undef QM_SHORT_NAME

// ---- integers -------------------------------------------------------------------------------

IValue::IValue() { m_uiFeatureTypeCode = kCode; }
IValue::IValue(int32_t value, uint32_t type, uint32_t index) {
  m_uiFeatureTypeCode = Code(10, type, index);
  m_iValue = value;
}
// Only the list is filled; m_iValue keeps what the base class gave it. The index is fixed at 0.
IValue::IValue(std::vector<int32_t> values, uint32_t type) {
  m_uiFeatureTypeCode = Code(10, type, 0);
  m_aiValues = std::move(values);
}
IValue::IValue(uint32_t type, uint32_t index) { m_uiFeatureTypeCode = Code(10, type, index); }
IValue* IValue::Create(int32_t value, uint32_t type) { return new IValue(value, type, 0); }
IValue* IValue::Create(std::vector<int32_t> values, uint32_t type) { return new IValue(std::move(values), type); }
IValue* IValue::CreateEmpty(uint32_t type, uint32_t index) { return new IValue(type, index); }

BValue::BValue() { m_uiFeatureTypeCode = kCode; }
// Delegates to the default constructor for the code, then stores the truth value as the integer 1
// or 0, since the atom base holds integers.
BValue::BValue(bool value) : BValue() { m_iValue = value ? 1 : 0; }
BValue::BValue(std::vector<int32_t> values) : BValue() { m_aiValues = std::move(values); }
BValue* BValue::Create(bool value) { return new BValue(value); }
BValue* BValue::Create(std::vector<int32_t> values) { return new BValue(std::move(values)); }

// ---- doubles --------------------------------------------------------------------------------

DValue::DValue() { m_uiFeatureTypeCode = kCode; }
DValue::DValue(double value, uint32_t type, uint32_t index) {
  m_uiFeatureTypeCode = Code(11, type, index);
  m_dValue = value;
}
DValue::DValue(std::vector<double> values, uint32_t type, uint32_t index) {
  m_uiFeatureTypeCode = Code(11, type, index);
  m_adValues = std::move(values);
}
DValue::DValue(uint32_t type, uint32_t index) { m_uiFeatureTypeCode = Code(11, type, index); }
DValue* DValue::Create(double value, uint32_t type) { return new DValue(value, type, 0); }
DValue* DValue::Create(std::vector<double> values, uint32_t type) { return new DValue(std::move(values), type, 0); }
DValue* DValue::CreateEmpty(uint32_t type, uint32_t index) { return new DValue(type, index); }
// The size decides which field holds the result: {3.5} goes to m_dValue, {1, 2} to m_adValues. A
// reader therefore has to expect either form.
DValue* DValue::CreateFromList(const std::vector<double>& values, uint32_t type) {
  if (values.empty()) return new DValue(type, kIndexIncomplete);
  if (values.size() == 1) return new DValue(values[0], type, 0);
  return new DValue(values, type, 0);
}

// The mask keeps a large index from spilling into the type bits, which would turn the atom into
// another kind. Index 2 gives 0xB00022.
Unit::Unit(uint32_t index) { m_uiFeatureTypeCode = kCode | (index & kIndexMask); }
Unit::Unit(double value, std::vector<double> values) : Unit() {
  m_dValue = value;
  m_adValues = std::move(values);
}
Unit* Unit::Create(double value) {
  auto* unit = new Unit();
  unit->m_dValue = value;
  return unit;
}
// The pair lives in the list, in the order a, b; the single value stays 0.0 and carries no
// information.
Unit* Unit::Create(double a, double b) { return new Unit(0.0, {a, b}); }

LinearParameter::LinearParameter(uint32_t index) { m_uiFeatureTypeCode = kCode | (index & kIndexMask); }
LinearParameter* LinearParameter::Create(double value) {
  auto* atom = new LinearParameter();
  atom->m_dValue = value;
  return atom;
}

UVParameter::UVParameter(uint32_t index) { m_uiFeatureTypeCode = kCode | (index & kIndexMask); }
UVParameter* UVParameter::Create(double u, double v) {
  auto* atom = new UVParameter();
  atom->m_adValues = std::vector<double>{u, v};
  return atom;
}

ExtentionAndStep::ExtentionAndStep(uint32_t index) { m_uiFeatureTypeCode = kCode | (index & kIndexMask); }
// Puts first ahead of rest in one flat list: 10 and {2, 3} become {10, 2, 3}. An empty rest leaves
// a list of one value.
ExtentionAndStep::ExtentionAndStep(double first, const std::vector<double>& rest) : ExtentionAndStep() {
  std::vector<double> values{first};
  values.insert(values.end(), rest.begin(), rest.end());
  m_adValues = std::move(values);
}
ExtentionAndStep::ExtentionAndStep(double a, double b) : ExtentionAndStep() { m_adValues = std::vector<double>{a, b}; }
ExtentionAndStep* ExtentionAndStep::Create(double first, const std::vector<double>& rest) {
  return new ExtentionAndStep(first, rest);
}
ExtentionAndStep* ExtentionAndStep::Create(double a, double b) { return new ExtentionAndStep(a, b); }
ExtentionAndStep* ExtentionAndStep::CreateEmpty() { return new ExtentionAndStep(kIndexPlaceholder); }

// ---- strings --------------------------------------------------------------------------------

SValue::SValue() { m_uiFeatureTypeCode = kCode; }
SValue::SValue(const QmString& value, uint32_t type, uint32_t index) {
  m_uiFeatureTypeCode = Code(12, type, index);
  m_sValue = value;
}
SValue::SValue(const std::vector<QmString>& values, uint32_t type, uint32_t index) {
  m_uiFeatureTypeCode = Code(12, type, index);
  SetValues(values.data(), static_cast<uint32_t>(values.size()), true);
}
SValue::SValue(uint32_t type, uint32_t index) { m_uiFeatureTypeCode = Code(12, type, index); }
SValue* SValue::Create(const QmString& value, uint32_t type) { return new SValue(value, type, 0); }
SValue* SValue::Create(const std::vector<QmString>& values, uint32_t type) { return new SValue(values, type, 0); }
SValue* SValue::CreateEmpty(uint32_t type, uint32_t index) { return new SValue(type, index); }

namespace {
// A null text pointer and a zero-length text both count as empty; a text of blanks does not.
bool IsEmptyText(const QmString& text) { return text.GetText() == nullptr || text.GetText()[0] == 0; }
}  // namespace

// Position in the list carries the meaning: the title is entry 0, the value entry 1.
// Tolerance::Create relies on this to label its texts.
SValue* SValue::CreateAttribute(const QmString& title, const QmString& value) {
  return new SValue(std::vector<QmString>{title, value}, 2, 0);
}

// Each text is replaced on its own, so an empty title with the value "M6" gives ("title_empty",
// "M6").
SValue* SValue::CreateAttributeWithDefaults(const QmString& title, const QmString& value) {
  return CreateAttribute(IsEmptyText(title) ? QmString("title_empty") : title,
                         IsEmptyText(value) ? QmString("value_empty") : value);
}

// The truth value is stored as text because both entries share one string list.
SValue* SValue::CreateOption(const QmString& name, bool value) {
  return new SValue(std::vector<QmString>{name, QmString(value ? "TRUE" : "FALSE")}, 5, 0);
}

// ---- CAD feature kinds ---------------------------------------------------------------------

CADType* CADType::CreateFromEntity(const QmStep* entity) {
  int32_t kind = 0;
  // The class test has to come before the cast below. An entity that passes it is judged by its
  // stored feature type alone: if no row fits, the kind stays 0 and the class tests are not tried.
  if (entity != nullptr && entity->IsKindOf(1000203)) {
    kind = KindOfTypeId(static_cast<uint32_t>(static_cast<const QmPrimitiveWithFeatureType*>(entity)->m_iFeatureType),
                        true);
  } else if (entity != nullptr) {
    struct Test {
      uint32_t id;
      int32_t kind;
    };
    static constexpr Test kTests[] = {
#define QM_CAD_TYPE_OF_ID(id, kind, primitive, byId)
#define QM_CAD_TYPE_OF_KIND(id, kind) {id, kind},
#include "feature/QmFeatureCADTypes.def"
#undef QM_CAD_TYPE_OF_ID
#undef QM_CAD_TYPE_OF_KIND
    };
    // An entity can satisfy more than one IsKindOf test, for its own class and for a base, so the
    // row order in the .def file matters: a derived class has to stand before its base to be
    // found.
    for (const Test& test : kTests)
      if (entity->IsKindOf(test.id)) {
        kind = test.kind;
        break;
      }
  }
  return new CADType(kind);
}

// Uses the byId column, so the same id can give another kind here than when a primitive carries
// it.
CADType* CADType::CreateFromTypeId(uint32_t typeId) { return new CADType(KindOfTypeId(typeId, false)); }

}  // namespace zrvq::feature::data
