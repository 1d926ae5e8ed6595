#pragma once

#include "platform/linux/Window.h"
