#pragma once

// Shared by pixanote.rc and the code; the resource compiler reads only #define lines.
#define PIXANOTE_ICON 1  // the program's icon: 16, 24, 32 and 48 pixels square
