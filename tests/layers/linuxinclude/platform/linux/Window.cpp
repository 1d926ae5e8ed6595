#include "platform/linux/Window.h"
#include "platform/View.h"
