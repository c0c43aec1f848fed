// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// For the window tests: a file of a given size in a folder of its own under the system's
// temporary folder, removed with this object. Sized without writing, so that a large one takes
// no room.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace ui::testing {

class TemporaryFile {
public:
    TemporaryFile(const std::string& name, std::int64_t size) {
        std::error_code error;
        folder_ = std::filesystem::temp_directory_path(error) /
                  ("tarvesco-test-" + std::to_string(std::random_device{}()));
        if (error || !std::filesystem::create_directory(folder_, error)) return;
        path_ = folder_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
        std::ofstream(path_, std::ios::binary).close();
        std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(size), error);
        made_ =
            !error && std::filesystem::file_size(path_, error) == static_cast<std::uintmax_t>(size);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    bool made() const { return made_; }
    // In UTF-8, as the window's fields take it.
    std::string path() const {
        const std::u8string text = path_.u8string();
        return {text.begin(), text.end()};
    }
    const std::filesystem::path& native_path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    bool made_ = false;
};

}  // namespace ui::testing
