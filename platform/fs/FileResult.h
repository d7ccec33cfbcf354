#pragma once
#include <string>
#include <utility>
#include <variant>

namespace drift {

// What went wrong with a file: the path and the system's reason.
struct FileError {
    std::string path;
    std::string message;

    std::string Text() const { return path + ": " + message; }
};

// Contents read from a file, or why they could not be.
template <class T>
class FileResult {
public:
    FileResult(T value) : state(std::move(value)) {}
    FileResult(FileError error) : state(std::move(error)) {}

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() & { return std::get<0>(state); }
    const T& Value() const& { return std::get<0>(state); }
    T&& Value() && { return std::get<0>(std::move(state)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const FileError& Error() const { return std::get<1>(state); }

private:
    std::variant<T, FileError> state;
};

// Success, or why a file operation failed.
class FileStatus {
public:
    FileStatus() = default; // success
    FileStatus(FileError error) : error(std::move(error)), failed(true) {}

    bool Ok() const { return !failed; }
    explicit operator bool() const { return Ok(); }
    // Only when !Ok().
    const FileError& Error() const { return error; }

private:
    FileError error;
    bool failed = false;
};

} // namespace drift
