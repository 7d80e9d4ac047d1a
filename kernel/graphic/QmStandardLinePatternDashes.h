#pragma once
// The ten default dash arrays of the line patterns, process-wide. Kernel
// start creates them (CreateDefaultDashArrays) before the session's ten
// default line patterns are built from the same lengths; the session's
// end deletes them. Until they are created (or after they are deleted)
// the getters answer null.
//
//   0 {1000000, 0}  continuous     5 {1, 1}
//   1 {1.5, 0.5}                   6 {4, 1.5}
//   2 {2, 2}                       7 {7, 1, 1, 1}
//   3 {3, 1.5, 0.5, 1.5}           8 {0, 1000000}  draws nothing
//   4 {7, 1, 1, 1, 1, 1}           9 {0, 0}
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

inline constexpr uint32_t kQmDefaultLinePatternCount = 10;

// Creates the ten arrays, each with its count as capacity (nothing when
// they exist already).
QM_KERNEL_API void CreateDefaultDashArrays();
// Deletes them and clears every getter.
QM_KERNEL_API void DeleteDefaultDashArrays();

QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes0();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes1();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes2();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes3();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes4();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes5();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes6();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes7();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes8();
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes9();
// The array of default pattern k (0 to 9); null for any other k.
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashes(uint32_t k);

// The lengths of default pattern k (0 to 9) into lengths, whether or not
// the arrays exist; lengths is emptied for any other k.
QM_KERNEL_API void GetDefaultLinePatternLengths(uint32_t k, QmTArray<float>& lengths);

// The dash array for a standard pattern code: codes 1 to 8 give default
// patterns 0 to 7, code 9 gives pattern 4, any other code pattern 9.
QM_KERNEL_API QmTArray<float>* GetStandardLinePatternDashesByCode(int32_t code);
