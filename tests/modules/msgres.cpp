// A resource library for the message catalogue tests: DuloOrGetTxt knows
// the translation of one identifier.
namespace {

bool Same(const char16_t* a, const char16_t* b) {
  while (*a != u'\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int DuloOrGetTxt(const char16_t* id,
                                                                   const char16_t* /*deflt*/,
                                                                   char16_t* buffer, int capacity) {
  static const char16_t kText[] = u"Donn\u00e9es corrompues\n";
  if (id == nullptr || buffer == nullptr || capacity < 1 || !Same(id, u"STEP:2502")) return 0;
  int n = 0;
  for (; kText[n] != u'\0' && n < capacity - 1; ++n) buffer[n] = kText[n];
  buffer[n] = u'\0';
  return n;
}
