#pragma once
// Reading and writing 8-bit RGBA PNG files with text entries, for golden images (libpng).
#include <map>
#include <string>

#include "support/rgba_image.h"

using PngText = std::map<std::string, std::string>;

// Writes the image (folders must exist); false when the file cannot be written.
bool WritePngFile(const std::string& path, const RgbaImage& image, const PngText& text = {});
// Reads any PNG as RGBA8 with its text entries; false (image untouched) when the file is missing or bad.
bool ReadPngFile(const std::string& path, RgbaImage& image, PngText* text = nullptr);
