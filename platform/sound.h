// The speaker: a square-wave tone until stopped. No audio device is not an error.
#pragma once

void sound(unsigned frequency);
void nosound(void);
