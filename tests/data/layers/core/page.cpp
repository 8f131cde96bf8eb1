#include "core/page.h"

#include "base/files.h"
#include "reading/clock.h"
