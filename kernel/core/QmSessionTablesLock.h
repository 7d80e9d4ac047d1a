#pragma once
// QmSessionTablesLock: the one lock of the tables the session shares
// between all model files (colours, line styles and patterns, materials and
// their properties, pictures, texture definitions, fill patterns, drafting
// standards, shared placements, attribute units, the model-file list).
// Model files read, written and meshed on several threads at once meet in
// these tables: every find-or-add, lookup and clear of them holds the lock
// for its own span, and a phase that keeps references into a table (the
// graphics tables of one file structure being read or written) holds it
// for the whole phase. The lock is recursive, so that a table's operation
// may call another table's (a material compares its colours).
//
// Entries are never removed while models use them (only a session reset or
// the kernel stop clear the tables), so a pointer to an entry got under the
// lock stays valid after it; the entry itself does not change once added.
#include <mutex>

#include "base/QmKernelExport.h"

QM_KERNEL_API std::recursive_mutex& SessionTablesMutex();

class QmSessionTablesLock {
 public:
  QmSessionTablesLock() : m_lock(SessionTablesMutex()) {}
  QmSessionTablesLock(const QmSessionTablesLock&) = delete;
  QmSessionTablesLock& operator=(const QmSessionTablesLock&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> m_lock;
};
