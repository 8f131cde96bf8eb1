#include "core/page_assembly.h"
