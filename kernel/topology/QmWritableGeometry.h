#pragma once
// Geometry of a topology slot made safe to change in place: a curve or
// surface that someone else also holds (another context, a representation
// item, the source of a copy) is first replaced in the slot by a clone, so
// that the change stays with the topology being processed. The processed
// set of one operation maps each source geometry to the geometry that was
// changed for it, so that every slot that held the same geometry ends up
// on the same changed geometry (what was shared stays shared).
#include <cstdint>
#include <vector>

#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "topology/QmGeometryCopyMap.h"

class QmgCurve;
class QmgSurface;

// The distinct surfaces of the slots, each made writable: a surface held
// by more references than the slots that hold it is cloned and the clone
// put into each of those slots. unique receives the surfaces to change,
// in order of first slot. 0, or 200 when a clone cannot be made (the slots
// handled so far keep their new surface).
uint32_t QmCollectWritableSurfaces(const QmTArray<QmCstPtr<QmgSurface>*>& slots, std::vector<QmgSurface*>& unique);

// The surface of the slot, ready to be changed, when it was not processed
// yet (recorded in the processed set's surface map); null when it was
// (the slot then holds the geometry changed for it). status: 0, or 200.
QmgSurface* QmTakeWritableSurface(QmCstPtr<QmgSurface>& slot, QmGeometryCopyMap& processed, uint32_t& status);
// The same for a curve slot (the processed set's curve map).
QmgCurve* QmTakeWritableCurve(QmCstPtr<QmgCurve>& slot, QmGeometryCopyMap& processed, uint32_t& status);

// True when the key was not processed yet; it is recorded as processed.
bool QmMarkProcessed(QmGeometryCopyMap& processed, const void* item);
