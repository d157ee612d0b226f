// SHA-256 (FIPS 180-4): the digest that names a file's exact bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rigmeter {

// A digest made piece by piece: Add the bytes in any number of parts, then Finish once.
class Sha256 {
public:
    Sha256();
    void Add(std::string_view bytes);
    // The 32-byte digest; the object is spent afterwards.
    std::array<std::uint8_t, 32> Finish();

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t filled_ = 0;    // bytes waiting in block_
    std::uint64_t length_ = 0;  // bytes added in all
};

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace rigmeter
