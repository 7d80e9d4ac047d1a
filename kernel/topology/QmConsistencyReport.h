#pragma once
// The consistency report of a B-rep body check: a growable array of
// records of seven 32-bit values. While a check runs, the record at
// position 0 is the path record holding the current position (each level
// writes its index there before it checks a child and sets it back to -1
// afterwards); a problem appends a copy of the path record with its code.
// The codes, named, with a text each: topology/QmConsistencyCodes.h.
#include <cstdint>

#include "base/QmTArray.h"

struct QmConsistencyRecord {
  uint32_t m_uiCode = 0;
  uint32_t m_uiConnex = 0xFFFFFFFFu;
  uint32_t m_uiShell = 0xFFFFFFFFu;
  uint32_t m_uiFace = 0xFFFFFFFFu;
  uint32_t m_uiLoop = 0xFFFFFFFFu;
  uint32_t m_uiCoEdge = 0xFFFFFFFFu;
  // Written by none of the checks: stays -1.
  uint32_t m_uiReserved = 0xFFFFFFFFu;
};
static_assert(sizeof(QmConsistencyRecord) == 28, "seven 32-bit values");

using QmConsistencyReport = QmTArray<QmConsistencyRecord>;

// Flag bits of the consistency checks (one byte, passed from level to
// level).
inline constexpr uint8_t kQmCheckOrientationOnly = 0x01;
inline constexpr uint8_t kQmCheckAcceptMissingVertices = 0x02;
inline constexpr uint8_t kQmCheckRepair = 0x04;
inline constexpr uint8_t kQmCheckNeighbours = 0x08;
inline constexpr uint8_t kQmCheckNeighbourRequired = 0x10;
inline constexpr uint8_t kQmCheckStopEarly = 0x20;
inline constexpr uint8_t kQmCheckSkipConnectivity = 0x40;

// The path record of a report (position 0), created when the report is
// still empty, so that a lower-level check can also run on its own. The
// reference is good until the report grows.
inline QmConsistencyRecord& QmConsistencyPathRecord(QmConsistencyReport& report) {
  if (report.GetCount() == 0) report.Append(QmConsistencyRecord{});
  return report[0];
}

// Appends a copy of the path record with the code and returns the code;
// nothing is recorded without a report.
inline uint32_t QmRecordConsistencyProblem(QmConsistencyReport* report, uint32_t code) {
  if (report != nullptr) {
    QmConsistencyRecord record = QmConsistencyPathRecord(*report);
    record.m_uiCode = code;
    report->Append(record);
  }
  return code;
}
