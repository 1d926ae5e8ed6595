#include "base/AutoreleasePool.h"

#include <gtest/gtest.h>
