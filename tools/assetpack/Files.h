#pragma once
// Writing what the generator makes: PNG pictures, gzip and base64 for pictures embedded in text files.
#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetpack
{

bool writePng(const std::string& path, const Canvas& canvas, std::string* error);
bool encodePng(const Canvas& canvas, std::vector<std::uint8_t>& out, std::string* error);
std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& data);
std::string base64(const std::vector<std::uint8_t>& data);
bool writeText(const std::string& path, const std::string& text, std::string* error);
bool copyFile(const std::string& from, const std::string& to, const std::string& header, std::string* error);

} // namespace assetpack
