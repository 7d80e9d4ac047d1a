/*
 * Turns the rows of the .def list into one constant array and answers name lookups by scanning it.
 * The per-enumeration functions made by the macro below differ only in the table they pass to
 * LookUpEnumName.
 */
#include "feature/QmFeatureEnumNames.h"

namespace zrvq::feature {

namespace {

struct Row {
  EnumTable table;
  int32_t id;
  const char* name;
};

// The header includes the same list with the opposite macro empty, so enumerators and rows come
// from one source.
constexpr Row kRows[] = {
#define QM_FEATURE_ENUM_TABLE(table)
#define QM_FEATURE_ENUM_NAME(table, id, name) {EnumTable::table, id, name},
#include "feature/QmFeatureEnumNames.def"
#undef QM_FEATURE_ENUM_TABLE
#undef QM_FEATURE_ENUM_NAME
};

}  // namespace

const char* FindEnumName(EnumTable table, int32_t value) {
  // The table must match too, because ids are unique only within a table at best; the first
  // matching row wins.
  for (const Row& row : kRows)
    if (row.table == table && row.id == value) return row.name;
  return nullptr;
}

int LookUpEnumName(EnumTable table, int32_t value, QmString& out) {
  const char* name = FindEnumName(table, value);
  if (name == nullptr) return 1;
  out = QmString(name);
  return 0;
}

// Each name generated here also needs its declaration in the header.
#define QM_ENUM_LOOKUP(Function, table) \
  int Function(int32_t value, QmString& out) { return LookUpEnumName(EnumTable::table, value, out); }
QM_ENUM_LOOKUP(GetCADTypeName, CADType)
QM_ENUM_LOOKUP(GetChamferTypeName, ChamferType)
QM_ENUM_LOOKUP(GetDepthTypeName, DepthType)
QM_ENUM_LOOKUP(GetDepthLevelTypeName, DepthLevelType)
QM_ENUM_LOOKUP(GetFilletLengthTypeName, FilletLengthType)
QM_ENUM_LOOKUP(GetFilletConicTypeName, FilletConicType)
QM_ENUM_LOOKUP(GetFilletTypeName, FilletType)
QM_ENUM_LOOKUP(GetHoleTypeName, HoleType)
QM_ENUM_LOOKUP(GetLengthModeName, LengthMode)
QM_ENUM_LOOKUP(GetFeatureModeName, FeatureMode)
QM_ENUM_LOOKUP(GetPatternTypeName, PatternType)
QM_ENUM_LOOKUP(GetPatternMasterTypeName, PatternMasterType)
QM_ENUM_LOOKUP(GetReferenceMasterTypeName, ReferenceMasterType)
QM_ENUM_LOOKUP(GetRevAngleTypeName, RevAngleType)
#undef QM_ENUM_LOOKUP

}  // namespace zrvq::feature
