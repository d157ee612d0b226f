/*
 * Checks that RegistryInstallationMarker reads an install folder from a key that the fixture
 * writes in the 32-bit view of HKEY_LOCAL_MACHINE and deletes after each test. It also checks that
 * IsTintarelAlreadyInstalled is true for a recorded folder that exists and false for one that does
 * not.
 */
#include "speedtest/installation_marker_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/folders.h"
#include "support/win32_text.h"

namespace rigmeter {
namespace {

// A key of its own under HKEY_LOCAL_MACHINE, in the 32-bit view, removed afterwards.
class RegistryMarkerTest : public testing::Test {
protected:
    static constexpr const wchar_t* kKey = L"Software\\RigmeterTestMarker";
    // The key is deleted in the same 32-bit view it was created in, so the next test again starts
    // with KeyExists false.
    void TearDown() override { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0); }

    void WriteInstallPath(const std::string& path) {
        HKEY key = nullptr;
        // An ASSERT failure here returns only from this helper, not from the test.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const std::wstring value = Wide(path);
        // The byte count includes the terminating null: "C:\Windows" is 10 characters, so (10 + 1)
        // * 2 = 22 bytes.
        RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

TEST_F(RegistryMarkerTest, ReadsTheRecordedFolder) {
    RegistryInstallationMarker marker("Software\\RigmeterTestMarker");
    EXPECT_FALSE(marker.KeyExists());
    const std::string folder = GetWindowsDir(false);
    WriteInstallPath(folder);
    EXPECT_TRUE(marker.KeyExists());
    EXPECT_EQ(marker.InstallPath(), folder);
    EXPECT_TRUE(IsTintarelAlreadyInstalled(marker, [](const std::string&) {}));
    // Writing again opens the existing key and overwrites the same value.
    WriteInstallPath(folder + "\\no-such-folder");
    EXPECT_FALSE(IsTintarelAlreadyInstalled(marker, [](const std::string&) {}));
}

}  // namespace
}  // namespace rigmeter
