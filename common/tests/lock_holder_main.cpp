// Helper process for the single-instance tests: claims the lock of the
// program named by its first argument, prints "locked" or "refused", then
// waits until its standard input closes (or 30 seconds pass).
#include "SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const bool locked = kavro::AcquireSingleInstance(QString::fromLocal8Bit(argv[1]));
    std::puts(locked ? "locked" : "refused");
    std::fflush(stdout);
    if (!locked)
        return 1;
    char buffer[16];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    }
    return 0;
}
