// Writes the folder bench/camera_scan.sh scans: 2,000 camera-size files, the same bytes at every
// making. 1,461 JPEG photographs of 1 to 12 megapixels at quality 82 to 95, one in five upright;
// 139 16-bit PNGs of up to 2 megapixels; 400 planted duplicates of photographs: every other one
// a copy of the bytes, the rest edited (brightened, reduced to 80 %, or saved at quality 75).
// Each scene is a smooth field of random colours with grain, so that scenes differ as in a
// collection and the JPEGs hold as many bits a pixel as a camera's.
// Usage: camera_folder FOLDER (files already there are kept).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture_fixtures.h"

namespace tessimar {
namespace {

constexpr int Photographs = 1461;
constexpr int Scans = 139;
constexpr int Duplicates = 400;
constexpr int GridWidth = 9, GridHeight = 7;  // the random colours the field passes through

struct Scene {
  unsigned Seed = 0;
  double Brightness = 1.0;
};

// 8-bit RGB samples of the scene at width x height: the colour grid stretched bilinearly over
// the picture, plus grain of up to +-grain levels.
testing::Image Render(const Scene& scene, int width, int height, int grain) {
  std::mt19937 random(scene.Seed);
  std::uniform_int_distribution<int> level(0, 255);
  std::vector<double> grid(GridWidth * GridHeight * 3);
  for (double& value : grid) value = level(random) * scene.Brightness;
  testing::Image image{width, height, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  std::uint32_t noise = scene.Seed * 2654435761u + 1;
  std::uint8_t* out = image.Samples.data();
  for (int y = 0; y < height; ++y) {
    const double gy = static_cast<double>(y) * (GridHeight - 1) / height;
    const int y0 = static_cast<int>(gy);
    const double fy = gy - y0;
    for (int x = 0; x < width; ++x) {
      const double gx = static_cast<double>(x) * (GridWidth - 1) / width;
      const int x0 = static_cast<int>(gx);
      const double fx = gx - x0;
      for (int c = 0; c < 3; ++c) {
        const auto at = [&](int gx1, int gy1) { return grid[static_cast<std::size_t>((gy1 * GridWidth + gx1) * 3 + c)]; };
        const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
        const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        const double value = top * (1 - fy) + bottom * fy + static_cast<int>(noise % (2 * grain + 1)) - grain;
        *out++ = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
      }
    }
  }
  return image;
}

// Photograph i: its megapixels, 1 to 12, its quality, and one in five upright.
struct Shot {
  int Width = 0, Height = 0, Quality = 0;
};

Shot ShotOf(int i) {
  const int megapixels = 1 + i * 7 % 12;
  Shot shot;
  shot.Width = static_cast<int>(std::sqrt(megapixels * 1e6 * 4 / 3));
  shot.Height = shot.Width * 3 / 4;
  if (i % 5 == 0) std::swap(shot.Width, shot.Height);
  shot.Quality = 82 + i % 14;
  return shot;
}

std::string Name(const char* prefix, int i, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%s_%04d.%s", prefix, i, extension);
  return name;
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  const std::filesystem::path part = file.string() + ".part";
  std::ofstream out(part, std::ios::binary);
  if (!(out << bytes).flush()) throw std::runtime_error("cannot write " + part.string());
  out.close();
  std::filesystem::rename(part, file);
}

std::string Photograph(int i, double brightness = 1.0, double scale = 1.0, int quality = 0) {
  const Shot shot = ShotOf(i);
  const testing::Image image =
      Render({static_cast<unsigned>(i), brightness}, static_cast<int>(shot.Width * scale),
             static_cast<int>(shot.Height * scale), 24);
  return testing::JpegBytes(image, {.Quality = quality > 0 ? quality : shot.Quality});
}

// 16-bit samples, big-endian, from the 8-bit scene with its low byte filled.
std::string SixteenBitPng(int i) {
  const int width = 800 + i * 13 % 900, height = width * 3 / 4;
  const testing::Image image = Render({static_cast<unsigned>(5000 + i)}, width, height, 4);
  std::vector<std::uint8_t> rows;
  rows.reserve(image.Samples.size() * 2);
  for (std::size_t s = 0; s < image.Samples.size(); ++s) {
    rows.push_back(image.Samples[s]);
    rows.push_back(static_cast<std::uint8_t>(image.Samples[s] ^ (s * 37)));
  }
  return testing::PngBytes(width, height, rows, {.BitDepth = 16});
}

std::string Duplicate(const std::filesystem::path& folder, int d) {
  const int source = d * 37 % Photographs;
  switch (d % 6) {
    case 1: return Photograph(source, 1.06);
    case 3: return Photograph(source, 1.0, 0.8);
    case 5: return Photograph(source, 1.0, 1.0, 75);
    default: {
      std::ifstream in(folder / Name("IMG", source, "jpg"), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
}

void MakeFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto make = [&](const std::string& name, const auto& bytes) {
    if (!std::filesystem::exists(folder / name)) Write(folder / name, bytes());
  };
  for (int i = 0; i < Photographs; ++i) make(Name("IMG", i, "jpg"), [&] { return Photograph(i); });
  for (int i = 0; i < Scans; ++i) make(Name("SCAN", i, "png"), [&] { return SixteenBitPng(i); });
  for (int d = 0; d < Duplicates; ++d) make(Name("DSC", d, "jpg"), [&] { return Duplicate(folder, d); });
}

}  // namespace
}  // namespace tessimar

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: camera_folder FOLDER\n", stderr);
    return 2;
  }
  try {
    tessimar::MakeFolder(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "camera_folder: %s\n", error.what());
    return 1;
  }
}
