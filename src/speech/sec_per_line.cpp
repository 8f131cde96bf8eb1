#include "speech/sec_per_line.h"
