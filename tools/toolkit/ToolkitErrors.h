#pragma once
#include <stdexcept>
#include <string>

// The kinds of error the toolkit raises to its callers. Each carries the
// message its operation documents; the kind tells misuse apart.
namespace KelTool {

// The call is not valid in the object's current state (empty queue, changed collection).
class InvalidOperationError : public std::logic_error {
public:
    explicit InvalidOperationError(const std::string& m) : std::logic_error(m) {}
};

// The object does not support the call at all (read-only views, untyped adds).
class NotSupportedError : public std::logic_error {
public:
    explicit NotSupportedError(const std::string& m) : std::logic_error(m) {}
};

// An operation of an interface the type does not implement.
class NotImplementedError : public std::logic_error {
public:
    NotImplementedError() : std::logic_error("") {}
};

// A required argument is missing (a null comparer).
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(const std::string& name) : std::invalid_argument("Value cannot be null: " + name) {}
};

// A key, a state name or an event name that is not there.
class KeyNotFoundError : public std::out_of_range {
public:
    explicit KeyNotFoundError(const std::string& m) : std::out_of_range(m) {}
};

// A position outside the collection.
class IndexOutOfRangeError : public std::out_of_range {
public:
    explicit IndexOutOfRangeError(const std::string& m) : std::out_of_range(m) {}
};

// A second entry under a name that must be unique.
class DuplicateKeyError : public std::invalid_argument {
public:
    explicit DuplicateKeyError(const std::string& m) : std::invalid_argument(m) {}
};

} // namespace KelTool
