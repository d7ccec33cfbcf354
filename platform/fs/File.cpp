/*
 * Reads whole files and replaces them through a temporary file, reporting failures as FileError
 * values built from errno. Both read methods share one loop and differ only in the container they
 * fill. A write goes through create, write, flush, close and rename in that order, and the target
 * changes only at the rename. The shared state is two atomics: a counter for temporary names and a
 * one-shot failure switch for tests.
 */
#include "platform/fs/File.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace drift {

namespace {

std::atomic<bool> failNextWrite{false};
std::atomic<unsigned> tempCounter{0};

// Takes the code as an argument because close and unlink may overwrite errno; callers capture it
// before cleaning up.
FileError ErrnoError(const std::filesystem::path& path, const char* what, int code) {
    return FileError{path.string(), std::string(what) + ": " + std::strerror(code)};
}

template <class Container>
FileResult<Container> ReadAll(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrnoError(path, "cannot open", errno);
    Container data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            return ErrnoError(path, "cannot read", code);
        }
        // Zero bytes means end of file, so an empty file is a success with an empty container.
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

// A write may accept only part of the data: if 6 of 10 bytes are taken, the pointer moves by 6 and
// the loop writes the other 4.
bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

FileResult<std::string> File::ReadText(const std::filesystem::path& path) {
    return ReadAll<std::string>(path);
}

FileResult<std::vector<std::uint8_t>> File::ReadBytes(const std::filesystem::path& path) {
    return ReadAll<std::vector<std::uint8_t>>(path);
}

FileStatus File::WriteAtomic(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "save.bytes" has an empty parent path, which could be neither created
    // nor opened.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return FileError{folder.string(), "cannot create folder: " + ec.message()};

    std::filesystem::path temp = path;
    // The process id separates running processes and the counter separates writes within one, for
    // example ".tmp4711-0" and then ".tmp4711-1".
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoError(temp, "cannot create", errno);

    auto fail = [&](FileError error) -> FileStatus {
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    // The exchange disarms the switch, so one write fails. A write that stops before this point
    // leaves it armed.
    if (failNextWrite.exchange(false)) {
        WriteFully(fd, contents.data(), contents.size() / 2);
        return fail(ErrnoError(temp, "cannot write", ENOSPC));
    }
    if (!WriteFully(fd, contents.data(), contents.size())) return fail(ErrnoError(temp, "cannot write", errno));
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (::fsync(fd) != 0) return fail(ErrnoError(temp, "cannot flush", errno));
    // The descriptor is not to be closed twice, so failures from here on do not go through fail.
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return ErrnoError(temp, "cannot close", code);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return ErrnoError(path, "cannot replace", code);
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place, so a failure here is not reported.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

bool File::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

FileStatus File::Delete(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return ErrnoError(path, "cannot delete", errno);
    return {};
}

void File::FailNextWriteForTests() {
    failNextWrite.store(true);
}

} // namespace drift
