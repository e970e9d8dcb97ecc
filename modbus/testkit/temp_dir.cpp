/*
 * Creates a uniquely named directory under the system temporary directory on construction and
 * removes it, with everything in it, on destruction.
 */
#include "testkit/temp_dir.h"

#include <cerrno>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace quelnet::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelnet-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so afterwards pattern holds the path it
    // created.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error is swallowed so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace quelnet::test
