#include "report/xlsx_exporter.h"

#include <xlsxwriter.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "support/errors.h"

namespace rigmeter {

namespace {

constexpr const char* kFontName = "Tahoma";

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ScratchName() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return "rigmeter-report-" + std::to_string(stamp % 1000000007) + "-" + std::to_string(++counter) + ".tmp";
}

EqvInOutError ReportError(const std::string& message, const std::string& file) {
    return EqvInOutError::CreateError(kNoSystemErrorCode, message, file, "CreateXLSXReport");
}

// Replaces `target` with `scratch`; across volumes by copying.
void MoveIntoPlace(const std::filesystem::path& scratch, const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::rename(scratch, target, error);
    if (!error) return;
    std::filesystem::copy_file(scratch, target, std::filesystem::copy_options::overwrite_existing, error);
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    if (error) throw std::system_error(error);
}

}  // namespace

XlsxExporter::XlsxExporter(std::string scratchFolder) : scratchFolder_(std::move(scratchFolder)) {}

XlsxExporter::~XlsxExporter() { Discard(); }

void XlsxExporter::Discard() {
    if (!workbook_) return;
    workbook_close(workbook_);  // frees the workbook; the scratch file goes too
    workbook_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove(PathOf(scratchPath_), ignored);
}

void XlsxExporter::BeginDoc(const std::string& fileName) {
    Discard();
    target_ = fileName;
    scratchPath_ = (PathOf(scratchFolder_) / ScratchName()).string();
    formats_.clear();
    workbook_ = workbook_new(scratchPath_.c_str());
    if (!workbook_) throw ReportError("Cannot create the workbook", fileName);
    sheet_ = workbook_add_worksheet(workbook_, nullptr);
    if (!sheet_) throw ReportError("Cannot create the worksheet", fileName);
}

void XlsxExporter::SetFont(int points, bool bold) {
    points_ = points;
    bold_ = bold;
}

lxw_format* XlsxExporter::FormatFor(CellAlignment alignment) {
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
    worksheet_set_column_pixels(sheet_, c, c, static_cast<uint32_t>(width), nullptr);
}

void XlsxExporter::EndDoc() {
    if (!workbook_) return;
    const lxw_error result = workbook_close(workbook_);
    workbook_ = nullptr;
    sheet_ = nullptr;
    if (result != LXW_NO_ERROR) {
        std::error_code ignored;
        std::filesystem::remove(PathOf(scratchPath_), ignored);
        throw ReportError(std::string("Cannot write the workbook: ") + lxw_strerror(result), target_);
    }
    try {
        MoveIntoPlace(PathOf(scratchPath_), PathOf(target_));
    } catch (const std::system_error& e) {
        throw ReportError("Cannot write " + target_ + ": " + e.code().message(), target_);
    }
}

}  // namespace rigmeter
