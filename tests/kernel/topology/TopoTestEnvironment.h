#pragma once
// Process-wide state that a topology test changes, put back when the test
// ends whatever way it ends.
#include <optional>
#include <string>

#include "core/QmSwapSettings.h"
#include "qmos/Env.h"

namespace topotest {

// A process-wide value (a service table, a setting) as it was when the
// object was made, put back when it goes.
template <class T>
class ScopedRestore {
 public:
  explicit ScopedRestore(T& value) : m_rValue(value), m_saved(value) {}
  ~ScopedRestore() { m_rValue = m_saved; }
  ScopedRestore(const ScopedRestore&) = delete;
  ScopedRestore& operator=(const ScopedRestore&) = delete;

 private:
  T& m_rValue;
  T m_saved;
};

// An environment variable set (or removed) for the lifetime of the object;
// its former value, or its absence, comes back afterwards.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const char* value) : m_name(name), m_former(qmos::GetEnv(name)) {
    if (value != nullptr)
      m_bSet = qmos::SetEnv(name, value) == qmos::Status::Ok;
    else
      m_bSet = qmos::UnsetEnv(name) == qmos::Status::Ok;
  }
  ~ScopedEnvironmentVariable() {
    if (m_former)
      qmos::SetEnv(m_name.c_str(), m_former->c_str());
    else
      qmos::UnsetEnv(m_name.c_str());
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  // Whether the change took.
  bool IsSet() const { return m_bSet; }

 private:
  std::string m_name;
  std::optional<std::string> m_former;
  bool m_bSet = false;
};

// The out-of-core store's settings (threshold, minimum size, file prefix)
// as they were; the cache directory made meanwhile is released.
class ScopedSwapSettings {
 public:
  ScopedSwapSettings()
      : m_iThreshold(GetSwapMemoryThreshold()),
        m_iMinimumSize(GetSwapMinimumSize()),
        m_bHasPrefix(!GetSwapSettings().m_sFilePrefix.IsNull()),
        m_prefix(m_bHasPrefix ? GetSwapSettings().m_sFilePrefix.GetText() : u"") {}
  ~ScopedSwapSettings() {
    ResetSwapSettings();
    SetSwapMemoryThreshold(m_iThreshold);
    SetSwapMinimumSize(m_iMinimumSize);
    SetSwapFilePrefix(m_bHasPrefix ? m_prefix.c_str() : nullptr);
  }
  ScopedSwapSettings(const ScopedSwapSettings&) = delete;
  ScopedSwapSettings& operator=(const ScopedSwapSettings&) = delete;

 private:
  int32_t m_iThreshold;
  int32_t m_iMinimumSize;
  bool m_bHasPrefix;
  std::u16string m_prefix;
};

}  // namespace topotest
