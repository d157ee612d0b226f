// Owned Win32 handles: each closes its handle once, when it goes out of scope, and never raises
// from its destructor. They move but do not copy. Windows only.
#pragma once

#include <windows.h>

#include <utility>

namespace rigmeter {

// One kind of handle: its type, the value that means "none" and how it is closed.
template <typename Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : handle_(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(std::exchange(other.handle_, Traits::None())) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, Traits::None());
        }
        return *this;
    }

    bool Valid() const { return handle_ != Traits::None(); }
    explicit operator bool() const { return Valid(); }
    Handle Get() const { return handle_; }
    // Where a call that opens a handle writes it; whatever was held before is closed first.
    Handle* Receive() {
        Reset();
        return &handle_;
    }
    void Reset() {
        if (Valid()) Traits::Close(handle_);  // a failed close is ignored: nothing can be done
        handle_ = Traits::None();
    }

private:
    Handle handle_ = Traits::None();
};

struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { CloseHandle(handle); }
};

struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { FindClose(handle); }
};

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() { return nullptr; }
    static void Close(Handle key) { RegCloseKey(key); }
};

struct ScreenDcTraits {
    using Handle = HDC;
    static Handle None() { return nullptr; }
    static void Close(Handle dc) { ReleaseDC(nullptr, dc); }
};

// A file opened with CreateFileW (INVALID_HANDLE_VALUE when it could not be).
using FileHandle = ScopedHandle<FileHandleTraits>;
// A directory search from FindFirstFileW or FindFirstFileExW.
using FindHandle = ScopedHandle<FindHandleTraits>;
// A registry key from RegOpenKeyExW.
using RegistryKey = ScopedHandle<RegistryKeyTraits>;
// The screen's device context from GetDC(nullptr).
using ScreenDc = ScopedHandle<ScreenDcTraits>;

}  // namespace rigmeter
