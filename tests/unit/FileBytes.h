// A file's bytes, whole and unconverted, as the tests compare them.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace quarnet {

// nullopt when the file cannot be opened (it is missing, say).
inline std::optional<std::string> SlurpIfAny(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empty when the file cannot be opened.
inline std::string Slurp(const std::filesystem::path& path) {
    return SlurpIfAny(path).value_or(std::string());
}

}  // namespace quarnet
