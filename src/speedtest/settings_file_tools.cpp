#include "speedtest/settings_file_tools.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "support/errors.h"
#include "support/qvxml.h"

namespace rigmeter {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void RefuseSameFile(const std::string& in, const std::string& out) {
    std::error_code error;
    const bool same = fs::equivalent(PathOf(in), PathOf(out), error);
    if (same || (error && fs::absolute(PathOf(in)).lexically_normal() == fs::absolute(PathOf(out)).lexically_normal()))
        throw Exception("The output file must not be the input file: " + out);
}

// Writes the bytes next to the target under a temporary name, then puts them in its place, so a
// failure leaves an existing target as it was.
void ReplaceFileWith(const std::string& out, const std::string& bytes) {
    const fs::path target = PathOf(out);
    fs::path temporary = target;
    temporary += ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw Exception("Cannot write " + out);
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw Exception("Cannot write " + out + ": " + error.message());
    }
}

void Convert(const std::string& in, const std::string& out, bool scramble) {
    RefuseSameFile(in, out);
    const std::unique_ptr<TQvXMLBrowser> document = ReadSettingsFile(in);
    document->FEncrypted = scramble;
    document->FDisablePrettyPrint = false;
    std::ostringstream bytes;
    document->XMLSaveToStream(bytes);
    ReplaceFileWith(out, bytes.str());
}

}  // namespace

std::unique_ptr<TQvXMLBrowser> ReadSettingsFile(const std::string& path) {
    auto document = std::make_unique<TQvXMLBrowser>();
    document->FIgnoreCase = true;
    document->XMLFileOpen(path);
    return document;
}

void ScrambleSettingsFile(const std::string& in, const std::string& out) { Convert(in, out, true); }

void UnscrambleSettingsFile(const std::string& in, const std::string& out) { Convert(in, out, false); }

}  // namespace rigmeter
