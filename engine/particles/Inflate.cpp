/*
 * Turns base64 text into bytes and unpacks gzip or zlib data; both functions clear out first and
 * return false on bad input.
 */
#include "engine/particles/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {

// Collects six bits per symbol in acc and emits a byte whenever eight are there. "TQ==" gives 19
// and 16, so 12 bits, of which the top eight make 77 and the last four are dropped. On false, out
// may hold the bytes decoded so far.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0, pad = 0, symbols = 0;
    for (const char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            ++pad;
            ++symbols;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        // Once padding has begun, only more padding or whitespace may follow.
        if (pad) return false;
        ++symbols;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return pad <= 2 && symbols % 4 == 0;
}

bool inflateWrapped(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t maxOutput) {
    out.clear();
    if (!data || size == 0) return false;
    z_stream z{};
    // 15 + 32: the largest window, and a gzip or a zlib header told apart by zlib itself.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    int status = Z_OK;
    size_t given = 0;
    while (status == Z_OK) {
        // avail_in may be narrower than size_t, so large input is handed over in pieces of at most
        // 1 GiB.
        const uInt chunk = static_cast<uInt>(std::min<size_t>(size - given, 1u << 30));
        if (z.avail_in == 0 && chunk > 0) {
            z.avail_in = chunk;
            given += chunk;
        }
        if (out.size() == z.total_out) {
            // Grow; one byte past the limit so that going over it is seen.
            const size_t room = std::min(maxOutput + 1, std::max<size_t>(out.size() * 2, 4096));
            // The buffer already has maxOutput + 1 bytes; leaving with Z_OK counts as failure
            // below.
            if (room <= out.size()) break;
            out.resize(room);
        }
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - z.total_out, 1u << 30));
        status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR && z.avail_in == 0 && given == size) break; // input ended early
        // Z_BUF_ERROR only means no progress was possible, and the next round supplies more input
        // or room.
        if (status == Z_BUF_ERROR) status = Z_OK;
    }
    const bool done = status == Z_STREAM_END && z.total_out <= maxOutput;
    out.resize(done ? z.total_out : 0);
    inflateEnd(&z);
    return done;
}

} // namespace engine
