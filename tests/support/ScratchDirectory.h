#pragma once
// A fresh directory under the temporary directory for one test, removed
// with its files (one level of subdirectories) when the object goes.
#include <string>

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const char* tag);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The directory (UTF-8, no trailing '/').
  const std::string& Path() const { return m_path; }
  std::u16string WidePath() const;
  // Path() + "/" + name.
  std::string File(const std::string& name) const;
  // Writes bytes to Path()/name; false on failure.
  bool WriteFile(const std::string& name, const std::string& bytes) const;
  // The whole content of a file ("" when it cannot be read).
  static std::string ReadFile(const std::string& path);

 private:
  std::string m_path;
};
