#pragma once
// The attributes of a drafting standard: one value under a name each.
//
//   QmStandardAttrib            1001580  the root (no value)
//   QmStandardAttribWithName    1001581  the name (null by default)
//   QmStandardAttribDouble      1001582  a double
//   QmStandardAttribFloat       1001583  a float
//   QmStandardAttribInt         1001584  a signed 32-bit integer
//   QmStandardAttribUInt        1001585  an unsigned 32-bit integer
//   QmStandardAttribString      1001586  a text (null by default)
//   QmStandardAttribADouble     1001587  an array of doubles
//   QmStandardAttribAInt        1001588  an array of integers
//
// The typed attributes derive from QmStandardAttribWithName, but their
// kind chains go straight to QmStandardAttrib: IsKindOf(1001581) is false
// for them. Copies share the strings and copy the arrays.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmStandardAttrib : public QmgCountedObjectWithType {
  QM_IDENTITY(QmStandardAttrib)

 public:
  QmStandardAttrib() = default;
  QmStandardAttrib(const QmStandardAttrib&) = default;
  ~QmStandardAttrib() override;

  // Interchangeable with the other: the same type (and, from the named
  // kinds on, the same name and an equal value; a NaN is never equal).
  virtual bool IsSame(const QmStandardAttrib* other) const;
  // The name; null for the root.
  virtual const QmString* GetNameString() const { return nullptr; }
};

class QM_KERNEL_API QmStandardAttribWithName : public QmStandardAttrib {
  QM_IDENTITY(QmStandardAttribWithName)

 public:
  QmStandardAttribWithName() = default;
  QmStandardAttribWithName(const QmStandardAttribWithName&) = default;
  ~QmStandardAttribWithName() override;

  bool IsSame(const QmStandardAttrib* other) const override;
  const QmString* GetNameString() const override { return &m_sName; }

  QmString m_sName;
};

class QM_KERNEL_API QmStandardAttribDouble : public QmStandardAttribWithName {
  QM_IDENTITY(QmStandardAttribDouble)

 public:
  QmStandardAttribDouble() = default;
  QmStandardAttribDouble(const QmStandardAttribDouble&) = default;
  ~QmStandardAttribDouble() override;
  bool IsSame(const QmStandardAttrib* other) const override;

  double m_dValue = 0.0;
};

class QM_KERNEL_API QmStandardAttribFloat : public QmStandardAttribWithName {
  QM_IDENTITY(QmStandardAttribFloat)

 public:
  QmStandardAttribFloat() = default;
  QmStandardAttribFloat(const QmStandardAttribFloat&) = default;
  ~QmStandardAttribFloat() override;
  bool IsSame(const QmStandardAttrib* other) const override;

  float m_fValue = 0.0f;
};

class QM_KERNEL_API QmStandardAttribInt : public QmStandardAttribWithName {
  QM_IDENTITY(QmStandardAttribInt)

 public:
  QmStandardAttribInt() = default;
  QmStandardAttribInt(const QmStandardAttribInt&) = default;
  ~QmStandardAttribInt() override;
  bool IsSame(const QmStandardAttrib* other) const override;

  int32_t m_iValue = 0;
};

class QM_KERNEL_API QmStandardAttribUInt : public QmStandardAttribWithName {
  QM_IDENTITY(QmStandardAttribUInt)

 public:
  QmStandardAttribUInt() = default;
  QmStandardAttribUInt(const QmStandardAttribUInt&) = default;
  ~QmStandardAttribUInt() override;
  bool IsSame(const QmStandardAttrib* other) const override;

  uint32_t m_uiValue = 0;
};

class QM_KERNEL_API QmStandardAttribString : public QmStandardAttribWithName {
  QM_IDENTITY(QmStandardAttribString)

 public:
  QmStandardAttribString() = default;
  QmStandardAttribString(const QmStandardAttribString&) = default;
  ~QmStandardAttribString() override;
  bool IsSame(const QmStandardAttrib* other) const override;

  QmString m_sValue;
};

class QM_KERNEL_API QmStandardAttribADouble : public QmStandardAttribWithName {
  QM_IDENTITY(QmStandardAttribADouble)

 public:
  QmStandardAttribADouble() = default;
  QmStandardAttribADouble(const QmStandardAttribADouble&) = default;
  ~QmStandardAttribADouble() override;
  bool IsSame(const QmStandardAttrib* other) const override;

  QmTArray<double> m_adValues;
};

class QM_KERNEL_API QmStandardAttribAInt : public QmStandardAttribWithName {
  QM_IDENTITY(QmStandardAttribAInt)

 public:
  QmStandardAttribAInt() = default;
  QmStandardAttribAInt(const QmStandardAttribAInt&) = default;
  ~QmStandardAttribAInt() override;
  bool IsSame(const QmStandardAttrib* other) const override;

  QmTArray<int> m_aiValues;
};
