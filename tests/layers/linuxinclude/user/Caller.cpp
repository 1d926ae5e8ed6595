#include "platform/View.h"

#include <linux/fs.h>
