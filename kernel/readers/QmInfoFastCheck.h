#pragma once
// QmInfoFastCheck: the question "is this file of your format?" that the
// kernel puts to a reader's check, and its answer. The kernel builds it from
// the file's path and reads back only the status: 0 when the reader
// recognises the file, else a read status (-1002 the file cannot be opened
// or read, -1003 not of the format, -1004 no memory, -1016 too large);
// -1099 until a check has run. What a check returns decides; the status is
// extra information. The other fields (texts, a list of texts, four UTF-8
// texts, a value, a shared object and two flag bits) are the readers' own:
// one record goes to every candidate reader in turn, so a later candidate
// sees what an earlier one left. The shared object's counts are atomic.
// QmPDFInfoFastCheck adds a 64-bit value.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/TString.h"

class QM_KERNEL_API QmInfoFastCheck {
 public:
  static constexpr int32_t kNotChecked = -1099;

  QmInfoFastCheck() = default;
  // The record of the file at path (the text is shared).
  explicit QmInfoFastCheck(const QmString& path) : m_oPath(path) {}
  QmInfoFastCheck(const QmInfoFastCheck& other);
  QmInfoFastCheck(QmInfoFastCheck&& other) noexcept;
  QmInfoFastCheck& operator=(const QmInfoFastCheck& other);
  QmInfoFastCheck& operator=(QmInfoFastCheck&& other) noexcept;
  virtual ~QmInfoFastCheck();

  // Copies every field from the other record (strings shared, the shared
  // object's use count raised).
  virtual void Assign(const QmInfoFastCheck& other);

  const QmString& GetFilePath() const { return m_oPath; }
  const QmString& GetPath() const { return m_oPath; }
  int32_t GetStatus() const { return m_iStatus; }
  void SetStatus(int32_t status) { m_iStatus = status; }
  const QmString& GetText() const { return m_oText; }
  void SetText(const QmString& text) { m_oText = text; }
  const std::vector<QmString>& GetListTexts() const { return m_aTexts; }
  void AddListText(const QmString& text) { m_aTexts.push_back(text); }
  const TString& GetFirstText() const { return m_aUtf8Texts[0]; }
  const TString& GetSecondText() const { return m_aUtf8Texts[1]; }
  const TString& GetThirdText() const { return m_aUtf8Texts[2]; }
  const TString& GetFourthText() const { return m_aUtf8Texts[3]; }
  void SetFirstText(const TString& text) { m_aUtf8Texts[0] = text; }
  void SetSecondText(const TString& text) { m_aUtf8Texts[1] = text; }
  void SetThirdText(const TString& text) { m_aUtf8Texts[2] = text; }
  void SetFourthText(const TString& text) { m_aUtf8Texts[3] = text; }
  const uint32_t& GetValue() const { return m_uiValue; }
  void SetValue(const uint32_t* value) { m_uiValue = value != nullptr ? *value : 0; }
  const std::shared_ptr<void>& GetSharedObject() const { return m_pShared; }
  void SetSharedObject(const std::shared_ptr<void>& object) { m_pShared = object; }
  bool GetFlag0() const { return (m_ucFlags & 1u) != 0; }
  bool GetFlag1() const { return (m_ucFlags & 2u) != 0; }
  void SetFlag0(bool on) { m_ucFlags = static_cast<uint8_t>((m_ucFlags & ~1u) | (on ? 1u : 0u)); }
  void SetFlag1(bool on) { m_ucFlags = static_cast<uint8_t>((m_ucFlags & ~2u) | (on ? 2u : 0u)); }
  uint8_t GetFlags() const { return m_ucFlags; }

 private:
  QmString m_oPath;
  int32_t m_iStatus = kNotChecked;
  QmString m_oText = QmString(u"");
  std::vector<QmString> m_aTexts;
  TString m_aUtf8Texts[4];
  uint32_t m_uiValue = 0;
  std::shared_ptr<void> m_pShared;
  uint8_t m_ucFlags = 0;
};

class QM_KERNEL_API QmPDFInfoFastCheck : public QmInfoFastCheck {
 public:
  QmPDFInfoFastCheck() = default;
  explicit QmPDFInfoFastCheck(const QmString& path) : QmInfoFastCheck(path) {}
  ~QmPDFInfoFastCheck() override;

  uint64_t m_ullValue = 0;
};
