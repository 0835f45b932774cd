/*
 * Compares a rendered RGBA picture with a stored PNG golden, or rewrites the golden when the
 * update variable is set. MatchesGolden checks in order that the golden exists, that its recorded
 * renderer and version texts match the current context, and that the sizes match. DiffImage then
 * counts the differing pixels, and that count is compared against the budget. Only a failure that
 * is not quiet writes the actual picture and the diff picture to the output folder.
 */
#include "support/golden_image.h"

#include <cstdlib>
#include <filesystem>

#include "gfx/gl_info.h"
#include "support/png_file.h"

namespace {
constexpr const char* kUpdateVariable = "METEORAX_UPDATE_GOLDENS";

bool UpdateRequested() {
  const char* value = getenv(kUpdateVariable);
  // Only the exact value "1" counts; any other value leaves the goldens untouched.
  return value != nullptr && std::string(value) == "1";
}

PngText CurrentContextText() { return {{"GL_RENDERER", GL_RendererString()}, {"GL_VERSION", GL_VersionString()}}; }

std::string HowToRegenerate(const std::string& name) {
  return "review the pictures, then regenerate with " + std::string(kUpdateVariable) +
         "=1 (writes " + GoldenPath(name) + ") and review the new golden before committing it";
}

RgbaImage DiffImage(const RgbaImage& actual, const RgbaImage& golden, int tolerance, int& differing) {
  RgbaImage diff(actual.width, actual.height);
  differing = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const uint8_t* a = actual.At(x, y);
      const uint8_t* g = golden.At(x, y);
      bool differs = false;
      // The channels are promoted to int before subtracting, so a negative gap gets its true size
      // from abs. Alpha is compared like the colour channels.
      for (int c = 0; c < 4; ++c) differs |= std::abs(a[c] - g[c]) > tolerance;
      uint8_t* d = diff.At(x, y);
      if (differs) {
        ++differing;
        d[0] = 255, d[1] = 0, d[2] = 0;
      } else {
        // Matching pixels become a light grey between 192 and 255: the RGB sum is at most 765, and
        // 765 / 12 is 63.
        const uint8_t grey = static_cast<uint8_t>(192 + (a[0] + a[1] + a[2]) / 12);
        d[0] = d[1] = d[2] = grey;
      }
      d[3] = 255;
    }
  }
  return diff;
}
}  // namespace

std::string GoldenPath(const std::string& name) { return std::string(MX_GOLDEN_DIR) + "/" + name + ".png"; }

std::string GoldenOutputPath(const std::string& name, const char* suffix) {
  return std::string(MX_GOLDEN_OUTPUT_DIR) + "/" + name + "." + suffix + ".png";
}

::testing::AssertionResult MatchesGolden(const RgbaImage& actual, const std::string& name,
                                         const GoldenOptions& options) {
  const std::string path = GoldenPath(name);
  if (UpdateRequested()) {
    std::filesystem::create_directories(MX_GOLDEN_DIR);
    if (!WritePngFile(path, actual, CurrentContextText()))
      return ::testing::AssertionFailure() << "cannot write the golden " << path;
    // Update mode never compares; it succeeds as soon as the file is written.
    return ::testing::AssertionSuccess() << "golden written: " << path;
  }

  RgbaImage golden;
  PngText text;
  if (!ReadPngFile(path, golden, &text))
    return ::testing::AssertionFailure() << "no golden " << path << "; " << HowToRegenerate(name);
  const PngText current = CurrentContextText();
  // text is not const, so operator[] inserts a missing key instead of throwing. current holds both
  // keys, so at() finds them.
  if (text["GL_RENDERER"] != current.at("GL_RENDERER") || text["GL_VERSION"] != current.at("GL_VERSION")) {
    return ::testing::AssertionFailure()
           << "golden " << path << " was made with \"" << text["GL_RENDERER"] << "\" / \"" << text["GL_VERSION"]
           << "\" but this context is \"" << current.at("GL_RENDERER") << "\" / \"" << current.at("GL_VERSION")
           << "\": goldens follow one Mesa's rasterisation; " << HowToRegenerate(name);
  }
  if (golden.width != actual.width || golden.height != actual.height) {
    return ::testing::AssertionFailure() << "golden " << path << " is " << golden.width << " x " << golden.height
                                         << ", the picture " << actual.width << " x " << actual.height;
  }

  int differing = 0;
  const RgbaImage diff = DiffImage(actual, golden, options.tolerance, differing);
  const double pixels = static_cast<double>(actual.width) * actual.height;
  // The budget is a fraction of all pixels. With the default 0.001 on a 256 x 256 picture, 65.536
  // pixels are allowed, so up to 65 differing pixels pass.
  if (differing <= options.budget * pixels)
    return ::testing::AssertionSuccess() << differing << " pixels differ";
  if (options.quiet) return ::testing::AssertionFailure() << differing << " pixels differ from " << path;

  std::filesystem::create_directories(MX_GOLDEN_OUTPUT_DIR);
  const std::string actualPath = GoldenOutputPath(name, "actual");
  const std::string diffPath = GoldenOutputPath(name, "diff");
  // The actual picture is written with the context texts, as a golden is written; the diff is
  // written without them.
  WritePngFile(actualPath, actual, current);
  WritePngFile(diffPath, diff);
  return ::testing::AssertionFailure() << differing << " of " << actual.width * actual.height
                                       << " pixels differ by more than " << options.tolerance
                                       << " levels (budget " << options.budget * 100 << " %) from " << path
                                       << "; actual: " << actualPath << ", diff: " << diffPath << "; "
                                       << HowToRegenerate(name);
}
