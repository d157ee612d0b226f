/*
 * Drives XlsxExporter through CreateXLSXReport with the shared sample PC. One test writes a
 * workbook over an older file and checks that the file became a zip package, with the scratch
 * folder left empty. The other points at a folder that does not exist and expects EqvInOutError
 * with nothing left behind.
 */
#include "report/xlsx_exporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sample_pc.h"
#include "support/errors.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Writes the sample report into the test's working folder, where the check with openpyxl that
// runs after this test reads it.
TEST(XlsxExporter, WritesTheSampleWorkbook) {
    const fs::path folder = fs::absolute("report-out");
    fs::remove_all(folder);
    fs::create_directories(folder / "scratch");
    const fs::path target = folder / "Speed test report for DESK-42.xlsx";
    // Without the older file, the "PK" check could not show a replacement: plain text cannot start
    // with the zip signature.
    std::ofstream(target) << "an older report";
    XlsxExporter exporter((folder / "scratch").string());
    ReportSource pc = SamplePc();
    pc.advice = SampleAdvice();
    CreateXLSXReport(target.string(), pc, exporter);
    std::ifstream written(target, std::ios::binary);
    std::string start(2, '\0');
    written.read(start.data(), 2);
    EXPECT_EQ(start, "PK") << "a zip package replaced the old file";
    EXPECT_EQ(FilesIn(folder / "scratch"), 0u) << "no scratch file is left";
}

TEST(XlsxExporter, AnUnwritableTargetRaisesAndLeavesNoScratchFile) {
    const fs::path folder = fs::absolute("report-fail");
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The scratch folder is the test folder itself, so the count of zero covers scratch files and
    // any partial workbook alike.
    XlsxExporter exporter(folder.string());
    EXPECT_THROW(CreateXLSXReport((folder / "missing-folder" / "r.xlsx").string(), SamplePc(), exporter),
                 EqvInOutError);
    EXPECT_EQ(FilesIn(folder), 0u);
}

}  // namespace
}  // namespace rigmeter
