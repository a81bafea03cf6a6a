/*
 * Walks the chunks of a PNG held in memory, joins the compressed image data, inflates it in one go
 * and undoes the row filters from top to bottom, keeping three colour bytes a pixel. A refusal
 * comes back as text in the returned image instead of an exception, so a caller looks at the error
 * before it asks for pixels.
 */
#pragma once
// The pixels of a PNG file, for checking what a browser drew: 8-bit RGB or RGBA, not
// interlaced, as headless Chromium writes its screenshots. Anything else is refused with the
// reason rather than misread.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace miru::testing {

struct PngImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
  std::string error;              // why the file could not be read; empty when it was

  // Gives the colour as 0xRRGGBB. In an image 10 wide, x 2 and y 1 start at byte (10 + 2) * 3 =
  // 36. Nothing is range-checked, so x and y must lie inside a decoded image.
  std::uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
};

// On failure the size, and even some rows, may already be filled in; only an empty error marks a
// complete image.
inline PngImage DecodePng(std::string_view file) {
  PngImage image;
  const auto fail = [&image](std::string why) {
    image.error = std::move(why);
    return image;
  };
  // PNG stores its numbers with the high byte first.
  const auto u32 = [&file](std::size_t at) {
    return static_cast<std::uint32_t>(
        static_cast<std::uint8_t>(file[at]) << 24 | static_cast<std::uint8_t>(file[at + 1]) << 16 |
        static_cast<std::uint8_t>(file[at + 2]) << 8 | static_cast<std::uint8_t>(file[at + 3]));
  };
  if (file.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) return fail("no PNG");
  int channels = 0;
  std::string compressed;
  // The 12 bytes around a chunk's data are length, type and checksum, 4 each. A 13-byte header
  // chunk at 8 puts the next one at 33.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = u32(at);
    const std::string_view type = file.substr(at + 4, 4);
    if (at + 12 + length > file.size()) return fail("a chunk runs past the end");
    const std::string_view data = file.substr(at + 8, length);
    if (type == "IHDR") {
      image.width = static_cast<int>(u32(at + 8));
      image.height = static_cast<int>(u32(at + 12));
      const int depth = data[8], colour = data[9], interlace = data[12];
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
        return fail("not 8-bit RGB or RGBA without interlace");
      channels = colour == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // One zlib stream may be split over several chunks, so it is inflated only once all are
      // joined.
      compressed += data;
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (channels == 0 || image.width <= 0 || image.height <= 0) return fail("no image header");
  const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
  // Each row has a filter byte before its pixels: 2 x 2 in RGB takes (6 + 1) * 2 = 14 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * image.height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      rawSize != raw.size())
    return fail("the image data does not inflate to its size");

  // Undo each row's filter against the row above (zeros above the first).
  std::vector<std::uint8_t> above(stride, 0), row(stride);
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* line = &raw[y * (stride + 1)];
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // The same channel one pixel to the left, already unfiltered; zero for the first pixel.
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
      const int b = above[i];
      const int c = i >= static_cast<std::size_t>(channels) ? above[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          // Paeth picks the neighbour nearest to a + b - c, ties going to a, then b. With 10, 20
          // and 15 the estimate is 15, so c is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          return fail("an unknown row filter");
      }
      // The sum wraps at 256: 200 + 100 gives 44.
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* px = &row[static_cast<std::size_t>(x) * channels];
      // Drops the alpha byte of RGBA.
      image.rgb.insert(image.rgb.end(), px, px + 3);
    }
    above.swap(row);
  }
  return image;
}

}  // namespace miru::testing
