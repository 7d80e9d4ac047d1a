#pragma once
// The names of the enumerated values of the typed feature API (the CAD
// feature kind of a node, the kinds of depths, holes, patterns, fillets
// ...) and of the value kinds of its data atoms, as data
// (feature/QmFeatureEnumNames.def). A lookup answers 0 and fills the text
// for a value with a name, 1 (text unchanged) otherwise.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

namespace zrvq::feature {

enum class EnumTable {
#define QM_FEATURE_ENUM_TABLE(table) table,
#define QM_FEATURE_ENUM_NAME(table, id, name)
#include "feature/QmFeatureEnumNames.def"
#undef QM_FEATURE_ENUM_TABLE
#undef QM_FEATURE_ENUM_NAME
};

// The narrow name of the value in the table, or null.
QM_KERNEL_API const char* FindEnumName(EnumTable table, int32_t value);
QM_KERNEL_API int LookUpEnumName(EnumTable table, int32_t value, QmString& out);

QM_KERNEL_API int GetCADTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetChamferTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetDepthTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetDepthLevelTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetFilletLengthTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetFilletConicTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetFilletTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetHoleTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetLengthModeName(int32_t value, QmString& out);
QM_KERNEL_API int GetFeatureModeName(int32_t value, QmString& out);
QM_KERNEL_API int GetPatternTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetPatternMasterTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetReferenceMasterTypeName(int32_t value, QmString& out);
QM_KERNEL_API int GetRevAngleTypeName(int32_t value, QmString& out);

}  // namespace zrvq::feature
