#pragma once
// Nested progress ranges mapped onto one overall progress bar. Each range
// takes a number of ticks of its parent's range; the ranges drive the
// progress slots 8 to 12 of the host's callback table. While a range is
// open, forwarding functions sit in those slots, so that a sub-operation
// reporting its own start, size, position and end through the table lands
// inside the range's share of its parent.
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "base/TPrintFunctions.h"

class QM_KERNEL_API TProgress {
 public:
  // Top-level range on a callback table. The host's
  // callbacks are copied first; reports go through that copy. ticks is the
  // range's own size. On a table that already holds the forwarders of an
  // open range, the copy keeps the defaults in their place, and finishing
  // puts those forwarders back and makes the range that was current again
  // the current one.
  TProgress(TPrintFunctions& table, int32_t ticks, uint8_t suspend);
  // Range nested in parent (null: a top-level range without a table) that
  // stands for ticks of the parent's ticks.
  TProgress(TProgress* parent, int32_t ticks, uint8_t suspend);
  ~TProgress();

  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  // Number of ticks of this range. At the top level this resets the range
  // and reports the count to the host.
  void SetRange(int32_t count);
  // Sizes the range by ticks for a work of items; returns how many items
  // make one tick.
  int32_t SetRangeForItemCount(int32_t ticks, int32_t items);
  // Attaches the range to another parent, taking ticks of it.
  void Reparent(TProgress* parent, int32_t ticks);
  // Advances by n ticks / moves to tick n. Return whether a stop is requested.
  // A finished range, and every range of a top-level range that finished,
  // reports nothing.
  bool Increment(int32_t n);
  bool SetPosition(int32_t n);
  // Closes the range (once; the destructor calls it too). Returns whether a
  // stop is requested.
  bool Finish();

  TProgress* GetParent() const { return m_parent; }
  int32_t GetDepth() const { return m_depth; }
  bool IsFinished() const { return m_finished; }
  double GetBase() const { return m_base; }
  double GetScale() const { return m_scale; }
  double GetAccumulated() const { return m_accumulated; }

  // The most recently opened range that is still open, or null.
  static TProgress* GetCurrent();
  // Whether the forwarding functions ignore calls.
  static bool IsSuspended();

 private:
  struct SavedSlots;
  struct HostCopy;

  void SaveAndForward();
  void RestoreSaved();
  void ReportIfDue();
  // The host's callbacks this range reports through, or null when it
  // reports nothing (no table, finished, or its top-level range finished).
  const TPrintFunctions* Host() const;
  bool IsHostOpen() const;

  // Placed in the table's slots 8 to 12 while a range is open.
  static void ForwardStart(int32_t value);
  static void ForwardSize(int32_t steps);
  static void ForwardPosition(int32_t position);
  static void ForwardEnd();
  static void ForwardTitle(const char16_t* title);

  TPrintFunctions* m_table = nullptr;
  std::unique_ptr<SavedSlots> m_saved;
  // Shared by a top-level range and its descendants; the top-level range
  // closes it when it finishes.
  std::shared_ptr<HostCopy> m_host;
  TProgress* m_parent = nullptr;
  // The current range when this one opened.
  TProgress* m_previous = nullptr;
  int32_t m_depth = 0;
  bool m_finished = false;
  int32_t m_ticks = 0;
  double m_base = 0.0;
  double m_share = 0.0;
  double m_scale = 1.0;
  double m_accumulated = 0.0;
  double m_fraction = 0.0;
};
