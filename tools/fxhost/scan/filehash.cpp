/*
 * Feeds a file to OpenSSL's SHA-256 in pieces of 64 KiB, so memory use does not grow with the
 * file, and spells the digest in hex.
 */
#include "fxhost/scan/filehash.h"

#include <fstream>
#include <memory>
#include <openssl/evp.h>

#include "host/hosterror.h"

namespace {
struct DigestFreer {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
} // namespace

std::string fileHash(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw HostError("cannot read " + path);
    const std::unique_ptr<EVP_MD_CTX, DigestFreer> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw HostError("cannot start a SHA-256 digest");
    }
    char buffer[1 << 16];
    // The last read usually falls short and fails, yet gcount() still counts its bytes: 70000
    // bytes come as 65536 and then 4464.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) throw HostError("cannot read " + path);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int k = 0; k < length; ++k) {
        // High half first, so the byte 0x3a becomes "3a".
        text += kHex[digest[k] >> 4];
        text += kHex[digest[k] & 0xF];
    }
    return text;
}
