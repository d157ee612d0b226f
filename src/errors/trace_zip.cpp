#include "errors/trace_zip.h"

#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "support/errors.h"
#include "support/file_io.h"
#include "support/local_time.h"

namespace rigmeter {

namespace {

// minizip opens the archive through this, so that UTF-8 paths work on Windows too.
voidpf ZCALLBACK OpenArchive(voidpf, const void* filename, int mode) {
    const char* fopenMode = (mode & ZLIB_FILEFUNC_MODE_CREATE)     ? "wb"
                            : (mode & ZLIB_FILEFUNC_MODE_EXISTING) ? "r+b"
                                                                   : "rb";
    return OpenFileUtf8(static_cast<const char*>(filename), fopenMode);
}

EqvInOutError ZipError(const std::string& message, const std::string& data) {
    return EqvInOutError::CreateError(kNoSystemErrorCode, message, data, "TraceZip");
}

// The message with the C runtime's reason for the last failed file operation, when it has one.
EqvInOutError ZipErrorWithReason(const std::string& message, int cause, const std::string& data) {
    return ZipError(cause != 0 ? message + ": " + std::strerror(cause) : message, data);
}

// General-purpose flag bit 11: the entry's name is UTF-8. Without it zip tools read the name in
// the old DOS code page, and a temporary folder under a user with an accented name comes out
// garbled.
constexpr uLong kUtf8NameFlag = 1u << 11;

uLong NameFlags(const std::string& name) {
    for (unsigned char c : name)
        if (c >= 0x80) return kUtf8NameFlag;
    return 0;
}

// Made on Windows NTFS (host 10), zip format 2.0. With the MS-DOS host that minizip writes by
// default, Info-ZIP's unzip converts every name from the DOS code page, flag or not.
constexpr uLong kVersionMadeBy = (10u << 8) | 20u;

// The file's last-write time in local time, as the archive's DOS date and time hold it.
zip_fileinfo EntryInfo(const std::string& fullPath) {
    zip_fileinfo info{};
    std::tm local = ToLocalTime(LastWriteSeconds(fullPath).value_or(UtcSecondsNow()));
    if (local.tm_year < 0) local = ToLocalTime(UtcSecondsNow());  // a time the system cannot convert
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

// Raw deflate at normal strength; empty when it would not make the data smaller.
std::string Deflated(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END || out.size() >= data.size()) return {};
    return out;
}

}  // namespace

TraceZip::TraceZip(const std::string& path, std::string password) : path_(path), password_(std::move(password)) {
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = OpenArchive;
    zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip_) throw ZipError(std::string("Cannot create the archive: ") + std::strerror(errno), path);
}

TraceZip::~TraceZip() {
    try {
        Close();
    } catch (const std::exception&) {
        // A destructor must not raise; Close() called by the owner reports the error.
    }
}

void TraceZip::AddFile(const std::string& fullPath) {
    std::string data;
    if (!ReadWholeFile(fullPath, data))
        throw ZipError(std::string("Cannot read file: ") + std::strerror(errno), fullPath);
    const std::string packed = Deflated(data);
    const bool deflate = !packed.empty();
    const std::string& stored = deflate ? packed : data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    const zip_fileinfo info = EntryInfo(fullPath);
    const std::string name = TraceEntryName(fullPath);
    errno = 0;
    int result = zipOpenNewFileInZip4_64(
        zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, deflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 1,
        -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, password_.c_str(), crc, kVersionMadeBy, NameFlags(name), 0);
    if (result == ZIP_OK && !stored.empty())
        result = zipWriteInFileInZip(zip_, stored.data(), static_cast<unsigned>(stored.size()));
    const int closed = zipCloseFileInZipRaw(zip_, static_cast<uLong>(data.size()), crc);
    if (result != ZIP_OK || closed != ZIP_OK)
        throw ZipErrorWithReason("Cannot add file to the archive", errno, fullPath);
}

void TraceZip::Close() {
    if (!zip_) return;
    errno = 0;
    const int result = zipClose(zip_, nullptr);
    const int cause = errno;
    zip_ = nullptr;
    if (result != ZIP_OK) throw ZipErrorWithReason("Cannot write the archive", cause, path_);
}

std::string TraceEntryName(const std::string& fullPath) {
    std::string rest = fullPath;
    if (rest.size() >= 2 && rest[1] == ':') {
        rest.erase(0, 2);
    } else if (rest.rfind("\\\\", 0) == 0) {
        // \\server\share: the drive part ends before the backslash after the share name.
        const std::size_t server = rest.find('\\', 2);
        const std::size_t share = server == std::string::npos ? server : rest.find('\\', server + 1);
        rest = share == std::string::npos ? "" : rest.substr(share);
    }
    std::size_t start = rest.find_first_not_of("\\/");
    rest = start == std::string::npos ? "" : rest.substr(start);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return rest;
}

std::string ProposedTraceName(const std::string& computerName, const LocalDateTime& now) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d", now.year % 100, now.month, now.day, now.hour,
                  now.minute);
    return computerName + "_" + stamp + ".qvz";
}

}  // namespace rigmeter
