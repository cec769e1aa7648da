/*
 * Loads, checks, decodes and writes PNG files. CheckPng walks the chunks of a file already in
 * memory without inflating pixels, while DecodePng runs libpng over the same bytes and yields
 * native ARGB words. WritePng and WritePngRgb validate their arguments and share Write. A libpng
 * error goes through OnError, which stores the text in a Failure and jumps to the setjmp in
 * DecodePng or WriteRows, so that setjmp must come before the calls that can fail. Callers get
 * false and, if they passed a string, a reason.
 */
#include "platform/sdl/pictures/png_file.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/output_file.h"

namespace vellaro::sdl {
namespace {

// The wide limit, which keeps sizes well inside int; CheckPng and DecodePng also apply the tighter
// kMaxPictureW and kMaxPictureH.
constexpr png_uint_32 kMaxSide = 16384;

// libpng reports through these; an error jumps back to the caller's setjmp with the reason kept.
struct Failure {
  char message[200] = {0};
};

// libpng requires that an error handler not return, hence the jump. Text beyond 199 characters is
// cut.
void OnError(png_structp png, png_const_charp msg) {
  auto* f = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(f->message, sizeof f->message, "%s", msg ? msg : "libpng error");
  png_longjmp(png, 1);
}

// Warnings (an odd colour profile, a damaged optional chunk) change nothing we show.
void OnWarning(png_structp, png_const_charp) {}

// A cursor over bytes it does not own; pos never exceeds size.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  // Subtracting cannot wrap, whereas pos + n could. With size 100 and pos 90, a request for 12
  // fails because only 10 are left.
  if (n > s->size - s->pos) png_error(png, "the file ends early");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

struct Sink {
  std::FILE* file;
  int error;  // errno of the first failed write
};

void WriteToFile(png_structp png, png_bytep data, png_size_t n) {
  auto* s = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, n, s->file) != n) {
    // fwrite need not set errno, and a zero here would read as no failure in Write.
    s->error = errno ? errno : EIO;
    png_error(png, "write failed");
  }
}

void FlushFile(png_structp png) {
  auto* s = static_cast<Sink*>(png_get_io_ptr(png));
  // Keeps an earlier error and does not jump; Write looks at the sink once libpng is done.
  if (std::fflush(s->file) != 0 && !s->error) s->error = errno ? errno : EIO;
}

// libpng's part of writing; false when it gave up (its error handler jumps back here). Kept
// apart so that no local of the caller lives across the jump.
bool WriteRows(png_structp png, png_infop info, Sink* sink, int w, int h, int channels, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, WriteToFile, FlushFile);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// The rows of one picture to write: 3 or 4 bytes per pixel.
bool Write(const std::string& path, int w, int h, int channels, const std::uint8_t* pixels, int pitch,
           std::string* error) {
  // The file is opened first, so each later path runs on to the single cleanup and fclose below.
  std::string reason;
  std::FILE* file = OpenOutputNow(path, &reason);
  if (!file) {
    if (error) *error = "cannot write " + path + ": " + reason;
    return false;
  }
  Failure failure;
  Sink sink{file, 0};
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  // The pitch steps over padding between rows. The cast is there because libpng's row type is not
  // const.
  for (int y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * pitch);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && WriteRows(png, info, &sink, w, h, channels, rows.data());
  // Reached after a failure too, because WriteRows turns the jump into a plain false.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose writes out what stdio still buffers, so a full disk may show only here.
  if (std::fclose(file) != 0 && !sink.error) sink.error = errno ? errno : EIO;
  if (ok && sink.error) ok = false;
  // The errno reason comes first, as it says more than OnError's "write failed"; an empty message
  // means libpng's structs could not be created.
  if (!ok && error) {
    *error = "cannot write " + path + ": " +
             (sink.error ? std::strerror(sink.error) : failure.message[0] ? failure.message : "out of memory");
  }
  return ok;
}

