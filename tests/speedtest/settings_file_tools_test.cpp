/*
 * Tests reading settings files and the two converters between plain and scrambled form. Each test
 * works in its own temporary folder holding a copy of the shipped file. Converters are given a
 * SaveBytes callback: here a direct file write, one that refuses, or a counter. Files are compared
 * either as raw bytes or as Tree text, the document saved again in plain form, so a scrambled file
 * and a plain one with the same content compare equal.
 */
#include "speedtest/settings_file_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/errors.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The document tree in one canonical text: written plain, one element a line.
std::string Tree(const std::string& path) {
    const auto document = ReadSettingsFile(path);
    // Clearing FEncrypted makes the save write plain text even for a scrambled source, so trees of
    // both forms compare equal.
    document->FEncrypted = false;
    std::ostringstream text;
    document->XMLSaveToStream(text);
    return text.str();
}

// Stores straight into the target, as a plain file write would.
const SaveBytes kWriteFile = [](const std::string& target, const std::string& bytes) {
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw Exception("Cannot write " + target);
};

class SettingsFileTools : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name give each test its own folder, and removing it first
        // clears what an aborted earlier run left behind.
        folder = fs::temp_directory_path() /
                 ("rigmeter-settings-tools-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(RIGMETER_SETTINGS_FILE, Path("plain.pvs"));
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(SettingsFileTools, ScrambleAndUnscrambleKeepTheTree) {
    ScrambleSettingsFile(Path("plain.pvs"), Path("scrambled.pvs"), kWriteFile);
    ScrambleSettingsFile(Path("plain.pvs"), Path("again.pvs"), kWriteFile);
    // Two scrambles of one input differ, so scrambled output can only be compared by tree, never
    // by bytes.
    EXPECT_NE(ReadBytes(Path("scrambled.pvs")), ReadBytes(Path("again.pvs"))) << "a fresh key each time";
    EXPECT_EQ(ReadBytes(Path("scrambled.pvs")).find("PRIVATE_SETTINGS"), std::string::npos);
    ASSERT_TRUE(ReadSettingsFile(Path("scrambled.pvs"))->FEncrypted);
    UnscrambleSettingsFile(Path("scrambled.pvs"), Path("back.pvs"), kWriteFile);
    EXPECT_FALSE(ReadSettingsFile(Path("back.pvs"))->FEncrypted);
    EXPECT_EQ(Tree(Path("back.pvs")), Tree(Path("plain.pvs")));
    EXPECT_EQ(Tree(Path("scrambled.pvs")), Tree(Path("plain.pvs")));
    const std::string back = ReadBytes(Path("back.pvs"));
    EXPECT_NE(back.find("\r\n\t<HardDiskSpace>"), std::string::npos) << "one element a line, indented";
}

// A scrambled file is a 32-byte key and the document combined with it byte by byte: every value
// a key byte can take, at every position of the key, must read back to the same tree.
TEST_F(SettingsFileTools, EveryKeyByteReadsBack) {
    const std::string plain = ReadBytes(Path("plain.pvs"));
    const std::string expected = Tree(Path("plain.pvs"));
    for (int first = 0; first < 256; ++first) {
        std::string key(32, '\0');
        // Byte i of the key is first + 8 i mod 256, so as first runs from 0 to 255 each of the 32
        // positions takes each byte value once; for first 250, position 1 holds 2.
        for (int i = 0; i < 32; ++i) key[i] = static_cast<char>((first + 8 * i) % 256);
        std::string file = key;
        // (i + 32) % 32 equals i % 32: the document's byte i is combined with key byte i % 32.
        for (std::size_t i = 0; i < plain.size(); ++i) file.push_back(static_cast<char>(plain[i] ^ key[(i + 32) % 32]));
        WriteBytes(Path("keyed.pvs"), file);
        UnscrambleSettingsFile(Path("keyed.pvs"), Path("out.pvs"), kWriteFile);
        ASSERT_EQ(Tree(Path("out.pvs")), expected) << "key starting with byte " << first;
    }
}

TEST_F(SettingsFileTools, RefusesToWriteOverItsInputAndKeepsTheTargetOnFailure) {
    EXPECT_THROW(ScrambleSettingsFile(Path("plain.pvs"), Path("plain.pvs"), kWriteFile), Exception);
    // "./plain.pvs" names the same file in another spelling and is refused as well; the copy must
    // stay as shipped.
    EXPECT_THROW(UnscrambleSettingsFile(Path("plain.pvs"), Path("./plain.pvs"), kWriteFile), Exception);
    EXPECT_EQ(ReadBytes(Path("plain.pvs")), ReadBytes(RIGMETER_SETTINGS_FILE));

    WriteBytes(Path("broken.pvs"), "<PRIVATE_SETTINGS><RAM></PRIVATE_SETTINGS>");
    WriteBytes(Path("target.pvs"), "kept");
    // The target keeps its old bytes both when the input is not well formed and when it does not
    // exist.
    EXPECT_ANY_THROW(UnscrambleSettingsFile(Path("broken.pvs"), Path("target.pvs"), kWriteFile));
    EXPECT_THROW(ScrambleSettingsFile(Path("missing.pvs"), Path("target.pvs"), kWriteFile), Exception);
    EXPECT_EQ(ReadBytes(Path("target.pvs")), "kept");
    // A save that fails reaches the caller with its reason.
    const SaveBytes refuse = [](const std::string&, const std::string&) { throw Exception("The disk is full."); };
    EXPECT_THROW(ScrambleSettingsFile(Path("plain.pvs"), Path("out.pvs"), refuse), Exception);
}

// A file without an element is no settings file, however it reads: the check refuses it, and so
// do the converters, which would otherwise write a file that nothing can read back.
struct BlankCase {
    const char* name;
    std::string bytes;
};

// Takes the per-test folder from SettingsFileTools and the BlankCase from WithParamInterface.
class BlankSettingsFile : public SettingsFileTools, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(BlankSettingsFile, IsRefusedAndNothingIsWritten) {
    WriteBytes(Path("blank.pvs"), GetParam().bytes);
    try {
        ReadSettingsFile(Path("blank.pvs"));
        ADD_FAILURE() << "read as a document";
    } catch (const TXML_Unspecified_Exception& e) {
        // The message joins its two parts with a carriage return.
        EXPECT_EQ(e.Message(), "XML not well formed:\rNo root element");
    }
    int saves = 0;
    // Counts calls, so a converter that reaches the save step is caught even if it would write
    // nothing.
    const SaveBytes count = [&](const std::string&, const std::string&) { ++saves; };
    EXPECT_THROW(ScrambleSettingsFile(Path("blank.pvs"), Path("out.pvs"), count), TXML_Unspecified_Exception);
    EXPECT_THROW(UnscrambleSettingsFile(Path("blank.pvs"), Path("out.pvs"), count), TXML_Unspecified_Exception);
    EXPECT_EQ(saves, 0);
}

// The comment case holds the root's name only as comment text, and the declaration and byte order
// mark cases hold no element either.
INSTANTIATE_TEST_SUITE_P(Files,
                         BlankSettingsFile,
                         ::testing::Values(BlankCase{"Blanks", "          "},
                                           BlankCase{"LineBreaks", "\r\n\r\n\r\n"},
                                           BlankCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF\r\n  "},
                                           BlankCase{"DeclarationAlone",
                                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"},
                                           BlankCase{"CommentAlone", "<!-- PRIVATE_SETTINGS -->"}),
                         [](const ::testing::TestParamInfo<BlankCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rigmeter
