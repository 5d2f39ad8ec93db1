#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZipTesting {

/// One entry of a hand-made archive: its data as stored (deflated or not) and what its headers
/// declare, so a test can make archives that lie.
struct ZipEntry {
    std::string name;
    std::string data;            // the bytes in the archive (raw deflate when `deflated`)
    bool deflated = false;
    std::uint64_t declaredSize = 0;
    std::uint32_t crc = 0;
};

/// An entry stored as it is, with its true size and CRC.
ZipEntry StoredEntry(std::string name, const std::string& text);
/// An entry of `count` zero bytes, deflated: about a thousandth of that in the archive (the
/// same compressed block repeated), with its true size and CRC.
ZipEntry ZerosEntry(std::string name, std::uint64_t count);

/// The same entry declaring another size than it holds.
ZipEntry Declaring(ZipEntry entry, std::uint64_t declaredSize);
/// A bundle's least entries (a "project.json" listing "a.scene.json", and that scene), then `more`.
std::vector<ZipEntry> MinimalBundle(std::vector<ZipEntry> more = {});

/// The archive bytes: local headers and data, the central directory and its end record.
/// Sizes that don't fit 32 bits are written in zip64 extra fields.
std::vector<std::byte> BuildZip(const std::vector<ZipEntry>& entries);

}  // namespace ZipTesting
