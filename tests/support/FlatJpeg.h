#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// A flat grey JPEG of any size written by hand, a few hundred KB for millions of pixels: one
// Huffman code of one bit per table, every coefficient zero. `sampling` holds each
// component's horizontal and vertical factors ({{2, 2}, {1, 1}, {1, 1}}: YCbCr 4:2:0).
// Progressive: a lone DC scan (SOF2), then `acScans` scans of the first component's AC band
// that end every block at once; sequential: one interleaved scan (SOF0), or with `scanEach`,
// one scan a component (which a decoder must buffer whole, as a progressive one).
struct FlatJpeg {
    enum Kind { baseline, scanEach, progressive };
    struct Sampling {
        int h, v;
    };

    static std::vector<uint8_t> make(int width, int height, std::vector<Sampling> sampling, Kind kind, int acScans = 0) {
        std::vector<uint8_t> out{0xFF, 0xD8};
        auto segment = [&out](uint8_t marker, std::vector<uint8_t> body) {
            size_t length = body.size() + 2;
            out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
            out.insert(out.end(), body.begin(), body.end());
        };
        std::vector<uint8_t> table(65, 1);
        table[0] = 0;  // 8-bit table 0, every step 1
        segment(0xDB, table);
        const int n = static_cast<int>(sampling.size());
        std::vector<uint8_t> frame{8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), uint8_t(n)};
        for (int c = 0; c < n; ++c) frame.insert(frame.end(), {uint8_t(c + 1), uint8_t(sampling[c].h << 4 | sampling[c].v), 0});
        segment(kind == progressive ? 0xC2 : 0xC0, frame);
        // Both tables: one code, "0", for the symbol 0 (a DC difference of 0; an AC end of block).
        std::vector<uint8_t> huffman;
        for (uint8_t tableClass : {0x00, 0x10}) {
            huffman.push_back(tableClass);
            huffman.push_back(1);
            huffman.insert(huffman.end(), 15, 0);
            huffman.push_back(0);
        }
        segment(0xC4, huffman);

        int hMax = 1, vMax = 1;
        for (auto s : sampling) hMax = std::max(hMax, s.h), vMax = std::max(vMax, s.v);
        auto ceilDiv = [](long long a, long long b) { return (a + b - 1) / b; };
        const int bitsPerBlock = kind == progressive ? 1 : 2;
        auto scan = [&](std::vector<int> components, long long blocks, bool acBand = false) {
            std::vector<uint8_t> header{uint8_t(components.size())};
            for (int c : components) header.insert(header.end(), {uint8_t(c + 1), 0x00});
            if (acBand)
                header.insert(header.end(), {1, 63, 0});
            else
                header.insert(header.end(), {0, uint8_t(kind == progressive ? 0 : 63), 0});
            segment(0xDA, header);
            long long bits = blocks * bitsPerBlock;
            out.insert(out.end(), static_cast<size_t>(bits / 8), 0);
            if (bits % 8) out.push_back(uint8_t(0xFF >> (bits % 8)));  // padded with ones
        };
        if (n > 1 && kind == scanEach) {
            for (int c = 0; c < n; ++c)
                scan({c}, ceilDiv(ceilDiv(1LL * width * sampling[c].h, hMax), 8) *
                              ceilDiv(ceilDiv(1LL * height * sampling[c].v, vMax), 8));
        } else if (n == 1) {
            scan({0}, ceilDiv(width, 8) * ceilDiv(height, 8));
        } else {
            long long perMcu = 0;
            std::vector<int> all;
            for (int c = 0; c < n; ++c) perMcu += sampling[c].h * sampling[c].v, all.push_back(c);
            scan(all, ceilDiv(width, 8 * hMax) * ceilDiv(height, 8 * vMax) * perMcu);
        }
        // The AC table's one code ends the block's band: one bit a block.
        if (kind == progressive)
            for (int i = 0; i < acScans; ++i)
                scan({0}, ceilDiv(ceilDiv(1LL * width * sampling[0].h, hMax), 8) *
                              ceilDiv(ceilDiv(1LL * height * sampling[0].v, vMax), 8),
                     true);
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    }
};
