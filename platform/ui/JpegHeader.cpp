/*
 * Walks a JPEG's marker segments from SOI up to the first SOS, checking each length against the
 * bytes, and fills a JpegHeader from the frame, the first scan, the first Exif APP1 segment and an
 * Adobe APP14 segment. exifOrientation reads the TIFF block of that Exif segment.
 * bufferedCoefficientBytes then prices a multi-scan decode from the size and sampling factors read
 * here. A segment running past the bytes, a second frame or a scan before any frame ends the read
 * with nothing.
 */
#include "platform/ui/JpegHeader.h"

#include <algorithm>
#include <string_view>

namespace ui {

namespace {

constexpr uint8_t markerSOI = 0xD8, markerEOI = 0xD9, markerSOS = 0xDA, markerAPP1 = 0xE1, markerAPP14 = 0xEE;

bool isFrame(uint8_t marker) {
    // SOF0...SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(uint8_t marker) { return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE; }

// Markers that have no length field: TEM (01) and the restart markers RST0...RST7 (D0...D7).
bool standsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// The caller must already have checked that at + 1 lies inside b.
unsigned bigEndian16(std::span<const uint8_t> b, size_t at) { return b[at] << 8 | b[at + 1]; }

bool startsWith(std::span<const uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                        [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
}

// The Orientation tag (0x0112, one SHORT) of IFD0 in an Exif segment's TIFF block, either byte
// order; 1 when it is missing, out of 1...8 or anything in the way is out of bounds.
int exifOrientation(std::span<const uint8_t> tiff) {
    // Eight bytes hold the byte order mark, the 42 and the offset of IFD0.
    if (tiff.size() < 8) return 1;
    bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto read16 = [&](uint64_t at) -> unsigned {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto read32 = [&](uint64_t at) -> uint64_t {
        return little ? uint64_t{read16(at)} | uint64_t{read16(at + 2)} << 16
                      : uint64_t{read16(at)} << 16 | read16(at + 2);
    };
    if (read16(2) != 42) return 1;
    uint64_t ifd = read32(4);
    // Checking ifd + 2 here makes the two-byte entry count readable; each entry is then checked on
    // its own below.
    if (ifd + 2 > tiff.size()) return 1;
    unsigned entries = read16(ifd);
    constexpr unsigned orientationTag = 0x0112, typeShort = 3;
    // Entries are 12 bytes each (tag, type, count, value). The loop stops at the block's end even
    // when the count claims more entries.
    for (uint64_t i = 0, at = ifd + 2; i < entries && at + 12 <= tiff.size(); ++i, at += 12) {
        if (read16(at) != orientationTag) continue;
        // An Orientation tag of the wrong type or count counts as missing, rather than being
        // skipped for a later one.
        if (read16(at + 2) != typeShort || read32(at + 4) != 1) return 1;
        // A single SHORT sits in the first two bytes of the value field, in the block's byte
        // order.
        unsigned value = read16(at + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

long long JpegHeader::bufferedCoefficientBytes() const {
    if (!multiScan()) return 0;
    int mostAcross = 1, mostDown = 1;
    // Example of the whole sum: 8000 x 6000 at 4:2:0 gives Y (2 x 2) 1000 x 750 blocks and each
    // chroma (1 x 1) 500 x 375, so 1125000 blocks x 128 bytes, about 137 MiB.
    for (const Sampling& s : sampling_) mostAcross = std::max(mostAcross, s.across), mostDown = std::max(mostDown, s.down);
    auto ceilDiv = [](long long a, long long b) { return (a + b - 1) / b; };
    auto roundUp = [&ceilDiv](long long a, long long b) { return ceilDiv(a, b) * b; };
    long long blocks = 0;
    // A component's blocks across are width x its factor / (8 x the largest factor), rounded up,
    // then rounded up to a multiple of its factor (whole MCUs); the same holds down.
    for (const Sampling& s : sampling_)
        blocks += roundUp(ceilDiv(1LL * width_ * s.across, 8LL * mostAcross), s.across) *
                  roundUp(ceilDiv(1LL * height_ * s.down, 8LL * mostDown), s.down);
    return blocks * 64 * 2;
}

std::optional<JpegHeader> JpegHeader::read(std::span<const uint8_t> bytes) {
    // At least SOI's two bytes and one more marker's two.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != markerSOI) return std::nullopt;
    JpegHeader header;
    bool sawFrame = false, sawExif = false;
    size_t at = 2;
    for (;;) {
        // Anything but fill bytes between two segments makes the decoder warn, and it stops on a warning.
        if (at >= bytes.size() || bytes[at] != 0xFF) return std::nullopt;
        while (at < bytes.size() && bytes[at] == 0xFF) ++at;
        // A file that ends in fill bytes has no marker after them.
        if (at >= bytes.size()) return std::nullopt;
        uint8_t marker = bytes[at++];
        if (standsAlone(marker)) continue;
        // A second SOI, or an EOI before any scan, ends the read with nothing, as does a length
        // field past the bytes.
        if (marker == markerSOI || marker == markerEOI || at + 2 > bytes.size()) return std::nullopt;
        size_t length = bigEndian16(bytes, at);
        // The length counts its own two bytes: a length of 8 gives 6 payload bytes starting at at
        // + 2.
        if (length < 2 || at + length > bytes.size()) return std::nullopt;
        std::span<const uint8_t> segment = bytes.subspan(at + 2, length - 2);
        at += length;
        if (isFrame(marker)) {
            // Six bytes are needed for precision, height, width and the component count.
            if (sawFrame || segment.size() < 6) return std::nullopt;
            sawFrame = true;
            header.progressive_ = isProgressive(marker);
            header.height_ = static_cast<int>(bigEndian16(segment, 1));
            header.width_ = static_cast<int>(bigEndian16(segment, 3));
            const size_t components = segment[5];
            // Each component adds three bytes (id, sampling byte, table), so component c's
            // sampling byte is at 7 + 3c.
            if (components == 0 || segment.size() < 6 + 3 * components) return std::nullopt;
            for (size_t c = 0; c < components; ++c) {
                // High nibble across, low nibble down: 0x22 reads as 2 by 2.
                int across = segment[7 + 3 * c] >> 4, down = segment[7 + 3 * c] & 0x0F;
                // The decoder refuses any other factor.
                if (across < 1 || across > 4 || down < 1 || down > 4) return std::nullopt;
                header.sampling_.push_back({across, down});
            }
        } else if (marker == markerSOS) {
            if (!sawFrame || segment.empty()) return std::nullopt;
            // Fewer components here than in the frame makes multiScan true. The read ends at this
            // first scan, so no segment after it is looked at.
            header.firstScanComponents_ = segment[0];
            return header;
        } else if (marker == markerAPP1 && !sawExif && startsWith(segment, std::string_view("Exif\0\0", 6))) {
            // Only the first Exif segment counts; any later one falls through unread.
            sawExif = true;
            // The TIFF block follows the six bytes of "Exif" and two zeros.
            header.orientation_ = exifOrientation(segment.subspan(6));
        } else if (marker == markerAPP14 && segment.size() >= 12 && startsWith(segment, "Adobe")) {
            header.adobe_ = true;  // as the decoder takes it: 12 bytes at least
        }
    }
}

}  // namespace ui
