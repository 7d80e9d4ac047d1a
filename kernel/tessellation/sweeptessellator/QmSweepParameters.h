#pragma once
// SweepParameters: what a sweep is asked for: the chord height and angle
// of the path and profile tessellation, the state flags of the new stored
// tessellation, the strip direction and whether both ends get a cap.
#include <cstdint>

struct SweepParameters {
  // Chord height limit; ten times it is the shortest path chord that the
  // station refinement examines.
  double m_dChordLimit = 0.1;
  // Angle limit in degrees.
  double m_dAngleLimit = 40.0;
  uint16_t m_usStateFlags = 0;
  // 0: strips across the path; 1: strips along the path; other values:
  // no strip faces.
  int32_t m_iStripMode = 1;
  // Handed to the strip builder as its context; not otherwise used.
  uint8_t m_aucStripContext[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  uint8_t m_ucMakeCaps = 1;
};
