#include "speech/speak_page_text.h"
