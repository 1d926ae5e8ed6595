#pragma once

#include "lower/Bottom.h"
