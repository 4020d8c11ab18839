// A sample graphics screen with every font, several sizes and every justification, drawn only
// through platform/graphics.h, so that each screen backend can be compared on the same picture.
#pragma once

// Draws on the current graphics screen (initgraph must have succeeded).
void draw_sample_screen(void);
