#pragma once
// ThreadScratch<T, Tag>(): the calling thread's own T, made at its first
// call and kept until the thread ends, so that working lists keep their
// room from call to call and threads never share one. Out of line: a
// caller asks once and keeps the reference, rather than asking the
// thread's storage again after each call it makes. Tag tells apart two
// scratch objects of one type (a tag declared in a file's unnamed
// namespace is that file's own).
template <class T, class Tag = T>
[[gnu::noinline]] T& ThreadScratch() {
  thread_local T value;
  return value;
}
