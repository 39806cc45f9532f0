#pragma once

// Resource numbers shared by the resource script and the code that loads the resources.

// The icon of a windowed program: the first icon, so it is also the one the file shows.
#define NC_PROGRAM_ICON 1
