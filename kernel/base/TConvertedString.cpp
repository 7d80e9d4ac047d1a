#include "base/TConvertedString.h"

#include <cstdlib>

TConvertedString::~TConvertedString() { std::free(m_pBuffer); }
