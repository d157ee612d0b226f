// SHA-256 against the standard's test vectors, whole and in pieces.
#include <gtest/gtest.h>

#include <string>

#include "support/sha256.h"

namespace rigmeter {
namespace {

struct DigestCase {
    const char* name;
    std::string message;
    const char* digest;
};

const DigestCase kCases[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"one million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    // Lengths at the padding's edges: 55 bytes fit one block, 56 need a second one.
    {"55 bytes", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {"56 bytes", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {"64 bytes", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
};

TEST(Sha256Test, StandardVectors) {
    for (const DigestCase& c : kCases) EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.name;
}

// The digest does not depend on how the bytes are handed in.
TEST(Sha256Test, PiecesGiveTheSameDigest) {
    for (const DigestCase& c : kCases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{1000}}) {
            Sha256 whole;
            whole.Add(c.message);
            Sha256 parts;
            for (std::size_t at = 0; at < c.message.size(); at += piece)
                parts.Add(std::string_view(c.message).substr(at, piece));
            EXPECT_EQ(parts.Finish(), whole.Finish()) << c.name << " in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace rigmeter
