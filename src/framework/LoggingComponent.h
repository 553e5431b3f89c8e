#pragma once
// The staff log writer shared by every mediator: while the signed-in user is a root administrator
// each message goes to the front of the staff log and to the error log.

#include <string_view>

#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/inject/Mediator.h"

namespace kolvar::framework {

class LoggingComponent {
public:
    static inline bool active = false;

    static void dl(std::string_view message) { base::Log::Debug(message); }
    static void dle(std::string_view message) { Log(message); }
    static void Log(std::string_view message) {
        if (!active) return;
        SOManager::Log(message);
        base::Log::Error(message);
    }
};

// The base of every mediator: the injection layer's mediator with the staff log writer.
template <typename V>
class LoggingMediatorOf : public inject::MediatorOf<V>, public LoggingComponent {};

// The complaint text with the staff log appended, cut to what the server and the wire accept:
// at most kComplaintMaxCodePoints characters and kComplaintMaxBytes UTF-8 bytes. The oldest log
// lines go first; the text itself is cut at a character boundary only when it alone is too long.
constexpr size_t kComplaintMaxCodePoints = 16000;
constexpr size_t kComplaintMaxBytes = 32767;
std::string ComplaintWithLog(std::string_view text, std::string_view log);

}  // namespace kolvar::framework
