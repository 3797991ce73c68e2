#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes standard base64 (whitespace ignored); false on any other character or a bad length.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);

// Unpacks gzip (RFC 1952) or zlib (RFC 1950) wrapped DEFLATE data (with zlib). False on damaged or
// cut input, or when the output would pass maxOutput bytes.
bool inflateWrapped(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                    size_t maxOutput = 64u << 20);

} // namespace engine
