/*
 * Checks AddBackslash and MapToSharedDataPath against FakeSystem, whose folder answers are fixed
 * and whose folder lookups can be made to throw. MapToSharedDataPath takes the path, a flag that
 * picks the shared documents folder instead of the shared application data folder, and the system
 * object. It asks that object for the Windows version, the folders and an absolute form of the
 * path, and reports failures through LogDiagnostic. The tests read the returned path and the text
 * collected in `logged`.
 */
#include "support/folders.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rigmeter {
namespace {

// Both edge cases matter: an empty string gets no backslash, and a path already ending in one is
// not doubled.
TEST(AddBackslash, AppendsOnlyWhenMissing) {
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("C:\\Temp\\"), "C:\\Temp\\");
    EXPECT_EQ(AddBackslash("C:\\Temp"), "C:\\Temp\\");
}

// `major` defaults to 10 so that mapping is active. The two flags make the matching folder lookup
// throw, and every diagnostic is appended to `logged` so a test can search it.
class FakeSystem : public SharedDataSystem {
public:
    int major = 10;
    bool programFilesFails = false;
    bool appDataFails = false;
    std::string logged;

    int WindowsMajorVersion() override { return major; }
    std::string ProgramFilesFolder() override {
        if (programFilesFails) throw std::runtime_error("Could not get ProgramFiles folder");
        return "C:\\Program Files (x86)";
    }
    std::string AllUsersAppDataFolder() override {
        if (appDataFails) throw std::runtime_error("Could not get AllUserAppData folder");
        return "C:\\ProgramData";
    }
    std::string AllUsersDocumentsFolder() override { return "C:\\Users\\Public\\Documents\\"; }
    // A path with ':' at index 1 counts as absolute and is kept; any other path gets "C:\Work\" in
    // front, so "x.log" becomes "C:\Work\x.log".
    std::string AbsoluteUniversalPath(const std::string& path) override {
        return path.size() > 1 && path[1] == ':' ? path : "C:\\Work\\" + path;
    }
    void LogDiagnostic(const std::string& message) override { logged += message; }
};

// The prefix test ignores case, so the lower-case drive and upper-case folder still match. The
// flag true picks the documents folder. Paths outside Program Files are only made absolute. A
// successful mapping logs nothing.
TEST(MapToSharedDataPath, MovesProgramFilesPathsToTheSharedFolder) {
    FakeSystem system;
    EXPECT_EQ(MapToSharedDataPath("C:\\Program Files (x86)\\A\\b.log", false, system),
              "C:\\ProgramData\\Ostravel\\A\\b.log");
    EXPECT_EQ(MapToSharedDataPath("c:\\PROGRAM FILES (X86)\\A\\b.log", true, system),
              "C:\\Users\\Public\\Documents\\Ostravel\\A\\b.log");
    EXPECT_EQ(MapToSharedDataPath("C:\\Temp\\x.log", false, system), "C:\\Temp\\x.log");
    EXPECT_EQ(MapToSharedDataPath("x.log", false, system), "C:\\Work\\x.log") << "made absolute";
    EXPECT_EQ(MapToSharedDataPath("C:\\Program Files (x86)Other\\x", false, system), "C:\\Program Files (x86)Other\\x")
        << "the prefix ends at a backslash";
    EXPECT_EQ(system.logged, "");
}

// With a major version below 6, even a Program Files path comes back untouched.
TEST(MapToSharedDataPath, LeavesPathsAloneBeforeVista) {
    FakeSystem system;
    system.major = 5;
    EXPECT_EQ(MapToSharedDataPath("C:\\Program Files (x86)\\A\\b.log", false, system),
              "C:\\Program Files (x86)\\A\\b.log");
}

// On a folder failure the caller's input comes back exactly, and the exception's message is
// logged.
TEST(MapToSharedDataPath, ReturnsThePathAsItStoodWhenAFolderIsMissing) {
    FakeSystem system;
    system.programFilesFails = true;
    EXPECT_EQ(MapToSharedDataPath("x.log", false, system), "x.log") << "unchanged before it was made absolute";
    EXPECT_NE(system.logged.find("Could not get ProgramFiles folder"), std::string::npos);

    // A second fake keeps the application data failure's log apart from the first case's.
    FakeSystem later;
    later.appDataFails = true;
    EXPECT_EQ(MapToSharedDataPath("C:\\Program Files (x86)\\A\\b.log", false, later),
              "C:\\Program Files (x86)\\A\\b.log");
    EXPECT_NE(later.logged.find("Could not get AllUserAppData folder"), std::string::npos);
}

}  // namespace
}  // namespace rigmeter
