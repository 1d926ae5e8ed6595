#pragma once

#include "base/AddressTable.h"

namespace kite::script {
using kite::AddressTable;
} // namespace kite::script
