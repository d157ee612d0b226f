// File operations that retry where a file may be briefly locked and report every failure as
// an EqvInOutError or a class derived from it (see support/errors.h). Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace rigmeter {

// The pause between attempts; the calling thread sleeps.
inline constexpr DWORD kRetryPauseMs = 250;

// Every retry pause goes through this function (Sleep unless replaced, so tests can watch the
// pauses). Returns the function it replaces.
using RetryPauseFunction = void (*)(DWORD milliseconds);
RetryPauseFunction SetRetryPause(RetryPauseFunction pause);

// Raises EqvParameterL with `message` when the name is empty or blank.
void NoEmptyFileNameLE(const std::string& name, const std::string& message);
// Raises EHasWildCards when the name (after a "\\?\" prefix) holds "*" or "?".
void HasNoWildCardsE(const std::string& name);
// The first match of `name`; the caller closes the handle with FindCloseLE.
HANDLE FindFirstFileLE(const std::string& name, WIN32_FIND_DATAW& data);
void FindCloseLE(HANDLE search);
// The file's last-write time as a local DOS date-time stamp; -1 for a directory.
std::int32_t FileAgeLE(const std::string& name);
// Returns when the file exists; tries ten times, 250 ms apart, then raises EFileNotExistL.
void FileExistE(const std::string& name);
DWORD GetFileAttributesLE(const std::string& name);
void SetFileAttributesLE(const std::string& name, DWORD attributes);
// Deletes the file if it exists; retries a sharing violation three times.
void DeleteFileLE(const std::string& name);
void CopyFileLE(const std::string& source, const std::string& destination, bool failIfExists);
void MoveFileExLE(const std::string& source, const std::string& destination, DWORD flags);
int MoveFileLE(const std::string& source, const std::string& destination, bool replace);
// Renames even read-only or hidden files; the destination gets the source's attributes.
void ForceRenameFileLE(const std::string& source, const std::string& destination, bool replace);

}  // namespace rigmeter
