#pragma once
// A text with a font name, written to and read from PRC streams. The
// font name "TTF_RTF_CODE" marks the text as RTF.
#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmStringWithFont : public QmString {
 public:
  QmStringWithFont() = default;
  explicit QmStringWithFont(const QmString& text) : QmString(text) {}
  QmStringWithFont(const QmString& text, const QmString& fontName)
      : QmString(text), m_oFontName(fontName) {}
  QmStringWithFont(const QmStringWithFont& other) = default;
  virtual ~QmStringWithFont();

  // Text and font name shared from the other.
  QmStringWithFont& operator=(const QmStringWithFont& other);

  // The font name shares the other string's body.
  void SetFontName(const QmString& fontName);
  const QmString& GetFontName() const { return m_oFontName; }
  bool IsRtf() const;

  // Writes the text, a boolean true when the font name is null or empty,
  // and otherwise the font's index in the writer's font-name table (-1
  // followed by the name itself when the table does not hold it).
  // Returns 1, or 0 when the writer is in error.
  virtual int Serialize(QmSerialization& writer) const;
  // Reads what Serialize wrote; 1 on success, 0 on a failed read (the
  // reader's error state is set when none is set yet).
  virtual int Deserialize(QmDeserialization& reader);
  // Adds a non-empty font name to the writer's font-name table before the
  // stream is written.
  virtual void RegisterFont(QmSerialization& writer) const;

 private:
  QmString m_oFontName;
};
