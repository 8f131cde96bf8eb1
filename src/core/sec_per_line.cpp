#include "core/sec_per_line.h"