// Why a picture of w×h pixels is refused.
std::string TooLarge(png_uint_32 w, png_uint_32 h) {
  return std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than any screen draws it (at most " +
         std::to_string(kMaxPictureW) + " x " + std::to_string(kMaxPictureH) + ")";
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  const auto too_large = [&](std::uint64_t size) {
    if (error)
      *error = "cannot read " + path + ": " + std::to_string(size) + " bytes, more than a picture file may hold (" +
               std::to_string(kMaxPictureFileBytes >> 20) + " MiB)";
    return false;
  };
  // In one read of the file's size (a character at a time is several times slower), once the
  // size is known to be one a picture can have.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) {
    // The failed seek left the stream in a failed state, in which get would read nothing.
    in.clear();
    bytes->clear();
    // Stops one byte past the limit, at 16777217 bytes, which is enough to know the file is too
    // large without reading the rest.
    for (char c; bytes->size() <= kMaxPictureFileBytes && in.get(c);) bytes->push_back(static_cast<std::uint8_t>(c));
    if (bytes->size() > kMaxPictureFileBytes) return too_large(bytes->size());  // not seekable
  } else {
    if (static_cast<std::uint64_t>(size) > kMaxPictureFileBytes) return too_large(static_cast<std::uint64_t>(size));
    bytes->resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes->data()), size);
    // The file may have shrunk since it was measured; the buffer is cut to what arrived, and a
    // short read is not an error.
    bytes->resize(static_cast<std::size_t>(in.gcount()));
    if (in.eof() && !in.bad()) in.clear();
  }
  if (in.bad()) {
    if (error) *error = "cannot read " + path + ": read error";
    return false;
  }
  return true;
}

bool ReadPngSize(const std::string& path, int* w, int* h) {
  std::ifstream in(path, std::ios::binary);
  std::uint8_t head[24] = {};
  // 8 bytes of signature, 4 of chunk length, 4 of type, then width at 16 and height at 20. The
  // checksum is not looked at.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (png_sig_cmp(head, 0, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  // PNG numbers are big-endian: 00 00 02 58 gives 600. Widening before the shift keeps the top
  // byte out of an int's sign bit.
  auto be32 = [&](int at) {
    return (png_uint_32{head[at]} << 24) | (png_uint_32{head[at + 1]} << 16) | (png_uint_32{head[at + 2]} << 8) |
           png_uint_32{head[at + 3]};
  };
  const png_uint_32 pw = be32(16), ph = be32(20);
  if (pw == 0 || ph == 0 || pw > kMaxSide || ph > kMaxSide) return false;
  *w = static_cast<int>(pw);
  *h = static_cast<int>(ph);
  return true;
}

