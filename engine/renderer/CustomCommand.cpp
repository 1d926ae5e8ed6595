/*
 * Runs a caller-supplied function when the command is executed, and does nothing if none is set.
 */
#include "renderer/CustomCommand.h"

namespace kite {

CustomCommand::CustomCommand() {
    _type = Type::CUSTOM;
}

CustomCommand::~CustomCommand() = default;

void CustomCommand::init(float globalOrder) {
    _globalOrder = globalOrder;
}

void CustomCommand::execute() {
    if (func) func();
}

} // namespace kite
