#pragma once
// A fresh directory for one test's files, removed with everything in it afterwards.

#include <filesystem>

namespace quelnet::test {

class TempDir {
public:
    // Under $TMPDIR, or /tmp.
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace quelnet::test
