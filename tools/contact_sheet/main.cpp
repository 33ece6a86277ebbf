// Lays screenshots side by side into one PNG, each scaled to the same height, in a grid; and
// checks that every one of them shows something (not blank, not one flat colour).
//
//   contact_sheet OUT.png TILE_HEIGHT COLUMNS IN.png...
//
// Exit 0 when every tile was drawn, 1 when any is blank or flat (named on stderr; the sheet is
// still written), 2 on bad arguments or unreadable files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/offscreen.h"

namespace {

using pb::gfx::Picture;

// Drawn: at least 2% of the pixels stand clearly apart from the most common colour.
bool drawn(const Picture& img) {
  std::vector<int> counts(4096, 0);  // 4 bits a channel
  auto bucket = [](const unsigned char* p) { return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4); };
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) ++counts[static_cast<std::size_t>(bucket(img.at(x, y)))];
  }
  const int common = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  const int cr = (common >> 8) * 16 + 8, cg = ((common >> 4) & 15) * 16 + 8, cb = (common & 15) * 16 + 8;
  long apart = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.at(x, y);
      if (std::abs(p[0] - cr) + std::abs(p[1] - cg) + std::abs(p[2] - cb) > 48) ++apart;
    }
  }
  return apart * 50 >= static_cast<long>(img.width) * img.height;
}

// Box-filtered copy of `img` at `height` rows into `sheet` at (ox, oy).
void paste_scaled(const Picture& img, int height, Picture& sheet, int ox, int oy) {
  const double s = static_cast<double>(img.height) / height;
  const int width = std::max(1, static_cast<int>(img.width / s));
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(y * s), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * s));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(x * s), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * s));
      long sum[3] = {0, 0, 0};
      long n = 0;
      for (int yy = y0; yy < std::min(y1, img.height); ++yy) {
        for (int xx = x0; xx < std::min(x1, img.width); ++xx) {
          const std::uint8_t* p = img.at(xx, yy);
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++n;
        }
      }
      unsigned char* d = &sheet.rgba[(static_cast<std::size_t>(oy + y) * sheet.width + ox + x) * 4];
      for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>(n ? sum[c] / n : 0);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s OUT.png TILE_HEIGHT COLUMNS IN.png...\n", argv[0]);
    return 2;
  }
  const int tile_height = std::atoi(argv[2]);
  const int columns = std::atoi(argv[3]);
  if (tile_height < 8 || tile_height > 2000 || columns < 1 || columns > 100) {
    std::fprintf(stderr, "contact_sheet: tile height 8..2000 and 1..100 columns\n");
    return 2;
  }
  std::vector<Picture> tiles;
  int blank = 0;
  int cell_width = 1;
  for (int i = 4; i < argc; ++i) {
    Picture img = pb::gfx::read_png(argv[i]);
    if (img.empty()) {
      std::fprintf(stderr, "contact_sheet: cannot read \"%s\"\n", argv[i]);
      return 2;
    }
    if (!drawn(img)) {
      std::fprintf(stderr, "contact_sheet: \"%s\" is blank or one flat colour\n", argv[i]);
      ++blank;
    }
    cell_width = std::max(cell_width, static_cast<int>(static_cast<double>(img.width) * tile_height / img.height));
    tiles.push_back(std::move(img));
  }
  constexpr int kGap = 8;
  const int count = static_cast<int>(tiles.size());
  const int cols = std::min(columns, count);
  const int rows = (count + cols - 1) / cols;
  Picture sheet;
  sheet.width = kGap + cols * (cell_width + kGap);
  sheet.height = kGap + rows * (tile_height + kGap);
  sheet.rgba.resize(static_cast<std::size_t>(sheet.width) * sheet.height * 4);
  for (std::size_t i = 0; i < sheet.rgba.size(); ++i) sheet.rgba[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : 32);
  for (int i = 0; i < count; ++i) {
    paste_scaled(tiles[static_cast<std::size_t>(i)], tile_height, sheet, kGap + (i % cols) * (cell_width + kGap),
                 kGap + (i / cols) * (tile_height + kGap));
  }
  if (!pb::gfx::write_png(argv[1], sheet.width, sheet.height, sheet.rgba)) {
    std::fprintf(stderr, "contact_sheet: cannot write \"%s\"\n", argv[1]);
    return 2;
  }
  std::printf("contact sheet: %d tiles, %d blank, written to %s\n", count, blank, argv[1]);
  return blank ? 1 : 0;
}
