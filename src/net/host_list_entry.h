// One host that answered an enumeration.
#pragma once
#include <cstdint>
#include <string>

#include "platform/session/session.h"

struct HostListEntry {
    std::string sessionName;
    session::InstanceId instance{};  // tells one hosted session from another
    session::Address hostAddress;    // where to connect
    uint32_t answerTime = 0;         // the tick count of the last answer
    bool valid = false;
};
