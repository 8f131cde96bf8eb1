#include "speech/replacement_table.h"
