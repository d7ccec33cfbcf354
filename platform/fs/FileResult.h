#pragma once
#include <string>
#include <utility>

#include "platform/result/Result.h"

namespace drift {

// What went wrong with a file: the path and the system's reason.
struct FileError {
    std::string path;
    std::string message;

    std::string Text() const { return path + ": " + message; }
};

// Contents read from a file, or why they could not be.
template <class T>
using FileResult = Result<T, FileError>;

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
