// The locks, waits, sleeps and blocking I/O calls of the C library, defined
// in the executable so that they stand in front of the library's own for
// every plug-in it loads: each notes its call and forwards to the next
// definition (the C library's, or a sanitizer's).
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include "fxhost/rtwatch/watched.h"

namespace {
// The next definition of name after the executable's. Condition variables
// come in two versions; the current one is asked for by name.
void* next(const char* name, const char* version) {
    return version ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name);
}

// Whether open's flags carry a mode argument.
bool takesMode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }
} // namespace

// One interposed function: notes the call under its name and forwards. The
// next definition is looked up on the first call; the cache is constant
// initialised, so no guard (and no lock) is taken on the way.
#define FORWARD(name, version, ...)                                                                \
    rtwatch::note(#name);                                                                          \
    static std::atomic<void*> original{nullptr};                                                   \
    void* symbol = original.load(std::memory_order_relaxed);                                       \
    if (!symbol) {                                                                                 \
        symbol = next(#name, version);                                                             \
        original.store(symbol, std::memory_order_relaxed);                                         \
    }                                                                                              \
    return reinterpret_cast<decltype(&::name)>(symbol)(__VA_ARGS__)

// Declares mode: the mode argument that follows flags in the open function
// it is used in, or 0 where the flags say none follows.
#define DECLARE_MODE(flags)                                                                        \
    mode_t mode = 0;                                                                               \
    if (takesMode(flags)) {                                                                        \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        mode = va_arg(arguments, mode_t);                                                          \
        va_end(arguments);                                                                         \
    }

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    FORWARD(pthread_mutex_lock, nullptr, mutex);
}
int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until) noexcept {
    FORWARD(pthread_mutex_timedlock, nullptr, mutex, until);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept {
    FORWARD(pthread_rwlock_rdlock, nullptr, lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept {
    FORWARD(pthread_rwlock_wrlock, nullptr, lock);
}
int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    FORWARD(pthread_cond_wait, "GLIBC_2.3.2", condition, mutex);
}
int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                           const timespec* until) {
    FORWARD(pthread_cond_timedwait, "GLIBC_2.3.2", condition, mutex, until);
}
int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                           const timespec* until) {
    FORWARD(pthread_cond_clockwait, nullptr, condition, mutex, clock, until);
}
int sem_wait(sem_t* semaphore) { FORWARD(sem_wait, nullptr, semaphore); }
int sem_timedwait(sem_t* semaphore, const timespec* until) {
    FORWARD(sem_timedwait, nullptr, semaphore, until);
}
int pthread_join(pthread_t thread, void** result) {
    FORWARD(pthread_join, nullptr, thread, result);
}

int nanosleep(const timespec* duration, timespec* left) {
    FORWARD(nanosleep, nullptr, duration, left);
}
int clock_nanosleep(clockid_t clock, int flags, const timespec* duration, timespec* left) {
    FORWARD(clock_nanosleep, nullptr, clock, flags, duration, left);
}
int usleep(useconds_t microseconds) { FORWARD(usleep, nullptr, microseconds); }
unsigned int sleep(unsigned int seconds) { FORWARD(sleep, nullptr, seconds); }

int open(const char* path, int flags, ...) {
    DECLARE_MODE(flags);
    FORWARD(open, nullptr, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    DECLARE_MODE(flags);
    FORWARD(open64, nullptr, path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
    DECLARE_MODE(flags);
    FORWARD(openat, nullptr, folder, path, flags, mode);
}
ssize_t read(int descriptor, void* buffer, size_t size) {
    FORWARD(read, nullptr, descriptor, buffer, size);
}
ssize_t write(int descriptor, const void* buffer, size_t size) {
    FORWARD(write, nullptr, descriptor, buffer, size);
}
ssize_t pread64(int descriptor, void* buffer, size_t size, off64_t offset) {
    FORWARD(pread64, nullptr, descriptor, buffer, size, offset);
}
ssize_t pwrite64(int descriptor, const void* buffer, size_t size, off64_t offset) {
    FORWARD(pwrite64, nullptr, descriptor, buffer, size, offset);
}
ssize_t readv(int descriptor, const iovec* vector, int count) {
    FORWARD(readv, nullptr, descriptor, vector, count);
}
ssize_t writev(int descriptor, const iovec* vector, int count) {
    FORWARD(writev, nullptr, descriptor, vector, count);
}
ssize_t recv(int socket, void* buffer, size_t size, int flags) {
    FORWARD(recv, nullptr, socket, buffer, size, flags);
}
ssize_t recvfrom(int socket, void* buffer, size_t size, int flags, sockaddr* from,
                 socklen_t* fromSize) {
    FORWARD(recvfrom, nullptr, socket, buffer, size, flags, from, fromSize);
}
ssize_t recvmsg(int socket, msghdr* message, int flags) {
    FORWARD(recvmsg, nullptr, socket, message, flags);
}
ssize_t send(int socket, const void* buffer, size_t size, int flags) {
    FORWARD(send, nullptr, socket, buffer, size, flags);
}
ssize_t sendto(int socket, const void* buffer, size_t size, int flags, const sockaddr* to,
               socklen_t toSize) {
    FORWARD(sendto, nullptr, socket, buffer, size, flags, to, toSize);
}
ssize_t sendmsg(int socket, const msghdr* message, int flags) {
    FORWARD(sendmsg, nullptr, socket, message, flags);
}
int connect(int socket, const sockaddr* address, socklen_t size) {
    FORWARD(connect, nullptr, socket, address, size);
}
int accept(int socket, sockaddr* address, socklen_t* size) {
    FORWARD(accept, nullptr, socket, address, size);
}
int poll(pollfd* descriptors, nfds_t count, int timeout) {
    FORWARD(poll, nullptr, descriptors, count, timeout);
}
int select(int count, fd_set* reading, fd_set* writing, fd_set* failing, timeval* timeout) {
    FORWARD(select, nullptr, count, reading, writing, failing, timeout);
}
FILE* fopen(const char* path, const char* mode) { FORWARD(fopen, nullptr, path, mode); }
FILE* fopen64(const char* path, const char* mode) { FORWARD(fopen64, nullptr, path, mode); }
size_t fread(void* buffer, size_t size, size_t count, FILE* file) {
    FORWARD(fread, nullptr, buffer, size, count, file);
}
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file) {
    FORWARD(fwrite, nullptr, buffer, size, count, file);
}
int fflush(FILE* file) { FORWARD(fflush, nullptr, file); }
int fclose(FILE* file) { FORWARD(fclose, nullptr, file); }

} // extern "C"
