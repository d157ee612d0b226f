/*
 * Calls Win32 file functions with UTF-8 names converted by Wide, and turns each failure into an
 * exception built by EqvInOutError::CreateError, with each public routine running its body inside
 * RunWrapped under a routine name and a task text. Every retry pause goes through the replaceable
 * gRetryPause. FileExistE rests on FileAgeLE, which rests on FindFirstFileLE, and
 * GetFileAttributesLE calls FileExistE first. ForceRenameFileLE chains GetFileAttributesLE,
 * SetFileAttributesLE and MoveFileLE, which hands its flags to MoveFileExLE. DeleteFileLE and
 * SetFileAttributesLE test for the file with one attribute lookup instead of the retrying
 * FileExistE.
 */
#include "support/fileops.h"

#include <cstdio>
#include <memory>

#include "support/errors.h"
#include "support/handles_win32.h"
#include "support/strings.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// The default pause; SetRetryPause falls back to it when handed null.
void SleepPause(DWORD milliseconds) { Sleep(milliseconds); }

// Shared by every retrying routine in the process; SetRetryPause swaps it.
RetryPauseFunction gRetryPause = SleepPause;

// GetLastError's DWORD as the signed code that CreateError is given.
std::int32_t LastError() { return static_cast<std::int32_t>(GetLastError()); }

// Formats one integer into a 128-byte buffer; snprintf cuts longer output instead of overrunning.
std::string WithCode(const char* format, std::int32_t code) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<int>(code));
    return text;
}

// A file, not a directory, is there (one look, no retries).
bool IsExistingFile(const std::string& name) {
    // A directory counts as missing, so DeleteFileLE passes over it and SetFileAttributesLE raises
    // "File not found" for it.
    const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The UTC file time goes to local time, then to DOS date and time, with the date in the high 16
// bits: date 0x5A21 and time 0x6000 give 0x5A216000.
std::int32_t DosStampOf(const FILETIME& utc) {
    FILETIME local;
    WORD date = 0, time = 0;
    // A failed conversion, such as a year outside the DOS range 1980 to 2107, gives -1, the same
    // value FileAgeLE gives for a directory.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) return -1;
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time);
}

}  // namespace

// Returns the previous function so that a test can put it back; null restores Sleep.
RetryPauseFunction SetRetryPause(RetryPauseFunction pause) {
    const RetryPauseFunction previous = gRetryPause;
    gRetryPause = pause ? pause : SleepPause;
    return previous;
}

void NoEmptyFileNameLE(const std::string& name, const std::string& message) {
    // A name made only of white space counts as empty, since it is trimmed first.
    if (Trim(name).empty()) throw As<EqvParameterL>(EqvInOutError::CreateError(8502, message, "", "NoEmptyFileNameLE"));
}

void HasNoWildCardsE(const std::string& name) {
    // The "\\?\" prefix itself holds a "?", so it is cut off before the search for wildcards.
    const std::string_view rest = name.rfind("\\\\?\\", 0) == 0 ? std::string_view(name).substr(4) : name;
    if (rest.find_first_of("*?") != std::string_view::npos)
        throw As<EHasWildCards>(EqvInOutError::CreateError(303, "Wildcards are not allowed in file name " + name + "!",
                                                           "", "HasNoWildCardsE()"));
}

HANDLE FindFirstFileLE(const std::string& name, WIN32_FIND_DATAW& data) {
    return RunWrapped<EqvInOutError>("FindFirstFileLE()", "Finding first file", [&] {
        // When the call fails without setting an error, the reported code is 0 rather than one
        // left by an earlier call.
        SetLastError(0);
        const HANDLE search = FindFirstFileW(Wide(name).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            throw EqvInOutError::CreateError(LastError(), "File information can not be read!", name, "");
        return search;
    });
}

void FindCloseLE(HANDLE search) {
    // A null handle is accepted and does nothing.
    if (search == nullptr) return;
    RunWrapped<EqvInOutError>("FindCloseLE()", "", [&] {
        SetLastError(0);
        if (!FindClose(search)) throw EqvInOutError::CreateError(LastError(), "Closing file File information", "", "");
    });
}

std::int32_t FileAgeLE(const std::string& name) {
    return RunWrapped<EqvInOutError>("FileAgeLE()", "Determining file age", [&] {
        WIN32_FIND_DATAW data;
        // The search is closed on every way out of the lambda, also when it returns -1 or raises.
        const FindHandle search(FindFirstFileLE(name, data));  // its close never raises
        // A directory gives -1 without raising, so FileExistE counts a directory as existing.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::int32_t{-1};
        return DosStampOf(data.ftLastWriteTime);
    });
}

void FileExistE(const std::string& name) {
    RunWrapped<EFileNotExistL>("FileExistE()", "Checking if file exists", [&] {
        NoEmptyFileNameLE(name, "File name passed on to parameter, is empty!");
        HasNoWildCardsE(name);
        constexpr int kAttempts = 10;
        std::int32_t code = 0;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            try {
                // Only whether it raises matters; the stamp is thrown away.
                FileAgeLE(name);
                return;
            } catch (const std::exception& e) {
                // Each failure overwrites the code, so the last attempt's code picks the message.
                code = ErrorCodeOf(&e);
            }
            // No pause follows the last attempt: 10 attempts bring 9 pauses, 2250 ms at most with
            // the default pause.
            if (attempt < kAttempts) gRetryPause(kRetryPauseMs);
        }
        // The known Win32 codes keep their own numbers (32, 5, 3); any other code is reported as 2
        // with the real code in the text, e.g. 123 gives "File does not exist! (123)".
        switch (code) {
            case ERROR_SHARING_VIOLATION:
                throw EqvInOutError::CreateError(32, "File sharing violation!", name, "");
            case ERROR_ACCESS_DENIED:
                throw EqvInOutError::CreateError(5, "File Access denied!", name, "");
            case ERROR_PATH_NOT_FOUND:
                throw EqvInOutError::CreateError(3, "Path of file does not exist!", name, "");
            default:
                throw EqvInOutError::CreateError(2, WithCode("File does not exist! (%d)", code), name, "");
        }
    });
}

