// Prints why a database file cannot be written, or "writable": run by the tests as an
// unprivileged user or inside a read-only mount, which a test running as root cannot be itself.

#include "storage/database_access.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 64;
    const auto problem = gauge::storage::WhyNotWritable(QString::fromLocal8Bit(argv[1]));
    std::puts(problem ? problem->toUtf8().constData() : "writable");
    return 0;
}
