#pragma once
// The value kinds of the kernel's small PDF object library: the abstract root
// and the leaf values (booleans, integers, reals, names, byte strings and
// Unicode strings). Arrays and dictionaries are in EzPdfArray.h and
// EzPdfDict.h. Every object writes its own PDF syntax to a narrow stream.
//
// Ownership: the document (ezpdf::File) owns every dictionary and array; a
// container owns the leaves stored in it, and each leaf belongs to exactly
// one container. Release gives up what an object owns: a leaf deletes itself.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "base/QmKernelExport.h"

namespace ezpdf {

class QM_KERNEL_API BaseObject {
 public:
  BaseObject() = default;
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;
  virtual ~BaseObject();

  // Leaves delete themselves; containers release their leaves.
  virtual void Release();
  // True for the kinds whose lifetime belongs to the document.
  virtual bool IsOwnedByFile() const { return false; }
  virtual void Write(std::ostream& out) const = 0;
  virtual BaseObject* Clone() const = 0;
};

class QM_KERNEL_API Boolean : public BaseObject {
 public:
  explicit Boolean(bool value) : m_bValue(value) {}
  bool GetValue() const { return m_bValue; }
  void Write(std::ostream& out) const override;
  BaseObject* Clone() const override { return new Boolean(m_bValue); }

 private:
  bool m_bValue;
};

class QM_KERNEL_API Int : public BaseObject {
 public:
  explicit Int(int32_t value) : m_iValue(value) {}
  int32_t GetValue() const { return m_iValue; }
  void Write(std::ostream& out) const override;
  BaseObject* Clone() const override { return new Int(m_iValue); }

 private:
  int32_t m_iValue;
};

// Written in fixed-point notation with six digits after the point ("%f"),
// never with an exponent.
class QM_KERNEL_API Float : public BaseObject {
 public:
  explicit Float(double value) : m_dValue(value) {}
  double GetValue() const { return m_dValue; }
  void Write(std::ostream& out) const override;
  BaseObject* Clone() const override { return new Float(m_dValue); }

 private:
  double m_dValue;
};

// A name without its slash; written with a slash and its bytes unescaped.
class QM_KERNEL_API Name : public BaseObject {
 public:
  explicit Name(const char* text) : m_sText(text ? text : "") {}
  explicit Name(std::string text) : m_sText(std::move(text)) {}
  const std::string& GetText() const { return m_sText; }
  void Write(std::ostream& out) const override;
  BaseObject* Clone() const override { return new Name(m_sText); }

 private:
  std::string m_sText;
};

// A byte string, written up to its first zero byte with backslash,
// "(" and ")" escaped.
class QM_KERNEL_API String : public BaseObject {
 public:
  explicit String(const char* text) : m_sText(text ? text : "") {}
  explicit String(std::string text) : m_sText(std::move(text)) {}
  const std::string& GetText() const { return m_sText; }
  void Write(std::ostream& out) const override;
  BaseObject* Clone() const override { return new String(m_sText); }

 private:
  std::string m_sText;
};

// A Unicode string: written as a byte-order mark and UTF-16 big-endian,
// up to the first zero unit, with the bytes 0x5C, 0x28 and 0x29 escaped.
class QM_KERNEL_API WString : public BaseObject {
 public:
  // The narrow text is converted with the ANSI code page (the process
  // locale is never touched).
  explicit WString(const char* text);
  explicit WString(std::u16string text) : m_sText(std::move(text)) {}
  const std::u16string& GetText() const { return m_sText; }
  void Write(std::ostream& out) const override;
  BaseObject* Clone() const override { return new WString(m_sText); }

 private:
  std::u16string m_sText;
};

}  // namespace ezpdf
