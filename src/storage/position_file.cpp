#include "storage/position_file.h"
