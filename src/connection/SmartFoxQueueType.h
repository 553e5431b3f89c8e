#pragma once
// What Send does with a request while the client is not connected.

namespace kolvar::connection {

enum class SmartFoxQueueType { NONE = 0, IMMEDIATE = 1, AFTER_LOGIN = 2 };

inline const char* QueueTypeName(SmartFoxQueueType type) {
    switch (type) {
        case SmartFoxQueueType::IMMEDIATE:
            return "IMMEDIATE";
        case SmartFoxQueueType::AFTER_LOGIN:
            return "AFTER_LOGIN";
        case SmartFoxQueueType::NONE:
            break;
    }
    return "NONE";
}

}  // namespace kolvar::connection
