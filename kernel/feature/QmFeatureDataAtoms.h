#pragma once
// The data atoms of the typed feature API, the leaves of a typed tree: an
// integer (family 10), double (11) or string (12) atom whose type is a
// value kind (feature/QmFeatureEnumNames.def: a double of kind 4 is a
// depth, a string of kind 2 an attribute pair), and the fourteen
// enumeration atoms (family 3). They derive from the plain atoms, keep
// their code in the feature type code, a single value or a value list,
// and answer the type id of their atom base. Creators hand out new atoms
// without a reference of their own.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "feature/QmFeatureAtomDouble.h"
#include "feature/QmFeatureAtomEnum.h"
#include "feature/QmFeatureAtomInt.h"
#include "feature/QmFeatureAtomString.h"
#include "feature/QmFeatureTypeCode.h"

class QmStep;

namespace zrvq::feature::data {

// The class name of a value atom: the name of its value kind, the plain
// class name for type 0 or a kind without a name, "Value" for any other
// family.
QM_KERNEL_API QmString& GetValueKindName(QmString& out, const QmFeature& atom);

#define QM_TYPED_ATOM_BODY(Name)                                                    \
 public:                                                                            \
  Name(const Name&) = default;                                                      \
  ~Name() override = default;                                                       \
  QM_FEATURE_ATOM_CLONES(Name)                                                      \
  QmString& GetTypeName(QmString& out) const override;

class QM_KERNEL_API IValue : public QmFeatureAtomInt {
  QM_TYPED_ATOM_BODY(IValue)
  static constexpr uint32_t kCode = 0xA00000;
  IValue();
  IValue(int32_t value, uint32_t type, uint32_t index);
  IValue(std::vector<int32_t> values, uint32_t type);
  IValue(uint32_t type, uint32_t index);
  static IValue* Create(int32_t value, uint32_t type);
  static IValue* Create(std::vector<int32_t> values, uint32_t type);
  static IValue* CreateEmpty(uint32_t type, uint32_t index);
};

class QM_KERNEL_API BValue : public QmFeatureAtomInt {
  QM_TYPED_ATOM_BODY(BValue)
  static constexpr uint32_t kCode = 0xA00020;
  BValue();
  explicit BValue(bool value);
  explicit BValue(std::vector<int32_t> values);
  static BValue* Create(bool value);
  static BValue* Create(std::vector<int32_t> values);
};

class QM_KERNEL_API DValue : public QmFeatureAtomDouble {
  QM_TYPED_ATOM_BODY(DValue)
  static constexpr uint32_t kCode = 0xB00000;
  DValue();
  DValue(double value, uint32_t type, uint32_t index);
  DValue(std::vector<double> values, uint32_t type, uint32_t index);
  DValue(uint32_t type, uint32_t index);
  static DValue* Create(double value, uint32_t type);
  static DValue* Create(std::vector<double> values, uint32_t type);
  // From a list: none gives an empty atom of index 5, one a single value,
  // more a value list.
  static DValue* CreateFromList(const std::vector<double>& values, uint32_t type);
  static DValue* CreateEmpty(uint32_t type, uint32_t index);
};

class QM_KERNEL_API SValue : public QmFeatureAtomString {
  QM_TYPED_ATOM_BODY(SValue)
  static constexpr uint32_t kCode = 0xC00000;
  SValue();
  SValue(const QmString& value, uint32_t type, uint32_t index);
  SValue(const std::vector<QmString>& values, uint32_t type, uint32_t index);
  SValue(uint32_t type, uint32_t index);
  static SValue* Create(const QmString& value, uint32_t type);
  static SValue* Create(const std::vector<QmString>& values, uint32_t type);
  static SValue* CreateEmpty(uint32_t type, uint32_t index);
  // The pair (title, value) of kind 2 ("ATTRIBUTE").
  static SValue* CreateAttribute(const QmString& title, const QmString& value);
  // The same with "title_empty" and "value_empty" for empty texts.
  static SValue* CreateAttributeWithDefaults(const QmString& title, const QmString& value);
  // The pair (name, "TRUE" or "FALSE") of kind 5 ("OPTION").
  static SValue* CreateOption(const QmString& name, bool value);
};

class QM_KERNEL_API Unit : public QmFeatureAtomDouble {
  QM_TYPED_ATOM_BODY(Unit)
  static constexpr uint32_t kCode = 0xB00020;
  explicit Unit(uint32_t index = 0);
  Unit(double value, std::vector<double> values);
  static Unit* Create(double value);
  static Unit* Create(double a, double b);
};

class QM_KERNEL_API LinearParameter : public QmFeatureAtomDouble {
  QM_TYPED_ATOM_BODY(LinearParameter)
  static constexpr uint32_t kCode = 0xB000A0;
  explicit LinearParameter(uint32_t index = 0);
  static LinearParameter* Create(double value);
};

class QM_KERNEL_API UVParameter : public QmFeatureAtomDouble {
  QM_TYPED_ATOM_BODY(UVParameter)
  static constexpr uint32_t kCode = 0xB000B0;
  explicit UVParameter(uint32_t index = 0);
  static UVParameter* Create(double u, double v);
};

// The extent and step numbers of a pattern spacing (a value list).
class QM_KERNEL_API ExtentionAndStep : public QmFeatureAtomDouble {
  QM_TYPED_ATOM_BODY(ExtentionAndStep)
  static constexpr uint32_t kCode = 0xB00090;
  explicit ExtentionAndStep(uint32_t index = 0);
  ExtentionAndStep(double first, const std::vector<double>& rest);
  ExtentionAndStep(double a, double b);
  static ExtentionAndStep* Create(double first, const std::vector<double>& rest);
  static ExtentionAndStep* Create(double a, double b);
  static ExtentionAndStep* CreateEmpty();
};

// The enumeration atoms: their value is one of the table of the same name.
#define QM_ENUM_ATOM(Name, Code)                                           \
  class QM_KERNEL_API Name : public QmFeatureAtomEnum {                    \
    QM_TYPED_ATOM_BODY(Name)                                               \
    static constexpr uint32_t kCode = Code;                                \
    explicit Name(int32_t value = 0) {                                     \
      m_uiFeatureTypeCode = kCode;                                         \
      m_iValue = value;                                                    \
    }                                                                      \
    static Name* Create(int32_t value) { return new Name(value); }         \
    static Name* CreateEmpty(uint32_t index) {                             \
      auto* atom = new Name(0);                                            \
      atom->m_uiFeatureTypeCode = kCode | (index & kIndexMask);            \
      return atom;                                                         \
    }                                                                      \
  };
QM_ENUM_ATOM(FeatureMode, 0x300020)
QM_ENUM_ATOM(DepthType, 0x300030)
QM_ENUM_ATOM(PatternType, 0x300040)
QM_ENUM_ATOM(HoleType, 0x300050)
QM_ENUM_ATOM(DepthLevelType, 0x300060)
QM_ENUM_ATOM(RevAngleType, 0x300070)
QM_ENUM_ATOM(ChamferType, 0x300080)
QM_ENUM_ATOM(FilletType, 0x300090)
QM_ENUM_ATOM(FilletLengthType, 0x3000A0)
QM_ENUM_ATOM(FilletConicType, 0x3000B0)
QM_ENUM_ATOM(LengthMode, 0x3000C0)
QM_ENUM_ATOM(PatternMasterType, 0x3000D0)
QM_ENUM_ATOM(ReferenceMasterType, 0x3000E0)
#undef QM_ENUM_ATOM

// The CAD feature kind of a node.
class QM_KERNEL_API CADType : public QmFeatureAtomEnum {
  QM_TYPED_ATOM_BODY(CADType)
  static constexpr uint32_t kCode = 0x300010;
  explicit CADType(int32_t value = 0) {
    m_uiFeatureTypeCode = kCode;
    m_iValue = value;
  }
  static CADType* Create(int32_t value) { return new CADType(value); }
  // The kind of a kernel entity (by its class, or the feature type a
  // primitive carries); 0 ("NONE") for an entity without one.
  static CADType* CreateFromEntity(const QmStep* entity);
  // The kind of an internal type id; 0 without one.
  static CADType* CreateFromTypeId(uint32_t typeId);
};

}  // namespace zrvq::feature::data
