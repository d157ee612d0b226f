/*
 * Converts a settings file between its plain and scrambled forms. Convert refuses an output that
 * is the input, then reads the input the way start-up does. It sets the scramble flag, writes the
 * whole document to memory, and only then hands the bytes to the caller's save function, so an
 * input that cannot be read saves nothing.
 */
#include "speedtest/settings_file_tools.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "support/errors.h"
#include "support/qvxml.h"

namespace rigmeter {

namespace {

namespace fs = std::filesystem;

// The bytes are taken as UTF-8 through u8string, so names outside ASCII keep their meaning.
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void RefuseSameFile(const std::string& in, const std::string& out) {
    std::error_code error;
    const bool same = fs::equivalent(PathOf(in), PathOf(out), error);
    // When equivalent fails, for example because the output does not exist yet, the normalized
    // absolute paths are compared instead.
    if (same || (error && fs::absolute(PathOf(in)).lexically_normal() == fs::absolute(PathOf(out)).lexically_normal()))
        throw Exception("The output file must not be the input file: " + out);
}

void Convert(const std::string& in, const std::string& out, bool scramble, const SaveBytes& save) {
    RefuseSameFile(in, out);
    const std::unique_ptr<TQvXMLBrowser> document = ReadSettingsFile(in);
    document->FEncrypted = scramble;
    document->FDisablePrettyPrint = false;
    std::ostringstream bytes;
    document->XMLSaveToStream(bytes);
    save(out, bytes.str());
}

}  // namespace

std::unique_ptr<TQvXMLBrowser> ReadSettingsFile(const std::string& path) {
    auto document = std::make_unique<TQvXMLBrowser>();
    document->FIgnoreCase = true;
    document->XMLFileOpen(path);
    document->CheckRootElement();
    return document;
}

void ScrambleSettingsFile(const std::string& in, const std::string& out, const SaveBytes& save) {
    Convert(in, out, true, save);
}

void UnscrambleSettingsFile(const std::string& in, const std::string& out, const SaveBytes& save) {
    Convert(in, out, false, save);
}

}  // namespace rigmeter
