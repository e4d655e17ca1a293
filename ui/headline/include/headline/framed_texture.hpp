#pragma once
// The UI canvas: a view of a pixel array (0xAARRGGBB, sRGB bytes, straight alpha, rows `stride` pixels
// apart) with its limits (the canvas size) and the current frame, the rectangle views draw into.
// Layouts narrow the frame for a child and restore it afterwards (SavedFrame does both).
//
// Every pixel index is checked against the array: an index at or beyond its end is fatal, so a
// drawing mistake stops the program instead of writing past the canvas.

#include <cstddef>
#include <cstdint>

namespace headline {

struct Frame {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;

  bool operator==(const Frame&) const = default;
};

class FramedTexture {
 public:
  // The frame starts as the whole canvas. The array is borrowed and must outlive the texture.
  FramedTexture(uint32_t* pixels, size_t pixel_count, uint16_t stride, uint16_t limit_width,
                uint16_t limit_height);

  // The current frame; layouts set it directly.
  Frame frame;

  uint16_t stride() const { return stride_; }
  uint16_t limit_width() const { return limit_width_; }
  uint16_t limit_height() const { return limit_height_; }
  size_t pixel_count() const { return pixel_count_; }
  const uint32_t* pixels() const { return pixels_; }

  // Blends `colour` into the pixel at (x, y) from the frame's origin (clamped to the limits; the
  // position wraps at 65536). The frame's width and height do not clip single pixels; pixels beyond
  // the limits are not drawn.
  void put_pixel(uint16_t x, uint16_t y, uint32_t colour);

  // Fills the frame, clipped to the limits: an opaque colour is stored, any other is blended.
  void fill_color(uint32_t colour);

  // Fills the frame, clipped to the limits, with a vertical gradient whose parameter is 0 at canvas
  // row `start` and 1 at row start + height: each sRGB byte is u * first + (1 - u) * second, so the
  // top gets `second`. An opaque result is stored, any other blended.
  void fill_gradient(uint16_t start, uint16_t height, uint32_t first, uint32_t second);

  // Blends an image (0xAARRGGBB, `image_stride` pixels per row) into the canvas from the frame's
  // top-left corner: `columns` x `rows` of it, clipped to the limits. Opaque pixels are stored,
  // fully transparent ones keep the canvas colour (its alpha is decoded as the blend does).
  void blend_image(const uint32_t* image, size_t image_stride, uint16_t columns, uint16_t rows);

 private:
  // The frame clipped to the limits.
  struct Area {
    uint16_t x0;
    uint16_t y0;
    uint16_t columns;
    uint16_t rows;
  };
  Area clipped(uint16_t columns_wanted, uint16_t rows_wanted) const;
  // The index of the canvas pixel (column, row); fatal when it lies beyond the array.
  size_t checked_index(uint32_t column, uint32_t row) const;
  // The pixels of one row of the area, after checking its last index.
  uint32_t* checked_row(const Area& area, uint16_t row_in_area) const;

  uint32_t* pixels_;
  size_t pixel_count_;
  uint16_t stride_;
  uint16_t limit_width_;
  uint16_t limit_height_;
};

// Saves the canvas frame and puts it back when it goes out of scope.
class SavedFrame {
 public:
  explicit SavedFrame(FramedTexture& canvas) : canvas_(canvas), saved_(canvas.frame) {}
  ~SavedFrame() { canvas_.frame = saved_; }
  SavedFrame(const SavedFrame&) = delete;
  SavedFrame& operator=(const SavedFrame&) = delete;

  const Frame& saved() const { return saved_; }

 private:
  FramedTexture& canvas_;
  Frame saved_;
};

}  // namespace headline
