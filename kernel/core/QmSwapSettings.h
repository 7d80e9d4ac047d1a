#pragma once
// Settings of the out-of-core store, which moves the B-rep content of
// topology contexts into temporary files when virtual memory runs short.
//
// The store starts disabled (memory threshold -1): then no context is ever
// written and every guard is inert. The cache directory "R5MRCache<pid>"
// is made on first use under the temporary directory (or under the base
// directory given first). It is only ever used when it belongs to this
// process's user: a real directory (not a link) owned by the effective
// user with the permissions 0700. A name taken by anything else leaves the
// store without directory, so no swap file can be named and contexts stay
// in memory.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmTopoContext;

// The settings block (one per session; the session's constructor starts it
// afresh with ResetSwapSettings and its destructor calls
// ReleaseSwapSettings).
struct QM_KERNEL_API QmSwapSettings {
  QmSwapSettings() = default;
  QmSwapSettings(const QmSwapSettings&) = delete;
  QmSwapSettings& operator=(const QmSwapSettings&) = delete;
  // Removes the cache directory when it is empty.
  ~QmSwapSettings();

  // Percentage of virtual memory in use above which contexts are swapped;
  // -1 disables the store.
  int32_t m_iMemoryThreshold = -1;
  // A context is swapped only when one of its B-rep bodies has more faces.
  int32_t m_iMinimumSize = 50;
  // Null until the directory exists.
  QmString m_sCacheDirectory;
  // Null: file names without prefix.
  QmString m_sFilePrefix;
};

// The process's settings block.
QM_KERNEL_API QmSwapSettings& GetSwapSettings();

QM_KERNEL_API int32_t GetSwapMemoryThreshold();
QM_KERNEL_API void SetSwapMemoryThreshold(int32_t threshold);
QM_KERNEL_API int32_t GetSwapMinimumSize();
QM_KERNEL_API void SetSwapMinimumSize(int32_t minimumSize);
// The prefix of the swap file names (copied); null for none.
QM_KERNEL_API void SetSwapFilePrefix(const char16_t* prefix);

// The cache directory, made on the first call under the temporary
// directory; null when it cannot be made or the name is taken by something
// that is not ours.
QM_KERNEL_API const char16_t* GetSwapCacheDirectory();
// The same under the given directory instead of the temporary one, when
// no cache directory exists yet; otherwise the existing one. Null for a
// null or empty base, or when the directory cannot be had.
QM_KERNEL_API const char16_t* SetSwapBaseDirectory(const char16_t* baseDirectory);
// Removes the cache directory (only when empty) and forgets it.
QM_KERNEL_API void ReleaseSwapSettings();
// ReleaseSwapSettings, then the initial values: threshold -1, minimum
// size 50, no prefix.
QM_KERNEL_API void ResetSwapSettings();

// Capacity of a swap file name buffer, terminator included.
inline constexpr uint32_t kSwapFileNameCapacity = 515;

// Writes into out (kSwapFileNameCapacity units) the first name, for
// n = firstNumber, firstNumber + 1 ..., that does not exist:
// "<directory>\<prefix>_<context address>_<n>.<extension>", or without
// "<prefix>_" when no prefix is set. Returns the number used, or -1 when
// there is no cache directory, the name does not fit or no free number is
// found (out is then the empty text).
QM_KERNEL_API int32_t MakeSwapFileName(const QmTopoContext* context, const char16_t* extension,
                                       char16_t* out, int32_t firstNumber = 0);

// Whether virtual memory is short: false while the store is disabled.
// With aggressive set, a threshold t below 100 becomes t + (100 - t) * 3 / 4.
// physicalRatio and virtualRatio receive available / total (1.0 when a
// total is unknown); the answer is true when 100 * virtualRatio is at most
// 100 - t.
QM_KERNEL_API bool IsVirtualMemoryLow(bool aggressive, double* physicalRatio = nullptr,
                                      double* virtualRatio = nullptr);
