/*
 * Copies, replaces, frees and compares heap-held UTF-16 strings; replacing goes through
 * duplicating, so both allocate with malloc and pair with free.
 */
#include "core/QmWideText.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "qmos/Text.h"

void DuplicateWideText(char16_t*& target, const char16_t* source) {
  if (source == nullptr) {
    target = nullptr;
    return;
  }
  // The count includes the terminator: "abc" gives 4 units and 8 bytes, and an empty text still
  // gets a 2-byte block.
  const std::size_t units = qmos::U16Len(source) + 1;
  // A size that overflows asks for the largest block, which fails.
  const std::size_t bytes = units > SIZE_MAX / sizeof(char16_t) ? SIZE_MAX : units * sizeof(char16_t);
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, source, bytes);
  target = static_cast<char16_t*>(block);
}

void AssignWideText(char16_t*& target, const char16_t* source) {
  // The source may be the target's own text: copy before freeing.
  char16_t* copy = nullptr;
  // If this throws, target still holds its old text, because that is freed only afterwards.
  DuplicateWideText(copy, source);
  std::free(target);
  target = copy;
}

void FreeWideText(char16_t*& target) {
  std::free(target);
  target = nullptr;
}

bool WideTextEqual(const char16_t* a, const char16_t* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  for (;; ++a, ++b) {
    if (*a != *b) return false;
    if (*a == 0) return true;
  }
}

void SetFirstMember(void* slot, uintptr_t value) { std::memcpy(slot, &value, sizeof value); }
