#pragma once
// SHA-512 (FIPS 180-4) of one message, through libcrypto, and the digest
// as lowercase hexadecimal text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Sha512Digest = std::array<uint8_t, 64>;

// False only when libcrypto fails (out of memory).
bool Sha512(const void* message, size_t bytes, Sha512Digest& digest);
// Two lowercase hexadecimal digits per byte, in order: 128 characters.
std::wstring LowercaseHex(const Sha512Digest& digest);
