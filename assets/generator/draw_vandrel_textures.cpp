// Draws the road-and-vehicle textures as 8-bit RGBA PNG files:
//   road.png        asphalt with white edge lines and a dashed yellow centre line, 64 x 128. The
//                   road shader lays it forward on one quad and backward on the next, so every row
//                   equals its mirror row (the image is symmetric top to bottom).
//   Unselected.png  a red car seen from above, front at the top (headlights, windscreen), on a
//                   transparent background, 64 x 128.
//   Selected.png    the same car with a bright cyan outline around it.
//
//   draw_vandrel_textures DIRECTORY

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "pngwrite/png_writer.hpp"

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

class Image {
 public:
  Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), {0, 0, 0, 0}) {}
  int width() const { return width_; }
  int height() const { return height_; }
  Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  void fill(int x0, int y0, int x1, int y1, Rgba colour) {  // inclusive corners
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) at(x, y) = colour;
    }
  }
  std::vector<uint8_t> png() const {
    std::vector<uint8_t> bytes;
    for (const Rgba& p : pixels_) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return pngwrite::encode_rgba8(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), bytes);
  }

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// A fixed grain for the asphalt: the same bytes on every machine.
uint8_t grain(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<uint8_t>((h ^ (h >> 16)) % 12);
}

Image road() {
  Image image(64, 128);
  for (int y = 0; y < image.height(); ++y) {
    const int mirrored = y < image.height() / 2 ? y : image.height() - 1 - y;
    for (int x = 0; x < image.width(); ++x) {
      const uint8_t shade = static_cast<uint8_t>(70 + grain(x, mirrored));
      image.at(x, y) = {shade, shade, static_cast<uint8_t>(shade + 4), 255};
    }
  }
  constexpr Rgba kWhite{235, 235, 230, 255};
  image.fill(3, 0, 5, 127, kWhite);
  image.fill(58, 0, 60, 127, kWhite);
  // One dash in the middle half, symmetric about the middle.
  image.fill(30, 32, 33, 95, {240, 190, 30, 255});
  return image;
}

// The car's silhouette: a body with rounded corners and four wheels standing out at the sides.
bool in_body(int x, int y) {
  constexpr int kLeft = 14, kRight = 49, kTop = 8, kBottom = 119, kRadius = 9;
  if (x < kLeft || x > kRight || y < kTop || y > kBottom) return false;
  const int cx = x < kLeft + kRadius ? kLeft + kRadius : x > kRight - kRadius ? kRight - kRadius : x;
  const int cy = y < kTop + kRadius ? kTop + kRadius : y > kBottom - kRadius ? kBottom - kRadius : y;
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= kRadius * kRadius;
}
bool in_wheel(int x, int y) {
  const bool side = (x >= 10 && x <= 14) || (x >= 49 && x <= 53);
  return side && ((y >= 24 && y <= 40) || (y >= 88 && y <= 104));
}

Image car() {
  Image image(64, 128);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (in_wheel(x, y)) image.at(x, y) = {25, 25, 28, 255};
      if (in_body(x, y)) image.at(x, y) = {190, 30, 40, 255};
    }
  }
  image.fill(19, 9, 24, 12, {255, 245, 190, 255});    // headlights, at the front (the top)
  image.fill(39, 9, 44, 12, {255, 245, 190, 255});
  image.fill(19, 30, 44, 44, {45, 60, 80, 255});      // windscreen
  image.fill(20, 46, 43, 86, {160, 24, 34, 255});     // roof
  image.fill(21, 88, 42, 98, {45, 60, 80, 255});      // rear window
  image.fill(18, 116, 24, 118, {120, 10, 10, 255});   // tail lights
  image.fill(39, 116, 45, 118, {120, 10, 10, 255});
  return image;
}

// The car with every transparent pixel within three pixels of it painted in the outline colour.
Image outlined(const Image& source) {
  Image image = source;
  constexpr int kWidth = 3;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (source.at(x, y).a != 0) continue;
      bool near = false;
      for (int dy = -kWidth; dy <= kWidth && !near; ++dy) {
        for (int dx = -kWidth; dx <= kWidth && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() && source.at(nx, ny).a != 0;
        }
      }
      if (near) image.at(x, y) = {60, 230, 255, 255};
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_vandrel_textures DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  ::mkdir(directory.c_str(), 0755);
  try {
    const Image unselected = car();
    pngwrite::write_file_atomically(directory + "/road.png", road().png());
    pngwrite::write_file_atomically(directory + "/Unselected.png", unselected.png());
    pngwrite::write_file_atomically(directory + "/Selected.png", outlined(unselected).png());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "draw_vandrel_textures: %s\n", error.what());
    return 1;
  }
  return 0;
}