// On failure *out may already hold the size; may_be_translucent is set only on success.
bool CheckPng(const std::vector<std::uint8_t>& bytes, PngHeader* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG file");
  auto be32 = [&](std::size_t at) {
    return (png_uint_32{bytes[at]} << 24) | (png_uint_32{bytes[at + 1]} << 16) | (png_uint_32{bytes[at + 2]} << 8) |
           png_uint_32{bytes[at + 3]};
  };
  bool header = false, data = false, alpha = false;
  // Starts after the signature. `at` never passes the end of the bytes, so the subtractions below
  // cannot wrap.
  for (std::size_t at = 8;;) {
    // Length, type and checksum take 12 bytes even in an empty chunk. A file without IEND ends
    // here too, with 0 bytes left.
    if (bytes.size() - at < 12) return fail("the file ends early");
    const png_uint_32 length = be32(at);
    // PNG's own limit, which also keeps 12 + length from wrapping in 32 bits.
    if (length > 0x7fffffffu) return fail("a chunk's length is out of range");
    if (bytes.size() - at - 12 < length) return fail("the file ends early");
    const std::uint8_t* type = &bytes[at + 4];
    // The checksum covers type and data but not the length, and is stored right after the data.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, 4 + length);
    if (crc != be32(at + 8 + length)) return fail("a chunk's checksum does not match (damaged data)");
    const bool is_header = std::memcmp(type, "IHDR", 4) == 0;
    // Equal flags are the two bad cases: both false is a first chunk other than IHDR, both true a
    // second IHDR.
    if (header == is_header) return fail(is_header ? "two headers" : "no header first");
    if (is_header) {
      // Must precede the reads below, which reach the colour type at at + 17.
      if (length != 13) return fail("a header of the wrong length");
      const png_uint_32 w = be32(at + 8), h = be32(at + 12);
      if (w == 0 || h == 0) return fail("picture size out of range");
      if (w > static_cast<png_uint_32>(kMaxPictureW) || h > static_cast<png_uint_32>(kMaxPictureH))
        return fail(TooLarge(w, h));
      out->w = static_cast<int>(w);
      out->h = static_cast<int>(h);
      // Colour types 4 and 6 carry the alpha bit; a palette picture, type 3, can get transparency
      // only from tRNS.
      alpha = (bytes[at + 17] & PNG_COLOR_MASK_ALPHA) != 0;
      header = true;
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      alpha = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      data = true;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      // Bytes after IEND are not examined.
      if (!data) return fail("no pixel data");
      out->may_be_translucent = alpha;
      return true;
    }
    at += 12 + length;
  }
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, PngPixels* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG file");

  Failure failure;
  Source source{bytes.data(), bytes.size(), 0};
  // Declared before setjmp because a jump runs no destructors: a vector created after it could
  // leak its memory.
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
  if (!png) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail("out of memory");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    // Drops half-decoded pixels and gives back their memory, up to 41 MB.
    out->argb.clear();
    out->argb.shrink_to_fit();
    return fail(failure.message);
  }
  png_set_read_fn(png, &source, ReadFromMemory);
  // Only the pixels matter: text, profiles and other side chunks are skipped unread, and no
  // chunk may ask for more memory than a picture row could need, so a small file cannot make
  // libpng inflate megabytes of side data.
  static const png_byte kSkipped[] = {'t', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0', 'i', 'T', 'X', 't', '\0',
                                      'i', 'C', 'C', 'P', '\0', 's', 'P', 'L', 'T', '\0', 'e', 'X', 'I', 'f', '\0'};
  // Six names of five bytes each, the terminating zero included. The next call, with no list, sets
  // the same rule for chunks libpng does not know.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 6);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_chunk_malloc_max(png, 1u << 20);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) png_error(png, "picture size out of range");
  if (w > static_cast<png_uint_32>(kMaxPictureW) || h > static_cast<png_uint_32>(kMaxPictureH)) {
    // Written straight into the message, as png_longjmp carries no text. The temporary string is
    // destroyed before the jump.
    std::snprintf(failure.message, sizeof failure.message, "%s", TooLarge(w, h).c_str());
    png_longjmp(png, 1);
  }
  // Deflate inflates at most 1032 bytes from one, so a header that claims more rows than the whole
  // file could hold is refused before its pixels are allocated (a tiny file claiming the largest
  // size would otherwise cost 41 MB each time it is read).
  const std::uint64_t packed_row = (std::uint64_t{w} * png_get_channels(png, info) * depth + 7) / 8;
  // At 2400 x 4320 with 8-bit RGBA a row is 9600 bytes and the picture 41472000, so a file under
  // 40187 bytes is refused.
  if (packed_row * h > std::uint64_t{bytes.size()} * 1032) png_error(png, "the picture's data is too short for its size");
  // Everything becomes 8-bit, four channels, in the byte order of a native ARGB word.
  png_set_expand(png);
  png_set_strip_16(png);
  if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  // A tRNS chunk counts because png_set_expand turns it into an alpha channel; a filler on top of
  // that would be wrong.
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // The word 0xFF102030 lies in memory as 30 20 10 FF on a little-endian machine and as FF 10 20
  // 30 on a big-endian one.
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    else png_set_swap_alpha(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Each row pointer below has room for exactly w words; longer rows would overrun the buffer.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "unexpected pixel layout");
  out->w = static_cast<int>(w);
  out->h = static_cast<int>(h);
  out->argb.resize(static_cast<std::size_t>(w) * h);
  rows.resize(h);
  // The pointers lead into argb, which must not be resized until the image is read.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(out->argb.data() + static_cast<std::size_t>(y) * w);
  png_read_image(png, rows.data());
  // Reads on to IEND, so a file damaged after its pixels still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  bool opaque = true;
  // Judged by the pixels, not the header: an RGBA file whose alpha is 255 throughout counts as
  // opaque.
  for (const std::uint32_t p : out->argb)
    if ((p >> 24) != 0xFF) {
      opaque = false;
      break;
    }
  out->opaque = opaque;
  return true;
}

bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * h * 4) {
    if (error) *error = "WritePng: pixel buffer does not match the size";
    return false;
  }
  return Write(path, w, h, 4, rgba.data(), w * 4, error);
}

bool WritePngRgb(const std::string& path, int w, int h, const std::uint8_t* rgb, int pitch,
                 std::string* error) {
  // Rows may be padded: 5 pixels need 15 bytes, so a pitch of 16 skips one. The caller's buffer
  // must reach (h - 1) * pitch + w * 3 bytes.
  if (w <= 0 || h <= 0 || !rgb || pitch < w * 3) {
    if (error) *error = "WritePngRgb: bad picture size";
    return false;
  }
  return Write(path, w, h, 3, rgb, pitch, error);
}

}  // namespace vellaro::sdl
