#pragma once
// The parallel loops of the point-cloud projection: an index range cut
// into contiguous static pieces, one std::thread each (the calling thread
// takes the first). No exception leaves a worker: the first one caught is
// reported by the loop.
#include <cstdint>
#include <exception>
#include <thread>
#include <type_traits>
#include <vector>

namespace QmKernelTools::ProjectPointCloud {

// The number of threads a loop over count items uses: the requested count
// (0 counts as 1), at most the hardware's and at most the items.
inline uint32_t PointCloudThreadCount(uint32_t requested, uint32_t count) {
  uint32_t n = requested == 0 ? 1 : requested;
  const uint32_t hardware = std::thread::hardware_concurrency();
  if (hardware != 0 && n > hardware) n = hardware;
  if (n > count) n = count;
  return n == 0 ? 1 : n;
}

// body(i) for every i in [0, count) on threads threads, or body(i, t) with
// the number t of the thread whose piece holds i; false when a body threw
// (the other items still ran).
template <class Body>
bool ParallelForRanges(uint32_t threads, uint32_t count, const Body& body) {
  if (count == 0) return true;
  if (threads > count) threads = count;
  if (threads == 0) threads = 1;
  std::vector<uint8_t> failed(threads, 0);
  auto run = [&](uint32_t t) {
    const uint64_t begin = uint64_t{count} * t / threads, end = uint64_t{count} * (t + 1) / threads;
    for (uint64_t i = begin; i < end; ++i) try {
        if constexpr (std::is_invocable_v<const Body&, uint32_t, uint32_t>)
          body(static_cast<uint32_t>(i), t);
        else
          body(static_cast<uint32_t>(i));
      } catch (...) {
        failed[t] = 1;
      }
  };
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  for (uint32_t t = 1; t < threads; ++t) workers.emplace_back(run, t);
  run(0);
  for (std::thread& w : workers) w.join();
  for (const uint8_t f : failed)
    if (f != 0) return false;
  return true;
}

}  // namespace QmKernelTools::ProjectPointCloud
