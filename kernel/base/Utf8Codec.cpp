/*
 * Converts zero-terminated text between UTF-8 and UTF-16 in one forward pass, collecting the
 * output in a Growing block. On success Release terminates that block and gives it to the caller;
 * on an early null return the block's destructor frees the partial output. The optional length is
 * zeroed first and written again only by Release, so it stays 0 on failure.
 */
#include "base/Utf8Codec.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A growing heap block of T, enlarged in steps of 256 elements.
template <typename T>
class Growing {
 public:
  // realloc moves the elements as raw bytes, so T must be trivially copyable.
  Growing() = default;
  Growing(const Growing&) = delete;
  Growing& operator=(const Growing&) = delete;
  ~Growing() { std::free(data_); }
  void Push(T v) {
    if (size_ + 1 >= cap_) {
      const uint64_t cap = cap_ + 256;
      void* p = std::realloc(data_, cap * sizeof(T));
      // A failed realloc leaves the old block in data_, and the destructor still frees it.
      if (p == nullptr) throw std::bad_alloc();
      data_ = static_cast<T*>(p);
      cap_ = cap;
    }
    data_[size_++] = v;
  }
  // Terminates the text and hands the block over.
  T* Release(uint64_t* size) {
    // The push allocates even for empty text, so an empty result is a non-null block and null is
    // left to mean failure.
    Push(T(0));
    --size_;
    if (size != nullptr) *size = size_;
    T* d = data_;
    data_ = nullptr;
    size_ = cap_ = 0;
    return d;
  }

 private:
  T* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t cap_ = 0;
};

}  // namespace

char16_t* Utf8DecodeToUtf16(const char* utf8, uint64_t* units) {
  if (units != nullptr) *units = 0;
  if (utf8 == nullptr) return nullptr;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  Growing<char16_t> out;
  while (*p != 0) {
    uint32_t cp = *p++;
    if (cp >= 0x80) {
      if ((cp & 0xC0) != 0xC0) return nullptr;  // continuation byte where a lead is expected
      // Further leading one bits give the number of continuation bytes.
      int extra = 0;
      for (uint32_t bit = 0x20; bit != 0 && (cp & bit) != 0; bit >>= 1) ++extra;
      ++extra;
      if (extra > 5) return nullptr;
      // Keeps the payload bits of the lead. For E2 82 AC, extra is 2 and the mask 0x0F, leaving 2;
      // the two continuation bytes then make 0x20AC.
      cp &= (0x3Fu >> extra);
      for (int i = 0; i < extra; ++i) {
        const unsigned char c = *p;
        if ((c & 0xC0) != 0x80) return nullptr;  // cut by the end or not a continuation
        cp = (cp << 6) | (c & 0x3F);
        ++p;
      }
    }
    if (cp <= 0xFFFF) {
      out.Push(static_cast<char16_t>(cp));
    } else if (cp <= 0x10FFFF) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.Push(static_cast<char16_t>(0xD800 | (cp >> 10)));
      out.Push(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      return nullptr;
    }
  }
  return out.Release(units);
}

char* Utf16EncodeToUtf8(const char16_t* text, uint64_t* bytes) {
  if (bytes != nullptr) *bytes = 0;
  if (text == nullptr) return nullptr;
  Growing<char> out;
  for (const char16_t* p = text; *p != 0; ++p) {
    uint32_t cp = *p;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // At the end of the text p[1] is the terminator, which is no low surrogate, so the read
      // stays inside the text.
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return nullptr;
      cp = 0x10000 + (((cp & 0x3FF) << 10) | (p[1] & 0x3FFu));
      ++p;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return nullptr;
    }
    int n;
    if (cp < 0x80) {
      out.Push(static_cast<char>(cp));
      continue;
    } else if (cp < 0x800) {
      n = 2;
    } else if (cp < 0x10000) {
      n = 3;
    } else if (cp < 0x200000) {
      n = 4;
    } else if (cp < 0x4000000) {
      n = 5;
    } else {
      n = 6;
    }
    static const unsigned char kLead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    out.Push(static_cast<char>(kLead[n] | (cp >> (6 * (n - 1)))));
    for (int i = n - 2; i >= 0; --i) out.Push(static_cast<char>(0x80 | ((cp >> (6 * i)) & 0x3F)));
  }
  return out.Release(bytes);
}
