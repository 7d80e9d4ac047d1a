#include "base/QmStatusText.h"

namespace {

struct StatusText {
  int32_t status;
  const char* text;
};

constexpr StatusText kTexts[] = {
#define QM_STATUS_TEXT(status, text) {status, text},
#include "base/QmStatusTexts.def"
};

}  // namespace

const char* QmStatusText(int32_t status) {
  for (const StatusText& entry : kTexts)
    if (entry.status == status) return entry.text;
  return "Unknown status";
}
