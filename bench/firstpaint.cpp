// Loaded into a started program by bench_startup (LD_PRELOAD): after the first flush of a window's
// backing store, that is the first paint on the screen, it writes the CLOCK_MONOTONIC time in
// nanoseconds to standard output ("first-paint N") and ends the process.

#include <QBackingStore>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset) {
    using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);
    static const auto real =
        reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
    if (real)
        real(this, region, window, offset);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "first-paint %lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (n > 0 && ::write(STDOUT_FILENO, line, size_t(n)) < 0)
        _exit(1);
    _exit(0);
}
