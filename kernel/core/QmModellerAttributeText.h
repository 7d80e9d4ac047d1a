#pragma once
// Text forms of modeller attributes: the printed form of a value and of an
// attribute on a standard output stream (texts written as UTF-8), and the
// calendar text of a time value.
#include <iosfwd>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmSingleModellerAttribute;
class QmModellerAttribute;

// "Title: <title>" and a line end when the shown title is not empty; then
// "Value: " and "null" (type 0), "(int)<n>", "(real)<x>", "(time)<n>" or
// "(string)<text>" (nothing for other types) and a line end.
QM_KERNEL_API std::ostream& operator<<(std::ostream& out, const QmSingleModellerAttribute& value);
// "ModellerAttribute Title: <title>" and a line end, every value as above,
// then one more line end.
QM_KERNEL_API std::ostream& operator<<(std::ostream& out, const QmModellerAttribute& attribute);

// The time value (seconds since 1970, UTC) as calendar text in the C
// runtime's form ("Thu Jan  1 00:00:00 1970\n"). A value that is not a
// time, or a time that cannot be broken down, gives the empty text and
// false.
QM_KERNEL_API bool GetTimeText(const QmSingleModellerAttribute& value, QmString& out);
