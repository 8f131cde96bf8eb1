#include "core/text_loader.h"
