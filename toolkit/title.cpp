// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/application.h"
#include "toolkit/text.h"

namespace toolkit {

namespace {

// Keeps the title a program gives itself and, while that is empty, makes one from the program's
// file name. The static inside the function is built on first use, so a title may be set even
// while other globals are being initialised.
std::string& given_title() {
    static std::string title;
    return title;
}

}  // namespace

void set_application_title(std::string_view title) { given_title() = title; }

std::string application_title() {
    if (!given_title().empty()) return given_title();
    return application_title(program_file());
}

std::string application_title(std::string_view program_file) {
#ifdef _WIN32
    constexpr std::string_view kFolderSeparators = "/\\:";
#else
    constexpr std::string_view kFolderSeparators = "/";
#endif
    std::string_view name = program_file;
    if (const auto folder_end = name.find_last_of(kFolderSeparators);
        folder_end != std::string_view::npos)
        name.remove_prefix(folder_end + 1);
    // Cut at the first dot, not the last: /opt/TOOL.V2.EXE gives Tool.
    name = name.substr(0, name.find('.'));
    if (name.empty()) return {};
    // The first character, however many bytes it takes in UTF-8, keeps its case.
    std::size_t first_end = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte first letter is not
    // split.
    while (first_end < name.size() && (static_cast<unsigned char>(name[first_end]) & 0xC0) == 0x80)
        ++first_end;
    return std::string(name.substr(0, first_end)) + lower_case(name.substr(first_end));
}

}  // namespace toolkit
