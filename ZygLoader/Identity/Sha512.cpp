/*
 * Hashes one in-memory message with OpenSSL's EVP interface and renders the digest as text.
 */
#include "ZygLoader/Identity/Sha512.h"

#include <openssl/evp.h>

#include <memory>

namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";
constexpr unsigned kNibbleBits = 4;
constexpr uint8_t kLowNibble = 0x0F;

}  // namespace

bool Sha512(const void* message, size_t bytes, Sha512Digest& digest)
{
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    unsigned int written = 0;
    // The && chain stops at the first failing step, and the context is freed on every path. After
    // a false result the digest must not be used.
    return context != nullptr && EVP_DigestInit_ex(context.get(), EVP_sha512(), nullptr) == 1 &&
           EVP_DigestUpdate(context.get(), message, bytes) == 1 &&
           EVP_DigestFinal_ex(context.get(), digest.data(), &written) == 1 && written == digest.size();
}

std::wstring LowercaseHex(const Sha512Digest& digest)
{
    std::wstring text;
    text.reserve(digest.size() * 2);
    for (const uint8_t byte : digest) {
        // High nibble first: byte 0xA7 gives index 10, 'a', then index 7, '7'.
        text.push_back(kHexDigits[byte >> kNibbleBits]);
        text.push_back(kHexDigits[byte & kLowNibble]);
    }
    return text;
}
