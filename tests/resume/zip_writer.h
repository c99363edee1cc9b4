// A small ZIP writer for tests: entries stored or compressed by any method a
// DOCX reader must handle, with the option of a declared size that lies.
#pragma once

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The values are ZIP's own method numbers and are written to the headers unchanged.
enum class ZipMethod : std::uint16_t { Store = 0, Deflate = 8, Bzip2 = 12, Lzma = 14, Zstd = 93, Xz = 95 };

struct ZipEntry {
  // Name and data are enough for an ordinary entry. The declared size comes last, as only an entry
  // with a false size needs it.
  ZipEntry(std::string entry_name, std::string entry_data, ZipMethod entry_method = ZipMethod::Deflate,
           std::optional<std::uint32_t> entry_declared_size = std::nullopt)
      : name(std::move(entry_name)),
        data(std::move(entry_data)),
        method(entry_method),
        declared_size(entry_declared_size) {}

  std::string name;
  std::string data;
  ZipMethod method = ZipMethod::Deflate;
  std::optional<std::uint32_t> declared_size;  // written instead of the real size
};

namespace zip_detail {

inline std::string deflate_raw(const std::string& data) {
  z_stream stream{};
  // Negative window bits ask zlib for a raw stream without its header and checksum, which is the
  // form ZIP stores; the checksum is in the ZIP headers.
  if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
  // deflateBound gives the worst case, so a single call with Z_FINISH has room to finish and any
  // result but Z_STREAM_END is an error.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string bzip2(const std::string& data) {
  // One percent plus 600 bytes is the room bzip2 asks for: 1000 bytes of input get 1610. The call
  // then overwrites size with the length actually used.
  unsigned int size = static_cast<unsigned int>(data.size() + data.size() / 100 + 600);
  std::string out(size, '\0');
  if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                               static_cast<unsigned int>(data.size()), 9, 0, 0) != BZ_OK) {
    throw std::runtime_error("bzip2");
  }
  out.resize(size);
  return out;
}

// Expects a stream whose encoder is already set up, compresses everything in one call and releases
// the stream. The buffer is one and a half times the input plus 1024, which leaves room for
// headers and for data that doesn't shrink.
inline std::string run_lzma(lzma_stream& stream, const std::string& data) {
  std::string out(data.size() + data.size() / 2 + 1024, '\0');
  stream.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
  stream.avail_in = data.size();
  stream.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  stream.avail_out = out.size();
  if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) throw std::runtime_error("lzma");
  out.resize(stream.total_out);
  lzma_end(&stream);
  return out;
}

// ZIP's LZMA form: a version, the size of the properties, the properties and
// the raw stream, which ends with its end marker.
inline std::string lzma_zip(const std::string& data) {
  lzma_options_lzma options{};
  lzma_lzma_preset(&options, 6);
  // The filter points at options, so options must live until the encoder is done. The second entry
  // ends the list.
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::uint8_t properties[5] = {};
  if (lzma_properties_encode(&filters[0], properties) != LZMA_OK) throw std::runtime_error("lzma properties");
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&stream, filters) != LZMA_OK) throw std::runtime_error("lzma");
  // The property size is the little-endian pair 05 00. The braces and the explicit length of 5
  // keep zero bytes that a C string would cut off.
  return std::string{'\x09', '\x14', '\x05', '\x00'} + std::string(reinterpret_cast<char*>(properties), 5) +
         run_lzma(stream, data);
}

inline std::string xz(const std::string& data) {
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_easy_encoder(&stream, 6, LZMA_CHECK_CRC32) != LZMA_OK) throw std::runtime_error("xz");
  return run_lzma(stream, data);
}

inline std::string zstd(const std::string& data) {
  std::string out(ZSTD_compressBound(data.size()), '\0');
  const std::size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
  // The result is either a size or an error code, so it is checked before it is used as a length.
  if (ZSTD_isError(size)) throw std::runtime_error("zstd");
  out.resize(size);
  return out;
}

inline std::string compress(ZipMethod method, const std::string& data) {
  switch (method) {
    case ZipMethod::Store: return data;
    case ZipMethod::Deflate: return deflate_raw(data);
    case ZipMethod::Bzip2: return bzip2(data);
    case ZipMethod::Lzma: return lzma_zip(data);
    case ZipMethod::Zstd: return zstd(data);
    case ZipMethod::Xz: return xz(data);
  }
  return data;
}

// ZIP numbers are little-endian: put32 of 0x04034b50 writes 50 4B 03 04, which begins with "PK".
inline void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace zip_detail

// The archive's bytes: local headers with data, the central directory, its end.
inline std::string zip_archive(const std::vector<ZipEntry>& entries) {
  using namespace zip_detail;
  // The directory grows alongside the entries but goes after all of them, so it is collected
  // separately.
  std::string out;
  std::string directory;
  for (const ZipEntry& entry : entries) {
    const std::string packed = compress(entry.method, entry.data);
    // The checksum covers the unpacked data and stays correct even when the declared size is not.
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                                      static_cast<uInt>(entry.data.size())));
    // Only the unpacked size can be false. The packed size below is the real one, so a reader can
    // still find the next entry.
    const std::uint32_t size = entry.declared_size.value_or(static_cast<std::uint32_t>(entry.data.size()));
    const std::uint32_t version = entry.method == ZipMethod::Store || entry.method == ZipMethod::Deflate ? 20 : 63;
    const std::uint32_t flags = entry.method == ZipMethod::Lzma ? 2 : 0;  // the LZMA stream has its end marker
    // Taken before the local header is written, because the directory record must point at that
    // header's start.
    const auto offset = static_cast<std::uint32_t>(out.size());
    // Both headers share this run of fields, so they agree on sizes, method and checksum.
    const auto fields = [&](std::string& header) {
      put16(header, version);
      put16(header, flags);
      put16(header, static_cast<std::uint32_t>(entry.method));
      put16(header, 0);
      // A DOS date: day 1 plus month 1 shifted left by 5 is 0x21, with year 0 meaning 1980.
      put16(header, 0x21);
      put32(header, crc);
      put32(header, static_cast<std::uint32_t>(packed.size()));
      put32(header, size);
      put16(header, static_cast<std::uint32_t>(entry.name.size()));
      put16(header, 0);
    };
    put32(out, 0x04034b50);
    fields(out);
    out += entry.name;
    out += packed;

    put32(directory, 0x02014b50);
    put16(directory, 0x031E);
    fields(directory);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += entry.name;
  }
  // Taken before the directory is appended, so it marks where the directory starts. With no
  // entries both parts are empty and the archive is just the 22-byte end record.
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  out += directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The count is written twice, for this disk and for the whole archive. It has 16 bits, and sizes
  // and offsets have 32, since no ZIP64 records are written.
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directory_offset);
  put16(out, 0);
  return out;
}

}  // namespace testing_support
