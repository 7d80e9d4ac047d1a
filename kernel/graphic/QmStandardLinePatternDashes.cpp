/*
 * Keeps a constant table of ten dash patterns and one heap array per pattern, made from it. The
 * getters hand out the shared arrays themselves, so callers must not delete them or use them after
 * DeleteDefaultDashArrays. GetDefaultLinePatternLengths reads the constant table and works at any
 * time.
 */
#include "graphic/QmStandardLinePatternDashes.h"

namespace {

// Only the first count entries of lengths belong to the pattern; the rest are zero filling.
struct DefaultDashes {
  uint32_t count;
  float lengths[6];
};

constexpr DefaultDashes kDefaults[kQmDefaultLinePatternCount] = {
    {2, {1000000.0f, 0.0f}},  {2, {1.5f, 0.5f}},
    {2, {2.0f, 2.0f}},        {4, {3.0f, 1.5f, 0.5f, 1.5f}},
    {6, {7.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {2, {1.0f, 1.0f}},        {2, {4.0f, 1.5f}},
    {4, {7.0f, 1.0f, 1.0f, 1.0f}},
    {2, {0.0f, 1000000.0f}},  {2, {0.0f, 0.0f}},
};

// Plain globals: the kernel starts and stops on the host's thread.
QmTArray<float>* g_apDashes[kQmDefaultLinePatternCount] = {};

}  // namespace

void GetDefaultLinePatternLengths(uint32_t k, QmTArray<float>& lengths) {
  lengths.SetCapacity(0);
  if (k >= kQmDefaultLinePatternCount) return;
  lengths.SetCapacity(kDefaults[k].count);
  for (uint32_t i = 0; i < kDefaults[k].count; ++i) lengths.Append(kDefaults[k].lengths[i]);
}

void CreateDefaultDashArrays() {
  for (uint32_t k = 0; k < kQmDefaultLinePatternCount; ++k) {
    // A second call keeps the existing arrays, so pointers already handed out stay valid.
    if (g_apDashes[k] != nullptr) continue;
    auto* dashes = new QmTArray<float>();
    GetDefaultLinePatternLengths(k, *dashes);
    g_apDashes[k] = dashes;
  }
}

void DeleteDefaultDashArrays() {
  // Iterates by reference so that the global slot itself is cleared, which lets the arrays be
  // created again.
  for (QmTArray<float>*& dashes : g_apDashes) {
    delete dashes;
    dashes = nullptr;
  }
}

QmTArray<float>* GetStandardLinePatternDashes(uint32_t k) {
  return k < kQmDefaultLinePatternCount ? g_apDashes[k] : nullptr;
}

QmTArray<float>* GetStandardLinePatternDashes0() { return g_apDashes[0]; }
QmTArray<float>* GetStandardLinePatternDashes1() { return g_apDashes[1]; }
QmTArray<float>* GetStandardLinePatternDashes2() { return g_apDashes[2]; }
QmTArray<float>* GetStandardLinePatternDashes3() { return g_apDashes[3]; }
QmTArray<float>* GetStandardLinePatternDashes4() { return g_apDashes[4]; }
QmTArray<float>* GetStandardLinePatternDashes5() { return g_apDashes[5]; }
QmTArray<float>* GetStandardLinePatternDashes6() { return g_apDashes[6]; }
QmTArray<float>* GetStandardLinePatternDashes7() { return g_apDashes[7]; }
QmTArray<float>* GetStandardLinePatternDashes8() { return g_apDashes[8]; }
QmTArray<float>* GetStandardLinePatternDashes9() { return g_apDashes[9]; }

QmTArray<float>* GetStandardLinePatternDashesByCode(int32_t code) {
  // Codes start at 1 and patterns at 0: code 4 gives pattern 3, {3, 1.5, 0.5, 1.5}. Codes 5 and 9
  // both give pattern 4, while 0 or 10 falls through to pattern 9.
  if (code >= 1 && code <= 8) return g_apDashes[code - 1];
  if (code == 9) return g_apDashes[4];
  return g_apDashes[9];
}
