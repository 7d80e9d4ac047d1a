/*
 * Scales the progress of nested operations onto one host scale. While a range is open, the five
 * progress slots of the callback table hold forwarders that act on the current range, and the host
 * is reached through a copy taken when the top-level range opened. A child covers a share of its
 * parent's ticks; on finishing it advances the parent, puts the slots back and makes the parent
 * current. The current range and the suspend flag are plain globals, so ranges must be used by one
 * thread at a time and nested like a stack.
 */
#include "base/TProgress.h"

#include <cmath>
#include <limits>

// Shared by a top-level range and its children, so that a child which outlives that range can
// still read from open that the table was given back.
struct TProgress::HostCopy {
  TPrintFunctions callbacks;
  bool open;
};

struct TProgress::SavedSlots {
  TProgressStartFunction start;
  TProgressSizeFunction size;
  TProgressPositionFunction position;
  TProgressEndFunction end;
  TProgressTitleFunction title;
};

namespace {

TProgress* g_currentRange = nullptr;
uint8_t g_suspendForwarding = 1;

int32_t ToInt32(double v) {
  // The negated test also catches NaN, which becomes the minimum; casting a value outside the
  // int32_t range would be undefined.
  if (!(v > static_cast<double>(std::numeric_limits<int32_t>::min()))) {
    return std::numeric_limits<int32_t>::min();
  }
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace

TProgress::TProgress(TPrintFunctions& table, int32_t ticks, uint8_t suspend)
    : m_table(&table), m_host(std::make_shared<HostCopy>(HostCopy{table, true})),
      m_previous(g_currentRange), m_ticks(ticks), m_share(ticks) {
  // A table already driven by an open range holds forwarders; reporting
  // through them from here would loop, so the copy keeps the defaults.
  TPrintFunctions& host = m_host->callbacks;
  if (host.m_progressStart == &ForwardStart) host.m_progressStart = &ProgressStartDefault;
  if (host.m_progressSize == &ForwardSize) host.m_progressSize = &ProgressSizeDefault;
  if (host.m_progressPosition == &ForwardPosition)
    host.m_progressPosition = &ProgressPositionDefault;
  if (host.m_progressEnd == &ForwardEnd) host.m_progressEnd = &ProgressEndDefault;
  if (host.m_progressTitle == &ForwardTitle) host.m_progressTitle = &ProgressTitleDefault;
  SaveAndForward();
  g_currentRange = this;
  g_suspendForwarding = suspend;
  m_fraction = m_base;
}

TProgress::TProgress(TProgress* parent, int32_t ticks, uint8_t suspend)
    : m_parent(parent), m_previous(g_currentRange), m_ticks(ticks) {
  if (parent != nullptr) {
    // With a parent at base 20, accumulated 10 and scale 0.5, a child of 8 ticks starts at 30 with
    // a share of 4, so it runs to 34; Finish then adds the same 8 x 0.5 to the parent, which must
    // still exist at that point.
    m_base = parent->m_accumulated + parent->m_base;
    m_share = ticks * parent->m_scale;
    m_table = parent->m_table;
    m_host = parent->m_host;
    m_depth = parent->m_depth + 1;
  } else {
    m_share = ticks;
  }
  // Under a top-level range that already finished, the table holds the
  // host's own callbacks again: such a range leaves the table and the
  // current range alone.
  if (m_table != nullptr && !IsHostOpen()) {
    m_fraction = m_base;
    return;
  }
  if (m_table != nullptr) SaveAndForward();
  g_currentRange = this;
  g_suspendForwarding = suspend;
  m_fraction = m_base;
}

TProgress::~TProgress() { Finish(); }

TProgress* TProgress::GetCurrent() { return g_currentRange; }

bool TProgress::IsSuspended() { return g_suspendForwarding != 0; }

bool TProgress::IsHostOpen() const { return m_host != nullptr && m_host->open; }

const TPrintFunctions* TProgress::Host() const {
  if (m_finished || m_table == nullptr || !IsHostOpen()) return nullptr;
  return &m_host->callbacks;
}

void TProgress::SaveAndForward() {
  m_saved = std::make_unique<SavedSlots>(
      SavedSlots{m_table->m_progressStart, m_table->m_progressSize, m_table->m_progressPosition,
                 m_table->m_progressEnd, m_table->m_progressTitle});
  m_table->m_progressStart = &ForwardStart;
  m_table->m_progressSize = &ForwardSize;
  m_table->m_progressPosition = &ForwardPosition;
  m_table->m_progressEnd = &ForwardEnd;
  m_table->m_progressTitle = &ForwardTitle;
}

void TProgress::RestoreSaved() {
  if (m_saved == nullptr) return;
  m_table->m_progressStart = m_saved->start;
  m_table->m_progressSize = m_saved->size;
  m_table->m_progressPosition = m_saved->position;
  m_table->m_progressEnd = m_saved->end;
  m_table->m_progressTitle = m_saved->title;
}

void TProgress::SetRange(int32_t count) {
  if (m_parent == nullptr) {
    m_base = 0.0;
    m_accumulated = 0.0;
    m_fraction = 0.0;
    m_scale = 1.0;
    m_ticks = count;
    m_share = count;
    const TPrintFunctions* host = Host();
    if (host != nullptr && host->m_progressSize != nullptr) host->m_progressSize(count);
  }
  // A child of share 10 with 40 steps moves 0.25 per step. A count of 0 gives scale 0, so later
  // steps add nothing.
  m_scale = count != 0 ? m_share / count : 0.0;
}

// Returns how many items to process per Increment so that the ticks are not exceeded: 100 ticks
// for 250 items give 250 / 100 + 1 = 3, hence 83 increments.
int32_t TProgress::SetRangeForItemCount(int32_t ticks, int32_t items) {
  m_scale = ticks != 0 ? m_share / ticks : m_share;
  const TPrintFunctions* host = Host();
  if (m_parent == nullptr && host != nullptr && host->m_progressSize != nullptr)
    host->m_progressSize(ticks);
  return (ticks > 0 && ticks < items) ? items / ticks + 1 : 1;
}

// Progress restarts at the new parent's present position, with scale 1.0 until a range is set. The
// table, the saved slots and the current range stay as they were.
void TProgress::Reparent(TProgress* parent, int32_t ticks) {
  if (parent == nullptr || parent == this) return;
  m_parent = parent;
  m_depth = parent->m_depth + 1;
  m_ticks = ticks;
  m_base = parent->m_accumulated + parent->m_base;
  m_share = ticks * parent->m_scale;
  m_scale = 1.0;
  m_accumulated = 0.0;
  m_fraction = m_base;
}

void TProgress::ReportIfDue() {
  // Spares the host a call per step: at 0.25 a step from base 0, the fourth step reaches exactly
  // 1.0 and stays silent, the fifth gives 1.25, reports position 1 and keeps 0.25.
  if (!(m_fraction > 1.0)) return;
  m_fraction -= std::floor(m_fraction);
  const TPrintFunctions* host = Host();
  if (host != nullptr && host->m_progressPosition != nullptr)
    host->m_progressPosition(ToInt32(std::floor(m_base + m_accumulated)));
}

bool TProgress::Increment(int32_t n) {
  if (m_finished) return IsProgressStopRequested(m_table);
  const double amount = n * m_scale;
  m_accumulated += amount;
  m_fraction += amount;
  ReportIfDue();
  return IsProgressStopRequested(m_table);
}

bool TProgress::SetPosition(int32_t n) {
  if (m_finished) return IsProgressStopRequested(m_table);
  m_accumulated = m_fraction = n * m_scale;
  ReportIfDue();
  return IsProgressStopRequested(m_table);
}

bool TProgress::Finish() {
  if (m_finished) return IsProgressStopRequested(m_table);
  if (m_table != nullptr && !IsHostOpen()) {
    // The top-level range already finished and gave the table back.
    m_finished = true;
    // Dropped without being restored: they may hold forwarders, which must not return to the
    // host's table.
    m_saved.reset();
    if (g_currentRange == this) g_currentRange = m_previous;
    return IsProgressStopRequested(m_table);
  }
  if (m_table != nullptr && m_parent != nullptr) {
    m_finished = true;
    // The parent gets the full ticks however far this child counted, so an early exit leaves no
    // gap.
    m_parent->Increment(m_ticks);
    m_ticks = 0;
    RestoreSaved();
    g_currentRange = m_parent;
  } else if (m_table != nullptr) {
    const TProgressEndFunction end = m_host->callbacks.m_progressEnd;
    m_finished = true;
    // The slots go back to what they held when this range opened: the
    // host's callbacks, or the forwarders of the range that was open then.
    RestoreSaved();
    m_host->open = false;
    // Called only once the slots are restored and the host is marked closed, so that children
    // still alive no longer report or touch the table, and a nested call to Finish returns at
    // once.
    if (end != nullptr) end();
    // No range of this one is left behind as the current one.
    TProgress* current = g_currentRange;
    if (current == this || (current != nullptr && current->m_host == m_host))
      g_currentRange = m_previous;
  } else {
    m_finished = true;
  }
  m_saved.reset();
  // A closed range is never left behind as the current one.
  if (g_currentRange == this) g_currentRange = m_parent != nullptr ? m_parent : m_previous;
  return IsProgressStopRequested(m_table);
}

void TProgress::ForwardStart(int32_t value) {
  TProgress* current = g_currentRange;
  if (g_suspendForwarding != 0 || current == nullptr) return;
  const TPrintFunctions* host = current->Host();
  if (current->m_parent == nullptr && host != nullptr && host->m_progressStart != nullptr)
    host->m_progressStart(value);
}

void TProgress::ForwardSize(int32_t steps) {
  TProgress* current = g_currentRange;
  if (g_suspendForwarding != 0 || current == nullptr) return;
  current->SetRange(steps);
}

void TProgress::ForwardPosition(int32_t position) {
  TProgress* current = g_currentRange;
  if (g_suspendForwarding != 0 || current == nullptr) return;
  current->SetPosition(position);
}

void TProgress::ForwardEnd() {
  TProgress* current = g_currentRange;
  if (g_suspendForwarding != 0 || current == nullptr) return;
  // Ending through the table closes the range itself; its destructor then finds it finished and
  // does nothing more.
  current->Finish();
}

void TProgress::ForwardTitle(const char16_t* title) {
  TProgress* current = g_currentRange;
  if (current == nullptr) return;
  const TPrintFunctions* host = current->Host();
  // The suspend flag is not tested here: the title of a range at depth 0 gets through even while
  // the other forwarders are silent.
  if (current->m_depth == 0 && host != nullptr && host->m_progressTitle != nullptr)
    host->m_progressTitle(title);
}
