#include "speech/text.h"
