#pragma once
// The stored form of validation properties: modeller attributes with
// reserved titles whose single values carry an entry title and an integer,
// real, time or string value. A point is three real entries named after it
// with "_X", "_Y" and "_Z"; a box two such points, minimum corner first.
#include <cstdint>
#include <string>

#include "accessor/validation/ZrValProps.h"
#include "base/QmKernelExport.h"
#include "core/QmValidationPropertyTitles.h"

class QmModellerAttribute;
class QmPRCAllBase;
class QmString;

// The text in UTF-8 (empty for a null text).
QM_KERNEL_API std::string ValidationUtf8(const QmString& text);

// The first modeller attribute of the entity whose title equals the text
// ignoring case, or null.
QM_KERNEL_API QmModellerAttribute* FindValidationAttribute(const QmPRCAllBase* entity, const char16_t* title);
// Removes that attribute when it exists.
QM_KERNEL_API void RemoveValidationAttribute(QmPRCAllBase* entity, const char16_t* title);

// Stores value into point (made (0, 0, 0) when absent): x when the title
// contains "_X", else y for "_Y", else z for "_Z", else nowhere. True when
// it stored a z coordinate.
QM_KERNEL_API bool SetPointComponent(const std::string& title, double value, ZrValPoint& point);

// Appended entries: an integer of 0 and a real of 0.0 are skipped; a point
// only when present, as three reals (zero coordinates written).
QM_KERNEL_API void AddIntegerEntry(QmModellerAttribute& attribute, const char* title, uint32_t value);
QM_KERNEL_API void AddRealEntry(QmModellerAttribute& attribute, const char* title, double value);
QM_KERNEL_API void AddPointEntries(QmModellerAttribute& attribute, const char* title, const ZrValPoint& point);

// Replaces the entries of the entity's attribute of that title by those of
// filled (the attribute is added when missing).
QM_KERNEL_API void StoreValidationAttribute(QmPRCAllBase* entity, const char16_t* title,
                                            const QmModellerAttribute& filled);

// The check's result on an entity ("report validation property"): the text
// is appended to the "Error" entry (error) or the "Checked" entry, which
// is created when missing.
QM_KERNEL_API void AddValidationReportAttribute(QmPRCAllBase* entity, const std::string& text, bool error);
