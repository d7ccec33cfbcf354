/*
 * Puts a thin layer between SQLite and its default file access, so that a process-wide mode can
 * make storage fail. Each open file is one block of memory with the wrapper's record in front and
 * the default layer's file object behind it, and the method table passes calls on to the latter.
 * Install must run before a connection asks for the layer by name. Set may be called later: a full
 * disk shows at the next write, read-only files at the next opening of a main database.
 */
#pragma once
#include <atomic>
#include <cstring>

#include <sqlite3.h>

// A SQLite VFS over the default one that injects the storage faults a test cannot make by itself
// (the tests may run as root, for whom no file is read-only): a full disk (every write fails) and
// read-only database files (opened while the switch is on). Registered as "faulty".
class FaultyVfs {
public:
    enum class Mode { None, DiskFull, ReadOnlyFiles };
    static constexpr const char* kName = "faulty";

    static void Install() {
        // A static local is initialised once even with several threads calling, so repeated calls
        // register nothing twice.
        static bool installed = [] {
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            // Static because SQLite keeps the pointer after registration. Starting from a copy
            // leaves the calls not replaced below with the default implementation.
            static sqlite3_vfs vfs = *real;
            vfs.zName = kName;
            vfs.pAppData = real;
            // SQLite allocates this many bytes for a file, so the size has to cover the wrapper's
            // record and the default layer's object after it.
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs.xOpen = Open;
            vfs.pNext = nullptr;
            // The zero keeps the default VFS the default, so only connections that name this one
            // can see faults.
            sqlite3_vfs_register(&vfs, 0);
            return true;
        }();
        (void)installed;
    }
    static void Set(Mode m) { mode().store(m); }

private:
    struct File {
        // Must stay the first member: SQLite holds a pointer to it, and Real casts that pointer
        // back to File.
        sqlite3_file base;
        sqlite3_file* real;
    };
    static std::atomic<Mode>& mode() {
        // Atomic because a test may switch the mode while other threads are doing file work.
        static std::atomic<Mode> m{Mode::None};
        return m;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        // SQLite calls xClose only when this is set, so a failed open must leave it null.
        f->base.pMethods = nullptr;
        // The default layer's object starts right behind the record, in the extra room that
        // szOsFile asked for.
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        // Only the main database is affected; journal and WAL files keep their flags. Files
        // already open stay writable.
        if (mode().load() == Mode::ReadOnlyFiles && (flags & SQLITE_OPEN_MAIN_DB))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        int rc = real->xOpen(real, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK || !f->real->pMethods) return rc;
        // One table serves all files; the lambdas capture nothing, so they convert to plain
        // function pointers.
        static sqlite3_io_methods methods = [] {
            sqlite3_io_methods m{};
            // Version 3 tells SQLite that the shared-memory and fetch methods exist, so they must
            // be filled in below.
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* x) { return Real(x)->pMethods->xClose(Real(x)); };
            m.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) { return Real(x)->pMethods->xRead(Real(x), b, n, o); };
            m.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
                // Checked at each write, so a file opened before the switch fails too, and works
                // again once the mode is reset.
                if (mode().load() == Mode::DiskFull) return SQLITE_FULL;
                return Real(x)->pMethods->xWrite(Real(x), b, n, o);
            };
            m.xTruncate = [](sqlite3_file* x, sqlite3_int64 s) { return Real(x)->pMethods->xTruncate(Real(x), s); };
            m.xSync = [](sqlite3_file* x, int flags) { return Real(x)->pMethods->xSync(Real(x), flags); };
            m.xFileSize = [](sqlite3_file* x, sqlite3_int64* s) { return Real(x)->pMethods->xFileSize(Real(x), s); };
            m.xLock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xLock(Real(x), l); };
            m.xUnlock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xUnlock(Real(x), l); };
            m.xCheckReservedLock = [](sqlite3_file* x, int* r) { return Real(x)->pMethods->xCheckReservedLock(Real(x), r); };
            m.xFileControl = [](sqlite3_file* x, int op, void* a) { return Real(x)->pMethods->xFileControl(Real(x), op, a); };
            m.xSectorSize = [](sqlite3_file* x) { return Real(x)->pMethods->xSectorSize(Real(x)); };
            m.xDeviceCharacteristics = [](sqlite3_file* x) { return Real(x)->pMethods->xDeviceCharacteristics(Real(x)); };
            m.xShmMap = [](sqlite3_file* x, int i, int s, int e, void volatile** p) { return Real(x)->pMethods->xShmMap(Real(x), i, s, e, p); };
            m.xShmLock = [](sqlite3_file* x, int o, int n, int f) { return Real(x)->pMethods->xShmLock(Real(x), o, n, f); };
            m.xShmBarrier = [](sqlite3_file* x) { Real(x)->pMethods->xShmBarrier(Real(x)); };
            m.xShmUnmap = [](sqlite3_file* x, int d) { return Real(x)->pMethods->xShmUnmap(Real(x), d); };
            m.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) { return Real(x)->pMethods->xFetch(Real(x), o, n, p); };
            m.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) { return Real(x)->pMethods->xUnfetch(Real(x), o, p); };
            return m;
        }();
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }
};
