#include "toolkit/error_report.h"

namespace toolkit {

std::string error_report_text(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace toolkit
