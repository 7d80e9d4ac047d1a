#include "normes/QmStandardAttrib.h"

QM_CHECK_IDENTITY(QmStandardAttrib, QmgCountedObjectWithType);
QM_CHECK_IDENTITY(QmStandardAttribWithName, QmStandardAttrib);
QM_CHECK_IDENTITY(QmStandardAttribDouble, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribFloat, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribInt, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribUInt, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribString, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribADouble, QmStandardAttribWithName);
QM_CHECK_IDENTITY(QmStandardAttribAInt, QmStandardAttribWithName);

// Each destructor releases its own members (strings, arrays) by their own
// destructors, last declared first, before the base part goes.
QmStandardAttrib::~QmStandardAttrib() = default;
QmStandardAttribWithName::~QmStandardAttribWithName() = default;
QmStandardAttribDouble::~QmStandardAttribDouble() = default;
QmStandardAttribFloat::~QmStandardAttribFloat() = default;
QmStandardAttribInt::~QmStandardAttribInt() = default;
QmStandardAttribUInt::~QmStandardAttribUInt() = default;
QmStandardAttribString::~QmStandardAttribString() = default;
QmStandardAttribADouble::~QmStandardAttribADouble() = default;
QmStandardAttribAInt::~QmStandardAttribAInt() = default;
