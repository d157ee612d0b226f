/*
 * Writes the report through libxlsxwriter: BeginDoc opens a workbook with one worksheet, TextOut
 * and SetColumnWidth fill the current sheet, AddSheet makes a new one current, and EndDoc closes
 * the workbook, which writes the file. Cell formats are cached per font size, boldness and
 * alignment. A workbook still open at the next BeginDoc or at destruction is closed and its file
 * deleted.
 */
#include "report/xlsx_exporter.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "support/errors.h"

namespace rigmeter {

namespace {

constexpr const char* kFontName = "Tahoma";

std::filesystem::path PathOf(const std::string& utf8) {
    // Builds the path from UTF-8 bytes, so a non-ASCII file name is not read in the narrow code
    // page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

EqvInOutError ReportError(const std::string& message, const std::string& file) {
    return EqvInOutError::CreateError(kNoSystemErrorCode, message, file, "CreateXLSXReport");
}

}  // namespace

XlsxExporter::XlsxExporter(std::string scratchFolder) : scratchFolder_(std::move(scratchFolder)) {}

XlsxExporter::~XlsxExporter() { Discard(); }

void XlsxExporter::Discard() {
    if (!workbook_) return;
    workbook_close(workbook_);  // frees the workbook; what it wrote is unfinished
    workbook_ = nullptr;
    sheet_ = nullptr;
    std::error_code ignored;
    // The file the close just wrote is deleted; a failure to delete is ignored, since this also
    // runs from the destructor.
    std::filesystem::remove(PathOf(target_), ignored);
}

void XlsxExporter::BeginDoc(const std::string& fileName) {
    Discard();
    target_ = fileName;
    // The cached formats belonged to the workbook just freed, so their pointers must not be reused
    // in the new one.
    formats_.clear();
    // Without a folder of its own the library asks the C runtime for temporary files, which on
    // Windows go to the root of the current drive: often read-only.
    lxw_workbook_options options{};
    options.tmpdir = scratchFolder_.data();
    workbook_ = workbook_new_opt(fileName.c_str(), &options);
    if (!workbook_) throw ReportError("Cannot create the workbook", fileName);
    sheet_ = workbook_add_worksheet(workbook_, nullptr);
    if (!sheet_) throw ReportError("Cannot create the worksheet", fileName);
}

void XlsxExporter::SetFont(int points, bool bold) {
    points_ = points;
    bold_ = bold;
}

lxw_format* XlsxExporter::FormatFor(CellAlignment alignment) {
    // E.g. after SetFont(8, true) two right-aligned cells share one format; switching to 10 points
    // adds a second.
    const auto key = std::make_tuple(points_, bold_, alignment);
    if (auto found = formats_.find(key); found != formats_.end()) return found->second;
    lxw_format* format = workbook_add_format(workbook_);
    format_set_font_name(format, kFontName);
    format_set_font_size(format, points_);
    if (bold_) format_set_bold(format);
    format_set_align(format, alignment == CellAlignment::Right ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
    formats_.emplace(key, format);
    return format;
}

void XlsxExporter::TextOut(int row, int column, const std::string& text, CellAlignment alignment, CellType type) {
    if (!sheet_) throw ReportError("No workbook has been started", target_);
    lxw_format* format = FormatFor(alignment);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    long long number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    lxw_error result;
    // A cell becomes a number only for CellType::Integer when the whole text parses: "42" and "-7"
    // become numbers, while "42%", " 42" and "" stay text.
    if (type == CellType::Integer && ec == std::errc() && end == text.data() + text.size())
        result = worksheet_write_number(sheet_, r, c, static_cast<double>(number), format);
    else
        result = worksheet_write_string(sheet_, r, c, text.c_str(), format);
    if (result != LXW_NO_ERROR) throw ReportError(lxw_strerror(result), target_);
}

// Widths are in pixels.
void XlsxExporter::SetColumnWidth(int column, double width) {
    if (!sheet_) throw ReportError("No workbook has been started", target_);
    const auto c = static_cast<lxw_col_t>(column);
    // The width is truncated to whole pixels, so 80.9 gives 80.
    worksheet_set_column_pixels(sheet_, c, c, static_cast<uint32_t>(width), nullptr);
}

void XlsxExporter::AddSheet(const std::string& name) {
    if (!workbook_) throw ReportError("No workbook has been started", target_);
    sheet_ = workbook_add_worksheet(workbook_, name.c_str());
    if (!sheet_) throw ReportError("Cannot create the worksheet " + name, target_);
}

void XlsxExporter::EndDoc() {
    if (!workbook_) return;
    // errno is cleared first so that a value found after the close comes from the close.
    errno = 0;
    const lxw_error result = workbook_close(workbook_);
    const int cause = errno;  // the library's own error names the step, the C runtime the reason
    workbook_ = nullptr;
    sheet_ = nullptr;
    // On failure the partial file is removed, and both the library's reason and the C runtime's
    // reason go into the message.
    if (result == LXW_NO_ERROR) return;
    std::error_code ignored;
    std::filesystem::remove(PathOf(target_), ignored);
    std::string message = std::string("Cannot write the workbook: ") + lxw_strerror(result);
    if (cause != 0) message += std::string(": ") + std::strerror(cause);
    throw ReportError(message, target_);
}

}  // namespace rigmeter
