#pragma once
// The input bytes written to a file of their own, main.prc, alone in a new
// temporary directory (so that the files an older file's header names are
// looked for next to it, and only a name of the file itself finds one);
// both go when the object does. Empty path when the file could not be made.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInputFile {
 public:
  FuzzInputFile(const uint8_t* data, size_t size) {
    char directory[] = "/tmp/qmk_fuzz_prcXXXXXX";
    if (::mkdtemp(directory) == nullptr) return;
    m_directory = directory;
    const std::string file = m_directory + "/main.prc";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) return;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written)
      m_path = file;
    else
      ::unlink(file.c_str());
  }
  ~FuzzInputFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
    if (!m_directory.empty()) ::rmdir(m_directory.c_str());
  }
  FuzzInputFile(const FuzzInputFile&) = delete;
  FuzzInputFile& operator=(const FuzzInputFile&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  std::string m_directory;
  std::string m_path;
};
