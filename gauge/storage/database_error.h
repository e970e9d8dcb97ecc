#pragma once
// The one error every part of the test database raises.

#include <stdexcept>

namespace gauge::storage {

// Any failure of the database, with a message for the operator.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace gauge::storage
