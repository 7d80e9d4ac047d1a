#pragma once
// TString: the constructors of the kernel's UTF-8 string (TStr.h).
#include "base/TStr.h"

class QM_KERNEL_API TString : public TStr {
 public:
  // The null text.
  TString();
  // A copy of the other's bytes; its converted forms are not copied.
  TString(const TString& other);
  TString(const TStr& other);
  // Narrow text with encoding detection: valid UTF-8 is kept as it is,
  // Latin-1 or Shift-JIS input is converted to UTF-8; when the conversion
  // fails the bytes are kept unchanged. Null gives the null text.
  TString(const char* text);
  // UTF-16 text encoded as UTF-8; the wide text is cached at once.
  TString(const char16_t* text);
  ~TString() override;

  TString& operator=(const TString& other);
  TString& operator=(const char* text);

  // A copy with every '/' replaced by '\\'.
  TString WithBackslashes() const;
  // A new string formatted into 1,024 bytes (at most 1,023 characters),
  // with encoding detection.
  static TString FormatNew(const char* format, ...);
};

QM_KERNEL_API TString operator+(const TString& a, const TString& b);
QM_KERNEL_API TString operator+(const TString& a, const char* b);
QM_KERNEL_API TString operator+(const char* a, const TString& b);
