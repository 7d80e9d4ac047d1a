/*
 * Keeps the state streams share: the last error code set, and a password accepted only if it is
 * non-empty and fits with its terminator.
 */
#include "qmkgeom/QmgStream.h"

#include <cstring>

QmgStream::~QmgStream() = default;

void QmgStream::SetError(uint32_t code) { m_uiError = code; }

bool QmgStream::IsDataStream() const { return false; }

bool QmgStream::SetPassword(const char* password) {
  if (password == nullptr) return false;
  std::size_t n = std::strlen(password);
  if (n == 0 || n >= sizeof(m_szPassword)) return false;
  std::memcpy(m_szPassword, password, n + 1);
  return true;
}
