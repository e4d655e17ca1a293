#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it when the
// object goes; while it lives it can be the working directory (the old one comes back at the end).

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testkit {

class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(std::string_view prefix = "brightmoor") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    if (saved_working_directory_) std::filesystem::current_path(*saved_working_directory_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `content` to the file at `relative` (its directories made as needed); returns its path.
  std::filesystem::path write_file(const std::filesystem::path& relative, std::string_view content = {}) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
  }

  // Makes `relative` (and its parents) and works there until this object goes.
  void work_in(const std::filesystem::path& relative = {}) {
    if (!saved_working_directory_) saved_working_directory_ = std::filesystem::current_path();
    std::filesystem::create_directories(path_ / relative);
    std::filesystem::current_path(path_ / relative);
  }

 private:
  std::filesystem::path path_;
  std::optional<std::filesystem::path> saved_working_directory_;
};

}  // namespace testkit
