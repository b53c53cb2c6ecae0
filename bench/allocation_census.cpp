// SPDX-License-Identifier: GPL-3.0-or-later
// A preloaded library that counts the heap allocations of a program, apart for its first thread
// and for every other thread together, and prints both when the program ends:
//   allocations: first thread <N>, other threads <M>
// Two runs that differ only in their files a portion give the allocations a file: the
// difference of the counts over the difference of the files.
//
// Built and preloaded by copy_loop_calls.sh; plain C library calls, no C++ runtime of its own.
//   c++ -std=c++17 -O2 -shared -fPIC -o allocation_census.so allocation_census.cpp
//   LD_PRELOAD=./allocation_census.so tolvarin-cli ...

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>

// glibc's own allocator, under the names it exports for a library that stands in for malloc.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

std::atomic<long> firstThread{0};
std::atomic<long> otherThreads{0};
// 0: not known yet, 1: the first thread, 2: another. Initial-exec: no allocation to reach it.
// The process id is asked for each thread's first allocation: the loader allocates before
// this library's own initialisation could keep it.
__attribute__((tls_model("initial-exec"))) thread_local int threadKind = 0;

void count() {
    if (threadKind == 0) threadKind = gettid() == getpid() ? 1 : 2;
    (threadKind == 1 ? firstThread : otherThreads).fetch_add(1, std::memory_order_relaxed);
}

__attribute__((destructor)) void report() {
    std::fprintf(stderr, "allocations: first thread %ld, other threads %ld\n", firstThread.load(),
                 otherThreads.load());
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count_, std::size_t size) {
    count();
    return __libc_calloc(count_, size);
}

void* realloc(void* pointer, std::size_t size) {
    count();
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    count();
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) return 12;  // ENOMEM
    *out = pointer;
    return 0;
}

}  // extern "C"
