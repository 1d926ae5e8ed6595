#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <string>

namespace kite::app {

// One row of the payment log.
class Paylog : public Ref {
public:
    int id = 0;
    std::string pid;
    std::string orderno;
    std::string msg;
    int zoneid = 0;
    int64_t uid = 0;
    int state = 0;
};

} // namespace kite::app
