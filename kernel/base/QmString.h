#pragma once
// QmString: the kernel's shared wide string.
//
// A QmString is one pointer to a reference-counted body; copying a string
// only shares the body, and every operation that changes the text in place
// first gives the string a private body (copy on write). The body holds a
// zero-terminated buffer of UTF-16 units, or a null buffer: the null text is
// distinct from the empty text (a buffer holding only the terminator).
// The length is always measured by scanning for the terminator.
//
// Reference counts are atomic: strings that share a body (a name copied out
// of a session table) may be copied and released on several threads. One
// string object is still used by one thread at a time.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <iosfwd>

#include "base/QmKernelExport.h"

class TStr;

class QM_KERNEL_API QmString {
 public:
  // The shared part of a string: the wide buffer (C heap, or null) and
  // the count of handles that share it.
  struct Body {
    char16_t* m_pBuffer;
    std::atomic<uint32_t> m_uiRefCount;
  };

  // The null text.
  QmString();
  // A copy of a wide C string; null gives the null text.
  QmString(const char16_t* text);
  // Narrow text converted with the ANSI code page (Windows-1252); null
  // gives the null text.
  QmString(const char* text);
  // A copy of the wide form of a UTF-8 string (the null text when it has
  // none).
  QmString(const TStr& text);
  // Shares the other body.
  QmString(const QmString& other);
  ~QmString();

  QmString& operator=(const QmString& other);
  // Same as AssignWide.
  QmString& operator=(const char16_t* text);

  // Replaces the string by a new body holding a copy of the text.
  void AssignWide(const char16_t* text);
  // The string becomes the empty text.
  void Empty();

  // Gives the string a private body when its non-null buffer is shared.
  void CopyBeforeWrite();
  // Hands the buffer to the caller (who frees it with free()) and leaves
  // the string with the null text. Null for the null text.
  char16_t* DetachBuffer();

  // ---- reading ----------------------------------------------------------
  // The buffer, or null for the null text.
  const char16_t* GetText() const { return m_pBody->m_pBuffer; }
  operator const char16_t*() const { return m_pBody->m_pBuffer; }
  bool IsNull() const { return m_pBody->m_pBuffer == nullptr; }
  // Null or empty.
  bool IsEmpty() const { return m_pBody->m_pBuffer == nullptr || m_pBody->m_pBuffer[0] == 0; }
  // Units before the terminator (0 for the null text).
  int GetLength() const;

  // The unit at index (index == length gives the terminator); any index
  // outside 0..length fails with ThrowStrongAssertFailed.
  char16_t GetAt(int index) const;
  // The code point starting at index; *units receives 1 or 2. 0 for the
  // null text, an index at or past the end, or a broken surrogate pair.
  uint32_t GetCodePointAt(int index, int* units) const;

  // -1, 0 or 1 by unsigned UTF-16 unit values. Same pointer (two null
  // texts) gives 0, a null own text 1, a null argument -1.
  int Compare(const char16_t* text) const;
  // The same after upper-casing every unit of both texts.
  int CompareNoCase(const char16_t* text) const;
  // Index of the first occurrence of needle at or after start, or -1.
  int Find(const char16_t* needle, int start = 0) const;
  // Greatest index where needle matches, or -1; an empty needle gives the
  // length.
  int ReverseFind(const char16_t* needle) const;
  QmString Left(int count) const;
  QmString Right(int count) const;

  // ---- changing ---------------------------------------------------------
  // New body of count1 units of buf1 followed by count2 units of buf2;
  // both counts 0 gives the null text.
  void ConcatCopy(int count1, const char16_t* buf1, int count2, const char16_t* buf2);
  // Appends count units of buffer (nothing for count 0).
  void ConcatInPlace(int count, const char16_t* buffer);
  // Inserts text at index (clamped to 0..length); returns the new length.
  int Insert(int index, const char16_t* text);
  // Removes count units at index; returns the length before the call.
  int Delete(int index, int count = 1);
  // Removes leading / trailing units of the set, or white space when the
  // set is null.
  void TrimLeft(const char16_t* set = nullptr);
  void TrimRight(const char16_t* set = nullptr);
  // Upper-cases every unit through a Unicode locale.
  void MakeUpper();
  // printf-style formatting with the wide rules (%s wide, %S narrow). The
  // buffer is sized by an estimate walked over the format; a result that
  // would not fit is measured and formatted again, so it is never cut. An
  // invalid format gives the empty text.
  void Format(const char16_t* format, ...);
  void FormatV(const char16_t* format, va_list args);

  // ---- conversions ------------------------------------------------------
  // Writes the UTF-8 form and a terminator into out (at least 3 bytes per
  // unit plus 1); returns the bytes before the terminator. The null text
  // and a text with an unpaired surrogate write an empty output and
  // return 0.
  int ToUtf8(char* out) const;
  // New heap block (free() it) with the UTF-8 form and terminator; null
  // for the null text or a text that does not convert.
  char* GetUtf8Copy() const;

 private:
  void InitFromWide(const char16_t* text);
  void InitFromNarrow(const char* text);
  // Releases the current body and takes one of count 1 owning buffer.
  void ReplaceBody(char16_t* buffer);
  static Body* NewBody(char16_t* buffer);
  static void Release(Body* body);
  static void FreeBody(Body* body);

  Body* m_pBody;
};

// The string becomes the decoded UTF-8 text; null or text that does not
// decode gives the null text.
QM_KERNEL_API void Utf8ToQmString(const char* utf8, QmString& out);
// Writes the text's UTF-8 form (nothing for the null text).
QM_KERNEL_API void WriteQmStringToStream(std::ostream& stream, const QmString& text);
