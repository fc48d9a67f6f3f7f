// A PNG written by the program, read back for picture tests, with the statistics they check.
#pragma once

#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace picture_testing {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // top row first

  // One channel (or the mean of r, g, b with -1) at a pixel given from the bottom-left, y up.
  double At(int x, int y, int channel = -1) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    return channel < 0 ? (p[0] + p[1] + p[2]) / 3.0 : p[channel];
  }
  // Mean over a box given from the bottom-left, y up.
  double Mean(int x0, int y0, int w, int h, int channel = -1) const {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        sum += At(x, y, channel);
        ++n;
      }
    return n ? sum / n : 0;
  }
  // Pixels in the box with any channel at full white.
  int Clipped(int x0, int y0, int w, int h) const {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        for (int c = 0; c < 3; ++c)
          if (At(x, y, c) >= 255) {
            ++n;
            break;
          }
    return n;
  }
  // Surface detail in the box: the mean step between neighbouring 8 x 8 blocks' brightness.
  // Averaging blocks first leaves out per-pixel grain; neighbouring blocks leave out the slow
  // change of light across the box.
  double BlockDetail(int x0, int y0, int w, int h) const {
    constexpr int kBlock = 8;
    const int bw = w / kBlock, bh = h / kBlock;
    std::vector<double> means(static_cast<std::size_t>(bw) * bh);
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx)
        means[static_cast<std::size_t>(by) * bw + bx] =
            Mean(x0 + bx * kBlock, y0 + by * kBlock, kBlock, kBlock);
    double sum = 0;
    int n = 0;
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx) {
        const double m = means[static_cast<std::size_t>(by) * bw + bx];
        if (bx + 1 < bw) sum += std::abs(m - means[static_cast<std::size_t>(by) * bw + bx + 1]), ++n;
        if (by + 1 < bh) sum += std::abs(m - means[static_cast<std::size_t>(by + 1) * bw + bx]), ++n;
      }
    return n ? sum / n : 0;
  }
};

inline Picture Load(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4);
  if (!pixels) return picture;
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 4);
  stbi_image_free(pixels);
  return picture;
}

}  // namespace picture_testing
