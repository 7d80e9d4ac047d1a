#pragma once
// TStr: the kernel's narrow string. It always holds UTF-8 (or the null
// text) and converts on demand to UTF-16, UCS-2, Latin-1 and ASCII; each
// converted form is cached in a chain until the text changes.
//
// The null text and the empty text are distinct states; most operations
// treat both as length 0, the comparisons say where they differ.
// TString (TString.h) supplies the constructors.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class TConvertedString;
class TString;

class QM_KERNEL_API TStr {
 public:
  virtual ~TStr();

  // ---- text access --------------------------------------------------------
  // The UTF-8 bytes, or null for the null text.
  const char* GetText() const { return m_pText; }
  // Capacity of the text block in bytes.
  uint64_t GetCapacity() const { return m_uiCapacity; }
  // Cached converted forms; null for the null text or text that does not
  // convert. The pointers stay valid until the text changes.
  const char16_t* GetWideText() const;   // UTF-16
  const char16_t* GetUcs2Text() const;   // UCS-2 through the encoding converter
  const char* GetLatin1Text() const;     // units >= 256 become '?'
  const char* GetAsciiText() const;      // units >= 128 become '?'

  // ---- modification (each drops the converted forms) ----------------------
  void Assign(const char* text);
  TStr& operator=(const TStr& other);
  TStr& operator=(const char* text);
  void Append(const char* text);
  TStr& operator+=(const TStr& other);
  TStr& operator+=(const char* text);
  void AppendChar(char c);
  // Grows the block to exactly size bytes when size exceeds the capacity.
  // A failed allocation throws QmuMallocException.
  void ReserveBuffer(uint64_t size);
  void Clear();
  void Delete(int start, int count);
  // Replaces every c by replacement; returns the count (0 for c == 0).
  int ReplaceChar(char c, char replacement);
  // '/' -> '\\'; returns the count.
  int ToBackslashes();
  // Replaces each occurrence of oldText at or after start; returns the
  // count.
  int Replace(const char* oldText, const char* newText, int start = 0);
  // printf-style (narrow rules: %s narrow, %S char16_t) into 1,024 bytes;
  // when the result does not fit the text keeps its previous bytes.
  void Format(const char* format, ...);

  // ---- queries ------------------------------------------------------------
  int GetLength() const;
  bool IsEmpty() const;
  // -1 for a null own text, 1 for a null argument, else the sign of the
  // first differing unsigned byte.
  int Compare(const char* text) const;
  // Same null rules, then a case-insensitive ASCII comparison.
  int CompareNoCase(const char* text) const;
  bool operator==(const TStr& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const TStr& other) const { return !(*this == other); }
  bool operator!=(const char* text) const;
  // Key order of maps keyed by TString; null and "" are equal.
  bool operator<(const TStr& other) const;
  int FindChar(char c, int start = 0) const;
  int Find(const char* needle, int start = 0) const;
  // Last occurrence before end (the whole text when end is -1), or -1.
  int ReverseFindChar(char c, int end = -1) const;
  TString Left(int count) const;
  TString Right(int count) const;
  TString Mid(int start, int count) const;
  // Pieces between occurrences of the non-empty separator, last piece
  // included; an empty separator gives an empty list.
  std::vector<TString> Split(const char* separator) const;
  // Parses with "%d"; -1 (and *ok false) when nothing parses.
  int ToInt(bool* ok = nullptr) const;

  // Deletes every cached converted form.
  void DropConvertedForms() const;

 protected:
  TStr();
  // A copy of the other's bytes (capacity length + 1), without its forms.
  TStr(const TStr& other);
  // Takes ownership of a malloc'd block of capacity bytes (or null).
  void Adopt(char* text, uint64_t capacity);
  // The cached form of a kind, or null.
  const void* FindForm(uint32_t kind) const;
  // Appends a form to the chain and returns its buffer.
  const void* AddForm(uint32_t kind, void* buffer) const;

  char* m_pText = nullptr;
  uint64_t m_uiCapacity = 0;
  mutable TConvertedString* m_pConverted = nullptr;
};
