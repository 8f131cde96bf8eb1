#include "speech/text_time.h"