DWORD GetFileAttributesLE(const std::string& name) {
    return RunWrapped<EqvInOutError>("GetFileAttributesLE()", "Getting file attribute", [&] {
        // A briefly locked or missing file is retried up to ten times before the attributes are
        // read.
        FileExistE(name);
        SetLastError(0);
        const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            throw EqvInOutError::CreateError(LastError(), "File attributes can not be retrieved.", name, "");
        return attributes;
    });
}

void SetFileAttributesLE(const std::string& name, DWORD attributes) {
    RunWrapped<EqvInOutError>("SetFileAttributesLE()", "Setting file attribute", [&] {
        // One look without retries; a directory is refused here.
        if (!IsExistingFile(name)) throw EqvInOutError::CreateError(2, "File not found", name, "");
        SetLastError(0);
        if (!SetFileAttributesW(Wide(name).c_str(), attributes))
            throw EqvInOutError::CreateError(LastError(), "File attributes can not be changed", name, "");
    });
}

void DeleteFileLE(const std::string& name) {
    RunWrapped<EDeleteFileL>("DeleteFileLE()", "Deleting file", [&] {
        // A missing file or a directory returns without error.
        if (!IsExistingFile(name)) return;
        std::int32_t code = 0;
        // Only a sharing violation is retried; each one, also the third, is followed by a pause
        // before the loop goes on or ends.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SetLastError(0);
            code = DeleteFileW(Wide(name).c_str()) ? 0 : LastError();
            if (code != ERROR_SHARING_VIOLATION) break;
            gRetryPause(kRetryPauseMs);
        }
        // The code of the last attempt decides; 0 means the file is gone.
        if (code != 0)
            throw As<EDeleteFileL>(
                EqvInOutError::CreateError(code, WithCode("Cannot delete file (%d)", code), name, ""));
    });
}

void CopyFileLE(const std::string& source, const std::string& destination, bool failIfExists) {
    RunWrapped<ECopyFileL>("CopyFileLE()", "Copying file", [&] {
        NoEmptyFileNameLE(source, "Source file is empty");
        NoEmptyFileNameLE(destination, "Destination file is empty");
        // When overwriting is allowed the destination is deleted first, so a destination that
        // cannot be deleted stops the copy before CopyFileW runs.
        if (!failIfExists) DeleteFileLE(destination);
        SetLastError(0);
        if (!CopyFileW(Wide(source).c_str(), Wide(destination).c_str(), failIfExists)) {
            const std::int32_t code = LastError();
            throw As<ECopyFileL>(EqvInOutError::CreateError(code, WithCode("Cannot copy file (%d)", code),
                                                            source + " to " + destination, ""));
        }
    });
}

void MoveFileExLE(const std::string& source, const std::string& destination, DWORD flags) {
    RunWrapped<EMoveFileExL>("MoveFileExLE()", "Moving file", [&] {
        NoEmptyFileNameLE(source, "Source file is empty");
        NoEmptyFileNameLE(destination, "Destination file is empty");
        SetLastError(0);
        if (!MoveFileExW(Wide(source).c_str(), Wide(destination).c_str(), flags)) {
            const std::int32_t code = LastError();
            throw As<EMoveFileExL>(EqvInOutError::CreateError(code, WithCode("Cannot move file (%d)", code),
                                                              source + " to " + destination, ""));
        }
    });
}

int MoveFileLE(const std::string& source, const std::string& destination, bool replace) {
    return RunWrapped<EMoveFileL>("MoveFileLE()", "Moving file", [&] {
        // COPY_ALLOWED lets the move cross volumes as a copy and delete; WRITE_THROUGH makes such
        // a move return only when the data is on disk.
        DWORD flags = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
        if (replace) flags |= MOVEFILE_REPLACE_EXISTING;
        MoveFileExLE(source, destination, flags);
        // Always 0; every failure raises instead.
        return 0;
    });
}

void ForceRenameFileLE(const std::string& source, const std::string& destination, bool replace) {
    RunWrapped<ERenameFileL>("ForceRenameFileLE()", "Renaming file", [&] {
        // Read before anything changes, through FileExistE's retries; a missing source raises here
        // and nothing is changed.
        const DWORD kept = GetFileAttributesLE(source);
        auto quietly = [](auto&& step) {
            try {
                step();
            } catch (const std::exception&) {
                // Attribute changes are best effort; the move decides.
            }
        };
        // Normal attributes on both names before the move, so that a read-only or hidden
        // destination can be replaced; a destination that does not exist makes the second step
        // raise, which is swallowed.
        quietly([&] { SetFileAttributesLE(source, FILE_ATTRIBUTE_NORMAL); });
        quietly([&] { SetFileAttributesLE(destination, FILE_ATTRIBUTE_NORMAL); });
        // When the move raises, the source keeps FILE_ATTRIBUTE_NORMAL and the saved attributes
        // are not put back.
        MoveFileLE(source, destination, replace);
        // The renamed file gets the attributes the source had before the first step.
        quietly([&] { SetFileAttributesLE(destination, kept); });
    });
}

}  // namespace rigmeter
