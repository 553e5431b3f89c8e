#include "framework/LoggingComponent.h"

#include "platform/engine/services/TurkishCulture.h"

namespace kolvar::framework {

namespace {
bool Fits(std::string_view s) {
    return s.size() <= kComplaintMaxBytes && engine::CodePointCount(s) <= kComplaintMaxCodePoints;
}
std::string_view CutText(std::string_view s) {
    s = engine::CutToCodePoints(s, kComplaintMaxCodePoints);
    while (s.size() > kComplaintMaxBytes) {
        // Drop whole characters from the end until the bytes fit.
        size_t end = kComplaintMaxBytes;
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
        s = s.substr(0, end);
    }
    return s;
}
}  // namespace

std::string ComplaintWithLog(std::string_view text, std::string_view log) {
    if (!Fits(text)) return std::string(CutText(text));
    if (log.empty()) return std::string(text);
    // The log has its newest lines first: keep the longest prefix of whole lines that fits.
    std::string_view kept = log;
    while (!kept.empty()) {
        std::string candidate(text);
        candidate.push_back('\n');
        candidate.append(kept);
        if (Fits(candidate)) return candidate;
        const size_t lastBreak =
            kept.substr(0, kept.size() - (kept.back() == '\n' ? 1 : 0)).rfind('\n');
        kept = lastBreak == std::string_view::npos ? std::string_view()
                                                   : kept.substr(0, lastBreak + 1);
    }
    return std::string(text);
}

}  // namespace kolvar::framework
