/*
 * Makes zip archives in memory whose headers say whatever the entries declare. StoredEntry and
 * ZerosEntry fill in the data with its true size and CRC, and Declaring then changes the size
 * alone. BuildZip writes these values without checking them against the data. It gathers the
 * central directory in a second string while it writes the local entries, and appends it with the
 * end record once their offsets are known.
 */
#include "Support/ZipBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace ZipTesting {

namespace {

constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;

// Writes the low `bytes` bytes of the value, lowest first, as zip fields are little-endian: 0x0403
// in two bytes gives 03 04. Higher bits are dropped silently, so a value has to fit its field.
void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// The CRC of `count` zero bytes, by doubling.
std::uint32_t ZerosCrc(std::uint64_t count) {
    uLong crc = crc32(0L, Z_NULL, 0);
    unsigned char zero = 0;
    uLong unit = crc32(0L, &zero, 1);  // CRC of one zero byte
    uLong power = unit;                 // CRC of 2^k zero bytes
    z_off_t length = 1;
    // Takes the bits of the count from the lowest and joins a run of 2^k zeros for each set bit: 5
    // (binary 101) appends 1 zero, then 4. The work grows with the number of bits in the count,
    // not with the count. For 0 the loop doesn't run and the CRC of empty data is returned.
    for (std::uint64_t rest = count; rest; rest >>= 1) {
        if (rest & 1)
            crc = crc32_combine(crc, power, length);
        power = crc32_combine(power, power, length);
        length *= 2;
    }
    return static_cast<std::uint32_t>(crc);
}

// The stream keeps its state between calls, so the results of consecutive calls join into one
// deflate stream.
std::string Deflate(z_stream& stream, const std::string& input, int flush) {
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    char buffer[64 * 1024];
    // A full buffer means that more output may be waiting, so the call is repeated until some room
    // is left over.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
    return out;
}

}  // namespace

ZipEntry StoredEntry(std::string name, const std::string& text) {
    ZipEntry entry;
    entry.name = std::move(name);
    entry.data = text;
    entry.declaredSize = text.size();
    entry.crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    return entry;
}

ZipEntry ZerosEntry(std::string name, std::uint64_t count) {
    constexpr std::uint64_t kChunk = 1u << 20;
    z_stream stream{};
    // Negative window bits ask for raw deflate, without the zlib header and checksum, which is the
    // form a zip entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(kChunk, '\0');
    // After a full flush the compressor starts afresh, so each whole chunk compresses to the same
    // bytes and the stream can be made by repeating them.
    std::string block = Deflate(stream, zeros, Z_FULL_FLUSH);
    if (Deflate(stream, zeros, Z_FULL_FLUSH) != block)
        throw std::logic_error("zlib did not repeat its block");
    ZipEntry entry;
    entry.name = std::move(name);
    entry.deflated = true;
    entry.data.reserve(static_cast<std::size_t>(block.size() * (count / kChunk) + 64));
    for (std::uint64_t i = 0; i < count / kChunk; ++i)
        entry.data += block;
    // The remainder ends the stream: a count of 2^20 + 5 gives one block and then 5 zeros here.
    // The call is needed even when the remainder is empty, as Z_FINISH writes the final block.
    entry.data += Deflate(stream, std::string(static_cast<std::size_t>(count % kChunk), '\0'), Z_FINISH);
    deflateEnd(&stream);
    entry.declaredSize = count;
    entry.crc = ZerosCrc(count);
    return entry;
}

ZipEntry Declaring(ZipEntry entry, std::uint64_t declaredSize) {
    entry.declaredSize = declaredSize;
    return entry;
}

std::vector<ZipEntry> MinimalBundle(std::vector<ZipEntry> more) {
    std::vector<ZipEntry> entries{StoredEntry("project.json", R"({"scenes": ["a.scene.json"]})"),
                                  StoredEntry("a.scene.json", R"({"nodes": []})")};
    for (ZipEntry& entry : more)
        entries.push_back(std::move(entry));
    return entries;
}

std::vector<std::byte> BuildZip(const std::vector<ZipEntry>& entries) {
    std::string out;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        std::uint64_t offset = out.size();
        // 0xFFFFFFFF in a size field means that the size is in the zip64 extra field, so a size of
        // just that value needs zip64 too. If either size is too large both are moved, which keeps
        // the extra data at 16 bytes.
        bool zip64 = entry.declaredSize >= kMax32 || entry.data.size() >= kMax32;
        std::string extra;
        if (zip64) {
            Put(extra, 0x0001, 2);
            Put(extra, 16, 2);
            Put(extra, entry.declaredSize, 8);
            Put(extra, entry.data.size(), 8);
        }
        // Writes the run of fields that the local header and the directory entry have in common,
        // so both declare the same values.
        auto common = [&](std::string& header) {
            Put(header, zip64 ? 45 : 20, 2);   // version needed
            Put(header, 0, 2);                 // flags
            Put(header, entry.deflated ? 8 : 0, 2);
            Put(header, 0, 2);                 // time
            Put(header, 0x21, 2);              // date: 1980-01-01
            Put(header, entry.crc, 4);
            Put(header, zip64 ? kMax32 : entry.data.size(), 4);
            Put(header, zip64 ? kMax32 : entry.declaredSize, 4);
            Put(header, entry.name.size(), 2);
            Put(header, extra.size(), 2);
        };
        Put(out, 0x04034b50, 4);
        common(out);
        out += entry.name;
        out += extra;
        out += entry.data;

        Put(directory, 0x02014b50, 4);
        Put(directory, zip64 ? 45 : 20, 2);  // version made by
        common(directory);
        Put(directory, 0, 2);  // comment length
        Put(directory, 0, 2);  // disk
        Put(directory, 0, 2);  // internal attributes
        Put(directory, 0, 4);  // external attributes
        // The offset has no zip64 form here, so each entry has to start below 4 GiB.
        Put(directory, offset, 4);
        directory += entry.name;
        directory += extra;
    }
    std::uint64_t directoryOffset = out.size();
    out += directory;
    Put(out, 0x06054b50, 4);
    Put(out, 0, 2);
    Put(out, 0, 2);
    // The entry count is written twice: for this disk and for the whole archive.
    Put(out, entries.size(), 2);
    Put(out, entries.size(), 2);
    Put(out, directory.size(), 4);
    Put(out, directoryOffset, 4);
    Put(out, 0, 2);
    std::vector<std::byte> bytes(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        bytes[i] = static_cast<std::byte>(out[i]);
    return bytes;
}

}  // namespace ZipTesting
